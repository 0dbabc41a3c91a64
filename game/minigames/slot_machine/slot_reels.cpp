// The three reels: spin, the stop decision that lines up the drawn symbol
// or avoids every line, the slide and the settle. Implements part of
// slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

#include <initializer_list>

namespace {

// Both limits count symbols, not position units. They bound where a search looks for the symbol; a
// first-stop aim may then slide up to two symbols further to reach a lower row, so 4 can become 6.
constexpr s32 kShortLimit = 4;
constexpr s32 kLongLimit = 21;
constexpr s32 kBounceStart = 0x4000;
constexpr u32 kReelPriority = 129;

// The outcome of a search: row is where the symbol will stand after the slide, 1 to 3, and slide
// is the number of whole symbols to move. Both mean nothing when found is false.
struct Aim {
    bool found;
    s32 row;
    s32 slide;
};

constexpr Aim kMissed { false, 0, 0 };

// Sliding moves symbols down the window, so the one that will stand in a row is now that many rows
// higher: row 3 after a slide of 2 reads row 1 of today. Arguments below 1 reach symbols still
// above the three line rows.
u32 Sym(const SlotMachineGame *game, u32 reel, s32 row, s32 slide)
{
    return SlotReel_GetVisibleSymbol(game, reel, row - slide);
}

s32 Limit(const SlotMachineGame *game)
{
    return game->longSlide == 1 ? kLongLimit : kShortLimit;
}

bool Awaiting(const SlotMachineGame *game, u32 reel)
{
    return game->reelKeys[reel] == 1;
}

// The reel being decided counts too once its own reelKeys entry is no longer 1. AvoidLines and
// AvoidMiddleRow depend on that, as they take a count of 1 to mean that this reel is the first to
// stop.
u32 CountStopped(const SlotMachineGame *game)
{
    u32 n = 0;
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        n += Awaiting(game, r) ? 0 : 1;
    }
    return n;
}

bool IsFirstStopped(const SlotMachineGame *game, u32 reel)
{
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        if (r != reel && !Awaiting(game, r)) {
            return false;
        }
    }
    return true;
}

bool LeftShowsSymbol3(const SlotMachineGame *game, s32 s)
{
    for (s32 row = 1; row <= 3; row++) {
        if (Sym(game, 0, row, s) == 3) {
            return true;
        }
    }
    return false;
}

// The left reel may show symbol 3 in rows 1 to 3 just when 3 is the target; any other target has
// to find a slide that keeps it out.
bool IsLeftSlideClean(const SlotMachineGame *game, s32 s, u32 target)
{
    return target == 3 || !LeftShowsSymbol3(game, s);
}

// Aims the left reel while the other two still turn, so every row is open. A target already in
// rows 1 to 3 is used first, moved down as far as needed to keep symbol 3 out; after that the
// symbols above the window are searched, nearest first.
Aim AimLeftFirst(const SlotMachineGame *game, u32 t)
{
    for (s32 i = 1; i <= 3; i++) {
        if (Sym(game, 0, i, 0) != t) {
            continue;
        }
        for (s32 s = 0; i + s <= 3; s++) {
            if (IsLeftSlideClean(game, s, t)) {
                return { true, i + s, s };
            }
        }
    }
    // The top index serves as a source of variety: it decides between rows that would do equally
    // well.
    const s32 e = game->reelTopIndex[0];
    for (s32 i = 1; i <= Limit(game); i++) {
        // Row 1 - i holds the symbol that a slide of i brings to row 1, i + 1 to row 2 and i + 2
        // to row 3.
        if (Sym(game, 0, 1 - i, 0) != t) {
            continue;
        }
        if (IsLeftSlideClean(game, i, t)) {
            // With i = 2 and a top index of 8, a slide of 4 into row 3 is preferred to a slide of
            // 2 into row 1, provided that it is clean as well.
            if (e % 4 == 0 && IsLeftSlideClean(game, i + 2, t)) {
                return { true, 3, i + 2 };
            }
            return { true, 1, i };
        }
        if (IsLeftSlideClean(game, i + 1, t)) {
            if ((e % 6 == 0 || e % 6 == 1) && IsLeftSlideClean(game, i + 2, t)) {
                return { true, 3, i + 2 };
            }
            return { true, 2, i + 1 };
        }
        if (IsLeftSlideClean(game, i + 2, t)) {
            return { true, 3, i + 2 };
        }
    }
    return kMissed;
}

