#pragma once
// The wild, tree, demonstration and chosen-slot battles scripts start,
// until the battle application and its transitions exist (trainer battles:
// trainer_battle.h): each builds its battle setup on heap 11, counts the
// battle in the game records and runs as a child of the script's field
// task. The child writes 0 into the result word at once, lets the battle
// "run" for some frames and then writes the outcome; a test chooses both
// through the seam below (by default 2 frames and result 1, a win). The
// grass radar is reset before the wild and tree battles. A null running
// task, or one that already waits on a child, starts nothing and leaves the
// result word as it was.
//
// Sources: battle_flow_stand_ins.cpp.
#include "zul/types.h"

struct FieldTask;
struct BattleSetup;

inline constexpr u32 BATTLE_TYPE_WILD = 0x000;
inline constexpr u32 BATTLE_TYPE_LINK = 0x004;
inline constexpr u32 BATTLE_TYPE_CATCH_DEMO = 0x400;
inline constexpr u32 BATTLE_SPECIAL_SCRIPT_FLAG = 0x08;
inline constexpr u32 BATTLE_SPECIAL_SCRIPTED = 0xC0;
inline constexpr u32 BATTLE_TERRAIN_NONE = 24;
inline constexpr u32 BATTLE_TERRAIN_SCRIPTED = 23;
inline constexpr u32 GAME_RECORD_WILD_BATTLES = 7;

// Flag 1 sets the setup's special flag 8.
void FieldTask_CallWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
// As the wild battle; the wild creature's value 110 becomes 1.
void FieldTask_CallFatefulWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
// As the wild battle; species 487 takes form 1, special flags gain 0xC0
// and the terrain is 23.
void FieldTask_CallSpecialWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag);
// Against the current special tree's creature at level 5-15, the tree's
// record cleared; special flag 2, terrain 0. A map without a tree gives
// species 0, the empty record.
void FieldTask_CallSpecialEncounterBattle(FieldTask *task, u32 *result);
// Type 0x400: the previous starter of variable 0x4030 at level 5 against
// species 399 at level 2.
void FieldTask_CallCatchingDemo(FieldTask *task);
// The player's side of the chosen slots (6 bytes, slot + 1, 0 unused;
// copied, so the caller may free them).
void FieldTask_CallBattleWithSlots(FieldTask *task, const u8 *chosenSlots, u32 battleType);

inline void FieldTask_StartFixedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    FieldTask_CallWildBattle(task, species, level, result, flag);
}
inline void FieldTask_StartFixedWildBattleMarked(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    FieldTask_CallFatefulWildBattle(task, species, level, result, flag);
}
inline void FieldTask_StartScriptedWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    FieldTask_CallSpecialWildBattle(task, species, level, result, flag);
}
inline void FieldTask_StartTreeBattle(FieldTask *task, u32 *result)
{
    FieldTask_CallSpecialEncounterBattle(task, result);
}
inline void FieldTask_StartCatchDemo(FieldTask *task)
{
    FieldTask_CallCatchingDemo(task);
}

// What the last battle was started with, kept for tests.
struct BattleFlowRecord {
    u32 started; // battles started since the seam was last reset
    u32 battleType;
    u32 specialFlags;
    u32 terrain;
    u32 trainerId;
    u32 playerCount;   // creatures on the player's side
    u32 playerSpecies; // of the player's first creature
    u32 wildSpecies;   // of slot 1's first creature
    u32 wildLevel;
    u32 wildForm;
    u32 wildEvent;
};
// The outcome of every battle from now on: result after frames frames of
// battle (0: in the frame after it starts). Resets the record.
void BattleFlowStandIn_SetOutcome(u32 result, u32 frames);
const BattleFlowRecord *BattleFlowStandIn_GetRecord();
