// The tower's entries of the complex's link table: 40 (command 62,
// partner info), 41 (63, trainer ids, taken by the child only) and 42
// (64, retire). The table's dispatcher counts each block and checks its
// sender and size; these only store a partner's 70-byte block.
#include "game/scripts/tower/battle_tower.h"

#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

namespace {

constexpr u32 kPartnerInfoEntry = 40;
constexpr u32 kTrainerIdsEntry = 41;
constexpr u32 kRetireEntry = 42;

BattleTower *TowerOf(void *context)
{
    auto *tower = static_cast<BattleTower *>(context);
    return tower != nullptr && tower->magic == BATTLE_TOWER_MAGIC ? tower : nullptr;
}

u8 *Counter(void *context)
{
    BattleTower *tower = TowerOf(context);
    return tower != nullptr ? &tower->receiveCount : nullptr;
}

void StorePartnerInfo(void *context, u32, const void *data, u32 size)
{
    BattleTower *tower = TowerOf(context);
    tower->answer = BattleTower_ReceivePartnerInfo(tower, data, size);
}

void StoreTrainerIds(void *context, u32, const void *data, u32 size)
{
    BattleTower *tower = TowerOf(context);
    tower->answer = BattleTower_ReceiveTrainerIds(tower, data, size, Comm_GetCurrentNetId());
}

void StoreRetire(void *context, u32, const void *data, u32 size)
{
    BattleTower *tower = TowerOf(context);
    tower->answer = BattleTower_ReceiveRetire(tower, data, size);
}

} // namespace

void BattleTower_SetLinkTable(BattleTower *tower)
{
    FacilityLink_SetEntry(kPartnerInfoEntry,
        { Counter, StorePartnerInfo, nullptr, static_cast<u16>(TOWER_LINK_BLOCK_SIZE), 0 });
    // Not child-only at the table: the parent's store answers 0 and keeps
    // its ids, which its wait reads as the step's answer.
    // The complex sends the ids alone (28 bytes); the store takes 28 or 70.
    FacilityLink_SetEntry(kTrainerIdsEntry,
        { Counter, StoreTrainerIds, nullptr, static_cast<u16>(sizeof(BattleTower::trainerIds)), 0 });
    FacilityLink_SetEntry(kRetireEntry, { Counter, StoreRetire, nullptr, static_cast<u16>(TOWER_LINK_BLOCK_SIZE), 0 });
    FacilityLink_SetCommandTable(tower);
}
