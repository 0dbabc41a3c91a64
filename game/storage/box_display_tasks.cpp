// The 52 display tasks, the tray's box scroll and the hand's motion.
#include "game/storage/box_display.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "gx/gx_display.h"
#include "game/sound/sound.h"
#include "game/graphics/display.h"
#include "game/storage/storage_box_app.h"

#include <cstring>

namespace {

// Counted in calls that find the wipe unfinished. The call that starts the wipe isn't counted, so
// a wipe that never reports done is given up on call 121 of its task.
constexpr u32 kWipeFrameLimit = 120;
// Second targets for the dimmed icons: every layer and the backdrop.
constexpr u32 kDimBehind = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
    | DISPLAY_LAYER_OBJ | 1u << 5;
// Blend weights are in sixteenths. 6 for the icon and 10 for what lies behind it add up to 16, so
// a dimmed icon fades into its background without changing the overall brightness.
constexpr u32 kDimIconWeight = 6;
constexpr u32 kDimBehindWeight = 10;
// Bounds of the hand's motion in pixels. BoxCursor_StepMove folds a path that leaves one side back
// in at the opposite side, on ordinary moves as well as wrapping ones, so a new place for the hand
// has to lie inside them.
constexpr s32 kSpanLeft = 70;
constexpr s32 kSpanRight = 272;
constexpr s32 kSpanTop = -24;
constexpr s32 kSpanBottom = 208;

// Picks the branch of BoxDisplay_RunTask that drives a task. KIND_CALLS has no case there and is
// handled by the default branch, so a new kind without its own case would run as a plain call
// counter.
enum TaskKind : u8 {
    KIND_CALLS,     // ends on call number `length`
    KIND_WIPE_IN,   // a fade-in of `length` divisions
    KIND_WIPE_OUT,  // a fade-out of `length` divisions
    KIND_SCROLL,    // task 4
    KIND_MOVE,      // task 5
    KIND_PARTY,     // a party tray animation, polled
    KIND_RELEASE,   // until the release check has finished
    KIND_BOX_LIST,  // the strip's opening or closing, a call a frame
    KIND_ITEM_BAR,  // the item bar's rise or fall, a step a frame
    KIND_WALLPAPER, // task 33, a call a frame
    KIND_ITEM_ICON, // tasks 19-21 and 23, until the icons have settled
    KIND_DIAL,      // tasks 40 and 41, until the dial has settled
    KIND_COMPARE,   // task 50, the page change's polls
};

// `length` is read for KIND_CALLS and the two wipes only; the other kinds end on a condition they
// poll, and their rows hold 0.
struct TaskRow {
    TaskKind kind;
    u8 length;
    u16 sound; // 0: none
};

// Indexed by task id, so a row's position is its meaning: inserting or reordering rows shifts
// every later task. A row left out at the end would be zero-filled and become a silent KIND_CALLS
// task that ends on its first call.
constexpr TaskRow kTasks[BOX_DISPLAY_TASK_COUNT] = {
    { KIND_CALLS, 3, 0 }, { KIND_WIPE_IN, 8, 1549 }, { KIND_WIPE_IN, 6, 0 }, { KIND_WIPE_OUT, 6, 0 },
    { KIND_SCROLL, 0, 1500 }, { KIND_MOVE, 0, 1500 }, { KIND_CALLS, 2, 0 }, { KIND_CALLS, 1, 0 },
    { KIND_CALLS, 1, 0 }, { KIND_CALLS, 13, 0 }, { KIND_CALLS, 13, 0 }, { KIND_CALLS, 12, 0 },
    { KIND_CALLS, 2, 0 }, { KIND_PARTY, 0, 0 }, { KIND_RELEASE, 0, 0 }, { KIND_RELEASE, 0, 0 },
    { KIND_RELEASE, 0, 0 }, { KIND_ITEM_BAR, 0, 0 }, { KIND_ITEM_BAR, 0, 0 }, { KIND_ITEM_ICON, 0, 0 },
    { KIND_ITEM_ICON, 0, 0 }, { KIND_ITEM_ICON, 0, 0 }, { KIND_CALLS, 1, 0 }, { KIND_ITEM_ICON, 0, 0 },
    { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 },
    { KIND_CALLS, 1, 1500 }, { KIND_CALLS, 1, 1501 }, { KIND_BOX_LIST, 0, 0 }, { KIND_CALLS, 2, 1501 },
    { KIND_BOX_LIST, 0, 0 }, { KIND_WALLPAPER, 0, 0 }, { KIND_CALLS, 20, 1501 }, { KIND_PARTY, 0, 1587 },
    { KIND_PARTY, 0, 1588 }, { KIND_PARTY, 0, 0 }, { KIND_PARTY, 0, 0 }, { KIND_CALLS, 1, 0 },
    { KIND_DIAL, 0, 0 }, { KIND_DIAL, 0, 0 }, { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 },
    { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 }, { KIND_CALLS, 13, 0 },
    { KIND_CALLS, 1, 0 }, { KIND_CALLS, 1, 0 }, { KIND_COMPARE, 0, 0 }, { KIND_WIPE_OUT, 6, 1550 },
};

// Sound 0 leaves lastSound as it was, so that field keeps the last effect really played, not the
// last task run.
void PlaySound(BoxDisplay *display, u32 sound)
{
    if (sound != 0) {
        Sound_PlayEffect(sound);
        display->lastSound = sound;
    }
}

bool RunWipe(BoxDisplayTask *task, const TaskRow &row, bool in)
{
    if (task->step == 0) {
        const u32 type = in ? SCREEN_WIPE_TYPE_BRIGHTNESS_IN : SCREEN_WIPE_TYPE_BRIGHTNESS_OUT;
        if (in) {
            // No first target: only the semi-transparent icons the filters dim are blended.
            GX_SetBlendAlpha(&DisplayRegisters.main.blend, 0, kDimBehind, kDimIconWeight, kDimBehindWeight);
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, row.length, 1, BOX_DISPLAY_HEAP);
        task->step = 1;
        return false;
    }
    // A wipe nobody advances must not hold the box for ever.
    return ScreenWipe_IsDone() || ++task->frames >= kWipeFrameLimit;
}

// Step 0 starts the scroll, step 1 waits for the tray and the pointed item icon, step 2 waits for
// the newly pointed icon. The tray itself is moved by BoxTray_StepScroll, which this task doesn't
// call: it only watches scrollDone.
bool RunScroll(BoxDisplayTask *task)
{
    BoxDisplay *display = task->display;
    if (task->step == 0) {
        const u32 box = StorageBox_GetShownBox(display->view);
        // Has to be read before BoxTray_StartScroll, which overwrites tray.box with the new box.
        // BoxTray_DrawBox likewise runs while tray.half and tray.column still describe the
        // outgoing box.
        const s32 direction = BoxDisplay_GetScrollDirection(display->tray.box, box);
        BoxItemIcons_StartHidePointed(display);
        BoxTray_DrawBox(display, direction);
        BoxTray_StartScroll(display, box, direction);
        task->step = 1;
    }
    if (display->tray.scrollDone == 0 || BoxItemIcons_IsHidePointedDone(display) == 0) {
        return false;
    }
    if (task->step == 1) {
        // BoxTray_StartScroll has already flipped tray.half to the incoming box, so 1 - half is
        // the outgoing one. Its icons stay until the scroll is over because they are still in view
        // while it slides out.
        BoxTray_DeleteIcons(display, 1 - display->tray.half);
        BoxItemIcons_StartPointChange(display);
        task->step = 2;
    }
    return BoxItemIcons_IsPointChangeDone(display) != 0;
}

bool RunMove(BoxDisplayTask *task)
{
    BoxDisplay *display = task->display;
    if (task->step == 0) {
        BoxCursor_StartMove(display);
        task->step = 1;
        return false;
    }
    if (display->cursor.moving != 0) {
        return false;
    }
    if (task->step == 1) {
        // The frame after the motion: the hand sits exactly on its place.
        display->cursor.x = display->cursor.targetX;
        display->cursor.y = display->cursor.targetY;
        BoxItemIcons_StartPointChange(display);
        task->step = 2;
    }
    return BoxItemIcons_IsPointChangeDone(display) != 0;
}

// Folds a value that has already been stepped; it adds nothing but one span. Both bounds count as
// inside, and the value may overshoot by one span at most. With 70 and 272, 69 becomes 271 while
// 70 and 272 stay.
s32 WrapAdd(s32 value, s32 low, s32 high)
{
    const s32 span = high - low;
    if (value > high) {
        return value - span;
    }
    if (value < low) {
        return value + span;
    }
    return value;
}

// What the tasks of the built modules do on their first call.
void RunFirstCall(BoxDisplayTask *task)
{
    BoxDisplay *display = task->display;
    const StorageBoxApp *view = display->view;
    // Reached by KIND_CALLS tasks alone. Put-down and swap have no case because their icons change
    // hands in RunLastCall; other ids without a case just let their calls pass.
    switch (task->id) {
    case BOX_TASK_BUILD_SCREEN:
        BoxScreen_Setup(display);
        BoxInfoPanel_AddPlaceholder(display);
        break;
    case BOX_TASK_REFRESH_INFO:
        BoxInfoPanel_Refresh(display);
        ComparePanel_ShowActiveSide(display);
        break;
    case BOX_TASK_COMPARE_MENU_LOOK:
    case BOX_TASK_COMPARE_TOUCH_LOOK:
        ComparePanel_SetActiveSideLook(display, task->id == BOX_TASK_COMPARE_TOUCH_LOOK ? 1 : 0);
        break;
    case BOX_TASK_SHOW_MARKINGS:
        BoxInfoPanel_ShowMarkings(display);
        break;
    case BOX_TASK_CLEAR_INFO:
        BoxInfoPanel_Clear(display);
        break;
    case BOX_TASK_SHOW_MESSAGE:
        BoxMessageWindows_ShowMessage(display, StorageBox_GetMessageId(view));
        break;
    case BOX_TASK_SHOW_MESSAGE_MENU:
        BoxMessageWindows_ShowMessage(display, StorageBox_GetMessageId(view));
        BoxMessageWindows_ShowMenu(display, StorageBox_GetMenu(view));
        break;
    case BOX_TASK_CLOSE_MESSAGE:
        BoxMessageWindows_CloseAll(display);
        break;
    case 27:
        BoxMessageWindows_CloseMenu(display);
        break;
    case BOX_TASK_MENU_CURSOR:
        BoxMessageWindows_MoveCursor(display, StorageBox_GetMenu(view));
        break;
    case BOX_TASK_PRESS_BUTTON:
        // The pressed look lasts as long as the task: BoxDisplay_RunTask sets look 0 when it ends.
        BoxSprites_SetButtonLook(display, StorageBox_GetCursorArea(view) == STORAGE_AREA_PARTY_BUTTON ? 1 : 2);
        break;
    case BOX_TASK_HAND_LOOK:
        BoxSprites_SetHandColour(display);
        break;
    case BOX_TASK_MARK_DIAL:
        BoxDial_RefreshMarkWheel(display);
        break;
    case BOX_TASK_PICK_UP:
    case BOX_TASK_PICK_UP_GROUP:
        BoxHand_TakeIcons(display);
        break;
    case BOX_TASK_DROP_HELD:
        BoxHand_DropIcons(display);
        break;
    case BOX_TASK_REFRESH_BOX_LIST:
        BoxListPanel_Refresh(display);
        break;
    case BOX_TASK_SELECT_GROUP:
    case BOX_TASK_RESELECT_GROUP:
        BoxHand_TintGroup(display, 1);
        break;
    case BOX_TASK_UNSELECT_GROUP:
        BoxHand_TintGroup(display, 0);
        break;
    case BOX_TASK_ITEM_MARK:
    case BOX_TASK_REDRAW_ICONS:
        BoxDisplay_RefreshFilter(display);
        break;
    default:
        break;
    }
}

// The last call of the hand's motions gives the icons to their places.
void RunLastCall(BoxDisplayTask *task)
{
    if (task->id == BOX_TASK_PUT_DOWN) {
        BoxHand_PutDownIcons(task->display);
    } else if (task->id == BOX_TASK_SWAP) {
        BoxHand_SwapIcons(task->display);
    }
}

// The first call starts the animation and polls it straight away; later calls only poll. Closing
// has its own test because the priorities changed by the opening may be put back only once the
// tray is gone.
bool RunParty(BoxDisplayTask *task)
{
    BoxDisplay *display = task->display;
    if (task->step == 0) {
        task->step = 1;
        switch (task->id) {
        case BOX_TASK_PARTY_IN:
            BoxHand_SetPartyPriority(display, 1);
            // The held item stays at priority 1 after this task has ended, until
            // BOX_TASK_PARTY_OUT sets it back to 2. A lower OAM priority number is drawn in front.
            BoxItemIcons_SetHeldOamPriority(display, 1);
            PartyTray_StartOpen(display);
            break;
        case BOX_TASK_PARTY_OUT:
            BoxItemIcons_StartHidePointed(display);
            PartyTray_StartClose(display);
            break;
        case BOX_TASK_PARTY_REMOVE:
            // The box icons are rebuilt only if the creature went into the box on show. They are
            // added at offset 0, since the box is at rest and not sliding in as in
            // BoxTray_StartScroll.
            if (display->view->lastStoreBox == static_cast<s32>(display->tray.box)) {
                BoxTray_AddBoxIcons(display, display->tray.half, display->tray.box, 0);
            }
            PartyTray_DeleteIcon(display, StorageBox_GetPartySlot(display->view));
            PartyTray_StartCompact(display);
            break;
        case BOX_TASK_PARTY_COMPACT:
            PartyTray_StartCompact(display);
            break;
        default:
            PartyTray_StartSettle(display);
            break;
        }
    }
    if (task->id == BOX_TASK_PARTY_OUT) {
        if (PartyTray_IsCloseDone(display) == 0) {
            return false;
        }
        BoxHand_SetPartyPriority(display, 0);
        BoxItemIcons_SetHeldOamPriority(display, 2);
        return true;
    }
    return PartyTray_IsBusy(display) == 0;
}

// Several tasks share this wait, so the id is passed on to tell BoxHand_FinishRelease which one is
// ending. If the check has already finished, the task ends on its first call.
bool RunRelease(BoxDisplayTask *task)
{
    if (StorageBox_IsReleaseCheckDone(task->display->view) == 0) {
        return false;
    }
    BoxHand_FinishRelease(task->display, task->id);
    return true;
}

} // namespace

