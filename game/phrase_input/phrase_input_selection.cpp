/*
 * Turns key and touch input into cursor steps and picks on two screens: a panel of word groups or
 * letters, and the two-column word list it opens. Each frame the active handler changes the
 * application's cursors first and then starts a display command, because the display reads that
 * state back through the queries here. Handlers keep a small state number: 0 takes input, the
 * others wait for the display. Leaving a screen stores the next handler and switches to it once
 * the display is idle. Panel steps look up neighbour tables, while list steps are computed from a
 * scrolling window over the word count.
 */
#include "game/phrase_input/phrase_input.h"

#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_input_screens.h"
#include "game/phrase_input/phrase_word_table.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"

namespace {

// These belong together: five rows of two words make the ten visible words, and a page is one full
// window. The literal 4 in PhraseListCursor_PageDown is kPageRows less one and has to follow any
// change.
constexpr u32 kVisibleRows = 5;
constexpr u32 kVisibleWords = 10;
constexpr u32 kPageRows = 5;

// Group grid neighbours: Up, Down, Left, Right.
constexpr u16 B = PHRASE_PANEL_BACK;
// Left and Right wrap inside a row of three, so cell 0 goes left to 2. Up from the top row and
// Down from the bottom row both lead to the back button.
constexpr u16 kGroupGrid[PHRASE_GROUP_COUNT][4] = {
    { B, 3, 2, 1 }, { B, 4, 0, 2 }, { B, 5, 1, 0 },
    { 0, 6, 5, 4 }, { 1, 7, 3, 5 }, { 2, 8, 4, 3 },
    { 3, 9, 8, 7 }, { 4, 10, 6, 8 }, { 5, 11, 7, 6 },
    { 6, B, 11, 10 }, { 7, B, 9, 11 }, { 8, B, 10, 9 },
};

// Letter grid: Up, Down, Left, Right, Down from back, Up from back.
constexpr u16 kLetterGrid[PHRASE_LETTER_COUNT][6] = {
    { B, 10, 9, 1, 0, 20 }, { B, 11, 0, 2, 1, 21 }, { B, 12, 1, 3, 2, 22 }, { B, 13, 2, 4, 3, 23 },
    { B, 14, 3, 5, 4, 24 }, { B, 15, 4, 6, 5, 25 }, { B, 16, 5, 7, 6, 16 }, { B, 17, 6, 8, 7, 17 },
    { B, 18, 7, 9, 8, 18 }, { B, 19, 8, 0, 9, 26 }, { 0, 20, 19, 11, 0, 20 }, { 1, 21, 10, 12, 1, 21 },
    { 2, 22, 11, 13, 2, 22 }, { 3, 23, 12, 14, 3, 23 }, { 4, 24, 13, 15, 4, 24 }, { 5, 25, 14, 16, 5, 25 },
    { 6, B, 15, 17, 6, 16 }, { 7, B, 16, 18, 7, 17 }, { 8, B, 17, 19, 8, 18 }, { 9, 26, 18, 10, 9, 26 },
    { 10, B, 26, 21, 0, 20 }, { 11, B, 20, 22, 1, 21 }, { 12, B, 21, 23, 2, 22 }, { 13, B, 22, 24, 3, 23 },
    { 14, B, 23, 25, 4, 24 }, { 15, B, 24, 26, 5, 25 }, { 19, B, 25, 20, 9, 26 },
};

// Values are column numbers in the grid tables, so their order must match the rows. The last two
// exist only in kLetterGrid; indexing kGroupGrid with them would read past its four columns.
enum Direction : u32 { UP, DOWN, LEFT, RIGHT, DOWN_FROM_BACK, UP_FROM_BACK };

// Each letter cell's character and its place in the letters window.
struct LetterCell {
    u16 character;
    u8 x, y;
};
// Cells step 16 pixels across and down. Cell 26 is the exception: it sits at x 172, under cells 9
// and 19 and apart from 25, which is why kLetterGrid links it vertically with 19.
constexpr LetterCell kLetterCells[PHRASE_LETTER_COUNT] = {
    { 299, 28, 12 }, { 300, 44, 12 }, { 301, 60, 12 }, { 302, 76, 12 }, { 303, 92, 12 }, { 304, 108, 12 },
    { 305, 124, 12 }, { 306, 140, 12 }, { 307, 156, 12 }, { 308, 172, 12 }, { 309, 28, 28 }, { 310, 44, 28 },
    { 311, 60, 28 }, { 312, 76, 28 }, { 313, 92, 28 }, { 314, 108, 28 }, { 315, 124, 28 }, { 316, 140, 28 },
    { 317, 156, 28 }, { 318, 172, 28 }, { 319, 28, 44 }, { 320, 44, 44 }, { 321, 60, 44 }, { 322, 76, 44 },
    { 323, 92, 44 }, { 324, 108, 44 }, { 427, 172, 44 },
};

void PlayMove()
{
    Sound_PlayEffect(PHRASE_SOUND_MOVE);
}

void Command(PhraseInputApp *app, u32 id)
{
    PhraseInputDisplay_StartCommand(app->display, id);
}

bool Idle(const PhraseInputApp *app)
{
    return PhraseInputDisplay_IsIdle(app->display) != 0;
}

// The cell must be a group or letter, not the back button; both callers test for that first.
u32 CountOf(const PhraseInputApp *app, u32 cell)
{
    return app->listMode == 0 ? PhraseWordTable_GetGroupCount(app->table, cell)
                              : PhraseWordTable_GetLetterCount(app->table, cell);
}

void BackToPanel(PhraseInputApp *app, s32 *state)
{
    PlayMove();
    Command(app, PHRASE_CMD_CLOSE_PANEL);
    app->nextHandler = PhraseInput_HandleMode;
    *state = 1;
}

void OpenList(PhraseInputApp *app, s32 *state)
{
    // An empty list only plays a sound. The state stays 0, so the panel keeps taking input.
    if (PhraseInput_CurrentListHasWords(app) == 0) {
        Sound_PlayEffect(PHRASE_SOUND_EMPTY);
        return;
    }
    PlayMove();
    // The cursor is reset before the command starts, so the list opens on its first word with the
    // scroll limit of the newly chosen group or letter.
    PhraseListCursor_Init(&app->listCursor, PhraseInput_GetCurrentListCount(app));
    app->nextHandler = PhraseInput_HandleWordList;
    Command(app, PHRASE_CMD_OPEN_LIST);
    *state = 1;
}

u32 RunListKeys(PhraseInputApp *app)
{
    // A touched page button wins over the keys, so at most one list step happens in a frame.
    if (app->touchedButton == 2) {
        return PhraseListCursor_PageUp(&app->listCursor);
    }
    if (app->touchedButton == 3) {
        return PhraseListCursor_PageDown(&app->listCursor);
    }
    return PhraseListCursor_Move(&app->listCursor, app->repeatKeys);
}

} // namespace

