/*
 * Runs the journal screen as a process: Init builds the heap, the app and the first page, Main
 * advances a state machine by one step per call, and Exit takes it all down. Opening waits for the
 * wipe, input starts a turn or the closing, and a turn draws one fold step per call before going
 * back to input. Two sides take turns: a new page is composed and printed on the hidden side,
 * which becomes the shown one when the turn ends. app->state steers the code while app->view
 * mirrors it for outside readers, so the two must change together.
 */
#include "game/menu_screens/journal/journal_screen.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/data/trainers/trainer_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x20000;
constexpr u32 kSoundTurn = 1681;
constexpr u32 kSoundScene = 67;
constexpr u32 kTrainerClassField = 1;
constexpr u32 kTrainerNameBank = 618;
constexpr u32 kNameChars = 32;

// The pointer itself is kept, so the registered object must outlive its use here. While it is
// null, place names have length 0.
const JournalFieldAccess *sAccess = nullptr;

// Lives in the journal's own heap and starts zeroed, which means state OPENING, page 0 and side 0.
struct JournalApp {
    SaveData *save;
    Journal *journal;
    MessageLoader *trainerNames;
    String *scratch;
    u8 state;
    u8 turnFrame;
    JournalScreenView view;
    JournalDrawing draw;
};

// Set at the end of a successful Init and cleared in Exit; it doesn't own the app.
JournalApp *sRunning = nullptr;

u32 PlaceNameLength(u32 mapId, void *data)
{
    auto *app = static_cast<JournalApp *>(data);
    if (sAccess == nullptr || sAccess->loadPlaceName == nullptr || app->scratch == nullptr) {
        return 0;
    }
    // scratch is shared with TrainerNameLength, so it is emptied first and just the length is
    // handed out.
    String_Clear(app->scratch);
    sAccess->loadPlaceName(mapId, JOURNAL_SCREEN_HEAP, app->scratch);
    return String_GetLength(app->scratch);
}

u32 TrainerClass(u32 trainerId, void *)
{
    return TrainerData_GetValue(trainerId, kTrainerClassField);
}

u32 TrainerNameLength(u32 trainerId, void *data)
{
    auto *app = static_cast<JournalApp *>(data);
    if (app->trainerNames == nullptr || app->scratch == nullptr) {
        return 0;
    }
    MessageLoader_GetString(app->trainerNames, trainerId, app->scratch);
    return String_GetLength(app->scratch);
}

const JournalPage *PageAt(const JournalApp *app, u32 index)
{
    return index < JOURNAL_SCREEN_PAGES ? Journal_GetPage(app->journal, index) : nullptr;
}

// The index is signed so that page 0 minus 1 arrives as -1 and is turned down before the cast;
// page 9 plus 1 fails the upper bound.
bool CanTurnTo(const JournalApp *app, s32 index)
{
    if (index < 0 || index >= static_cast<s32>(JOURNAL_SCREEN_PAGES)) {
        return false;
    }
    const JournalPage *page = PageAt(app, static_cast<u32>(index));
    return page != nullptr && !JournalPage_IsEmpty(page);
}

u32 RivalLineLength(void *data)
{
    return JournalDraw_RivalLineLength(&static_cast<JournalApp *>(data)->draw);
}

// Looks sAccess up at each call, so the drawing code follows a later registration.
void LoadPlaceName(u32 mapId, u32 heapId, String *string)
{
    if (sAccess != nullptr && sAccess->loadPlaceName != nullptr) {
        sAccess->loadPlaceName(mapId, heapId, string);
    }
}

// Composes view.page, which must be set beforehand; side just tells where it is printed. The lines
// of the former page in the view are overwritten.
void PrintPage(JournalApp *app, u32 side)
{
    JournalTextSources sources { PlaceNameLength, TrainerClass, TrainerNameLength, RivalLineLength, app };
    app->view.lineCount = JournalPage_Compose(PageAt(app, app->view.page), &sources, app->view.lines,
        JOURNAL_MAX_LINES);
    JournalDraw_PrintPage(&app->draw, side, app->view.lines, app->view.lineCount);
}

