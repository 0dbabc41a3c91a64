#include "game/system/frame/error_screen.h"

#include "game/graphics/screen_wipe.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "os/os_irq.h"

namespace {

void ReplaceVBlankHandler()
{
    OS_DisableIrqMask(OS_IRQ_VBLANK);
    OS_SetIrqHandler(OS_IRQ_VBLANK, System_MinimalVBlankHandler);
    OS_EnableIrqMask(OS_IRQ_VBLANK);
}

void SetUpScreen(bool minimalHandler)
{
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    if (minimalHandler) {
        ReplaceVBlankHandler();
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
}

} // namespace

void ErrorScreen_ShowLinkError(u32 heapId, u32 type, u32 number)
{
    SetUpScreen(true);
}

void ErrorScreen_ShowNotice(u32 heapId, u32 value)
{
    SetUpScreen(false);
    for (;;) {
        Main_HandleLidSleep();
        if ((Input_ReadKeys() & INPUT_KEY_A) != 0) {
            return;
        }
        OS_WaitIrq(1, OS_IRQ_VBLANK);
    }
}

void ErrorScreen_NoBackupDevice(u32 heapId)
{
    SetUpScreen(false);
    for (;;) {
        Main_HandleLidSleep();
        OS_WaitIrq(1, OS_IRQ_VBLANK);
    }
}
