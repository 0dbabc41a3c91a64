// The ball flights between the screens: scene 3 carries the sent ball up
// from the lower screen and out of the upper one, scene 5 brings the
// received ball down. The ball orbits a base that moves along y and z;
// once it leaves the view the screens swap and the camera turns with them.
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"

#include "fx/fx.h"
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
#include "game/link/comm_field.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kArchive = TRADE_SCENE_ARCHIVE;
constexpr u32 kMainBg3 = 3;
constexpr u32 kSubBg3 = 7;
constexpr u32 kMainVram = 1;
constexpr u16 kCameraPitch = 6371;
constexpr u16 kFovY = 2002;
constexpr u16 kSwapPitch = 4432;
// This is 65536 - 4432, so in 16-bit angles it takes kSwapPitch off again: 6371 + 4432 + 61104
// wraps round to 6371.
constexpr u16 kSwapBackPitch = 61104;
constexpr u16 kOrbitStart = 55408;
// Added modulo 65536 this is a step of -2736, about 15 degrees backwards per call. Scene 5 negates
// it and orbits the other way.
constexpr s32 kOrbitStep = 62800;
// Radii and scales are fixed point with 4096 as one: 75776 is 18.5, 0x18C00 is 24.75, 2048 is a
// half and 512 an eighth.
constexpr s32 kWideRadiusX = 75776;
constexpr s32 kWideRadiusY = 0x18C00;
constexpr s32 kNarrow = 2048;
constexpr s32 kSmallScale = 512;
constexpr s32 kOne = 4096;
constexpr u32 kChangeFrames = 12;
constexpr u32 kUpSound = 1708;
constexpr u32 kUpGoneSound = 1709;
constexpr u32 kDownSound = 1707;
constexpr u32 kSpriteAnimation = 3;

const BgGraphicsModes kModes = { 1, 0, 0, 1 };

using Step = s32 (*)(TradeFlightScene *);

// Loads the same tall background on BG3 of both engines and lets each show a different part of it,
// chosen by its y offset. The look depends on the driver's background variant.
void InitLayers(TradeFlightScene *s)
{
    BgTemplate back {};
    // 64 tiles make the map 512 pixels high, so an offset of 256 shows its lower half.
    back.screenSize = BG_SCREEN_SIZE_32x64;
    back.screenBase = 30;
    back.charBase = 0;
    back.priority = 3;
    back.areaOver = 1;
    for (u32 layer : { kMainBg3, kSubBg3 }) {
        Bg_InitLayer(s->bgConfig, layer, &back, BG_TYPE_TEXT);
    }
    // FreeScene frees the two tilemap buffers only when this is set.
    s->layersMade = 1;
    Display_ToggleMainLayers(DISPLAY_LAYER_BG3, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_BG3, 1);
    const TradeFlightBackground look = TradeFlight_GetBackground(TradeAnim_GetBgVariant(s->app));
    if (Archive_Exists(kArchive)) {
        for (u32 layer : { kMainBg3, kSubBg3 }) {
            Graphics_LoadBgTiles(kArchive, look.characters, s->bgConfig, layer, 0, 0, 1, kHeap);
            Graphics_LoadBgTilemap(kArchive, look.screen, s->bgConfig, layer, 0, 0, 1, kHeap);
        }
        for (u32 target : { GRAPHICS_PALETTE_MAIN_BG, GRAPHICS_PALETTE_SUB_BG }) {
            Graphics_LoadPaletteWithSrcOffset(kArchive, look.palette, target, look.paletteOffset, 0, 32, kHeap);
        }
    }
    // The engine on the upper screen shows the map from row 0, the one on the lower screen from
    // row 256. Scene 3 starts with the main engine below and scene 5 with it above, so their
    // offsets start the opposite way round.
    Bg_SetOffset(s->bgConfig, kMainBg3, BG_OP_SET_Y, s->down != 0 ? 0 : 256);
    Bg_SetOffset(s->bgConfig, kSubBg3, BG_OP_SET_Y, s->down != 0 ? 256 : 0);
}

void AddSprite(TradeFlightScene *s)
{
    if (!TradeSpriteRes_LoadBall(&s->spriteRes, &s->image, &s->palette)) {
        return;
    }
    SpriteResourceHeader header;
    TradeSpriteRes_MakeHeader(&header, &s->spriteRes, &s->image, &s->palette, s->down != 0 ? 1 : 0);
    s->sprite = TradeAnim_AddSprite(s->app, &header, 128, 96, 0, kMainVram);
    if (s->sprite != nullptr) {
        // Hidden until ShowSprite starts its animation.
        Sprite_SetDrawFlag(s->sprite, 0);
    }
}

