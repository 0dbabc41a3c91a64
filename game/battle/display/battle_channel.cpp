/*
 * Carries messages between the battle engine and the battlers' displays: commands go to a display,
 * replies and acknowledgements go back to the engine. BattleChannel_Send puts a message in one of
 * two local rings, or queues it for the link in a linked battle, and registers a command as
 * pending for each player who must acknowledge it. BattleChannel_ReceiveOne takes from a ring
 * through BattleChannel_Deliver, while BattleChannel_DeliverLinked applies its own rules for
 * accepting a message. Delivered messages are copied into a bounded log shared by the whole
 * process.
 */
#include "game/battle/display/battle_channel.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/engine/battle_script.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"

#include "sim/sim_assert.h"

#include <cstring>

namespace {

BattleChannelLog sLog;

u32 SizeOf(const u8 *message)
{
    // The size is stored low byte first: bytes 4 and 1 give 4 + 256 = 260.
    return message[2] | (message[3] << 8);
}

void Log(const u8 *message)
{
    const u32 kind = message[0];
    if (kind < 3) {
        sLog.delivered[kind]++;
    }
    // A full log keeps its earliest entries; later messages are still counted above but not
    // stored.
    if (sLog.count >= BATTLE_CHANNEL_LOG_SIZE) {
        return;
    }
    BattleChannelLogEntry &entry = sLog.entries[sLog.count++];
    const u32 size = SizeOf(message);
    const u32 kept = size < BATTLE_CHANNEL_MAX_PAYLOAD ? size : BATTLE_CHANNEL_MAX_PAYLOAD;
    entry.kind = message[0];
    entry.battler = message[1];
    // The entry notes the full size even when fewer bytes were kept, so readers must also stay
    // within the payload limit.
    entry.size = static_cast<u16>(size);
    std::memset(entry.bytes, 0, sizeof entry.bytes);
    std::memcpy(entry.bytes, message + BATTLE_CHANNEL_HEADER_SIZE, kept);
}

void Drop(const u8 *message, const char *why)
{
    sLog.dropped++;
    SIM_DebugLog("battle channel: message of kind %u for battler %u dropped: %s\n", message[0], message[1], why);
}

u32 Kept(u32 size)
{
    return size < BATTLE_CHANNEL_MAX_PAYLOAD ? size : BATTLE_CHANNEL_MAX_PAYLOAD;
}

// Clears the area first so that a shorter reply leaves no bytes of the one before, and marks the
// reply present once its data is in place.
void TakeReply(BattleSystem *system, u32 battler, const u8 *payload, u32 size)
{
    BattleContext *context = system->ctx;
    std::memset(context->replyArea[battler], 0, BATTLE_REPLY_AREA_SIZE);
    std::memcpy(context->replyArea[battler], payload, Kept(size));
    context->replyPresent[battler] = 1;
}

// The first payload byte is the command number. While it is nonzero in the area,
// BattleChannel_Deliver treats the display as busy.
void TakeCommand(BattlerDisplay *display, const u8 *payload, u32 size)
{
    std::memset(display->commandArea, 0, BATTLER_COMMAND_AREA_SIZE);
    std::memcpy(display->commandArea, payload, Kept(size));
}

void TakeDone(BattleSystem *system, u32 battler, const u8 *payload, u32 size)
{
    // Only the host acts on acknowledgements; elsewhere they are accepted and ignored.
    if (!BattleSystem_IsHost(system)) {
        return;
    }
    // Only whole acknowledgements of a command by one of the registry's
    // four players.
    if (size < 2 || payload[0] == 0 || payload[1] >= BATTLE_CHANNEL_PLAYERS) {
        SIM_DebugLog("battle channel: an acknowledgement for battler %u names nothing\n", battler);
        return;
    }
    BattleContext_RemovePendingCommand(system->ctx, payload[1], battler, payload[0]);
}

// The target exists: the battler is one of this battle's (a reply also
// needs the context).
bool Addressed(BattleSystem *system, const u8 *message)
{
    const u32 battler = message[1];
    // Both bounds are checked before the array is read, and a battler without a display is refused
    // too.
    if (battler >= system->battlerCount || battler >= BATTLE_MAX_BATTLERS || system->battlers[battler] == nullptr) {
        Drop(message, "no such battler");
        return false;
    }
    // Delivery treats whatever is neither a reply nor a command as an acknowledgement, so larger
    // kinds must be stopped here.
    if (message[0] > BATTLE_CHANNEL_DONE) {
        Drop(message, "no such kind");
        return false;
    }
    if (message[0] != BATTLE_CHANNEL_COMMAND && system->ctx == nullptr) {
        Drop(message, "no engine");
        return false;
    }
    return true;
}

void SendReply(BattleSystem *system, u32 battler, u32 value)
{
    // The value travels low byte first: 0x0301001C is sent as 1C, 00, 01, 03.
    const u8 payload[BATTLE_CHANNEL_REPLY_SIZE] = { static_cast<u8>(value), static_cast<u8>(value >> 8),
        static_cast<u8>(value >> 16), static_cast<u8>(value >> 24) };
    BattleChannel_Send(system, BATTLE_CHANNEL_REPLY, battler, payload, sizeof payload);
}

} // namespace

