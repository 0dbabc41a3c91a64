#pragma once
// The members of a linked application as its parent supervises them: the
// link ids with player info or a connection, one bit each, and the
// children that vanished (switched off, out of range) without their notice
// of leaving, whom the parent announces so that everybody shows who went.
//
// Main thread only.
//
// Sources: comm_members.cpp.
#include "zul/types.h"

// Link ids 0 .. players - 1 whose player info has arrived.
u32 CommMembers_GetProfileBits(u32 players);
// Every link id the link system counts as connected.
u32 CommMembers_GetConnectedBitmap();

// The parent's record of its members, one bit a link id.
struct CommMembersWatch {
    u32 members; // with player info, as last supervised
    u32 noticed; // whose going was announced
};

// Sends the notice of one vanished child; 1 when it went out.
using CommMembersAnnounceFn = u32 (*)(u32 netId, void *context);

// bits: the ids with player info now. A member missing from them that went
// unannounced is announced for (ids 1 .. players - 1; never the parent),
// unless announcing is off (alone, or mid-exchange). One whose notice did
// not go out stays a member until it does; an id that came back may be
// announced again.
void CommMembers_AnnounceVanished(
    CommMembersWatch *watch, u32 bits, bool announcing, u32 players, CommMembersAnnounceFn announce, void *context);
