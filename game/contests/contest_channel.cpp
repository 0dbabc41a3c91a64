/*
 * Moves round messages between one outgoing buffer and one incoming slot per sender, and hands
 * each received one to the table row chosen by its kind. SendRequest or SendAck fills the buffer,
 * Flush empties it to the link or into the channel's own slot, Deliver fills slots from the link,
 * and Receive takes one message per call and runs the row's operation. outPending marks a filled
 * buffer and inPresent a filled slot. ContestChannel_Init must run first, because the row table
 * and ids it stores steer the later calls.
 */
#include "game/contests/contest_channel.h"

#include "game/contests/contest.h"
#include "game/link/comm_command.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// Shared by all channels. While it is null, Flush uses Comm_SendCommandByRef.
ContestChannelLinkSend sLinkSend;

// Assembles the values byte by byte, so neither the machine's byte order nor the alignment of
// message matters. Bytes 0x0C 0x01 give 0x010C, a size of 268. Nothing is checked here: message
// needs at least seven readable bytes.
ContestChannelHeader ReadHeader(const u8 *message)
{
    ContestChannelHeader header {};
    header.size = static_cast<u16>(message[0] | message[1] << 8);
    header.kind = static_cast<u16>(message[2] | message[3] << 8);
    header.target = message[4];
    header.messageId = message[5];
    header.isAck = message[6];
    return header;
}

// Byte 7 is not written. It is zero on the wire because the senders clear the whole buffer first.
void WriteHeader(u8 *message, const ContestChannelHeader &header)
{
    message[0] = static_cast<u8>(header.size);
    message[1] = static_cast<u8>(header.size >> 8);
    message[2] = static_cast<u8>(header.kind);
    message[3] = static_cast<u8>(header.kind >> 8);
    message[4] = header.target;
    message[5] = header.messageId;
    message[6] = header.isAck;
}

bool HeaderHolds(const ContestChannel *channel, const ContestChannelHeader &header)
{
    if (header.size < CONTEST_CHANNEL_HEADER || header.size > CONTEST_CHANNEL_MESSAGE) {
        Contest_Log("round message of %u bytes dropped", header.size);
        return false;
    }
    // Receive indexes rows with kind, so a kind equal to rowCount is already out of range.
    if (header.kind >= channel->rowCount) {
        Contest_Log("round message of kind %u dropped (%u rows)", header.kind, channel->rowCount);
        return false;
    }
    // The id becomes a shift count on the 32-bit usedIds, where 32 or more would be undefined.
    if (header.messageId >= CONTEST_CHANNEL_IDS) {
        Contest_Log("round message id %u dropped", header.messageId);
        return false;
    }
    return true;
}

// Three ways to match: the own id, the broadcast value, or the host value on the machine whose own
// id is the host's. Acknowledgements use the last, so other participants discard them.
bool AddressedHere(const ContestChannel *channel, const ContestChannelHeader &header)
{
    return header.target == channel->ownId || header.target == CONTEST_TARGET_ALL
        || (header.target == CONTEST_TARGET_HOST && channel->ownId == channel->hostId);
}

u8 NewMessageId(ContestChannel *channel)
{
    for (u8 id = 0; id < CONTEST_CHANNEL_IDS; id++) {
        // The shift binds tighter than the mask. With usedIds 0x0B, ids 0, 1 and 3 are taken and
        // id 2 is returned, leaving 0x0F.
        if ((channel->usedIds & 1u << id) == 0) {
            channel->usedIds |= 1u << id;
            return id;
        }
    }
    Debug_AssertFailed();
    return 0;
}

} // namespace

void ContestChannel_Init(ContestChannel *channel, const ContestChannelInit *init)
{
    std::memset(channel, 0, sizeof *channel);
    channel->rows = init->rows;
    channel->rowCount = init->rowCount;
    channel->ownId = init->ownId;
    channel->isLinked = init->isLinked;
    channel->hostId = init->hostId;
}

