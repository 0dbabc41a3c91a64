/*
 * Runs the box application as a process: Init makes two heaps, the work area and the display, Main
 * advances one frame, and Exit releases everything. Each frame Main polls the touch buttons, then
 * calls the sub-state if one is set, otherwise the handler of the cursor's area. Handlers keep
 * their progress in a step number inside the work area and switch through the setters at the end.
 * The result goes back to the caller through the process arguments.
 */
#include "game/storage/storage_box.h"

#include "game/data/creature/voice_recording.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string_template.h"
#include "game/party_screens/naming/naming_screen.h"
#include "sim/sim_assert.h"

#include <cstring>

namespace {

constexpr u32 kVoiceKind = 441;
constexpr u32 kDisplayTask = BOX_TASK_HAND_LOOK;

void InitState(StorageBoxApp *app, StorageBoxArgs *args)
{
    // Exit frees only the pointers that are not null, so the work area has to start out zeroed.
    std::memset(app, 0, sizeof *app);
    app->args = args;
    app->save = args->save;
    app->boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(args->save));
    app->party = SaveData_GetParty(args->save);
    args->result = 0;
    // A launch mode above 4 falls back to moving: 7 becomes 2.
    app->mode = static_cast<u8>(args->mode <= STORAGE_MODE_COMPARE ? args->mode : u32 { STORAGE_MODE_MOVE });
    StorageBox_LoadBoxView(app, BoxStorage_GetCurrentBox(app->boxStorage));
    app->previousArea = STORAGE_AREA_PARTY;
    app->handState = STORAGE_HAND_EMPTY;
    app->lastStoreBox = -1;
    StorageBox_InitInfoPanel(app);
    // Circles of the lower screen, then the end.
    static const TouchShape kButtons[] = { { .circle = { TOUCH_SHAPE_CIRCLE, 0, 184, 40 } },
        { .circle = { TOUCH_SHAPE_CIRCLE, 255, 184, 40 } }, { .circle = { TOUCH_SHAPE_END, 0, 0, 0 } } };
    static const TouchShape kCompareButtons[] = { { .circle = { TOUCH_SHAPE_CIRCLE, 0, 184, 40 } },
        { .circle = { TOUCH_SHAPE_CIRCLE, 255, 184, 40 } }, { .circle = { TOUCH_SHAPE_CIRCLE, 128, 178, 12 } },
        { .circle = { TOUCH_SHAPE_END, 0, 0, 0 } } };
    const bool compare = app->mode == STORAGE_MODE_COMPARE;
    // The count leaves out the end entry: 3 buttons in the compare mode, 2 otherwise. The order of
    // the shapes gives the button numbers of StorageBoxTouchButton.
    app->touchButtons = TouchButtons_New(compare ? kCompareButtons : kButtons, compare ? 3 : 2,
        StorageBox_OnTouchButton, app, STORAGE_BOX_WORK_HEAP);
    // Button 0 is a real button, so the zero from the memset cannot stand for "none".
    app->touchedButton = -1;
    static const TouchShape kMarkingButtons[] = { { .circle = { TOUCH_SHAPE_CIRCLE, 152, 168, 16 } },
        { .circle = { TOUCH_SHAPE_CIRCLE, 163, 134, 16 } }, { .circle = { TOUCH_SHAPE_CIRCLE, 184, 104, 16 } },
        { .circle = { TOUCH_SHAPE_CIRCLE, 216, 84, 16 } }, { .circle = { TOUCH_SHAPE_CIRCLE, 240, 52, 16 } },
        { .circle = { TOUCH_SHAPE_CIRCLE, 240, 16, 16 } }, { .circle = { TOUCH_SHAPE_END, 0, 0, 0 } } };
    app->markingButtons = TouchButtons_New(kMarkingButtons, 6, StorageBox_OnMarkingButton, app, STORAGE_BOX_WORK_HEAP);
    app->markingButton = 8;
    app->words = StringTemplate_New(STORAGE_BOX_WORK_HEAP);
    StorageBox_InitCompare(app);
    switch (app->mode) {
    case STORAGE_MODE_DEPOSIT:
        app->area = STORAGE_AREA_PARTY;
        break;
    case STORAGE_MODE_COMPARE:
        app->area = STORAGE_AREA_HEADER;
        break;
    default:
        app->area = STORAGE_AREA_GRID;
        break;
    }
    // Comes after the area is chosen and the info panel's strings exist, because it looks up the
    // creature under the cursor and may load the panel.
    StorageBox_UpdateCursorTarget(app);
}

s32 Init(Process *process, u32 *)
{
    auto *args = static_cast<StorageBoxArgs *>(Process_GetArgs(process));
    const bool heaps = Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_WORK_HEAP, STORAGE_BOX_WORK_HEAP_SIZE) != 0
        && Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_DISPLAY_HEAP, STORAGE_BOX_DISPLAY_HEAP_SIZE) != 0;
    // Cleared before the early returns, so that Main and Exit find null and take their paths for a
    // missing work area. Init reports 1 even on failure and leaves the closing to Main.
    process->data = nullptr;
    if (!heaps || args == nullptr || args->save == nullptr) {
        return 1;
    }
    auto *app = static_cast<StorageBoxApp *>(Process_AllocData(process, sizeof(StorageBoxApp), STORAGE_BOX_WORK_HEAP));
    if (app == nullptr) {
        return 1;
    }
    InitState(app, args);
    if (BoxDisplay_Init(&app->display, app, app) == 0) {
        // The work area is kept, so Exit can still free what InitState made.
        app->failed = 1;
        }
    // Both levels are set: the opening sub-state runs first, and the area handler gets its turn
    // once that sub-state has ended itself.
    StorageBox_SetAreaHandler(app, StorageBox_GetAreaHandler(app));
    StorageBox_SetSubHandler(app, StorageBox_SubOpenScreen);
    return 1;
}

