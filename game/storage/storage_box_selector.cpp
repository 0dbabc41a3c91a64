// The box selector: the box list strip opens on a box, L/Left and R/Right
// page through the 18 boxes (wrapping), A takes the box and B gives -1.
#include "game/data/storage/box_storage.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"

namespace {

constexpr u32 kSelectSound = 1501;

enum SelectorStep : u8 {
    SELECT_OPEN,
    SELECT_SHOW_MESSAGE,
    SELECT_WAIT_MESSAGE,
    SELECT_INPUT,
};

} // namespace

// Sets the state only; the strip starts to open on the next StorageBox_RunBoxSelector. A box
// outside the storage, such as -1, falls back to box 0.
void StorageBox_StartBoxSelector(StorageBoxApp *app, s32 box, u32 message)
{
    StorageBoxSelector &selector = app->selector;
    selector.box = static_cast<u8>(box >= 0 && box < static_cast<s32>(BOX_STORAGE_BOX_COUNT) ? box : 0);
    selector.message = message;
    selector.step = SELECT_OPEN;
    selector.resume = 0;
}

// Goes back in at the message step, so the open task is not started again, and the box and message
// of the last start are kept.
void StorageBox_ResumeBoxSelector(StorageBoxApp *app)
{
    app->selector.resume = 1;
    app->selector.step = SELECT_SHOW_MESSAGE;
}

// Meant to be called again and again: each call does at most one step and gives 0 until the player
// decides. Only a result of 1 writes *chosen, so the caller must not read it before.
u32 StorageBox_RunBoxSelector(StorageBoxApp *app, s32 *chosen)
{
    StorageBoxSelector &selector = app->selector;
    BoxDisplay *display = app->display;
    switch (selector.step) {
    case SELECT_OPEN:
        BoxDisplay_StartTask(display, BOX_TASK_OPEN_BOX_LIST);
        selector.step = SELECT_SHOW_MESSAGE;
        break;
    case SELECT_SHOW_MESSAGE:
        if (BoxDisplay_IsTaskDone(display, BOX_TASK_OPEN_BOX_LIST) != 0) {
            StorageBox_SetMessage(app, selector.message);
            BoxDisplay_StartTask(display, BOX_TASK_SHOW_MESSAGE);
            selector.step = SELECT_WAIT_MESSAGE;
        }
        break;
    case SELECT_WAIT_MESSAGE:
        if (BoxDisplay_IsTaskDone(display, BOX_TASK_SHOW_MESSAGE) != 0) {
            selector.step = SELECT_INPUT;
        }
        break;
    default: {
        // Keys pressed while the list is still being redrawn are not read, so one page turn
        // finishes before the next begins.
        if (BoxDisplay_IsTaskDone(display, BOX_TASK_REFRESH_BOX_LIST) == 0) {
            break;
        }
        const u32 keys = Input_NewKeys();
        if ((keys & (INPUT_KEY_L | INPUT_KEY_LEFT)) != 0) {
            // Adding the count before taking 1 away keeps the sum from going below zero: with 18
            // boxes, box 0 gives 17 % 18 = 17. The box is stored before the refresh starts, so
            // StorageBox_GetSelectorBox already gives the new one.
            selector.box = static_cast<u8>((selector.box + BOX_STORAGE_BOX_COUNT - 1) % BOX_STORAGE_BOX_COUNT);
            BoxDisplay_StartTask(display, BOX_TASK_REFRESH_BOX_LIST);
        } else if ((keys & (INPUT_KEY_R | INPUT_KEY_RIGHT)) != 0) {
            selector.box = static_cast<u8>((selector.box + 1) % BOX_STORAGE_BOX_COUNT);
            BoxDisplay_StartTask(display, BOX_TASK_REFRESH_BOX_LIST);
        } else if ((keys & INPUT_KEY_A) != 0) {
            // Paging is tested first, so A pressed together with a direction turns the page and
            // does not choose.
            Sound_PlayEffect(kSelectSound);
            *chosen = selector.box;
            return 1;
        } else if ((keys & INPUT_KEY_B) != 0) {
            Sound_PlayEffect(kSelectSound);
            *chosen = -1;
            return 1;
        }
        break;
    }
    }
    return 0;
}

u32 StorageBox_GetSelectorBox(const StorageBoxApp *app)
{
    return app->selector.box;
}
