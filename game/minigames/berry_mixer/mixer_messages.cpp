/*
 * Carries the game's messages from sender to MixerShared. MixerComm_Send checks a payload against
 * the size table, then hands it to the link function or copies it into a queue slot.
 * MixerComm_DeliverLocal later feeds those slots to MixerComm_Receive, whose handlers store the
 * payload and may request a state for the game to pick up. The parent, link id 0, gathers one
 * berry and one answer per player and sends the start record or the decision once the last has
 * come. If that send is refused, a pending flag stays set and MixerComm_SendPending tries again.
 */
#include "game/minigames/berry_mixer/mixer_rules.h"

#include "game/data/items/berry_data.h"

#include <cstring>

namespace {

constexpr u32 kSizeUnknown = 0xFFFF;

// Indexed by message minus MIXER_MSG_BEGIN, so the entries must follow the enum's order: message
// 26 reads entry 4, the 28 bytes of a player record.
const u16 kMessageSizes[MIXER_MSG_COUNT] = {
    0, 0, sizeof(MixerStartRecord), 4, sizeof(MixerPlayerRecord), sizeof(MixerResults), sizeof(Treat), 1, 1,
    sizeof(MixerStirState), sizeof(MixerTouchReport),
};

bool IsParentMessage(u32 message)
{
    // Both ranges rest on the enum's numbering. A new parent message numbered outside them would
    // be accepted from any player.
    return (message >= MIXER_MSG_BEGIN && message <= MIXER_MSG_START)
        || (message >= MIXER_MSG_RESULTS && message <= MIXER_MSG_DECISION);
}

bool IsBerryItem(u32 item)
{
    for (u32 i = 0; i < BERRY_COUNT; i++) {
        if (Berry_GetItemId(i) == static_cast<s32>(item)) {
            return true;
        }
    }
    return false;
}

// Only one request is held; a second one before the first is read replaces it.
void Request(MixerShared *shared, u8 state)
{
    shared->requested = 1;
    shared->requestedState = state;
}

// Counts players rather than messages, so someone who sends twice still counts once.
u32 CountMarks(const u8 *marks)
{
    u32 count = 0;
    for (u32 i = 0; i < MIXER_PLAYERS_MAX; i++) {
        count += marks[i] != 0;
    }
    return count;
}

// A refusal leaves startOut untouched for the retry, and the pending flag also stops HandleBerry
// from rebuilding the record meanwhile.
void TrySendStart(MixerShared *shared)
{
    if (MixerComm_Send(shared->comm, MIXER_MSG_START, &shared->startOut, sizeof shared->startOut)) {
        shared->startSent = 1;
        shared->startPending = 0;
    } else {
        shared->startPending = 1;
    }
}

void TrySendDecision(MixerShared *shared)
{
    if (MixerComm_Send(shared->comm, MIXER_MSG_DECISION, &shared->decision, 1)) {
        shared->decisionSent = 1;
        shared->decisionPending = 0;
    } else {
        shared->decisionPending = 1;
    }
}

// Keeps a direction event the sender raised but a later record lacks.
void StoreStir(MixerStirState *stored, const MixerStirState &incoming, bool keep)
{
    // The sign is kept along with the event because it belongs to it. A stored event 1 with sign
    // 1, followed by event 0 with sign 0, stays event 1 with sign 1, while the other fields take
    // the new values.
    const bool kept = keep && stored->directionEvent != 0 && incoming.directionEvent == 0;
    const u8 sign = stored->sign;
    *stored = incoming;
    if (kept) {
        stored->directionEvent = 1;
        stored->sign = sign;
    }
}

void HandleBerry(MixerShared *shared, u32 netId, const u8 *data)
{
    // Only the parent collects, and only until the start record is sent or waiting; a late berry
    // changes nothing.
    if (shared->ownNetId != 0 || shared->startSent || shared->startPending) {
        return;
    }
    u32 item;
    // Copied out bytewise because the payload need not be aligned for a u32.
    std::memcpy(&item, data, 4);
    shared->berries[netId] = IsBerryItem(item) ? item : 0;
    // Set even when the item was turned into 0, so a player with an unknown berry still counts and
    // the start is not held up.
    shared->berryFlags[netId] = 1;
    if (CountMarks(shared->berryFlags) < shared->playerCount) {
        return;
    }
    std::memcpy(shared->startOut.berries, shared->berries, sizeof shared->berries);
    MixerPlay_WriteStartState(&shared->play, &shared->startOut.stir);
    TrySendStart(shared);
}

void HandleAnswer(MixerShared *shared, u32 netId, const u8 *data)
{
    // Once the decision is sent or waiting, a late answer can no longer alter it.
    if (shared->ownNetId != 0 || shared->decisionSent || shared->decisionPending) {
        return;
    }
    shared->answers[netId] = data[0];
    shared->answerFlags[netId] = 1;
    if (CountMarks(shared->answerFlags) < shared->playerCount) {
        return;
    }
    // One zero answer is enough to make the decision 0, and ids that never answered are passed
    // over. Answers 1 and 3 give 1; answers 1 and 0 give 0.
    u8 all = 1;
    for (u32 i = 0; i < MIXER_PLAYERS_MAX; i++) {
        if (shared->answerFlags[i] && shared->answers[i] == 0) {
            all = 0;
        }
    }
    shared->decision = all;
    TrySendDecision(shared);
}

} // namespace

