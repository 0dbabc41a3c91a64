/*
 * Starts battles from the field and runs the tasks that see each one through. A starter builds a
 * BattleSetup, wraps it in a BattleEnv and passes that to a task for the kind of battle; the task
 * steps through numbered states: transition, map closed, battle, results, map opened again. The
 * transition and the battle are child tasks of their own. The env owns the setup, and FreeEnv
 * releases both once the last state has read the results. A log of the latest start is kept on the
 * side, and a table of functions at the end lets battle code read and write the setup.
 */
#include "game/field_events/battles/battle_start.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_services_stand_ins.h"
#include "game/battle/battle_setup_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_init.h"
#include "game/data/kinds/regional_index.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/map/map_header.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/player/field_input.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field_events/battles/battle_transition.h"
#include "game/field_events/battles/defeat_flow.h"
#include "game/field_events/battles/trainer_battle.h"
#include "game/field_events/encounters/encounter_hooks.h"
#include "game/field_events/encounters/wild_creatures.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/entry_rules.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kBattleScene = 5;
// Event numbers that AddScore passes on to the game records. A catch has two of them, chosen in
// ScoreCatch by whether the species has a regional number.
constexpr u32 kScoreWildWin = 8;
constexpr u32 kScoreCatch = 9;
constexpr u32 kScoreCatchUnindexed = 10;
constexpr u32 kScoreTrainerWin = 11;
constexpr u32 kScoreLinkBattle = 21;
// BoxesAndPartyFull compares the box search's return value with this to learn that no box has
// space, so it has to match what that search returns.
constexpr u32 kBoxesFull = 18;
constexpr u16 kPartnerVar = 0x403F;
// Both ends belong to the range: maps 573 and 583 count as facility maps, 572 and 584 do not.
constexpr s32 kFacilityMapFirst = 573;
constexpr s32 kFacilityMapLast = 583;
constexpr u32 kMarkField = 110;
constexpr u32 kJournalField = 111;
constexpr u32 kScriptedTerrain = 23;
constexpr u32 kFormChangingSpecies = 487;
constexpr u32 kHeldItemOrbSpecies = kFormChangingSpecies;

// One log for all kinds of battle. NewEnv overwrites its fields at each start and only the starts
// count adds up, so it describes the latest battle alone.
BattleStartLog sLog;

// The state kept for one battle, allocated when it starts. It owns the setup but not the result
// word, which belongs to the caller, may be null and must stay valid until the results state has
// written to it.
struct BattleEnv {
    u32 *result;
    u32 effect;
    u32 music;
    u32 linkWord;
    BattleSetup *setup;
    // Set by Close only when a map was really running. Open and FadeIn look at it, so a battle
    // begun without a map does not open one afterwards.
    bool closedMap;
};

// The encounter effect gets the address of done and reports its end there, so this block must stay
// allocated until done reads 1.
struct TransitionEnv {
    u32 state;
    s32 done;
    u32 effect;
    u32 music;
};

// Borrows the setup: RunBattleTask frees this block but leaves the setup alone, because the parent
// task still has to read the results from it.
struct RunBattleEnv {
    u32 state;
    BattleSetup *setup;
    Process *process; // only for a field without its process block
};

bool MapRunning(const FieldSystem *fieldSystem)
{
    // The null test has to come first, as a field system may have no process block at all. Such a
    // field counts as having no map running.
    return fieldSystem->processBlock != nullptr && FieldSystem_IsMapProcessRunning(fieldSystem);
}

MapObjectManager *ObjectsOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

void PauseObjects(FieldSystem *fieldSystem)
{
    if (ObjectsOf(fieldSystem) != nullptr) {
        MapObjectManager_PauseAll(ObjectsOf(fieldSystem));
    }
}

void UnpauseObjects(FieldSystem *fieldSystem)
{
    if (ObjectsOf(fieldSystem) != nullptr) {
        MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
    }
}

void CountGameRecord(FieldSystem *fieldSystem, u32 record)
{
    // A field without save data is allowed here and in AddScore; the event is then simply not
    // counted.
    if (fieldSystem->saveData != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), record);
    }
}

void AddScore(FieldSystem *fieldSystem, u32 event)
{
    if (fieldSystem->saveData != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(fieldSystem->saveData), event);
    }
}

void ResetRadar(FieldSystem *fieldSystem)
{
    // The radar may be missing, in which case there is no chain to reset.
    if (GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem)) {
        GrassRadar_Reset(radar);
    }
}

void FreeEnv(BattleEnv *env)
{
    // The setup goes first because its pointer is stored in the env. Tasks must take what they
    // need from either before calling this.
    BattleSetup_Free(env->setup);
    Heap_Free(env);
}

