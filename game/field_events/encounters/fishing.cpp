/*
 * Runs one cast of a fishing rod, from the throw to the wild battle or the message that ends it.
 * Fishing_Task is the outer half: it pauses the field's objects, settles the bite and its battle,
 * starts the sequence and polls it. The sequence is a separate system task whose state machine
 * plays the poses, reads the keys and writes success and finished into its record. Once finished
 * is set, Fishing_Task reads the result, frees the record and either starts the battle or releases
 * the field.
 */
#include "game/field_events/encounters/fishing.h"

#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/object_pose_stand_ins.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kStringCapacity = 1024;
constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateSlotCapacity = 64;
// Means that no text is printing, so IsMessageDone waits only for a key.
constexpr u8 kNoPrinter = 0xFF;
constexpr u32 kRodTypes = 3;
constexpr u32 kSequenceHeap = HEAP_ID_FIELD_MAP;

// state is 0 before the first run and 1 while the sequence plays. battleSetup belongs to this
// record until it is freed or handed to the battle.
struct FishingEnv {
    s32 state;
    u16 itemId;
    s32 biteResult;
    s32 rodType;
    BattleSetup *battleSetup;
    SysTask *sequence;
};
// Fishing_NewEnv allocates kEnvSize bytes and not sizeof, so a larger structure would overrun its
// block. With 8-byte pointers the fields already fill all 32.
static_assert(sizeof(FishingEnv) <= 32);
constexpr u32 kEnvSize = 32;

// The state machine's whole memory, reached through the system task's data pointer. It starts
// zeroed, so state 0 is the entry and the object pointers are null until made.
struct FishingSequence {
    s32 biteResult;
    u32 finished;
    u32 success;
    u32 state;
    // Counts frames up in states 2, 7, 14 and 16, and down in state 13. A state relies on an
    // earlier one having set the start value.
    s32 counter;
    s32 wait;
    // Frames left to press A after the bite; window_ below is the message box.
    s32 window;
    u32 rodType;
    FieldSystem *fieldSystem;
    PoolObject *emote;
    u8 printerId;
    String *formatted;
    String *raw;
    StringTemplate *words;
    Window window_;
    MessageLoader *loader;
    // Set even when no box can be shown, so Fishing_GetSequenceMessage still tells which message
    // was due.
    u32 lastMessage;
};

// Keeps table indexes in range: 0 to 2 pass and anything else becomes 0, including a negative
// value cast to u32.
u32 RodOf(u32 rodType)
{
    return rodType < kRodTypes ? rodType : 0;
}

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

const Options *OptionsOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetOptions(fieldSystem->saveData) : nullptr;
}

void AddRecord(FieldSystem *fieldSystem, u32 id)
{
    if (fieldSystem->saveData != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), id);
    }
}

bool APressed()
{
    return (Input_NewKeys() & INPUT_KEY_A) != 0;
}

bool AOrBPressed()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

void SetPose(MapObject *object, u32 pose)
{
    MapObject_SetPoseValue(object, pose);
}

// The message objects come and go with the cast; a missing one leaves the
// sequence running without text.
void MakeMessageObjects(FishingSequence *seq)
{
    seq->formatted = String_New(kStringCapacity, kSequenceHeap);
    seq->raw = String_New(kStringCapacity, kSequenceHeap);
    seq->words = StringTemplate_NewEx(kTemplateSlots, kTemplateSlotCapacity, kSequenceHeap);
    seq->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, FISHING_MESSAGE_BANK,
        kSequenceHeap);
    Window_Init(&seq->window_);
    seq->printerId = kNoPrinter;
}

void RemoveMessageWindow(FishingSequence *seq)
{
    // The test allows a call when no box was made or it is already gone.
    if (Window_IsInUse(&seq->window_)) {
        WindowFrame_ClearMessageBox(&seq->window_, 0);
        Window_Remove(&seq->window_);
    }
}

// Pointers are cleared after each free, because state 15 and Fishing_FreeSequence both call this
// on the same record.
void FreeMessageObjects(FishingSequence *seq)
{
    RemoveMessageWindow(seq);
    if (seq->loader != nullptr) {
        MessageLoader_Free(seq->loader);
        seq->loader = nullptr;
    }
    if (seq->words != nullptr) {
        StringTemplate_Free(seq->words);
        seq->words = nullptr;
    }
    if (seq->raw != nullptr) {
        String_Free(seq->raw);
        seq->raw = nullptr;
    }
    if (seq->formatted != nullptr) {
        String_Free(seq->formatted);
        seq->formatted = nullptr;
    }
}

