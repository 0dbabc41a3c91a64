#include "gx/gx_reset.h"

#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_reset.h"

// The images at power-on, the texture slot tables filled and the library's
// bookkeeping at its start values.
void GX_ResetHardwareImages()
{
    Reg_ResetHardwareImages();
    GX_ResetDisplayState();
    GX_ResetBankState();
    GX_ResetLoadState();
    GX_ResetTextureMapping();
    GX_ResetTexturePaletteMapping();
}
