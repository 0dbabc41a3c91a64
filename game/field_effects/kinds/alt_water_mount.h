#pragma once
// The water mount of the alternate world (kind 33): the mount model under a
// player who rides on water on a surface other than the normal floor. It
// turns to the surface and the facing direction, bobs, lifts the rider's
// sprite with its bob and orbits the rider's position by an angle. The
// alternate world's events steer it through its flags and accessors.
//
// Bounds: a create for a null avatar, a kind that is not loaded or a full
// pool makes nothing (null). An orientation above 5 keeps the rotation as
// it was; a rider facing -1 hides the mount and leaves it where it was for
// that frame. The accessors accept null (null pointers, no change).
//
// Sources: alt_water_mount.cpp.
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct PlayerAvatar;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_ALT_MOUNT = 33;

inline constexpr u32 ALT_WATER_MOUNT_HIDDEN = 1 << 0;
inline constexpr u32 ALT_WATER_MOUNT_ACTIVE = 1 << 1;
inline constexpr u32 ALT_WATER_MOUNT_KEEP_ROTATION = 1 << 2;
inline constexpr u32 ALT_WATER_MOUNT_FROZEN = 1 << 3;
inline constexpr u32 ALT_WATER_MOUNT_KEEP_ANGLE = 1 << 4;
inline constexpr u32 ALT_WATER_MOUNT_CUSTOM_OFFSET = 1 << 5;
inline constexpr u32 ALT_WATER_MOUNT_CUSTOM_CENTRE = 1 << 6;

struct AltWaterMountResource {
    FieldEffectManager *manager;
    ModelResource model;
    RenderObject renderObj;
};

// Row 33 of the manager's kind table.
void *AltWaterMountResource_New(FieldEffectManager *manager);
void AltWaterMountResource_Free(void *resource);

PoolObject *AltWaterMount_Create(PlayerAvatar *avatar, s32 tileX, s32 tileY, s32 tileZ, s32 direction, s32 follow,
    u32 orientation);
u16 *AltWaterMount_GetRotation(PoolObject *mount);
void AltWaterMount_SetRotation(PoolObject *mount, s32 direction, u32 orientation);
void AltWaterMount_SetFlags(PoolObject *mount, u32 bits);
void AltWaterMount_ClearFlags(PoolObject *mount, u32 bits);
FixedVec3 *AltWaterMount_GetCustomOffset(PoolObject *mount);
FixedVec3 *AltWaterMount_GetCustomCentre(PoolObject *mount);
void AltWaterMount_SetAngle(PoolObject *mount, u16 angle);

// For tests: the flags, the bob (20.12), the orientation and whether the
// last update showed it (0 for an ended object).
u32 AltWaterMount_GetFlags(PoolObject *mount);
s32 AltWaterMount_GetBob(PoolObject *mount);
s32 AltWaterMount_GetOrientation(PoolObject *mount);
s32 AltWaterMount_IsShown(PoolObject *mount);
