// The dance round's rules: the music and level tables, the tempo and the
// beat clock, judging a move, applying it, the computer dancers and the
// records of what the round shows.
#include "game/contests/dance_round.h"

#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_port.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Thresholds are clock frames of error, in ascending order, because grading takes the first one
// that is not exceeded. The tempo is beats a minute, so 120 gives a beat of 150,000, or 15 clock
// frames.
constexpr DanceMusicRow kMusic[DANCE_MUSIC_ROWS] = {
    { 1177, 120, 2, 3, 4, 4, { 2, 3, 3, 3 } },
    { 1179, 120, 2, 4, 4, 4, { 2, 3, 3, 3 } },
    { 1205, 100, 2, 4, 3, 3, { 1, 2, 2, 2 } },
    { 1209, 60, 2, 4, 3, 3, { 2, 3, 3, 3 } },
    { 1207, 150, 2, 4, 4, 4, { 1, 2, 2, 2 } },
    { 1206, 132, 2, 4, 4, 4, { 1, 2, 2, 2 } },
    { 1208, 140, 2, 4, 4, 4, { 1, 2, 2, 2 } },
};

// A segment has two half-beat points per beat, and half of them belong to the leader. Level 0
// gives 32 points on a gauge 256 pixels wide, level 1 gives 24 points on 240 pixels.
struct LevelRow {
    u16 member;
    u8 beats;
    u8 tiles;
};
constexpr LevelRow kLevels[2] = { { 14, 16, 32 }, { 15, 12, 30 } };

// {row, level} by rank 2-3 and type.
constexpr u8 kHighRanks[CONTEST_TYPE_COUNT][2] = { { 2, 1 }, { 3, 1 }, { 4, 0 }, { 5, 0 }, { 6, 0 } };

constexpr u32 kSoundMove = 1780;
constexpr u32 kSoundLastMove = 1781;
constexpr u32 kSoundPerfect = 1774;
constexpr u32 kSoundPerfectNext = 1775;
constexpr u32 kSoundPerfectAll = 1776;
constexpr u32 kSoundGood = 1777;
constexpr u32 kSoundWrongKind = 1778;
constexpr u32 kSoundMiss = 1526;
constexpr u32 kSoundSuccess = 1765;

// The kind that a computer follower of each skill value finds harder: following it adds 3 to the
// chance of a wrong button.
constexpr u8 kHardKind[4] = { 1, 2, 4, 3 };
constexpr s16 kJudgementRise = 5;
constexpr s16 kJudgementFrames = 20;

// Counts the points of the whole segment. The leader uses the lower half of them and the followers
// the upper half, so code that compares the two shifts by Slots / 2.
u32 Slots(u32 level)
{
    return ContestDanceRound_GetLevelValue(level, 4);
}

u32 Absolute(s64 v)
{
    return static_cast<u32>(v < 0 ? -v : v);
}

// Each draw advances the dancer's own seed, so the number and order of draws decide all the later
// ones. Adding, skipping or reordering a draw in one process would make its computer dancers
// differ from those of the others.
u32 SeededRandom(DanceComputerDancer *dancer)
{
    return Contest_NextSeededRandom(&dancer->seed);
}

// The wait after a move is two frames short of a beat, and 0 for beats of two frames or less. A
// beat of 150,000 gives 13 frames.
u32 Cooldown(u32 beat)
{
    const u32 frames = beat / 10000;
    return frames > 2 ? frames - 2 : 0;
}

// A running cooldown counts clock frames (the steps of this frame) and the
// dancer waits while it runs.
bool CountDown(DanceComputerDancer *dancer, u32 steps)
{
    // The call that brings the cooldown down to 0 still returns true, so the dancer can act on the
    // next call at the earliest. With 0 steps it waits without counting.
    if (dancer->cooldown <= 0) {
        return false;
    }
    dancer->cooldown = static_cast<s16>(dancer->cooldown - std::min<s32>(dancer->cooldown, static_cast<s32>(steps)));
    return true;
}

// The slot is signed because a follower's point minus half the segment can be negative. Such a
// value matches no entry and gives null.
const DanceMove *FindLeaderSlot(const DanceMove *slots, s32 slot)
{
    for (u32 i = 0; i < DANCE_LEADER_SLOTS; i++) {
        if ((slots[i].flags & DANCE_MOVE_VALID) != 0 && slots[i].slot == slot) {
            return &slots[i];
        }
    }
    return nullptr;
}

bool IsOwn(const ContestDanceRoundWork *round, u32 contestant)
{
    return contestant == round->manager->ownId;
}

void SetTint(ContestDanceRoundWork *round, u32 index)
{
    round->shown.stageTint = static_cast<u8>(index);
}

constexpr s32 kParticleY = -17700;
constexpr s32 kParticleZ = -5248;
constexpr s32 kSuccessY = -6300;

void PlayMoveParticles(ContestDanceRoundWork *round, u32 slot, bool perfect)
{
    // Kept even when the round runs undrawn, since the counters and the slot are records and only
    // the emitters need the particle system.
    round->shown.lastParticleSlot = static_cast<u8>(slot);
    if (perfect) {
        round->shown.perfectParticles++;
    } else {
        round->shown.goodParticles++;
    }
    const s32 x = ContestDanceRound_ParticleX(round->state.level, slot);
    for (u32 emitter : { perfect ? 2u : 0u, perfect ? 3u : 1u }) {
        ContestDanceRound_Emit(round, emitter, x, kParticleY, kParticleZ);
    }
}

