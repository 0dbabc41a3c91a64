#pragma once
// The group exchange's shared records and its link: the argument record
// the gathering screen, the party menu and the exchange game share, and
// the group's link record with its command table (ids 22-156: 130 the
// 24-byte typed message, 131 a whole party), its 18 message kinds and
// their receivers.
//
// Link id 0 is the leader, 1-4 the children; every command a player sends
// reaches every connected player, the sender too. Received data is
// checked where it enters: a kind above 17, a sender or seat above 4, a
// count outside 2-5, a party slot above 5 or a leader's kind from a child
// (and a child's kind from the leader) is dropped.
//
// Sources: group_exchange_link.cpp (record, table, sending),
// group_exchange_receive.cpp (the receivers).
#include "zul/types.h"

struct FieldSystem;
struct GameRecords;
struct GroupExchangeLink;
struct GroupGather;
struct Options;
struct SaveData;
struct TrainerInfo;
struct UnionRoomVisitors;

inline constexpr u32 GROUP_EXCHANGE_HEAP = 11;
inline constexpr u32 GROUP_EXCHANGE_MEMBERS = 5;
inline constexpr u32 GROUP_EXCHANGE_PARTY_SIZE = 1'424;
inline constexpr u32 GROUP_EXCHANGE_AREA_SIZE = GROUP_EXCHANGE_PARTY_SIZE * GROUP_EXCHANGE_MEMBERS; // 7,120
inline constexpr u32 GROUP_EXCHANGE_MESSAGE_SIZE = 24;
inline constexpr u32 GROUP_EXCHANGE_PAYLOAD_MAX = 20;
inline constexpr u32 GROUP_EXCHANGE_KINDS = 18;
inline constexpr u32 GROUP_EXCHANGE_TABLE_ROWS = 135;
inline constexpr u32 GROUP_EXCHANGE_CMD_MESSAGE = 130;
inline constexpr u32 GROUP_EXCHANGE_CMD_PARTY = 131;

enum GroupExchangeKind : u32 {
    GROUP_MSG_NEW_MEMBER = 0,
    GROUP_MSG_LEAVE_REQUEST = 2,
    GROUP_MSG_DISSOLVED = 3,
    GROUP_MSG_ARRIVED = 4,
    GROUP_MSG_START = 5,
    GROUP_MSG_LEADER_BUSY = 7,
    GROUP_MSG_FLAGS = 8,
    GROUP_MSG_CHILD_READY = 9,
    GROUP_MSG_PLATE_PRESSED = 10,
    GROUP_MSG_SPIN_STATE = 11,
    GROUP_MSG_SEAT_ASSIGN = 12,
    GROUP_MSG_PARTICIPANTS = 13,
    GROUP_MSG_OFFERED_SLOT = 14,
    GROUP_MSG_FINAL_LAYOUT = 15,
    GROUP_MSG_DAMAGED_EGG = 16,
    GROUP_MSG_CHECK_PASSED = 17,
};

// The gathering screen's events the receivers raise.
enum GroupGatherEvent : u32 {
    GROUP_EVENT_MEMBER_ARRIVED = 1,
    GROUP_EVENT_LEAVE_ALLOWED = 7,
    GROUP_EVENT_LEAVE_REFUSED = 8,
    GROUP_EVENT_DISSOLVED = 13,
    GROUP_EVENT_MEMBER_LEAVES = 19,
    GROUP_EVENT_START = 31,
};

// Body of command 130, little-endian on the wire.
struct GroupExchangeMessage {
    u32 kind;
    u8 payload[GROUP_EXCHANGE_PAYLOAD_MAX];
};
static_assert(sizeof(GroupExchangeMessage) == GROUP_EXCHANGE_MESSAGE_SIZE);

// Leave request payload (kind 2).
struct GroupLeaveRequest {
    u8 linkId;
    u8 memberCount;
    u8 phase;  // 0 ask, 1 leaving now
    u8 answer; // 1 allowed, 0 refused
};

struct GroupExchangeArgs {
    u32 offeredSlot;
    u32 memberCount;
    u32 memberMask;
    u32 groupFormed;
    u32 frameStyle;
    SaveData *save;
    UnionRoomVisitors *groupEntries; // cleared as the link closes
    Options *options;
    GameRecords *gameRecords;
    void *journal; // the field's journal page
    FieldSystem *fieldSystem;
    GroupExchangeLink *link;
    void *game;          // the exchange game's work while it runs
    GroupGather *gather; // the gathering screen's work while it runs
    // Set when the host went while an application still ran with these
    // arguments: that application frees them (and closes the link) at
    // its end.
    u32 orphaned;
};