// State 0 takes input, 1 waits for the display to go idle before handing over to nextHandler, and
// 2 waits for the group/letter switch to finish. A switch outranks B, B outranks A, and the cursor
// moves only when none of them applies.
s32 PhraseInput_HandlePanel(PhraseInputApp *app, s32 *state)
{
    switch (*state) {
    case 0: {
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_MOVE_LIST) == 0) {
            break;
        }
        const u32 keys = app->newKeys;
        if (PhraseInput_ShouldSwitchList(app)) {
            Sound_PlayEffect(PHRASE_SOUND_SWITCH);
            // The mode flips between 0 and 1. The cursor returns to cell 0 because a cell number
            // means something else in the other grid: 20 is a letter but lies beyond the twelve
            // groups.
            app->listMode ^= 1;
            app->panelCursor = 0;
            Command(app, PHRASE_CMD_SWITCH_OPEN);
            *state = 2;
        } else if ((keys & INPUT_KEY_B) != 0) {
            BackToPanel(app, state);
        } else if ((keys & INPUT_KEY_A) != 0) {
            if (app->panelCursor == PHRASE_PANEL_BACK) {
                BackToPanel(app, state);
            } else {
                OpenList(app, state);
            }
        } else if (PhraseInput_MovePanelCursor(app) != 0) {
            PlayMove();
            Command(app, PHRASE_CMD_MOVE_PANEL);
        }
        break;
    }
    case 1:
        if (Idle(app)) {
            PhraseInput_SetHandler(app, app->nextHandler);
        }
        break;
    default:
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_SWITCH_OPEN) != 0) {
            *state = 0;
        }
        break;
    }
    return 0;
}