void SetUpScreens(TradeFlightScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    Bg_SetGraphicsModes(&kModes);
    // 1 puts the main engine, which draws the ball, on the upper screen; 0 puts it on the lower
    // one.
    GX_SetDisplaySelect(s->down != 0 ? 1 : 0);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    if (s->down != 0) {
        WirelessIcon_Show();
        WirelessIcon_ReloadGraphics(1, TRADE_ANIM_HEAP_ID);
    }
    s->render3d = Render3D_New(kHeap, 1, 1, 1, 2, TradeAnim_Setup3DForFlight);
    s->models = TradeModelSet_New(1, 0, 0, 0);
    if (Archive_Exists(kArchive)) {
        s->ball = TradeModelSet_LoadModel(s->models, 0, kArchive, TRADE_SCENE_BALL_MEMBER, 0, 0, 0, 0);
    }
    if (s->models != nullptr) {
        TradeModelSet_SetCameraAngles(s->models, kCameraPitch, 0, 0);
        TradeModelSet_SetFovY(s->models, kFovY);
        // Scene 5 starts with the main engine above, so its camera begins at the pitch scene 3 has
        // only after its swap: 6371 + 4432 = 10803.
        if (s->down != 0) {
            TradeModelSet_AddCameraAngles(s->models, kSwapPitch, 0, 0);
        }
    }
    AddSprite(s);
}

void ShowSprite(TradeFlightScene *s)
{
    if (s->sprite != nullptr) {
        Sprite_SetAnimation(s->sprite, kSpriteAnimation);
        Sprite_SetDrawFlag(s->sprite, 1);
    }
}

bool SpriteDone(const TradeFlightScene *s)
{
    // A sprite that could not be made counts as done, so the flights do not wait for it.
    return s->sprite == nullptr || !Sprite_IsAnimating(s->sprite);
}

// Radii and scale first, then the orbit about the base.
void UpdatePosition(TradeFlightMotion *m)
{
    if (m->changeFrames > 0) {
        m->changeFrames--;
        // Steps are cut to whole numbers, so scene 5, which alone sets snapToTargets, takes the
        // targets on the last frame: with 3584 / 12 = 298, eleven steps bring the scale from 512
        // to 3790, and then 4096 is set. Scene 3 just adds its steps and ends at 520 instead of
        // 512, right before the ball is hidden.
        if (m->changeFrames == 0 && m->snapToTargets != 0) {
            m->radiusX = m->radiusXTarget;
            m->radiusY = m->radiusYTarget;
            m->scale = m->scaleTarget;
        } else {
            m->radiusX += m->radiusXStep;
            m->radiusY += m->radiusYStep;
            m->scale += m->scaleStep;
        }
        TradeModel_SetScale(m->ball, m->scale);
    }
    // A degree is about 65536 / 360 = 182 units. Orbits from 65520 to 65535 would give 360, so
    // that result becomes 0 to stay within one turn.
    u16 degrees = static_cast<u16>(m->orbit / 182);
    if (degrees >= 360) {
        degrees = 0;
    }
    // Advanced after the angle was read, so the first position uses the start value: 55408 / 182 =
    // 304 degrees.
    m->orbit = static_cast<u16>(m->orbit + m->orbitStep);
    m->offset.x = FX_Mul(Math_CosDegreesInRange(degrees), m->radiusX);
    m->offset.y = FX_Mul(Math_SinDegreesInRange(degrees), m->radiusY);
    m->offset.z = 0;
    // The flag also tells the flights apart here: the ball spins backwards in scene 5 and forwards
    // in scene 3.
    m->angles[0] = static_cast<u16>(m->angles[0] + (m->snapToTargets != 0 ? -768 : 768));
    TradeModel_SetAngles(m->ball, m->angles[0], m->angles[1], m->angles[2]);
    m->position = { m->base.x + m->offset.x, m->base.y + m->offset.y, m->base.z + m->offset.z };
    TradeModel_SetPosition(m->ball, m->position.x, m->position.y, m->position.z);
}

// Moves the centre of the orbit, not the ball itself. UpdatePosition has to follow for the ball to
// take the new place.
void MoveBase(TradeFlightMotion *m)
{
    m->base.y += m->velocityY;
    m->base.z += m->velocityZ;
}

