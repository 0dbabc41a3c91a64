/*
 * Builds, runs and tears down one room's display on a heap of its own. FacilityScene_New reads the
 * scene's fields, sets up layers, sprites and map in that order, then leaves the frame work to
 * three tasks and a V-blank callback that share the FacilityScene. The tasks update objects,
 * dispatch commands and lay out the frame; the callback carries sprites, palettes and scheduled
 * layer changes to video memory. FacilityScene_Free undoes this and destroys the heap, after which
 * no pointer into the scene may be used.
 */
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_encounter_effect.h"
#include "game/facilities/scene/facility_transition.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_memory.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

constexpr u16 kMessageFrameTile = 994;
constexpr u8 kMessageFramePalette = 11;
constexpr u16 kStandardFrameTile = 985;
constexpr u8 kStandardFramePalette = 12;
constexpr u32 kFontPaletteA = 13;
constexpr u32 kFontPaletteB = 14;
constexpr u32 kPaletteBytes = 32;
constexpr u8 kMapLayer = 3;
constexpr u8 kSecondLayer = 2;
constexpr u8 kLowerLayer = 4; // sub BG0
// Held by field 9, this means the scene has no second layer.
constexpr u32 kNoLayer = 0xFFFF;
constexpr u32 kGridPriority = 60000;
constexpr u32 kDispatchPriority = 61000;
constexpr u32 kDisplayPriority = 80000;
constexpr s32 kOne = 4096;
constexpr u16 kWhite = 0x7FFF;

const VramBankTemplate kBanks = { GX_VRAM_B | GX_VRAM_C, GX_VRAM_G, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0,
    GX_VRAM_A, GX_VRAM_F };
const SpriteRenderingTemplate kRendering = { { 0, 128, 0, 32, 0, 128, 0, 32 } };
const SpriteCharTemplate kChars = { 96, 0x10000, 0x4000, G2D_MAPPING_1D_64K, G2D_MAPPING_1D_32K };
const u32 kSpriteCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 96, 32, 64, 64, 8, 8 };

// The 3D layer carries the scene's particles: toon shading, smooth edges,
// blending, a clear black of alpha 0.
void Setup3D()
{
    Render3D_ApplySetup({ .showBg0 = 0 });
}

// The fields read in this code: 0 the BG mode, 3 the music, 4 the screen size of the map layers, 6
// to 8 the map's tilemap, tiles and palette, 9 to 11 the same for the second layer, 12 and 13
// flagA and flagB.
u32 Field(u32 scene, u32 field)
{
    return FacilitySceneInfo_Get(scene, field);
}

BgTemplate Layer(u32 bufferSize, u8 screenSize, u8 colorMode, u8 screenBase, u8 charBase, u8 priority)
{
    BgTemplate t {};
    t.bufferSize = bufferSize;
    t.screenSize = screenSize;
    t.colorMode = colorMode;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = priority;
    return t;
}

// Runs in V-blank, when the display is not reading video memory. It uses palette and config
// without a check, so it is registered only after both have been set.
void RunVBlank(void *data)
{
    auto *scene = static_cast<FacilityScene *>(data);
    if (VramTransfer_Exists()) {
        VramTransfer_RunAll();
    }
    SpriteSystem_TransferOam();
    PaletteData_TransferToVram(scene->palette);
    Bg_RunScheduledUpdates(scene->config);
}

void GridUpdateTask(SysTask *, void *data)
{
    GridObjectList_UpdateAll(static_cast<FacilityScene *>(data)->objects);
}

void DispatchTask(SysTask *, void *data)
{
    FacilityScene_DispatchCommands(static_cast<FacilityScene *>(data));
}

void ScrollLayer(FacilityScene *scene, u32 layer, s32 x, s32 y)
{
    Bg_ScheduleSetOffset(scene->config, layer, BG_OP_SET_X, x);
    Bg_ScheduleSetOffset(scene->config, layer, BG_OP_SET_Y, y);
}

