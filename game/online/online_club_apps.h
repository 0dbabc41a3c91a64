#pragma once
// The online club's screens as its field task runs them: the matching
// screen (friends, what to do) and the gathering room of a group activity
// (game/online_club/club_gather_app.h). The matching screen is the club
// matching application, which lives above this module and is registered
// at start-up (tests register scripted ones); while nothing is registered
// it reports 8, leave the club, at once. Tests of the activities after the
// room may queue room
// answers with OnlineClubRoom_SetStandInAnswers: while any is queued the
// room takes one and closes at once instead of gathering.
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

// The gathering room's argument record (16 bytes), kept by the club task.
struct ClubRoomArgs {
    u8 activity;   // 0 berry mixing, 1-3 plaza minigame 0-2
    u8 minPlayers; // 2
    u8 maxPlayers; // 3 for berry mixing, else 4
    u8 result;     // out: 1 = start the activity
    u8 voiceChat;  // out: 1 = the room's voice chat ran at the end
    u8 pad[3];
    SaveData *save;
};
static_assert(sizeof(ClubRoomArgs) == 16);
using OnlineClubRoomArgs = ClubRoomArgs;

extern const ProcessTemplate OnlineClubMatching_ProcessTemplate;
void OnlineClubMatching_RegisterApplication(const ProcessTemplate *application);
const ProcessTemplate *OnlineClubMatching_GetApplication();
extern const ProcessTemplate OnlineClubRoom_ProcessTemplate;

struct OnlineClubRoomAnswer {
    u8 chosen;
    u8 activity;
};
void OnlineClubRoom_SetStandInAnswers(std::vector<OnlineClubRoomAnswer> answers);
// Runs of the room since the answers were last set, and its kinds in order.
u32 OnlineClubRoom_GetRuns();
const std::vector<u8> &OnlineClubRoom_GetKinds();

// Every room run records itself and its activity here; true when an answer
// was queued (then taken).
bool OnlineClubRoom_TakeStandInAnswer(u32 activity, OnlineClubRoomAnswer *answer);

// The library's preparation before a reset: the wireless driver started
// (through the registered start; none registered: left out), the system
// tick and the alarms, the release account server chosen (2), then with
// interrupts off a probe block of 262,144 bytes taken from the heap and
// given back; 1 when it could be taken.
inline constexpr u32 ONLINE_PREPARE_PROBE_SIZE = 262'144;
u32 Online_PrepareLibrary(u32 heapId);
using OnlineDriverStart = void (*)();
void Online_RegisterDriverStart(OnlineDriverStart start);
