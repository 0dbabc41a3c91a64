#pragma once
// The player's field actions, each a small per-frame state machine: push a
// boulder, get onto and off the water, ride a waterfall, climb a wall,
// struggle free of deep ground, slide over spin tiles, the spin pose, and
// the spinning rise and descent of the spin warps. Field-task actions free
// their environment (heap 4, tail) on their last step and answer 1 there;
// the spin warp is a system task that reports through a done word.
//
// Bounds: a precondition that fails starts nothing (0); a direction outside
// 0-3 is none; a party slot outside the party plays no cut-in; a model
// task or cut-in that cannot be made is skipped and the action goes on.
//
// Sources: player_actions.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct FieldCutIn;
struct PlayerAvatar;

// Bits of the field action check's flags.
enum PlayerFieldActionFlag : u32 {
    PLAYER_ACTION_PUSH = 0x1,
    PLAYER_ACTION_WATERFALL_DOWN = 0x2,
    PLAYER_ACTION_ALT_WORLD_STEP = 0x4,
};

inline constexpr u32 PLAYER_GRAPHICS_BOULDER = 84;
inline constexpr u32 PLAYER_GRAPHICS_BREAKABLE = 118;
inline constexpr u32 GAME_RECORD_PUSHES = 55;
inline constexpr u32 GAME_RECORD_DEEP_GROUND = 56;
inline constexpr u32 SOUND_PUSH = 1575;
inline constexpr u32 SOUND_WATERFALL = 1613;
inline constexpr u32 SOUND_SPIN_WARP = 1615;
inline constexpr u32 SOUND_DEEP_GROUND = 1617;
inline constexpr u32 SOUND_DEEP_GROUND_FREE = 1618;
inline constexpr u32 SOUND_SPIN_TILE = 1624;
inline constexpr u32 SOUND_BREAK = 1627;
inline constexpr u32 MUSIC_SURF = 1151;
inline constexpr u32 WATERFALL_RISE_FRAMES = 32;
inline constexpr u32 WATERFALL_CLIMB_FRAMES = 64;

struct FieldCutInRequest {
    u32 requested;
    u32 gender;
    const void *creature;
    FieldCutIn *running;
};

// 1 when an action started (the event check then stops for this frame).
int PlayerAvatar_TryFieldAction(FieldSystem *fieldSystem, PlayerAvatar *avatar, s32 direction, u32 flags);
int PlayerAvatar_TrySpinTile(FieldSystem *fieldSystem);

// Children of the running field task; the caller returns 0 and waits.
void FieldTask_CallSurfStart(FieldTask *task, s32 direction, u32 partySlot);
void FieldTask_CallWallClimb(FieldTask *task, s32 direction, u32 partySlot);
// Facing up rides up; any other facing rides down.
void FieldTask_CallWaterfall(FieldTask *task, s32 direction, u32 partySlot);
void FieldTask_CallSpinPose(FieldTask *task);

// The player's spin out (rise 1: the screens wiped out at its 20th count)
// or in (0: wiped in from its second). The done word becomes 1 once the
// spin has finished, or at once when there is no player or no room for it.
void SpinWarp_StartTask(FieldSystem *fieldSystem, u32 rise, u32 *done);
// The sprite offset's y at count k of a spin: k x (2048 k + 9011.2).
s32 SpinWarp_GetHeight(s32 k);
