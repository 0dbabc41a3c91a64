#pragma once
// The player's side of the overworld: one record per field system that owns
// the player's map object (movement type 1, local id 255) and keeps what an
// ordinary object lacks: the form (walking, cycling, surfing), bicycle
// speed and gear, running shoes, pending look requests, the alternate
// world's orientation and the player part of the field save state. The
// camera and the land-data loader follow the object's position through
// PlayerAvatar_GetPositionRef.
//
// Bounds: every save-state accessor takes a missing state (reads 0, writes
// nothing); a form above 5 is reported and stored; an orientation above 5
// is reported and leaves none; an unknown appearance type gives graphics 0.
//
// Sources: player_avatar.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct MapObjectManager;
struct PlayerSaveState;

enum PlayerAvatarState : u32 {
    PLAYER_STATE_FORCED_MOVE = 0x1,
    PLAYER_STATE_FORCED_MOVE_SUPPRESSED = 0x2,
    PLAYER_STATE_COASTING = 0x4,
    PLAYER_STATE_ROLL_DOWN_SLOPES = 0x8,
    PLAYER_STATE_SINK_SUSPENDED = 0x10,
    PLAYER_STATE_SLIDING_BACK = 0x20,
    PLAYER_STATE_STEPPED_THIS_FRAME = 0x40,
    PLAYER_STATE_KEEP_SPEED = 0x80,
};
inline constexpr u32 PLAYER_ORIENTATION_MASK = 0x1F00;

enum PlayerForm : u32 {
    PLAYER_FORM_WALKING = 0,
    PLAYER_FORM_CYCLING = 1,
    PLAYER_FORM_SURFING = 2,
};
inline constexpr u32 PLAYER_FORM_MAX = 5;

struct PlayerAvatar {
    u32 state;
    u32 requests;
    u32 lastAction;
    u32 lastActionClass;
    u32 moveInput;
    u32 stepPhase;
    u32 form;
    u32 gender;
    u32 speed;
    s32 heldHorizontal;
    s32 heldVertical;
    MapObject *mapObject;
    void *surfBlob;
    PlayerSaveState *saveState;
};

u32 PlayerAppearance_GetGraphicsId(u32 type, u32 gender);
u32 PlayerAppearance_GetRequestBit(u32 type);

// From the head of heap 11; null (reported) without room or object.
PlayerAvatar *PlayerAvatar_New(MapObjectManager *manager, s32 tileX, s32 tileZ, s32 direction, u32 form, u32 gender,
    u32 remote, PlayerSaveState *saveState);
// On the first object of movement type 1; null (reported) without one.
PlayerAvatar *PlayerAvatar_NewFromSaved(MapObjectManager *manager, PlayerSaveState *saveState, u32 gender);
void PlayerAvatar_Delete(PlayerAvatar *avatar);
void PlayerAvatar_FreeRecord(PlayerAvatar *avatar);
// At map set-up, once the figures draw: the player's own field effect, and
// the surf blob under a surfing player except in the alternate world
// (map gimmick kind 9).
void PlayerAvatar_InitDrawState(PlayerAvatar *avatar, u32 mapGimmickKind);
PlayerAvatar *FieldSystem_GetPlayerAvatar(const FieldSystem *fieldSystem);

MapObject *PlayerAvatar_GetMapObject(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetDirection(const PlayerAvatar *avatar);
void PlayerAvatar_SetDirection(PlayerAvatar *avatar, s32 direction);
s32 PlayerAvatar_GetMovementDirection(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetX(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetZ(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetPreviousX(const PlayerAvatar *avatar);
s32 PlayerAvatar_GetPreviousZ(const PlayerAvatar *avatar);
void PlayerAvatar_GetPosition(const PlayerAvatar *avatar, FixedVec3 *out);
const FixedVec3 *PlayerAvatar_GetPositionRef(const PlayerAvatar *avatar);
void PlayerAvatar_SetHeight(PlayerAvatar *avatar, s32 y);
void PlayerAvatar_SetFollowTerrainHeight(PlayerAvatar *avatar, u32 follow);
void PlayerAvatar_SetVisible(PlayerAvatar *avatar, u32 visible);
void PlayerAvatar_TeleportToPosition(PlayerAvatar *avatar, const FixedVec3 *position, s32 direction);
void PlayerAvatar_TeleportToTile(PlayerAvatar *avatar, s32 tileX, s32 tileZ, s32 direction);

void PlayerAvatar_SetForm(PlayerAvatar *avatar, u32 form);
u32 PlayerAvatar_GetForm(const PlayerAvatar *avatar);
u32 PlayerAvatar_GetGender(const PlayerAvatar *avatar);
void PlayerAvatar_AddRequestBits(PlayerAvatar *avatar, u32 bits);
void PlayerAvatar_SetRequests(PlayerAvatar *avatar, u32 requests);
u32 PlayerAvatar_GetRequests(const PlayerAvatar *avatar);
u32 PlayerAvatar_GetSpeed(const PlayerAvatar *avatar);
void PlayerAvatar_SetSpeed(PlayerAvatar *avatar, u32 speed);
void PlayerAvatar_ResetSpeed(PlayerAvatar *avatar);
// The same reset as the alternate world names it: speed 0, not coasting.
void PlayerAvatar_ResetStepState(PlayerAvatar *avatar);
u32 PlayerAvatar_AddSpeed(PlayerAvatar *avatar, u32 amount, u32 cap);
u32 PlayerAvatar_GetBikeGear(const PlayerAvatar *avatar);
void PlayerAvatar_SetBikeGear(PlayerAvatar *avatar, u32 gear);
bool PlayerSaveState_HasRunningShoes(const PlayerSaveState *state);
void PlayerSaveState_SetRunningShoes(PlayerSaveState *state, u32 owned);
void PlayerSaveState_Init(PlayerSaveState *state);
u32 PlayerSaveState_GetForm(const PlayerSaveState *state);

void PlayerAvatar_SetOrientation(PlayerAvatar *avatar, u32 orientation);
u32 PlayerAvatar_GetOrientation(const PlayerAvatar *avatar);
bool PlayerAvatar_IsOrientationTurned(const PlayerAvatar *avatar);
bool PlayerAvatar_IsOrientationUpright(const PlayerAvatar *avatar);
void PlayerAvatar_SetStateBits(PlayerAvatar *avatar, u32 bits);
void PlayerAvatar_ClearStateBits(PlayerAvatar *avatar, u32 bits);
bool PlayerAvatar_HasStateBits(const PlayerAvatar *avatar, u32 bits);
void *PlayerAvatar_GetSurfBlob(const PlayerAvatar *avatar);
void PlayerAvatar_SetSurfBlob(PlayerAvatar *avatar, void *surfBlob);

// The entry flows' set-up: the manager (64 objects, priority 5), frozen,
// the avatar at the location with the trainer's gender, then the map's
// objects. Nothing when the avatar exists already.
void FieldSystem_CreatePlayerAndObjects(FieldSystem *fieldSystem);
// The continue flow's set-up: the manager (frozen), the objects of block
// 11, the avatar rebuilt on the restored player object. A block without a
// player object gives the new-game set-up at the saved location instead.
void FieldSystem_RestorePlayerAndObjects(FieldSystem *fieldSystem);
// The field's end: the avatar's record, every object, the manager.
void FieldSystem_FreePlayerAndObjects(FieldSystem *fieldSystem);
