/*
 * Moves items around an ellipse on the screen in steps of 30 degrees, with shorter pauses from
 * level to level. BalloonPop_InitRing leaves the ring stopped; once control.stopped is cleared,
 * BalloonPop_RunRing advances it by one frame per call. A run first moves the shared control, then
 * lets the handler picked by an item's state read the new angle, and last moves that item's
 * sparkles. An item goes from idle through flying in to riding, and a hop ends in riding again.
 * The handlers count on BalloonPop_SetRingItemState to zero their step and frame counters at a
 * change of state.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "fx/fx.h"
#include "game/sound/sound.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr s32 kOne = 1 << 12;
constexpr u32 SE_RING_PICKUP = 1403;
constexpr u32 ANIM_FLASH = 33;
constexpr u32 ANIM_SPARKLE = 27;
constexpr u32 ANIM_SHADOW = 34;

// Timing in frames: a step turns the ring by 30 degrees, a pause follows, and hopFrames is the
// flash before a hop takes off. Twelve steps make a turn and a turn is a level, so level 0 lasts
// 12 * (8 + 20) = 336 frames.
struct RingLevel {
    u8 stepFrames;
    u8 pauseFrames;
    u8 hopFrames;
    u8 unused;
};

// The row after level 4 is all zeros: the hop timing at the end of the
// last level's turn reads it.
const RingLevel kLevels[BALLOON_POP_RING_LEVELS + 1] = {
    { 8, 20, 7, 0 }, { 8, 17, 7, 0 }, { 8, 14, 6, 0 }, { 8, 10, 6, 0 }, { 8, 6, 5, 0 }, { 0, 0, 0, 0 },
};

// An item flies in 15 frames before its level ends.
constexpr u32 kItemOneFrame = 636 - 15;
// Levels 0 and 1 last 336 + 300 = 636 frames and level 2 another 264, which makes 900. A change to
// the first three rows of kLevels must be carried over here, or the items land off their spots.
constexpr u32 kItemTwoFrame = 900 - 15;
constexpr s32 kAppearFrames = 15;

// Kinds lie three animations apart, so kind 2 starts at 15; the hop uses the two after the first.
// A kind outside 1 to 3 gets 12.
u32 KindAnimation(u32 kind)
{
    return kind >= 1 && kind <= 3 ? 12 + (kind - 1) * 3 : 12;
}

// The clamp keeps the all-zero row out of reach, so callers may divide by stepFrames.
const RingLevel &Level(const BalloonPopRingControl &control)
{
    return kLevels[std::min<u32>(control.level, BALLOON_POP_RING_LEVELS - 1)];
}

// Degrees per frame in 20.12: 30 * 4096 / 8 = 15360, or 3.75 degrees.
s32 StepSpeed(u32 level)
{
    return 30 * kOne / kLevels[std::min<u32>(level, BALLOON_POP_RING_LEVELS - 1)].stepFrames;
}

// 1 - (hop in whole steps of 3 pixels) / range, 20.12.
s32 ShadowScale(s32 hop, s32 range)
{
    // With a range of 12, a hop of 7 pixels counts as 6 and gives half size; a hop of 12 gives 0.
    const s32 stepped = (hop >> 12) / 3 * 3;
    return kOne - stepped * kOne / range;
}

void StartSparkles(BalloonPopRingItem *item)
{
    const s32 x = BalloonPopMark_X(&item->item);
    const s32 y = BalloonPopMark_Y(&item->item) + 28;
    for (u32 i = 0; i < 2; i++) {
        BalloonPopMark *sparkle = &item->sparkles[i];
        BalloonPopMark_Place(sparkle, x, y);
        BalloonPopMark_SetAnimation(sparkle, ANIM_SPARKLE);
        BalloonPopMark_Show(sparkle, true);
        // The OR sets a floor: 1 to just under 2 pixels a frame sideways, and a quarter to just
        // under half a pixel upwards. The second sparkle goes left.
        const s32 xSpeed = (Random_Next() & 0xFFF) | 0x1000;
        item->sparkleXSpeed[i] = i == 0 ? xSpeed : -xSpeed;
        item->sparkleYSpeed[i] = (Random_Next() & 0x3FF) | 0x400;
    }
    item->sparklesRunning = 1;
    item->sparkleFrames = 0;
}

void RunSparkles(BalloonPopRingItem *item)
{
    if (item->sparklesRunning == 0) {
        return;
    }
    for (u32 i = 0; i < 2; i++) {
        BalloonPopMark *sparkle = &item->sparkles[i];
        BalloonPopMark_PlaceFx(sparkle, sparkle->x + item->sparkleXSpeed[i], sparkle->y - item->sparkleYSpeed[i]);
        BalloonPopMark_Advance(sparkle, kOne);
    }
    if (++item->sparkleFrames >= 9) {
        BalloonPopMark_Show(&item->sparkles[0], false);
        BalloonPopMark_Show(&item->sparkles[1], false);
        item->sparklesRunning = 0;
    }
}

void ItemIdle(BalloonPopRing *, BalloonPopRingItem *item)
{
    item->atOwnSeat = 0;
}

// Flies the item in a straight line, with an arc on top, to the place BalloonPop_InitRing gave it.
// That is its spot at a full turn, so the flight has to end while the ring rests at 360 degrees.
void ItemAppear(BalloonPopRing *, BalloonPopRingItem *item)
{
    // The target is read only once, because the flight moves the same mark it is read from.
    if (item->step == 0) {
        BalloonPopMark_Show(&item->item, true);
        BalloonPopMark_Show(&item->shadow, true);
        item->x = static_cast<s16>(BalloonPopMark_X(&item->item));
        item->y = static_cast<s16>(BalloonPopMark_Y(&item->item));
        item->step = 1;
    }
    const s32 t = item->frames;
    const s32 x = item->x;
    const s32 y = item->y;
    if (t >= kAppearFrames) {
        BalloonPopMark_Place(&item->item, x, y);
        BalloonPopMark_Place(&item->shadow, x, y + 24);
        BalloonPopMark_SetScale(&item->shadow, kOne);
        BalloonPop_SetRingItemState(item, 2);
        StartSparkles(item);
        return;
    }
    s32 xNow = x;
    s32 yNow = y;
    // From beyond the screen's edge on the item's side of the ring.
    switch (item->angleOffset >> 12) {
    case 0:
        yNow = (y + 32) * t / kAppearFrames - 32;
        break;
    // Item 1 has its spot at x = 204, so at t = 5 it is at (204 - 288) * 5 / 15 + 288 = 260.
    case 90:
        xNow = (x - 288) * t / kAppearFrames + 288;
        break;
    case 180:
        yNow = (y - 228) * t / kAppearFrames + 228;
        break;
    default:
        xNow = (x + 32) * t / kAppearFrames - 32;
        break;
    }
    const s32 hop = FX_Mul(Math_SinDegrees(t * 12), 24 * kOne);
    BalloonPopMark_Place(&item->item, xNow, yNow - (hop >> 12));
    BalloonPopMark_Place(&item->shadow, xNow, yNow + 24);
    BalloonPopMark_SetScale(&item->shadow, ShadowScale(hop, 24));
    item->frames++;
}

void ItemRide(BalloonPopRing *ring, BalloonPopRingItem *item)
{
    const BalloonPopRingControl &control = ring->control;
    const RingLevel &level = Level(control);
    const s32 theta = control.angle + item->angleOffset;
    // stepFrames is 0 throughout a pause: the item then goes back to its first animation frame and
    // the hop below comes to 0.
    if (control.stepFrames != 0) {
        BalloonPopMark_Advance(&item->item, 44 * kOne / level.stepFrames);
    } else if (item->item.frame != 0) {
        BalloonPopMark_SetAnimation(&item->item, item->item.animation);
    }
    const s32 hop = FX_Mul(Math_SinDegrees(control.stepFrames * 180 / level.stepFrames), 12 * kOne);
    s32 x;
    s32 y;
    BalloonPop_RingPoint(theta, &x, &y);
    BalloonPopMark_Place(&item->item, x, y - 24 - (hop >> 12));
    BalloonPopMark_Place(&item->shadow, x, y);
    BalloonPopMark_SetScale(&item->shadow, ShadowScale(hop, 12));
    // MoveRing resets stepFrames on the landing frame, so 7 of 8 is the last value seen in the
    // air.
    if (control.stepFrames + 1 == level.stepFrames) {
        StartSparkles(item);
    }
    // Only a resting item at the bottom spot stands before the own seat.
    item->atOwnSeat = ((theta >> 12) % 360 + 360) % 360 == 180 ? 1 : 0;
}

// The item stays where it is on the screen through this and HopBlink while the ring turns on, so
// HopAim has to start from the mark and not from the ring's angle.
void HopFlash(BalloonPopRing *ring, BalloonPopRingItem *item)
{
    Sound_PlayEffect(SE_RING_PICKUP);
    BalloonPopMark_Place(&item->flash, BalloonPopMark_X(&item->item), BalloonPopMark_Y(&item->item) - 32);
    BalloonPopMark_SetAnimation(&item->flash, ANIM_FLASH);
    BalloonPopMark_Show(&item->flash, true);
    BalloonPopMark_SetAnimation(&item->item, KindAnimation(item->kind) + 2);
    item->frames = Level(ring->control).hopFrames;
    item->halfFrames = item->frames / 2;
    item->step = 1;
}

void HopBlink(BalloonPopRing *, BalloonPopRingItem *item)
{
    if (item->frames == item->halfFrames) {
        BalloonPopMark_SetAnimation(&item->item, KindAnimation(item->kind) + 1);
        BalloonPopMark_Show(&item->flash, false);
        BalloonPopMark_Advance(&item->flash, 4 * kOne);
    }
    if (item->frames > 0) {
        item->frames--;
        return;
    }
    BalloonPopMark_Show(&item->flash, false);
    BalloonPopMark_SetAnimation(&item->item, KindAnimation(item->kind));
    item->step = 2;
}

// The spot where the ring rests next (two ahead while it moves) and the
// frames until it gets there.
void HopAim(BalloonPopRing *ring, BalloonPopRingItem *item)
{
    const BalloonPopRingControl &control = ring->control;
    const u32 level = std::min<u32>(control.level, BALLOON_POP_RING_LEVELS - 1);
    s32 spot;
    s32 frames;
    // The current step, a pause and a whole further step must pass. At level 0 with 3 steps done
    // and stepFrames at 2, the spot is 5 and the time 20 + 16 - 2 = 34 frames.
    if (control.pause == 0) {
        spot = control.steps + 2;
        frames = kLevels[level].pauseFrames + 2 * kLevels[level].stepFrames - control.stepFrames;
    } else if (control.steps < 12) {
        spot = control.steps + 1;
        frames = control.pause + kLevels[level].stepFrames;
    } else {
        // After the twelfth step MoveRing begins the next level at step 0, so the next rest is
        // spot 1 and the step takes the next row's time.
        spot = 1;
        frames = control.pause + kLevels[level + 1].stepFrames;
    }
    // At least 1 for the divisions below, at most 255 for the u8 counters.
    frames = std::clamp(frames, 1, 255);
    // The item's offset counts in spots too: 90 degrees are 3, so spot 5 becomes 8, or 240
    // degrees.
    const s32 landingAngle = ((spot + (item->angleOffset >> 12) / 30) % 12) * 30 * kOne;
    s32 landX;
    s32 landY;
    BalloonPop_RingPoint(landingAngle, &landX, &landY);
    const s32 groundX = BalloonPopMark_X(&item->item);
    const s32 groundY = BalloonPopMark_Y(&item->item) + 24;
    item->xSpeed = (landX - groundX) * kOne / frames;
    item->ySpeed = (landY - groundY) * kOne / frames;
    item->hopX = groundX * kOne;
    item->hopY = groundY * kOne;
    item->frames = static_cast<u8>(frames);
    item->totalFrames = static_cast<u8>(frames);
    item->step = 3;
}

// Follows the ground point where the shadow lies and lifts the item above it. What the speeds lose
// to rounding is gone one frame after the last call, when ItemRide places the item from the ring's
// angle.
void HopFly(BalloonPopRing *, BalloonPopRingItem *item)
{
    item->hopX += item->xSpeed;
    item->hopY += item->ySpeed;
    const s32 total = std::max<s32>(item->totalFrames, 1);
    const s32 hop = FX_Mul(Math_SinDegrees(item->frames * 180 / total), 12 * kOne);
    BalloonPopMark_PlaceFx(&item->item, item->hopX, item->hopY - hop - 24 * kOne);
    BalloonPopMark_Advance(&item->item, 44 * kOne / total);
    BalloonPopMark_PlaceFx(&item->shadow, item->hopX, item->hopY);
    const u8 was = item->frames;
    if (item->frames > 0) {
        item->frames--;
    }
    if (was <= 1) {
        BalloonPopMark_SetAnimation(&item->item, KindAnimation(item->kind));
        BalloonPop_SetRingItemState(item, 2);
    }
}

void ItemHop(BalloonPopRing *ring, BalloonPopRingItem *item)
{
    switch (item->step) {
    case 0:
        HopFlash(ring, item);
        break;
    case 1:
        HopBlink(ring, item);
        break;
    // Aiming and the first move share a frame, so the flight's last frame comes right before the
    // one in which the ring comes to rest.
    case 2:
        HopAim(ring, item);
        HopFly(ring, item);
        break;
    default:
        HopFly(ring, item);
        break;
    }
}

using ItemStep = void (*)(BalloonPopRing *, BalloonPopRingItem *);
// Indexed by state & 3, so the order here defines the states: 0 idle, 1 appear, 2 ride, 3 hop.
const ItemStep kItemSteps[] = { ItemIdle, ItemAppear, ItemRide, ItemHop };

// Either waits or turns; the frame in which a pause runs out still counts as waiting. steps stays
// at 12 during the turn's last pause and then restarts with the next level. The last level
// repeats.
void MoveRing(BalloonPopRingControl *control)
{
    const RingLevel &level = Level(*control);
    if (control->pause > 0) {
        control->pause--;
        if (control->pause == 0 && control->steps > 11) {
            control->steps = 0;
            control->level = static_cast<u8>(std::min<u32>(control->level + 1u, BALLOON_POP_RING_LEVELS - 1));
            control->speed = StepSpeed(control->level);
        }
        return;
    }
    // In a new level's first step the angle goes on above 360, and the snap below brings it to 30,
    // the same spot as 390.
    control->angle += control->speed;
    if (++control->stepFrames >= level.stepFrames) {
        control->stepFrames = 0;
        control->steps++;
        control->angle = control->steps * 30 * kOne; // snapped: a full turn rests at 360
        control->pause = level.pauseFrames;
    }
}

} // namespace

// Takes 20.12 degrees clockwise from the top and gives whole pixels: 90 degrees is (204, 98) and
// 180 is (128, 166).
void BalloonPop_RingPoint(s32 angle, s32 *x, s32 *y)
{
    *x = 128 + FX_Mul(Math_SinDegreesFx(angle), 76);
    *y = 98 - FX_Mul(Math_CosDegreesFx(angle), 68);
}

// Kinds start at 1 because 0 means no item in BalloonPop_FindRingItemAtSeat. Item 0 rides from the
// start, while items 1 and 2 wait idle until BalloonPop_RunRing brings them in.
void BalloonPop_InitRing(BalloonPopGame *game)
{
    BalloonPopRing *ring = &game->ring;
    std::memset(ring, 0, sizeof *ring);
    ring->control.speed = StepSpeed(0);
    ring->control.stopped = 1;
    for (u32 i = 0; i < BALLOON_POP_RING_ITEMS; i++) {
        BalloonPopRingItem *item = &ring->items[i];
        item->angleOffset = static_cast<s32>(i) * 90 * kOne;
        item->kind = static_cast<u8>(i + 1);
        s32 x;
        s32 y;
        BalloonPop_RingPoint(item->angleOffset, &x, &y);
        BalloonPopMark_Make(&item->item, x, y - 24, KindAnimation(item->kind), 2);
        BalloonPopMark_Make(&item->flash, x, y - 24, ANIM_FLASH, 0);
        BalloonPopMark_Make(&item->shadow, x, y, ANIM_SHADOW + i, 1);
        for (BalloonPopMark &sparkle : item->sparkles) {
            BalloonPopMark_Make(&sparkle, x, y, ANIM_SPARKLE, 0);
        }
    }
    ring->items[0].state = 2;
    BalloonPopMark_Show(&ring->items[0].item, true);
    BalloonPopMark_Show(&ring->items[0].shadow, true);
}

void BalloonPop_RunRing(BalloonPopGame *game)
{
    BalloonPopRing *ring = &game->ring;
    BalloonPopRingControl *control = &ring->control;
    // A stopped ring counts no frames either, which keeps the entry frames below in step with the
    // levels.
    if (control->stopped != 0) {
        return;
    }
    control->frameCount++;
    MoveRing(control);
    // Tested between MoveRing and the item loop, so frame 621 is already the first of the flight
    // and the landing falls on 636, the level's last.
    if (control->level == 1 && control->frameCount == kItemOneFrame) {
        BalloonPop_SetRingItemState(&ring->items[1], 1);
    }
    if (control->level == 2 && control->frameCount == kItemTwoFrame) {
        BalloonPop_SetRingItemState(&ring->items[2], 1);
    }
    for (BalloonPopRingItem &item : ring->items) {
        kItemSteps[item.state & 3](ring, &item);
        RunSparkles(&item);
    }
}

// Returns the kind of the first item found. index may be null and is left untouched when nothing
// is at the seat.
u32 BalloonPop_FindRingItemAtSeat(const BalloonPopGame *game, u32 *index)
{
    for (u32 i = 0; i < BALLOON_POP_RING_ITEMS; i++) {
        if (game->ring.items[i].atOwnSeat == 1) {
            if (index != nullptr) {
                *index = i;
            }
            return game->ring.items[i].kind;
        }
    }
    return 0;
}

// Leaves marks and sparkles alone, so a burst under way plays out across the change.
void BalloonPop_SetRingItemState(BalloonPopRingItem *item, u32 state)
{
    item->state = static_cast<u8>(state & 3);
    item->step = 0;
    item->frames = 0;
    item->totalFrames = 0;
    item->atOwnSeat = 0;
}
