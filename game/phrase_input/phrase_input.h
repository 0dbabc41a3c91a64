#pragma once
// The fixed-phrase input: an application that composes a sentence or picks
// one or two phrase words from group or initial-letter lists, started with a
// PhraseInputArgs (phrase_input_args.h) that it writes the result into when
// the player confirms. The logic lives here; every visible change is a
// numbered display command (phrase_input_display.h).
//
// A starting word or sentence from a save or a peer is checked as it
// enters: a sentence failing Sentence_IsValid starts as an empty one, a
// word past the vocabulary as an empty slot.
//
// Sources: phrase_input_app.cpp (the shell, mode handlers, button bar and
// dialogs), phrase_input_selection.cpp (the panel, the word list and their
// cursors).
#include "game/phrase_input/phrase_input_args.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct PhraseInputDisplay;
struct PhraseWordTable;
struct String;
struct TouchButtons;

inline constexpr u32 PHRASE_INPUT_HEAP = 34;
inline constexpr u32 PHRASE_INPUT_DISPLAY_HEAP = 35;
inline constexpr u32 PHRASE_INPUT_HEAP_SIZE = 0x8000;
inline constexpr u32 PHRASE_INPUT_DISPLAY_HEAP_SIZE = 0x28000;
inline constexpr u16 PHRASE_PANEL_BACK = 254;
inline constexpr u32 PHRASE_TOUCH_NONE = 4;

enum PhraseInputSound : u32 {
    PHRASE_SOUND_MOVE = 1500,
    PHRASE_SOUND_SWITCH = 1508,
    PHRASE_SOUND_EMPTY = 1522,
};

enum PhraseListResult : u32 {
    PHRASE_LIST_NOTHING = 0,
    PHRASE_LIST_MOVED = 1,
    PHRASE_LIST_SCROLLED = 2,
    PHRASE_LIST_SCROLLED_TO_LEFT = 3,
    PHRASE_LIST_BLOCKED = 4,
};

struct PhraseInputApp;
using PhraseInputHandler = s32 (*)(PhraseInputApp *app, s32 *state);

struct PhraseListCursor {
    u16 topRow;
    u16 lastTopRow;
    u16 count;
    u8 column;
    u8 screenRow;
    s32 scroll;
};

struct PhraseTemplateCursor {
    s16 kind;
    s8 templateId;
    u8 templateCount;
};

struct PhraseInputApp {
    PhraseInputArgs *args;
    u32 mode;
    Sentence sentence;
    u16 words[SENTENCE_WORD_COUNT];
    PhraseInputDisplay *display;
    PhraseWordTable *table;
    s32 handlerState;
    PhraseInputHandler handler;
    PhraseInputHandler nextHandler;
    s32 dialogState;
    PhraseInputHandler dialog;
    u16 newKeys;
    u16 repeatKeys;
    u32 touchedButton;
    TouchButtons *touchButtons;
    u16 barCursor;
    u16 slot;
    u16 panelCursor;
    u16 previousPanelCursor;
    PhraseListCursor listCursor;
    PhraseTemplateCursor templateCursor;
    u8 slotCount;
    u8 listMode; // 0 groups, 1 letters
    u8 yesNo[2]; // position, last position
};

extern const ProcessTemplate PhraseInput_ProcessTemplate;

s32 PhraseInput_Init(Process *process, u32 *step);
s32 PhraseInput_Main(Process *process, u32 *step);
s32 PhraseInput_Exit(Process *process, u32 *step);

// The running screen's work record, or null; for the tools that drive it.
const PhraseInputApp *PhraseInput_GetRunning();
// 1 when the display is idle and the handler or dialog in charge reads
// this frame's keys.
u32 PhraseInput_IsWaitingForKeys(const PhraseInputApp *app);

// The queries the display makes.
u32 PhraseInput_GetMode(const PhraseInputApp *app);
u32 PhraseInput_GetPromptIndex(const PhraseInputApp *app);
u32 PhraseInput_GetListMode(const PhraseInputApp *app);
u32 PhraseInput_GetSentenceKind(const PhraseInputApp *app);
u32 PhraseInput_GetTemplateId(const PhraseInputApp *app);
u16 PhraseInput_GetSlotWord(const PhraseInputApp *app, u32 slot);
// The sentence's raw template text (mode 2), or null.
String *PhraseInput_NewTemplateString(const PhraseInputApp *app, u32 heapId);
u32 PhraseInput_GetSlot(const PhraseInputApp *app);
u32 PhraseInput_GetBarCursor(const PhraseInputApp *app);
u32 PhraseInput_GetPanelCursor(const PhraseInputApp *app);
u32 PhraseInput_GetCurrentListCount(const PhraseInputApp *app);
void PhraseInput_GetListWordText(const PhraseInputApp *app, u32 n, String *string);
u32 PhraseInput_GetListScreenIndex(const PhraseInputApp *app);
s32 PhraseInput_GetListScroll(const PhraseInputApp *app);
u32 PhraseInput_IsListScrolled(const PhraseInputApp *app);
u32 PhraseInput_CanListScrollDown(const PhraseInputApp *app);
u32 PhraseInput_GetFrameStyle(const PhraseInputApp *app);
u32 PhraseInput_GetYesNoPosition(const PhraseInputApp *app);

// The handler machinery, shared by the two sources.
void PhraseInput_SetHandler(PhraseInputApp *app, PhraseInputHandler handler);
void PhraseInput_SetDialog(PhraseInputApp *app, PhraseInputHandler dialog);
void PhraseInput_ClearDialog(PhraseInputApp *app);
bool PhraseInput_ShouldSwitchList(const PhraseInputApp *app);
s32 PhraseInput_HandleMode(PhraseInputApp *app, s32 *state);

// Word selection (phrase_input_selection.cpp).
s32 PhraseInput_HandlePanel(PhraseInputApp *app, s32 *state);
s32 PhraseInput_HandleWordList(PhraseInputApp *app, s32 *state);
u32 PhraseInput_CurrentListHasWords(const PhraseInputApp *app);
u32 PhraseInput_MovePanelCursor(PhraseInputApp *app);
u32 PhraseInput_MoveGroupCursor(PhraseInputApp *app);
u32 PhraseInput_MoveLetterCursor(PhraseInputApp *app);
void PhraseInput_PutSelectedWord(PhraseInputApp *app);
void PhraseListCursor_Init(PhraseListCursor *cursor, u32 count);
u32 PhraseListCursor_Move(PhraseListCursor *cursor, u32 repeatKeys);
u32 PhraseListCursor_PageUp(PhraseListCursor *cursor);
u32 PhraseListCursor_PageDown(PhraseListCursor *cursor);
u32 PhraseListCursor_GetWordIndex(const PhraseListCursor *cursor);
u32 PhraseListCursor_GetScreenIndex(const PhraseListCursor *cursor);

void PhraseTemplateCursor_Init(PhraseTemplateCursor *cursor, const Sentence *sentence);
void PhraseTemplateCursor_Next(PhraseTemplateCursor *cursor, Sentence *sentence);
void PhraseTemplateCursor_Prev(PhraseTemplateCursor *cursor, Sentence *sentence);
// Up, Down, A, B on a yes/no cursor: the position, -2 B, -3 moved, -4
// blocked, -1 nothing.
s32 YesNoCursor_HandleKeys(u8 *cursor, u32 newKeys);
