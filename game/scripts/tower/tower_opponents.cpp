// The tower's trainers and their creatures: ids by the tower's own level
// rows, parties by facility F's draw on the tower's random sequence. In
// the linked modes 3 and 6 a partner of game version 0 makes both sides
// draw from the older data set (archives 134 and 135).
#include "game/scripts/tower/battle_tower.h"

#include "game/link/comm_info.h"

#include <algorithm>

namespace {

// Both ends are inclusive, so { 80, 119 } holds 40 ids.
struct IdRange {
    u16 lo;
    u16 hi;
};

// One row for each level 0-6, used for battles other than index 6. Neighbouring rows share 20 ids:
// 80-99 lies in both of the first two.
constexpr IdRange kRangeA[7] = { { 0, 99 }, { 80, 119 }, { 100, 139 }, { 120, 159 }, { 140, 179 }, { 160, 199 },
    { 180, 219 } };
constexpr IdRange kRangeB[7] = { { 100, 119 }, { 120, 139 }, { 140, 159 }, { 160, 179 }, { 180, 199 },
    { 200, 219 }, { 220, 239 } };

u16 NextRandom(void *context)
{
    return BattleTower_Random(static_cast<BattleTower *>(context));
}

bool UsesCurrentData(const BattleTower *tower)
{
    // The link's version counts only in a linked mode; the other modes use the current archives
    // whatever it says.
    const bool linked = tower->mode == TOWER_MODE_LINK_MULTI || tower->mode == TOWER_MODE_FRIEND_MULTI;
    return !linked || CommInfo_IsVersionZeroLink() == 0;
}

} // namespace

FacilityFDraw BattleTower_GetDraw(BattleTower *tower)
{
    const bool current = UsesCurrentData(tower);
    return { { NextRandom, tower }, FacilityF_GetTrainerArchive(current), FacilityF_GetCreatureArchive(current) };
}

u32 BattleTower_ChooseTrainerId(BattleTower *tower, u32 level, u32 battleIndex, u32 mode)
{
    // The two fixed ids return before the draw, so these battles do not advance the tower's random
    // sequence here.
    if (mode == TOWER_MODE_SINGLE && battleIndex == 6) {
        if (level == 2) {
            return 305;
        }
        if (level == 6) {
            return 306;
        }
    }
    const u32 r = BattleTower_Random(tower);
    // The tables end at level 6, so this test must come before they are indexed; higher levels
    // draw from 200-299.
    if (level > 6) {
        return 200 + r % 100;
    }
    const IdRange range = battleIndex == 6 ? kRangeB[level] : kRangeA[level];
    // The + 1 makes hi reachable: level 1 in battle 0 gives 80 + r % 40, so r = 45 picks id 85.
    return range.lo + r % (range.hi - range.lo + 1u);
}

void BattleTower_GeneratePartners(BattleTower *tower)
{
    const FacilityFDraw draw = BattleTower_GetDraw(tower);
    for (u32 i = 0; i < TOWER_CANDIDATES; ++i) {
        // Candidate i has the fixed trainer id 300 + i; only its party is drawn, and all
        // candidates share one draw.
        tower->fixedItems[i] = static_cast<u8>(FacilityF_LoadTrainerAndParty(&draw, &tower->candidates[i],
            static_cast<u16>(300 + i), static_cast<u8>(std::min<u32>(tower->partySize, TOWER_TRAINER_CREATURES)),
            tower->species, tower->items, &tower->partners[i], tower->heapId));
    }
}

void BattleTower_RestorePartnerParty(BattleTower *tower, FacilityOpponent *trainer, u32 trainerId, u32 fixedItems,
    const TowerPartnerRecord *partner, u32 heapId)
{
    // The creatures come from the record's set ids and personalities instead of a new choice, so
    // the archives must be the ones those ids were drawn from.
    const FacilityFDraw draw = BattleTower_GetDraw(tower);
    *trainer = {};
    FacilityTrainer_Init(&trainer->trainer, static_cast<u16>(trainerId), heapId, draw.trainerArchive);
    const u8 iv = FacilityF_GetIvsForTrainer(static_cast<u16>(trainerId));
    for (u32 i = 0; i < 2; ++i) {
        FacilityF_CreatureFromSet(&draw, &trainer->creatures[i], partner->setIds[i], partner->ownerId,
            partner->personalities[i], iv, static_cast<u8>(i), static_cast<int>(fixedItems), heapId);
    }
}
