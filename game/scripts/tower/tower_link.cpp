// The tower's link table (52 commands from 22): blocks 62 (partner info),
// 63 (trainer ids) and 64 (retire) are answered into the record. Each
// raises the receive count for every copy, the own one included; only a
// partner's copy is read.
#include "game/scripts/tower/battle_tower.h"

#include "game/field_events/field_task.h"
#include "game/link/comm_command.h"
#include "game/scripts/field_vars.h"
#include "game/system/memory/heap.h"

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
    sTable[kPartnerInfo - kFirstCommand] = { ReceivePartnerInfo, TOWER_LINK_BLOCK_SIZE };
    sTable[kTrainerIds - kFirstCommand] = { ReceiveTrainerIds, TOWER_LINK_BLOCK_SIZE };
    sTable[kRetire - kFirstCommand] = { ReceiveRetire, TOWER_LINK_BLOCK_SIZE };
    CommCmd_SetTable(sTable, kCommands, kFirstCommand, tower);
}

namespace {

struct ReceiveTask {
    BattleTower *tower;
    u16 *result;
    u8 kind;
};

s32 ReceiveTask_Run(FieldTask *task)
{
    auto *env = static_cast<ReceiveTask *>(FieldTask_GetEnv(task));
    const u32 ownId = Comm_GetCurrentNetId();
    const void *block = CommTiming_GetSharedData(1 - (ownId & 1));
    if (block == nullptr && Comm_IsPeerAttached()) {
        return 0;
    }
    u16 answer = 0;
    if (block != nullptr && env->tower->magic == BATTLE_TOWER_MAGIC) {
        if (env->kind == 0) {
            answer = BattleTower_ReceivePartnerInfo(env->tower, block, COMM_SHARED_BLOCK_SIZE);
        } else if (env->kind == 1) {
            answer = BattleTower_ReceiveTrainerIds(env->tower, block, COMM_SHARED_BLOCK_SIZE, ownId);
        } else if (env->kind == 2) {
            answer = BattleTower_ReceiveRetire(env->tower, block, COMM_SHARED_BLOCK_SIZE);
        }
    }
    if (env->result != nullptr) {
        *env->result = answer;
    }
    Heap_Free(env);
    return 1;
}

} // namespace

void TowerLink_StartReceiveTask(FieldTask *task, BattleTower *tower, u32 kind, u16 variableId)
{
    auto *env = static_cast<ReceiveTask *>(Heap_AllocFromHead(BATTLE_TOWER_HEAP, sizeof(ReceiveTask)));
    if (env == nullptr) {
        return;
    }
    *env = { tower, FieldSystem_GetVarPointer(FieldTask_GetFieldSystem(task), variableId), static_cast<u8>(kind) };
    if (FieldTask_Call(task, ReceiveTask_Run, env) == nullptr) {
        Heap_Free(env);
    }
}
