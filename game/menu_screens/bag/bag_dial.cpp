/*
 * Turns a finger's path round a ring into a dial angle and a queue of whole steps, and holds the
 * dial's icon layouts and the cursor slide's arithmetic. BagDial_Update runs once a frame and
 * feeds one movement both to the angle, through BagDial_Rotate, and to pendingSteps, through
 * BagDial_AddMovement. BagDial_TakeStep drains that queue one step a call, and has to do so before
 * the finger lifts, since the end of a drag empties it. BagSlide_Start sets what BagSlide_Step
 * reads, so it comes first.
 */
#include "game/menu_screens/bag/bag_dial.h"

#include "game/system/numbers/math_util.h"

namespace {

constexpr s32 kCircumference = 502;
constexpr u16 kRadius = 80;
// The entries add up to 100, so with a unit of a hundredth of the distance the slide covers the
// whole way.
constexpr s32 kSlideTable[8] = { 0, 40, 25, 15, 10, 7, 3, 0 };

constexpr TouchShape Rect(u8 top, u8 bottom, u8 left, u8 right)
{
    TouchShape shape {};
    shape.rect = { top, bottom, left, right };
    return shape;
}

constexpr TouchShape Circle(u8 radius)
{
    TouchShape shape {};
    shape.circle = { TOUCH_SHAPE_CIRCLE, BAG_DIAL_CENTRE_X, BAG_DIAL_CENTRE_Y, radius };
    return shape;
}

constexpr TouchShape kEnd = Rect(TOUCH_SHAPE_END, 0, 0, 0);

// Entry i here and entry i of the matching tile table are the same icon: the corner is the tile
// position times 8 and a side is 40 pixels. Tile (17, 18) gives left 136 and top 144, so both
// tables change together.
const TouchShape kOne[] = { Rect(144, 183, 136, 175), kEnd };
const TouchShape kFour[] = { Rect(32, 71, 8, 47), Rect(120, 159, 40, 79), Rect(120, 159, 176, 215),
    Rect(32, 71, 208, 247), kEnd };
const TouchShape kSeven[] = { Rect(80, 119, 16, 55), Rect(120, 159, 40, 79), Rect(144, 183, 80, 119),
    Rect(144, 183, 136, 175), Rect(120, 159, 176, 215), Rect(80, 119, 200, 239), Rect(32, 71, 208, 247), kEnd };
const TouchShape kEight[] = { Rect(32, 71, 8, 47), Rect(80, 119, 16, 55), Rect(120, 159, 40, 79),
    Rect(144, 183, 80, 119), Rect(144, 183, 136, 175), Rect(120, 159, 176, 215), Rect(80, 119, 200, 239),
    Rect(32, 71, 208, 247), kEnd };

struct Tile {
    u8 x;
    u8 y;
};
const Tile kOneTiles[] = { { 17, 18 } };
const Tile kFourTiles[] = { { 1, 4 }, { 5, 15 }, { 22, 15 }, { 26, 4 } };
const Tile kSevenTiles[] = { { 2, 10 }, { 5, 15 }, { 10, 18 }, { 17, 18 }, { 22, 15 }, { 25, 10 }, { 26, 4 } };
const Tile kEightTiles[] = { { 1, 4 }, { 2, 10 }, { 5, 15 }, { 10, 18 }, { 17, 18 }, { 22, 15 }, { 25, 10 },
    { 26, 4 } };

struct Layout {
    const TouchShape *rects;
    const Tile *tiles;
    u32 count;
};

Layout LayoutFor(u32 pockets)
{
    switch (pockets) {
    case 1:
        return { kOne, kOneTiles, 1 };
    case 4:
        return { kFour, kFourTiles, 4 };
    case 7:
        return { kSeven, kSevenTiles, 7 };
    case 8:
        return { kEight, kEightTiles, 8 };
    default:
        return { nullptr, nullptr, 0 };
    }
}

s32 WrapDegrees(s32 angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

} // namespace

// The tables call the centre rectangle inclusive (x 104-150, y 56-102);
// the exclusive right and bottom edges below hold the same pixels.
const TouchShape BagDial_CentreRect[2] = { Rect(56, 103, 104, 151), kEnd };
const TouchShape BagDial_StartRings[3] = { Circle(26), Circle(64), kEnd };
const TouchShape BagDial_HoldRings[3] = { Circle(16), Circle(80), kEnd };

s32 BagDial_AngleForMovement(s32 d)
{
    // 65535 units make a turn and about 182 a degree. For d = 10, 1310700 / 502 gives 2610, 2610 *
    // 256 / 182 gives 3671 and the shift leaves 14; d = -10 gives -15. The product is widened
    // because it no longer fits 32 bits from d = 16385 on.
    const s32 a = static_cast<s32>(static_cast<s64>(2 * d) * 65'535 / kCircumference);
    // The division truncates towards zero, the shift rounds down.
    return (a * 256 / 182) >> 8;
}

void BagDial_AddMovement(BagDial *dial, s32 d, u32 stepsPerTurn)
{
    // Above 502 steps a turn g would be 0 and the divisions below would fail.
    if (dial == nullptr || stepsPerTurn == 0 || stepsPerTurn > static_cast<u32>(kCircumference) || d == 0) {
        return;
    }
    const s32 g = kCircumference / static_cast<s32>(stepsPerTurn);
    const bool reversed = (d > 0 && dial->pendingSteps < 0) || (d < 0 && dial->pendingSteps > 0);
    s32 pending;
    if (reversed) {
        pending = d / g;
        dial->remainder = d % g;
    } else {
        // Pixels short of a step carry over. At 36 steps a turn g is 13: d = 30 gives 2 steps and
        // keeps 4, then d = 10 makes 14, which is one more step with 1 kept.
        const s32 sum = d + dial->remainder;
        pending = dial->pendingSteps + sum / g;
        dial->remainder = sum % g;
    }
    if (pending > 0x7FFF) {
        pending = 0x7FFF;
    } else if (pending < -0x7FFF) {
        pending = -0x7FFF;
    }
    dial->pendingSteps = static_cast<s16>(pending);
}

void BagDial_Rotate(BagDial *dial, s32 delta)
{
    if (dial != nullptr) {
        dial->angle = static_cast<s16>(WrapDegrees(dial->angle + delta));
    }
}

bool BagDial_Update(BagDial *dial, u32 stepsPerTurn)
{
    if (dial == nullptr) {
        return false;
    }
    u32 x = 0;
    u32 y = 0;
    if (Touch_GetPressedShape(BagDial_StartRings) == 1 && Touch_GetPressedPosition(&x, &y) != 0) {
        dial->dragging = 1;
        dial->pendingSteps = 0;
        dial->remainder = 0;
        dial->lastX = static_cast<s16>(x);
        dial->lastY = static_cast<s16>(y);
    }
    if (dial->dragging == 0) {
        return false;
    }
    // The hold circles (16 and 80) lie wider apart than the start circles (26 and 64), so a finger
    // may stray a little without ending the drag.
    if (Touch_GetHeldShape(BagDial_HoldRings) != 1 || Touch_GetHeldPosition(&x, &y) == 0) {
        dial->dragging = 0;
        dial->pendingSteps = 0;
        return true;
    }
    const s32 d = Math_CircularDragDelta(BAG_DIAL_CENTRE_X - dial->lastX, BAG_DIAL_CENTRE_Y - dial->lastY,
        BAG_DIAL_CENTRE_X - static_cast<s32>(x), BAG_DIAL_CENTRE_Y - static_cast<s32>(y));
    BagDial_Rotate(dial, BagDial_AngleForMovement(d));
    BagDial_AddMovement(dial, d, stepsPerTurn);
    dial->lastX = static_cast<s16>(x);
    dial->lastY = static_cast<s16>(y);
    return true;
}

s32 BagDial_TakeStep(BagDial *dial)
{
    if (dial == nullptr || dial->pendingSteps == 0) {
        return 0;
    }
    if (dial->pendingSteps > 0) {
        dial->pendingSteps--;
        return 1;
    }
    dial->pendingSteps++;
    return -1;
}

// With a maximum of 5, a step up from 5 gives 1 and a step down from 1 gives 5. A count already
// above the maximum lands on 1 or on the maximum.
u16 BagDial_StepCount(u16 count, u16 maximum, s32 step)
{
    if (maximum == 0) {
        return 1;
    }
    if (step > 0) {
        return count >= maximum ? 1 : static_cast<u16>(count + 1);
    }
    if (step < 0) {
        return count <= 1 || count > maximum ? maximum : static_cast<u16>(count - 1);
    }
    return count;
}

const TouchShape *BagDial_PocketRects(u32 pockets, u32 *count)
{
    const Layout layout = LayoutFor(pockets);
    if (count != nullptr) {
        *count = layout.count;
    }
    return layout.rects;
}

bool BagDial_PocketTile(u32 pockets, u32 index, u8 *tileX, u8 *tileY)
{
    const Layout layout = LayoutFor(pockets);
    if (index >= layout.count) {
        return false;
    }
    *tileX = layout.tiles[index].x;
    *tileY = layout.tiles[index].y;
    return true;
}

void BagSlide_Start(BagSlide *slide, s32 fromX, s32 toX)
{
    slide->x = fromX << 12;
    slide->target = toX << 12;
    const s32 distance = slide->target - slide->x;
    slide->unit = (distance < 0 ? -distance : distance) / 100;
    slide->step = 0;
    slide->active = 1;
}

bool BagSlide_Step(BagSlide *slide)
{
    if (slide->active == 0) {
        return true;
    }
    const s32 move = kSlideTable[slide->step] * slide->unit;
    slide->x += slide->target < slide->x ? -move : move;
    slide->step++;
    if (slide->step >= 8) {
        // The unit lost its fraction in the division by 100, so the last step sets the target
        // itself.
        slide->x = slide->target;
        slide->active = 0;
        return true;
    }
    return false;
}

u16 BagDial_IconFirstTile(u32 pocket, u32 variant)
{
    pocket = pocket < 8 ? pocket : 0;
    variant = variant < 3 ? variant : 0;
    // Pocket 3 in variant 1 starts at 30 + 15 + 150 + 5 = 200.
    return static_cast<u16>(30 + (pocket & 1) * 15 + (pocket / 2) * 150 + variant * 5);
}

u16 BagDial_CentreFirstTile(u32 variant)
{
    return static_cast<u16>(630 + (variant < 3 ? variant : 0) * 6);
}