void ShowMessage(FishingSequence *seq, u32 entry)
{
    seq->lastMessage = entry;
    seq->printerId = kNoPrinter;
    BgConfig *config = FieldSystem_GetBgConfig(seq->fieldSystem);
    if (config == nullptr || seq->formatted == nullptr || seq->raw == nullptr) {
        return;
    }
    // The old box goes first, since window_ is the only handle to it and is about to be reused.
    RemoveMessageWindow(seq);
    const Options *options = OptionsOf(seq->fieldSystem);
    // The field loads no text colours of its own: the box brings them.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    FieldMessage_AddWindow(config, &seq->window_, FIELD_MESSAGE_LAYER_MAIN);
    FieldMessage_DrawFrame(&seq->window_, options);
    if (seq->loader != nullptr) {
        MessageLoader_GetString(seq->loader, entry, seq->raw);
    } else {
        // Without the loader the box comes up empty.
        String_Clear(seq->raw);
    }
    if (seq->words != nullptr) {
        StringTemplate_Format(seq->words, seq->formatted, seq->raw);
    } else {
        String_Copy(seq->formatted, seq->raw);
    }
    seq->printerId = FieldMessage_PrintText(&seq->window_, seq->formatted, options, 1);
}

// Keys are not looked at while text is still printing, so they cannot close the box early. When
// this gives true, the box has already been removed.
bool IsMessageDone(FishingSequence *seq)
{
    if (seq->printerId != kNoPrinter && !FieldMessage_IsPrinterDone(seq->printerId)) {
        return false;
    }
    if (!AOrBPressed()) {
        return false;
    }
    RemoveMessageWindow(seq);
    return true;
}

void HideEmote(FishingSequence *seq)
{
    if (seq->emote != nullptr) {
        FieldEffect_HideEmote(seq->emote);
    }
}

void RemoveEmote(FishingSequence *seq)
{
    if (seq->emote != nullptr) {
        ObjectPool_RemoveObject(seq->emote);
        seq->emote = nullptr;
    }
}

// The 0 reports a miss, with no creature; Fishing_Task reports a catch with 1.
void RecordMiss(FishingSequence *seq)
{
    TvTopic_RecordFishing(seq->fieldSystem, 0, Fishing_GetRodItem(seq->rodType), nullptr);
}

