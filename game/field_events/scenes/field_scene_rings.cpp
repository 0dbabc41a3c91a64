/*
 * Runs the map-task scenes that send up growing rings from a point, some of which also fix the
 * field camera on a set view and show an animated model. A task's init builds and configures the
 * objects, its update moves them one frame, its draw shows them, and its delete frees them and
 * drops the scene handle. An emitter holds one ring model shared by its slots, and it has to be
 * configured before updates have an effect. The public emitter and scene model functions accept
 * null, so a failed allocation leaves a scene that runs but shows nothing.
 */
#include "game/field_events/scenes/field_scene_rings.h"

#include "fx/fx.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field/render/area_lighting.h"
#include "game/field_events/scenes/field_scenes.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr s32 kAllocatorAlignment = 32;
constexpr s32 kPriority = 1024;
constexpr s32 kTile = 16 * FX_ONE;
// Same fixed point as FX_ONE: with FX_ONE at 4096, 0x10000 is 16 times the model's own size.
constexpr s32 kRingFullScale = 0x10000;
// The countdown restarts from this value and fires when it drops below zero, so 64 gives a ring
// every 65 updates: on updates 1, 66, 131. A ring grows for 96 frames, so two overlap at most and
// three slots are enough. A shorter interval or longer growth has to be checked against the slot
// count.
constexpr s32 kRingInterval = 64;
constexpr s32 kRingSceneHeight = 160 * FX_ONE;
constexpr u32 kAreaLightPreset = 3;

// One fixed view and what stands in it. The two offsets are relative to the camera's target, so
// changing a target carries the model and the rings along with it.
struct CameraVariant {
    u16 fovY;
    s32 distance;
    FixedVec3 target;
    u16 angleX;
    u16 angleY;
    s32 nearClip;
    s32 farClip;
    bool replaceLight;
    FixedVec3 modelOffset;
    FixedVec3 emitterOffset;
    // Shared by the model and the rings. The angles are stored unsigned and pass through s16 with
    // their bits unchanged: 62623 becomes 62623 - 65536 = -2913, and the cast in SetRotation gives
    // 62623 again.
    u16 rotation[3];
};

// The index is the template argument of InitCameraVariant. Scene actions 7, 8 and 9 reach entries
// 0, 1 and 2 through FieldScene_CameraSetUpTemplates, so both tables must keep the same order.
constexpr CameraVariant kVariants[3] = {
    { 5889, 821845, { 2261231, 828452, 2526288 }, 8866, 63488, 2 * FX_ONE, 2000 * FX_ONE, false,
        { 170920, -225940, -747638 }, { 69632, -454656, -831488 }, { 62623, 32949, 32942 } },
    { 3969, 1566002, { 16358744, 808194, 42792265 }, 1602, 60832, 88 * FX_ONE, 2000 * FX_ONE, true,
        { 1141327, 323947, -598296 }, { 2433024, 274432, -229376 }, { 58801, 49507, 32760 } },
    { 1217, 2539201, { 31415805, 473612, 45741218 }, 1218, 2624, 176 * FX_ONE, 1480 * FX_ONE, true,
        { -811008, 356351, -2162696 }, { -1359872, -53248, -1851392 }, { 59165, 21301, 31122 } },
};

void SetRotation(Model3DObject *object, s16 x, s16 y, s16 z)
{
    Model3D_SetObjectRotation(object, static_cast<u16>(x), 0);
    Model3D_SetObjectRotation(object, static_cast<u16>(y), 1);
    Model3D_SetObjectRotation(object, static_cast<u16>(z), 2);
}