// Makes the env and reads the transition effect and music out of the setup, so the setup must be
// filled in beforehand. On a failed allocation it returns null, leaves the result word untouched
// and leaves the setup with the caller.
BattleEnv *NewEnv(BattleSetup *setup, u32 *result, u32 shape)
{
    auto *env = static_cast<BattleEnv *>(Heap_AllocFromTail(HEAP_ID_BATTLE_SETUP, sizeof(BattleEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Clearing the block makes closedMap start as false, which Open and FadeIn rely on when Close
    // finds no map.
    std::memset(env, 0, sizeof *env);
    // The caller's word is set to the "none" result at once, so it holds a defined value during
    // the whole battle and not whatever an earlier one left there.
    env->result = result;
    if (result != nullptr) {
        *result = BATTLE_RESULT_NONE;
    }
    env->setup = setup;
    env->effect = BattleSetup_GetTransitionEffect(setup);
    env->music = BattleSetup_GetBattleMusic(setup);
    sLog.starts++;
    sLog.battleType = setup->battleType;
    sLog.specialFlags = setup->specialFlags;
    sLog.terrain = setup->terrain;
    sLog.effect = env->effect;
    sLog.music = env->music;
    sLog.shape = shape;
    return env;
}

// NewEnv for a battle about to start: without room the setup is freed
// too, so nothing of the start is left over.
BattleEnv *NewEnvOrFreeSetup(BattleSetup *setup, u32 *result, u32 shape)
{
    BattleEnv *env = NewEnv(setup, result, shape);
    if (env == nullptr) {
        BattleSetup_Free(setup);
    }
    return env;
}

void Close(FieldTask *task, BattleEnv *env)
{
    // With no map running nothing is closed and closedMap stays false, which turns the later Open
    // and FadeIn into no-ops.
    if (MapRunning(FieldTask_GetFieldSystem(task))) {
        FieldTask_CloseMap(task);
        env->closedMap = true;
    }
}

void Open(FieldTask *task, BattleEnv *env)
{
    if (env->closedMap) {
        FieldTask_OpenMap(task);
    }
}

void FadeIn(FieldTask *task, BattleEnv *env)
{
    if (env->closedMap) {
        FieldTask_FadeIn(task);
    }
}

void HealIfPartnerWalks(FieldSystem *fieldSystem)
{
    if (FieldSystem_CheckFlag(fieldSystem, FLAG_PARTNER_FOLLOWS)) {
        Party_HealAll(SaveData_GetParty(fieldSystem->saveData));
    }
}

// Starts the effect on the first run, then returns 0 on each run until the effect has set done to
// 1. A return of 1 ends the task, and the env is freed just before that.
s32 TransitionTask(FieldTask *task)
{
    auto *env = static_cast<TransitionEnv *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    if (env->state == 0) {
        // Without a map there is nothing to draw the effect over.
        if (MapRunning(fieldSystem)) {
            EncounterEffect_Start(env->effect, fieldSystem, &env->done);
        } else {
            env->done = 1;
        }
        // The battle music starts together with the effect, not after it, and also when there is
        // no map to draw over.
        Sound_SetSceneAndPlayBgm(kBattleScene, env->music, 1);
        env->state = 1;
        return 0;
    }
    if (env->done != 1) {
        return 0;
    }
    Heap_Free(env);
    return 1;
}

// Runs the battle program in one of two ways. With a process block the field system runs it as a
// child process and this task only waits; without one the task creates the process and drives it
// itself.
s32 RunBattleTask(FieldTask *task)
{
    auto *env = static_cast<RunBattleEnv *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    if (env->state == 0) {
        if (fieldSystem->processBlock != nullptr) {
            FieldSystem_StartChildProcess(fieldSystem, &BattleApp_ProcessTemplate, env->setup);
        } else {
            env->process = Process_Create(&BattleApp_ProcessTemplate, env->setup, HEAP_ID_FIELD);
        }
        env->state = 1;
        return 0;
    }
    // Which way was taken is told by env->process alone: it is set only when this task created the
    // process. Process_Run is then called once per run of the task, and 0 means the battle is
    // still going.
    if (env->process != nullptr) {
        if (Process_Run(env->process) == 0) {
            return 0;
        }
        Process_Free(env->process);
    } else if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
        return 0;
    }
    Heap_Free(env);
    return 1;
}

// Shared by the wild and trainer tasks, which call it only after a loss has been ruled out. The
// zone and park tasks score for themselves and skip the heal.
void Bookkeep(FieldSystem *fieldSystem, BattleSetup *setup)
{
    HealIfPartnerWalks(fieldSystem);
    FieldSystem_ScoreBattle(fieldSystem, setup);
    FieldSystem_JournalBattle(fieldSystem, setup);
}

bool IsWildKind(u32 type)
{
    // Whole values are compared, not bits, so a type that carries any further bit does not count
    // as wild here.
    return type == BATTLE_TYPE_WILD || type == BATTLE_TYPE_WILD_WITH_PARTNER || type == BATTLE_TYPE_ROAMER;
}

// What a battle kind does before its transition.
enum OpeningKind : u32 {
    OPENING_PLAIN,      // nothing: the link battles
    OPENING_PAUSE,      // the map's objects pause
    OPENING_PAUSE_WILD, // they pause and the wild battle record counts one more
};

// States 0-2, which every field battle opens with: the transition, the map
// closed, the battle. False for a later state, which the kind runs itself.
bool RunOpening(FieldTask *task, BattleEnv *env, u32 state, OpeningKind kind)
{
    // Each case only begins its step. The calling task must add one to its state and return 0 when
    // this returns true, or the same step would start again.
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    switch (state) {
    case 0:
        // Objects are paused before the transition so that nothing on the map moves under it. The
        // tasks that pause here unpause them once the map is back.
        if (kind != OPENING_PLAIN) {
            PauseObjects(fieldSystem);
        }
        if (kind == OPENING_PAUSE_WILD) {
            // Counted here only for the wild, zone and park tasks. Fixed and tree battles run
            // under TrainerBattleTask, which opens with OPENING_PAUSE, so their starters count the
            // battle themselves; using both would count it twice.
            CountGameRecord(fieldSystem, WILD_BATTLE_GAME_RECORD);
        }
        FieldTask_PlayEncounterTransition(task, env->effect, env->music);
        return true;
    case 1:
        // The map closes one state after the transition because the effect is drawn over the
        // running map.
        Close(task, env);
        return true;
    case 2:
        FieldTask_RunBattle(task, env->setup);
        return true;
    default:
        return false;
    }
}

// States 4 and 5 of the kinds that keep the map's objects paused to the
// end: the map opened again, then the objects moving and the fade in.
// False for another state, which the kind runs itself.
bool RunReturn(FieldTask *task, BattleEnv *env, u32 state)
{
    // The map opens in one state, and the objects move and the screen fades in only in the next.
    // As with RunOpening, the caller advances the state when this returns true.
    switch (state) {
    case 4:
        Open(task, env);
        return true;
    case 5:
        UnpauseObjects(FieldTask_GetFieldSystem(task));
        FadeIn(task, env);
        return true;
    default:
        return false;
    }
}

// The first three values must stay 0, 1 and 2, since RunOpening switches on those bare numbers.
// The results state is therefore 3.
enum WildState : u32 {
    WILD_TRANSITION,
    WILD_CLOSE,
    WILD_BATTLE,
    WILD_RESULTS,
    WILD_FADE_IN,
    WILD_RADAR,
    WILD_FINISH,
};

// Used for wild battles started straight from the field. A loss turns this task into the defeat
// flow; any other result reopens the map and then lets the grass radar prepare its next patches.
s32 WildBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    if (RunOpening(task, env, *state, OPENING_PAUSE_WILD)) {
        ++*state;
        return 0;
    }
    switch (*state) {
    case WILD_RESULTS: {
        BattleSetup *setup = env->setup;
        // Applied before the loss test, so what happened in the battle is kept for a lost one as
        // well.
        BattleSetup_ApplyResults(setup, fieldSystem);
        FieldSystem_SubmitBattleRecord(fieldSystem, setup->rankingRecord, setup->result);
        if (env->result != nullptr) {
            *env->result = setup->result;
        }
        // On a loss the env is freed first, since the defeat flow gets none. The function returns
        // 0 because the task is not over: it goes on as the defeat flow.
        if (!BattleResult_IsNotLoss(setup->result)) {
            FreeEnv(env);
            ResetRadar(fieldSystem);
            FieldTask_Change(task, FieldTask_RunDefeatFlow, nullptr);
            return 0;
        }
        Bookkeep(fieldSystem, setup);
        if (IsWildKind(setup->battleType)) {
            TvTopic_RecordBattle(fieldSystem, setup->tvRecord, setup->result);
        }
        // An active radar is reset when its chain count is 0 or the battle ended in neither a win
        // nor a catch. A chain of 5 followed by a win is kept for the WILD_RADAR state; a chain of
        // 5 followed by any other result that is not a loss is reset here.
        if (radar != nullptr && GrassRadar_IsActive(radar)
            && (GrassRadar_GetChainCount(radar) == 0 || BattleResult_IsNotWinOrCatch(setup->result))) {
            GrassRadar_Reset(radar);
        }
        Open(task, env);
        break;
    }
    case WILD_FADE_IN:
        // Needs the setup, which is why the env lives on to the last state although the battle's
        // results were applied earlier.
        FieldSystem_UpdateRoamersAfterBattle(fieldSystem, env->setup);
        FadeIn(task, env);
        break;
    case WILD_RADAR:
        if (radar != nullptr && GrassRadar_IsActive(radar)) {
            // The patches are chosen from this battle's result and then get their effects. The
            // final state waits for those effects to end.
            GrassRadar_ChooseChainPatches(fieldSystem, env->setup->result, radar);
            GrassRadar_AddPatchEffects(fieldSystem, radar);
        }
        break;
    default:
        // Returning here without advancing the state makes the task come back to this test on each
        // run. The objects stay paused until the patch effects are done.
        if (radar != nullptr && GrassRadar_IsActive(radar) && !GrassRadar_ArePatchEffectsDone(radar)) {
            return 0;
        }
        UnpauseObjects(fieldSystem);
        FreeEnv(env);
        return 1;
    }
    ++*state;
    return 0;
}

// Numbered like the wild states: 0 to 2 belong to RunOpening, and 3 is the first state this task
// handles itself.
enum TrainerState : u32 {
    TRAINER_TRANSITION,
    TRAINER_CLOSE,
    TRAINER_BATTLE,
    TRAINER_RESULTS,
    TRAINER_FADE_IN,
    TRAINER_FINISH,
};

// Runs trainer battles and also the wild battles that a script starts (tree, fixed, marked and
// scripted). Unlike WildBattleTask it does not enter the defeat flow on a loss but ends, so that
// the caller can act on the result word.
s32 TrainerBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (RunOpening(task, env, *state, OPENING_PAUSE)) {
        ++*state;
        return 0;
    }
    switch (*state) {
    case TRAINER_RESULTS: {
        BattleSetup *setup = env->setup;
        BattleSetup_ApplyResults(setup, fieldSystem);
        // This task also serves wild setups, and only those submit a record; a trainer battle
        // skips it.
        if (IsWildKind(setup->battleType)) {
            FieldSystem_SubmitBattleRecord(fieldSystem, setup->rankingRecord, setup->result);
        }
        // Written before the loss is decided: the script reads it either way.
        if (env->result != nullptr) {
            *env->result = setup->result;
        }
        // A loss ends the task here without opening the map, unpausing objects or keeping score.
        // What follows is left to the caller, which has the result word.
        if (!BattleResult_IsNotLoss(setup->result)) {
            FreeEnv(env);
            return 1;
        }
        Bookkeep(fieldSystem, setup);
        // battleStatB holds the last turn count that WriteSetupResults copied in, and the variable
        // gets one more than that: a count of 4 is stored as 5. No variable pointer means nothing
        // is stored.
        if (u16 *stat = FieldSystem_GetVarPointer(fieldSystem, BATTLE_STAT_VAR)) {
            *stat = static_cast<u16>(setup->battleStatB + 1);
        }
        Open(task, env);
        break;
    }
    case TRAINER_FADE_IN:
        UnpauseObjects(fieldSystem);
        FadeIn(task, env);
        break;
    default:
        FreeEnv(env);
        return 1;
    }
    ++*state;
    return 0;
}

