#pragma once
// Hit tests of the touch point against rectangles and circles. A shape is
// 4 bytes; tables of shapes end with an entry whose first byte is 255.
#include "zul/types.h"

inline constexpr u8 TOUCH_SHAPE_CIRCLE = 254;
inline constexpr u8 TOUCH_SHAPE_END = 255;

// A rectangle holds left <= x < right and top <= y < bottom; a circle
// (first byte 254) holds the points strictly inside its rim.
union TouchShape {
    struct {
        u8 top;
        u8 bottom;
        u8 left;
        u8 right;
    } rect;
    struct {
        u8 kind;
        u8 x;
        u8 y;
        u8 radius;
    } circle;
};
static_assert(sizeof(TouchShape) == 4);

// The touch point of the frame (the system input state).
s32 Touch_IsHeld();
s32 Touch_IsPressed();
// 1 and the position while held (else 0, outputs untouched).
s32 Touch_GetHeldPosition(u32 *x, u32 *y);
// 1 and the position in the frame a touch began.
s32 Touch_GetPressedPosition(u32 *x, u32 *y);

s32 Touch_IsPointInRect(const TouchShape *shape, u32 x, u32 y);
s32 Touch_IsPointInCircle(const TouchShape *shape, u32 x, u32 y);
s32 Touch_IsPointInShape(const TouchShape *shape, u32 x, u32 y);

// Index of the first entry holding the point, or -1. FindRectAt takes every
// entry as a rectangle.
s32 Touch_FindRectAt(const TouchShape *table, u32 x, u32 y);
s32 Touch_FindShapeAt(const TouchShape *table, u32 x, u32 y);
s32 Touch_GetHeldRect(const TouchShape *table);
s32 Touch_GetPressedRect(const TouchShape *table);
s32 Touch_GetHeldShape(const TouchShape *table);
s32 Touch_GetPressedShape(const TouchShape *table);
s32 Touch_IsShapeHeld(const TouchShape *shape);
s32 Touch_IsShapePressed(const TouchShape *shape);