// Aims the middle or right reel when it stops first. No check for symbol 3 is made here, unlike on
// the left reel.
Aim AimOtherFirst(const SlotMachineGame *game, u32 reel, u32 t)
{
    for (s32 row = 1; row <= 3; row++) {
        if (Sym(game, reel, row, 0) == t) {
            return { true, row, 0 };
        }
    }
    for (s32 j = 1; j <= Limit(game); j++) {
        if (Sym(game, reel, 1 - j, 0) != t) {
            continue;
        }
        // The distance picks the row, and the slide grows to match. For j = 5 the symbol is in row
        // -4 and 5 % 4 is 1, so a slide of 7 puts it in row 3.
        switch (j % 4) {
        case 1:
            return { true, 3, j + 2 };
        case 2:
        case 3:
            return { true, 2, j + 1 };
        default:
            return { true, 1, j };
        }
    }
    return kMissed;
}

struct Candidates {
    u32 count;
    s32 rows[3];
};

// Takes at most three rows, the size of the array; nothing checks for more.
Candidates Rows(std::initializer_list<s32> rows)
{
    Candidates c {};
    for (s32 row : rows) {
        c.rows[c.count++] = row;
    }
    return c;
}

// Lists the rows in which this reel can still complete a line, given the targetRow of the reels
// already stopped. The lines are the three rows and the two diagonals. At least one other reel
// must have stopped, which AimForSymbol ensures by sending the first stop elsewhere.
Candidates GetTargetRows(const SlotMachineGame *game, u32 reel)
{
    const s32 left = game->reels[0].targetRow;
    const s32 middle = game->reels[1].targetRow;
    const s32 right = game->reels[2].targetRow;
    const bool leftDone = !Awaiting(game, 0);
    const bool middleDone = !Awaiting(game, 1);
    const bool rightDone = !Awaiting(game, 2);
    switch (reel) {
    case 2:
        if (leftDone && middleDone) {
            // Equal rows continue straight across; otherwise the diagonal goes on, so left 1 with
            // middle 2 asks for 3, and left 3 with middle 2 asks for 1.
            return Rows({ left == middle ? middle : left == 1 ? 3 : 1 });
        }
        if (middleDone) {
            return middle == 2 ? Rows({ 1, 2, 3 }) : Rows({ middle });
        }
        return left != 2 ? Rows({ 1, 3 }) : Rows({ 2 });
    case 1:
        if (leftDone && rightDone) {
            // Different outer rows can meet just on a diagonal, which crosses the middle reel in
            // row 2.
            return Rows({ left == right ? left : 2 });
        }
        {
            const s32 other = rightDone ? right : left;
            return other == 1 ? Rows({ 1, 2 }) : other == 3 ? Rows({ 2, 3 }) : Rows({ 2 });
        }
    default:
        if (middleDone && rightDone) {
            return Rows({ middle == right ? right : right == 1 ? 3 : 1 });
        }
        if (middleDone) {
            return middle == 2 ? Rows({ 1, 2, 3 }) : Rows({ middle });
        }
        return right != 2 ? Rows({ 1, 3 }) : Rows({ 2 });
    }
}

bool Tries(const SlotMachineGame *game, u32 reel, s32 row, s32 slide, u32 t)
{
    return Sym(game, reel, row, slide) == t;
}

// Aims the left reel after another has stopped. The slide is the outer loop, so the shortest clean
// slide that fits any row tried wins, and the row order matters just between rows that fit at the
// same slide.
Aim AimLeftLater(const SlotMachineGame *game, u32 t)
{
    const Candidates c = GetTargetRows(game, 0);
    if (IsLeftSlideClean(game, 0, t)) {
        for (u32 k = 0; k < c.count; k++) {
            if (Tries(game, 0, c.rows[k], 0, t)) {
                return { true, c.rows[k], 0 };
            }
        }
    }
    for (s32 s = 1; s <= Limit(game); s++) {
        if (!IsLeftSlideClean(game, s, t)) {
            continue;
        }
        // These are indexes into c.rows, not row numbers. With rows 1 and 3, an odd slide tries
        // row 1 first and an even one row 3.
        u32 order[3];
        u32 n = 0;
        if (c.count == 1) {
            order[n++] = 0;
        } else if (c.count == 2) {
            order[n++] = s % 2 == 1 ? 0 : 1;
            order[n++] = s % 2 == 1 ? 1 : 0;
        } else if (s % 4 == 0) {
            order[n++] = 0, order[n++] = 1, order[n++] = 2;
        } else if (s % 4 == 1) {
            order[n++] = 1, order[n++] = 0;
        } else {
            order[n++] = 2, order[n++] = 0, order[n++] = 1;
        }
        for (u32 k = 0; k < n; k++) {
            if (Tries(game, 0, c.rows[order[k]], s, t)) {
                return { true, c.rows[order[k]], s };
            }
        }
    }
    return kMissed;
}

