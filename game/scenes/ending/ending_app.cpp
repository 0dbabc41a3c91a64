/*
 * Plays seven scenes in order on both screens while two credit rolls scroll, then releases
 * everything at exit. Init builds the 3D layout, camera, sprites and rolls in one heap and
 * installs a draw task and a V-blank callback; Main then steps the rolls and takes one scene at a
 * time through its init hooks, step function and exit hooks. EndingApp carries the shared state:
 * sceneReady says that exit hooks are still owed, and twoD says which set of layers is live. The
 * change from 3D to 2D goes one way and deletes the rolls.
 */
#include "game/scenes/ending/ending.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/scenes/ending/ending_credit_roll.h"
#include "game/scenes/ending/ending_internal.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/message_loader.h"
#include "gx/gx_display.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = ENDING_HEAP;
// 1.0 in fixed point with 12 fraction bits, so 124 * kOne is 124.0.
constexpr s32 kOne = 4096;
// BG1 of the main engine and BG1 of the sub engine (5 is 4 + 1). SetUpWindows hides this same
// plane at one edge of each screen.
constexpr u32 kRollLayers[2] = { 1, 5 };
// The second roll trails the first by 208 steps. With the roll's lead of 192, row 0 is printed
// after 48 steps on layer 1 (-240 + 192 + 48 = 0) and after 256 steps on layer 5.
constexpr s32 kRollStarts[2] = { -240, -448 };
constexpr u32 kTextPalette = 15;
constexpr u32 kTouchSamples = 4;
constexpr u32 kTextPaletteMember = 85;
constexpr u32 kDrawPriority = 60000;
// Inside window 0: BG0, BG2, BG3 and OBJ; outside: every plane; effects on.
constexpr u16 kWindowInside = 29 | 0x20;
constexpr u16 kWindowOutside = 31 | 0x20;
constexpr u32 kWindow0On = 1u << 13;
constexpr u32 kWipeFrames = 6;

// Held in the process's state word and not in EndingApp, which is why CompleteSkip takes a pointer
// to it.
enum SubState : u32 {
    kSceneInit,
    kSceneRun,
    kEnded,
};

const SpriteRenderingTemplate kRendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars { 96, 0x10000, 0x4000, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_128K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 8, 8 };

const VramBankTemplate k3dBanks = { GX_VRAM_B, GX_VRAM_G, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F };
// Bank A, in the ninth slot for 3D, joins B in the first slot here, and F is given up. The main
// layers need both: character base 8 of k2dLayers is 8 * 16 KB = 128 KB, just past the end of one
// 128 KB bank.
const VramBankTemplate k2dBanks = { GX_VRAM_A | GX_VRAM_B, GX_VRAM_G, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0,
    0 };
const BgGraphicsModes k3dModes = { 1, 3, 0, 1 };
// Main BG mode 5 makes BG2 and BG3 extended affine, where mode 3 above does so for BG3 alone. The
// layer types in the two tables must agree with these modes.
const BgGraphicsModes k2dModes = { 1, 5, 0, 0 };

// The arguments of one Bg_InitLayer call. screenBase counts 2 KB blocks and charBase 16 KB blocks;
// a buffer of 0 makes InitLayers skip the tilemap clear.
struct LayerRow {
    u8 layer;
    u8 screenSize;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u16 buffer;
    u8 type;
};

// Layer 2's map of 0x2000 bytes fills screen blocks 2 to 5, so layer 3 starts at 6. On the sub
// engine layer 7 fills blocks 4 to 7 and ends at 16 KB, exactly where character base 1 begins. BG0
// has no row because it shows the 3D picture.
const LayerRow k3dLayers[] = {
    { 1, BG_SCREEN_SIZE_32x32, 0, 0, 1, 0, 0x800, BG_TYPE_TEXT },
    { 2, BG_SCREEN_SIZE_64x64, 0, 2, 3, 3, 0x2000, BG_TYPE_TEXT },
    { 3, BG_SCREEN_SIZE_32x32, 1, 6, 4, 2, 0, BG_TYPE_EXTENDED_AFFINE },
    { 5, BG_SCREEN_SIZE_32x32, 0, 0, 1, 0, 0x800, BG_TYPE_TEXT },
    { 6, BG_SCREEN_SIZE_32x32, 0, 2, 3, 1, 0x800, BG_TYPE_TEXT },
    { 7, BG_SCREEN_SIZE_64x64, 0, 4, 5, 3, 0x2000, BG_TYPE_TEXT },
};