// Lays out one frame: the camera first, since the layer scrolling is derived from it, then layers,
// sprites and last the 3D particles. Called by the display task and once directly by
// FacilityScene_New.
void DisplayFrame(FacilityScene *scene)
{
    const FacilityActorRecord &followed = scene->host->actors[FACILITY_PLAYER_RECORD];
    if (followed.object != nullptr) {
        GridCamera_TargetObject(&scene->camera, followed.object);
    }
    // With flagA at 1 the layers are scrolled by plain offsets, and only this path applies the
    // shake. Sprites and layers take the same x and y, so they move together: left 40 and shake 3
    // give x 43, which is 43 * 4096 = 176128 for the sprite surface. Otherwise the map views
    // created in LoadMap follow the camera.
    if (scene->flagA == 1) {
        const s32 x = scene->camera.left + scene->shake.x;
        const s32 y = scene->camera.top + scene->shake.y;
        SpriteRenderer_SetMainSurfacePosition(&scene->spriteSystem->renderer, x * kOne, y * kOne);
        ScrollLayer(scene, kMapLayer, x, y);
        if (scene->secondLayer && scene->flagB == 1) {
            ScrollLayer(scene, kSecondLayer, x, y);
        }
    } else {
        GridCamera_FollowPosition(scene->scroller, &scene->camera);
        if (scene->flagB == 1) {
            GridCamera_FollowPosition(scene->scroller2, &scene->camera);
        }
    }
    GridSpriteSet_UpdateAll(scene->sprites);
    FacilityScene_AnimateExtraObjects(scene);
    SpriteSystem_UpdateSprites(scene->spriteManager);
    SpriteSystem_UpdateCellTransfers();
    if (scene->render3d != nullptr) {
        Render3D_ResetGeometry();
        // Drawing comes before updating, so a frame shows the particles as they were before this
        // frame's step. With no system loaded both are skipped.
        if (FacilityParticles_Exist(scene->particles)) {
            if (ParticleSystem_DrawAll() != 0) {
                Render3D_ResetGeometry();
            }
            ParticleSystem_UpdateAll();
        }
        // Requested even without particles, so the 3D layer turns empty instead of keeping its
        // last picture.
        Render3D_RequestSwapBuffers(1, 0);
    }
}

void DisplayTask(SysTask *, void *data)
{
    DisplayFrame(static_cast<FacilityScene *>(data));
}

// What the application before left in character and tilemap memory would
// show through the layers and sprites the room fills only in part.
void ClearVramImages()
{
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
}

