/*
 * Runs the cut-in as a table of small step functions: one task calls the current step each frame,
 * and a step moves on by raising the step number itself. Steps and pool objects share one record,
 * where they write positions, band edges and flags; a window task copies the band to the hardware,
 * and a later draw task hands the record to the graphics. File transfers go through a pair of
 * loader tasks that raise a ready flag the steps wait on. Ending a cut-in early runs the same
 * teardown as the last steps.
 */
#include "game/field_effects/scenes/field_cut_in.h"

#include "game/data/creature/creature_cry.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/scenes/field_cut_in_graphics.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "gx/gx_window_regs.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kTaskPriority = 133;
constexpr u32 kWindowTaskPriority = 129;
constexpr u32 kLoaderPriority = 128;
// Streaks and the figure's visibility run after the cut-in's step, so they
// follow the band of the same frame.
constexpr u32 kBandFollowerPriority = kTaskPriority + 1;
constexpr u32 kDrawPriority = kTaskPriority + 2;
constexpr s32 kOne = 4096;

constexpr s32 Px(s32 pixels)
{
    return pixels * kOne;
}

FieldCutIn sPool[FIELD_CUT_IN_POOL_SIZE];
u32 sStartCount;

struct StreakRow {
    s32 x;
    s32 y;
    s32 speed;
    u32 priority;
    u32 animation;
};

constexpr StreakRow kStreakRows[FIELD_CUT_IN_STREAK_ROWS] = {
    { 15, 63, 16, 133, 0 }, { 76, 67, 16, 133, 0 }, { 128, 61, 24, 128, 1 }, { 240, 69, 16, 133, 0 },
    { 40, 78, 24, 128, 1 }, { 72, 91, 16, 133, 0 }, { 208, 86, 24, 128, 1 }, { 56, 116, 16, 133, 0 },
    { 95, 109, 24, 128, 1 }, { 159, 100, 16, 133, 0 }, { 24, 126, 24, 128, 1 }, { 140, 125, 24, 128, 1 },
    { 221, 124, 24, 128, 1 },
};

// Offsets from the height at the start of the bounce, one per update. Neither table returns to 0:
// a sprite starting at 96 peaks at 68 and is left at 76 by the first, and is left at 88 by the
// second.
constexpr s32 kBounceUp[] = { -12, -16, -20, -24, -26, -28, -28, -28, -26, -24, -22, -20 };
constexpr s32 kBounceSmall[] = { -4, -6, -7, -8 };

// Window registers hold whole pixels in 8 bits.
u32 WindowCoord(s32 fx)
{
    // The division drops the fraction, and the clamp keeps an edge beyond the range from wrapping
    // in the register, where 256 would otherwise become 0.
    return static_cast<u32>(std::clamp(fx / kOne, 0, 255));
}

void WindowTask(SysTask *, void *data)
{
    const FieldCutInWindow &w = static_cast<FieldCutIn *>(data)->window;
    // With updates at 0 the registers are left as they are, which keeps a newly made task quiet
    // until Setup raises the flag.
    if (w.updates == 0) {
        return;
    }
    GX_SetVisibleWindows(w.enable);
    GX_SetWindow0InsidePlanes(w.insideMask, w.insideEffect);
    GX_SetWindowOutsidePlanes(w.outsideMask, w.outsideEffect);
    GX_SetWindow0Rect(WindowCoord(w.left), WindowCoord(w.top), WindowCoord(w.right), WindowCoord(w.bottom));
}

void LoaderVBlankTask(SysTask *, void *data)
{
    auto *cutIn = static_cast<FieldCutIn *>(data);
    if (cutIn->loaderStage == 1) {
        FieldCutInGraphics_DiscardFiles(cutIn->graphics);
        cutIn->loaderStage = 2;
        cutIn->ready = 1;
    }
}

// The transfers go in the V-blank wait; the buffers are dropped after it.
void LoaderIrqTask(SysTask *, void *data)
{
    auto *cutIn = static_cast<FieldCutIn *>(data);
    if (cutIn->loaderStage == 0) {
        FieldCutInGraphics_Transfer(cutIn->graphics);
        cutIn->loaderStage = 1;
        // Made once per load; StopLoader nulls the pointer, so the flyer's load gets a task of its
        // own again.
        if (cutIn->loaderVBlankTask == nullptr) {
            cutIn->loaderVBlankTask = SysTask_CreateOnVBlankList(LoaderVBlankTask, cutIn, kLoaderPriority);
        }
    }
}

