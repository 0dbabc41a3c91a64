#pragma once
// The plaza's 3D scene: its resources (read from the scene's resource list,
// member layout * 5 + variant + 1 of the plaza map archive, naming members
// of the lobby graphics archive), the pool of 9 rides and the pool of 128
// placed objects, their animations and their drawing. The 3D map
// (plaza_map3d.h) owns it and gives the objects their behaviour.
//
// Resource list words past the list's end and members the archive lacks
// or refuses count as absent: what they name is not loaded and not drawn,
// and an animation left absent is "none". A full pool gives null; kind,
// slot, mode, model and variant arguments out of range are reported and
// change nothing. A ride whose texture variant does not bind is not drawn
// that frame. Main thread. Sources: plaza_scene3d.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct PlazaMap3D;
struct PlazaObject3D;

inline constexpr u32 PLAZA_SCENE_ARCHIVE = 175;
inline constexpr u32 PLAZA_SCENE_LIST_WORDS = 104;
inline constexpr u32 PLAZA_KIND_COUNT = 18;
inline constexpr u32 PLAZA_SLOT_COUNT = 3;
inline constexpr u32 PLAZA_MAP_MODEL_COUNT = 2;
inline constexpr u32 PLAZA_MAP_ANIM_COUNT = 5;
inline constexpr u32 PLAZA_RIDE_MODEL_COUNT = 2;
inline constexpr u32 PLAZA_RIDE_TEXTURE_COUNT = 3;
inline constexpr u32 PLAZA_RIDE_ANIM_COUNT = 4;
inline constexpr u32 PLAZA_SCENE_RIDES = 9;
inline constexpr u32 PLAZA_SCENE_OBJECTS = 128;
inline constexpr u32 PLAZA_ALPHA_OPAQUE = 31;

enum PlazaSlotMode : u8 {
    PLAZA_SLOT_LOOP = 0,
    PLAZA_SLOT_ONCE = 1,
    PLAZA_SLOT_HOLD = 2,
    PLAZA_SLOT_LOOP_BACKWARD = 3,
    PLAZA_SLOT_ONCE_BACKWARD = 4,
    PLAZA_SLOT_ONCE_THEN_PAUSE = 5,
    PLAZA_SLOT_PAUSE_THEN_LOOP = 6,
};

using PlazaSlotCallback = void (*)(PlazaMap3D *map, PlazaObject3D *object);

struct PlazaRide3D {
    u8 used;
    u8 textureVariant; // 0-2
    u8 model; // 0-1
    Model3DObject object;
    u32 animRunning[PLAZA_RIDE_ANIM_COUNT];
    s32 animFrame[PLAZA_RIDE_ANIM_COUNT];
    FixedVec3 base;
    FixedVec3 offset;
};

struct PlazaObject3D {
    u16 used;
    u16 kind; // 0-17
    Model3DObject object;
    Model3DAnim anims[PLAZA_SLOT_COUNT];
    u8 attached[PLAZA_SLOT_COUNT];
    u8 mode[PLAZA_SLOT_COUNT];
    s32 frame[PLAZA_SLOT_COUNT];
    u8 randomRange;
    u8 wait[PLAZA_SLOT_COUNT];
    PlazaSlotCallback callback[PLAZA_SLOT_COUNT];
    s32 speed;
    u8 alphaOverride;
    u8 alphaBefore;
    u8 alphaAfter;
};

struct PlazaScene3D {
    u32 mapAttached;
    Model3DObject mapObjects[PLAZA_MAP_MODEL_COUNT];
    u32 mapAnimAttached[PLAZA_MAP_ANIM_COUNT];
    s32 mapAnimFrame[PLAZA_MAP_ANIM_COUNT];
    PlazaRide3D *rides;
    u32 rideCount;
    PlazaObject3D *objects;
    u32 objectCount;
    u8 variant;
    u8 layout;
    u8 loaded;
    Model3DResource mapModels[PLAZA_MAP_MODEL_COUNT];
    Model3DAnim mapAnims[PLAZA_MAP_ANIM_COUNT];
    u32 mapAnimPresent[PLAZA_MAP_ANIM_COUNT];
    Model3DResource rideModels[PLAZA_RIDE_MODEL_COUNT];
    Model3DResource rideTextures[PLAZA_RIDE_MODEL_COUNT * PLAZA_RIDE_TEXTURE_COUNT];
    Model3DAnim rideAnims[PLAZA_RIDE_MODEL_COUNT][PLAZA_RIDE_ANIM_COUNT];
    Model3DResource kindModels[PLAZA_KIND_COUNT];
    void *kindAnimData[PLAZA_KIND_COUNT][PLAZA_SLOT_COUNT];
    Allocator allocator;
};

