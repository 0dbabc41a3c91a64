#pragma once
// Trainer battles started from scripts: the battle kind chosen from the two
// trainers and the partner, the setup (heap of the caller's choosing) with
// the trainers loaded, game record 8, and the trainer-battle task as a child
// of the script's task. The task clears the result word, closes the map,
// runs the battle, writes the result code and, unless the player lost
// (codes 2 and 3), reopens the map; a lost battle leaves the map closed for
// the defeat flow (defeat_flow.h).
//
// Bounds: the battle application comes later; until then a stand-in battle
// ends in the frame after it starts with result 1, or as a hook handed in
// through TrainerBattle_SetStandIn decides. A field without a running map
// skips the close, reopen and fades. A start without a running task or
// without room on the heaps starts nothing and leaves the result word as it
// was. Main thread only.
//
// Sources: trainer_battle.cpp.
#include "zul/types.h"

struct BattleSetup;
struct FieldTask;

enum TrainerBattleType : u32 {
    TRAINER_BATTLE_SINGLE = 0x01,
    TRAINER_BATTLE_DOUBLE = 0x03,
    TRAINER_BATTLE_TWO_TRAINERS = 0x13,
    TRAINER_BATTLE_TWO_TRAINERS_WITH_PARTNER = 0x4B,
};

enum BattleResultCode : u32 {
    BATTLE_RESULT_NONE = 0,
    BATTLE_RESULT_WON = 1,
    BATTLE_RESULT_LOST = 2,
    BATTLE_RESULT_DRAW_LOST = 3,
    BATTLE_RESULT_CAUGHT = 4,
};

inline constexpr u32 TRAINER_BATTLE_GAME_RECORD = 8;
inline constexpr u32 BATTLE_SPECIAL_FLAG_FACILITY_MAP = 0x80;

// Two different trainers (B not 0): 0x13, or 0x4B with a partner; A equal
// to B: 3; otherwise 1.
u32 TrainerBattle_ChooseType(u16 trainerA, u16 trainerB, u16 partner);
bool TrainerBattle_IsLoss(u32 result);
// The script's questions about a result code: not lost (2, 3), neither
// won nor caught (1, 4), not caught (4).
bool Battle_IsResultWon(u32 result);
bool Battle_IsResultNotWon(u32 result);
bool Battle_IsResultNotCaught(u32 result);

void FieldSystem_StartTrainerBattle(FieldTask *task, u16 trainerA, u16 trainerB, u16 partner, u32 heapId,
    u32 *result);
inline constexpr auto FieldTask_StartTrainerBattle = FieldSystem_StartTrainerBattle;
// One trainer (kind 1), its party built on the heap.
inline void FieldTask_CallSingleTrainerBattle(FieldTask *task, u16 trainerId, u32 heapId, u32 *result)
{
    FieldSystem_StartTrainerBattle(task, trainerId, 0, 0, heapId, result);
}
inline constexpr auto FieldTask_StartSingleTrainerBattle = FieldTask_CallSingleTrainerBattle;

// The stand-in battle: called once a frame from the frame after the start
// (frame counts from 0) with the battle's setup; 0 while the battle goes
// on, else its result code. Null: result 1 at frame 0.
using TrainerBattleStandIn = u32 (*)(const BattleSetup *setup, u32 frame);
void TrainerBattle_SetStandIn(TrainerBattleStandIn standIn);
