// The search's touch panel: main buttons (back, four tabs, search), the
// open tab's page of buttons, the key cursor over both, and the page fade
// when the tab or the types half changes.
#include "game/creature_index/search/index_search.h"

#include "game/creature_index/index_app.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kAllPlanes = 63;
// Means no button. It has to lie above every button count, since the code filters it out with
// plain comparisons such as button < count.
constexpr u32 kNone = INDEX_SEARCH_NONE_TAKEN;
// One grid row for each main button. The page's own cells share these six rows, and rows a page
// does not need are blocked.
constexpr s32 kRows = 6;
constexpr u32 kSubBg2 = 1u << 2;

enum Member : u32 {
    kPanelChars = 29,
    kPanelScreen = 75,
    kButtonChars = 125,
    kButtonPalette = 3,
    kButtonCells = 126,
    kButtonAnims = 124,
    kIconChars = 128,
    kIconCells = 129,
    kIconAnims = 127,
};

// These differ from the ids of the search page, which loads its own sprite set into the same
// drawing.
constexpr s32 kCharsId = 16125;
constexpr s32 kPaletteId = 16003;
constexpr s32 kCellsId = 16126;
constexpr s32 kAnimsId = 16124;
constexpr s32 kIconCharsId = 16128;
constexpr s32 kIconCellsId = 16129;
constexpr s32 kIconAnimsId = 16127;

// Each value serves three times: as index into kMain, as cursor id of the button's cell, and, for
// the tabs, as the page's row plus 1.
enum MainButton : u32 {
    kBack = 0,
    kSortTab = 1,
    kNameTab = 2,
    kTypesTab = 3,
    kShapeTab = 4,
    kSearch = 5,
};

// Touch area, sprite and label of one button. x and y are the middle of the area: an area from y
// 32 to 64 and x 192 to 256 has 224, 48.
struct Button {
    TouchShape shape;
    s32 x;
    s32 y;
    u32 animation;
    s32 label; // -1 none
    // Id of the cursor cell that belongs to this button. It must match what BuildCells assigns and
    // what ButtonOfId turns back.
    u32 cursorId;
};

struct CellPlace {
    s32 x;
    s32 y;
    s32 width;
    s32 height;
};

// Rectangles are top, bottom, left, right. The tabs reach the screen's right edge at 256, which
// does not fit in eight bits and is written 0.
const Button kMain[INDEX_SEARCH_MAIN_BUTTONS] = {
    { { .rect = { 0, 32, 188, 236 } }, 212, 16, 3, -1, 0 },
    { { .rect = { 32, 64, 192, 0 } }, 224, 48, 2, 50, 1 },
    { { .rect = { 64, 96, 192, 0 } }, 224, 80, 2, 47, 2 },
    { { .rect = { 96, 128, 192, 0 } }, 224, 112, 2, 48, 3 },
    { { .rect = { 128, 160, 192, 0 } }, 224, 144, 2, 49, 4 },
    { { .rect = { 160, 192, 172, 252 } }, 212, 176, 1, 51, 5 },
};
// Middle and size of the selection frame on each main button, in button order, because BuildCells
// takes the entry by grid row.
const CellPlace kMainCells[INDEX_SEARCH_MAIN_BUTTONS] = {
    { 212, 16, 28, 16 }, { 224, 48, 44, 16 }, { 224, 80, 44, 16 }, { 224, 112, 44, 16 }, { 224, 144, 44, 16 },
    { 212, 176, 60, 16 },
};

// Page kinds: the types page's halves are kinds 2 and 4.
enum Kind : s32 {
    kSortKind = 0,
    kNameKind = 1,
    kFirstHalf = 2,
    kShapeKind = 3,
    kSecondHalf = 4,
};

// Labels of types 1 to 9 in button order, so button k stands for type k + 1.
constexpr s32 kFirstHalfTypes[9] = { 64, 70, 73, 71, 72, 76, 75, 77, 80 };
// Labels of types 10 to 17, so button k stands for type k + 10.
constexpr s32 kSecondHalfTypes[8] = { 65, 66, 68, 67, 74, 69, 78, 79 };
// The buttons do not follow the shape numbers: button 0 sets shape 13 and button 7 shape 1. The
// last button sets 0, no shape.
constexpr s32 kShapeOfButton[15] = { 13, 4, 12, 9, 8, 3, 10, 1, 6, 11, 14, 2, 5, 7, 0 };
// Animation of the picture on each shape button. The last one has -1 and gets no picture.
constexpr s32 kIconOfButton[15] = { 0, 5, 10, 1, 6, 11, 2, 9, 12, 3, 8, 13, 4, 7, -1 };

// The half counts on the types page alone. Pages other than types are cast directly, so their
// numbers must equal their kinds, and a page outside 0 to 3 is treated as the sort page.
Kind KindOf(s32 page, s32 half)
{
    if (page == INDEX_SEARCH_PAGE_TYPES) {
        return half != 0 ? kSecondHalf : kFirstHalf;
    }
    return page >= 0 && page <= 3 ? static_cast<Kind>(page) : kSortKind;
}

