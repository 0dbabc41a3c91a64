// The world clock's stylus record, turning and zoom.
#include "game/plaza_lobby/attractions/world_clock.h"

#include "game/sound/sound.h"
#include "game/system/input/input.h"

namespace {

// The back button's touch area.
constexpr s32 kBackLeft = 199;
constexpr s32 kBackRight = 248;
constexpr s32 kBackTop = 167;
constexpr s32 kBackBottom = 184;
// A release counts as a tap while this count is above 0. It starts at 4 on the first frame and
// loses 1 per held frame: let go after three held frames and 1 is left, a tap; after four it is 0
// and the touch was a drag.
constexpr s32 kTapFrames = 4;
constexpr s32 kDragModulo = 64;

constexpr s32 kFarKeySpeed = 512;
constexpr s32 kFarDragFactor = 85;
constexpr s32 kNearKeySpeed = 32;
constexpr s32 kNearDragFactor = 10;

constexpr s32 kZoomStep = 8 << 12;
constexpr s32 kScaleStep = 128;
constexpr s32 kNearStop = 88 << 12;
constexpr s32 kFarStop = 1'179'647; // one unit below 288.0
constexpr u32 kSoundZoom = 1470;

// Direction bit and speed of one axis's difference.
void Drag(s32 d, u32 negative, u32 positive, u32 *state, s32 *speed)
{
    // The sign of d picks the bit and its size gives the speed, wrapped at 64: 5 gives 5, -5 gives
    // 4 and 70 gives 6. No movement adds no bit but still clears the speed left by the frame
    // before.
    if (d < 0) {
        *state |= negative;
        *speed = (-d - 1) % kDragModulo;
    } else if (d > 0) {
        *state |= positive;
        *speed = d % kDragModulo;
    } else {
        *speed = 0;
    }
}

} // namespace

void WorldClockTouch_Update(WorldClockTouch *t, bool newTouch, bool held, s32 x, s32 y)
{
    t->state = 0;
    if (newTouch) {
        if (x > kBackLeft && x <= kBackRight && y > kBackTop && y <= kBackBottom) {
            t->state |= WORLD_CLOCK_TOUCH_BACK;
            return;
        }
        t->held = 0;
        t->speedX = 0;
        t->speedY = 0;
        t->lastX = x;
        t->lastY = y;
        t->tapDelay = kTapFrames;
        return;
    }
    if (held) {
        if (t->held == 0) {
            if (t->tapDelay > 0) {
                t->tapDelay--;
            }
            if (t->tapDelay == 0) {
                t->held = 1;
            }
        }
        // The bits name the direction key that the drag stands for, opposite to the stylus: moving
        // left sets the RIGHT bit and moving up sets the DOWN bit. Both calls need the previous
        // position, so lastX and lastY are replaced after them.
        Drag(x - t->lastX, WORLD_CLOCK_DRAG_RIGHT, WORLD_CLOCK_DRAG_LEFT, &t->state, &t->speedX);
        Drag(y - t->lastY, WORLD_CLOCK_DRAG_DOWN, WORLD_CLOCK_DRAG_UP, &t->state, &t->speedY);
        t->lastX = x;
        t->lastY = y;
        return;
    }
    if (t->tapDelay > 0) {
        t->state |= WORLD_CLOCK_TOUCH_TAP;
    }
    t->held = 0;
    t->speedX = 0;
    t->speedY = 0;
    t->tapDelay = 0;
}

void WorldClockZoom_Toggle(WorldClockZoom *zoom)
{
    // Mode 0 is far and 1 is near; a nonzero mode becomes 0. The distance itself moves later, one
    // step per call of WorldClockZoom_Step.
    zoom->mode = static_cast<u16>(1 - (zoom->mode != 0 ? 1 : 0));
    zoom->animating = 1;
    Sound_PlayEffect(kSoundZoom);
}

bool WorldClockZoom_Step(WorldClockZoom *zoom)
{
    if (zoom->animating == 0) {
        return true;
    }
    if (zoom->mode == 1) {
        // Moves by 8.0 per call while above 88.0, then one more call sets the exact end values:
        // 96.0 goes to 88.0, and the next call snaps and ends the animation.
        if (zoom->distance > kNearStop) {
            zoom->distance -= kZoomStep;
            zoom->markerScale -= kScaleStep;
        } else {
            zoom->distance = WORLD_CLOCK_NEAR;
            zoom->markerScale = WORLD_CLOCK_NEAR_SCALE;
            zoom->animating = 0;
        }
    } else if (zoom->distance <= kFarStop) {
        zoom->distance += kZoomStep;
        zoom->markerScale += kScaleStep;
    } else {
        zoom->distance = WORLD_CLOCK_FAR;
        zoom->markerScale = WORLD_CLOCK_FAR_SCALE;
        zoom->animating = 0;
    }
    return zoom->animating == 0;
}

u32 WorldClock_Rotate(WorldClockAngles *angles, const WorldClockZoom *zoom, u32 newKeys, u32 heldKeys,
    const WorldClockTouch *touch)
{
    if ((newKeys & INPUT_KEY_A) != 0 || (touch->state & WORLD_CLOCK_TOUCH_TAP) != 0) {
        return 1;
    }
    const bool far = zoom->mode == 0;
    const bool dragging = touch->speedX != 0 || touch->speedY != 0;
    const s32 factor = far ? kFarDragFactor : kNearDragFactor;
    const s32 keySpeed = far ? kFarKeySpeed : kNearKeySpeed;
    // While the stylus moves, its speeds replace the key speed on both axes, so a key held during
    // a purely horizontal drag turns nothing vertically. Ten pixels turn 850 from afar and 100
    // close up.
    const s32 horizontal = dragging ? touch->speedX * factor : keySpeed;
    const s32 vertical = dragging ? touch->speedY * factor : keySpeed;
    const auto on = [&](u32 key, u32 drag) { return (heldKeys & key) != 0 || (touch->state & drag) != 0; };
    if (on(INPUT_KEY_LEFT, WORLD_CLOCK_DRAG_LEFT)) {
        // The y angle is a full 16-bit circle and wraps: 65,400 plus 512 becomes 376. The x angle
        // is clamped below instead, so the globe stops at the tilt limit.
        angles->y = static_cast<u16>(angles->y + horizontal);
    }
    if (on(INPUT_KEY_RIGHT, WORLD_CLOCK_DRAG_RIGHT)) {
        angles->y = static_cast<u16>(angles->y - horizontal);
    }
    if (on(INPUT_KEY_UP, WORLD_CLOCK_DRAG_UP)) {
        angles->x = angles->x + vertical > WORLD_CLOCK_TILT_LIMIT - 1 ? WORLD_CLOCK_TILT_LIMIT : angles->x + vertical;
    }
    if (on(INPUT_KEY_DOWN, WORLD_CLOCK_DRAG_DOWN)) {
        angles->x
            = angles->x - vertical < -(WORLD_CLOCK_TILT_LIMIT - 1) ? -WORLD_CLOCK_TILT_LIMIT : angles->x - vertical;
    }
    return 0;
}
