// Facility C's type screen seen from the challenge: the grid's cursor and
// pick rules, opening the screen and taking its answer.
#include "game/facilities/c/facility_c.h"

#include "game/data/blocks/bits.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_c_draws.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"

#include <cstring>

// Both cells belong to one button, two cells wide, in the middle of the bottom row (cells 16 to
// 19).
bool FacilityC_IsSummaryButton(u8 cell)
{
    return cell == 17 || cell == 18;
}

// The grid has five rows of four cells, numbered left to right and top to bottom. Moves wrap at
// the edges, and the two button cells act as one stop.
void FacilityCCursor_Move(FacilityCCursor *cursor, FacilityCCursorMove move)
{
    u8 cell = cursor->cell >= 20 ? 0 : cursor->cell;
    const bool button = FacilityC_IsSummaryButton(cell);
    // Remembers the last cell off the button. Up and down use it to leave the button on the side
    // the cursor came from.
    if (!button) {
        cursor->previous = cell;
    }
    const u8 p = cursor->previous;
    // The button's left half is reached from 16 by moving right, from 13 by moving down and from 1
    // by wrapping up. Other origins count as the right side.
    const bool leftSide = p == 16 || p == 13 || p == 1;
    switch (move) {
    case FACILITY_C_MOVE_LEFT:
        cell = button ? 16 : cell % 4 == 0 ? cell + 3 : cell - 1;
        break;
    case FACILITY_C_MOVE_RIGHT:
        cell = button ? 19 : cell % 4 == 3 ? cell - 3 : cell + 1;
        break;
    case FACILITY_C_MOVE_UP:
        // From cell 1, up wraps to 1 + 16 = 17, the button. Another up then goes to 13, since the
        // remembered cell is 1.
        cell = button ? (leftSide ? 13 : 14) : cell / 4 == 0 ? cell + 16 : cell - 4;
        break;
    case FACILITY_C_MOVE_DOWN:
        cell = button ? (leftSide ? 1 : 2) : cell / 4 == 4 ? cell - 16 : cell + 4;
        break;
    }
    cursor->cell = cell;
}

// In boss mode the ranks play no part. Otherwise a cell whose rank has reached the maximum is
// refused, as is every cell when there is no rank row.
bool FacilityC_IsCellPickable(const u8 *rankRow, u8 cell, bool boss)
{
    if (boss) {
        return cell == FACILITY_C_BOSS_CELL;
    }
    return rankRow != nullptr && cell < FACILITY_C_TYPE_CELLS && NibbleArray_Get(cell, rankRow) < FACILITY_C_RANK_MAX;
}

void FacilityCChallenge_TakeScreenResult(FacilityCChallenge *c, const FacilityCScreenArgs *args)
{
    c->screenResult = args->resultCell;
    const u8 cell = static_cast<u8>(args->resultCell & 0xFF);
    // Cells past 16 are all stored as the last cell, while the type below is looked up from the
    // cell as it was returned.
    c->chosenCell = cell > 16 ? FACILITY_C_LAST_CELL : cell;
    c->chosenType = FacilityC_GetTypeFromMenu(cell);
}

// Runs when the child screen ends. The answer is copied into the challenge before the arguments
// are freed, since it lives inside them.
void FacilityCScreenArgs_OnScreenEnd(void *block)
{
    auto *args = static_cast<FacilityCScreenArgs *>(block);
    if (args == nullptr) {
        return;
    }
    if (args->challenge != nullptr) {
        FacilityCChallenge_TakeScreenResult(args->challenge, args);
    }
    Heap_Free(args);
}

// The arguments are allocated here and freed by FacilityCScreenArgs_OnScreenEnd, so they outlive
// this call and last as long as the screen does.
bool FacilityC_OpenTypeScreen(FacilitySystem *system, FacilityCChallenge *c)
{
    auto *args = static_cast<FacilityCScreenArgs *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityCScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for facility C's type screen");
        return false;
    }
    std::memset(args, 0, sizeof *args);
    args->save = FacilitySystem_GetArgs(system)->save;
    args->mode = c->mode;
    args->challenge = c;
    args->rankRow = c->ranks[c->mode & 3];
    args->party = c->enteredParty;
    args->cursorCell = c->chosenCell;
    args->partnerLevel = &c->partnerLevel;
    args->streak = c->streak;
    // The party is rebuilt at each opening; without the reset, creatures from the previous visit
    // would pile up.
    Party_Init(c->enteredParty);
    const u32 own = c->mode == 1 ? 2 : 1;
    for (u32 i = 0; i < own; ++i) {
        const CreatureRecord *creature = FacilityC_GetEnteredCreature(c, i);
        if (creature != nullptr) {
            Party_AddCreature(c->enteredParty, creature);
        }
    }
    // The partner's creature goes in after the player's own and is left out while its slot holds
    // no species.
    if (Facility_IsLinkMode(c->mode) && c->partnerCreature != nullptr
        && Creature_GetValue(c->partnerCreature, CREATURE_VALUE_SPECIES, nullptr) != 0) {
        Party_AddCreature(c->enteredParty, c->partnerCreature);
    }
    return FacilitySystem_StartChildApp(system, &FacilityCScreen_ProcessTemplate, args, 0, FacilityCScreenArgs_OnScreenEnd);
}