// The page's buttons; the count.
u32 PageButtons(Kind kind, Button *out)
{
    // Places button k in a grid filled row by row. On the sort page, k = 3 falls in row 1, column
    // 1: top 64, bottom 96, left 88, right 168, middle at (128, 80).
    auto grid = [&](u32 k, s32 columns, s32 top, s32 left, s32 width, s32 height, s32 x0, s32 y0, s32 dx) {
        const s32 i = static_cast<s32>(k) / columns;
        const s32 j = static_cast<s32>(k) % columns;
        Button b {};
        b.shape.rect = { static_cast<u8>(top + height * i), static_cast<u8>(top + height * i + height),
            static_cast<u8>(left + dx * j), static_cast<u8>(left + dx * j + width) };
        b.x = x0 + dx * j;
        b.y = y0 + height * i;
        // Ids 0 to 5 belong to the main buttons, so the page's start at 6.
        b.cursorId = k + 6;
        return b;
    };
    switch (kind) {
    case kSortKind:
        for (u32 k = 0; k < 6; k++) {
            out[k] = grid(k, 2, 32, 8, 80, 32, 48, 48, 80);
            out[k].label = 81 + static_cast<s32>(k);
            // This page leaves the first grid row empty, two cells wide, so its ids start two
            // later, at 8.
            out[k].cursorId = k + 8;
        }
        return 6;
    case kNameKind:
        for (u32 k = 0; k < 10; k++) {
            out[k] = grid(k, 2, 0, 8, 80, 32, 48, 16, 80);
            // Button k sets group k + 1, and its label is the entry the main screen shows for that
            // group. The tenth button sets group 0.
            out[k].label = k < 9 ? 54 + static_cast<s32>(k) : 126;
        }
        return 10;
    case kFirstHalf:
        for (u32 k = 0; k < 10; k++) {
            out[k] = grid(k, 2, 0, 8, 80, 32, 48, 16, 80);
            // Nine types, and as the tenth button the one that clears a type through NoneRule.
            out[k].label = k < 9 ? kFirstHalfTypes[k] : 127;
        }
        // The eleventh button turns to the other half. It sits in the bottom row, apart from the
        // grid, with an id of its own.
        out[10] = { { .rect = { 160, 192, 8, 40 } }, 24, 176, 5, -1, 16 };
        return 11;
    case kSecondHalf:
        for (u32 k = 0; k < 9; k++) {
            out[k] = grid(k, 2, 0, 8, 80, 32, 48, 16, 80);
            out[k].label = k < 8 ? kSecondHalfTypes[k] : 127;
        }
        out[8].shape.rect = { 128, 160, 88, 168 };
        out[8].cursorId = 15;
        out[9] = { { .rect = { 160, 192, 8, 40 } }, 24, 176, 4, -1, 16 };
        return 10;
    case kShapeKind:
        for (u32 k = 0; k < 15; k++) {
            out[k] = grid(k, 3, 0, 4, 48, 32, 28, 16, 56);
            // Shape buttons carry no text; MakePage lays a picture over them instead.
            out[k].animation = 6;
            out[k].label = -1;
        }
        return 15;
    }
    return 0;
}

// The grid of a page: its page columns and the main column last.
s32 BuildCells(Kind kind, IndexCursorCell *cells)
{
    // Cells are stored row by row, the main button's cell at the end of each row, so moving right
    // from any page row leads to the main column.
    const s32 pageColumns = kind == kShapeKind ? 3 : 2;
    const s32 columns = pageColumns + 1;
    for (s32 r = 0; r < kRows; r++) {
        for (s32 c = 0; c < pageColumns; c++) {
            IndexCursorCell *cell = &cells[r * columns + c];
            if (kind == kShapeKind) {
                // With three columns the id is 6 + 3r + c, the same number PageButtons gives
                // button 3r + c: row 2, column 1 is id 13, button 7.
                IndexCursorCell_Init(cell, 28 + 56 * c, 16 + 32 * r, 32, 20, 0, 0, 6 + 3 * r + c);
            } else {
                IndexCursorCell_Init(cell, 48 + 80 * c, 16 + 32 * r, 60, 16, 0, 0, 6 + 2 * r + c);
            }
            // Marks the cells with no button behind them: the sort page uses rows 1 to 3, the
            // other pages rows 0 to 4.
            const bool blocked = (kind == kSortKind && (r == 0 || r == 4 || r == 5))
                || (kind != kSortKind && r == 5);
            if (blocked) {
                cell->stopMode = 1;
                cell->verticalMode = 1;
            }
        }
        const CellPlace &m = kMainCells[r];
        IndexCursorCell_Init(&cells[r * columns + pageColumns], m.x, m.y, m.width, m.height, 0, 0, r);
    }
    // The types pages do use row 5, so its cells are set up again after the blocking. Id 16 is the
    // half button; id 17 is a filler that ButtonOfId maps to no button.
    if (kind == kFirstHalf || kind == kSecondHalf) {
        IndexCursorCell_Init(&cells[5 * columns + 0], 24, 176, 16, 16, 0, 0, 16);
        IndexCursorCell_Init(&cells[5 * columns + 1], 128, 176, 60, 16, 1, 1, 17);
    }
    // The second half has one type fewer, so in row 4 the left cell, id 14, has no button and the
    // right one, id 15, is the clearing button.
    if (kind == kSecondHalf) {
        IndexCursorCell_Init(&cells[4 * columns + 0], 48, 144, 60, 16, 1, 2, 14);
        IndexCursorCell_Init(&cells[4 * columns + 1], 128, 144, 60, 16, 0, 0, 15);
    }
    return columns;
}

// Turns a cursor id back into a button index, the inverse of the ids given in PageButtons. Main
// button ids and filler cells give kNone.
u32 ButtonOfId(Kind kind, s32 id)
{
    switch (kind) {
    case kSortKind:
        return id >= 8 && id <= 13 ? static_cast<u32>(id - 8) : kNone;
    case kNameKind:
        return id >= 6 && id <= 15 ? static_cast<u32>(id - 6) : kNone;
    case kFirstHalf:
        return id >= 6 && id <= 16 ? static_cast<u32>(id - 6) : kNone;
    case kSecondHalf:
        if (id >= 6 && id <= 13) {
            return static_cast<u32>(id - 6);
        }
        // Id 14 is skipped, so on this half 13 is button 7, 15 is button 8 and 16 is button 9.
        return id == 15 ? 8 : id == 16 ? 9 : kNone;
    case kShapeKind:
        return id >= 6 && id <= 20 ? static_cast<u32>(id - 6) : kNone;
    }
    return kNone;
}

// Searches kShapeOfButton backwards: shape 1 is found at button 7. The loop stops before the last
// button, so shape 0 gives kNone and no button is marked.
u32 ButtonOfShape(s32 shape)
{
    for (u32 k = 0; k < 14; k++) {
        if (kShapeOfButton[k] == shape) {
            return k;
        }
    }
    return kNone;
}

// The command lives in the display data of the panel's own module. Through it the logic asks the
// display for a fade, and it is null when there is no such data.
IndexSearchPanelCommand *CommandOf(const IndexSearchPanelState *state)
{
    return state->panel != nullptr ? static_cast<IndexSearchPanelCommand *>(state->panel->displayData) : nullptr;
}

// Uses the page on screen and not the wanted one, so a press is read by the buttons the player can
// see.
Kind ShownKind(const IndexSearchPanelWork *work)
{
    return KindOf(work->pageShown, work->halfShown);
}

// A held button keeps its pressed look even if it is also the selected one. Indices at or above
// the count, kNone among them, are ignored.
void MarkSelected(s32 *states, u32 button, u32 count)
{
    if (button < count && states[button] != INDEX_SEARCH_BUTTON_HELD) {
        states[button] = INDEX_SEARCH_BUTTON_SELECTED;
    }
}

