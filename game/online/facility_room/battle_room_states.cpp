// The battle room's states, one handler each, chosen by the state number.
// "Say" prints and waits in 47, "ask" prints and opens the yes/no menu in
// 48; both then go to the next state.
#include "game/online/facility_room/battle_room_work.h"

#include "game/data/facilities/facility_downloads.h"
#include "game/online/online_error.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include "auth/hlx_account.h"
#include "base/hlx_user_record.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kSpeed = 1;
// Counted once per step of a waiting state, so about a minute at 60 steps a second.
constexpr u32 kRequestFrames = 3'600;
constexpr u32 kBusyRepeats = 3;
constexpr u32 kClosingFrames = 31;
constexpr u32 kPauseFrames = 32;
constexpr u32 kKeySound = 1500;
constexpr u32 kSavePageMode = 2;
constexpr u32 kUploadFlag = 5;
constexpr s32 kSaveDone = 2;
constexpr s32 kSaveFailed = 3;

// The numbers index kStates and are what BattleRoomApp_GetState returns, so they must keep their
// values. 9, 10, 44 and 50 have no name here and lead to Unused.
enum State : u32 {
    ST_ASK_CONNECT = 0,
    ST_CONNECT_ANSWER = 1,
    ST_CONNECT = 2,
    ST_CONNECT_WAIT = 3,
    ST_SIGN_IN = 4,
    ST_SIGN_IN_WAIT = 5,
    ST_START_CLIENT = 6,
    ST_INFO = 7,
    ST_INFO_WAIT = 8,
    ST_ROOM_COUNT = 11,
    ST_ROOM_COUNT_WAIT = 12,
    ST_ROOM_ASK = 13,
    ST_ROOM_BOX = 14,
    ST_ROOM_CHOICE = 15,
    ST_DOWNLOAD_SAY = 16,
    ST_DOWNLOAD = 17,
    ST_DOWNLOAD_WAIT = 18,
    ST_DOWNLOAD_DONE = 19,
    ST_ROOM_MARKED = 20,
    ST_ROOM_QUIT_ASK = 21,
    ST_ROOM_QUIT_ANSWER = 22,
    ST_RANK_QUIT_ASK = 23,
    ST_RANK_QUIT_ANSWER = 24,
    ST_UPLOAD_SAY = 25,
    ST_UPLOAD = 26,
    ST_UPLOAD_WAIT = 27,
    ST_UPLOAD_DONE = 28,
    ST_RANK_ASK = 29,
    ST_RANK_BOX = 30,
    ST_RANK_CHOICE = 31,
    ST_LEADER_ROOM_ASK = 32,
    ST_LEADER_ROOM_BOX = 33,
    ST_LEADER_ROOM_CHOICE = 34,
    ST_LEADERS_SAY = 35,
    ST_LEADERS = 36,
    ST_LEADERS_WAIT = 37,
    ST_LEADERS_DONE = 38,
    ST_SAVE = 39,
    ST_SAVE_WAIT = 40,
    ST_DISCONNECT_SAY = 41,
    ST_DISCONNECT = 42,
    ST_DISCONNECTED = 43,
    ST_CLOSE = 45,
    ST_QUIT = 46,
    ST_WAIT_PRINT = 47,
    ST_WAIT_ASK = 48,
    ST_WAIT_PAUSE = 49,
    ST_CONNECTED_ASK = 51,
    ST_CONNECTED_ANSWER = 52,
    ST_REQUEST_FAILED = 53,
    ST_CLOSING = 54,
    ST_ERROR = 55,
    ST_ERROR_WAIT = 56,
    ST_COUNT = 57,
};

// Looked up at each call, so a table set while the room runs takes effect at once.
const BattleRoomLibrary *Lib()
{
    return BattleRoom_Library();
}

// nextState keeps its value after the wait is over. The download relies on that: its repeat path
// returns to whatever state was announced last.
void Say(BattleRoomWork *w, u32 bank, u32 entry, u32 next)
{
    BattleRoom_PrintMessage(w, bank, entry, kSpeed);
    w->state = ST_WAIT_PRINT;
    w->nextState = next;
}