// State 0 takes input, 1 and 2 wait for a scroll, and 3 waits for an idle display before changing
// handler. A switch or a B press goes back to the panel; B keeps panelCursor, so the panel returns
// on the cell that opened this list.
s32 PhraseInput_HandleWordList(PhraseInputApp *app, s32 *state)
{
    switch (*state) {
    case 0: {
        if (PhraseInput_ShouldSwitchList(app)) {
            Sound_PlayEffect(PHRASE_SOUND_SWITCH);
            app->panelCursor = 0;
            app->listMode ^= 1;
            Command(app, PHRASE_CMD_LIST_TO_PANEL);
            app->nextHandler = PhraseInput_HandlePanel;
            *state = 3;
            break;
        }
        // A successful step ends the frame's work, so A or B pressed in the same frame is dropped.
        // A blocked step falls through and still lets them act.
        const u32 result = RunListKeys(app);
        if (result == PHRASE_LIST_MOVED) {
            PlayMove();
            Command(app, PHRASE_CMD_MOVE_LIST);
            break;
        }
        if (result == PHRASE_LIST_SCROLLED || result == PHRASE_LIST_SCROLLED_TO_LEFT) {
            PlayMove();
            Command(app, PHRASE_CMD_SCROLL_LIST);
            *state = result == PHRASE_LIST_SCROLLED ? 1 : 2;
            break;
        }
        if ((app->newKeys & INPUT_KEY_B) != 0) {
            PlayMove();
            Command(app, PHRASE_CMD_LIST_TO_PANEL);
            app->nextHandler = PhraseInput_HandlePanel;
            *state = 3;
        } else if ((app->newKeys & INPUT_KEY_A) != 0) {
            PlayMove();
            // The word is stored before nextHandler and the command are set, while panelCursor,
            // listMode and listCursor still identify it.
            PhraseInput_PutSelectedWord(app);
            app->nextHandler = PhraseInput_HandleMode;
            Command(app, PHRASE_CMD_WORD_PLACED);
            *state = 3;
        }
        break;
    }
    case 1:
    case 2:
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_SCROLL_LIST) != 0) {
            // State 2 means the scroll also pushed the cursor to the left column. The extra move
            // command follows the scroll so that the drawn cursor catches up with the new column.
            if (*state == 2) {
                Command(app, PHRASE_CMD_MOVE_LIST);
            }
            *state = 0;
        }
        break;
    default:
        if (Idle(app)) {
            PhraseInput_SetHandler(app, app->nextHandler);
        }
        break;
    }
    return 0;
}

u32 PhraseInput_CurrentListHasWords(const PhraseInputApp *app)
{
    // The back test comes first and keeps the back value from being used as a group or letter
    // number.
    return app->panelCursor != PHRASE_PANEL_BACK && CountOf(app, app->panelCursor) != 0 ? 1 : 0;
}

u32 PhraseInput_MovePanelCursor(PhraseInputApp *app)
{
    return app->listMode == 0 ? PhraseInput_MoveGroupCursor(app) : PhraseInput_MoveLetterCursor(app);
}

