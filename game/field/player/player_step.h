#pragma once
// Step control: once per frame, when the field accepts input, the keys
// become one movement action of the player's object: stand, turn, walk,
// run, cycle in two gears, surf, jump a ledge, bump, or be carried by a
// forced-movement tile. It also keeps the avatar's move input and step
// phase, which the event checks read to know when a step has ended. It
// never moves the object itself: it starts an action and records it and
// its class in the avatar.
//
// Bounds: direction -1 is none; a direction outside 0-3 counts as none; a
// form other than walking, cycling or surfing is reported and starts
// nothing; with "WalkThroughWalls" on the collision flags are 0, but a step
// off the map matrix is still refused.
//
// Sources: player_step.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct PlayerAvatar;

enum PlayerMoveInput : u32 {
    PLAYER_MOVE_NONE = 0,
    PLAYER_MOVE_STEP = 1,
    PLAYER_MOVE_TURN = 2,
    PLAYER_MOVE_COAST = 3, // cycling only, never stored
};

enum PlayerStepPhase : u32 {
    PLAYER_STEP_IDLE = 0,
    PLAYER_STEP_BEGAN = 1,
    PLAYER_STEP_STEPPING = 2,
    PLAYER_STEP_ENDED = 3,
};

enum PlayerCollisionFlag : u32 {
    PLAYER_COLLISION_BLOCKED = 0x1,
    PLAYER_COLLISION_OBJECT = 0x2,
    PLAYER_COLLISION_LEDGE = 0x4,
    PLAYER_COLLISION_SILENT = 0x8,
    PLAYER_COLLISION_RAMP = 0x10,
    PLAYER_COLLISION_WATER = 0x20,
    PLAYER_COLLISION_NARROW_BRIDGE = 0x40,
    PLAYER_COLLISION_LONG_JUMP = 0x80,
};

// The action classes recorded with each started action.
enum PlayerActionClass : u32 {
    PLAYER_CLASS_STAND = 1,
    PLAYER_CLASS_FAST_JUMP = 2,
    PLAYER_CLASS_JUMP = 3,
    PLAYER_CLASS_WALK = 4,
    PLAYER_CLASS_RUN = 5,
    PLAYER_CLASS_DOWNHILL = 6,
};

inline constexpr u32 SOUND_BUMP = 1537;
inline constexpr u32 SOUND_GEAR_LOW = 1561;
inline constexpr u32 SOUND_GEAR_HIGH = 1564;
inline constexpr u32 SOUND_STEEP_SLOPE = 1620;
inline constexpr u32 SOUND_RAMP = 1622;
inline constexpr u32 SOUND_STEP_DEEP = 1353;
inline constexpr u32 SOUND_STEP_PUDDLE = 1601;
inline constexpr u32 SOUND_STEP_17 = 1602;
inline constexpr u32 SOUND_STEP_A4 = 1621;
inline constexpr u32 SOUND_STEP_LONG_GRASS = 1619;

// One frame of step control. The map context is not read.
void PlayerAvatar_Update(PlayerAvatar *avatar, void *mapContext, s32 direction, u16 newKeys, u16 heldKeys,
    u32 runningLook);
s32 PlayerAvatar_DirectionFromKeys(PlayerAvatar *avatar, u16 newKeys, u16 heldKeys);
bool PlayerAvatar_CanAct(PlayerAvatar *avatar, s32 direction);
// What a walking or surfing player's keys toward the direction make: none,
// a step or a turn.
u32 PlayerAvatar_GetMoveInputFor(const PlayerAvatar *avatar, s32 direction);
void PlayerAvatar_UpdateStepPhase(PlayerAvatar *avatar);
bool PlayerAvatar_IsBetweenSteps(const PlayerAvatar *avatar);
void PlayerAvatar_ClearMoveState(PlayerAvatar *avatar);
void PlayerAvatar_TurnInPlace(PlayerAvatar *avatar, s32 direction);
u32 PlayerAvatar_GetCollisionFlags(PlayerAvatar *avatar, MapObject *object, s32 direction);
u32 PlayerAvatar_PredictAction(PlayerAvatar *avatar, u16 newKeys, u16 heldKeys, u32 surfaceKind, u32 runFlag,
    u32 collisionFlags);
bool PlayerAvatar_IsFree(const PlayerAvatar *avatar);
bool PlayerAvatar_IsRunning(const PlayerAvatar *avatar);
void PlayerAvatar_StartAction(PlayerAvatar *avatar, u32 action, u32 actionClass);
void PlayerAvatar_StartActionWithClass(PlayerAvatar *avatar, u32 action, u32 actionClass);
// Facing for orientations 0-2, the movement direction otherwise.
s32 PlayerAvatar_GetStepDirection(const PlayerAvatar *avatar);
u32 PlayerAvatar_GetMoveInput(const PlayerAvatar *avatar);
u32 PlayerAvatar_GetStepPhase(const PlayerAvatar *avatar);

void PlayerAvatar_GetTileInDirection(const PlayerAvatar *avatar, s32 direction, s32 *x, s32 *z);
void PlayerAvatar_GetFacingTile(const PlayerAvatar *avatar, s32 *x, s32 *z);
u32 PlayerAvatar_GetBehaviorInDirection(const PlayerAvatar *avatar, s32 direction);
// With a turned orientation the alternate world's tile is asked.
u32 PlayerAvatar_GetBehaviorAhead(const PlayerAvatar *avatar, s32 direction);
u32 PlayerAvatar_GetCurrentBehavior(const PlayerAvatar *avatar);
void PlayerAvatar_GetFacingTile3D(const PlayerAvatar *avatar, s32 *x, s32 *y, s32 *z);

// The port's "WalkThroughWalls" switch (null: off).
void PlayerAvatar_SetWalkThroughWallsSwitch(const s32 *walkThroughWalls);
// Every sound the field's input plays passes here first (tests listen).
using FieldSoundObserver = void (*)(u32 effect);
void FieldSound_SetObserver(FieldSoundObserver observer);
void FieldSound_PlayEffect(u32 effect);
