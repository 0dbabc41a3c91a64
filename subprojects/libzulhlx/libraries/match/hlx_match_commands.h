#pragma once
// Match commands as they travel between hosts forming a group: short
// numbered messages of unsigned 32-bit values, either a datagram relayed to
// the receiver's report port or a buddy text over the presence connection,
// and the reservation decision a host takes on a request for a place.
//
// Datagram (little-endian): "SBCM", version 3 (4 bytes), command (1),
// length of the values in bytes (1), sender's public port (2), public
// address (4), profile id (4), then the values; at most 32 values are sent.
// Several commands may follow each other in one datagram. A command is read
// only when its whole length fits the rest, is a multiple of 4 and at most
// 128; anything else ends the reading of that datagram.
// Buddy text: "GPCM3vMAT", the command as one raw byte, then the values as
// decimal text separated by '/'. The whole text fits 512 bytes, values that
// would not are left out from the first that does not fit; a reader keeps
// at most 34 values, each from at most 31 characters, and stops at the
// first empty field.
//
// Every command's values are checked once here, before any handling: a
// command with fewer values than it needs, or whose counts or host indexes
// fall outside the 32-entry host tables, is not usable.
//
// Main thread. Sources: hlx_match_commands.cpp.
#include "kit/gp.h"
#include "kit/sb.h"
#include "zul/types.h"

inline constexpr u32 HLX_COMMAND_DATAGRAM_VALUES = 32;
inline constexpr u32 HLX_COMMAND_VALUES = 34;
inline constexpr u32 HLX_COMMAND_HEADER_SIZE = 20;
inline constexpr u32 HLX_COMMAND_DATAGRAM_SIZE = HLX_COMMAND_HEADER_SIZE + 4 * HLX_COMMAND_DATAGRAM_VALUES;
inline constexpr u32 HLX_BUDDY_COMMAND_SIZE = 512;
inline constexpr u32 HLX_COMMAND_VERSION = 3;

enum HlxMatchCommandNumber : u8 {
    HLX_CMD_RESERVE = 1,
    HLX_CMD_ACCEPTED = 2,
    HLX_CMD_DENIED = 3,
    HLX_CMD_BUSY = 4,
    HLX_CMD_RESERVE_CANCEL = 5,
    HLX_CMD_DIRECT_ADDRESS = 6,
    HLX_CMD_NEW_HOST = 7,
    HLX_CMD_CONNECT_HOST = 8,
    HLX_CMD_CONNECTED_HOST = 9,
    HLX_CMD_NEW_SERVER = 10,
    HLX_CMD_RESERVE_AGAIN = 11,
    HLX_CMD_RESERVE_WITHDRAWN = 12,
    HLX_CMD_CANCEL_SYNC = 13,
    HLX_CMD_CANCEL_SYNC_ACK = 14,
    HLX_CMD_CANCEL_SYNC_DONE = 15,
    HLX_CMD_DROP_HOSTS = 16,
    HLX_CMD_READY_QUERY = 17,
    HLX_CMD_READY_ANSWER = 18,
    HLX_CMD_CONNECT_BLOCKED = 19,
    HLX_CMD_FRIEND_CHECK = 32,
    HLX_CMD_POLL = 64,
    HLX_CMD_POLL_ANSWER = 65,
};

// The value a server that is full adds to its refusal.
inline constexpr u32 HLX_DENIED_FULL = 16;

struct HlxMatchCommand {
    u8 command;
    u32 profileId; // sender's
    u32 ip;        // sender's public address; 0 from a buddy text
    u16 port;
    u32 values[HLX_COMMAND_VALUES];
    u32 valueCount;
};

// Gets each command read; 0 stops the reading.
using HlxMatchCommandFn = u32 (*)(const HlxMatchCommand *command, void *param);

// Writes the datagram to out (HLX_COMMAND_DATAGRAM_SIZE bytes); its length.
u32 HLXi_WriteBrowserCommand(u8 *out, u8 command, u16 publicPort, u32 publicIp, u32 profileId, const u32 *values,
    u32 valueCount);
// Hands each command of a datagram to fn in order; the number handed.
u32 HLXi_ReadBrowserCommands(const u8 *data, s32 length, HlxMatchCommandFn fn, void *param);
// Writes the buddy text to out (HLX_BUDDY_COMMAND_SIZE bytes); its length.
u32 HLXi_WriteBuddyCommand(char *out, u8 command, const u32 *values, u32 valueCount);
// Reads the text after "MAT" (the command byte first); 0 for an empty one.
u32 HLXi_ReadBuddyCommand(u32 senderProfileId, const char *text, HlxMatchCommand *out);

// Sends a datagram command through the browser's relay to the receiver's
// report port (address in network order); tried again while the master's
// name cannot be looked up, five attempts in all.
SBError HLXi_SendBrowserCommand(ServerBrowser browser, u32 receiverIp, u16 receiverPort, u8 command, u16 ownPort,
    u32 ownIp, u32 ownProfileId, const u32 *values, u32 valueCount);
GpResult HLXi_SendBuddyCommand(GpConnection *presence, s32 receiverProfileId, u8 command, const u32 *values,
    u32 valueCount);

// 1 when the command's values can be handled: enough of them for its kind,
// a host count (commands 2 and 10) of at most 30 that the values hold, a
// host index (command 8, and command 7 stored at reservedCount + 1) of at
// most 31.
u32 HLXi_IsUsableCommand(const HlxMatchCommand *command, u8 matchType, u8 reservedCount);

// What a host knows when a reservation request arrives.
struct HlxReservationView {
    u8 type;
    u32 state;
    u8 cancelling;
    u8 reservedCount;
    u8 targetCount;
    u8 reservationLocked;
    u32 reservationHolder;
    s32 ownProfileId;
    u32 publicIp;
    u16 publicPort;
    s32 targetProfileId;
    u32 nextServerProfileId;
    u8 requesterIsBuddy;        // a presence buddy (friends and server types)
    u8 requesterIsListedFriend; // in the friend order (friends type)
    u8 connectBlocked;          // server type: the connect block is on and in force
    u8 reportPending;           // a state-changed report is already pending
};

struct HlxReservationRequest {
    u32 profileId;
    u32 ip;
    u16 port;
    u8 type;
    u8 repeat; // command 11
};

struct HlxReservationDecision {
    u8 answer;        // 0 none, 2 accept, 3 deny, 4 busy, 19 blocked
    u8 cancelTarget;  // send command 5 to the own target first
    u8 requestReport; // ask for a state-changed report
    u8 full;          // a server-type refusal carries [16]
};

HlxReservationDecision HLX_DecideReservation(const HlxReservationView *view, const HlxReservationRequest *request);
