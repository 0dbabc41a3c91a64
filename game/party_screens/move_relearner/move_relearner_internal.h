#pragma once
// The move relearner's work record, shared by its sources and read by tests.
#include "game/party_screens/move_relearner/move_relearner.h"
#include "game/graphics/bg/window.h"
#include "game/party_screens/summary/summary_screen.h"

struct ChoiceMenu;
struct MessageLoader;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;

inline constexpr u32 MOVE_RELEARNER_HEAP = 67;
inline constexpr u32 MOVE_RELEARNER_ROWS = 7;
// The list entry count is 8-bit: longer lists show their first moves.
inline constexpr u32 MOVE_RELEARNER_MAX_MOVES = 254;
inline constexpr u32 MOVE_RELEARNER_SCAN_LIMIT = 256;
inline constexpr u16 MOVE_RELEARNER_NO_ICON = 0xFFFF;
inline constexpr u32 MOVE_RELEARNER_CONTEST_ICON_BASE = 18;
inline constexpr u32 MOVE_RELEARNER_HEARTS = 6;
inline constexpr u32 MOVE_RELEARNER_LOG = 32;
inline constexpr u32 MOVE_RELEARNER_GRAPHICS_ARCHIVE = 113;
inline constexpr u32 MOVE_RELEARNER_TEXT_BANK = 645;
inline constexpr u32 MOVE_RELEARNER_MOVE_TEXT_BANK = 646;
inline constexpr u32 MOVE_RELEARNER_WINDOWS = 14;
inline constexpr u32 MOVE_RELEARNER_SPRITES = 13;
inline constexpr u8 MOVE_RELEARNER_NO_PRINTER = 0xFF;
// Layer 2's heart tiles, empty and full.
inline constexpr u16 MOVE_RELEARNER_HEART_EMPTY = 18;
inline constexpr u16 MOVE_RELEARNER_HEART_FULL = 14;

enum MoveRelearnerWindow : u32 {
    RELEARNER_WINDOW_BATTLE_HEADING = 0,
    RELEARNER_WINDOW_CONTEST_HEADING = 1,
    RELEARNER_WINDOW_LABEL_POWER_ROW = 2,
    RELEARNER_WINDOW_LABEL_ROW_2 = 3,
    RELEARNER_WINDOW_LABEL_ROW_4 = 4,
    RELEARNER_WINDOW_LABEL_ROW_6 = 5,
    RELEARNER_WINDOW_CONTEST_LABEL = 6,
    RELEARNER_WINDOW_POWER = 7,
    RELEARNER_WINDOW_ACCURACY = 8,
    RELEARNER_WINDOW_PP = 9,
    RELEARNER_WINDOW_BATTLE_TEXT = 10,
    RELEARNER_WINDOW_CONTEST_TEXT = 11,
    RELEARNER_WINDOW_MESSAGE = 12,
    RELEARNER_WINDOW_LIST = 13,
};

enum MoveRelearnerSprite : u32 {
    RELEARNER_SPRITE_PAGE_LEFT = 0,
    RELEARNER_SPRITE_PAGE_RIGHT = 1,
    RELEARNER_SPRITE_LIST_UP = 2,
    RELEARNER_SPRITE_LIST_DOWN = 3,
    RELEARNER_SPRITE_CURSOR = 4,
    RELEARNER_SPRITE_CATEGORY = 5,
    RELEARNER_SPRITE_FIRST_ROW = 6,
};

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

    // The screen (move_relearner_screen.cpp); null while torn down.
    BgConfig *bgConfig;
    Window windows[MOVE_RELEARNER_WINDOWS];
    MessageLoader *texts;
    MessageLoader *moveNames;
    MessageLoader *moveTexts;
    MessageLoader *contestTexts;
    StringTemplate *stringTemplate;
    String *work;
    ChoiceMenu *yesNo;
    u8 printer;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *sprites[MOVE_RELEARNER_SPRITES];
    u16 loadedIcons[MOVE_RELEARNER_ROWS]; // the icon whose tiles each row sprite holds
    u16 loadedCategory;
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

// The screen (move_relearner_screen.cpp): every drawing follows the
// record's state, so the relearner runs the same without its data.
void MoveRelearnerScreen_Setup(MoveRelearner *relearner);
void MoveRelearnerScreen_Teardown(MoveRelearner *relearner);
// The details windows, hearts and category icon of the highlighted entry.
void MoveRelearnerScreen_DrawPage(MoveRelearner *relearner);
void MoveRelearnerScreen_DrawList(MoveRelearner *relearner);
// Kind 0 at once, the others at the player's text speed.
void MoveRelearnerScreen_PrintMessage(MoveRelearner *relearner, u8 kind);
bool MoveRelearnerScreen_MessageDone(const MoveRelearner *relearner);
void MoveRelearnerScreen_OpenYesNo(MoveRelearner *relearner);
// 0 yes, 1 no, -1 undecided; the menu is gone once answered.
s32 MoveRelearnerScreen_ProcessYesNo(MoveRelearner *relearner);
// Sprites follow the record: positions, palettes, icons, shown or hidden.
void MoveRelearnerScreen_UpdateSprites(MoveRelearner *relearner, bool animate);

// A test's view of a running relearner (null when the process is another).
MoveRelearner *MoveRelearner_FromProcess(Process *process);
// Registered by port/: the appeal of a contest effect in tenths of hearts.
void MoveRelearner_RegisterAppeal(u32 (*getAppeal)(u32 effect));
// Registered by port/: the bank 210 entry describing a contest effect.
void MoveRelearner_RegisterContestText(u32 (*getDescriptionId)(u32 effect));
u32 MoveRelearner_ContestText(u32 effect);