// Takes the first inactive slot and copies the emitter's position and rotation into it, so a ring
// that is already growing keeps the place it started from.
void StartRing(RingEmitter *emitter)
{
    for (RingSlot &slot : emitter->slots) {
        if (slot.active != 0) {
            continue;
        }
        LinearTween_Init(&slot.scale, 0, kRingFullScale, RING_GROW_FRAMES);
        slot.frames = 0;
        Model3D_SetObjectVisible(&slot.object, 1);
        Model3D_SetObjectPosition(&slot.object, emitter->position.x, emitter->position.y, emitter->position.z);
        SetRotation(&slot.object, emitter->rotation[0], emitter->rotation[1], emitter->rotation[2]);
        // Only x and z grow; the y scale stays at one. RingEmitter_Update steps a new ring in the
        // same update that starts it, so this zero width is replaced before the next draw.
        Model3D_SetObjectScale(&slot.object, 0, FX_ONE, 0);
        slot.active = 1;
        return;
    }
    Debug_AssertFailed();
}

// --- Ring scene ---------------------------------------------------------

void InitRingScene(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    auto *w = static_cast<RingSceneWork *>(work);
    std::memset(w, 0, sizeof(*w));
    w->emitter = RingEmitter_New(kHeap, RING_MODEL_MEMBER);
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    const MapObject *person = manager != nullptr ? MapObjectManager_FindByLocalId(manager, 0) : nullptr;
    if (person == nullptr) {
        // Nowhere to stand: the emitter stays unconfigured and shows nothing.
        Debug_AssertFailed();
        return;
    }
    // x is the middle of the object's tile and z its edge towards +z: an object on tile (3, 5)
    // gives 3 * 16 + 8 = 56 and 5 * 16 + 16 = 96 units. The height is fixed and does not follow
    // the object.
    RingEmitter_Configure(w->emitter, person->x * kTile + kTile / 2, kRingSceneHeight, person->z * kTile + kTile,
        kRingInterval, 0, 0, 0);
}

void DeleteRingScene(FieldMapTask *task, FieldSystem *, void *work)
{
    RingEmitter_Free(static_cast<RingSceneWork *>(work)->emitter);
    FieldScene_ForgetTask(task);
}

void UpdateRingScene(FieldMapTask *, FieldSystem *, void *work)
{
    RingEmitter_Update(static_cast<RingSceneWork *>(work)->emitter);
}

void DrawRingScene(FieldMapTask *, FieldSystem *, void *work)
{
    RingEmitter_Draw(static_cast<RingSceneWork *>(work)->emitter);
}

// --- Camera set-ups -------------------------------------------------------

void InitCameraSetUp(FieldSystem *fieldSystem, CameraSetUpWork *w, u32 variant)
{
    std::memset(w, 0, sizeof(*w));
    const CameraVariant &v = kVariants[variant];
    Camera *camera = fieldSystem->camera;
    // The table's target serves when there is no camera. Otherwise it is replaced by the target
    // the camera reports after all the setters have run, and the model and rings are placed from
    // that.
    FixedVec3 target = v.target;
    if (camera != nullptr) {
        const CameraAngle angle { v.angleX, v.angleY, 0, 0 };
        Camera_SetFovY(v.fovY, camera);
        Camera_SetDistance(v.distance, camera);
        Camera_SetTarget(&v.target, camera);
        Camera_SetAngle(&angle, camera);
        Camera_SetClipPlanes(v.nearClip, v.farClip, camera);
        target = Camera_GetTarget(camera);
    }
    // The old lighting is freed before its pointer is overwritten. The new one belongs to the
    // field system from here on: the scene's delete neither frees it nor restores the former
    // preset.
    if (v.replaceLight && fieldSystem->renderState != nullptr) {
        AreaLighting_Free(&fieldSystem->areaLighting);
        fieldSystem->areaLighting
            = AreaLighting_New(static_cast<FieldRenderState *>(fieldSystem->renderState), kAreaLightPreset);
    }
    w->model = SceneModel_New(kHeap, SCENE_MODEL_MEMBER);
    w->emitter = RingEmitter_New(kHeap, RING_MODEL_MEMBER);
    const s16 rx = static_cast<s16>(v.rotation[0]);
    const s16 ry = static_cast<s16>(v.rotation[1]);
    const s16 rz = static_cast<s16>(v.rotation[2]);
    // With variant 0's table target the model lands at x = 2261231 + 170920 = 2432151, y = 828452
    // - 225940 = 602512 and z = 2526288 - 747638 = 1778650.
    SceneModel_Place(w->model, target.x + v.modelOffset.x, target.y + v.modelOffset.y, target.z + v.modelOffset.z,
        rx, ry, rz);
    RingEmitter_Configure(w->emitter, target.x + v.emitterOffset.x, target.y + v.emitterOffset.y,
        target.z + v.emitterOffset.z, kRingInterval, rx, ry, rz);
}

