// The recorder's host: heap 119 with the host data and the recorder's
// record, the recorder process run frame by frame, and the recorder
// process's own steps (heap 102, init, main, the staged exit)
// (recorder.h, recorder_internal.h).
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/battle/battle_app.h"
#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/frame/game_log.h"
#include "game/graphics/display.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"

#include <cstring>
#include <initializer_list>

namespace {

// Stays null until RecorderHost_RegisterBattleCalls runs. BuildSetup then refuses to play and the
// host goes back to the recorder.
const RecorderBattleCalls *sBattleCalls;

constexpr u32 kParentHeap = HEAP_ID_APPLICATION;
constexpr s32 kDuckedVolume = 42;
constexpr s32 kFullVolume = 127;
constexpr u32 kOnlineTheme = 0x7FDD;
// Indexed by start kind. HostInit reads it for kinds 2 and up, so the two leading zeros are
// fillers: kind 3 gives type 19, kind 6 gives 21.
constexpr u32 kJournalTypes[RECORDER_START_KINDS] = { 0, 0, 18, 19, 19, 20, 21 };
constexpr u32 kJournalInteractionKind = 4;
constexpr u32 kPlaybackMusicScene = 5;
constexpr u32 kPlaybackMusic = 1119;
constexpr u32 kPlaybackAltMusic = 1202;
constexpr u32 kFieldMusicScene = 4;

// The host's process data, zeroed in HostInit so that null pointers mean "not running" or "not
// built" to the steps below. It outlives the recorder process, which is created again after a
// video, and is handed to that process as its arguments.
struct RecorderHost {
    // PlayVideo's step; it goes back to 0 when a playback ends or cannot start.
    u32 subState;
    Process *recorder;
    SaveData *save;
    RecorderAppContext *context;
    // The recorder writes here through context->playRequest. HostMain plays a video when the first
    // value is 1 and ends the host on anything else.
    s32 request[2];
    RecorderHostArgs *args;
    BattleSetup *setup;
    Process *battle;
    bool online;
};

RecorderHost *HostOf(Process *process)
{
    return static_cast<RecorderHost *>(Process_GetData(process));
}

// The recorder process's argument is the host itself, not the context, so its steps go through the
// host to reach it.
RecorderAppContext *AppOf(Process *process)
{
    auto *host = static_cast<RecorderHost *>(Process_GetArgs(process));
    return host != nullptr ? host->context : nullptr;
}

// Returns 1 on failure too. Without the heap, MainStep and ExitStep also return 1 at once, so a
// failed start ends the recorder with its request still zero and HostMain then ends the host.
s32 InitCommon(Process *process, bool online)
{
    RecorderAppContext *app = AppOf(process);
    if (app == nullptr || Heap_Create(kParentHeap, RECORDER_HEAP, RECORDER_HEAP_SIZE) == 0) {
        return 1;
    }
    RecorderMenu_Pop(app);
    // Lowers the music while the recorder is open. PlayVideo raises it for the battle, the next
    // recorder run lowers it again through here, and HostExit restores it for good.
    Sound_SetPlayerVolume(1, kDuckedVolume);
    if (online) {
        app->themeColour = kOnlineTheme;
    } else {
        const u32 setting = app->saveData != nullptr
            ? MiscData_GetRecorderSetting(SaveData_GetMiscData(app->saveData))
            : 0;
        // A stored setting of RECORDER_THEMES or more falls back to theme 0. The index must be set
        // before the colour is looked up, as the lookup gets nothing but the context.
        app->themeIndex = static_cast<u8>(setting > RECORDER_THEMES - 1 ? 0 : setting);
        app->themeColour = RecorderApp_GetThemeColour(app);
    }
    app->exitStage = 0;
    RecorderApp_Init(app);
    return 1;
}

s32 InitLocal(Process *process, u32 *)
{
    return InitCommon(process, false);
}

s32 InitOnline(Process *process, u32 *)
{
    return InitCommon(process, true);
}

s32 MainStep(Process *process, u32 *state)
{
    RecorderAppContext *app = AppOf(process);
    if (app == nullptr || !Heap_Exists(RECORDER_HEAP)) {
        return 1;
    }
    return RecorderApp_Main(app, state);
}

// Tears down over several calls: 0 means call again, 1 means finished. The stage word carries the
// progress, so a step that has to wait can repeat without redoing the earlier ones.
s32 ExitStep(Process *process, u32 *stage)
{
    RecorderAppContext *app = AppOf(process);
    if (app == nullptr || !Heap_Exists(RECORDER_HEAP)) {
        return 1;
    }
    switch (*stage) {
    case 0:
        RecorderApp_StopDecorations(app);
        // The task goes in the first stage, before the later ones release what was made on the
        // recorder's heap.
        if (app->touchEffectTask != nullptr) {
            SysTask_Remove(app->touchEffectTask);
            app->touchEffectTask = nullptr;
        }
        ++*stage;
        return 0;
    case 1:
        RecorderApp_DeleteDecorations(app);
        RecorderMenu_DeleteButtons(app);
        RecorderMenu_FreeLabels(app);
        ++*stage;
        return 0;
    case 2:
        // The stage moves on when the delete reports 0; any other result leaves the pointer in
        // place and tries again on the next call.
        if (RecorderCursor_Delete(app->cursorRingMain) == 0) {
            app->cursorRingMain = nullptr;
            ++*stage;
        }
        return 0;
    case 3:
        if (RecorderCursor_Delete(app->cursorRingSub) == 0) {
            app->cursorRingSub = nullptr;
            ++*stage;
        }
        return 0;
    default:
        // The context itself lives on the host's heap, so it survives the destruction of the
        // recorder's heap and carries its state into the next run.
        RecorderApp_Free(app);
        Heap_Destroy(RECORDER_HEAP);
        System_SetTopScreen(0);
        Display_ApplyScreenSwap();
        return 1;
    }
}

const ProcessTemplate kLocalApp { InitLocal, MainStep, ExitStep, -1 };
const ProcessTemplate kOnlineApp { InitOnline, MainStep, ExitStep, -1 };

// Kind 0 is the local recorder and every other kind runs as online. The failure paths return 1 as
// well; HostMain then finds no host or no context and ends the process.
s32 HostInit(Process *process, u32 kind)
{
    if (Heap_Create(kParentHeap, RECORDER_HOST_HEAP, RECORDER_HOST_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *host = static_cast<RecorderHost *>(Process_AllocData(process, sizeof(RecorderHost), RECORDER_HOST_HEAP));
    if (host == nullptr) {
        return 1;
    }
    std::memset(host, 0, sizeof(*host));
    host->args = static_cast<RecorderHostArgs *>(Process_GetArgs(process));
    host->save = host->args != nullptr ? host->args->save : nullptr;
    host->online = kind != 0;
    auto *app = static_cast<RecorderAppContext *>(Heap_AllocFromHead(RECORDER_HOST_HEAP, sizeof(RecorderAppContext)));
    if (app == nullptr) {
        return 1;
    }
    std::memset(app, 0, sizeof(*app));
    // Points into the host, so what the recorder asks for is still there after its process has
    // gone.
    app->playRequest = host->request;
    app->saveData = host->save;
    app->startKind = static_cast<s32>(kind);
    app->fullMenu = host->args != nullptr && host->args->fullMenu != 0;
    if (host->args != nullptr) {
        std::memcpy(app->facilitySymbols, host->args->facilitySymbols, sizeof(app->facilitySymbols));
    }
    app->resumeTopState = RECORDER_TOP_DONE;
    // Comes after startKind and fullMenu are filled in, because the root menu is chosen from the
    // context.
    app->menuStack[0] = RecorderHost_GetRootMenu(app, app->startKind);
    host->context = app;
    // A non-null save implies non-null args, since the save was taken from them; that is why
    // journalEnabled is read without its own check.
    if (kind >= 2 && host->save != nullptr && host->args->journalEnabled != 0) {
        JournalEntry *entry = JournalEntry_NewInteraction(kJournalTypes[kind], RECORDER_HOST_HEAP);
        Journal_AddEntry(Journal_GetTodayPage(SaveData_GetJournal(host->save), 1), entry, kJournalInteractionKind);
    }
    return 1;
}

// The init step receives no kind, so the kind is fixed at compile time and each template entry
// gets its own function.
template <u32 Kind>
s32 HostInitKind(Process *process, u32 *)
{
    return HostInit(process, Kind);
}

// One frame of the recorder; true when it has ended.
bool RunRecorder(RecorderHost *host)
{
    if (host->recorder == nullptr) {
        // Clears the last run's request. A leftover 1 would start the same video again when the
        // player just closes the recorder.
        host->request[0] = 0;
        host->request[1] = 0;
        host->recorder = Process_Create(host->online ? &kOnlineApp : &kLocalApp, host, RECORDER_HOST_HEAP);
        if (host->recorder == nullptr) {
            return true;
        }
    }
    if (Process_StepChild(&host->recorder) == 0) {
        return false;
    }
    // The state word went with the process.
    host->context->topState = nullptr;
    return true;
}

// Does nothing when there is no set-up and clears the pointer afterwards, so PlayVideo and
// HostExit can both call it.
void FreeSetup(RecorderHost *host)
{
    if (host->setup == nullptr) {
        return;
    }
    if (host->setup->bagCursor != nullptr) {
        Heap_Free(host->setup->bagCursor);
        host->setup->bagCursor = nullptr;
    }
    if (sBattleCalls != nullptr) {
        sBattleCalls->freeSetup(host->setup);
    }
    host->setup = nullptr;
}

// The video's set-up: the recording just fought when there is one, else
// the stored slot, loaded and checked. False when it cannot be played.
bool BuildSetup(RecorderHost *host)
{
    RecorderAppContext *app = host->context;
    if (sBattleCalls == nullptr) {
        GameLog_Print(GAME_LOG_BATTLE, "recorder: no battle set-up is registered: the video cannot play");
        return false;
    }
    host->setup = sBattleCalls->newSetup(RECORDER_HOST_HEAP, 0);
    if (host->setup == nullptr) {
        return false;
    }
    bool loaded = false;
    if (BattleRecording_Exists()) {
        loaded = BattleRecording_ToBattleSetup(host->setup, host->save) != 0;
    } else if (host->save != nullptr && app->videoSlot >= 0
        && app->videoSlot < static_cast<s32>(BATTLE_RECORDING_SLOTS)) {
        // Starts as a failure, so a load that leaves the result untouched is not taken for a valid
        // video.
        u32 result = BATTLE_RECORDING_LOAD_FAILED;
        const u32 slot = static_cast<u32>(app->videoSlot);
        BattleRecording_LoadAndCheck(host->save, RECORDER_HOST_HEAP, &result, host->setup, slot);
        loaded = result == BATTLE_RECORDING_LOAD_VALID;
    }
    host->setup->bagCursor = BagCursor_New(RECORDER_HOST_HEAP);
    if (host->save != nullptr) {
        host->setup->gameRecords = SaveData_GetGameRecords(host->save);
    }
    if (loaded) {
        BattleRecording_FixNames(host->setup, RECORDER_HOST_HEAP);
    }
    // Set before the check below, so a video that fails to load reports 1. A playback that runs
    // replaces it with the set-up's own flag.
    app->playbackResult = 1;
    if (!loaded || host->setup->bagCursor == nullptr) {
        FreeSetup(host);
        return false;
    }
    return true;
}

} // namespace

bool RecorderHost_UsesAltBattleMusic(const BattleSetup *setup)
{
    if (setup == nullptr) {
        return false;
    }
    // Looks at the class of trainer 1. Class 98 is left out of the run: 97 and 99 give true, 98
    // gives false.
    switch (setup->trainers[1].data.trainerClass) {
    case 97:
    case 99:
    case 100:
    case 101:
    case 102:
        return true;
    default:
        return false;
    }
}

namespace {

// One frame of the video's playback; true when it is over (or could not
// start) and the recorder comes back.
bool PlayVideo(RecorderHost *host)
{
    RecorderAppContext *app = host->context;
    switch (host->subState) {
    case 0:
        ++host->subState;
        return false;
    case 1:
        if (!BuildSetup(host)) {
            host->subState = 0;
            return true;
        }
        ++host->subState;
        return false;
    case 2: {
        Sound_SetPlayerVolume(1, kFullVolume);
        Sound_SetPlaybackFlag(1);
        const bool alt = RecorderHost_UsesAltBattleMusic(host->setup);
        Sound_SetSceneAndPlayBgm(kPlaybackMusicScene, alt ? kPlaybackAltMusic : kPlaybackMusic, 1);
        host->battle = Process_Create(&BattleApp_ProcessTemplate, host->setup, RECORDER_HOST_HEAP);
        ++host->subState;
        return false;
    }
    default:
        // A battle that could not be created is null and drops straight through to the clean-up,
        // so the host does not hang.
        if (host->battle != nullptr && Process_StepChild(&host->battle) == 0) {
            return false;
        }
        // 1 when the player stopped it with the end button, not the outcome.
        app->playbackResult = host->setup->recordedFlag;
        if (host->online && app->playbackResult == 0 && app->hostEndFlag != nullptr) {
            *app->hostEndFlag = 1;
        }
        FreeSetup(host);
        Sound_SetPlaybackFlag(0);
        Sound_StoreScene(0);
        // With no map music given, the field music is not restarted here.
        if (host->args != nullptr && host->args->mapMusic != 0) {
            Sound_SetFieldBgm(host->args->fieldMusic);
            Sound_SetSceneAndPlayBgm(kFieldMusicScene, host->args->mapMusic, 1);
        }
        host->subState = 0;
        return true;
    }
}

// State 0 runs the recorder and state 1 plays the video. The two alternate until the recorder ends
// without a request of 1.
s32 HostMain(Process *process, u32 *state)
{
    RecorderHost *host = HostOf(process);
    if (host == nullptr || host->context == nullptr) {
        return 1;
    }
    if (*state == 0) {
        if (!RunRecorder(host)) {
            return 0;
        }
        if (host->request[0] != 1) {
            return 1;
        }
        // The recorder's next run starts over from its init.
        *state = 1;
        host->subState = 0;
        return 0;
    }
    if (PlayVideo(host)) {
        *state = 0;
    }
    return 0;
}

// Order matters: the child processes go first because they use the set-up and the context, then
// those two, then the process data, and last the heap they were allocated from.
s32 HostExit(Process *process, u32 *)
{
    RecorderHost *host = HostOf(process);
    if (host != nullptr) {
        if (host->recorder != nullptr) {
            Process_Free(host->recorder);
        }
        if (host->battle != nullptr) {
            Process_Free(host->battle);
        }
        FreeSetup(host);
        if (host->context != nullptr) {
            Heap_Free(host->context);
        }
    }
    // The recording is kept until the host closes, so it can be played more than once in one
    // visit.
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    Process_FreeData(process);
    Sound_SetPlayerVolume(1, kFullVolume);
    if (Heap_Exists(RECORDER_HOST_HEAP)) {
        Heap_Destroy(RECORDER_HOST_HEAP);
    }
    return 1;
}

// The position in the table is the start kind, so the entries must stay in kind order.
const ProcessTemplate kHostTemplates[RECORDER_START_KINDS] = {
    { HostInitKind<0>, HostMain, HostExit, -1 },
    { HostInitKind<1>, HostMain, HostExit, -1 },
    { HostInitKind<2>, HostMain, HostExit, -1 },
    { HostInitKind<3>, HostMain, HostExit, -1 },
    { HostInitKind<4>, HostMain, HostExit, -1 },
    { HostInitKind<5>, HostMain, HostExit, -1 },
    { HostInitKind<6>, HostMain, HostExit, -1 },
};

} // namespace

// Keeps the pointer and not a copy, so the table must stay alive as long as a host may use it.
void RecorderHost_RegisterBattleCalls(const RecorderBattleCalls *calls)
{
    sBattleCalls = calls;
}

// A kind past the end of the table gets the entry for kind 0, the local recorder.
const ProcessTemplate *RecorderHost_GetTemplate(u32 kind)
{
    return &kHostTemplates[kind < RECORDER_START_KINDS ? kind : 0];
}

s32 RecorderHost_IsFullMenu(const RecorderAppContext *app)
{
    return app->fullMenu ? 1 : 0;
}

// HostMain tests the first value alone, so a must be 1 for a video to play.
void RecorderHost_SetPlayRequest(s32 *pair, s32 a, s32 b)
{
    if (pair != nullptr) {
        pair[0] = a;
        pair[1] = b;
    }
}

RecorderAppContext *RecorderHost_GetContext(Process *process)
{
    RecorderHost *host = HostOf(process);
    return host != nullptr ? host->context : nullptr;
}

// The host keeps ownership of the battle. The result is null until PlayVideo has created one.
Process *RecorderHost_GetBattle(Process *process)
{
    RecorderHost *host = HostOf(process);
    return host != nullptr ? host->battle : nullptr;
}