s32 Main(Process *process, u32 *)
{
    auto *app = static_cast<StorageBoxApp *>(Process_GetData(process));
    if (app == nullptr || app->failed != 0) {
        // The arguments are reached through the process, since there may be no work area to read
        // them from.
        if (auto *args = static_cast<StorageBoxArgs *>(Process_GetArgs(process)); args != nullptr) {
            args->result = 0;
        }
        SIM_DebugLog("storage box: no work area or display, closing\n");
        return 1;
    }
    // The buttons see every frame, so that a release during a display task
    // is not missed; a press counts only in its own frame.
    app->touchedButton = -1;
    if (app->touchButtons != nullptr) {
        TouchButtons_Update(app->touchButtons);
    }
    if (app->subHandler != nullptr) {
        // The sub-state's return value is dropped, so it cannot end the application itself; it has
        // to set an area handler that does.
        app->subHandler(app, &app->subStep);
        return 0;
    }
    if (app->areaHandler == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    // Y works only with no sub-state running and the display idle. While a task is still going,
    // the press falls through to the area handler.
    if ((Input_NewKeys() & INPUT_KEY_Y) != 0 && BoxDisplay_AreAllTasksDone(app->display) != 0) {
        app->quick ^= 1;
        BoxDisplay_StartTask(app->display, kDisplayTask);
        return 0;
    }
    // A result other than 0 from the area handler ends the main step, and with it the application.
    return app->areaHandler(app, &app->areaStep);
}

s32 Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<StorageBoxApp *>(Process_GetData(process)); app != nullptr) {
        // The voice recording in the save is kept only while the party has a creature of this
        // kind. The test runs at every exit with a work area, whether or not anything was moved.
        if (app->party != nullptr && Party_HasSpecies(app->party, kVoiceKind) == 0) {
            VoiceRecording_Clear(SaveData_GetVoiceRecording(app->save));
        }
        // The check's task refers to the work area, so it is stopped before anything is freed.
        StorageBox_StopReleaseCheck(app);
        BoxDisplay_Free(app->display);
        StorageBox_FreeInfoPanel(app);
        StorageBox_FreeCompare(app);
        if (app->touchButtons != nullptr) {
            TouchButtons_Free(app->touchButtons);
        }
        if (app->markingButtons != nullptr) {
            TouchButtons_Free(app->markingButtons);
        }
        if (app->words != nullptr) {
            StringTemplate_Free(app->words);
        }
        if (app->namingArgs != nullptr) {
            NamingScreen_FreeArgs(app->namingArgs);
        }
        if (app->bagArgs != nullptr) {
            Heap_Free(app->bagArgs);
        }
        if (app->child != nullptr) {
            Process_Free(app->child);
        }
        // Freed after everything above, because those pointers are read from it.
        Process_FreeData(process);
    }
    Heap_Destroy(STORAGE_BOX_DISPLAY_HEAP);
    // The work area and the touch buttons were allocated from this heap, so it goes after they are
    // freed.
    Heap_Destroy(STORAGE_BOX_WORK_HEAP);
    return 1;
}

} // namespace

const ProcessTemplate StorageBox_ProcessTemplate { Init, Main, Exit, -1 };

void StorageBox_SetAreaHandler(StorageBoxApp *app, StorageBoxHandler handler)
{
    app->areaHandler = handler;
    // Main passes the address of this field as the handler's step. A handler that switches to
    // another must not write *step afterwards, or the new one would not start at 0.
    app->areaStep = 0;
}

void StorageBox_SetSubHandler(StorageBoxApp *app, StorageBoxHandler handler)
{
    app->subHandler = handler;
    app->subStep = 0;
}

void StorageBox_EndSubHandler(StorageBoxApp *app)
{
    // The area handler resumes on the next frame at the step it had reached, as areaStep is
    // untouched. The old subStep does no harm, since setting a sub-state resets it.
    app->subHandler = nullptr;
}

StorageBoxHandler StorageBox_GetAreaHandler(const StorageBoxApp *app)
{
    switch (app->area) {
    case STORAGE_AREA_GRID:
        return StorageBox_AreaGrid;
    case STORAGE_AREA_PARTY:
        return StorageBox_AreaParty;
    case STORAGE_AREA_HEADER:
        return StorageBox_AreaHeader;
    case STORAGE_AREA_PARTY_BUTTON:
        return StorageBox_AreaPartyButton;
    // Takes the close button and also any area number outside the enum.
    default:
        return StorageBox_AreaCloseButton;
    }
}

void StorageBox_MarkUsed(StorageBoxApp *app)
{
    // Stays 1 for the rest of the run unless Main closes on a failure, so repeated calls are
    // harmless.
    app->args->result = 1;
}

void StorageBox_SetMessage(StorageBoxApp *app, u32 message)
{
    // Only stores the number; showing it takes a display task.
    app->messageId = message;
}