// Here the row is the outer loop, the reverse of AimLeftLater: a preferred row wins even when
// another would need a shorter slide. With rows 1 and 3, an even top index and the target in row
// 0, row 3 is taken with a slide of 3, though a slide of 1 would reach row 1.
Aim AimOtherLater(const SlotMachineGame *game, u32 reel, u32 t)
{
    const Candidates c = GetTargetRows(game, reel);
    for (u32 k = 0; k < c.count; k++) {
        if (Tries(game, reel, c.rows[k], 0, t)) {
            return { true, c.rows[k], 0 };
        }
    }
    u32 order[3] = { 0, 1, 2 };
    const s32 top = game->reelTopIndex[reel];
    if (c.count == 2 && top % 2 == 0) {
        order[0] = 1, order[1] = 0;
    } else if (c.count == 3) {
        // Rotates the order of the three rows: a top index of 7 gives 7 % 3 = 1, so rows 2, 3, 1
        // are tried.
        const u32 first = static_cast<u32>(top % 3);
        for (u32 k = 0; k < 3; k++) {
            order[k] = (first + k) % 3;
        }
    }
    for (u32 k = 0; k < c.count; k++) {
        const s32 row = c.rows[order[k]];
        for (s32 s = 1; s <= Limit(game); s++) {
            if (Tries(game, reel, row, s, t)) {
                return { true, row, s };
            }
        }
    }
    return kMissed;
}

Aim AimForSymbol(const SlotMachineGame *game, u32 reel)
{
    const u32 t = SlotFlags_GetSymbol(game->lotteryFlags);
    if (game->lotteryFlags == 0 || t == SLOT_NO_SYMBOL) {
        return kMissed;
    }
    const bool first = IsFirstStopped(game, reel);
    if (reel == 0) {
        return first ? AimLeftFirst(game, t) : AimLeftLater(game, t);
    }
    return first ? AimOtherFirst(game, reel, t) : AimOtherLater(game, reel, t);
}

// The bonus game's aim: row 2 is the one target, whichever reels have stopped, and the shortest
// slide wins.
Aim AimMiddleRow(const SlotMachineGame *game, u32 reel)
{
    if (game->lotteryFlags == 0) {
        return kMissed;
    }
    const u32 t = SlotFlags_GetSymbol(game->lotteryFlags);
    for (s32 s = 0; s <= Limit(game); s++) {
        if (Sym(game, reel, 2, s) == t) {
            return { true, 2, s };
        }
    }
    return kMissed;
}

// The first slide from..to at which no line (or no middle line) wins.
s32 FirstClear(const SlotMachineGame *game, u32 reel, s32 from, s32 to, bool middleOnly)
{
    for (s32 s = from; s <= to; s++) {
        if (!SlotLines_WouldWin(game, reel, s, middleOnly, reel == 0)) {
            return s;
        }
    }
    // No slide is negative, so -1 can stand for "none found".
    return -1;
}

// A search that finds nothing must not leave the reel where it lies, since
// that could pay a line nothing drew: the widest clear slide is taken.
s32 Fallback(SlotMachineGame *game, u32 reel, bool middleOnly)
{
    Debug_AssertFailed();
    game->avoidFallbacks++;
    // FirstClear returns the smallest clear slide from 0 to 21. If there is none, the reel gets 0
    // and just finishes its current symbol.
    const s32 s = FirstClear(game, reel, 0, kLongLimit, middleOnly);
    return s < 0 ? 0 : s;
}

// Chooses a losing stop. When the middle or right reel stops first it may stay where it is; the
// left reel must first move symbol 3 out of view.
s32 AvoidLines(SlotMachineGame *game, u32 reel)
{
    if (CountStopped(game) == 1) {
        if (reel != 0) {
            return 0;
        }
        for (s32 s = 0; s <= kLongLimit; s++) {
            if (!LeftShowsSymbol3(game, s)) {
                return s;
            }
        }
        return Fallback(game, reel, false);
    }
    // The search starts at 1, so slide 0 is tried just by Fallback, after 1 to 21 have all failed.
    const s32 s = FirstClear(game, reel, 1, kLongLimit, false);
    return s >= 0 ? s : Fallback(game, reel, false);
}