// Spreads a change of radii and scale over the next calls of UpdatePosition. The current values
// must be set beforehand, since the steps are taken from them, and frames must be above 0 because
// it divides.
void StartChange(TradeFlightMotion *m, s32 radiusX, s32 radiusY, s32 scale, u32 frames)
{
    m->radiusXTarget = radiusX;
    m->radiusYTarget = radiusY;
    m->scaleTarget = scale;
    m->radiusXStep = (radiusX - m->radiusX) / static_cast<s32>(frames);
    m->radiusYStep = (radiusY - m->radiusY) / static_cast<s32>(frames);
    m->scaleStep = (scale - m->scale) / static_cast<s32>(frames);
    m->changeFrames = static_cast<s32>(frames);
}

void EndMotion(SysTask *task, TradeFlightMotion *m)
{
    // MotionDone waits for this null, and FreeScene relies on it not to remove the task twice. The
    // motion is part of the scene record, so there is nothing to free.
    m->task = nullptr;
    SysTask_Remove(task);
}

// The ball rises into view, rises until it has left the view, goes on after the swap until 60
// calls have passed, shrinks on the spot for 12 and then waits 9 more. If it leaves the view in
// time, that makes 60 + 12 + 9 = 81 calls.
void UpTask(SysTask *task, void *data)
{
    auto *m = static_cast<TradeFlightMotion *>(data);
    if (m->frames < m->frameCap) {
        m->frames++;
    }
    switch (m->phase) {
    case 0:
        MoveBase(m);
        UpdatePosition(m);
        if (TradeModel_IsInView(m->ball) != 0) {
            m->phase = 1;
        } else if (m->frames >= m->frameCap) {
            // A ball that never comes into view (no model) would wait for
            // ever: the screens swap and the flight goes on.
            m->scene->swapRequested = 1;
            m->phase = 2;
        }
        break;
    case 1:
        MoveBase(m);
        UpdatePosition(m);
        if (TradeModel_IsInView(m->ball) == 0) {
            // Only a request: UpSwapTask carries it out on the V-blank list, so that the displays
            // do not change over in the middle of a frame.
            m->scene->swapRequested = 1;
            m->phase = 2;
        }
        break;
    case 2:
        MoveBase(m);
        UpdatePosition(m);
        // The counter stops at the cap, so this also holds when the ball left the view late.
        if (m->frames >= m->frameCap) {
            StartChange(m, kNarrow, kNarrow, kSmallScale, kChangeFrames);
            m->phaseCounter = 0;
            m->phase = 3;
        }
        break;
    case 3:
        // The base rests from here on; only the orbit, the spin and the shrinking continue.
        UpdatePosition(m);
        if (++m->phaseCounter >= kChangeFrames) {
            TradeModel_SetVisible(m->ball, 0);
            m->phaseCounter = 0;
            m->phase = 4;
        }
        break;
    default:
        if (++m->phaseCounter >= 9) {
            EndMotion(task, m);
        }
        break;
    }
}

// The ball first orbits in place while it grows, then comes down until it has left the view, goes
// on after the swap until the cap is reached, and is hidden. Nine more calls pass before the
// motion counts as done.
void DownTask(SysTask *task, void *data)
{
    auto *m = static_cast<TradeFlightMotion *>(data);
    if (m->frames < m->frameCap) {
        m->frames++;
    }
    switch (m->phase) {
    case 0:
        UpdatePosition(m);
        if (m->frames < m->frameCap) {
            m->frames++;
        }
        if (m->frames >= 12) {
            // Restarts the clock so that the cap of 70 covers the descent alone: 70 * 68922 takes
            // the base's y from 4025344 to -799196.
            m->frames = 0;
            m->phase = 1;
        }
        break;
    case 1:
        MoveBase(m);
        UpdatePosition(m);
        if (TradeModel_IsInView(m->ball) == 0) {
            m->scene->swapRequested = 1;
            m->phase = 2;
        }
        break;
    case 2:
        MoveBase(m);
        UpdatePosition(m);
        if (m->frames >= m->frameCap) {
            TradeModel_SetVisible(m->ball, 0);
            m->phaseCounter = 0;
            m->phase = 3;
        }
        break;
    default:
        if (++m->phaseCounter >= 9) {
            EndMotion(task, m);
        }
        break;
    }
}

