#pragma once
// Writes synthetic scenes into the emulated display images: palette
// colours, characters, screen entries and OAM entries. Shared by the
// rasteriser, compositor and screenshot tests. Header-only, like
// display_hardware.h, so that a test program links it with the graphics
// libraries it already uses.
#include "g2sim/g2sim_layers.h"
#include "reg/reg_color.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

#include <cstring>

namespace test {

constexpr u16 Rgb15(u32 r, u32 g, u32 b)
{
    return static_cast<u16>((r & 31) | (g & 31) << 5 | (b & 31) << 10);
}

// The layer pixel a 15-bit colour becomes: RGBA bytes in memory order.
constexpr u32 LayerRgba(u16 color)
{
    return G2SIM_Rgba(Color_5To8(Color_Red(color)), Color_5To8(Color_Green(color)), Color_5To8(Color_Blue(color)),
        255);
}

inline EngineRegisters &EngineRegs(int engine)
{
    return engine == 0 ? DisplayRegisters.main : DisplayRegisters.sub;
}

inline u8 *BgImage(int engine)
{
    return engine == 0 ? MainBgImage : SubBgImage;
}

inline u32 BgImageSize(int engine)
{
    return engine == 0 ? MAIN_BG_IMAGE_SIZE : SUB_BG_IMAGE_SIZE;
}

inline u8 *ObjImage(int engine)
{
    return engine == 0 ? MainObjImage : SubObjImage;
}

inline u32 ObjImageSize(int engine)
{
    return engine == 0 ? MAIN_OBJ_IMAGE_SIZE : SUB_OBJ_IMAGE_SIZE;
}

// A little-endian store; the offset is taken modulo the image size.
inline void Store16(u8 *image, u32 size, u32 offset, u16 value)
{
    image[offset % size] = static_cast<u8>(value);
    image[(offset + 1) % size] = static_cast<u8>(value >> 8);
}

inline void StoreBg16(int engine, u32 offset, u16 value)
{
    Store16(BgImage(engine), BgImageSize(engine), offset, value);
}

inline void SetBgColor(int engine, u32 index, u16 color)
{
    u32 base = engine == 0 ? MAIN_BG_PALETTE_OFFSET : SUB_BG_PALETTE_OFFSET;
    Store16(PaletteImage, PALETTE_IMAGE_SIZE, base + (index & 255) * 2, color);
}

inline void SetObjColor(int engine, u32 index, u16 color)
{
    u32 base = engine == 0 ? MAIN_OBJ_PALETTE_OFFSET : SUB_OBJ_PALETTE_OFFSET;
    Store16(PaletteImage, PALETTE_IMAGE_SIZE, base + (index & 255) * 2, color);
}

// A character from 64 pixel values, row by row, at a byte offset of a BG
// or OBJ image (4-bit: the low nibble is the left pixel of a pair).
inline void Write4BitChar(u8 *image, u32 size, u32 offset, const u8 pixels[64])
{
    for (u32 i = 0; i < 32; i++) {
        image[(offset + i) % size] = static_cast<u8>((pixels[2 * i] & 15) | (pixels[2 * i + 1] & 15) << 4);
    }
}

inline void Write8BitChar(u8 *image, u32 size, u32 offset, const u8 pixels[64])
{
    for (u32 i = 0; i < 64; i++) {
        image[(offset + i) % size] = pixels[i];
    }
}

inline void Fill4BitChar(u8 *image, u32 size, u32 offset, u8 value)
{
    u8 pixels[64];
    std::memset(pixels, value, sizeof pixels);
    Write4BitChar(image, size, offset, pixels);
}

inline void Fill8BitChar(u8 *image, u32 size, u32 offset, u8 value)
{
    u8 pixels[64];
    std::memset(pixels, value, sizeof pixels);
    Write8BitChar(image, size, offset, pixels);
}

constexpr u16 TextEntry(u32 character, u32 palette = 0, bool hflip = false, bool vflip = false)
{
    return static_cast<u16>((character & 0x3FF) | (hflip ? 0x400 : 0) | (vflip ? 0x800 : 0) | (palette & 15) << 12);
}

inline OamEntry *OamEntries(int engine)
{
    return reinterpret_cast<OamEntry *>(engine == 0 ? MainOamImage : SubOamImage);
}

inline void SetOam(int engine, u32 index, u16 attr0, u16 attr1, u16 attr2)
{
    OamEntry &entry = OamEntries(engine)[index & 127];
    entry.attr0 = attr0;
    entry.attr1 = attr1;
    entry.attr2 = attr2;
}

// OAM attribute helpers: shape 0 square, 1 wide, 2 tall; mode 0 normal,
// 1 semi-transparent, 2 OBJ window, 3 bitmap.
constexpr u16 ObjAttr0(u32 y, u32 shape, u32 mode = 0, bool color256 = false, bool affine = false,
    bool doubleSize = false)
{
    return static_cast<u16>((y & 0xFF) | (affine ? OAM_ATTR0_AFFINE : 0) | (doubleSize ? OAM_ATTR0_DOUBLE_OR_HIDE : 0)
        | (mode & 3) << OAM_ATTR0_MODE_SHIFT | (color256 ? OAM_ATTR0_COLOR_256 : 0) | (shape & 3) << 14);
}

constexpr u16 ObjAttr1(s32 x, u32 size, bool hflip = false, bool vflip = false, u32 affineSet = 0)
{
    return static_cast<u16>((static_cast<u32>(x) & 0x1FF) | (hflip ? OAM_ATTR1_HFLIP : 0)
        | (vflip ? OAM_ATTR1_VFLIP : 0) | (affineSet & 31) << OAM_ATTR1_AFFINE_SHIFT | (size & 3) << 14);
}

constexpr u16 ObjAttr2(u32 character, u32 priority = 0, u32 palette = 0)
{
    return static_cast<u16>((character & 0x3FF) | (priority & 3) << 10 | (palette & 15) << 12);
}

// Parameter set n: attribute 3 of entries 4n .. 4n+3.
inline void SetObjAffine(int engine, u32 set, s16 pa, s16 pb, s16 pc, s16 pd)
{
    OamEntry *oam = OamEntries(engine);
    u32 first = (set & 31) * 4;
    oam[first].attr3 = static_cast<u16>(pa);
    oam[first + 1].attr3 = static_cast<u16>(pb);
    oam[first + 2].attr3 = static_cast<u16>(pc);
    oam[first + 3].attr3 = static_cast<u16>(pd);
}

// Every OAM entry not affine with its hide bit set: nothing is drawn.
inline void HideAllObjs(int engine)
{
    for (u32 i = 0; i < OAM_ENTRY_COUNT; i++) {
        OamEntries(engine)[i].attr0 = OAM_ATTR0_DOUBLE_OR_HIDE;
    }
}

// The pixel of a layer image at screen (x, line) of the engine's half.
inline u32 LayerPixel(int engine, int layer, int x, int line)
{
    return G2SIM_GetLayerImage(engine, layer)[G2SIM_GetLayerRow(engine, line) * G2SIM_LAYER_WIDTH + x];
}

// A small deterministic generator for scene contents.
struct SceneRandom {
    u32 state;
    u32 Next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
    u32 Below(u32 bound) { return Next() % bound; }
};

} // namespace test