// Runs one call of a display task: plays its sound, dispatches on the row's kind and ends the task
// when that kind reports done. `step` belongs to the kind, as a stage number for some and a call
// counter for others. The task id must be below BOX_DISPLAY_TASK_COUNT, as it indexes kTasks
// directly.
void BoxDisplay_RunTask(SysTask *, void *data)
{
    auto *task = static_cast<BoxDisplayTask *>(data);
    const TaskRow &row = kTasks[task->id];
    // Both counters at 0 mark the first call. RunRelease moves neither of them, so a sound in a
    // KIND_RELEASE row would start again on each call spent waiting.
    if (task->step == 0 && task->frames == 0) {
        PlaySound(task->display, row.sound);
    }
    bool done = false;
    switch (row.kind) {
    case KIND_WIPE_IN:
    case KIND_WIPE_OUT:
        done = RunWipe(task, row, row.kind == KIND_WIPE_IN);
        break;
    case KIND_SCROLL:
        done = RunScroll(task);
        break;
    case KIND_MOVE:
        done = RunMove(task);
        break;
    case KIND_PARTY:
        done = RunParty(task);
        break;
    case KIND_RELEASE:
        done = RunRelease(task);
        break;
    case KIND_ITEM_BAR: {
        BoxDisplay *display = task->display;
        const bool open = task->id == BOX_TASK_OPEN_ITEM_BAR;
        if (task->step == 0) {
            open ? ItemBar_StartOpen(display) : ItemBar_StartClose(display);
            task->step = 1;
        }
        // The bar is moved by this task itself, and its first step falls in the same call as the
        // start.
        ItemBar_Step(display);
        done = (open ? ItemBar_IsOpenDone(display) : ItemBar_IsCloseDone(display)) != 0;
        break;
    }
    case KIND_ITEM_ICON: {
        BoxDisplay *display = task->display;
        if (task->step == 0) {
            task->step = 1;
            switch (task->id) {
            case BOX_TASK_ITEM_TO_HAND:
                BoxItemIcons_StartLift(display);
                break;
            case BOX_TASK_ITEM_TO_CREATURE:
                BoxItemIcons_StartDrop(display);
                break;
            case BOX_TASK_SWAP_ITEMS:
                BoxItemIcons_StartSwap(display);
                break;
            default:
                BoxItemIcons_StartPutAway(display);
                break;
            }
        }
        // Putting an item away has its own end test; the lift, the drop and the swap all share the
        // glide's.
        done = (task->id == BOX_TASK_ITEM_TO_BAG ? BoxItemIcons_IsPutAwayDone(display)
                                                 : BoxItemIcons_IsGlideDone(display))
            != 0;
        break;
    }
    case KIND_COMPARE:
        if (task->step == 0) {
            ComparePanel_StartPageChange(task->display);
            task->step = 1;
        }
        done = ComparePanel_IsPageChangeDone(task->display) != 0;
        break;
    case KIND_DIAL: {
        BoxDisplay *display = task->display;
        if (task->id == BOX_TASK_TURN_DIAL) {
            if (task->step == 0) {
                BoxDial_StartTurn(display);
                task->step = 1;
            }
            done = BoxDial_IsTurnDone(display) != 0;
            break;
        }
        if (task->step == 0) {
            BoxDial_StartModeChange(display);
            task->step = 1;
        }
        // Breaking out here leaves `done` false, so the mode change gets one step a call. The call
        // that completes it goes straight on to start the wheel build and poll it.
        if (task->step == 1) {
            if (BoxDial_StepModeChange(display) == 0) {
                break;
            }
            BoxDial_StartWheelBuild(display);
            task->step = 2;
        }
        done = BoxDial_IsWheelBuildDone(display) != 0;
        break;
    }
    case KIND_WALLPAPER:
        // `step` serves as the call number, counted from 0, and must rise by exactly one a call:
        // BoxTray_StepWallpaperChange works out its whole timeline from it.
        done = BoxTray_StepWallpaperChange(task->display, task->step) != 0;
        task->step++;
        break;
    case KIND_BOX_LIST:
        done = (task->id == BOX_TASK_OPEN_BOX_LIST ? BoxListPanel_StepOpen(task->display, task->step)
                                                    : BoxListPanel_StepClose(task->display, task->step))
            != 0;
        task->step++;
        break;
    default: {
        if (task->step == 0) {
            RunFirstCall(task);
        } else if (task->id == BOX_TASK_BUILD_SCREEN) {
            // The placeholder picture stands for one call, then the info.
            if (task->step == 1) {
                BoxInfoPanel_DeletePicture(task->display);
            } else {
                BoxInfoPanel_Refresh(task->display);
            }
        }
        // Pick-up and put-down: the hand goes down 12 pixels in 6 calls and
        // back up in 6; the icons ride up with it after a pick-up, down with
        // it before a put-down.
        if (task->id == BOX_TASK_PICK_UP || task->id == BOX_TASK_PUT_DOWN || task->id == BOX_TASK_PICK_UP_GROUP) {
            // Calls count from 1. The hand's dip runs 2, 4 ... 12 on calls 1 to 6, then 10, 8 ...
            // 0 on calls 7 to 12. On a pick-up the icons wait at 12 for the hand and then follow
            // its dip; on a put-down they follow it down and stay at 12. Call 13 clears both.
            BoxCursorModel &cursor = task->display->cursor;
            const s32 call = task->step + 1;
            cursor.dip = call <= 6 ? 2 * call : (call <= 12 ? 2 * (12 - call) : 0);
            const bool down = task->id == BOX_TASK_PUT_DOWN;
            cursor.iconDip = call > 12 ? 0 : ((down == (call <= 6)) ? cursor.dip : 12);
        }
        u32 length = row.length;
        // In compare mode the task ends with its first call, so the calls that delete the
        // placeholder and refresh the info don't take place.
        if (task->id == BOX_TASK_BUILD_SCREEN && StorageBox_GetMode(task->display->view) == STORAGE_MODE_COMPARE) {
            length = 1;
        }
        task->step++;
        // `step` has just been raised, so it equals the number of calls made, and length 1 ends on
        // the first call.
        done = task->step >= length;
        if (done) {
            RunLastCall(task);
        }
        break;
    }
    }
    if (done) {
        if (task->id == BOX_TASK_PRESS_BUTTON) {
            BoxSprites_SetButtonLook(task->display, 0);
        }
        BoxDisplay_EndTask(task);
    }
}