const LayerRow k2dLayers[] = {
    { 1, BG_SCREEN_SIZE_32x32, 0, 0, 3, 3, 0x800, BG_TYPE_TEXT },
    { 2, BG_SCREEN_SIZE_32x32, 1, 1, 8, 2, 0, BG_TYPE_EXTENDED_AFFINE },
    { 3, BG_SCREEN_SIZE_32x32, 1, 5, 12, 3, 0, BG_TYPE_EXTENDED_AFFINE },
    { 7, BG_SCREEN_SIZE_64x64, 0, 4, 5, 3, 0x2000, BG_TYPE_TEXT },
};

// Scenes 0, 2 and 4 give flight rows 0, 1 and 2; scenes 1, 3 and 5 give page rows 0, 1 and 2;
// scene 6 gives page row 3. Callers pass 0 to 6.
const EndingScene &SceneRow(u32 scene)
{
    // Flights are the even scenes, pages and the last screen the odd ones and 6.
    if (scene % 2 == 0 && scene < 6) {
        return kEndingFlightScenes[scene / 2];
    }
    return kEndingPageScenes[scene == 6 ? 3 : scene / 2];
}

void InitLayers(BgConfig *bg, const LayerRow *rows, u32 count)
{
    for (u32 i = 0; i < count; ++i) {
        const LayerRow &r = rows[i];
        BgTemplate t {};
        t.bufferSize = r.buffer;
        t.screenSize = r.screenSize;
        t.colorMode = r.colorMode;
        t.screenBase = r.screenBase;
        t.charBase = r.charBase;
        t.priority = r.priority;
        Bg_InitLayer(bg, r.layer, &t, r.type);
        if (r.buffer != 0) {
            Bg_ClearTilemap(bg, r.layer);
        }
    }
}

void Setup3d()
{
    Render3D_ApplySetup({ .bg0Priority = 1, .shading = 1 });
}

// Both layouts start from empty character and tilemap memory.
void ClearVramImages()
{
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
}

// The banks are mapped before the clear, since the clear writes through the addresses this mapping
// provides. Layers come after the modes that define their types.
void SetUp3dLayout(EndingApp *app)
{
    Display_SetVramBanks(&k3dBanks);
    ClearVramImages();
    Bg_SetGraphicsModes(&k3dModes);
    InitLayers(app->bg, k3dLayers, sizeof k3dLayers / sizeof k3dLayers[0]);
    // 32 bytes are one 16-colour tile: tile 0, which the cleared tilemaps point at.
    for (u32 layer : { 1u, 5u, 6u, 7u }) {
        Bg_ClearTilesRange(layer, 32, 0, kHeap);
    }
    Bg_SetPriority(0, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 1);
    // Layers 3 and 6 are set up but start hidden.
    Bg_ToggleLayer(3, 0);
    Bg_ToggleLayer(6, 0);
}

// Frees the listed tilemap buffers and then the config itself. The null pointer left behind makes
// a second call do nothing and tells VBlank to skip its layer updates.
void FreeLayers(EndingApp *app, std::initializer_list<u32> layers)
{
    if (app->bg == nullptr) {
        return;
    }
    for (u32 layer : layers) {
        Bg_FreeTilemapBuffer(app->bg, layer);
    }
    Heap_Free(app->bg);
    app->bg = nullptr;
}

void Free3dMode(EndingApp *app)
{
    // The rolls own windows on app->bg, so they go before the layers do. Clearing the pointers
    // also stops Main from stepping them.
    for (CreditRoll *&roll : app->rolls) {
        CreditRoll_Delete(roll);
        roll = nullptr;
    }
    Bg_ToggleLayer(1, 0);
    Bg_ToggleLayer(5, 0);
    FreeLayers(app, { 7, 5, 6, 3, 2, 1 });
    if (app->render3d != nullptr) {
        Render3D_Free(app->render3d);
        app->render3d = nullptr;
    }
}

void SetUpWindows()
{
    EngineRegisters *engines[2] = { &DisplayRegisters.main, &DisplayRegisters.sub };
    const u16 top[2] = { 168, 0 };
    for (u32 s = 0; s < 2; ++s) {
        EngineRegisters &e = *engines[s];
        e.win0h = static_cast<u16>(0 << 8 | 255);
        // For the main engine 168 + 24 = 192, giving 168 << 8 | 192; the lower byte is the first
        // line after the window.
        e.win0v = static_cast<u16>(top[s] << 8 | (top[s] + 24 > 192 ? 192 : top[s] + 24));
        // The low six bits belong to window 0; the mask keeps window 1's half of the register.
        e.winin = static_cast<u16>((e.winin & ~0x3Fu) | kWindowInside);
        e.winout = static_cast<u16>((e.winout & ~0x3Fu) | kWindowOutside);
        e.dispcnt |= kWindow0On;
    }
}

