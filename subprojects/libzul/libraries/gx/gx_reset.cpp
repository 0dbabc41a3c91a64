#include "gx/gx_reset.h"

#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/sim_input.h"

#include <cstring>

// Every image zero except the key register (all keys released), the texture
// slot tables filled, and the library's bookkeeping at its start values.
void GX_ResetHardwareImages()
{
    KeypadImage = SIM_KEYPAD_RELEASED;
    DisplayRegisters = DisplayRegisterImage{};
    std::memset(PaletteImage, 0, sizeof PaletteImage);
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    std::memset(BankImage, 0, sizeof BankImage);
    std::memset(MainOamImage, 0, sizeof MainOamImage);
    std::memset(SubOamImage, 0, sizeof SubOamImage);
    std::memset(MainMemoryImage, 0, sizeof MainMemoryImage);
    GX_ResetDisplayState();
    GX_ResetBankState();
    GX_ResetLoadState();
    GX_ResetTextureMapping();
    GX_ResetTexturePaletteMapping();
}
