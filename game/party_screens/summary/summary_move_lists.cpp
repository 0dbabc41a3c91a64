// The summary screen's move lists: the battle and contest lists that slide
// in on layer 2, their cursor, the move information panel with its appeal
// hearts, the contest dots, reordering by two picks, and the choice of a
// move to forget (mode 2) whose list is open from the start.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/input/input.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <algorithm>

namespace {

// Messages sit in an archive that may be missing, so PrintBankText tests for it before loading a
// text.
constexpr u32 kMessageArchive = 26;
constexpr u32 kMoveTextBank = 646;
constexpr u32 kContestTextBank = 210;
constexpr u32 kMovesArchive = 9;
// Effects 0 to 23 are valid; an effect of 24 or more takes the fallback in both lookup functions.
constexpr u32 kContestEffects = 24;
// Entry 45 of bank 210 describes effect 0 (no appeal).
constexpr u32 kNoEffectText = 45;
constexpr u32 kLongText = 256;
// X offset of layer 2 that keeps the panel off the screen. It must equal the offset InitScreens
// sets in summary_pages.cpp, or the first slide would start with a jump.
constexpr s32 kPanelHiddenX = 136;
// The contest panel is drawn 256 pixels (32 tiles) down the same 64x64 layer, so a Y offset picks
// which of the two panels is seen.
constexpr s32 kContestPanelY = 256;

// Indexes into the current page's window array, not fixed ids. The value 5 occurs twice because
// the battle and contest pages have separate window tables and one page's windows exist at a time.
enum PageWindowId : u32 {
    PW_NEW_MOVE = 4,
    PW_POWER = 5,
    PW_ACCURACY = 6,
    PW_DESCRIPTION = 7,
    PW_CONTEST_DESCRIPTION = 5,
};

// (x target, x origin, y target, y origin) of conditions 1-5.
constexpr s16 kDotLines[5][4] = {
    { 88, 88, 49, 73 }, { 110, 88, 65, 73 }, { 103, 88, 92, 73 }, { 72, 87, 92, 73 }, { 65, 87, 65, 73 },
};

// Null until SummaryScreen_RegisterContestEffects is called. Only the pointer is kept, so the
// table it points to must stay alive while the screen can run.
const SummaryContestEffects *sContestEffects = nullptr;

// moveCursor packs two rows in one byte: the cursor's row in the low four bits and the first pick
// of a swap in the high four. 0x31 means first pick 3, cursor on row 1.
u32 Row(const SummaryScreen *screen)
{
    return screen->moveCursor & 0x0F;
}

u32 FirstPick(const SummaryScreen *screen)
{
    return screen->moveCursor >> 4;
}

// The move of a row: 0 for an empty slot or row 4 without a move to learn.
u32 MoveAt(const SummaryScreen *screen, u32 row)
{
    if (row < 4) {
        return screen->data.moves[row];
    }
    // Rows past 4 give 0 as well, so a bad row shows as an empty slot instead of reading past the
    // four moves.
    return row == SUMMARY_NEW_MOVE_ROW ? SummaryScreen_GetMoveToLearn(screen) : 0;
}

// Without the move archive each field reads as 0, which the panel shows as a move without power or
// accuracy figures.
u32 MoveValue(u32 move, u32 field)
{
    return SummaryScreen_HasArchive(kMovesArchive) ? MoveData_GetValue(move, field) : 0;
}

Window *PageWindow(SummaryScreen *screen, u32 id)
{
    return SummaryScreen_GetPageWindow(screen, id);
}

// Empties the window's pixels as well as taking it off the screen. Fixed windows are cleared
// without that fill, because their text is printed once and has to come back later.
void ClearPageWindow(SummaryScreen *screen, u32 id)
{
    if (Window *window = PageWindow(screen, id)) {
        Window_FillColor(window, 0);
        Window_ClearAndCopyToVram(window);
    }
}

void PutPageWindow(SummaryScreen *screen, u32 id)
{
    if (Window *window = PageWindow(screen, id)) {
        Window_PutAndCopy(window);
    }
}

void PrintText(Window *window, const String *text, u32 x, u32 y)
{
    if (window != nullptr && text != nullptr) {
        // The text goes into the window's pixels only; the caller has to put and copy the window
        // before anything is seen.
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, SUMMARY_DARK, nullptr);
    }
}