void Ask(BattleRoomWork *w, u32 bank, u32 entry, u32 next)
{
    BattleRoom_PrintMessage(w, bank, entry, kSpeed);
    w->state = ST_WAIT_ASK;
    w->nextState = next;
}

// MENU_NOTHING_CHOSEN while undecided, 0 yes, anything else no; a menu
// that could not be made reads as no.
intptr_t Answer(BattleRoomWork *w)
{
    if (w->yesNo == nullptr) {
        return MENU_CANCELLED;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(w->yesNo, BATTLE_ROOM_HEAP);
    if (answer != MENU_NOTHING_CHOSEN) {
        // The pointer is dropped as soon as there is an answer, so ScreenExit does not free the
        // menu a second time.
        w->yesNo = nullptr;
    }
    return answer;
}

// The web client is reset before the connection under it is cleaned up. The connected flag makes
// the cleanup happen once, so Quit can call this again after an earlier disconnect. The link hold
// is not released here; Quit does that.
void Disconnect(BattleRoomWork *w)
{
    FacilityWebClient_Reset();
    if (w->connected != 0) {
        Lib()->connect.cleanupConnect();
        w->connected = 0;
    }
}

// Copies the error into the work and then clears it in the library. Call it before Disconnect, as
// both failure paths do, so the error is read before the cleanup.
void TakeError(BattleRoomWork *w)
{
    s32 code = 0;
    u32 type = 0;
    w->errorClass = static_cast<s32>(Lib()->connect.getLastError(&code, &type));
    w->errorCode = code;
    w->errorType = type;
    Lib()->connect.clearError();
}

// Records the code for the message and moves on without disconnecting; the closing state does that
// after the texts.
void Fail(BattleRoomWork *w, s32 result)
{
    w->result = result;
    BattleRoom_HideWaitIcon(w);
    w->state = ST_REQUEST_FAILED;
}

void StartRequest(BattleRoomWork *w, u32 waitState)
{
    // Reset for each request, so the time limit covers a single request and not the whole session.
    w->requestFrames = 0;
    BattleRoom_ShowWaitIcon(w);
    w->state = waitState;
}

// True once the request has ended; a request that runs its time out is let
// go and ends as a service error.
bool RequestEnded(BattleRoomWork *w)
{
    if (FacilityWebClient_IsIdle() != 0) {
        w->result = FacilityWebClient_GetResult();
        return true;
    }
    if (++w->requestFrames >= kRequestFrames) {
        // The client is reset before the state moves on, so a late reply cannot write into the
        // room's buffers.
        FacilityWebClient_Reset();
        w->result = FACILITY_RESULT_SERVER_ERROR;
        return true;
    }
    return false;
}

bool IsOneOf(s32 value, std::initializer_list<s32> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The service asked to be tried again: the room count and the download
// again, at most three times.
void RepeatOrFail(BattleRoomWork *w)
{
    // Repeats 1, 2 and 3 try again and the fourth fails. Only the two "say" states reset the
    // counter, and the repeat path skips them, so a service that stays busy cannot keep the room
    // looping.
    if (++w->repeats > kBusyRepeats) {
        Fail(w, FACILITY_RESULT_SERVER_ERROR);
        return;
    }
    BattleRoom_HideWaitIcon(w);
    // nextState still names the download state, so once the room count is in, the download starts
    // again without asking the player for a room.
    w->state = ST_ROOM_COUNT;
}

void SetRoomNumbers(BattleRoomWork *w)
{
    StringTemplate_SetNumber(w->words, 0, static_cast<s32>(w->room), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    StringTemplate_SetNumber(w->words, 1, static_cast<s32>(w->rank), 2, NUMBER_FILL_LEFT_ALIGN, 1);
}

// Up and down step the value round 1..count; A and B end the choice.
enum Choice { CHOICE_NONE, CHOICE_A, CHOICE_B };
Choice StepNumber(BattleRoomWork *w, u32 *value, u32 count, Window *box, u32 digits)
{
    const u32 keys = Input_NewKeys();
    const u32 repeat = Input_RepeatKeys();
    // The direction keys repeat while held; A and B count only when newly pressed, so a held A
    // cannot run through several questions. With a count of 7, up from 7 gives 1 and down from 1
    // gives 7.
    if ((repeat & INPUT_KEY_UP) != 0) {
        *value = *value >= count ? 1 : *value + 1;
    } else if ((repeat & INPUT_KEY_DOWN) != 0) {
        *value = *value <= 1 ? count : *value - 1;
    } else if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kKeySound);
        BattleRoom_ShowArrows(w, false);
        return CHOICE_A;
    } else if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kKeySound);
        BattleRoom_ShowArrows(w, false);
        return CHOICE_B;
    } else {
        return CHOICE_NONE;
    }
    Sound_PlayEffect(kKeySound);
    BattleRoom_DrawNumberBox(w, box, *value, digits);
    return CHOICE_NONE;
}