// A playback of a link battle counts as unlinked, so its messages stay in the local rings.
bool BattleChannel_IsLinked(const BattleSystem *system)
{
    return (system->battleType & BATTLE_BIT_LINK) != 0 && (system->recordFlags & BATTLE_RECORD_PLAYBACK) == 0
        && system->linkSendFlag0 != nullptr;
}

void BattleChannel_Send(BattleSystem *system, u32 kind, u32 battler, const void *payload, u32 size)
{
    const auto *bytes = static_cast<const u8 *>(payload);
    // The size test comes before any use of bytes[0], so an empty command is sent but not
    // registered.
    const bool pending = kind == BATTLE_CHANNEL_COMMAND && size > 0 && system->ctx != nullptr
        && battler < BATTLE_MAX_BATTLERS;
    if (!BattleChannel_IsLinked(system)) {
        if (pending) {
            // Registered before the message is queued, so that its acknowledgement finds an entry
            // to remove. Player 0 matches the player BattleChannel_SendDone names in an unlinked
            // battle.
            BattleContext_AddPendingCommand(system->ctx, 0, battler, bytes[0]);
        }
        BattleChannel_Append(system, kind, battler, payload, size);
        return;
    }
    if (pending) {
        // The registry has rows for four players, whatever the link claims.
        const u32 connected = Comm_GetConnectedCount();
        const u32 players = connected < BATTLE_CHANNEL_PLAYERS ? connected : BATTLE_CHANNEL_PLAYERS;
        for (u32 player = 0; player < players; player++) {
            BattleContext_AddPendingCommand(system->ctx, player, battler, bytes[0]);
        }
    }
    BattleComm_QueueMessage(system, kind, battler, payload, size);
}

void BattleChannel_Append(BattleSystem *system, u32 selector, u32 battler, const void *payload, u32 size)
{
    // Commands have a ring of their own, so one waiting for a busy display does not hold up
    // replies and acknowledgements.
    BattleRing *ring = selector == BATTLE_CHANNEL_COMMAND ? &system->queue1 : &system->queue0;
    if (!BattleRing_Append(ring, static_cast<u8>(selector), static_cast<u8>(battler), payload, static_cast<u16>(size))) {
        sLog.dropped++;
        SIM_DebugLog("battle channel: ring %u full, a message of kind %u lost\n", selector == 1 ? 1u : 0u, selector);
    }
}

// Handles at most one message per call. It is taken off the ring only when delivery returns
// nonzero; otherwise it stays at the head and is tried again on a later call, which keeps the
// order.
void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring)
{
    BattleRing *queue = ring == 0 ? &system->queue0 : &system->queue1;
    const u8 *message = BattleRing_Peek(queue);
    if (message != nullptr && BattleChannel_Deliver(system, message) != 0) {
        BattleRing_Advance(queue);
    }
}

