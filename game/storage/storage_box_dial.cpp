// The touch wheel both dials turn: a ring between two circles, read as the
// angle the finger has swept since it touched the ring.
#include "fx/fx_trig.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/touch_hit.h"

namespace {

constexpr s32 kOneStep = 768;
constexpr s32 kTwoSteps = 6144;

// Centre and radius are cut to eight bits, so they must lie within 0 to 255.
TouchShape Circle(s32 x, s32 y, u32 radius)
{
    TouchShape shape {};
    shape.circle = { TOUCH_SHAPE_CIRCLE, static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(radius) };
    return shape;
}

s32 AngleOf(const StorageBoxDial *dial, s32 x, s32 y)
{
    return FX_Atan2Idx((y - dial->centreY) * 4096, (x - dial->centreX) * 4096);
}

} // namespace

void StorageBoxDial_Init(StorageBoxDial *dial, s32 centreX, s32 centreY, u32 innerRadius, u32 outerRadius)
{
    *dial = StorageBoxDial {};
    dial->centreX = centreX;
    dial->centreY = centreY;
    dial->inner = Circle(centreX, centreY, innerRadius);
    dial->outer = Circle(centreX, centreY, outerRadius);
    dial->startX = dial->x = centreX;
    dial->startY = dial->y = centreY;
    // Dials on the left and right halves of the screen count the same turn with opposite signs.
    dial->direction = centreX < 128 ? 1 : -1;
    dial->state = STORAGE_DIAL_IDLE;
}

u32 StorageBoxDial_Update(StorageBoxDial *dial)
{
    const u32 touching = Touch_IsShapeHeld(&dial->outer) != 0 && Touch_IsShapeHeld(&dial->inner) == 0 ? 1 : 0;
    // True only in the frame the finger enters the ring, whether by touching down or by sliding
    // in.
    const bool first = touching != 0 && dial->touching == 0;
    u32 x = 0;
    u32 y = 0;
    // Without a touch the last position stays, so StorageBoxDial_GetSteps still gives the final
    // turn after the release.
    if (Touch_GetHeldPosition(&x, &y) != 0) {
        dial->x = static_cast<s32>(x);
        dial->y = static_cast<s32>(y);
    }
    dial->touching = touching;
    if (dial->state == STORAGE_DIAL_IDLE) {
        if (touching != 0 && first) {
            dial->startX = dial->x;
            dial->startY = dial->y;
            dial->startAngle = AngleOf(dial, dial->x, dial->y);
            dial->state = STORAGE_DIAL_DRAGGING;
            return STORAGE_DIAL_BEGAN;
        }
        return STORAGE_DIAL_NOTHING;
    }
    // Leaving the ring with the finger down counts as lifting it.
    if (touching != 0) {
        return STORAGE_DIAL_DRAGGED;
    }
    dial->state = STORAGE_DIAL_IDLE;
    return STORAGE_DIAL_RELEASED;
}

// Maps a sweep to at most two steps either way: 767 gives 0, 768 gives 1, 6143 still 1, and 6144
// gives 2. A sweep of -7000 with direction -1 becomes -2 * -1 = 2.
s32 StorageBoxDial_StepsForAngle(s32 difference, s32 direction)
{
    const s32 magnitude = difference < 0 ? -difference : difference;
    const s32 steps = magnitude < kOneStep ? 0 : (magnitude < kTwoSteps ? 1 : 2);
    return (difference < 0 ? -steps : steps) * direction;
}

s32 StorageBoxDial_GetSteps(const StorageBoxDial *dial)
{
    return StorageBoxDial_StepsForAngle(AngleOf(dial, dial->x, dial->y) - dial->startAngle, dial->direction);
}