// Must run before the first change to the downloads or the player. SaveWait copies both blocks
// back if the save fails.
void KeepForFailedSave(BattleRoomWork *w)
{
    std::memcpy(w->downloadsBefore, w->args->facilityDownloads, sizeof w->downloadsBefore);
    std::memcpy(w->playerBefore, w->args->facilityPlayer, sizeof w->playerBefore);
    w->restoreOnFailure = 1;
}

void SaveThen(BattleRoomWork *w, u32 next)
{
    w->state = ST_SAVE;
    w->nextState = next;
}

// Result codes to bank 670's entries.
u32 ResultMessage(s32 result)
{
    switch (result) {
    case 1:
        return 11;
    case 2:
    case -1:
        return 12;
    case -2:
    case -6:
        return 13;
    case -4:
    case -7:
        return 14;
    case -3:
        return 15;
    default:
        return 0;
    }
}

void AskConnect(BattleRoomWork *w)
{
    Ask(w, ROOM_BANK_ERROR, 17, ST_CONNECT_ANSWER);
}

void ConnectAnswer(BattleRoomWork *w)
{
    const intptr_t answer = Answer(w);
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (answer != 0) {
        w->state = ST_QUIT;
        return;
    }
    Say(w, ROOM_BANK_CONNECT, 1, ST_CONNECT);
    // Printing refills the message window that the icon belongs to, so the icon is put up after
    // the text.
    BattleRoom_ShowWaitIcon(w);
}

void Connect(BattleRoomWork *w)
{
    // The hold survives a failed attempt. When the player tries again after an error it is already
    // in place and must not be taken twice, as Quit releases it once.
    if (w->linkHeld == 0) {
        Lib()->connect.startLink(w->args->save);
        w->linkHeld = 1;
    }
    Lib()->connect.initConnect(&w->connectContext, HLX_CONNECT_GAME_MODE, 1, HLX_CONNECT_PRIORITY);
    Lib()->connect.selectAuthServer(HLX_AUTH_SERVER_RELEASE);
    Lib()->connect.connectAsync();
    // Set when the attempt starts and not when it succeeds, so Disconnect also cleans up after an
    // attempt that failed.
    w->connected = 1;
    w->state = ST_CONNECT_WAIT;
}

void ConnectWait(BattleRoomWork *w)
{
    Lib()->connect.processConnect();
    if (Lib()->connect.isConnectDone() == 0) {
        return;
    }
    switch (Lib()->connect.getConnectStatus()) {
    case HLX_INTERNET_CONNECTED: {
        HlxApInfoRecord record {};
        Lib()->connect.getApInfo(&record);
        w->state = ST_SIGN_IN;
        return;
    }
    case HLX_INTERNET_FAILED:
        TakeError(w);
        Disconnect(w);
        BattleRoom_HideWaitIcon(w);
        w->state = ST_ERROR;
        return;
    // Any other final status carries no library error to show, so it ends through the request
    // messages instead of the error window.
    default:
        Fail(w, FACILITY_RESULT_SERVER_ERROR);
        return;
    }
}

void SignIn(BattleRoomWork *w)
{
    Lib()->connect.startAccountAuth();
    w->state = ST_SIGN_IN_WAIT;
}

