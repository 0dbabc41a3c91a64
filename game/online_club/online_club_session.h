#pragma once
// The online club's session: a field task, started by a script command as
// a child of the script's task, that runs the club's matching screen, turns
// each choice into the next activity (a link battle, the linked trade, the
// facility battle, a room and its group activity) and comes back to the
// matching screen after each one until the player leaves. Also the 36-byte
// presence record the friends see and the filter of matching presences.
//
// Sources: online_club_session.cpp.
#include "zul/types.h"

struct FieldTask;
struct TrainerInfo;

// The club's session record (48 bytes, the task's environment).
struct OnlineClubRequest;
struct OnlineClubSession {
    OnlineClubRequest *request;
    u32 step;
    u16 *result;       // request kind 1 only
    u8 level;          // 50, 100 or 0 = free
    u8 kind;           // 0 single, 1 double
    u8 closedMap;      // the session closed the map it found open
    u8 requestKind;    // 1 or 2: the request's choice holds the last choice code
    void *appArgs;     // the argument record of the application running now
    u32 roomArgument;  // byte 4 of the room's result
};
static_assert(sizeof(OnlineClubSession) == 48);

inline constexpr u32 ONLINE_CLUB_WORK_SIZE = 1'188;
inline constexpr u32 ONLINE_CLUB_CANDIDATES = 32;
inline constexpr u32 ONLINE_CLUB_FLAG_PROFILE = 2'444;
inline constexpr u32 ONLINE_CLUB_MINIGAME_SCORE = 50;
inline constexpr u32 ONLINE_CLUB_RESET_HEAP_ID = 54;
inline constexpr u32 ONLINE_CLUB_RESET_HEAP_SIZE = 262'400;
inline constexpr u32 ONLINE_CLUB_CHOICE_LEAVE = 8;

// Request kind 2 (no result) and kind 1 (with the script's result variable).
// False when the task cannot be started.
bool OnlineClub_StartSession(FieldTask *task);
bool OnlineClub_StartSessionWithResult(FieldTask *task, u16 *result);
// The field's start of the club: kind 1 with a result, else kind 2.
bool OnlineClub_CallSession(FieldTask *task, u16 *result);

// The presence record: all zero but byte 24 game version, 25 language, 27
// status code, 29 appearance, 30 gender.
inline constexpr u32 ONLINE_STATUS_SIZE = 36;
inline constexpr u32 ONLINE_STATUS_CODE_AT = 27;
struct OnlineStatusRecord {
    u8 bytes[ONLINE_STATUS_SIZE];
};
// Status code 28, published as the own presence; null without room.
OnlineStatusRecord *OnlineStatus_New(const TrainerInfo *info, u32 heapId);
void OnlineStatus_Free(OnlineStatusRecord *record);

// 1 when the own status code (work block record 0) and candidate index's
// (record index + 1) form a matching pair; 0 otherwise, for an index past
// the block's 32 candidates and without a work block.
u32 OnlineClub_IsMatchingPartner(u32 index);
