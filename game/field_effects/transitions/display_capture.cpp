/*
 * Drives the display capture hardware so that the main screen shows a VRAM bank into which new
 * pictures are blended. DisplayCapture_Start makes a looping task that owns the capture record and
 * a one-time V-blank task that maps the bank and switches the display; the loop arms captures only
 * after that switch. DisplayCapture_End undoes both, and the MotionBlur pair wraps them with fixed
 * settings for bank C.
 */
#include "game/field_effects/transitions/display_capture.h"

#include <cstring>

#include "game/graphics/display.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_capture.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"

namespace {

constexpr u32 kMotionBlurHeap = 4;
constexpr u32 kSetUpPriority = 0;
constexpr u32 kMainBg1To3 = 0x0E;

// The VRAM bank a display mode shows, as a bank index, or -1.
s32 BankOfDisplayMode(u32 displayMode)
{
    // The low two bits, value 2, select VRAM display and the next two the bank: 10 is 2 + 2 * 4,
    // so bank index 2, which is C.
    switch (displayMode) {
    case 2:
        return VRAM_BANK_A;
    case 6:
        return VRAM_BANK_B;
    case 10:
        return VRAM_BANK_C;
    case 14:
        return VRAM_BANK_D;
    default:
        return -1;
    }
}

void ClearDisplayBank(u32 displayMode)
{
    const s32 bank = BankOfDisplayMode(displayMode);
    if (bank < 0) {
        return;
    }
    std::memset(BankImage + VRAM_BANK_OFFSETS[bank], 0, CAPTURE_BANK_BYTES);
    Reg_NoteBankWrite(VRAM_BANK_OFFSETS[bank], CAPTURE_BANK_BYTES);
}

void Arm(const DisplayCapture *capture)
{
    GX_SetCapture(capture->size, capture->mode, capture->sourceA, capture->sourceB, capture->destination,
                  capture->eva, capture->evb);
}

void RunLoop(SysTask *, void *data)
{
    auto *capture = static_cast<DisplayCapture *>(data);
    // The hardware captures one frame per request, so it is armed again on each run. Waiting for
    // started keeps the blend weights from replacing the whole copy armed by DisplayCapture_Start.
    if (capture->started != 0) {
        Arm(capture);
    }
}

void SetUpAtVBlank(SysTask *task, void *data)
{
    auto *capture = static_cast<DisplayCapture *>(data);
    const s32 bank = BankOfDisplayMode(capture->displayMode);
    GX_SetBankForLcdc(bank < 0 ? 0 : 1u << bank);
    GX_SetGraphicsMode(capture->displayMode, capture->bgMode, capture->bg0Mode);
    capture->started = 1;
    // Cleared because the task removes itself here; DisplayCapture_End would otherwise remove it a
    // second time.
    capture->setUpTask = nullptr;
    SysTask_Remove(task);
}

} // namespace

DisplayCapture *DisplayCapture_Start(const DisplayCaptureConfig *config)
{
    SysTask *task = SysTask_CreateWithData(RunLoop, sizeof(DisplayCapture), CAPTURE_TASK_PRIORITY, config->heapId);
    if (task == nullptr) {
        return nullptr;
    }
    auto *capture = static_cast<DisplayCapture *>(SysTask_GetData(task));
    capture->setUpTask = SysTask_CreateOnVBlankList(SetUpAtVBlank, capture, kSetUpPriority);
    if (capture->setUpTask == nullptr) {
        SysTask_RemoveWithData(task);
        return nullptr;
    }
    // Read before the V-blank set-up remaps the banks, so that DisplayCapture_End can restore
    // them.
    capture->savedLcdcBanks = GX_GetBankForLcdc();
    capture->displayMode = config->displayMode;
    capture->bgMode = config->bgMode;
    capture->bg0Mode = config->bg0Mode;
    capture->size = config->size;
    capture->mode = config->mode;
    capture->sourceA = config->sourceA;
    capture->sourceB = config->sourceB;
    capture->destination = config->destination;
    capture->eva = config->eva;
    capture->evb = config->evb;
    capture->heapId = config->heapId;
    capture->task = task;
    ClearDisplayBank(capture->displayMode);
    // The first arm copies the picture whole, so the blend starts from it.
    GX_SetCapture(capture->size, capture->mode, capture->sourceA, capture->sourceB, capture->destination, 16, 0);
    return capture;
}

void DisplayCapture_End(DisplayCapture **holder, u32 displayMode, u32 bgMode, u32 bg0Mode)
{
    if (holder == nullptr || *holder == nullptr) {
        return;
    }
    DisplayCapture *capture = *holder;
    // Leaves the VRAM display first, so the bank is no longer on screen when it is unmapped and
    // cleared.
    GX_SetGraphicsMode(displayMode, bgMode, bg0Mode);
    // Ended before its V-blank: the set-up must not run on freed data.
    if (capture->setUpTask != nullptr) {
        SysTask_Remove(capture->setUpTask);
    }
    GX_DisableBankForLcdc();
    if (capture->savedLcdcBanks != 0) {
        GX_SetBankForLcdc(capture->savedLcdcBanks);
    }
    ClearDisplayBank(capture->displayMode);
    // Comes last because the record is the task's own data and is freed with it.
    SysTask_RemoveWithData(capture->task);
    *holder = nullptr;
}

MotionBlur *MotionBlur_Start(u32 eva, u32 evb)
{
    Display_ShowMainLayers(kMainBg1To3, 0);
    // Releases the BG banks first, since bank C is about to be mapped for display.
    GX_ResetBankForBg();
    auto *holder = static_cast<MotionBlur *>(Heap_AllocFromHead(kMotionBlurHeap, sizeof(MotionBlur)));
    if (holder == nullptr) {
        return nullptr;
    }
    holder->capture = nullptr;
    // Display mode 10 and destination 2 both name bank C: the bank shown must be the one captured
    // into. If the capture fails to start, the holder is still returned, and MotionBlur_End then
    // restores only the bank and the layers.
    const DisplayCaptureConfig config = { 10, 0, 1, 3, 2, 0, 0, 2, eva, evb, kMotionBlurHeap };
    holder->capture = DisplayCapture_Start(&config);
    return holder;
}

void MotionBlur_End(MotionBlur *holder)
{
    if (holder == nullptr) {
        return;
    }
    DisplayCapture_End(&holder->capture, 1, 0, 1);
    // Bank C goes back to the BGs only after the capture has let go of it.
    GX_SetBankForBg(GX_VRAM_C);
    Display_ShowMainLayers(kMainBg1To3, 1);
    Heap_FreeToHeap(kMotionBlurHeap, holder);
}
