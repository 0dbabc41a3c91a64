// The pictures' crossing: the sent creature's picture rises from the
// lower screen to the upper one while the received one drops in from
// above, both on 32 x 64 maps scrolled from the V-blank.
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kArchive = TRADE_SCENE_ARCHIVE;
constexpr u32 kMainBg1 = 1;
constexpr u32 kMainBg2 = 2;
constexpr u32 kMainBg3 = 3;
constexpr u32 kSubBg1 = 5;
constexpr u32 kSubBg3 = 7;
constexpr u16 kBlankTile = 200;
constexpr u32 kSentPalette = 14;
constexpr u32 kReceivedPalette = 15;
constexpr s32 kSlideFrames = 60;
// Held as 65488, this acts as -48 once TradeCross_SetScroll masks it: both values give 464 with &
// 511.
constexpr s32 kEndLine = 0xFFD0; // -48
constexpr u32 kPassSound = 1705;

const BgGraphicsModes kModes = { 1, 0, 0, 1 };

using Step = s32 (*)(TradeCrossScene *);

BgTemplate Layer(u32 bufferSize, u32 screenSize, u32 screenBase, u32 charBase, u32 priority)
{
    BgTemplate t {};
    t.bufferSize = bufferSize;
    t.screenSize = screenSize;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = priority;
    t.areaOver = 1;
    return t;
}

// Each 32 x 64 map takes 0x1000 bytes, two 2 KB blocks, so the bases 26, 28 and 30 keep the three
// maps apart. The sent picture's template serves both engines; the received picture is on the main
// engine alone.
void InitLayers(TradeCrossScene *s)
{
    BgConfig *bg = s->bgConfig;
    const BgTemplate sent = Layer(0x1000, BG_SCREEN_SIZE_32x64, 26, 0, 1);
    const BgTemplate received = Layer(0x1000, BG_SCREEN_SIZE_32x64, 28, 4, 2);
    const BgTemplate back = Layer(0, BG_SCREEN_SIZE_32x32, 30, 1, 3);
    Bg_InitLayer(bg, kMainBg1, &sent, BG_TYPE_TEXT);
    Bg_InitLayer(bg, kSubBg1, &sent, BG_TYPE_TEXT);
    Bg_InitLayer(bg, kMainBg2, &received, BG_TYPE_TEXT);
    Bg_InitLayer(bg, kMainBg3, &back, BG_TYPE_TEXT);
    Bg_InitLayer(bg, kSubBg3, &back, BG_TYPE_TEXT);
    s->layersMade = 1;
    Display_ShowMainLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG3, 1);
    // Tile 200 starts at byte 200 * 32 = 6400 and must be empty, since LoadPictures fills the maps
    // with it.
    for (u32 layer : { kMainBg1, kMainBg2, kSubBg1 }) {
        Bg_ClearTilesRange(layer, 32, kBlankTile * 32, kHeap);
    }
}

// The order matters: the whole map is filled with the blank tile and the frame is then laid over
// it. Filling later would wipe the frame.
void LoadPictures(TradeCrossScene *s)
{
    BgConfig *bg = s->bgConfig;
    TradeAnim_LoadCreaturePictureToBg(s->app, 0, kMainBg1, kSentPalette, 0);
    TradeAnim_LoadCreaturePictureToBg(s->app, 0, kSubBg1, kSentPalette, 0);
    TradeAnim_LoadCreaturePictureToBg(s->app, 1, kMainBg2, kReceivedPalette, 0);
    for (u32 layer : { kMainBg1, kMainBg2, kSubBg1 }) {
        Bg_FillTilemapRect(bg, layer, kBlankTile, 0, 0, 32, 64, 0);
    }
    TradeAnim_LoadPictureFrameTilemap(s->app, 0, kMainBg1, kSentPalette, 20, 0);
    TradeAnim_LoadPictureFrameTilemap(s->app, 0, kSubBg1, kSentPalette, 20, 0);
    TradeAnim_LoadPictureFrameTilemap(s->app, 1, kMainBg2, kReceivedPalette, 2, 0);
    for (u32 layer : { kMainBg1, kMainBg2, kSubBg1 }) {
        Bg_CopyTilemapToVram(bg, layer);
    }
    // Without the archive the pictures still cross, just with no backdrop behind them.
    if (Archive_Exists(kArchive)) {
        for (u32 layer : { kMainBg3, kSubBg3 }) {
            Graphics_LoadBgTiles(kArchive, 19, bg, layer, 0, 0, 1, kHeap);
            Graphics_LoadBgTilemap(kArchive, 18, bg, layer, 0, 0, 1, kHeap);
        }
        Graphics_LoadPalette(kArchive, 20, GRAPHICS_PALETTE_MAIN_BG, 0, 32, kHeap);
        Graphics_LoadPalette(kArchive, 20, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
}

void EndSlide(TradeCrossScene *s)
{
    TradeCross_SetScroll(s, kEndLine, kEndLine);
    s->slideDone = 1;
}

// Sixty steps take a from -1572864 to -196644, which shifts down to -49, one line off the end line
// of -48. The 61st call puts that right through EndSlide.
void SlideTask(SysTask *task, void *data)
{
    auto *s = static_cast<TradeCrossScene *>(data);
    if (s->framesLeft > 0) {
        s->framesLeft--;
        s->a += s->stepA;
        s->b += s->stepB;
        TradeCross_SetScroll(s, s->a >> 12, s->b >> 12);
        return;
    }
    // Set exactly, whatever the steps' rounding left.
    EndSlide(s);
    // Cleared before the task goes, so TradeCross_Exit does not remove it a second time.
    s->slideTask = nullptr;
    SysTask_Remove(task);
}

s32 SetUp(TradeCrossScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    GX_SetDisplaySelect(1);
    Bg_SetGraphicsModes(&kModes);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
        LoadPictures(s);
    }
    TradeCross_SetScroll(s, 80, 0xFE80);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_WHITE, 8, 1, kHeap);
    return 1;
}

