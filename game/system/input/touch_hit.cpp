/*
 * Answers whether the frame's touch point lies in a shape, or which table entry holds it. The held
 * queries work while the touch lasts, the pressed ones in the frame it began; both check their
 * flag before using the coordinates, which hold some value even without a touch. Results change
 * with Input_Update, where the point is stored.
 */
#include "game/system/input/touch_hit.h"

#include "game/system/input/input.h"

namespace {

using PointTest = s32 (*)(const TouchShape *shape, u32 x, u32 y);

// A linear scan, so of overlapping entries the first wins. The end mark must be present, as
// nothing else bounds the loop; a table holding just the end mark gives -1.
s32 FindAt(const TouchShape *table, u32 x, u32 y, PointTest test)
{
    for (s32 i = 0; table[i].rect.top != TOUCH_SHAPE_END; i++) {
        if (test(&table[i], x, y)) {
            return i;
        }
    }
    return -1;
}

u32 TouchX()
{
    return Input_GetState()->touchX;
}

u32 TouchY()
{
    return Input_GetState()->touchY;
}

} // namespace

s32 Touch_IsHeld()
{
    return Input_GetState()->touchHeld;
}

s32 Touch_IsPressed()
{
    return Input_GetState()->touchNew;
}

s32 Touch_GetHeldPosition(u32 *x, u32 *y)
{
    if (!Touch_IsHeld()) {
        return 0;
    }
    *x = TouchX();
    *y = TouchY();
    return 1;
}

s32 Touch_GetPressedPosition(u32 *x, u32 *y)
{
    if (!Touch_IsPressed()) {
        return 0;
    }
    *x = TouchX();
    *y = TouchY();
    return 1;
}

s32 Touch_IsPointInRect(const TouchShape *shape, u32 x, u32 y)
{
    // Unsigned: a point left of or above the rectangle wraps to a large value.
    u32 left = shape->rect.left;
    u32 top = shape->rect.top;
    // With left 10 and right 20, x = 5 gives 4294967291, which is not below 10.
    return x - left < u32 { shape->rect.right } - left && y - top < u32 { shape->rect.bottom } - top ? 1 : 0;
}

s32 Touch_IsPointInCircle(const TouchShape *shape, u32 x, u32 y)
{
    // A negative difference wraps, but its square comes out right modulo 2^32. With radius 5,
    // offsets -3 and 4 give 25, which is not below 25, so the rim is outside.
    u32 dx = u32 { shape->circle.x } - x;
    u32 dy = u32 { shape->circle.y } - y;
    u32 radius = shape->circle.radius;
    return dx * dx + dy * dy < radius * radius ? 1 : 0;
}

s32 Touch_IsPointInShape(const TouchShape *shape, u32 x, u32 y)
{
    // This byte is shared with rect.top, so a rectangle cannot start at row 254.
    if (shape->circle.kind == TOUCH_SHAPE_CIRCLE) {
        return Touch_IsPointInCircle(shape, x, y);
    }
    return Touch_IsPointInRect(shape, x, y);
}

s32 Touch_FindRectAt(const TouchShape *table, u32 x, u32 y)
{
    return FindAt(table, x, y, Touch_IsPointInRect);
}

s32 Touch_FindShapeAt(const TouchShape *table, u32 x, u32 y)
{
    return FindAt(table, x, y, Touch_IsPointInShape);
}

s32 Touch_GetHeldRect(const TouchShape *table)
{
    return Touch_IsHeld() ? Touch_FindRectAt(table, TouchX(), TouchY()) : -1;
}

s32 Touch_GetPressedRect(const TouchShape *table)
{
    return Touch_IsPressed() ? Touch_FindRectAt(table, TouchX(), TouchY()) : -1;
}

s32 Touch_GetHeldShape(const TouchShape *table)
{
    return Touch_IsHeld() ? Touch_FindShapeAt(table, TouchX(), TouchY()) : -1;
}

s32 Touch_GetPressedShape(const TouchShape *table)
{
    return Touch_IsPressed() ? Touch_FindShapeAt(table, TouchX(), TouchY()) : -1;
}

s32 Touch_IsShapeHeld(const TouchShape *shape)
{
    return Touch_IsHeld() ? Touch_IsPointInShape(shape, TouchX(), TouchY()) : 0;
}

s32 Touch_IsShapePressed(const TouchShape *shape)
{
    return Touch_IsPressed() ? Touch_IsPointInShape(shape, TouchX(), TouchY()) : 0;
}
