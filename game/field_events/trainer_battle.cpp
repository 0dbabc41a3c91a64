/*
 * Starts trainer battles from a script's task and answers questions about their result codes. The
 * start call builds a setup and an environment on the heap and hands both to a child task, which
 * steps through closing the map, running the battle, reporting the result and reopening the map.
 * From then on the task owns the two blocks and frees them on each way out. The battle itself is a
 * replaceable hook shared by all battles.
 */
#include "game/field_events/trainer_battle.h"

#include "game/data/game_records.h"
#include "game/field/battle_setup.h"
#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/grass_radar.h"
#include "game/field/input_stand_ins.h"
#include "game/field_events/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr s32 kFacilityMapFirst = 573;
constexpr s32 kFacilityMapLast = 583;

TrainerBattleStandIn sStandIn;

enum TrainerBattleState : u32 {
    STATE_CLOSE,
    STATE_BATTLE,
    STATE_RESULT,
    STATE_FADE_IN,
    STATE_FINISH,
};

// The transition's effect and music and the link word stay 0 until the
// encounter transition and the battle application come.
struct TrainerBattleEnv {
    u32 *result;
    u32 transitionEffect;
    u32 battleMusic;
    u32 linkWord;
    BattleSetup *setup;
    u32 frame;
    u32 code;
    // Remembers that this task closed the map, so that the later steps reopen and fade in only
    // what it closed.
    bool closedMap;
};

// The setup goes first, since its pointer is read from the environment.
void FreeEnv(TrainerBattleEnv *env)
{
    Heap_Free(env->setup);
    Heap_Free(env);
}

// The hook is looked up on every frame, so changing it affects a battle already under way.
u32 RunStandIn(const BattleSetup *setup, u32 frame)
{
    return sStandIn != nullptr ? sStandIn(setup, frame) : BATTLE_RESULT_WON;
}

MapObjectManager *ObjectsOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

// A field made without its process block (tests, link rooms) runs no map.
bool MapRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock != nullptr && FieldSystem_IsMapProcessRunning(fieldSystem);
}

// Returns 0 to be run again and 1 when finished. Each state does its part and leaves the next to a
// later run.
s32 TrainerBattleTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<TrainerBattleEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case STATE_CLOSE:
        if (ObjectsOf(fieldSystem) != nullptr) {
            MapObjectManager_PauseAll(ObjectsOf(fieldSystem));
        }
        // The fade stands in for the encounter transition, which ends black.
        if (MapRunning(fieldSystem)) {
            FieldTask_FadeOutAndCloseMap(task);
            env->closedMap = true;
        }
        *state = STATE_BATTLE;
        return 0;
    case STATE_BATTLE:
        // The count goes up after the call, so the hook sees 0 first. While it answers
        // BATTLE_RESULT_NONE the state stays here.
        env->code = RunStandIn(env->setup, env->frame++);
        if (env->code == BATTLE_RESULT_NONE) {
            return 0;
        }
        env->setup->result = env->code;
        *state = STATE_RESULT;
        return 0;
    case STATE_RESULT:
        // The caller's result word is written here, long after the start call returned, so the
        // pointer must stay valid until then.
        if (env->result != nullptr) {
            *env->result = env->code;
        }
        // A loss ends the task early, with the map objects still paused as well as the map closed.
        if (TrainerBattle_IsLoss(env->code)) {
            FreeEnv(env);
            return 1;
        }
        if (env->closedMap) {
            FieldTask_OpenMap(task);
        }
        *state = STATE_FADE_IN;
        return 0;
    case STATE_FADE_IN:
        if (ObjectsOf(fieldSystem) != nullptr) {
            MapObjectManager_UnpauseAll(ObjectsOf(fieldSystem));
        }
        if (env->closedMap) {
            FieldTask_FadeIn(task);
        }
        *state = STATE_FINISH;
        return 0;
    default:
        FreeEnv(env);
        return 1;
    }
}

