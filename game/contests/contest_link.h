#pragma once
// The contest's link commands (22-37) and the two exchanges that make
// every linked machine hold the same contest (contest.h's ContestLink_Start
// and ContestLink_StartPhotoExchange).
//
// Every received command passes one check before its handler touches the
// record: the exact size of its layout, a sender among the players, a
// slot byte below 4, the command the running phase expects (from the host
// where only the host sends), and each sender (each of the host's slots)
// counted once a phase; anything else is dropped and logged. A creature
// whose checksum fails keeps the slot's creature and raises the link
// error; only the host's judges are kept; a name takes at most 8
// characters and is ended.
//
// The dressing's clock and done (34 and 35) are the 8-byte block
// {seconds, done} in little-endian words: time from anyone but the host is
// ignored and its seconds are held to 0-60. Command 24 (a round message)
// reaches the running round's channel, 25 (a dance move) the dance round.
//
// Sources: contest_link.cpp.
#include "game/dress_up/contest_studio.h"
#include "zul/types.h"

struct ContestManager;

inline constexpr u32 CONTEST_CMD_DRESS_UP_TIME = 34;
inline constexpr u32 CONTEST_CMD_DRESS_UP_DONE = 35;
inline constexpr u32 CONTEST_DRESS_UP_BLOCK = 8;
inline constexpr u8 CONTEST_ELECTION_VALUE = 110;

// Unlinked: seconds kept, 1. Linked: 0 on all but the host, which sends
// command 34; 1 when it was sent.
u32 ContestLink_ReportTime(ContestDressUpLink *link, u32 seconds);
// Unlinked: doneFlags[0] = done, 1. Linked: command 35; 1 when it was sent.
u32 ContestLink_ReportDone(ContestDressUpLink *link, u32 done);
// The dressing's side of commands 34 and 35; context is the ContestDressUpLink.
void ContestLink_OnTime(u32 netId, u32 size, const void *data, void *context);
void ContestLink_OnDone(u32 netId, u32 size, const void *data, void *context);
// Command 24; context is the ContestManager. Dropped unless linked. With
// no round taking messages (the next not yet open, the last closing) a
// message for this machine waits in the record (two at most, the next
// dropped and logged) until ContestLink_OpenRound.
void ContestLink_OnRoundMessage(u32 netId, u32 size, const void *data, void *context);

// The 16 rows with the manager as context. Removing leaves a table another
// feature installed since.
inline constexpr u32 CONTEST_LINK_COMMANDS = 16;
void ContestLink_InstallCommands(ContestManager *manager);
void ContestLink_RemoveCommands(ContestManager *manager);

// What the port registers for the contest studio.
extern const ContestStudioCalls ContestLink_StudioCalls;
