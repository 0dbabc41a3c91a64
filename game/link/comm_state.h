#pragma once
// The link state machine: a feature names a link service and calls a
// starter; from then on one context (heap 15) steps once a frame from
// Comm_Update, brings the radio up, makes the player parent or child,
// joins, watches for lost players and takes everything down in order.
// Features only poll the queries and call the transitions their flow
// needs. The main loop reads the error kind each frame and, for any kind,
// shows the link error screen, aborts and resets after IsSafeToReset.
//
// While no context exists but the older session (comm_session.h) runs, the
// queries and transitions answer for the session.
//
// Main thread only.
//
// Sources: comm_state.cpp.
#include "game/link/comm_frame.h"
#include "zul/types.h"

struct SaveData;
struct TrainerInfo;

inline constexpr u32 COMM_SERVICE_TYPE_MAX = 36;
inline constexpr u32 COMM_SERVICE_IDLE = 9;
inline constexpr u32 COMM_SERVICE_UNDERGROUND = 10;
inline constexpr u32 COMM_SERVICE_DIRECT = 13;
inline constexpr u32 COMM_SERVICE_SCANNER = 14;
inline constexpr u32 COMM_SERVICE_GIFT_EXCHANGE = 15;
inline constexpr u32 COMM_SERVICE_GIFT_SEARCH = 17;
inline constexpr u32 COMM_SERVICE_ACTIVITY = 18;

inline constexpr u32 COMM_CMD_JOIN_REQUEST = 6;
inline constexpr u32 COMM_CMD_JOIN_ANSWER = 7;
inline constexpr u32 COMM_JOIN_WORD_SIZE = 6;
// The join request every copy of this program sends.
inline constexpr u8 kCommJoinWord[COMM_JOIN_WORD_SIZE] = { ' ', 'J', 'O', 'I', 'N', 0 };
inline constexpr u8 kCommJoinAccepted[COMM_JOIN_WORD_SIZE] = { ' ', 'G', 'A', 'M', 'E', 0 };
inline constexpr u8 kCommJoinFull[COMM_JOIN_WORD_SIZE] = { ' ', 'F', 'U', 'L', 'L', 0 };

inline constexpr u32 COMM_END_WAIT_FRAMES = 5;
inline constexpr u32 COMM_JOIN_RETRIES = 3;
inline constexpr u32 COMM_DIRECT_TRIES = 3;
inline constexpr u32 COMM_DIRECT_CONNECT_FRAMES = 100;
// The first frames of the direct join's wait only count down.
inline constexpr u32 COMM_DIRECT_SETTLE_UNTIL = 90;
inline constexpr u32 COMM_HANDSHAKE_FRAMES = 120;
inline constexpr u32 COMM_HANDSHAKE_SEND_UNTIL = 110;
inline constexpr u32 COMM_LEAVE_PARENT_FRAMES = 15;
inline constexpr u32 COMM_LEAVE_CHILD_FRAMES = 5;

// Heap 15's size for each kind of starter.
inline constexpr u32 COMM_HEAP_LOCAL = 57'600;
inline constexpr u32 COMM_HEAP_UNDERGROUND = 122'880;
inline constexpr u32 COMM_HEAP_SCANNER = 28'672;
inline constexpr u32 COMM_HEAP_GIFT_SEARCH = 57'344;

// The underground's phases: a first child phase, a parent phase of 20 to
// 39 frames and later child phases of 16 to 47; after a restart link id n
// scans 64 x n frames first.
inline constexpr u32 COMM_UG_FIRST_SCAN = 64;
inline constexpr u32 COMM_UG_PARENT_PHASE = 20;
inline constexpr u32 COMM_UG_RESCAN_PHASE = 16;
inline constexpr u32 COMM_UG_DATA_SIZE = 500;

// Bits of the gift search's found kinds.
inline constexpr u32 COMM_GIFT_GROUP_EXCHANGE = 0x400318;
inline constexpr u32 COMM_GIFT_GROUP_B = 0x400131;
inline constexpr u32 COMM_GIFT_GROUP_C = 0x400286;