bool BoxesAndPartyFull(FieldSystem *fieldSystem)
{
    SaveData *save = fieldSystem->saveData;
    const auto *boxes = static_cast<const BoxStorage *>(SaveData_GetBoxStorage(save));
    // Both tests must hold, because a free place in either the boxes or the party is enough to
    // take another catch.
    return BoxStorage_FindBoxWithSpace(boxes) == kBoxesFull && Party_GetCount(SaveData_GetParty(save)) == PARTY_CAPACITY;
}

u16 CatchingZoneBalls(FieldSystem *fieldSystem)
{
    // Reads the counter in the save each time, so a call after the battle sees its present value
    // and not one remembered from the start.
    return *FieldSaveState_GetCatchingZoneCounter(SaveData_GetFieldSaveState(fieldSystem->saveData));
}

// States 0 to 2 come from RunOpening, 3 applies the results, 4 and 5 come from RunReturn, 6 may
// start a script and 7 ends the task. RunReturn is asked only when RunOpening has declined the
// state, so one step at most is taken per run.
s32 CatchingZoneTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (RunOpening(task, env, *state, OPENING_PAUSE_WILD) || RunReturn(task, env, *state)) {
        ++*state;
        return 0;
    }
    switch (*state) {
    case 3: {
        BattleSetup *setup = env->setup;
        BattleSetup_ApplyResults(setup, fieldSystem);
        if (setup->result == BATTLE_RESULT_CAUGHT) {
            TvData_RecordCatch(fieldSystem->saveData, setup);
        }
        FieldSystem_ScoreBattle(fieldSystem, setup);
        // Out of balls without a catch, the player is moved to the saved special location. This is
        // done in state 3, ahead of state 4, which opens the map again. After a catch with the
        // last ball the player stays, and state 6 starts the script for that case.
        if (CatchingZoneBalls(fieldSystem) == 0 && setup->result != BATTLE_RESULT_CAUGHT) {
            const Location *exit = FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
            // Without a process block there is no map to change: only the place moves.
            if (fieldSystem->processBlock != nullptr) {
                FieldTask_ChangeMap(task, exit);
            } else if (fieldSystem->location != nullptr) {
                *fieldSystem->location = *exit;
            }
        }
        FieldSystem_JournalBattle(fieldSystem, setup);
        break;
    }
    case 6:
        // With balls left, a script runs only if there is no room for another catch. With none
        // left a script runs in any case, chosen by whether the last battle ended in a catch, so
        // the setup must still exist here.
        if (CatchingZoneBalls(fieldSystem) != 0) {
            if (BoxesAndPartyFull(fieldSystem)) {
                ScriptManager_StartAsChildTask(task, SCRIPT_CATCHING_ZONE_BOXES_FULL, nullptr, nullptr);
            }
        } else {
            ScriptManager_StartAsChildTask(task,
                env->setup->result == BATTLE_RESULT_CAUGHT ? SCRIPT_CATCHING_ZONE_LAST_CATCH
                                                            : SCRIPT_CATCHING_ZONE_OUT_OF_BALLS,
                nullptr, nullptr);
        }
        break;
    default:
        FreeEnv(env);
        return 1;
    }
    ++*state;
    return 0;
}

