/*
 * Creates and tears down the storage screen's display and runs its numbered tasks. A started task
 * gets one of four slots or waits in a first-in, first-out queue, and BoxDisplay_EndTask hands the
 * slot it frees to the next in line. Two standing system tasks do the steady work: the frame task
 * empties the deferred-free queue and draws the picture, and the V-blank task steps the animations
 * and writes out the results. The free queue is file-level state that BoxDisplay_Init resets, so a
 * second live display would share it. The rest is arithmetic on palettes, scroll directions and
 * cursor places.
 */
#include "game/storage/box_display.h"

#include "game/graphics/bg/bg_config.h"
#include "game/storage/storage_box_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 1;
constexpr u32 kFrameTaskPriority = 2;
constexpr u32 kVBlankTaskPriority = 1;
constexpr s32 kCompareShift = -44;

BoxDisplayFreeEntry sFreeQueue[BOX_DISPLAY_FREE_QUEUE_SIZE];
u32 sFreeCount;
// Entries queued while the table was full, kept for the next pass.
BoxDisplayFreeEntry sFreeOverflow[BOX_DISPLAY_FREE_QUEUE_SIZE];
u32 sFreeOverflowCount;

void FrameTask(SysTask *, void *data)
{
    BoxDisplay_RunFreeQueue();
    BoxPicture_DrawFrame(static_cast<BoxDisplay *>(data));
}

// The scroll, cursor, item and dial steps come before the screen and sprite updates, so a frame's
// offsets and sprite places are written from this frame's motion and not the last one's.
void VBlankTask(SysTask *, void *data)
{
    auto *display = static_cast<BoxDisplay *>(data);
    BoxPicture_Upload(display);
    BoxTray_StepScroll(display);
    BoxCursor_StepMove(display);
    BoxItemIcons_Update(display);
    BoxDial_Update(display);
    ComparePanel_Update(display);
    BoxScreen_RunUpdates(display);
    BoxSprites_Update(display);
}

// A waiting task takes the slot that just freed.
bool StartInSlot(BoxDisplay *display, u32 slot, u32 id)
{
    auto *record = static_cast<BoxDisplayTask *>(Heap_AllocFromHead(BOX_DISPLAY_HEAP, sizeof(BoxDisplayTask)));
    if (record == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    *record = BoxDisplayTask { id, static_cast<u16>(slot), 0, 0, display };
    SysTask *task = SysTask_Create(BoxDisplay_RunTask, record, kTaskPriority);
    if (task == nullptr) {
        Heap_Free(record);
        // The slot stays empty and the id is dropped, so the polls report that task as done.
        return false;
    }
    // Slot and record are always set and cleared as a pair: BoxDisplay_IsTaskDone reads the record
    // of any slot that has a task.
    display->slots[slot] = task;
    display->records[slot] = record;
    return true;
}

} // namespace

s32 BoxDisplay_Init(BoxDisplay **out, StorageBoxApp *view, StorageBoxApp *app)
{
    auto *display = static_cast<BoxDisplay *>(Heap_AllocFromHead(BOX_DISPLAY_HEAP, sizeof(BoxDisplay)));
    if (display == nullptr) {
        return 0;
    }
    // Zeroing makes every pointer null and every count 0, which the slot search and
    // BoxDisplay_Free depend on.
    std::memset(display, 0, sizeof *display);
    display->view = view;
    display->bgConfig = Bg_NewConfig(BOX_DISPLAY_HEAP);
    if (display->bgConfig == nullptr) {
        Heap_Free(display);
        return 0;
    }
    // The queue's tables outlive a display, so the counts are reset here; entries still queued at
    // this point would be forgotten, not freed.
    sFreeCount = 0;
    sFreeOverflowCount = 0;
    *out = display;

    // From here on the caller owns the display through out, even if the result is 0. The app
    // argument only supplies the starting values, while later calls read the view.
    const StorageBoxBoxView *box = StorageBox_GetBoxView(app);
    display->tray.box = box->box;
    display->tray.wallpaper = box->wallpaper;
    display->tray.xOffset = 0;
    display->tray.scrollDone = 1;
    PartyTray_Init(display);
    BoxListPanel_Init(display);
    BoxItemIcons_Init(display);
    BoxDial_Init(display);
    ComparePanel_Init(display);
    BoxDisplay_GetCursorPlace(display, StorageBox_GetCursorArea(app), StorageBox_GetCursorColumn(app),
        StorageBox_GetCursorRow(app), StorageBox_GetPartySlot(app), &display->cursor.x, &display->cursor.y);
    // Target and place start out equal, so the hand is at rest.
    display->cursor.targetX = display->cursor.x;
    display->cursor.targetY = display->cursor.y;
    display->cursor.area = StorageBox_GetCursorArea(app);

    display->frameTask = SysTask_Create(FrameTask, display, kFrameTaskPriority);
    display->vblankTask = SysTask_CreateOnVBlankList(VBlankTask, display, kVBlankTaskPriority);
    return display->frameTask != nullptr ? 1 : 0;
}

