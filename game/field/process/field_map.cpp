/*
 * Runs the overworld map as a process whose work is spread over several calls. FieldMap_Init
 * builds the heap, the screens, the world and the lower screen in numbered steps; FieldMap_Main
 * then follows the player, updates and draws until mapActive is zero; FieldMap_Exit takes things
 * down in steps that wait for the land data and the lower screen. State lives in the FieldSystem
 * and its mapContext, mostly in memory from HEAP_ID_FIELD_MAP, so that heap is created before the
 * rest and destroyed last. Crossing into another map of the same matrix swaps events, music and
 * weather without restarting the process.
 */
#include "game/field/process/field_map.h"

#include "g2d_resource/g2d_records.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/encounters/primed_trees.h"
#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/field_texture_anim.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field/process/map_tasks.h"
#include "game/field/render/area_lighting.h"
#include "game/field/render/field_camera.h"
#include "game/field/render/field_hblank.h"
#include "game/field/render/field_render_state.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field/windows/sign_board.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/progress/base_goods.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/torn_world/torn_world_layers.h"
#include "game/field_events/warps/map_entry.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/scripts/engine/level_scripts.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"

#include <cstring>

namespace {

constexpr u32 kMapTaskSlots = 8;
constexpr u32 kVramTransfers = 128;
constexpr s32 kSpriteTransferTasks = 20;
constexpr u32 kActorManagers = 4;
constexpr u32 kHeightAreas = 8;
constexpr u32 kMainLayers3 = 0x0F; // BG0-BG3

// These bits are combined in drawFlags: InitScreens sets all four, giving 15, SetDrawFlag changes
// one, and FieldMap_Update tests them one by one.
enum FieldDrawFlag : u32 {
    FIELD_DRAW_TEXTURE_ANIMATION = 1,
    FIELD_DRAW_LAND_DATA = 2,
    FIELD_DRAW_3D = 4,
    FIELD_DRAW_BUILDING_ANIMATIONS = 8,
};

// Main BG bank C, sub BG H, OBJ F and G, sub OBJ I, textures A and B,
// texture palettes E; no extended palettes.
const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F | GX_VRAM_G, 0, GX_VRAM_I, 0,
    GX_VRAM_A | GX_VRAM_B, GX_VRAM_E };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

// Main layers 1-3: {screen base, char base, ext palette slot, priority}.
constexpr u8 kLayers[3][4] = { { 0, 4, 0, 3 }, { 1, 5, 1, 3 }, { 2, 2, 1, 0 } };

FieldSystem *FieldOf(Process *process)
{
    return static_cast<FieldSystem *>(Process_GetArgs(process));
}

// Runs in the vertical blank, when video memory can be written without disturbing the picture.
// InitWorld registers it with the field system as its data.
void FieldMap_VBlank(void *data)
{
    auto *fieldSystem = static_cast<FieldSystem *>(data);
    if (fieldSystem->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(fieldSystem->bgConfig);
    }
    VramTransfer_RunAll();
    // FreeSpriteMemory drops the OAM pair while this callback is still registered, so its
    // existence is tested on each run.
    if (GlobalOam_Exists()) {
        GlobalOam_ApplyAll();
    }
    FieldSystem_AckObjectRemovals(fieldSystem);
}

// The OBJ character and palette managers and the OAM pair for the 2D
// sprites of the field's menus.
void SetUpSpriteMemory()
{
    const CharTransferTemplate chars { kSpriteTransferTasks, 0x8000, 0x4000, HEAP_ID_FIELD_MAP };
    CharTransfer_Init(&chars, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K);
    PlttTransfer_Init(kSpriteTransferTasks, HEAP_ID_FIELD_MAP);
    CharTransfer_ResetAll();
    PlttTransfer_ResetAll();
    OamManager_ResetAll();
    // An existing pair is used as it stands; FreeSpriteMemory later frees whichever pair is there.
    if (!GlobalOam_Exists()) {
        GlobalOam_Init(0, 124, 0, 31, 0, 124, 0, 31, HEAP_ID_FIELD_MAP);
    }
}

void FreeSpriteMemory()
{
    if (GlobalOam_Exists()) {
        GlobalOam_Free();
    }
    CharTransfer_Free();
    PlttTransfer_Free();
}

