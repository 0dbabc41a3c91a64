// The friend list: four pages of eight cells, each a friend's walking
// character and name, a Back button, page slides, and the action menu
// (details, rename, delete with the erase effect, a code friend's code).
#include "game/online/roster/roster_internal.h"

#include "base/hlx_friend.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <initializer_list>

namespace {

constexpr u8 kTextPalette = 7;
// Frame tile bases for the windows on layer 1. Both lie below tile 112, where the first window
// that RosterList_Build places on that layer begins, so a window moved lower could overwrite the
// frames' graphics.
constexpr u16 kMessageFrameTile = 10;
constexpr u8 kMessageFramePalette = 8;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 9;
constexpr u32 kSoundMenu = 1500;
constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundSlide = 1505;
constexpr u32 kSoundMove = 1509;
constexpr u32 kSoundErase = 1577;
constexpr u8 kHighlightPalette = 6;
// Three colour indices packed a byte apart, in the layout RosterList_GenderColours also uses; this
// value equals its entry for genders other than 0 and 1.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kActionCount = 4;
constexpr u32 kMetList = 0;
constexpr u32 kCodeList = 1;
constexpr u32 kWipeIn = 17;
constexpr u32 kWipeOut = 16;

enum Message : u32 {
    kMsgTitle = 5,
    kMsgBack = 7,
    kMsgAskAction = 12,
    kMsgAskDelete = 52,
    kMsgFriendCode = 55,
};

// The values index kSteps, so enum and table must keep the same order. A step runs once per
// RosterList_Main call and picks its successor by writing context->state. kInput is the resting
// state: slides, cancelled menus and finished messages come back to it. kDetailsWait, kRenameWipe,
// kAskDelete and kShowCode are chosen through kActionTable. No step here selects kStart,
// kBackFromDetails, kRenamed or kDrawWithWipe, so they are reached by a state set from outside,
// such as another screen's nextState.
enum ListState : u8 {
    kStart = 0,
    kDraw = 1,
    kInput = 2,
    kSlideStart = 3,
    kSlide = 4,
    kOpenActions = 5,
    kActions = 6,
    kDetailsWait = 7,
    kDetailsCount = 8,
    kBackFromDetails = 9,
    kRenameWipe = 10,
    kRenameLeave = 11,
    kRenamed = 12,
    kDrawWithWipe = 13,
    kWaitWipeIn = 14,
    kAskDelete = 15,
    kOpenYesNo = 16,
    kYesNo = 17,
    kEraseStart = 18,
    kErase = 19,
    kEraseStop = 20,
    kShowCode = 21,
    kCodeShown = 22,
    kLeave = 23,
};

enum SlideDirection : u16 {
    kToPrevious = 2,
    kToNext = 3,
};

struct CellRect {
    u8 x;
    u8 y;
};
// Top left corners in tiles, going down the left column (cells 0 to 3) and then the right (4 to
// 7). Input relies on this order: one up or down is a step of 1, the same row in the other column
// a step of 4.
constexpr CellRect kCells[ROSTER_CELLS] = { { 1, 4 }, { 1, 8 }, { 1, 12 }, { 1, 16 }, { 16, 4 }, { 16, 8 },
    { 16, 12 }, { 16, 16 } };
constexpr u8 kCellWidth = 15;
constexpr u8 kCellHeight = 4;
constexpr CellRect kBack = { 11, 20 };
// Slot positions in tiles: the shown page, one screen to its right and one to its left. Tilemap
// code takes the absolute value, so slots 1 and 2 share columns 32 to 63 and must not hold pages
// at the same time. Sprites use the signed value.
constexpr s16 kSlotX[3] = { 0, 32, -32 };

struct Action {
    u32 message;
    u8 state;
};
// The first row set is for friends whose gender is known, the second for those known by code
// alone. A row's index is also the value its menu entry returns, so NewActionList and RunActions
// must go through the table in the same order.
constexpr Action kActionTable[2][kActionCount] = {
    { { 8, kDetailsWait }, { 9, kRenameWipe }, { 10, kAskDelete }, { 11, kInput } },
    { { 56, kShowCode }, { 9, kRenameWipe }, { 10, kAskDelete }, { 11, kInput } },
};

u32 Abs(s32 v)
{
    return static_cast<u32>(v < 0 ? -v : v);
}

constexpr u32 kWalkMode = 2;
constexpr u32 kWalkSteps = 8;

// A cell's character on the screen, a slot's page 256 pixels aside, less
// the slide's offset.
void PlaceCharacter(const RosterList *list, u32 slot, u32 cell)
{
    GridCharSprite *sprite = list->slots[slot].characters[cell];
    if (sprite != nullptr) {
        // Cell 0 of slot 0 at rest lies at x = 8 * 1 + 8 = 16 and y = 8 * 4 + 6 = 38. In slot 2
        // the same cell starts at 8 * (1 - 32) + 8 = -240 and moves right as slideOffset goes
        // negative. The sum has to be signed for this.
        const s32 x = 8 * (kCells[cell].x + list->slots[slot].x) + 8 - list->slideOffset;
        const s32 y = 8 * (kCells[cell].y + list->slots[slot].y) + 6;
        GridCharSprite_SetPosition(sprite, static_cast<s16>(x), static_cast<s16>(y));
    }
}

// Clears each pointer along with its sprite, since PlaceCharacter and WalkCharacters take a
// non-null entry as a live sprite. It also makes a second call harmless.
void RemoveCharacters(RosterPageSlot &s)
{
    for (GridCharSprite *&sprite : s.characters) {
        if (sprite != nullptr) {
            GridCharSprite_Remove(sprite);
            sprite = nullptr;
        }
    }
}

void WalkCharacters(RosterList *list)
{
    for (RosterPageSlot &s : list->slots) {
        for (GridCharSprite *sprite : s.characters) {
            if (sprite == nullptr) {
                continue;
            }
            // Setting the mode again when the counter reaches 8 restarts the walk, so the
            // characters keep walking on the spot. The step comes after the restart, so the new
            // cycle advances in the same frame.
            if (GridCharSprite_GetFrameCounter(sprite) >= kWalkSteps) {
                GridCharSprite_SetMode(sprite, kWalkMode, GRID_DIR_DOWN);
            }
            GridCharSprite_Step(sprite);
        }
    }
}

// Turns the valid-list position in context->selected into a roster slot. The two differ as soon as
// the roster has gaps, and the answer can change when the valid list is rebuilt, so fetch the slot
// before removing a friend.
u32 SelectedSlot(const FriendRosterContext *context)
{
    return FriendRosterContext_GetSlot(context, context->selected);
}

// ---- drawing

void DrawTabs(RosterList *list, FriendRosterDisplay *display, u32 page)
{
    // The whole tab strip is restored first, which wipes the previous mark; then one tile marks
    // the current page. Page 2 is marked at column 2 * 2 + 23 = 27. The caller schedules layer 0's
    // copy.
    RosterPiece_Copy(&display->pieces, display->bg, 0, 0, 4, 9, 3, 22, 0);
    RosterPiece_Copy(&display->pieces, display->bg, 0, 3, page, 1, 1, 2 * page + 23, 1);
    (void)list;
}

// Marks a cell by palette alone, leaving the tiles as they are. All eight cells and Back are
// rewritten, so the old mark goes without being tracked. ROSTER_NO_CELL (10) matches neither a
// cell nor Back and so leaves nothing marked.
void DrawHighlight(RosterList *list, FriendRosterDisplay *display, u32 slot, u32 highlighted)
{
    const RosterPageSlot &s = list->slots[slot];
    for (u32 i = 0; i < ROSTER_CELLS; i++) {
        Bg_SetTilemapRectPalette(display->bg, 2, static_cast<u8>(kCells[i].x + Abs(s.x)),
            static_cast<u8>(kCells[i].y + Abs(s.y)), kCellWidth, kCellHeight, i == highlighted ? kHighlightPalette : 0);
    }
    Bg_SetTilemapRectPalette(display->bg, 0, kBack.x, kBack.y, 10, 4,
        highlighted == ROSTER_BACK_CELL ? kHighlightPalette : 0);
    Bg_ScheduleTilemapCopy(display->bg, 2);
    Bg_ScheduleTilemapCopy(display->bg, 0);
}

// Draws valid-list position n into a cell. It stores a new sprite without looking at the old
// pointer, so the slot's characters must have been removed first, as DrawPage does.
void DrawCell(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 slot, u32 cell,
    u32 n)
{
    RosterPageSlot &s = list->slots[slot];
    const u32 x = kCells[cell].x + Abs(s.x);
    const u32 y = kCells[cell].y + Abs(s.y);
    const u32 friendSlot = FriendRosterContext_GetSlot(context, n);
    const FriendRoster *roster = RosterContext_GetRoster(context);
    // Past the end of the valid list friendSlot is 32, and the size test comes first so that the
    // roster is not asked about a slot it lacks. Such a cell gets the empty piece and, through the
    // return below, no name.
    s.character[cell] = friendSlot < FRIEND_ROSTER_SIZE && RosterList_ShowsCharacter(roster, friendSlot);
    if (!s.character[cell]) {
        RosterPiece_Copy(&display->pieces, display->bg, 2, 0, 0, 3, 4, x, y);
    } else if (list->charSet != nullptr) {
        const GridCharPlacement placement { 0, 0, 8, 1 };
        s.characters[cell] = GridCharSprite_Add(list->charSet, &placement,
            FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_APPEARANCE), FRIEND_ROSTER_HEAP_ID);
        if (s.characters[cell] != nullptr) {
            GridCharSprite_SetMode(s.characters[cell], kWalkMode, GRID_DIR_DOWN);
            PlaceCharacter(list, slot, cell);
        }
    }
    if (friendSlot >= FRIEND_ROSTER_SIZE) {
        return;
    }
    RosterDisplay_SetNameSlot(display, 0, FriendRoster_GetFriendName(roster, friendSlot));
    String_Clear(list->text);
    String_CopyCharsN(list->text, FriendRoster_GetFriendName(roster, friendSlot), FRIEND_NAME_LENGTH);
    // The slot's window starts four tiles in and four down, so these pixels are relative to that
    // corner. Cell 0 prints at (8, 8) in the window, which is (40, 40) on the screen: four tiles
    // right of the cell's edge and one below its top, clear of the 3 x 4 piece.
    TextPrinter_AddWithColors(&s.window, 0, list->text, 8u * kCells[cell].x, 8u * (kCells[cell].y - 3u),
        TEXT_PRINTER_INSTANT_NO_COPY,
        RosterList_GenderColours(FriendRoster_GetFriendValue(roster, friendSlot, FRIEND_VALUE_GENDER)), nullptr);
}