// Returns 0 when the receiver is still busy and the message must be kept, and 1 when it is
// finished with. A message that cannot be addressed also returns 1, so that it does not block
// those behind it.
u32 BattleChannel_Deliver(BattleSystem *system, const u8 *message)
{
    if (!Addressed(system, message)) {
        return 1;
    }
    const u32 battler = message[1];
    const u32 size = SizeOf(message);
    const u8 *payload = message + BATTLE_CHANNEL_HEADER_SIZE;
    switch (message[0]) {
    case BATTLE_CHANNEL_REPLY:
        if (BattleContext_HasReply(system->ctx, battler)) {
            return 0;
        }
        TakeReply(system, battler, payload, size);
        break;
    case BATTLE_CHANNEL_COMMAND: {
        BattlerDisplay *display = system->battlers[battler];
        if (display->commandArea[0] != 0) {
            return 0;
        }
        TakeCommand(display, payload, size);
        break;
    }
    default:
        TakeDone(system, battler, payload, size);
        break;
    }
    Log(message);
    return 1;
}

// Differs from BattleChannel_Deliver in what it waits for: a new reply overwrites an earlier one,
// and a command is held back only if the battler already received one this frame.
u32 BattleChannel_DeliverLinked(BattleSystem *system, const u8 *message)
{
    if (!Addressed(system, message)) {
        return 1;
    }
    const u32 battler = message[1];
    const u32 size = SizeOf(message);
    const u8 *payload = message + BATTLE_CHANNEL_HEADER_SIZE;
    switch (message[0]) {
    case BATTLE_CHANNEL_REPLY:
        TakeReply(system, battler, payload, size);
        break;
    case BATTLE_CHANNEL_COMMAND: {
        BattlerDisplay *display = system->battlers[battler];
        if (display->deliveredThisFrame != 0) {
            return 0;
        }
        // Nothing here clears the flag; it has to be reset between frames or the battler accepts
        // no further linked command.
        display->deliveredThisFrame = 1;
        TakeCommand(display, payload, size);
        break;
    }
    default:
        TakeDone(system, battler, payload, size);
        break;
    }
    Log(message);
    return 1;
}

void BattleChannel_SendDone(BattleSystem *system, u32 battler, u32 command)
{
    // In a linked battle the acknowledgement carries this player's net id, because the host keeps
    // a pending entry for each player separately.
    const u8 player = BattleChannel_IsLinked(system) ? static_cast<u8>(Comm_GetCurrentNetId()) : 0;
    const u8 payload[BATTLE_CHANNEL_DONE_SIZE] = { static_cast<u8>(command), player, 0, 0 };
    BattleChannel_Send(system, BATTLE_CHANNEL_DONE, battler, payload, sizeof payload);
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
    // This reply carries no choice, just the fixed value 1.
    SendReply(system, battler, 1);
}

const BattleChannelLog *BattleChannel_GetLog()
{
    return &sLog;
}

void BattleChannel_ResetLog()
{
    // Old entries may stay in memory, since Log clears the payload bytes of an entry before
    // writing it again.
    sLog.count = 0;
    sLog.delivered[0] = sLog.delivered[1] = sLog.delivered[2] = 0;
    sLog.dropped = 0;
}

// Reads a little-endian field from a logged payload. Bytes past the message's size or past the
// kept part count as zero: in a four-byte payload, offset 3 and width 2 give just the last byte.
// The width must not exceed 4, the size of the result.
u32 BattleChannel_ReadLogField(const BattleChannelLogEntry &entry, u32 offset, u32 width)
{
    u32 value = 0;
    for (u32 i = 0; i < width && offset + i < entry.size && offset + i < BATTLE_CHANNEL_MAX_PAYLOAD; i++) {
        value |= static_cast<u32>(entry.bytes[offset + i]) << (8 * i);
    }
    return value;
}
