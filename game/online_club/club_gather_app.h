#pragma once
// The club's gathering room: two to four club members meet in a small room
// before berry mixing or a plaza minigame. The recruiting player (net id 0)
// hosts: it admits or refuses each applicant in turn and starts once enough
// are in; guests wait for the answer and for the start. The start runs a
// handshake over the link (command 23, sync point 13, the status codes as
// shared data after sync point 14, sync point 18); the room then ends with
// result 1, every other ending with result 0 after returning the link to
// the club's matchmaking.
//
// The room reaches the link, the online match and the player only through
// a ClubRoomLinkOps table (ClubRoom_SetLinkOps; null restores the game's
// own), so its state machines run the same over the real link and in tests.
// The application is OnlineClubRoom_ProcessTemplate (online_club_apps.h),
// whose argument block is the ClubRoomArgs.
//
// Sources: club_gather_app.cpp, club_gather_host.cpp, club_gather_guest.cpp.
#include "game/online_club/club_panels.h" // the status record's size
#include "game/online/online_club_apps.h"
#include "zul/types.h"

struct TrainerInfo;
struct ClubRoomDisplay;

inline constexpr u32 CLUB_ROOM_PLAYERS = 4;
inline constexpr u32 CLUB_ROOM_NONE = 255;
inline constexpr u32 CLUB_ROOM_NOT_IN_ROSTER = 32;
inline constexpr s32 CLUB_ROOM_START_COUNTDOWN = 1'800;
inline constexpr u32 CLUB_ROOM_SYNC_STARTED = 13;
inline constexpr u32 CLUB_ROOM_SYNC_STATUS = 14;
inline constexpr u32 CLUB_ROOM_SYNC_CONFIRMED = 18;
inline constexpr u32 CLUB_ROOM_JOURNAL_CODE = 29;
inline constexpr u32 CLUB_ROOM_HOST_STATES = 33;
inline constexpr u32 CLUB_ROOM_GUEST_STATES = 21;
inline constexpr u8 CLUB_ROOM_HOST_ERROR = 27;
inline constexpr u8 CLUB_ROOM_GUEST_ERROR = 15;
// Bytes of a status record the room reads.
inline constexpr u32 CLUB_STATUS_CODE = 27;
inline constexpr u32 CLUB_STATUS_GENDER = 30;
inline constexpr u32 CLUB_STATUS_VOICE_ACTIVE = 33;
inline constexpr u32 CLUB_STATUS_VOICE_WANTED = 34;

// Command 22's answers as sent, and a guest's answer byte as kept.
enum ClubAdmission : u32 {
    CLUB_ADMISSION_REFUSED = 0,
    CLUB_ADMISSION_ADMITTED = 1,
    CLUB_ADMISSION_OUT_OF_TURN = 2,
};
enum ClubGuestAnswer : u8 {
    CLUB_ANSWER_NONE = 0,
    CLUB_ANSWER_ADMITTED = 1,
    CLUB_ANSWER_REFUSED = 2,
    CLUB_ANSWER_OUT_OF_TURN = 3,
};

// Yes/no answers of the menu poll.
enum ClubYesNo : s32 {
    CLUB_YESNO_UNDECIDED = -1,
    CLUB_YESNO_YES = 0,
    CLUB_YESNO_NO = 1,
};

struct ClubRoomSpot {
    u16 x;
    u16 y;
    u8 facing;
    u8 entranceFrames;
};
const ClubRoomSpot &ClubRoom_GetSpot(u32 netId);

enum ClubGatherCharacterState : u16 {
    CLUB_CHARACTER_NONE = 0,
    CLUB_CHARACTER_NEW = 1,
    CLUB_CHARACTER_ENTERING = 2,
    CLUB_CHARACTER_STANDING = 3,
};
struct ClubRoomCharacter {
    u16 state;
    s16 timer;
    u16 appearance;
    u8 facing;
    u8 shown;
};