enum CommJoinAnswer : u8 {
    COMM_JOIN_NONE = 0,
    COMM_JOIN_ACCEPTED = 1,
    COMM_JOIN_FULL = 2,
};

// The states, for the queries and the tests that follow a flow.
enum class CommStateId : u8 {
    None,
    EndWait,
    Teardown,
    Parked,
    ParentStart,
    ParentStartBare,
    ParentWaitSelf,
    ParentRunning,
    ChildStart,
    ChildStartBare,
    ChildScan,
    ChildConnect,
    ChildWaitConnected,
    ChildRetry,
    ChildRetryWait,
    ChildRescan,
    ChildRescanWait,
    ChildRunning,
    IdleStart,
    IdleChildScan,
    IdleToParent,
    IdleParentStart,
    IdleParentWait,
    IdleChildRescan,
    IdleParentLinked,
    HostRestart,
    JoinRestart,
    JoinStart,
    JoinConnect,
    JoinWaitLink,
    JoinHandshake,
    Joined,
    JoinRefused,
    JoinFailed,
    LeaveParent,
    LeaveChild,
    StopLink,
    StopLinkPark,
    DirectRestart,
    DirectStart,
    DirectConnect,
    DirectWaitLink,
    ScanStart,
    GiftSearchStart,
    GiftSearchInit,
    Scanning,
    UgStart,
    UgChildRestart,
    UgChildRescan,
    UgChildScan,
    UgConnect,
    UgWaitConnected,
    UgToParent,
    UgToChild,
    UgParentStart,
    UgParentWait,
    UgParentLinked0,
    UgChildLinked,
    UgParentLinked,
    UgRestart,
    UgResume,
    // Online club.
    ClubStart,
    OnlineLogin,
    MatchStart,
    Matching,
    MatchWithPartner,
    Matched,
    MatchClosing,
    MatchRestart,
    EndMatch,
    OnlineError,
    MatchEnded,
    MatchClosed,
    // Plaza lobby.
    LobbyStart,
    LobbyWait,
    LobbyReady,
    RoomJoin,
    RoomWait,
    RoomLeave,
    LobbyClosing,
    LobbyLeave,
    LobbyLeaveWait,
    LobbyFailed,
};

// Life cycle.
void CommState_Create(SaveData *save, u32 serviceType);
void CommState_Destroy();
// The orderly end: at least 5 frames and the radio back to idle, then the
// link core ends, then the context and heap 15 go once the link is down.
void CommState_End();
void CommState_SetState(CommStateId state, s32 timer);
CommStateId CommState_GetState();
s32 CommState_GetTimer();
void CommState_Update();
u32 CommState_Exists();

// Starters; each makes heap 15 first. The plain ones do nothing while the
// link is active.
void CommState_StartParent(SaveData *save, u32 service, u32 parameter, const void *profile);
void CommState_StartChild(SaveData *save, u32 service, u32 parameter, const void *profile);
void CommState_StartParentBare(SaveData *save, u32 service);
void CommState_StartChildBare(SaveData *save, u32 service);
// Keeps a context that exists; halts on the fatal screen without heap 15.
void CommState_StartUnionRoom(SaveData *save);
// Underground roaming (service 10): keeps and returns a context that
// exists.
void *CommState_StartUnderground(SaveData *save);
// A watch applet's scanner (service 14) and the gift search (17): they
// only look for parents.
void CommState_StartScanner(SaveData *save);
void CommState_StartGiftSearch(SaveData *save);
// The online holding services (web client 24, gift download 25, mail
// settings 36): a context and nothing else, error checking left to the
// check of the online library, the soft reset held off; the release
// undoes it all.
void CommState_HoldForWeb(SaveData *save);
void CommState_HoldForDownload(SaveData *save);
void CommState_HoldForMail(SaveData *save);
void CommState_ReleaseHold();
// The soft-reset bit the online services hold.
inline constexpr u8 COMM_SOFT_RESET_ONLINE = 1;

