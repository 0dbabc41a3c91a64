#pragma once
// Register images of the two 2D display engines, the display status and
// power control and the 3D engine's display control. Game code and the
// graphics library write them; the host frame reads them when it composes.
#include "zul/types.h"

// Text BG scroll: bits 0-8 horizontal, bits 16-24 vertical. The second word
// is the per-line scroll target of the scanline effects; composition never
// reads it.
struct BgScrollRegister {
    u32 ofs;
    u32 lineTarget;
};

// The affine register block of BG2 or BG3: 8.8 matrix, then the reference
// point with 8 fractional bits.
struct BgAffineRegisters {
    s16 pa;
    s16 pb;
    s16 pc;
    s16 pd;
    s32 x;
    s32 y;
};

// The colour-effect register group.
struct BlendRegisters {
    u16 bldcnt;
    u16 bldalpha;
    u16 bldy;
};

struct EngineRegisters {
    u32 dispcnt;
    u16 bgcnt[4];          // bg0cnt .. bg3cnt
    BgScrollRegister bgofs[4];
    BgAffineRegisters bg2;
    BgAffineRegisters bg3;
    u16 win0h;
    u16 win1h;
    u16 win0v;
    u16 win1v;
    u16 winin;
    u16 winout;
    u16 mosaic;
    BlendRegisters blend;
    u16 master_bright;
};

enum VramBank {
    VRAM_BANK_A,
    VRAM_BANK_B,
    VRAM_BANK_C,
    VRAM_BANK_D,
    VRAM_BANK_E,
    VRAM_BANK_F,
    VRAM_BANK_G,
    VRAM_BANK_H,
    VRAM_BANK_I,
    VRAM_BANK_COUNT
};

struct DisplayRegisterImage {
    EngineRegisters main;
    EngineRegisters sub;
    u16 dispstat;          // main engine only
    u16 vcount;
    u16 powcnt;
    u8 vramcnt[VRAM_BANK_COUNT]; // vramcnt_a .. vramcnt_i
    u16 disp3dcnt;
    u32 dispcapcnt;        // main engine's display capture; stored, never composed
};

extern DisplayRegisterImage DisplayRegisters;

// dispcnt
constexpr u32 DISPCNT_BG_MODE_MASK = 0x7;
constexpr u32 DISPCNT_BG0_3D = 1u << 3;
constexpr u32 DISPCNT_OBJ_CHAR_1D = 1u << 4;
constexpr u32 DISPCNT_OBJ_BITMAP_256 = 1u << 5;
constexpr u32 DISPCNT_OBJ_BITMAP_1D = 1u << 6;
constexpr u32 DISPCNT_BG0_ON = 1u << 8;
constexpr u32 DISPCNT_OBJ_ON = 1u << 12;
constexpr u32 DISPCNT_WIN0_ON = 1u << 13;
constexpr u32 DISPCNT_WIN1_ON = 1u << 14;
constexpr u32 DISPCNT_OBJ_WIN_ON = 1u << 15;
constexpr u32 DISPCNT_DISPLAY_MODE_SHIFT = 16;
constexpr u32 DISPCNT_DISPLAY_MODE_MASK = 0x3u << DISPCNT_DISPLAY_MODE_SHIFT;
constexpr u32 DISPCNT_OBJ_CHAR_BOUNDARY_SHIFT = 20;
constexpr u32 DISPCNT_OBJ_BITMAP_BOUNDARY = 1u << 22;
constexpr u32 DISPCNT_BG_CHAR_OFFSET_SHIFT = 24;
constexpr u32 DISPCNT_BG_SCREEN_OFFSET_SHIFT = 27;
constexpr u32 DISPCNT_BG_EXT_PLTT = 1u << 30;
constexpr u32 DISPCNT_OBJ_EXT_PLTT = 1u << 31;

// dispstat
constexpr u16 DISPSTAT_VBLANK_IRQ = 1u << 3;
constexpr u16 DISPSTAT_HBLANK_IRQ = 1u << 4;
constexpr u16 DISPSTAT_VCOUNT_IRQ = 1u << 5;

// bg0cnt .. bg3cnt
constexpr u16 BGCNT_PRIORITY_MASK = 0x3;
constexpr u16 BGCNT_CHAR_BASE_SHIFT = 2;
constexpr u16 BGCNT_CHAR_BASE_MASK = 0xF << BGCNT_CHAR_BASE_SHIFT;
constexpr u16 BGCNT_MOSAIC = 1u << 6;
constexpr u16 BGCNT_COLOR_256 = 1u << 7;  // text: 8-bit pixels; extended: bitmap
constexpr u16 BGCNT_DIRECT_COLOR = 1u << 2; // extended bitmap only
constexpr u16 BGCNT_SCREEN_BASE_SHIFT = 8;
constexpr u16 BGCNT_SCREEN_BASE_MASK = 0x1F << BGCNT_SCREEN_BASE_SHIFT;
constexpr u16 BGCNT_EXT_SLOT_OR_WRAP = 1u << 13;
constexpr u16 BGCNT_SCREEN_SIZE_SHIFT = 14;

// powcnt
constexpr u16 POWCNT_LCD = 1u << 0;
constexpr u16 POWCNT_2D_MAIN = 1u << 1;
constexpr u16 POWCNT_3D_RENDER = 1u << 2;
constexpr u16 POWCNT_3D_GEOMETRY = 1u << 3;
constexpr u16 POWCNT_2D_SUB = 1u << 9;
constexpr u16 POWCNT_MAIN_ON_TOP = 1u << 15;

// vramcnt_a .. vramcnt_i: 0x80 | purpose | offset << 3; 0x80 alone is
// CPU-direct, 0 disabled.
constexpr u8 VRAMCNT_ENABLE = 0x80;
constexpr u8 VRAMCNT_PURPOSE_MASK = 0x07;
constexpr u8 VRAMCNT_OFFSET_SHIFT = 3;

// disp3dcnt bits the 2D side touches.
constexpr u16 DISP3DCNT_TEXTURE_ON = 1u << 0;
constexpr u16 DISP3DCNT_BITS_12_13 = 0x3u << 12;
constexpr u16 DISP3DCNT_CLEAR_IMAGE = 1u << 14;
