// The tower's link table (52 commands from 22): blocks 62 (partner info),
// 63 (trainer ids) and 64 (retire) are answered into the record. Each
// raises the receive count for every copy, the own one included; only a
// partner's copy is read.
#include "game/scripts/tower/battle_tower.h"

#include "game/link/comm_command.h"

namespace {

constexpr u32 kFirstCommand = 22;
constexpr u32 kCommands = 52;
constexpr u32 kPartnerInfo = 62;
constexpr u32 kTrainerIds = 63;
constexpr u32 kRetire = 64;

BattleTower *TowerOf(void *context)
{
    auto *tower = static_cast<BattleTower *>(context);
    return tower != nullptr && tower->magic == BATTLE_TOWER_MAGIC ? tower : nullptr;
}

void ReceivePartnerInfo(u32 netId, u32 size, const void *data, void *context)
{
    if (BattleTower *tower = TowerOf(context)) {
        tower->receiveCount++;
        if (netId != Comm_GetCurrentNetId()) {
            tower->answer = BattleTower_ReceivePartnerInfo(tower, data, size);
        }
    }
}

void ReceiveTrainerIds(u32 netId, u32 size, const void *data, void *context)
{
    if (BattleTower *tower = TowerOf(context)) {
        tower->receiveCount++;
        if (netId != Comm_GetCurrentNetId()) {
            tower->answer = BattleTower_ReceiveTrainerIds(tower, data, size, Comm_GetCurrentNetId());
        }
    }
}

void ReceiveRetire(u32 netId, u32 size, const void *data, void *context)
{
    if (BattleTower *tower = TowerOf(context)) {
        tower->receiveCount++;
        if (netId != Comm_GetCurrentNetId()) {
            tower->answer = BattleTower_ReceiveRetire(tower, data, size);
        }
    }
}

CommCmdEntry sTable[kCommands];

} // namespace

void FacilityComm_SetTowerTable(BattleTower *tower)
{
    sTable[kPartnerInfo - kFirstCommand] = { ReceivePartnerInfo, CommCmd_Size<TOWER_LINK_BLOCK_SIZE> };
    sTable[kTrainerIds - kFirstCommand] = { ReceiveTrainerIds, CommCmd_Size<TOWER_LINK_BLOCK_SIZE> };
    sTable[kRetire - kFirstCommand] = { ReceiveRetire, CommCmd_Size<TOWER_LINK_BLOCK_SIZE> };
    CommCmd_SetTable(sTable, kCommands, tower);
}
