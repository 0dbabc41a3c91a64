#pragma once
// The contest's side of the timed dressing: reporting the clock and done
// to the other machines and receiving them (link commands 34 and 35, each
// the 8-byte block {seconds, done} in little-endian words). Received
// blocks are checked here: a short block or a sender past the four
// contestants is dropped, time from anyone but the host is ignored and
// its seconds are held to 0-60.
//
// Sources: contest_link.cpp.
#include "game/dress_up/contest_studio.h"
#include "zul/types.h"

inline constexpr u32 CONTEST_CMD_DRESS_UP_TIME = 34;
inline constexpr u32 CONTEST_CMD_DRESS_UP_DONE = 35;
inline constexpr u32 CONTEST_DRESS_UP_BLOCK = 8;

// Unlinked: seconds kept, 1. Linked: 0 on all but the host, which sends
// command 34; 1 when it was sent.
u32 ContestLink_ReportTime(ContestDressUpLink *link, u32 seconds);
// Unlinked: doneFlags[0] = done, 1. Linked: command 35; 1 when it was sent.
u32 ContestLink_ReportDone(ContestDressUpLink *link, u32 done);
// The handlers of commands 34 and 35; context is the ContestDressUpLink.
void ContestLink_OnTime(u32 netId, u32 size, const void *data, void *context);
void ContestLink_OnDone(u32 netId, u32 size, const void *data, void *context);

// The contest's command table (commands 22-37) with the dressing's link
// record as context: 34 and 35 reach the handlers above; the rows of the
// exchange and the other rounds, not built yet, drop their blocks; 24
// (a round message) and 25 (a dance move), both checked, reach the
// running dance round. Removing
// leaves a table another feature installed since.
inline constexpr u32 CONTEST_LINK_COMMANDS = 16;
void ContestLink_InstallCommands(ContestDressUpLink *link);
void ContestLink_RemoveCommands(ContestDressUpLink *link);

// What the port registers for the contest studio.
extern const ContestStudioCalls ContestLink_StudioCalls;
