/*
 * Rolls a six-digit number on pairs of digit strips, and also keeps the plain digits of the
 * player's own total. A new value waits in newDigits; the per-frame run copies it to the targets
 * while the counter stands still, rolls the strips from the next run on and then pauses. Positions
 * go from 0 to 159, 16 to a digit, and are turned into screen heights for the two strips. The
 * numbers advance even without sprites, since the placement skips null strips.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite.h"
#include "game/system/text/text_sprite.h"

#include <cstring>

namespace {

constexpr s32 kRowY = 168;
constexpr u8 kTurn = 160; // ten digits of 16
constexpr u8 kRollStep = 23;
constexpr u8 kSettlePause = 15;

// One step of every digit, right to left: a digit passes its target once
// and stops on its second arrival, and only after the digit to its right
// has stopped. True when all six have.
bool RollCounter(BalloonPopCounter *counter)
{
    if (counter->settledCount > 6) {
        return true;
    }
    bool rightSettled = false;
    for (s32 n = BALLOON_POP_DIGITS - 1; n >= 0; n--) {
        bool settled = false;
        if (counter->delay[n] > 0) {
            counter->delay[n]--;
        } else if (counter->passes[n] > 1 && counter->position[n] == counter->target[n]) {
            settled = true;
        } else {
            const s32 p = counter->position[n];
            const s32 t = counter->target[n];
            s32 next = p + kRollStep;
            // A step seldom lands right on the target, so arrival means that the target lies from
            // p to p + 23, also across the wrap: a step from 150 to 173 reaches target 0 as 160.
            // With target 16, a units digit at 0 passes it on the first step and stops on the
            // eighth, coming from 1.
            if ((t >= p && p + kRollStep >= t) || (t + kTurn >= p && p + kRollStep >= t + kTurn)) {
                if (counter->passes[n] == 0) {
                    counter->passes[n] = 1;
                } else if (n == BALLOON_POP_DIGITS - 1 || rightSettled) {
                    counter->passes[n]++;
                    next = t;
                    counter->settledCount++;
                    // Returning here skips the store at the end of the loop, so the last digit's
                    // position has to be written first.
                    if (counter->settledCount > 5) {
                        counter->position[n] = static_cast<u8>(next);
                        return true;
                    }
                }
            }
            if (next >= kTurn) {
                next -= kTurn;
            }
            counter->position[n] = static_cast<u8>(next);
        }
        // A digit counts as settled from the run after its landing, so its left neighbour lands at
        // least one run later and circles on until then.
        rightSettled = settled;
    }
    return false;
}

constexpr s32 kScreenHeight = 192;
constexpr s32 kStripHeight = 80;

// A strip at (x, y), showing only the pieces that end on the lower screen:
// the host lays the upper screen just below it, where a piece past the
// bottom edge would otherwise appear.
void PlaceStrip(TextSprite *strip, s32 x, s32 y)
{
    if (strip == nullptr) {
        return;
    }
    TextSprite_SetPosition(strip, x, y);
    for (s32 k = 0; k < strip->pieceCount; k++) {
        const TextSpritePiece &piece = strip->pieces[k];
        // A piece ends where the next lower piece begins, or at 80 if none is lower. A piece
        // ending at 80 shows with the strip at 112, as 112 + 80 = 192, and is hidden at 113.
        s32 bottom = kStripHeight;
        for (s32 j = 0; j < strip->pieceCount; j++) {
            if (strip->pieces[j].y > piece.y && strip->pieces[j].y < bottom) {
                bottom = strip->pieces[j].y;
            }
        }
        if (piece.sprite != nullptr) {
            Sprite_SetDrawFlag(piece.sprite, y + bottom <= kScreenHeight ? 1 : 0);
        }
    }
}

// Takes the waiting value as the new target and rearms the digits. The delays from left to right
// are 10, 8, 6, 4, 2 and 0 runs, so the units digit starts first.
void StartCounterRoll(BalloonPopCounter *counter)
{
    for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
        counter->target[i] = counter->newDigits[i];
        counter->delay[i] = static_cast<u8>(10 - 2 * i);
        counter->passes[i] = 0;
    }
    counter->settledCount = 0;
}

} // namespace

// Zeroes the sprite pointers too, without deleting the sprites, so it belongs before any are made.
void BalloonPop_InitCounter(BalloonPopCounter *counter)
{
    std::memset(counter, 0, sizeof *counter);
    BalloonPop_PlaceCounterStrips(counter);
}

// Keeps the last six digits: 1234567 becomes 234567, and its 7 is stored as 7 * 16 = 112. A roll
// under way keeps the targets it started with.
void BalloonPop_SetCounterValue(BalloonPopCounter *counter, u32 total)
{
    u32 value = total % 1000000;
    for (s32 i = BALLOON_POP_DIGITS - 1; i >= 0; i--) {
        counter->newDigits[i] = static_cast<u8>(value % 10 * 16);
        value /= 10;
    }
}

// Tells whether the strips stand on the current targets, not whether a newer value waits in
// newDigits.
bool BalloonPop_IsCounterSettled(const BalloonPopCounter *counter)
{
    return std::memcmp(counter->position, counter->target, sizeof counter->position) == 0;
}

void BalloonPop_RunCounter(BalloonPopCounter *counter)
{
    if (counter->pause > 0) {
        counter->pause--;
        return;
    }
    // An idle counter takes the targets over again on each run. Position and target differ here
    // once that brought in a new value, and the roll begins.
    if (counter->state == 0) {
        if (BalloonPop_IsCounterSettled(counter)) {
            StartCounterRoll(counter);
            return;
        }
        counter->state = 1;
    }
    const bool settled = RollCounter(counter);
    BalloonPop_PlaceCounterStrips(counter);
    if (settled) {
        counter->pause = kSettlePause;
        counter->state = 0;
    }
}

// Two strips of the digits 0-9 a turn apart: one of them is always in the
// counter's row.
void BalloonPop_PlaceCounterStrips(BalloonPopCounter *counter)
{
    for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
        const s32 b = counter->position[i];
        s32 a;
        s32 second;
        // The strips stay 80 pixels apart and move down as b grows. One that is below the screen
        // is moved up by a turn of 160: strip B goes from 247 at b = 63 to 88 at b = 64, strip A
        // from 231 at 127 to 72 at 128.
        if (b < 64) {
            a = kRowY - (64 - b);
            second = kRowY - (64 - b - 80);
        } else if (b < 128) {
            a = kRowY - (64 - b);
            second = kRowY - (144 - b);
        } else {
            a = kRowY - (224 - b);
            second = kRowY - (144 - b);
        }
        counter->stripAY[i] = static_cast<s16>(a);
        counter->stripBY[i] = static_cast<s16>(second);
        const s32 x = counter->labelOffset + 6 + 6 * static_cast<s32>(i);
        PlaceStrip(counter->stripA[i], x, a);
        PlaceStrip(counter->stripB[i], x, second);
    }
}

void BalloonPop_DrawStillDigits(BalloonPopGame *game)
{
    BalloonPopCounter *counter = &game->counter;
    if (counter->stillShown != 0) {
        BalloonPop_DeleteStillDigits(game);
    }
    u32 total = game->ownTotal;
    for (s32 i = BALLOON_POP_DIGITS - 1; i >= 0; i--) {
        counter->stillDigits[i] = static_cast<u8>(total % 10);
        total /= 10;
    }
    // Set even when no sprite can be made yet, so that BalloonPop_NewCounterLabel knows to draw
    // the digits later.
    counter->stillShown = 1;
    BalloonPop_MakeStillDigitSprites(game);
}

void BalloonPop_DeleteStillDigits(BalloonPopGame *game)
{
    BalloonPop_DeleteStillDigitSprites(game);
    game->counter.stillShown = 0;
    std::memset(game->counter.stillDigits, 0, sizeof game->counter.stillDigits);
}
