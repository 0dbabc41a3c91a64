#include "game/facilities/scene/facility_scene.h"

#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

#include <cstring>

struct FacilityScene {
    u32 heapId;
    u32 sceneId;
    u8 ownsHeap;
    BgConfig *config;
};

namespace {

constexpr u16 kMessageFrameTile = 994;
constexpr u8 kMessageFramePalette = 11;
constexpr u16 kStandardFrameTile = 985;
constexpr u8 kStandardFramePalette = 12;
constexpr u32 kFontPaletteA = 13;
constexpr u32 kFontPaletteB = 14;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kLayerBit = 1u << FACILITY_TEXT_LAYER;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

BgTemplate TextLayer()
{
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 0;
    t.charBase = 2;
    t.priority = 0;
    return t;
}

void RunVBlank(void *data)
{
    Bg_RunScheduledUpdates(static_cast<FacilityScene *>(data)->config);
}

} // namespace

FacilityScene *FacilityScene_New(u32 sceneId, u32 heapId)
{
    if (sceneId >= FACILITY_SCENE_COUNT) {
        return nullptr;
    }
    // The scene's own heap when the system has room for it; else the caller's.
    const bool ownHeap = Heap_Create(HEAP_ID_APPLICATION, FACILITY_SCENE_HEAP, FACILITY_SCENE_HEAP_SIZE) != 0;
    const u32 sceneHeap = ownHeap ? FACILITY_SCENE_HEAP : heapId;
    auto *scene = static_cast<FacilityScene *>(Heap_AllocFromHead(sceneHeap, sizeof(FacilityScene)));
    BgConfig *config = Bg_NewConfig(sceneHeap);
    if (scene == nullptr || config == nullptr) {
        if (scene != nullptr) {
            Heap_Free(scene);
        }
        if (config != nullptr) {
            Heap_Free(config);
        }
        if (ownHeap) {
            Heap_Destroy(FACILITY_SCENE_HEAP);
        }
        return nullptr;
    }
    std::memset(scene, 0, sizeof *scene);
    scene->heapId = sceneHeap;
    scene->sceneId = sceneId;
    scene->ownsHeap = ownHeap ? 1 : 0;
    scene->config = config;
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    const BgTemplate layer = TextLayer();
    Bg_InitLayer(config, FACILITY_TEXT_LAYER, &layer, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, FACILITY_TEXT_LAYER);
    Bg_ClearTilesRange(FACILITY_TEXT_LAYER, 32, 0, sceneHeap);
    WindowFrame_LoadMessageBoxGraphics(config, FACILITY_TEXT_LAYER, kMessageFrameTile, kMessageFramePalette, 0,
        sceneHeap);
    WindowFrame_LoadGraphics(config, FACILITY_TEXT_LAYER, kStandardFrameTile, kStandardFramePalette, 0, sceneHeap);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteA * kPaletteBytes, sceneHeap);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteB * kPaletteBytes, sceneHeap);
    PaletteRam_GetMainBg()[0] = 0; // black backdrop
    Display_SetMainLayers(kLayerBit);
    Display_SetSubLayers(0);
    Bg_ToggleLayer(FACILITY_TEXT_LAYER, 1);
    VBlank_SetCallback(RunVBlank, scene);
    return scene;
}

void FacilityScene_Free(FacilityScene *scene)
{
    if (scene == nullptr) {
        return;
    }
    VBlank_SetCallback(nullptr, nullptr);
    Bg_ToggleLayer(FACILITY_TEXT_LAYER, 0);
    Bg_FreeTilemapBuffer(scene->config, FACILITY_TEXT_LAYER);
    Heap_Free(scene->config);
    const bool ownsHeap = scene->ownsHeap != 0;
    Heap_Free(scene);
    if (ownsHeap) {
        Heap_Destroy(FACILITY_SCENE_HEAP);
    }
}

BgConfig *FacilityScene_GetBgConfig(FacilityScene *scene)
{
    return scene != nullptr ? scene->config : nullptr;
}

// The room's actors and extra objects come with the rooms; the text layer
// has nothing to keep.
void FacilityScene_SaveState(FacilityScene *)
{
}

void FacilityScene_RestoreState(FacilityScene *)
{
}