// Each gives non-zero to run the next state in the same frame.
int RunState(FishingSequence *seq, PlayerAvatar *avatar, MapObject *player)
{
    // A hooked cast runs through 0 to 9. Without a bite, state 2 goes to 12 and 13; a press too
    // soon goes to 10 and a late one to 11, and these failures wait in 14. All of them meet at 15,
    // which cleans up before 16 and 17 end the sequence.
    switch (seq->state) {
    case 0:
        MakeMessageObjects(seq);
        // Fishing_Task paused all the objects, so the player's own is released for the cast.
        MapObject_UnpauseMovement(player);
        seq->state = 1;
        return 1;
    case 1:
        if (!MapObject_CanStartMovementAction(player)) {
            return 0;
        }
        MapObject_EndMovementAction(player);
        PlayerAvatar_RequestState(avatar, FISHING_PLAYER_REQUEST);
        PlayerAvatar_ApplyStateRequests(avatar);
        SetPose(player, 1);
        seq->state = 2;
        return 0;
    case 2:
        // The counter starts at 0, so the sound plays in frame 10 and the state is left in frame
        // 34.
        seq->counter += 1;
        if (seq->counter == 10) {
            Sound_PlayEffect(FISHING_CAST_SOUND);
        }
        if (seq->counter <= 33) {
            return 0;
        }
        // The bite was settled before the sequence began; only the value 1 leads to one.
        seq->state = seq->biteResult == 1 ? 3 : 12;
        seq->counter = 0;
        return 1;
    case 3:
        // The low two bits give 0 to 3, so the wait is 30, 60, 90 or 120 frames, the current one
        // included because state 4 runs at once.
        seq->wait = static_cast<s32>((Random_Next() & 3) * 30 + 30);
        seq->window = static_cast<s32>(FISHING_REACTION_WINDOWS[seq->rodType]);
        seq->state = 4;
        return 1;
    case 4:
        seq->wait -= 1;
        // Tested before the end of the wait is acted on, so a press in the last waiting frame
        // still counts as too early.
        if (APressed()) {
            seq->state = 10;
            return 1;
        }
        if (seq->wait > 0) {
            return 0;
        }
        SetPose(player, 2);
        seq->emote = FieldEffect_AddEmote(player, 0, 1, 0);
        seq->state = 5;
        return 1;
    case 5:
        seq->window -= 1;
        // Tested before the limit, so with a window of 15 frames a press in the 15th still hooks.
        if (APressed()) {
            seq->state = 6;
            return 1;
        }
        if (seq->window <= 0) {
            seq->state = 11;
        }
        return 0;
    case 6:
        HideEmote(seq);
        SetPose(player, 3);
        seq->counter = 0;
        seq->state = 7;
        return 0;
    case 7:
        seq->counter += 1;
        // Called in each frame of this state, but after the first the pointer is null and nothing
        // happens. The message follows in the 16th.
        RemoveEmote(seq);
        if (seq->counter > 15) {
            seq->counter = 0;
            seq->state = 8;
            ShowMessage(seq, FISHING_MESSAGE_HOOKED);
        }
        return 0;
    case 8:
        if (!IsMessageDone(seq)) {
            return 0;
        }
        seq->state = 9;
        return 1;
    case 9:
        // The one place that sets success; after any other ending Fishing_Task frees the prepared
        // battle.
        seq->success = 1;
        seq->state = 15;
        return 1;
    case 10:
        SetPose(player, 0);
        ShowMessage(seq, FISHING_MESSAGE_TOO_EARLY);
        // Starting at 16 skips the delay in state 14, which then waits only for the message.
        seq->counter = 16;
        seq->state = 14;
        return 1;
    case 11:
        SetPose(player, 0);
        ShowMessage(seq, FISHING_MESSAGE_TOO_LATE);
        seq->counter = 16;
        seq->state = 14;
        // Of the failed casts, only the late press is counted and reported as a TV topic.
        AddRecord(seq->fieldSystem, FISHING_RECORD_MISSES);
        RecordMiss(seq);
        return 1;
    case 12:
        // With no bite the player waits up to 120 frames, and a press of A meanwhile is answered
        // as too early.
        seq->counter = 120;
        seq->state = 13;
        return 1;
    case 13:
        seq->counter -= 1;
        if (APressed()) {
            seq->state = 10;
            return 1;
        }
        if (seq->counter > 0) {
            return 0;
        }
        SetPose(player, 0);
        ShowMessage(seq, FISHING_MESSAGE_NO_BITE);
        seq->counter = 16;
        seq->state = 14;
        return 0;
    case 14:
        seq->counter += 1;
        if (seq->counter <= 15) {
            return 0;
        }
        // Holds the counter still while the player leaves the message open.
        seq->counter = 16;
        if (!IsMessageDone(seq)) {
            return 0;
        }
        seq->state = 15;
        return 1;
    case 15:
        HideEmote(seq);
        FreeMessageObjects(seq);
        // Requests the state that belongs to the avatar's form, to replace the fishing state
        // requested in state 1.
        PlayerAvatar_RequestState(avatar, PlayerAvatar_FormToRequest(PlayerAvatar_GetForm(avatar)));
        PlayerAvatar_ApplyStateRequests(avatar);
        seq->counter = 0;
        seq->state = 16;
        return 1;
    case 16:
        seq->counter += 1;
        if (seq->counter > 2) {
            seq->state = 17;
        }
        return 0;
    default:
        // Reached as state 17. The task comes back here until Fishing_FreeSequence removes it, so
        // these steps must bear repeating.
        RemoveEmote(seq);
        seq->finished = 1;
        return 0;
    }
}

void Fishing_SequenceTask(SysTask *, void *data)
{
    auto *seq = static_cast<FishingSequence *>(data);
    auto *avatar = static_cast<PlayerAvatar *>(seq->fieldSystem->playerAvatar);
    MapObject *player = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    if (player == nullptr) {
        // Nothing to fish with: the cast ends unhooked.
        FreeMessageObjects(seq);
        RemoveEmote(seq);
        seq->state = 17;
        seq->finished = 1;
        return;
    }
    // One frame can pass through several states: when the cast ends with a bite, 2, 3 and 4 run in
    // a row. A state that waits must return 0, or this loop would not end.
    while (RunState(seq, avatar, player) != 0) {
    }
}

FishingSequence *SequenceOf(SysTask *task)
{
    return task != nullptr ? static_cast<FishingSequence *>(SysTask_GetData(task)) : nullptr;
}

} // namespace

u16 Fishing_GetRodItem(u32 rodType)
{
    if (rodType >= kRodTypes) {
        Debug_AssertFailed();
    }
    return FISHING_ROD_ITEMS[RodOf(rodType)];
}

void *Fishing_NewEnv(FieldSystem *, u32 heapId, u32 rodType)
{
    auto *env = static_cast<FishingEnv *>(Heap_AllocFromTail(heapId, kEnvSize));
    if (env == nullptr) {
        return nullptr;
    }
    std::memset(env, 0, kEnvSize);
    const u32 rod = RodOf(rodType);
    // rod is already in range, so the check in Fishing_GetRodItem stays quiet.
    env->itemId = Fishing_GetRodItem(rod);
    env->rodType = static_cast<s32>(rod);
    return env;
}