void BoxDisplay_Free(BoxDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // Tasks go first, as each still holds a pointer to the display that is freed last.
    for (u32 slot = 0; slot < BOX_DISPLAY_TASK_SLOTS; slot++) {
        if (display->slots[slot] != nullptr) {
            SysTask_Remove(display->slots[slot]);
            Heap_Free(display->records[slot]);
        }
    }
    if (display->frameTask != nullptr) {
        SysTask_Remove(display->frameTask);
    }
    if (display->vblankTask != nullptr) {
        SysTask_Remove(display->vblankTask);
    }
    // Two passes are needed to empty both tables, since the first only moves the overflow into the
    // queue: of 40 entries it frees 32 and the second the other 8.
    BoxDisplay_RunFreeQueue();
    BoxDisplay_RunFreeQueue();
    BoxHand_DeleteIcons(display);
    PartyTray_Free(display);
    BoxListPanel_Free(display);
    BoxScreen_Free(display);
    Heap_Free(display);
}

void BoxDisplay_StartTask(BoxDisplay *display, u32 id)
{
    if (display == nullptr || id >= BOX_DISPLAY_TASK_COUNT) {
        Debug_AssertFailed();
        return;
    }
    for (u32 slot = 0; slot < BOX_DISPLAY_TASK_SLOTS; slot++) {
        if (display->slots[slot] == nullptr) {
            StartInSlot(display, slot, id);
            return;
        }
    }
    if (display->waitingCount < BOX_DISPLAY_WAITING_TASKS) {
        // The waiting list stores single bytes, which the check of id against the task count makes
        // sufficient.
        display->waiting[display->waitingCount++] = static_cast<u8>(id);
    } else {
        Debug_AssertFailed();
    }
}

// A task is done when its id is in neither a slot nor the waiting list. An id that was never
// started therefore reads as done, and one started twice is done only when both runs have ended.
u32 BoxDisplay_IsTaskDone(const BoxDisplay *display, u32 id)
{
    if (display == nullptr) {
        return 1;
    }
    for (u32 slot = 0; slot < BOX_DISPLAY_TASK_SLOTS; slot++) {
        if (display->slots[slot] != nullptr && display->records[slot]->id == id) {
            return 0;
        }
    }
    for (u32 i = 0; i < display->waitingCount; i++) {
        if (display->waiting[i] == id) {
            return 0;
        }
    }
    return 1;
}

u32 BoxDisplay_AreAllTasksDone(const BoxDisplay *display)
{
    if (display == nullptr) {
        return 1;
    }
    for (SysTask *task : display->slots) {
        if (task != nullptr) {
            return 0;
        }
    }
    return display->waitingCount == 0 ? 1 : 0;
}

// Ends the calling task and frees its record, so the task function must not touch the record
// afterwards. The display and slot are copied out first for that reason.
void BoxDisplay_EndTask(BoxDisplayTask *task)
{
    BoxDisplay *display = task->display;
    const u32 slot = task->slot;
    SysTask_Remove(display->slots[slot]);
    display->slots[slot] = nullptr;
    display->records[slot] = nullptr;
    Heap_Free(task);
    if (display->waitingCount > 0) {
        const u32 id = display->waiting[0];
        display->waitingCount--;
        // The count is already lowered, so exactly the remaining ids move down one place; the
        // ranges overlap, hence memmove.
        std::memmove(display->waiting, display->waiting + 1, display->waitingCount);
        StartInSlot(display, slot, id);
    }
}

void BoxDisplay_QueueFree(void *record, void (*done)(void *argument), void *argument)
{
    if (sFreeCount < BOX_DISPLAY_FREE_QUEUE_SIZE) {
        sFreeQueue[sFreeCount++] = BoxDisplayFreeEntry { done, argument, record };
    } else if (sFreeOverflowCount < BOX_DISPLAY_FREE_QUEUE_SIZE) {
        sFreeOverflow[sFreeOverflowCount++] = BoxDisplayFreeEntry { done, argument, record };
    } else {
        // Nothing left to hold it: free it now rather than lose it.
        Debug_AssertFailed();
        Heap_Free(record);
        if (done != nullptr) {
            done(argument);
        }
    }
}

