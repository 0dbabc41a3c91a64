#pragma once
// The round message channel every contest application keeps in its data
// block: the owner of the sequence posts a request, every participant (the
// owner too) handles it through the row's receive operation and answers
// with an acknowledgement that only the host counts. Unlinked a message
// loops back through in[ownId] on the next flush; linked it leaves as link
// command 24 (sent by reference).
//
// Every message starts with an 8-byte little-endian header. Before a
// received message is used its header is checked: a size outside 8-512, a
// kind at or past the table's row count or a message id above 31 drops it
// (logged), so nothing outside the table or the id mask is touched.
// Requests past 504 data bytes, or a 33rd outstanding id, are refused or
// take id 0 after Debug_AssertFailed. A linked message for a sender whose
// slot is still full waits behind it (two per sender at most, the next
// dropped and logged) and moves up when the slot is received.
//
// Sources: contest_channel.cpp.
#include "zul/types.h"

inline constexpr u32 CONTEST_CHANNEL_MESSAGE = 512;
inline constexpr u32 CONTEST_CHANNEL_HEADER = 8;
inline constexpr u32 CONTEST_CHANNEL_SENDERS = 4;
inline constexpr u32 CONTEST_CHANNEL_IDS = 32;
inline constexpr u8 CONTEST_TARGET_ALL = 255;
inline constexpr u8 CONTEST_TARGET_HOST = 254;
inline constexpr u32 CONTEST_CMD_ROUND_MESSAGE = 24;
inline constexpr u32 CONTEST_CHANNEL_WAITING = 2;

struct ContestChannelHeader {
    u16 size; // data size + 8
    u16 kind;
    u8 target;
    u8 messageId;
    u8 isAck;
    u8 unused;
};
static_assert(sizeof(ContestChannelHeader) == CONTEST_CHANNEL_HEADER);

struct ContestChannel;
using ContestChannelSendOp = void (*)(ContestChannel *channel, void *context, u32 kind, const void *data);
using ContestChannelReceiveOp = void (*)(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *data);
using ContestChannelAckOp = void (*)(ContestChannel *channel, void *context, const ContestChannelHeader *header,
    const void *const data[CONTEST_CHANNEL_SENDERS], u32 sender);

struct ContestChannelRow {
    ContestChannelSendOp send;
    ContestChannelReceiveOp receive;
    ContestChannelAckOp acknowledge; // may be null
};

struct ContestChannelInit {
    const ContestChannelRow *rows;
    u16 rowCount;
    u8 ownId;
    u8 isLinked;
    u8 hostId;
};

struct ContestChannel {
    const ContestChannelRow *rows;
    u16 rowCount;
    u8 ownId;
    u8 isLinked;
    u8 hostId;
    u32 usedIds;
    u8 out[CONTEST_CHANNEL_MESSAGE];
    u8 in[CONTEST_CHANNEL_SENDERS][CONTEST_CHANNEL_MESSAGE];
    u8 outPending;
    u8 inPresent[CONTEST_CHANNEL_SENDERS];
    u8 ackCount;
    u8 waiting[CONTEST_CHANNEL_SENDERS][CONTEST_CHANNEL_WAITING][CONTEST_CHANNEL_MESSAGE];
    u8 waitingCount[CONTEST_CHANNEL_SENDERS];
};

void ContestChannel_Init(ContestChannel *channel, const ContestChannelInit *init);
// 1 when the row's send operation ran; 0 while a message is pending or for
// a kind past the table (the latter after Debug_AssertFailed).
u32 ContestChannel_Send(ContestChannel *channel, void *context, u32 kind, const void *data);
// The new message id; data past 504 bytes is refused (0, nothing posted).
u32 ContestChannel_SendRequest(ContestChannel *channel, u8 target, u32 kind, const void *data, u32 size);
void ContestChannel_SendAck(ContestChannel *channel, const ContestChannelHeader *request, const void *data, u32 size);
u32 ContestChannel_Flush(ContestChannel *channel);
u32 ContestChannel_Receive(ContestChannel *channel, void *context);
bool ContestChannel_AllAcked(const ContestChannel *channel, u32 expected, u32 ownId, u32 hostId);
bool ContestChannel_HasPending(const ContestChannel *channel);
bool ContestChannel_IsIdle(const ContestChannel *channel);
void ContestChannel_GetSlot(const ContestChannel *channel, u32 sender, ContestChannelHeader *header, const u8 **data);
// A linked message from sender (command 24): copied into in[sender] when
// its header holds (see above) and the sender is a contestant (behind the
// slot when it is full); false when dropped.
bool ContestChannel_Deliver(ContestChannel *channel, u32 sender, const void *message, u32 size);
// What link command 24 sends (the link layer's by-reference send); null:
// the link layer's own. Returns 1 when queued.
using ContestChannelLinkSend = u32 (*)(u32 command, const void *data, u32 size);
void ContestChannel_SetLinkSend(ContestChannelLinkSend send);
