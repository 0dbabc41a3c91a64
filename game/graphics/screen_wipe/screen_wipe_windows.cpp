/*
 * Gives the wipes their access to the window registers, the H-blank and the sine table. The direct
 * setters write a register at once; their Schedule counterparts store values in WindowState and
 * mark a bit, and one end-of-frame task per screen writes what is marked. Changes to the two
 * H-blank slots go through the same queue, each in its own heap block. Queued work holds an entry
 * in sQueued until it runs or is dropped, and the data it points to has to stay valid that long.
 * When the queue has no room, the work is done on the spot.
 */
#include "game/graphics/screen_wipe/screen_wipe_internal.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstring>

namespace wipe_detail {

namespace {

constexpr u32 kWindowWritePriority = 1;
constexpr u32 kSlotChangePriority = 1024;
constexpr u32 kWindowEnableMask = DISPCNT_WIN0_ON | DISPCNT_WIN1_ON | DISPCNT_OBJ_WIN_ON;
constexpr u32 kWindowEnableShift = 13;
constexpr u16 kDispStatHBlank = 1u << 1;
constexpr u32 kLastLine = kLines - 1;

// The bits for windows 0 and 1 sit side by side because the code reaches the second by shifting
// the first by the window's index.
enum PendingBits : u32 {
    PENDING_ENABLE = 1u << 0,
    PENDING_INSIDE_0 = 1u << 1,
    PENDING_INSIDE_1 = 1u << 2,
    PENDING_OUTSIDE = 1u << 3,
    PENDING_RECT_0 = 1u << 4,
    PENDING_RECT_1 = 1u << 5,
};

EngineRegisters &Engine(u32 screen)
{
    return screen == SCREEN_WIPE_MAIN ? DisplayRegisters.main : DisplayRegisters.sub;
}

u32 WindowIndex(u32 window)
{
    return window != 0 ? 1 : 0;
}

u32 ScreenIndex(u32 screen)
{
    return screen != SCREEN_WIPE_MAIN ? 1 : 0;
}

// Tasks the wipe has queued on the end-of-frame list and not yet run.
struct QueuedTask {
    SysTask *task;
    QueuedFunc function;
    void *data;
    void *block;
};

QueuedTask sQueued[SYSTASK_VBLANK_CAPACITY];
// The task lists' generation the entries were made on.
u32 sQueuedGeneration;

// Lists made afresh dropped every task of the old ones; removing one by its
// old handle would remove whatever task now has that record.
void ForgetTasksOfOldLists()
{
    const u32 generation = SysTask_GetSystemListsGeneration();
    if (generation == sQueuedGeneration) {
        return;
    }
    sQueuedGeneration = generation;
    for (QueuedTask &entry : sQueued) {
        entry = {};
    }
}

bool IsQueued(QueuedFunc function, const void *data)
{
    ForgetTasksOfOldLists();
    for (const QueuedTask &entry : sQueued) {
        if (entry.task != nullptr && entry.function == function && entry.data == data) {
            return true;
        }
    }
    return false;
}

void RunQueued(SysTask *task, void *data)
{
    auto *entry = static_cast<QueuedTask *>(data);
    // The entry is copied and emptied before the work runs, so the function can queue itself again
    // and even take this entry. The block is freed last because for a slot change it is also the
    // data the function reads.
    QueuedTask copy = *entry;
    *entry = {};
    SysTask_Remove(task);
    copy.function(copy.data);
    if (copy.block != nullptr) {
        Heap_Free(copy.block);
    }
}

void WritePendingWindows(void *data)
{
    auto *w = static_cast<ScreenWindows *>(data);
    u32 pending = w->pending;
    w->pending = 0;
    if (pending & PENDING_ENABLE) {
        SetWindowEnable(w->enable, w->screen);
    }
    for (u32 i = 0; i < 2; i++) {
        if (pending & (PENDING_INSIDE_0 << i)) {
            SetWindowInside(w->insideMask[i], w->insideEffect[i], i, w->screen);
        }
        if (pending & (PENDING_RECT_0 << i)) {
            const Rect &r = w->rect[i];
            SetWindowRect(r.left, r.top, r.right, r.bottom, i, w->screen);
        }
    }
    if (pending & PENDING_OUTSIDE) {
        SetWindowOutside(w->outsideMask, w->outsideEffect, w->screen);
    }
}

ScreenWindows &Slot(WindowState *state, u32 screen)
{
    ScreenWindows &w = state->screens[ScreenIndex(screen)];
    // The index is stored, not the caller's value, and is later passed to Engine as the screen,
    // which relies on SCREEN_WIPE_MAIN being 0.
    w.screen = ScreenIndex(screen);
    return w;
}

// Queued only once the values are stored: when the end-of-frame list is
// full the task runs at once, and must find them there. Without a task
// due, older marks have no writer (their task went with the old lists).
void MarkPending(ScreenWindows &w, u32 bit)
{
    if (IsQueued(WritePendingWindows, &w)) {
        w.pending |= bit;
        return;
    }
    w.pending = bit;
    QueueTask(WritePendingWindows, &w, kWindowWritePriority, nullptr);
}

void NoHBlank(void *)
{
}

void RunBothSlots(void *data)
{
    auto *slots = static_cast<HBlankSlots *>(data);
    for (HBlankSlot &slot : slots->slots) {
        if (slot.callback != nullptr) {
            slot.callback(slot.data);
        }
    }
}

struct SlotChange {
    HBlankSlots *slots;
    void *data;
    HBlankFunc callback;
    u32 screen;
    u32 enter;
};

bool BothFree(const HBlankSlots *slots)
{
    return slots->slots[0].enabled == 0 && slots->slots[1].enabled == 0;
}

// Both slots share one hardware callback: the first to enter installs RunBothSlots and the last to
// leave removes it. BothFree has to be asked before the slot is filled, or it would see the
// newcomer and the callback would not be installed. Entering a slot in use asserts and then
// replaces its callback.
void ApplySlotChange(void *data)
{
    auto *change = static_cast<SlotChange *>(data);
    HBlankSlots *slots = change->slots;
    HBlankSlot &slot = slots->slots[ScreenIndex(change->screen)];
    if (change->enter == 0) {
        slot = { nullptr, NoHBlank, 0 };
        if (BothFree(slots)) {
            HBlank_ClearCallback();
        }
        return;
    }
    if (slot.enabled != 0) {
        Debug_AssertFailed();
    }
    bool install = BothFree(slots);
    slot = { change->data, change->callback != nullptr ? change->callback : NoHBlank, 1 };
    if (install && HBlank_SetCallback(RunBothSlots, slots) == 0) {
        Debug_AssertFailed();
    }
}

void ScheduleSlotChange(const SlotChange &change, u32 heapId)
{
    // The change is copied to the heap because the caller's is a temporary that is gone by the end
    // of the frame. Without memory for it the change is applied at once, even in mid-frame.
    auto *block = static_cast<SlotChange *>(Heap_AllocFromTail(heapId, sizeof(SlotChange)));
    if (block == nullptr) {
        Debug_AssertFailed();
        SlotChange now = change;
        ApplySlotChange(&now);
        return;
    }
    *block = change;
    QueueTask(ApplySlotChange, block, kSlotChangePriority, block);
}

} // namespace

bool AreWindowWritesQueued(const ScreenWindows &w)
{
    return IsQueued(WritePendingWindows, &w);
}

void QueueTask(QueuedFunc function, void *data, u32 priority, void *block)
{
    // The block is taken over here and freed once the function has run or the task is cancelled.
    // The data is only pointed to, so its owner has to keep it alive.
    ForgetTasksOfOldLists();
    for (QueuedTask &entry : sQueued) {
        if (entry.task != nullptr) {
            continue;
        }
        SysTask *task = SysTask_CreateOnVBlankList(RunQueued, &entry, priority);
        if (task == nullptr) {
            break;
        }
        entry = { task, function, data, block };
        return;
    }
    // No room for the task: the work is done now rather than lost.
    Debug_AssertFailed();
    function(data);
    if (block != nullptr) {
        Heap_Free(block);
    }
}

void CancelQueuedTasks()
{
    // The work is dropped, not run: window values marked as pending stay unwritten, and the next
    // MarkPending replaces those old marks.
    ForgetTasksOfOldLists();
    for (QueuedTask &entry : sQueued) {
        if (entry.task == nullptr) {
            continue;
        }
        SysTask_Remove(entry.task);
        if (entry.block != nullptr) {
            Heap_Free(entry.block);
        }
        entry = {};
    }
}

void SetWindowEnable(u32 value, u32 screen)
{
    EngineRegisters &e = Engine(screen);
    // Just the three window bits change: 1 turns on window 0, 2 window 1 and 4 the OBJ window, so
    // a value of 3 gives 0x6000.
    e.dispcnt = (e.dispcnt & ~kWindowEnableMask) | (value & 7) << kWindowEnableShift;
}

void SetWindowInside(u32 mask, u32 effect, u32 window, u32 screen)
{
    EngineRegisters &e = Engine(screen);
    // Each window has six bits, window 0 from bit 0 and window 1 from bit 8, with 0x20 for the
    // colour effect. Mask 0x1F with an effect in window 1 writes 0x3F00 and keeps window 0's bits.
    u32 shift = WindowIndex(window) * 8;
    u32 value = (mask | (effect != 0 ? 0x20 : 0)) & 0x3F;
    e.winin = static_cast<u16>((e.winin & ~(0x3Fu << shift)) | value << shift);
}

void SetWindowOutside(u32 mask, u32 effect, u32 screen)
{
    EngineRegisters &e = Engine(screen);
    u32 value = (mask | (effect != 0 ? 0x20 : 0)) & 0x3F;
    // The upper byte of this register belongs to the OBJ window and is kept.
    e.winout = static_cast<u16>((e.winout & ~0x3Fu) | value);
}

void SetWindowRect(u32 left, u32 top, u32 right, u32 bottom, u32 window, u32 screen)
{
    EngineRegisters &e = Engine(screen);
    // The first edge goes in the high byte: 88 and 168 make 0x58A8. An edge of 256 would be cut to
    // 0, so the right edge has to stay within 255.
    u16 h = static_cast<u16>((left & 0xFF) << 8 | (right & 0xFF));
    u16 v = static_cast<u16>((top & 0xFF) << 8 | (bottom & 0xFF));
    if (WindowIndex(window) == 0) {
        e.win0h = h;
        e.win0v = v;
    } else {
        e.win1h = h;
        e.win1v = v;
    }
}

void ScheduleWindowEnable(WindowState *state, u32 value, u32 screen)
{
    ScreenWindows &w = Slot(state, screen);
    w.enable = value;
    MarkPending(w, PENDING_ENABLE);
}

void ScheduleWindowInside(WindowState *state, u32 mask, u32 effect, u32 window, u32 screen)
{
    u32 i = WindowIndex(window);
    ScreenWindows &w = Slot(state, screen);
    w.insideMask[i] = static_cast<u8>(mask);
    w.insideEffect[i] = static_cast<u8>(effect);
    MarkPending(w, PENDING_INSIDE_0 << i);
}

void ScheduleWindowOutside(WindowState *state, u32 mask, u32 effect, u32 screen)
{
    ScreenWindows &w = Slot(state, screen);
    w.outsideMask = static_cast<u8>(mask);
    w.outsideEffect = static_cast<u8>(effect);
    MarkPending(w, PENDING_OUTSIDE);
}

void ScheduleWindowRect(WindowState *state, u32 left, u32 top, u32 right, u32 bottom, u32 window, u32 screen)
{
    u32 i = WindowIndex(window);
    ScreenWindows &w = Slot(state, screen);
    w.rect[i] = { static_cast<u16>(left), static_cast<u16>(top), static_cast<u16>(right), static_cast<u16>(bottom) };
    MarkPending(w, PENDING_RECT_0 << i);
}

void SetWindowSetup(WindowState *state, u32 inside, u32 outside, u32 window, u32 screen, u32 left, u32 top,
    u32 right, u32 bottom, bool scheduled)
{
    if (scheduled) {
        ScheduleWindowInside(state, inside, 0, window, screen);
        ScheduleWindowOutside(state, outside, 0, screen);
        ScheduleWindowRect(state, left, top, right, bottom, window, screen);
    } else {
        SetWindowInside(inside, 0, window, screen);
        SetWindowOutside(outside, 0, screen);
        SetWindowRect(left, top, right, bottom, window, screen);
    }
}

void EnableWindows(WindowState *state, u32 value, u32 screen, bool scheduled)
{
    if (scheduled) {
        ScheduleWindowEnable(state, value, screen);
    } else {
        SetWindowEnable(value, screen);
    }
}

void SetFinalWindowState(u32 covered, WindowState *state, u32 screen)
{
    if (covered == 0) {
        ScheduleWindowEnable(state, 0, screen);
        return;
    }
    // The four calls share one task, their marks adding up to 1 + 2 + 16 + 8 = 27. Window 0 stays
    // on with an all-zero rectangle, which leaves the screen to the outside mask.
    ScheduleWindowEnable(state, 1, screen);
    ScheduleWindowInside(state, kMaskAll, 0, 0, screen);
    ScheduleWindowRect(state, 0, 0, 0, 0, 0, screen);
    ScheduleWindowOutside(state, kMaskBackdrop, 0, screen);
}

void ScheduleHBlankCallback(HBlankSlots *slots, void *data, HBlankFunc callback, u32 screen, u32 heapId)
{
    ScheduleSlotChange({ slots, data, callback, screen, 1 }, heapId);
}

void ScheduleHBlankRemoval(HBlankSlots *slots, u32 screen, u32 heapId)
{
    ScheduleSlotChange({ slots, nullptr, nullptr, screen, 0 }, heapId);
}

void ClearHBlankSlots(HBlankSlots *slots)
{
    // This has to be read before the slots are emptied. If neither was in use, the H-blank
    // callback is not this pair's and is left alone.
    bool used = !BothFree(slots);
    for (HBlankSlot &slot : slots->slots) {
        slot = { nullptr, NoHBlank, 0 };
    }
    if (used) {
        HBlank_ClearCallback();
    }
}

bool IsHBlankInProgress()
{
    return (DisplayRegisters.dispstat & kDispStatHBlank) != 0;
}

u32 GetVCount()
{
    return DisplayRegisters.vcount;
}

s32 NextLine()
{
    u32 line = GetVCount();
    if (line > kLastLine || !IsHBlankInProgress()) {
        return -1;
    }
    return line == kLastLine ? 0 : static_cast<s32>(line + 1);
}

s32 Sin(u32 angle)
{
    // The table holds 4096 pairs of sine and cosine, so a 16-bit angle loses its low four bits:
    // 0x4000 reads pair 1024, and 0x3FFF the same pair as 0x3FF0.
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2];
}

s32 Cos(u32 angle)
{
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2 + 1];
}

s32 Tan(u32 angle)
{
    // A cosine of 0 would mean a division by zero; 1 is the smallest 20.12 step, so a quarter turn
    // gives a very large tangent that callers have to cap.
    s32 c = Cos(angle);
    return FX_Div(Sin(angle), c != 0 ? c : 1);
}

} // namespace wipe_detail