// Waits out the fade in, hands the motion to SlideTask, then fades out once slideDone is set. A
// return of 0 keeps this step current and 1 ends it; subStep remembers the place between calls.
s32 Slide(TradeCrossScene *s)
{
    switch (s->subStep) {
    case 0:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        s->a = -384 * 4096;
        s->b = 0x50000;
        // Scroll values carry 12 fraction bits: 336 lines over 60 frames is 336 * 4096 / 60 =
        // 22937.6, cut to 22937, and 128 lines give 8738.1 for stepB.
        s->stepA = 22937;
        s->stepB = -8738;
        s->framesLeft = kSlideFrames;
        s->slideDone = 0;
        s->slideTask = SysTask_CreateOnVBlankList(SlideTask, s, 0);
        // With no task nothing would set slideDone and case 1 would wait forever, so the end
        // position is taken at once.
        if (s->slideTask == nullptr) {
            EndSlide(s);
        }
        s->subStep = 1;
        return 0;
    case 1:
        if (s->slideDone == 0) {
            return 0;
        }
        Sound_PlayEffect(kPassSound);
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_WHITE, 16, 1, kHeap);
        s->subStep = 2;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

const Step kSteps[] = { SetUp, Slide };

} // namespace

// Sub BG1 looks 192 lines, one screen height, further down the same map than main BG1. The mask
// wraps offsets into the 512-line map, negative ones too: a = -48 gives 464 on main and (464 +
// 192) & 511 = 144 on sub.
void TradeCross_SetScroll(TradeCrossScene *s, s32 a, s32 b)
{
    if (s->bgConfig == nullptr || s->layersMade == 0) {
        return;
    }
    Bg_SetOffset(s->bgConfig, kMainBg2, BG_OP_SET_Y, b & 511);
    Bg_SetOffset(s->bgConfig, kMainBg1, BG_OP_SET_Y, a & 511);
    Bg_SetOffset(s->bgConfig, kSubBg1, BG_OP_SET_Y, ((a & 511) + 192) & 511);
}

void *TradeCross_Init(TradeAnimApp *app)
{
    auto *s = static_cast<TradeCrossScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeCrossScene)));
    if (s == nullptr) {
        return nullptr;
    }
    // The zeroes matter: subStep, layersMade and slideTask may be read before anything else has
    // set them.
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    return s;
}

s32 TradeCross_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeCrossScene *>(scene);
    if (!TradeScene_RunStep(s, kSteps, step)) {
        return 1;
    }
    return 0;
}

// The task goes first, as it would otherwise run on in the V-blank with a freed scene. The tilemap
// buffers are released just when InitLayers got to make the layers.
void TradeCross_Exit(void *scene)
{
    auto *s = static_cast<TradeCrossScene *>(scene);
    if (s == nullptr) {
        return;
    }
    if (s->slideTask != nullptr) {
        SysTask_Remove(s->slideTask);
    }
    if (s->layersMade != 0) {
        for (u32 layer : { kMainBg3, kMainBg2, kMainBg1, kSubBg3, kSubBg1 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    Heap_Free(s);
}
