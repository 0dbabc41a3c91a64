#pragma once
// The move relearner's work record, shared by its sources and read by tests.
#include "game/party_screens/move_relearner.h"
#include "game/party_screens/summary_screen.h"

inline constexpr u32 MOVE_RELEARNER_HEAP = 67;
inline constexpr u32 MOVE_RELEARNER_ROWS = 7;
// The list entry count is 8-bit: longer lists show their first moves.
inline constexpr u32 MOVE_RELEARNER_MAX_MOVES = 254;
inline constexpr u32 MOVE_RELEARNER_SCAN_LIMIT = 256;
inline constexpr u16 MOVE_RELEARNER_NO_ICON = 0xFFFF;
inline constexpr u32 MOVE_RELEARNER_CONTEST_ICON_BASE = 18;
inline constexpr u32 MOVE_RELEARNER_HEARTS = 6;
inline constexpr u32 MOVE_RELEARNER_LOG = 32;

enum MoveRelearnerState : u32 {
    RELEARNER_STATE_WAIT_FADE = 0,
    RELEARNER_STATE_LIST = 1,
    RELEARNER_STATE_WAIT_PRINT = 2,
    RELEARNER_STATE_OPEN_YES_NO = 3,
    RELEARNER_STATE_YES_NO = 4,
    RELEARNER_STATE_TEACH = 5,
    RELEARNER_STATE_LEARNED_AFTER_FORGET = 6,
    RELEARNER_STATE_SUMMARY_RETURN = 7,
    RELEARNER_STATE_CLOSE = 8,
    RELEARNER_STATE_DONE = 9,
    RELEARNER_STATE_CLOSE_FOR_SUMMARY = 10,
    RELEARNER_STATE_START_SUMMARY = 11,
    RELEARNER_STATE_RUN_SUMMARY = 12,
};

enum MoveRelearnerQuestion : u8 {
    RELEARNER_ASK_TEACH = 0,
    RELEARNER_ASK_GIVE_UP = 1,
    RELEARNER_ASK_FORGET_ONE = 2,
    RELEARNER_ASK_GIVE_UP_NEW = 3,
    RELEARNER_ASK_FORGET_THIS = 4,
};

// What the details windows hold for the highlighted entry.
struct MoveRelearnerDetails {
    bool shown;         // false for the closing entry and unknown moves
    bool powerDash;     // entry 33 in place of the power
    bool accuracyDash;  // entry 33 in place of the accuracy
    u16 power;
    u16 accuracy;
    u16 pp;
    u8 category;        // the category icon, shown on the battle page only
    bool categoryShown;
    u8 fullHearts;      // of six, contest page
};

struct MoveRelearnerRow {
    u8 y;
    u16 icon;
    bool shown;
};

struct MoveRelearner {
    MoveRelearnerArgs *args;
    u32 state;
    u32 nextState;
    u8 entryCount; // moves + the closing entry
    u8 questionKind;
    u8 yesNoCursor; // 0 yes, 1 no
    bool yesNoOpen;
    u8 cursorPalette;
    bool pageArrowsShown;
    bool upArrowShown;
    bool downArrowShown;
    MoveRelearnerDetails details;
    MoveRelearnerRow rows[MOVE_RELEARNER_ROWS];
    u32 iconLoads; // row icons whose tiles were replaced
    u8 messages[MOVE_RELEARNER_LOG]; // message kinds printed, oldest first
    u32 messageCount;
    SummaryScreenArgs summaryArgs;
    Process *summary;
};

// The list and the page (move_relearner_list.cpp).
u32 MoveRelearner_CountMoves(const u16 *moves);
// The move at list index, MOVE_RELEARNER_LIST_END for the closing entry.
u16 MoveRelearner_EntryMove(const MoveRelearner *relearner, u32 index);
u16 MoveRelearner_SelectedMove(const MoveRelearner *relearner);
// A move the move table holds.
bool MoveRelearner_IsTeachable(u16 move);
// The details of the highlighted entry; the page also refills the row icons.
void MoveRelearner_DrawDetails(MoveRelearner *relearner);
void MoveRelearner_DrawPage(MoveRelearner *relearner);
void MoveRelearner_FillRowIcons(MoveRelearner *relearner);
// After the list scrolled from oldScroll: one row icon wraps, the rest move.
void MoveRelearner_ScrollRowIcons(MoveRelearner *relearner, u32 oldScroll);
void MoveRelearner_UpdateScrollArrows(MoveRelearner *relearner);
// Up/Down in the list; true when the cursor or the scroll moved.
bool MoveRelearner_MoveCursor(MoveRelearner *relearner, bool down);
u32 MoveRelearner_CountKnownMoves(const CreatureRecord *creature);

// A test's view of a running relearner (null when the process is another).
MoveRelearner *MoveRelearner_FromProcess(Process *process);
// Registered by port/: the appeal of a contest effect in tenths of hearts.
void MoveRelearner_RegisterAppeal(u32 (*getAppeal)(u32 effect));
