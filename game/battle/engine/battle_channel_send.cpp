#include "game/battle/engine/battle_channel_send.h"

#include "game/battle/battle_services_stand_ins.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"

namespace {

constexpr u8 kCommandMessage = 1;
constexpr u8 kCommandLinkWait = 55;
// {55, 0, u16 length, at most 27 recorded input bytes, padding}
constexpr u32 kLinkWaitSize = 32;
constexpr u32 kLinkWaitInputs = 4;

void Request(BattleSystem *system, u32 battler, u32 command, u32 value)
{
    BattleContext_ClearReply(system->ctx, battler);
    BattleChannel_SendCommand(system, battler, command, value);
}

} // namespace

void BattleChannel_SendCommand(BattleSystem *system, u32 battler, u32 command, u32 value)
{
    const u8 payload[5] = { static_cast<u8>(command), static_cast<u8>(value), static_cast<u8>(value >> 8),
        static_cast<u8>(value >> 16), static_cast<u8>(value >> 24) };
    BattleRing_Append(&system->queue1, kCommandMessage, static_cast<u8>(battler), payload, sizeof payload);
}

void BattleChannel_SendChooseAction(BattleSystem *system, u32 battler)
{
    Request(system, battler, 14, system->ctx->partySlot[battler & 3]);
}

void BattleChannel_SendChooseMove(BattleSystem *system, u32 battler)
{
    Request(system, battler, 15, battler);
}

void BattleChannel_SendChooseTarget(BattleSystem *system, u32 battler, u32 range)
{
    Request(system, battler, 16, range);
}

void BattleChannel_SendChooseItem(BattleSystem *system, u32 battler)
{
    Request(system, battler, 17, battler);
}

void BattleChannel_SendChoosePartyMember(BattleSystem *system, u32 battler, u32 trapped, u32 excluded)
{
    Request(system, battler, 18, (trapped & 0xFF) | (excluded << 8));
}

void BattleChannel_SendPrompt(BattleSystem *system, u32 battler, u32 message)
{
    Request(system, battler, 19, message);
}

void BattleChannel_SendWaitMessage(BattleSystem *system, u32 battler, u32 message)
{
    Request(system, battler, 37, message);
}

void BattleChannel_SendStopBob(BattleSystem *system, u32 battler)
{
    BattleChannel_SendCommand(system, battler, 41, 0);
}

void BattleChannel_SendRestoreMenu(BattleSystem *system, u32 battler)
{
    BattleChannel_SendCommand(system, battler, 47, 0);
}

void BattleChannel_SendLinkWait(BattleSystem *system, u32 battler)
{
    if ((system->battleType & BATTLE_BIT_LINK) == 0 || BattleSystem_IsPlayback(system) || !BattleRecording_Exists()) {
        return;
    }
    u8 payload[kLinkWaitSize] = { kCommandLinkWait };
    const u32 length = BattleSystem_PackInputs(system, payload + kLinkWaitInputs, kLinkWaitSize - kLinkWaitInputs);
    payload[2] = static_cast<u8>(length);
    payload[3] = static_cast<u8>(length >> 8);
    BattleRing_Append(&system->queue1, kCommandMessage, static_cast<u8>(battler), payload, sizeof payload);
}

void BattleChannel_SendClearMessage(BattleSystem *system)
{
    BattleChannel_SendCommand(system, 0, 66, 0);
}
