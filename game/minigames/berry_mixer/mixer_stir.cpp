/*
 * Turns touches on the pot into drag reports and steps the pot's spin, phases, mistakes, bonus and
 * asked direction from the players' reports. MixerTouch_Update measures a drag,
 * MixerTouch_WriteReport packs it, and MixerPlay_Step reads such reports from MixerShared through
 * its slots table. Results gather in MixerPlayState, which MixerPlay_Init must set up first, and
 * are copied from there into a MixerStirState. A running step clears the events of the one before,
 * so the state has to be written or merged between two steps.
 */
#include "game/minigames/berry_mixer/mixer_rules.h"

#include "fx/fx.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by phase, like the next two tables: after phase 0 the same drag gives less speed,
// friction grows and the direction is chosen anew sooner.
const s32 kSpeedGain[3] = { 8, 7, 7 };
const s32 kFriction[3] = { 64, 72, 80 };
const s32 kDirectionTimerBase[3] = { 150, 120, 90 };
constexpr s32 kCentreRadius = 15;
constexpr s32 kBonusSpread = 32;
// Drag deltas are scaled by 160, so the smallest magnitude that passes is 640, a delta of 4.
constexpr u32 kBonusDrag = 600;

u32 PhaseIndex(u32 phase)
{
    return phase > 2 ? 2 : phase;
}

bool IsTopSpeed(s32 speed, u32 phase)
{
    // Phase 2 has no top speed: full speed there neither spills nor breaks a bonus streak.
    return std::abs(speed) >= MIXER_SPEED_MAX && phase != 2;
}

bool IsWrongWay(s32 speed, u32 direction)
{
    return (direction == 0 && speed < 0) || (direction == 1 && speed > 0);
}

// 1 when the stirring has ended.
u32 UpdatePhase(MixerPlayState *play)
{
    if (play->phaseTimer > 2) {
        return 1;
    }
    // phaseFrames grows by one a step and restarts at 0, so the equality cannot be jumped over.
    // Enough turns end a phase early.
    if (play->phaseFrames == static_cast<s32>(MIXER_PHASE_FRAMES) || play->rotations >= MIXER_PHASE_TURNS) {
        play->phaseTimer++;
        play->phaseFrames = 0;
        // Returning here leaves phase at 2 when the third phase ends.
        if (play->phaseTimer > 2) {
            return 1;
        }
        play->phase = play->phaseTimer;
        play->rotations = 0;
    }
    // The gauge drops from 31 over the last 60 frames or the last 5 turns, whichever gives less:
    // 30 frames left give 15, 2 turns left give 12, so it shows 12.
    const s32 left = static_cast<s32>(MIXER_PHASE_FRAMES) - play->phaseFrames;
    const s32 a = left > 60 ? 31 : left * 31 / 60;
    const s32 turnsLeft = static_cast<s32>(MIXER_PHASE_TURNS) - static_cast<s32>(play->rotations);
    const s32 b = turnsLeft > 5 ? 31 : turnsLeft * 31 / 5;
    play->gauge = a < b ? a : b;
    play->phaseFrames++;
    return 0;
}

