#pragma once
// Map gimmick kind 2: two rooms (maps 89 and 90) with a row of doors of
// which one, chosen at random at the first set-up, leads on; every other
// door leads out to map 88 (warp 1) and the player arrives there facing
// down. A marker on a random free tile of the room shows the right door.
// Trainers here challenge from up to two tiles and wander near where they
// stopped. Stored data, four u16: created flag, chosen door (0-7, 8 none),
// marker tile x and z (0xFFFF: no marker found). A stored door above 8 reads
// as none; objects past 16 markers are ignored; the marker search gives up
// after a bounded number of tries. Also the simple lift of script command
// 370 (prop 258, height area 0), which does nothing without its prop.
// Main thread only.
//
// Sources: random_exit.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

inline constexpr u16 RANDOM_EXIT_NO_DOOR = 8;
inline constexpr u16 RANDOM_EXIT_NO_MARKER = 0xFFFF;
inline constexpr u16 RANDOM_EXIT_WRONG_MAP = 88;
inline constexpr u32 RANDOM_EXIT_MARKERS = 16;
inline constexpr u32 RANDOM_EXIT_MARKER_TRIES = 4096;
inline constexpr u32 RANDOM_EXIT_LIFT_PROP = 258;
inline constexpr u16 RANDOM_EXIT_AMBUSH_SCRIPT = 3928;

struct RandomExitRoom {
    u16 mapId;
    u8 firstDoor;
    u8 doorCount;
    u8 doorX[5];
    u8 doorZ;
    u8 originX, originZ;
    u8 width, depth;
    const char *const *area; // depth rows of width: '#' excluded
};

void RandomExit_Setup(FieldSystem *fieldSystem);
void RandomExit_Teardown(FieldSystem *fieldSystem);
int RandomExit_CheckAmbush(FieldSystem *fieldSystem);
// 1 when the arrival direction was changed (to down).
int RandomExit_FilterWarp(FieldSystem *fieldSystem, s32 doorX, s32 doorZ, s32 *direction);
int RandomExit_ResetTrainerMovement(FieldSystem *fieldSystem, MapObject *object);
bool RandomExit_ToggleLift(FieldSystem *fieldSystem);
// Null for a map without doors.
const RandomExitRoom *RandomExit_GetRoom(u16 mapId);