void SignInWait(BattleRoomWork *w)
{
    switch (Lib()->connect.processAccountAuth()) {
    case HLX_ACCOUNT_SUCCEEDED:
        w->state = ST_START_CLIENT;
        return;
    case HLX_ACCOUNT_NONE:
    case HLX_ACCOUNT_FAILED:
    case HLX_ACCOUNT_ABORTED:
        break;
    // Any other status means the sign-in is still under way, and the state is stepped again next
    // frame.
    default:
        return;
    }
    BattleRoom_HideWaitIcon(w);
    TakeError(w);
    Disconnect(w);
    w->state = ST_ERROR;
    // Some error types need more than the message: type 3 also shuts down friends matching, 4
    // gives the HTTP side one more step, and 5 and 7 go to the fatal handler with the code saved
    // by TakeError.
    switch (w->errorType) {
    case 3:
        Lib()->connect.shutdownFriendsMatch();
        break;
    case 4:
        Lib()->connect.processHttp();
        break;
    case 5:
    case 7:
        Lib()->haltOnFatalError(w->errorCode);
        break;
    default:
        break;
    }
}

void StartClient(BattleRoomWork *w)
{
    SystemData *system = w->args->systemData;
    // The first profile id stays once it is stored. If the system data holds 0 and the arguments
    // say 1234, 1234 is stored and used; if it already holds 77, then 77 is used and the argument
    // is ignored.
    if (system != nullptr && SystemData_GetFirstProfileId(system) == 0) {
        SystemData_SetFirstProfileId(system, w->args->profileId);
    }
    const u32 profile = system != nullptr ? SystemData_GetFirstProfileId(system) : w->args->profileId;
    // Without friend data the client is started with key 0.
    const u64 key = w->args->friendUserData != nullptr ? HLX_GetOwnFriendKey(w->args->friendUserData) : 0;
    FacilityWebClient_Init(static_cast<s32>(profile), key);
    w->state = ST_INFO;
}

void Info(BattleRoomWork *w)
{
    FacilityWebClient_RequestInfo();
    StartRequest(w, ST_INFO_WAIT);
}

void InfoWait(BattleRoomWork *w)
{
    if (!RequestEnded(w)) {
        return;
    }
    if (w->result != FACILITY_RESULT_OK) {
        // An answer the room has no use for is a service error, not a halt.
        Fail(w, IsOneOf(w->result, { 1, 2, -1, -2, -4, -6, -7 }) ? w->result : FACILITY_RESULT_SERVER_ERROR);
        return;
    }
    BattleRoom_HideWaitIcon(w);
    // The mode picks the branch. The two that choose a room both pass through the room count and
    // use nextState to say where to go afterwards.
    switch (w->args->mode) {
    case BATTLE_ROOM_DOWNLOAD:
        w->state = ST_ROOM_COUNT;
        w->nextState = ST_ROOM_ASK;
        return;
    case BATTLE_ROOM_UPLOAD:
        w->state = ST_UPLOAD_SAY;
        return;
    // Any mode other than download and upload is treated as the leaders mode.
    default:
        w->state = ST_RANK_ASK;
        return;
    }
}

void RoomCount(BattleRoomWork *w)
{
    FacilityWebClient_RequestRoomCount(static_cast<s32>(w->rank));
    StartRequest(w, ST_ROOM_COUNT_WAIT);
}

void RoomCountWait(BattleRoomWork *w)
{
    if (!RequestEnded(w)) {
        return;
    }
    BattleRoom_HideWaitIcon(w);
    if (w->result > 0) {
        // A positive result is the count itself and not a status. It is capped first, then the
        // chosen room is pulled into range: with 12 rooms, a room 15 becomes 12. That matters on a
        // repeat, when the room was picked against an earlier count.
        w->roomCount = std::min<u32>(static_cast<u32>(w->result), FACILITY_ROOMS_MAX);
        w->room = std::min(w->room, w->roomCount);
        w->state = w->nextState;
        return;
    }
    // No rooms (0) or an unexpected reply: nothing to choose from.
    Fail(w, IsOneOf(w->result, { -1, -2, -3, -4, -6, -7 }) ? w->result : FACILITY_RESULT_SERVER_ERROR);
}

void RoomAsk(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 0, ST_ROOM_BOX);
}