// Empties a slot's sprites, name window and its 32 x 24 tiles on layers 2 and 3. Slots 1 and 2
// cover the same tiles, so clearing one wipes what the other had drawn there.
void ClearSlot(RosterList *list, FriendRosterDisplay *display, u32 slot)
{
    RosterPageSlot &s = list->slots[slot];
    for (bool &shown : s.character) {
        shown = false;
    }
    RemoveCharacters(s);
    Window_ClearAndCopyToVram(&s.window);
    for (u32 layer : { 2u, 3u }) {
        Bg_FillTilemapRect(display->bg, layer, 0, static_cast<u8>(Abs(s.x)), static_cast<u8>(Abs(s.y)), 32, 24, 0);
        Bg_ScheduleTilemapCopy(display->bg, layer);
    }
}

// Draws a complete page into a slot, replacing what was there. Position i on the page is
// valid-list entry 8 * page + i, so cell 3 of page 2 shows entry 19. Callers must have an
// up-to-date valid list.
void DrawPage(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 slot, u32 page,
    u32 highlighted)
{
    page %= ROSTER_PAGES;
    // Slot 0 is the page the player acts on, so drawing it also records page and cell and moves
    // the tab. A side slot is drawn ahead of a slide and must leave these alone.
    if (slot == 0) {
        list->page = static_cast<u16>(page);
        list->cell = static_cast<u16>(highlighted);
        DrawTabs(list, display, page);
    }
    RosterPageSlot &s = list->slots[slot];
    // The background goes down before the cells, because the empty pieces drawn by DrawCell are
    // copied over it.
    RosterPiece_Put(&display->pageBackground, display->bg, 2, Abs(s.x), Abs(s.y));
    Window_FillColor(&s.window, 0);
    for (bool &shown : s.character) {
        shown = false;
    }
    RemoveCharacters(s);
    for (u32 i = 0; i < ROSTER_CELLS; i++) {
        DrawCell(list, context, display, slot, i, ROSTER_CELLS * page + i);
    }
    Bg_ScheduleTilemapCopy(display->bg, 2);
    Window_PutAndCopy(&s.window);
    // Comes last: the tilemap copies above rewrite whole entries, palette bits included, and would
    // undo a highlight set earlier.
    DrawHighlight(list, display, slot, highlighted);
}