PlazaScene3D *PlazaScene3D_New(u32 rideCount, u32 objectCount, u32 heapId, u32 workHeapId);
void PlazaScene3D_Load(PlazaScene3D *scene, u32 variant, u32 layout, u32 heapId, u32 workHeapId);
void PlazaScene3D_Unload(PlazaScene3D *scene);
void PlazaScene3D_Delete(PlazaScene3D *scene);
// Finish callbacks get owner as their map.
void PlazaScene3D_Update(PlazaScene3D *scene, PlazaMap3D *owner);
void PlazaScene3D_Draw(PlazaScene3D *scene);
void PlazaScene3D_AttachExtraMapAnim(PlazaScene3D *scene);
void PlazaScene3D_DetachExtraMapAnim(PlazaScene3D *scene);

// Null when the pool is full or the model or variant is out of range.
PlazaRide3D *PlazaScene3D_AddRide(PlazaScene3D *scene, u32 model, u32 textureVariant, const FixedVec3 *base);
// Null when the pool is full or the kind is out of range.
PlazaObject3D *PlazaScene3D_AddObject(PlazaScene3D *scene, u32 kind, u16 column, u16 row);

void PlazaRide3D_SetBase(PlazaRide3D *ride, const FixedVec3 *base);
void PlazaRide3D_SetOffset(PlazaRide3D *ride, const FixedVec3 *offset);
void PlazaRide3D_GetPosition(const PlazaRide3D *ride, FixedVec3 *position);
u32 PlazaRide3D_StartAnimA(PlazaRide3D *ride);
u32 PlazaRide3D_StartAnimB(PlazaRide3D *ride);
u32 PlazaRide3D_IsAnimAPlaying(const PlazaRide3D *ride);
u32 PlazaRide3D_IsAnimBPlaying(const PlazaRide3D *ride);
void PlazaRide3D_SetVisible(PlazaRide3D *ride, u32 visible);
void PlazaRide3D_SetTilt(PlazaRide3D *ride, u16 angle);
void PlazaRide3D_Release(PlazaRide3D *ride);

void PlazaObject3D_StartAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, u32 mode,
    PlazaSlotCallback callback);
void PlazaObject3D_PlayAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, u32 mode);
void PlazaObject3D_StopAnim(PlazaScene3D *scene, PlazaObject3D *object, u32 slot);
void PlazaObject3D_StopAllAnims(PlazaScene3D *scene, PlazaObject3D *object);
u32 PlazaObject3D_IsAnimAttached(const PlazaScene3D *scene, const PlazaObject3D *object, u32 slot);
u32 PlazaObject3D_GetAnimAttached(const PlazaObject3D *object, u32 slot);
s32 PlazaObject3D_GetAnimFrame(const PlazaObject3D *object, u32 slot);
void PlazaObject3D_SetHeldFrame(PlazaScene3D *scene, PlazaObject3D *object, u32 slot, s32 frame);
void PlazaObject3D_SetKindLightMask(PlazaScene3D *scene, const PlazaObject3D *object, u32 mask);
void PlazaObject3D_SetSpeed(PlazaObject3D *object, s32 speed);
void PlazaObject3D_SetAlphaOverride(PlazaObject3D *object, u32 before, u32 after);
void PlazaObject3D_ClearAlphaOverride(PlazaObject3D *object);
void PlazaObject3D_SetScale(PlazaObject3D *object, s32 x, s32 y, s32 z);
void PlazaObject3D_SetVisible(PlazaObject3D *object, u32 visible);
void PlazaObject3D_GetPosition(const PlazaObject3D *object, FixedVec3 *position);
void PlazaObject3D_SetPosition(PlazaObject3D *object, const FixedVec3 *position);
// Packed: 16-bit x low, 16-bit z high, in sixteenths of a cell.
void PlazaObject3D_SetGridPos(PlazaObject3D *object, u32 packed);
u32 PlazaObject3D_GetGridPos(const PlazaObject3D *object);
u32 PlazaObject3D_GetKind(const PlazaObject3D *object);
void PlazaObject3D_Release(PlazaScene3D *scene, PlazaObject3D *object);
