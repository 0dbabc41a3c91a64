/*
 * Gives the states of the club matching application one shared record and one common function
 * shape. A state receives the same ClubMatchWork pointer and a sub-state number and returns an
 * s32, so whatever must outlast a single call is kept in the record, not in locals. The helpers
 * take that record too, which lets states that do not know each other share messages, windows,
 * friend status and the room lock. The state functions are gathered through a table of function
 * pointers declared at the end.
 */
#pragma once
// Inside the club matching application: its work record and the helpers
// its states share (club_match_app.cpp), and the state table
// (club_match_states.cpp). Not for other modules.
#include "game/graphics/bg/window.h"
#include "game/online_club/club_icons.h"
#include "game/online_club/club_presence.h"
#include "game/online_club/club_match_app.h"
#include "game/online_club/club_status.h"

// Declared by name alone because the record below holds nothing but pointers to them. Types it
// holds by value, such as Window, ClubIcons and ClubPresence, need their full headers above. A
// source file that looks inside one of these structs has to include that struct's own header.
struct BgConfig;
struct ClubMatchCharacter;
struct ClubMatchRoom;
struct ClubPanels;
struct SpriteManager;
struct SpriteSystem;
struct TextSpriteManager;
struct ChoiceMenu;
struct ListMenu;
struct StringList;
struct FriendRoster;
struct MessageLoader;
struct String;
struct StringTemplate;
struct SysTask;
struct WaitIcon;

inline constexpr u32 CLUB_PULSE_ROWS = 21;
inline constexpr u8 CLUB_NO_PRINTER = 8;
// club_panels.cpp loads its texts from a bank of the same number, 674, through its own constant,
// so a renumbered bank has to be changed in both places.
inline constexpr u32 CLUB_BANK_CLUB = 674;
inline constexpr u32 CLUB_BANK_SYSTEM = 695;

// Held by value in ClubMatchWork, so it lives and dies with that record. Both tables use lines of
// 16 u16 values, 32 bytes each: source has 4 of them (128 bytes) and rows has CLUB_PULSE_ROWS, 21
// (672 bytes).
struct ClubPulse {
    SysTask *task;
    u8 enabled;
    u16 source[4][16];
    u16 rows[CLUB_PULSE_ROWS][16];
    ClubPulseStep step;
};

struct ClubMatchWork {
    FriendRoster *roster;
    SaveData *save;
    ClubVisitArgs *args;
    // Untyped, so it must be cast before a record can be reached; ClubMatch_OwnRecord hands out a
    // typed ClubStatusRecord instead.
    void *statusTable;
    // This array and the three after it have one entry per friend and equal lengths, so one index
    // serves all four, and present can be compared with previousPresent entry by entry.
    u8 present[CLUB_STATUS_FRIENDS];
    u8 previousPresent[CLUB_STATUS_FRIENDS];
    s32 lastStatus[CLUB_STATUS_FRIENDS];
    s32 lastVoice[CLUB_STATUS_FRIENDS];
    u32 usedSlots;

    BgConfig *bg;
    StringTemplate *words;
    MessageLoader *clubBank;
    MessageLoader *systemBank;
    String *message;
    String *formatted;
    String *shortText;
    u8 printerId;
    ChoiceMenu *yesNo;
    WaitIcon *waitIcon;

    Window messageBox;
    Window statusLine;
    Window statusFrame;
    Window systemWindow;
    Window titleWindow;

    u32 state;
    s32 result;
    s32 entryKind;
    s32 countdown;
    u8 newIdentity;
    s32 connectingFriend;

    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    TextSpriteManager *textSprites;
    ClubIcons icons;
    u8 iconsLoaded;
    ClubMatchRoom *room;
    // Sized by CLUB_STATUS_TABLE_RECORDS, not by CLUB_STATUS_FRIENDS like the arrays at the top of
    // the record, so take the loop bound from the array that is being walked.
    ClubMatchCharacter *characters[CLUB_STATUS_TABLE_RECORDS];
    ClubPanels *panels;
    ClubPresence presence;
    ClubPulse pulse;
    u8 resetBrightness;
    u8 roomLocked;

    // The room's activities.
    s32 callTimer;
    u8 repeat;
    u32 talkStatus;
    u8 talkVoice;
    // Subtract one before indexing a zero-based roster array: 5 stands for roster index 4. No
    // roster friend gives 0.
    s32 talkIndex; // roster index + 1
    ListMenu *list;
    StringList *listItems;
    Window menuWindow;
    u8 openMenu;       // the menu kind shown (activity, single, double, minigames)
    // Has room for exactly the four kinds listed at openMenu, so a fifth kind needs a longer array
    // here or its row would be written past the end.
    u16 menuRows[4];   // each menu's last cursor row
};

const ClubMatchCalls *ClubMatch_Calls();
u32 ClubMatch_Heap();

void ClubMatch_ShowMessage(ClubMatchWork *work, u32 entry, u32 systemBank);
void ClubMatch_ShowSystemMessage(ClubMatchWork *work, u32 entry);
void ClubMatch_CloseMessage(ClubMatchWork *work);
void ClubMatch_CloseSystemWindow(ClubMatchWork *work);
bool ClubMatch_IsPrinting(ClubMatchWork *work);
void ClubMatch_AddWaitIcon(ClubMatchWork *work);
void ClubMatch_SetFriendNameSlot(ClubMatchWork *work, s32 index);
void ClubMatch_DrawTitle(ClubMatchWork *work);
// The 4 in the parameter is not enforced, since C++ passes a plain pointer here; the caller must
// supply at least four entries.
void ClubMatch_SetPriorities(const u8 priorities[4]);