void SetUpDisplay(FacilityScene *scene, u32 heapId)
{
    const u32 s = scene->sceneId;
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    // The banks are mapped before the clear, which writes through those mappings, and the clear
    // comes before the loads below, whose data it would wipe.
    Display_SetVramBanks(&kBanks);
    ClearVramImages();
    const BgGraphicsModes modes = { 1, scene->mode, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    const BgTemplate text = Layer(0x800, BG_SCREEN_SIZE_32x32, 0, 0, 2, 0);
    Bg_InitLayer(scene->config, FACILITY_TEXT_LAYER, &text, BG_TYPE_TEXT);
    // In BG mode 5 layers 2 and 3 are extended affine, so their type and colour mode change
    // together; in other modes both are set up as text layers. Field 4 gives the two the same
    // size.
    const bool affine = scene->mode == 5;
    const u8 size = static_cast<u8>(Field(s, 4));
    const u32 type = affine ? BG_TYPE_EXTENDED_AFFINE : BG_TYPE_TEXT;
    // Screen bases count blocks of 2 KB. The text layer's 0x800 bytes take block 0, this layer's
    // 0x2000 bytes take blocks 1 to 4 and the map's take 5 to 8, so a larger buffer or a moved
    // base would overlap its neighbour.
    const BgTemplate second = Layer(0x2000, size, affine ? 1 : 0, 1, 8, 1);
    Bg_InitLayer(scene->config, kSecondLayer, &second, type);
    const BgTemplate map = Layer(0x2000, size, affine ? 1 : 0, 5, 12, 3);
    Bg_InitLayer(scene->config, kMapLayer, &map, type);
    const BgTemplate lower = Layer(0x800, BG_SCREEN_SIZE_32x32, 0, 15, 0, 3);
    Bg_InitLayer(scene->config, kLowerLayer, &lower, BG_TYPE_TEXT);
    // Layer 0 is left out: it shows the 3D picture and has no tilemap.
    for (u32 layer : { 1u, 2u, 3u, 4u }) {
        Bg_ClearTilemap(scene->config, layer);
        Bg_SetOffset(scene->config, layer, BG_OP_SET_X, 0);
        Bg_SetOffset(scene->config, layer, BG_OP_SET_Y, 0);
    }
    Bg_SetPriority(0, 0);
    Bg_ToggleLayer(0, 1);
    Bg_ClearTilesRange(FACILITY_TEXT_LAYER, 32, 0, heapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteB * kPaletteBytes, heapId);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteA * kPaletteBytes, heapId);
    WindowFrame_LoadMessageBoxGraphics(scene->config, FACILITY_TEXT_LAYER, kMessageFrameTile, kMessageFramePalette, 0,
        heapId);
    WindowFrame_LoadGraphics(scene->config, FACILITY_TEXT_LAYER, kStandardFrameTile, kStandardFramePalette, 0, heapId);
    const u32 archive = FACILITY_GRAPHICS_ARCHIVE;
    Graphics_LoadBgTiles(archive, FACILITY_LOWER_TILES, scene->config, kLowerLayer, 0, 0, 1, heapId);
    Graphics_LoadBgTilemap(archive, FACILITY_LOWER_TILEMAP, scene->config, kLowerLayer, 0, 0, 1, heapId);
    Graphics_LoadPalette(archive, FACILITY_LOWER_PALETTE, GRAPHICS_PALETTE_SUB_BG, 0, kPaletteBytes, heapId);
}

bool SetUpSprites(FacilityScene *scene, u32 heapId)
{
    scene->spriteSystem = SpriteSystem_New(heapId);
    if (scene->spriteSystem == nullptr) {
        return false;
    }
    SpriteSystem_InitRendering(scene->spriteSystem, &kRendering, &kChars, 32);
    SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, G2D_MAPPING_1D_64K);
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    scene->spriteManager = SpriteSystem_NewManager(scene->spriteSystem);
    if (scene->spriteManager == nullptr) {
        return false;
    }
    SpriteSystem_InitSpriteList(scene->spriteSystem, scene->spriteManager, 128);
    SpriteSystem_InitResources(scene->spriteSystem, scene->spriteManager, kSpriteCapacities);
    // Shifts the sub screen's view 512 pixels down, well beyond the main screen's 192 lines, so
    // sprites placed for the main screen do not appear there as well.
    SpriteRenderer_SetSubSurfacePosition(&scene->spriteSystem->renderer, 0, 512 * kOne);
    return true;
}

// Screen base, character base and priority must match what SetUpDisplay gave the layer: 5, 12 and
// 3 for the map, 1, 8 and 1 for the second layer.
GridBgMap *NewScroller(FacilityScene *scene, u32 member, u8 layer, u8 screenBase, u8 charBase, u8 priority,
    u32 heapId)
{
    const GridBgMapDesc desc { 0, layer, 0, screenBase, charBase, 0, priority, 0, FACILITY_GRAPHICS_ARCHIVE, member,
        1 };
    return GridBgMap_Create(&scene->spriteSystem->renderer, scene->config, &desc, heapId);
}

