/*
 * Shows a looping 3D model under a zooming camera for a set number of frames, between a fade in
 * from black and a fade out to it. TitleDemo_Init prepares the display, model and camera and
 * starts a draw task. From then on the work is split: the task moves the animations and draws,
 * while TitleDemo_Main counts frames, plays one sound, starts the fade out and changes the zoom.
 * Both use the same TitleDemoApp block, so TitleDemo_Exit has to remove the task before it frees
 * anything the task draws with.
 */
#include "game/scenes/demos/title_demo.h"
#include "game/scenes/script_scene_apps.h"

#include "fx/fx_mtx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"
#include "global3d/global3d.h"
#include "gx/gx_bg_address.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kCameraDistance = 160 * kOne;
constexpr CameraAngle kCameraAngles { static_cast<u16>(-7293), 0, 0, 0 };
constexpr u16 kFovY = 4004;
constexpr s32 kFarClip = 300 * kOne;
// About -89.9 degrees: straight down on the model.
constexpr u16 kLookDown = 0xC011;
// The alpha (bits 16-20) and polygon id (24-29) fields, all set.
constexpr u32 kOpaqueIdBits = 0x1Fu << 16 | 0x3Fu << 24;
constexpr u32 kDrawPriority = 60000;
constexpr u32 kFadeInSteps = 16;
constexpr u32 kFadeOutSteps = 20;
constexpr u32 kSoundFrame = 15;
constexpr s32 kZoomDecay = 128;
constexpr u16 kLightColour = 0x739C;
constexpr u16 kWhite = 0x7FFF;

const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };

const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// Given to Render3D_New as its setup function instead of being called directly.
void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1, .shading = 1 });
}

// Also runs when TitleDemo_Init fails later on, since it comes before the heap is created.
void ResetDisplay()
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // No windows and no colour effects left from the application before.
    DisplayRegisters.main.dispcnt &= ~(7u << 13);
    DisplayRegisters.sub.dispcnt &= ~(7u << 13);
    DisplayRegisters.main.blend.bldcnt = 0;
    DisplayRegisters.sub.blend.bldcnt = 0;
}

// Writes through the addresses the VRAM banks are mapped to, so it has to come after
// Display_SetVramBanks. Otherwise leftovers in the newly mapped banks could show up once the
// layers are on.
void ClearVram()
{
    for (GxEngine engine : { GX_ENGINE_MAIN, GX_ENGINE_SUB }) {
        std::memset(GX_GetBgImage(engine), 0, GX_GetBgImageSize(engine));
    }
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
}

// If the archive or the model cannot be read, model.model stays null from the zeroed block;
// DrawTask tests that pointer before it touches the animations or the object.
void LoadModel(TitleDemoApp *app)
{
    // Comes before the archive is opened, as TitleDemo_Exit passes the allocator to
    // Model3D_FreeAnim whether or not the load worked.
    Heap_InitAllocator(&app->allocator, TITLE_DEMO_HEAP, 4);
    ArchiveHandle *archive = Archive_Open(TITLE_DEMO_ARCHIVE, TITLE_DEMO_HEAP);
    if (archive == nullptr) {
        return;
    }
    Model3D_LoadModel(&app->model, archive, TITLE_DEMO_MODEL_MEMBER, TITLE_DEMO_HEAP);
    if (app->model.model != nullptr) {
        Model_SetPolyAttrMask(app->model.model, 1, kOpaqueIdBits);
        Model3D_LoadAnim(&app->animA, &app->model, archive, TITLE_DEMO_ANIM_A_MEMBER, TITLE_DEMO_HEAP,
            &app->allocator);
        Model3D_LoadAnim(&app->animB, &app->model, archive, TITLE_DEMO_ANIM_B_MEMBER, TITLE_DEMO_HEAP,
            &app->allocator);
        Model3D_InitObject(&app->object, &app->model);
        Model3D_AddAnimToObject(&app->object, &app->animA);
        Model3D_AddAnimToObject(&app->object, &app->animB);
    }
    Archive_Close(archive);
}

// The camera may stay null here, and the code that uses it checks for that. The target is the
// origin, where DrawTask also places the model: 160 units away, well inside the far plane at 300.
void InitCamera(TitleDemoApp *app)
{
    app->camera = Camera_New(TITLE_DEMO_HEAP);
    if (app->camera == nullptr) {
        return;
    }
    const FixedVec3 target {};
    Camera_InitWithTarget(&target, kCameraDistance, &kCameraAngles, kFovY, CAMERA_PERSPECTIVE, 0, app->camera);
    Camera_SetClipPlanes(0, kFarClip, app->camera);
    // Reads the angles back and replaces only x, so the tilt of about -40 degrees from
    // kCameraAngles gives way to the view from above and the other angles stay as they are.
    CameraAngle angles = Camera_GetAngle(app->camera);
    angles.x = kLookDown;
    Camera_SetAngle(&angles, app->camera);
    Camera_SetActive(app->camera);
}

// Sets camera, light and material again on each run, so the picture does not depend on state left
// by other drawing. The animations move one frame for each run whatever state TitleDemo_Main is
// in, so the model keeps moving during both fades. Without a model the buffers are still swapped.
void DrawTask(SysTask *, void *data)
{
    auto *app = static_cast<TitleDemoApp *>(data);
    Render3D_ResetGeometry();
    if (app->camera != nullptr) {
        Camera_SetActive(app->camera);
    }
    Camera_UpdateActive();
    Global3D_SetLightVector(0, 0, -kOne, 0);
    Global3D_SetLightColor(0, kLightColour);
    Global3D_SetMaterialColorDiffAmb(kWhite, kWhite, 0);
    Global3D_SetMaterialColorSpecEmi(kWhite, kWhite, 0);
    if (app->model.model != nullptr) {
        Model3D_LoopAnimFrame(&app->animA, kOne);
        Model3D_LoopAnimFrame(&app->animB, kOne);
        const FixedVec3 position {};
        const FixedVec3 scale { kOne, kOne, kOne };
        FixedMtx33 rotation;
        FX_Mtx33Identity(&rotation);
        Render3D_DrawRenderObj(&app->object.renderObj, &position, &rotation, &scale);
    }
    Render3D_RequestSwapBuffers(1, 1);
}

