// The globe's control rules: the exit button, taps and drags on the touch
// screen, the key turns and tilts with their limits, and the zoom steps
// between the far and the near view.
#include "game/online/globe/globe_internal.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "game/system/input/input.h"

namespace {

// The exit button's rectangle on the touch screen.
constexpr u32 kExitLeft = 200;
constexpr u32 kExitRight = 248;
constexpr u32 kExitTop = 168;
constexpr u32 kExitBottom = 184;

// Drag speeds are cut to six bits, so each stays within 0-63 before a drag factor multiplies it.
constexpr s32 kSpeedMask = 0x3F;
constexpr s32 kNearKeyStep = 32;
constexpr s32 kFarKeyStep = 512;
constexpr s32 kNearDragFactor = 10;
constexpr s32 kFarDragFactor = 85;

constexpr s32 kZoomStep = 8 * FX_ONE;
// Each turning point lies one zoom step short of the end distance: 88 before 80 going in, 288
// before 296 going out. The last step therefore lands exactly on the end.
constexpr s32 kNearTurn = 88 * FX_ONE;
constexpr s32 kFarTurn = 288 * FX_ONE;
constexpr s32 kScaleStep = 128;

constexpr u32 kLeft = INPUT_KEY_LEFT;
constexpr u32 kRight = INPUT_KEY_RIGHT;
constexpr u32 kUp = INPUT_KEY_UP;
constexpr u32 kDown = INPUT_KEY_DOWN;

// Right and bottom edges are exclusive: x 200-247 and y 168-183 hit.
bool InExitButton(u32 x, u32 y)
{
    return x >= kExitLeft && x < kExitRight && y >= kExitTop && y < kExitBottom;
}

struct TouchResult {
    bool exit;
    bool tap;
    u32 directions;
};

// Turns one frame of touch into at most one of exit, tap or drag directions. The held flag, last
// position and countdown carry the gesture from frame to frame, so it must run once a frame.
TouchResult ReadTouch(GlobeView *view, const GlobeInput *input)
{
    TouchResult result {};
    // Cleared every frame, because Turn takes any speed other than 0 as a running drag and drops
    // the key step for it.
    view->dragSpeedX = 0;
    view->dragSpeedY = 0;
    if (input->touchNew) {
        // Only a new touch is tested against the button, so a drag that slides onto it does not
        // leave the globe.
        if (InExitButton(input->touchX, input->touchY)) {
            result.exit = true;
            return result;
        }
        view->touchFlags |= GLOBE_TOUCH_HELD;
        view->lastTouchX = static_cast<s32>(input->touchX);
        view->lastTouchY = static_cast<s32>(input->touchY);
        // The countdown starts at 4 and loses one in each later held frame. A release after three
        // held frames finds 1 and is a tap; after four it finds 0 and is not.
        view->tapCountdown = GLOBE_TAP_FRAMES;
        return result;
    }
    if ((view->touchFlags & GLOBE_TOUCH_HELD) == 0) {
        return result;
    }
    if (!input->touchHeld) {
        view->touchFlags &= ~GLOBE_TOUCH_HELD;
        // Only time decides: a short touch that also moved has already turned the globe and still
        // counts as a tap.
        result.tap = view->tapCountdown > 0;
        view->tapCountdown = 0;
        return result;
    }
    if (view->tapCountdown > 0) {
        view->tapCountdown--;
    }
    const s32 dx = static_cast<s32>(input->touchX) - view->lastTouchX;
    const s32 dy = static_cast<s32>(input->touchY) - view->lastTouchY;
    // The globe follows the finger: a move left turns it as the right key.
    if (dx < 0) {
        result.directions |= kRight;
        view->dragSpeedX = (-dx - 1) & kSpeedMask;
    } else if (dx > 0) {
        result.directions |= kLeft;
        view->dragSpeedX = dx & kSpeedMask;
    }
    if (dy < 0) {
        result.directions |= kDown;
        view->dragSpeedY = (-dy - 1) & kSpeedMask;
    } else if (dy > 0) {
        result.directions |= kUp;
        view->dragSpeedY = dy & kSpeedMask;
    }
    view->lastTouchX = static_cast<s32>(input->touchX);
    view->lastTouchY = static_cast<s32>(input->touchY);
    return result;
}

// 1 when the view moved.
int Turn(GlobeView *view, u32 directions)
{
    const bool near = view->zoom != 0;
    s32 stepX = near ? kNearKeyStep : kFarKeyStep;
    s32 stepY = stepX;
    // A drag on either axis sets both steps. With a purely horizontal drag stepY is 0, so a held
    // up or down key does not tilt the globe in that frame.
    if (view->dragSpeedX != 0 || view->dragSpeedY != 0) {
        const s32 factor = near ? kNearDragFactor : kFarDragFactor;
        stepX = view->dragSpeedX * factor;
        stepY = view->dragSpeedY * factor;
    }
    const s32 beforeX = view->rotationX;
    const s32 beforeY = view->rotationY;
    if ((directions & kLeft) != 0) {
        // The mask wraps the angle both ways: 100 - 512 is -412, which becomes 65,124.
        view->rotationY = (view->rotationY + stepX) & 0xFFFF;
    } else if ((directions & kRight) != 0) {
        view->rotationY = (view->rotationY - stepX) & 0xFFFF;
    }
    if ((directions & kUp) != 0) {
        // The tilt is clamped instead of wrapped. The limit of 15,872 is about 87 degrees, just
        // short of the quarter turn at 16,384.
        view->rotationX = view->rotationX + stepY > GLOBE_TILT_LIMIT ? GLOBE_TILT_LIMIT : view->rotationX + stepY;
    } else if ((directions & kDown) != 0) {
        view->rotationX = view->rotationX - stepY < -GLOBE_TILT_LIMIT ? -GLOBE_TILT_LIMIT : view->rotationX - stepY;
    }
    // Pushing against the tilt limit changes nothing and counts as no move, so a place name on
    // screen stays up.
    return view->rotationX != beforeX || view->rotationY != beforeY;
}

} // namespace