// Follows the same states as the zone task up to 5 but needs no state 6: the final state itself
// decides between ending and handing over to a script.
s32 ParkBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (RunOpening(task, env, *state, OPENING_PAUSE_WILD) || RunReturn(task, env, *state)) {
        ++*state;
        return 0;
    }
    switch (*state) {
    case 3:
        BattleSetup_ApplyResults(env->setup, fieldSystem);
        // The park is told of the result before the last state asks it how many balls are left.
        MigrationPark_OnBattleEnd(fieldSystem, env->setup);
        FieldSystem_ScoreBattle(fieldSystem, env->setup);
        break;
    default:
        FreeEnv(env);
        // The count comes from the park and not from the setup, so it can be read after the env is
        // freed. With 0 balls the script takes this task's place, and 0 is returned because the
        // task carries on as that script.
        if (MigrationPark_GetBallsLeft() != 0) {
            return 1;
        }
        ScriptManager_ReplaceTask(task, SCRIPT_PARK_OUT_OF_BALLS, nullptr);
        return 0;
    }
    ++*state;
    return 0;
}

// The states run 0 to 2, 3, 4 and 5, then the end at 6. State 3 passes without applying anything,
// so the demonstration leaves no score, journal entry or battle result behind.
s32 CatchDemoTask(FieldTask *task)
{
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    // State 3, the results, has nothing to keep.
    if (RunOpening(task, env, *state, OPENING_PAUSE) || *state == 3 || RunReturn(task, env, *state)) {
        ++*state;
        return 0;
    }
    FreeEnv(env);
    return 1;
}

// Runs as a direct child of a caller's task or under LinkRoomTask, and frees the env in both
// cases. It pauses no objects, so it has none to unpause, and it opens the map without a fade in.
s32 LinkBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (RunOpening(task, env, *state, OPENING_PLAIN)) {
        ++*state;
        return 0;
    }
    switch (*state) {
    case 3:
        // Only the link record, the index and the score are kept from a link battle; the full
        // results are not applied here.
        FieldSystem_RecordLinkBattleResult(env->setup->result, fieldSystem);
        BattleSetup_CopyIndexToSave(env->setup, fieldSystem);
        AddScore(fieldSystem, kScoreLinkBattle);
        Open(task, env);
        break;
    default:
        FreeEnv(env);
        return 1;
    }
    ++*state;
    return 0;
}

// Wraps LinkBattleTask and does the cleaning up that has to wait until that child is over.
s32 LinkRoomTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        // The child gets this task's own env and frees it at its end. After this call the env
        // belongs to the child, so state 1 must not touch it. If the child cannot be made, the env
        // is freed here and state 1 still runs its cleanup.
        if (FieldTask_Call(task, LinkBattleTask, env) == nullptr) {
            FreeEnv(env);
        }
        *state = 1;
        return 0;
    }
    // StartLinkRoom creates the recording. It can be dropped only now, once the battle is
    // finished, and the test skips the free if none exists.
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    LinkRoom_OnBattleEnd(fieldSystem);
    return 1;
}

// Has no transition and never closes or opens a map, so it does not use RunOpening. It stores the
// sound scene and starts the battle music itself, which TransitionTask does for the other kinds.
s32 ClubBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<BattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        Sound_StoreScene(0);
        Sound_SetSceneAndPlayBgm(kBattleScene, env->music, 1);
        FieldTask_RunBattle(task, env->setup);
        break;
    case 1:
        FieldSystem_RecordLinkBattleResult(env->setup->result, fieldSystem);
        BattleSetup_CopyIndexToSave(env->setup, fieldSystem);
        AddScore(fieldSystem, kScoreLinkBattle);
        break;
    default:
        FreeEnv(env);
        // Releases the recording that FieldTask_StartClubLinkBattle created.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        return 1;
    }
    ++*state;
    return 0;
}

// The flag is read once, when the battle starts. Leaving the zone during the battle does not
// change which task finishes it.
FieldTaskFunc WildShapeFor(FieldSystem *fieldSystem)
{
    return FieldSystem_CheckFlag(fieldSystem, CATCHING_ZONE_FLAG) ? CatchingZoneTask : WildBattleTask;
}

u32 WildShapeId(FieldTaskFunc function)
{
    // Worked out from the chosen task and not from the flag again, so the logged shape always
    // agrees with the task that runs.
    return function == CatchingZoneTask ? BATTLE_SHAPE_CATCHING_ZONE : BATTLE_SHAPE_WILD;
}

// Hands the setup to a child task of the shape; frees it when that fails.
void CallShape(FieldTask *task, BattleSetup *setup, u32 *result, FieldTaskFunc shape, u32 shapeId)
{
    BattleEnv *env = NewEnvOrFreeSetup(setup, result, shapeId);
    // The setup is given away whatever happens: NewEnvOrFreeSetup frees it if there is no env,
    // FreeEnv if the child task cannot be made, and the child at its end. Callers must not use it
    // after this function.
    if (env != nullptr && FieldTask_Call(task, shape, env) == nullptr) {
        FreeEnv(env);
    }
}