void SetUpCamera(EndingApp *app)
{
    app->camera = Camera_New(kHeap);
    if (app->camera == nullptr) {
        return;
    }
    const FixedVec3 target { 0, -8 * kOne, 0 };
    const CameraAngle angles {};
    Camera_InitWithTarget(&target, 124 * kOne, &angles, 4004, CAMERA_PERSPECTIVE, 0, app->camera);
    // In 20.12 fixed point, so z is 496744 / 4096, about 121.3. Position and target share the same
    // x, so the view has no sideways turn.
    const FixedVec3 position { -31712, -142304, 496744 };
    const FixedVec3 lookAt { -31712, -67780, -5704 };
    Camera_SetPosition(&position, app->camera);
    Camera_SetTarget(&lookAt, app->camera);
    Camera_SetClipPlanes(kOne, 900 * kOne, app->camera);
    Camera_SetActive(app->camera);
}

// Leaves sprites and spriteManager either both set or both null, so DrawTask need only test the
// manager.
void SetUpSprites(EndingApp *app)
{
    app->sprites = SpriteSystem_New(kHeap);
    if (app->sprites == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(app->sprites, &kRendering, &kChars, 32);
    app->spriteManager = SpriteSystem_NewManager(app->sprites);
    if (app->spriteManager == nullptr) {
        SpriteSystem_Free(app->sprites);
        app->sprites = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(app->sprites, app->spriteManager, 128);
    SpriteSystem_InitResources(app->sprites, app->spriteManager, kCapacities);
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(app->sprites), 0, ENDING_SUB_OFFSET * kOne);
}

// Handles go first, then the manager, then the system that holds it. Every pointer is cleared, so
// a repeated call finds nothing to free.
void FreeSprites(EndingApp *app)
{
    for (SpriteHandle *&handle : app->handles) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (app->sprites != nullptr) {
        if (app->spriteManager != nullptr) {
            SpriteSystem_FreeManager(app->sprites, app->spriteManager);
        }
        SpriteSystem_Free(app->sprites);
    }
    app->sprites = nullptr;
    app->spriteManager = nullptr;
}

// Runs up to six hooks in table order. A null entry is skipped and does not end the list.
void RunHooks(EndingApp *app, const EndingHook *hooks)
{
    for (u32 i = 0; i < 6; ++i) {
        if (hooks[i] != nullptr) {
            hooks[i](app);
        }
    }
}

// Runs as a system task, apart from Main. The buffer swap is requested just when flights were
// drawn, while sprites are updated in both layouts.
void DrawTask(SysTask *, void *data)
{
    auto *app = static_cast<EndingApp *>(data);
    if (app->threeDActive != 0) {
        Ending_DrawFlights(app);
        Render3D_RequestSwapBuffers(0, 0);
    }
    if (app->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(app->spriteManager);
    }
    SpriteSystem_UpdateCellTransfers();
}

void VBlank(void *data)
{
    auto *app = static_cast<EndingApp *>(data);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    // app->bg is null between the freeing of one layout and the creation of the next, and stays
    // null if that creation fails.
    if (app->bg != nullptr) {
        Bg_RunScheduledUpdates(app->bg);
    }
}

void ClearDisplay()
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    // Bits 13, 14 and 15: window 0, window 1 and the object window.
    DisplayRegisters.main.dispcnt &= ~(kWindow0On | kWindow0On << 1 | kWindow0On << 2);
    DisplayRegisters.sub.dispcnt &= ~(kWindow0On | kWindow0On << 1 | kWindow0On << 2);
    DisplayRegisters.main.blend.bldcnt = 0;
    DisplayRegisters.sub.blend.bldcnt = 0;
}