struct ClubRoomWork {
    u8 *statusTable; // record 0 own, record i + 1 roster friend i
    u8 host;
    u8 state;
    u8 applicant;
    u8 result;
    s32 timer;
    s32 startCountdown;
    u8 startCountdownActive;
    u8 voiceChatRunning;
    u8 joined;
    u8 answer;
    u8 left[CLUB_ROOM_PLAYERS];
    u8 leftId[CLUB_ROOM_PLAYERS];
    u8 drawnVoice[CLUB_ROOM_PLAYERS];
    u8 voice[CLUB_ROOM_PLAYERS];
    u8 redraw;
    u8 lastAdmitted;
    u8 checkConnections;
    u8 admitted[CLUB_ROOM_PLAYERS];
    u8 startReceived;
    u8 refusalMessage;
    // What the display shows.
    u16 message;       // bank entry shown last; 0 none
    s32 messageHold;
    u8 printing;
    u8 waitIcon;
    u8 yesNoOpen;
    u8 applicantShown;
    u8 listRows[CLUB_ROOM_PLAYERS]; // 1 drawn, 0 cleared
    u8 listIcons[CLUB_ROOM_PLAYERS]; // the voice icon drawn: 1 on, 0 off
    u32 listDraws;
    u16 paletteTimer;
    u16 paletteFrame;
    u8 paletteRow;     // the row queued last
    u32 paletteTransfers;
    ClubRoomCharacter characters[CLUB_ROOM_PLAYERS];
    // The args as the state machines read them.
    u8 activity;
    u8 minPlayers;
    u8 maxPlayers;
    SaveData *save;
    // What draws it all; null for a room run without graphics.
    ClubRoomDisplay *display;
};

// Everything the room asks of the link, the online match and the player.
struct ClubRoomLinkOps {
    u32 (*isOnlineService)();
    u32 (*netId)();
    u32 (*infoExists)();
    u32 (*infoState)(u32 netId);
    void (*clearPlayer)(u32 netId);
    void (*markReceived)(u32 netId);
    u32 (*countAccepted)();
    u32 (*findPending)();
    u32 (*rosterIndex)(u32 netId);
    u32 (*infoChanged)();
    void (*broadcastInfoIfChanged)();
    void (*sendOwnInfo)();
    const TrainerInfo *(*profile)(u32 netId);
    u32 (*send)(u32 command, const void *data, u32 size);
    u32 (*isQueued)(u32 command);
    u32 (*isConnected)(u32 netId);
    u32 (*connectedCount)();
    void (*startSync)(u32 point);
    u32 (*isSyncReached)(u32 point);
    u32 (*sendShared)(u32 ownNetId, const void *block);
    const void *(*getShared)(u32 netId);
    void (*clearShared)();
    u32 (*onlineStep)();
    u32 (*isError)();
    void (*setErrorCheck)(u32 on, u32 autoCheck);
    void (*restartMatching)();
    void (*setServiceClub)();
    u8 *(*statusTable)();
    void (*publishOwnStatus)(const u8 *record);
    void (*setVoiceChat)(u32 on);
    void (*startVoiceChat)();
    void (*stopVoiceChat)();
    void (*musicForVoice)(u32 lowered); // 0 restores the volume
    void (*setEndWhenAlone)(u32 on);
    void (*resetStopAccepting)();
    u32 (*stopAccepting)();
    void (*addJournalEntry)(SaveData *save);
    u32 (*newKeys)();
    void (*playSound)(u32 sound);
};
void ClubRoom_SetLinkOps(const ClubRoomLinkOps *ops);
const ClubRoomLinkOps &ClubRoom_GetLinkOps();

// Sets the work up as the application's init does, without the display:
// the args, the status table, host by net id, voice bytes 1, applicant
// none, the connection check on, own byte 33 := own byte 34.
void ClubRoom_InitWork(ClubRoomWork *work, const ClubRoomArgs *args);
// One frame of the running room (sub-state 2 of the application and the
// palette step); 1 when the room is to close (result in the work).
u32 ClubRoom_Frame(ClubRoomWork *work);