void RoomBox(BattleRoomWork *w)
{
    BattleRoom_DrawNumberBox(w, &w->roomBox, w->room, 3);
    BattleRoom_ShowArrows(w, true);
    w->state = ST_ROOM_CHOICE;
}

void RoomChoice(BattleRoomWork *w)
{
    switch (StepNumber(w, &w->room, w->roomCount, &w->roomBox, 3)) {
    case CHOICE_A:
        // The day is read once and kept, so the check here and the mark after the download use the
        // same date even if midnight passes in between.
        w->date = Lib()->getNetworkDate();
        w->state = FacilityDownloads_IsRoomMarked(w->args->facilityDownloads, w->rank, w->room, w->date)
            ? ST_ROOM_MARKED
            : ST_DOWNLOAD_SAY;
        return;
    case CHOICE_B:
        w->state = ST_ROOM_QUIT_ASK;
        return;
    default:
        return;
    }
}

void DownloadSay(BattleRoomWork *w)
{
    SetRoomNumbers(w);
    // A new choice gets its full set of repeats. The buffer is cleared here and not in Download,
    // which a repeat enters directly.
    w->repeats = 0;
    std::memset(w->download, 0, sizeof w->download);
    Say(w, ROOM_BANK_ROOM, 1, ST_DOWNLOAD);
}

void Download(BattleRoomWork *w)
{
    // Uses the player's own rank. In this mode rank still equals ownRank, because only the leaders
    // states change it, so the mark below names the same room.
    FacilityWebClient_DownloadRoom(static_cast<s32>(w->ownRank), static_cast<s32>(w->room), &w->download);
    StartRequest(w, ST_DOWNLOAD_WAIT);
}

void DownloadWait(BattleRoomWork *w)
{
    if (!RequestEnded(w)) {
        return;
    }
    if (w->result == FACILITY_RESULT_OK) {
        // The order matters: copy the old data, store the opponents, mark the room, then save. A
        // failed save can then undo both changes together.
        KeepForFailedSave(w);
        FacilityDownloads_StoreOpponents(w->args->facilityDownloads, w->download, w->ownRank, w->room);
        FacilityDownloads_MarkRoom(w->args->facilityDownloads, w->rank, w->room, w->date);
        SaveThen(w, ST_DOWNLOAD_DONE);
    } else if (IsOneOf(w->result, { -3, -4 })) {
        RepeatOrFail(w);
    } else {
        Fail(w, IsOneOf(w->result, { -1, -2, -6, -7 }) ? w->result : FACILITY_RESULT_SERVER_ERROR);
    }
}

void DownloadDone(BattleRoomWork *w)
{
    w->args->resultFlag = 0;
    Say(w, ROOM_BANK_ROOM, 3, ST_CLOSE);
}

void RoomMarked(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 2, ST_ROOM_ASK);
}

void RoomQuitAsk(BattleRoomWork *w)
{
    Ask(w, ROOM_BANK_ROOM, 4, ST_ROOM_QUIT_ANSWER);
}

// Shared by the room and rank questions; back is the state that asks again when the player chooses
// to stay.
void QuitAnswer(BattleRoomWork *w, u32 back)
{
    const intptr_t answer = Answer(w);
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (answer != 0) {
        w->state = back;
        return;
    }
    // Leaving without a transfer reports 1, while the "done" states set 0 after a completed save.
    w->args->resultFlag = 1;
    w->state = ST_DISCONNECT_SAY;
}

void RoomQuitAnswer(BattleRoomWork *w)
{
    QuitAnswer(w, ST_ROOM_ASK);
}

void RankQuitAsk(BattleRoomWork *w)
{
    Ask(w, ROOM_BANK_ROOM, 9, ST_RANK_QUIT_ANSWER);
}

void RankQuitAnswer(BattleRoomWork *w)
{
    QuitAnswer(w, ST_RANK_ASK);
}

void UploadSay(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 7, ST_UPLOAD);
    BattleRoom_ShowWaitIcon(w);
}