// Called by the touch buttons for the main column. The event number is stored unchanged as the
// button's state, so the two sets of numbers have to agree.
void OnMain(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexSearchPanelLink *>(data);
    IndexSearchPanelWork *work = link->work;
    if (button >= INDEX_SEARCH_MAIN_BUTTONS) {
        return;
    }
    work->mainStates[button] = static_cast<s32>(event);
    if (event == TOUCH_BUTTON_HELD) {
        IndexCursorGrid_Apply(work->cursor, INDEX_CURSOR_JUMP_TO_ID, static_cast<s32>(button));
        // Only noted here. ApplyMain carries it out later in the same logic run.
        work->mainTaken = button;
        // Counts how long the press has lasted, and any other event starts it over. ApplyMain uses
        // it to tell a fresh press on search from one still held.
        work->holdCount++;
    } else {
        work->holdCount = 0;
    }
}

// The same for the open page's buttons, with the type buttons limited to one action per touch.
void OnPage(u32 button, u32 event, void *data)
{
    auto *link = static_cast<IndexSearchPanelLink *>(data);
    IndexSearchPanelWork *work = link->work;
    if (button >= work->pageButtonCount) {
        return;
    }
    work->pageStates[button] = static_cast<s32>(event);
    const Kind kind = ShownKind(work);
    const bool types = kind == kFirstHalf || kind == kSecondHalf;
    if (event != TOUCH_BUTTON_HELD) {
        if (types) {
            // Any event other than held makes the type buttons ready for the next touch.
            work->typeTouchTaken = 0;
        }
        return;
    }
    if (types) {
        // One selection per touch.
        if (work->typeTouchTaken != 0) {
            return;
        }
        // Without this latch a touch held for several frames would act each time, and as NoneRule
        // clears one type per call, a single touch could empty both slots.
        work->typeTouchTaken = 1;
    }
    // The table is built again just to learn the button's cursor id, as work keeps no copy of it.
    Button buttons[INDEX_SEARCH_PAGE_BUTTONS] {};
    PageButtons(kind, buttons);
    IndexCursorGrid_Apply(work->cursor, INDEX_CURSOR_JUMP_TO_ID, static_cast<s32>(buttons[button].cursorId));
    work->pageTaken = button;
}

// Replaces touch buttons and cursor cells with those of the page given by pageShown and halfShown,
// so both must be set before the call.
void BuildPage(IndexSearchPanelState *state, IndexSearchPanelWork *work, u32 heapId)
{
    if (work->pageButtons != nullptr) {
        TouchButtons_Free(work->pageButtons);
        work->pageButtons = nullptr;
    }
    const Kind kind = ShownKind(work);
    Button buttons[INDEX_SEARCH_PAGE_BUTTONS] {};
    work->pageButtonCount = PageButtons(kind, buttons);
    for (u32 k = 0; k < work->pageButtonCount; k++) {
        // The shapes are copied into work, which outlasts this call; the local button table does
        // not.
        work->pageShapes[k] = buttons[k].shape;
    }
    work->pageButtons = TouchButtons_New(work->pageShapes, work->pageButtonCount, OnPage, &work->link, heapId);
    // Cleared first because the shape page uses four columns and the others three, so the old
    // layout does not fit the new one.
    std::memset(work->cells, 0, sizeof(work->cells));
    const s32 columns = BuildCells(kind, work->cells);
    if (work->cursor != nullptr) {
        IndexCursorGrid_Init(work->cursor, work->cells, columns, kRows);
    }
    (void)state;
}

void SetAll(s32 *states, u32 count, s32 value)
{
    for (u32 i = 0; i < count; i++) {
        states[i] = value;
    }
}

