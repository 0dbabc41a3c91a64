/*
 * Owns the group's link record, the command table that feeds it and the way messages leave it.
 * Incoming commands reach the handlers through the table with the record as their context; parties
 * land in a receive area by sender and are copied to a stored area once complete. Link queries and
 * sends go through a replaceable set of operations, while ending the link calls the link layer
 * directly. The argument record and the link record point at each other and are created and freed
 * together, with the link ended before either is released.
 */
#include "game/minigames/group_exchange/group_exchange_link.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless_layer.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// The link layer owns ids 0-21; ids 22-129 are accepted and ignored,
// 132-156 have no handler.
void IgnoreCommand(u32, u32, const void *, void *)
{
}

// Row r serves command r + COMM_FIRST_TABLE_ID, so this count is also the index of the message
// row: 130 - 22 = 108.
constexpr u32 kIgnoredRows = GROUP_EXCHANGE_CMD_MESSAGE - COMM_FIRST_TABLE_ID; // 108

// Rows 0-107 ignore their command, 108 takes the typed message and 109 the party. Rows 110-134
// stay empty from the initializer, which gives ids 132-156 no handler.
struct Table {
    CommCmdEntry rows[GROUP_EXCHANGE_TABLE_ROWS];
    constexpr Table() : rows {}
    {
        for (u32 r = 0; r < kIgnoredRows; r++) {
            rows[r] = CommCmdEntry { IgnoreCommand, CommCmd_SizeZero, nullptr };
        }
        rows[kIgnoredRows] = CommCmdEntry { GroupExchangeLink_OnMessage, CommCmd_Size<GROUP_EXCHANGE_MESSAGE_SIZE>, nullptr };
        rows[kIgnoredRows + 1] = CommCmdEntry { GroupExchangeLink_OnParty, CommCmd_Size<GROUP_EXCHANGE_PARTY_SIZE>,
            GroupExchangeLink_GetPartyBuffer };
    }
};

constexpr Table kTable;

void SetBeacon(u32 activity)
{
    FieldComm_SetBeaconActivity(activity);
}

// Filled by position, so the order must match the fields of GroupExchangeLinkOps.
const GroupExchangeLinkOps kLinkOps = { Comm_GetCurrentNetId, Comm_GetConnectedCount, CommWireless_GetConnectedBitmap,
    Comm_IsPlayerConnected, CommInfo_GetPlayerProfile, CommState_SetServiceParam, SetBeacon, Comm_SendCommand, CommTiming_StartSync,
    CommTiming_IsSyncReached, CommState_SetErrorCheck };
// Never null: GroupExchange_SetLinkOps replaces null with the default set, so callers use it
// without a check.
const GroupExchangeLinkOps *sLinkOps = &kLinkOps;

} // namespace

void GroupExchange_SetLinkOps(const GroupExchangeLinkOps *ops)
{
    sLinkOps = ops != nullptr ? ops : &kLinkOps;
}

const GroupExchangeLinkOps &GroupExchange_LinkOps()
{
    return *sLinkOps;
}

const CommCmdEntry *GroupLink_GetCommandTable()
{
    return kTable.rows;
}