void PlaySuccessEffect(ContestDanceRoundWork *round, bool big)
{
    if (big) {
        round->shown.bigEffects++;
    } else {
        round->shown.smallEffects++;
    }
    // Emitters 8-12 (big) or 5-7 (small) on both sides of the stage.
    const u32 first = big ? 8 : 5;
    const u32 last = big ? 12 : 7;
    for (const s32 x : { big ? -17000 : -13000, big ? 16500 : 20500 }) {
        for (u32 emitter = first; emitter <= last; ++emitter) {
            ContestDanceRound_Emit(round, emitter, x, kSuccessY, kParticleZ);
        }
    }
    // ContestDanceRound_AnimateShown takes 2 off each frame, so the flash lasts 8 frames. A second
    // effect during it starts again from 16.
    round->shown.successFlash = 16;
    Sound_PlayEffect(kSoundSuccess);
}

} // namespace

const DanceMusicRow *DanceRound_GetMusicRow(u32 row)
{
    // An index past the table falls back to row 0, so the result is never null.
    return &kMusic[row < DANCE_MUSIC_ROWS ? row : 0];
}

void ContestDanceRound_GetMusicAndLevel(const ContestManager *manager, u32 *row, u32 *level, u8 *fixed)
{
    *fixed = 0;
    // This case comes before rank and type are looked at, so such a contest plays row 1 at level 0
    // whatever they are. The flag also makes types 2 and 3 harder for computer followers at ranks
    // 2 and 3.
    if (manager->linked == 1 && manager->versionZeroCount != 0) {
        *fixed = 1;
        *row = 1;
        *level = 0;
        return;
    }
    // Out-of-range values are brought into range before they index kHighRanks: the rank goes to
    // the highest one, the type to 0.
    const u32 rank = manager->rank < CONTEST_RANK_COUNT ? manager->rank : CONTEST_RANK_COUNT - 1;
    const u32 type = manager->type < CONTEST_TYPE_COUNT ? manager->type : 0;
    // The two lower ranks use their own number as the music row and ignore the type. Above them
    // only the type counts, so type 1 gives row 3 at level 1.
    if (rank <= 1) {
        *row = rank;
        *level = 0;
        return;
    }
    *row = kHighRanks[type][0];
    *level = kHighRanks[type][1];
}

