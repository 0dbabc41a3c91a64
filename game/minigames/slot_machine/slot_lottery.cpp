// The machine's draws. The order of generator calls inside each draw is
// fixed: a seeded generator gives the same game. Implements part of
// slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

namespace {

// Row count of the per-setting tables. Setting() clamps to 0..5, so a table indexed through it
// needs exactly this many rows.
constexpr u32 kSettings = 6;

// Percent chance of a win, shared by the normal draw and the bonus-mode draw. At setting 4 a roll
// of 0 to 34 wins.
const s32 kWinChance[kSettings] = { 25, 25, 30, 30, 35, 35 };

// Columns tested left to right; the last is the rest, for 0x1.
const s32 kNormalFlags[7] = { SLOT_FLAG_SMALL3_BONUS, SLOT_FLAG_SMALL3, SLOT_FLAG_SMALL5_BONUS, SLOT_FLAG_SMALL5,
    SLOT_FLAG_SMALL4_BONUS, SLOT_FLAG_SMALL4, SLOT_FLAG_REPLAY_BONUS };
// Each row adds up to 100. In row 0 a roll of 6 goes 6 - 1 = 5, 5 - 4 = 1, and 1 is below 2, so
// the third column, SLOT_FLAG_SMALL5_BONUS, is taken.
const u16 kNormalChances[kSettings][8] = {
    { 1, 4, 2, 13, 1, 39, 1, 39 },
    { 1, 4, 2, 13, 1, 39, 1, 39 },
    { 2, 3, 4, 11, 2, 38, 2, 38 },
    { 3, 2, 4, 11, 2, 38, 2, 38 },
    { 4, 1, 6, 9, 3, 37, 3, 37 },
    { 4, 1, 6, 9, 3, 37, 3, 37 },
};

const s32 kTruePresenter[kSettings] = { 80, 80, 80, 80, 80, 70 };

// The chance is a share of 100, index goes to bonusIndex, and kind goes to bonusKind, which later
// selects the row of kPartner.
struct BonusIndexEntry {
    s32 chance;
    u32 index;
    u32 kind;
};

// Each row must add up to 100, because the draw has no fallback after its loop. In row 0 a roll of
// 27 leaves 22, 12, then 2, which is below 10: index 2, kind 2.
const BonusIndexEntry kBonusIndex[kSettings][6] = {
    { { 5, 3, 0 }, { 10, 1, 1 }, { 10, 5, 2 }, { 10, 2, 2 }, { 15, 4, 1 }, { 50, 0, 0 } },
    { { 5, 3, 0 }, { 10, 1, 1 }, { 10, 5, 2 }, { 10, 2, 2 }, { 15, 4, 1 }, { 50, 0, 0 } },
    { { 5, 3, 0 }, { 15, 1, 1 }, { 10, 5, 2 }, { 15, 2, 2 }, { 15, 4, 1 }, { 40, 0, 0 } },
    { { 5, 3, 0 }, { 15, 1, 1 }, { 15, 5, 2 }, { 15, 2, 2 }, { 10, 4, 1 }, { 40, 0, 0 } },
    { { 5, 3, 0 }, { 20, 1, 1 }, { 15, 5, 2 }, { 20, 2, 2 }, { 10, 4, 1 }, { 30, 0, 0 } },
    { { 5, 3, 0 }, { 20, 1, 1 }, { 15, 5, 2 }, { 20, 2, 2 }, { 10, 4, 1 }, { 30, 0, 0 } },
};

// Indexed by bonusIndex. 0 to 2 and 3 to 5 carry the same three chances; the halves differ in the
// big flag that SlotLottery_DrawBonusMode gives.
const s32 kContinueByIndex[6] = { 50, 70, 90, 50, 70, 90 };

struct PartnerEntry {
    s32 chance;
    u32 kind;
};

// By bonus kind; the same for every setting.
const PartnerEntry kPartner[3][3] = {
    { { 5, 2 }, { 20, 0 }, { 75, 1 } },
    { { 20, 2 }, { 60, 0 }, { 20, 1 } },
    { { 75, 2 }, { 20, 0 }, { 5, 1 } },
};

// These add up to 50, so half of the bonus-mode wins fall through to the replay flag.
const s32 kBonusSmallChances[3] = { 5, 15, 30 };
const s32 kBonusSmallFlags[3] = { SLOT_FLAG_SMALL3, SLOT_FLAG_SMALL5, SLOT_FLAG_SMALL4 };

const s32 kSureContinue[kSettings] = { 1, 1, 3, 3, 5, 5 };
const s32 kRisk[kSettings] = { 3, 3, 5, 5, 7, 7 };
// First column: chance of a drop of 10. Second: chance of a drop of 5. At setting 0 that is 25%,
// 20%, and 55% for no drop.
const s32 kLowering[kSettings][2] = { { 25, 20 }, { 20, 15 }, { 15, 15 }, { 15, 15 }, { 10, 15 }, { 5, 10 } };

// A row applies from a continue chance of lowest upward. What show1 and show0 leave of 100 is the
// share of show 2.
struct ShowRow {
    s32 lowest;
    s32 show1;
    s32 show0;
};

// Must stay in descending order of lowest, since the first match is used. A chance of 70 reads the
// 65 row: 10% show 1, 30% show 0, 60% show 2.
const ShowRow kShows[9] = {
    { 75, 10, 10 },
    { 65, 10, 30 },
    { 55, 10, 40 },
    { 45, 20, 50 },
    { 35, 30, 50 },
    { 25, 50, 40 },
    { 15, 60, 30 },
    { 5, 80, 10 },
    { 0, 90, 5 },
};

u32 Setting(const SlotMachineGame *game)
{
    return game->setting < 0 ? 0u : game->setting >= static_cast<s32>(kSettings) ? kSettings - 1 : game->setting;
}

// Costs one generator call. The strict comparison makes 0 never win and 100 always win.
bool Roll(s32 chance)
{
    return SlotLottery_Random100() < chance;
}

} // namespace