// The receive operations of commands 22-24 (the link checked each size).
// Only the host's (sender 0) count, and only in a guest's room (23 in
// every room). A target above 3 is ignored; an answer other than 0-2 is a
// refusal.
void ClubRoom_OnAdmission(ClubRoomWork *work, u32 senderNetId, const void *data);
// 1 on the first receipt: the link then starts sync point 13.
u32 ClubRoom_OnStartCommand(ClubRoomWork *work, u32 senderNetId);
void ClubRoom_OnVoice(ClubRoomWork *work, u32 senderNetId, const void *data);
// The online match's report of a closed connection.
void ClubRoom_OnDisconnect(ClubRoomWork *work, u32 netId);

void ClubRoom_CheckConnections(ClubRoomWork *work);
void ClubRoom_PaletteStep(ClubRoomWork *work);
inline constexpr u32 CLUB_ROOM_PALETTE_FRAMES = 18;
inline constexpr u16 CLUB_ROOM_PALETTE_HOLD = 3;
u8 ClubRoom_PaletteRow(u32 frame);

// Host pieces, run every frame before the host's state.
void ClubRoom_BroadcastVoiceStates(ClubRoomWork *work);
void ClubRoom_RefuseOutOfTurn(ClubRoomWork *work);
void ClubRoom_RefusePending(ClubRoomWork *work);
// Command 22 {target, answer}.
void ClubRoom_SendAdmission(u32 target, u32 answer);
// The own status code as the first 16 bits of the shared block; 1 sent.
u32 ClubRoom_SendOwnStatusShared(ClubRoomWork *work);
void ClubRoom_RefuseAll(ClubRoomWork *work);
// Guest: admission notices of present players become characters.
void ClubRoom_TakeAdmissionNotices(ClubRoomWork *work);
void ClubRoom_AdmitEarlierPlayers(ClubRoomWork *work);

void ClubRoom_AdmitPlayer(ClubRoomWork *work, u32 netId);
void ClubRoom_AddCharacter(ClubRoomWork *work, u32 netId);
void ClubRoom_UpdateCharacters(ClubRoomWork *work);
void ClubRoom_DrawPlayerList(ClubRoomWork *work);
void ClubRoom_StartVoiceChat(ClubRoomWork *work);
// The application's exit stops it without touching the music.
void ClubRoom_StopVoiceChat(ClubRoomWork *work, bool restoreVolume = true);
void ClubRoom_ToggleVoice(ClubRoomWork *work);
void ClubRoom_RestartVoiceChat(ClubRoomWork *work);
void ClubRoom_SetActivityStatus(ClubRoomWork *work);

// The comparison of the status codes: 1 all accepted agree, 0 waiting,
// -1 a present code differs.
s32 ClubRoom_CompareStatus(ClubRoomWork *work);

// Messages and menus as the states use them.
void ClubRoom_ShowMessage(ClubRoomWork *work, u32 entry, s32 hold = 0);
u32 ClubRoom_IsMessageDone(ClubRoomWork *work);
void ClubRoom_ClearMessage(ClubRoomWork *work);
void ClubRoom_AddWaitIcon(ClubRoomWork *work);
void ClubRoom_RemoveWaitIcon(ClubRoomWork *work);
void ClubRoom_OpenYesNo(ClubRoomWork *work, bool cursorOnNo);
s32 ClubRoom_PollYesNo(ClubRoomWork *work);
void ClubRoom_FreeYesNo(ClubRoomWork *work);
void ClubRoom_ShowApplicant(ClubRoomWork *work);
void ClubRoom_ClearApplicant(ClubRoomWork *work);
// Template slot 0 := the host's name (the guests' texts name the host).
void ClubRoom_SetHostNameSlot(ClubRoomWork *work);

// The work of a running room application (null before its init, after
// its exit and for a room that gathered nothing).
struct Process;
const ClubRoomWork *ClubRoom_GetProcessWork(Process *process);

// The state machines (a step: 1 when the room is to close).
u32 ClubRoomHost_Step(ClubRoomWork *work);
u32 ClubRoomGuest_Step(ClubRoomWork *work);