// Restores everything ClearScreen takes away, at the page and cell held in the list. The Back
// label is put up from pixels printed in RosterList_Build, not printed again.
void DrawScreen(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    RosterDisplay_PrintTitle(display, kMsgTitle);
    RosterPiece_Copy(&display->pieces, display->bg, 0, 6, 0, 10, 4, kBack.x, kBack.y);
    Window_PutAndCopy(&list->backLabel);
    Bg_ScheduleTilemapCopy(display->bg, 0);
    RosterDisplay_ShowArrows(display, true);
    DrawPage(list, context, display, 0, list->page, list->cell);
}

// Run before control passes to another screen, as the display and its layers are shared. It clears
// all three slots, removing their character sprites too, and lays other pieces over the Back
// button and the tabs.
void ClearScreen(RosterList *list, FriendRosterDisplay *display)
{
    RosterDisplay_ClearTitle(display);
    Window_ClearAndCopyToVram(&list->backLabel);
    for (u32 slot = 0; slot < 3; slot++) {
        ClearSlot(list, display, slot);
    }
    RosterDisplay_ShowArrows(display, false);
    RosterPiece_Copy(&display->pieces, display->bg, 0, 0, 8, 10, 4, kBack.x, kBack.y);
    RosterPiece_Copy(&display->pieces, display->bg, 0, 16, 0, 9, 3, 22, 0);
}

// ---- message box

void ShowMessage(RosterList *list, FriendRosterDisplay *display, u32 message)
{
    Window_FillColor(&list->message, 15);
    RosterDisplay_Format(display, message, list->text);
    list->printer = TextPrinter_AddWithColors(&list->message, 1, list->text, 0, 0, list->textSpeed, kTextColours,
        nullptr);
    WindowFrame_DrawMessageBox(&list->message, 0, kMessageFrameTile, kMessageFramePalette);
    Window_PutAndCopy(&list->message);
    list->lastMessage = static_cast<s32>(message);
}

// ROSTER_NO_PRINTER counts as printed, so steps that wait on a message go straight on when no
// printer is running.
bool MessagePrinted(const RosterList *list)
{
    return list->printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(list->printer);
}

void CloseMessage(RosterList *list)
{
    // A printer still at work is removed before its window is cleared, or it would go on drawing
    // text into the closed box.
    if (!MessagePrinted(list)) {
        TextPrinter_Remove(list->printer);
    }
    list->printer = ROSTER_NO_PRINTER;
    WindowFrame_ClearMessageBox(&list->message, 0);
    Window_ClearAndCopyToVram(&list->message);
    // The message box covers rows 19 to 22 on layer 1 and the label rows 21 to 23, so closing the
    // box takes part of the label with it and the label has to be put back.
    Window_PutAndCopy(&list->backLabel);
}

void SetFriendNameSlot(FriendRosterContext *context, FriendRosterDisplay *display)
{
    RosterDisplay_SetNameSlot(display, 0, FriendRoster_GetFriendName(RosterContext_GetRoster(context),
        SelectedSlot(context)));
}

// ---- input

bool OnBack(const RosterList *list)
{
    return list->cell == ROSTER_BACK_CELL;
}

// previousCell remembers where the cursor came from. After a move down to Back it holds 3 or 7,
// and Input uses it to return to the same column.
void MoveWithinPage(RosterList *list, FriendRosterDisplay *display, u32 cell)
{
    Sound_PlayEffect(kSoundMove);
    list->previousCell = list->cell;
    list->cell = static_cast<u16>(cell);
    DrawHighlight(list, display, 0, cell);
}

// The list takes on its new page and cell at once, while slot 0 still shows the old page.
// previousPage is kept for the tab animation, and the drawing is left to the kSlideStart step on
// the next call.
void StartPageChange(RosterList *list, FriendRosterContext *context, u32 page, u32 cell, u16 direction)
{
    list->previousPage = list->page;
    list->page = static_cast<u16>(page);
    list->cell = static_cast<u16>(cell);
    list->slideDirection = direction;
    context->state = kSlideStart;
}

