/*
 * Carries a finished game from its last map to the program's reset. FieldTask_StartGameCompletion
 * writes the completion marks into the save data in memory, then calls CompletionTask, whose
 * states share one heap-allocated environment. The task runs the hall-of-fame application, opens
 * its own message screen to save, and starts the ending after that screen is torn down. The
 * hall-of-fame record is stored separately, after the main save has succeeded. The task returns 0
 * until the reset, so the task that called it is not resumed.
 */
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/game_completion.h"

#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/records/hall_of_fame.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/screens/message_screen.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/ending/ending.h"
#include "game/scenes/scene_apps.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"
#include "os/startup/os_reset.h"

#include <cstring>

namespace {

constexpr u32 kEnvHeap = HEAP_ID_FIELD_TASK;
constexpr u32 kScreenHeap = 4;
constexpr u32 kScreenHeapSize = 262'144;
// The environment and the wipes use heap 32 rather than the screen heap, which does not exist
// until kMessageScreen.
constexpr u32 kWipeHeap = 32;
constexpr u32 kWipeDivisions = 8;
constexpr u32 kLayer = MESSAGE_SCREEN_LAYER;
constexpr u16 kWaitIconTile = 994;
constexpr u32 kDoneSound = 1563;
constexpr u32 kDoneFrames = 18;
constexpr u8 kCompletedRibbon = 1;
constexpr Location kSpecial = { 415, -1, 4, 6, 0 };
constexpr Location kEscape = { 411, -1, 116, 886, 1 };


// The states run in this order, except that kAskSave can jump to kWipeOut. kCloseMap has to stay
// 0, because the environment starts zeroed and nothing else sets the first state.
enum State : u32 {
    kCloseMap,
    kHallOfFame,
    kMessageScreen,
    kAskSave,
    kWaitSaving,
    kSave,
    kWaitResult,
    kCountDown,
    kWipeOut,
    kCredits,
    kReset,
};

// Kept until the reset, since both applications are started with pointers into args. The pointers
// and the two flags tell later steps what was really set up, so a missing screen skips the drawing
// but not the save.
struct CompletionEnv {
    u32 alreadyCompleted;
    HallOfFameAppArgs args;
    BgConfig *bgConfig;
    Window window;
    String *message;
    WaitIcon *waitIcon;
    u8 printerId;
    u32 frames;
    u32 state;
    bool heapCreated;
    bool windowAdded;
};

// On failure bgConfig stays null, and the window, the printing and the wait icon are then left
// out.
void SetUpMessageScreen(CompletionEnv *env)
{
    Display_SetMainOnTop(1);
    Bg_SetBackdropColor(0, 0);
    env->bgConfig = MessageScreen_New(kScreenHeap);
    if (env->bgConfig == nullptr) {
        return;
    }
    const u8 blank[32] = {};
    Bg_LoadTiles(env->bgConfig, kLayer, blank, sizeof blank, 0);
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
}

const Options *SaveOptions(FieldSystem *fieldSystem)
{
    return SaveData_GetOptions(fieldSystem->saveData);
}

// The bank's entry with the player's name in slot 0.
String *NewMessage(FieldSystem *fieldSystem, u32 entry)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, GAME_COMPLETION_BANK,
        kScreenHeap);
    StringTemplate *words = StringTemplate_New(kScreenHeap);
    String *text = nullptr;
    // If either helper is missing the text stays null, and whichever one was created is still
    // freed below. The returned string belongs to the caller.
    if (loader != nullptr && words != nullptr) {
        StringTemplate_SetPlayerName(words, 0, SaveData_GetTrainerInfo(fieldSystem->saveData));
        text = MessageLoader_GetNewFormattedString(words, loader, entry, kScreenHeap);
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return text;
}

// The string stays in the environment while it prints and is freed by the next message or by
// FreeMessageScreen. The states wait for the printer before replacing it. With no window or no
// text, printerId is 0.
void PrintMessage(CompletionEnv *env, FieldSystem *fieldSystem, u32 entry)
{
    if (env->message != nullptr) {
        String_Free(env->message);
    }
    env->message = NewMessage(fieldSystem, entry);
    env->printerId = 0;
    if (env->message != nullptr && env->windowAdded) {
        env->printerId = FieldMessage_PrintText(&env->window, env->message, SaveOptions(fieldSystem), 1);
    }
}

void OpenMessageWindow(CompletionEnv *env, FieldSystem *fieldSystem)
{
    if (env->bgConfig == nullptr) {
        return;
    }
    FieldMessage_AddWindow(env->bgConfig, &env->window, kLayer);
    FieldMessage_DrawFrame(&env->window, SaveOptions(fieldSystem));
    env->windowAdded = true;
}

