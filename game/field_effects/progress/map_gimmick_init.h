#pragma once
// The initialisers of the map gimmick state's kinds 1-10, which a puzzle
// map's load-time script runs (commands 367, 369, 371, 372, 373, 526, 603,
// 713, 754, 752): each clears the 36-byte slot, stores its kind and gives the
// kind's data their first values. Kind 6 keeps its data when it is already
// stored; kind 5 takes a variant 0-2 (another stores nothing). Without a
// save nothing happens. Main thread only.
//
// Sources: map_gimmick_init.cpp.
#include "zul/types.h"

struct FieldSystem;

void MapGimmick_InitKind1(FieldSystem *fieldSystem);
void MapGimmick_InitKind2(FieldSystem *fieldSystem);
void MapGimmick_InitKind3(FieldSystem *fieldSystem);
void MapGimmick_InitKind4(FieldSystem *fieldSystem);
// False (reported) for a variant above 2.
bool MapGimmick_InitKind5(FieldSystem *fieldSystem, u32 variant);
void MapGimmick_InitKind6(FieldSystem *fieldSystem);
void MapGimmick_InitKind8(FieldSystem *fieldSystem);
// Kind 7 by the current map and the player's entry row; on a map without a
// lift (reported) the kind with only the entry flag set.
void MapGimmick_InitLift(FieldSystem *fieldSystem);
// True when kind 7 is stored with its entry flag set (command 605).
bool LiftGimmick_GetEntryFlag(FieldSystem *fieldSystem);
void MapGimmick_InitKind9(FieldSystem *fieldSystem);
void MapGimmick_InitKind10(FieldSystem *fieldSystem);

inline constexpr auto MapGimmick_InitLevelSwitches = MapGimmick_InitKind1;
inline constexpr auto MapGimmick_InitRandomExit = MapGimmick_InitKind2;
inline constexpr auto MapGimmick_InitLiftPlatforms = MapGimmick_InitKind3;
inline constexpr auto MapGimmick_InitSlidingBlocks = MapGimmick_InitKind4;
inline constexpr auto MapGimmick_InitTurningProps = MapGimmick_InitKind5;
inline constexpr auto MapGimmick_InitPropPosition = MapGimmick_InitKind6;
inline constexpr auto MapGimmick_InitClockRoom = MapGimmick_InitKind8;