BattleSetup *NewFromField(FieldSystem *fieldSystem, u32 type)
{
    BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, type);
    if (setup != nullptr) {
        BattleSetup_InitFromFieldSystem(setup, fieldSystem);
    }
    return setup;
}

// Common part of the fixed wild starters: resets the radar's chain, builds a wild setup and puts
// the given species and level in it. Returns null if no setup could be made, and then nothing has
// been counted.
BattleSetup *NewFixedWild(FieldTask *task, u32 species, u32 level, u32 flag)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    ResetRadar(fieldSystem);
    BattleSetup *setup = NewFromField(fieldSystem, BATTLE_TYPE_WILD);
    if (setup == nullptr) {
        return nullptr;
    }
    WildEncounter_SetupFixedBattle(fieldSystem, setup, species, level);
    if (flag != 0) {
        setup->specialFlags |= BATTLE_SPECIAL_SCRIPT;
    }
    // Counted here because these battles run under TrainerBattleTask, whose opening does not count
    // wild battles.
    CountGameRecord(fieldSystem, WILD_BATTLE_GAME_RECORD);
    return setup;
}

u32 CurrentMap(const FieldSystem *fieldSystem)
{
    // A field without a location gives map 0, which lies outside the facility range tested in
    // FieldTask_StartTrainerBattle.
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

// The first creature of party slot 1, the opposing side, or null when that party is empty. Callers
// have to handle the null.
CreatureRecord *WildCreature(BattleSetup *setup)
{
    return Party_GetCount(setup->parties[1]) != 0 ? Party_GetCreature(setup->parties[1], 0) : nullptr;
}

// Packs an encounter into one word: species in bits 0 to 10, the second value in bits 11 to 18,
// the time of day in bits 19 to 21 and the caught flag in bit 22. Species 25 with value 3, time 2
// and a catch gives 25 + 6144 + 1048576 + 4194304 = 5249049. The masks keep a value that is too
// large out of its neighbour's bits.
u32 JournalWord(const CreatureRecord *creature, u32 timeOfDay, bool caught)
{
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const u32 value = Creature_GetValue(creature, kJournalField, nullptr);
    return (species & 0x7FF) | (value & 0xFF) << 11 | (timeOfDay & 7) << 19 | (caught ? 1u : 0u) << 22;
}

// Writes nothing if there is no creature, no journal page or no memory for the entry. Once added,
// the entry is not freed here.
void JournalCreature(FieldSystem *fieldSystem, const CreatureRecord *creature, u32 timeOfDay, bool caught)
{
    if (creature == nullptr || fieldSystem->journalPage == nullptr) {
        return;
    }
    JournalEntry *entry = JournalEntry_New(HEAP_ID_BATTLE_SETUP);
    if (entry == nullptr) {
        return;
    }
    entry->word = JournalWord(creature, timeOfDay, caught);
    Journal_AddEntry(static_cast<JournalPage *>(fieldSystem->journalPage), entry, JOURNAL_ENTRY_ENCOUNTER);
}

void ScoreCatch(FieldSystem *fieldSystem, const BattleSetup *setup)
{
    // Uses the party named by caughtSlot, but falls back to slot 1 when that number is out of
    // range or its party is empty. If slot 1 has no creature either, the species stays 0 and the
    // regional number of 0 decides the score.
    const Party *party = setup->caughtSlot < BATTLE_SETUP_SLOTS ? setup->parties[setup->caughtSlot] : nullptr;
    if (party == nullptr || Party_GetCount(party) == 0) {
        party = setup->parties[1];
    }
    u32 species = 0;
    if (party != nullptr && Party_GetCount(party) != 0) {
        species = Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr);
    }
    AddScore(fieldSystem, Species_GetRegionalNumber(species) == 0 ? kScoreCatchUnindexed : kScoreCatch);
}

} // namespace