void VBlank(void *data)
{
    JournalDraw_VBlank(&static_cast<JournalApp *>(data)->draw);
}

void StartTurn(JournalApp *app, u8 state, u32 page)
{
    // Must come before PrintPage, which reads the page from the view. From here on view.page is
    // the page being turned to.
    app->view.page = page;
    // The new page goes on the hidden side, under the shown one.
    PrintPage(app, app->view.side ^ 1);
    // Turning back uncovers the hidden side as the shown one folds away, so the hidden side must
    // be whole from the start. Turning forward unfolds it in RunTurn instead.
    if (state == JOURNAL_STATE_TURN_BACK) {
        JournalDraw_Fold(&app->draw, app->view.side ^ 1, 0, page);
    }
    Sound_PlayEffect(kSoundTurn);
    app->turnFrame = 0;
    app->view.foldStep = 0;
    app->state = state;
    app->view.state = state;
}

// Draws one fold step per call, for nine calls with s from 0 to 8. Keys are not read meanwhile, as
// Main calls HandleInput in the input state alone.
void RunTurn(JournalApp *app)
{
    // Back folds the shown side away step by step; forward unfolds the
    // hidden side from step 8 down to 0.
    const u32 s = app->turnFrame;
    const u32 shown = app->view.side;
    const u32 hidden = shown ^ 1;
    const bool back = app->state == JOURNAL_STATE_TURN_BACK;
    app->view.foldStep = static_cast<s32>(back ? s : JOURNAL_FOLD_STEPS - 1 - s);
    if (back) {
        // view.page already names the page turned to, so the one folding away is the next higher.
        JournalDraw_Fold(&app->draw, shown, s, app->view.page + 1);
    } else {
        JournalDraw_Fold(&app->draw, hidden, JOURNAL_FOLD_STEPS - 1 - s, app->view.page);
        // At s = 0 the hidden side is at step 8, which is all blank. Step 7, drawn at s = 1, is
        // the first with columns to show, so the side is raised then.
        if (s == 1) {
            JournalDraw_Raise(&app->draw, hidden);
        }
    }
    // The step for s = 8 is already drawn when the counter reaches 9, so the turn finishes within
    // the same call.
    if (++app->turnFrame < JOURNAL_FOLD_STEPS) {
        return;
    }
    if (back) {
        // The new side goes on top before the old one is made whole again; the other way round the
        // old page would cover it.
        JournalDraw_Raise(&app->draw, hidden);
        // The side just left, whole again for the next turn.
        JournalDraw_Fold(&app->draw, shown, 0, 16);
    }
    app->view.side = hidden;
    app->view.foldStep = -1;
    app->state = JOURNAL_STATE_INPUT;
    app->view.state = JOURNAL_STATE_INPUT;
}

// Changing the state keeps HandleInput from running again, so the wipe is started once; Main then
// waits for it to end.
void StartClosing(JournalApp *app)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, JOURNAL_SCREEN_HEAP);
    app->state = JOURNAL_STATE_CLOSING;
    app->view.state = JOURNAL_STATE_CLOSING;
}

// One key counts per call, in the order Left, A or Right, B, Start. A key that can't act still
// uses up the call: Left with Start on page 0 does nothing. From page 2, B must be pressed three
// times to leave: to 1, to 0, then out.
void HandleInput(JournalApp *app)
{
    const u32 pressed = Input_NewKeys();
    const s32 page = static_cast<s32>(app->view.page);
    if (pressed & INPUT_KEY_LEFT) {
        if (CanTurnTo(app, page - 1)) {
            StartTurn(app, JOURNAL_STATE_TURN_BACK, static_cast<u32>(page - 1));
        }
    } else if (pressed & (INPUT_KEY_A | INPUT_KEY_RIGHT)) {
        if (CanTurnTo(app, page + 1)) {
            StartTurn(app, JOURNAL_STATE_TURN_FORWARD, static_cast<u32>(page + 1));
        }
    } else if (pressed & INPUT_KEY_B) {
        if (page == 0) {
            StartClosing(app);
        } else if (CanTurnTo(app, page - 1)) {
            StartTurn(app, JOURNAL_STATE_TURN_BACK, static_cast<u32>(page - 1));
        }
    } else if (pressed & INPUT_KEY_START) {
        StartClosing(app);
    }
}

