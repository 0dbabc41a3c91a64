#pragma once
// The ring emitter (growing rings sent up from a point, one every interval
// frames, in three slots) and the animated scene model, both from archive
// 98, which the ring scene and the camera set-ups show. The camera set-ups
// move the field camera to a fixed view and leave it there.
//
// Bounds: an emitter does nothing until configured; a ring with no free
// slot is reported and skipped. Missing members leave the models empty
// (nothing drawn). Free takes null.
//
// Sources: field_scene_rings.cpp.
#include "game/field_events/scenes/camera_shake.h"
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

inline constexpr u32 ARCHIVE_ID_SCENE_RINGS = 98;
inline constexpr u32 RING_EMITTER_SLOTS = 3;
inline constexpr u32 RING_MODEL_MEMBER = 6;
inline constexpr u32 SCENE_MODEL_MEMBER = 0;
inline constexpr s32 RING_GROW_FRAMES = 96;

struct RingSlot {
    u32 active;
    Model3DObject object;
    LinearTween scale;
    s32 frames;
};

struct RingEmitter {
    Model3DResource ringModel;
    RingSlot slots[RING_EMITTER_SLOTS];
    u32 configured;
    s32 countdown;
    s32 interval;
    FixedVec3 position;
    s16 rotation[3];
};

struct SceneModel {
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anims[3];
    Allocator allocator;
};

// Null when the heap has no room.
RingEmitter *RingEmitter_New(u32 heapId, u32 ringMember);
void RingEmitter_Configure(RingEmitter *emitter, s32 x, s32 y, s32 z, s32 interval, s16 rotationX, s16 rotationY,
    s16 rotationZ);
void RingEmitter_Update(RingEmitter *emitter);
void RingEmitter_Draw(RingEmitter *emitter);
void RingEmitter_Free(RingEmitter *emitter);

SceneModel *SceneModel_New(u32 heapId, u32 modelMember);
void SceneModel_Place(SceneModel *model, s32 x, s32 y, s32 z, s16 rotationX, s16 rotationY, s16 rotationZ);
void SceneModel_Update(SceneModel *model);
void SceneModel_Draw(SceneModel *model);
void SceneModel_Free(SceneModel *model);

// The scenes' work areas; the first word is the phase every scene has.
struct RingSceneWork {
    u32 phase;
    RingEmitter *emitter;
};

struct CameraSetUpWork {
    u32 phase;
    SceneModel *model;
    RingEmitter *emitter;
};