s32 AvoidMiddleRow(SlotMachineGame *game, u32 reel)
{
    if (CountStopped(game) == 1) {
        if (reel != 0) {
            return 0;
        }
        for (s32 s = 0; s <= 20; s++) {
            if (Sym(game, 0, 2, s) != 3) {
                return s;
            }
        }
        // If all 21 slides leave symbol 3 in row 2, the search goes on below with the line test
        // instead.
        Debug_AssertFailed();
    }
    const s32 s = FirstClear(game, reel, 0, reel == 0 ? 20 : kLongLimit, true);
    return s >= 0 ? s : Fallback(game, reel, true);
}

bool IsAligned(const SlotMachineGame *game, u32 reel)
{
    return game->reelPosition[reel] % SLOT_SYMBOL_UNITS == 0;
}

// Returns the distance still to go to the next symbol boundary.
s32 AdvanceToBoundary(SlotMachineGame *game, u32 reel, s32 amount)
{
    // An aligned reel gives a full symbol here, which the next test turns into "nothing to go".
    // With 10 units left and an amount of 4, the reel moves 4 and 6 is returned; the step is cut
    // at the boundary so that the reel cannot overshoot it.
    const s32 rest = SLOT_SYMBOL_UNITS - game->reelPosition[reel] % SLOT_SYMBOL_UNITS;
    if (rest == SLOT_SYMBOL_UNITS) {
        return 0;
    }
    const s32 step = rest < amount ? rest : amount;
    SlotReel_Advance(game, reel, step);
    return rest - step;
}

using ReelHandler = bool (*)(SlotMachineGame *game, u32 reel);

bool Rest(SlotMachineGame *, u32)
{
    return false;
}

bool Spin(SlotMachineGame *game, u32 reel)
{
    SlotReel_Advance(game, reel, game->reelSpeed);
    return false;
}

bool Decide(SlotMachineGame *game, u32 reel)
{
    SlotReel_Decide(game, reel);
    return true;
}

// First finishes the symbol under way, then moves r->slide whole symbols. Each of these is started
// by one step below and finished by AdvanceToBoundary in later frames, so reelSpeed must not
// exceed one symbol, or a single count would carry the reel further than planned.
bool Slide(SlotMachineGame *game, u32 reel)
{
    SlotReel *r = &game->reels[reel];
    bool moved = false;
    if (!IsAligned(game, reel)) {
        AdvanceToBoundary(game, reel, game->reelSpeed);
        moved = true;
    } else if (r->slide != 0) {
        r->slide--;
        SlotReel_Advance(game, reel, game->reelSpeed);
        moved = true;
    }
    if (IsAligned(game, reel) && r->slide == 0) {
        r->bounceValue = kBounceStart;
        r->bounceCount = 0;
        r->state = SLOT_REEL_SETTLING;
        // A reel that moved keeps this frame for the movement and settles from the next; one that
        // was already in place starts settling at once.
        return !moved;
    }
    return false;
}

// Swings the reel about its resting place, a quarter as far after each pair of frames: 0x4000,
// -0x4000, 0x1000, -0x1000 and so on down to 1, -1. The sixteenth call brings the value to 0,
// which ends the movement and clears the offset.
bool Settle(SlotMachineGame *game, u32 reel)
{
    SlotReel *r = &game->reels[reel];
    game->reelBounce[reel] = r->bounceValue;
    const s32 previous = r->bounceValue;
    r->bounceValue = -previous;
    if (r->bounceCount % 2 == 1) {
        // On odd counts previous is negative, so the value shifted is positive and can reach 0.
        // With a negative start it would stick at -1 and the reel would never rest.
        r->bounceValue = -previous >> 2;
    }
    r->bounceCount++;
    if (r->bounceValue == 0) {
        r->state = SLOT_REEL_REST;
        r->moving = 0;
        game->reelBounce[reel] = 0;
    }
    return false;
}

// Indexed by the reel's state, so the order must match the SLOT_REEL_ values. A handler returns
// true to have the next state run in the same frame.
const ReelHandler kReelHandlers[] = { Rest, Spin, Decide, Slide, Settle };

void ReelTask(SysTask *, void *data)
{
    auto *reel = static_cast<SlotReel *>(data);
    SlotReel_Run(reel->game, static_cast<u32>(reel->index));
}

} // namespace

