/*
 * Carries the game's messages between linked players. A message is a kind plus a small payload,
 * written byte by byte, and kind 0 marks a free slot. Received messages are checked on arrival and
 * parked until BalloonPop_ReceiveStep runs their handlers; outgoing ones are parked by the queue
 * functions until BalloonPop_SendStep sends them, at most one per call. Control messages are
 * accepted from the elected host alone, so BalloonPop_ElectHost must run before they arrive. Each
 * control message asks for a sync, which BalloonPop_UpdateSyncRequest starts once the local state
 * is ready.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"

#include <cstring>
#include <initializer_list>

namespace {

// Low byte first, and bits above the sixteenth are lost: 70000 is stored as 0x70, 0x11 and reads
// back as 4464.
void PutU16(u8 *p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

// Shifting the bytes out one by one fixes their order on the wire, whatever the machine's own byte
// order is.
void PutU32(u8 *p, u32 v)
{
    for (int i = 0; i < 4; i++) {
        p[i] = static_cast<u8>(v >> (8 * i));
    }
}

u32 GetU16(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8;
}

u32 GetU32(const u8 *p)
{
    // Each byte is widened to u32 before its shift; as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

// Relies on the control kinds being numbered in one run from pop to demo. A kind outside that run
// goes to the air ring in BalloonPop_QueueOutgoing, and BalloonPop_OnMessage drops it unless it is
// air.
bool IsControl(u32 kind)
{
    return kind >= BALLOON_POP_MSG_POP && kind <= BALLOON_POP_MSG_DEMO;
}

u32 Send(BalloonPopGame *game, u32 command, const void *data, u32 size)
{
    return game->link.send(game->link.context, command, data, size);
}

// Air a peer claims must be a stroke some pump could make, sent by itself.
bool IsSoundAir(const BalloonPopAirRecord &record, u32 sender)
{
    return record.sender == sender && record.bonusKind <= 3 && record.amount >= 1
        && record.amount <= BalloonPop_GetMaxAir();
}

void OnAirMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    BalloonPopAirRecord record;
    BalloonPop_DecodeAirRecord(message->payload, &record);
    if (record.sender == game->ownId) {
        return; // the own shot flies already
    }
    BalloonPop_AddShot(game, &record);
}

void OnPopMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    game->balloonsPopped++;
    if (game->popLog != nullptr) {
        game->popLog(game->popLogContext, GetU16(message->payload));
    }
    BalloonPop_StartExplosion(game);
    // A sync of the popped type stays pending in BalloonPop_UpdateSyncRequest until the explosion
    // is no longer active.
    BalloonPop_RequestSync(game, message->payload[2], message->payload[3]);
}

void OnNewBalloonMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    game->balloonNumber = static_cast<s32>(GetU16(message->payload));
    // BalloonPop_OnMessage has already limited the size class to 0 to 2 before parking the
    // message.
    BalloonPop_NewBalloon(game, message->payload[2]);
    // Meets the condition that a balloon sync waits for, so the request below can start at the
    // next update.
    game->balloonActive = 1;
    BalloonPop_RequestSync(game, message->payload[3], message->payload[4]);
}

void OnCountdownMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    game->displayPhase = 3;
    BalloonPop_RequestSync(game, message->payload[0], message->payload[1]);
}

void OnFinishMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    game->gameOver = 1;
    game->displayPhase = 6;
    BalloonPop_RequestSync(game, message->payload[0], message->payload[1]);
}

void OnSyncMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    BalloonPop_RequestSync(game, message->payload[0], message->payload[1]);
}

void OnDemoMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    game->displayPhase = 1;
    BalloonPop_RequestSync(game, message->payload[0], message->payload[1]);
}

using MessageHandler = void (*)(BalloonPopGame *, const BalloonPopMessage *);
// Indexed by message kind, so the order must follow the kind numbers, with an empty first entry
// for kind 0. Dispatch turns away 0 and anything above the demo kind before it looks here.
const MessageHandler kHandlers[] = {
    nullptr, OnAirMessage, OnPopMessage, OnNewBalloonMessage, OnCountdownMessage, OnFinishMessage, OnSyncMessage,
    OnDemoMessage,
};

// Returns 1 when a handler ran and 0 for a free slot or an unknown kind; BalloonPop_ReceiveStep
// uses this to tell whether a control message took the step.
u32 Dispatch(BalloonPopGame *game, BalloonPopMessage *message)
{
    if (message->kind == 0 || message->kind > BALLOON_POP_MSG_DEMO) {
        return 0;
    }
    // The slot is free before the handler runs: a handler may queue anew.
    const BalloonPopMessage copy = *message;
    std::memset(message, 0, sizeof *message);
    kHandlers[copy.kind](game, &copy);
    return 1;
}

// Hands out the oldest message of one sender's ring and moves the read count on, but leaves the
// slot filled; Dispatch clears it. The counts run on and are reduced by the ring size only when
// used as an index.
BalloonPopMessage *NextReceived(BalloonPopGame *game, u32 linkId)
{
    BalloonPopMessage *slot = &game->inRings[linkId][game->inRead[linkId] % BALLOON_POP_RING_SIZE];
    if (slot->kind == 0) {
        return nullptr;
    }
    game->inRead[linkId]++;
    return slot;
}

// Control messages wait in a single slot that BalloonPop_SendStep empties ahead of the air ring.
// If it is taken, a second message of the same kind is dropped, while one of another kind goes
// into the air ring, or is dropped when the next slot there is still filled.
void StoreOutgoingControl(BalloonPopGame *game, const BalloonPopMessage *message)
{
    if (game->outControl.kind == 0) {
        game->outControl = *message;
        return;
    }
    if (game->outControl.kind == message->kind) {
        return; // one announcement of a kind waits at a time
    }
    BalloonPopMessage *slot = &game->outAir[game->outWrite % BALLOON_POP_RING_SIZE];
    if (slot->kind == 0) {
        *slot = *message;
        game->outWrite++;
    }
}

// The list must fit the payload, as the loop has no bound of its own. Payload bytes that are not
// given stay zero.
void Queue(BalloonPopGame *game, u32 kind, std::initializer_list<u8> bytes)
{
    BalloonPopMessage message {};
    message.kind = kind;
    u32 i = 0;
    for (u8 b : bytes) {
        message.payload[i++] = b;
    }
    BalloonPop_QueueOutgoing(game, &message);
}

// Ready takes 4 bytes, a message BALLOON_POP_MESSAGE_SIZE and end none, the same sizes that the
// send functions below pass to the link.
const CommCmdEntry kCommands[] = {
    { nullptr, CommCmd_SizeZero, nullptr },
    { BalloonPop_OnReady, CommCmd_Size<4>, nullptr },
    { BalloonPop_OnMessage, CommCmd_Size<BALLOON_POP_MESSAGE_SIZE>, nullptr },
    { BalloonPop_OnEnd, CommCmd_SizeZero, nullptr },
};

} // namespace

// Writes four bytes of kind and then the whole payload, so the buffer needs room for both.
void BalloonPop_EncodeMessage(const BalloonPopMessage *message, u8 *bytes)
{
    PutU32(bytes, message->kind);
    std::memcpy(bytes + 4, message->payload, sizeof message->payload);
}

void BalloonPop_DecodeMessage(const u8 *bytes, BalloonPopMessage *message)
{
    message->kind = GetU32(bytes);
    std::memcpy(message->payload, bytes + 4, sizeof message->payload);
}

void BalloonPop_EncodeAirRecord(const BalloonPopAirRecord *record, u8 *bytes)
{
    // Bytes that no field fills go out as zero, whatever the buffer held before.
    std::memset(bytes, 0, BALLOON_POP_AIR_RECORD_SIZE);
    bytes[0] = record->sender;
    bytes[1] = record->bonusKind;
    PutU16(bytes + 2, record->balloonNumber);
    PutU32(bytes + 4, static_cast<u32>(record->baseAmount));
    PutU32(bytes + 8, static_cast<u32>(record->amount));
    bytes[12] = record->bonusApplied;
}

void BalloonPop_DecodeAirRecord(const u8 *bytes, BalloonPopAirRecord *record)
{
    record->sender = bytes[0];
    record->bonusKind = bytes[1];
    record->balloonNumber = static_cast<u16>(GetU16(bytes + 2));
    // The signed amounts travel as u32 bit patterns; the cast back restores a negative value.
    record->baseAmount = static_cast<s32>(GetU32(bytes + 4));
    record->amount = static_cast<s32>(GetU32(bytes + 8));
    record->bonusApplied = bytes[12];
}

void BalloonPop_SetCommands(BalloonPopGame *game)
{
    // The 4 must match the number of entries in kCommands. The callbacks cast their context back
    // to the game registered here.
    CommCmd_SetTable(kCommands, 4, game);
}

u32 BalloonPop_SendReady(BalloonPopGame *game)
{
    u8 bytes[4];
    PutU32(bytes, BALLOON_POP_READY_VALUE);
    return Send(game, BALLOON_POP_CMD_READY, bytes, 4);
}

u32 BalloonPop_SendMessage(BalloonPopGame *game, const BalloonPopMessage *message)
{
    u8 bytes[BALLOON_POP_MESSAGE_SIZE];
    BalloonPop_EncodeMessage(message, bytes);
    return Send(game, BALLOON_POP_CMD_MESSAGE, bytes, sizeof bytes);
}

u32 BalloonPop_SendEnd(BalloonPopGame *game)
{
    return Send(game, BALLOON_POP_CMD_END, nullptr, 0);
}

// The caller gets no sign when a message finds no room and is dropped.
void BalloonPop_QueueOutgoing(BalloonPopGame *game, const BalloonPopMessage *message)
{
    if (IsControl(message->kind)) {
        StoreOutgoingControl(game, message);
        return;
    }
    BalloonPopMessage *slot = &game->outAir[game->outWrite % BALLOON_POP_RING_SIZE];
    if (slot->kind != 0) {
        return; // a full ring keeps what it holds
    }
    *slot = *message;
    game->outWrite++;
}

void BalloonPop_QueueAirMessage(BalloonPopGame *game, const BalloonPopAirRecord *record)
{
    BalloonPopMessage message {};
    message.kind = BALLOON_POP_MSG_AIR;
    BalloonPop_EncodeAirRecord(record, message.payload);
    BalloonPop_QueueOutgoing(game, &message);
}

void BalloonPop_QueuePopMessage(BalloonPopGame *game, u32 balloonNumber, u8 syncNumber)
{
    // The number goes low byte first to suit GetU16 in OnPopMessage: balloon 300 becomes 44 and 1.
    // The sync type and number follow in bytes 2 and 3, where the handler reads them.
    Queue(game, BALLOON_POP_MSG_POP,
        { static_cast<u8>(balloonNumber), static_cast<u8>(balloonNumber >> 8), BALLOON_POP_SYNC_POPPED, syncNumber });
}

void BalloonPop_QueueNewBalloonMessage(BalloonPopGame *game, u32 balloonNumber, u32 sizeClass, u8 syncNumber)
{
    Queue(game, BALLOON_POP_MSG_NEW_BALLOON,
        { static_cast<u8>(balloonNumber), static_cast<u8>(balloonNumber >> 8), static_cast<u8>(sizeClass),
            BALLOON_POP_SYNC_BALLOON, syncNumber });
}

void BalloonPop_QueueCountdownMessage(BalloonPopGame *game, u8 syncNumber)
{
    Queue(game, BALLOON_POP_MSG_COUNTDOWN, { BALLOON_POP_SYNC_COUNTDOWN, syncNumber });
}

void BalloonPop_QueueFinishMessage(BalloonPopGame *game, u8 syncNumber)
{
    Queue(game, BALLOON_POP_MSG_FINISH, { BALLOON_POP_SYNC_FINISH, syncNumber });
}

void BalloonPop_QueueSyncMessage(BalloonPopGame *game, u8 syncType, u8 syncNumber)
{
    Queue(game, BALLOON_POP_MSG_SYNC, { syncType, syncNumber });
}

void BalloonPop_QueueDemoMessage(BalloonPopGame *game, u8 syncNumber)
{
    Queue(game, BALLOON_POP_MSG_DEMO, { BALLOON_POP_SYNC_DEMO, syncNumber });
}

void BalloonPop_OnReady(u32 sender, u32 size, const void *data, void *context)
{
    auto *game = static_cast<BalloonPopGame *>(context);
    const u32 index = BalloonPop_GetPresentIndex(game, sender);
    // Each present player's value counts once; absent senders elect nobody.
    if (game == nullptr || size != 4 || data == nullptr || index >= game->count
        || (game->readyMask & (1u << index)) != 0) {
        if (game != nullptr) {
            game->droppedMessages++;
        }
        return;
    }
    // Stored at the sender's place in the present list rather than at its link id, because
    // BalloonPop_ElectHost walks the values and presentIds in that same order.
    game->readyValues[index] = static_cast<s32>(GetU32(static_cast<const u8 *>(data)));
    game->readyMask |= static_cast<u8>(1u << index);
    game->readyCount++;
}

void BalloonPop_OnMessage(u32 sender, u32 size, const void *data, void *context)
{
    auto *game = static_cast<BalloonPopGame *>(context);
    if (game == nullptr) {
        return;
    }
    BalloonPopMessage message {};
    // The sender indexes the receive rings further down, so it is bounded here before the message
    // is read.
    bool sound = size == BALLOON_POP_MESSAGE_SIZE && data != nullptr && sender < 4
        && BalloonPop_GetPresentIndex(game, sender) < game->count;
    if (sound) {
        BalloonPop_DecodeMessage(static_cast<const u8 *>(data), &message);
        if (message.kind == BALLOON_POP_MSG_AIR) {
            BalloonPopAirRecord record;
            BalloonPop_DecodeAirRecord(message.payload, &record);
            // An air record names its own sender, which must agree with the link: a record marked
            // 2 that comes from link id 1 is dropped.
            sound = IsSoundAir(record, sender);
        } else if (IsControl(message.kind)) {
            // Announcements come from the elected host alone.
            sound = game->hostElected != 0 && sender == game->host
                && (message.kind != BALLOON_POP_MSG_NEW_BALLOON || message.payload[2] <= 2);
        } else {
            sound = false;
        }
    }
    if (!sound) {
        game->droppedMessages++;
        return;
    }
    if (IsControl(message.kind)) {
        // One control message is held at a time; another that comes before BalloonPop_ReceiveStep
        // has run the first counts as dropped.
        if (game->inControl.kind != 0) {
            game->droppedMessages++;
            return;
        }
        game->inControl = message;
        return;
    }
    BalloonPopMessage *slot = &game->inRings[sender][game->inWrite[sender] % BALLOON_POP_RING_SIZE];
    if (slot->kind != 0) {
        game->droppedMessages++; // flooded: the ring keeps what it holds
        return;
    }
    *slot = message;
    game->inWrite[sender]++;
}

void BalloonPop_OnEnd(u32 sender, u32, const void *, void *context)
{
    auto *game = static_cast<BalloonPopGame *>(context);
    if (game == nullptr) {
        return;
    }
    if (!(game->hostElected != 0 && sender == game->host)) {
        game->droppedMessages++;
        return;
    }
    game->endReceived = 1;
    BalloonPop_DrawStillDigits(game);
}

// The highest ready value wins. The comparison is strict, so a tie goes to the earlier player:
// values 5, 9, 9 elect index 1. The host is kept as a link id, since that is what the callbacks
// compare with the sender.
void BalloonPop_ElectHost(BalloonPopGame *game)
{
    u32 best = 0;
    for (u32 i = 1; i < game->count; i++) {
        if (game->readyValues[i] > game->readyValues[best]) {
            best = i;
        }
    }
    game->host = game->presentIds[best];
    game->hostElected = 1;
}

// A control message takes the whole step, and parked air waits for a later one. Without one, the
// rings are drained player by player, each in order of arrival.
void BalloonPop_ReceiveStep(BalloonPopGame *game)
{
    if (Dispatch(game, &game->inControl) != 0) {
        return;
    }
    for (u32 i = 0; i < game->count; i++) {
        const u32 linkId = game->presentIds[i];
        for (BalloonPopMessage *m = NextReceived(game, linkId); m != nullptr; m = NextReceived(game, linkId)) {
            Dispatch(game, m);
        }
    }
}

// Returns 1 only when a message went out. With a sendDelay of 2, two calls just count down and the
// third may send.
u32 BalloonPop_SendStep(BalloonPopGame *game)
{
    if (game->sendDelay > 0) {
        game->sendDelay--;
        return 0;
    }
    if (game->outControl.kind != 0) {
        // A send that returns 0 leaves the slot as it is, so the same message is tried again at
        // the next step.
        if (BalloonPop_SendMessage(game, &game->outControl) == 0) {
            return 0;
        }
        std::memset(&game->outControl, 0, sizeof game->outControl);
        return 1;
    }
    BalloonPopMessage *slot = &game->outAir[game->outRead % BALLOON_POP_RING_SIZE];
    if (slot->kind == 0 || BalloonPop_SendMessage(game, slot) == 0) {
        return 0;
    }
    std::memset(slot, 0, sizeof *slot);
    game->outRead++;
    return 1;
}

// Holds a single request; a later one replaces an earlier one that has not started yet.
void BalloonPop_RequestSync(BalloonPopGame *game, s32 type, u8 number)
{
    game->syncType = type;
    game->syncNumber = number;
}

// Starts the pending sync once its condition holds and otherwise leaves it pending for a later
// call. The host-waiting and none types fall to the default case, so a sync already started is not
// started again.
u32 BalloonPop_UpdateSyncRequest(BalloonPopGame *game)
{
    bool ready = false;
    switch (game->syncType) {
    case BALLOON_POP_SYNC_AT_ONCE:
    case BALLOON_POP_SYNC_COUNTDOWN:
    case BALLOON_POP_SYNC_FINISH:
        ready = true;
        break;
    case BALLOON_POP_SYNC_BALLOON:
        ready = game->balloonActive != 0;
        break;
    case BALLOON_POP_SYNC_POPPED:
        ready = game->explosion.active == 0;
        break;
    case BALLOON_POP_SYNC_DEMO:
        ready = game->demoDone != 0;
        break;
    default:
        break;
    }
    if (!ready) {
        return 0;
    }
    game->link.startSync(game->link.context, static_cast<u32>(game->syncNumber));
    // The host keeps a waiting state for BalloonPop_IsHostSyncDone to resolve; for the other
    // players the request ends here.
    game->syncType = BalloonPop_IsHost(game) != 0 ? BALLOON_POP_SYNC_HOST_WAITING : BALLOON_POP_SYNC_NONE;
    return 1;
}

// Answers 1 just once for a reached sync: the type is reset on success, so asking again gives 0
// until a new sync has been started.
u32 BalloonPop_IsHostSyncDone(BalloonPopGame *game, u8 number)
{
    if (game->syncType != BALLOON_POP_SYNC_HOST_WAITING || game->syncNumber != number
        || game->link.isSyncReached(game->link.context, number) == 0) {
        return 0;
    }
    game->syncType = BALLOON_POP_SYNC_NONE;
    return 1;
}