// The init callback has no parameter for the variant, so each variant gets an init function of its
// own.
template <u32 Variant>
void InitCameraVariant(FieldMapTask *, FieldSystem *fieldSystem, void *work)
{
    InitCameraSetUp(fieldSystem, static_cast<CameraSetUpWork *>(work), Variant);
}

void DeleteCameraSetUp(FieldMapTask *task, FieldSystem *, void *work)
{
    auto *w = static_cast<CameraSetUpWork *>(work);
    SceneModel_Free(w->model);
    RingEmitter_Free(w->emitter);
    FieldScene_ForgetTask(task);
}

void UpdateCameraSetUp(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<CameraSetUpWork *>(work);
    SceneModel_Update(w->model);
    RingEmitter_Update(w->emitter);
}

void DrawCameraSetUp(FieldMapTask *, FieldSystem *, void *work)
{
    auto *w = static_cast<CameraSetUpWork *>(work);
    SceneModel_Draw(w->model);
    RingEmitter_Draw(w->emitter);
}

} // namespace

// The size must be that of the struct to which the four callbacks cast their work pointer, as init
// clears that many bytes.
const FieldMapTaskTemplate FieldScene_RingEmitterTemplate = { kPriority, sizeof(RingSceneWork), InitRingScene,
    DeleteRingScene, UpdateRingScene, DrawRingScene };
const FieldMapTaskTemplate FieldScene_CameraSetUpTemplates[3] = {
    { kPriority, sizeof(CameraSetUpWork), InitCameraVariant<0>, DeleteCameraSetUp, UpdateCameraSetUp,
        DrawCameraSetUp },
    { kPriority, sizeof(CameraSetUpWork), InitCameraVariant<1>, DeleteCameraSetUp, UpdateCameraSetUp,
        DrawCameraSetUp },
    { kPriority, sizeof(CameraSetUpWork), InitCameraVariant<2>, DeleteCameraSetUp, UpdateCameraSetUp,
        DrawCameraSetUp },
};

RingEmitter *RingEmitter_New(u32 heapId, u32 ringMember)
{
    auto *emitter = static_cast<RingEmitter *>(Heap_AllocFromHead(heapId, sizeof(RingEmitter)));
    if (emitter == nullptr) {
        return nullptr;
    }
    std::memset(emitter, 0, sizeof(*emitter));
    Model3D_LoadModelFromArchive(&emitter->ringModel, ARCHIVE_ID_SCENE_RINGS, ringMember, heapId);
    for (RingSlot &slot : emitter->slots) {
        // The slots' objects all refer to the one model inside the emitter, so the model has to be
        // loaded first and must outlive them.
        Model3D_InitObject(&slot.object, &emitter->ringModel);
        Model3D_SetObjectVisible(&slot.object, 0);
    }
    return emitter;
}

// A second call is reported, yet its values still replace the old ones. The countdown of 0 makes
// the next update start a ring at once.
void RingEmitter_Configure(RingEmitter *emitter, s32 x, s32 y, s32 z, s32 interval, s16 rotationX, s16 rotationY,
    s16 rotationZ)
{
    if (emitter == nullptr) {
        return;
    }
    if (emitter->configured != 0) {
        Debug_AssertFailed();
    }
    emitter->countdown = 0;
    emitter->interval = interval;
    emitter->position = { x, y, z };
    emitter->rotation[0] = rotationX;
    emitter->rotation[1] = rotationY;
    emitter->rotation[2] = rotationZ;
    emitter->configured = 1;
}

