/*
 * Runs the online club as a field task: a step machine that shows the matching screen, starts the
 * activity chosen there and returns to the screen afterwards. The session record holds the current
 * step and owns the request and the running application's arguments, so each start step has a
 * later step that waits and frees. Group activities pass through a room first, and the room's
 * result decides whether the activity starts. Alongside the task, the code builds the player's own
 * presence record and tests whether a candidate's status code fits the player's.
 */
#include "game/online_club/online_club_session.h"

#include "game/data/records/game_records.h"
#include "game/field/menu/field_app_flows.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/minigames/minigame_apps.h"
#include "game/plaza_games/plaza_games.h"
#include "game/facilities/facility_app.h"
#include "game/scenes/script_scene_apps.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include "os/startup/os_reset.h"

#include <cstring>

namespace {

// Each room and minigame start step has an unnamed wait step directly after it: STEP_ROOM_0 is 12
// and its wait is 13. StartRoom, RoomKindOf and StartMinigame count on that gap, so no new step
// may take those numbers.
enum Step : u32 {
    STEP_START = 0,
    STEP_PROFILE = 1,
    STEP_MATCHING = 2,
    STEP_CHOICE = 3,
    STEP_BATTLE = 4,
    STEP_BATTLE_ENDED = 5,
    STEP_TRADE = 6,
    STEP_TRADE_ENDED = 7,
    STEP_RESET = 8,
    STEP_LEAVE = 9,
    STEP_LEAVE_AT_ONCE = 10,
    STEP_LEAVE_WITH_RESULT = 11,
    STEP_ROOM_0 = 12,
    STEP_BERRY_MIXING = 14,
    STEP_BERRY_MIXING_ENDED = 15,
    STEP_FACILITY = 16,
    STEP_FACILITY_ENDED = 17,
    STEP_ROOM_1 = 18,
    STEP_BALL_TOSS = 20,
    STEP_ROOM_2 = 22,
    STEP_BOUNCE = 24,
    STEP_ROOM_3 = 26,
    STEP_BALLOON_POP = 28,
    // The end, after the map the session closed is open again.
    STEP_END = 30,
};

constexpr u32 kRequestKindResult = 1;
constexpr u32 kRequestKindPlain = 2;
// This table, kRoomSteps and kActivitySteps share the room kind as index and must stay in the same
// order. Kind 0, berry mixing, holds three participants, the minigames four.
constexpr u8 kRoomCapacity[4] = { 3, 4, 4, 4 };
constexpr u32 kRoomSteps[4] = { STEP_ROOM_0, STEP_ROOM_1, STEP_ROOM_2, STEP_ROOM_3 };
constexpr u32 kActivitySteps[4] = { STEP_BERRY_MIXING, STEP_BALL_TOSS, STEP_BOUNCE, STEP_BALLOON_POP };
constexpr u8 kOwnStatusCode = 28;

// (own, candidate): one way only, never a code with itself.
constexpr u8 kMatchingPairs[][2] = { { 12, 5 }, { 13, 6 }, { 14, 7 }, { 9, 2 }, { 10, 3 }, { 11, 4 }, { 15, 8 },
    { 19, 18 }, { 21, 20 }, { 23, 22 }, { 25, 24 }, { 27, 26 }, { 16, 1 } };

// Accepts a room's start step or its wait step: 18 and 19 both give kind 1. Other steps give 0,
// which looks the same as the first room, so callers pass room steps only.
u32 RoomKindOf(u32 step)
{
    for (u32 kind = 0; kind < 4; kind++) {
        if (step == kRoomSteps[kind] || step == kRoomSteps[kind] + 1) {
            return kind;
        }
    }
    return 0;
}

SaveData *SaveOf(FieldTask *task)
{
    return FieldTask_GetFieldSystem(task)->saveData;
}

// Needs a session whose request is already set. The result pointer is left alone because it
// belongs to whoever started the session.
void FreeSession(OnlineClubSession *session)
{
    if (session->appArgs != nullptr) {
        Heap_Free(session->appArgs);
    }
    Heap_Free(session->request);
    Heap_Free(session);
}

// The choice decides the next step; the battle choices keep level and kind.
u32 StepForChoice(OnlineClubSession *session, u32 choice)
{
    // 0 would re-read the choice for ever; codes outside 1-15 leave the club.
    if (choice < 1 || choice > 15) {
        choice = ONLINE_CLUB_CHOICE_LEAVE;
    }
    if (choice <= 6) {
        constexpr u8 kLevels[3] = { 50, 100, 0 };
        // Choices 1-3 are single battles and 4-6 double ones, with the same three levels in each
        // group. Choice 5 gives (5 - 1) % 3 = 1, so level 100 and kind 1.
        session->level = kLevels[(choice - 1) % 3];
        session->kind = choice <= 3 ? 0 : 1;
        return STEP_BATTLE;
    }
    switch (choice) {
    case 7:
        return STEP_TRADE;
    case 8:
        return STEP_LEAVE;
    case 9:
        return STEP_RESET;
    case 10:
        // A plain session has no result variable, so the write is skipped but the session still
        // leaves.
        if (session->result != nullptr) {
            *session->result = 1;
        }
        return STEP_LEAVE_WITH_RESULT;
    case 11:
        return STEP_ROOM_0;
    case 12:
        return STEP_FACILITY;
    case 13:
        return STEP_ROOM_1;
    case 14:
        return STEP_ROOM_2;
    default:
        return STEP_ROOM_3;
    }
}

// The heap comes first because the library is prepared with its id. The final reset does not
// return, so nothing allocated or loaded here is released.
[[noreturn]] void ResetForTheLibrary()
{
    Heap_Create(HEAP_ID_APPLICATION, ONLINE_CLUB_RESET_HEAP_ID, ONLINE_CLUB_RESET_HEAP_SIZE);
    Overlay_LoadOnlineLib();
    Online_PrepareLibrary(ONLINE_CLUB_RESET_HEAP_ID);
    OS_ResetSystem(0);
}

// Hands the room arguments to the session, which keeps them until RoomEnded reads the outcome. If
// memory runs out, no process is started and the session goes back through STEP_PROFILE.
void StartRoom(FieldTask *task, OnlineClubSession *session, u32 kind)
{
    auto *room = static_cast<OnlineClubRoomArgs *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(OnlineClubRoomArgs)));
    if (room == nullptr) {
        session->step = STEP_PROFILE;
        return;
    }
    std::memset(room, 0, sizeof *room);
    room->activity = static_cast<u8>(kind);
    room->minPlayers = 2;
    room->maxPlayers = kRoomCapacity[kind];
    room->save = SaveOf(task);
    session->appArgs = room;
    FieldSystem_StartChildProcess(FieldTask_GetFieldSystem(task), &OnlineClubRoom_ProcessTemplate, room);
    session->step = kRoomSteps[kind] + 1;
}

