// Facility C's type screen until it has its own: it answers at once with
// the cursor cell when that may be picked, else the first type cell that
// may, and the result reaches the challenge through the finish step.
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

namespace {

s32 ScreenInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityCScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr || args->rankRow == nullptr) {
        return 1;
    }
    // In a boss battle the type first chosen is the answer.
    u8 cell = args->cursorCell;
    if (!FacilityC_IsCellPickable(args->rankRow, cell, false)) {
        for (cell = 0; cell < FACILITY_C_TYPE_CELLS; ++cell) {
            if (FacilityC_IsCellPickable(args->rankRow, cell, false)) {
                break;
            }
        }
        if (cell == FACILITY_C_TYPE_CELLS) {
            cell = 0;
        }
    }
    args->resultCell = cell;
    return 1;
}

s32 ScreenDone(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate FacilityCScreen_ProcessTemplate = { ScreenInit, ScreenDone, ScreenDone, -1 };

bool FacilityC_IsSummaryButton(u8 cell)
{
    return cell == 17 || cell == 18;
}

void FacilityCCursor_Move(FacilityCCursor *cursor, FacilityCCursorMove move)
{
    u8 cell = cursor->cell >= 20 ? 0 : cursor->cell;
    const bool button = FacilityC_IsSummaryButton(cell);
    if (!button) {
        cursor->previous = cell;
    }
    const u8 p = cursor->previous;
    const bool leftSide = p == 16 || p == 13 || p == 1;
    switch (move) {
    case FACILITY_C_MOVE_LEFT:
        cell = button ? 16 : cell % 4 == 0 ? cell + 3 : cell - 1;
        break;
    case FACILITY_C_MOVE_RIGHT:
        cell = button ? 19 : cell % 4 == 3 ? cell - 3 : cell + 1;
        break;
    case FACILITY_C_MOVE_UP:
        cell = button ? (leftSide ? 13 : 14) : cell / 4 == 0 ? cell + 16 : cell - 4;
        break;
    case FACILITY_C_MOVE_DOWN:
        cell = button ? (leftSide ? 1 : 2) : cell / 4 == 4 ? cell - 16 : cell + 4;
        break;
    }
    cursor->cell = cell;
}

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
    c->chosenCell = cell > 16 ? FACILITY_C_LAST_CELL : cell;
    c->chosenType = FacilityC_GetTypeFromMenu(cell);
}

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
    Party_Init(c->enteredParty);
    const u32 own = c->mode == 1 ? 2 : 1;
    for (u32 i = 0; i < own; ++i) {
        const CreatureRecord *creature = FacilityC_GetEnteredCreature(c, i);
        if (creature != nullptr) {
            Party_AddCreature(c->enteredParty, creature);
        }
    }
    if (Facility_IsLinkMode(c->mode) && c->partnerCreature != nullptr
        && Creature_GetValue(c->partnerCreature, CREATURE_VALUE_SPECIES, nullptr) != 0) {
        Party_AddCreature(c->enteredParty, c->partnerCreature);
    }
    return FacilitySystem_StartChildApp(system, &FacilityCScreen_ProcessTemplate, args, 0, FacilityCScreenArgs_OnScreenEnd);
}