void VBlank(void *)
{
    // The handler has to report the interrupt itself; code waiting for VBlank through the OS looks
    // at this flag and would go on waiting without it.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

// zoomStep has eight fraction bits, and its whole part is taken off the field of view on each
// call, so a positive step zooms in. The step then drops by 128, half a unit, until it rests at
// the floor. Away from the floor, 2560 takes off 10, then 2432 takes off 9 and 2304 takes off 9
// again.
void Zoom(TitleDemoApp *app)
{
    if (app->camera != nullptr) {
        Camera_AdjustFovY(static_cast<s16>(-(app->zoomStep >> 8)), app->camera);
    }
    app->zoomStep = app->zoomStep - kZoomDecay < TITLE_DEMO_ZOOM_FLOOR ? TITLE_DEMO_ZOOM_FLOOR
                                                                      : app->zoomStep - kZoomDecay;
}

} // namespace

// Returns 1 even when the heap or the data block could not be made; TitleDemo_Main ends the scene
// when it finds no data.
s32 TitleDemo_Init(Process *process, u32 *)
{
    ResetDisplay();
    if (!Heap_Create(HEAP_ID_APPLICATION, TITLE_DEMO_HEAP, TITLE_DEMO_HEAP_SIZE)) {
        return 1;
    }
    auto *app = static_cast<TitleDemoApp *>(Process_AllocData(process, sizeof(TitleDemoApp), TITLE_DEMO_HEAP));
    if (app == nullptr) {
        return 1;
    }
    // The null checks in the draw task and in TitleDemo_Exit, and both frame counters, rely on
    // this zeroing.
    std::memset(app, 0, sizeof *app);
    app->render3d = Render3D_New(TITLE_DEMO_HEAP, 0, 2, 0, 2, Setup3D);
    Input_SetKeyRepeat(4, 8);
    Display_SetVramBanks(&kBanks);
    // Display mode 1 with BG0 as the 3D layer, whoever ran before.
    Bg_SetGraphicsModes(&kModes);
    ClearVram();
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    LoadModel(app);
    app->zoomStep = TITLE_DEMO_ZOOM_START;
    InitCamera(app);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, kFadeInSteps, 1, TITLE_DEMO_HEAP);
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    Display_EnableBothScreens();
    TextRender_SetCanSpeedUp(1);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    // Created after the model and camera are loaded, so the first run of the task finds them
    // ready.
    app->drawTask = SysTask_Create(DrawTask, app, kDrawPriority);
    VBlank_SetCallback(VBlank, app);
    return 1;
}

// State 0 waits for the fade in, 1 runs the demo, 2 starts the fade out and 3, handled by the
// default case, waits for it. Each call that does not end the scene also moves the zoom, fades
// included.
s32 TitleDemo_Main(Process *process, u32 *state)
{
    auto *app = static_cast<TitleDemoApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    switch (*state) {
    case 0:
        if (ScreenWipe_IsDone()) {
            *state = 1;
        }
        break;
    case 1:
        // Tested before the count goes up, so the sound comes on the 16th call in this state, and
        // only once because frames never goes back.
        if (app->frames == kSoundFrame) {
            Sound_PlayEffect(TITLE_DEMO_SOUND);
        }
        ++app->frames;
        if (++app->steps >= TITLE_DEMO_RUN_FRAMES) {
            *state = 2;
        }
        break;
    case 2:
        // Has a state of its own so that the wipe is started once and not again on each call.
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, kFadeOutSteps, 1, TITLE_DEMO_HEAP);
        *state = 3;
        break;
    default:
        if (ScreenWipe_IsDone()) {
            return 1;
        }
        break;
    }
    Zoom(app);
    return 0;
}

// The task goes first because it reads the model, the animations and the camera. The part below
// the data check runs in any case, so the global settings are reset even when TitleDemo_Init
// stopped early.
s32 TitleDemo_Exit(Process *process, u32 *)
{
    auto *app = static_cast<TitleDemoApp *>(Process_GetData(process));
    if (app != nullptr) {
        if (app->drawTask != nullptr) {
            SysTask_Remove(app->drawTask);
        }
        Model3D_FreeAnim(&app->animA, &app->allocator);
        Model3D_FreeAnim(&app->animB, &app->allocator);
        Model3D_FreeModel(&app->model);
        if (app->camera != nullptr) {
            // The active camera is cleared first so that no later camera update reaches freed
            // memory.
            Camera_ClearActive();
            Camera_Free(app->camera);
        }
        if (app->render3d != nullptr) {
            Render3D_Free(app->render3d);
        }
        Process_FreeData(process);
    }
    // Clearing this after the data block is gone does no harm, because the VBlank callback here
    // ignores the pointer it is given.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    TouchScreen_ResetSampling();
    TextRender_SetCanSpeedUp(0);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    // TitleDemo_Init may have failed to create the heap, in which case there is nothing to
    // destroy.
    if (Heap_Exists(TITLE_DEMO_HEAP)) {
        Heap_Destroy(TITLE_DEMO_HEAP);
    }
    return 1;
}

const ProcessTemplate TitleDemo_ProcessTemplate { TitleDemo_Init, TitleDemo_Main, TitleDemo_Exit, -1 };