void SetUpBgLayers(BgConfig *config)
{
    Bg_SetGraphicsModes(&kModes);
    // Row i describes layer i + 1, so row 2 gives layer 3 screen base 2, character base 2 and
    // priority 0. A lower priority number is drawn in front, which puts layer 3 over layers 1 and
    // 2.
    for (u32 i = 0; i < 3; ++i) {
        BgTemplate t {};
        // A text layer of 32 by 32 tiles takes two bytes per entry: 32 * 32 * 2 = 0x800.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = kLayers[i][0];
        t.charBase = kLayers[i][1];
        t.extPaletteSlot = kLayers[i][2];
        t.priority = kLayers[i][3];
        Bg_InitLayer(config, i + 1, &t, BG_TYPE_TEXT);
        Bg_ClearTilesRange(i + 1, 32, 0, HEAP_ID_FIELD_MAP);
        Bg_ClearTilemap(config, i + 1);
    }
    // Entry 0 of the main BG palette is the backdrop, shown where no layer has a pixel, and 0
    // makes it black.
    PaletteRam_GetMainBg()[0] = 0;
}

void FreeBgLayers(BgConfig *config)
{
    // The mask includes BG0, although the loop below frees buffers for layers 1 to 3, the ones
    // SetUpBgLayers made.
    Display_ShowMainLayers(kMainLayers3, 0);
    for (u32 layer = 1; layer <= 3; ++layer) {
        Bg_FreeTilemapBuffer(config, layer);
    }
}

// Step 0: heap 4, the map context, video memory and the BG layers.
void InitScreens(FieldSystem *fieldSystem)
{
    // Callbacks left by an earlier process could run while memory is being rebuilt, so both are
    // cleared until InitWorld installs the map's own.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    fieldSystem->drawFlags = FIELD_DRAW_TEXTURE_ANIMATION | FIELD_DRAW_LAND_DATA | FIELD_DRAW_3D
        | FIELD_DRAW_BUILDING_ANIMATIONS;
    const LocationModeRow *row = LocationMode_GetRow(fieldSystem->locationMode);
    // The size comes from the row for the location mode. The heap has to exist before the
    // allocations below; a failure is reported, but the step goes on.
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, row->mapHeapSize) == 0) {
        Debug_AssertFailed();
    }
    // A context left over from before is reported and kept with its contents, so its task list
    // isn't made again.
    if (fieldSystem->mapContext != nullptr) {
        Debug_AssertFailed();
    } else {
        fieldSystem->mapContext = static_cast<FieldMapContext *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(FieldMapContext)));
        if (fieldSystem->mapContext != nullptr) {
            // Zeroing makes each slot start as null, and later code relies on that: a map without
            // a weather manager, for instance, is recognised by its null weather slot.
            std::memset(fieldSystem->mapContext, 0, sizeof(FieldMapContext));
            fieldSystem->mapContext->mapTasks = FieldMapTasks_New(fieldSystem, HEAP_ID_FIELD_MAP, kMapTaskSlots);
        }
    }
    Display_SetVramBanks(&kBanks);
    VramTransfer_Init(kVramTransfers, HEAP_ID_FIELD_MAP);
    SetUpSpriteMemory();
    Render3D_InitShared(HEAP_ID_FIELD_MAP);
    Actor3D_InitSystem(kActorManagers, HEAP_ID_FIELD_MAP);
    Display_ApplyScreenSwap();
    fieldSystem->bgConfig = Bg_NewConfig(HEAP_ID_FIELD_MAP);
    // The layers need the config, and the place-name window needs both the config and the map
    // context, hence the nested tests.
    if (fieldSystem->bgConfig != nullptr) {
        SetUpBgLayers(fieldSystem->bgConfig);
        if (fieldSystem->mapContext != nullptr) {
            fieldSystem->mapContext->areaNameWindow = AreaNamePopup_New(fieldSystem->bgConfig);
        }
    }
    // Run at the end of the step, so the script finds the map context and the BG layers already
    // made.
    FieldSystem_RunLevelScript(fieldSystem, LEVEL_SCRIPT_SCREENS_READY);
}