// Handles at most one action per call, in the order A, B, up, down, left, right. A and B need a
// fresh press, while directions also answer to key repeat. A on an empty cell does nothing: on
// page 1, cell 2 is entry 10 and needs validCount to be at least 11.
void Input(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    const u32 pressed = Input_NewKeys();
    const u32 repeat = Input_RepeatKeys();
    if ((pressed & INPUT_KEY_A) != 0) {
        if (OnBack(list)) {
            Sound_PlayEffect(kSoundDecide);
            context->state = kLeave;
        } else if (ROSTER_CELLS * list->page + list->cell < context->validCount) {
            Sound_PlayEffect(kSoundDecide);
            context->state = kOpenActions;
        }
        return;
    }
    if ((pressed & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSoundDecide);
        context->state = kLeave;
        return;
    }
    const u32 cell = list->cell;
    const bool left = cell < 4;
    if ((repeat & INPUT_KEY_UP) != 0) {
        if (OnBack(list)) {
            // Up from Back returns to the cell the cursor left, with cell 3 as the fallback when
            // previousCell is not a cell. The page arrows return as well, since left and right are
            // ignored on Back.
            MoveWithinPage(list, display, list->previousCell < ROSTER_CELLS ? list->previousCell : 3);
            RosterDisplay_ShowArrows(display, true);
        } else if (cell != 0 && cell != 4) {
            MoveWithinPage(list, display, cell - 1);
        }
    } else if ((repeat & INPUT_KEY_DOWN) != 0) {
        if (cell == 3 || cell == 7) {
            MoveWithinPage(list, display, ROSTER_BACK_CELL);
            RosterDisplay_ShowArrows(display, false);
        } else if (!OnBack(list)) {
            MoveWithinPage(list, display, cell + 1);
        }
    } else if ((repeat & INPUT_KEY_LEFT) != 0 && !OnBack(list)) {
        if (!left) {
            MoveWithinPage(list, display, cell - 4);
        } else {
            // Leaving by the left edge lands in the right column of the same row: cell 2 on page 0
            // leads to cell 6 on page 3. The right edge mirrors this, cell 6 on page 3 leading to
            // cell 2 on page 0.
            StartPageChange(list, context, (list->page + ROSTER_PAGES - 1) % ROSTER_PAGES, cell + 4, kToPrevious);
        }
    } else if ((repeat & INPUT_KEY_RIGHT) != 0 && !OnBack(list)) {
        if (left) {
            MoveWithinPage(list, display, cell + 4);
        } else {
            StartPageChange(list, context, (list->page + 1) % ROSTER_PAGES, cell - 4, kToNext);
        }
    }
}

// ---- slide

void SetSlideOffset(RosterList *list, FriendRosterDisplay *display, s32 offset)
{
    // Stored before the sprites are placed, because PlaceCharacter reads it. Layers 2 and 3 and
    // the characters must move by the same amount, or figures drift away from their cells and
    // names.
    list->slideOffset = offset;
    Bg_SetOffset(display->bg, 2, BG_OP_SET_X, offset);
    Bg_SetOffset(display->bg, 3, BG_OP_SET_X, offset);
    for (u32 slot = 0; slot < 3; slot++) {
        for (u32 cell = 0; cell < ROSTER_CELLS; cell++) {
            PlaceCharacter(list, slot, cell);
        }
    }
}

void StartSlide(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    // The incoming page is drawn off screen without a highlight; its cell is marked when the slide
    // ends and the page is drawn again in slot 0.
    DrawPage(list, context, display, list->slideDirection == kToPrevious ? 2 : 1, list->page, ROSTER_NO_CELL);
    RosterDisplay_AnimateArrows(display, false);
    Sound_PlayEffect(kSoundSlide);
    list->slideStep = 0;
    context->state = kSlide;
}

void SlideStep(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    const u32 k = list->slideStep;
    // The end of the slide swaps slots within one call: the offset returns to 0, the side slot is
    // emptied and the same page is drawn in slot 0. Input resumes on the next call. The arrows
    // animate again only if they are shown.
    if (k >= ROSTER_SLIDE_STEPS) {
        SetSlideOffset(list, display, 0);
        ClearSlot(list, display, list->slideDirection == kToPrevious ? 2 : 1);
        DrawPage(list, context, display, 0, list->page, list->cell);
        RosterDisplay_AnimateArrows(display, display->arrowsShown);
        context->state = kInput;
        return;
    }
    // Steps 0 to 11 give 0, 21, 42, 64 and so on up to 234; a full 256 is not needed, since step
    // 12 resets the offset instead. For the previous page the offset is negative, and the layers
    // wrap round to bring columns 32 to 63 in from the left.
    const s32 offset = static_cast<s32>(256 * k / ROSTER_SLIDE_STEPS);
    SetSlideOffset(list, display, list->slideDirection == kToPrevious ? -offset : offset);
    const u32 old = list->previousPage % ROSTER_PAGES;
    // The tabs change in two stages. Steps 1 and 2 put another tile on the old page's tab, and
    // steps 7 and 8 restore the strip and mark the new page.
    if (k == 1 || k == 2) {
        RosterPiece_Copy(&display->pieces, display->bg, 0, 4, old, 1, 1, 2 * old + 23, 1);
        Bg_ScheduleTilemapCopy(display->bg, 0);
    } else if (k == 7 || k == 8) {
        DrawTabs(list, display, list->page);
        Bg_ScheduleTilemapCopy(display->bg, 0);
    }
    list->slideStep = static_cast<u16>(k + 1);
}

// ---- actions

void ActionCursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    // The menu also calls this while it is being created; the flag keeps opening the menu from
    // making the cursor sound.
    if (onCreate == 0) {
        Sound_PlayEffect(kSoundMenu);
    }
}

// Reads the friend through context->selected, so it gives the same answer when the menu opens and
// when a row is chosen, provided selected stays put in between.
u32 ActionListOf(const FriendRosterContext *context)
{
    const u32 gender = FriendRoster_GetFriendValue(RosterContext_GetRoster(context), SelectedSlot(context),
        FRIEND_VALUE_GENDER);
    return gender == FRIEND_GENDER_UNKNOWN ? kCodeList : kMetList;
}

void OpenActions(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    // Set first because ActionListOf and SetFriendNameSlot below both read it. Page 2, cell 5
    // gives 8 * 2 + 5 = 21.
    context->selected = static_cast<u8>(ROSTER_CELLS * list->page + list->cell);
    WindowFrame_DrawStandard(&list->actions, 0, kFrameTile, kFramePalette);
    ListMenuTemplate t {};
    t.items = list->actionLists[ActionListOf(context)];
    t.cursorCallback = ActionCursorMoved;
    t.window = &list->actions;
    t.itemCount = kActionCount;
    t.rowsShown = kActionCount;
    t.itemX = 8;
    t.letterColor = 1;
    t.shadowColor = 2;
    t.backgroundColor = 15;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    // Without items there is no menu, and RunActions then closes the box again as if the player
    // had cancelled.
    list->list = t.items != nullptr ? ListMenu_New(&t, 0, 0, static_cast<u8>(heapId)) : nullptr;
    SetFriendNameSlot(context, display);
    ShowMessage(list, display, kMsgAskAction);
    RosterDisplay_ShowArrows(display, false);
    context->state = kActions;
}

// Also runs when no menu could be made. Clearing the pointer after the free keeps RosterList_Free
// from freeing the menu twice.
void CloseActions(RosterList *list)
{
    CloseMessage(list);
    WindowFrame_ClearStandard(&list->actions, 0);
    Window_ClearAndCopyToVram(&list->actions);
    if (list->list != nullptr) {
        ListMenu_Free(list->list, nullptr, nullptr);
        list->list = nullptr;
    }
}

// Ignores input until the question has printed, then follows the chosen row to its state. A value
// outside 0 to 3, such as a cancel, falls back to kInput.
void RunActions(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    if (!MessagePrinted(list)) {
        return;
    }
    // Without its menu the choice reads as cancelled.
    const intptr_t chosen = list->list != nullptr ? ListMenu_ProcessInput(list->list) : MENU_CANCELLED;
    if (chosen == MENU_NOTHING_CHOSEN) {
        return;
    }
    Sound_PlayEffect(kSoundMenu);
    u8 next = kInput;
    if (chosen >= 0 && chosen < static_cast<intptr_t>(kActionCount)) {
        next = kActionTable[ActionListOf(context)][chosen].state;
    }
    CloseActions(list);
    // OpenActions hid the arrows. They return here only when the list takes input again; the other
    // branches show them once they finish, or leave the screen.
    if (next == kInput) {
        RosterDisplay_ShowArrows(display, true);
    }
    context->state = next;
}

// ---- erase effect

constexpr u16 kEraseFrames = 8;

// While the effect plays its sprite is the only window: inside it the
// names' layer 3 is hidden, outside everything shows.
void SetEraseWindow(bool on)
{
    constexpr u32 kAllPlanes = 0x1F;
    constexpr u32 kBelowNames = 0x07;
    if (!on) {
        GX_SetVisibleWindows(0);
        return;
    }
    GX_SetWindowOutsidePlanes(kAllPlanes, 1);
    u16 &winout = DisplayRegisters.main.winout;
    // The upper byte of WINOUT sets what shows inside the sprite-shaped window; the mask keeps the
    // lower byte, which covers the area outside. 0x07 allows layers 0 to 2, so the characters'
    // sprite plane is hidden there along with the names.
    winout = static_cast<u16>((winout & 0xC0FF) | kBelowNames << 8);
    GX_SetVisibleWindows(4);
}

void StartErase(RosterList *list)
{
    // The effect's look is the display's sprite resources' sequence 2;
    // the screen follows only its frame index and its end. Without its
    // sprite a short pause stands in.
    list->effectRunning = true;
    list->effectFrame = 0;
    list->countdown = kEraseFrames;
    if (list->effect != nullptr) {
        // The effect sits at the cell's left edge, half a tile above its top: cell 5 at (16, 8)
        // gives (128, 60). The range test keeps Back, index 8, from reading past kCells.
        const CellRect &cell = kCells[list->cell < ROSTER_CELLS ? list->cell : 0];
        SpriteHandle_SetAnimation(list->effect, 2);
        SpriteHandle_SetPosition(list->effect, static_cast<s16>(8 * cell.x), static_cast<s16>(8 * cell.y - 4));
        SpriteHandle_SetAutoAnimate(list->effect, 1);
        SpriteHandle_SetDrawFlag(list->effect, 1);
    }
    SetEraseWindow(true);
    Sound_PlayEffect(kSoundErase);
}

// True once the effect has played.
bool EraseAnimated(RosterList *list)
{
    if (list->effect == nullptr) {
        // Counts eight calls that return false, and the ninth reports the end. effectFrame moves
        // along, so it advances without a sprite too.
        if (list->countdown > 0) {
            list->countdown--;
            list->effectFrame++;
            return false;
        }
        return true;
    }
    if (!SpriteHandle_IsAnimating(list->effect)) {
        return true;
    }
    const u16 frame = SpriteHandle_GetAnimFrame(list->effect);
    // A frame that is neither the last one seen nor the one after it means the animation has
    // jumped, for example from 5 back to 0 on a repeat, and the sound plays again for the new
    // round.
    if (frame != list->effectFrame && frame != list->effectFrame + 1) {
        Sound_PlayEffect(kSoundErase);
    }
    list->effectFrame = frame;
    return false;
}