// Returns 1 on failure as well as on success; Main's check for missing data is what then ends the
// process.
s32 Init(Process *process, u32 *)
{
    ClearDisplay();
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, ENDING_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *app = static_cast<EndingApp *>(Process_AllocData(process, sizeof(EndingApp), kHeap));
    if (app == nullptr) {
        return 1;
    }
    // Later code relies on this zeroing: scene 0, skipState 0, twoD 0 and null pointers are the
    // starting state.
    std::memset(static_cast<void *>(app), 0, sizeof *app);
    app->args = static_cast<const EndingArgs *>(Process_GetArgs(process));
    app->render3d = Render3D_New(kHeap, 0, 1, 0, 1, Setup3d);
    app->bg = Bg_NewConfig(kHeap);
    VramTransfer_Init(64, kHeap);
    Input_SetKeyRepeat(4, 8);
    if (app->bg != nullptr) {
        SetUp3dLayout(app);
    }
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(kTouchSamples);
    app->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, ENDING_BANK, kHeap);
    // Without the archive the text palette is not loaded, but the layers and rolls are still
    // created.
    if (Archive_Exists(ENDING_ARCHIVE)) {
        app->archive = Archive_Open(ENDING_ARCHIVE, kHeap);
    }
    SetUpCamera(app);
    SetUpSprites(app);
    if (app->archive != nullptr) {
        // Palette 15 starts at byte 15 * 32 = 480 and holds 16 colours of two bytes. Both engines
        // need their own copy, as a roll runs on each.
        Graphics_LoadPaletteFromOpenArchive(app->archive, kTextPaletteMember, GRAPHICS_PALETTE_MAIN_BG,
            kTextPalette * 32, 32, kHeap);
        Graphics_LoadPaletteFromOpenArchive(app->archive, kTextPaletteMember, GRAPHICS_PALETTE_SUB_BG,
            kTextPalette * 32, 32, kHeap);
    }
    if (app->bg != nullptr) {
        for (u32 r = 0; r < 2; ++r) {
            app->rolls[r] = CreditRoll_New(app->bg, kRollStarts[r], kRollLayers[r], kTextPalette, app->texts);
        }
    }
    SetUpWindows();
    Display_SetTopEngine(0);
    Display_EnableBothScreens();
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    app->drawTask = SysTask_Create(DrawTask, app, kDrawPriority);
    VBlank_SetCallback(VBlank, app);
    Sound_SetSceneAndPlayBgm(ENDING_MUSIC_SCENE, ENDING_MUSIC, 1);
    // The blend goes to -16, fully black, before master brightness returns to normal. The faded
    // planes therefore stay dark until a fade in raises them.
    BlendFade_SetLevel(-16, ENDING_FADE_PLANES, BLEND_FADE_BOTH);
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, 0);
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_SUB, 0);
    Bg_ToggleLayer(1, 1);
    Bg_ToggleLayer(5, 1);
    return 1;
}

// Jumps to scene 6 once the wipe has finished, whichever scene and layout were active. Main calls
// it ahead of its state switch, so scene 6 is initialised in the same call.
void CompleteSkip(EndingApp *app, u32 *subState)
{
    // sceneReady is 0 if the scene ended by itself during the wipe; its exit hooks have then run
    // and must not run twice.
    if (app->sceneReady != 0) {
        RunHooks(app, SceneRow(app->scene).exit);
        app->sceneReady = 0;
    }
    BlendFade_Stop(BLEND_FADE_BOTH);
    Ending_SwitchTo2D(app);
    app->scene = 6;
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    std::memset(app->work, 0, sizeof app->work);
    // 2 rather than 0: it lifts the hold on kSceneInit and also keeps START from being accepted
    // again.
    app->skipState = 2;
    *subState = kSceneInit;
}

// Returns 0 while the ending runs and 1 when it is over. Initialising a scene and stepping it for
// the first time take separate calls, as do leaving one scene and initialising the next.
s32 Main(Process *process, u32 *subState)
{
    auto *app = static_cast<EndingApp *>(Process_GetData(process));
    if (app == nullptr || app->args == nullptr) {
        return 1;
    }
    for (CreditRoll *roll : app->rolls) {
        if (roll != nullptr) {
            CreditRoll_Step(roll, 1);
        }
    }
    // skipState must be 0, so a second press cannot restart the wipe.
    if (app->args->clearedBefore != 0 && (Input_NewKeys() & INPUT_KEY_START) != 0 && app->skipState == 0
        && app->scene <= 5) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, kWipeFrames, 1, kHeap);
        app->skipState = 1;
    }
    if (app->skipState == 1 && ScreenWipe_IsDone()) {
        CompleteSkip(app, subState);
    }
    switch (*subState) {
    case kSceneInit:
        // While the wipe runs, the current scene keeps stepping but a following one is held back,
        // because CompleteSkip is about to replace it.
        if (app->skipState != 1) {
            RunHooks(app, SceneRow(app->scene).init);
            app->sceneReady = 1;
            *subState = kSceneRun;
        }
        break;
    case kSceneRun:
        if (SceneRow(app->scene).step(app, app->work) != 0) {
            // The work area is cleared before the exit hooks here, but CompleteSkip and Exit run
            // them with it still filled. Exit hooks cannot depend on its contents.
            std::memset(app->work, 0, sizeof app->work);
            RunHooks(app, SceneRow(app->scene).exit);
            app->sceneReady = 0;
            // After scene 6 this becomes 7, equal to ENDING_SCENE_COUNT, and the next call takes
            // the default case and returns 1.
            ++app->scene;
            *subState = app->scene >= ENDING_SCENE_COUNT ? kEnded : kSceneInit;
        }
        break;
    default:
        return 1;
    }
    ++app->frameCounter;
    return 0;
}