// Without a ball or a task the flight counts as finished at once.
void StartMotion(TradeFlightScene *s)
{
    TradeFlightMotion *m = &s->motion;
    std::memset(m, 0, sizeof *m);
    // The tasks get only the motion record and ask for the screen swap through this pointer.
    m->scene = s;
    m->set = s->models;
    m->ball = s->ball;
    if (s->ball == nullptr) {
        return;
    }
    m->orbit = kOrbitStart;
    m->angles[0] = 8192;
    m->angles[1] = 0xE000;
    if (s->down == 0) {
        // After 60 calls this base is at y -717312 + 60 * 79044 = 4025328 and z 925696 - 60 *
        // 45738 = -1818584, within 40 units of where scene 5 starts, so changes to one flight's
        // speed or cap affect how the two match.
        m->base = { 0, -0xAF200, 0xE2000 };
        m->velocityY = 79044;
        m->velocityZ = -45738;
        m->radiusX = kWideRadiusX;
        m->radiusY = kWideRadiusY;
        m->scale = kOne;
        m->orbitStep = kOrbitStep;
        m->frameCap = 60;
    } else {
        m->base = { 0, 4025344, -1818624 };
        m->velocityY = -68922;
        m->velocityZ = 37741;
        m->radiusX = kNarrow;
        m->radiusY = kNarrow;
        m->scale = kSmallScale;
        m->orbitStep = -kOrbitStep;
        m->frameCap = 70;
        m->snapToTargets = 1;
        StartChange(m, kWideRadiusX, kWideRadiusY, kOne, kChangeFrames);
    }
    // Set before the ball is shown, so that scene 5 starts at an eighth of the size and not with
    // the model's former scale.
    TradeModel_SetScale(s->ball, m->scale);
    m->task = SysTask_Create(s->down != 0 ? DownTask : UpTask, m, 0);
    if (m->task != nullptr) {
        TradeModel_SetVisible(s->ball, 1);
    }
}

bool MotionDone(const TradeFlightScene *s)
{
    return s->motion.task == nullptr;
}

void Wipe(u32 type, u32 divisions)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_WHITE, divisions, 1, kHeap);
}

s32 UpSetUp(TradeFlightScene *s)
{
    SetUpScreens(s);
    s->swapRequested = 0;
    Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, 3);
    return 1;
}

// The ball flies first and the sprite's animation marks its end, the reverse of DownFlight. The
// start does not depend on the fade-in being over: the twelfth call of sub-step 1 launches the
// ball.
s32 UpFlight(TradeFlightScene *s)
{
    switch (s->subStep) {
    case 0:
        s->frames = 0;
        s->subStep = 1;
        return 0;
    case 1:
        if (++s->frames <= 11) {
            return 0;
        }
        Sound_PlayEffect(kUpSound);
        StartMotion(s);
        s->subStep = 2;
        return 0;
    case 2:
        if (!MotionDone(s)) {
            return 0;
        }
        Sound_PlayEffect(kUpGoneSound);
        ShowSprite(s);
        s->subStep = 3;
        return 0;
    case 3:
        if (!SpriteDone(s)) {
            return 0;
        }
        Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 16);
        s->subStep = 4;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 DownSetUp(TradeFlightScene *s)
{
    SetUpScreens(s);
    Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, 8);
    return 1;
}

s32 DownFlight(TradeFlightScene *s)
{
    switch (s->subStep) {
    case 0:
        // Unlike UpFlight, this waits for the fade-in itself, because the sprite's animation opens
        // the scene.
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        ShowSprite(s);
        s->subStep = 1;
        return 0;
    case 1:
        if (!SpriteDone(s)) {
            return 0;
        }
        Sound_PlayEffect(kDownSound);
        StartMotion(s);
        s->subStep = 2;
        return 0;
    case 2:
        if (!MotionDone(s)) {
            return 0;
        }
        Wipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, 16);
        s->subStep = 3;
        return 0;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

const Step kUpSteps[] = { UpSetUp, UpFlight };
const Step kDownSteps[] = { DownSetUp, DownFlight };

void Draw3D(TradeFlightScene *s)
{
    // DownVBlank is registered before the set-up step has run, and this test keeps it from drawing
    // until both objects exist.
    if (s->models == nullptr || s->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    TradeModelSet_Draw(s->models);
    Render3D_RequestSwapBuffers(0, 0);
}

void SetBackOffsets(TradeFlightScene *s, s32 main, s32 sub)
{
    if (s->bgConfig != nullptr) {
        Bg_SetOffset(s->bgConfig, kMainBg3, BG_OP_SET_Y, main);
        Bg_SetOffset(s->bgConfig, kSubBg3, BG_OP_SET_Y, sub);
    }
}

// Scene 3: at the end of the frame that asked, the main engine goes up.
void UpSwapTask(SysTask *task, void *data)
{
    auto *s = static_cast<TradeFlightScene *>(data);
    if (s->swapRequested == 0) {
        return;
    }
    s->swapRequested = 0;
    // Offsets, camera and display select change in the same V-blank, so each physical screen keeps
    // its part of the background while the engines trade places.
    SetBackOffsets(s, 0, 256);
    if (s->models != nullptr) {
        TradeModelSet_AddCameraAngles(s->models, kSwapPitch, 0, 0);
    }
    GX_SetDisplaySelect(1);
    s->swaps++;
    // One swap is all scene 3 needs, so the task removes itself; the null keeps FreeScene from
    // removing it again.
    s->swapTask = nullptr;
    SysTask_Remove(task);
}

// Scene 5 draws from the V-blank and swaps there, the other way.
void DownVBlank(void *data)
{
    auto *s = static_cast<TradeFlightScene *>(data);
    // This frame is still drawn with the old camera; the turned one is used from the next V-blank
    // on.
    Draw3D(s);
    if (s->swapRequested != 0) {
        SetBackOffsets(s, 256, 0);
        if (s->models != nullptr) {
            // Takes off the pitch that SetUpScreens added for the upper screen.
            TradeModelSet_AddCameraAngles(s->models, kSwapBackPitch, 0, 0);
        }
        GX_SetDisplaySelect(0);
        s->swaps++;
        s->swapRequested = 0;
    }
}

TradeFlightScene *NewScene(TradeAnimApp *app, s32 down)
{
    auto *s = static_cast<TradeFlightScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeFlightScene)));
    if (s == nullptr) {
        return nullptr;
    }
    // The zeroes give null handles, sub-step 0 and no swap request, which the steps and FreeScene
    // build on.
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    s->down = down;
    return s;
}

