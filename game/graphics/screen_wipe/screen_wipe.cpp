/*
 * Drives one wipe at a time through a static controller that holds a record per screen. A start
 * fills both records and steps the ones taking part once, which sets up their effects; each later
 * update steps one or both through the function their type supplies, and a screen drops out when
 * that function returns 1. Once neither screen is active the last colour and the brightness are
 * settled and the controller is cleared. Both records share the controller's window state and
 * H-blank slots.
 */
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe_internal.h"
#include "game/system/frame/debug_assert.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstdint>
#include <cstring>

using namespace wipe_detail;

namespace {

constexpr s32 kWhiteLevel = 16;
constexpr s32 kBlackLevel = -16;
constexpr u32 kBrightnessResetPriority = 1024;

enum Sequence : u32 {
    SEQUENCE_TOGETHER = 0,
    SEQUENCE_MAIN_FIRST = 1,
    SEQUENCE_SUB_FIRST = 2,
};

struct Controller {
    u32 sequence;
    u32 active[2];
    // Unlike active, stays set until the controller is cleared, so Finish can still tell which
    // screens took part.
    u32 used[2];
    Record records[2];
    HBlankSlots slots;
    WindowState windows;
    u16 running;
    u16 lastColor;
};

Controller sWipe;

u16 ResolveColor(u16 color)
{
    return color == SCREEN_WIPE_LAST_COLOR ? sWipe.lastColor : color;
}

bool IsBlackOrWhite(u16 color)
{
    return color == SCREEN_WIPE_WHITE || color == SCREEN_WIPE_BLACK;
}

// Everything but running and the last colour; window slots whose write is
// still due keep their values so that the write happens as asked.
void ClearController()
{
    sWipe.sequence = 0;
    std::memset(sWipe.active, 0, sizeof sWipe.active);
    std::memset(sWipe.used, 0, sizeof sWipe.used);
    // The effect pointers go without a Heap_Free here, so each effect has to pass through
    // STATE_ENDING first.
    std::memset(sWipe.records, 0, sizeof sWipe.records);
    std::memset(&sWipe.slots, 0, sizeof sWipe.slots);
    for (ScreenWindows &w : sWipe.windows.screens) {
        if (!AreWindowWritesQueued(w)) {
            w = {};
        }
    }
}

void ResetBrightnessTask(void *data)
{
    ScreenWipe_ResetBrightness(static_cast<u32>(reinterpret_cast<uintptr_t>(data)));
}

u32 Step(u32 screen)
{
    Record *record = &sWipe.records[screen];
    return GetStepFunc(record->type)(record);
}

// Steps a screen while it is active; it turns inactive once it has finished.
void StepIfActive(u32 screen)
{
    if (sWipe.active[screen] != 0 && Step(screen) == 1) {
        sWipe.active[screen] = 0;
    }
}

void Finish()
{
    sWipe.running = 0;
    // When both screens took part the main record alone decides whether the last colour changes;
    // both records hold the same colour, but their directions can differ.
    const Record &last = sWipe.used[SCREEN_WIPE_MAIN] != 0 ? sWipe.records[SCREEN_WIPE_MAIN] : sWipe.records[SCREEN_WIPE_SUB];
    if (last.outFlag != 0) {
        sWipe.lastColor = last.color;
    }
    for (u32 screen = 0; screen < 2; screen++) {
        const Record &r = sWipe.records[screen];
        // A window out-wipe to black or white hands its cover over to the master brightness, which
        // frees the windows. The level is written first, so the picture does not show between the
        // two writes. Other colours have no brightness level to match and keep their window cover.
        if (sWipe.used[screen] != 0 && r.outFlag != 0 && r.brightnessFlag == 0 && IsBlackOrWhite(r.color)) {
            ScreenWipe_SetMasterBrightness(screen, r.color == SCREEN_WIPE_WHITE ? kWhiteLevel : kBlackLevel);
            ScreenWipe_DisableWindows(screen);
        }
    }
    ClearController();
}

u32 CheckedType(u32 type)
{
    if (type < SCREEN_WIPE_TYPE_COUNT) {
        return type;
    }
    Debug_AssertFailed();
    // Parity carries the direction, so 44 becomes 0 (out) and 45 becomes 1 (in).
    return type % 2;
}

void FillRecord(Record *record, u32 type, u32 screen, u16 color, u32 steps, u32 framesPerStep, u32 heapId)
{
    *record = {};
    record->type = CheckedType(type);
    record->steps = steps;
    record->framesPerStep = framesPerStep;
    record->state = STATE_START;
    record->screen = screen;
    record->windows = &sWipe.windows;
    record->slots = &sWipe.slots;
    record->heapId = heapId;
    record->color = color;
}

void SetFlags(u32 mode)
{
    static const struct {
        u32 sequence;
        u32 main;
        u32 sub;
    } kModes[] = {
        { SEQUENCE_TOGETHER, 1, 1 },
        { SEQUENCE_MAIN_FIRST, 1, 1 },
        { SEQUENCE_SUB_FIRST, 1, 1 },
        { SEQUENCE_MAIN_FIRST, 1, 0 },
        { SEQUENCE_SUB_FIRST, 0, 1 },
    };
    if (mode >= sizeof kModes / sizeof kModes[0]) {
        Debug_AssertFailed();
        mode = SCREEN_WIPE_MODE_BOTH;
    }
    sWipe.sequence = kModes[mode].sequence;
    sWipe.active[0] = sWipe.used[0] = kModes[mode].main;
    sWipe.active[1] = sWipe.used[1] = kModes[mode].sub;
}

} // namespace

