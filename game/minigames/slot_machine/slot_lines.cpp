// Strips, rows, paylines, flag meanings, the frame's key test and the
// record of the stop order. Implements part of slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/system/frame/debug_assert.h"

#include <bit>

namespace {

// One strip per reel, left to right. Rising indices run down the window, and the last place is
// followed by the first.
const u8 kStrips[SLOT_REEL_COUNT][SLOT_STRIP_LENGTH] = {
    { 5, 3, 1, 0, 2, 4, 5, 3, 1, 2, 4, 5, 3, 1, 2, 4, 5, 2, 0, 2, 4 },
    { 3, 0, 1, 5, 4, 2, 3, 0, 5, 4, 2, 3, 0, 5, 4, 2, 3, 1, 5, 4, 2 },
    { 4, 2, 1, 0, 2, 5, 4, 2, 1, 3, 5, 4, 2, 1, 3, 5, 4, 2, 0, 3, 5 },
};

// Rows of the left, middle and right reel, in the evaluation order; each
// with its bit of the winning-line mask.
struct Payline {
    s32 rows[SLOT_REEL_COUNT];
    s32 bit;
};

// The middle line must stay at index 1, where SlotLines_EvaluateMiddle takes it. The order also
// decides which symbol is reported when several lines win.
const Payline kPaylines[] = {
    { { 1, 1, 1 }, 0x2 },
    { { 2, 2, 2 }, 0x1 },
    { { 3, 3, 3 }, 0x4 },
    { { 1, 2, 3 }, 0x8 },
    { { 3, 2, 1 }, 0x10 },
};

// Coins per winning line, indexed by symbol. Symbol 2, the replay flags' symbol, pays none.
const s32 kLinePayout[SLOT_NO_SYMBOL] = { 100, 100, 0, 2, 10, 15 };

// The six possible orders of the three stop keys. Row 0 must remain the left-to-right order, as
// SlotStopOrder_IsLeftToRight uses it directly.
const s32 kHintKeys[6][SLOT_REEL_COUNT] = {
    { SLOT_KEY_Y, SLOT_KEY_B, SLOT_KEY_A },
    { SLOT_KEY_Y, SLOT_KEY_A, SLOT_KEY_B },
    { SLOT_KEY_B, SLOT_KEY_Y, SLOT_KEY_A },
    { SLOT_KEY_B, SLOT_KEY_A, SLOT_KEY_Y },
    { SLOT_KEY_A, SLOT_KEY_Y, SLOT_KEY_B },
    { SLOT_KEY_A, SLOT_KEY_B, SLOT_KEY_Y },
};

u32 CheckLine(const SlotMachineGame *game, const Payline &line)
{
    const u32 a = SlotReel_GetVisibleSymbol(game, 0, line.rows[0]);
    const u32 b = SlotReel_GetVisibleSymbol(game, 1, line.rows[1]);
    const u32 c = SlotReel_GetVisibleSymbol(game, 2, line.rows[2]);
    // A symbol 3 on the left reel wins its line alone.
    return a == 3 || (a == b && b == c) ? a : SLOT_NO_SYMBOL;
}

// Places still at 0 match anything, so this tells whether the stops so far fit the order. After Y
// alone, both row 0 and row 1 of kHintKeys still match.
bool FollowsOrder(const SlotMachineGame *game, const s32 *order)
{
    for (u32 i = 0; i < SLOT_REEL_COUNT; i++) {
        if (game->stopKeys[i] != 0 && game->stopKeys[i] != order[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

u32 SlotReel_GetSymbol(const SlotMachineGame *game, u32 reel, s32 n)
{
    if (reel >= SLOT_REEL_COUNT) {
        return SLOT_NO_SYMBOL;
    }
    // Widened so that no top index or row offset can step outside the strip.
    s64 index = (static_cast<s64>(game->reelTopIndex[reel]) + n) % SLOT_STRIP_LENGTH;
    // The remainder keeps the sign of a negative index, so place -1 is turned into 20, the end of
    // the strip.
    if (index < 0) {
        index += SLOT_STRIP_LENGTH;
    }
    return kStrips[reel][index];
}

u32 SlotReel_GetVisibleSymbol(const SlotMachineGame *game, u32 reel, s32 row)
{
    if (reel >= SLOT_REEL_COUNT) {
        return SLOT_NO_SYMBOL;
    }
    // At an exact symbol position the top index names the place just above the window; between two
    // symbols it names row 1. With top index 5 the rows read places 6, 7, 8 in the first case and
    // 5, 6, 7 in the second.
    const bool between = game->reelPosition[reel] % SLOT_SYMBOL_UNITS != 0;
    return SlotReel_GetSymbol(game, reel, row - (between ? 1 : 0));
}

bool SlotLines_WouldWin(const SlotMachineGame *game, u32 reel, s32 slide, bool middleOnly, bool leftAlone)
{
    for (const Payline &line : kPaylines) {
        if (middleOnly && line.bit != 0x1) {
            continue;
        }
        u32 symbols[SLOT_REEL_COUNT];
        for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
            const s32 s = r == reel ? slide : game->reels[r].slide;
            // A slide of s brings down the symbol s places higher, so that one is read: for row 1
            // and a slide of 2, row -1. The other reels use what is left of their own slides,
            // which gives the picture once all have stopped.
            symbols[r] = SlotReel_GetVisibleSymbol(game, r, line.rows[r] - s);
        }
        if ((leftAlone && symbols[0] == 3) || (symbols[0] == symbols[1] && symbols[1] == symbols[2])) {
            return true;
        }
    }
    return false;
}

// The mask collects every winning line, while the returned symbol is that of the last winner in
// table order. mask may be null.
u32 SlotLines_EvaluateAll(const SlotMachineGame *game, s32 *mask)
{
    u32 symbol = SLOT_NO_SYMBOL;
    s32 lines = 0;
    for (const Payline &line : kPaylines) {
        const u32 won = CheckLine(game, line);
        if (won != SLOT_NO_SYMBOL) {
            lines |= line.bit;
            symbol = won;
        }
    }
    if (mask != nullptr) {
        *mask = lines;
    }
    return symbol;
}

u32 SlotLines_EvaluateMiddle(const SlotMachineGame *game, s32 *mask)
{
    const u32 symbol = CheckLine(game, kPaylines[1]);
    if (mask != nullptr) {
        *mask = symbol != SLOT_NO_SYMBOL ? 1 : 0;
    }
    // A win on the middle line is expected to be symbol 2; another symbol raises the assert but is
    // still returned.
    if (symbol != SLOT_NO_SYMBOL && symbol != 2) {
        Debug_AssertFailed();
    }
    return symbol;
}

// Needs winningSymbol and winningLines set from a win, since SLOT_NO_SYMBOL asserts and pays 0.
// Symbol 4 with mask 0x9 pays 10 * 2 = 20. A symbol 3 in the left reel's top row wins both the top
// line and a diagonal, so it pays 4.
s32 SlotLines_GetPayout(const SlotMachineGame *game)
{
    if (game->winningSymbol >= SLOT_NO_SYMBOL) {
        Debug_AssertFailed();
        return 0;
    }
    return kLinePayout[game->winningSymbol] * std::popcount(static_cast<u32>(game->winningLines) & 0x1Fu);
}

// The first match decides when several flags are set: SLOT_FLAG_BONUS_ENTRY (0xAA) holds all four
// small bonus bits and gives 2.
u32 SlotFlags_GetSymbol(s32 flags)
{
    if (flags & (SLOT_FLAG_REPLAY | SLOT_FLAG_REPLAY_BONUS)) {
        return 2;
    }
    if (flags & (SLOT_FLAG_SMALL3 | SLOT_FLAG_SMALL3_BONUS)) {
        return 3;
    }
    if (flags & (SLOT_FLAG_SMALL4 | SLOT_FLAG_SMALL4_BONUS)) {
        return 4;
    }
    if (flags & (SLOT_FLAG_SMALL5 | SLOT_FLAG_SMALL5_BONUS)) {
        return 5;
    }
    if (flags & SLOT_FLAG_BIG1) {
        return 1;
    }
    if (flags & SLOT_FLAG_BIG0) {
        return 0;
    }
    return SLOT_NO_SYMBOL;
}

u32 SlotFlags_GetPresenterKind(s32 flags)
{
    // The two big flags lie above this byte, so with neither small nor replay flags set they reach
    // the assert and give 4.
    const u32 low = static_cast<u32>(flags) & 0xFF;
    if (low & 0x3) {
        return 1;
    }
    if (low & 0xC) {
        return 0;
    }
    if (low & 0x30) {
        return 2;
    }
    // The lower six bits are known to be clear by now, so this means 0x40 or 0x80 is set.
    if (low >= 0x40) {
        return 3;
    }
    Debug_AssertFailed();
    return 4;
}

void SlotStopOrder_Clear(SlotMachineGame *game)
{
    for (s32 &key : game->stopKeys) {
        key = 0;
    }
}

// Fills the first free place, where 0 means free, so key must not be 0. A fourth stop without a
// SlotStopOrder_Clear in between asserts and is dropped.
void SlotStopOrder_Record(SlotMachineGame *game, s32 key)
{
    for (s32 &entry : game->stopKeys) {
        if (entry == 0) {
            entry = key;
            return;
        }
    }
    Debug_AssertFailed();
}

bool SlotStopOrder_IsLeftToRight(const SlotMachineGame *game)
{
    return FollowsOrder(game, kHintKeys[0]);
}

bool SlotStopOrder_MatchesHint(const SlotMachineGame *game)
{
    // A hint outside the six orders is read as row 0, left to right.
    return FollowsOrder(game, kHintKeys[game->stopOrderHint < 6 ? game->stopOrderHint : 0]);
}