// Returns 1 if the cursor moved. With several keys held, the first in the order Up, Down, Left,
// Right decides.
u32 PhraseInput_MoveGroupCursor(PhraseInputApp *app)
{
    const u32 keys = app->repeatKeys;
    if (app->panelCursor == PHRASE_PANEL_BACK) {
        // The back button remembers the column it was reached from. Leaving cell 10 downwards
        // gives column 1, so Down again wraps to cell 1 and Up returns to cell 10. Left and Right
        // do nothing there.
        const u16 column = static_cast<u16>(app->previousPanelCursor % 3);
        if ((keys & INPUT_KEY_UP) != 0) {
            app->panelCursor = static_cast<u16>(column + 9);
            return 1;
        }
        if ((keys & INPUT_KEY_DOWN) != 0) {
            app->panelCursor = column;
            return 1;
        }
        return 0;
    }
    // Keeps the table lookup below in range; a value past the last group restarts at cell 0.
    if (app->panelCursor >= PHRASE_GROUP_COUNT) {
        app->panelCursor = 0;
    }
    u32 direction;
    if ((keys & INPUT_KEY_UP) != 0) {
        direction = UP;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        direction = DOWN;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        direction = LEFT;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        direction = RIGHT;
    } else {
        return 0;
    }
    // Saved on every step, not just on the way to the back button, so it holds the cell last left
    // whenever the cursor arrives there.
    app->previousPanelCursor = app->panelCursor;
    app->panelCursor = kGroupGrid[app->panelCursor][direction];
    return 1;
}

// Works like the group version, but the way out of the back button comes from the table, since the
// bottom row has gaps. After leaving cell 16, Up returns to 16 because nothing lies below it;
// after cell 6, Up also gives 16.
u32 PhraseInput_MoveLetterCursor(PhraseInputApp *app)
{
    const u32 keys = app->repeatKeys;
    if (app->panelCursor == PHRASE_PANEL_BACK) {
        // An out-of-range previous cell counts as cell 0, so the lookups stay inside the table.
        const u16 previous = app->previousPanelCursor < PHRASE_LETTER_COUNT ? app->previousPanelCursor : 0;
        if ((keys & INPUT_KEY_UP) != 0) {
            app->panelCursor = kLetterGrid[previous][UP_FROM_BACK];
            return 1;
        }
        if ((keys & INPUT_KEY_DOWN) != 0) {
            app->panelCursor = kLetterGrid[previous][DOWN_FROM_BACK];
            return 1;
        }
        return 0;
    }
    if (app->panelCursor >= PHRASE_LETTER_COUNT) {
        app->panelCursor = 0;
    }
    u32 direction;
    if ((keys & INPUT_KEY_UP) != 0) {
        direction = UP;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        direction = DOWN;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        direction = RIGHT;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        direction = LEFT;
    } else {
        return 0;
    }
    app->previousPanelCursor = app->panelCursor;
    app->panelCursor = kLetterGrid[app->panelCursor][direction];
    return 1;
}

void PhraseInput_PutSelectedWord(PhraseInputApp *app)
{
    // The index counts from the start of the whole list, not from the top of the visible window.
    const u32 index = PhraseListCursor_GetWordIndex(&app->listCursor);
    u16 word;
    if (app->listMode == 1) {
        const s32 letterWord = PhraseWordTable_GetLetterWord(app->table, app->panelCursor, index);
        // A negative result means no word and becomes PHRASE_WORD_NONE; casting it directly would
        // make it look like a large word number.
        word = letterWord < 0 ? PHRASE_WORD_NONE : static_cast<u16>(letterWord);
    } else {
        word = PhraseWordTable_GetGroupWord(app->table, app->panelCursor, index);
    }
    if (app->mode == PHRASE_INPUT_SENTENCE) {
        Sentence_SetWord(&app->sentence, app->slot, word);
    } else if (app->mode == PHRASE_INPUT_TWO_WORDS) {
        // A slot beyond the array falls back to the first word.
        app->words[app->slot < SENTENCE_WORD_COUNT ? app->slot : 0] = word;
    } else {
        app->words[0] = word;
    }
}