// Step 1: area, ground, the player's place, and the lit scene.
void InitWorld(FieldSystem *fieldSystem)
{
    // The layer with bit 1 is switched off while the world is built, and the matching call with 1
    // further down switches it on again.
    Display_ToggleMainLayers(1, 0);
    Render3D_RequestSwapBuffers(0, Camera_GetWBufferRequest());
    const u32 mapId = static_cast<u32>(fieldSystem->location->mapId);
    // Made first because both the area data and the land-data loader are handed this pointer.
    auto *animations = BuildingAnimationSet_New(HEAP_ID_FIELD_MAP);
    fieldSystem->buildingAnimations = animations;
    fieldSystem->buildingAnimationGroups = BuildingAnimationGroups_New(HEAP_ID_FIELD_MAP);
    fieldSystem->areaData = AreaData_New(MapHeader_GetAreaDataId(mapId), animations);
    // A list still in place is reported and kept; loading over it would lose the old pointer.
    if (fieldSystem->moveModelList != nullptr) {
        Debug_AssertFailed();
    } else {
        fieldSystem->moveModelList = MoveModelList_Load(HEAP_ID_FIELD_MAP, MapHeader_GetMoveModelListId(mapId));
    }
    AreaData_Load(fieldSystem->areaData);
    fieldSystem->mapProps = MapProps_New(HEAP_ID_FIELD_MAP);
    fieldSystem->berryPatches = BerryPatchManager_New(fieldSystem, HEAP_ID_FIELD_MAP);

    // The loader is built over the matrix, the area data and the building animations, so these
    // must exist by now, and FieldMap_Exit frees the area data after the blocks are released.
    LandDataLoader *loader = LandDataLoader_New(fieldSystem->mapMatrix, fieldSystem->areaData, animations,
        fieldSystem->landDataMode);
    fieldSystem->landDataLoader = loader;
    fieldSystem->heightAreas = HeightAreas_New(kHeightAreas, HEAP_ID_FIELD_MAP);
    fieldSystem->specialEncounterSlots = SpecialEncounterSlots_New(HEAP_ID_FIELD_MAP);
    if (loader != nullptr) {
        // The callback is set before LandDataLoader_LoadInitial, so the first blocks are covered
        // too and not just those loaded later while walking.
        if (fieldSystem->locationMode == LOCATION_MODE_NORMAL) {
            LandDataLoader_SetBlockLoadedCallback(loader, SpecialTree_OnBlockLoaded, fieldSystem);
        }
        // The alternate world's matrices stand at their own places in one space.
        if (FieldSystem_GetMapGimmickKind(fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD) {
            s32 x = 0, y = 0, z = 0;
            TornWorld_ReadMapOrigin(static_cast<u32>(fieldSystem->location->mapId), &x, &y, &z);
            // Origin, window and prop settings go in ahead of the initial load, which depends on
            // them. PlayerCell subtracts the same origin from the location.
            LandDataLoader_SetOrigin(loader, x, y, z);
            LandDataLoader_SetFixedWindow(loader);
            LandDataLoader_SetNoProps(loader);
        }
        // The start tile comes from the location because the avatar may not have been created yet.
        LandDataLoader_LoadInitial(loader, fieldSystem->location->x, fieldSystem->location->z);
    }
    FieldMap_PlaceBaseGoods(fieldSystem);
    // Made by the entry flow; a map opened without one makes it here.
    FieldSystem_CreatePlayerAndObjects(fieldSystem);
    CommPlayer_RestoreAvatars();
    // An underground visit under way picks its players up again.
    FieldComm_ResumeUnderground();
    // Fetched after the creation call above, which may just have made the avatar. It can still be
    // null, so its users below test it.
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // Before the objects' drawing: placing a drawn object adds its effects.
    FieldSystem_CreateFieldEffects(fieldSystem);
    FieldSystem_InitObjectDrawing(fieldSystem);
    // The loader follows a pointer into the avatar, so the avatar must stay alive until
    // FieldMap_Exit stops the tracking.
    if (loader != nullptr && avatar != nullptr) {
        LandDataLoader_TrackPosition(loader, PlayerAvatar_GetPositionRef(avatar));
    }

    Display_ToggleMainLayers(1, 1);
    Display_EnableBothScreens();
    auto *renderState = FieldRenderState_New();
    fieldSystem->renderState = renderState;
    fieldSystem->fog = FieldFog_New();
    // The camera is set up on the avatar's position, so without an avatar this is skipped; without
    // a save the camera id falls back to 0.
    if (avatar != nullptr) {
        const FieldSaveState *state =
            fieldSystem->saveData != nullptr ? SaveData_GetFieldSaveState(fieldSystem->saveData) : nullptr;
        FieldCamera_Init(PlayerAvatar_GetPositionRef(avatar), fieldSystem,
            state != nullptr ? FieldSaveState_GetCameraId(state) : 0, 1);
    }
    // The lighting works on the render state, so it is made only when that exists.
    if (renderState != nullptr) {
        fieldSystem->areaLighting = AreaLighting_New(renderState, AreaData_GetLightKind(fieldSystem->areaData));
    }
    fieldSystem->signboard = SignBoard_New(HEAP_ID_FIELD_MAP);
    if (fieldSystem->mapContext != nullptr) {
        FieldTextureAnim *animations = FieldTextureAnim_New();
        fieldSystem->mapContext->textureAnimation = animations;
        // The textures belong to the area data, which AreaData_Load has filled earlier in this
        // step.
        FieldTextureAnim_Load(animations, AreaData_GetMapTextures(fieldSystem->areaData));
    }
    FieldSystem_AddStepTileAnimationTask(fieldSystem);
    // Registered now that the BG config and the transfer queue are in place, since the callback
    // uses both.
    VBlank_SetCallback(FieldMap_VBlank, fieldSystem);
    if (fieldSystem->mapContext != nullptr) {
        // The poison wobble is built on this object, so it is made after it and freed before it.
        auto *hblank = FieldHBlank_New(HEAP_ID_FIELD_MAP);
        fieldSystem->mapContext->hblank = hblank;
        FieldHBlank_Start(hblank);
        fieldSystem->mapContext->poisonWobble = PoisonWobble_New(hblank, HEAP_ID_FIELD_MAP);
    }
}

// Maps of gimmick kind 9 keep no weather manager, so every request skips.
void StartWeather(FieldSystem *fieldSystem)
{
    // On this early return the weather slot keeps the null it got when the context was zeroed, and
    // ChangeWeatherAcrossBorder then does nothing.
    if (fieldSystem->mapContext == nullptr || fieldSystem->saveData == nullptr
        || FieldSystem_GetMapGimmickKind(fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD) {
        return;
    }
    WeatherManager *manager = WeatherManager_New(fieldSystem);
    fieldSystem->mapContext->weather = manager;
    if (manager != nullptr) {
        WeatherManager_Set(manager, FieldSaveState_GetWeather(SaveData_GetFieldSaveState(fieldSystem->saveData)));
    }
}

// Does one step per call and returns 0 until the map is ready. Steps 0, 1 and 2 raise the counter;
// the default step stays put and polls. With the lower screen ready at once, four calls return 0,
// 0, 0 and 1.
s32 FieldMap_Init(Process *process, u32 *subState)
{
    FieldSystem *fieldSystem = FieldOf(process);
    switch (*subState) {
    case 0:
        InitScreens(fieldSystem);
        break;
    case 1:
        InitWorld(fieldSystem);
        break;
    case 2:
        // The gimmick builds on the props, animations and height areas of step 1.
        MapGimmick_RunSetupHook(fieldSystem);
        StartWeather(fieldSystem);
        // A warp still fading the old music out plays the new one itself.
        if (fieldSystem->saveData != nullptr && Sound_GetFadeCounter() == 0) {
            FieldMusic_Start(fieldSystem, fieldSystem->location->mapId);
        }
        FieldSystem_RunLevelScript(fieldSystem, LEVEL_SCRIPT_OBJECTS_READY);
        // The lower screen uses the BG config, the map context and the OAM pair from step 0, so it
        // can't be made earlier than those.
        FieldSystem_CreateBottomScreen(fieldSystem);
        break;
    default:
        if (FieldSystem_IsBottomScreenCreated(fieldSystem)) {
            // FieldMap_Main ends the process when this is zero, so it has to be set before the
            // first main call.
            fieldSystem->mapActive = 1;
            return 1;
        }
        return 0;
    }
    ++*subState;
    return 0;
}

namespace {

// The matrix cell of the player's tile, counted from the loader's origin.
bool PlayerCell(const FieldSystem *fieldSystem, s32 *x, s32 *z)
{
    // A cell is 32 tiles wide. With the origin at 0, tile (70, 40) lies in cell (2, 1); with an x
    // origin of 32 the same tile lies in cell (1, 1). When the loader or the matrix is missing,
    // the outputs are left untouched and false is returned.
    const LandDataLoader *loader = fieldSystem->landDataLoader;
    if (loader == nullptr || fieldSystem->mapMatrix == nullptr) {
        return false;
    }
    *x = (fieldSystem->location->x - LandDataLoader_GetOriginX(loader)) / 32;
    *z = (fieldSystem->location->z - LandDataLoader_GetOriginZ(loader)) / 32;
    return true;
}

// The stored weather (the map change stored it) comes in with its fades.
void ChangeWeatherAcrossBorder(FieldSystem *fieldSystem)
{
    // StartWeather makes a manager only when there is a save, so a manager being present also
    // covers the use of saveData below.
    if (fieldSystem->mapContext == nullptr || fieldSystem->mapContext->weather == nullptr) {
        return;
    }
    WeatherManager_Change(static_cast<WeatherManager *>(fieldSystem->mapContext->weather),
        FieldSaveState_GetWeather(SaveData_GetFieldSaveState(fieldSystem->saveData)));
}

void ShowPlaceNameAcrossBorder(FieldSystem *fieldSystem, u32 oldMap, u32 newMap)
{
    const u32 placeName = MapHeader_GetPlaceNameId(newMap);
    // Neighbouring maps can share a place name; walking between them shows no window.
    if (placeName == MapHeader_GetPlaceNameId(oldMap) || fieldSystem->mapContext == nullptr) {
        return;
    }
    // Nonzero header styles count from 1 and the window's from 0, so 3 becomes 2, while 0 and 1
    // both become 0.
    const u32 style = MapHeader_GetPopupStyle(newMap);
    AreaNamePopup_Show(static_cast<AreaNamePopup *>(fieldSystem->mapContext->areaNameWindow), placeName,
        style != 0 ? style - 1 : 0);
}

} // namespace

void FieldSystem_RecordMatrixCell(FieldSystem *fieldSystem)
{
    s32 x = 0;
    s32 z = 0;
    // Maps outside the world matrix leave no trail. The cell comes from the location, so the
    // location must already hold the new tile when this is called.
    if (fieldSystem->saveData == nullptr || !MapHeader_UsesWorldMatrix(static_cast<u32>(fieldSystem->location->mapId))
        || !PlayerCell(fieldSystem, &x, &z)) {
        return;
    }
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    const u8 direction = avatar != nullptr ? static_cast<u8>(PlayerAvatar_GetDirection(avatar)) : 0;
    RecentBlocks_AddBlock(FieldSaveState_GetTownMapTrail(SaveData_GetFieldSaveState(fieldSystem->saveData)), x, z,
        direction);
}

// Compares the map of the player's matrix cell with the current map and, when they differ, swaps
// over while the terrain stays loaded. Gimmick kind 9 is left out, and without a save nothing
// happens.
void FieldSystem_CheckMapChange(FieldSystem *fieldSystem)
{
    s32 x = 0;
    s32 z = 0;
    if (FieldSystem_GetMapGimmickKind(fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD || fieldSystem->saveData == nullptr
        || !PlayerCell(fieldSystem, &x, &z)) {
        return;
    }
    const u16 mapId = MapMatrix_GetMapIdAt(fieldSystem->mapMatrix, x, z);
    // Kept because the location is overwritten next and the place-name check at the end needs both
    // ids.
    const u32 oldMap = static_cast<u32>(fieldSystem->location->mapId);
    if (mapId == oldMap) {
        return;
    }
    fieldSystem->location->mapId = mapId;
    // The new events are loaded first, then the old map's objects are removed, and the new objects
    // are created further down, after the old ones have gone.
    MapEvents_Load(fieldSystem, mapId);
    FieldSystem_OnMapChange(fieldSystem, 1);
    MapEvents_RemoveObjectsForMapChange(fieldSystem);
    GrassRadar_Reset(FieldSystem_GetGrassRadar(fieldSystem));
    FieldMusic_Change(fieldSystem, FieldMusic_GetForMap(fieldSystem, mapId), FIELD_MUSIC_CHANGE_NORMAL);
    MapEvents_CreateMapObjects(fieldSystem);
    // This reads the stored weather, so it has to come after FieldSystem_OnMapChange.
    ChangeWeatherAcrossBorder(fieldSystem);
    ShowPlaceNameAcrossBorder(fieldSystem, oldMap, mapId);
}

// Brings the location in line with the avatar; FieldMap_Main calls it before updating and drawing.
// While the player stays on one tile it returns early, so the trail, the watch and the map check
// are reached once per tile change.
void FieldSystem_CheckTileChange(FieldSystem *fieldSystem)
{
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr) {
        return;
    }
    Location *location = fieldSystem->location;
    if (PlayerAvatar_GetX(avatar) == location->x && PlayerAvatar_GetZ(avatar) == location->z) {
        return;
    }
    // Both coordinates are written before the calls below, since the trail and the map check work
    // out the cell from the location. In the other order they would use the tile just left.
    location->x = PlayerAvatar_GetX(avatar);
    location->z = PlayerAvatar_GetZ(avatar);
    FieldSystem_RecordMatrixCell(fieldSystem);
    FieldSystem_NotifyWatch(fieldSystem, 1, 1);
    FieldSystem_CheckMapChange(fieldSystem);
}

// Builds one frame of 3D: geometry reset, camera, terrain, props, effects, actors and the map
// tasks' own drawing. The camera comes before the models because geometry is transformed by the
// matrices in force when it is sent.
void FieldMap_Draw3D(FieldSystem *fieldSystem)
{
    Render3D_ResetGeometry();
    // The alternate world rolls the camera: its up vector follows the angles.
    if (fieldSystem->customCameraActive == 1 && FieldSystem_GetMapGimmickKind(fieldSystem) == 9) {
        TornWorld_ApplyCameraAngles(fieldSystem);
        Camera_UpdateActiveWithRoll();
    } else {
        Camera_UpdateActive();
    }
    GrassRadar_Update(fieldSystem);
    if (fieldSystem->landDataLoader != nullptr) {
        LandDataLoader_Draw(fieldSystem->landDataLoader, fieldSystem->renderState);
    }
    if (FieldSystem_GetMapGimmickKind(fieldSystem) == TORN_WORLD_GIMMICK_KIND) {
        TornWorld_DrawNextLayerTerrain(fieldSystem);
    }
    MapProps_Draw(static_cast<MapProp *>(fieldSystem->mapProps), fieldSystem->areaData);
    FieldEffectManager_Draw(FieldSystem_GetFieldEffects(fieldSystem));
    Actor3D_DrawAll();
    if (fieldSystem->mapContext != nullptr) {
        FieldMapTasks_RunDraw(static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks));
    }
    if (FieldSystem_GetMapGimmickKind(fieldSystem) == TORN_WORLD_GIMMICK_KIND) {
        TornWorld_TransferRevealPalette(fieldSystem);
    }
    // The swap request closes the frame's geometry, so drawing added after it would belong to the
    // next frame.
    Render3D_RequestSwapBuffers(0, Camera_GetWBufferRequest());
}

// Advances the map by one frame, with the flags choosing the optional parts. A value of 15 runs
// them all; 11 lacks the bit for 4, so animations and land data go on while nothing is drawn in
// 3D.
void FieldMap_Update(FieldSystem *fieldSystem, u32 flags)
{
    // The game clock stands still while a field task is running.
    if (fieldSystem->saveData != nullptr && !FieldSystem_HasTask(fieldSystem)) {
        FieldSystem_UpdateGameClock(fieldSystem);
    }
    AreaLighting_Update(fieldSystem->areaLighting);
    FieldSystem_RunSignBoardCommand(fieldSystem);
    if (flags & FIELD_DRAW_BUILDING_ANIMATIONS) {
        BuildingAnimationSet_Update(static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
    }
    if ((flags & FIELD_DRAW_TEXTURE_ANIMATION) && fieldSystem->mapContext != nullptr) {
        FieldTextureAnim_Update(static_cast<FieldTextureAnim *>(fieldSystem->mapContext->textureAnimation));
    }
    // The land data is updated ahead of drawing, so the frame below shows its latest state.
    if (flags & FIELD_DRAW_LAND_DATA) {
        LandDataLoader_Update(fieldSystem, fieldSystem->landDataLoader);
        if (FieldSystem_GetMapGimmickKind(fieldSystem) == TORN_WORLD_GIMMICK_KIND) {
            TornWorld_UpdateNextLayerTerrain(fieldSystem);
        }
    }
    if (flags & FIELD_DRAW_3D) {
        FieldMap_Draw3D(fieldSystem);
    }
}

// Checks the tile first, so a map crossed into this frame is in place before the update. A return
// of 1 ends the main phase, and that happens once mapActive has been cleared.
s32 FieldMap_Main(Process *process, u32 *)
{
    FieldSystem *fieldSystem = FieldOf(process);
    FieldSystem_CheckTileChange(fieldSystem);
    BerryPatches_MarkOnScreen(fieldSystem);
    FieldMap_Update(fieldSystem, fieldSystem->drawFlags);
    return fieldSystem->mapActive == 0 ? 1 : 0;
}

// Step 0 frees what the map's objects and animations use and starts the release of the land
// blocks. Step 1 waits for that release, then frees the scene and asks the lower screen to end.
// The default step waits for the lower screen and then drops the shared systems and the heap.
s32 FieldMap_Exit(Process *process, u32 *subState)
{
    FieldSystem *fieldSystem = FieldOf(process);
    LandDataLoader *loader = fieldSystem->landDataLoader;
    // Runs ahead of the switch so that the loader gets on with releasing its blocks while step 1
    // waits for it.
    LandDataLoader_Update(fieldSystem, loader);
    switch (*subState) {
    case 0: {
        if (fieldSystem->mapContext != nullptr) {
            AreaNamePopup_Free(static_cast<AreaNamePopup *>(fieldSystem->mapContext->areaNameWindow));
            fieldSystem->mapContext->areaNameWindow = nullptr;
        }
        MapGimmick_RunTeardownHook(fieldSystem);
        FieldComm_PauseUnderground();
        // Tracking stops before the teardown goes further, so the loader no longer follows the
        // avatar's position.
        if (loader != nullptr) {
            LandDataLoader_StopTracking(loader);
        }
        // FieldSystem_CheckTileChange copies just x and z, so the facing is taken over here for
        // whoever reads the location next.
        if (const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem)) {
            fieldSystem->location->x = PlayerAvatar_GetX(avatar);
            fieldSystem->location->z = PlayerAvatar_GetZ(avatar);
            fieldSystem->location->direction = PlayerAvatar_GetDirection(avatar);
        }
        FieldSystem_FreeObjectDrawing(fieldSystem);
        // The map's field effects end with it.
        FieldSystem_FreeFieldEffects(fieldSystem);
        FieldEffect_ResetAll();
        HeightAreas_Free(static_cast<HeightAreas *>(fieldSystem->heightAreas));
        fieldSystem->heightAreas = nullptr;
        // This starts the release but doesn't free the loader; step 1 polls
        // LandDataLoader_IsReleased for the end.
        LandDataLoader_ReleaseBlocks(loader);
        auto *animations = static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
        BuildingAnimationSet_FreeAll(animations);
        BuildingAnimationSet_Free(animations);
        fieldSystem->buildingAnimations = nullptr;
        BuildingAnimationGroups_Free(static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups));
        fieldSystem->buildingAnimationGroups = nullptr;
        if (fieldSystem->mapContext != nullptr) {
            FieldTextureAnim_Free(static_cast<FieldTextureAnim *>(fieldSystem->mapContext->textureAnimation));
            fieldSystem->mapContext->textureAnimation = nullptr;
        }
        MoveModelList_Free(static_cast<MoveModelList *>(fieldSystem->moveModelList));
        fieldSystem->moveModelList = nullptr;
        MapProps_Free(static_cast<MapProp *>(fieldSystem->mapProps));
        fieldSystem->mapProps = nullptr;
        BerryPatchManager_Free(static_cast<BerryPatchManager *>(fieldSystem->berryPatches));
        fieldSystem->berryPatches = nullptr;
        ++*subState;
        return 0;
    }
    case 1:
        // Returning without raising the counter brings the next call back to this step. A missing
        // loader has nothing to wait for.
        if (loader != nullptr && !LandDataLoader_IsReleased(loader)) {
            return 0;
        }
        AreaData_Free(&fieldSystem->areaData);
        LandDataLoader_Free(loader);
        fieldSystem->landDataLoader = nullptr;
        SpecialEncounterSlots_Free(static_cast<SpecialEncounterSlots *>(fieldSystem->specialEncounterSlots));
        fieldSystem->specialEncounterSlots = nullptr;
        FieldCamera_Free(fieldSystem);
        AreaLighting_Free(&fieldSystem->areaLighting);
        SignBoard_Free(static_cast<SignBoard *>(fieldSystem->signboard));
        fieldSystem->signboard = nullptr;
        if (fieldSystem->mapContext != nullptr) {
            // Freed before the hblank object it was built on, and that object is stopped before it
            // is freed in turn.
            PoisonWobble_Free(static_cast<PoisonWobble *>(fieldSystem->mapContext->poisonWobble));
            fieldSystem->mapContext->poisonWobble = nullptr;
            auto *hblank = static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank);
            FieldHBlank_Stop(hblank);
            FieldHBlank_Free(hblank);
            fieldSystem->mapContext->hblank = nullptr;
        }
        if (fieldSystem->mapContext != nullptr) {
            WeatherManager_Free(static_cast<WeatherManager *>(fieldSystem->mapContext->weather));
            fieldSystem->mapContext->weather = nullptr;
        }
        FieldFog_Free(static_cast<FieldFog *>(fieldSystem->fog));
        fieldSystem->fog = nullptr;
        FieldRenderState_Free(static_cast<FieldRenderState *>(fieldSystem->renderState));
        fieldSystem->renderState = nullptr;
        if (fieldSystem->bgConfig != nullptr) {
            // This gives back the tilemap buffers but keeps the config itself, which the lower
            // screen's teardown still needs.
            FreeBgLayers(fieldSystem->bgConfig);
        }
        // The watch and the radar may take several frames to end, so this starts the teardown and
        // the default step waits for it.
        FieldSystem_DestroyBottomScreen(fieldSystem);
        ++*subState;
        return 0;
    default:
        // The map context must outlive this wait, because the watch device clears its own slot in
        // there when it ends.
        if (!FieldSystem_IsBottomScreenDestroyed(fieldSystem)) {
            return 0;
        }
        Actor3D_FreeSystem();
        Render3D_FreeShared();
        FreeSpriteMemory();
        VramTransfer_Free();
        if (fieldSystem->mapContext != nullptr) {
            FieldMapTasks_Free(static_cast<FieldMapTasks *>(fieldSystem->mapContext->mapTasks));
        }
        // Unregistered before the BG config is freed, since FieldMap_VBlank reads it.
        VBlank_SetCallback(nullptr, nullptr);
        if (fieldSystem->bgConfig != nullptr) {
            Heap_Free(fieldSystem->bgConfig);
            fieldSystem->bgConfig = nullptr;
        }
        if (fieldSystem->mapContext != nullptr) {
            Heap_Free(fieldSystem->mapContext);
            // The null matters for the next map: InitScreens reports a context that is still set
            // and doesn't make a new one.
            fieldSystem->mapContext = nullptr;
        }
        // Comes last, as the frees above still work on blocks inside this heap.
        Heap_Destroy(HEAP_ID_FIELD_MAP);
        return 1;
    }
}

} // namespace