// Begins a load in two parts: the interrupt task transfers at stage 0, then the V-blank task drops
// the buffers at stage 1 and raises ready. The graphics have to be prepared first, as Setup and
// LoadFlyer do, and the step that sees ready calls StopLoader before another load begins.
void StartLoader(FieldCutIn *cutIn)
{
    cutIn->ready = 0;
    cutIn->loaderStage = 0;
    cutIn->loaderTask = SysTask_CreateOnIrqList(LoaderIrqTask, cutIn, kLoaderPriority);
    if (cutIn->loaderTask == nullptr) {
        cutIn->ready = 1; // no room on the list: nothing left to wait for
    }
}

void StopLoader(FieldCutIn *cutIn)
{
    if (cutIn->loaderTask != nullptr) {
        SysTask_Remove(cutIn->loaderTask);
        cutIn->loaderTask = nullptr;
    }
    if (cutIn->loaderVBlankTask != nullptr) {
        SysTask_Remove(cutIn->loaderVBlankTask);
        cutIn->loaderVBlankTask = nullptr;
    }
}

// --- pool objects ---

struct StreakWork {
    FieldCutIn *cutIn;
    FieldCutInSprite *sprite;
    s32 speed;
};

int StreakInit(PoolObject *object, void *work)
{
    auto *w = static_cast<StreakWork *>(work);
    w->cutIn = static_cast<FieldCutIn *>(ObjectPool_GetObjectContext(object));
    s32 index = ObjectPool_GetObjectParameter(object);
    w->sprite = &w->cutIn->streaks[index];
    // Two neighbouring objects share a row: parameters 4 and 5 both read row 2, the pair that
    // CreateSprites sets 256 pixels apart.
    w->speed = kStreakRows[index / 2].speed;
    return 1;
}

void StreakUpdate(PoolObject *, void *work)
{
    auto *w = static_cast<StreakWork *>(work);
    FieldCutIn *cutIn = w->cutIn;
    FieldCutInSprite *s = w->sprite;
    // The pair of a row loops over 512 pixels, twice the screen's width, so one copy comes in as
    // the other leaves. From 504 a speed of 24 gives 528, which wraps to 16.
    s->x = (s->x + w->speed) % 512;
    if (cutIn->bandState == 2) {
        // A streak shows only when the 2 pixels above and below it fit in the band; with the top
        // at 60 the streak at 61 stays hidden, since 59 lies outside.
        s->visible = cutIn->window.top <= Px(s->y - 2) && Px(s->y + 2) <= cutIn->window.bottom;
    } else if (cutIn->bandState == 1) {
        s->visible = 0;
    }
}

void StreakDestroy(PoolObject *, void *work)
{
    static_cast<StreakWork *>(work)->sprite->live = 0;
}

constexpr ObjectPoolTemplate kStreakTemplate =
    ObjectPool_MakeTemplate<StreakWork>(StreakInit, StreakDestroy, StreakUpdate, nullptr);

struct VisibilityWork {
    FieldCutIn *cutIn;
};

int VisibilityInit(PoolObject *object, void *work)
{
    static_cast<VisibilityWork *>(work)->cutIn = static_cast<FieldCutIn *>(ObjectPool_GetObjectContext(object));
    return 1;
}

void VisibilityUpdate(PoolObject *, void *work)
{
    FieldCutIn *cutIn = static_cast<VisibilityWork *>(work)->cutIn;
    s32 y = cutIn->figure.y;
    // The figure needs 8 pixels either way strictly inside the band: at y 96 the top edge must be
    // less than 88 and the bottom edge more than 104. Once the second flight has started it shows
    // regardless, because the band then closes while the figure is still in use.
    cutIn->figure.visible = cutIn->flightStarted != 0
        || (cutIn->window.top < Px(y - 8) && Px(y + 8) < cutIn->window.bottom);
}

constexpr ObjectPoolTemplate kVisibilityTemplate =
    ObjectPool_MakeTemplate<VisibilityWork>(VisibilityInit, nullptr, VisibilityUpdate, nullptr);

struct JumpWork {
    FieldCutInSprite *sprite;
    u32 state;
    u32 index;
    s32 startY;
};

int JumpInit(PoolObject *object, void *work)
{
    auto *w = static_cast<JumpWork *>(work);
    w->sprite = static_cast<FieldCutInSprite *>(ObjectPool_GetObjectContext(object));
    w->state = 0;
    return w->sprite != nullptr ? 1 : 0;
}

void JumpStart(PoolObject *object, u32 state)
{
    if (object == nullptr || !ObjectPool_IsObjectActive(object)) {
        return;
    }
    auto *w = static_cast<JumpWork *>(ObjectPool_GetObjectWork(object));
    w->state = state;
    w->index = 0;
    w->startY = w->sprite->y;
    if (state == 1) {
        w->sprite->animation = 5;
    } else if (state == 2) {
        w->sprite->animation = 4;
    }
}