void LoadMap(FacilityScene *scene, u32 heapId)
{
    const u32 s = scene->sceneId;
    const u32 archive = FACILITY_GRAPHICS_ARCHIVE;
    // The map views are created only when flagA is 0; otherwise both pointers stay null from the
    // zeroing in FacilityScene_New.
    if (scene->flagA == 0) {
        scene->scroller = NewScroller(scene, Field(s, 6), kMapLayer, 5, 12, 3, heapId);
        if (scene->secondLayer) {
            scene->scroller2 = NewScroller(scene, Field(s, 9), kSecondLayer, 1, 8, 1, heapId);
        }
    }
    scene->queue = GridCommandQueue_Create(FACILITY_QUEUE_SIZE, heapId);
    // The complex's rooms have no walls: every cell is free.
    const u32 cells[FACILITY_GRID_SIZE * FACILITY_GRID_SIZE] = {};
    GridMap_LoadCells(scene->map, cells, sizeof cells);
    Graphics_LoadBgTiles(archive, Field(s, 7), scene->config, kMapLayer, 0, 0, 1, heapId);
    if (scene->mode == 5) {
        Graphics_LoadPalette(archive, Field(s, 8), GRAPHICS_PALETTE_MAIN_BG_EXT, 0x6000, 0x2000, heapId);
    } else {
        Graphics_LoadPalette(archive, Field(s, 8), GRAPHICS_PALETTE_MAIN_BG, 0, 11 * kPaletteBytes, heapId);
    }
    // Entry 0 is the backdrop colour. It is made black after the palette load, which would
    // otherwise overwrite it in text modes.
    PaletteRam_GetMainBg()[0] = 0;
    Graphics_LoadBgTilemap(archive, Field(s, 6), scene->config, kMapLayer, 0, 0, 1, heapId);
    if (scene->secondLayer) {
        Graphics_LoadBgTiles(archive, Field(s, 10), scene->config, kSecondLayer, 0, 0, 1, heapId);
        Graphics_LoadBgTilemap(archive, Field(s, 9), scene->config, kSecondLayer, 0, 0, 1, heapId);
        if (scene->mode == 5) {
            Graphics_LoadPalette(archive, Field(s, 11), GRAPHICS_PALETTE_MAIN_BG_EXT, 0x4000, 0x2000, heapId);
        }
    }
    // The map view lays the room out in its window (a plain load does not
    // know the room's width).
    GridBgMap_Draw(scene->scroller);
    GridBgMap_Draw(scene->scroller2);
    // Only queued here: the copy is made by Bg_RunScheduledUpdates in RunVBlank, once
    // FacilityScene_New has registered that callback.
    Bg_ScheduleTilemapCopy(scene->config, kMapLayer);
}

void SetUpWorld(FacilityScene *scene, u32 heapId)
{
    scene->objects = GridObjectList_Create(FACILITY_ACTOR_COUNT, heapId);
    scene->map = GridMap_Create(FACILITY_GRID_SIZE, FACILITY_GRID_SIZE, heapId);
    GridCamera_Clear(&scene->camera);
    const u16 player = FacilityScene_GetPlayerGraphics(scene->host);
    scene->sprites = GridSpriteSet_Create(SpriteSystem_GetSpriteList(scene->spriteManager), scene->palette,
        FACILITY_ACTOR_COUNT, player, GRID_CHAR_KIND_WALKING, GRID_VRAM_MAIN, heapId);
    LoadMap(scene, heapId);
}

// The scenes' own touches of the display.
void SetMainBlend()
{
    // BG0, the particle layer, is blended over BG2, BG3, the sprites and the backdrop, which is
    // bit 5. BG1 is not among the targets, so the particles do not mix with the text layer.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG0,
        DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ | (1u << 5), 20, 20);
}

// Lower priority numbers are in front, and on a tie the layer with the lower number is.
void SetPriorities(std::initializer_list<std::pair<u32, u32>> priorities)
{
    for (const auto &[layer, priority] : priorities) {
        Bg_SetPriority(layer, priority);
    }
}