// Averages the signed drags, adds the result to the speed, applies friction and turns the pot. A
// touch near the centre counts half and one outside the pot nothing; either clears fullEffect,
// which UpdateBonus needs.
void UpdateSpeed(MixerPlayState *play, const MixerShared *shared, u32 playerCount)
{
    play->fullEffect = 1;
    s32 sum = 0;
    for (u32 i = 0; i < playerCount; i++) {
        const u32 id = shared->slots[i];
        if (id >= MIXER_PLAYERS_MAX) {
            continue;
        }
        const MixerTouchReport &touch = shared->players[id].touch;
        s32 term = 0;
        switch (MixerStir_ClassifyTouch(touch.x, touch.y, play->speed)) {
        case 0:
            term = touch.magnitude;
            break;
        case 1:
            term = touch.magnitude >> 1;
            play->fullEffect = 0;
            break;
        default:
            play->fullEffect = 0;
            break;
        }
        sum += touch.sign == 1 ? -term : term;
    }
    // Averaging first keeps the shift by 12 in range: at most 65535 * 4096, about 268 million.
    sum /= static_cast<s32>(playerCount);
    const u32 phase = PhaseIndex(play->phase);
    // Adds about average * gain / 204: an average drag of 2040 in phase 0 adds about 80, before
    // friction takes 64.
    play->speed += FX_Mul(sum * 4096, FX_Div(kSpeedGain[phase] * 4096, 204 * 4096)) >> 12;
    if (play->speed > 0) {
        // Friction stops at 0, so it cannot push the pot backwards.
        play->speed = play->speed > kFriction[phase] ? play->speed - kFriction[phase] : 0;
    } else if (play->speed < 0) {
        play->speed = play->speed < -kFriction[phase] ? play->speed + kFriction[phase] : 0;
    }
    if (play->speed > MIXER_SPEED_MAX) {
        play->speed = MIXER_SPEED_MAX;
    } else if (play->speed < -MIXER_SPEED_MAX) {
        play->speed = -MIXER_SPEED_MAX;
    }
    const u32 oldAngle = play->angle;
    // The division undoes the factor 160 of MixerTouch_Update, giving an arc length at radius 68.
    play->angle += static_cast<u32>(Math_ArcLengthToAngle(68, play->speed / 160));
    const u16 oldLow = static_cast<u16>(oldAngle);
    const u16 newLow = static_cast<u16>(play->angle);
    // The low 16 bits are one full turn, so a wrap marks a turn: going forwards, 65000 to 500
    // counts. Turns against the asked direction do not count.
    if ((play->direction == 0 && play->speed >= 0 && oldLow > newLow)
        || (play->direction == 1 && play->speed < 0 && oldLow < newLow)) {
        play->rotations++;
    }
}

// Thirty steps at top speed make a spill. Ninety slow steps give a warning (burnEvent 2), and each
// further ninety a counted burn (1), until a step at higher speed clears warned.
void UpdateMistakes(MixerPlayState *play)
{
    play->burnEvent = 0;
    play->spillEvent = 0;
    if (IsTopSpeed(play->speed, play->phase)) {
        if (++play->fastFrames > 29) {
            if (play->spills < MIXER_COUNT_MAX) {
                play->spills++;
            }
            play->spillEvent = 1;
            play->fastFrames = 0;
        }
        play->warned = 0;
    } else if (MixerStir_IsSlow(play->speed)) {
        if (++play->slowFrames > 89) {
            play->slowFrames = 0;
            if (!play->warned) {
                play->burnEvent = 2;
                play->warned = 1;
            } else {
                play->burnEvent = 1;
                if (play->burns < MIXER_COUNT_MAX) {
                    play->burns++;
                }
            }
        }
    } else {
        play->warned = 0;
    }
}

// Leaving the speed range, a touch without full effect or cursors too far apart reset the streak;
// a wrong-way pot or a weak drag merely pauses it. A single player gets no bonus.
void UpdateBonus(MixerPlayState *play, const MixerShared *shared, u32 playerCount, bool wrongWay)
{
    play->bonusEvent = 0;
    if (MixerStir_IsSlow(play->speed) || IsTopSpeed(play->speed, play->phase) || !play->fullEffect || playerCount <= 1) {
        play->bonusStreak = 0;
        play->bonusActive = 0;
        return;
    }
    if (wrongWay) {
        return;
    }
    for (u32 i = 0; i < playerCount; i++) {
        const u32 id = shared->slots[i];
        if (id < MIXER_PLAYERS_MAX && shared->players[id].touch.magnitude <= kBonusDrag) {
            return;
        }
    }
    // Distances are taken from link id 0's cursor in the stir state already in the shared record,
    // not from the touch reports.
    const MixerStirState &stir = shared->players[0].stir;
    for (u32 i = 1; i < playerCount; i++) {
        const u32 id = shared->slots[i];
        if (id >= MIXER_PLAYERS_MAX) {
            continue;
        }
        if (Mixer_Distance(stir.cursorX[id], stir.cursorY[id], stir.cursorX[0], stir.cursorY[0]) > kBonusSpread) {
            play->bonusStreak = 0;
            play->bonusActive = 0;
            return;
        }
    }
    // Four good steps fill the streak; the fifth and those after it each raise the event.
    if (play->bonusStreak <= 3) {
        play->bonusStreak++;
    } else {
        play->bonusEvent = 1;
        play->bonusCount++;
        play->bonusActive = 1;
    }
}

