// The landing: the received ball drops into place and spins while the
// floor scrolls down to meet it, light bands run through the floor's
// colours, the ball fades and the floor zooms in under a wipe to black.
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
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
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
// Angles are 16-bit with 65536 to the full turn, so adding 4096 a frame turns the ball once every
// 16 frames.
constexpr u16 kSpin = 4096;
// The ball's fall: (50 - 140) / 16 is -5.625 units a frame, which 12-bit fixed point holds
// exactly, so sixteen steps land on kRiseEnd.
constexpr s32 kRiseFrames = 16;
constexpr s32 kRiseStart = 140 * kOne;
constexpr s32 kRiseEnd = 50 * kOne;
constexpr s32 kScrollFrames = 40;
// 384 lines over 40 frames would be 39321.6 a frame in 12-bit fixed point, cut here to 39321.
// Forty steps stop 24/4096 short of the goal, so ScrollTask writes the exact end offsets itself.
constexpr s32 kScrollStep = 39321;
// Byte offsets of the four background kinds' palettes in member 3.
constexpr u32 kKindPalettes[4] = { 32, 96, 160, 224 };

const BgGraphicsModes kModes = { 1, 4, 4, 1 };

using Step = s32 (*)(TradeLandingScene *);

void InitLayers(TradeLandingScene *s)
{
    BgTemplate floor {};
    floor.screenSize = BG_SCREEN_SIZE_128x128;
    floor.colorMode = 1;
    floor.screenBase = 22;
    floor.charBase = 0;
    floor.priority = 2;
    BgTemplate bands {};
    // 0x800 bytes hold 32 x 32 entries of two bytes each.
    bands.bufferSize = 0x800;
    bands.screenSize = BG_SCREEN_SIZE_32x32;
    bands.screenBase = 30;
    bands.charBase = 4;
    bands.priority = 3;
    for (u32 layer : { kMainBg2, kSubBg2 }) {
        Bg_InitLayer(s->bgConfig, layer, &floor, BG_TYPE_AFFINE);
    }
    // Extended affine: 16-bit entries over 256-colour tiles, coloured by
    // extended palette slot 3 (the light bands).
    for (u32 layer : { kMainBg3, kSubBg3 }) {
        Bg_InitLayer(s->bgConfig, layer, &bands, BG_TYPE_EXTENDED_AFFINE);
    }
    // Exit frees the four tilemap buffers only when this is set, so it has to stay 0 when there
    // was no BG config to make layers with.
    s->layersMade = 1;
    Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG2, 1);
    // The light bands start dark.
    TradeAnim_DarkenLights();
    // Both floor offsets equal the values Settle later loads into scrollMain and scrollSub; if
    // they differed, the floor would jump on the first scroll frame.
    Bg_SetOffset(s->bgConfig, kMainBg2, BG_OP_SET_Y, -384);
    Bg_SetOffset(s->bgConfig, kSubBg2, BG_OP_SET_Y, -192);
    Bg_SetOffset(s->bgConfig, kMainBg3, BG_OP_SET_Y, 67);
    Bg_ToggleLayer(kSubBg3, 0);
}

void LoadBackgrounds(TradeLandingScene *s)
{
    BgConfig *bg = s->bgConfig;
    for (u32 layer : { kMainBg2, kSubBg2 }) {
        Graphics_LoadBgTiles(kArchive, 2, bg, layer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 1, bg, layer, 0, 0, 1, kHeap);
    }
    const u32 kind = TradeAnim_GetBgVariant(s->app);
    // A kind's slice is 64 bytes and goes behind the shared first 32, so kind 2 copies bytes
    // 160-223 of the member to palette offset 32. A kind of 4 or more falls back to kind 0 rather
    // than reading past the table.
    const u32 slice = kKindPalettes[kind < 4 ? kind : 0];
    for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
        Graphics_LoadPaletteWithSrcOffset(kArchive, 3, target, 0, 0, 32, kHeap);
        Graphics_LoadPaletteWithSrcOffset(kArchive, 3, target, slice, 32, 64, kHeap);
    }
    for (u32 layer : { kMainBg3, kSubBg3 }) {
        Graphics_LoadBgTiles(kArchive, 5, bg, layer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 4, bg, layer, 0, 0, 1, kHeap);
    }
}