// Applies what single scenes change after the common setup. It has to run after SetUpDisplay and
// the layer toggles, which would undo the priorities and the hiding of layer 2. Whatever is stored
// in hookWord needs a matching case in RunDestroyHook.
void RunCreateHook(FacilityScene *scene)
{
    switch (scene->sceneId) {
    case 0:
        scene->hookWord = Heap_AllocFromHead(FACILITY_SCENE_HEAP, 32);
        break;
    case 3:
        SetPriorities({ { 2, 3 }, { 3, 2 } });
        break;
    case 4:
        SetMainBlend();
        break;
    case 10:
        scene->hookWord = FacilitySceneBgAnim_Create(scene->config, scene->palette);
        break;
    case 12:
        // The text layer comes to the front at 0. BG0 and layer 2 tie at 2, which puts the
        // particles before layer 2, and the map stays behind.
        SetPriorities({ { 1, 0 }, { 0, 2 }, { 2, 2 }, { 3, 3 } });
        SetMainBlend();
        break;
    case 16:
        SetPriorities({ { 0, 1 }, { 2, 2 }, { 3, 3 } });
        SetMainBlend();
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        break;
    case 14:
        scene->hookWord = FacilityScene_NewBlinker(scene->config);
        break;
    default:
        break;
    }
}

// A null hookWord covers both the scenes that store nothing and a failed creation. This runs
// before config and palette are freed, since the animation of scene 10 was created with both.
void RunDestroyHook(FacilityScene *scene)
{
    if (scene->hookWord == nullptr) {
        return;
    }
    switch (scene->sceneId) {
    case 0:
        Heap_Free(scene->hookWord);
        break;
    case 10:
        FacilitySceneBgAnim_Free(static_cast<FacilitySceneBgAnim *>(scene->hookWord));
        break;
    case 14:
        FacilityScene_FreeBlinker(static_cast<FacilityBlinker *>(scene->hookWord));
        break;
    default:
        break;
    }
    scene->hookWord = nullptr;
}

void FillWhite(u16 *colours, u32 bytes)
{
    for (u32 i = 0; i < bytes / 2; i++) {
        colours[i] = kWhite;
    }
}

} // namespace