// Call only after the room's process has ended, since its outcome is read from the arguments it
// was given. Result 1 goes on to the activity of the same kind; any other result returns through
// STEP_PROFILE.
void RoomEnded(OnlineClubSession *session, u32 kind)
{
    auto *room = static_cast<OnlineClubRoomArgs *>(session->appArgs);
    session->step = room->result == 1 ? kActivitySteps[kind] : STEP_PROFILE;
    // Copied out before the record is freed because the next step still needs it: berry mixing
    // stores it as its participants, and a minigame treats non-zero as voice chat on.
    session->roomArgument = room->voiceChat;
    Heap_Free(room);
    session->appArgs = nullptr;
}

// Leaves the online library overlay loaded while the game runs; the wait step unloads it once
// AppEnded reports the end. The failure path therefore has to unload it here, as no wait step will
// follow.
void StartMinigame(FieldTask *task, OnlineClubSession *session, const ProcessTemplate *game, u32 kind)
{
    SaveData *save = SaveOf(task);
    GameRecords_AddScore(SaveData_GetGameRecords(save), ONLINE_CLUB_MINIGAME_SCORE);
    Overlay_LoadOnlineLib();
    auto *args = static_cast<MinigameArgs *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(MinigameArgs)));
    if (args == nullptr) {
        Overlay_UnloadOnlineLib();
        session->step = STEP_MATCHING;
        return;
    }
    std::memset(args, 0, sizeof *args);
    args->save = save;
    // A club launch: not from the plaza, voice chat as the room handed it.
    MinigameArgs_SetFlags(args, kind, false, session->roomArgument != 0);
    session->appArgs = args;
    FieldSystem_StartChildProcess(FieldTask_GetFieldSystem(task), game, args);
    // Moves to the unnamed wait step, for example from STEP_BALL_TOSS, 20, to 21.
    session->step++;
}