// A text of a bank loaded on demand, dark at (0, 0) of the window.
void PrintBankText(Window *window, u32 bank, u32 entry)
{
    if (window == nullptr || !SummaryScreen_HasArchive(kMessageArchive)) {
        return;
    }
    // The string is needed only during the print, which finishes at once, so it can be freed
    // straight after.
    String *text = String_New(kLongText, SUMMARY_HEAP);
    if (text == nullptr) {
        return;
    }
    MessageLoader_GetStringById(kMessageArchive, bank, entry, SUMMARY_HEAP, text);
    PrintText(window, text, 0, 0);
    String_Free(text);
}

// With number false the entry is printed without touching the template, which suits a text such as
// entry 154 that stands in for a missing figure. The x of -1 asks SummaryScreen_PrintEntry to
// centre.
void PrintCentredNumber(SummaryScreen *screen, Window *window, u32 entry, u32 value, bool number)
{
    if (window == nullptr) {
        return;
    }
    if (number) {
        SummaryScreen_SetNumber(screen, value, 3, 1);
    }
    SummaryScreen_PrintEntry(screen, window, entry, -1, 0, SUMMARY_DARK, 0);
}

} // namespace

// A contest effect above the table's 23 is bad data: no hearts, the text of
// effect 0.
u32 SummaryScreen_GetContestHearts(u32 effect)
{
    // The range test comes first, so the registered callback is not called with an effect outside
    // 0 to 23.
    if (effect >= kContestEffects || sContestEffects == nullptr || sContestEffects->getAppeal == nullptr) {
        return 0;
    }
    // Ten points of appeal make one heart and the remainder is dropped: 40 gives 4 hearts, 15
    // gives 1. The cap keeps the result within the row that SetHearts draws.
    return std::min<u32>(sContestEffects->getAppeal(effect) / 10, SUMMARY_HEARTS);
}

u32 SummaryScreen_GetContestTextEntry(u32 effect)
{
    if (effect >= kContestEffects || sContestEffects == nullptr || sContestEffects->getDescriptionId == nullptr) {
        return kNoEffectText;
    }
    return sContestEffects->getDescriptionId(effect);
}

namespace {

// Fills the battle panel for one move, or empties it for move 0. The labels are fixed windows that
// are just put back or cleared, while the three values are page windows printed afresh.
void ShowBattleMoveInfo(SummaryScreen *screen, u32 move)
{
    Window *power = PageWindow(screen, PW_POWER);
    Window *accuracy = PageWindow(screen, PW_ACCURACY);
    Window *description = PageWindow(screen, PW_DESCRIPTION);
    if (move == 0) {
        for (u32 id : { SUMMARY_WINDOW_POWER_LABEL, SUMMARY_WINDOW_ACCURACY_LABEL, SUMMARY_WINDOW_DESCRIPTION_LABEL }) {
            SummaryScreen_ClearFixedWindow(screen, id);
        }
        for (u32 id : { PW_POWER, PW_ACCURACY, PW_DESCRIPTION }) {
            ClearPageWindow(screen, id);
        }
        // The category icon is a sprite and not part of a window, so clearing the windows would
        // leave it standing.
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CATEGORY, false);
        return;
    }
    for (u32 id : { SUMMARY_WINDOW_POWER_LABEL, SUMMARY_WINDOW_ACCURACY_LABEL, SUMMARY_WINDOW_DESCRIPTION_LABEL }) {
        SummaryScreen_CopyFixedWindow(screen, id);
    }
    // The old figures must be wiped first, since printing draws over what the pixels already hold.
    for (Window *window : { power, accuracy, description }) {
        if (window != nullptr) {
            Window_FillColor(window, 0);
        }
    }
    const u32 movePower = MoveValue(move, 2);
    // Power 0 and power 1 both print entry 154 in place of a number; 40 is printed through entry
    // 150.
    PrintCentredNumber(screen, power, movePower > 1 ? 150 : 154, movePower, movePower > 1);
    // Accuracy differs from power here: only 0 counts as no figure, so a 1 would be printed as a
    // number.
    const u32 moveAccuracy = MoveValue(move, 4);
    PrintCentredNumber(screen, accuracy, moveAccuracy != 0 ? 151 : 154, moveAccuracy, moveAccuracy != 0);
    PrintBankText(description, kMoveTextBank, move);
    for (u32 id : { PW_POWER, PW_ACCURACY, PW_DESCRIPTION }) {
        PutPageWindow(screen, id);
    }
    SummaryScreen_ShowCategoryIcon(screen, MoveValue(move, 1));
}