// Null means no scene was made: no system or arguments, a scene number out of range, or a heap
// that cannot be made or is too small. The scene keeps the pointer to system, which therefore has
// to outlive it.
FacilityScene *FacilityScene_New(FacilitySystem *system)
{
    const u32 s = system != nullptr && system->args != nullptr ? system->args->sceneId : FACILITY_SCENE_COUNT;
    if (s >= FACILITY_SCENE_COUNT) {
        return nullptr;
    }
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    if (Heap_Create(HEAP_ID_APPLICATION, FACILITY_SCENE_HEAP, FACILITY_SCENE_HEAP_SIZE) == 0) {
        Facility_Log("heap 94 cannot be made: the room runs without its scene");
        return nullptr;
    }
    const u32 heapId = FACILITY_SCENE_HEAP;
    auto *scene = static_cast<FacilityScene *>(Heap_AllocFromHead(heapId, sizeof(FacilityScene)));
    // Each allocation is tried only if the one before succeeded, so testing palette alone covers
    // the three. Destroying the heap gives back whatever was taken.
    BgConfig *config = scene != nullptr ? Bg_NewConfig(heapId) : nullptr;
    PaletteData *palette = config != nullptr ? PaletteData_New(heapId) : nullptr;
    if (palette == nullptr) {
        Heap_Destroy(FACILITY_SCENE_HEAP);
        Facility_Log("heap 94 has no room for scene %u", s);
        return nullptr;
    }
    // Has to come before the first field is set, which is why config and palette wait in locals.
    // FacilityScene_Free relies on null for optional parts that were not created.
    std::memset(scene, 0, sizeof *scene);
    FacilityScene_InitExtraObjects(scene);
    scene->particles = FacilityParticles_New(heapId);
    scene->render3d = Render3D_New(heapId, 0, 1, 0, 1, Setup3D);
    scene->host = system;
    scene->sceneId = static_cast<u8>(s);
    scene->mode = static_cast<u8>(Field(s, 0));
    scene->flagA = static_cast<u8>(Field(s, 12));
    scene->flagB = static_cast<u8>(Field(s, 13));
    scene->secondLayer = Field(s, 9) != kNoLayer ? 1 : 0;
    scene->config = config;
    scene->palette = palette;
    PaletteData_SetTransferAll(palette, 1);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_BG, 512, heapId);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_SUB_BG, 512, heapId);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_MAIN_OBJ, 448, heapId);
    PaletteData_AllocBuffers(palette, PALETTE_KIND_SUB_OBJ, 512, heapId);
    VramTransfer_Init(64, heapId);
    Input_SetKeyRepeat(4, 8);
    SetUpDisplay(scene, heapId);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    if (!SetUpSprites(scene, heapId)) {
        Facility_Log("scene %u: no sprite system", s);
    }
    SetUpWorld(scene, heapId);
    // What was loaded straight into palette memory goes into the buffers,
    // which the V-blank sends every frame.
    PaletteData_CopyFromHardware(palette, PALETTE_KIND_MAIN_BG, 0, 512);
    PaletteData_CopyFromHardware(palette, PALETTE_KIND_SUB_BG, 0, 512);
    scene->tasks[0] = SysTask_Create(GridUpdateTask, scene, kGridPriority);
    scene->tasks[1] = SysTask_Create(DispatchTask, scene, kDispatchPriority);
    scene->tasks[2] = SysTask_Create(DisplayTask, scene, kDisplayPriority);
    Display_EnableBothScreens();
    Sound_SetSceneAndPlayBgm(4, Field(s, 3), 0);
    Bg_ToggleLayer(FACILITY_TEXT_LAYER, 1);
    Bg_ToggleLayer(kMapLayer, 1);
    Bg_ToggleLayer(kSecondLayer, scene->secondLayer);
    Bg_ToggleLayer(kLowerLayer, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    // Until a message sets its own, the room's text advances by itself.
    TextRender_SetAutoScroll(1);
    TextRender_SetCanSpeedUp(0);
    TextRender_SetTouchAdvance(0);
    // One frame is laid out by hand, so the first V-blank already has positions and sprites to
    // send.
    DisplayFrame(scene);
    VBlank_SetCallback(RunVBlank, scene);
    RunCreateHook(scene);
    CommIcon_ShowIfConnected();
    return scene;
}