void EraseFriend(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    // Resolved once, before anything is removed: both removals need the same roster slot, and the
    // rebuilt list below can map the same position to another friend.
    const u32 slot = SelectedSlot(context);
    FriendRoster_RemoveFriend(RosterContext_GetRoster(context), slot);
    if (context->save != nullptr) {
        FacilityData_RemoveFriend(SaveData_GetFacilityData(context->save), slot);
    }
    // Must follow the removal and precede the drawing, so that the page is drawn from the new
    // order. The cursor keeps its place, which may now hold a different friend or an empty cell.
    FriendRosterContext_BuildValidList(context);
    DrawPage(list, context, display, 0, list->page, list->cell);
    RosterDisplay_ShowArrows(display, true);
}

void EraseStep(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display)
{
    if (!EraseAnimated(list)) {
        return;
    }
    EraseFriend(list, context, display);
    // The sprite window stays up for the redraw and comes down in the next step, by which time the
    // erased name is no longer on the page.
    context->state = kEraseStop;
}

// ---- the state table

using ListStep = s32 (*)(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId);

s32 StepStart(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    // A fresh start returns to the first cell of the first page, while StepDraw keeps the position
    // it finds.
    list->page = list->cell = list->previousPage = list->previousCell = 0;
    FriendRosterContext_BuildValidList(context);
    DrawScreen(list, context, display);
    context->state = kInput;
    return 0;
}

s32 StepDraw(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    FriendRosterContext_BuildValidList(context);
    DrawScreen(list, context, display);
    context->state = kInput;
    return 0;
}

s32 StepInput(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    Input(list, context, display);
    return 0;
}

s32 StepSlideStart(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    StartSlide(list, context, display);
    return 0;
}

s32 StepSlide(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    SlideStep(list, context, display);
    return 0;
}

s32 StepOpenActions(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    OpenActions(list, context, display, heapId);
    return 0;
}

s32 StepActions(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    RunActions(list, context, display);
    return 0;
}

// Sets a short delay before the detail screen. StepDetailsCount takes one off before testing, so
// its fourth call is the one that leaves.
s32 StepDetailsWait(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    list->countdown = 4;
    context->state = kDetailsCount;
    return 0;
}

s32 StepDetailsCount(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    if (--list->countdown > 0) {
        return 0;
    }
    ClearScreen(list, display);
    context->nextScreen = ROSTER_SCREEN_DETAIL;
    context->nextState = 0;
    return 1;
}

// The position is worked out again from selected, because the detail screen can step on to other
// friends. A selected of 21 gives page 2, cell 5.
s32 StepBackFromDetails(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    list->page = static_cast<u16>(context->selected / ROSTER_CELLS % ROSTER_PAGES);
    list->cell = static_cast<u16>(context->selected % ROSTER_CELLS);
    context->state = kDraw;
    return 0;
}

s32 StepRenameWipe(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    (void)list;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeOut, kWipeOut, SCREEN_WIPE_BLACK, 6, 1, FRIEND_ROSTER_HEAP_ID);
    // Hands over the roster's own name pointer without copying the characters, so the friend's
    // entry has to stay in place for as long as prefillName is read.
    context->prefillName = FriendRoster_GetFriendName(RosterContext_GetRoster(context), SelectedSlot(context));
    context->prefill = 1;
    context->state = kRenameLeave;
    return 0;
}

s32 StepRenameLeave(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    // The screen is cleared only after the wipe has finished, so the player does not see it being
    // taken apart.
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    ClearScreen(list, display);
    context->nextScreen = ROSTER_SCREEN_ADD;
    context->nextState = 4;
    return 1;
}

s32 StepDrawWithWipe(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    FriendRosterContext_BuildValidList(context);
    DrawScreen(list, context, display);
    // Started after the drawing, so the wipe uncovers a finished screen. Input waits in
    // kWaitWipeIn until it is done.
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeIn, kWipeIn, SCREEN_WIPE_BLACK, 6, 1, FRIEND_ROSTER_HEAP_ID);
    context->state = kWaitWipeIn;
    return 0;
}

// Stores the entered name for the selected friend, then draws as StepDrawWithWipe does. The valid
// list is rebuilt first because SelectedSlot depends on it.
s32 StepRenamed(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    FriendRosterContext_BuildValidList(context);
    u16 chars[FRIEND_NAME_LENGTH];
    const u16 *entered = String_GetChars(context->enteredName);
    const u32 length = String_GetLength(context->enteredName);
    for (u32 i = 0; i < FRIEND_NAME_LENGTH; i++) {
        // Fills the unused rest of the array with 0xFFFF: a three-character name leaves index 3
        // onwards filled. Longer input is cut at FRIEND_NAME_LENGTH, and a name of exactly that
        // length has no 0xFFFF after it, which is why DrawCell copies with a length limit.
        chars[i] = entered != nullptr && i < length ? entered[i] : u16 { 0xFFFF };
    }
    FriendRoster_SetFriendName(RosterContext_GetRoster(context), SelectedSlot(context), chars);
    return StepDrawWithWipe(list, context, display, heapId);
}

s32 StepWaitWipeIn(RosterList *, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    if (ScreenWipe_IsDone()) {
        context->state = kInput;
    }
    return 0;
}

s32 StepAskDelete(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    SetFriendNameSlot(context, display);
    ShowMessage(list, display, kMsgAskDelete);
    context->state = kOpenYesNo;
    return 0;
}

