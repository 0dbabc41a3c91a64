#pragma once
// The group's connection table: 32 slots, each a transport connection or
// null, and beside each an info record (its slot and the AID of its host)
// that the connection carries as its user data. Cleared at every match
// start. Indexes and AIDs out of range find nothing.
//
// Main thread. Sources: hlx_connections.cpp.
#include "kit/gt2.h"
#include "zul/types.h"

#include <cstdint>

inline constexpr s32 HLX_CONNECTION_SLOTS = 32;

struct HlxConnectionInfo {
    u8 index;
    u8 aid;
    uintptr_t param; // the host connection's own value
};

void HLXi_ClearConnectionTables();
// The first empty slot, -1 when all 32 are taken.
s32 HLXi_FreeConnectionSlot();
// Null for an index outside 0-31.
GT2Connection *HLXi_ConnectionSlot(s32 index);
HlxConnectionInfo *HLXi_ConnectionInfo(s32 index);
// Puts the connection in the first free slot with that AID and points its
// user data at the info record; the slot, or -1 when none is free.
s32 HLXi_AddConnection(GT2Connection connection, u8 aid);
// The slot holding the connection itself, -1 when none does.
s32 HLXi_FindConnectionSlot(GT2Connection connection);
GT2Connection HLXi_FindConnectionByAid(u32 aid);
u32 HLXi_HasConnectionWithAid(u32 aid);
u32 HLXi_CountConnections();
// Read through the connection's user data; -1 (0 for the value) without.
s32 HLXi_ConnectionAid(GT2Connection connection);
s32 HLXi_ConnectionIndex(GT2Connection connection);
uintptr_t HLXi_ConnectionParam(GT2Connection connection);