void MixerShared_Init(MixerShared *shared, u32 playerCount, u32 ownNetId)
{
    // Saved across the clear so that the tie made by MixerComm_Init survives. The field must
    // therefore hold null or a valid pointer before this call.
    MixerComm *comm = shared->comm;
    std::memset(shared, 0, sizeof *shared);
    shared->comm = comm;
    shared->playerCount = playerCount < 1 ? 1 : (playerCount > MIXER_PLAYERS_MAX ? MIXER_PLAYERS_MAX : playerCount);
    shared->ownNetId = static_cast<u8>(ownNetId);
    std::memset(shared->slots, MIXER_NO_PLAYER, sizeof shared->slots);
    // Two sends may go out before any reply. After that, each record or touch report that arrives
    // pays for one more in the other direction.
    for (s16 &budget : shared->budgets) {
        budget = 2;
    }
    shared->own.touch.x = MIXER_CENTRE_X;
    shared->own.touch.y = MIXER_CENTRE_Y;
    for (MixerPlayerRecord &record : shared->players) {
        record.touch.x = MIXER_CENTRE_X;
        record.touch.y = MIXER_CENTRE_Y;
    }
}

u32 MixerMessage_GetSize(u32 message)
{
    if (message < MIXER_MSG_BEGIN || message >= MIXER_MSG_BEGIN + MIXER_MSG_COUNT) {
        return kSizeUnknown;
    }
    return kMessageSizes[message - MIXER_MSG_BEGIN];
}

void MixerComm_Init(MixerComm *comm, MixerShared *shared, u32 linked, MixerLinkSendFn linkSend)
{
    // Also empties the queue, so anything not yet delivered is lost.
    std::memset(comm, 0, sizeof *comm);
    comm->linked = linked;
    comm->linkSend = linkSend;
    comm->shared = shared;
    shared->comm = comm;
}

u32 MixerComm_Send(MixerComm *comm, u32 message, const void *data, u32 size)
{
    if (comm == nullptr) {
        return 0;
    }
    const u32 expected = MixerMessage_GetSize(message);
    if (expected == kSizeUnknown || size != expected || size > MIXER_QUEUE_PAYLOAD_MAX || (size > 0 && data == nullptr)) {
        return 0;
    }
    if (comm->linked) {
        // Without a link function the send counts as refused, so a start or decision stays
        // pending.
        return comm->linkSend != nullptr ? comm->linkSend(message, data, size) : 0;
    }
    // Takes the first free slot, so queue order is not strictly send order. A message sent while
    // slot 1 is being delivered can land in slot 0 and wait for the next pass.
    for (MixerQueueSlot &slot : comm->slots) {
        if (!slot.inUse) {
            slot.index = message - MIXER_MSG_BEGIN;
            if (size > 0) {
                std::memcpy(slot.data, data, size);
            }
            slot.size = size;
            slot.inUse = 1;
            return 1;
        }
    }
    return 0;
}

void MixerComm_DeliverLocal(MixerComm *comm)
{
    if (comm == nullptr || comm->linked) {
        return;
    }
    for (MixerQueueSlot &slot : comm->slots) {
        if (slot.inUse) {
            // The slot stays in use until the handler returns, so a send from inside the handler
            // cannot overwrite the payload being read. With all eight slots taken, such a send is
            // refused.
            MixerComm_Receive(comm->shared, 0, MIXER_MSG_BEGIN + slot.index, slot.size, slot.data);
            std::memset(&slot, 0, sizeof slot);
        }
    }
}

u32 MixerComm_CountQueued(const MixerComm *comm)
{
    u32 count = 0;
    for (const MixerQueueSlot &slot : comm->slots) {
        count += slot.inUse != 0;
    }
    return count;
}

