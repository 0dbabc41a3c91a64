#pragma once
// The phrase input's display: the logic never draws, it asks for numbered
// commands (0-28) that run as main-list tasks, at most four at once, one
// step a frame, and polls until none (or none of one id) runs. A request
// while four run waits for a free slot and counts as running meanwhile.
// Command 0 sets both screens up and creates the five screen modules
// (phrase_input_screens.h), command 1 wipes out and frees them; the others
// drive the modules and wait for their effects.
//
// Sources: phrase_input_display.cpp.
#include "zul/types.h"

struct BgConfig;
struct PhraseButtonBar;
struct PhraseInputApp;
struct PhraseTopWindow;
struct PhraseTouchPanel;
struct PhraseWordListView;
struct PhraseWordPanel;
struct PhraseWordTable;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

inline constexpr u32 PHRASE_DISPLAY_SLOTS = 4;
inline constexpr u32 PHRASE_DISPLAY_COMMAND_COUNT = 29;
inline constexpr u32 PHRASE_SPRITE_COUNT = 128;

enum PhraseDisplayCommandId : u32 {
    PHRASE_CMD_SETUP = 0,
    PHRASE_CMD_CLOSE = 1,
    PHRASE_CMD_OPEN = 2,
    PHRASE_CMD_REDRAW_SLOTS = 3,
    PHRASE_CMD_ENTER_BAR = 4,
    PHRASE_CMD_LEAVE_BAR = 5,
    PHRASE_CMD_OPEN_PANEL = 6,
    PHRASE_CMD_CLOSE_PANEL = 7,
    PHRASE_CMD_OPEN_LIST = 8,
    PHRASE_CMD_LIST_TO_PANEL = 9,
    PHRASE_CMD_WORD_PLACED = 10,
    PHRASE_CMD_MOVE_SLOT = 12,
    PHRASE_CMD_MOVE_BAR = 13,
    PHRASE_CMD_MOVE_PANEL = 14,
    PHRASE_CMD_MOVE_LIST = 15,
    PHRASE_CMD_SCROLL_LIST = 16,
    PHRASE_CMD_SHOW_PROMPT = 17,
    PHRASE_CMD_CONFIRM_QUESTION = 18,
    PHRASE_CMD_QUIT_QUESTION = 19,
    PHRASE_CMD_INCOMPLETE = 20,
    PHRASE_CMD_MOVE_YES_NO = 21,
    PHRASE_CMD_CLOSE_QUESTION = 22,
    PHRASE_CMD_SWITCH_CLOSED = 23,
    PHRASE_CMD_SWITCH_OPEN = 24,
    PHRASE_CMD_UP_PRESSED = 25,
    PHRASE_CMD_DOWN_PRESSED = 26,
    PHRASE_CMD_UP_NORMAL = 27,
    PHRASE_CMD_DOWN_NORMAL = 28,
};

struct PhraseInputDisplay;

struct PhraseDisplayCommand {
    PhraseInputDisplay *display;
    PhraseInputApp *app;
    PhraseWordTable *table;
    s32 id;
    s32 slot;
    s32 step;
};

struct PhraseInputDisplay {
    SysTask *vblankTask;
    SysTask *commands[PHRASE_DISPLAY_SLOTS];
    PhraseInputApp *app;
    PhraseWordTable *table;
    u32 heapId;
    BgConfig *bgConfig;
    SpriteSystem *sprites;
    SpriteManager *spriteManager;
    u8 ownsVramTransfers;
    u8 spriteSetLoaded[2]; // the upper and lower screens' sprite sets
    u8 waiting[PHRASE_DISPLAY_SLOTS]; // requests for a free slot, in order
    u8 waitingCount;
    u8 slotCount; // word slots of the layout when no top window exists
    PhraseTopWindow *topWindow;
    PhraseButtonBar *buttonBar;
    PhraseWordPanel *wordPanel;
    PhraseWordListView *wordList;
    PhraseTouchPanel *touchPanel;
};

// Null when the heap cannot hold the record.
PhraseInputDisplay *PhraseInputDisplay_New(PhraseInputApp *app, PhraseWordTable *table, u32 heapId);
void PhraseInputDisplay_Free(PhraseInputDisplay *display);
// An id above 28 starts nothing.
void PhraseInputDisplay_StartCommand(PhraseInputDisplay *display, u32 id);
u32 PhraseInputDisplay_IsIdle(const PhraseInputDisplay *display);
u32 PhraseInputDisplay_IsCommandDone(const PhraseInputDisplay *display, u32 id);
// Word slots of the current template as the top window laid them out:
// its placeholders, two at most.
u32 PhraseInputDisplay_GetSlotCount(const PhraseInputDisplay *display);
void PhraseDisplayCommand_Finish(PhraseDisplayCommand *command, SysTask *task);