void RingEmitter_Update(RingEmitter *emitter)
{
    if (emitter == nullptr || emitter->configured == 0) {
        return;
    }
    if (--emitter->countdown < 0) {
        emitter->countdown = emitter->interval;
        StartRing(emitter);
    }
    // Runs after the start above, so a new ring is stepped with frame 1, not 0.
    for (RingSlot &slot : emitter->slots) {
        if (slot.active == 0) {
            continue;
        }
        slot.frames++;
        const u32 complete = LinearTween_Step(&slot.scale, slot.frames);
        Model3D_SetObjectScale(&slot.object, slot.scale.current, FX_ONE, slot.scale.current);
        if (complete) {
            // This only frees the slot for StartRing; it does not hide the object.
            slot.active = 0;
        }
    }
}

void RingEmitter_Draw(RingEmitter *emitter)
{
    if (emitter == nullptr || emitter->ringModel.model == nullptr) {
        return;
    }
    // Inactive slots are passed on too; a slot that has not yet held a ring is kept off the screen
    // by its visible flag.
    for (RingSlot &slot : emitter->slots) {
        Model3D_DrawObject(&slot.object);
    }
}

void RingEmitter_Free(RingEmitter *emitter)
{
    if (emitter == nullptr) {
        return;
    }
    // The slots' objects refer to ringModel, so they are cleared before the model is freed.
    std::memset(emitter->slots, 0, sizeof(emitter->slots));
    Model3D_FreeModel(&emitter->ringModel);
    Heap_Free(emitter);
}

SceneModel *SceneModel_New(u32 heapId, u32 modelMember)
{
    auto *model = static_cast<SceneModel *>(Heap_AllocFromHead(heapId, sizeof(SceneModel)));
    if (model == nullptr) {
        return nullptr;
    }
    std::memset(model, 0, sizeof(*model));
    // The animations are loaded through this allocator and freed through it again, so it has to be
    // ready before the first load.
    Heap_InitAllocator(&model->allocator, heapId, kAllocatorAlignment);
    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_SCENE_RINGS, heapId);
    if (archive != nullptr) {
        Model3D_LoadModel(&model->model, archive, modelMember, heapId);
    }
    Model3D_InitObject(&model->object, &model->model);
    for (u32 a = 0; a < 3 && archive != nullptr; a++) {
        // The animations are the three members after the model: for model member 0 they are 1, 2
        // and 3. A new model has to keep this layout in the archive.
        Model3D_LoadAnim(&model->anims[a], &model->model, archive, modelMember + 1 + a, heapId, &model->allocator);
        Model3D_AddAnimToObject(&model->object, &model->anims[a]);
    }
    if (archive != nullptr) {
        Archive_Close(archive);
    }
    // Hidden until SceneModel_Place gives it a position.
    Model3D_SetObjectVisible(&model->object, 0);
    return model;
}

void SceneModel_Place(SceneModel *model, s32 x, s32 y, s32 z, s16 rotationX, s16 rotationY, s16 rotationZ)
{
    if (model == nullptr) {
        return;
    }
    Model3D_SetObjectPosition(&model->object, x, y, z);
    SetRotation(&model->object, rotationX, rotationY, rotationZ);
    Model3D_SetObjectVisible(&model->object, 1);
}

void SceneModel_Update(SceneModel *model)
{
    if (model == nullptr) {
        return;
    }
    for (Model3DAnim &anim : model->anims) {
        Model3D_LoopAnimFrame(&anim, FX_ONE);
    }
}

void SceneModel_Draw(SceneModel *model)
{
    if (model != nullptr && model->model.model != nullptr) {
        Model3D_DrawObject(&model->object);
    }
}

void SceneModel_Free(SceneModel *model)
{
    if (model == nullptr) {
        return;
    }
    // The allocator that frees the animations lies inside the scene model, so the block itself
    // goes last.
    Model3D_FreeModel(&model->model);
    for (Model3DAnim &anim : model->anims) {
        Model3D_FreeAnim(&anim, &model->allocator);
    }
    Heap_Free(model);
}
