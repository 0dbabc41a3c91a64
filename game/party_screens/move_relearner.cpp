/*
 * Runs the move relearner without any screens: main takes the outcome chosen beforehand through
 * the setters, applies it to the creature's move slot and ends on its first call. The choice sits
 * in one file-wide record that a single run uses up.
 */
#include "game/party_screens/move_relearner.h"

#include "game/data/creature/creature_moves.h"

namespace {

constexpr u32 kMoveSlots = 4;
// Far more than any list the callers make; a list without its end stops here.
constexpr u32 kLongestList = 64;

struct StandInResult {
    bool teach;
    u32 index;
    u32 slot;
};
StandInResult sResult {};

s32 StepDone(Process *, u32 *)
{
    return 1;
}

// The list entry at index, or MOVE_RELEARNER_LIST_END past the list.
u16 ListMove(const u16 *moves, u32 index)
{
    // The end marker is tested before the index, so in a list of 33, 45 and the marker, index 1
    // gives 45 and index 2 gives the marker. A null list skips the loop.
    for (u32 i = 0; moves != nullptr && i < kLongestList; ++i) {
        if (moves[i] == MOVE_RELEARNER_LIST_END) {
            return MOVE_RELEARNER_LIST_END;
        }
        if (i == index) {
            return moves[i];
        }
    }
    return MOVE_RELEARNER_LIST_END;
}

s32 RelearnerMain(Process *process, u32 *)
{
    auto *args = static_cast<MoveRelearnerArgs *>(Process_GetArgs(process));
    const StandInResult result = sResult;
    // Cleared ahead of the null check, so a run without arguments uses the choice up too.
    sResult = {};
    if (args == nullptr) {
        return 1;
    }
    // Written first so that the early return below already reports giving up.
    args->result = MOVE_RELEARNER_GAVE_UP;
    const u16 move = result.teach ? ListMove(args->moves, result.index) : MOVE_RELEARNER_LIST_END;
    if (move == MOVE_RELEARNER_LIST_END || result.slot >= kMoveSlots || args->creature == nullptr) {
        return 1;
    }
    Creature_SetMoveSlot(args->creature, move, result.slot);
    args->replacedSlot = static_cast<u8>(result.slot);
    args->result = MOVE_RELEARNER_TAUGHT;
    return 1;
}

} // namespace

const ProcessTemplate MoveRelearnerApp { StepDone, RelearnerMain, StepDone, -1 };

void MoveRelearner_SetStandInTeach(u32 index, u32 slot)
{
    sResult = { true, index, slot };
}

void MoveRelearner_SetStandInGiveUp()
{
    sResult = {};
}

void MoveRelearner_ClearStandInResult()
{
    sResult = {};
}
