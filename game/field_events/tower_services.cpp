/*
 * Gives the tower scripts their seeds, trophies, party choice, online result and TV counts. The
 * player's stored seed is the base from which each challenge seed is derived, and both are kept in
 * the save data. The party choice lives in file-wide state: one call may set it, the next select
 * task uses it up, and the caller then hands back the shared result record.
 */
#include "game/field_events/tower_services.h"

#include "game/data/block_access.h"
#include "game/data/facility_data.h"
#include "game/data/facility_player.h"
#include "game/data/facility_records.h"
#include "game/data/party.h"
#include "game/data/tower_challenge_save.h"
#include "game/data/underground_goods.h"
#include "game/field/field_system.h"
#include "game/field_effects/facility_prizes.h"
#include "game/field_events/field_task.h"
#include "game/scripts/field_vars.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kTowerStreaksPerSet = 24;

u8 sSelection[6] = { 1, 2, 3, 4, 5, 6 };
// 0xFF means no choice was set, which differs from 0, a cancelled selection.
u32 sSelectionCount = 0xFF;
TvTopicCounts sTvCounts {};
// The one selection result of the stand-in menu, given back with
// PartyMenu_FreeSelectResult.
u8 sSelectResult[8];

// Bytes 2 to 7 take the 1-based slots. With no choice set and a minimum of 3 they become 1, 2, 3,
// 0, 0, 0. There is one record, so a new selection overwrites the last.
void FillSelection(void **cell, u32 minimum)
{
    u8 *result = sSelectResult;
    std::memset(result, 0, sizeof sSelectResult);
    const u32 count = sSelectionCount == 0xFF ? std::min<u32>(minimum, 6) : sSelectionCount;
    if (count == 0) {
        result[0] = 1;
        result[1] = 7;
    }
    for (u32 i = 0; i < count && i < 6; ++i) {
        result[2 + i] = sSelectionCount == 0xFF ? static_cast<u8>(i + 1) : sSelection[i];
    }
    *cell = result;
    // A set choice serves one selection, then the default returns.
    sSelectionCount = 0xFF;
}

} // namespace

u32 TowerSeed_Step(u32 seed)
{
    return seed * TOWER_SEED_STEP_MULTIPLIER + 1;
}

// Moves the player's seed on and saves a further step of it for the challenge. From a stored 0 the
// player's seed becomes 1 and the challenge seed 48828126. Products wrap at 32 bits.
u32 TowerSeed_New(SaveData *save)
{
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const u32 stored = FacilityPlayer_GetSeed(player) * TOWER_SEED_NEW_MULTIPLIER + 1;
    FacilityPlayer_SetSeed(player, stored);
    const u32 seed = TowerSeed_Step(stored);
    TowerChallengeSave_SetValue(SaveData_GetTowerChallengeSave(save), TOWER_SAVE_SEED, &seed);
    return seed;
}

// Rebuilds the challenge seed without changing the player's: one step, then 24 for each set
// counted, so 2 sets take 49 steps. With 0 sets the result equals what TowerSeed_New gave.
u32 TowerSeed_Continue(SaveData *save)
{
    TowerChallengeSave *challenge = SaveData_GetTowerChallengeSave(save);
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    u8 mode = 0;
    TowerChallengeSave_GetValue(challenge, TOWER_SAVE_MODE, &mode);
    const u32 sets = FacilityPlayer_UpdateCounter(player, mode, FACILITY_OP_READ);
    u32 seed = TowerSeed_Step(FacilityPlayer_GetSeed(player));
    for (u32 i = 0; i < kTowerStreaksPerSet * sets; ++i) {
        seed = TowerSeed_Step(seed);
    }
    TowerChallengeSave_SetValue(challenge, TOWER_SAVE_SEED, &seed);
    return seed;
}

bool UndergroundGoods_HasRoom(SaveData *save, u32)
{
    return save != nullptr && Underground_HasFreeGoodsSlot(SaveData_GetUnderground(save)) != 0;
}

u32 TowerTrophy_Give(SaveData *save)
{
    return FacilityPrize_Claim(save);
}

u32 TowerTrophy_Check(SaveData *save)
{
    return FacilityPrize_Query(save);
}

void PartyMenu_StartSelectTask(FieldTask *, void **resultCell, u32, u32, u32 minimum, u32, u32, u32)
{
    if (resultCell != nullptr) {
        FillSelection(resultCell, minimum);
    }
}

void PartyMenu_FreeSelectResult(void *result)
{
    if (result == sSelectResult) {
        std::memset(sSelectResult, 0, sizeof sSelectResult);
    }
}

void PartyMenu_SetStandInSelectChoice(const u8 *slots, u32 count)
{
    sSelectionCount = std::min<u32>(count, 6);
    for (u32 i = 0; i < sSelectionCount; ++i) {
        sSelection[i] = slots[i];
    }
}

void FacilityWebTask_Start(FieldTask *task, u32, u16 variableId, u16)
{
    if (u16 *result = FieldSystem_GetVarPointer(FieldTask_GetFieldSystem(task), variableId)) {
        *result = 1;
    }
}

const TvTopicCounts *TvTopic_GetStandInCounts()
{
    return &sTvCounts;
}

void TvTopic_ResetStandInCounts()
{
    sTvCounts = {};
}

void TvTopic_RecordTowerBest(SaveData *, u32 best, const CreatureRecord *, u32)
{
    sTvCounts.towerBest++;
    // Both topics write lastStreak, so it holds the value of whichever was recorded last.
    sTvCounts.lastStreak = best;
}

void TvTopic_RecordTowerStreak(SaveData *, u32 won, u32 streak)
{
    sTvCounts.towerStreak++;
    sTvCounts.lastWon = won;
    sTvCounts.lastStreak = streak;
}