// Frees the running application's record once no process runs.
bool AppEnded(FieldTask *task, OnlineClubSession *session)
{
    // The arguments must outlive the process that was given them, so nothing is freed while any
    // process runs.
    if (FieldSystem_IsAnyProcessRunning(FieldTask_GetFieldSystem(task))) {
        return false;
    }
    if (session->appArgs != nullptr) {
        Heap_Free(session->appArgs);
        session->appArgs = nullptr;
    }
    session->step = STEP_MATCHING;
    // True comes once per application, because the step has already moved on. The minigame wait
    // steps rely on this to unload the overlay a single time.
    return true;
}

// Returns 0 while the session goes on and 1 after freeing it, so the record must not be touched
// after a 1. Most steps set the next step and return, leaving the follow-up work to a later call.
s32 RunSession(FieldTask *task)
{
    auto *session = static_cast<OnlineClubSession *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    OnlineClubRequest *request = session->request;
    switch (session->step) {
    case STEP_START:
        request->save = fieldSystem->saveData;
        session->step = STEP_PROFILE;
        // The club's screens run with the map closed; a map the session
        // closed is opened again at its end.
        if (FieldSystem_IsMapProcessRunning(fieldSystem)) {
            // Remembered so that the leaving steps reopen only a map this session closed.
            // Returning here puts STEP_PROFILE off to the next call; with no map open it runs in
            // this one.
            session->closedMap = 1;
            FieldTask_CloseMap(task);
            return 0;
        }
        [[fallthrough]];
    case STEP_PROFILE:
        // The matching screen is the default, overridden below for a session with a result whose
        // profile is already valid: that one stores 0 and leaves without showing the screen. As
        // failed rooms also come back here, the test can end such a session later too.
        session->step = STEP_MATCHING;
        // The kind, not the last choice the screen wrote over it.
        if (session->requestKind == kRequestKindResult && Comm_IsOnlineProfileValid(request->save) != 0) {
            if (session->result != nullptr) {
                *session->result = 0;
            }
            session->step = STEP_LEAVE_AT_ONCE;
        }
        return 0;
    case STEP_MATCHING:
        // The field carries the request kind into the screen and the player's choice out of it, so
        // the kind has to be restored before every run.
        request->choice = session->requestKind;
        FieldTask_RunChildProcess(task, &OnlineClubMatching_ProcessTemplate, request);
        session->step = STEP_CHOICE;
        return 0;
    case STEP_CHOICE:
        // Checked after each visit to the screen, since the profile may have become valid there.
        // The flag is only ever set here, not cleared.
        if (Comm_IsOnlineProfileValid(request->save) != 0) {
            VarsFlags_SetFlag(SaveData_GetVarsFlags(request->save), ONLINE_CLUB_FLAG_PROFILE);
        }
        session->step = StepForChoice(session, request->choice);
        return 0;
    case STEP_BATTLE:
        FieldTask_StartClubLinkBattle(task, request->value, session->level, session->kind);
        session->step = STEP_BATTLE_ENDED;
        return 0;
    // Battles and trades leave nothing in appArgs, so there is nothing to free before the screen
    // returns.
    case STEP_BATTLE_ENDED:
    case STEP_TRADE_ENDED:
        session->step = STEP_MATCHING;
        return 0;
    case STEP_TRADE:
        FieldTask_StartLinkTrade(task);
        session->step = STEP_TRADE_ENDED;
        return 0;
    case STEP_RESET:
        // This call never returns, so the case needs no break and cannot run into the leaving
        // steps.
        ResetForTheLibrary();
    case STEP_LEAVE:
    case STEP_LEAVE_AT_ONCE:
    case STEP_LEAVE_WITH_RESULT:
        if (session->closedMap != 0 && !FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            // The step is set to STEP_END before the map opens, so the session is freed on a later
            // call and the map is not opened twice.
            session->step = STEP_END;
            FieldTask_OpenMap(task);
            return 0;
        }
        [[fallthrough]];
    case STEP_END:
        FreeSession(session);
        return 1;
    case STEP_ROOM_0:
    case STEP_ROOM_1:
    case STEP_ROOM_2:
    case STEP_ROOM_3:
        StartRoom(task, session, RoomKindOf(session->step));
        return 0;
    case STEP_ROOM_0 + 1:
    case STEP_ROOM_1 + 1:
    case STEP_ROOM_2 + 1:
    case STEP_ROOM_3 + 1:
        if (!FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            RoomEnded(session, RoomKindOf(session->step));
        }
        return 0;
    case STEP_BERRY_MIXING: {
        BerryMixingArgs *args = BerryMixingArgs_New(1, request->save, HEAP_ID_FIELD, fieldSystem->journalPage);
        if (args == nullptr) {
            session->step = STEP_MATCHING;
            return 0;
        }
        args->linked = 1;
        args->participants = session->roomArgument;
        // From here the session owns the arguments, and AppEnded frees them when berry mixing is
        // over.
        session->appArgs = args;
        FieldSystem_StartBerryMixing(fieldSystem, args);
        session->step = STEP_BERRY_MIXING_ENDED;
        return 0;
    }
    // Choice 12 leads straight here without a room. FacilityApp_Start supplies the argument
    // record, which the session then owns; null means nothing is waited for and the matching
    // screen returns.
    case STEP_FACILITY: {
        Comm_SetOnlineTransferMode(0);
        FacilityAppArgs *args = FacilityApp_Start(fieldSystem, nullptr);
        if (args == nullptr) {
            session->step = STEP_MATCHING;
            return 0;
        }
        session->appArgs = args;
        session->step = STEP_FACILITY_ENDED;
        return 0;
    }
    case STEP_BERRY_MIXING_ENDED:
    case STEP_FACILITY_ENDED:
        // The return value is not needed: AppEnded changes the step itself, and these two
        // applications did not load the overlay.
        AppEnded(task, session);
        return 0;
    case STEP_BALL_TOSS:
        StartMinigame(task, session, &BallToss_ProcessTemplate, MINIGAME_BALL_TOSS);
        return 0;
    case STEP_BOUNCE:
        StartMinigame(task, session, &BounceGame_ProcessTemplate, MINIGAME_BOUNCE);
        return 0;
    case STEP_BALLOON_POP:
        StartMinigame(task, session, &BalloonPop_ProcessTemplate, MINIGAME_BALLOON_POP);
        return 0;
    case STEP_BALL_TOSS + 1:
    case STEP_BOUNCE + 1:
    case STEP_BALLOON_POP + 1:
        // The overlay may go only after the game's process has ended, which balances the load in
        // StartMinigame.
        if (AppEnded(task, session)) {
            Overlay_UnloadOnlineLib();
        }
        return 0;
    default:
        // No step of the session lands here: end it soundly.
        Debug_AssertFailed();
        FreeSession(session);
        return 1;
    }
}

