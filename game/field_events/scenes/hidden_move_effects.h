#pragma once
// Hidden-move effects: small animated models from archive 141 drawn in the
// map's 3D scene as map tasks. Script effects (kinds 0-2) play once and
// hide; the climb effect follows the player through a slope movement,
// its second stage looping until removed; the trail effect spawns one of
// sixteen instances of one shared model every fifth frame, allocating
// nothing per spawn.
//
// Bounds: kinds above 2, a facing direction outside 0-3 and a trail spawn
// with all sixteen busy are reported and skip that step. Missing archive
// members leave the model empty (nothing drawn) and its animations ended.
// Adds give null without the map's task list. Removes take null.
//
// Sources: hidden_move_effects.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct ArchiveHandle;
struct FieldMapTask;
struct FieldSystem;
struct MapObjectManager;
struct PlayerAvatar;

inline constexpr u32 ARCHIVE_ID_HIDDEN_MOVE_EFFECTS = 141;
inline constexpr u32 HIDDEN_MOVE_EFFECT_MAX_ANIMS = 4;
inline constexpr u32 HIDDEN_MOVE_EFFECT_KINDS = 3;
inline constexpr u32 TRAIL_EFFECT_INSTANCES = 16;
inline constexpr u32 CLIMB_EFFECT_SOUND = 1613;
inline constexpr u32 TRAIL_EFFECT_SOUND = 1575;

struct HiddenMoveEffect {
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anims[HIDDEN_MOVE_EFFECT_MAX_ANIMS];
    u32 count;
};

// The map tasks' work areas.
struct HiddenMoveScriptWork {
    HiddenMoveEffect effect;
    Allocator allocator;
    u32 done;
    void *watcher; // told when the effect goes before it is done (the map closing)
};

enum ClimbStage : u32 { CLIMB_LOAD_SECOND, CLIMB_FIRST, CLIMB_LOOP };

struct ClimbEffectWork {
    HiddenMoveEffect first;
    HiddenMoveEffect second;
    Allocator allocator;
    u32 stage;
};

struct TrailEffectInstance {
    Model3DObject object;
    Model3DAnim anims[HIDDEN_MOVE_EFFECT_MAX_ANIMS];
    u32 active;
};

struct TrailEffectWork {
    Model3DResource model;
    void *animData[HIDDEN_MOVE_EFFECT_MAX_ANIMS];
    TrailEffectInstance instances[TRAIL_EFFECT_INSTANCES];
    FieldSystem *fieldSystem;
    s32 countdown;
    FixedVec3 offset;
    FixedVec3 previous;
    Allocator allocator;
};

void HiddenMoveEffect_Load(HiddenMoveEffect *effect, ArchiveHandle *archive, u32 modelMember, u32 firstAnim,
    u32 count, Allocator *allocator);
void HiddenMoveEffect_Free(HiddenMoveEffect *effect, Allocator *allocator);
// 1 once every animation has reached its end.
u32 HiddenMoveEffect_AdvanceAnims(HiddenMoveEffect *effect);
void HiddenMoveEffect_LoopAnims(HiddenMoveEffect *effect);
void HiddenMoveEffect_Draw(HiddenMoveEffect *effect);
void HiddenMoveEffect_PlaceInFrontOfPlayer(const PlayerAvatar *avatar, HiddenMoveEffect *effect);
// Without that object the effect goes in front of the player instead.
void HiddenMoveEffect_PlaceInFrontOfObject(MapObjectManager *manager, u32 localId, HiddenMoveEffect *effect,
    const PlayerAvatar *fallback);
void HiddenMoveEffect_PlaceAtPlayer(const PlayerAvatar *avatar, HiddenMoveEffect *effect);

FieldMapTask *HiddenMoveEffect_AddKind0(FieldSystem *fieldSystem);
FieldMapTask *HiddenMoveEffect_AddKind1(FieldSystem *fieldSystem);
FieldMapTask *HiddenMoveEffect_AddKind2(FieldSystem *fieldSystem);
bool HiddenMoveEffect_IsDone(FieldMapTask *task);
void HiddenMoveEffect_Remove(FieldMapTask *task);
// Script command 670: *result := 0, then 1 in the frame after the effect
// has played; the watcher record comes from heapId. False for a kind above
// 2 (result 0) or when nothing could be started (result 1 at once).
bool HiddenMoveEffect_StartScriptEffect(FieldSystem *fieldSystem, u16 *result, u32 kind, u32 heapId);
// Watchers still waiting (tests).
u32 HiddenMoveEffect_CountWatchers();

FieldMapTask *ClimbEffect_Add(FieldSystem *fieldSystem);
void ClimbEffect_Remove(FieldMapTask *task);
FieldMapTask *TrailEffect_Add(FieldSystem *fieldSystem);
void TrailEffect_Remove(FieldMapTask *task);
// Climb and trail effects added and not yet removed.
u32 FieldActionEffects_CountLive();

// The two under the names the field actions call them by: the waterfall
// ride's models are the climb effect, the wall climb's the trail effect.
inline void *WaterfallRide_StartModels(FieldSystem *fieldSystem)
{
    return ClimbEffect_Add(fieldSystem);
}
inline void WaterfallRide_EndModels(void *models)
{
    ClimbEffect_Remove(static_cast<FieldMapTask *>(models));
}
inline void *WallClimb_StartModels(FieldSystem *fieldSystem)
{
    return TrailEffect_Add(fieldSystem);
}
inline void WallClimb_EndModels(void *models)
{
    TrailEffect_Remove(static_cast<FieldMapTask *>(models));
}
