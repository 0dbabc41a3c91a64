/*
 * Animates the burst of the balloon, the row of queued balloon icons and the signs for other
 * players' pickups. A pop turns the air each seat brought into flying pieces, clears the balloon's
 * state and bursts the front icon. The per-frame runs then move the pieces, slide the icons along
 * and take the signs through their steps. Icons and signs are small state machines in fixed arrays
 * whose entries are used again. Angles, radii and sign positions are fixed point, with 4096 to one
 * degree or pixel.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite.h"
#include "fx/fx.h"
#include "game/sound/sound.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr s32 kOne = 1 << 12;
constexpr u32 SE_POP = 1404;
constexpr u32 SE_QUEUE_WARNING = 1406;
constexpr u32 SE_PICKUP = 1403;
constexpr u32 ANIM_FLASH = 33;
constexpr u32 ANIM_SKIN = 11;
constexpr u32 ANIM_FRAGMENT = 28;
constexpr u32 ANIM_QUEUE_BURST = 6;
constexpr s32 kCentreX = 128;
constexpr s32 kCentreY = 96;
// This is the distance from the centre to a corner of the screen, from 128 across and 96 down, so
// a piece at the limit is at a corner or outside.
constexpr s32 kRadiusLimit = 0xA0000; // 160 pixels
constexpr s32 kWarningPercent = 76;
constexpr s32 kQueueY = 32;

// By player count (2-4) and seat.
const u8 kConfettiAnimation[3][4] = { { 22, 23 }, { 22, 24, 23 }, { 22, 21, 23, 24 } };
const u8 kSeatPalette[3][4] = { { 2, 1 }, { 2, 3, 1 }, { 2, 4, 1, 3 } };
// Index into kSpots: with three players, seat 1 takes spot 2 at (52, 96).
const u8 kSeatSpotOf[3][4] = { { 0, 1 }, { 0, 2, 3 }, { 0, 2, 1, 3 } };
const s16 kSpots[4][2] = { { 128, 164 }, { 128, 28 }, { 52, 96 }, { 204, 96 } };
const u8 kSkinPalette[3] = { 6, 8, 7 };

// Three animations belong to a kind, and kinds count from 1, so they begin at 12, 15 and 18. Kind
// 0 must be turned away before this.
u32 SignAnimation(u32 kind)
{
    return 12 + (kind - 1) * 3;
}

// The clamp gives a count of 0 or 1 the two-player row and keeps the table index within 0 to 2.
u32 CountRow(const BalloonPopGame *game)
{
    return std::clamp<u32>(game->count, 2, 4) - 2;
}

// Starts a piece near the centre with random polar motion: a radius of 2 to just under 4 pixels
// that grows by 2 to just under 6 a frame, a whole angle from 0 to 359 degrees and a life of 20 to
// 34 frames.
void LaunchPiece(BalloonPopGame *game, BalloonPopPiece *piece, u32 animation, u32 palette, u32 priority,
    s32 extraSpeed)
{
    BalloonPopMark_Make(&piece->mark, kCentreX, kCentreY, animation, palette);
    BalloonPopMark_Show(&piece->mark, true);
    BalloonPop_AddMarkSprite(game, &piece->mark, priority);
    piece->radius = (Random_Next() & 0x1FFF) | 0x2000;
    piece->radiusSpeed = (Random_Next() & 0x3FFF) + 0x2000;
    piece->angle = static_cast<s32>(Random_Next() % 360) * kOne;
    piece->angleSpeed = static_cast<s32>(Random_Next()) + extraSpeed;
    piece->life = static_cast<s16>(Random_Next() % 15 + 20);
}

// Confetti in proportion to the air each player brought: computed in 64
// bits against the air this screen holds, and never past the 36 slots.
void MakeExplosion(BalloonPopGame *game)
{
    BalloonPopExplosion *explosion = &game->explosion;
    const BalloonPopBalloon &balloon = game->balloon;
    const s64 total = static_cast<s64>(balloon.air) + balloon.pending;
    const u32 row = CountRow(game);
    u32 next = 0;
    for (u32 j = 0; j < game->count && j < 4 && total > 0; j++) {
        const u32 seat = BalloonPop_GetSeat(game, game->presentIds[j]) & 3;
        const s64 share = std::max<s64>(balloon.airBySeat[seat], 0);
        // With 300 and 100 out of a total of 400, the seats get 300 * 36 / 400 = 27 pieces and 9.
        // The division rounds down, so some slots can stay empty; the loop's test for a total
        // above 0 keeps it from dividing by zero.
        const s64 wanted = share * BALLOON_POP_CONFETTI / total;
        for (s64 n = 0; n < wanted && next < BALLOON_POP_CONFETTI; n++) {
            LaunchPiece(game, &explosion->pieces[next++], kConfettiAnimation[row][seat], 5, 12, 10 * kOne);
        }
    }
    for (u32 i = BALLOON_POP_CONFETTI; i < BALLOON_POP_FRAGMENTS_END; i++) {
        LaunchPiece(game, &explosion->pieces[i], ANIM_FRAGMENT + Random_Next() % 3, 0, 14, 16 * kOne);
    }
    const u32 skin = kSkinPalette[std::clamp<s32>(balloon.sizeClass, 0, 2)];
    for (u32 i = BALLOON_POP_FRAGMENTS_END; i < BALLOON_POP_PIECES; i++) {
        LaunchPiece(game, &explosion->pieces[i], ANIM_SKIN, skin, 13, 16 * kOne);
    }
}

// An animation nobody sees has ended.
bool AnimationEnded(const BalloonPopMark *mark)
{
    return mark->sprite == nullptr || !Sprite_IsAnimating(mark->sprite);
}

// Slot 0 is the front of the queue at x 72; the slots behind it follow to the left at 56, 40 and
// so on.
s32 QueueX(u32 slot)
{
    return 72 - static_cast<s32>(slot) * 16;
}

// State 1 waits, 2 has given its warning and 3 is bursting. Moving to 2 makes the warning sound
// play once per balloon; BalloonPop_BurstQueueIcon sets 3.
void UpdateFrontIcon(BalloonPopGame *game, BalloonPopQueueIcon *icon)
{
    if (icon->state == 1) {
        if (BalloonPop_GetFillPercent(game) >= kWarningPercent) {
            icon->state = 2;
            BalloonPopMark_SetAnimation(&icon->mark, icon->sizeClass + 3u);
            Sound_PlayEffect(SE_QUEUE_WARNING);
        }
        return;
    }
    if (icon->state != 3 || !AnimationEnded(&icon->mark)) {
        return;
    }
    // The burst icon is used again for the next balloon not yet in the row: with numbers from n
    // on, the front's n becomes n + BALLOON_POP_QUEUE_ICONS.
    icon->balloonNumber = static_cast<s16>(icon->balloonNumber + BALLOON_POP_QUEUE_ICONS);
    icon->sizeClass = static_cast<u8>(BalloonPop_GetIconSizeClass(icon->balloonNumber));
    icon->state = 1;
    BalloonPopMark_SetAnimation(&icon->mark, icon->sizeClass);
    // Puts it past the left edge, from where BalloonPop_RunQueueIcons slides it in.
    BalloonPopMark_Place(&icon->mark, -8, kQueueY);
    for (BalloonPopQueueIcon &other : game->queueIcons) {
        // The front slot goes to the back and the others move up by one, so exactly one icon is in
        // slot 0 again.
        other.slot = other.slot == 0 ? BALLOON_POP_QUEUE_ICONS - 1 : other.slot - 1;
    }
}

void SignTakePosition(BalloonPopGame *, BalloonPopPickupSign *sign)
{
    sign->x = sign->sign.x;
    sign->y = sign->sign.y;
    sign->step = 1;
}

// The sign is shown once the delay is over. It starts 96 pixels above its rest and falls 8 a
// frame, so it lands on the 12th; the clamp sets it exactly on restingY.
void SignFall(BalloonPopGame *, BalloonPopPickupSign *sign)
{
    if (sign->delay > 0) {
        sign->delay--;
        return;
    }
    BalloonPopMark_Show(&sign->sign, true);
    sign->y += 8 * kOne;
    if (sign->y >= sign->restingY * kOne) {
        sign->y = sign->restingY * kOne;
        sign->step = 2;
    }
}

// Takes one frame: it puts the flash 32 pixels above the sign, switches the sign to the third
// animation of its kind and sets the 8 frames that SignBlink counts down.
void SignFlash(BalloonPopGame *, BalloonPopPickupSign *sign)
{
    BalloonPopMark_PlaceFx(&sign->flash, sign->x, sign->y - 32 * kOne);
    BalloonPopMark_SetAnimation(&sign->flash, ANIM_FLASH);
    BalloonPopMark_Show(&sign->flash, true);
    Sound_PlayEffect(SE_PICKUP);
    BalloonPopMark_SetAnimation(&sign->sign, SignAnimation(sign->kind) + 2);
    sign->frames = 8;
    sign->step = 3;
}

// At 4 frames left the flash animation is moved on by 4 frames; at 0 the flash is hidden and the
// sign goes back to its first animation.
void SignBlink(BalloonPopGame *, BalloonPopPickupSign *sign)
{
    sign->frames--;
    if (sign->frames == 4) {
        BalloonPopMark_Advance(&sign->flash, 4 * kOne);
    }
    if (sign->frames == 0) {
        BalloonPopMark_Show(&sign->flash, false);
        BalloonPopMark_SetAnimation(&sign->sign, SignAnimation(sign->kind));
        sign->step = 4;
    }
}

// The 12th step of 8 brings the sign 96 pixels above its rest, the first position beyond the limit
// of 95. Clearing active gives the entry back for another pickup.
void SignRise(BalloonPopGame *, BalloonPopPickupSign *sign)
{
    sign->y -= 8 * kOne;
    if (sign->y < (sign->restingY - 95) * kOne) {
        BalloonPopMark_Show(&sign->sign, false);
        sign->step = 0;
        sign->active = 0;
    }
}

using SignStep = void (*)(BalloonPopGame *, BalloonPopPickupSign *);
// Indexed by step, so the order must match the numbers that the functions store there.
const SignStep kSignSteps[] = { SignTakePosition, SignFall, SignFlash, SignBlink, SignRise };

} // namespace

// Returns 0 and changes nothing while an earlier explosion is still flying, and 1 when a new one
// has begun.
u32 BalloonPop_StartExplosion(BalloonPopGame *game)
{
    BalloonPopExplosion *explosion = &game->explosion;
    if (explosion->active != 0) {
        return 0;
    }
    // Removes old marks and zeroes the slots. Confetti slots that then stay unused have made at 0,
    // and BalloonPop_RunExplosion skips them.
    BalloonPop_DeleteExplosion(game);
    // Must run before the air values are cleared below, because the confetti shares are worked out
    // from them.
    MakeExplosion(game);
    BalloonPop_ClearBalloon(game);
    BalloonPop_BurstQueueIcon(game);
    game->balloonActive = 0;
    game->balloon.air = 0;
    game->balloon.pending = 0;
    std::memset(game->balloon.airBySeat, 0, sizeof game->balloon.airBySeat);
    Sound_PlayEffect(SE_POP);
    explosion->active = 1;
    return 1;
}

void BalloonPop_RunExplosion(BalloonPopGame *game)
{
    BalloonPopExplosion *explosion = &game->explosion;
    if (explosion->active == 0) {
        return;
    }
    // Stays false once no piece has life left. The longest life is 34 frames, so the explosion
    // ends on its 35th run at the latest.
    bool moved = false;
    for (BalloonPopPiece &piece : explosion->pieces) {
        if (piece.mark.made == 0) {
            continue;
        }
        if (piece.life <= 0) {
            BalloonPopMark_Delete(&piece.mark);
            continue;
        }
        piece.angle += piece.angleSpeed;
        piece.radius = std::min(piece.radius + piece.radiusSpeed, kRadiusLimit);
        // Angle 0 points up and angles grow clockwise, as the sine moves x and the cosine is taken
        // from y. The shift turns the product into whole pixels.
        const s32 x = kCentreX + (FX_Mul(Math_SinDegreesFx(piece.angle), piece.radius) >> 12);
        const s32 y = kCentreY - (FX_Mul(Math_CosDegreesFx(piece.angle), piece.radius) >> 12);
        BalloonPopMark_Place(&piece.mark, x, y);
        piece.life--;
        moved = true;
    }
    if (!moved) {
        explosion->active = 0;
    }
}

// The marks have to be deleted before the memset wipes them. Clearing the block also resets
// active, which ends an explosion in flight.
void BalloonPop_DeleteExplosion(BalloonPopGame *game)
{
    for (BalloonPopPiece &piece : game->explosion.pieces) {
        BalloonPopMark_Delete(&piece.mark);
    }
    std::memset(&game->explosion, 0, sizeof game->explosion);
}

// Balloons 0 to 4 are class 0, 5 to 9 class 1 and later ones class 2.
u32 BalloonPop_GetIconSizeClass(s32 balloonNumber)
{
    return balloonNumber <= 4 ? 0 : balloonNumber <= 9 ? 1 : 2;
}

// Overwrites the icons without deleting their marks, so earlier ones must be freed first.
void BalloonPop_InitQueueIcons(BalloonPopGame *game)
{
    for (u32 i = 0; i < BALLOON_POP_QUEUE_ICONS; i++) {
        BalloonPopQueueIcon *icon = &game->queueIcons[i];
        std::memset(icon, 0, sizeof *icon);
        icon->slot = static_cast<u8>(i);
        icon->balloonNumber = static_cast<s16>(i);
        icon->sizeClass = static_cast<u8>(BalloonPop_GetIconSizeClass(icon->balloonNumber));
        icon->state = 1;
        BalloonPopMark_Make(&icon->mark, QueueX(i), kQueueY, icon->sizeClass, 0);
        BalloonPopMark_Show(&icon->mark, true);
        BalloonPopMark_Advance(&icon->mark, static_cast<s32>(i) * 4 * kOne);
    }
}

void BalloonPop_RunQueueIcons(BalloonPopGame *game)
{
    for (BalloonPopQueueIcon &icon : game->queueIcons) {
        if (icon.mark.made == 0) {
            continue;
        }
        const s32 target = QueueX(icon.slot);
        const s32 x = BalloonPopMark_X(&icon.mark);
        if (x < target) {
            // Moves 2 pixels a frame and stops at the target: after the queue advances, an icon at
            // 56 reaches 72 in 8 frames.
            BalloonPopMark_Place(&icon.mark, std::min(x + 2, target), kQueueY);
        }
        if (icon.slot == 0) {
            UpdateFrontIcon(game, &icon);
        }
    }
}

// Starts the burst of the front icon. The queue moves up later, when UpdateFrontIcon finds the
// animation ended.
void BalloonPop_BurstQueueIcon(BalloonPopGame *game)
{
    for (BalloonPopQueueIcon &icon : game->queueIcons) {
        if (icon.mark.made != 0 && icon.slot == 0) {
            icon.state = 3;
            BalloonPopMark_SetAnimation(&icon.mark, ANIM_QUEUE_BURST);
            return;
        }
    }
}

void BalloonPop_FreeQueueIcons(BalloonPopGame *game)
{
    for (BalloonPopQueueIcon &icon : game->queueIcons) {
        BalloonPopMark_Delete(&icon.mark);
    }
}

// The marks are made once with placeholder settings; BalloonPop_ShowPickupSign sets the kind's
// animation and the seat's palette for each use.
void BalloonPop_NewPickupSigns(BalloonPopGame *game)
{
    for (BalloonPopPickupSign &sign : game->signs) {
        std::memset(&sign, 0, sizeof sign);
        BalloonPopMark_Make(&sign.sign, 0, 0, SignAnimation(1), 2);
        BalloonPopMark_Make(&sign.flash, 0, 0, ANIM_FLASH, 0);
    }
}

// Kinds outside 1-3 (a peer's record) show no sign.
void BalloonPop_ShowPickupSign(BalloonPopGame *game, u32 kind, u32 sender, u32 frames)
{
    if (kind == 0 || kind > 3 || sender == game->ownId) {
        return;
    }
    BalloonPopPickupSign *sign = nullptr;
    for (BalloonPopPickupSign &s : game->signs) {
        if (s.active == 0) {
            sign = &s;
            break;
        }
    }
    // With all signs busy, this pickup is not shown.
    if (sign == nullptr) {
        return;
    }
    const u32 row = CountRow(game);
    const u32 seat = BalloonPop_GetSeat(game, sender) & 3;
    const s16 *spot = kSpots[kSeatSpotOf[row][seat]];
    sign->sign.palette = kSeatPalette[row][seat];
    if (sign->sign.sprite != nullptr) {
        Sprite_SetExplicitPaletteFromBase(sign->sign.sprite, sign->sign.palette);
    }
    BalloonPopMark_SetAnimation(&sign->sign, SignAnimation(kind));
    // A spot at height 28 gives a rest at 4 and a start 96 pixels higher, at -92.
    sign->restingY = static_cast<s16>(spot[1] - 24);
    BalloonPopMark_Place(&sign->sign, spot[0], sign->restingY - 96);
    sign->kind = static_cast<u8>(kind);
    // Takes off the 12 frames of the fall: 30 gives a delay of 18 and a landing on the 30th run.
    // Values below 12 come out negative after the narrowing, and the fall starts at once.
    sign->delay = static_cast<s16>(std::min<u32>(frames, 0x7FFF) - 12);
    sign->step = 0;
    sign->active = 1;
}

void BalloonPop_RunPickupSigns(BalloonPopGame *game)
{
    for (BalloonPopPickupSign &sign : game->signs) {
        if (sign.active == 0) {
            continue;
        }
        // Step 0 goes on to step 1 in the same frame, so the delay counts from the first run.
        if (sign.step == 0) {
            SignTakePosition(game, &sign);
        }
        kSignSteps[sign.step](game, &sign);
        if (sign.sign.made != 0) {
            // The mask drops the fraction and so rounds down to whole pixels, for heights above
            // the screen as well.
            BalloonPopMark_PlaceFx(&sign.sign, sign.x & ~(kOne - 1), sign.y & ~(kOne - 1));
        }
    }
}

void BalloonPop_FreePickupSigns(BalloonPopGame *game)
{
    for (BalloonPopPickupSign &sign : game->signs) {
        BalloonPopMark_Delete(&sign.sign);
        BalloonPopMark_Delete(&sign.flash);
    }
}