void ScreenWipe_Start(u32 mode, u32 mainType, u32 subType, u16 color, u32 steps, u32 framesPerStep, u32 heapId)
{
    if (steps == 0 || framesPerStep == 0) {
        Debug_AssertFailed();
        steps = steps == 0 ? 1 : steps;
        framesPerStep = framesPerStep == 0 ? 1 : framesPerStep;
    }
    if (sWipe.running != 0) {
        // Clearing over a running wipe would leak its blocks and leave its
        // H-blank slots and tasks behind.
        Debug_AssertFailed();
        ScreenWipe_Abort();
    }
    ClearController();
    SetFlags(mode);
    ClearHBlankSlots(&sWipe.slots);
    color = ResolveColor(color);
    FillRecord(&sWipe.records[SCREEN_WIPE_MAIN], mainType, SCREEN_WIPE_MAIN, color, steps, framesPerStep, heapId);
    FillRecord(&sWipe.records[SCREEN_WIPE_SUB], subType, SCREEN_WIPE_SUB, color, steps, framesPerStep, heapId);
    sWipe.running = 1;
    // Even in a sequenced mode both screens are set up here: the second one holds its starting
    // state, such as a full cover for an in-wipe, until its turn comes.
    for (u32 screen = 0; screen < 2; screen++) {
        if (sWipe.active[screen] != 0) {
            Step(screen);
        }
    }
    for (u32 screen = 0; screen < 2; screen++) {
        const Record &r = sWipe.records[screen];
        // An in-wipe through windows starts from their cover, which Step has set up by now, so a
        // master brightness left at 16 or -16 by an earlier wipe can go back to 0. Brightness
        // types are left out because they move the level themselves.
        if (sWipe.used[screen] != 0 && r.outFlag == 0 && r.brightnessFlag == 0 && IsBlackOrWhite(r.color)) {
            QueueTask(ResetBrightnessTask, reinterpret_cast<void *>(static_cast<uintptr_t>(screen)),
                kBrightnessResetPriority, nullptr);
        }
    }
}

