/*
 * Keeps the move list's cursor, scroll offset, row icons and the highlighted move's details in the
 * work record, then has the screen functions draw them. An entry number is the scroll offset plus
 * the row; MoveRelearner_EntryMove turns it into a move or, for the last entry, into the end
 * marker that stands for closing. The seven row records carry their own y, so a one-step scroll
 * shifts them and loads one new icon, while a larger jump refills them all. args->listPosition and
 * args->cursor change in MoveRelearner_MoveCursor, which draws nothing, so its caller has to
 * refresh the list, icons and details afterwards.
 */
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"

namespace {

constexpr u8 kFirstRowY = 32;
constexpr u8 kRowHeight = 16;
// 32 + 16 * 6 = 128, the y of the seventh row.
constexpr u8 kLastRowY = kFirstRowY + kRowHeight * (MOVE_RELEARNER_ROWS - 1);

// Both hooks stay null until registered; the appeal then counts as no hearts and the description
// entry as 0.
u32 (*sGetAppeal)(u32 effect) = nullptr;
u32 (*sGetContestText)(u32 effect) = nullptr;

u16 RowIcon(const MoveRelearner *relearner, u32 index)
{
    const u16 move = MoveRelearner_EntryMove(relearner, index);
    if (!MoveRelearner_IsTeachable(move)) {
        return MOVE_RELEARNER_NO_ICON;
    }
    if (relearner->args->flag != 0) {
        return static_cast<u16>(MoveData_GetValue(move, MOVE_VALUE_CONTEST_CATEGORY) + MOVE_RELEARNER_CONTEST_ICON_BASE);
    }
    return static_cast<u16>(MoveData_GetValue(move, MOVE_VALUE_TYPE));
}

void SetRowIcon(MoveRelearner *relearner, MoveRelearnerRow *row, u32 index)
{
    // Without an icon the row keeps its old one, which does no harm because ShowRows hides the row
    // of the closing entry.
    const u16 icon = RowIcon(relearner, index);
    if (icon != MOVE_RELEARNER_NO_ICON) {
        row->icon = icon;
        ++relearner->iconLoads;
    }
}

void ShowRows(MoveRelearner *relearner)
{
    const u32 scroll = relearner->args->listPosition;
    for (MoveRelearnerRow &row : relearner->rows) {
        const u32 r = (row.y - kFirstRowY) / kRowHeight;
        // The row number comes from y, since wrapped records are no longer in screen order. The +
        // 1 leaves out the closing entry: with entryCount 5 and scroll 0, rows 0-3 show and row 4
        // does not.
        row.shown = scroll + r + 1 < relearner->entryCount;
    }
}

} // namespace

void MoveRelearner_RegisterAppeal(u32 (*getAppeal)(u32 effect))
{
    sGetAppeal = getAppeal;
}

void MoveRelearner_RegisterContestText(u32 (*getDescriptionId)(u32 effect))
{
    sGetContestText = getDescriptionId;
}

u32 MoveRelearner_ContestText(u32 effect)
{
    return sGetContestText != nullptr ? sGetContestText(effect) : 0;
}

u32 MoveRelearner_CountMoves(const u16 *moves)
{
    u32 count = 0;
    while (moves != nullptr && count < MOVE_RELEARNER_SCAN_LIMIT && moves[count] != MOVE_RELEARNER_LIST_END) {
        ++count;
    }
    // The cap of 254 leaves room for the closing entry in the 8-bit entryCount: 254 + 1 = 255.
    return count < MOVE_RELEARNER_MAX_MOVES ? count : MOVE_RELEARNER_MAX_MOVES;
}

u16 MoveRelearner_EntryMove(const MoveRelearner *relearner, u32 index)
{
    // Adding to index instead of subtracting from entryCount keeps an entryCount of 0 from
    // wrapping round.
    if (index + 1 >= relearner->entryCount) {
        return MOVE_RELEARNER_LIST_END;
    }
    return relearner->args->moves[index];
}

u16 MoveRelearner_SelectedMove(const MoveRelearner *relearner)
{
    return MoveRelearner_EntryMove(relearner, relearner->args->listPosition + relearner->args->cursor);
}

bool MoveRelearner_IsTeachable(u16 move)
{
    return move != 0 && move < MOVE_COUNT;
}

u32 MoveRelearner_CountKnownMoves(const CreatureRecord *creature)
{
    for (u32 slot = 0; slot < 4; ++slot) {
        // Counts up to the first empty slot, so a move behind a gap is not counted.
        if (Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr) == 0) {
            return slot;
        }
    }
    return 4;
}