// Users go before what they use: screen effects, hooks and command lists first, then actors,
// sprites and map, then the sprite system, and the heap after the scene itself.
void FacilityScene_Free(FacilityScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    // Their tasks' records live on heap 94, which goes below.
    FacilityScene_EndScreenEffects(scene);
    RunDestroyHook(scene);
    // Effects that run on heap 94 stop before it goes.
    FacilityEncounterEffect_ReleaseScene(scene);
    FacilityBattleTransition_StopAll();
    FacilityScene_EndCommandLists(scene);
    FacilityScene_ReleaseActors(scene);
    GridSpriteSet_Delete(scene->sprites);
    GridBgMap_Delete(scene->scroller);
    GridBgMap_Delete(scene->scroller2);
    GridCommandQueue_Delete(scene->queue);
    GridMap_Delete(scene->map);
    GridObjectList_Delete(scene->objects);
    Bg_ToggleLayer(0, 0);
    Bg_ToggleLayer(FACILITY_TEXT_LAYER, 0);
    // Together with kLowerLayer below, these are the layers SetUpDisplay initialised; layer 0 was
    // never given a tilemap there.
    for (u32 layer : { 1u, 2u, 3u }) {
        Bg_FreeTilemapBuffer(scene->config, layer);
    }
    Bg_ToggleLayer(kLowerLayer, 0);
    Bg_FreeTilemapBuffer(scene->config, kLowerLayer);
    if (scene->spriteSystem != nullptr) {
        // Extra objects, pictures, icons and markers are freed while the manager still exists, and
        // the manager before its system. The separate checks cover a SetUpSprites that stopped
        // between the two.
        if (scene->spriteManager != nullptr) {
            FacilityScene_FreeExtraObjects(scene);
            FacilityScene_FreePictures(scene);
            FacilityScene_FreeIconsAndMarkers(scene);
            SpriteSystem_FreeManager(scene->spriteSystem, scene->spriteManager);
        }
        SpriteSystem_Free(scene->spriteSystem);
    }
    FacilityParticles_Free(scene->particles);
    scene->particles = nullptr;
    if (VramTransfer_Exists()) {
        VramTransfer_Free();
    }
    PaletteData_Free(scene->palette);
    Heap_Free(scene->config);
    for (SysTask *&task : scene->tasks) {
        if (task != nullptr) {
            SysTask_Remove(task);
            task = nullptr;
        }
    }
    if (scene->render3d != nullptr) {
        Render3D_Free(scene->render3d);
    }
    TouchScreen_StopSampling();
    Heap_Free(scene);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    VBlank_SetCallback(nullptr, nullptr);
    Heap_Destroy(FACILITY_SCENE_HEAP);
    // These settings do not live in the scene, so they would otherwise carry over to text printed
    // after the room is gone.
    TextRender_SetCanSpeedUp(0);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
    if (WirelessIcon_IsShown()) {
        WirelessIcon_Destroy();
    }
    // With the layers off, the backdrop, entry 0 of each BG palette, fills the screens, so they
    // stay white until something else is shown. The length is in bytes: 512 are 256 colours.
    FillWhite(PaletteRam_GetMainBg(), 512);
    FillWhite(PaletteRam_GetMainObj(), 512);
    FillWhite(PaletteRam_GetSubBg(), 512);
    FillWhite(PaletteRam_GetSubObj(), 512);
    GX_BlendNone();
}

FacilityParticles *FacilityScene_GetParticles(FacilityScene *scene)
{
    return scene != nullptr ? scene->particles : nullptr;
}

BgConfig *FacilityScene_GetBgConfig(FacilityScene *scene)
{
    return scene != nullptr ? scene->config : nullptr;
}

PaletteData *FacilityScene_GetPaletteData(FacilityScene *scene)
{
    return scene != nullptr ? scene->palette : nullptr;
}

// FacilityScene_New rejects FACILITY_SCENE_COUNT as a scene number, so the value returned for null
// cannot be mistaken for a real scene.
u32 FacilityScene_GetSceneId(const FacilityScene *scene)
{
    return scene != nullptr ? scene->sceneId : FACILITY_SCENE_COUNT;
}

// Either pointer may be null to skip that coordinate; without a scene, 0 is written.
void FacilityScene_GetCamera(const FacilityScene *scene, s16 *x, s16 *y)
{
    if (x != nullptr) {
        *x = scene != nullptr ? scene->camera.left : 0;
    }
    if (y != nullptr) {
        *y = scene != nullptr ? scene->camera.top : 0;
    }
}

// Lasts only while the player's record has no object: otherwise DisplayFrame aims the camera at
// that object again on its next run.
void FacilityScene_SetCamera(FacilityScene *scene, s16 x, s16 y)
{
    if (scene != nullptr) {
        scene->camera.left = x;
        scene->camera.top = y;
    }
}

// Runs the whole main task list, not just the scene's own three tasks; scene only decides whether
// it runs at all.
void FacilityScene_RunTasks(FacilityScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    SysTask_RunList(SysTask_GetMainList());
}
