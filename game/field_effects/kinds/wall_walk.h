#pragma once
// Wall walkers: a map object that keeps a wall on one side (its hand) and
// turns round corners, as a hand run along a wall. Kind 0 and 1 walkers
// face in place where they cannot go on; kind 2 also turns back (and
// changes hand) at the end of its movement range. A saved kind above 2
// acts as 0 and a hand above 1 as 1.
//
// Sources: wall_walk.cpp.
#include "zul/types.h"

struct MapObject;

struct WallFollowData {
    u32 step; // 0 prepare, 1 move, 2 wait
    u32 kind;
    u32 hand;
};
static_assert(sizeof(WallFollowData) == 12);

inline constexpr u32 WALL_FOLLOW_TABLE_SIZE = 50;
extern const s32 WALL_FOLLOW_TABLE[WALL_FOLLOW_TABLE_SIZE];

// Whether the tile beside the object (on the hand's side of dir), or the
// one beside and behind it, is blocked.
bool MapObject_IsWallBeside(const MapObject *object, s32 direction, u32 hand);
bool MapObject_IsWallBehindBeside(const MapObject *object, s32 direction, u32 hand);

// dir while a wall is beside; the outer-corner turn after one just passed;
// else -1 (the wall is lost).
s32 WallFollow_NextDirection(const MapObject *object, s32 direction, u32 hand);
// Sets *direction to the next direction; the collision bits of a one-tile
// move that way (0 when the wall is lost, *direction -1).
u32 WallFollow_TryDirection(const MapObject *object, s32 *direction, u32 hand);
// Sets the object's walk (1) or face-in-place (0) action.
u32 WallFollow_ChooseMove(MapObject *object, WallFollowData *data, u32 walkAction);

int WallFollow_StepPrepare(MapObject *object, WallFollowData *data);
int WallFollow_StepMove(MapObject *object, WallFollowData *data);
// 0 while the action runs; then step 0 and 1.
int WallFollow_StepWait(MapObject *object, WallFollowData *data, bool actionEnded);
