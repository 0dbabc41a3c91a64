#pragma once
// Movement actions: the elementary moves of a map object (turn, walk at
// five speeds, walk in place, jump, wait, hide or show, lock the facing,
// emote, rise and descend, the moves along walls of the alternate world).
// Each action is a list of steps run by the object's movement step, one
// after another, from the object's action work area. Started from outside
// (MapObject_StartMovementAction) an action holds off the object's
// behaviour until it is ended; behaviours run their own with
// MapObject_SetMovementAction and MapObject_RunMovementAction.
//
// Bounds: an action id above 153 or a direction above 3 is reported and
// refused: the object stands and the action ends. The walks 4-23 and 84-91
// last twice as many frames at half the distance while the port's "60Fps"
// and "60FpsSpeedFix" switches are both on.
//
// Sources: movement_action.cpp.
#include "zul/types.h"

struct MapObject;

inline constexpr u32 MOVEMENT_ACTION_COUNT = 154;
inline constexpr u32 MOVEMENT_ACTION_END = 254;
inline constexpr u32 MOVEMENT_ACTION_NONE = 255;

// The first id (direction up, or left for 92-95) of each family; the
// others follow in the order up, down, left, right.
enum MovementActionId : u32 {
    MOVEMENT_ACTION_FACE_UP = 0,
    MOVEMENT_ACTION_WALK_SLOWER_UP = 4, // 32 frames a tile
    MOVEMENT_ACTION_WALK_SLOW_UP = 8, // 16
    MOVEMENT_ACTION_WALK_NORMAL_UP = 12, // 8
    MOVEMENT_ACTION_WALK_FAST_UP = 16, // 4
    MOVEMENT_ACTION_WALK_FASTER_UP = 20, // 2
    MOVEMENT_ACTION_WALK_IN_PLACE_SLOWER_UP = 24,
    MOVEMENT_ACTION_WALK_IN_PLACE_SLOW_UP = 28,
    MOVEMENT_ACTION_WALK_IN_PLACE_NORMAL_UP = 32,
    MOVEMENT_ACTION_WALK_IN_PLACE_FAST_UP = 36,
    MOVEMENT_ACTION_WALK_IN_PLACE_FASTER_UP = 40,
    MOVEMENT_ACTION_JUMP_IN_PLACE_UP = 44,
    MOVEMENT_ACTION_HOP_UP = 48,
    MOVEMENT_ACTION_JUMP_UP = 52,
    MOVEMENT_ACTION_JUMP_TWO_UP = 56,
    MOVEMENT_ACTION_DELAY_1 = 60,
    MOVEMENT_ACTION_DELAY_2 = 61,
    MOVEMENT_ACTION_DELAY_4 = 62,
    MOVEMENT_ACTION_DELAY_8 = 63,
    MOVEMENT_ACTION_DELAY_15 = 64,
    MOVEMENT_ACTION_DELAY_16 = 65,
    MOVEMENT_ACTION_DELAY_32 = 66,
    MOVEMENT_ACTION_RISE = 67,
    MOVEMENT_ACTION_DESCEND = 68,
    MOVEMENT_ACTION_HIDE = 69,
    MOVEMENT_ACTION_SHOW = 70,
    MOVEMENT_ACTION_LOCK_DIRECTION = 71,
    MOVEMENT_ACTION_UNLOCK_DIRECTION = 72,
    MOVEMENT_ACTION_PAUSE_ANIMATION = 73,
    MOVEMENT_ACTION_RESUME_ANIMATION = 74,
    MOVEMENT_ACTION_EMOTE_EXCLAMATION = 75,
    MOVEMENT_ACTION_TABLE_WALK_SLOW_UP = 76,
    MOVEMENT_ACTION_TABLE_WALK_FAST_UP = 80,
    MOVEMENT_ACTION_WALK_INSTANT_UP = 84,
    MOVEMENT_ACTION_WALK_ON_BIKE_UP = 88,
    MOVEMENT_ACTION_JUMP_LEFT_ONE = 92,
    MOVEMENT_ACTION_JUMP_LEFT_THREE = 94,
    MOVEMENT_ACTION_TABLE_WALK_LONG_UP = 96,
    MOVEMENT_ACTION_ANIMATE_FACE_DOWN = 100,
    MOVEMENT_ACTION_REVEAL = 101,
    MOVEMENT_ACTION_PAUSE_STANDING = 102,
    MOVEMENT_ACTION_EMOTE_SECOND = 103,
    MOVEMENT_ACTION_PAUSE_WALKING = 104,
    MOVEMENT_ACTION_WALL_MOVE_FIRST = 105,
    MOVEMENT_ACTION_JUMP_THREE_UP = 117,
    MOVEMENT_ACTION_WALL_MOVE_FAST_FIRST = 121,
    MOVEMENT_ACTION_WALL_JUMP_FIRST = 133,
    MOVEMENT_ACTION_WALL_WALK_FAST_UP = 145,
    MOVEMENT_ACTION_WALL_WALK_FASTER_UP = 149,
    MOVEMENT_ACTION_EMOTE_EXCLAMATION_ALT = 153,
};

// Sound effects of the jumps.
inline constexpr u32 MOVEMENT_SOUND_JUMP = 1547;
inline constexpr u32 MOVEMENT_SOUND_LANDING = 1607;

// The action's id for another direction (its direction row's entry); an
// action in no row is reported and answered itself.
u32 MovementAction_ForDirection(s32 direction, u32 action);
// The action's index in its row, or -1.
s32 MovementAction_GetDirection(u32 action);

// The height of a jump curve (0-2) at entry 0-15, in fixed point; 0 past them.
s32 MovementAction_GetJumpHeight(u32 curve, u32 entry);

// The port's "60FpsSpeedFix" switch, read with "60Fps"; null: the default (on).
void MovementAction_SetSpeedFixSwitch(const s32 *speedFix);
// Whether the walks run at the 60 Hz speed fix now.
bool MovementAction_IsSpeedFixOn();

// The start step of the wall jumps: 8 frames of 8192 along the motion axis
// (0 x, 1 y, 2 z; another is reported and ends the action), raised along y.
int MovementAction_StartWallJump(MapObject *object, u32 motionAxis, s32 sign, s32 facing, s32 movementDirection);

bool MapObject_CanStartMovementAction(const MapObject *object);
// From outside: the action replaces the object's behaviour until ended.
void MapObject_StartMovementAction(MapObject *object, u32 action);
bool MapObject_IsMovementActionDone(const MapObject *object);
// 0 while an outside action still runs (nothing changes), else 1.
int MapObject_EndMovementAction(MapObject *object);
// For behaviours: ActionActive is left as it is.
void MapObject_SetMovementAction(MapObject *object, u32 action);
// Runs the action's steps until one ends the frame.
void MapObject_StepMovementAction(MapObject *object);
// The step, then 1 (and no action) when the action finished.
int MapObject_RunMovementAction(MapObject *object);