// Contest counterpart of ShowBattleMoveInfo. Move 0 still draws the hearts, as empty ones, because
// they are tiles of the panel and would otherwise keep the previous move's count.
void ShowContestMoveInfo(SummaryScreen *screen, u32 move)
{
    if (move == 0) {
        SummaryScreen_SetHearts(screen, 0);
        SummaryScreen_ClearFixedWindow(screen, SUMMARY_WINDOW_CONTEST_LABEL);
        ClearPageWindow(screen, PW_CONTEST_DESCRIPTION);
        return;
    }
    // The move's contest effect feeds two lookups, the hearts and the description, and both have
    // their own fallback for an effect out of range.
    const u32 effect = MoveValue(move, 10);
    SummaryScreen_SetHearts(screen, SummaryScreen_GetContestHearts(effect));
    if (Window *window = PageWindow(screen, PW_CONTEST_DESCRIPTION)) {
        Window_FillColor(window, 0);
        PrintBankText(window, kContestTextBank, SummaryScreen_GetContestTextEntry(effect));
        Window_PutAndCopy(window);
    }
    SummaryScreen_CopyFixedWindow(screen, SUMMARY_WINDOW_CONTEST_LABEL);
}

// Row 4: the move to learn, or window 24's way back.
void DrawNewMoveRow(SummaryScreen *screen)
{
    if (SummaryScreen_GetMoveToLearn(screen) != 0) {
        // The row's page window and the fixed window of the other branch both start at column 21,
        // row 20, so one of them is put there and not both.
        SummaryScreen_DrawMoveRow(screen, SUMMARY_NEW_MOVE_ROW);
    } else {
        SummaryScreen_CopyFixedWindow(screen, SUMMARY_WINDOW_NO_NEW_MOVE);
    }
}

// Does nothing without a background config. The op chooses between setting the offset and adding
// to or subtracting from it.
void SetPanel(SummaryScreen *screen, u32 op, s32 value)
{
    if (screen->bgConfig != nullptr) {
        Bg_SetOffset(screen->bgConfig, SUMMARY_PANEL_LAYER, op, value);
    }
}

s32 PanelX(const SummaryScreen *screen)
{
    // Reporting 0 without a config still lets both slides reach an end: opening finishes at once,
    // and closing does not, so this value matters to the step tests that read it.
    return screen->bgConfig != nullptr ? Bg_GetXOffset(screen->bgConfig, SUMMARY_PANEL_LAYER) : 0;
}

// The battle list shows the type icons with the creature icon at (24, 48); the contest list shows
// the dots with the icon at (32, 68). ShowMoveInfo should have run before, as it places the cursor
// sprite that is made visible here.
void ShowListSprites(SummaryScreen *screen, bool types)
{
    if (types) {
        SummaryScreen_ShowCreatureTypes(screen);
    } else {
        SummaryScreen_ShowContestDots(screen);
    }
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_CREATURE_ICON, types ? 24 : 32, types ? 48 : 68);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CREATURE_ICON, true);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_MOVE_CURSOR, true);
}