// The timer stands still while the pot turns the wrong way or a bonus is active, so neither uses
// up the current direction's time.
void UpdateDirection(MixerPlayState *play, bool wrongWay, bool frozen)
{
    play->directionEvent = 0;
    if (wrongWay || frozen) {
        return;
    }
    if (play->directionTimer < 0) {
        const u32 r = RandomMT_Next();
        // Direction 1 comes up in directionBias + 1 of 5 cases, 3 of 5 at the starting bias of 2.
        // Repeating a direction moves the bias towards the other one, within 0 to 4.
        const u32 choice = static_cast<u32>(play->directionBias) >= r % 5 ? 1 : 0;
        play->directionEvent = 1;
        if (choice == play->direction) {
            if (play->direction == 1 && play->directionBias > 0) {
                play->directionBias--;
            } else if (play->direction == 0 && play->directionBias <= 3) {
                play->directionBias++;
            }
        } else {
            play->direction = choice;
            play->directionBias = 2;
        }
        // In phase 0 this gives 150 to 209 steps; the same draw r serves both the choice and the
        // length.
        play->directionTimer = static_cast<s32>(r % 60) + kDirectionTimerBase[PhaseIndex(play->phase)];
    }
    play->directionTimer--;
}

void WriteCommon(const MixerPlayState *play, const MixerShared *shared, MixerStirState *out)
{
    for (u32 id = 0; id < MIXER_PLAYERS_MAX; id++) {
        out->cursorX[id] = shared->players[id].touch.x;
        out->cursorY[id] = shared->players[id].touch.y;
    }
    out->angle = static_cast<u16>(play->angle);
    out->speed = static_cast<u16>(std::abs(play->speed));
    out->sign = play->speed < 0;
    out->phase = static_cast<u8>(PhaseIndex(play->phase));
    out->gauge = static_cast<u8>(play->gauge);
}

} // namespace

// Distance rounded down to a whole number: offsets 3 and 4 give 5, offsets 1 and 1 give 1.
s32 Mixer_Distance(s32 x0, s32 y0, s32 x1, s32 y1)
{
    const u64 dx = static_cast<u64>(std::abs(static_cast<s64>(x1) - x0));
    const u64 dy = static_cast<u64>(std::abs(static_cast<s64>(y1) - y0));
    const u64 square = dx * dx + dy * dy;
    u64 root = 0;
    // Builds the root bit by bit from the top, keeping a bit while the square still fits.
    for (u64 bit = u64 { 1 } << 31; bit != 0; bit >>= 1) {
        if ((root + bit) * (root + bit) <= square) {
            root += bit;
        }
    }
    return static_cast<s32>(root);
}

void MixerTouch_Init(MixerTouch *touch)
{
    std::memset(touch, 0, sizeof *touch);
    touch->x = touch->previousX = MIXER_CENTRE_X;
    touch->y = touch->previousY = MIXER_CENTRE_Y;
}

void MixerTouch_Update(MixerTouch *touch, bool held, s32 x, s32 y)
{
    touch->delta = 0;
    if (held) {
        touch->x = x;
        touch->y = y;
        // A new touch starts from its own position, so putting the pen down elsewhere is no drag.
        if (!touch->heldBefore) {
            touch->previousX = x;
            touch->previousY = y;
        }
        touch->delta = Math_CircularDragDelta(touch->previousX - MIXER_CENTRE_X, touch->previousY - MIXER_CENTRE_Y,
                           touch->x - MIXER_CENTRE_X, touch->y - MIXER_CENTRE_Y)
            * 160;
    }
    touch->previousX = touch->x;
    touch->previousY = touch->y;
    touch->heldBefore = held;
}

void MixerTouch_WriteReport(const MixerTouch *touch, MixerTouchReport *report)
{
    std::memset(report, 0, sizeof *report);
    // Clamped to the 256 by 192 screen before narrowing, or a position outside would wrap to the
    // other edge.
    report->x = static_cast<u8>(touch->x < 0 ? 0 : (touch->x > 255 ? 255 : touch->x));
    report->y = static_cast<u8>(touch->y < 0 ? 0 : (touch->y > 191 ? 191 : touch->y));
    const s64 magnitude = std::abs(static_cast<s64>(touch->delta));
    report->magnitude = static_cast<u16>(magnitude > 0xFFFF ? 0xFFFF : magnitude);
    report->sign = touch->delta < 0;
}

s32 MixerStir_GetPotScale(s32 speedMagnitude)
{
    const s32 over = speedMagnitude > MIXER_SPEED_SLOW ? speedMagnitude - MIXER_SPEED_SLOW : 0;
    // 20.12 scale, 4096 up to the slow limit and growing by a quarter per 2730 above it: 1365 over
    // gives 4608.
    return 4096 + FX_Div(FX_Mul(1024, over * 4096), 2730 * 4096);
}

