/*
 * Storage for the memory images, and the per-bank counters that tell readers of BankImage when its
 * bytes may have changed.
 */
#include "reg/reg_memory.h"

alignas(32) u8 PaletteImage[PALETTE_IMAGE_SIZE];
alignas(32) u8 MainBgImage[MAIN_BG_IMAGE_SIZE];
alignas(32) u8 SubBgImage[SUB_BG_IMAGE_SIZE];
alignas(32) u8 MainObjImage[MAIN_OBJ_IMAGE_SIZE];
alignas(32) u8 SubObjImage[SUB_OBJ_IMAGE_SIZE];
alignas(32) u8 BankImage[BANK_IMAGE_SIZE];
alignas(32) u8 MainOamImage[OAM_IMAGE_SIZE];
alignas(32) u8 SubOamImage[OAM_IMAGE_SIZE];
alignas(32) u8 MainMemoryImage[MAIN_MEMORY_IMAGE_SIZE];
u16 MainBgExtPaletteBanks;
u32 BankWriteCounts[VRAM_BANK_COUNT];

void Reg_NoteBankWrite(u32 offset, u32 size)
{
    u64 end = u64 { offset } + size;
    for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
        u64 start = VRAM_BANK_OFFSETS[bank];
        // Half-open ranges: offset 0x1FFFF with size 2 counts banks 0 and 1. The 64-bit end cannot
        // wrap, and a zero size counts nothing.
        if (size != 0 && offset < start + VRAM_BANK_SIZES[bank] && end > start) {
            BankWriteCounts[bank]++;
        }
    }
}

void Reg_NoteBanksWritten(u32 mask)
{
    for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
        if ((mask >> bank) & 1) {
            BankWriteCounts[bank]++;
        }
    }
}

u64 Reg_GetBankWrites(u32 mask)
{
    // 64 bits wide, so adding up the 32-bit counts cannot overflow.
    u64 sum = 0;
    for (int bank = 0; bank < VRAM_BANK_COUNT; bank++) {
        if ((mask >> bank) & 1) {
            sum += BankWriteCounts[bank];
        }
    }
    return sum;
}