// Also handles a run that stops midway: sceneReady shows whether hooks are owed, and the pointers
// show what was created.
s32 Exit(Process *process, u32 *)
{
    auto *app = static_cast<EndingApp *>(Process_GetData(process));
    if (app != nullptr) {
        // The draw task reads the sprites and flights, so it is removed before they are freed.
        if (app->drawTask != nullptr) {
            SysTask_Remove(app->drawTask);
        }
        if (app->sceneReady != 0) {
            RunHooks(app, SceneRow(app->scene).exit);
            app->sceneReady = 0;
        }
        // A living roll or a clear twoD means the 3D layout. Otherwise the layer list has to match
        // the rows of k2dLayers.
        if (app->rolls[0] != nullptr || app->rolls[1] != nullptr || app->twoD == 0) {
            Free3dMode(app);
        } else {
            FreeLayers(app, { 1, 2, 3, 7 });
        }
        // The rolls borrow this loader, so it is freed after Free3dMode has deleted them.
        if (app->texts != nullptr) {
            MessageLoader_Free(app->texts);
        }
        FreeSprites(app);
        if (app->camera != nullptr) {
            Camera_ClearActive();
            Camera_Free(app->camera);
        }
        if (app->archive != nullptr) {
            Archive_Close(app->archive);
        }
        DisplayRegisters.main.dispcnt &= ~kWindow0On;
        DisplayRegisters.sub.dispcnt &= ~kWindow0On;
        Process_FreeData(process);
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    VramTransfer_Free();
    TouchScreen_StopSampling();
    // Comes last because the process data and the objects freed above live in this heap.
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

// Deletes the rolls, layers and 3D renderer, then builds a new config on the 2D banks. The order
// matters: the old layout must be gone before its video memory is remapped and cleared.
void Ending_SwitchTo2D(EndingApp *app)
{
    // A second call must not reach Free3dMode, which would free the 2D config using the 3D layer
    // list. CompleteSkip can thus call this in either layout.
    if (app->twoD != 0) {
        return;
    }
    app->twoD = 1;
    Free3dMode(app);
    app->bg = Bg_NewConfig(kHeap);
    Display_SetVramBanks(&k2dBanks);
    ClearVramImages();
    Bg_SetGraphicsModes(&k2dModes);
    if (app->bg != nullptr) {
        InitLayers(app->bg, k2dLayers, sizeof k2dLayers / sizeof k2dLayers[0]);
        Bg_ClearTilesRange(7, 32, 0, kHeap);
    }
}

// The target level is passed before the starting one: a fade in runs from -16 to 0, a fade out
// from 0 to -16.
void Ending_StartFade(u32 frames, bool in)
{
    BlendFade_Start(frames, in ? 0 : -16, in ? -16 : 0, ENDING_FADE_PLANES, BLEND_FADE_BOTH);
}

bool Ending_FadeDone()
{
    return BlendFade_IsDone(BLEND_FADE_BOTH);
}

// Null process data gives a status of all zeros.
EndingStatus Ending_GetStatus(const void *processData)
{
    EndingStatus status {};
    if (const auto *app = static_cast<const EndingApp *>(processData)) {
        status = { app->frameCounter, app->skipState, app->scene, app->sceneReady, app->threeDActive,
            app->pageCounter, app->flightGroups,
            static_cast<u8>((app->rolls[0] != nullptr ? 1 : 0) + (app->rolls[1] != nullptr ? 1 : 0)), app->twoD, 0,
            app->bg };
        // modelsLoaded was set to 0 above and is counted here, one for each model that holds a
        // file.
        for (const Model3DResource &model : app->models) {
            status.modelsLoaded = static_cast<u8>(status.modelsLoaded + (model.file != nullptr ? 1 : 0));
        }
    }
    return status;
}

const ProcessTemplate Ending_ProcessTemplate { Init, Main, Exit, -1 };