// Returns 0 for the stirring ring, 1 for the centre, 2 for outside. The outer radius follows the
// pot's scale plus 8 pixels: 72 at scale 4096, 80 at 4608.
u32 MixerStir_ClassifyTouch(s32 x, s32 y, s32 speed)
{
    const s32 d = Mixer_Distance(x, y, MIXER_CENTRE_X, MIXER_CENTRE_Y);
    const s32 scale = MixerStir_GetPotScale(std::abs(speed));
    const s32 radius = (FX_Mul(scale, 64 * 4096) >> 12) + 8;
    if (d <= kCentreRadius) {
        return 1;
    }
    return d > radius ? 2 : 0;
}

bool MixerStir_IsSlow(s32 speed)
{
    return std::abs(speed) <= MIXER_SPEED_SLOW;
}

void MixerPlay_Init(MixerPlayState *play)
{
    std::memset(play, 0, sizeof *play);
    play->direction = 0;
    // A negative timer makes the call below choose the first direction at once, with its event
    // set.
    play->directionTimer = -1;
    play->directionBias = 2;
    play->gauge = 31;
    UpdateDirection(play, false, false);
}

u32 MixerPlay_Step(MixerPlayState *play, MixerShared *shared, u32 playerCount)
{
    if (playerCount < 1) {
        playerCount = 1;
    } else if (playerCount > MIXER_PLAYERS_MAX) {
        playerCount = MIXER_PLAYERS_MAX;
    }
    if (UpdatePhase(play)) {
        return 1;
    }
    UpdateSpeed(play, shared, playerCount);
    UpdateMistakes(play);
    // Judged on the speed just updated. The bonus goes before the direction because bonusActive
    // freezes the direction in the same step.
    const bool wrongWay = IsWrongWay(play->speed, play->direction);
    UpdateBonus(play, shared, playerCount, wrongWay);
    UpdateDirection(play, wrongWay, play->bonusActive != 0);
    return 0;
}

void MixerPlay_CountFrame(MixerPlayState *play)
{
    play->frames++;
}

void MixerPlay_WriteState(const MixerPlayState *play, const MixerShared *shared, MixerStirState *out)
{
    WriteCommon(play, shared, out);
    out->directionEvent = static_cast<u8>(play->directionEvent);
    out->bonusEvent = static_cast<u8>(play->bonusEvent);
    out->direction = static_cast<u8>(play->direction);
    out->burnEvent = static_cast<u8>(play->burnEvent);
    out->spillEvent = static_cast<u8>(play->spillEvent);
}

// For a state whose events may still be pending: a new burn event replaces the old one, spill and
// bonus events stay set, and the direction changes only together with its event.
// MixerPlay_WriteState would overwrite them all.
void MixerPlay_MergeState(const MixerPlayState *play, const MixerShared *shared, MixerStirState *out)
{
    WriteCommon(play, shared, out);
    if (play->burnEvent != 0) {
        out->burnEvent = static_cast<u8>(play->burnEvent);
    }
    if (out->spillEvent == 0) {
        out->spillEvent = static_cast<u8>(play->spillEvent);
    }
    if (out->bonusEvent == 0) {
        out->bonusEvent = static_cast<u8>(play->bonusEvent);
    }
    if (play->directionEvent == 1) {
        out->direction = static_cast<u8>(play->direction);
        out->directionEvent = 1;
    }
}

void MixerPlay_WriteStartState(const MixerPlayState *play, MixerStirState *out)
{
    std::memset(out, 0, sizeof *out);
    // memset writes single bytes, which relies on one-byte cursor elements.
    std::memset(out->cursorX, MIXER_CENTRE_X, sizeof out->cursorX);
    std::memset(out->cursorY, MIXER_CENTRE_Y, sizeof out->cursorY);
    out->angle = static_cast<u16>(play->angle);
    out->speed = static_cast<u16>(std::abs(play->speed));
    out->sign = play->speed < 0;
    out->phase = static_cast<u8>(PhaseIndex(play->phase));
    out->gauge = static_cast<u8>(play->gauge);
    out->directionEvent = static_cast<u8>(play->directionEvent);
    out->bonusEvent = static_cast<u8>(play->bonusEvent);
    out->direction = static_cast<u8>(play->direction);
    out->burnEvent = static_cast<u8>(play->burnEvent);
    out->spillEvent = static_cast<u8>(play->spillEvent);
}
