/*
 * Runs the ball's send-off as four steps: it sets up the two screens, waits for the background
 * zoom, lets the ball rise out of view, then sends it off with a scrolling background and streaks.
 * Init allocates the shared state, Main runs the current step and then draws the 3D models, and
 * Exit releases what the steps made. The moving parts run as tasks of their own, which the steps
 * watch through flags and done queries. Between the last two steps the engines trade screens: Rise
 * sets swapRequested and SwapTask acts on it in the V-blank.
 */
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"

#include "g3/g3_engine.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kArchive = TRADE_SCENE_ARCHIVE;
constexpr u32 kMainBg2 = 2;
constexpr u32 kMainBg3 = 3;
constexpr u32 kSubBg2 = 6;
constexpr u32 kSubBg3 = 7;
constexpr s32 kOne = 4096;
constexpr u32 kMainVram = 1;
constexpr u32 kSubVram = 2;
constexpr u32 kStreakSound = 1712;
// Byte offsets of the four background variants' palettes in member 3.
constexpr u32 kVariantPalettes[4] = { 32, 96, 160, 224 };

const BgGraphicsModes kModes = { 1, 4, 4, 1 };

using Step = s32 (*)(TradeDepartureScene *);

void InitLayers(TradeDepartureScene *s)
{
    // A 128 x 128 affine map has one-byte entries, 16 KB or eight 2 KB blocks, so it fills bases
    // 22 to 29 and the cable's map can start at 30.
    BgTemplate zoomed {};
    zoomed.screenSize = BG_SCREEN_SIZE_128x128;
    zoomed.colorMode = 1;
    zoomed.screenBase = 22;
    zoomed.charBase = 0;
    zoomed.priority = 2;
    zoomed.areaOver = 1;
    BgTemplate cable {};
    cable.bufferSize = 0x800;
    cable.screenSize = BG_SCREEN_SIZE_32x32;
    cable.screenBase = 30;
    cable.charBase = 4;
    cable.priority = 3;
    cable.areaOver = 1;
    for (u32 layer : { kMainBg2, kSubBg2 }) {
        Bg_InitLayer(s->bgConfig, layer, &zoomed, BG_TYPE_AFFINE);
    }
    // In BG mode 4 BG3 is extended affine: 16-bit entries over 256-colour
    // tiles, coloured by extended palette slot 3 (the lights).
    for (u32 layer : { kMainBg3, kSubBg3 }) {
        Bg_InitLayer(s->bgConfig, layer, &cable, BG_TYPE_EXTENDED_AFFINE);
    }
    s->layersMade = 1;
    Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
    // The cable's lights start dark.
    TradeAnim_DarkenLights();
    // The upper screen shows BG2 at -256. It belongs to the sub engine for now, and SwapTask hands
    // that offset to the main engine along with the screen.
    Bg_SetOffset(s->bgConfig, kSubBg2, BG_OP_SET_Y, -256);
    // The cable is seen on the lower screen alone, which is the main engine's until the swap;
    // SwapTask then hides main BG3 and shows this layer.
    Bg_ToggleLayer(kSubBg3, 0);
    Bg_SetOffset(s->bgConfig, kMainBg3, BG_OP_SET_Y, 0);
}

void LoadBackgrounds(TradeDepartureScene *s)
{
    BgConfig *bg = s->bgConfig;
    for (u32 layer : { kMainBg2, kSubBg2 }) {
        Graphics_LoadBgTiles(kArchive, 2, bg, layer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 0, bg, layer, 0, 0, 1, kHeap);
    }
    const u32 variant = TradeAnim_GetBgVariant(s->app);
    // A variant of 4 or more falls back to the first palette instead of reading past the table.
    const u32 slice = kVariantPalettes[variant < 4 ? variant : 0];
    for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
        Graphics_LoadPaletteWithSrcOffset(kArchive, 3, target, 0, 0, 32, kHeap);
        Graphics_LoadPaletteWithSrcOffset(kArchive, 3, target, slice, 32, 64, kHeap);
    }
    for (u32 layer : { kMainBg3, kSubBg3 }) {
        Graphics_LoadBgTiles(kArchive, 5, bg, layer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 4, bg, layer, 0, 0, 1, kHeap);
    }
}

