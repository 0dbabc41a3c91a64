#pragma once
// Memory images of the display hardware: palettes, the engines' BG and OBJ
// memories, the VRAM bank image and OAM, and the 8 MiB main-memory image.
// Byte arrays, little-endian where entries are wider than a byte.
#include "reg/reg_display.h"
#include "zul/types.h"

constexpr u32 PALETTE_IMAGE_SIZE = 2 * 1024;
constexpr u32 PALETTE_SIZE = 512;              // 256 colours of 16 bits
constexpr u32 MAIN_BG_PALETTE_OFFSET = 0x000;  // colour 0 is the backdrop
constexpr u32 MAIN_OBJ_PALETTE_OFFSET = 0x200;
constexpr u32 SUB_BG_PALETTE_OFFSET = 0x400;
constexpr u32 SUB_OBJ_PALETTE_OFFSET = 0x600;

constexpr u32 MAIN_BG_IMAGE_SIZE = 512 * 1024;
constexpr u32 SUB_BG_IMAGE_SIZE = 128 * 1024;
constexpr u32 MAIN_OBJ_IMAGE_SIZE = 256 * 1024;
constexpr u32 SUB_OBJ_IMAGE_SIZE = 128 * 1024;

// Every host read of a BG or OBJ image is taken modulo its size.
constexpr u32 MAIN_BG_IMAGE_MASK = MAIN_BG_IMAGE_SIZE - 1;
constexpr u32 SUB_BG_IMAGE_MASK = SUB_BG_IMAGE_SIZE - 1;
constexpr u32 MAIN_OBJ_IMAGE_MASK = MAIN_OBJ_IMAGE_SIZE - 1;
constexpr u32 SUB_OBJ_IMAGE_MASK = SUB_OBJ_IMAGE_SIZE - 1;

constexpr u32 OAM_IMAGE_SIZE = 1 * 1024;  // 128 entries of 8 bytes
constexpr u32 OAM_ENTRY_COUNT = 128;

constexpr u32 MAIN_MEMORY_IMAGE_SIZE = 8 * 1024 * 1024;

// The VRAM banks in bank order; extended palettes, textures, texture
// palettes and the clear image live here.
constexpr u32 BANK_IMAGE_SIZE = 656 * 1024;
constexpr u32 VRAM_BANK_OFFSETS[VRAM_BANK_COUNT] = {
    0x00000, 0x20000, 0x40000, 0x60000, 0x80000, 0x90000, 0x94000, 0x98000, 0xA0000,
};
constexpr u32 VRAM_BANK_SIZES[VRAM_BANK_COUNT] = {
    128 * 1024, 128 * 1024, 128 * 1024, 128 * 1024, 64 * 1024, 16 * 1024, 16 * 1024, 32 * 1024, 16 * 1024,
};

alignas(32) extern u8 PaletteImage[PALETTE_IMAGE_SIZE];
alignas(32) extern u8 MainBgImage[MAIN_BG_IMAGE_SIZE];
alignas(32) extern u8 SubBgImage[SUB_BG_IMAGE_SIZE];
alignas(32) extern u8 MainObjImage[MAIN_OBJ_IMAGE_SIZE];
alignas(32) extern u8 SubObjImage[SUB_OBJ_IMAGE_SIZE];
alignas(32) extern u8 BankImage[BANK_IMAGE_SIZE];
alignas(32) extern u8 MainOamImage[OAM_IMAGE_SIZE];
alignas(32) extern u8 SubOamImage[OAM_IMAGE_SIZE];
alignas(32) extern u8 MainMemoryImage[MAIN_MEMORY_IMAGE_SIZE];

// How often each VRAM bank may have been written, so that whoever decoded
// bytes of a bank knows when to look again: the loaders count the banks
// they copy into, taking banks for the CPU (LCDC) counts them, and a reset
// counts all. Equal counts mean unchanged bytes.
extern u32 BankWriteCounts[VRAM_BANK_COUNT];
// Counts the banks that bytes [offset, offset + size) of the bank image lie in.
void Reg_NoteBankWrite(u32 offset, u32 size);
// Counts the banks of the mask (bit n for bank n).
void Reg_NoteBanksWritten(u32 mask);
// The sum of the counts of the banks of the mask.
u64 Reg_GetBankWrites(u32 mask);

// The banks (bit n for bank n) the library last assigned to the main
// engine's BG extended palettes; the rasteriser reads the palettes there.
extern u16 MainBgExtPaletteBanks;