// With 16 steps of 2 frames, a brightness wipe of one screen advances on every second update,
// reaches its end level on update 32 and is freed and finished on update 33.
void ScreenWipe_Update()
{
    if (sWipe.running == 0) {
        return;
    }
    switch (sWipe.sequence) {
    case SEQUENCE_TOGETHER:
        StepIfActive(SCREEN_WIPE_MAIN);
        StepIfActive(SCREEN_WIPE_SUB);
        break;
    case SEQUENCE_MAIN_FIRST:
        StepIfActive(sWipe.active[SCREEN_WIPE_MAIN] != 0 ? SCREEN_WIPE_MAIN : SCREEN_WIPE_SUB);
        break;
    default:
        StepIfActive(sWipe.active[SCREEN_WIPE_SUB] != 0 ? SCREEN_WIPE_SUB : SCREEN_WIPE_MAIN);
        break;
    }
    if (sWipe.active[SCREEN_WIPE_MAIN] == 0 && sWipe.active[SCREEN_WIPE_SUB] == 0) {
        Finish();
    }
}

bool ScreenWipe_IsDone()
{
    return sWipe.running == 0;
}

void ScreenWipe_Abort()
{
    if (sWipe.running == 0) {
        return;
    }
    // H-blank callbacks read the effect data, so the slots are cleared before the steps below free
    // it.
    ClearHBlankSlots(&sWipe.slots);
    // What the wipe queued for the end of this frame would reach its freed
    // effect data or undo the state the abort keeps.
    CancelQueuedTasks();
    for (ScreenWindows &w : sWipe.windows.screens) {
        w.pending = 0;
    }
    for (u32 screen = 0; screen < 2; screen++) {
        if (sWipe.active[screen] != 0) {
            // Sends the record straight to the state that frees its effect; an inactive screen
            // that took part has already been through it.
            sWipe.records[screen].state = STATE_ENDING;
            Step(screen);
        }
    }
    sWipe.running = 0;
    ClearController();
}

u16 ScreenWipe_GetLastColor()
{
    return sWipe.lastColor;
}

void ScreenWipe_SetMainMasterBrightness(s32 level)
{
    GX_EncodeMasterBrightness(&DisplayRegisters.main.master_bright, level);
}

void ScreenWipe_SetSubMasterBrightness(s32 level)
{
    GX_EncodeMasterBrightness(&DisplayRegisters.sub.master_bright, level);
}

void ScreenWipe_SetMasterBrightness(u32 screen, s32 level)
{
    if (screen == SCREEN_WIPE_MAIN) {
        ScreenWipe_SetMainMasterBrightness(level);
    } else {
        ScreenWipe_SetSubMasterBrightness(level);
    }
}

void ScreenWipe_ResetBrightness(u32 screen)
{
    ScreenWipe_SetMasterBrightness(screen, 0);
}

void ScreenWipe_SetBrightnessToColor(u32 screen, u16 color)
{
    color = ResolveColor(color);
    ScreenWipe_SetMasterBrightness(screen, color == SCREEN_WIPE_WHITE ? kWhiteLevel : kBlackLevel);
}

void ScreenWipe_SetBothBrightnessToColor(u16 color)
{
    // Resolved here as well because the last colour must not become the marker itself, which would
    // then resolve to 0xFFFF.
    color = ResolveColor(color);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, color);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, color);
    sWipe.lastColor = color;
}

void ScreenWipe_DisableWindows(u32 screen)
{
    SetWindowEnable(0, screen);
}

void ScreenWipe_SetBackdropColor(u16 color)
{
    PaletteRam_GetMainBg()[0] = color;
    PaletteRam_GetSubBg()[0] = color;
}

void ScreenWipe_SetupColorWindow(u32 screen, u16 color)
{
    color = ResolveColor(color);
    (screen == SCREEN_WIPE_MAIN ? PaletteRam_GetMainBg() : PaletteRam_GetSubBg())[0] = color;
    // Goes through the controller's window state even while no wipe runs, so a start later in the
    // same frame can meet these slots still queued, and ClearController keeps them.
    SetFinalWindowState(1, &sWipe.windows, screen);
}