u32 PhraseInput_GetCurrentListCount(const PhraseInputApp *app)
{
    return app->panelCursor == PHRASE_PANEL_BACK ? 0 : CountOf(app, app->panelCursor);
}

void PhraseInput_GetListWordText(const PhraseInputApp *app, u32 n, String *string)
{
    if (app->listMode == 1) {
        PhraseWordTable_GetLetterWordText(app->table, app->panelCursor, n, string);
    } else {
        PhraseWordTable_GetGroupWordText(app->table, app->panelCursor, n, string);
    }
}

u32 PhraseInput_GetListScreenIndex(const PhraseInputApp *app)
{
    return PhraseListCursor_GetScreenIndex(&app->listCursor);
}

// Signed rows of the latest scroll, positive downwards. Plain moves leave it untouched, so it is
// meaningful only just after a scrolled result.
s32 PhraseInput_GetListScroll(const PhraseInputApp *app)
{
    return app->listCursor.scroll;
}

u32 PhraseInput_IsListScrolled(const PhraseInputApp *app)
{
    return app->listCursor.topRow != 0 ? 1 : 0;
}

// False from the start for lists of ten words or fewer, where lastTopRow is 0.
u32 PhraseInput_CanListScrollDown(const PhraseInputApp *app)
{
    return app->listCursor.topRow < app->listCursor.lastTopRow ? 1 : 0;
}

void PhraseListCursor_Init(PhraseListCursor *cursor, u32 count)
{
    cursor->topRow = 0;
    cursor->column = 0;
    cursor->screenRow = 0;
    cursor->scroll = 0;
    cursor->count = static_cast<u16>(count);
    // The last top row that still fills the window, with an odd word taking a row of its own. For
    // 13 words: (13 - 10) / 2 + 1 = 2, so rows 2 to 6 show and row 6 holds word 12 alone.
    cursor->lastTopRow = count <= kVisibleWords ? 0 : static_cast<u16>((count - kVisibleWords) / 2 + count % 2);
}

// Two words per row: topRow 2, screenRow 3 and column 1 give 4 + 6 + 1 = 11. Steps test this index
// against count to see whether a word exists there.
u32 PhraseListCursor_GetWordIndex(const PhraseListCursor *cursor)
{
    return cursor->topRow * 2u + cursor->screenRow * 2u + cursor->column;
}

u32 PhraseListCursor_GetScreenIndex(const PhraseListCursor *cursor)
{
    return cursor->screenRow * 2u + cursor->column;
}

