#pragma once
// The player's ways of moving drawn as models: the mount that carries the
// rider over water and bobs under it (kind 15), a mount without bob (kind
// 16, its model shared by all and loaded with the first), and the arrow in
// front of the player showing the way of the current it stands on (kind
// 14). A mount waits on its tile until attached, then follows its rider.
//
// Bounds: an add for a null object or avatar, a direction outside 0-3, a
// kind that is not loaded or a full pool makes nothing (null). A rider
// whose direction reads -1 hides its mount for that update; a model that
// did not load draws nothing. The setters accept null.
//
// Sources: mount_effects.cpp.
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct MapObject;
struct PlayerAvatar;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_CURRENT_ARROW = 14;
inline constexpr u32 FIELD_EFFECT_KIND_MOUNT = 15;
inline constexpr u32 FIELD_EFFECT_KIND_MOUNT_STILL = 16;

struct MountResource {
    FieldEffectManager *manager;
    ModelResource model;
    RenderObject renderObj;
};

struct MountStillResource {
    s32 liveCount;
    u32 loaded;
    FieldEffectManager *manager;
    ModelResource model;
    RenderObject renderObj;
};

// Rows 14, 15 and 16 of the manager's kind table.
void *CurrentArrowResource_New(FieldEffectManager *manager);
void *MountResource_New(FieldEffectManager *manager);
void MountResource_Free(void *resource);
void *MountStillResource_New(FieldEffectManager *manager);
void MountStillResource_Free(void *resource);

PoolObject *FieldEffect_AddMount(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached);
void FieldEffect_SetMountAttached(PoolObject *mount, u32 attached);
PoolObject *FieldEffect_AddMountStill(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached);
void FieldEffect_SetMountStillAttached(PoolObject *mount, u32 attached);
PoolObject *FieldEffect_AddCurrentArrow(PlayerAvatar *avatar);
// The arrow's direction for a tile behaviour: 0-3, or -1 off a current.
s32 CurrentArrow_GetDirection(u32 behavior);

// For tests: the mount's bob (20.12), whether it is shown and whether a
// mount (kind 15) or a still mount (kind 16) is attached; the arrow's phase
// and whether it is shown (-1 for an ended object).
s32 MountEffect_GetBob(PoolObject *mount);
s32 MountEffect_IsAttached(PoolObject *mount);
s32 MountStillEffect_IsAttached(PoolObject *mount);
s32 MountEffect_IsShown(PoolObject *mount);
s32 CurrentArrowEffect_GetPhase(PoolObject *arrow);
s32 CurrentArrowEffect_IsShown(PoolObject *arrow);
