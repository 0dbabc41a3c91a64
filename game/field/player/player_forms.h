#pragma once
// The player's forms and looks: the pending state requests (bits 0-9 of the
// avatar's request word) and their handlers, which change the form
// (walking, cycling, surfing, with the surf blob), the graphics and the
// posed looks; the running look that step control switches on and off;
// the two poses that run as system tasks; and the small tile and object
// questions the event checks ask before an action.
//
// Bounds: bits above 9 are dropped unseen; a pose is refused (null) unless
// the player walks; a missing avatar or object changes nothing.
//
// Sources: player_forms.cpp.
#include "game/field/player/player_avatar.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct PlayerAvatar;
struct SysTask;

enum PlayerRequestBit : u32 {
    PLAYER_REQUEST_WALK = 0x1,
    PLAYER_REQUEST_CYCLE = 0x2,
    PLAYER_REQUEST_SURF = 0x4,
    PLAYER_REQUEST_SUPPRESS_FORCED_MOVE = 0x8,
    PLAYER_REQUEST_LOOK_17 = 0x10,
    PLAYER_REQUEST_LOOK_19 = 0x20,
    PLAYER_REQUEST_RUN = 0x40,
    PLAYER_REQUEST_POSE = 0x80,
    PLAYER_REQUEST_LOOK_22 = 0x100,
    PLAYER_REQUEST_POSE_EFFECT = 0x200,
};
inline constexpr u32 PLAYER_REQUEST_BIT_COUNT = 10;
inline constexpr u32 SOUND_CYCLE_ON = 1560;

// Runs the handler of every set bit, bit 0 first, then clears the word.
void PlayerAvatar_ApplyStateRequests(PlayerAvatar *avatar);
void PlayerAvatar_ChangeGraphics(PlayerAvatar *avatar, u32 graphicsId);
void PlayerAvatar_UseRunningGraphics(PlayerAvatar *avatar);
void PlayerAvatar_UseWalkingGraphics(PlayerAvatar *avatar);
bool PlayerGraphics_IsRunning(u32 graphicsId);
// Gone with the blob's effect; the avatar then holds none.
void PlayerAvatar_RemoveSurfBlob(PlayerAvatar *avatar);
// The alternate world: any orientation but 0.
bool PlayerAvatar_IsInAlternateWorld(const PlayerAvatar *avatar);

// Bits 7 (script command 600) and 9 (a field effect). EndPose takes null.
SysTask *PlayerAvatar_StartPose(FieldSystem *fieldSystem, u32 requestBit);
void PlayerAvatar_EndPose(SysTask *task);

bool PlayerAvatar_CanSurfOnto(const PlayerAvatar *avatar, u32 behaviorHere, u32 behaviorAhead);
bool TileBehavior_IsClimbWallFacing(u32 behavior, s32 direction);
MapObject *PlayerAvatar_GetObjectInDirection(const PlayerAvatar *avatar, s32 direction);

// The item uses' name for adding request bits.
inline void PlayerAvatar_RequestState(PlayerAvatar *avatar, u32 bits)
{
    PlayerAvatar_AddRequestBits(avatar, bits);
}