// The online club (service 23): heap 15, a zero-filled work block of that
// size (returned; the club passes 1,188), then log in, match with friends
// and exchange link frames over the online match layer (heap 49). The
// plaza lobby (service 33) logs in and connects to the lobby's rooms.
// Neither starts while a link is active; both hold off the soft reset.
inline constexpr u32 COMM_SERVICE_ONLINE_CLUB = 23;
inline constexpr u32 COMM_SERVICE_LOBBY = 33;
inline constexpr u32 COMM_ONLINE_HEAP_ID = 49;
inline constexpr u32 COMM_ONLINE_HEAP_CLUB = 436'224;
inline constexpr u32 COMM_ONLINE_HEAP_LOBBY = 393'216;
// The match context's own heap inside heap 49, by service.
inline constexpr u32 COMM_ONLINE_MATCH_CLUB = 181'248;
inline constexpr u32 COMM_ONLINE_MATCH_LOBBY = 360'448;
inline constexpr u32 COMM_ONLINE_NO_CONTEXT = 0xFFFFFFFF;
inline constexpr u32 COMM_ONLINE_LOGIN_FRAMES = 3'600;
inline constexpr u32 COMM_CMD_RESTART_MATCH = 21;
void *CommState_StartOnlineClub(SaveData *save, u32 workSize);
void CommState_StartLobby(SaveData *save, void *lobbyData);
// The club's modes (services 19, 23, 29, 33, 34, 35): the service of the
// running context and the match layer's receivers. 1 when set; 0 for any
// other service or without a context.
u32 CommState_SetOnlineMode(u32 service);
inline void CommState_SetOnlineMode19() { CommState_SetOnlineMode(19); }
inline void CommState_SetOnlineMode23() { CommState_SetOnlineMode(23); }
inline void CommState_SetOnlineMode29() { CommState_SetOnlineMode(29); }
inline void CommState_SetOnlineMode33() { CommState_SetOnlineMode(33); }
inline void CommState_SetOnlineMode34() { CommState_SetOnlineMode(34); }
inline void CommState_SetOnlineMode35() { CommState_SetOnlineMode(35); }
// Only in Matching (else 0): match with that partner; 1.
u32 CommState_StartMatchWith(u32 partner);
u32 CommState_SendRestartMatch();
void CommState_OnRestartMatch(u32 netId, u32 size, const void *data, void *context);
void CommState_RestartMatch();
void CommState_RestartMatchAsParent();
void CommState_EndOnline();
void CommState_LeaveLobby();
void CommState_JoinLobbyRoom(u32 room);
void CommState_LeaveLobbyRoom();
// The matched minigame room's link for the minigame's commands: the lobby's
// peer-to-peer frames (every player hears every other), before the first
// sync point. Nothing outside the lobby.
void CommState_PrepareMinigameLink();
// Online queries (the first four only while a context exists).
u32 CommState_GetOnlineStep();
u32 CommState_GetOnlineFlag();
u32 CommState_IsOnlineRestarting();
u32 CommState_IsOnlineWaiting();
u32 CommState_IsLobbyConnected();
u32 CommState_IsLobbyFailed();
u32 CommState_GetLobbyRoomStep();
// The plaza visit as its entry and exit screens follow it: logged in (the
// lobby client started), in the lobby room, stopped in the lobby service's
// error state. The error record: 1 and the online error's code (positive)
// and handling type while the link is in its online error state, else 0.
// The disconnection leaves the lobby in order when it is logged in and
// sound, else ends the online link; the context is gone once it is done
// (CommState_Exists).
u32 CommState_IsLobbyLoginDone();
u32 CommState_IsLobbyRunning();
u32 CommState_IsLobbyError();
u32 CommState_GetErrorRecord(s32 *code, s32 *type);
void CommState_StartDisconnect();
// The match layer's fatal error: the link error screen with the code, and
// the game waits there for A and resets.
void Comm_HaltOnOnlineError(s32 code);

