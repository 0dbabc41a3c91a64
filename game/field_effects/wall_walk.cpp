/*
 * Ranks the four directions by preference for the current facing, hand and mode, and returns the
 * first one that is not blocked.
 */
#include "game/field_effects/wall_walk.h"

namespace {

// Turning left and right of each direction (0 up, 1 down, 2 left, 3 right).
constexpr s32 kLeftOf[4] = { 2, 3, 1, 0 };
constexpr s32 kRightOf[4] = { 3, 2, 0, 1 };
constexpr s32 kBackOf[4] = { 1, 0, 3, 2 };

} // namespace

s32 WallWalk_ChooseDirection(s32 facing, u32 mode, u32 hand, const bool blocked[4])
{
    const s32 ahead = facing >= 0 && facing <= 3 ? facing : 0;
    const bool leftHand = (hand == 0) != (mode == 1);
    const s32 wallSide = leftHand ? kLeftOf[ahead] : kRightOf[ahead];
    const s32 openSide = leftHand ? kRightOf[ahead] : kLeftOf[ahead];
    s32 order[4] = { wallSide, ahead, openSide, kBackOf[ahead] };
    // Facing 0 with hand 0 gives 2, 0, 3, 1; the swap makes that 0, 2, 3, 1 and leaves the way
    // back last.
    if (mode == 2 && !blocked[ahead] && !blocked[wallSide]) {
        order[0] = ahead;
        order[1] = wallSide;
    }
    for (const s32 direction : order) {
        if (!blocked[direction]) {
            return direction;
        }
    }
    return -1;
}
