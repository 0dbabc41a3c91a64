#include "g2sim/g2sim_engine.h"

#include "reg/reg_color.h"
#include "reg/reg_memory.h"

#include <array>

namespace {

// The main engine reads its BG extended palettes where the loader put them
// for the last assignment: none or E from bank E, F or F+G from bank F, G
// from bank G; any other assignment has no palettes to read.
const u8 *MainBgExtPalette()
{
    switch (MainBgExtPaletteBanks) {
    case 0:
    case 1u << VRAM_BANK_E:
        return BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_E];
    case 1u << VRAM_BANK_F:
    case 1u << VRAM_BANK_F | 1u << VRAM_BANK_G:
        return BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_F];
    case 1u << VRAM_BANK_G:
        // Slots 2 and 3: slot 0 would start 16 KiB before the bank.
        return BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_G] - 2 * 8 * 1024;
    default:
        return nullptr;
    }
}

// Four slots of 8 KiB from any of these bases stay inside the bank image.
static_assert(VRAM_BANK_OFFSETS[VRAM_BANK_H] + 4 * 8192 <= BANK_IMAGE_SIZE);
static_assert(VRAM_BANK_OFFSETS[VRAM_BANK_G] + 4 * 8192 <= BANK_IMAGE_SIZE);

} // namespace

constexpr std::array<u8, 32> G2Sim_Component5To8 = [] {
    std::array<u8, 32> table {};
    for (u32 c = 0; c < 32; c++) {
        table[c] = Color_5To8(c);
    }
    return table;
}();

G2SimEngine G2Sim_GetEngine(int engine)
{
    if (engine == 0) {
        return { &DisplayRegisters.main, MainBgImage, MAIN_BG_IMAGE_MASK, MainObjImage, MAIN_OBJ_IMAGE_MASK,
            PaletteImage + MAIN_BG_PALETTE_OFFSET, PaletteImage + MAIN_OBJ_PALETTE_OFFSET, MainOamImage,
            MainBgExtPalette(), true };
    }
    return { &DisplayRegisters.sub, SubBgImage, SUB_BG_IMAGE_MASK, SubObjImage, SUB_OBJ_IMAGE_MASK,
        PaletteImage + SUB_BG_PALETTE_OFFSET, PaletteImage + SUB_OBJ_PALETTE_OFFSET, SubOamImage,
        BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_H], false };
}