// Does one step per call and returns true once the list is open. subState must be 0 at the start
// and is left at 2, so whoever starts the next sequence has to reset it.
bool OpenList(SummaryScreen *screen, bool battle)
{
    switch (screen->subState) {
    case 0:
        SetPanel(screen, BG_OP_SET_X, kPanelHiddenX);
        SetPanel(screen, BG_OP_SET_Y, battle ? 0 : kContestPanelY);
        if (!battle) {
            // The panel is about to slide into view, so hearts left from an earlier move are
            // emptied first.
            SummaryScreen_SetHearts(screen, 0);
        }
        SummaryScreen_ShowPageArrows(screen, false);
        for (u32 id : { SUMMARY_WINDOW_LEVEL, SUMMARY_WINDOW_ITEM_LABEL, SUMMARY_WINDOW_ITEM, SUMMARY_WINDOW_HINT }) {
            SummaryScreen_ClearFixedWindow(screen, id);
        }
        SummaryScreen_PlaceHintIcon(screen, -1);
        screen->subState = 1;
        return false;
    case 1:
        // The offset goes 136, 72, 8 and then 0. Subtracting only while it is above 64 keeps it
        // from running below 0, and the last short step is set exactly.
        if (PanelX(screen) > 64) {
            SetPanel(screen, BG_OP_SUB_X, 64);
        } else {
            SetPanel(screen, BG_OP_SET_X, 0);
            screen->subState = 2;
        }
        return false;
    default:
        DrawNewMoveRow(screen);
        // The hint is left out in the mode where RunMoveList refuses to start a swap.
        if (screen->args->mode != SUMMARY_MODE_VIEW_NO_REORDER) {
            SummaryScreen_ShowHint(screen, 152);
        }
        SummaryScreen_ShowMoveInfo(screen);
        ShowListSprites(screen, battle);
        return true;
    }
}

// Reverse of OpenList, again one step per call from subState 0. The page must stay the same until
// it returns true, because ClearMoveInfo chooses its windows by the page.
bool CloseList(SummaryScreen *screen, bool battle)
{
    switch (screen->subState) {
    case 0:
        // Sprites do not move with the layer, so they are hidden before the panel starts to slide.
        for (u32 id : { SUMMARY_SPRITE_CATEGORY, SUMMARY_SPRITE_CREATURE_ICON, SUMMARY_SPRITE_MOVE_CURSOR }) {
            SummaryScreen_SetSprite(screen, id, false);
        }
        if (battle) {
            SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_TYPE_1, false);
            SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_TYPE_2, false);
        } else {
            SummaryScreen_HideContestDots(screen);
            SummaryScreen_SetHearts(screen, 0);
        }
        SummaryScreen_ShowHint(screen, -1);
        SummaryScreen_ClearFixedWindow(screen, SUMMARY_WINDOW_NO_NEW_MOVE);
        if (screen->bgConfig != nullptr) {
            Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_TEXT_LAYER);
        }
        SummaryScreen_ClearMoveInfo(screen);
        screen->subState = 1;
        return false;
    case 1:
        // The offset goes 0, 64, 128 and then 136, the resting place from which opening starts.
        if (PanelX(screen) < 128) {
            SetPanel(screen, BG_OP_ADD_X, 64);
        } else {
            SetPanel(screen, BG_OP_SET_X, kPanelHiddenX);
            screen->subState = 2;
        }
        return false;
    default:
        // These windows kept their pixels while they were off the screen, so putting them back
        // needs no new printing.
        for (u32 id : { SUMMARY_WINDOW_LEVEL, SUMMARY_WINDOW_ITEM_LABEL, SUMMARY_WINDOW_ITEM }) {
            SummaryScreen_CopyFixedWindow(screen, id);
        }
        SummaryScreen_ShowHint(screen, battle ? 129 : 158);
        SummaryScreen_ShowPageArrows(screen, true);
        return true;
    }
}