void JumpUpdate(PoolObject *, void *work)
{
    auto *w = static_cast<JumpWork *>(work);
    const s32 *table = w->state == 1 ? kBounceUp : kBounceSmall;
    u32 count = w->state == 1 ? std::size(kBounceUp) : std::size(kBounceSmall);
    if (w->state == 0 || w->state > 2) {
        return;
    }
    w->sprite->y = w->startY + table[w->index];
    if (++w->index >= count) {
        w->state = 0;
    }
}

constexpr ObjectPoolTemplate kJumpTemplate = ObjectPool_MakeTemplate<JumpWork>(JumpInit, nullptr, JumpUpdate, nullptr);

// Polar motion: each update turns angle and radius into an offset from the base point. The list
// picks the flight, step the stage inside it, and phase tells the cut-in's steps how far things
// are: 1 on the way in, 2 out of sight, 3 figure taken.
struct FlyerWork {
    FieldCutIn *cutIn;
    u32 list;
    u32 step;
    u32 phase;
    s32 baseX;
    s32 baseY;
    s32 offsetX; // 20.12
    s32 offsetY;
    s32 scale;
    s32 rotation;
    s32 angle;
    s32 radius;
    s32 radiusSpeed;
    s32 scaleStep;
    s32 figureOffset;
    u32 frames;
};

s32 Mul(s32 a, s32 b)
{
    // The product needs 64 bits before the division: a radius of 192 pixels is 786432, and times a
    // sine of 4096 that makes 3221225472, more than an s32 holds.
    return static_cast<s32>((static_cast<s64>(a) * b) / kOne);
}

void FlyerPlace(FlyerWork *w)
{
    FieldCutInSprite &s = w->cutIn->flyer;
    s.x = w->baseX + w->offsetX / kOne;
    s.y = w->baseY + w->offsetY / kOne;
    s.scale = w->scale;
    s.rotation = w->rotation;
}

// Sideways the cosine stays at 315 degrees while the sine's angle climbs from 180, so the flyer
// drifts right at first and then bends upward. The radius grows by 2, 6, 10, 14 and from then on
// 18 pixels a call, which gives 2, 8, 18, 32 and 50.
int FlyerFirstFlight(FlyerWork *w)
{
    if (w->step != 0) {
        return 0;
    }
    w->radius += w->radiusSpeed;
    if (w->radiusSpeed < Px(16)) {
        w->radiusSpeed += Px(4);
    }
    w->offsetX = Mul(Math_CosDegrees(315), w->radius);
    w->offsetY = Mul(Math_SinDegrees(w->angle), w->radius);
    if (w->angle < 270) {
        w->angle += 4;
    }
    w->scale = std::min(w->scale + w->scaleStep, kOne);
    w->rotation -= 6;
    if (w->rotation < 0) {
        w->rotation = 0;
    }
    FlyerPlace(w);
    // More than 64 pixels above the top edge the flyer is out of sight; phase 2 releases
    // WaitFirstFlight, and step 1 parks the flyer until StartSecondFlight resets it.
    if (w->cutIn->flyer.y < -64) {
        w->cutIn->flyer.visible = 0;
        w->phase = 2;
        w->step = 1;
    }
    return 0;
}

// Comes in, takes the figure and leaves. A result of 1 asks FlyerUpdate for another pass in the
// same frame, which only the arrival does, so the figure is taken without a frame's delay.
int FlyerSecondFlight(FlyerWork *w)
{
    FieldCutIn *cutIn = w->cutIn;
    FieldCutInSprite &figure = cutIn->figure;
    switch (w->step) {
    case 0:
        // Closes in from 192 pixels, by 32 at first and 1.5 less each call: 160, 129.5, 100.5, 73,
        // 47, 22.5 and, clamped, 0. The arrival test below compares with exactly 0, so the clamp
        // is needed.
        w->radius = std::max(w->radius - w->radiusSpeed, 0);
        if (w->radiusSpeed > kOne / 2) {
            w->radiusSpeed = std::max(w->radiusSpeed - kOne * 3 / 2, kOne);
        }
        w->offsetX = Mul(Math_CosDegrees(315), w->radius);
        w->offsetY = Mul(Math_SinDegrees(w->angle), w->radius);
        if (w->angle < 270) {
            w->angle += 4;
        }
        w->scale = std::min(w->scale + w->scaleStep, kOne * 3 / 2);
        w->rotation = std::min(w->rotation + 8, 360);
        if (++w->frames == 12) {
            JumpStart(cutIn->jumpObject, 1);
        }
        figure.scale = std::min(figure.scale + kOne / 32, kOne * 5 / 4);
        FlyerPlace(w);
        if (w->radius == 0) {
            w->step = 1;
            return 1;
        }
        return 0;
    case 1:
        figure.animation = 3;
        // Measured while the flyer stands at its base point, this gap lets the flyer's y drive the
        // figure without a jump: 96 against 104 gives -8.
        w->figureOffset = figure.y - cutIn->flyer.y;
        // A bounce still running would go on writing the figure's y, which step 2 sets from the
        // flyer.
        JumpStart(cutIn->jumpObject, 0);
        w->scaleStep = kOne / 16;
        w->angle = 128;
        w->radius = 0;
        w->radiusSpeed = kOne / 2;
        w->phase = 3;
        w->step = 2;
        return 0;
    case 2:
        // The way out leads down and to the left, since the cosine of 128 to 135 degrees is
        // negative and the sine positive. The speed gains a pixel a call, from half a pixel up to
        // 16.
        w->radius += w->radiusSpeed;
        w->radiusSpeed = std::min(w->radiusSpeed + kOne, Px(16));
        w->offsetX = Mul(Math_CosDegrees(w->angle), w->radius);
        w->offsetY = Mul(Math_SinDegrees(128), w->radius);
        if (w->angle < 135) {
            w->angle += 1;
        }
        w->scale = std::min(w->scale + w->scaleStep, kOne * 2);
        FlyerPlace(w);
        figure.y = cutIn->flyer.y + w->figureOffset;
        w->figureOffset -= 1;
        figure.scale = std::min(figure.scale + kOne / 16, kOne * 2);
        // Past the bottom of the 192-line screen; phase 2 lets StartWhiteWipe go on, and step 3
        // does nothing more.
        if (cutIn->flyer.y > 239) {
            w->phase = 2;
            w->step = 3;
        }
        return 0;
    default:
        return 0;
    }
}