u32 BoxDisplay_GetPendingFreeCount()
{
    // Includes the overflow, so 0 means that no record is still waiting to be freed.
    return sFreeCount + sFreeOverflowCount;
}

void BoxDisplay_RunFreeQueue()
{
    // The count is read again on each round, so an entry that a callback adds to the queue is
    // handled in this same pass if the table has room.
    for (u32 i = 0; i < sFreeCount; i++) {
        if (sFreeQueue[i].record != nullptr) {
            Heap_Free(sFreeQueue[i].record);
        }
        if (sFreeQueue[i].done != nullptr) {
            // The record is already freed when its callback runs, so the argument must not point
            // into it.
            sFreeQueue[i].done(sFreeQueue[i].argument);
        }
    }
    std::memcpy(sFreeQueue, sFreeOverflow, sFreeOverflowCount * sizeof sFreeOverflow[0]);
    sFreeCount = sFreeOverflowCount;
    sFreeOverflowCount = 0;
}

s32 BoxDisplay_GetScrollDirection(u32 a, u32 b)
{
    const s32 sa = static_cast<s32>(a);
    const s32 sb = static_cast<s32>(b);
    // Boxes form a ring of 18. From 17 to 2 is 2 - 17 + 18 = 3 forward and 15 backward, giving 1.
    // Equal distances, such as 0 to 9, and a move to the same box give -1.
    const s32 forward = sa < sb ? sb - sa : sb - sa + 18;
    const s32 backward = sa < sb ? sa - sb + 18 : sa - sb;
    return forward < backward ? 1 : -1;
}

// Moves each 5-bit channel strength sixteenths of the way to the target colour: 0 keeps the
// source's channels, and 16 or more gives the target. Bit 15 is cleared. Source and destination
// may be the same array, as each colour is read before it is written.
void BoxDisplay_BlendPalette(const u16 *source, u16 *destination, u32 count, u16 target, u32 strength)
{
    const s32 s = static_cast<s32>(strength > 16 ? 16 : strength);
    for (u32 i = 0; i < count; i++) {
        u16 out = 0;
        for (u32 shift = 0; shift < 15; shift += 5) {
            const s32 c = (source[i] >> shift) & 0x1F;
            const s32 t = (target >> shift) & 0x1F;
            // floor of a possibly negative quotient
            const s32 num = s * (t - c);
            // Plain division would round towards zero. Fading 31 to 0 at strength 8 gives -248,
            // which becomes -(263 / 16) = -16 and a channel of 15; truncation would give 16.
            const s32 q = num >= 0 ? num / 16 : -((-num + 15) / 16);
            out = static_cast<u16>(out | ((c + q) & 0x1F) << shift);
        }
        destination[i] = out;
    }
}

s32 BoxDisplay_GetXShift(const BoxDisplay *display)
{
    return StorageBox_GetMode(display->view) == STORAGE_MODE_COMPARE ? kCompareShift : 0;
}

BoxWallpaperMembers BoxDisplay_GetWallpaperMembers(u32 wallpaper)
{
    const u32 w = wallpaper < BOX_WALLPAPER_COUNT ? wallpaper : 0;
    // Each wallpaper takes three consecutive members from 28 on, in the order palette, characters,
    // screen: wallpaper 2 has 34, 35 and 36. The last, 31, ends at 123, so the numbers fit a byte.
    return BoxWallpaperMembers { static_cast<u8>(30 + 3 * w), static_cast<u8>(29 + 3 * w),
        static_cast<u8>(28 + 3 * w) };
}

void BoxDisplay_GetCursorPlace(const BoxDisplay *display, u32 area, u32 column, u32 row, u32 partySlot, s32 *x,
    s32 *y)
{
    const s32 shift = BoxDisplay_GetXShift(display);
    switch (area) {
    // Grid slots are 24 pixels apart: column 2, row 1 is (160, 48), or (116, 48) in the compare
    // mode with its shift of -44.
    case STORAGE_AREA_GRID:
        *x = 112 + 24 * static_cast<s32>(column) + shift;
        *y = 24 + 24 * static_cast<s32>(row);
        break;
    // The shift is not added in this case; x is taken as PartyTray_GetPlacePosition gives it.
    case STORAGE_AREA_PARTY:
        // 16 pixels above the party tray's place (6: its button).
        PartyTray_GetPlacePosition(display, partySlot, x, y);
        *y -= 16;
        break;
    case STORAGE_AREA_HEADER:
        *x = 168 + shift;
        *y = 8;
        break;
    case STORAGE_AREA_PARTY_BUTTON:
        *x = 159 + shift;
        *y = 160;
        break;
    // Any area without a case of its own shares this one place.
    default:
        *x = 235 + shift;
        *y = 160;
        break;
    }
}