// The close sequence counts its steps in subState, so it has to be 0 before the new state first
// runs.
void CloseTo(SummaryScreen *screen, u32 *state)
{
    SummaryScreen_PlaySound(screen, SUMMARY_SOUND_MOVE_LIST);
    screen->subState = 0;
    *state = screen->page == SUMMARY_PAGE_BATTLE_MOVES ? SUMMARY_STATE_CLOSE_MOVES : SUMMARY_STATE_CLOSE_CONTEST_MOVES;
}

// Up and Down in every list state; true when one was pressed.
bool StepCursor(SummaryScreen *screen, u32 pressed)
{
    // Up wins if both keys are pressed at once.
    const s32 delta = (pressed & INPUT_KEY_UP) != 0 ? -1 : (pressed & INPUT_KEY_DOWN) != 0 ? 1 : 0;
    if (delta == 0) {
        return false;
    }
    if (SummaryScreen_MoveCursor(screen, delta)) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_CURSOR);
        SummaryScreen_ShowMoveInfo(screen);
    }
    // True even if the cursor could not move, so callers skip their other keys for that press.
    return true;
}

// Exchanges the places of two move type icons. They are searched by y, since after an earlier swap
// an icon's id no longer tells its row: row 0 is at y 42, row 3 at 42 + 96 = 138. Nothing moves
// unless both are found, and the rows must differ.
void SwapIconPositions(SummaryScreen *screen, u32 a, u32 b)
{
    s32 first = -1;
    s32 second = -1;
    for (u32 id = SUMMARY_SPRITE_MOVE_TYPES; id < SUMMARY_SPRITE_MOVE_TYPES + 4; ++id) {
        const SummarySpriteState &state = screen->spriteStates[id];
        if (!state.shown) {
            continue;
        }
        if (first < 0 && state.y == 42 + 32 * static_cast<s32>(a)) {
            first = static_cast<s32>(id);
        } else if (second < 0 && state.y == 42 + 32 * static_cast<s32>(b)) {
            second = static_cast<s32>(id);
        }
    }
    if (first < 0 || second < 0) {
        return;
    }
    // Copies, not references, so that placing the first icon cannot alter the position the second
    // one is given.
    const SummarySpriteState one = screen->spriteStates[first];
    const SummarySpriteState other = screen->spriteStates[second];
    SummaryScreen_PlaceSprite(screen, static_cast<u32>(first), other.x, other.y);
    SummaryScreen_PlaceSprite(screen, static_cast<u32>(second), one.x, one.y);
}

} // namespace

void SummaryScreen_RegisterContestEffects(const SummaryContestEffects *effects)
{
    sContestEffects = effects;
}

// Steps to the next row that can be chosen, wrapping at both ends. With moves in slots 0 and 1
// only, Down from row 1 passes 2 and 3 and stops on 4; Down again gives row 0. Returns false if
// the search ends where it began, as from row 4 with no moves.
bool SummaryScreen_MoveCursor(SummaryScreen *screen, s32 delta)
{
    const s32 old = static_cast<s32>(Row(screen));
    s32 row = old;
    // Five rows at most: row 4 always stops the search.
    for (u32 step = 0; step < SUMMARY_MOVE_ROWS; ++step) {
        row += delta;
        if (row < 0) {
            row = SUMMARY_NEW_MOVE_ROW;
        } else if (row > static_cast<s32>(SUMMARY_NEW_MOVE_ROW)) {
            row = 0;
        }
        if (row == static_cast<s32>(SUMMARY_NEW_MOVE_ROW) || screen->data.moves[row] != 0) {
            break;
        }
    }
    if (row == old) {
        return false;
    }
    // The high four bits are kept because they hold the first pick while RunSwap moves the cursor.
    screen->moveCursor = static_cast<u8>((screen->moveCursor & 0xF0) | row);
    return true;
}