// Releases what Init made directly; JournalDraw_Teardown deals with the drawing. The pointers are
// cleared so that a second call frees nothing.
void Free(JournalApp *app)
{
    if (app->trainerNames != nullptr) {
        MessageLoader_Free(app->trainerNames);
        app->trainerNames = nullptr;
    }
    if (app->scratch != nullptr) {
        String_Free(app->scratch);
        app->scratch = nullptr;
    }
}

s32 Init(Process *process, u32 *)
{
    auto *save = static_cast<SaveData *>(Process_GetArgs(process));
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    // Without a save or room the application ends at once.
    if (save == nullptr || Heap_Create(HEAP_ID_APPLICATION, JOURNAL_SCREEN_HEAP, kHeapSize * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 1;
    }
    auto *app = static_cast<JournalApp *>(Process_AllocData(process, sizeof(JournalApp), JOURNAL_SCREEN_HEAP));
    if (app == nullptr) {
        // Exit returns early when there is no app and leaves the heap alone, so it has to be
        // released here.
        Heap_Destroy(JOURNAL_SCREEN_HEAP);
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    app->save = save;
    app->journal = SaveData_GetJournal(save);
    app->scratch = String_New(kNameChars, JOURNAL_SCREEN_HEAP);
    // Without the message archive trainerNames stays null and trainer names count as length 0 when
    // a battle's entry is picked.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        app->trainerNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kTrainerNameBank,
            JOURNAL_SCREEN_HEAP);
    }
    app->view.foldStep = -1;
    app->draw.loadPlaceName = LoadPlaceName;
    JournalDraw_Setup(&app->draw, save);
    app->view.bgConfig = app->draw.bgConfig;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 1, JOURNAL_SCREEN_HEAP);
    PrintPage(app, 0);
    // Set after the first page is printed, because the callback uses app->draw.
    VBlank_SetCallback(VBlank, app);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    sRunning = app;
    return 1;
}

// Returns 1 to end and 0 to be called again. A missing app or journal ends it at once.
s32 Main(Process *process, u32 *)
{
    auto *app = static_cast<JournalApp *>(Process_GetData(process));
    if (app == nullptr || app->journal == nullptr) {
        return 1;
    }
    switch (app->state) {
    case JOURNAL_STATE_OPENING:
        if (ScreenWipe_IsDone()) {
            app->state = JOURNAL_STATE_INPUT;
            app->view.state = JOURNAL_STATE_INPUT;
        }
        break;
    case JOURNAL_STATE_INPUT:
        HandleInput(app);
        break;
    case JOURNAL_STATE_TURN_BACK:
    case JOURNAL_STATE_TURN_FORWARD:
        RunTurn(app);
        break;
    default:
        // The closing state lands here and ends the process once the wipe is done.
        return ScreenWipe_IsDone() ? 1 : 0;
    }
    return 0;
}

s32 Exit(Process *process, u32 *)
{
    auto *app = static_cast<JournalApp *>(Process_GetData(process));
    // The callback goes first, since it works on app->draw. The heap goes last, since the app and
    // its strings live in it.
    VBlank_SetCallback(nullptr, nullptr);
    if (app == nullptr) {
        return 1;
    }
    Free(app);
    JournalDraw_Teardown(&app->draw);
    if (sRunning == app) {
        sRunning = nullptr;
    }
    Process_FreeData(process);
    Heap_Destroy(JOURNAL_SCREEN_HEAP);
    return 1;
}

} // namespace

void JournalScreen_RegisterFieldAccess(const JournalFieldAccess *access)
{
    sAccess = access;
}

// The view is part of the app, so the pointer must not be kept past Exit.
const JournalScreenView *JournalScreen_GetView()
{
    return sRunning != nullptr ? &sRunning->view : nullptr;
}

const ProcessTemplate Journal_ProcessTemplate { Init, Main, Exit, -1 };