// The result pointer is kept and written by later steps, so it must stay valid until the session
// ends. Once the task is accepted, RunSession frees both records; on any failure they are freed
// here and false is returned.
bool Start(FieldTask *task, u32 kind, u16 *result)
{
    if (task == nullptr || FieldTask_GetFieldSystem(task) == nullptr) {
        return false;
    }
    auto *session = static_cast<OnlineClubSession *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(OnlineClubSession)));
    auto *request = static_cast<OnlineClubRequest *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(OnlineClubRequest)));
    if (session == nullptr || request == nullptr) {
        // Either allocation may have succeeded alone. FreeSession cannot be used, as it reads the
        // request through the session.
        for (void *block : { static_cast<void *>(session), static_cast<void *>(request) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        return false;
    }
    // Zeroing also sets the starting state: step 0 is STEP_START, no map is marked closed and
    // appArgs is null, which FreeSession tests.
    std::memset(session, 0, sizeof *session);
    std::memset(request, 0, sizeof *request);
    request->choice = kind;
    session->requestKind = static_cast<u8>(kind);
    session->request = request;
    session->result = result;
    if (FieldTask_Call(task, RunSession, session) == nullptr) {
        FreeSession(session);
        return false;
    }
    return true;
}

} // namespace

bool OnlineClub_StartSession(FieldTask *task)
{
    return Start(task, kRequestKindPlain, nullptr);
}