ClubStatusRecord *ClubMatch_OwnRecord(ClubMatchWork *work);
u32 ClubMatch_GetEffectiveStatus(ClubMatchWork *work, const ClubStatusRecord *record);
void ClubMatch_SetOwnStatus(ClubMatchWork *work, u32 code);
void ClubMatch_ApplyOwnStatus(ClubMatchWork *work, u32 code);
void ClubMatch_PublishOwnStatus(ClubMatchWork *work);
void ClubMatch_FillOwnStatus(ClubMatchWork *work, u32 code);
void ClubMatch_ResetVoiceActive(ClubMatchWork *work);
void ClubMatch_PlayClubMusic();
u32 ClubMatch_ReturnToRoom(ClubMatchWork *work);
u32 ClubMatch_BuildPresentList(ClubMatchWork *work);
void ClubMatch_HandleOnlineError(ClubMatchWork *work);
void ClubMatch_StartWipe(u32 type);
// While locked the room ignores the player's movement keys; a second
// lock does nothing, and unlocking a locked room closes the message.
void ClubMatch_LockRoom(ClubMatchWork *work, u32 showMessage);
void ClubMatch_UnlockRoom(ClubMatchWork *work);

void ClubMatch_LoadMainGraphics(ClubMatchWork *work);
void ClubPulse_Enable(ClubMatchWork *work, bool on);

// The room's states (club_match_room_states.cpp); a menu left open goes
// with the application.
void ClubRoom_CloseMenu(ClubMatchWork *work);
void ClubMatch_DrawOwnStatus(ClubMatchWork *work);
// The running application's work for tests that look at its screens (null
// when none runs).
const ClubMatchWork *ClubMatchApp_GetWork();
// These functions share one signature because each has to fit ClubMatchState; changing the
// parameters of one breaks its use through that type. The trailing numbers do not follow the order
// of declaration: 61 and 62 stand between 28 and 27.
s32 ClubRoom_Step(ClubMatchWork *work, s32 subState);           // 19
s32 ClubRoom_AfterVoiceToggle(ClubMatchWork *work, s32 subState); // 20
s32 ClubRoom_Calling(ClubMatchWork *work, s32 subState);        // 21
s32 ClubRoom_BeingCalled(ClubMatchWork *work, s32 subState);    // 22
s32 ClubRoom_Answered(ClubMatchWork *work, s32 subState);       // 23
s32 ClubRoom_VoiceChat(ClubMatchWork *work, s32 subState);      // 24
s32 ClubRoom_AskHangUp(ClubMatchWork *work, s32 subState);      // 25
s32 ClubRoom_AnswerHangUp(ClubMatchWork *work, s32 subState);   // 26
s32 ClubRoom_AfterPartnerLeft(ClubMatchWork *work, s32 subState); // 28
s32 ClubRoom_AskAgain(ClubMatchWork *work, s32 subState);       // 61
s32 ClubRoom_AnswerAgain(ClubMatchWork *work, s32 subState);    // 62
s32 ClubRoom_MessageRestart(ClubMatchWork *work, s32 subState); // 27
s32 ClubRoom_MessageBack(ClubMatchWork *work, s32 subState);    // 29
s32 ClubRoom_OpenActivities(ClubMatchWork *work, s32 subState); // 36
s32 ClubRoom_Activities(ClubMatchWork *work, s32 subState);     // 37
s32 ClubRoom_SubMenu(ClubMatchWork *work, s32 subState);        // 38
s32 ClubRoom_AskCancel(ClubMatchWork *work, s32 subState);      // 39
s32 ClubRoom_OpenCancel(ClubMatchWork *work, s32 subState);     // 40
s32 ClubRoom_AnswerCancel(ClubMatchWork *work, s32 subState);   // 41
s32 ClubRoom_Talk(ClubMatchWork *work, s32 subState);           // 42
s32 ClubRoom_OpenJoinMenu(ClubMatchWork *work, s32 subState);   // 43
s32 ClubRoom_JoinMenu(ClubMatchWork *work, s32 subState);       // 44
s32 ClubRoom_AskVoice(ClubMatchWork *work, s32 subState);       // 63
s32 ClubRoom_AnswerVoice(ClubMatchWork *work, s32 subState);    // 64
s32 ClubRoom_Joining(ClubMatchWork *work, s32 subState);        // 45
s32 ClubRoom_FriendConnected(ClubMatchWork *work, s32 subState); // 48
s32 ClubRoom_Handshake13(ClubMatchWork *work, s32 subState);    // 49
s32 ClubRoom_Handshake14(ClubMatchWork *work, s32 subState);    // 50
s32 ClubRoom_HandshakeShared(ClubMatchWork *work, s32 subState); // 51
s32 ClubRoom_Handshake15(ClubMatchWork *work, s32 subState);    // 52
s32 ClubRoom_Handshake18(ClubMatchWork *work, s32 subState);    // 53
s32 ClubRoom_GroupRecruited(ClubMatchWork *work, s32 subState); // 68
s32 ClubRoom_TimedOut(ClubMatchWork *work, s32 subState);       // 70

using ClubMatchState = s32 (*)(ClubMatchWork *work, s32 subState);
// A const object at namespace scope is private to its source file in C++ unless declared extern,
// so the defining file must see this line for the table to be shared. Entries left out of the
// initialiser would be null function pointers.
extern const ClubMatchState kClubMatchStates[CLUB_MATCH_STATES];