// Tries one step and reports how the view must change. Down moves inside the window first and
// scrolls only from its bottom row; Up does the reverse from the top row. A blocked step leaves
// the cursor as it was.
u32 PhraseListCursor_Move(PhraseListCursor *cursor, u32 repeatKeys)
{
    if ((repeatKeys & INPUT_KEY_DOWN) != 0) {
        if (cursor->screenRow < kVisibleRows - 1) {
            cursor->screenRow++;
            const u32 index = PhraseListCursor_GetWordIndex(cursor);
            if (index < cursor->count) {
                return PHRASE_LIST_MOVED;
            }
            // The row below holds a single word on the left, so the cursor slides over to it. With
            // 7 words, Down from word 5 gives index 7, which equals count and is odd, and the
            // cursor lands on word 6. Any other index past the end is undone below.
            if (index == cursor->count && index % 2 == 1) {
                cursor->column = 0;
                return PHRASE_LIST_MOVED;
            }
            cursor->screenRow--;
            return PHRASE_LIST_BLOCKED;
        }
        if (cursor->topRow < cursor->lastTopRow) {
            cursor->scroll = 1;
            cursor->topRow++;
            if (PhraseListCursor_GetWordIndex(cursor) < cursor->count) {
                return PHRASE_LIST_SCROLLED;
            }
            // The newly shown last row has no right word. With 11 words, scrolling from row 4,
            // column 1 gives index 1 * 2 + 8 + 1 = 11, so the cursor takes word 10.
            cursor->column = 0;
            return PHRASE_LIST_SCROLLED_TO_LEFT;
        }
        return PHRASE_LIST_BLOCKED;
    }
    if ((repeatKeys & INPUT_KEY_UP) != 0) {
        if (cursor->screenRow > 0) {
            // No column check is needed going up: only the last row can be half filled.
            cursor->screenRow--;
            return PHRASE_LIST_MOVED;
        }
        if (cursor->topRow > 0) {
            cursor->scroll = -1;
            cursor->topRow--;
            return PHRASE_LIST_SCROLLED;
        }
        return PHRASE_LIST_BLOCKED;
    }
    if ((repeatKeys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
        // Left and Right are the same toggle, as there are two columns. It is reverted if the
        // right place of a half-filled row is empty.
        cursor->column ^= 1;
        if (PhraseListCursor_GetWordIndex(cursor) < cursor->count) {
            return PHRASE_LIST_MOVED;
        }
        cursor->column ^= 1;
        return PHRASE_LIST_BLOCKED;
    }
    if ((repeatKeys & INPUT_KEY_L) != 0) {
        return PhraseListCursor_PageUp(cursor);
    }
    if ((repeatKeys & INPUT_KEY_R) != 0) {
        return PhraseListCursor_PageDown(cursor);
    }
    return PHRASE_LIST_NOTHING;
}

// Moves the window, not the cursor's place in it. Near the top the scroll is shortened: from
// topRow 3 it is -3, so the distance reported always equals the rows really moved.
u32 PhraseListCursor_PageUp(PhraseListCursor *cursor)
{
    if (cursor->topRow == 0) {
        return PHRASE_LIST_BLOCKED;
    }
    if (cursor->topRow < kPageRows) {
        cursor->scroll = -static_cast<s32>(cursor->topRow);
        cursor->topRow = 0;
    } else {
        cursor->topRow = static_cast<u16>(cursor->topRow - kPageRows);
        cursor->scroll = -static_cast<s32>(kPageRows);
    }
    return PHRASE_LIST_SCROLLED;
}

u32 PhraseListCursor_PageDown(PhraseListCursor *cursor)
{
    if (cursor->topRow >= cursor->lastTopRow) {
        return PHRASE_LIST_BLOCKED;
    }
    // True if at least five rows remain. From topRow 2 with lastTopRow 7 it scrolls 5; with
    // lastTopRow 6 it takes the other branch and scrolls the remaining 4.
    if (cursor->topRow + 4u < cursor->lastTopRow) {
        cursor->scroll = static_cast<s32>(kPageRows);
        cursor->topRow = static_cast<u16>(cursor->topRow + kPageRows);
    } else {
        cursor->scroll = cursor->lastTopRow - cursor->topRow;
        cursor->topRow = cursor->lastTopRow;
    }
    // The cursor keeps its window row, which can now be the half-filled last one. With 13 words,
    // row 4 and column 1 at topRow 2 give index 13, so the column drops to 0 and word 12 is
    // selected.
    if (PhraseListCursor_GetWordIndex(cursor) < cursor->count) {
        return PHRASE_LIST_SCROLLED;
    }
    cursor->column = 0;
    return PHRASE_LIST_SCROLLED_TO_LEFT;
}

u32 LetterGrid_GetCount()
{
    return PHRASE_LETTER_COUNT;
}

u16 LetterGrid_GetCharacter(u32 cell)
{
    return kLetterCells[cell < PHRASE_LETTER_COUNT ? cell : 0].character;
}

void LetterGrid_GetPosition(u32 cell, s32 *x, s32 *y)
{
    const LetterCell &c = kLetterCells[cell < PHRASE_LETTER_COUNT ? cell : 0];
    *x = c.x;
    *y = c.y;
}