void MixerComm_SendPending(MixerComm *comm)
{
    if (comm == nullptr || comm->shared == nullptr) {
        return;
    }
    if (comm->shared->startPending) {
        TrySendStart(comm->shared);
    }
    if (comm->shared->decisionPending) {
        TrySendDecision(comm->shared);
    }
}

u32 MixerComm_Receive(MixerShared *shared, u32 netId, u32 message, u32 size, const void *data)
{
    // The size must match exactly, which lets the handlers copy fixed sizes without checking
    // again.
    if (shared == nullptr || netId >= MIXER_PLAYERS_MAX || MixerMessage_GetSize(message) != size
        || (size > 0 && data == nullptr) || (IsParentMessage(message) && netId != 0)) {
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    switch (message) {
    case MIXER_MSG_BEGIN:
        Request(shared, 3);
        break;
    case MIXER_MSG_STOP:
        shared->forced = 1;
        break;
    case MIXER_MSG_START:
        std::memcpy(&shared->start, bytes, sizeof shared->start);
        for (u32 &berry : shared->start.berries) {
            berry = IsBerryItem(berry) ? berry : 0;
        }
        // The parent's stirring state lives in record 0, where its later player records also
        // arrive.
        shared->players[0].stir = shared->start.stir;
        Request(shared, 5);
        break;
    case MIXER_MSG_BERRY:
        HandleBerry(shared, netId, bytes);
        break;
    case MIXER_MSG_PLAYER_RECORD: {
        MixerPlayerRecord incoming;
        std::memcpy(&incoming, bytes, sizeof incoming);
        shared->players[netId].touch = incoming.touch;
        // Only the parent's record keeps an unseen direction event; the other players' state is
        // simply replaced.
        StoreStir(&shared->players[netId].stir, incoming.stir, netId == 0);
        shared->budgets[5]++;
        break;
    }
    case MIXER_MSG_RESULTS:
        std::memcpy(&shared->results, bytes, sizeof shared->results);
        Request(shared, 10);
        break;
    case MIXER_MSG_TREAT:
        std::memcpy(&shared->treat, bytes, sizeof shared->treat);
        if (shared->treat.kind > TREAT_KIND_RICH) {
            shared->treat.kind = TREAT_KIND_FOUL;
        }
        break;
    case MIXER_MSG_DECISION:
        shared->decision = bytes[0] != 0;
        Request(shared, 12);
        break;
    case MIXER_MSG_ANSWER:
        HandleAnswer(shared, netId, bytes);
        break;
    case MIXER_MSG_STIR_STATE: {
        MixerStirState incoming;
        std::memcpy(&incoming, bytes, sizeof incoming);
        StoreStir(&shared->players[netId].stir, incoming, true);
        break;
    }
    case MIXER_MSG_TOUCH:
        std::memcpy(&shared->players[netId].touch, bytes, sizeof(MixerTouchReport));
        if (netId >= 1) {
            shared->budgets[netId]++;
        }
        break;
    // An unknown number gets this far only with a size of 0xFFFF, which equals the marker for
    // unknown sizes.
    default:
        return 0;
    }
    return 1;
}

u32 MixerComm_ChooseStirSend(const MixerShared *shared, u32 frame, bool online)
{
    if (!online) {
        return MIXER_MSG_PLAYER_RECORD;
    }
    if (frame % 2 != 0) {
        return 0;
    }
    if (shared->ownNetId != 0) {
        return shared->budgets[5] > 0 ? static_cast<u32>(MIXER_MSG_TOUCH) : 0u;
    }
    for (u32 k = 0; k < shared->playerCount && k < MIXER_PLAYERS_MAX; k++) {
        const u32 id = shared->slots[k];
        // Id 0 and empty slots are skipped. One child with nothing left holds back the record for
        // all: budgets of 2 and 0 send nothing.
        if (id >= 1 && id < MIXER_PLAYERS_MAX && shared->budgets[id] <= 0) {
            return 0;
        }
    }
    return MIXER_MSG_PLAYER_RECORD;
}

void MixerComm_SpendBudgets(MixerShared *shared, u32 message)
{
    // Any value other than the touch message is charged to the children, so a frame that sent
    // nothing must not call this.
    if (message == MIXER_MSG_TOUCH) {
        shared->budgets[5]--;
        return;
    }
    for (u32 k = 0; k < shared->playerCount && k < MIXER_PLAYERS_MAX; k++) {
        const u32 id = shared->slots[k];
        if (id >= 1 && id < MIXER_PLAYERS_MAX) {
            shared->budgets[id]--;
        }
    }
}
