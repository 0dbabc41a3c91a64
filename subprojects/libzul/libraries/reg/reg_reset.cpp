/*
 * Puts the key register, display registers and memory images back to their power-on state,
 * overwriting them in place so that pointers into them stay valid.
 */
#include "reg/reg_reset.h"

#include "reg/reg_display.h"
#include "reg/reg_input.h"
#include "reg/reg_memory.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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
    // The mask is 0x1FF, one bit for each of the nine banks. Counts go up instead of back to zero,
    // so data decoded before the reset shows as stale.
    Reg_NoteBanksWritten((1u << VRAM_BANK_COUNT) - 1);
    std::memset(MainOamImage, 0, sizeof MainOamImage);
    std::memset(SubOamImage, 0, sizeof SubOamImage);
#if defined(__SANITIZE_ADDRESS__)
    // The heaps in main memory may have poisoned their free blocks.
    ASAN_UNPOISON_MEMORY_REGION(MainMemoryImage, sizeof MainMemoryImage);
#endif
    std::memset(MainMemoryImage, 0, sizeof MainMemoryImage);
    MainBgExtPaletteBanks = 0;
}