// Builds the pairs hidden. When cells, animations or an image fail to load, the streaks stay null
// and the film runs on without them, since StreakTask tests each sprite before using it.
void AddStreaks(TradeDepartureScene *s)
{
    TradeSpriteRes_LoadCells(&s->spriteRes, kArchive, 11, 12);
    ImageProxy_Init(&s->image);
    PaletteProxy_Init(&s->palette);
    if (s->spriteRes.cells == nullptr || s->spriteRes.anims == nullptr) {
        return;
    }
    bool loaded = true;
    for (u32 vram : { kMainVram, kSubVram }) {
        loaded = loaded
            && Graphics_LoadObjImageToProxy(kArchive, 13, 0, GRAPHICS_IMAGE_LOADER_1D, 0, vram, 0, TRADE_ANIM_HEAP_ID,
                   &s->image)
                != 0;
        Graphics_LoadPaletteToProxy(kArchive, 14, vram, 0, TRADE_ANIM_HEAP_ID, &s->palette);
    }
    if (!loaded) {
        return;
    }
    SpriteResourceHeader header;
    TradeSpriteRes_MakeHeader(&header, &s->spriteRes, &s->image, &s->palette, 1);
    // A fixed seed puts the pairs in the same places each time. Exit reseeds the shared generator,
    // so this sequence does not carry on after the scene.
    RandomMT_Init(TRADE_STREAK_SEED);
    for (u32 i = 0; i < TRADE_STREAK_PAIRS; ++i) {
        // x falls in 12 to 243 and y in -28 to 423, the 452-line band that StreakTask wraps the
        // pairs in.
        const s32 x = static_cast<s32>(RandomMT_Next() % 232) + 12;
        const s32 y = static_cast<s32>(RandomMT_Next() % 452) - 28;
        Sprite *a = TradeAnim_AddSprite(s->app, &header, x, y, 0, kMainVram);
        // The lower half sits 56 lines below the upper one. StreakTask keeps the same gap as
        // kPairGap, so change both together.
        Sprite *b = TradeAnim_AddSprite(s->app, &header, x, y + 56, 0, kMainVram);
        s->streaks[i * 2] = a;
        s->streaks[i * 2 + 1] = b;
        for (u32 n = 0; n < 2; ++n) {
            if (Sprite *sprite = s->streaks[i * 2 + n]) {
                Sprite_SetAnimation(sprite, n);
                Sprite_SetDrawFlag(sprite, 0);
            }
        }
    }
}

s32 SetUp(TradeDepartureScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    GX_SetDisplaySelect(0);
    Bg_SetGraphicsModes(&kModes);
    // Asked once, and the archive loads below depend on it: without the archive the steps still
    // run, but with no backgrounds, ball or streaks.
    const bool readable = Archive_Exists(kArchive);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
        if (readable) {
            LoadBackgrounds(s);
        }
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    s->lights = TradeCableLights_Start(&s->lightsRunning, TRADE_LIGHT_UP);
    s->zoom = TradeBgZoom_Start(s->bgConfig, 1152, 4096, 1, 296, 0, &s->zoomDone);
    s->render3d = Render3D_New(kHeap, 1, 1, 1, 2, TradeAnim_Setup3DForFlight);
    s->models = TradeModelSet_New(1, 0, 0, 0);
    if (readable) {
        // This height, -55.5 * 4096 = -227328, is what TradeFlight_Start later reads as its base
        // and uses to work out the speed of the rise.
        s->ball = TradeModelSet_LoadModel(s->models, 0, kArchive, TRADE_SCENE_BALL_MEMBER, 0, -55 * kOne - kOne / 2,
            0, 0);
    }
    if (s->models != nullptr) {
        TradeModelSet_SetCameraAngles(s->models, 60384, 0, 0);
    }
    if (s->ball != nullptr) {
        TradeModel_SetScale(s->ball, kOne * 7 / 4);
    }
    if (readable) {
        AddStreaks(s);
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 8, 1, kHeap);
    return 1;
}

s32 WaitForZoom(TradeDepartureScene *s)
{
    return ScreenWipe_IsDone() && s->zoomDone != 0 ? 1 : 0;
}

// After eight passes of delay the flight and its fade start together. A null flight answers both
// queries as done, so a missing ball does not stall the film.
s32 Rise(TradeDepartureScene *s)
{
    switch (s->subStep) {
    case 0:
        s->frames = 0;
        s->subStep = 1;
        return 0;
    case 1:
        if (++s->frames <= 8) {
            return 0;
        }
        s->flight = TradeFlight_Start(s->models, s->ball);
        if (s->ball != nullptr) {
            // Alpha goes to 0 before the ball is shown, so it fades in instead of appearing for a
            // frame at full strength.
            TradeModel_SetAlpha(s->ball, 0);
            TradeModel_SetVisible(s->ball, 1);
        }
        TradeAlpha_Start(&s->alphaTask, s->ball, 0, 31, 24);
        s->subStep = 2;
        return 0;
    case 2:
        s->subStep = TradeFlight_IsRiseDone(s->flight) != 0 ? 3 : 2;
        return 0;
    case 3:
        s->subStep = TradeFlight_IsDone(s->flight) != 0 ? 4 : 3;
        return 0;
    default:
        s->swapRequested = 1;
        return 1;
    }
}