bool OnlineClub_StartSessionWithResult(FieldTask *task, u16 *result)
{
    return Start(task, kRequestKindResult, result);
}

bool OnlineClub_CallSession(FieldTask *task, u16 *result)
{
    return result != nullptr ? OnlineClub_StartSessionWithResult(task, result) : OnlineClub_StartSession(task);
}

// The caller owns the record and releases it with OnlineStatus_Free. Without trainer info those
// bytes stay zero but code 28 is still published, and a refused publication asserts yet still
// returns the record.
OnlineStatusRecord *OnlineStatus_New(const TrainerInfo *info, u32 heapId)
{
    auto *record = static_cast<OnlineStatusRecord *>(Heap_AllocFromHead(heapId, sizeof(OnlineStatusRecord)));
    if (record == nullptr) {
        return nullptr;
    }
    std::memset(record, 0, sizeof *record);
    if (info != nullptr) {
        record->bytes[24] = static_cast<u8>(TrainerInfo_GetGameVersion(info));
        record->bytes[25] = static_cast<u8>(TrainerInfo_GetLanguage(info));
        record->bytes[29] = static_cast<u8>(TrainerInfo_GetAppearance(info));
        record->bytes[30] = static_cast<u8>(TrainerInfo_GetGender(info));
    }
    record->bytes[ONLINE_STATUS_CODE_AT] = kOwnStatusCode;
    if (OnlineMatch_SetOwnStatus(record->bytes, ONLINE_STATUS_SIZE) == 0) {
        Debug_AssertFailed();
    }
    return record;
}

void OnlineStatus_Free(OnlineStatusRecord *record)
{
    if (record != nullptr) {
        Heap_Free(record);
    }
}

// Direction matters: own 12 with candidate 5 matches, own 5 with candidate 12 does not. Own code
// 28 is in no pair and matches nobody.
u32 OnlineClub_IsMatchingPartner(u32 index)
{
    const auto *block = static_cast<const u8 *>(CommState_GetWorkBlock());
    // The block holds the own record and 32 candidates.
    if (block == nullptr || index >= ONLINE_CLUB_CANDIDATES) {
        return 0;
    }
    const u8 own = block[ONLINE_STATUS_CODE_AT];
    // The added 1 skips the player's own record. Index 0 reads byte 36 + 27 = 63, and the last
    // index, 31, reads byte 1179 of 1188.
    const u8 candidate = block[(index + 1) * ONLINE_STATUS_SIZE + ONLINE_STATUS_CODE_AT];
    for (const auto &pair : kMatchingPairs) {
        if (pair[0] == own && pair[1] == candidate) {
            return 1;
        }
    }
    return 0;
}
