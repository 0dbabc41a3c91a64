/*
 * Sets the brightness of either screen by encoding a level into its engine's master brightness
 * register; the reset and colour calls choose a level and pass it to
 * ScreenWipe_SetMasterBrightness.
 */
#include "game/graphics/screen_wipe.h"

#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

constexpr s32 kWhiteLevel = 16;
constexpr s32 kBlackLevel = -16;

u16 sLastColor = SCREEN_WIPE_BLACK;

} // namespace

void ScreenWipe_SetMasterBrightness(u32 screen, s32 level)
{
    // Values other than SCREEN_WIPE_MAIN select the sub engine.
    EngineRegisters &engine = screen == SCREEN_WIPE_MAIN ? DisplayRegisters.main : DisplayRegisters.sub;
    GX_EncodeMasterBrightness(&engine.master_bright, level);
}

void ScreenWipe_ResetBrightness(u32 screen)
{
    ScreenWipe_SetMasterBrightness(screen, 0);
}

void ScreenWipe_SetBrightnessToColor(u32 screen, u16 color)
{
    if (color == SCREEN_WIPE_LAST_COLOR) {
        color = sLastColor;
    }
    ScreenWipe_SetMasterBrightness(screen, color == SCREEN_WIPE_WHITE ? kWhiteLevel : kBlackLevel);
}

void ScreenWipe_Update()
{
}

bool ScreenWipe_IsDone()
{
    return true;
}
