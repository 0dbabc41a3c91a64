#pragma once
// The request commands ask whoever answers a battler for a decision. Each
// of 14-19 and 43 copies its payload into a request record on heap 5 and
// starts the battler's handler for it (battler_input_controllers.h, the
// forget-move task for 43) as a task of priority 0; the handler replies,
// acknowledges and frees the record. 37 prints its message and waits on the
// process whose player answers, replies 1 at once for the AI, and for
// another process replies only outside a link battle; it acknowledges in
// every case. The menu commands (40, 47, 52, 53) act on the bottom-screen
// menu and the party lineup, 40 and 47 only where this process's player
// answers; all four acknowledge at once.
//
// The playback reports stop a playback whose recording does not fit its
// requests (kind 1) or is used up (kind 2); only the first report of a
// battle has an effect, and the controller then goes to its end.
//
// Bounds: request tasks still running when the battle system is freed end
// with it (DisplayRequest_EndAll). A record that heap 5 cannot hold is reported, answered 1 (the
// engine's wait would otherwise never end) and acknowledged. Target entries
// are copied for the battlers there are, at most four. Heap 5; main thread.
//
// Sources: display_request_commands.cpp.
#include "zul/types.h"

struct BattleGauge;
struct BattleSystem;
struct BattleBagArgs;
struct BattlePartyListArgs;
struct BattlerDisplay;
struct Party;
struct SysTask;

inline constexpr u32 BATTLE_REQUEST_PARTY_SLOTS = 6;

// The head of every request record.
struct DisplayRequest {
    BattleSystem *system;
    BattlerDisplay *display;
    u8 command;
    u8 battler;
    u8 state;
};

struct ActionRequest {
    DisplayRequest head;
    u8 battlerType;
    BattleGauge *gauge;
    u8 partySlot;
    u16 hp;
    u16 maxHp;
    u8 hpState;
    u8 unavailableMask;
    u8 ownConditions[BATTLE_REQUEST_PARTY_SLOTS];
    u8 foeConditions[BATTLE_REQUEST_PARTY_SLOTS];
    // Experience progress per own creature; 0 for a fainted one.
    u8 progress[BATTLE_REQUEST_PARTY_SLOTS];
    u16 moves[4];
    u8 pp[4];
    u8 maxPp[4];
    // The player's task: the menu's answer and the demonstration printer.
    s32 result;
    u8 printer;
};

struct MoveRequest {
    DisplayRequest head;
    u8 battlerType;
    BattleGauge *gauge;
    u8 partySlot;
    u16 unusableMask; // bit i: slot i may not be chosen
    u16 moves[4];
    u8 pp[4];
    u8 maxPp[4];
    s32 result;
};

struct TargetRequest {
    DisplayRequest head;
    u8 battlerType;
    BattleGauge *gauge;
    u16 targetMode;
    u8 singleSided; // payload byte 1
    u8 entries[4][8];
    s32 result;
};

// The bag screen's launch record holds the party list's, which holds a
// party of its own; the bag handlers free them innermost first.
struct BattlePartyListLaunch {
    Party *party;
    u8 partyOrder[4][BATTLE_REQUEST_PARTY_SLOTS];
    u8 cursedValues[4]; // battler value 81 of each battler
};

struct BattleBagLaunch {
    u8 partySlots[4];
    BattlePartyListLaunch *partyList;
};

struct BagRequest {
    DisplayRequest head;
    u8 battlerType;
    u8 bothFoes;
    u8 foeHidden;
    u8 foeShielded;
    BattleBagLaunch *bag;
    // The player's task: the bag's and the party list's arguments while
    // the request runs, and its effect sequence's place.
    BattleBagArgs *bagArgs;
    BattlePartyListArgs *listArgs;
    u8 keyCursor;
    u8 printer;
    u8 nextState;
    u8 wait;
};

struct PartyRequest {
    DisplayRequest head;
    u8 requester;
    u8 mode;
    u8 excludedSlot; // 6: none
    u32 trapped;
    u8 absentMask;
    u8 partySlots[4];
    u8 partyOrder[4][BATTLE_REQUEST_PARTY_SLOTS];
    u16 counter;
    // The player's task: the party list's arguments while it is open.
    BattlePartyListArgs *list;
    u8 keyCursor;
};

struct PromptRequest {
    DisplayRequest head;
    BattleGauge *gauge;
    u8 kind;
    u32 messageId;
    u16 menuArgument;
    s32 messageArgument;
    s32 result;
    u8 printer;
};

struct ForgetMoveRequest {
    DisplayRequest head;
    u8 partySlot;
    u16 move;
    BattlePartyListArgs *list;
};

// The handlers' common end: the record (and a bag request's attached
// records) freed and the task removed.
void DisplayRequest_Free(DisplayRequest *request);
void DisplayRequest_End(SysTask *task, DisplayRequest *request);
// Ends the system's request tasks still running (the battle is over).
void DisplayRequest_EndAll(BattleSystem *system);

void BattleDisplay_ChooseActionCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseMoveCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseTargetCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseItemCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChoosePartyMemberCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PromptCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_WaitMessageCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MenuScrollCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_ChooseMoveToForgetCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RestoreMenuCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LineupGraphicsLoadCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_LineupGraphicsUnloadCommand(BattleSystem *system, BattlerDisplay *display);

// Playback reports: kind 1 a recorded choice does not fit its request,
// kind 2 a battler's recording is used up.
void BattleDisplay_ReportBadRecording(BattleSystem *system);
void BattleDisplay_ReportRecordingEnd(BattleSystem *system);
