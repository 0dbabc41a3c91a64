/*
 * Plays a short 3D cut-scene as a process. Two process templates share the same Init, Main and
 * Exit and differ only in the Variant table handed to them. Init creates the heap, loads one table
 * row's model and animations, and sets up camera and lights; each call of Main then draws the
 * model, moves its animations on and decides when to fade out. The state between calls is in one
 * ShipCutscene block on the scene's heap, so Exit releases its contents before it destroys that
 * heap.
 */
#include "game/scenes/demos/ship_scenes.h"

#include "fx/fx_mtx.h"
#include "g3/g3_engine.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/window/small_ui.h"
#include "global3d/global3d.h"
#include "heap/allocator.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "model_file/anim_file.h"

#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
// Fixed point with 4096 to the unit, so about 666.9 units. The angles below count 65536 to a full
// turn: 54786 is about 301 degrees, or 59 below zero, and the field of view value 1473 is about
// 8.1 degrees.
constexpr s32 kCameraDistance = 2'731'713;
constexpr CameraAngle kCameraAngles { 54'786, 0, 0, 0 };
constexpr u16 kFovY = 1'473;
constexpr u32 kLightingMaterialFlags = 0x40 | 0x80 | 0x200 | 0x400;
constexpr u16 kEdgeColors[8] = { 0x0000, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084, 0x1084 };
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_E };

// Member numbers within the variant's archive. Unused animation entries are 0, which is also a
// real member, so loops over them must stop at animCount and not look for a zero.
struct SceneRow {
    u8 model;
    u8 animations[SHIP_SCENE_MAX_ANIMS];
};

struct Variant {
    u32 archive;
    u32 animCount;
    SceneRow rows[SHIP_SCENE_ROWS];
};

const Variant kFirst { SHIP_SCENE_FIRST_ARCHIVE, 4,
    { { 2, { 0, 1, 3, 4 } }, { 7, { 5, 6, 8, 9 } }, { 12, { 10, 11, 13, 14 } }, { 17, { 15, 16, 18, 19 } } } };
// Rows 0, 2 and 3 are the same, so only scene number 1 looks different in this variant.
const Variant kSecond { SHIP_SCENE_SECOND_ARCHIVE, 3,
    { { 1, { 3, 2, 0 } }, { 5, { 7, 6, 4 } }, { 1, { 3, 2, 0 } }, { 1, { 3, 2, 0 } } } };

// Init zeroes the whole block, and a null model or camera afterwards means that part could not be
// made. The allocator serves both the loading and the freeing of the animations, so it has to stay
// valid until Exit is done with them.
struct ShipCutscene {
    const Variant *variant;
    Camera *camera;
    FixedVec3 cameraTarget;
    Model3DResource model;
    Model3DObject object;
    Allocator allocator;
    Model3DAnim anims[SHIP_SCENE_MAX_ANIMS];
    u8 sceneNumber;
    u8 ending;
};

void ShipCutscene_LoadScene(ShipCutscene *scene)
{
    const Variant &variant = *scene->variant;
    // A number past the table plays the first row rather than reading past it.
    const u32 rowIndex = scene->sceneNumber < SHIP_SCENE_ROWS ? scene->sceneNumber : 0;
    const SceneRow &row = variant.rows[rowIndex];
    // Set up before the archive is opened, because Exit hands this allocator to Model3D_FreeAnim
    // even when nothing was loaded.
    Heap_InitAllocator(&scene->allocator, SHIP_SCENE_HEAP, 4);
    ArchiveHandle *archive = Archive_Open(variant.archive, SHIP_SCENE_HEAP);
    if (archive == nullptr) {
        return;
    }
    Model3D_LoadModel(&scene->model, archive, row.model, SHIP_SCENE_HEAP);
    // The animations are loaded against the model and attached to its object, so without a model
    // none of them is tried.
    if (scene->model.model != nullptr) {
        Model3D_InitObject(&scene->object, &scene->model);
        // The model takes the overworld's lights instead of its own.
        Model_SetMaterialFlags(scene->model.model, 0, kLightingMaterialFlags);
        for (u32 i = 0; i < variant.animCount; ++i) {
            Model3D_LoadAnim(&scene->anims[i], &scene->model, archive, row.animations[i], SHIP_SCENE_HEAP,
                &scene->allocator);
            Model3D_AddAnimToObject(&scene->object, &scene->anims[i]);
        }
    }
    Archive_Close(archive);
}

// Callbacks and layers are switched off before the VRAM banks move, so nothing is shown or run
// from the previous screen's setup meanwhile.
void SetUpDisplay()
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    Display_SetVramBanks(&kBanks);
    Render3D_InitShared(SHIP_SCENE_HEAP);
    GX_SetEdgeMarking(1);
    GX_SetEdgeColorTable(kEdgeColors);
    Display_ApplyScreenSwap();
}

// Sets all four lights and the material and polygon state once, from Init; Main does not set them
// again. The caller's lighting is read only here and the scene keeps no pointer to it.
void ApplyLighting(const FieldLighting *lighting)
{
    if (lighting == nullptr) {
        return;
    }
    for (u32 n = 0; n < 4; ++n) {
        Global3D_SetLightVector(n, lighting->lightVectors[n][0], lighting->lightVectors[n][1],
            lighting->lightVectors[n][2]);
        Global3D_SetLightColor(n, lighting->lightColors[n]);
    }
    Global3D_SetMaterialColorDiffAmb(lighting->diffuse, lighting->ambient, lighting->diffuseIsVertexColor);
    Global3D_SetMaterialColorSpecEmi(lighting->specular, lighting->emission, lighting->shininessTable);
    Global3D_SetPolygonAttr(lighting->lightMask, lighting->polygonMode, lighting->cullMode, lighting->polygonId,
        lighting->alpha, lighting->misc);
}