s32 Fishing_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<FishingEnv *>(FieldTask_GetEnv(task));
    const u32 rod = RodOf(static_cast<u32>(env->rodType));
    if (env->state == 0) {
        MapObjectManager_PauseAll(ManagerOf(fieldSystem));
        env->battleSetup = nullptr;
        // The outcome and the battle are fixed here, before the animation; the player's reaction
        // only decides whether the battle is used.
        env->biteResult = WildEncounter_TryFishing(fieldSystem, rod, &env->battleSetup);
        env->sequence = Fishing_StartSequence(fieldSystem, rod, env->biteResult);
        env->state = 1;
        // If the sequence could not start, the code falls through to the ending below and cleans
        // up in this same call.
        if (env->sequence != nullptr) {
            return 0;
        }
    } else if (!Fishing_IsSequenceDone(env->sequence)) {
        return 0;
    }
    // Read before Fishing_FreeSequence, which frees the record holding the result.
    const bool success = env->sequence != nullptr && Fishing_GetSequenceResult(env->sequence);
    Fishing_FreeSequence(env->sequence);
    env->sequence = nullptr;
    BattleSetup *setup = env->battleSetup;
    if (!success || setup == nullptr) {
        if (setup != nullptr) {
            BattleSetup_Free(setup);
        }
        MapObjectManager_UnpauseAll(ManagerOf(fieldSystem));
        Heap_Free(env);
        return 1;
    }
    // The creature is looked up and reported while setup still belongs to this task; the battle
    // takes it over below.
    const CreatureRecord *hooked = setup->parties[1] != nullptr ? Party_GetCreature(setup->parties[1], 0) : nullptr;
    TvTopic_RecordFishing(fieldSystem, 1, env->itemId, hooked);
    AddRecord(fieldSystem, FISHING_RECORD_CATCHES);
    env->battleSetup = nullptr;
    FieldTask_ChangeToWildBattle(fieldSystem, task, setup);
    Heap_Free(env);
    // A battle that started has replaced the task's function, which is how success is told from
    // failure. The objects are then left paused here, and the 0 keeps the task running.
    if (task->function == Fishing_Task) {
        // The battle could not start (its setup is freed): the cast just ends.
        MapObjectManager_UnpauseAll(ManagerOf(fieldSystem));
        return 1;
    }
    return 0;
}

SysTask *Fishing_StartSequence(FieldSystem *fieldSystem, u32 rodType, s32 biteResult)
{
    auto *seq = static_cast<FishingSequence *>(Heap_AllocFromTail(kSequenceHeap, sizeof(FishingSequence)));
    if (seq == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(seq, 0, sizeof(FishingSequence));
    seq->biteResult = biteResult;
    seq->rodType = RodOf(rodType);
    seq->fieldSystem = fieldSystem;
    seq->printerId = kNoPrinter;
    // State 0 does this again, but a cast without a player cleans up before that, and the clean-up
    // asks the window whether it is in use.
    Window_Init(&seq->window_);
    SysTask *task = SysTask_Add(SysTask_GetMainList(), Fishing_SequenceTask, seq, FISHING_SEQUENCE_PRIORITY);
    if (task == nullptr) {
        Debug_AssertFailed();
        // No task holds the record at this point, so it must be freed here.
        Heap_Free(seq);
    }
    return task;
}

// A missing sequence counts as done, so that polling ends, while Fishing_GetSequenceResult counts
// it as a failure.
bool Fishing_IsSequenceDone(SysTask *task)
{
    const FishingSequence *seq = SequenceOf(task);
    return seq == nullptr || seq->finished != 0;
}

bool Fishing_GetSequenceResult(SysTask *task)
{
    const FishingSequence *seq = SequenceOf(task);
    return seq != nullptr && seq->success != 0;
}

// Works in any state, finished or not. The record is reached through the task, so it is fetched
// before the task is removed.
void Fishing_FreeSequence(SysTask *task)
{
    FishingSequence *seq = SequenceOf(task);
    if (seq == nullptr) {
        return;
    }
    FreeMessageObjects(seq);
    RemoveEmote(seq);
    Heap_Free(seq);
    SysTask_Remove(task);
}

// A result of 0 means either no sequence or one that has not yet left its first state.
u32 Fishing_GetSequenceState(SysTask *task)
{
    const FishingSequence *seq = SequenceOf(task);
    return seq != nullptr ? seq->state : 0;
}

u32 Fishing_GetSequenceMessage(SysTask *task)
{
    const FishingSequence *seq = SequenceOf(task);
    return seq != nullptr ? seq->lastMessage : 0;
}

void *Fishing_GetSequenceEmote(SysTask *task)
{
    FishingSequence *seq = SequenceOf(task);
    return seq != nullptr ? seq->emote : nullptr;
}

SysTask *Fishing_GetTaskSequence(FieldTask *task)
{
    // The function is tested before the cast because another task's environment has a different
    // layout.
    if (task == nullptr || task->function != Fishing_Task) {
        return nullptr;
    }
    return static_cast<FishingEnv *>(FieldTask_GetEnv(task))->sequence;
}