void FieldTask_PlayEncounterTransition(FieldTask *task, u32 effect, u32 music)
{
    auto *env = static_cast<TransitionEnv *>(Heap_AllocFromTail(HEAP_ID_BATTLE_SETUP, sizeof(TransitionEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = { 0, 0, effect, music };
    // TransitionTask frees the env when it ends, so it is freed here only if that task was never
    // made. In that case the caller goes on to its next state without a transition.
    if (FieldTask_Call(task, TransitionTask, env) == nullptr) {
        Heap_Free(env);
    }
}

// Runs the battle as a child of the given task. The setup stays with the caller, who must keep it
// alive until the child has ended and then read the results from it.
void FieldTask_RunBattle(FieldTask *task, BattleSetup *setup)
{
    auto *env = static_cast<RunBattleEnv *>(Heap_AllocFromTail(HEAP_ID_BATTLE_SETUP, sizeof(RunBattleEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = { 0, setup, nullptr };
    if (FieldTask_Call(task, RunBattleTask, env) == nullptr) {
        Heap_Free(env);
    }
}

// Link and facility battles never score. Wild ones score a win or a catch, trainer ones only a
// win, zone and park ones only a catch.
void FieldSystem_ScoreBattle(FieldSystem *fieldSystem, const BattleSetup *setup)
{
    const u32 type = setup->battleType;
    if ((type & (BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY)) != 0) {
        return;
    }
    if (IsWildKind(type)) {
        if (setup->result == BATTLE_RESULT_WON) {
            AddScore(fieldSystem, kScoreWildWin);
        } else if (setup->result == BATTLE_RESULT_CAUGHT) {
            ScoreCatch(fieldSystem, setup);
        }
        return;
    }
    if ((type & (BATTLE_TYPE_TRAINER | BATTLE_TYPE_TWO_OPPONENTS)) != 0) {
        if (setup->result == BATTLE_RESULT_WON) {
            AddScore(fieldSystem, kScoreTrainerWin);
        }
    } else if ((type & (BATTLE_TYPE_CATCHING_ZONE | BATTLE_TYPE_PARK)) != 0 && setup->result == BATTLE_RESULT_CAUGHT) {
        ScoreCatch(fieldSystem, setup);
    }
}

// Writes at most one entry per battle. Park battles are left out here although they can score.
void FieldSystem_JournalBattle(FieldSystem *fieldSystem, BattleSetup *setup)
{
    const u32 type = setup->battleType;
    if ((type & (BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY | BATTLE_TYPE_PARK)) != 0) {
        return;
    }
    if (IsWildKind(type) || type == BATTLE_TYPE_CATCHING_ZONE) {
        if (setup->result == BATTLE_RESULT_WON) {
            // The count goes up before the comparison, so with a limit of N the first N wins leave
            // no entry and win N + 1 is the first to be written. Nothing here sets the count back,
            // so the wins after it are written too.
            fieldSystem->wildWinCount++;
            if (fieldSystem->wildWinCount > WILD_WINS_BEFORE_JOURNAL) {
                JournalCreature(fieldSystem, WildCreature(setup), setup->timeOfDay, false);
            }
        } else if (setup->result == BATTLE_RESULT_CAUGHT && setup->caughtSlot < BATTLE_SETUP_SLOTS
            && Party_GetCount(setup->parties[setup->caughtSlot]) != 0) {
            // The caught creature is taken strictly from caughtSlot. Unlike ScoreCatch there is no
            // fallback to slot 1, so a slot out of range or an empty party gives no entry.
            JournalCreature(fieldSystem, Party_GetCreature(setup->parties[setup->caughtSlot], 0), setup->timeOfDay,
                true);
        }
        return;
    }
    if ((type & (BATTLE_TYPE_TRAINER | BATTLE_TYPE_TWO_OPPONENTS)) != 0 && setup->result == BATTLE_RESULT_WON
        && fieldSystem->journalPage != nullptr) {
        // The page is tested before the entry is made, so no entry is allocated without a journal
        // to take it. Only the trainer in slot 1 is named, even when there were two opponents.
        Journal_AddEntry(static_cast<JournalPage *>(fieldSystem->journalPage),
            JournalEntry_NewTrainerBattle(setup->trainerIds[1], setup->mapId, HEAP_ID_BATTLE_SETUP),
            JOURNAL_ENTRY_TRAINER_BATTLE);
    }
}

void FieldSystem_RecordLinkBattleResult(u32 result, FieldSystem *fieldSystem)
{
    // Only the low four bits decide, so flags above them do not matter: 0x12 gives code 2, a loss.
    // Codes 1 and 6 count as a win, 2 and 5 as a loss, and any other code changes neither count.
    const u32 code = result & 0x0F;
    if (code == 1 || code == 6) {
        LinkBattleRecord_AddWin(fieldSystem->saveData);
    } else if (code == 2 || code == 5) {
        LinkBattleRecord_AddLoss(fieldSystem->saveData);
    }
}

// Takes the setup over in every case: it is freed here if the battle cannot be prepared, otherwise
// by the task at its end. The caller must not use it again.
void FieldSystem_StartWildBattle(FieldSystem *fieldSystem, BattleSetup *setup)
{
    if (fieldSystem == nullptr || setup == nullptr) {
        Debug_AssertFailed();
        BattleSetup_Free(setup);
        return;
    }
    const FieldTaskFunc shape = WildShapeFor(fieldSystem);
    if (BattleEnv *env = NewEnvOrFreeSetup(setup, nullptr, WildShapeId(shape))) {
        FieldTask_Start(fieldSystem, shape, env);
    }
}

// Like FieldSystem_StartWildBattle, but the battle takes the place of a task that is already
// running instead of starting a new one.
void FieldTask_ChangeToWildBattle(FieldSystem *fieldSystem, FieldTask *task, BattleSetup *setup)
{
    if (fieldSystem == nullptr || task == nullptr || setup == nullptr) {
        Debug_AssertFailed();
        BattleSetup_Free(setup);
        return;
    }
    const FieldTaskFunc shape = WildShapeFor(fieldSystem);
    if (BattleEnv *env = NewEnvOrFreeSetup(setup, nullptr, WildShapeId(shape))) {
        FieldTask_Change(task, shape, env);
    }
}

void FieldSystem_StartParkBattle(FieldSystem *fieldSystem, BattleSetup *setup)
{
    if (fieldSystem == nullptr || setup == nullptr) {
        Debug_AssertFailed();
        BattleSetup_Free(setup);
        return;
    }
    // The shape is fixed: the catching zone flag is not asked, unlike for the wild starters.
    if (BattleEnv *env = NewEnvOrFreeSetup(setup, nullptr, BATTLE_SHAPE_PARK)) {
        FieldTask_Start(fieldSystem, ParkBattleTask, env);
    }
}

void FieldTask_StartTreeBattle(FieldTask *task, u32 *result)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    ResetRadar(fieldSystem);
    BattleSetup *setup = NewFromField(fieldSystem, BATTLE_TYPE_WILD);
    if (setup == nullptr) {
        return;
    }
    // Set after NewFromField, so that these zeros replace the background and terrain the field
    // would give.
    setup->background = 0;
    setup->terrain = 0;
    WildEncounter_SetupTreeBattle(fieldSystem, setup);
    CountGameRecord(fieldSystem, WILD_BATTLE_GAME_RECORD);
    // Uses the trainer shape for a wild battle so that a loss comes back to the calling task
    // through the result word.
    CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
}

void FieldTask_StartFixedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (BattleSetup *setup = NewFixedWild(task, species, level, flag)) {
        CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
    }
}

void FieldTask_StartFixedWildBattleMarked(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    BattleSetup *setup = NewFixedWild(task, species, level, flag);
    if (setup == nullptr) {
        return;
    }
    // If the opposing party is empty there is nothing to mark, and the battle is started all the
    // same.
    if (CreatureRecord *wild = WildCreature(setup)) {
        const u32 mark = 1;
        Creature_SetValue(wild, kMarkField, &mark);
    }
    CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
}

void FieldTask_StartScriptedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Passes 0 for the flag because the script bit is set further down, next to the other special
    // flag; the outcome is the same as passing it on.
    BattleSetup *setup = NewFixedWild(task, species, level, 0);
    if (setup == nullptr) {
        return;
    }
    CreatureRecord *wild = WildCreature(setup);
    // The species is read back from the finished creature. Its form is brought in line with its
    // item here, before the battle starts.
    if (wild != nullptr && Creature_GetValue(wild, CREATURE_VALUE_SPECIES, nullptr) == kHeldItemOrbSpecies) {
        Creature_UpdateItemForm(wild);
    }
    if (flag != 0) {
        setup->specialFlags |= BATTLE_SPECIAL_SCRIPT;
    }
    setup->specialFlags |= BATTLE_SPECIAL_SCRIPTED_WILD;
    // Replaces the terrain taken from the field, so it has to come after NewFixedWild. The
    // transition effect and music are read later, in CallShape, from the setup as changed here.
    setup->terrain = kScriptedTerrain;
    CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
}

void FieldTask_StartSingleTrainerBattle(FieldTask *task, u32 trainerId, u32 heapId, u32 *result)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    BattleSetup *setup = NewFromField(fieldSystem, BATTLE_TYPE_TRAINER);
    if (setup == nullptr) {
        return;
    }
    // The id must be in its slot before BattleSetup_LoadTrainers runs, since that call gets only
    // the setup to learn which trainers to load.
    setup->trainerIds[1] = trainerId;
    BattleSetup_LoadTrainers(setup, fieldSystem->saveData, heapId);
    CountGameRecord(fieldSystem, TRAINER_BATTLE_RECORD);
    CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
}

void FieldTask_StartTrainerBattle(FieldTask *task, u16 trainerA, u16 trainerB, u16 partner, u32 heapId, u32 *result)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    ResetRadar(fieldSystem);
    // The battle type follows from the three ids, so it is settled before the setup is made.
    BattleSetup *setup = NewFromField(fieldSystem, TrainerBattle_ChooseType(trainerA, trainerB, partner));
    if (setup == nullptr) {
        return;
    }
    // Slots 1 and 3 hold the two opponents and slot 2 the partner, so trainerB goes in slot 3 and
    // not next to trainerA.
    setup->trainerIds[1] = trainerA;
    setup->trainerIds[2] = partner;
    setup->trainerIds[3] = trainerB;
    const s32 mapId = static_cast<s32>(CurrentMap(fieldSystem));
    if (mapId >= kFacilityMapFirst && mapId <= kFacilityMapLast) {
        setup->specialFlags |= BATTLE_SPECIAL_FACILITY_MAP;
    }
    BattleSetup_LoadTrainers(setup, fieldSystem->saveData, heapId);
    CountGameRecord(fieldSystem, TRAINER_BATTLE_RECORD);
    CallShape(task, setup, result, TrainerBattleTask, BATTLE_SHAPE_TRAINER);
}

void FieldTask_StartCatchDemo(FieldTask *task)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Has a builder of its own in place of NewFromField. No game record is counted and no result
    // word is passed on.
    BattleSetup *setup = BattleSetup_NewCatchDemo(HEAP_ID_BATTLE_SETUP, FieldTask_GetFieldSystem(task));
    if (setup != nullptr) {
        CallShape(task, setup, nullptr, CatchDemoTask, BATTLE_SHAPE_DEMO);
    }
}