GroupExchangeLink *GroupLink_NewConnection(GroupExchangeArgs *owner, u32 heapId)
{
    auto *link = static_cast<GroupExchangeLink *>(Heap_AllocFromHead(heapId, sizeof(GroupExchangeLink)));
    if (link == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Zeroing comes before the two area allocations, so if one fails GroupLink_FreeConnection
    // finds either a valid pointer or null in each field.
    std::memset(link, 0, sizeof *link);
    link->args = owner;
    link->receiveArea = static_cast<u8 *>(Heap_AllocFromHead(heapId, GROUP_EXCHANGE_AREA_SIZE));
    link->storedArea = static_cast<u8 *>(Heap_AllocFromHead(heapId, GROUP_EXCHANGE_AREA_SIZE));
    if (link->receiveArea == nullptr || link->storedArea == nullptr) {
        GroupLink_FreeConnection(link);
        return nullptr;
    }
    // A party that has not arrived therefore reads as zeros; partyMask tells whether one has.
    std::memset(link->receiveArea, 0, GROUP_EXCHANGE_AREA_SIZE);
    std::memset(link->storedArea, 0, GROUP_EXCHANGE_AREA_SIZE);
    return link;
}

void GroupLink_FreeConnection(GroupExchangeLink *link)
{
    if (link == nullptr) {
        return;
    }
    // The link's end takes frames: commands arriving meanwhile find no
    // record and are dropped instead of reaching freed memory.
    if (CommCmd_GetContext() == link) {
        // The rows stay installed and only the context becomes null, which both the message and
        // party handlers check first.
        CommCmd_SetTable(kTable.rows, GROUP_EXCHANGE_TABLE_ROWS, nullptr);
    }
    if (link->receiveArea != nullptr) {
        Heap_Free(link->receiveArea);
    }
    if (link->storedArea != nullptr) {
        Heap_Free(link->storedArea);
    }
    Heap_Free(link);
}

void GroupLink_SetCommandTable(GroupExchangeLink *link)
{
    CommCmd_SetTable(kTable.rows, GROUP_EXCHANGE_TABLE_ROWS, link);
}

// Needs the link record and its arguments still allocated, because it reads groupEntries through
// them. With a null link it still ends the connection and resets the beacon, and only the clearing
// of entries is skipped.
void GroupLink_EndConnection(GroupExchangeLink *link)
{
    sLinkOps->setLimit(2);
    CommState_End();
    if (link != nullptr && link->args != nullptr && link->args->groupEntries != nullptr) {
        UnionRoomVisitors_ClearEntries(link->args->groupEntries);
    }
    sLinkOps->setBeacon(0);
}

u32 GroupLink_SendTyped(GroupExchangeLink *link, u32 kind, const void *data, u32 length)
{
    if (kind >= GROUP_EXCHANGE_KINDS || length > GROUP_EXCHANGE_PAYLOAD_MAX) {
        Debug_AssertFailed();
        return 0;
    }
    if (link == nullptr || (length > 0 && data == nullptr)) {
        return 0;
    }
    // The message is built in the record's own send area, so each send overwrites the one before.
    // A one-byte payload changes the kind and payload[0] and leaves payload[1] to payload[19] as
    // they were.
    link->send.kind = kind;
    if (length > 0) {
        std::memcpy(link->send.payload, data, length);
    }
    return sLinkOps->sendCommand(GROUP_EXCHANGE_CMD_MESSAGE, &link->send, GROUP_EXCHANGE_MESSAGE_SIZE);
}

u32 GroupExchangeLink_Send(GroupExchangeLink *link, u32 kind, const void *data, u32 length)
{
    if (link == nullptr || link->stopped != 0) {
        return 0;
    }
    return GroupLink_SendTyped(link, kind, data, length);
}

// Gives the link layer the place to write a sender's party: sender 4 gets offset 4 x 1,424 =
// 5,696, and its block ends exactly at 7,120.
void *GroupExchangeLink_GetPartyBuffer(u32 sender, void *context, u32 size)
{
    auto *link = static_cast<GroupExchangeLink *>(context);
    // Room for five senders only: ids 5-7 would land past the area.
    if (link == nullptr || link->receiveArea == nullptr || sender >= GROUP_EXCHANGE_MEMBERS
        || size > GROUP_EXCHANGE_PARTY_SIZE) {
        return nullptr;
    }
    return link->receiveArea + sender * GROUP_EXCHANGE_PARTY_SIZE;
}

// The data pointer is unused because the bytes already lie in the receive area, at the address
// GroupExchangeLink_GetPartyBuffer gave out. Only a full-sized party counts; a second one from the
// same sender replaces the stored copy and leaves its bit set.
void GroupExchangeLink_OnParty(u32 sender, u32 size, const void *, void *context)
{
    auto *link = static_cast<GroupExchangeLink *>(context);
    if (link == nullptr || link->receiveArea == nullptr || link->storedArea == nullptr
        || sender >= GROUP_EXCHANGE_MEMBERS || size != GROUP_EXCHANGE_PARTY_SIZE) {
        return;
    }
    link->partyMask |= static_cast<u16>(1u << sender);
    std::memcpy(link->storedArea + sender * GROUP_EXCHANGE_PARTY_SIZE,
        link->receiveArea + sender * GROUP_EXCHANGE_PARTY_SIZE, GROUP_EXCHANGE_PARTY_SIZE);
}

u32 GroupExchangeLink_CountProfiles()
{
    u32 count = 0;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        count += sLinkOps->profile(id) != nullptr ? 1 : 0;
    }
    return count;
}

// Bit n stands for link id n: profiles at ids 0, 1 and 3 give 1 + 2 + 8 = 11, where
// GroupExchangeLink_CountProfiles gives 3.
u32 GroupExchangeLink_GetProfileMask()
{
    u32 mask = 0;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        if (sLinkOps->profile(id) != nullptr) {
            mask |= 1u << id;
        }
    }
    return mask;
}

const u8 *GroupExchangeLink_GetStoredParty(const GroupExchangeLink *link, u32 linkId)
{
    if (link == nullptr || link->storedArea == nullptr || linkId >= GROUP_EXCHANGE_MEMBERS) {
        return nullptr;
    }
    return link->storedArea + linkId * GROUP_EXCHANGE_PARTY_SIZE;
}

GroupExchangeArgs *GroupExchangeArgs_New(FieldSystem *fieldSystem, const GroupExchangeArgs &model, u32 heapId)
{
    auto *args = static_cast<GroupExchangeArgs *>(Heap_AllocFromHead(heapId, sizeof(GroupExchangeArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    *args = model;
    // The copy above is shallow: save, options and the other pointers are shared with the model.
    // The fields reset from here on belong to one run and must not carry over from it.
    args->offeredSlot = 0;
    args->memberCount = 0;
    args->memberMask = 0;
    args->groupFormed = 0;
    args->fieldSystem = fieldSystem;
    args->game = nullptr;
    args->gather = nullptr;
    args->link = GroupLink_NewConnection(args, heapId);
    if (args->link == nullptr) {
        Heap_Free(args);
        return nullptr;
    }
    return args;
}

void GroupExchangeArgs_Free(GroupExchangeArgs *args)
{
    if (args == nullptr) {
        return;
    }
    // The order matters: ending the connection reads the link record and the arguments, so both
    // are released after it.
    GroupLink_EndConnection(args->link);
    GroupLink_FreeConnection(args->link);
    Heap_Free(args);
}
