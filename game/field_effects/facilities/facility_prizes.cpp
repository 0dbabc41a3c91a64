/*
 * Walks the prize table from the lowest streak up and stops at the first prize not yet given. The
 * query reads the same flags as the claim but changes none.
 */
#include "game/field_effects/facilities/facility_prizes.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/underground/underground_goods.h"

namespace {

struct Prize {
    u32 threshold;
    u32 givenFlag;
    u32 noRoomFlag;
};

// Thresholds must rise, since both walks stop at the first one the record misses.
constexpr Prize kPrizes[3] = { { 20, 13, 14 }, { 50, 0, 2 }, { 100, 1, 3 } };
constexpr u32 kNoRoom = 4;

u32 Record0(SaveData *save)
{
    return FacilityData_GetRecord(SaveData_GetFacilityData(save), 0, FACILITY_OWN_SLOT);
}

bool Flag(FacilityPlayer *player, u32 flag)
{
    return FacilityPlayer_UpdateFlag(player, flag, FACILITY_OP_READ) != 0;
}

} // namespace

// With a record of 60 and flag 13 set, the first row is skipped and the second is due: a free slot
// sets flag 0 and returns 2, a full list sets flag 2 and returns 4. One call gives at most one
// prize.
u32 FacilityPrize_Claim(SaveData *save)
{
    if (save == nullptr) {
        return 0;
    }
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const u32 record = Record0(save);
    for (u32 i = 0; i < 3; i++) {
        const Prize &prize = kPrizes[i];
        if (record < prize.threshold) {
            return 0;
        }
        if (Flag(player, prize.givenFlag)) {
            continue;
        }
        if (Underground_HasFreeGoodsSlot(SaveData_GetUnderground(save)) != 0) {
            FacilityPlayer_UpdateFlag(player, prize.givenFlag, FACILITY_OP_SET);
            return i + 1;
        }
        if (!Flag(player, prize.noRoomFlag)) {
            FacilityPlayer_UpdateFlag(player, prize.noRoomFlag, FACILITY_OP_SET);
        }
        return kNoRoom;
    }
    return 0;
}

u32 FacilityPrize_Query(SaveData *save)
{
    if (save == nullptr) {
        return 0;
    }
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const u32 record = Record0(save);
    for (u32 i = 0; i < 3; i++) {
        const Prize &prize = kPrizes[i];
        if (record < prize.threshold) {
            return 0;
        }
        if (Flag(player, prize.givenFlag)) {
            continue;
        }
        // A record of 60 with flags 13 and 2 set stops at i = 1 and returns 5.
        return Flag(player, prize.noRoomFlag) ? i + 4 : i + 1;
    }
    return 0;
}
