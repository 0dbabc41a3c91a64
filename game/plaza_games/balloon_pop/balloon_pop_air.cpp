/*
 * Carries pumped air from a player's stroke to the balloon and keeps the balloon's size in step
 * with it. AddShot turns an air record into a shot that flies in from its sender's seat, and
 * UpdateShots moves it until its amount joins the balloon's pending air. On the way, at the ring,
 * the player's own shot takes its bonus and releases the oldest queued record as a message, so
 * that record has to be queued before the shot gets there. InflateStep then feeds pending air into
 * the balloon, and ZoomBalloon turns the total into a size.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Rows are player counts 2 to 4 and columns are size classes, in the same unit as the balloon's
// air.
const s32 kCapacity[3][3] = {
    { 6566, 8442, 10318 },
    { 8428, 10836, 13244 },
    { 9800, 12600, 15400 },
};

// Zoom gained by a full balloon of each size class, on top of the 768 an empty one has: class 0
// ends at 4352 + 768 = 5120.
const s32 kGrowth[3] = { 4352, 5888, 7424 };

struct ShotStart {
    s16 x;
    s16 y;
    u8 animation;
    u8 palette;   // the seat's player colours
    u8 direction; // 0 down, 1 left, 2 up, 3 right
};

// By player count (2-4) and seat.
const ShotStart kShotStarts[3][4] = {
    { { 128, 208, 7, 2, 2 }, { 128, -16, 10, 1, 0 } },
    { { 128, 208, 7, 2, 2 }, { -16, 96, 9, 3, 3 }, { 272, 96, 8, 1, 1 } },
    { { 128, 208, 7, 2, 2 }, { -16, 96, 9, 4, 3 }, { 128, -16, 10, 1, 0 }, { 256, 96, 8, 3, 1 } },
};
constexpr u32 SHOT_PRIORITY = 20;

const s32 kBonusScale[4] = { 4096, 6144, 2560, 8192 };

s32 DistanceToRing(u8 direction, s32 x, s32 y)
{
    switch (direction) {
    case 0:
        return 28 - y;
    case 1:
        return x - 204;
    case 2:
        return y - 164;
    default:
        return 52 - x;
    }
}

bool Arrived(u8 direction, s32 x, s32 y)
{
    switch (direction) {
    case 0:
        return y > 74;
    case 1:
        return x <= 151;
    case 2:
        return y <= 113;
    default:
        return x > 104;
    }
}

s32 ApplyBonus(s32 amount, u32 kind)
{
    switch (kind) {
    case 1:
        return amount * 2;
    case 2:
        return amount / 2;
    case 3:
        return amount * 3;
    default:
        return amount;
    }
}

u32 MoveShot(BalloonPopGame *game, BalloonPopShot *shot)
{
    static const s32 kStep[4][2] = { { 0, 5 }, { -5, 0 }, { 0, -5 }, { 5, 0 } };
    const s32 before = DistanceToRing(shot->direction, shot->x, shot->y);
    shot->x += kStep[shot->direction][0];
    shot->y += kStep[shot->direction][1];
    const s32 after = DistanceToRing(shot->direction, shot->x, shot->y);
    // The shot shrinks towards the ring and grows again behind it to a size that shows its bonus.
    // At distance 13 the scale is 13 * 4096 / 14 = 3803; 13 past the ring with kind 3 it is 8192 *
    // 13 / 14 = 7606.
    if (after >= 0 && after <= 13) {
        shot->scale = after * 4096 / 14;
    } else if (after < 0 && after >= -13) {
        shot->scale = kBonusScale[shot->bonusKind & 3] * -after / 14;
    }
    if (shot->scale < 1024) {
        shot->scale = 1024;
    }
    BalloonPopMark_Place(&shot->mark, shot->x, shot->y);
    BalloonPopMark_SetScale(&shot->mark, shot->scale);
    // Other players' shots keep the bonus kind from their record. The start distances 44, 52 and
    // 68 are not multiples of the step of 5, so no shot stops exactly on 0, which would meet this
    // test twice.
    if (shot->sender == game->ownId && before >= 0 && after <= 0) {
        u32 item = 0;
        const u32 kind = BalloonPop_FindRingItemAtSeat(game, &item);
        shot->bonusKind = static_cast<u8>(kind);
        shot->amount = ApplyBonus(shot->amount, kind);
        // The queued record must get the bonus before it is popped below, since the message is
        // made from it.
        BalloonPop_ApplyBonusToQueue(game, kind);
        if (kind != 0) {
            BalloonPop_SetRingItemState(&game->ring.items[item], 3);
        }
        if (const BalloonPopAirRecord *record = BalloonPop_PopAirRecord(game)) {
            BalloonPop_QueueAirMessage(game, record);
        }
    }
    return Arrived(shot->direction, shot->x, shot->y) ? 1 : 0;
}

} // namespace

u32 BalloonPop_GetPresentIndex(const BalloonPopGame *game, u32 linkId)
{
    for (u32 i = 0; i < game->count && i < 4; i++) {
        if (game->presentIds[i] == linkId) {
            return i;
        }
    }
    return 4;
}

// Seats are relative to the viewer: the own player is 0 and the rest follow in table order. With
// four players, own index 3 and other index 0 stand at places 1 and 0, giving (0 + 4 - 1) % 4 = 3.
// An unknown id also gives 0.
u32 BalloonPop_GetSeat(const BalloonPopGame *game, u32 linkId)
{
    static const u8 kOrder[3][4] = { { 0, 1 }, { 0, 2, 1 }, { 0, 3, 1, 2 } };
    const u32 own = BalloonPop_GetPresentIndex(game, game->ownId);
    const u32 other = BalloonPop_GetPresentIndex(game, linkId);
    if (game->count < 2 || game->count > 4 || own >= game->count || other >= game->count) {
        return 0;
    }
    const u8 *order = kOrder[game->count - 2];
    u32 f = 0;
    u32 b = 0;
    for (u32 i = 0; i < game->count; i++) {
        if (order[i] == own) {
            f = i;
        }
        if (order[i] == other) {
            b = i;
        }
    }
    return (b + game->count - f) % game->count;
}

u32 BalloonPop_GetSizeClass(u32 balloonNumber)
{
    return balloonNumber <= 4 ? 0 : balloonNumber <= 9 ? 1 : 2;
}

s32 BalloonPop_GetCapacity(u32 count, u32 sizeClass)
{
    if (count < 2 || count > 4 || sizeClass > 2) {
        return 0;
    }
    return kCapacity[count - 2][sizeClass];
}

// Air grows by 10 a point and then jumps: 97 gives 970, 98 or more gives 1200 before the
// percentage. Kind 1 with the bonus makes 1200 * 125 / 100 = 1500, plus a quarter, 1875.
s32 BalloonPop_GetStrokeAir(u32 kind, s32 stroke, bool bonus)
{
    static const s32 kPercent[3] = { 100, 125, 88 };
    const s32 percent = kPercent[kind <= 2 ? kind : 0];
    s32 air = (stroke < 98 ? stroke * 10 : 1200) * percent / 100;
    if (bonus) {
        air = air / 4 + air;
    }
    return air;
}

// The best stroke times the largest ring bonus: 1875 * 3 = 5625.
s32 BalloonPop_GetMaxAir()
{
    return BalloonPop_GetStrokeAir(1, 98, true) * 3;
}

u32 BalloonPop_IsHost(const BalloonPopGame *game)
{
    return game->hostElected != 0 && game->host == game->ownId ? 1 : 0;
}

void BalloonPop_NewBalloon(BalloonPopGame *game, u32 sizeClass)
{
    BalloonPopBalloon *balloon = &game->balloon;
    std::memset(balloon, 0, sizeof *balloon);
    balloon->capacity = BalloonPop_GetCapacity(game->count, sizeClass);
    balloon->sizeClass = static_cast<s32>(sizeClass <= 2 ? sizeClass : 0);
    balloon->shown = 1;
    balloon->showLayer = 1;
    BalloonPop_LoadBalloonLayer(game, static_cast<u32>(balloon->sizeClass));
    s32 x;
    s32 y;
    BalloonPop_ZoomBalloon(balloon, game->count, &x, &y);
    BalloonPop_ScheduleBalloonZoom(game, x, y);
}

void BalloonPop_ClearBalloon(BalloonPopGame *game)
{
    BalloonPop_ClearBalloonLayer(game);
    game->balloon.shown = 0;
    game->balloon.hideLayer = 1;
}

// Moves one share of the pending air into the balloon per call. With 100 pending and a share of
// 16, six calls take 16 and a seventh takes the last 4.
void BalloonPop_InflateStep(BalloonPopBalloon *balloon)
{
    if (balloon->pending == 0) {
        return;
    }
    const s32 step = balloon->pending < balloon->share ? balloon->pending : balloon->share;
    // A share of 0 (less than six pending) still lets the last air in.
    const s32 taken = step > 0 ? step : balloon->pending;
    balloon->pending -= taken;
    balloon->air = static_cast<s32>(std::min<s64>(static_cast<s64>(balloon->air) + taken, INT32_MAX));
}

void BalloonPop_ZoomBalloon(BalloonPopBalloon *balloon, u32 count, s32 *xZoom, s32 *yZoom)
{
    const s32 capacity = BalloonPop_GetCapacity(count, static_cast<u32>(balloon->sizeClass));
    const s64 b = capacity > 0 ? static_cast<s64>(balloon->air) * kGrowth[balloon->sizeClass] / capacity : 0;
    s64 y = b + 768;
    s64 x = b + 768;
    // Above 4096 the width grows faster than the height; 3328 is 4096 - 768, so the change sets in
    // without a jump. A full class 0 balloon has b = 4352, which gives y = 5120 and x = 5120 +
    // 1126 = 6246.
    if (x > 4096) {
        x += ((b - 3328) * 4506) >> 12;
    }
    *xZoom = static_cast<s32>(x);
    *yZoom = static_cast<s32>(y);
    if (balloon->pending == 0) {
        balloon->shake = 0;
        return;
    }
    const u32 r = Random_Next();
    const s32 t = balloon->shakeToggle;
    balloon->shakeToggle ^= 1;
    // The sign alternates from call to call and the size is 1 to 8, so the balloon shakes to both
    // sides and never rests while air is pending.
    balloon->shake = (t & 1) != 0 ? -static_cast<s32>(r % 8) - 1 : static_cast<s32>(r % 8) + 1;
}

s32 BalloonPop_AddAirToBalloon(BalloonPopGame *game, s32 amount, u32 sender)
{
    BalloonPopBalloon *balloon = &game->balloon;
    // Held below 2^31 whatever a peer's screen sends: nothing here wraps.
    const auto add = [amount](s32 value) {
        return static_cast<s32>(std::clamp<s64>(static_cast<s64>(value) + amount, 0, INT32_MAX));
    };
    balloon->pending = add(balloon->pending);
    // Taken from the whole pending amount, so air that arrives during a fill is spread out again
    // together with the rest.
    balloon->share = balloon->pending / 6;
    s32 &seatAir = balloon->airBySeat[BalloonPop_GetSeat(game, sender) & 3];
    seatAir = add(seatAir);
    if (sender == game->ownId) {
        game->ownTotal += static_cast<u32>(amount);
        BalloonPop_SetCounterValue(&game->counter, game->ownTotal);
    }
    return balloon->pending;
}

s32 BalloonPop_GetFillPercent(const BalloonPopGame *game)
{
    // Capacity is 0 for an unsupported player count. The result can pass 100, as air is not capped
    // at capacity.
    if (game->balloon.capacity == 0) {
        return 0;
    }
    return static_cast<s32>(static_cast<s64>(game->balloon.air) * 100 / game->balloon.capacity);
}

// Returns the moves that bring the shot close to the ring, 8 for a distance of 44, or 0 when no
// slot is free or the player count is out of range. The 25 hidden frames of an own shot are not
// included.
u32 BalloonPop_AddShot(BalloonPopGame *game, const BalloonPopAirRecord *record)
{
    BalloonPopShot *shot = nullptr;
    for (BalloonPopShot &s : game->shots) {
        if (s.active == 0) {
            shot = &s;
            break;
        }
    }
    if (shot == nullptr || game->count < 2 || game->count > 4) {
        return 0;
    }
    std::memset(shot, 0, sizeof *shot);
    const ShotStart &start = kShotStarts[game->count - 2][BalloonPop_GetSeat(game, record->sender) & 3];
    shot->sender = record->sender;
    shot->balloonNumber = record->balloonNumber;
    shot->amount = record->amount;
    shot->bonusKind = record->bonusKind;
    shot->direction = start.direction;
    shot->x = start.x;
    shot->y = start.y;
    shot->scale = 4096;
    const bool own = record->sender == game->ownId;
    if (own) {
        // The own shot leaves the pump as a puff first.
        shot->hiddenFrames = 25;
        BalloonPop_SpawnPuff(game, record->baseAmount);
    }
    BalloonPopMark_Make(&shot->mark, start.x, start.y, start.animation, start.palette);
    BalloonPopMark_Show(&shot->mark, !own);
    BalloonPop_AddMarkSprite(game, &shot->mark, SHOT_PRIORITY);
    if (shot->mark.sprite != nullptr) {
        const FixedVec3 scale = { shot->scale, shot->scale, 1 << 12 };
        Sprite_SetAffineScaleAndMode(shot->mark.sprite, &scale, 2);
    }
    shot->active = 1;
    const u32 frames = static_cast<u32>(DistanceToRing(start.direction, start.x, start.y) / 5);
    BalloonPop_ShowPickupSign(game, record->bonusKind, record->sender, frames);
    return frames;
}

void BalloonPop_UpdateShots(BalloonPopGame *game)
{
    for (BalloonPopShot &shot : game->shots) {
        if (shot.active == 0) {
            continue;
        }
        if (shot.hiddenFrames >= 1) {
            if (--shot.hiddenFrames == 0) {
                BalloonPopMark_Show(&shot.mark, true);
            }
            continue;
        }
        if (MoveShot(game, &shot) == 0) {
            continue;
        }
        // Air that arrives while no balloon is active or after the game is over is dropped, but
        // the shot is removed all the same.
        if (game->balloonActive != 0 && game->gameOver == 0) {
            BalloonPop_AddAirToBalloon(game, shot.amount, shot.sender);
        }
        // The mark goes before the slot is released, because AddShot clears a free slot and would
        // lose it.
        BalloonPopMark_Delete(&shot.mark);
        shot.active = 0;
    }
}

void BalloonPop_MakeAirRecord(const BalloonPopGame *game, u32 balloonNumber, s32 amount, BalloonPopAirRecord *record)
{
    std::memset(record, 0, sizeof *record);
    record->sender = static_cast<u8>(game->ownId);
    record->balloonNumber = static_cast<u16>(balloonNumber);
    record->baseAmount = amount;
    record->amount = amount;
}

u32 BalloonPop_PushAirRecord(BalloonPopGame *game, const BalloonPopAirRecord *record)
{
    // At most 8 records wait at once, and a full queue refuses the new one. The counters run on
    // past the queue size; the modulo picks the slot.
    if (game->airWrite - game->airRead > 7) {
        return 0;
    }
    game->airQueue[game->airWrite % BALLOON_POP_AIR_QUEUE] = *record;
    game->airWrite++;
    return 1;
}

// The pointer leads into the queue itself, so it is good only until a later push reuses the slot.
const BalloonPopAirRecord *BalloonPop_PopAirRecord(BalloonPopGame *game)
{
    if (game->airRead >= game->airWrite) {
        return nullptr;
    }
    return &game->airQueue[game->airRead++ % BALLOON_POP_AIR_QUEUE];
}

void BalloonPop_ApplyBonusToQueue(BalloonPopGame *game, u32 kind)
{
    if (kind == 0 || kind > 3) {
        return;
    }
    for (s32 i = game->airRead; i < game->airWrite; i++) {
        BalloonPopAirRecord &record = game->airQueue[i % BALLOON_POP_AIR_QUEUE];
        // Only the oldest record without a bonus is changed. Working from baseAmount keeps one
        // bonus from stacking on another: 970 with kind 2 becomes 485.
        if (record.bonusApplied == 0) {
            record.bonusKind = static_cast<u8>(kind);
            record.bonusApplied = 1;
            record.amount = ApplyBonus(record.baseAmount, kind);
            return;
        }
    }
}