void Upload(BattleRoomWork *w)
{
    u8 record[FACILITY_RECORD_SIZE] = {};
    // With no builder registered the record stays all zero.
    if (BattleRoomRecordBuilder build = BattleRoom_RecordBuilder(); build != nullptr) {
        build(w->args->save, 1, record);
    }
    u8 room[2];
    FacilityDownloads_GetOpponentsRoom(w->args->facilityDownloads, room);
    // No opponents stored yet (rank or room 0): the client refuses at once.
    FacilityWebClient_UploadRecord(room[0], room[1], FacilityPlayer_GetUploadValue(w->args->facilityPlayer), &record);
    StartRequest(w, ST_UPLOAD_WAIT);
}

void UploadWait(BattleRoomWork *w)
{
    if (!RequestEnded(w)) {
        return;
    }
    if (w->result == FACILITY_RESULT_OK) {
        KeepForFailedSave(w);
        // The flag is cleared in memory before the save, so the copy taken just above is what
        // brings it back if the save fails.
        FacilityPlayer_UpdateFlag(w->args->facilityPlayer, kUploadFlag, FACILITY_OP_CLEAR);
        SaveThen(w, ST_UPLOAD_DONE);
        return;
    }
    Fail(w, IsOneOf(w->result, { -1, -2, -3, -4, -6, -7 }) ? w->result : FACILITY_RESULT_SERVER_ERROR);
}

void UploadDone(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 8, ST_CLOSE);
    BattleRoom_HideWaitIcon(w);
    w->args->resultFlag = 0;
}

void RankAsk(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 5, ST_RANK_BOX);
}

void RankBox(BattleRoomWork *w)
{
    // Starts from rank 1 each time the box opens, also after the player backs out of the room
    // choice.
    w->rank = 1;
    BattleRoom_DrawNumberBox(w, &w->rankBox, w->rank, 2);
    BattleRoom_ShowArrows(w, true);
    w->state = ST_RANK_CHOICE;
}

void RankChoice(BattleRoomWork *w)
{
    switch (StepNumber(w, &w->rank, FACILITY_RANK_MAX, &w->rankBox, 2)) {
    case CHOICE_A:
        w->state = ST_ROOM_COUNT;
        w->nextState = ST_LEADER_ROOM_ASK;
        return;
    case CHOICE_B:
        w->state = ST_RANK_QUIT_ASK;
        return;
    default:
        return;
    }
}

void LeaderRoomAsk(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 6, ST_LEADER_ROOM_BOX);
}

void LeaderRoomBox(BattleRoomWork *w)
{
    // The room restarts at 1 as well, since a number left from another rank may not fit this one.
    w->room = 1;
    BattleRoom_DrawNumberBox(w, &w->roomBox, w->room, 3);
    BattleRoom_ShowArrows(w, true);
    w->state = ST_LEADER_ROOM_CHOICE;
}

void LeaderRoomChoice(BattleRoomWork *w)
{
    switch (StepNumber(w, &w->room, w->roomCount, &w->roomBox, 3)) {
    case CHOICE_A:
        w->state = ST_LEADERS_SAY;
        return;
    case CHOICE_B:
        w->state = ST_RANK_ASK;
        return;
    default:
        return;
    }
}

// The download starts while the message prints.
void LeadersSay(BattleRoomWork *w)
{
    SetRoomNumbers(w);
    w->repeats = 0;
    BattleRoom_PrintMessage(w, ROOM_BANK_ROOM, 1, kSpeed);
    w->state = ST_LEADERS;
    // Needed for repeats. nextState would otherwise still name the room box from the last message,
    // and a busy service would send the player back to choosing a room.
    w->nextState = ST_LEADERS;
}

void Leaders(BattleRoomWork *w)
{
    FacilityWebClient_DownloadRoom(static_cast<s32>(w->rank), static_cast<s32>(w->room), &w->download);
    StartRequest(w, ST_LEADERS_WAIT);
}

void LeadersWait(BattleRoomWork *w)
{
    if (!RequestEnded(w)) {
        return;
    }
    if (w->result == FACILITY_RESULT_OK) {
        KeepForFailedSave(w);
        // The leader block follows the opponents' records in the downloaded room: seven records of
        // 228 bytes put it at byte 1,596.
        FacilityDownloads_StoreLeaders(w->args->facilityDownloads,
            w->download + FACILITY_ROOM_OPPONENTS * FACILITY_RECORD_SIZE, w->rank, w->room);
        SaveThen(w, ST_LEADERS_DONE);
    } else if (IsOneOf(w->result, { -3, -4, -7 })) {
        RepeatOrFail(w);
    } else {
        Fail(w, IsOneOf(w->result, { -1, -2, -6 }) ? w->result : FACILITY_RESULT_SERVER_ERROR);
    }
}