u32 ContestChannel_Send(ContestChannel *channel, void *context, u32 kind, const void *data)
{
    if (kind >= channel->rowCount) {
        Debug_AssertFailed();
        return 0;
    }
    // The row's operation is not called while the single outgoing buffer is occupied, so the
    // caller can try again after a flush.
    if (channel->outPending != 0) {
        return 0;
    }
    if (channel->rows[kind].send != nullptr) {
        channel->rows[kind].send(channel, context, kind, data);
    }
    // A row without a send operation also gives 1, although nothing was posted.
    return 1;
}

u32 ContestChannel_SendRequest(ContestChannel *channel, u8 target, u32 kind, const void *data, u32 size)
{
    if (size > CONTEST_CHANNEL_MESSAGE - CONTEST_CHANNEL_HEADER) {
        Debug_AssertFailed();
        return 0;
    }
    // Clears the previous message, so no old bytes follow a shorter one when Flush loops the full
    // buffer back.
    std::memset(channel->out, 0, sizeof channel->out);
    const ContestChannelHeader header { static_cast<u16>(size + CONTEST_CHANNEL_HEADER), static_cast<u16>(kind),
        target, NewMessageId(channel), 0, 0 };
    WriteHeader(channel->out, header);
    if (data != nullptr && size != 0) {
        std::memcpy(channel->out + CONTEST_CHANNEL_HEADER, data, size);
    }
    // The count belongs to the latest request, so AllAcked starts again from zero.
    channel->ackCount = 0;
    channel->outPending = 1;
    return header.messageId;
}

void ContestChannel_SendAck(ContestChannel *channel, const ContestChannelHeader *request, const void *data, u32 size)
{
    if (size > CONTEST_CHANNEL_MESSAGE - CONTEST_CHANNEL_HEADER) {
        Debug_AssertFailed();
        return;
    }
    std::memset(channel->out, 0, sizeof channel->out);
    // Kind and message id are kept from the request: they lead the host to the same row and to the
    // id bit to release.
    ContestChannelHeader header = *request;
    header.size = static_cast<u16>(size + CONTEST_CHANNEL_HEADER);
    header.target = CONTEST_TARGET_HOST;
    header.isAck = 1;
    WriteHeader(channel->out, header);
    if (data != nullptr && size != 0) {
        std::memcpy(channel->out + CONTEST_CHANNEL_HEADER, data, size);
    }
    channel->outPending = 1;
}

u32 ContestChannel_Flush(ContestChannel *channel)
{
    if (channel->outPending == 0) {
        return 0;
    }
    if (channel->isLinked == 0) {
        // An own id past the slots falls back to slot 0, which keeps the copy inside the array.
        const u32 own = channel->ownId < CONTEST_CHANNEL_SENDERS ? channel->ownId : 0;
        // inPresent is not consulted, so a message still in this slot must be received before the
        // flush.
        std::memcpy(channel->in[own], channel->out, CONTEST_CHANNEL_MESSAGE);
        channel->inPresent[own] = 1;
        std::memset(channel->out, 0, sizeof channel->out);
        channel->outPending = 0;
        return 1;
    }
    const ContestChannelHeader header = ReadHeader(channel->out);
    const u32 sent = sLinkSend != nullptr ? sLinkSend(CONTEST_CMD_ROUND_MESSAGE, channel->out, header.size)
                                          : Comm_SendCommandByRef(CONTEST_CMD_ROUND_MESSAGE, channel->out, header.size);
    // outPending stays set when the link refuses, so the next flush tries the same message again.
    if (sent == 0) {
        return 0;
    }
    channel->outPending = 0;
    return 1;
}