// Moves the ball for riseFrames frames, then on one further frame pins it to kRiseEnd and removes
// itself. Clearing riseTask is how Settle learns that the fall is over, and it keeps Exit from
// removing the task a second time.
void RiseTask(SysTask *task, void *data)
{
    auto *s = static_cast<TradeLandingScene *>(data);
    if (s->riseFrames > 0) {
        s->riseFrames--;
        s->riseY += s->riseStep;
    } else {
        s->riseY = kRiseEnd;
        s->riseTask = nullptr;
        SysTask_Remove(task);
    }
    if (s->ball != nullptr) {
        // The position is read back so that only the height changes.
        const FixedVec3 at = TradeModel_GetPosition(s->ball);
        TradeModel_SetPosition(s->ball, at.x, s->riseY, at.z);
    }
}

// Adds the same step to both screens, which keeps the sub screen 192 lines ahead of the main one.
// It ends like RiseTask: exact values first, then the pointer cleared for Settle and Exit.
void ScrollTask(SysTask *task, void *data)
{
    auto *s = static_cast<TradeLandingScene *>(data);
    if (s->scrollFrames > 0) {
        s->scrollFrames--;
        s->scrollMain += kScrollStep;
        s->scrollSub += kScrollStep;
        // The shift drops the fraction and rounds down: the first step brings main from -384 to
        // about -374.4, which is written as -375.
        Bg_SetOffset(s->bgConfig, kMainBg2, BG_OP_SET_Y, s->scrollMain >> 12);
        Bg_SetOffset(s->bgConfig, kSubBg2, BG_OP_SET_Y, s->scrollSub >> 12);
        return;
    }
    Bg_SetOffset(s->bgConfig, kMainBg2, BG_OP_SET_Y, 0);
    Bg_SetOffset(s->bgConfig, kSubBg2, BG_OP_SET_Y, 192);
    s->scrollTask = nullptr;
    SysTask_Remove(task);
}

void Wipe(u32 type, u16 colour)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, colour, 8, 1, kHeap);
}

// Does all the loading in one frame and answers done, so Settle starts on the next. Without the
// archive the ball stays null, and without the BG config no layers are made.
s32 SetUp(TradeLandingScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    GX_SetDisplaySelect(1);
    Bg_SetGraphicsModes(&kModes);
    const bool readable = Archive_Exists(kArchive);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
        if (readable) {
            LoadBackgrounds(s);
        }
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    s->render3d = Render3D_New(kHeap, 1, 1, 1, 2, TradeAnim_Setup3DForFlight);
    s->models = TradeModelSet_New(1, 0, 0, 0);
    if (readable) {
        // A null set gives a null ball, but a model file that cannot be read still gives a slot,
        // which then draws nothing.
        s->ball = TradeModelSet_LoadModel(s->models, 0, kArchive, TRADE_SCENE_BALL_MEMBER, 0, kRiseStart, 0, 1);
    }
    if (s->models != nullptr) {
        TradeModelSet_SetCameraAngles(s->models, 0, 0, 0);
        // 1 selects the orthographic view, in which the ball's size on screen does not depend on
        // its distance.
        TradeModelSet_SetProjection(s->models, 1);
    }
    if (s->ball != nullptr) {
        TradeModel_SetScale(s->ball, 2 * kOne);
        TradeModel_GetAngles(s->ball, &s->angles[0], &s->angles[1], &s->angles[2]);
    }
    Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_WHITE);
    return 1;
}