int FlyerInit(PoolObject *object, void *work)
{
    auto *w = static_cast<FlyerWork *>(work);
    w->cutIn = static_cast<FieldCutIn *>(ObjectPool_GetObjectContext(object));
    w->list = 1;
    w->baseX = 136;
    w->baseY = 88;
    w->scale = kOne / 4;
    w->rotation = 60;
    w->angle = 180;
    w->radiusSpeed = Px(2);
    w->scaleStep = kOne / 8;
    FieldCutInSprite &s = w->cutIn->flyer;
    s = FieldCutInSprite {};
    s.live = 1;
    s.visible = 1;
    s.affine = 1;
    FlyerPlace(w);
    return 1;
}

void FlyerUpdate(PoolObject *, void *work)
{
    auto *w = static_cast<FlyerWork *>(work);
    for (u32 guard = 0; guard < 4; guard++) {
        int again = w->list == 1 ? FlyerFirstFlight(w) : FlyerSecondFlight(w);
        if (again == 0) {
            break;
        }
    }
}

void FlyerDestroy(PoolObject *, void *work)
{
    FieldCutIn *cutIn = static_cast<FlyerWork *>(work)->cutIn;
    cutIn->flyer.live = 0;
    cutIn->flyer.visible = 0;
    FieldCutInGraphics_RemoveFlyer(cutIn->graphics);
}

constexpr ObjectPoolTemplate kFlyerTemplate =
    ObjectPool_MakeTemplate<FlyerWork>(FlyerInit, FlyerDestroy, FlyerUpdate, nullptr);

u32 FlyerPhase(const FieldCutIn *cutIn)
{
    if (cutIn->flyerObject == nullptr || !ObjectPool_IsObjectActive(cutIn->flyerObject)) {
        return 2; // nothing flying: as if it had left the screen
    }
    return static_cast<const FlyerWork *>(ObjectPool_GetObjectWork(cutIn->flyerObject))->phase;
}

void StartSecondFlight(FieldCutIn *cutIn)
{
    if (cutIn->flyerObject == nullptr || !ObjectPool_IsObjectActive(cutIn->flyerObject)) {
        return;
    }
    auto *w = static_cast<FlyerWork *>(ObjectPool_GetObjectWork(cutIn->flyerObject));
    w->list = 2;
    w->step = 0;
    w->frames = 0;
    // Replaces the 2 left by the first flight, which WaitPickUp would otherwise take as the flyer
    // already gone.
    w->phase = 1;
    w->baseX = 128;
    w->baseY = 104;
    w->scale = kOne * 5 / 4;
    w->rotation = 315;
    w->scaleStep = kOne / 16;
    w->angle = 225;
    w->radius = Px(192);
    w->radiusSpeed = Px(32);
    cutIn->flyer.visible = 1;
    cutIn->jumpObject = FieldCutInJump_Add(cutIn->pool, &cutIn->figure);
    cutIn->flightStarted = 1;
    cutIn->figure.affine = 1;
    cutIn->figure.scale = kOne;
    cutIn->figure.rotation = 0;
}

void RemoveObject(PoolObject *&object)
{
    if (object != nullptr) {
        ObjectPool_RemoveObject(object);
        object = nullptr;
    }
}