struct GroupExchangeLink {
    GroupExchangeArgs *args;
    GroupExchangeMessage send;
    u32 stopped; // nothing is sent while set
    u32 startFlag;
    u32 leaderBusy;
    u32 expectedMembers;
    u32 leavingMask;
    u16 permittedCount;
    u16 flagBits;
    u16 readyMask;
    u16 partyMask;
    u16 damagedMask;
    u16 passedMask;
    u8 *receiveArea; // 5 x 1,424: where command 131 lands, by sender
    u8 *storedArea;  // 5 x 1,424: the parties taken, by sender
};

// What the exchange game's receivers reach (kinds 10-15); the game
// installs them while it runs and removes them (null) at its end.
struct GroupExchangeGameCalls {
    void (*pressed)(void *game, u8 value);
    void (*spinState)(void *game, const u8 *bytes8);
    void (*seatAssign)(void *game, u16 seat, u16 linkId);
    void (*participants)(void *game, u32 count);
    void (*offeredSlot)(void *game, u32 linkId, u32 slot);
    void (*finalLayout)(void *game, const u8 *bytes16);
};
void GroupExchange_SetGameCalls(const GroupExchangeGameCalls *calls);

// What the group asks of the link; the link layer's own functions unless
// a test installs others (null puts them back).
struct GroupExchangeLinkOps {
    u32 (*ownId)();
    u32 (*connectedCount)();
    u32 (*connectedBitmap)();
    u32 (*isConnected)(u32 linkId);
    const TrainerInfo *(*profile)(u32 linkId);
    void (*setLimit)(u32 limit);
    void (*setBeacon)(u32 activity);
    u32 (*sendCommand)(u32 command, const void *data, u32 size);
    void (*startSync)(u32 point);
    u32 (*syncReached)(u32 point);
    void (*setErrorCheck)(u32 on, u32 autoCheck);
};
void GroupExchange_SetLinkOps(const GroupExchangeLinkOps *ops);
const GroupExchangeLinkOps &GroupExchange_LinkOps();

// The record and its two areas from the heap, zeroed; null (nothing
// kept) when any allocation fails.
GroupExchangeLink *GroupLink_NewConnection(GroupExchangeArgs *owner, u32 heapId);
void GroupLink_FreeConnection(GroupExchangeLink *link); // null: nothing
// The 135 rows, with the link record as the handlers' context.
void GroupLink_SetCommandTable(GroupExchangeLink *link);
// Limit 2, the orderly end of the link, the field's group entries
// cleared, beacon activity 0.
void GroupLink_EndConnection(GroupExchangeLink *link);
// 1 when command 130 was queued; 0 (nothing sent) for a kind above 17, a
// length above 20, a null link or no link. The 24 bytes always travel:
// those behind the data are what the send area held.
u32 GroupLink_SendTyped(GroupExchangeLink *link, u32 kind, const void *data, u32 length);
// As above, and nothing while the record is stopped.
u32 GroupExchangeLink_Send(GroupExchangeLink *link, u32 kind, const void *data, u32 length);

const struct CommCmdEntry *GroupLink_GetCommandTable();
// Receivers (the table's handlers), exposed for tests.
void GroupExchangeLink_OnMessage(u32 sender, u32 size, const void *data, void *context);
void GroupExchangeLink_OnParty(u32 sender, u32 size, const void *data, void *context);
// Null for a sender above 4 (the command is then dropped).
void *GroupExchangeLink_GetPartyBuffer(u32 sender, void *context, u32 size);
// Link ids 0-4 with a player profile.
u32 GroupExchangeLink_CountProfiles();
u32 GroupExchangeLink_GetProfileMask();
// Null for a link id above 4.
const u8 *GroupExchangeLink_GetStoredParty(const GroupExchangeLink *link, u32 linkId);

// The argument record with its link record (heap 11); null when either
// allocation fails.
GroupExchangeArgs *GroupExchangeArgs_New(FieldSystem *fieldSystem, const GroupExchangeArgs &model, u32 heapId);
// Closes the link, then frees the link record and the arguments.
void GroupExchangeArgs_Free(GroupExchangeArgs *args);