u32 ContestDanceRound_GetLevelValue(u32 level, u32 selector)
{
    // A level other than 0 reads as level 1, the same folding DanceRound_ComputeTempo applies to
    // the level it stores.
    const LevelRow &row = kLevels[level != 0 ? 1 : 0];
    switch (selector) {
    case 0:
        return row.member;
    case 1:
        return row.beats;
    case 2:
        return row.tiles;
    case 3:
        return row.tiles * 8u;
    case 4:
        return row.beats * 2u;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

void DanceRound_ComputeTempo(DanceRoundState *state, const DanceMusicRow *music, u32 level)
{
    // A tempo of 0 would divide by zero in the next step, so it counts as 1.
    const u32 tempo = music->tempo != 0 ? music->tempo : 1;
    // 60 seconds x 30 frames x 10,000 is 18,000,000, so dividing by beats a minute gives the beat
    // in 1/10,000 frame. Tempo 120 gives 150,000.
    const u32 beat = 18000000u / tempo;
    state->sequence = music->sequence;
    state->beat = beat;
    // The segment is rounded to whole frames, while intro and outro stay in 1/10,000 frame, so the
    // units must not be mixed. At tempo 120 level 0 gives 150,000 x 16 / 10,000 = 240 frames and
    // level 1 gives 180.
    state->segment = (beat * ContestDanceRound_GetLevelValue(level, 1) + 5000) / 10000;
    state->intro = beat * music->introBeats;
    state->outro = beat * music->outroBeats;
    // One beat is 48 music ticks, so this is the clock time of a single tick: 3,125 for a beat of
    // 150,000.
    state->ticksFactor = beat / 48;
    state->tempo = static_cast<u16>(tempo);
    state->moves = music->moves;
    state->level = static_cast<u8>(level != 0 ? 1 : 0);
}

u32 DanceRound_TurnStart(const DanceRoundState *state, u32 segments, u32 turn)
{
    // Intros and outros are summed before the division, so their fractions are dropped once and
    // not once per turn. At tempo 120 with 4 beats each and two segments of 240 frames, turn 0
    // starts at 60 and turn 1 at 1,800,000 / 10,000 + 480 = 660.
    return (turn * (state->intro + state->outro) + state->intro) / 10000 + turn * state->segment * segments;
}

u32 DanceRound_ExpectedClock(u32 ticks, u32 factor)
{
    // With a factor of 3,125, 48 ticks give 155,000 / 10,000 + 1 = 16. No ticks at all give 1.
    return (ticks * factor + 5000) / 10000 + 1;
}

u32 DanceRound_VBlanksPerClockFrame()
{
    const s32 *fps60 = GamePort_Get()->fps60;
    // Read on each call, so a change of the setting takes effect at the next V-blank. A null
    // pointer counts as the setting being off.
    return fps60 != nullptr && *fps60 != 0 ? 2 : 1;
}

void DanceRound_RunClock(ContestDanceRoundWork *round, u32 ticks)
{
    // A beat is P / 10,000 clock frames, 30 a second: at 60 game frames a
    // second the clock steps on the first V-blank of every two, so that it
    // reads the music a V-blank early rather than late.
    const bool due = round->clockPhase == 0;
    // The phase advances on each V-blank, also on those where the clock does not step; otherwise
    // it would stay at 1 and the clock would stop.
    round->clockPhase = static_cast<u8>((round->clockPhase + 1u) % DanceRound_VBlanksPerClockFrame());
    if (!due) {
        return;
    }
    // Taken before the step because DanceRound_StepClock may move the clock by several frames or
    // set it back.
    const s64 before = round->clock;
    DanceRound_StepClock(round, ticks);
    // The turn's cooldowns count the frames the clock moves, which are the
    // music's: a step that is set back (a game running faster than its 60
    // frames a second) passes none, one set forward passes each it skips.
    if (round->clock > before) {
        // Steps add up until the turn task takes them, and stop at 255 so that the byte cannot
        // wrap to a small count.
        round->clockSteps = static_cast<u8>(std::min<s64>(0xFF, round->clockSteps + (round->clock - before)));
    }
}

u32 DanceRound_TakeClockSteps(ContestDanceRoundWork *round)
{
    const u32 steps = round->clockSteps;
    // Taking the steps clears them, so a second call in the same frame would get 0. The computer
    // dancers therefore read the shared turnClockSteps instead of calling this.
    round->clockSteps = 0;
    return steps;
}

void DanceRound_StepClock(ContestDanceRoundWork *round, u32 ticks)
{
    // The clock first moves one frame on its own, and the rest only corrects it against the music.
    round->clock++;
    // A music that has given no tick for the intro's length leaves the clock
    // to count frames alone; once it ticks the clock follows it again.
    if (ticks == 0) {
        if (round->silentFrames < 0xFFFFFFFFu) {
            round->silentFrames++;
        }
    } else {
        round->silentFrames = 0;
    }
    round->lastTicks = ticks;
    const u32 introFrames = round->state.intro / 10000;
    // At tempo 120 with a 4-beat intro this is passed on the 61st silent step. Until then a count
    // of 0 makes both limits below 1, so a clock beyond 1 is held there and the turn does not run
    // ahead of a music that starts late.
    if (round->silentFrames > introFrames) {
        round->drift = 0;
        return;
    }
    const u32 expected = DanceRound_ExpectedClock(ticks, round->state.ticksFactor);
    round->musicClock = expected;
    // The count is whole ticks, so the music has played up to a tick more
    // than it shows: the clock is ahead of it only past the next tick's
    // clock. Judged against the count alone, a clock stepping on time was
    // set back whenever a tick fell just after its step.
    const u32 latest = ticks == 0 || ticks == 0xFFFFFFFFu
        ? expected
        : std::max(expected, DanceRound_ExpectedClock(ticks + 1, round->state.ticksFactor));
    const u32 clock = static_cast<u32>(round->clock);
    // With a factor of 3,125 and 49 ticks, expected is 16 and latest is 17. A clock of 16 or 17 is
    // left alone, 18 goes back to 17, 15 only raises the drift and 14 jumps to 16.
    if (clock >= expected && clock <= latest) {
        round->drift = 0;
    } else if (clock > latest) {
        // Set back no further than the music may be, so that a game that
        // steps faster than the music holds the clock there.
        round->clock = latest;
        round->drift = 0;
    } else if (round->drift > 18 || expected - clock > 1) {
        round->clock = expected;
        round->drift = 0;
    } else {
        round->drift++;
    }
}

// Walks the half-beat points until one reaches e, then compares the points on both sides. For a
// beat of 150,000 the points lie at frames 0, 8, 15 and 23, so e = 18 is 3 from point 2 and 5 from
// point 3, giving slot 2 with error 3.
void DanceMove_NearestSlot(u32 e, u32 beat, u32 *error, u32 *slot)
{
    const u64 target = static_cast<u64>(e) * 10000;
    // A step of 0 would keep the loop below from ever reaching its target.
    const u64 step = beat / 2 != 0 ? beat / 2 : 1;
    u64 g = 0;
    u64 b = 0;
    u32 c = 0;
    while (g < target) {
        b = g;
        g += step;
        c++;
    }
    // The points are rounded to whole frames before the distance is taken, because e and the
    // thresholds are whole frames.
    const u32 db = Absolute(static_cast<s64>(e) - static_cast<s64>((b + 5000) / 10000));
    const u32 dg = Absolute(static_cast<s64>(e) - static_cast<s64>((g + 5000) / 10000));
    if (c == 0) {
        // A press on the segment's first frame is on point 0.
        *error = dg;
        *slot = 0;
    } else if (dg >= db) {
        *error = db;
        *slot = c - 1;
    } else {
        *error = dg;
        *slot = c;
    }
}

// The first threshold that the error does not exceed decides. With { 2, 3, 3, 3 } an error of 2
// gives grade 0, 3 gives grade 1 and 4 gives grade 4.
void DanceMove_Grade(u32 error, const u8 thresholds[4], u8 *judgement, u8 *grade)
{
    if (error <= thresholds[0]) {
        *judgement = 0;
        *grade = 0;
    } else if (error <= thresholds[1]) {
        *judgement = 0;
        *grade = 1;
    } else if (error <= thresholds[2]) {
        *judgement = 1;
        *grade = 2;
    } else if (error <= thresholds[3]) {
        *judgement = 1;
        *grade = 3;
    } else {
        *judgement = 2;
        *grade = 4;
    }
}

// A null reference means the leader, who is judged by timing alone. For a follower it must be the
// array of DANCE_LEADER_SLOTS leader moves, and count is the number of moves made before this one.
void DanceMove_Judge(u32 contestant, u32 button, u32 e, u32 beat, const u8 thresholds[4], DanceMove *move,
    const DanceMove *reference, u32 orderPosition, u32 count, u32 moves, u32 level)
{
    u32 kind = button + 1;
    if (button > 3) {
        Debug_AssertFailed();
        kind = 0;
    }
    u32 error = 0;
    u32 slot = 0;
    DanceMove_NearestSlot(e, beat, &error, &slot);
    const DanceMove *leader = nullptr;
    if (reference != nullptr) {
        // Moves the follower's point into the leader's half. At level 0 point 20 looks for a
        // leader's move on point 4, and at level 1 point 16 does.
        const s32 target = static_cast<s32>(slot) - static_cast<s32>(Slots(level) / 2);
        leader = FindLeaderSlot(reference, target);
        if (leader == nullptr) {
            // Larger than the thresholds in kMusic, so a press where the leader made no move is
            // graded a miss however well it is timed.
            error = 255;
        }
    }
    u8 judgement = 0;
    u8 grade = 0;
    DanceMove_Grade(error, thresholds, &judgement, &grade);
    bool wrong = false;
    // Kinds are compared only when the timing was good enough. A badly timed move of another kind
    // stays a plain miss, without the flag that selects the wrong-kind sound.
    if (leader != nullptr && judgement <= 1 && leader->kind != kind) {
        judgement = 2;
        grade = 4;
        wrong = true;
    }
    *move = {};
    move->elapsed = static_cast<u16>(e > 0xFFFF ? 0xFFFF : e);
    move->contestant = static_cast<u8>(contestant);
    move->kind = static_cast<u8>(kind);
    move->judgement = judgement;
    move->grade = grade;
    move->slot = static_cast<u8>(slot > 255 ? 255 : slot);
    move->orderPosition = static_cast<u8>(orderPosition);
    // The move being judged is not in count yet, so with 4 moves the flag is set when count is 3.
    // Callers must raise their count after judging.
    move->flags = static_cast<u8>((count + 1 >= moves ? DANCE_MOVE_LAST : 0) | (wrong ? DANCE_MOVE_WRONG_KIND : 0)
        | DANCE_MOVE_VALID);
}

bool DanceMove_IsAcceptable(const ContestDanceRoundWork *round, const DanceMove *move, u32 sender)
{
    if (move->contestant >= CONTEST_SLOTS || move->contestant != sender
        || move->contestant >= round->manager->playerCount) {
        return false;
    }
    // The grade indexes the points table and the table below, so its range has to be checked
    // first.
    if (move->kind < 1 || move->kind > 4 || move->judgement > 2 || move->grade > 4) {
        return false;
    }
    // Points come from the grade but runs, misses and effects come from the judgement, so a move
    // in which the two disagree would score one way and show another.
    static constexpr u8 kJudgementOfGrade[5] = { 0, 0, 1, 1, 2 };
    if (kJudgementOfGrade[move->grade] != move->judgement) {
        return false;
    }
    if (move->slot >= Slots(round->state.level)) {
        return false;
    }
    u32 position = 4;
    for (u32 p = 0; p < 4; p++) {
        if (round->turn.positions[p] == move->contestant) {
            position = p;
        }
    }
    return position == move->orderPosition;
}

// State is updated before anything is shown or played: the motion and sparkles take the new score,
// and the effects and sounds read the new runs and totals. The run, miss and follower counts must
// be 0 at a turn's start for the comparisons with the number of moves to hold.
void ContestDanceRound_ApplyMove(ContestDanceRoundWork *round, const DanceMove *move)
{
    if (round == nullptr || move == nullptr || move->contestant >= CONTEST_SLOTS || move->grade > 4) {
        return;
    }
    const u32 c = move->contestant;
    const u32 moves = round->state.moves;
    // The log is a ring, so past 128 moves the oldest entries are overwritten while the count goes
    // on.
    round->applied[round->appliedCount % DANCE_APPLIED_LOG] = *move;
    round->appliedCount++;
    static constexpr u8 kPoints[5] = { 2, 2, 1, 1, 0 };
    round->state.danceScore[c] = static_cast<u16>(round->state.danceScore[c] + kPoints[move->grade]);
    const bool leaderMove = move->orderPosition == 0;
    if (leaderMove) {
        // The moves are kept in the order they arrive, misses included, and computer followers
        // take the k-th entry as their k-th move. A second move on a point already held adds no
        // entry, though it still scores.
        for (u32 i = 0; i < DANCE_LEADER_SLOTS; i++) {
            DanceMove &slot = round->leaderSlots[i];
            if ((slot.flags & DANCE_MOVE_VALID) == 0) {
                slot = *move;
                slot.flags |= DANCE_MOVE_VALID;
                break;
            }
            if (slot.slot == move->slot) {
                break; // that point is held already
            }
        }
    }
    if (move->judgement == 0) {
        round->perfectInARow[c]++;
    } else {
        round->perfectInARow[c] = 0;
    }
    if (move->judgement == 2) {
        round->misses[c]++;
    }
    if (!leaderMove) {
        if (move->judgement == 0) {
            round->followerPerfect++;
        } else if (move->judgement == 1) {
            round->followerGood++;
        } else {
            round->followerMiss++;
        }
    }
    const u32 score = round->state.danceScore[c];
    ContestDanceRound_ShowJudgement(round, move->judgement, move->orderPosition);
    ContestDanceRound_AddGaugeMarker(round, move);
    ContestDanceRound_QueueMotion(round, c, move->kind, move->flags & DANCE_MOVE_LAST, score);
    ContestDanceRound_AddSparkles(round, c, move->judgement, score);
    if (leaderMove) {
        // Only the leader's moves colour the stage. ContestDanceRound_ReplayTints shows the same
        // colours again from the stored moves in the followers' half.
        SetTint(round, move->judgement == 2 ? 5 : move->kind);
    }
    if (IsOwn(round, c)) {
        if (move->judgement == 0) {
            PlayMoveParticles(round, move->slot, true);
        } else if (move->judgement == 1) {
            PlayMoveParticles(round, move->slot, false);
        }
    }
    const bool last = (move->flags & DANCE_MOVE_LAST) != 0;
    if (last) {
        // The leader's result is known at its own last move. The followers share one result, so it
        // waits until all three have made their moves: with 4 moves, when the three totals add up
        // to 12.
        if (leaderMove) {
            if (round->perfectInARow[c] == moves) {
                PlaySuccessEffect(round, true);
            } else if (round->misses[c] == 0) {
                PlaySuccessEffect(round, false);
            }
        } else if (static_cast<u32>(round->followerPerfect + round->followerGood + round->followerMiss) == 3 * moves) {
            if (round->followerPerfect == 3 * moves) {
                PlaySuccessEffect(round, true);
            } else if (round->followerMiss == 0) {
                PlaySuccessEffect(round, false);
            }
        }
    }
    Sound_PlayEffect(last ? kSoundLastMove : kSoundMove);
    // A leading player hears the judgement of everyone's moves. A follower hears only the leader's
    // and its own, so the other followers' sounds do not mix with them.
    if (round->ownOrder == 0 || leaderMove || IsOwn(round, c)) {
        u32 sound = kSoundMiss;
        if (move->judgement == 0) {
            // With 4 moves, the first two perfects in a row play the plain sound, the third the
            // next one and the fourth the last one. A move that is not perfect starts the run
            // again.
            sound = round->perfectInARow[c] == moves ? kSoundPerfectAll
                : round->perfectInARow[c] + 1u == moves ? kSoundPerfectNext
                                                        : kSoundPerfect;
        } else if (move->judgement == 1) {
            sound = kSoundGood;
        } else if ((move->flags & DANCE_MOVE_WRONG_KIND) != 0) {
            sound = kSoundWrongKind;
        }
        Sound_PlayEffect(sound);
    }
}

// A press in the last quarter beat could be nearest to a point past the player's half. With a
// segment of 240 and a beat of 150,000 a follower's input closes at 237: frame 236 still belongs
// to point 31, but 237 would fall on point 32, outside the segment.
bool DanceTurn_InputOpen(bool leads, u32 e, u32 segment, u32 beat, u32 made, u32 moves)
{
    const bool half = e >= segment / 2;
    const u32 end = leads ? segment / 2 : segment;
    const u32 quarter = beat / 40000;
    const u32 close = end > quarter ? end - quarter : 0;
    return leads != half && made < moves && e < close;
}

// The spread is in clock frames and grows with the skill value, so 0 is the most exact dancer.
// Skill 3 gives 8, 4, 2 and 1 for ranks 0 to 3.
u32 DanceComputer_LeadSpread(u32 rank, u32 skill)
{
    static constexpr u32 kBase[4] = { 1, 2, 3, 4 };
    const u32 e = kBase[skill & 3];
    switch (rank) {
    case 0:
        return e * 2;
    case 1:
        return e;
    case 2:
        return e / 2;
    default:
        return e / 3;
    }
}

// Both the width of the timing error in frames and a part of the chance of a wrong button. At
// level 0, rank 2 and skill 0, slot 9 after slot 4 starts at 1, gains 3 because one is on and one
// off the beat, and becomes 4 + 2 = 6.
s32 DanceComputer_FollowSpread(u32 rank, u32 type, u32 skill, s32 slot, s32 prevSlot, u32 level, u32 fixed)
{
    static constexpr s32 kBase[4] = { 1, 2, 3, 4 };
    s32 e = kBase[skill & 3];
    // The first move has no predecessor, marked by -1, and so takes no adjustment for the gap.
    if (prevSlot != -1) {
        if (level == 0 && ((slot ^ prevSlot) & 1) != 0) {
            e += 3;
        }
        if (slot - prevSlot <= 4) {
            e -= 1;
        }
        if (slot - prevSlot > 7) {
            e += 3;
        }
    }
    const bool hard = fixed != 0 && (type == 2 || type == 3);
    if (rank <= 1) {
        e *= 2;
    } else if (rank == 2) {
        e = hard ? e * 3 : e + e / 2;
    } else if (hard) {
        e = e * 2 + e / 2;
    }
    return e < 0 ? 0 : e;
}

// Gives percentage points, which DanceComputer_Act adds to the spread. For rank 2 and skill 0,
// kind 1 on slot 9 after kind 2 on slot 4 gives 3 + 8 + 2 = 13, then 13 + 6 = 19.
s32 DanceComputer_FollowWrongChance(u32 rank, u32 type, u32 skill, s32 slot, s32 prevSlot, u32 kind,
    u32 prevKind, u32 fixed)
{
    s32 m = kind == kHardKind[skill & 3] ? 3 : 0;
    if (prevKind != 0 && prevKind != kind) {
        m += 8;
    }
    if (prevSlot != -1) {
        if (((slot ^ prevSlot) & 1) != 0) {
            m += 2;
        }
        if (slot - prevSlot > 7) {
            m += 5;
        }
    }
    const bool hard = fixed != 0 && (type == 2 || type == 3);
    if (rank <= 1) {
        m *= 2;
    } else if (rank == 2) {
        m = hard ? m * 2 : m + m / 2;
    } else if (hard) {
        m += m / 2;
    }
    return m;
}

void DanceComputer_PlanLead(ContestDanceRoundWork *round, DanceComputerDancer *dancer, u32 segment, u32 beat)
{
    (void)segment;
    const u32 level = round->state.level;
    const u32 rank = round->manager->rank;
    // The plan arrays of the dancer hold 8 entries.
    const u32 moves = round->state.moves <= 8 ? round->state.moves : 8;
    const u32 jitter = level == 0 ? (beat / 4 + 5000) / 10000 : (beat / 6 + 5000) / 10000;
    const bool dense = rank >= 2;
    // Higher ranks choose among half beats, lower ones among whole beats, in the leader's half
    // only: 16 or 8 points at level 0, 12 or 6 at level 1. The spacing below has to match this
    // choice.
    const u32 points = dense ? Slots(level) / 2 : Slots(level) / 4;
    const u32 spacing = dense ? beat / 2 : beat;
    bool used[32] = {};
    u32 chosen = 0;
    // Bounded: a draw that keeps failing takes the free points in order.
    for (u32 tries = 0; chosen < moves && tries < 4096; tries++) {
        const u32 b = SeededRandom(dancer) % points;
        // The segment's first point is never chosen, so a computer leader does not have to move
        // the moment the music begins.
        if (b == 0 || used[b]) {
            continue;
        }
        // On the half-beat grid neighbouring points are refused, since the cooldown after a move
        // is longer than half a beat at the tempos in kMusic.
        if (dense && ((b > 0 && used[b - 1]) || (b + 1 < points && used[b + 1]))) {
            continue;
        }
        // Odd points pass only on about half of their draws, which favours the even ones. The
        // second draw is made for odd points alone, so this test has to stay behind the others to
        // keep the sequence of draws.
        if ((b & 1) != 0 && (SeededRandom(dancer) & 0x80) == 0) {
            continue;
        }
        used[b] = true;
        chosen++;
    }
    for (u32 b = 1; chosen < moves && b < points; b++) {
        if (!used[b]) {
            used[b] = true;
            chosen++;
        }
    }
    const u32 spread = DanceComputer_LeadSpread(rank, dancer->skill);
    u32 n = 0;
    // Walking the points upward puts the times in order, which DanceComputer_Act needs because it
    // waits for one entry after the other.
    for (u32 b = 1; b < points && n < moves; b++) {
        if (!used[b]) {
            continue;
        }
        const u32 t = (b * spacing + 5000) / 10000;
        s32 moved = static_cast<s32>(t) + static_cast<s32>(SeededRandom(dancer) % (spread + 2))
            - static_cast<s32>(spread / 2) - 1;
        if (moved < 0) {
            moved = 0;
        }
        u32 planned = static_cast<u32>(moved);
        if (jitter != 0 && planned - t >= jitter) {
            planned = t + jitter - 1;
        }
        dancer->times[n] = planned;
        dancer->pending[n] = 1;
        n++;
    }
    const u32 repeat = rank == 0 ? 90 : rank == 1 ? 40 : 0;
    for (u32 i = 0; i < n; i++) {
        // The first and last buttons are drawn freely, and testing i == 0 first also keeps
        // buttons[i - 1] inside the array. Those between repeat the previous button in 90 of 100
        // draws at rank 0 and 40 at rank 1; higher ranks make no repeat draw.
        if (i == 0 || i + 1 == n) {
            dancer->buttons[i] = static_cast<u8>(SeededRandom(dancer) & 3);
        } else if (repeat != 0 && SeededRandom(dancer) % 100 < repeat) {
            dancer->buttons[i] = dancer->buttons[i - 1];
        } else {
            dancer->buttons[i] = static_cast<u8>(SeededRandom(dancer) & 3);
        }
    }
    // Clears what an earlier, longer plan may have left, so that no old entry is danced.
    for (u32 i = n; i < 8; i++) {
        dancer->pending[i] = 0;
    }
}

// Makes at most one move per call. A leader works through the plan of DanceComputer_PlanLead,
// while a follower plans one move at a time from what the leader actually did.
void DanceComputer_Act(ContestDanceRoundWork *round, DanceComputerDancer *dancer, u32 e)
{
    const u32 moves = round->state.moves;
    const u32 beat = round->state.beat;
    const u32 half = round->state.segment / 2;
    if (dancer->orderPosition > 3 || dancer->made >= moves || dancer->made >= 8) {
        return;
    }
    if (dancer->orderPosition == 0) {
        if (e >= half) {
            return;
        }
        if (CountDown(dancer, round->turnClockSteps)) {
            return;
        }
        const u32 i = dancer->made;
        if (dancer->pending[i] == 0 || e < dancer->times[i]) {
            return;
        }
        DanceMove move;
        // Judged at the frame it is really made, so a move held up by the cooldown loses accuracy
        // like a late press.
        DanceMove_Judge(dancer->contestant, dancer->buttons[i], e, beat, round->turn.music.thresholds, &move,
            nullptr, 0, dancer->made, moves, round->state.level);
        DanceRound_Relay(round, &move);
        dancer->pending[i] = 0;
        dancer->made++;
        dancer->cooldown = static_cast<s16>(Cooldown(beat));
        return;
    }
    if (e < half) {
        return;
    }
    const u32 k = dancer->made;
    // The k-th move needs the leader's k-th stored move, so a follower makes no more moves than
    // the leader has entries.
    if (k >= DANCE_LEADER_SLOTS || (round->leaderSlots[k].flags & DANCE_MOVE_VALID) == 0) {
        return;
    }
    if (CountDown(dancer, round->turnClockSteps)) {
        return;
    }
    const DanceMove &lead = round->leaderSlots[k];
    // The plan is drawn once per move and kept in entry 0 until it is made. Drawing again on each
    // frame would use up the seed at a rate that depends on the frames run.
    if (dancer->planned == 0) {
        const s32 prevSlot = k == 0 ? -1 : round->leaderSlots[k - 1].slot;
        const u32 prevKind = k == 0 ? 0 : round->leaderSlots[k - 1].kind;
        const u32 rank = round->manager->rank;
        const u32 type = round->manager->type;
        const s32 spread = DanceComputer_FollowSpread(rank, type, dancer->skill, lead.slot, prevSlot,
            round->state.level, round->fixedLevel);
        const s32 chance = DanceComputer_FollowWrongChance(rank, type, dancer->skill, lead.slot, prevSlot, lead.kind,
            prevKind, round->fixedLevel);
        // The time counts from the start of the followers' half. For slot 9, a beat of 150,000 and
        // a spread of 6 the point is frame 68 and the draw adds -4 to 3, giving 64 to 71.
        s32 time = static_cast<s32>((static_cast<u64>(lead.slot) * beat / 2 + 5000) / 10000)
            + static_cast<s32>(SeededRandom(dancer) % static_cast<u32>(spread + 2)) - (spread / 2 + 1);
        dancer->times[0] = static_cast<u32>(time < 0 ? 0 : time);
        const u32 leaderButton = lead.kind >= 1 && lead.kind <= 4 ? lead.kind - 1u : 0u;
        u32 button = leaderButton;
        // With a spread of 6 and a chance of 19 about 25 of 100 draws pick a wrong button.
        if (static_cast<s32>(SeededRandom(dancer) % 100) < spread + chance) {
            button = SeededRandom(dancer) & 3;
            // Draws until the button differs from the leader's. After 64 further tries the next
            // button is taken, so the loop ends whatever the seed gives.
            for (u32 tries = 0; button == leaderButton && tries < 64; tries++) {
                button = SeededRandom(dancer) & 3;
            }
            if (button == leaderButton) {
                button = (leaderButton + 1) & 3;
            }
        }
        dancer->buttons[0] = static_cast<u8>(button);
        dancer->planned = 1;
    }
    // Cannot wrap below 0, because frames before the half have already returned.
    if (e - half < dancer->times[0]) {
        return;
    }
    DanceMove move;
    DanceMove_Judge(dancer->contestant, dancer->buttons[0], e, beat, round->turn.music.thresholds, &move,
        round->leaderSlots, dancer->orderPosition, dancer->made, moves, round->state.level);
    DanceRound_Relay(round, &move);
    dancer->planned = 0;
    dancer->made++;
    dancer->cooldown = static_cast<s16>(Cooldown(beat));
}

// Sorts a copy, leaving the sums as they are. The strict comparison never swaps equal sums, which
// keeps the lower index ahead: { 5, 9, 9, 2 } gives the order 1, 2, 0, 3.
void DanceRound_SortStanding(const u16 sums[4], u8 order[4])
{
    u16 keys[4];
    for (u32 i = 0; i < 4; i++) {
        order[i] = static_cast<u8>(i);
        keys[i] = sums[i];
    }
    for (u32 pass = 0; pass < 3; pass++) {
        for (u32 i = 0; i + 1 < 4 - pass; i++) {
            if (keys[i] < keys[i + 1]) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(order[i], order[i + 1]);
            }
        }
    }
}

void DanceRound_TintPlaces(const u16 scores[4], u8 places[4])
{
    for (u32 i = 0; i < 4; i++) {
        u8 ahead = 0;
        for (u32 j = 0; j < 4; j++) {
            // The place is the number of higher scores, so a tie leaves a gap after it: 10, 8, 8,
            // 3 gives places 0, 1, 1, 3.
            ahead += scores[j] > scores[i] ? 1 : 0;
        }
        places[i] = ahead;
    }
}

void ContestDanceRound_AddGaugeMarker(ContestDanceRoundWork *round, const DanceMove *move)
{
    DanceShown &shown = round->shown;
    const s32 width = static_cast<s32>(ContestDanceRound_GetLevelValue(round->state.level, 3));
    const s32 slots = static_cast<s32>(Slots(round->state.level));
    const s32 left = (256 - width) / 2;
    static constexpr s16 kRows[4] = { 176, 168, 176, 184 };
    // Slot 9 lies at 9 x 8 + 0 = 72 at level 0 and at 9 x 10 + 8 = 98 at level 1.
    const s32 x = move->slot * (256 / slots) + left;
    const s32 y = kRows[move->orderPosition & 3];
    auto add = [&](s32 mx, s32 my, u8 animation, u8 order) {
        for (u32 i = 0; i < shown.markerCount; i++) {
            // A spot holds one move marker, but a cue (animation 2) does not block it, so the
            // player's own marker can be added where the cue stands.
            if (shown.markers[i].x == mx && shown.markers[i].y == my && shown.markers[i].animation != 2) {
                return;
            }
        }
        if (shown.markerCount >= DANCE_GAUGE_MARKERS) {
            return; // the gauge holds no more
        }
        shown.markers[shown.markerCount++]
            = { static_cast<s16>(mx), static_cast<s16>(my), animation, move->kind, order };
    };
    const bool own = IsOwn(round, move->contestant);
    add(x, y, own ? 0 : 1, move->orderPosition & 3);
    if (move->orderPosition == 0 && !own) {
        // Puts a cue in the player's own row where the leader's move has to be repeated. At level
        // 1 slot 9 is at 98, and 98 + 128 - 8 = 218 is exactly the x of the follower's slot 21.
        add(x + 128 - left, kRows[round->ownOrder & 3], 2, round->ownOrder & 3);
    }
}

void ContestDanceRound_ShowJudgement(ContestDanceRoundWork *round, u32 judgement, u32 orderPosition)
{
    // The leader and the first follower share a slot, which works because they dance in different
    // halves of a segment.
    static constexpr u8 kSlotOf[4] = { 0, 0, 1, 2 };
    DanceJudgementSlot &slot = round->shown.judgements[kSlotOf[orderPosition & 3]];
    if (slot.shown != 0) {
        slot.cancelled++;
    }
    slot.shown = 1;
    slot.judgement = static_cast<u8>(judgement);
    slot.frame = 0;
}

bool ContestDanceRound_QueueMotion(ContestDanceRoundWork *round, u32 contestant, u32 kind, u32 last, u32 score)
{
    DanceMotion &m = round->shown.motion[contestant & 3];
    for (u32 i = 0; i < DANCE_MOTION_RING; i++) {
        const u32 at = (m.read + i) % DANCE_MOTION_RING;
        // A kind of 0 marks a free entry. The search starts at the entry being danced, so moves
        // queue up behind it and are danced in the order they were applied.
        if (m.kinds[at] == 0) {
            m.kinds[at] = static_cast<u8>(kind);
            m.last[at] = static_cast<u8>(last != 0 ? 1 : 0);
            m.score[at] = static_cast<u8>(score > 255 ? 255 : score);
            return true;
        }
    }
    return false; // the ring is full: this move is not danced
}

void ContestDanceRound_AddSparkles(ContestDanceRoundWork *round, u32 contestant, u32 judgement, u32 score)
{
    if (judgement == 2 || score == 0) {
        return;
    }
    const u32 c = contestant & 3;
    // The count follows the total score with this move's points included: a score of 6 makes 3
    // sparkles, and 32 or more asks for all 16.
    const u32 wanted = score / 2 < DANCE_SPARKLES ? score / 2 : DANCE_SPARKLES;
    u8 &live = round->shown.sparkles[c];
    const DanceDancer &dancer = round->dancers[c];
    for (u32 i = 0; i < wanted; i++) {
        DanceSparkle *free = nullptr;
        for (DanceSparkle &sparkle : round->shown.sparkle[c]) {
            if (sparkle.age == 0) {
                free = &sparkle;
                break;
            }
        }
        if (free == nullptr) {
            break; // all 16 of the contestant's are flying: this move spawns no more
        }
        // One number of the global generator: the sideways speed below 5
        // (its parity the sign) and the upward speed 4 to 19.
        const u32 r = Random_Next();
        const s32 side = static_cast<s32>((r >> 1) % 5);
        free->x = static_cast<s16>(dancer.x);
        free->y = static_cast<s16>(dancer.y);
        free->vx = static_cast<s8>((r & 1) != 0 ? -side : side);
        free->vy = static_cast<s8>(-(4 + static_cast<s32>((r >> 4) % 16)));
        // Age 0 means free, so a new sparkle has to start at 1 or the next search would hand it
        // out again.
        free->age = 1;
        free->follower = dancer.front != 0 ? 0 : 1;
        live++;
        round->shown.sparklesMade[c]++;
    }
}

void ContestDanceRound_ReplayTints(ContestDanceRoundWork *round, u32 e)
{
    const u32 slots = Slots(round->state.level);
    for (const DanceMove &move : round->leaderSlots) {
        if ((move.flags & DANCE_MOVE_VALID) == 0) {
            continue;
        }
        // Matches on the single frame of the leader's point moved into the second half: slot 4 at
        // level 0 and a beat of 150,000 gives 20 x 75,000 / 10,000 = frame 150.
        if (e == (static_cast<u64>(slots / 2 + move.slot) * (round->state.beat / 2)) / 10000) {
            SetTint(round, move.judgement == 2 ? 5 : move.kind);
            return;
        }
    }
}

void ContestDanceRound_AnimateShown(ContestDanceRoundWork *round)
{
    DanceShown &shown = round->shown;
    for (DanceJudgementSlot &slot : shown.judgements) {
        if (slot.shown != 0 && ++slot.frame >= kJudgementFrames) {
            slot.shown = 0;
        }
    }
    (void)kJudgementRise;
    const u32 beatFrames = round->state.beat / 10000;
    // A motion ends a frame before the beat does, 14 frames for a beat of 15, and lasts at least
    // one frame.
    const u32 length = beatFrames > 1 ? beatFrames - 1 : 1;
    for (u32 c = 0; c < 4; c++) {
        DanceMotion &m = shown.motion[c];
        if (m.kinds[m.read] == 0) {
            m.running = 0;
            continue;
        }
        // Runs once as a motion starts, so a jump or a rise is counted once and not on each of its
        // frames.
        if (m.running == 0) {
            m.running = 1;
            m.frame = 0;
            if (m.kinds[m.read] == 1) {
                if (round->canJump[c] != 0) {
                    m.jumps++;
                } else {
                    m.rises++;
                }
            }
        }
        if (++m.frame >= length) {
            // The entry is freed only when its motion is over, then the read position moves on.
            // The next queued motion starts on the following call.
            m.kinds[m.read] = 0;
            m.read = static_cast<u8>((m.read + 1) % DANCE_MOTION_RING);
            m.running = 0;
        }
    }
    // A sparkle falls by 2 pixels a frame each frame and goes after 10
    // frames or past the screen's sides or bottom.
    for (u32 c = 0; c < 4; c++) {
        for (DanceSparkle &sparkle : shown.sparkle[c]) {
            if (sparkle.age == 0) {
                continue;
            }
            sparkle.x = static_cast<s16>(sparkle.x + sparkle.vx);
            sparkle.y = static_cast<s16>(sparkle.y + sparkle.vy);
            sparkle.vy = static_cast<s8>(sparkle.vy + 2);
            if (++sparkle.age > 10 || sparkle.x > 272 || sparkle.x < -272 || sparkle.y > 208) {
                // Clearing the sparkle sets its age to 0 and frees it, and the live count must
                // fall with it to match the increase in ContestDanceRound_AddSparkles.
                sparkle = {};
                shown.sparkles[c]--;
            }
        }
    }
    if (shown.cueFlash > 0) {
        shown.cueFlash--;
    }
    shown.successFlash = static_cast<u8>(shown.successFlash > 2 ? shown.successFlash - 2 : 0);
}