// Switches to another map while the process keeps running. Events, objects, music and lighting are
// renewed; unlike FieldSystem_CheckMapChange, it takes the map id from the caller and calls
// neither the weather change nor the place-name window.
void FieldSystem_ChangeMapInPlace(FieldSystem *fieldSystem, u32 mapId)
{
    if (fieldSystem == nullptr || fieldSystem->location == nullptr) {
        Debug_AssertFailed();
        return;
    }
    fieldSystem->location->mapId = static_cast<s32>(mapId);
    MapEvents_Load(fieldSystem, mapId);
    MapEvents_RemoveObjectsForMapChange(fieldSystem);
    MapEvents_CreateMapObjects(fieldSystem);
    FieldSystem_OnAltWorldMapChange(fieldSystem, 1);
    const u32 music = FieldMusic_GetForMap(fieldSystem, static_cast<s32>(mapId));
    FieldMusic_Change(fieldSystem, music, FIELD_MUSIC_CHANGE_NORMAL);
    // The light of the area as it stands now.
    if (fieldSystem->areaLighting != nullptr && fieldSystem->renderState != nullptr) {
        // The old lighting goes before its replacement is made. The area data isn't reloaded here,
        // so the light kind comes from whatever area data the field system holds.
        AreaLighting_Free(&fieldSystem->areaLighting);
        fieldSystem->areaLighting = AreaLighting_New(static_cast<FieldRenderState *>(fieldSystem->renderState),
            AreaData_GetLightKind(fieldSystem->areaData));
    }
}

