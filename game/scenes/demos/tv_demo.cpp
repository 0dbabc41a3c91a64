// The television clip: a picture with a faint overlay rising one pixel
// every four frames, faded in, held 240 frames and faded out. It reads no
// input; the sub screen shows only its black backdrop.
#include "game/scenes/scene_apps.h"
#include "game/scenes/demos/tv_demo.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Runs a short clip as a process: setup, a fade in, a timed hold, a fade out, teardown.
// TvDemo_Main is a state machine called once a frame; it returns 0 to go on and 1 when done, and
// keeps its progress in the state word and in the TvDemoApp block. SetUpDisplay builds the
// background layers and then installs VBlank, which pushes pending layer updates from the same
// block. TearDownDisplay undoes this and can run twice, once from the last state and once from
// TvDemo_Exit. Missing archive members are logged and skipped, so the clip still runs its full
// course.
constexpr u32 kHeap = TV_DEMO_HEAP;
constexpr u32 kHeapSize = 0x40000;
constexpr u32 kClipArchive = 136;
constexpr u32 kRoomArchive = 193;
constexpr u32 kHold = 240;
constexpr u32 kWipeSteps = 6;

struct LayerRow {
    u32 layer;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u32 archive;  // 0: nothing loaded
    u32 tiles;
    u32 tilemap;
};
// Table order is the order of setup. Layer 1 is the one ScrollOverlay moves and the one blended
// over layers 2 and 3. Layer 2 loads nothing and gets one blank tile instead.
constexpr LayerRow kLayers[] = {
    { 2, 0, 0, 6, 0, 0, 0 },
    { 0, 0, 1, 5, kClipArchive, 1, 4 },
    { 1, 0, 2, 4, kClipArchive, 2, 5 },
    { 3, 1, 3, 8, kRoomArchive, 2, 4 },
};

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Asks for at least 8 bytes, so a truncated member counts as missing and the loaders never see it.
bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 8)) {
        std::fprintf(stderr, "tv clip: member %u of archive %u is missing or short\n", member, archive);
        return false;
    }
    return true;
}

void VBlank(void *data)
{
    auto *app = static_cast<TvDemoApp *>(data);
    if (app->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->bgConfig);
    }
}

void HideEverything()
{
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
}