void LeadersDone(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, 3, ST_CLOSE);
    BattleRoom_HideWaitIcon(w);
    w->args->resultFlag = 0;
}

void Save(BattleRoomWork *w)
{
    SaveData_BeginIncrementalSave(w->args->save, kSavePageMode);
    w->state = ST_SAVE_WAIT;
}

// Called once per step until the save reports done or failed; other results leave the state as it
// is. nextState was set by SaveThen and is followed only after a completed save.
void SaveWait(BattleRoomWork *w)
{
    const s32 result = SaveData_ContinueIncrementalSave(w->args->save);
    if (result == kSaveDone) {
        // The data is now saved, so the old copies must not be put back by a later failure.
        w->restoreOnFailure = 0;
        BattleRoom_HideWaitIcon(w);
        w->state = w->nextState;
    } else if (result == kSaveFailed) {
        // Nothing the save did not keep stays marked or stored.
        if (w->restoreOnFailure != 0) {
            std::memcpy(w->args->facilityDownloads, w->downloadsBefore, sizeof w->downloadsBefore);
            std::memcpy(w->args->facilityPlayer, w->playerBefore, sizeof w->playerBefore);
            w->restoreOnFailure = 0;
        }
        BattleRoom_HideWaitIcon(w);
        // Skips the "done" state, so resultFlag is not set to 0 for a transfer that was not kept.
        w->state = ST_DISCONNECT_SAY;
    }
}

void DisconnectSay(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ERROR, 26, ST_DISCONNECT);
}

void DisconnectStep(BattleRoomWork *w)
{
    Disconnect(w);
    w->state = ST_DISCONNECTED;
}

void Disconnected(BattleRoomWork *w)
{
    BattleRoom_PrintMessage(w, ROOM_BANK_ERROR, 27, kSpeed);
    // Uses the pause and not the plain print wait, so the last message stays readable before the
    // screen goes dark.
    w->state = ST_WAIT_PAUSE;
    w->nextState = ST_QUIT;
}

void Close(BattleRoomWork *w)
{
    w->state = ST_DISCONNECT_SAY;
}

void Quit(BattleRoomWork *w)
{
    Disconnect(w);
    BattleRoom_HideWaitIcon(w);
    // The one place that releases the link hold, after the connection has been cleaned up.
    if (w->linkHeld != 0) {
        Lib()->connect.stopLink();
        w->linkHeld = 0;
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 8, 1, BATTLE_ROOM_HEAP);
    w->state = ST_ASK_CONNECT;
    // Ends the stepping of states: MainScreen moves to the exit step, which waits for the wipe
    // started above.
    w->leave = 1;
}

void WaitPrint(BattleRoomWork *w)
{
    if (!BattleRoom_IsPrinting(w)) {
        w->state = w->nextState;
    }
}

// The menu opens only when the question has been printed in full.
void WaitAsk(BattleRoomWork *w)
{
    if (!BattleRoom_IsPrinting(w)) {
        BattleRoom_OpenYesNo(w);
        w->state = w->nextState;
    }
}

void WaitPause(BattleRoomWork *w)
{
    // Frames are counted only after the text is complete, and the 32nd moves on. The count is
    // cleared here because MainScreen resets just subStep and subFrames.
    if (!BattleRoom_IsPrinting(w) && ++w->pauseFrames >= kPauseFrames) {
        w->pauseFrames = 0;
        w->state = w->nextState;
    }
}

void ConnectedAsk(BattleRoomWork *w)
{
    Ask(w, ROOM_BANK_CONNECT, 12, ST_CONNECTED_ANSWER);
}

