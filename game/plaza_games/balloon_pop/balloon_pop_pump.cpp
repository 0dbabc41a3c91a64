#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include <cstring>

namespace {

constexpr s32 FX_ONE = 4096;
constexpr s32 DEPTH_LIMIT = 100 * FX_ONE;

struct PumpKind {
    s32 widthScale;
    s32 heightScale;
    s32 grabXFrom;
    s32 grabXTo;
    s32 topOffset;
    s32 grabYTo;
};

const PumpKind kKinds[3] = {
    { 6 * FX_ONE, 6 * FX_ONE, 64, 192, 16, 168 },
    { 9 * FX_ONE, 7 * FX_ONE, 40, 216, 0, 168 },
    { 4 * FX_ONE, 26 * FX_ONE / 4, 84, 172, 8, 168 },
};

const PumpKind &KindOf(const BalloonPopPump *pump)
{
    return kKinds[pump->kind >= 0 && pump->kind <= 2 ? pump->kind : 0];
}

s32 LeftDepth(const BalloonPopPump *pump)
{
    return -pump->leftY[0];
}

s32 RightDepth(const BalloonPopPump *pump)
{
    return -pump->rightY[0];
}

void RecomputeCentre(BalloonPopPump *pump)
{
    pump->centreDepth = -(pump->leftY[0] + pump->rightY[0]) / 2;
}

u32 PressSide(const BalloonPopPump *pump)
{
    if (pump->pressing == 0) {
        return 0;
    }
    if (pump->startX < 128 - 16) {
        return 1;
    }
    if (pump->startX > 128 + 16) {
        return 2;
    }
    return 0;
}

// The seven upper bands share the squeeze evenly between the top edge and
// band 6's fixed bottom; the top's corners keep their own depths.
u32 ShapePump(BalloonPopPump *pump, s32 left, s32 right)
{
    const s32 h = (left - right) / 2 + right;
    if (h == pump->centreDepth && left == LeftDepth(pump) && right == RightDepth(pump)) {
        return 0;
    }
    bool limit = false;
    left = left < 0 ? 0 : left;
    right = right < 0 ? 0 : right;
    s32 centre = h < 0 ? 0 : h;
    if (left > DEPTH_LIMIT) {
        left = DEPTH_LIMIT;
        limit = true;
    } else if (centre > DEPTH_LIMIT) {
        limit = true;
    }
    if (right > DEPTH_LIMIT) {
        right = DEPTH_LIMIT;
        limit = true;
    }
    for (s32 i = 0; i < 7; i++) {
        pump->leftY[i] = -left - i * (112 * FX_ONE - left) / 7;
        pump->rightY[i] = -right - i * (112 * FX_ONE - right) / 7;
    }
    return limit ? 2 : 0;
}

void Release(BalloonPopPump *pump)
{
    if (pump->pressing == 0) {
        return;
    }
    pump->pressing = 0;
    pump->previousY = -1;
    pump->stroke = pump->startVolume - BalloonPop_GetPumpVolume(pump);
    if (pump->stroke <= 24) {
        pump->stroke = 0;
    }
}

void TryGrab(BalloonPopPump *pump)
{
    const PumpKind &kind = KindOf(pump);
    const s32 top = pump->centreDepth / FX_ONE + kind.topOffset;
    if (pump->pressing != 0 || pump->newTouch == 0 || pump->touchX < kind.grabXFrom || pump->touchX > kind.grabXTo
        || pump->touchY < top || pump->touchY > kind.grabYTo) {
        return;
    }
    pump->pressing = 1;
    pump->startX = pump->touchX;
    pump->startY = pump->touchY;
    pump->grabOffset = pump->touchY - top;
    RecomputeCentre(pump);
    pump->startVolume = BalloonPop_GetPumpVolume(pump);
}

void MovePump(BalloonPopPump *pump)
{
    u32 result = 0;
    if (pump->pressing != 0) {
        if (pump->touchY <= pump->previousY) {
            return;
        }
        pump->previousY = pump->touchY;
        const s32 target = (pump->touchY - pump->grabOffset - KindOf(pump).topOffset) * FX_ONE;
        const s32 move = target - pump->centreDepth;
        const s32 lc = LeftDepth(pump);
        const s32 rc = RightDepth(pump);
        s32 l = lc + move;
        s32 r = rc + move;
        const u32 side = PressSide(pump);
        bool cut = false;
        if (side == 1) {
            if (l > DEPTH_LIMIT) {
                l = DEPTH_LIMIT;
                cut = true;
            }
            r = lc < rc ? rc : rc - move / 4;
        } else if (side == 2) {
            if (r > DEPTH_LIMIT) {
                r = DEPTH_LIMIT;
                cut = true;
            }
            l = rc < lc ? lc : lc - move / 4;
        }
        result = ShapePump(pump, l, r);
        if (cut) {
            result = 2;
        }
    } else {
        result = ShapePump(pump, LeftDepth(pump) - pump->springSpeed, RightDepth(pump) - pump->springSpeed);
    }
    if (result == 2) {
        Release(pump);
    }
    RecomputeCentre(pump);
}

} // namespace

