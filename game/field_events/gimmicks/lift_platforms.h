#pragma once
// Map gimmick kind 3: a building of four floors 160.0 apart joined by 24
// platforms, each at position A or B (bit i of data word 0). Stepping onto a
// platform rides it to its other position: vertically 8.0 a frame, or along
// x or z with the player walking. Floors above the player are hidden, and a
// 32 x 32 collision map per floor replaces the terrain's collision for the
// player. The four maps (4,096 bytes) are looked for once in the player's
// program files by floor 0's borders (rows z 0-7 and 28-31, columns x 0-5
// blocked, every byte 0 or 1); when the table is not found exactly once,
// floor 0 gets those borders and every other tile is free. Tiles off the
// maps, floors above 3 and heights below 0 read as blocked. Main thread only.
//
// Sources: lift_platforms.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 LIFT_PLATFORM_COUNT = 24;
inline constexpr u32 LIFT_FLOORS = 4;
inline constexpr u32 LIFT_COLLISION_SIZE = LIFT_FLOORS * 32 * 32;
inline constexpr s32 LIFT_FLOOR_HEIGHT = 0xA0000;
inline constexpr u32 LIFT_RIDE_SOUND = 1553;
inline constexpr u32 LIFT_ARRIVE_SOUND = 1562;

struct LiftPlatformsWork {
    FieldSystem *fieldSystem;
    u32 floorProps[3];
    u8 floor[LIFT_PLATFORM_COUNT];
    u8 prop[LIFT_PLATFORM_COUNT];
    u8 tile[LIFT_PLATFORM_COUNT][3]; // x, height, z
    u32 model[LIFT_PLATFORM_COUNT];
    s32 selected;
    s32 target;
    s32 rideKind;
};

enum LiftCollisionSource : u32 {
    LIFT_COLLISION_BORDERS = 0, // floor 0's borders, the rest free
    LIFT_COLLISION_PROGRAM = 1,
    LIFT_COLLISION_INJECTED = 2,
};

void LiftPlatforms_Setup(FieldSystem *fieldSystem);
void LiftPlatforms_Teardown(FieldSystem *fieldSystem);
int LiftPlatforms_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
int LiftPlatforms_CheckStep(FieldSystem *fieldSystem);
// LIFT_PLATFORM_COUNT when none stands under the player.
u32 LiftPlatforms_FindUnderPlayer(LiftPlatformsWork *work);
void LiftPlatforms_StartRide(LiftPlatformsWork *work, u32 platform);
void LiftPlatforms_HideUpperFloors(LiftPlatformsWork *work, s32 height);

// The first offset where the four maps start, or -1; matches counts them.
s64 LiftPlatforms_FindCollisionTable(const u8 *bytes, u32 size, u32 *matches);
void LiftPlatforms_LocateCollisionTable();
// Null: located again on the next use.
void LiftPlatforms_SetCollisionTable(const u8 *table);
LiftCollisionSource LiftPlatforms_GetCollisionSource();
