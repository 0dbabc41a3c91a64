#pragma once
// The bag's touch dial on the lower screen: drag tracking in the ring
// around the centre (128, 80), the steps a drag gathers for the list,
// menu and count consumers, the dial picture's angle, the centre button
// and the pocket icons' rectangles, and the pocket cursor's slide. The
// arithmetic is kept apart from the screen so that it can be checked on
// its own; the bag application owns the state and draws.
//
// Sources: bag_dial.cpp.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

inline constexpr s32 BAG_DIAL_CENTRE_X = 128;
inline constexpr s32 BAG_DIAL_CENTRE_Y = 80;
inline constexpr u32 BAG_DIAL_LIST_STEPS = 36;
inline constexpr u32 BAG_DIAL_MENU_STEPS = 18;

struct BagDial {
    u8 dragging;
    s16 lastX;
    s16 lastY;
    s16 pendingSteps; // positive: clockwise (up, increase)
    s32 remainder;
    s16 angle;        // 0-359
};

// The dial angle's change in degrees for a movement of d pixels along the
// ring (radius 80, circumference 502).
s32 BagDial_AngleForMovement(s32 d);
// Adds a movement of d pixels to the pending steps, n steps a turn
// (g = 502 / n pixels a step); a reversal drops what was gathered the
// other way. n of 0 or above 502 gathers nothing.
void BagDial_AddMovement(BagDial *dial, s32 d, u32 stepsPerTurn);
void BagDial_Rotate(BagDial *dial, s32 delta);
// One frame of drag tracking from the touch state; true while a drag is
// active and in the frame it ends.
bool BagDial_Update(BagDial *dial, u32 stepsPerTurn);
// Takes one pending step: +1, -1 or 0.
s32 BagDial_TakeStep(BagDial *dial);

// The count changed by one step, wrapping between 1 and the maximum.
u16 BagDial_StepCount(u16 count, u16 maximum, s32 step);

// The touch table of the centre button and of the drag rings.
extern const TouchShape BagDial_CentreRect[2];
extern const TouchShape BagDial_StartRings[3];
extern const TouchShape BagDial_HoldRings[3];

// The pocket icons for a count of listed pockets (1, 4, 7 or 8; any other
// count has none): their tile positions and touch rectangles, ended by a
// TOUCH_SHAPE_END entry. The count of icons goes into count.
const TouchShape *BagDial_PocketRects(u32 pockets, u32 *count);
// Tile position of icon index of the layout for the count; false when the
// count or the index has none.
bool BagDial_PocketTile(u32 pockets, u32 index, u8 *tileX, u8 *tileY);
// The first tile of pocket id p's 5 x 5 icon in variant v (0 normal, 1
// selected, 2 pressed) and of the 6 x 6 centre button; their rows are 30
// tiles apart in layer 4's characters.
u16 BagDial_IconFirstTile(u32 pocket, u32 variant);
u16 BagDial_CentreFirstTile(u32 variant);

// The pocket cursor's slide: eight steps of 0, 40c, 25c, 15c, 10c, 7c, 3c,
// 0 with c = D / 100 of the distance D in 20.12; the eighth lands on the
// target exactly.
struct BagSlide {
    s32 x;      // 20.12
    s32 target; // 20.12
    s32 unit;   // c
    u8 step;
    u8 active;
};
void BagSlide_Start(BagSlide *slide, s32 fromX, s32 toX);
// One frame; true once finished.
bool BagSlide_Step(BagSlide *slide);