void BalloonPop_InitPump(BalloonPopPump *pump, u32 kind)
{
    std::memset(pump, 0, sizeof *pump);
    pump->kind = static_cast<s32>(kind <= 2 ? kind : 0);
    for (s32 i = 0; i < 8; i++) {
        pump->leftY[i] = pump->rightY[i] = -16 * i * FX_ONE;
        pump->leftX[i] = 0;
        pump->rightX[i] = 128 * FX_ONE;
    }
    pump->bottomLeftX = 0;
    pump->bottomRightX = 128 * FX_ONE;
    pump->bottomY = -112 * FX_ONE;
    pump->widthScale = KindOf(pump).widthScale;
    pump->heightScale = KindOf(pump).heightScale;
    pump->springSpeed = 2 * FX_ONE;
    pump->previousY = -1;
}

s32 BalloonPop_GetPumpVolume(const BalloonPopPump *pump)
{
    const s64 top = pump->rightX[0] - pump->leftX[0];
    const s64 bottom = pump->bottomRightX - pump->bottomLeftX;
    const s64 height = pump->rightY[0] + (pump->leftY[0] - pump->rightY[0]) / 2 - pump->bottomY;
    const s64 area = ((top + bottom) * height >> 12) / 2;
    return static_cast<s32>(area / 0x80000);
}

void BalloonPop_UpdatePump(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch)
{
    BalloonPopPump *pump = &game->pump;
    pump->stroke = 0;
    pump->touchX = touchX;
    pump->touchY = touchY;
    pump->held = held;
    pump->newTouch = newTouch;
    TryGrab(pump);
    if (held == 0) {
        Release(pump);
    }
    MovePump(pump);
    if (pump->swell > 0) {
        pump->swell = static_cast<s16>(pump->swell + 8 > 30 ? 30 : pump->swell + 8);
    }
    if (game->running == 0 || game->gameOver != 0 || pump->stroke < 1) {
        return;
    }
    bool bonus = false;
    if (pump->meter >= 800) {
        pump->meter = 0;
        pump->swell = 0;
        bonus = true;
    } else {
        pump->meter = pump->meter + pump->stroke > 800 ? 800 : pump->meter + pump->stroke;
        if (pump->meter == 800) {
            pump->swell = 8;
            pump->flashCounter = 0;
        }
    }
    pump->tint = (pump->meter * 3072 / 800 + 128) >> 8;
    const s32 air = BalloonPop_GetStrokeAir(static_cast<u32>(pump->kind), pump->stroke, bonus);
    BalloonPopAirRecord record;
    BalloonPop_MakeAirRecord(game, static_cast<u32>(game->balloonNumber), air, &record);
    BalloonPop_PushAirRecord(game, &record);
    BalloonPop_AddShot(game, &record);
    if (pump->stroke < 98) {
        pump->springSpeed = 2 * FX_ONE;
    } else {
        pump->springSpeed = pump->springSpeed + FX_ONE >= 17 * FX_ONE ? 17 * FX_ONE : pump->springSpeed + FX_ONE;
    }
}