bool OnFacilityMap(const FieldSystem *fieldSystem)
{
    if (fieldSystem->location == nullptr) {
        return false;
    }
    const s32 mapId = fieldSystem->location->mapId;
    return mapId >= kFacilityMapFirst && mapId <= kFacilityMapLast;
}

} // namespace

// The partner counts only beside two different trainers: 5, 7 with partner 2 gives the partner
// kind, while 5, 0 with partner 2 is still a single battle.
u32 TrainerBattle_ChooseType(u16 trainerA, u16 trainerB, u16 partner)
{
    if (trainerB != 0 && trainerB != trainerA) {
        return partner != 0 ? TRAINER_BATTLE_TWO_TRAINERS_WITH_PARTNER : TRAINER_BATTLE_TWO_TRAINERS;
    }
    return trainerA == trainerB ? TRAINER_BATTLE_DOUBLE : TRAINER_BATTLE_SINGLE;
}

// Anything but a loss passes, including BATTLE_RESULT_CAUGHT and BATTLE_RESULT_NONE. It is not the
// opposite of Battle_IsResultNotWon: for BATTLE_RESULT_NONE both are true.
bool Battle_IsResultWon(u32 result)
{
    return result != BATTLE_RESULT_LOST && result != BATTLE_RESULT_DRAW_LOST;
}

bool Battle_IsResultNotWon(u32 result)
{
    return result != BATTLE_RESULT_WON && result != BATTLE_RESULT_CAUGHT;
}

bool Battle_IsResultNotCaught(u32 result)
{
    return result != BATTLE_RESULT_CAUGHT;
}

bool TrainerBattle_IsLoss(u32 result)
{
    return result == BATTLE_RESULT_LOST || result == BATTLE_RESULT_DRAW_LOST;
}

void FieldSystem_StartTrainerBattle(FieldTask *task, u16 trainerA, u16 trainerB, u16 partner, u32 heapId,
    u32 *result)
{
    if (task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<TrainerBattleEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(TrainerBattleEnv)));
    auto *setup = static_cast<BattleSetup *>(Heap_AllocFromTail(heapId, sizeof(BattleSetup)));
    // Either allocation may have failed alone, so whichever block exists is given back.
    if (env == nullptr || setup == nullptr) {
        Debug_AssertFailed();
        if (env != nullptr) {
            Heap_Free(env);
        }
        if (setup != nullptr) {
            Heap_Free(setup);
        }
        return;
    }
    std::memset(env, 0, sizeof *env);
    std::memset(setup, 0, sizeof *setup);
    GrassRadar_Reset(FieldSystem_GetGrassRadar(fieldSystem));
    setup->battleType = TrainerBattle_ChooseType(trainerA, trainerB, partner);
    setup->trainerIds[1] = trainerA;
    setup->trainerIds[2] = partner;
    setup->trainerIds[3] = trainerB;
    setup->saveData = fieldSystem->saveData;
    if (OnFacilityMap(fieldSystem)) {
        setup->specialFlags |= BATTLE_SPECIAL_FLAG_FACILITY_MAP;
    }
    // The trainer ids reach the loader only through the setup, so they have to be filled in before
    // this call.
    BattleSetup_LoadTrainers(setup, fieldSystem->saveData, heapId);
    env->setup = setup;
    env->result = result;
    // If no child task could be made, the blocks still belong to this function and are freed here.
    if (FieldTask_Call(task, TrainerBattleTask, env) == nullptr) {
        FreeEnv(env);
        return;
    }
    // Cleared only once the task exists, so a failed start keeps the old value.
    if (result != nullptr) {
        *result = BATTLE_RESULT_NONE;
    }
    if (fieldSystem->saveData != nullptr) {
        // Counts battles started, whatever their outcome.
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), TRAINER_BATTLE_GAME_RECORD);
    }
}

void TrainerBattle_SetStandIn(TrainerBattleStandIn standIn)
{
    sStandIn = standIn;
}