// Brings the cursor sprite and the panel in line with moveCursor; call it whenever the cursor or
// the move under it changes. Rows are 32 pixels apart, so row 4 puts the cursor at y 48 + 128 =
// 176.
void SummaryScreen_ShowMoveInfo(SummaryScreen *screen)
{
    const u32 row = Row(screen);
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_MOVE_CURSOR, 194, 48 + 32 * static_cast<s32>(row));
    const u32 move = MoveAt(screen, row);
    if (screen->page == SUMMARY_PAGE_BATTLE_MOVES) {
        ShowBattleMoveInfo(screen, move);
    } else if (screen->page == SUMMARY_PAGE_CONTEST_MOVES) {
        ShowContestMoveInfo(screen, move);
    }
}

// Clears the panel's windows only. The category icon and the hearts are left to the caller, and
// CloseList handles both.
void SummaryScreen_ClearMoveInfo(SummaryScreen *screen)
{
    if (screen->page == SUMMARY_PAGE_BATTLE_MOVES) {
        for (u32 id : { SUMMARY_WINDOW_POWER_LABEL, SUMMARY_WINDOW_ACCURACY_LABEL, SUMMARY_WINDOW_DESCRIPTION_LABEL }) {
            SummaryScreen_ClearFixedWindow(screen, id);
        }
        for (u32 id : { PW_POWER, PW_ACCURACY, PW_DESCRIPTION }) {
            ClearPageWindow(screen, id);
        }
        return;
    }
    SummaryScreen_ClearFixedWindow(screen, SUMMARY_WINDOW_CONTEST_LABEL);
    ClearPageWindow(screen, PW_CONTEST_DESCRIPTION);
}

void SummaryScreen_SetHearts(SummaryScreen *screen, u32 full)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    // Empty hearts are drawn too, so a lower count overwrites a higher one.
    for (u32 i = 0; i < SUMMARY_HEARTS; ++i) {
        const u16 tile = i < full ? SUMMARY_HEART_FULL : SUMMARY_HEART_EMPTY;
        const u8 x = static_cast<u8>(2 * i + 2);
        // A heart is 2x2 tiles taken from a sheet 32 tiles wide, hence the offsets 1, 32 and 33.
        // Heart 1 fills columns 4 and 5. Rows 47 and 48 appear as screen rows 15 and 16 once the
        // contest offset of 256 pixels is set.
        Bg_FillTilemapRect(screen->bgConfig, SUMMARY_PANEL_LAYER, tile, x, 47, 1, 1, BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(screen->bgConfig, SUMMARY_PANEL_LAYER, tile + 1, x + 1, 47, 1, 1, BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(screen->bgConfig, SUMMARY_PANEL_LAYER, tile + 32, x, 48, 1, 1, BG_FILL_KEEP_PALETTE);
        Bg_FillTilemapRect(screen->bgConfig, SUMMARY_PANEL_LAYER, tile + 33, x + 1, 48, 1, 1, BG_FILL_KEEP_PALETTE);
    }
    Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_PANEL_LAYER);
}

void SummaryScreen_ShowContestDots(SummaryScreen *screen)
{
    // Places a dot between origin and target by (v + 44) / 300, so 0 already stands off the origin
    // and 255 ends just short of the target. For the first condition's y, from 73 to 49, 0 gives
    // 73 - 3 = 70 and 255 gives 73 - 23 = 50.
    auto along = [](s32 v, s32 target, s32 origin) {
        return origin > target ? origin - (origin - target) * (v + 44) / 300 : origin + (target - origin) * (v + 44) / 300;
    };
    for (u32 i = 0; i < 5; ++i) {
        const s16 *line = kDotLines[i];
        const s32 v = screen->data.contest[i];
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_DOTS + i, along(v, line[0], line[1]), along(v, line[2], line[3]));
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_DOTS + i, true);
    }
}

void SummaryScreen_HideContestDots(SummaryScreen *screen)
{
    for (u32 i = 0; i < 5; ++i) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_DOTS + i, false);
    }
}