void SlotReels_Randomize(SlotMachineGame *game)
{
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        const s32 top = Random_Next() % SLOT_STRIP_LENGTH;
        game->reelTopIndex[r] = top;
        // The inverse of the index formula in SlotReel_Advance, so position and top index agree
        // before the first spin.
        game->reelPosition[r] = ((SLOT_STRIP_LENGTH - top) * SLOT_SYMBOL_UNITS) % SLOT_REEL_LOOP;
    }
}

bool SlotReels_StartTasks(SlotMachineGame *game)
{
    bool started = true;
    for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
        // Clearing the entry sets state 0, which is Rest in the handler table. The task keeps a
        // pointer to the entry, so the game record must stay in place until SlotReels_StopTasks.
        game->reels[r] = {};
        game->reels[r].index = static_cast<s32>(r);
        game->reels[r].game = game;
        game->reels[r].task = SysTask_Create(ReelTask, &game->reels[r], kReelPriority + r);
        // One failure does not end the loop; the tasks that were created stay until
        // SlotReels_StopTasks, which skips the null ones.
        started = started && game->reels[r].task != nullptr;
    }
    return started;
}

void SlotReels_StopTasks(SlotMachineGame *game)
{
    for (SlotReel &reel : game->reels) {
        if (reel.task != nullptr) {
            SysTask_Remove(reel.task);
            reel.task = nullptr;
        }
    }
}

void SlotReel_Start(SlotMachineGame *game, u32 reel)
{
    if (reel < SLOT_REEL_COUNT) {
        game->reels[reel].state = SLOT_REEL_SPINNING;
        // Stays set through deciding, sliding and bouncing; Settle clears it at the very end, so
        // SlotReel_IsMoving covers the whole stop.
        game->reels[reel].moving = 1;
    }
}

// The decision itself falls in the reel's next task run. The old state is not checked, and moving
// is left alone, so the reel should have been started before.
void SlotReel_RequestStop(SlotMachineGame *game, u32 reel)
{
    if (reel < SLOT_REEL_COUNT) {
        game->reels[reel].state = SLOT_REEL_DECIDING;
    }
}

bool SlotReel_IsMoving(const SlotMachineGame *game, u32 reel)
{
    return reel < SLOT_REEL_COUNT && game->reels[reel].moving != 0;
}

// Moves the reel with wrap-around in either direction; a negative remainder is lifted back into
// the loop. All movement goes through here, so that position and top index change together.
void SlotReel_Advance(SlotMachineGame *game, u32 reel, s32 amount)
{
    s64 position = (static_cast<s64>(game->reelPosition[reel]) + amount) % SLOT_REEL_LOOP;
    if (position < 0) {
        position += SLOT_REEL_LOOP;
    }
    game->reelPosition[reel] = static_cast<s32>(position);
    // The index falls as the position grows, and changes just when a whole symbol has passed.
    // Position 0 gives SLOT_STRIP_LENGTH, not 0.
    game->reelTopIndex[reel] = SLOT_STRIP_LENGTH - game->reelPosition[reel] / SLOT_SYMBOL_UNITS;
}

// Fixes the slide once, at the moment of the stop; Slide then just carries it out. The reelKeys
// entries must be up to date by now, since both the aim and the avoidance read from them which
// reels have stopped.
void SlotReel_Decide(SlotMachineGame *game, u32 reel)
{
    SlotReel *r = &game->reels[reel];
    r->targetRow = 0;
    r->slide = 0;
    r->state = SLOT_REEL_SLIDING;
    const bool bonusGame = game->inBonusGame != 0;
    if (game->winHelp != 0) {
        const Aim aim = bonusGame ? AimMiddleRow(game, reel) : AimForSymbol(game, reel);
        if (aim.found) {
            r->targetRow = aim.row;
            r->slide = aim.slide;
            return;
        }
        // One reel that cannot reach the target spoils the line, so help ends here and the reels
        // stopped after it avoid wins too. This also keeps its targetRow of 0 from being used by
        // GetTargetRows while winHelp stays clear.
        game->winHelp = 0;
    }
    r->slide = bonusGame ? AvoidMiddleRow(game, reel) : AvoidLines(game, reel);
}

void SlotReel_Run(SlotMachineGame *game, u32 reel)
{
    if (reel >= SLOT_REEL_COUNT) {
        return;
    }
    // Each handler moves the state on; a bounded number of passes.
    for (u32 pass = 0; pass < 8; pass++) {
        const s32 state = game->reels[reel].state;
        if (state < 0 || state > SLOT_REEL_SETTLING || !kReelHandlers[state](game, reel)) {
            return;
        }
    }
}