// Brings the ball back, waits for the cable's lights to stop, and then scrolls until the flight
// ends. Like Rise it starts at case 0, so subStep has to be zero again when the step table moves
// on.
s32 FlyOff(TradeDepartureScene *s)
{
    switch (s->subStep) {
    case 0:
        TradeFlight_StartSecondPart(s->flight);
        s->frames = 0;
        s->subStep = 1;
        return 0;
    case 1:
        if (++s->frames <= 2) {
            return 0;
        }
        s->frames = 0;
        TradeCableLights_RequestStop(s->lights);
        s->subStep = 2;
        return 0;
    case 2:
        if (s->lightsRunning != 0) {
            return 0;
        }
        s->lights = nullptr;
        // TradeScroll_Start takes the current BG2 offsets as its starting point, so it has to come
        // after the swap has set them.
        s->scrollTask = TradeScroll_Start(s);
        s->subStep = 3;
        return 0;
    case 3:
        // The count stops at 40, so the sound plays just once, on the 40th pass of this case.
        if (s->frames < 40 && ++s->frames == 40) {
            Sound_PlayEffect(kStreakSound);
        }
        if (TradeFlight_IsDone(s->flight) != 0) {
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_WHITE, 4, 1, kHeap);
            s->subStep = 4;
        }
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

const Step kSteps[] = { SetUp, WaitForZoom, Rise, FlyOff };

// At the end of the frame that asked: the background slides and the main
// engine moves to the upper screen.
void SwapTask(SysTask *task, void *data)
{
    auto *s = static_cast<TradeDepartureScene *>(data);
    if (s->swapRequested == 0) {
        return;
    }
    s->swapRequested = 0;
    if (s->bgConfig != nullptr) {
        Bg_SetOffset(s->bgConfig, kMainBg2, BG_OP_SET_Y, -256);
        Bg_SetOffset(s->bgConfig, kSubBg2, BG_OP_SET_Y, 0);
    }
    Bg_ToggleLayer(kMainBg3, 0);
    Bg_ToggleLayer(kSubBg3, 1);
    GX_SetDisplaySelect(1);
    s->swapTask = nullptr;
    SysTask_Remove(task);
}

void Draw3D(TradeDepartureScene *s)
{
    if (s->models == nullptr || s->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    TradeModelSet_Draw(s->models);
    Render3D_RequestSwapBuffers(0, 0);
}

} // namespace

void *TradeDepartureScene_Init(TradeAnimApp *app)
{
    auto *s = static_cast<TradeDepartureScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeDepartureScene)));
    if (s == nullptr) {
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    // Drawn before AddStreaks reseeds the generator; Exit uses it as the new seed.
    s->savedRandom = RandomMT_Next();
    s->swapTask = SysTask_CreateOnVBlankList(SwapTask, s, 0);
    return s;
}

s32 TradeDepartureScene_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeDepartureScene *>(scene);
    if (!TradeScene_RunStep(s, kSteps, step)) {
        return 1;
    }
    Draw3D(s);
    return 0;
}

// Order matters here: the fade and the flight hold the ball, so they stop before the model set is
// freed, and the sprites go before their resources.
void TradeDepartureScene_Exit(void *scene)
{
    auto *s = static_cast<TradeDepartureScene *>(scene);
    if (s == nullptr) {
        return;
    }
    if (s->lightsRunning != 0) {
        TradeCableLights_Destroy(s->lights);
    }
    // A film cut short mid-zoom: the zoom's record goes with heap 57.
    TradeBgZoom_Stop(s->zoom, &s->zoomDone);
    if (s->layersMade != 0) {
        for (u32 layer : { kMainBg2, kMainBg3, kSubBg2, kSubBg3 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    TradeAlpha_Stop(&s->alphaTask);
    TradeFlight_Stop(s->flight);
    TradeModelSet_Free(s->models);
    for (Sprite *&sprite : s->streaks) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
    TradeSpriteRes_Free(&s->spriteRes);
    TradeScroll_Stop(s->scrollTask);
    if (s->swapTask != nullptr) {
        SysTask_Remove(s->swapTask);
    }
    TradeAnim_Free3D(s->render3d, 0, 0);
    RandomMT_Init(s->savedRandom);
    Heap_Free(s);
}
