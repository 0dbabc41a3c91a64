#include "reg/reg_reset.h"

#include "reg/reg_display.h"
#include "reg/reg_input.h"
#include "reg/reg_memory.h"

#include <cstring>

void Reg_ResetHardwareImages()
{
    KeypadImage = SIM_KEYPAD_RELEASED;
    DisplayRegisters = DisplayRegisterImage{};
    std::memset(PaletteImage, 0, sizeof PaletteImage);
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    std::memset(BankImage, 0, sizeof BankImage);
    Reg_NoteBanksWritten((1u << VRAM_BANK_COUNT) - 1);
    std::memset(MainOamImage, 0, sizeof MainOamImage);
    std::memset(SubOamImage, 0, sizeof SubOamImage);
    std::memset(MainMemoryImage, 0, sizeof MainMemoryImage);
    MainBgExtPaletteBanks = 0;
}