// Sets up the slide that BoxTray_StepScroll carries out. Positions have 12 fraction bits. From
// here on tray.half, tray.box and tray.wallpaper describe the incoming box, although the outgoing
// one is still on screen.
void BoxTray_StartScroll(BoxDisplay *display, u32 box, s32 direction)
{
    BoxTrayModel &tray = display->tray;
    const s32 start = tray.xOffset << 12;
    // Multiplied by 1 << 12 instead of shifted, because the product is negative for a negative
    // direction.
    const s32 end = start + (BOX_SCROLL_DISTANCE * direction) * (1 << 12);
    tray.position = start;
    tray.step = (end - start) / static_cast<s32>(BOX_SCROLL_FRAMES);
    // The remainder of a negative number is negative in C++, so 512 is added and the remainder
    // taken again: -10 becomes 502.
    tray.endX = ((end >> 12) % 512 + 512) % 512;
    tray.framesLeft = BOX_SCROLL_FRAMES;
    tray.half = 1 - tray.half;
    // Adding 64 first keeps the sum positive when scrolling backwards: column 0 with direction -1
    // gives 41, column 50 with direction 1 gives 9.
    tray.column = (tray.column + 64 + 23 * direction) % 64;
    tray.scrollDone = 0;
    tray.box = box;
    tray.wallpaper = StorageBox_GetBoxView(display->view)->wallpaper;
    tray.scrollStartX = start >> 12;
    tray.incomingX = BOX_SCROLL_DISTANCE * direction;
    // Clears whatever the incoming half still holds before its new icons are added.
    BoxTray_DeleteIcons(display, tray.half);
    BoxTray_AddBoxIcons(display, tray.half, box, tray.incomingX);
}