// Takes down the icon and the window before the background config they were built on. Each pointer
// or flag is reset, so a second call does nothing. On the path that skips saving, only the config
// is there to free.
void FreeMessageScreen(CompletionEnv *env)
{
    if (env->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(env->waitIcon);
        env->waitIcon = nullptr;
    }
    if (env->message != nullptr) {
        String_Free(env->message);
        env->message = nullptr;
    }
    if (env->windowAdded) {
        Window_Remove(&env->window);
        env->windowAdded = false;
    }
    if (env->bgConfig != nullptr) {
        Bg_FreeTilemapBuffer(env->bgConfig, kLayer);
        Heap_Free(env->bgConfig);
        env->bgConfig = nullptr;
    }
}

void MarkPartyCompleted(Party *party)
{
    const u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) == 0) {
            Creature_SetValue(creature, CREATURE_VALUE_RIBBONS_A, &kCompletedRibbon);
        }
    }
}

s32 CompletionTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<CompletionEnv *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case kCloseMap:
        // The applications run as the field's child: the map goes first.
        env->state = kHallOfFame;
        // With no map process FieldTask_CloseMap would report a failed assertion, so it is skipped
        // and the next frame goes straight to the hall of fame.
        if (FieldSystem_IsMapProcessRunning(fieldSystem)) {
            FieldTask_CloseMap(task);
        }
        return 0;
    case kHallOfFame:
        FieldSystem_StartHallOfFameApp(fieldSystem, &env->args);
        env->state = kMessageScreen;
        return 0;
    case kMessageScreen:
        if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            return 0;
        }
        // The heap is made only after the hall-of-fame process has ended. The result is remembered
        // so that the last state destroys only a heap that was created.
        env->heapCreated = Heap_Create(HEAP_ID_APPLICATION, kScreenHeap, kScreenHeapSize) != 0;
        SetUpMessageScreen(env);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, kWipeDivisions, 1, kWipeHeap);
        env->state = kAskSave;
        return 0;
    case kAskSave:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // When saving would overwrite, nothing is saved, no hall-of-fame entry is added and no
        // message appears; the flow goes on to the credits by way of the wipe.
        if (SaveData_WouldOverwrite(fieldSystem->saveData) != 0) {
            env->state = kWipeOut;
            return 0;
        }
        OpenMessageWindow(env, fieldSystem);
        PrintMessage(env, fieldSystem, GAME_COMPLETION_SAVING);
        if (env->windowAdded) {
            env->waitIcon = WindowFrame_NewWaitIcon(&env->window, kWaitIconTile);
        }
        env->state = kWaitSaving;
        return 0;
    case kWaitSaving:
        if (!FieldMessage_IsPrinterDone(env->printerId)) {
            return 0;
        }
        env->state = kSave;
        return 0;
    case kSave: {
        SaveData *save = fieldSystem->saveData;
        // Healing comes before the save, so the party is stored healed.
        Party_HealAll(SaveData_GetParty(save));
        SaveData_MarkBoxesChanged();
        const s32 result = SaveData_Save(save);
        // A record of a save that did not happen would outlive it.
        if (result == SAVE_RESULT_SUCCESS) {
            FieldSystem_AddHallOfFameEntry(fieldSystem, env->alreadyCompleted);
        }
        if (env->waitIcon != nullptr) {
            WindowFrame_RemoveWaitIcon(env->waitIcon);
            env->waitIcon = nullptr;
        }
        if (env->windowAdded) {
            FieldMessage_ClearWindow(&env->window);
        }
        PrintMessage(env, fieldSystem,
            result == SAVE_RESULT_SUCCESS ? GAME_COMPLETION_SAVED : GAME_COMPLETION_NOT_SAVED);
        env->state = kWaitResult;
        return 0;
    }
    case kWaitResult:
        if (!FieldMessage_IsPrinterDone(env->printerId)) {
            return 0;
        }
        Sound_PlayEffect(kDoneSound);
        env->frames = kDoneFrames;
        env->state = kCountDown;
        return 0;
    case kCountDown:
        // Starting from 18, 18 calls count down to 0, the 19th picks kWipeOut and the 20th starts
        // the wipe.
        if (env->frames > 0) {
            env->frames--;
            return 0;
        }
        env->state = kWipeOut;
        return 0;
    case kWipeOut:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, kWipeDivisions, 1, kWipeHeap);
        env->state = kCredits;
        return 0;
    case kCredits:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // The wipe has to be finished first, or the screen would be torn down while still visible.
        // The heap it used stays until the reset.
        FreeMessageScreen(env);
        FieldSystem_StartEnding(fieldSystem, &env->args.ending);
        env->state = kReset;
        return 0;
    default:
        if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            return 0;
        }
        {
            // Copied out because the environment is freed before the flag is used.
            const bool heapCreated = env->heapCreated;
            Heap_Free(env);
            if (heapCreated) {
                Heap_Destroy(kScreenHeap);
            }
        }
        OS_ResetSystem(0);
    }
}

} // namespace