// Plays the landing as a chain of subSteps, at most one per frame; only the default case answers
// done. The waits read task pointers and flags that the effects clear when they finish.
s32 Settle(TradeLandingScene *s)
{
    switch (s->subStep) {
    case 0:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        s->frames = 0;
        s->riseY = kRiseStart;
        s->riseStep = (kRiseEnd - kRiseStart) / kRiseFrames;
        s->riseFrames = kRiseFrames;
        s->riseTask = SysTask_Create(RiseTask, s, 0);
        s->subStep = 1;
        return 0;
    case 1:
        // Nine frames pass and the tenth starts the scroll, while the ball is still in its
        // sixteen-frame fall, so the two motions overlap.
        if (++s->frames <= 9) {
            return 0;
        }
        s->scrollMain = -384 * kOne;
        s->scrollSub = -192 * kOne;
        s->scrollFrames = kScrollFrames;
        if (s->bgConfig != nullptr) {
            s->scrollTask = SysTask_CreateOnVBlankList(ScrollTask, s, 0);
        }
        s->subStep = 2;
        return 0;
    case 2:
        // A task that could not be created also reads as null here, so a failed start does not
        // hold the scene up.
        if (s->riseTask != nullptr || s->scrollTask != nullptr) {
            return 0;
        }
        s->subStep = 3;
        return 0;
    case 3:
        s->lights = TradeCableLights_Start(&s->lightsRunning, TRADE_LIGHT_DOWN);
        s->frames = 0;
        s->subStep = 4;
        return 0;
    case 4:
        if (++s->frames <= 31) {
            return 0;
        }
        TradeAlpha_Start(&s->alphaTask, s->ball, 31, 0, 40);
        s->subStep = 5;
        return 0;
    case 5:
        if (s->alphaTask != nullptr) {
            return 0;
        }
        // The flag is tested before the pointer is used, because the effect frees its own record
        // when it ends.
        if (s->lightsRunning != 0) {
            TradeCableLights_RequestStop(s->lights);
        }
        s->subStep = 6;
        return 0;
    default:
        if (s->lightsRunning != 0) {
            return 0;
        }
        // With the flag at 0 the record is already gone, so the pointer is dropped without a
        // Destroy.
        s->lights = nullptr;
        return 1;
    }
}

// Starts the zoom, lets 14 frames pass and begins the black wipe on the fifteenth. The scene ends
// only when wipe and zoom have both finished; a zoom that could not start reports done at once and
// leaves the wipe to decide.
s32 ZoomIn(TradeLandingScene *s)
{
    switch (s->subStep) {
    case 0:
        s->zoom = TradeBgZoom_Start(s->bgConfig, kOne, kOne / 4, 1, 296, 1, &s->zoomDone);
        s->frames = 0;
        s->subStep = 1;
        return 0;
    case 1:
        if (++s->frames <= 14) {
            return 0;
        }
        Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK);
        s->subStep = 2;
        return 0;
    default:
        return ScreenWipe_IsDone() && s->zoomDone != 0 ? 1 : 0;
    }
}

const Step kSteps[] = { SetUp, Settle, ZoomIn };

} // namespace

void *TradeLanding_Init(TradeAnimApp *app)
{
    auto *s = static_cast<TradeLandingScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeLandingScene)));
    if (s == nullptr) {
        return nullptr;
    }
    // Zeroed fields mean no task, no model and no effect running, which is the state Exit relies
    // on for whatever the steps have not reached.
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    return s;
}

s32 TradeLanding_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeLandingScene *>(scene);
    // The call after the last step answered done finds no step left, so the scene reports its end
    // one frame later and draws nothing then.
    if (!TradeScene_RunStep(s, kSteps, step)) {
        return 1;
    }
    // The spin goes on through every step, wipes included.
    s->angles[1] = static_cast<u16>(s->angles[1] + kSpin);
    if (s->ball != nullptr) {
        TradeModel_SetAngles(s->ball, s->angles[0], s->angles[1], s->angles[2]);
    }
    if (s->models != nullptr && s->render3d != nullptr) {
        Render3D_ResetGeometry();
        TradeModelSet_Draw(s->models);
        Render3D_RequestSwapBuffers(0, 0);
    }
    return 0;
}

// Stops the effects and tasks before freeing anything they use: they hold pointers to s or to
// flags inside it, and would write to freed memory if s went first.
void TradeLanding_Exit(void *scene)
{
    auto *s = static_cast<TradeLandingScene *>(scene);
    if (s == nullptr) {
        return;
    }
    if (s->lightsRunning != 0) {
        TradeCableLights_Destroy(s->lights);
    }
    TradeBgZoom_Stop(s->zoom, &s->zoomDone);
    if (s->layersMade != 0) {
        for (u32 layer : { kMainBg2, kSubBg2, kMainBg3, kSubBg3 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    for (SysTask *task : { s->riseTask, s->scrollTask }) {
        if (task != nullptr) {
            SysTask_Remove(task);
        }
    }
    TradeAlpha_Stop(&s->alphaTask);
    TradeModelSet_Free(s->models);
    // This scene has no texture or palette keys of its own, and a key of 0 is not freed.
    TradeAnim_Free3D(s->render3d, 0, 0);
    Heap_Free(s);
}