// Makes the logic's work, the touch buttons for both groups and the cursor, which starts on the
// sort tab.
s32 LogicInit(IndexLogicContext *context, void *data)
{
    auto *state = static_cast<IndexSearchPanelState *>(data);
    const u32 heapId = static_cast<u32>(context->heapId);
    auto *work = static_cast<IndexSearchPanelWork *>(Heap_AllocFromHead(heapId, sizeof(IndexSearchPanelWork)));
    context->work = work;
    // Goes on without work. LogicMain then takes no input, and the display draws the panel without
    // button states or frame.
    if (work == nullptr) {
        return 1;
    }
    std::memset(work, 0, sizeof(IndexSearchPanelWork));
    // The touch callbacks get this link, which points back into work, so work must stay at its
    // address.
    work->link = { state, work };
    // Has to be set by hand: the zeros from the memset would mean the back button and the page's
    // first button.
    work->mainTaken = kNone;
    work->pageTaken = kNone;
    for (u32 i = 0; i < INDEX_SEARCH_MAIN_BUTTONS; i++) {
        work->mainShapes[i] = kMain[i].shape;
    }
    work->mainButtons = TouchButtons_New(work->mainShapes, INDEX_SEARCH_MAIN_BUTTONS, OnMain, &work->link, heapId);
    // Made before BuildPage, which gives the cursor its cells only if the cursor exists.
    work->cursor = IndexCursorGrid_New(heapId);
    BuildPage(state, work, heapId);
    SetAll(work->mainStates, INDEX_SEARCH_MAIN_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
    SetAll(work->pageStates, INDEX_SEARCH_PAGE_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
    IndexCursorGrid_Apply(work->cursor, INDEX_CURSOR_JUMP_TO_ID, kSortTab);
    SetAll(work->mainStates, INDEX_SEARCH_MAIN_BUTTONS, INDEX_SEARCH_BUTTON_NEW);
    if (IndexSearchPanelCommand *command = CommandOf(state)) {
        command->command = 0;
        // Points into work, so LogicExit has to withdraw it before work is freed.
        command->done = &work->done;
    }
    return 1;
}

// Works out every button state afresh: all idle, then the touch callbacks set theirs, then the
// current choices are marked. The marks come last because MarkSelected gives way to a held button.
void TouchInput(IndexSearchPanelState *state, IndexSearchPanelWork *work)
{
    SetAll(work->mainStates, INDEX_SEARCH_MAIN_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
    if (work->mainButtons != nullptr) {
        TouchButtons_Update(work->mainButtons);
    }
    // Tab buttons follow the back button, so the tab of page 2 is button 3.
    MarkSelected(work->mainStates, static_cast<u32>(work->pageShown) + 1, INDEX_SEARCH_MAIN_BUTTONS);
    SetAll(work->pageStates, INDEX_SEARCH_PAGE_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
    if (work->pageButtons != nullptr) {
        TouchButtons_Update(work->pageButtons);
    }
    const IndexModule *page = state->page;
    const u32 count = work->pageButtonCount;
    switch (ShownKind(work)) {
    case kSortKind:
        MarkSelected(work->pageStates, static_cast<u32>(IndexSearchPage_GetSort(page)), count);
        break;
    case kNameKind:
        // Group 0 marks nothing, so the button for no group does not show as selected.
        if (const s32 group = IndexSearchPage_GetNameGroup(page); group > 0) {
            MarkSelected(work->pageStates, static_cast<u32>(group - 1), count);
        }
        break;
    case kFirstHalf:
    case kSecondHalf: {
        const bool first = ShownKind(work) == kFirstHalf;
        // Both chosen types are marked if they are on this half, and a type on the other half is
        // passed over. Type 12 marks button 2 of the second half and nothing on the first.
        for (s32 slot = 0; slot < 2; slot++) {
            const s32 type = IndexSearchPage_GetType(page, slot);
            if (first && type >= 1 && type <= 9) {
                MarkSelected(work->pageStates, static_cast<u32>(type - 1), count);
            } else if (!first && type >= 10 && type <= 17) {
                MarkSelected(work->pageStates, static_cast<u32>(type - 10), count);
            }
        }
        break;
    }
    case kShapeKind:
        MarkSelected(work->pageStates, ButtonOfShape(IndexSearchPage_GetShape(page)), count);
        break;
    }
}

// Moves the cursor with the arrows and presses with A or B. It runs after TouchInput, so a key
// press overrides what a touch has noted.
void KeyInput(IndexSearchPanelWork *work)
{
    const u32 pressed = Input_NewKeys();
    const u32 held = Input_HeldKeys();
    struct Move {
        u32 key;
        u32 op;
        s32 delta;
    };
    constexpr Move kMoves[4] = {
        { INPUT_KEY_RIGHT, INDEX_CURSOR_MOVE_X, 1 },
        { INPUT_KEY_LEFT, INDEX_CURSOR_MOVE_X, -1 },
        { INPUT_KEY_UP, INDEX_CURSOR_MOVE_Y, -1 },
        { INPUT_KEY_DOWN, INDEX_CURSOR_MOVE_Y, 1 },
    };
    for (const Move &move : kMoves) {
        if ((pressed & move.key) != 0) {
            IndexCursorGrid_Apply(work->cursor, move.op, move.delta);
            // A held while the cursor moves must not press each button it passes. The lock lasts
            // until A is released.
            work->aLock = 1;
        }
    }
    // Tests the held key and not the new press, so the button keeps its pressed look. The action
    // is then noted on each run too, and the rules below must bear the repeats.
    if ((held & INPUT_KEY_A) != 0) {
        if (work->aLock == 0) {
            const s32 id = IndexCursorGrid_GetCurrentId(work->cursor);
            const Kind kind = ShownKind(work);
            const u32 button = ButtonOfId(kind, id);
            if (id >= 0 && id < static_cast<s32>(INDEX_SEARCH_MAIN_BUTTONS)) {
                work->mainTaken = static_cast<u32>(id);
                work->mainStates[id] = INDEX_SEARCH_BUTTON_HELD;
                work->holdCount++;
            } else if (button < work->pageButtonCount) {
                work->pageTaken = button;
                work->pageStates[button] = INDEX_SEARCH_BUTTON_HELD;
                // The clearing button: one type goes per press, so A is locked after the first
                // run.
                const bool none = (kind == kFirstHalf && button == 9) || (kind == kSecondHalf && button == 8);
                if (none) {
                    work->aLock = 1;
                }
                work->holdCount++;
            }
        }
    } else {
        work->holdCount = 0;
        work->aLock = 0;
    }
    // B goes back from anywhere on the panel and takes precedence over A.
    if ((pressed & INPUT_KEY_B) != 0) {
        work->mainTaken = kBack;
        work->mainStates[kBack] = INDEX_SEARCH_BUTTON_HELD;
    }
}

// The comparison keeps a held button from setting the value and playing the sound again on each
// run.
void SetIfChanged(IndexModule *page, s32 (*get)(const IndexModule *), void (*set)(IndexModule *, s32), s32 value)
{
    if (get(page) != value) {
        set(page, value);
        Sound_PlayEffect(INDEX_SOUND_ACTION);
    }
}

// Fills the two type slots in turn. From empty, types 5 and 7 go to slots 0 and 1, and a third
// choice, 9, replaces the 5. A type already in either slot is ignored, which also absorbs the
// repeats of a held button.
void TypeRule(IndexModule *page, IndexSearchPanelWork *work, s32 type)
{
    if (type == IndexSearchPage_GetType(page, 0) || type == IndexSearchPage_GetType(page, 1)) {
        return;
    }
    IndexSearchPage_SetType(page, type, work->nextTypeSlot);
    work->nextTypeSlot = 1 - work->nextTypeSlot;
    Sound_PlayEffect(INDEX_SOUND_ACTION);
}

// Clears one type per call, the first slot that holds one. With 5 and 7 chosen, the first press
// removes the 5 and the second the 7. The next choice goes to slot 0 in either case.
void NoneRule(IndexModule *page, IndexSearchPanelWork *work)
{
    for (s32 slot = 0; slot < 2; slot++) {
        if (IndexSearchPage_GetType(page, slot) != 0) {
            IndexSearchPage_SetType(page, 0, slot);
            Sound_PlayEffect(INDEX_SOUND_ACTION);
            break;
        }
    }
    work->nextTypeSlot = 0;
}

// Carries out the main button noted in this run; kNone falls through to the default. The tabs only
// set the page's row, and LogicMain sees the difference on its next run and changes the page.
void ApplyMain(IndexModule *page, IndexSearchPanelWork *work)
{
    switch (work->mainTaken) {
    case kBack:
        IndexSearchPage_Apply(page, INDEX_SEARCH_BACK);
        Sound_PlayEffect(INDEX_SOUND_ACTION);
        break;
    case kSortTab:
    case kNameTab:
    case kShapeTab: {
        const s32 row = work->mainTaken == kSortTab ? INDEX_SEARCH_ROW_SORT
            : work->mainTaken == kNameTab         ? INDEX_SEARCH_ROW_NAME
                                                  : INDEX_SEARCH_ROW_SHAPE;
        SetIfChanged(page, IndexSearchPage_GetRow, IndexSearchPage_SetRow, row);
        break;
    }
    case kTypesTab:
        if (IndexSearchPage_GetRow(page) != INDEX_SEARCH_ROW_TYPES) {
            IndexSearchPage_SetRow(page, INDEX_SEARCH_ROW_TYPES);
            Sound_PlayEffect(INDEX_SOUND_ACTION);
            // Coming in from another tab, the first choice goes to slot 0 again.
            work->nextTypeSlot = 0;
        }
        break;
    case kSearch:
        // A press that is still held does not search again. When a failed search returns with the
        // button down, the count goes on from 1 to 2 and is refused.
        if (work->holdCount <= 1) {
            IndexSearchPage_Apply(page, INDEX_SEARCH_RUN);
            Sound_PlayEffect(INDEX_SOUND_ACTION);
        }
        break;
    default:
        break;
    }
}

// Carries out the page button noted in this run. The page on screen is still the one that took the
// press, because LogicMain swaps pages in a separate step and drops pending presses there.
void ApplyPage(IndexModule *page, IndexSearchPanelWork *work)
{
    const u32 k = work->pageTaken;
    if (k >= work->pageButtonCount) {
        return;
    }
    const s32 button = static_cast<s32>(k);
    switch (ShownKind(work)) {
    case kSortKind:
        SetIfChanged(page, IndexSearchPage_GetSort, IndexSearchPage_SetSort, button);
        break;
    case kNameKind:
        // Buttons 0 to 8 choose groups 1 to 9, and the last one chooses 0.
        SetIfChanged(page, IndexSearchPage_GetNameGroup, IndexSearchPage_SetNameGroup, k < 9 ? button + 1 : 0);
        break;
    case kShapeKind:
        SetIfChanged(page, IndexSearchPage_GetShape, IndexSearchPage_SetShape, kShapeOfButton[k]);
        break;
    case kFirstHalf:
        if (k < 9) {
            TypeRule(page, work, button + 1);
        } else if (k == 9) {
            NoneRule(page, work);
        } else {
            // Only states the wish. LogicMain compares it with the half on screen and runs the
            // fade.
            work->wantedHalf = 1;
            Sound_PlayEffect(INDEX_SOUND_ACTION);
        }
        break;
    case kSecondHalf:
        if (k < 8) {
            // Types continue from the first half: button 0 is type 10 and button 7 is type 17.
            TypeRule(page, work, button + 10);
        } else if (k == 8) {
            NoneRule(page, work);
        } else {
            work->wantedHalf = 0;
            Sound_PlayEffect(INDEX_SOUND_ACTION);
        }
        break;
    }
}

void Post(IndexSearchPanelState *state, IndexSearchPanelWork *work, s32 command)
{
    // Cleared before the command is given, or the 1 left by the previous fade would end the wait
    // at once.
    work->done = 0;
    if (IndexSearchPanelCommand *c = CommandOf(state)) {
        c->command = command;
    } else {
        work->done = 1; // nobody draws: nothing to wait for
    }
}

// State 0 takes input until the wanted row or half differs from the page on screen. Then the old
// page fades out (1), the buttons are swapped (2), the new page fades in (3), and input resumes.
s32 LogicMain(IndexLogicContext *context, void *data)
{
    if (context->endRequested != 0) {
        return 1;
    }
    auto *state = static_cast<IndexSearchPanelState *>(data);
    auto *work = static_cast<IndexSearchPanelWork *>(context->work);
    // Input is held back unless the search page is idle, so the criteria cannot be edited here
    // while a search or the shutter is running.
    if (context->switchBusy != 0 || work == nullptr || IndexSearchPage_GetViewState(state->page) != INDEX_SEARCH_IDLE) {
        return 0;
    }
    IndexModule *page = state->page;
    const s32 row = IndexSearchPage_GetRow(page);
    switch (context->subState) {
    case 0:
        if (work->pageShown == row && work->halfShown == work->wantedHalf) {
            TouchInput(state, work);
            if (IndexShared_GetInputMode(state->shared) == INDEX_INPUT_KEYS) {
                KeyInput(work);
            }
            // Touch and keys only note what was pressed; it takes effect here, and the notes are
            // cleared after so that each counts once.
            ApplyMain(page, work);
            ApplyPage(page, work);
            work->mainTaken = kNone;
            work->pageTaken = kNone;
            break;
        }
        // Command 2 hides the page and command 1 shows it.
        Post(state, work, 2);
        SetAll(work->mainStates, INDEX_SEARCH_MAIN_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
        // The new tab lights up while the old page is still fading, ahead of pageShown.
        MarkSelected(work->mainStates, static_cast<u32>(row) + 1, INDEX_SEARCH_MAIN_BUTTONS);
        context->subState = 1;
        break;
    case 1:
        if (work->done == 1) {
            context->subState = 2;
        }
        break;
    case 2: {
        const s32 old = work->pageShown;
        // Must come before BuildPage, which reads both. The display also watches them and swaps
        // its sprites when they change.
        work->pageShown = row;
        work->halfShown = work->wantedHalf;
        BuildPage(state, work, static_cast<u32>(context->heapId));
        work->pageTaken = kNone;
        // A new tab takes the cursor to its tab button. Between the halves it stays in place,
        // which is the half button if that was pressed.
        if (old != row) {
            IndexCursorGrid_Apply(work->cursor, INDEX_CURSOR_JUMP_TO_ID, row + 1);
        }
        Post(state, work, 1);
        SetAll(work->pageStates, INDEX_SEARCH_PAGE_BUTTONS, INDEX_SEARCH_BUTTON_IDLE);
        context->subState = 3;
        break;
    }
    case 3:
        if (work->done == 1) {
            context->subState = 4;
        }
        break;
    // State 4 arrives here and costs one run before input is taken again.
    default:
        context->subState = 0;
        break;
    }
    return 0;
}

// Takes back the done pointer before freeing work, as it points inside it.
s32 LogicExit(IndexLogicContext *context, void *data)
{
    auto *work = static_cast<IndexSearchPanelWork *>(context->work);
    if (IndexSearchPanelCommand *command = CommandOf(static_cast<IndexSearchPanelState *>(data))) {
        command->done = nullptr;
    }
    if (work != nullptr) {
        IndexModule_FreeButtons(work->mainButtons);
        IndexModule_FreeButtons(work->pageButtons);
        if (work->cursor != nullptr) {
            IndexCursorGrid_Free(work->cursor);
        }
        Heap_Free(work);
        context->work = nullptr;
    }
    return 1;
}

// What one display call works with. command is the display data itself, through which the logic's
// fade requests arrive.
struct Parts {
    IndexSearchPanelCommand *command;
    IndexSearchPanelState *state;
    IndexSearchPanelView *view;
    IndexSearchPanelWork *work; // null while the logic has none
    IndexDrawing *drawing;
    u32 heapId;
};

Parts PartsOf(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    auto *command = static_cast<IndexSearchPanelCommand *>(display);
    // The logic's work is read directly, so the display sees the current button states, page and
    // cursor without copies.
    return { command, static_cast<IndexSearchPanelState *>(logic), static_cast<IndexSearchPanelView *>(context->work),
        logicContext != nullptr ? static_cast<IndexSearchPanelWork *>(logicContext->work) : nullptr,
        command->drawing, static_cast<u32>(context->heapId) };
}

// Where the button palettes ended up on the sub screen. Callers add their own offset, and skip the
// colouring when it is -1.
s32 PaletteBase(const Parts &p)
{
    return p.drawing->sprites != nullptr ? SpriteSystem_GetPaletteIndex(p.drawing->sprites, kPaletteId,
                                               SPRITE_SCREEN_SUB)
                                         : -1;
}

// Prints the message into a temporary window, makes a text sprite of it hung on the button, and
// frees the window. A null button or missing text sprites give no label.
IndexTextSlot *MakeLabel(const Parts &p, SpriteHandle *parent, u32 entry, u32 widthTiles, u32 paletteOffset)
{
    IndexDrawing *drawing = p.drawing;
    if (parent == nullptr || drawing->textSprites == nullptr) {
        return nullptr;
    }
    Window window;
    IndexTextSprites_NewWindow(drawing->textSprites, &window, widthTiles, 2);
    const s32 width = static_cast<s32>(IndexTextSprites_PrintMessage(drawing->textSprites, &window, INDEX_TEXT_BANK,
        entry, 0, 0));
    IndexTextSpriteTemplate t {};
    t.holder = drawing->textSprites;
    t.window = &window;
    t.paletteProxy = SpriteSystem_GetPaletteProxy(drawing->sprites, kPaletteId);
    t.parent = parent;
    // A text 41 wide moves 21 to the left and one 40 wide moves 20.
    t.x = -((width + 1) / 2); // half the width, toward minus infinity
    t.y = -6;
    t.screen = SPRITE_SCREEN_SUB;
    t.heapId = static_cast<s32>(p.heapId);
    IndexTextSlot *slot = IndexTextSprites_Add(&t);
    IndexTextSprites_FreeWindow(&window);
    const s32 base = PaletteBase(p);
    if (slot != nullptr && base >= 0) {
        TextSprite_SetPalette(slot->sprite, static_cast<u32>(base) + paletteOffset);
    }
    return slot;
}

// Empties all the page slots, whatever the page used. The kind has to be the one being taken down,
// since it decides whether the icon set goes too.
void RemovePage(const Parts &p, Kind kind)
{
    IndexSearchPanelView *v = p.view;
    for (u32 k = 0; k < INDEX_SEARCH_PAGE_BUTTONS; k++) {
        // The label goes before the sprite it was hung on.
        IndexTextSprites_Remove(p.drawing->textSprites, v->pageLabels[k]);
        v->pageLabels[k] = nullptr;
        for (SpriteHandle **sprite : { &v->pageSprites[k], &v->icons[k] }) {
            if (*sprite != nullptr) {
                SpriteHandle_Delete(*sprite);
                *sprite = nullptr;
            }
        }
    }
    // The icons were deleted above, so their set can go. It was loaded without a palette of its
    // own, hence -1.
    if (kind == kShapeKind && v->iconsLoaded != 0) {
        IndexDrawing_UnloadSpriteSet(p.drawing, kIconCharsId, -1, kIconCellsId, kIconAnimsId);
        v->iconsLoaded = 0;
    }
}

// Draws the buttons, labels and pictures of a page. The slots must have been emptied by
// RemovePage, as the handles in them are overwritten.
void MakePage(const Parts &p, Kind kind)
{
    IndexSearchPanelView *v = p.view;
    if (v->resourcesLoaded == 0) {
        return;
    }
    Button buttons[INDEX_SEARCH_PAGE_BUTTONS] {};
    const u32 count = PageButtons(kind, buttons);
    for (u32 k = 0; k < count; k++) {
        v->pageSprites[k] = IndexDrawing_AddSprite(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, buttons[k].x,
            buttons[k].y, buttons[k].animation, 32, SPRITE_SCREEN_SUB, 0);
    }
    // Labels in button order: the old page's are gone, so the slots suffice.
    for (u32 k = 0; k < count; k++) {
        if (buttons[k].label >= 0) {
            v->pageLabels[k] = MakeLabel(p, v->pageSprites[k], static_cast<u32>(buttons[k].label), 10, 11);
        }
    }
    if (kind == kShapeKind) {
        v->iconsLoaded = IndexDrawing_LoadSpriteSet(p.drawing, kIconChars, kIconCharsId, 0, -1, 0, kIconCells,
                             kIconCellsId, kIconAnims, kIconAnimsId, SPRITE_SCREEN_SUB)
            ? 1
            : 0;
        // Without the icon set the loop ends at once and the buttons stay without pictures.
        for (u32 k = 0; k < count && v->iconsLoaded != 0; k++) {
            if (kIconOfButton[k] < 0) {
                continue;
            }
            // The picture sits in the middle of its button and borrows the buttons' palette.
            v->icons[k] = IndexDrawing_AddSprite(p.drawing, kIconCharsId, kPaletteId, kIconCellsId, kIconAnimsId,
                buttons[k].x, buttons[k].y, static_cast<u32>(kIconOfButton[k]), 15, SPRITE_SCREEN_SUB, 0);
        }
    }
    // The half button stays solid while the page fades.
    const u32 solid = kind == kFirstHalf ? 10 : kind == kSecondHalf ? 9 : kNone;
    // Object mode 1 makes a sprite semi-transparent, and that is what lets SetSubAlpha fade it.
    // The back, tab and search sprites are not switched and stay solid.
    for (u32 k = 0; k < count; k++) {
        if (k == solid) {
            continue;
        }
        if (v->pageSprites[k] != nullptr) {
            SpriteHandle_SetObjMode(v->pageSprites[k], 1);
        }
        if (v->icons[k] != nullptr) {
            SpriteHandle_SetObjMode(v->icons[k], 1);
        }
        if (v->pageLabels[k] != nullptr) {
            TextSprite_SetObjMode(v->pageLabels[k]->sprite, 1);
        }
    }
}

// Loads the panel's background and the button set, then draws the main buttons and the sort page.
// If the set fails to load, the background stands alone.
void BuildScreen(const Parts &p)
{
    IndexDrawing *drawing = p.drawing;
    IndexSearchPanelView *v = p.view;
    IndexDrawing_LoadBgTiles(drawing, kPanelChars, INDEX_LAYER_SUB_2, 0, 0, 1, p.heapId);
    IndexDrawing_PutTilemap(drawing, kPanelScreen, INDEX_LAYER_SUB_2, 0, 0, p.heapId);
    if (drawing->layers != nullptr) {
        Bg_ScheduleTilemapCopy(drawing->layers, INDEX_LAYER_SUB_2);
    }
    v->resourcesLoaded = IndexDrawing_LoadSpriteSet(drawing, kButtonChars, kCharsId, kButtonPalette, kPaletteId, 6,
                             kButtonCells, kCellsId, kButtonAnims, kAnimsId, SPRITE_SCREEN_SUB)
        ? 1
        : 0;
    if (v->resourcesLoaded == 0) {
        return;
    }
    for (u32 i = 0; i < INDEX_SEARCH_MAIN_BUTTONS; i++) {
        v->mainSprites[i] = IndexDrawing_AddSprite(drawing, kCharsId, kPaletteId, kCellsId, kAnimsId, kMain[i].x,
            kMain[i].y, kMain[i].animation, 32, SPRITE_SCREEN_SUB, 0);
    }
    // Matches the zeros LogicInit leaves in work, so DisplayMain does not swap the page straight
    // away.
    v->pageShown = 0;
    v->halfShown = 0;
    MakePage(p, kSortKind);
    // Starts at 1 because the back button has no label.
    for (u32 i = 1; i < INDEX_SEARCH_MAIN_BUTTONS; i++) {
        v->mainLabels[i] = MakeLabel(p, v->mainSprites[i], static_cast<u32>(kMain[i].label), 8, i == kSearch ? 1 : 3);
    }
}

// Keeps the selection frame on the cursor's cell while keys are in use and hides it for touch.
void ShowFrame(const Parts &p)
{
    if (p.work == nullptr || p.work->cursor == nullptr) {
        return;
    }
    const s32 mode = IndexShared_GetInputMode(p.state->shared);
    if (mode == INDEX_INPUT_TOUCH) {
        IndexSelectionFrame_Show(p.drawing, 0);
        return;
    }
    if (!IndexSelectionFrame_IsShown(p.drawing)) {
        IndexSelectionFrame_Show(p.drawing, 1);
        // When the frame reappears it is placed directly on the cell, so that it does not travel
        // there from where it was last seen.
        IndexDrawing_SetFrameToCell(p.drawing, p.work->cursor);
    }
    IndexDrawing_MoveFrameToCell(p.drawing, p.work->cursor);
}

void SetSubAlpha(s32 weight)
{
    // No first plane is named, since semi-transparent sprites blend without it. The weights add up
    // to 16: at 16 the sprites are solid, at 0 only background 2 shows where they are.
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, kSubBg2, static_cast<u32>(weight),
        static_cast<u32>(16 - weight));
}

// The display's half of the page fade: stage 0 picks up a command, 1 prepares the fade, 2 steps it
// and reports the end through done.
void StepPageFade(const Parts &p)
{
    IndexSearchPanelView *v = p.view;
    switch (v->stage) {
    case 0:
        if (p.command->command == 1 || p.command->command == 2) {
            v->commandTaken = p.command->command;
            // Cleared as it is taken, so one command gives one fade.
            p.command->command = 0;
            v->done = p.command->done;
            if (v->done != nullptr) {
                *v->done = 0;
            }
            v->stage = 1;
        }
        return;
    case 1: {
        const bool show = v->commandTaken == 1;
        // The move's x value serves as the blend weight, rising from 0 to 16 to show and falling
        // back to hide.
        IndexLinearMove_Init(&v->fade, show ? 0 : 16, show ? 16 : 0, 0, 0, 2);
        SetSubAlpha(v->fade.startX);
        v->stage = 2;
        return;
    }
    default: {
        const s32 ended = IndexLinearMove_Step(&v->fade);
        SetSubAlpha(v->fade.x);
        if (ended != 0) {
            // Blending is switched off after showing only. After hiding, the weight of 0 must stay
            // in force, or the old page would reappear before it is swapped.
            if (v->commandTaken == 1) {
                DisplayRegisters.sub.blend.bldcnt = 0;
            }
            // LogicMain is waiting for this before its next step.
            if (v->done != nullptr) {
                *v->done = 1;
            }
            v->stage = 0;
        }
        return;
    }
    }
}

// Goes through the same four steps as the search page's version, on the sub screen.
s32 DisplayInit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    switch (context->subState) {
    case 0: {
        auto *view = static_cast<IndexSearchPanelView *>(Heap_AllocFromHead(static_cast<u32>(context->heapId),
            sizeof(IndexSearchPanelView)));
        if (view == nullptr) {
            return 1;
        }
        std::memset(view, 0, sizeof(IndexSearchPanelView));
        context->work = view;
        context->subState = 1;
        return 0;
    }
    case 1: {
        const Parts p = PartsOf(display, context, logic, logicContext);
        BuildScreen(p);
        BlendFade_Start(1, 0, -16, kAllPlanes, BLEND_FADE_SUB);
        if (p.work != nullptr && p.work->cursor != nullptr) {
            // The frame is put on its cell before it is made visible.
            IndexDrawing_SetFrameToCell(p.drawing, p.work->cursor);
            IndexSelectionFrame_Show(p.drawing,
                IndexShared_GetInputMode(p.state->shared) != INDEX_INPUT_TOUCH ? 1 : 0);
        }
        context->subState = 2;
        return 0;
    }
    case 2:
        if (BlendFade_IsDone(BLEND_FADE_SUB)) {
            context->subState = 3;
        }
        return 0;
    default:
        return 1;
    }
}

// Follows the search page's view state. While idle it steps the page fade, swaps pages and moves
// the frame; otherwise it only starts the panel's fades with the shutter. The button sprites are
// updated in both cases.
s32 DisplayMain(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    if (context->work == nullptr) {
        return 0;
    }
    const Parts p = PartsOf(display, context, logic, logicContext);
    IndexSearchPanelView *v = p.view;
    const s32 viewState = IndexSearchPage_GetViewState(p.state->page);
    if (viewState != INDEX_SEARCH_IDLE) {
        // 4 is the counter's first value in either direction, so each fade starts once. Closing
        // runs the fade from -16 to 0 and reopening runs it back.
        if ((viewState == INDEX_SEARCH_CLOSING || viewState == INDEX_SEARCH_REOPENING)
            && IndexSearchPage_GetCounter(p.state->page) == 4) {
            const bool closing = viewState == INDEX_SEARCH_CLOSING;
            BlendFade_Start(4, closing ? -16 : 0, closing ? 0 : -16, kAllPlanes, BLEND_FADE_SUB);
        }
    } else {
        StepPageFade(p);
        // The logic changes the page only after the hide fade has ended at weight 0, so the swap
        // happens out of sight.
        if (p.work != nullptr && (p.work->pageShown != v->pageShown || p.work->halfShown != v->halfShown)) {
            // Worked out before the shown values are overwritten, because RemovePage needs the old
            // kind.
            const Kind old = KindOf(v->pageShown, v->halfShown);
            v->pageShown = p.work->pageShown;
            v->halfShown = p.work->halfShown;
            RemovePage(p, old);
            MakePage(p, KindOf(v->pageShown, v->halfShown));
        }
        ShowFrame(p);
    }
    if (p.work == nullptr) {
        return 0;
    }
    const s32 base = PaletteBase(p);
    for (u32 i = 0; i < INDEX_SEARCH_MAIN_BUTTONS; i++) {
        IndexButton_AnimateSprite(v->mainSprites[i], static_cast<u32>(p.work->mainStates[i]));
        if (v->mainLabels[i] != nullptr && base >= 0) {
            // The same palette offsets as when the labels were made: 1 for search and 3 for the
            // tabs.
            const u32 normal = i == kSearch ? 1 : 3;
            IndexButton_FollowPressWithPalette(v->mainSprites[i], v->mainLabels[i]->sprite, -6, normal, 5);
        }
    }
    for (u32 k = 0; k < INDEX_SEARCH_PAGE_BUTTONS; k++) {
        IndexButton_AnimateSprite(v->pageSprites[k], static_cast<u32>(p.work->pageStates[k]));
        if (v->pageLabels[k] != nullptr && base >= 0) {
            IndexButton_FollowPressWithPalette(v->pageSprites[k], v->pageLabels[k]->sprite, -6, 11, 6);
        }
        IndexButton_AnimateSprite(v->icons[k], static_cast<u32>(p.work->pageStates[k]));
    }
    return 0;
}

// Ends the panel one step per call: fade, release, then free the view.
s32 DisplayExit(void *display, IndexDisplayContext *context, void *logic, IndexLogicContext *logicContext)
{
    if (context->work == nullptr) {
        return 1;
    }
    const Parts p = PartsOf(display, context, logic, logicContext);
    switch (context->subState) {
    case 0:
        // After a successful search the panel was already faded when the shutter closed, so it
        // goes straight to the release.
        if (IndexSearchPage_GetApplyKind(p.state->page) == INDEX_SEARCH_RUN) {
            context->subState = 2;
        } else {
            BlendFade_Start(6, -16, 0, kAllPlanes, BLEND_FADE_SUB);
            context->subState = 1;
        }
        return 0;
    case 1:
        if (BlendFade_IsDone(BLEND_FADE_SUB)) {
            context->subState = 2;
        }
        return 0;
    case 2: {
        IndexSearchPanelView *v = p.view;
        // Page sprites and labels go first, then the main ones, and the shared button set last, as
        // both groups use it.
        RemovePage(p, KindOf(v->pageShown, v->halfShown));
        for (u32 i = 0; i < INDEX_SEARCH_MAIN_BUTTONS; i++) {
            IndexTextSprites_Remove(p.drawing->textSprites, v->mainLabels[i]);
            v->mainLabels[i] = nullptr;
            if (v->mainSprites[i] != nullptr) {
                SpriteHandle_Delete(v->mainSprites[i]);
                v->mainSprites[i] = nullptr;
            }
        }
        if (v->iconsLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kIconCharsId, -1, kIconCellsId, kIconAnimsId);
            v->iconsLoaded = 0;
        }
        if (v->resourcesLoaded != 0) {
            IndexDrawing_UnloadSpriteSet(p.drawing, kCharsId, kPaletteId, kCellsId, kAnimsId);
        }
        IndexSelectionFrame_Show(p.drawing, 0);
        // The exit may come in the middle of a page fade, so blending is switched off here as
        // well.
        DisplayRegisters.sub.blend.bldcnt = 0;
        context->subState = 3;
        return 0;
    }
    case 3:
        // With work freed and null, the next call answers 1 at the top.
        Heap_Free(context->work);
        context->work = nullptr;
        context->subState = 4;
        return 0;
    default:
        return 1;
    }
}

} // namespace

// Gives other code the id mapping without the panel's internal kinds. An id with no button gives
// INDEX_SEARCH_NONE_TAKEN.
u32 IndexSearchPanel_ButtonOfId(s32 page, s32 half, s32 id)
{
    return ButtonOfId(KindOf(page, half), id);
}

s32 IndexSearchPanel_ShapeOfButton(u32 button)
{
    // A button outside the 15 gives 0, the same as the button for no shape.
    return button < 15 ? kShapeOfButton[button] : 0;
}

s32 IndexSearchPanel_IconOfButton(u32 button)
{
    // Out of range gives -1, as for the button without a picture.
    return button < 15 ? kIconOfButton[button] : -1;
}

// Needs the search page, logic module 1, to exist with its state already made. If that or an
// allocation is missing, what was allocated is freed and the module stays empty.
void IndexSearchPanel_New(IndexModule *module, IndexApp *app, u32 heapId)
{
    *module = {};
    auto *state = static_cast<IndexSearchPanelState *>(Heap_AllocFromHead(heapId, sizeof(IndexSearchPanelState)));
    auto *command = static_cast<IndexSearchPanelCommand *>(
        Heap_AllocFromHead(heapId, sizeof(IndexSearchPanelCommand)));
    IndexModule *page = IndexApp_GetLogicModule(app, 1);
    if (state == nullptr || command == nullptr || page == nullptr || page->logicData == nullptr) {
        // The panel edits the search page and has nothing to do without it.
        Debug_AssertFailed();
        if (state != nullptr) {
            Heap_Free(state);
        }
        if (command != nullptr) {
            Heap_Free(command);
        }
        return;
    }
    state->requestWord = IndexApp_GetRequestWord(app, 0);
    state->shared = IndexApp_GetShared(app);
    state->page = page;
    // CommandOf finds the display data through this pointer, so the module must not move while the
    // panel is in use.
    state->panel = module;
    command->drawing = IndexApp_GetDrawing(app);
    // Set by hand, as this block is not cleared after allocation. The fade code reads both fields,
    // and LogicInit fills in done later.
    command->command = 0;
    command->done = nullptr;
    module->logicData = state;
    module->displayData = command;
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

// Frees the state and the command. The search page the state points to belongs to the app and is
// left alone.
void IndexSearchPanel_Delete(IndexModule *module)
{
    IndexModule_FreeRequests(module);
    if (module->logicData != nullptr) {
        Heap_Free(module->logicData);
    }
    if (module->displayData != nullptr) {
        Heap_Free(module->displayData);
    }
    *module = {};
}
