#pragma once
// The club matching application: the online club that the club session
// task (online_club_session.h) runs as the field's child. It brings the
// player online (first-entry questions, connection, the first
// registration), builds the room of friends, recovers from online errors
// and takes the player out again, always closing the online link before it
// ends. Its argument is the ClubVisitArgs; on exit `kind` holds the result
// and, for every result but 8 and 10, `partner` the roster index of the
// connected friend (-1 none). The own status record goes out through the
// match glue whenever it changes; friends' records come into the link
// layer's status table (club_status.h).
//
// Heaps: 54 (0x70000 for registration only, else 0xA0000) for the
// application, 121 (65,536) for the group activities' match memory, which
// outlives the application after a group activity (results 11, 13-15).
//
// Sources: club_match_app.cpp, club_match_states.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;
struct ClubMatchCalls;
struct ClubPanels;

struct ClubVisitArgs {
    SaveData *save;
    s32 kind;    // in: 2 club visit, 1 registration only, or the last result
    s32 partner; // out
};
static_assert(sizeof(ClubVisitArgs) == 16);

enum ClubVisitResult : s32 {
    CLUB_RESULT_SINGLE_50 = 1,
    CLUB_RESULT_SINGLE_100 = 2,
    CLUB_RESULT_SINGLE_FREE = 3,
    CLUB_RESULT_DOUBLE_50 = 4,
    CLUB_RESULT_DOUBLE_100 = 5,
    CLUB_RESULT_DOUBLE_FREE = 6,
    CLUB_RESULT_TRADE = 7,
    CLUB_RESULT_LEAVE = 8,
    CLUB_RESULT_REGISTERED = 10,
    CLUB_RESULT_MIXING = 11,
    CLUB_RESULT_FACILITY = 12,
    CLUB_RESULT_MINIGAME_0 = 13,
    CLUB_RESULT_MINIGAME_1 = 14,
    CLUB_RESULT_MINIGAME_2 = 15,
};
inline constexpr s32 CLUB_KIND_VISIT = 2;
inline constexpr s32 CLUB_KIND_REGISTER = 1;

inline constexpr u32 CLUB_MATCH_HEAP = 54;
inline constexpr u32 CLUB_MATCH_HEAP_SIZE = 0xA0000;
inline constexpr u32 CLUB_MATCH_HEAP_SIZE_REGISTER = 0x70000;
inline constexpr u32 CLUB_GROUP_HEAP = 121;
inline constexpr u32 CLUB_GROUP_HEAP_SIZE = 65'536;
inline constexpr u32 CLUB_MATCH_STATES = 73;

extern const ProcessTemplate ClubMatchApp_ProcessTemplate;
s32 ClubMatchApp_Init(Process *process, u32 *subState);
s32 ClubMatchApp_Main(Process *process, u32 *subState);
s32 ClubMatchApp_Exit(Process *process, u32 *subState);
void ClubMatchApp_VBlank(void *work);

// Where an online error leads: the entry of bank 695 shown with the code
// and the next state (10 offers to reconnect, 35 leaves the club).
struct ClubErrorRoute {
    u32 entry;
    u32 state;
};
ClubErrorRoute ClubMatch_RouteError(s32 code, s32 errorClass);

// The connecting screen's palette pulse: which of the 21 rows shows, each
// for two frames, walking 0 .. 20 .. 0.
struct ClubPulseStep {
    s16 row;
    u8 direction; // 0 up, 1 down
    u8 toggle;
};
// One frame; true when the frame shows a row (the row before the move).
bool ClubPulse_Step(ClubPulseStep *step, s16 *shown);

// Tests drive the states over a scripted link; null restores the layers.
void ClubMatchApp_SetCallsForTests(const ClubMatchCalls *calls);
// The running application's state number, -1 when none runs.
s32 ClubMatchApp_GetState();
// Its present list (roster index + 1, 0-terminated); false when none runs.
bool ClubMatchApp_GetPresentList(u8 out[32]);
// Its lower screen (null when none runs or none is built yet).
const ClubPanels *ClubMatchApp_GetPanels();
