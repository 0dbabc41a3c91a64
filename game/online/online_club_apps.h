#pragma once
// The online club's screens as its field task runs them: the matching
// screen (friends, what to do) and the room of a group activity. Not built
// yet: each process ends in its first frame; the matching screen reports
// the next choice set with OnlineClubMatching_SetStandInChoices (8, leave
// the club, once they are used up) and the room the next answer set with
// OnlineClubRoom_SetStandInAnswers (nothing chosen once used up).
// While it runs the room screen installs the club room's link commands
// with its link record (through the installers registered at start-up) and
// leaves them installed bare when it ends.
// Also the online library's preparation before a reset, as far as the
// club uses it.
//
// Sources: online_club_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <vector>

struct SaveData;

// The matching screen's argument record (16 bytes): the choice goes in as
// the request kind (1 or 2) and comes out as the choice code 1-15; the
// value goes to the battle start with the choice.
struct OnlineClubRequest {
    SaveData *save;
    u32 choice;
    u32 value;
};
static_assert(sizeof(OnlineClubRequest) == 16);

// The room screen's argument record (16 bytes).
struct OnlineClubRoomArgs {
    u8 kind;      // 0-3
    u8 two;       // 2
    u8 capacity;  // by kind: 3, 4, 4, 4
    u8 chosen;    // out: 1 = an activity was chosen
    u8 activity;  // out: its argument
    u8 pad[3];
    SaveData *save;
};
static_assert(sizeof(OnlineClubRoomArgs) == 16);

extern const ProcessTemplate OnlineClubMatching_ProcessTemplate;
extern const ProcessTemplate OnlineClubRoom_ProcessTemplate;

struct OnlineClubRoomAnswer {
    u8 chosen;
    u8 activity;
};
// Setting the choices also drops the hold.
void OnlineClubMatching_SetStandInChoices(std::vector<u32> choices, u32 value = 0);
// The screen stays up, a frame at a time, until the hold answers true (the
// real screen waits for its link and for the player); run counts from 1.
using OnlineClubMatchingHoldFn = bool (*)(u32 run);
void OnlineClubMatching_SetStandInHold(OnlineClubMatchingHoldFn hold);
void OnlineClubRoom_SetStandInAnswers(std::vector<OnlineClubRoomAnswer> answers);
// Runs of each screen since the choices or answers were last set.
u32 OnlineClubMatching_GetRuns();
u32 OnlineClubRoom_GetRuns();
// The request kind the matching screen saw last, and the room kinds in order.
u32 OnlineClubMatching_GetLastKind();
const std::vector<u8> &OnlineClubRoom_GetKinds();

// The room screen's link record: what the members' commands 22-24 left.
inline constexpr u32 ONLINE_CLUB_ROOM_MEMBERS = 8;
struct OnlineClubRoomLink {
    u8 answered; // a bit per link id that answered
    u32 kinds[ONLINE_CLUB_ROOM_MEMBERS];
    u8 started;  // the start came (once)
    u32 value;
    u32 values;  // values received
};
// The room's receive operations. An answer (8 bytes: u32 link id, u32 kind,
// little-endian) for a link id past the members is dropped. The start
// answers 1 the first time only: the link then starts the room's sync
// point. A value (u32) replaces the last.
void ClubRoom_OnAnswer(OnlineClubRoomLink *room, const void *data);
u32 ClubRoom_OnStart(OnlineClubRoomLink *room);
void ClubRoom_OnValue(OnlineClubRoomLink *room, const void *data);
// The link's installers of the room's commands (with the record, or bare).
using OnlineClubRoomTableFn = void (*)(OnlineClubRoomLink *room);
using OnlineClubRoomBareTableFn = void (*)();
void OnlineClubRoom_SetLinkTableInstallers(OnlineClubRoomTableFn withRoom, OnlineClubRoomBareTableFn bare);

// The library's preparation before a reset: the wireless driver started
// (through the registered start; none registered: left out), the system
// tick and the alarms, the release account server chosen (2), then with
// interrupts off a probe block of 262,144 bytes taken from the heap and
// given back; 1 when it could be taken.
inline constexpr u32 ONLINE_PREPARE_PROBE_SIZE = 262'144;
u32 Online_PrepareLibrary(u32 heapId);
using OnlineDriverStart = void (*)();
void Online_RegisterDriverStart(OnlineDriverStart start);
