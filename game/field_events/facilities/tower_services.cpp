/*
 * Derives the tower's seeds from the facility player's stored seed, passes trophy and goods
 * questions on, and counts TV topic requests in one file-wide record. A new challenge moves the
 * stored seed on, while a continued one only reads it and replays the steps. Both write the
 * resulting seed to the challenge save and return it.
 */
#include "game/field_events/facilities/tower_services.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/tower_challenge_save.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/facilities/facility_prizes.h"

namespace {

constexpr u32 kTowerStreaksPerSet = 24;

TvTopicCounts sTvCounts {};

} // namespace

u32 TowerSeed_Step(u32 seed)
{
    // Unsigned arithmetic wraps at 32 bits, so the same seed gives the same successor: 0 gives 1,
    // and 1 gives 48,828,126.
    return seed * TOWER_SEED_STEP_MULTIPLIER + 1;
}

u32 TowerSeed_New(SaveData *save)
{
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const u32 stored = FacilityPlayer_GetSeed(player) * TOWER_SEED_NEW_MULTIPLIER + 1;
    FacilityPlayer_SetSeed(player, stored);
    const u32 seed = TowerSeed_Step(stored);
    TowerChallengeSave_SetValue(SaveData_GetTowerChallengeSave(save), TOWER_SAVE_SEED, &seed);
    return seed;
}

void FacilityPlayer_SetDailyValue(SaveData *save, u32 random)
{
    if (save != nullptr) {
        FacilityPlayer_SetSeed(SaveData_GetFacilityPlayer(save), random * TOWER_SEED_NEW_MULTIPLIER + 1);
    }
}

u32 TowerSeed_Continue(SaveData *save)
{
    TowerChallengeSave *challenge = SaveData_GetTowerChallengeSave(save);
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    u8 mode = 0;
    TowerChallengeSave_GetValue(challenge, TOWER_SAVE_MODE, &mode);
    const u32 sets = FacilityPlayer_UpdateCounter(player, mode, FACILITY_OP_READ);
    u32 seed = TowerSeed_Step(FacilityPlayer_GetSeed(player));
    // With 2 sets the stored seed is stepped 1 + 48 = 49 times. With 0 sets the result equals what
    // TowerSeed_New returned for the same stored seed.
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
    // Both recorders write this field, so it holds the streak of whichever was called last.
    sTvCounts.lastStreak = best;
}

void TvTopic_RecordTowerStreak(SaveData *, u32 won, u32 streak)
{
    sTvCounts.towerStreak++;
    sTvCounts.lastWon = won;
    sTvCounts.lastStreak = streak;
}