void SetUpDisplay(TvDemoApp *app)
{
    // Brightness goes to the fade colour and both callbacks go away before any layer or video
    // memory bank changes, so the half-built screen is not shown and no old callback runs on it.
    ScreenWipe_SetBothBrightnessToColor(0);
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_SetCallback(nullptr, nullptr);
    HideEverything();
    Input_SetKeyRepeat(4, 8);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    app->bgConfig = Bg_NewConfig(kHeap);
    if (app->bgConfig != nullptr) {
        for (const LayerRow &row : kLayers) {
            BgTemplate t {};
            // A 32x32 tilemap has 1024 entries of 2 bytes, which is 0x800 bytes.
            t.bufferSize = 0x800;
            t.screenSize = BG_SCREEN_SIZE_32x32;
            t.colorMode = row.colorMode;
            t.screenBase = row.screenBase;
            t.charBase = row.charBase;
            t.priority = 1;
            Bg_InitLayer(app->bgConfig, row.layer, &t, BG_TYPE_TEXT);
            Bg_ClearTilemap(app->bgConfig, row.layer);
            if (row.archive == 0) {
                Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
                continue;
            }
            if (HasMember(row.archive, row.tiles)) {
                Graphics_LoadBgTiles(row.archive, row.tiles, app->bgConfig, row.layer, 0, 0, 0, kHeap);
            }
            if (HasMember(row.archive, row.tilemap)) {
                Graphics_LoadBgTilemap(row.archive, row.tilemap, app->bgConfig, row.layer, 0, 0, 0, kHeap);
            }
        }
    }
    if (HasMember(kRoomArchive, 3)) {
        Graphics_LoadPalette(kRoomArchive, 3, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // Loaded after the room palette, so the font's colours win wherever the two overlap.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 16 * 2, kHeap);
    }
    Bg_SetBackdropColor(0, 0);
    Bg_SetBackdropColor(4, 0);
    // The overlay at 4/16 over the pictures.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG1, DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 4, 12);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    TextPrinter_ResetSlots();
    // Installed last, once the layer configuration it reads has been built.
    VBlank_SetCallback(VBlank, app);
    Display_EnableBothScreens();
}

void ScrollOverlay(TvDemoApp *app)
{
    // The offset counts sixteenths of a pixel and the shift drops the fraction: after three calls
    // it is 12 and gives 0, after the fourth it is 16 and gives 1.
    app->scroll += 4;
    if (app->bgConfig != nullptr) {
        Bg_SetOffset(app->bgConfig, 1, BG_OP_SET_Y, app->scroll >> 4);
    }
}

void TearDownDisplay(TvDemoApp *app)
{
    HideEverything();
    GX_BlendNone();
    if (app->bgConfig != nullptr) {
        // The tilemap buffers are released through the configuration, so they must go before it.
        // Clearing the pointer afterwards lets a second call skip this whole block.
        for (u32 layer : { 3u, 1u, 0u, 2u }) {
            Bg_FreeTilemapBuffer(app->bgConfig, layer);
        }
        Heap_Free(app->bgConfig);
        app->bgConfig = nullptr;
    }
    VBlank_SetCallback(nullptr, nullptr);
}

// Counts down; true once it had reached 0.
bool CountDown(TvDemoApp *app)
{
    // The call that takes the counter from 1 to 0 still returns false; the next one returns true.
    // A start value of N therefore gives N waiting calls, and 0 gives none.
    if (app->countdown > 0) {
        app->countdown--;
        return false;
    }
    return true;
}

s32 TvDemo_Init(Process *process, u32 *)
{
    // Init reports itself finished even on failure. The process then has no data block, and
    // TvDemo_Main ends at once when it finds none.
    if (!Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize)) {
        return 1;
    }
    auto *app = static_cast<TvDemoApp *>(Process_AllocData(process, sizeof(TvDemoApp), kHeap));
    if (app != nullptr) {
        // Zeroing matters: a null bgConfig is how VBlank, ScrollOverlay and TearDownDisplay know
        // that there is nothing to work on.
        std::memset(app, 0, sizeof *app);
        app->heapId = kHeap;
    }
    return 1;
}

s32 TvDemo_Main(Process *process, u32 *state)
{
    auto *app = static_cast<TvDemoApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    switch (*state) {
    case 0:
        SetUpDisplay(app);
        // With the counter at 0, states 1 and 2 pass on their first call, so the fade in starts
        // two calls after the setup.
        app->countdown = 0;
        *state = 1;
        return 0;
    case 1:
        if (CountDown(app)) {
            *state = 2;
        }
        return 0;
    case 2:
        if (CountDown(app)) {
            ScreenWipe_Start(0, 1, 1, 0, kWipeSteps, 1, kHeap);
            *state = 3;
        }
        return 0;
    case 3:
        // The overlay moves during both fades as well as the hold, so its motion has no visible
        // start or stop.
        ScrollOverlay(app);
        if (ScreenWipe_IsDone()) {
            app->countdown = kHold;
            *state = 4;
        }
        return 0;
    case 4:
        ScrollOverlay(app);
        // The hold lasts 240 false results plus the call that starts the fade out. Those 241 calls
        // add 964 sixteenths, about 60 pixels of scroll.
        if (CountDown(app)) {
            ScreenWipe_Start(0, 0, 0, 0, kWipeSteps, 1, kHeap);
            *state = 5;
        }
        return 0;
    default:
        ScrollOverlay(app);
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        // The screen is taken down only after the wipe has finished, so the layers do not vanish
        // in the middle of the fade.
        TearDownDisplay(app);
        return 1;
    }
}

s32 TvDemo_Exit(Process *process, u32 *)
{
    if (auto *app = static_cast<TvDemoApp *>(Process_GetData(process)); app != nullptr) {
        // Ended early (no data block work left): nothing may stay installed.
        TearDownDisplay(app);
    }
    // The block lives in the clip's own heap, so it is released before that heap is destroyed.
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate TvDemo_ProcessTemplate { TvDemo_Init, TvDemo_Main, TvDemo_Exit, -1 };