// Runs the link battle as a child of the given task, without LinkRoomTask around it, so no
// recording is created here.
void FieldTask_StartLinkBattle(FieldTask *task, const u8 *selection, u32 battleType)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, battleType);
    if (setup == nullptr) {
        return;
    }
    BattleSetup_InitForLinkWithOwnParty(setup, FieldTask_GetFieldSystem(task), selection);
    CallShape(task, setup, nullptr, LinkBattleTask, BATTLE_SHAPE_LINK);
}

// Gives the number a recording is filed under: a base for the battle type, plus one for the
// presence of rules, plus the index of the built-in set. A double battle under built-in set 2
// gives 7 + 1 + 2 = 10; without rules it gives 7.
u32 EntryRules_GetRecordingKind(const EntryRules *rules, u32 battleType)
{
    // The partner bit is tested first, so a type with both bits gets 14 and not 7.
    const u32 base = (battleType & BATTLE_TYPE_PARTNER) != 0 ? 14 : (battleType & BATTLE_TYPE_DOUBLE) != 0 ? 7 : 0;
    if (rules == nullptr) {
        return base;
    }
    u32 index = EntryRules_FindBuiltIn(rules);
    // Any index past the built-in sets is brought down to one shared value. The bases lie 7 apart,
    // so a built-in count above 5 would let one group's numbers run into the next.
    if (index > ENTRY_RULES_BUILT_IN_COUNT) {
        index = ENTRY_RULES_BUILT_IN_COUNT;
    }
    return base + 1 + index;
}

static void StartLinkRoom(FieldSystem *fieldSystem, BattleSetup *setup)
{
    // The recording has to exist before the battle starts; LinkRoomTask frees it after the battle.
    BattleRecording_CreateEmpty(HEAP_ID_BATTLE_SETUP);
    setup->recordingKind = static_cast<u8>(
        EntryRules_GetRecordingKind(static_cast<const EntryRules *>(fieldSystem->entryRules), setup->battleType));
    if (BattleEnv *env = NewEnvOrFreeSetup(setup, nullptr, BATTLE_SHAPE_LINK)) {
        FieldTask_Start(fieldSystem, LinkRoomTask, env);
    }
}

void FieldSystem_StartLinkBattleWithSelection(FieldSystem *fieldSystem, const u8 *selection, u32 battleType)
{
    // No setup exists yet at this point, so unlike in the wild starters there is nothing to free.
    if (fieldSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, battleType)) {
        BattleSetup_InitForLinkWithOwnParty(setup, fieldSystem, selection);
        StartLinkRoom(fieldSystem, setup);
    }
}

void FieldSystem_StartLinkBattleWithParty(FieldSystem *fieldSystem, const Party *party, u32 battleType)
{
    if (fieldSystem == nullptr || party == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, battleType)) {
        // Uses the party it is given and passes no selection, where the starter above works from
        // the player's own party and a selection.
        BattleSetup_InitForLinkWithParty(setup, fieldSystem, party, nullptr);
        StartLinkRoom(fieldSystem, setup);
    }
}