void GlobeView_Reset(GlobeView *view, s32 rotationX, s32 rotationY)
{
    *view = {};
    view->rotationX = rotationX < -GLOBE_TILT_LIMIT ? -GLOBE_TILT_LIMIT
        : rotationX > GLOBE_TILT_LIMIT              ? GLOBE_TILT_LIMIT
                                                    : rotationX;
    view->rotationY = rotationY & 0xFFFF;
    // Distance and mark scale must match zoom 0, since the zoom steps only add to or subtract from
    // them.
    view->distance = GLOBE_FAR_DISTANCE;
    view->markScale = { FX_ONE, FX_ONE, FX_ONE };
}

u32 GlobeView_Control(GlobeView *view, const GlobeInput *input, bool nameShown)
{
    // Read before any early return, so the gesture state stays current even in frames that a key
    // decides.
    const TouchResult touch = ReadTouch(view, input);
    if ((input->pressed & INPUT_KEY_B) != 0 || touch.exit) {
        return GLOBE_CONTROL_EXIT;
    }
    if (!nameShown && (input->pressed & INPUT_KEY_X) != 0) {
        return GLOBE_CONTROL_SHOW_NAME;
    }
    // With a name up, A only closes it and does not zoom. A tap is not part of this test: it goes
    // on to zoom and hides the name as well.
    if (nameShown && (input->pressed & (INPUT_KEY_A | INPUT_KEY_X)) != 0) {
        return GLOBE_CONTROL_HIDE_NAME;
    }
    u32 result = GLOBE_CONTROL_NONE;
    int moved = 0;
    if ((input->pressed & INPUT_KEY_A) != 0 || touch.tap) {
        // Only the target flips here. The distance follows through GlobeView_ZoomStep, one step a
        // call.
        view->zoom = view->zoom == 0 ? 1 : 0;
        result |= GLOBE_CONTROL_ZOOM;
        moved = 1;
    } else {
        moved = Turn(view, (input->held | touch.directions) & (kLeft | kRight | kUp | kDown));
    }
    if (moved != 0 && nameShown) {
        result |= GLOBE_CONTROL_HIDE_NAME;
    }
    return result;
}

// From 296 the way in takes 26 steps of 8 to reach 88, and the 27th call sets 80 and returns 1.
// The way out mirrors it through 288, so the mark scale, 4,096 far and 768 near, comes back to its
// exact start value.
int GlobeView_ZoomStep(GlobeView *view)
{
    if (view->zoom != 0) {
        if (view->distance > kNearTurn) {
            view->distance -= kZoomStep;
            view->markScale.x -= kScaleStep;
            view->markScale.y -= kScaleStep;
            return 0;
        }
        view->distance = GLOBE_NEAR_DISTANCE;
        return 1;
    }
    if (view->distance < kFarTurn) {
        view->distance += kZoomStep;
        view->markScale.x += kScaleStep;
        view->markScale.y += kScaleStep;
        return 0;
    }
    view->distance = GLOBE_FAR_DISTANCE;
    return 1;
}

void GlobeView_MakeRotation(const GlobeView *view, FixedMtx33 *out)
{
    FixedMtx33 y;
    FixedMtx33 x;
    // The cast turns a negative tilt into the same angle as a 16-bit turn: -15,872 becomes 49,664.
    const u16 yAngle = static_cast<u16>(view->rotationY);
    const u16 xAngle = static_cast<u16>(view->rotationX);
    FX_Mtx33RotY(&y, FX_SinAngle(yAngle), FX_CosAngle(yAngle));
    FX_Mtx33RotX(&x, FX_SinAngle(xAngle), FX_CosAngle(xAngle));
    // The z angle is always 0: its rotation is the identity.
    FX_Mtx33Concat(&y, &x, out);
}