void ConnectedAnswer(BattleRoomWork *w)
{
    const intptr_t answer = Answer(w);
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (answer == 0) {
        w->args->resultFlag = 1;
        w->state = w->connected != 0 ? ST_DISCONNECT_SAY : ST_QUIT;
        return;
    }
    w->state = w->connected != 0 ? ST_DISCONNECT_SAY : ST_ASK_CONNECT;
}

void RequestFailed(BattleRoomWork *w)
{
    Say(w, ROOM_BANK_ROOM, ResultMessage(w->result), ST_CLOSING);
    BattleRoom_HideWaitIcon(w);
}

// Works through sub-steps, each waiting for the previous text: print entry 16, disconnect and
// print entry 17, then hold that text for 32 steps. MainScreen has set subStep and subFrames to
// zero on entry.
void Closing(BattleRoomWork *w)
{
    if (BattleRoom_IsPrinting(w)) {
        return;
    }
    switch (w->subStep) {
    case 0:
        BattleRoom_PrintMessage(w, ROOM_BANK_ROOM, 16, kSpeed);
        w->subStep = 1;
        return;
    case 1:
        Disconnect(w);
        BattleRoom_PrintMessage(w, ROOM_BANK_ROOM, 17, kSpeed);
        w->subStep = 2;
        return;
    default:
        if (++w->subFrames > kClosingFrames) {
            w->state = ST_QUIT;
        }
        return;
    }
}

void Error(BattleRoomWork *w)
{
    // The message lookup takes the code with its sign turned, while the window gets the code as it
    // was reported.
    BattleRoom_ShowErrorCode(w, OnlineError_GetMessageIndex(-w->errorCode, 0), w->errorCode);
    w->state = ST_ERROR_WAIT;
}

void ErrorWait(BattleRoomWork *w)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        BattleRoom_ClearErrorWindow(w);
        // Back to the first question, so the player can try again or leave from there.
        w->state = ST_ASK_CONNECT;
    }
}

// States the table has no step for end the room.
void Unused(BattleRoomWork *w)
{
    w->state = ST_QUIT;
}

using StateFn = void (*)(BattleRoomWork *w);
// Indexed by the state number, so each handler must stand at the place of its value in State; the
// unnamed numbers need an entry of their own to keep the rest in line.
constexpr StateFn kStates[ST_COUNT] = {
    AskConnect, ConnectAnswer, Connect, ConnectWait, SignIn, SignInWait, StartClient, Info, InfoWait,
    Unused, Unused, // 9, 10
    RoomCount, RoomCountWait, RoomAsk, RoomBox, RoomChoice, DownloadSay, Download, DownloadWait, DownloadDone,
    RoomMarked, RoomQuitAsk, RoomQuitAnswer, RankQuitAsk, RankQuitAnswer, UploadSay, Upload, UploadWait, UploadDone,
    RankAsk, RankBox, RankChoice, LeaderRoomAsk, LeaderRoomBox, LeaderRoomChoice, LeadersSay, Leaders, LeadersWait,
    LeadersDone, Save, SaveWait, DisconnectSay, DisconnectStep, Disconnected,
    Unused, // 44
    Close, Quit, WaitPrint, WaitAsk, WaitPause,
    Unused, // 50
    ConnectedAsk, ConnectedAnswer, RequestFailed, Closing, Error, ErrorWait,
};
static_assert(std::size(kStates) == ST_COUNT);

} // namespace

void BattleRoomStates_Start(BattleRoomWork *w)
{
    if (Lib()->connect.isConnectDone() != 0 && Lib()->connect.getConnectStatus() == HLX_INTERNET_CONNECTED) {
        // The room takes over a connection that already stands. With the flag set, Disconnect
        // cleans it up just like one made here.
        w->connected = 1;
        w->state = ST_CONNECTED_ASK;
    } else if (w->args->startConnected != 0) {
        Say(w, ROOM_BANK_CONNECT, 1, ST_CONNECT);
        BattleRoom_ShowWaitIcon(w);
    } else {
        w->state = ST_ASK_CONNECT;
    }
}

void BattleRoomStates_Step(BattleRoomWork *w)
{
    // A number outside the table runs the quit state, which disconnects and leaves.
    kStates[w->state < ST_COUNT ? w->state : ST_QUIT](w);
}