// The second parameter is unnamed and ignored. The kind is 0, 1 or anything higher, and each value
// above 1 is treated alike.
void FieldTask_StartClubLinkBattle(FieldTask *task, u32, u32 level, u32 kind)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    const u32 type = kind == 0 ? 5 : kind == 1 ? 7 : 0x8F;
    BattleSetup *setup = BattleSetup_New(HEAP_ID_BATTLE_SETUP, type);
    if (setup == nullptr) {
        return;
    }
    // These are the same bases that EntryRules_GetRecordingKind gives for play without rules, so
    // the two functions have to be changed together.
    setup->recordingKind = static_cast<u8>(kind == 0 ? 0 : kind == 1 ? 7 : 14);
    if (kind > 1) {
        // Only the highest kind has loaded trainers, placed in the opposing slots 1 and 3. The ids
        // are set before the load that reads them.
        setup->trainerIds[1] = 1;
        setup->trainerIds[3] = 2;
        BattleSetup_LoadTrainers(setup, fieldSystem->saveData, HEAP_ID_BATTLE_SETUP);
    }
    BattleSetup_InitForLinkWithLevel(setup, fieldSystem, level);
    BattleRecording_CreateEmpty(HEAP_ID_BATTLE_SETUP);
    CallShape(task, setup, nullptr, ClubBattleTask, BATTLE_SHAPE_LINK);
    // NewEnv does not write the level, so it is logged here by itself. Starts of other kinds leave
    // this field as it was.
    sLog.level = level;
}

const BattleStartLog *BattleStart_GetLog()
{
    // Points to the live log and not to a copy: its contents change with the next battle start.
    return &sLog;
}

namespace {

// Fills a flat view of the setup for battle code. The view is cleared first, so with a null setup
// the caller gets false and an empty view. Several fields go by another name on each side, such as
// evolutionSlots for battleStatA and exchangeWords for linkOrder.
bool ReadSetup(const BattleSetup *setup, BattleSetupView *view)
{
    *view = {};
    if (setup == nullptr) {
        return false;
    }
    view->battleType = setup->battleType;
    for (u32 i = 0; i < BATTLE_SETUP_SLOTS; i++) {
        view->parties[i] = setup->parties[i];
        view->trainerInfos[i] = setup->trainerInfos[i];
        view->voiceRecordings[i] = setup->voiceRecordings[i];
        view->trainerIds[i] = setup->trainerIds[i];
        // Points into the setup itself, so the view must not be used after the setup is freed. A
        // record written by WriteSetupTrainerRecord shows through it at once.
        view->trainers[i] = reinterpret_cast<const u8 *>(&setup->trainers[i]);
        view->standNo[i] = setup->standNumbers[i];
        view->playbackBytes[i] = setup->playbackBytes[i];
    }
    view->bag = setup->bag;
    view->bagCursor = setup->bagCursor;
    view->indexProgress = setup->indexProgress;
    view->boxStorage = setup->boxStorage;
    view->watchData = setup->watchData;
    view->options = setup->options;
    view->gameRecords = setup->gameRecords;
    view->tvRecord = setup->tvRecord;
    view->background = setup->background;
    view->terrain = setup->terrain;
    view->placeNameId = setup->placeNameId;
    view->timeOfDay = setup->timeOfDay;
    view->evolutionLocation = setup->mapBattleEffect;
    view->contestPagesUnlocked = setup->contestPagesUnlocked;
    view->storageMsgVariant = setup->flag2430;
    view->fieldWeather = setup->weather;
    view->battleParam = setup->rulesFlag;
    view->specialBallCount = setup->ballCount;
    view->randomSeed = setup->randomSeed;
    view->recordFlags = setup->specialFlags;
    view->ownNetId = setup->ownNetId;
    view->result = setup->result;
    view->evolutionSlots = setup->battleStatA;
    view->globeData = setup->globeData;
    for (u32 i = 0; i < BATTLE_SETUP_SLOTS; i++) {
        view->exchangeWords[i] = setup->linkOrder[i];
    }
    view->profileRecords = static_cast<u8 *>(setup->linkContacts);
    view->resultScreenByte = setup->recordingKind;
    view->saveData = setup->saveData;
    view->journalPage = setup->journalPage;
    view->onLinkRoomMap = Map_IsId466(setup->mapId) ? 1 : 0;
    return true;
}

// Brings the battle's outcome back into the setup, where the field tasks find it in their results
// state. A null on either side leaves everything unchanged.
void WriteSetupResults(BattleSetup *setup, const BattleSetupResults *results)
{
    if (setup == nullptr || results == nullptr) {
        return;
    }
    setup->randomSeed = results->randomSeed;
    setup->specialFlags = results->recordFlags;
    setup->result = results->result;
    setup->caughtSlot = results->caughtBattler;
    setup->ballCount = results->specialBallCount;
    setup->battleStatA = results->evolutionSlots;
    // These three are added to what is already there, while the other fields are overwritten: a
    // counter of 10 with 4 more turns becomes 14. Calling this twice for one battle would count
    // them double.
    setup->battleCounters[0] += results->addTurns;
    setup->battleCounters[1] += results->addFaints;
    setup->battleCounters[2] += results->addDamage;
    setup->battleStatB = results->lastTurnCount;
    setup->recordedFlag = results->playbackStopped;
}

void WriteSetupEvolutionSlots(BattleSetup *setup, u32 mask)
{
    if (setup != nullptr) {
        setup->battleStatA = mask;
    }
}

void WriteSetupExchangeWord(BattleSetup *setup, u32 netId, u32 value)
{
    // A network id outside the slots is ignored, which keeps the write inside the array.
    if (setup != nullptr && netId < BATTLE_SETUP_SLOTS) {
        setup->linkOrder[netId] = value;
    }
}

void WriteSetupTrainerRecord(BattleSetup *setup, u32 slot, const u8 *record)
{
    if (setup != nullptr && slot < BATTLE_SETUP_SLOTS && record != nullptr) {
        // The record arrives as plain bytes with no length, so its agreed size is checked against
        // the struct when compiling. If the struct changes size, the build stops here instead of
        // the copy reading too much or too little.
        static_assert(sizeof setup->trainers[0] == BATTLE_TRAINER_RECORD_SIZE);
        std::memcpy(&setup->trainers[slot], record, sizeof setup->trainers[slot]);
    }
}

} // namespace

// Filled by position, so the entries must keep the order of the members in BattleSetupAccess.
// Battle code works on the setup through these functions, while the setup's own layout stays on
// this side.
const BattleSetupAccess BattleStart_SetupAccess = {
    ReadSetup,
    WriteSetupResults,
    WriteSetupEvolutionSlots,
    BattleTvRecord_Fill,
    WriteSetupExchangeWord,
    WriteSetupTrainerRecord,
};