// Transitions.
void CommState_SetUndergroundQuiet();
void CommState_RestartUnderground();
// The underground's entry lock, held while two players deal with each
// other: a parent turns new children away (the radio's entry and the join
// handshake), a searching child picks no parent; the beacon goes out again.
void CommState_SetUndergroundEntryClosed(u32 closed);
void CommState_UndergroundToParent();
void CommState_StopUnderground();
void CommState_ResumeUnderground();
void CommState_EndUnderground();
void CommState_ConnectToParent(u32 slot);
void CommState_RestartScan();
void CommState_JoinParent(u32 slot);
void CommState_JoinParent7(u32 slot);
void CommState_JoinParent26(u32 slot);
// Joins the found parent in the given slot without the handshake (service
// 13), tried three times; the join result answers as for the handshake.
void CommState_JoinDirect(u32 slot);
// Service 13 and a request for the parent transfer mode (command 10, one
// zero byte); the send's result.
u32 CommState_SendDirectJoin();
void CommState_SetService7();
void CommState_SetService26();
void CommState_SetActivityService();
void CommState_SetIdleService();
void CommState_CloseEntry();
void CommState_CloseAndHost();
void CommState_ReturnToIdleCycle();
void CommState_SetEntry(u32 flag);

// Queries (sound without a context).
u32 CommState_GetServiceType();
s32 CommState_IsOnlineService();
u32 CommState_GetServiceParam();
void CommState_SetServiceParam(u32 value);
void CommState_SetPartySelection(const u8 *selection);
void CommState_GetPartySelection(u8 *selection);
u32 CommState_IsRealLinkActive();
u32 CommState_IsSafeToReset();
void *CommState_GetWorkBlock();
u32 CommState_IsLinkRunning();
s32 CommState_GetJoinResult();
u32 CommState_GetJoinAnswer();
u32 CommState_HasJoinedChildren();
u32 CommState_IsNotRejoining();
u32 CommState_IsScanning();
u32 CommState_IsUndergroundConnected();
// 1 while the underground's own search runs: scanning, joining or hosting
// alone, and parked alone; 0 linked, while a restart still tears the old
// group down, and outside the underground service.
u32 CommState_IsUndergroundSearching();
// Bits of the kinds of parents the gift search saw (0 without a context).
u32 CommState_GetFoundKinds();
// The gift search's beacon hook (the radio's thread).
void CommState_OnParentFound(u32 groupId, u32 serviceType);
const void *CommState_GetProfileBlock();
SaveData *CommState_GetSaveData();
// Two or more players connected and no end under way.
bool CommState_IsConnected();
// The service the union room's scripts asked for last (0, 18 or 9).
u32 CommState_GetRequestedService();

// Error checking.
void CommState_SetErrorCheck(u32 on, u32 autoCheck);
u32 CommState_IsErrorCheckOn();
u32 CommState_IsErrorCheckArmed();
// Raises error kind 1 or 3 and stops the exchange for good; 0 without a
// context.
u32 CommState_SetAuxFlag(u32 kind);
u32 CommState_GetAuxFlag();
u32 CommState_IsError();
// Services 24 and 36: any error of the online library (taken); 25: one
// whose handling type is 7. Other services: 0.
u32 CommState_CheckOnlineLibError();
// The online layer's last failure: the code is kept negated unless it is
// 25 or 26.
void CommState_SetOnlineError(s32 code, s32 handlingType, s32 errorClass);
// {code, handling type, class}; zeros without a context.
void CommState_GetOnlineErrorRecord(s32 *record);
void CommState_SetErrorKind(u32 kind);
// 0 while a save guard is active or without a context.
u32 CommState_GetErrorKind();
void CommState_CheckError();
// Before a reset: 1 when nothing is left to end, else 0 with the link on
// its way down.
s32 CommState_Abort();
void CommState_Nop();

// The join handshake's handlers (built-in commands 6 and 7).
void CommState_OnJoinRequest(u32 netId, u32 size, const void *data, void *context);
void CommState_OnJoinAnswer(u32 netId, u32 size, const void *data, void *context);

// The context's generator (the local flows' random waits).
LinkRandom *CommState_GetRandom();

// 1 while the wireless connection manager exists or a session runs
// (comm_wireless.h).
u32 CommWireless_IsActive();
// The radio's driver: asked to start by the machine's creation, stopped by
// its destruction; the emulated radio is up at once.
void CommWireless_StartDriver();
void CommWireless_StopDriver();
u32 CommWireless_IsDriverStarted();
// 1 once the driver was asked to start and until it stopped, or while the
// older session runs.
u32 CommWireless_IsDriverStartedOrStarting();