s32 SlotLottery_Random100()
{
    // The mask keeps the value non-negative before the signed remainder, so the result is 0 to 99.
    return static_cast<s32>(Random_Next() & 0xFFFF) % 100;
}

// Walks a table of chances with a single roll: a miss subtracts the chance, so the next entry is
// compared directly instead of against a running total.
bool SlotLottery_Take(s32 chance, s32 *roll)
{
    if (*roll < chance) {
        return true;
    }
    *roll = *roll - chance < 0 ? 0 : *roll - chance;
    return false;
}

bool SlotLottery_RollNormalWin(SlotMachineGame *game)
{
    return Roll(kWinChance[Setting(game)]);
}

bool SlotLottery_RollBonusModeWin(SlotMachineGame *game)
{
    return Roll(kWinChance[Setting(game)]);
}

bool SlotLottery_RollTruePresenter(SlotMachineGame *game)
{
    return Roll(kTruePresenter[Setting(game)]);
}

bool SlotLottery_RollSureContinue(SlotMachineGame *game)
{
    return Roll(kSureContinue[Setting(game)]);
}

bool SlotLottery_RollRisk(SlotMachineGame *game)
{
    return Roll(kRisk[Setting(game)]);
}

bool SlotLottery_RollContinue(SlotMachineGame *game)
{
    return Roll(game->continueChance);
}

// A loss costs one generator call and a win two, because the second roll is made only after the
// win test.
void SlotLottery_DrawNormal(SlotMachineGame *game)
{
    game->lotteryFlags = 0;
    if (!SlotLottery_RollNormalWin(game)) {
        return;
    }
    s32 roll = SlotLottery_Random100();
    const u16 *row = kNormalChances[Setting(game)];
    for (u32 i = 0; i < 7; i++) {
        if (SlotLottery_Take(row[i], &roll)) {
            game->lotteryFlags = kNormalFlags[i];
            return;
        }
    }
    game->lotteryFlags = SLOT_FLAG_REPLAY;
}

