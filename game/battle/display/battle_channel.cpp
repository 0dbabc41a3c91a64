#include "game/battle/display/battle_channel.h"

#include "game/battle/battle_system.h"
#include "game/link/comm_command.h"

namespace {

void SendReply(BattleSystem *system, u32 battler, u32 value)
{
    const u8 payload[BATTLE_CHANNEL_REPLY_SIZE] = { static_cast<u8>(value), static_cast<u8>(value >> 8),
        static_cast<u8>(value >> 16), static_cast<u8>(value >> 24) };
    BattleRing_Append(&system->queue0, BATTLE_CHANNEL_REPLY, static_cast<u8>(battler), payload, sizeof payload);
}

} // namespace

void BattleChannel_SendDone(BattleSystem *system, u32 battler, u32 command)
{
    const u8 payload[BATTLE_CHANNEL_DONE_SIZE] = { static_cast<u8>(command), 0, 0, 0 };
    BattleRing_Append(&system->queue0, BATTLE_CHANNEL_DONE, static_cast<u8>(battler), payload, sizeof payload);
}

void BattleChannel_SendActionReply(BattleSystem *system, u32 battler, u32 value)
{
    SendReply(system, battler, value);
}

void BattleChannel_SendMoveReply(BattleSystem *system, u32 battler, u32 value)
{
    SendReply(system, battler, value);
}

void BattleChannel_SendTargetReply(BattleSystem *system, u32 battler, u32 value)
{
    SendReply(system, battler, value);
}

void BattleChannel_SendItemReply(BattleSystem *system, u32 battler, u32 value)
{
    SendReply(system, battler, value);
}

void BattleChannel_SendPartyReply(BattleSystem *system, u32 battler, u32 value)
{
    SendReply(system, battler, value);
}

void BattleChannel_SendWaitReply(BattleSystem *system, u32 battler)
{
    SendReply(system, battler, 1);
}