void MoveRelearner_DrawDetails(MoveRelearner *relearner)
{
    MoveRelearnerDetails &details = relearner->details;
    details = {};
    const u16 move = MoveRelearner_SelectedMove(relearner);
    // The closing entry and ids the move table does not hold read nothing.
    if (MoveRelearner_IsTeachable(move)) {
        details.shown = true;
        if (relearner->args->flag == 0) {
            details.power = static_cast<u16>(MoveData_GetValue(move, MOVE_VALUE_POWER));
            details.powerDash = details.power <= 1;
            details.accuracy = static_cast<u16>(MoveData_GetValue(move, MOVE_VALUE_ACCURACY));
            details.accuracyDash = details.accuracy == 0;
            details.pp = static_cast<u16>(Move_GetMaxPp(move, 0));
            details.category = static_cast<u8>(MoveData_GetValue(move, MOVE_VALUE_CLASS));
            details.categoryShown = true;
        } else if (sGetAppeal != nullptr) {
            // Tenths round down and stop at six: an appeal of 40 gives 4 hearts, 75 gives 7 and is
            // cut to 6.
            const u32 hearts = sGetAppeal(MoveData_GetValue(move, MOVE_VALUE_CONTEST_EFFECT)) / 10;
            details.fullHearts = static_cast<u8>(hearts < MOVE_RELEARNER_HEARTS ? hearts : MOVE_RELEARNER_HEARTS);
        }
    }
    MoveRelearnerScreen_DrawPage(relearner);
}

void MoveRelearner_DrawPage(MoveRelearner *relearner)
{
    // The sprites come last because they are placed from the details and rows filled just before.
    MoveRelearner_DrawDetails(relearner);
    MoveRelearner_FillRowIcons(relearner);
    MoveRelearnerScreen_UpdateSprites(relearner, false);
}

void MoveRelearner_FillRowIcons(MoveRelearner *relearner)
{
    const u32 scroll = relearner->args->listPosition;
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        MoveRelearnerRow &row = relearner->rows[r];
        row.y = static_cast<u8>(kFirstRowY + kRowHeight * r);
        SetRowIcon(relearner, &row, scroll + r);
    }
    ShowRows(relearner);
}

void MoveRelearner_ScrollRowIcons(MoveRelearner *relearner, u32 oldScroll)
{
    const u32 scroll = relearner->args->listPosition;
    // One step down: from scroll 0 to 1 the record at y 32 wraps to 128 and takes entry 1 + 7 - 1
    // = 7, while the other six move up 16 pixels and keep their icons.
    if (scroll == oldScroll + 1) {
        for (MoveRelearnerRow &row : relearner->rows) {
            if (row.y == kFirstRowY) {
                row.y = kLastRowY;
                SetRowIcon(relearner, &row, scroll + MOVE_RELEARNER_ROWS - 1);
            } else {
                row.y = static_cast<u8>(row.y - kRowHeight);
            }
        }
    } else if (scroll + 1 == oldScroll) {
        for (MoveRelearnerRow &row : relearner->rows) {
            if (row.y == kLastRowY) {
                row.y = kFirstRowY;
                SetRowIcon(relearner, &row, scroll);
            } else {
                row.y = static_cast<u8>(row.y + kRowHeight);
            }
        }
    } else if (scroll != oldScroll) {
        MoveRelearner_FillRowIcons(relearner);
        return;
    }
    ShowRows(relearner);
}

void MoveRelearner_UpdateScrollArrows(MoveRelearner *relearner)
{
    const u32 scroll = relearner->args->listPosition;
    relearner->upArrowShown = scroll != 0;
    relearner->downArrowShown = scroll + MOVE_RELEARNER_ROWS < relearner->entryCount;
}

bool MoveRelearner_MoveCursor(MoveRelearner *relearner, bool down)
{
    MoveRelearnerArgs *args = relearner->args;
    const u32 count = relearner->entryCount;
    const u32 lastRow = (count < MOVE_RELEARNER_ROWS ? count : MOVE_RELEARNER_ROWS) - 1;
    if (down) {
        // The closing entry can be selected but not passed: with 8 entries, scroll 1 and cursor 6
        // give 1 + 6 + 1 = 8, so Down does nothing. This also returns before lastRow is used when
        // count is 0.
        if (static_cast<u32>(args->listPosition) + args->cursor + 1 >= count) {
            return false;
        }
        if (args->cursor < lastRow) {
            ++args->cursor;
        } else {
            ++args->listPosition;
        }
        return true;
    }
    if (args->cursor > 0) {
        --args->cursor;
    } else if (args->listPosition > 0) {
        --args->listPosition;
    } else {
        return false;
    }
    return true;
}