// Exchanges the two picked moves in the creature's record and in the screen's own data. Both rows
// come from moveCursor, and a pick outside slots 0 to 3 changes nothing.
void SummaryScreen_SwapMoves(SummaryScreen *screen)
{
    const u32 a = FirstPick(screen);
    const u32 b = Row(screen);
    if (a >= 4 || b >= 4) {
        return;
    }
    SummaryScreenArgs *args = screen->args;
    if (args->kind == SUMMARY_KIND_BOXED) {
        if (BoxCreatureRecord *boxed = SummaryScreen_GetBoxedEntry(screen, args->index)) {
            BoxCreature_SwapMoves(boxed, a, b);
        }
    } else {
        CreatureRecord scratch;
        auto *creature = const_cast<CreatureRecord *>(SummaryScreen_GetCreature(screen, args->index, &scratch));
        if (creature != nullptr) {
            Creature_SwapMoves(creature, a, b);
        }
    }
    // The rows are printed from this copy, not from the record, so it has to follow the swap. PP
    // and maximum PP travel with their move.
    SummaryData &d = screen->data;
    std::swap(d.moves[a], d.moves[b]);
    std::swap(d.pp[a], d.pp[b]);
    std::swap(d.maxPp[a], d.maxPp[b]);
}

bool SummaryScreen_OpenBattleMoves(SummaryScreen *screen)
{
    return OpenList(screen, true);
}

bool SummaryScreen_CloseBattleMoves(SummaryScreen *screen)
{
    return CloseList(screen, true);
}

bool SummaryScreen_OpenContestMoves(SummaryScreen *screen)
{
    return OpenList(screen, false);
}

bool SummaryScreen_CloseContestMoves(SummaryScreen *screen)
{
    return CloseList(screen, false);
}

// Sets the list straight to its open position, without the slide, and leaves subState alone. Pages
// other than the two move pages are ignored.
void SummaryScreen_ShowOpenedMoveList(SummaryScreen *screen)
{
    const bool battle = screen->page == SUMMARY_PAGE_BATTLE_MOVES;
    if (!battle && screen->page != SUMMARY_PAGE_CONTEST_MOVES) {
        return;
    }
    for (u32 id : { SUMMARY_WINDOW_LEVEL, SUMMARY_WINDOW_ITEM_LABEL, SUMMARY_WINDOW_ITEM }) {
        SummaryScreen_ClearFixedWindow(screen, id);
    }
    SetPanel(screen, BG_OP_SET_X, 0);
    SetPanel(screen, BG_OP_SET_Y, battle ? 0 : kContestPanelY);
    DrawNewMoveRow(screen);
    SummaryScreen_ShowMoveInfo(screen);
    if (battle) {
        SummaryScreen_HideContestDots(screen);
    }
    ShowListSprites(screen, battle);
}

// A on a move starts a swap, A on row 4 or B closes the list. Where reordering is barred, A on a
// move does nothing.
void SummaryScreen_RunMoveList(SummaryScreen *screen, u32 *state)
{
    const u32 pressed = Input_NewKeys();
    if (StepCursor(screen, pressed)) {
        return;
    }
    const bool onMove = Row(screen) < SUMMARY_NEW_MOVE_ROW;
    if ((pressed & INPUT_KEY_A) != 0 && onMove && screen->args->mode != SUMMARY_MODE_VIEW_NO_REORDER) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        const SummarySpriteState &cursor = screen->spriteStates[SUMMARY_SPRITE_MOVE_CURSOR];
        // The marker takes the cursor's present place and stays there while the cursor goes on to
        // the second pick.
        SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_SWAP_MARKER, cursor.x, cursor.y);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SWAP_MARKER, true);
        // The row goes into both halves, so row 2 gives 0x22 and the first pick is known before
        // the cursor moves.
        screen->moveCursor = static_cast<u8>(Row(screen) << 4 | Row(screen));
        *state = SUMMARY_STATE_SWAP;
        return;
    }
    if (((pressed & INPUT_KEY_A) != 0 && !onMove) || (pressed & INPUT_KEY_B) != 0) {
        CloseTo(screen, state);
    }
}