// --- steps ---

BgConfig *Bgs(const FieldCutIn *cutIn)
{
    return cutIn->fieldSystem != nullptr ? FieldSystem_GetBgConfig(cutIn->fieldSystem) : nullptr;
}

MapObject *PlayerObject(const FieldCutIn *cutIn)
{
    if (cutIn->fieldSystem == nullptr) {
        return nullptr;
    }
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(cutIn->fieldSystem);
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

// Gives true on the call with the given number and puts the shared counter back to 0 for the next
// wait: 15 returns false 14 times, then true.
bool WaitFrames(FieldCutIn *cutIn, u32 frames)
{
    if (++cutIn->frames < frames) {
        return false;
    }
    cutIn->frames = 0;
    return true;
}

int Setup(FieldCutIn *cutIn)
{
    FieldCutInWindow &w = cutIn->window;
    w = FieldCutInWindow { 0, 0, 24, 0, 23, 1, Px(0), Px(1), Px(192), Px(192) };
    cutIn->windowTask = SysTask_CreateOnIrqList(WindowTask, cutIn, kWindowTaskPriority);
    w.enable = 1;
    w.updates = 1;
    if (BgConfig *bgs = Bgs(cutIn)) {
        cutIn->savedPriority0 = Bg_GetPriority(bgs, 0);
        cutIn->savedPriority3 = Bg_GetPriority(bgs, 3);
        Bg_SetPriority(1, 1);
        Bg_SetPriority(3, 0);
    }
    if (cutIn->fieldSystem != nullptr) {
        // Hides layer 3 while the band loads.
        cutIn->graphics = FieldCutInGraphics_New(Bgs(cutIn), cutIn->creature, cutIn->gender, kHeap);
    }
    cutIn->figure = FieldCutInSprite { 128, 96, 0, 6, 0, 131, 0, kOne, 0, 1 };
    cutIn->picture = FieldCutInSprite { 296, 96, 1, 0, 0, 129, 0, kOne, 0, 1 };
    cutIn->figure.live = 0;
    cutIn->picture.live = 0;
    // The fullest case is 26 streaks, the visibility object, the flyer and the bounce, 29 objects
    // in all, which fits the 32 asked for here.
    cutIn->pool = ObjectPool_New(kHeap, static_cast<s32>(FIELD_CUT_IN_OBJECTS));
    StartLoader(cutIn);
    cutIn->step++;
    return 0;
}

int CreateSprites(FieldCutIn *cutIn)
{
    if (cutIn->ready == 0) {
        return 0;
    }
    cutIn->figure.live = 1;
    cutIn->picture.live = 1;
    for (u32 i = 0; i < FIELD_CUT_IN_STREAKS; i++) {
        const StreakRow &row = kStreakRows[i / 2];
        cutIn->streaks[i] = FieldCutInSprite { row.x + static_cast<s32>(i % 2) * 256, row.y, 0, row.animation, 1,
            row.priority, 0, kOne, 0, 1 };
        if (cutIn->pool != nullptr) {
            ObjectPool_AddObject(cutIn->pool, &kStreakTemplate, nullptr, static_cast<s32>(i), cutIn,
                kBandFollowerPriority);
        }
    }
    FieldCutInGraphics_AddSprites(cutIn->graphics, cutIn);
    cutIn->bandState = 2;
    StopLoader(cutIn);
    cutIn->drawing = 1;
    cutIn->step++;
    return 1;
}

int OpenLine(FieldCutIn *cutIn)
{
    if (cutIn->pool != nullptr) {
        cutIn->visibilityObject = ObjectPool_AddObject(cutIn->pool, &kVisibilityTemplate, nullptr, 0, cutIn,
            kBandFollowerPriority);
    }
    FieldCutInWindow &w = cutIn->window;
    w.left = Px(254);
    w.right = Px(255);
    w.top = Px(95);
    w.bottom = Px(97);
    cutIn->bandSpeed = Px(-64);
    cutIn->step++;
    return 0;
}

int GrowLine(FieldCutIn *cutIn)
{
    cutIn->window.left += cutIn->bandSpeed;
    if (cutIn->window.left <= 0) {
        cutIn->window.left = 0;
        cutIn->bandSpeed = Px(2);
        cutIn->step++;
    }
    return 0;
}

int OpenBand(FieldCutIn *cutIn)
{
    FieldCutInWindow &w = cutIn->window;
    // Both edges have 39 pixels to go at speeds of 2, 4, 6, 8, 10 and 12, so the sixth call would
    // pass them by 3 and the clamps make them exact. The test below relies on that equality.
    w.top = std::max(w.top - cutIn->bandSpeed, Px(56));
    w.bottom = std::min(w.bottom + cutIn->bandSpeed, Px(136));
    cutIn->bandSpeed = std::min(cutIn->bandSpeed + Px(2), Px(32));
    if (w.top == Px(56) && w.bottom == Px(136)) {
        cutIn->figure.animating = 1;
        cutIn->step++;
    }
    return 0;
}

int WaitBeforePicture(FieldCutIn *cutIn)
{
    if (WaitFrames(cutIn, 15)) {
        cutIn->pictureSpeed = Px(-64);
        cutIn->step++;
    }
    return 0;
}

int RushIn(FieldCutIn *cutIn)
{
    cutIn->picture.x += cutIn->pictureSpeed / kOne;
    // From 296 the picture goes to 232, 168 and 104; the third is past 160 and is replaced by 192,
    // the starting point of the slow-down.
    if (cutIn->picture.x <= 160) {
        cutIn->picture.x = 192;
        cutIn->step++;
    }
    return 0;
}

int SlowDown(FieldCutIn *cutIn)
{
    // Halving gives steps of 32, 16, 8, 4 and 2, and the next half is held at 2, so the picture
    // goes from 192 to 130 and rests at 128, the middle of the 256-pixel screen. The held step is
    // also the moment of the cry.
    cutIn->pictureSpeed /= 2;
    bool rest = cutIn->pictureSpeed > Px(-2);
    if (rest) {
        cutIn->pictureSpeed = Px(-2);
    }
    cutIn->picture.x += cutIn->pictureSpeed / kOne;
    if (rest) {
        cutIn->cryFrame = cutIn->frameCount;
        Creature_PlayCry(static_cast<const CreatureRecord *>(cutIn->creature));
        cutIn->step++;
    }
    return 0;
}

int WaitAtRest(FieldCutIn *cutIn)
{
    if (WaitFrames(cutIn, 8)) {
        cutIn->pictureSpeed = Px(-1);
        cutIn->step++;
    }
    return 0;
}

int RushOut(FieldCutIn *cutIn)
{
    // Doubled before use, so the speed of 1 set at rest gives steps of 2, 4, 8, 16, 32, 64 and 64:
    // from 128 down to 2 and then -62, past the limit of -40.
    cutIn->pictureSpeed = std::max(cutIn->pictureSpeed * 2, Px(-64));
    cutIn->picture.x += cutIn->pictureSpeed / kOne;
    if (cutIn->picture.x <= -40) {
        cutIn->bandSpeed = Px(1);
        cutIn->step++;
    }
    return 0;
}

int CloseBand(FieldCutIn *cutIn)
{
    FieldCutInWindow &w = cutIn->window;
    // Steps of 1, 5, 9, 13 and 17 bring the top to 57, 62, 71, 84 and, clamped, 88. The equality
    // test below needs both edges to land exactly.
    w.top = std::min(w.top + cutIn->bandSpeed, Px(88));
    w.bottom = std::max(w.bottom - cutIn->bandSpeed, Px(104));
    cutIn->bandSpeed = std::min(cutIn->bandSpeed + Px(4), Px(32));
    if (w.top == Px(88) && w.bottom == Px(104)) {
        RemoveObject(cutIn->visibilityObject);
        cutIn->bandClosedFrame = cutIn->frameCount;
        cutIn->step++;
    }
    return 0;
}

// Gives back what the steps took. The order counts: the loader tasks and the flyer's destroy
// callback reach into the graphics, so the loader and the pool go before the graphics do, and
// layer 3 stays off until its priority is restored.
void TearDown(FieldCutIn *cutIn)
{
    BgConfig *bgs = Bgs(cutIn);
    if (bgs != nullptr) {
        Bg_ToggleLayer(3, 0);
    }
    StopLoader(cutIn);
    if (cutIn->pool != nullptr) {
        ObjectPool_Free(cutIn->pool);
        cutIn->pool = nullptr;
    }
    cutIn->visibilityObject = nullptr;
    cutIn->flyerObject = nullptr;
    cutIn->jumpObject = nullptr;
    cutIn->figure = FieldCutInSprite {};
    cutIn->picture = FieldCutInSprite {};
    cutIn->flyer = FieldCutInSprite {};
    FieldCutInGraphics_Free(cutIn->graphics, bgs);
    cutIn->graphics = nullptr;
    if (bgs != nullptr) {
        Bg_SetPriority(0, cutIn->savedPriority0);
        Bg_SetPriority(3, cutIn->savedPriority3);
        Bg_ToggleLayer(3, 1);
    }
}

int TearDownStep(FieldCutIn *cutIn)
{
    TearDown(cutIn);
    // The draw task runs later in the same frame and would be handed graphics that are gone.
    cutIn->drawing = 0;
    cutIn->step++;
    return 0;
}

void StopWindow(FieldCutIn *cutIn)
{
    if (cutIn->windowTask != nullptr) {
        // The task goes before the registers are cleared, so that no later run can switch the
        // window on again.
        SysTask_Remove(cutIn->windowTask);
        cutIn->windowTask = nullptr;
    }
    cutIn->window.updates = 0;
    GX_SetVisibleWindows(0);
}

int StopWindowStep(FieldCutIn *cutIn)
{
    StopWindow(cutIn);
    cutIn->step++;
    return 0;
}

int Done(FieldCutIn *cutIn)
{
    cutIn->done = 1;
    return 0;
}

// Variant 1 past the picture.

int ReleasePicture(FieldCutIn *cutIn)
{
    cutIn->picture = FieldCutInSprite {};
    FieldCutInGraphics_ReleasePicture(cutIn->graphics);
    cutIn->step++;
    return 0;
}

int LoadFlyer(FieldCutIn *cutIn)
{
    FieldCutInGraphics_LoadFlyer(cutIn->graphics);
    StartLoader(cutIn);
    cutIn->step++;
    return 0;
}

int WaitFlyer(FieldCutIn *cutIn)
{
    if (cutIn->ready == 0) {
        return 0;
    }
    StopLoader(cutIn);
    cutIn->step++;
    return 1;
}

int LaunchFlyer(FieldCutIn *cutIn)
{
    if (cutIn->pool != nullptr) {
        cutIn->flyerObject = ObjectPool_AddObject(cutIn->pool, &kFlyerTemplate, nullptr, 0, cutIn, 0);
    }
    FieldCutInGraphics_AddFlyer(cutIn->graphics, cutIn);
    cutIn->window.outsideMask = 23;
    cutIn->window.outsideEffect = 1;
    if (MapObject *player = PlayerObject(cutIn)) {
        MapObject_SetHidden(player, 1);
    }
    cutIn->step++;
    return 0;
}

int WaitFirstFlight(FieldCutIn *cutIn)
{
    if (FlyerPhase(cutIn) == 2) {
        cutIn->figure.animation = 1;
        cutIn->step++;
    }
    return 0;
}

int WaitSecondFlight(FieldCutIn *cutIn)
{
    if (WaitFrames(cutIn, 20)) {
        StartSecondFlight(cutIn);
        cutIn->step++;
    }
    return 0;
}

int WaitPickUp(FieldCutIn *cutIn)
{
    if (FlyerPhase(cutIn) != 3 && FlyerPhase(cutIn) != 2) {
        return 0;
    }
    Sound_PlayEffect(FIELD_CUT_IN_SOUND_SWOOP);
    cutIn->bandSpeed = kOne / 2;
    cutIn->bandState = 2;
    cutIn->step++;
    return 1;
}

int CloseToLine(FieldCutIn *cutIn)
{
    FieldCutInWindow &w = cutIn->window;
    // The speed rises by half a pixel a call from one half, and twelve calls add up to exactly the
    // 39 pixels from 56 to 95 and from 136 to 97.
    w.top = std::min(w.top + cutIn->bandSpeed, Px(95));
    w.bottom = std::max(w.bottom - cutIn->bandSpeed, Px(97));
    cutIn->bandSpeed = std::min(cutIn->bandSpeed + kOne / 2, Px(16));
    if (w.top == Px(95) && w.bottom == Px(97)) {
        cutIn->bandState = 1;
        cutIn->window.enable = 0;
        cutIn->bandClosedFrame = cutIn->frameCount;
        cutIn->step++;
    }
    return 0;
}

int StartWhiteWipe(FieldCutIn *cutIn)
{
    if (FlyerPhase(cutIn) != 2) {
        return 0;
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 0, 0, SCREEN_WIPE_WHITE, 6, 1, kHeap);
    cutIn->wipeFrame = cutIn->frameCount;
    RemoveObject(cutIn->jumpObject);
    RemoveObject(cutIn->flyerObject);
    cutIn->step++;
    return 0;
}

int WaitWipe(FieldCutIn *cutIn)
{
    if (ScreenWipe_IsDone()) {
        cutIn->step++;
    }
    return 0;
}

using Step = int (*)(FieldCutIn *);

// The first ten entries match those of kVariant1, and each step moves on by one, so the order here
// is the order of play. Done has to stay last: it does not advance, and the task repeats it until
// the cut-in is ended.
constexpr Step kVariant0[] = { Setup, CreateSprites, OpenLine, GrowLine, OpenBand, WaitBeforePicture, RushIn,
    SlowDown, WaitAtRest, RushOut, CloseBand, TearDownStep, StopWindowStep, Done };

constexpr Step kVariant1[] = { Setup, CreateSprites, OpenLine, GrowLine, OpenBand, WaitBeforePicture, RushIn,
    SlowDown, WaitAtRest, RushOut, ReleasePicture, LoadFlyer, WaitFlyer, LaunchFlyer, WaitFirstFlight,
    WaitSecondFlight, WaitPickUp, CloseToLine, StartWhiteWipe, WaitWipe, TearDownStep, StopWindowStep, Done };

void CutInTask(SysTask *, void *data)
{
    auto *cutIn = static_cast<FieldCutIn *>(data);
    if (cutIn->live == 0) {
        return; // forgotten by a reset
    }
    // Counted before the step runs, so the first frame is 1 and a stored frame of 0 can mean not
    // yet.
    cutIn->frameCount++;
    const Step *steps = cutIn->variant == 1 ? kVariant1 : kVariant0;
    u32 count = cutIn->variant == 1 ? std::size(kVariant1) : std::size(kVariant0);
    // Every step either waits or advances, so the chain ends within the table.
    for (u32 guard = 0; guard <= count; guard++) {
        u32 step = std::min(cutIn->step, count - 1);
        // A result of 1 lets the next step run in this same frame, as CreateSprites does for
        // OpenLine; 0 ends the frame's work.
        if (steps[step](cutIn) == 0) {
            break;
        }
    }
}

// The cut-in's draw pass, after its step and its objects' updates.
void DrawTask(SysTask *, void *data)
{
    auto *cutIn = static_cast<FieldCutIn *>(data);
    if (cutIn->live == 0 || cutIn->drawing == 0) {
        return;
    }
    if (cutIn->pool != nullptr) {
        ObjectPool_DrawAll(cutIn->pool);
    }
    FieldCutInGraphics_Draw(cutIn->graphics, cutIn);
}

} // namespace