// A missing data block still returns 1, and Main then ends the scene on its first call. Missing
// arguments play row 0 with the lights unchanged, and a missing camera does not stop the scene.
s32 Init(Process *process, const Variant *variant)
{
    if (Heap_Create(HEAP_ID_APPLICATION, SHIP_SCENE_HEAP, SHIP_SCENE_HEAP_SIZE) == 0) {
        Debug_AssertFailed();
    }
    auto *scene = static_cast<ShipCutscene *>(Process_AllocData(process, sizeof(ShipCutscene), SHIP_SCENE_HEAP));
    if (scene == nullptr) {
        return 1;
    }
    std::memset(scene, 0, sizeof *scene);
    const auto *args = static_cast<const ShipCutsceneArgs *>(Process_GetArgs(process));
    scene->variant = variant;
    scene->sceneNumber = args != nullptr ? args->sceneNumber : 0;
    scene->camera = Camera_New(SHIP_SCENE_HEAP);
    SetUpDisplay();
    ShipCutscene_LoadScene(scene);
    if (scene->camera != nullptr) {
        Camera_InitWithTarget(&scene->cameraTarget, kCameraDistance, &kCameraAngles, kFovY, CAMERA_PERSPECTIVE, 0,
            scene->camera);
        Camera_SetActive(scene->camera);
    }
    ApplyLighting(args != nullptr ? args->lighting : nullptr);
    ScreenFade_Start(0, SHIP_SCENE_HEAP);
    return 1;
}

// "At or past" the count: an animation of no frames ends the scene too.
bool ShowsLastFrame(const Model3DAnim &anim)
{
    // Frames are fixed point. With 30 frames the test turns true at frame 29, as 29 + 1 reaches
    // 30. The sum is made in 64 bits so that a large frame value cannot overflow.
    return static_cast<s64>(Model3D_GetAnimFrame(&anim)) + kOne >= Model3D_GetAnimFrameCount(&anim);
}

// The start sound plays on the first call only. After that the scene runs in two phases split by
// the ending flag: play until the first animation shows its last frame, then fade out until the
// wipe is done. The call that returns 1 draws nothing.
s32 Main(Process *process, u32 *subState, const Variant *variant)
{
    auto *scene = static_cast<ShipCutscene *>(Process_GetData(process));
    if (scene == nullptr) {
        return 1;
    }
    if (*subState == 0) {
        Sound_PlayEffect(SHIP_SCENE_SOUND_START);
        *subState = 1;
    }
    if (scene->ending == 0) {
        // A fade started over the running fade-in would cut it off.
        if (ShowsLastFrame(scene->anims[0]) && ScreenWipe_IsDone()) {
            scene->ending = 1;
            ScreenFade_Start(1, SHIP_SCENE_HEAP);
        }
    } else if (ScreenWipe_IsDone()) {
        return 1;
    }
    // Each animation stops on its own last frame while longer ones go on, also during the fade.
    // Testing before the step keeps the frame from running past the count.
    for (u32 i = 0; i < variant->animCount; ++i) {
        if (!ShowsLastFrame(scene->anims[i])) {
            Model3D_SetAnimFrame(&scene->anims[i], Model3D_GetAnimFrame(&scene->anims[i]) + kOne);
        }
    }
    Render3D_ResetGeometry();
    Camera_UpdateActive();
    // Without a model the buffers are still swapped, so the scene goes on to its end with an empty
    // picture.
    if (scene->model.model != nullptr) {
        const FixedVec3 position {};
        const FixedVec3 scale { kOne, kOne, kOne };
        FixedMtx33 rotation;
        FX_Mtx33Identity(&rotation);
        Render3D_DrawRenderObj(&scene->object.renderObj, &position, &rotation, &scale);
    }
    Render3D_RequestSwapBuffers(1, 1);
    return 0;
}

// Goes over all four animation slots, not just the variant's count; slots that were never loaded
// are still zeroed. The animations go before the model they were loaded against, and the camera
// stops being the active one before it is freed.
s32 Exit(Process *process, u32 *)
{
    auto *scene = static_cast<ShipCutscene *>(Process_GetData(process));
    if (scene != nullptr) {
        for (Model3DAnim &anim : scene->anims) {
            Model3D_FreeAnim(&anim, &scene->allocator);
        }
        Model3D_FreeModel(&scene->model);
        if (scene->camera != nullptr) {
            Camera_ClearActive();
            Camera_Free(scene->camera);
        }
        Process_FreeData(process);
    }
    Render3D_FreeShared();
    Heap_Destroy(SHIP_SCENE_HEAP);
    return 1;
}

// A process template has no room for a variant, so these four small functions pass it on. The Init
// and Main of one template must name the same one.
s32 FirstInit(Process *process, u32 *)
{
    return Init(process, &kFirst);
}

s32 FirstMain(Process *process, u32 *subState)
{
    return Main(process, subState, &kFirst);
}

s32 SecondInit(Process *process, u32 *)
{
    return Init(process, &kSecond);
}

s32 SecondMain(Process *process, u32 *subState)
{
    return Main(process, subState, &kSecond);
}

} // namespace

const ProcessTemplate ShipScene_FirstProcessTemplate { FirstInit, FirstMain, Exit, -1 };
const ProcessTemplate ShipScene_SecondProcessTemplate { SecondInit, SecondMain, Exit, -1 };