// Shows the position before advancing it, so the first call draws the starting offset. One call
// after framesLeft has run out, the tray is set to endX, which makes up for the remainder lost in
// the step's division. Does nothing once scrollDone is set.
void BoxTray_StepScroll(BoxDisplay *display)
{
    BoxTrayModel &tray = display->tray;
    if (tray.scrollDone != 0) {
        return;
    }
    if (tray.framesLeft > 0) {
        tray.xOffset = ((tray.position >> 12) % 512 + 512) % 512;
        tray.position += tray.step;
        tray.framesLeft--;
        return;
    }
    tray.xOffset = tray.endX;
    tray.scrollDone = 1;
}

void BoxCursor_StartMove(BoxDisplay *display)
{
    BoxCursorModel &cursor = display->cursor;
    const StorageBoxApp *view = display->view;
    const u32 area = StorageBox_GetCursorArea(view);
    s32 tx = 0;
    s32 ty = 0;
    BoxDisplay_GetCursorPlace(display, area, StorageBox_GetCursorColumn(view), StorageBox_GetCursorRow(view),
        StorageBox_GetPartySlot(view), &tx, &ty);
    const s32 shift = BoxDisplay_GetXShift(display);
    const s32 column0 = 112 + shift;
    const s32 column5 = 112 + 24 * 5 + shift;
    // These tests need cursor.area and cursor.x from before the move, so they come ahead of the
    // assignments below. Going between the first and last grid column takes the short way round
    // the edge.
    const bool wrapX = cursor.area == STORAGE_AREA_GRID && area == STORAGE_AREA_GRID
        && ((cursor.x == column0 && tx == column5) || (cursor.x == column5 && tx == column0));
    const bool fromHeader = cursor.area == STORAGE_AREA_HEADER
        && (area == STORAGE_AREA_PARTY_BUTTON || area == STORAGE_AREA_CLOSE_BUTTON);
    const bool toHeader = area == STORAGE_AREA_HEADER
        && (cursor.area == STORAGE_AREA_PARTY_BUTTON || cursor.area == STORAGE_AREA_CLOSE_BUTTON);
    const bool wrapY = fromHeader || toHeader;
    s32 dx = tx - cursor.x;
    s32 dy = ty - cursor.y;
    if (wrapX) {
        // The distance to one edge plus the distance from the other to the target. With no shift,
        // 112 to 232 gives -((272 - 232) + (112 - 70)) = -82: the hand reaches 30, and WrapAdd's
        // span of 202 makes that 232.
        dx = tx > cursor.x ? -((kSpanRight - tx) + (cursor.x - kSpanLeft)) : (kSpanRight - cursor.x) + (tx - kSpanLeft);
    }
    if (wrapY) {
        dy = ty > cursor.y ? -((kSpanBottom - ty) + (cursor.y - kSpanTop)) : (kSpanBottom - cursor.y) + (ty - kSpanTop);
    }
    const s32 frames = wrapX || wrapY ? 12 : 6;
    cursor.targetX = tx;
    cursor.targetY = ty;
    cursor.fx = cursor.x << 12;
    cursor.fy = cursor.y << 12;
    cursor.stepX = (dx * (1 << 12)) / frames;
    cursor.stepY = (dy * (1 << 12)) / frames;
    cursor.framesLeft = frames;
    cursor.area = area;
    cursor.moving = 1;
}