// Serves the lowest-numbered filled slot and returns 1 even when that message is discarded, so 0
// means that no slot was filled.
u32 ContestChannel_Receive(ContestChannel *channel, void *context)
{
    u32 sender = 0;
    while (sender < CONTEST_CHANNEL_SENDERS && channel->inPresent[sender] == 0) {
        sender++;
    }
    if (sender == CONTEST_CHANNEL_SENDERS) {
        return 0;
    }
    u8 *message = channel->in[sender];
    const ContestChannelHeader header = ReadHeader(message);
    // The header is checked again because the loopback in Flush fills a slot without going through
    // Deliver.
    if (HeaderHolds(channel, header) && AddressedHere(channel, header)) {
        const ContestChannelRow &row = channel->rows[header.kind];
        const u8 *data = message + CONTEST_CHANNEL_HEADER;
        if (header.isAck == 0) {
            if (row.receive != nullptr) {
                row.receive(channel, context, &header, data);
            }
        } else {
            if (row.acknowledge != nullptr) {
                const void *list[CONTEST_CHANNEL_SENDERS] {};
                // Only the sender's entry is set, the others are null. The list and the data hold
                // only during the call, as the slot is cleared afterwards.
                list[sender] = data;
                row.acknowledge(channel, context, &header, list, sender);
            }
            // The first acknowledgement releases the id; clearing the bit again for later ones
            // changes nothing.
            channel->usedIds &= ~(1u << header.messageId);
            channel->ackCount++;
        }
    }
    channel->inPresent[sender] = 0;
    std::memset(message, 0, CONTEST_CHANNEL_MESSAGE);
    // The oldest waiting message moves into the slot and the rest shift down, which keeps arrival
    // order. With two waiting, one is left at index 0.
    if (channel->waitingCount[sender] != 0) {
        u8 (&waiting)[CONTEST_CHANNEL_WAITING][CONTEST_CHANNEL_MESSAGE] = channel->waiting[sender];
        std::memcpy(message, waiting[0], CONTEST_CHANNEL_MESSAGE);
        std::memmove(waiting[0], waiting[1], (CONTEST_CHANNEL_WAITING - 1) * CONTEST_CHANNEL_MESSAGE);
        std::memset(waiting[CONTEST_CHANNEL_WAITING - 1], 0, CONTEST_CHANNEL_MESSAGE);
        channel->waitingCount[sender]--;
        channel->inPresent[sender] = 1;
    }
    return 1;
}

// Machines other than the host do not count, so for them the answer is true at once.
bool ContestChannel_AllAcked(const ContestChannel *channel, u32 expected, u32 ownId, u32 hostId)
{
    return ownId != hostId || channel->ackCount >= expected;
}

bool ContestChannel_HasPending(const ContestChannel *channel)
{
    return channel->outPending != 0;
}

bool ContestChannel_IsIdle(const ContestChannel *channel)
{
    return channel->outPending == 0;
}

// Reads the slot without looking at inPresent; a cleared slot yields a header of zeros. data
// points into the channel and its contents change once the slot is received.
void ContestChannel_GetSlot(const ContestChannel *channel, u32 sender, ContestChannelHeader *header, const u8 **data)
{
    const u32 s = sender < CONTEST_CHANNEL_SENDERS ? sender : 0;
    *header = ReadHeader(channel->in[s]);
    *data = channel->in[s] + CONTEST_CHANNEL_HEADER;
}

bool ContestChannel_Deliver(ContestChannel *channel, u32 sender, const void *message, u32 size)
{
    if (channel == nullptr || message == nullptr || sender >= CONTEST_CHANNEL_SENDERS || size < CONTEST_CHANNEL_HEADER
        || size > CONTEST_CHANNEL_MESSAGE) {
        Contest_Log("round message from %u of %u bytes dropped", sender, size);
        return false;
    }
    const auto *bytes = static_cast<const u8 *>(message);
    const ContestChannelHeader header = ReadHeader(bytes);
    // The header may claim fewer bytes than arrived but not more, since the copy below reads
    // header.size bytes from message.
    if (!HeaderHolds(channel, header) || header.size > size) {
        return false;
    }
    u8 *slot = channel->in[sender];
    if (channel->inPresent[sender] != 0) {
        // Two in one frame from one sender: the first is not yet read.
        if (channel->waitingCount[sender] >= CONTEST_CHANNEL_WAITING) {
            Contest_Log("round message from %u dropped: %u already waiting", sender, CONTEST_CHANNEL_WAITING);
            return false;
        }
        slot = channel->waiting[sender][channel->waitingCount[sender]++];
    } else {
        channel->inPresent[sender] = 1;
    }
    std::memset(slot, 0, CONTEST_CHANNEL_MESSAGE);
    std::memcpy(slot, bytes, header.size);
    return true;
}

void ContestChannel_SetLinkSend(ContestChannelLinkSend send)
{
    sLinkSend = send;
}