// The object keeps the sprite pointer, so the sprite record must outlive it.
PoolObject *FieldCutInJump_Add(ObjectPool *pool, FieldCutInSprite *sprite)
{
    if (pool == nullptr || sprite == nullptr) {
        return nullptr;
    }
    return ObjectPool_AddObject(pool, &kJumpTemplate, nullptr, 0, sprite, 0);
}

void FieldCutInJump_Start(PoolObject *jump, u32 state)
{
    JumpStart(jump, state);
}

FieldCutIn *FieldCutIn_Start(FieldSystem *fieldSystem, u32 variant, const void *creature, u32 gender)
{
    // Counted before a slot is looked for, so a start that gets none counts as well.
    sStartCount++;
    FieldCutIn start {};
    start.variant = variant == 1 ? 1 : 0;
    start.creature = creature;
    start.gender = gender != 0 ? 1 : 0;
    start.fieldSystem = fieldSystem;
    return FieldCutIn_TakeSlot(sPool, start, CutInTask, kTaskPriority, DrawTask, kDrawPriority);
}

bool FieldCutIn_IsDone(const FieldCutIn *cutIn)
{
    // A slot that was reset or released also reads as done, so a caller does not wait on it.
    return cutIn == nullptr || cutIn->live == 0 || cutIn->done != 0;
}