void SummaryScreen_RunSwap(SummaryScreen *screen, u32 *state)
{
    const u32 pressed = Input_NewKeys();
    if (StepCursor(screen, pressed)) {
        return;
    }
    if ((pressed & INPUT_KEY_A) != 0) {
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SWAP_MARKER, false);
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        const u32 a = FirstPick(screen);
        const u32 b = Row(screen);
        // Picking row 4 or the same row again ends the swap without a change.
        if (b != SUMMARY_NEW_MOVE_ROW && a != b) {
            // The data must be swapped before the rows are redrawn, since DrawMoveRow prints from
            // it. The panel follows last because the cursor now rests on a different move.
            SummaryScreen_SwapMoves(screen);
            SwapIconPositions(screen, a, b);
            SummaryScreen_DrawMoveRow(screen, a);
            SummaryScreen_DrawMoveRow(screen, b);
            SummaryScreen_ShowMoveInfo(screen);
        }
        *state = SUMMARY_STATE_MOVE_LIST;
        return;
    }
    if ((pressed & INPUT_KEY_B) != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_SWAP_MARKER, false);
        *state = SUMMARY_STATE_MOVE_LIST;
    }
}

// Left and Right change the page and are tested before the cursor keys. A and B both end the
// choice and leave the answer in args before the fade.
void SummaryScreen_RunForgetMove(SummaryScreen *screen, u32 *state)
{
    const u32 pressed = Input_NewKeys();
    if ((pressed & INPUT_KEY_LEFT) != 0) {
        SummaryScreen_StepPage(screen, -1);
        return;
    }
    if ((pressed & INPUT_KEY_RIGHT) != 0) {
        SummaryScreen_StepPage(screen, 1);
        return;
    }
    if (StepCursor(screen, pressed)) {
        return;
    }
    SummaryScreenArgs *args = screen->args;
    if ((pressed & INPUT_KEY_A) != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        const u32 row = Row(screen);
        // The row test must stay first, as row 4 is no index into the four moves. The refusal
        // applies only while there is a move to learn.
        if (row < SUMMARY_NEW_MOVE_ROW && Move_IsHiddenMachineMove(screen->data.moves[row])
            && SummaryScreen_GetMoveToLearn(screen) != 0) {
            // A hidden machine's move cannot be forgotten here.
            SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_CATEGORY, false);
            SummaryScreen_SetHearts(screen, 0);
            Window *window = nullptr;
            if (screen->page == SUMMARY_PAGE_BATTLE_MOVES) {
                for (u32 id : { PW_POWER, PW_ACCURACY, PW_DESCRIPTION }) {
                    ClearPageWindow(screen, id);
                }
                window = PageWindow(screen, PW_DESCRIPTION);
            } else {
                window = PageWindow(screen, PW_CONTEST_DESCRIPTION);
            }
            if (window != nullptr) {
                // The refusal is printed in the page's description window, which differs between
                // the two pages.
                Window_FillColor(window, 0);
                SummaryScreen_PrintEntry(screen, window, 156, 0, 0, SUMMARY_DARK, 0);
                Window_PutAndCopy(window);
            }
            screen->messageEntry = 156;
            *state = SUMMARY_STATE_FORGET_MESSAGE;
            return;
        }
        // Row 4 is a valid answer too: chosenSlot is then 4 with cancelled 0. B reports
        // SUMMARY_NO_MOVE_CHOSEN with cancelled 1, so the two cases can be told apart.
        args->chosenSlot = static_cast<u8>(row);
        args->cancelled = 0;
        *state = SUMMARY_STATE_FADE_OUT;
        return;
    }
    if ((pressed & INPUT_KEY_B) != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        args->chosenSlot = SUMMARY_NO_MOVE_CHOSEN;
        args->cancelled = 1;
        *state = SUMMARY_STATE_FADE_OUT;
    }
}

void SummaryScreen_RunForgetMessage(SummaryScreen *screen, u32 *state)
{
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        // Redrawing the panel replaces the message and brings back the category icon or the hearts
        // that were removed for it.
        SummaryScreen_ShowMoveInfo(screen);
        *state = SUMMARY_STATE_FORGET_MOVE;
    }
}