void FieldSystem_StartHallOfFameApp(FieldSystem *fieldSystem, HallOfFameAppArgs *args)
{
    FieldSystem_StartChildProcess(fieldSystem, &HallOfFameApp_ProcessTemplate, args);
}

void FieldSystem_StartEnding(FieldSystem *fieldSystem, EndingArgs *args)
{
    FieldSystem_StartChildProcess(fieldSystem, &Ending_ProcessTemplate, args);
}

// Loads the stored record into a temporary block, extends it and stores it again. If no block
// comes back, nothing is stored.
void FieldSystem_AddHallOfFameEntry(FieldSystem *fieldSystem, u32 alreadyCompleted)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    SaveData *save = fieldSystem->saveData;
    s32 read = 0;
    auto *record = static_cast<HallOfFame *>(SaveData_LoadHallOfFame(save, HEAP_ID_FIELD, &read));
    if (record == nullptr) {
        return;
    }
    // A first completion starts the record afresh even when a valid one was read, so entries left
    // from before are not carried on. With alreadyCompleted 0 and a good read, the new entry is
    // the only one; with 1 and a good read, it joins the old entries.
    if (read != EXTRA_SAVE_READ_OK || alreadyCompleted == 0) {
        HallOfFame_Init(record);
    }
    RtcDate today {};
    Clock_GetDate(&today);
    HallOfFame_AddEntry(record, SaveData_GetParty(save), &today);
    SaveData_SaveHallOfFame(save, record);
    Heap_Free(record);
}

bool FieldTask_StartGameCompletion(FieldTask *task)
{
    if (task == nullptr || task->fieldSystem == nullptr || task->fieldSystem->saveData == nullptr) {
        return false;
    }
    FieldSystem *fieldSystem = task->fieldSystem;
    SaveData *save = fieldSystem->saveData;
    auto *env = static_cast<CompletionEnv *>(Heap_AllocFromHead(kEnvHeap, sizeof(CompletionEnv)));
    if (env == nullptr) {
        return false;
    }
    std::memset(env, 0, sizeof *env);
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    // Must be read before SYSFLAG_GAME_CLEARED is set further down. Otherwise a first completion
    // would look like a repeat: its clear time would not be stored and an old hall-of-fame record
    // would be kept.
    env->alreadyCompleted = VarsFlags_CheckFlag(flags, SYSFLAG_GAME_CLEARED) ? 1 : 0;
    env->args.trainerInfo = trainer;
    env->args.party = SaveData_GetParty(save);
    env->args.playTime = SaveData_GetPlayTime(save);
    env->args.ending.gender = TrainerInfo_GetGender(trainer);
    env->args.ending.clearedBefore = env->alreadyCompleted;
    env->args.indexProgress = SaveData_GetIndexProgress(save);
    if (env->alreadyCompleted == 0) {
        FieldSystem_StoreFirstClearTime(fieldSystem);
    }
    // Done before the task starts, so the ribbon is already on the party for the hall of fame, the
    // save and the stored entry.
    MarkPartyCompleted(SaveData_GetParty(save));
    FieldSaveState *state = SaveData_GetFieldSaveState(save);
    // These changes are made in memory and reach the stored save only through kSave, so they have
    // to come before the task runs.
    FieldSaveState_SetSpecialLocation(state, &kSpecial);
    *FieldSaveState_GetEscapeLocation(state) = kEscape;
    VarsFlags_SetFlag(flags, FLAG_ENTER_SPECIAL_LOCATION);
    VarsFlags_SetFlag(flags, SYSFLAG_GAME_CLEARED);
    TrainerInfo_SetGameCompleted(trainer);
    GameRecords_Increment(SaveData_GetGameRecords(save), GAME_RECORD_GAMES_COMPLETED);
    // If no child could be created, the environment has no other owner and is freed here.
    if (FieldTask_Call(task, CompletionTask, env) == nullptr) {
        Heap_Free(env);
        return false;
    }
    return true;
}