s32 StepOpenYesNo(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    if (MessagePrinted(list)) {
        // Tiles 220 to 243 lie inside the action window's range of 136 to 255. The two can share
        // them because CloseActions runs before the delete question opens.
        const WindowTemplate t { 1, 25, 13, 6, 4, kTextPalette, 220 };
        list->yesNo = ChoiceMenu_NewYesNo(display->bg, &t, kFrameTile, kFramePalette, heapId);
        context->state = kYesNo;
    }
    return 0;
}

s32 StepYesNo(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    // A menu that could not be made answers -2, which is treated as a no, so nothing is deleted
    // without a confirmed choice of 0.
    const intptr_t answer = list->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(list->yesNo, heapId) : -2;
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    // The pointer is dropped once an answer is in, so that RosterList_Free does not pass the
    // answered menu to ChoiceMenu_FreeYesNo.
    list->yesNo = nullptr;
    CloseMessage(list);
    if (answer == 0) {
        context->state = kEraseStart;
    } else {
        RosterDisplay_ShowArrows(display, true);
        context->state = kInput;
    }
    return 0;
}

s32 StepEraseStart(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    StartErase(list);
    context->state = kErase;
    return 0;
}

s32 StepErase(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    EraseStep(list, context, display);
    return 0;
}

// Undoes StartErase: the window goes off and the sprite is hidden and stopped, but not deleted, so
// the next erase can use it again.
s32 StepEraseStop(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *, u32)
{
    list->effectRunning = false;
    SetEraseWindow(false);
    if (list->effect != nullptr) {
        SpriteHandle_SetDrawFlag(list->effect, 0);
        SpriteHandle_SetAutoAnimate(list->effect, 0);
    }
    context->state = kInput;
    return 0;
}

s32 StepShowCode(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    const FriendKey *key = FriendRoster_GetFriendKey(RosterContext_GetRoster(context), SelectedSlot(context));
    const u64 code = key != nullptr ? HLX_GetFriendKeyOfEntry(key->bytes) : 0;
    // With no key, or a key that yields no code, there is nothing to show. The step returns to the
    // list and brings back the arrows that OpenActions hid.
    if (code == 0) {
        RosterDisplay_ShowArrows(display, true);
        context->state = kInput;
        return 0;
    }
    Sound_PlayEffect(kSoundDecide);
    RosterDisplay_SetCodeSlots(display, code);
    SetFriendNameSlot(context, display);
    ShowMessage(list, display, kMsgFriendCode);
    context->state = kCodeShown;
    return 0;
}

s32 StepCodeShown(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    // Keys pressed while the message is still printing do not close it; after that any newly
    // pressed key does.
    if (MessagePrinted(list) && Input_NewKeys() != 0) {
        RosterDisplay_ShowArrows(display, true);
        CloseMessage(list);
        context->state = kInput;
    }
    return 0;
}

s32 StepLeave(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32)
{
    ClearScreen(list, display);
    context->nextScreen = ROSTER_SCREEN_MENU;
    context->nextState = 2;
    return 1;
}

// Indexed directly by context->state, in the order of ListState. A step returns 1 only after
// setting nextScreen and nextState, which ends the list screen.
constexpr ListStep kSteps[] = {
    StepStart,
    StepDraw,
    StepInput,
    StepSlideStart,
    StepSlide,
    StepOpenActions,
    StepActions,
    StepDetailsWait,
    StepDetailsCount,
    StepBackFromDetails,
    StepRenameWipe,
    StepRenameLeave,
    StepRenamed,
    StepDrawWithWipe,
    StepWaitWipeIn,
    StepAskDelete,
    StepOpenYesNo,
    StepYesNo,
    StepEraseStart,
    StepErase,
    StepEraseStop,
    StepShowCode,
    StepCodeShown,
    StepLeave,
};
// Catches a state added without its step, or the reverse. It compares the count alone, so two
// swapped entries would still compile.
static_assert(sizeof kSteps / sizeof kSteps[0] == kLeave + 1);

// Builds one menu's rows with the row index as value. Without a message loader the rows are blank
// but keep their values, so the menu still works. Returns null when no list can be made, which
// OpenActions handles.
StringList *NewActionList(FriendRosterDisplay *display, u32 which, u32 heapId)
{
    StringList *items = StringList_New(kActionCount, heapId);
    if (items == nullptr) {
        return nullptr;
    }
    String *empty = String_New(4, heapId);
    for (u32 i = 0; i < kActionCount; i++) {
        if (display->loader != nullptr) {
            StringList_AddFromMessage(items, display->loader, kActionTable[which][i].message, static_cast<intptr_t>(i));
        } else if (empty != nullptr) {
            StringList_AddString(items, empty, static_cast<intptr_t>(i));
        }
    }
    if (empty != nullptr) {
        String_Free(empty);
    }
    return items;
}

} // namespace

u32 RosterList_GenderColours(u32 gender)
{
    constexpr u32 kColours[3] = { 5u << 16 | 6u << 8, 3u << 16 | 4u << 8, 1u << 16 | 2u << 8 };
    return kColours[gender < 3 ? gender : 2];
}

bool RosterList_ShowsCharacter(const FriendRoster *roster, u32 slot)
{
    const u32 gender = FriendRoster_GetFriendValue(roster, slot, FRIEND_VALUE_GENDER);
    if (gender != 0 && gender != 1) {
        return false;
    }
    // Only the sixteen looks of the room set are player looks.
    const s32 look = GridChar_FindSlot(FriendRoster_GetFriendValue(roster, slot, FRIEND_VALUE_APPEARANCE));
    // Slots 2 to 17 are the sixteen looks; anything outside this range, a negative result
    // included, makes the cell show the empty piece.
    return look >= 2 && look < 18;
}