void SlotLottery_DrawBonusMode(SlotMachineGame *game)
{
    game->lotteryFlags = 0;
    // Rolled before the win test, unlike in SlotLottery_DrawNormal, so both outcomes use two
    // calls. Moving it would change which number decides the win.
    s32 roll = SlotLottery_Random100();
    if (SlotLottery_RollBonusModeWin(game)) {
        for (u32 i = 0; i < 3; i++) {
            if (SlotLottery_Take(kBonusSmallChances[i], &roll)) {
                game->lotteryFlags = kBonusSmallFlags[i];
                return;
            }
        }
        game->lotteryFlags = SLOT_FLAG_REPLAY;
        return;
    }
    // bonusIndex is unsigned, so this one test covers everything outside the six indices.
    if (game->bonusIndex > 5) {
        Debug_AssertFailed();
        game->lotteryFlags = SLOT_FLAG_BIG0;
        return;
    }
    game->lotteryFlags = game->bonusIndex <= 2 ? SLOT_FLAG_BIG0 : SLOT_FLAG_BIG1;
}

void SlotLottery_DrawBonusIndex(SlotMachineGame *game)
{
    s32 roll = SlotLottery_Random100();
    for (const BonusIndexEntry &entry : kBonusIndex[Setting(game)]) {
        if (SlotLottery_Take(entry.chance, &roll)) {
            game->bonusIndex = entry.index;
            game->bonusKind = entry.kind;
            // Set together with the index, so a new bonus starts from its full chance, whatever
            // SlotLottery_LowerContinueChance took before.
            game->continueChance = kContinueByIndex[entry.index];
            return;
        }
    }
}

void SlotLottery_DrawPartnerKind(SlotMachineGame *game)
{
    s32 roll = SlotLottery_Random100();
    for (const PartnerEntry &entry : kPartner[game->bonusKind < 3 ? game->bonusKind : 0]) {
        if (SlotLottery_Take(entry.chance, &roll)) {
            game->director.partnerKind = entry.kind;
            return;
        }
    }
    // Reached only if a row of kPartner adds up to less than 100; the present rows all reach it.
    Debug_AssertFailed();
    game->director.partnerKind = 1;
}

void SlotLottery_LowerContinueChance(SlotMachineGame *game)
{
    // Rolled even when risk is 2 and the result goes unused, so the number of generator calls does
    // not depend on risk.
    s32 roll = SlotLottery_Random100();
    s32 drop = 0;
    if (game->risk == 2) {
        drop = 10;
    } else if (SlotLottery_Take(kLowering[Setting(game)][0], &roll)) {
        drop = 10;
    } else if (SlotLottery_Take(kLowering[Setting(game)][1], &roll)) {
        drop = 5;
    }
    // Stops at 0: a chance of 5 with a drop of 10 becomes 0, not -5.
    game->continueChance = game->continueChance - drop < 0 ? 0 : game->continueChance - drop;
}

u32 SlotLottery_DrawContinueShow(SlotMachineGame *game)
{
    s32 roll = SlotLottery_Random100();
    for (const ShowRow &row : kShows) {
        if (game->continueChance >= row.lowest) {
            if (SlotLottery_Take(row.show1, &roll)) {
                return 1;
            }
            // The roll has already been reduced by show1, so show0 is measured on what remains.
            return SlotLottery_Take(row.show0, &roll) ? 0 : 2;
        }
    }
    // A negative chance never comes from the draws; read it as the last row.
    return SlotLottery_Take(kShows[8].show1, &roll) ? 1 : SlotLottery_Take(kShows[8].show0, &roll) ? 0 : 2;
}

void SlotStopOrder_PickHint(SlotMachineGame *game)
{
    // 0 to 5, one for each row of the director's hint poses.
    game->stopOrderHint = Random_Next() % 6;
}