const ProcessTemplate FieldMap_ProcessTemplate = {
    FieldMap_Init,
    FieldMap_Main,
    FieldMap_Exit,
    -1,
};

// Rebuilds layers 1 to 3 on the existing config, the counterpart of FieldSystem_FreeBgLayers.
// Without a config there is nothing to do.
void FieldSystem_InitBgLayers(FieldSystem *fieldSystem)
{
    if (fieldSystem != nullptr && fieldSystem->bgConfig != nullptr) {
        SetUpBgLayers(fieldSystem->bgConfig);
    }
}

// Drops the tilemap buffers of layers 1 to 3 while bgConfig stays allocated, so
// FieldSystem_InitBgLayers can set them up again.
void FieldSystem_FreeBgLayers(FieldSystem *fieldSystem)
{
    if (fieldSystem != nullptr && fieldSystem->bgConfig != nullptr) {
        FreeBgLayers(fieldSystem->bgConfig);
    }
}

namespace {

// Changes one bit and leaves the others: from 15, switching off 4 gives 11, and switching it on
// again gives 15. Any nonzero value counts as on.
void SetDrawFlag(FieldSystem *fieldSystem, u32 flag, u32 on)
{
    if (fieldSystem == nullptr) {
        return;
    }
    fieldSystem->drawFlags = on != 0 ? fieldSystem->drawFlags | flag : fieldSystem->drawFlags & ~flag;
}

} // namespace

// Clearing this stops FieldMap_Draw3D, but land data and animations keep updating. InitScreens
// sets the bit again whenever the map is opened.
void FieldSystem_SetMapDrawEnabled(FieldSystem *fieldSystem, u32 on)
{
    SetDrawFlag(fieldSystem, FIELD_DRAW_3D, on);
}

// While the bit is clear, FieldMap_Update skips the texture animation, and drawing goes on
// independently of it.
void FieldSystem_SetTextureAnimEnabled(FieldSystem *fieldSystem, u32 on)
{
    SetDrawFlag(fieldSystem, FIELD_DRAW_TEXTURE_ANIMATION, on);
}