// Makes the windows, menu rows and sprites, but draws no page; the state steps do that. The list
// is overwritten as a whole, so anything it still owns must have gone through RosterList_Free
// first. Page, cell and text speed are carried across.
void RosterList_Build(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    const u16 page = list->page;
    const u16 cell = list->cell;
    const u32 textSpeed = list->textSpeed;
    // Read before the list is cleared. RosterList_Free keeps textSpeed, so a nonzero value marks a
    // rebuild; 0 together with no text leads to reading the options again.
    const bool first = list->text == nullptr && textSpeed == 0;
    *list = {};
    list->page = page;
    list->cell = cell;
    list->printer = ROSTER_NO_PRINTER;
    list->lastMessage = -1;
    list->text = String_New(ROSTER_STRING_LENGTH, heapId);
    const Options *options = context->save != nullptr ? SaveData_GetOptions(context->save) : nullptr;
    // A rebuild keeps the text speed read at the start.
    list->textSpeed = first ? (options != nullptr ? Options_GetTextFrameDelay(options) : 1) : textSpeed;
    for (u32 slot = 0; slot < 3; slot++) {
        RosterPageSlot &s = list->slots[slot];
        s.x = kSlotX[slot];
        s.y = 0;
        Window_Init(&s.window);
        // Each window takes 26 * 17 = 442 tiles. Slot 0 has 1 to 442, and slots 1 and 2 share 443
        // to 884, which works because one slide fills just one of them and clears it at the end.
        Window_Add(display->bg, &s.window, 3, static_cast<u8>(Abs(s.x) + 4), static_cast<u8>(Abs(s.y) + 4), 26, 17,
            kTextPalette, slot == 0 ? 1 : 443);
    }
    Window_Init(&list->backLabel);
    // The three windows on layer 1 follow one another without gaps: the label takes 112 to 135,
    // the actions 136 to 255 and the message 256 to 363. Changing a size means moving the bases
    // after it.
    Window_Add(display->bg, &list->backLabel, 1, 13, 21, 8, 3, kTextPalette, 112);
    Window_Init(&list->message);
    Window_Add(display->bg, &list->message, 1, 2, 19, 27, 4, kTextPalette, 256);
    Window_Init(&list->actions);
    Window_Add(display->bg, &list->actions, 1, 16, 9, 15, 8, kTextPalette, 136);
    Window_FillColor(&list->backLabel, 0);
    RosterDisplay_Format(display, kMsgBack, list->text);
    // Centred in 64 pixels, the label's eight tiles. DrawScreen and CloseMessage put these pixels
    // up again and again without printing, so the window's contents have to last until
    // RosterList_Free.
    TextPrinter_AddWithColors(&list->backLabel, 0, list->text, Font_GetCenteredX(0, list->text, 0, 64), 0,
        TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    for (u32 which : { kMetList, kCodeList }) {
        list->actionLists[which] = NewActionList(display, which, heapId);
    }
    // Without sprite graphics charSet and effect stay null: DrawCell then adds no characters, and
    // the erase effect falls back to its countdown.
    if (display->spriteManager != nullptr) {
        list->charSet = GridCharSet_Create(SpriteSystem_GetSpriteList(display->spriteManager), nullptr, 16, heapId);
        GridCharSet_LoadRoomSet(list->charSet, GRID_VRAM_MAIN, GRID_CHAR_KIND_WALKING, heapId);
        list->effect = RosterDisplay_AddSprite(display, 0, 0, 2, 0);
    }
}

// Releases what RosterList_Build and the open menus hold, then clears the list except for page,
// cell and text speed, which the next build picks up.
void RosterList_Free(RosterList *list)
{
    // text stands for the whole build: null means not built or already freed, so a repeated call
    // does nothing.
    if (list->text == nullptr) {
        return;
    }
    if (list->list != nullptr) {
        ListMenu_Free(list->list, nullptr, nullptr);
    }
    if (list->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(list->yesNo, FRIEND_ROSTER_HEAP_ID);
    }
    // Menus and the printer go before the windows they draw into, which are removed further down.
    if (!MessagePrinted(list)) {
        TextPrinter_Remove(list->printer);
    }
    for (StringList *items : list->actionLists) {
        if (items != nullptr) {
            StringList_Free(items);
        }
    }
    for (RosterPageSlot &s : list->slots) {
        // The characters come from charSet and so are removed before the set is unloaded and
        // deleted below.
        RemoveCharacters(s);
        if (Window_IsInUse(&s.window)) {
            Window_Remove(&s.window);
        }
    }
    if (list->effect != nullptr) {
        SpriteHandle_Delete(list->effect);
    }
    if (list->charSet != nullptr) {
        GridCharSet_UnloadRoomSet(list->charSet);
        GridCharSet_Delete(list->charSet);
    }
    for (Window *window : { &list->backLabel, &list->message, &list->actions }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    String_Free(list->text);
    const u16 page = list->page;
    const u16 cell = list->cell;
    const u32 textSpeed = list->textSpeed;
    *list = {};
    list->page = page;
    list->cell = cell;
    list->textSpeed = textSpeed;
}

s32 RosterList_Main(RosterList *list, FriendRosterContext *context, FriendRosterDisplay *display, u32 heapId)
{
    // Keeps the index within kSteps, as the state can be set from outside. An unknown value
    // redraws the list at its present position.
    if (context->state > kLeave) {
        context->state = kDraw;
    }
    // Runs ahead of the step in every state, so the characters keep walking during slides, menus
    // and messages.
    WalkCharacters(list);
    return kSteps[context->state](list, context, display, heapId);
}