void FieldCutIn_End(FieldCutIn *cutIn)
{
    // Ended early: release what the last steps would have.
    FieldCutIn_ReleaseSlot(cutIn, [](FieldCutIn *unfinished) {
        TearDown(unfinished);
        StopWindow(unfinished);
    });
}

bool FieldCutIn_CreateTasks(void *record, SysTaskFunc step, u32 priority, SysTaskFunc draw, u32 drawPriority,
    SysTask **task, SysTask **drawTask)
{
    *task = SysTask_Create(step, record, priority);
    *drawTask = *task != nullptr ? SysTask_Create(draw, record, drawPriority) : nullptr;
    // The draw task is tried only after the step task, so a null here covers either failure; the
    // removal then takes back a step task that was made.
    if (*drawTask == nullptr) {
        Debug_AssertFailed();
        FieldCutIn_RemoveTasks(task, drawTask);
        return false;
    }
    return true;
}

void FieldCutIn_RemoveTasks(SysTask **task, SysTask **drawTask)
{
    for (SysTask **made : { task, drawTask }) {
        if (*made != nullptr) {
            SysTask_Remove(*made);
            *made = nullptr;
        }
    }
}

void FieldCutIn_ReportFullPool()
{
    Debug_AssertFailed();
}

u32 FieldCutIn_GetStartCount()
{
    return sStartCount;
}

u32 FieldCutIn_CountLive()
{
    u32 count = 0;
    for (const FieldCutIn &slot : sPool) {
        count += slot.live;
    }
    return count;
}

void FieldCutIn_ResetAll()
{
    for (FieldCutIn &slot : sPool) {
        // The tasks are not removed here; a step or draw task that still runs finds live at 0 and
        // returns.
        slot = FieldCutIn {};
    }
    sStartCount = 0;
}
