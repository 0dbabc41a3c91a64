#pragma once
// The special trees: one on each of 21 maps (building 26). A script primes
// the current map's tree; six hours later a creature waits in it for the
// next eighteen, drawn from extra encounter data (archive 106) by a rolled
// group and slot, while the tree shows one of three animations. Records
// live in save block 25; the animation state is rebuilt from them as land
// blocks load and lives only as long as the map process. On a map without
// a tree every operation is a failed check and does nothing (state 1,
// species 0).
//
// Sources: primed_trees.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapProp;
struct SpecialEncounters;

inline constexpr u32 SPECIAL_TREE_NONE = 21;
inline constexpr u32 SPECIAL_TREE_BUILDING = 26;
inline constexpr u16 SCRIPT_SPECIAL_TREE = 2008;
inline constexpr u32 SPECIAL_TREE_ARCHIVE = 106;
inline constexpr u32 SPECIAL_TREE_PRIMED_MINUTES = 1440;

enum SpecialTreeState : u32 {
    SPECIAL_TREE_STATE_EMPTY = 1,
    SPECIAL_TREE_STATE_NOT_YET = 2,
    SPECIAL_TREE_STATE_WAITING = 3,
};

struct SpecialTreeAnim {
    u8 animation;
    u32 running;
};

// The field system's specialEncounterSlots.
struct SpecialEncounterSlots {
    SpecialTreeAnim trees[21];
};
SpecialEncounterSlots *SpecialEncounterSlots_New(u32 heapId);
void SpecialEncounterSlots_Free(SpecialEncounterSlots *slots);

u32 SpecialTree_GetIndex(u32 mapId);
bool SpecialTree_IsLuckyTree(u32 trainerId, u32 tree);
// One priming of tree t on the block, with Random_Below (100) per roll.
void SpecialTree_PrimeTree(SpecialEncounters *block, u32 tree, u32 trainerId);
u32 SpecialTree_StateOfMinutes(u32 minutes);
// The species of a group and slot from archive 106; 0 for a member too short.
u32 SpecialTree_ReadSpecies(u32 group, u32 slot);

void SpecialTree_Prime(FieldSystem *fieldSystem);
u32 SpecialTree_GetState(FieldSystem *fieldSystem);
void SpecialTree_StopAnimation(FieldSystem *fieldSystem);
u32 SpecialTree_GetSpecies(FieldSystem *fieldSystem);
void SpecialTree_Clear(FieldSystem *fieldSystem);
// The land-data loader's block-loaded callback in location mode 0.
void SpecialTree_OnBlockLoaded(void *fieldSystem, s32 matrixIndex, MapProp *props);
bool SpecialTree_CheckTalk(FieldSystem *fieldSystem, u16 *scriptId);