// After the last step one more call is needed to clear `moving`, without moving the hand. RunMove
// waits for that before it sets the exact target.
void BoxCursor_StepMove(BoxDisplay *display)
{
    BoxCursorModel &cursor = display->cursor;
    if (cursor.moving == 0) {
        return;
    }
    if (cursor.framesLeft <= 0) {
        cursor.moving = 0;
        return;
    }
    cursor.fx = WrapAdd(cursor.fx + cursor.stepX, kSpanLeft << 12, kSpanRight << 12);
    cursor.fy = WrapAdd(cursor.fy + cursor.stepY, kSpanTop * (1 << 12), kSpanBottom << 12);
    cursor.x = cursor.fx >> 12;
    cursor.y = cursor.fy >> 12;
    cursor.framesLeft--;
}

// Fades the shown half's palette to white, swaps the wallpaper and fades back. Call 0 saves the
// colours, 1 to 24 whiten, 25 redraws, 26 to 49 return, and call 49 gives 1 for done. Without
// palette memory it returns 1 at once, leaving tray.wallpaper as it was.
u32 BoxTray_StepWallpaperChange(BoxDisplay *display, u32 call)
{
    constexpr u32 kStepFrames = 3;
    constexpr u32 kSteps = 8;
    constexpr u32 kLeg = kStepFrames * kSteps;
    BoxTrayModel &tray = display->tray;
    u16 *palettes = PaletteRam_GetMainBg();
    u16 *half = palettes != nullptr ? palettes + 16 * (9 + tray.half) : nullptr;
    if (half == nullptr) {
        return 1;
    }
    if (call == 0) {
        std::memcpy(tray.fadeBase, half, sizeof tray.fadeBase);
        return 0;
    }
    if (call <= kLeg) {
        // Rounded up, so each strength holds for three calls: calls 1 to 3 give 2, calls 4 to 6
        // give 4, and calls 22 to 24 give 16, full white.
        const u32 strength = 2 * ((call + kStepFrames - 1) / kStepFrames);
        BoxDisplay_BlendPalette(tray.fadeBase, half, 16, 0x7FFF, strength);
        return 0;
    }
    if (call == kLeg + 1) {
        tray.wallpaper = StorageBox_GetBoxView(display->view)->wallpaper;
        BoxTray_DrawBox(display, 0);
        // The new wallpaper's colours become the base for the fade back, so they are read after
        // the redraw. They are whitened again in the same call, or they would show at full
        // strength before the fade.
        std::memcpy(tray.fadeBase, half, sizeof tray.fadeBase);
        BoxDisplay_BlendPalette(tray.fadeBase, half, 16, 0x7FFF, 16);
        return 0;
    }
    const u32 back = call - (kLeg + 1);
    // Strength is 14 for back 1 and 2, 12 from back 3, and 0 from back 21. The test for kLeg is
    // needed because back 24 would give 16 - 18, which wraps round in unsigned arithmetic.
    const u32 strength = back >= kLeg ? 0 : 16 - 2 * (back / kStepFrames + 1);
    BoxDisplay_BlendPalette(tray.fadeBase, half, 16, 0x7FFF, strength);
    return back >= kLeg ? 1 : 0;
}
