/*
 * Keeps the table of transport connections and the info record beside each slot.
 * HLXi_AddConnection fills both and makes the connection's user data point at the record, so a
 * lookup works from slot to connection and back. Slots are never moved, so a slot number stays
 * good while the table is not cleared.
 */
#include "hlx_connections.h"

#include <cstring>

namespace {

GT2Connection sSlots[HLX_CONNECTION_SLOTS];
HlxConnectionInfo sInfos[HLX_CONNECTION_SLOTS];

// The info record the connection points at, when it is one of ours.
const HlxConnectionInfo *InfoOf(GT2Connection connection)
{
    const auto *info = static_cast<const HlxConnectionInfo *>(gt2GetConnectionData(connection));
    for (const HlxConnectionInfo &own : sInfos) {
        if (info == &own) {
            return info;
        }
    }
    return nullptr;
}

} // namespace

// Empties the table only: connections are not closed, and their user data still points at the
// records.
void HLXi_ClearConnectionTables()
{
    std::memset(sSlots, 0, sizeof sSlots);
    std::memset(sInfos, 0, sizeof sInfos);
}

s32 HLXi_FreeConnectionSlot()
{
    for (s32 i = 0; i < HLX_CONNECTION_SLOTS; i++) {
        if (sSlots[i] == nullptr) {
            return i;
        }
    }
    return -1;
}

GT2Connection *HLXi_ConnectionSlot(s32 index)
{
    return index >= 0 && index < HLX_CONNECTION_SLOTS ? &sSlots[index] : nullptr;
}

HlxConnectionInfo *HLXi_ConnectionInfo(s32 index)
{
    return index >= 0 && index < HLX_CONNECTION_SLOTS ? &sInfos[index] : nullptr;
}

// Does not look for duplicates: adding a connection twice takes two slots and leaves its user data
// at the second.
s32 HLXi_AddConnection(GT2Connection connection, u8 aid)
{
    const s32 slot = HLXi_FreeConnectionSlot();
    if (connection == nullptr || slot < 0) {
        return -1;
    }
    sSlots[slot] = connection;
    sInfos[slot] = { static_cast<u8>(slot), aid, 0 };
    gt2SetConnectionData(connection, &sInfos[slot]);
    return slot;
}

s32 HLXi_FindConnectionSlot(GT2Connection connection)
{
    for (s32 i = 0; connection != nullptr && i < HLX_CONNECTION_SLOTS; i++) {
        if (sSlots[i] == connection) {
            return i;
        }
    }
    return -1;
}

// Goes by the user data rather than the slot's own record. The lowest slot wins when an AID occurs
// twice.
GT2Connection HLXi_FindConnectionByAid(u32 aid)
{
    for (GT2Connection connection : sSlots) {
        if (connection != nullptr && HLXi_ConnectionAid(connection) == static_cast<s32>(aid)) {
            return connection;
        }
    }
    return nullptr;
}

u32 HLXi_HasConnectionWithAid(u32 aid)
{
    return HLXi_FindConnectionByAid(aid) != nullptr ? 1 : 0;
}

// Gaps are possible: with slots 0 and 2 taken the count is 2, yet slot 1 is the free one.
u32 HLXi_CountConnections()
{
    u32 n = 0;
    for (GT2Connection connection : sSlots) {
        n += connection != nullptr ? 1 : 0;
    }
    return n;
}

s32 HLXi_ConnectionAid(GT2Connection connection)
{
    const HlxConnectionInfo *info = InfoOf(connection);
    return info != nullptr ? info->aid : -1;
}

s32 HLXi_ConnectionIndex(GT2Connection connection)
{
    const HlxConnectionInfo *info = InfoOf(connection);
    return info != nullptr ? info->index : -1;
}

uintptr_t HLXi_ConnectionParam(GT2Connection connection)
{
    const HlxConnectionInfo *info = InfoOf(connection);
    return info != nullptr ? info->param : 0;
}