void FreeScene(TradeFlightScene *s)
{
    // Goes first, because DownVBlank would otherwise draw from models and a record that are being
    // freed. Scene 3 sets no callback but passes through here too.
    VBlank_SetCallback(nullptr, nullptr);
    if (s->layersMade != 0) {
        for (u32 layer : { kMainBg3, kSubBg3 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    // Still set only if the scene is left in mid-flight. The task works on the motion inside this
    // record, so it has to go before the record does.
    if (s->motion.task != nullptr) {
        SysTask_Remove(s->motion.task);
        s->motion.task = nullptr;
    }
    if (s->swapTask != nullptr) {
        SysTask_Remove(s->swapTask);
    }
    TradeModelSet_Free(s->models);
    if (s->sprite != nullptr) {
        Sprite_Remove(s->sprite);
    }
    // Comes after the sprite, which was made from these resources.
    TradeSpriteRes_Free(&s->spriteRes);
    // The keys are 0 because the flights keep no texture or palette keys, unlike the farewell
    // scene.
    TradeAnim_Free3D(s->render3d, 0, 0);
    Heap_Free(s);
}

} // namespace

// Kinds 1 and 2 share their first three values with the default and differ only in the last: 32
// and 64 against 0. Kind 3 has a set of its own, and an unknown kind gets the default look.
TradeFlightBackground TradeFlight_GetBackground(u32 kind)
{
    switch (kind) {
    case 1:
        return { 16, 15, 17, 32 };
    case 2:
        return { 16, 15, 17, 64 };
    case 3:
        return { 25, 24, 26, 0 };
    default:
        return { 16, 15, 17, 0 };
    }
}

void *TradeFlightUp_Init(TradeAnimApp *app)
{
    TradeFlightScene *s = NewScene(app, 0);
    if (s != nullptr) {
        s->swapTask = SysTask_CreateOnVBlankList(UpSwapTask, s, 0);
    }
    return s;
}

// Draws after each step, except in the call that ends the scene and returns 1.
s32 TradeFlightUp_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeFlightScene *>(scene);
    if (!TradeScene_RunStep(s, kUpSteps, step)) {
        return 1;
    }
    Draw3D(s);
    return 0;
}

void TradeFlightUp_Exit(void *scene)
{
    if (scene != nullptr) {
        FreeScene(static_cast<TradeFlightScene *>(scene));
    }
}

void *TradeFlightDown_Init(TradeAnimApp *app)
{
    TradeFlightScene *s = NewScene(app, 1);
    if (s != nullptr) {
        // Drawing happens in this callback, so TradeFlightDown_Main only advances the steps.
        // FreeScene clears it again.
        VBlank_SetCallback(DownVBlank, s);
    }
    return s;
}

s32 TradeFlightDown_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeFlightScene *>(scene);
    // TradeScene_RunStep is true while steps remain, whereas the caller gets 1 for finished, so
    // the result is turned round.
    return TradeScene_RunStep(s, kDownSteps, step) ? 0 : 1;
}

void TradeFlightDown_Exit(void *scene)
{
    if (scene != nullptr) {
        FreeScene(static_cast<TradeFlightScene *>(scene));
    }
}
