/*
 * Turns key presses into button numbers for the battle menu's screens. Each screen's key function
 * is called with init set to place the cursor, then without it to read the keys, and answers with
 * a button or -1. Grids map cells to buttons: the shared mover changes the row and column held in
 * the menu, the grid gives the button there, and that button's hit box gives the place of the
 * cursor frame. Chosen cells are written to a memory reached through the battler's display, from
 * which the command, move and single-target screens start next time.
 */
#include "game/battle/menu/menu_cursor.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/battle/menu/target_screen.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"

#include <algorithm>

namespace {

// The frame's corners sit this many pixels inside the hit box: a box from 0 to 80 gets corners at
// 8 and 72.
constexpr s32 kCornerInset = 8;
constexpr u32 kBottomMiddle = 3;
constexpr u32 kFightButton = 0;
constexpr u32 kMoveBack = 0;

// Grids are stored row by row. Here button 0 fills the whole top row of three, and the bottom row
// reads 1, 3, 2, so button 3 is the middle one.
constexpr u8 kCommandGrid[] = { 0, 0, 0, 1, 3, 2 };
constexpr u8 kFightOnlyGrid[] = { 0 };
constexpr u8 kPairGrid[] = { 0, 1 };
// Two columns: buttons 1 to 4 are the move slots 0 to 3, and the back button 0 fills the third
// row.
constexpr u8 kMoveGrid[] = { 1, 2, 3, 4, 0, 0 };
// Two columns: positions 3 and 1 on top, 0 and 2 below them, and the back button across the last
// row.
constexpr u8 kTargetGrid[] = { 3, 1, 0, 2, 4, 4 };
constexpr u32 kTargetColumns = 2, kTargetRows = 3;

// Does no range check; row and column have to be inside the grid already.
u8 GridCell(const u8 *grid, u32 width, s32 row, s32 column)
{
    return grid[static_cast<u32>(row) * width + static_cast<u32>(column)];
}

// Clamped into the grid: a cursor left from another screen reads no
// cell outside it.
u8 CursorCell(const BattleMenu *menu, const u8 *grid, u32 width, u32 height)
{
    const s32 row = std::clamp<s32>(menu->cursorRow, 0, static_cast<s32>(height) - 1);
    const s32 column = std::clamp<s32>(menu->cursorColumn, 0, static_cast<s32>(width) - 1);
    return GridCell(grid, width, row, column);
}

// Steps one cell along an axis, past cells that cannot be entered; the
// old place when the step would leave the grid.
s32 Step(s32 from, s32 delta, s32 limit, const u8 *grid, u32 width, s32 other, bool alongRows)
{
    // The limit is the number of cells along the axis walked, and other is the fixed coordinate.
    // With a column of 3, no cell, 4, a step down from row 0 skips row 1 and lands on row 2. At an
    // edge the clamp gives the old place back. Without a grid every cell can be entered.
    s32 at = std::clamp(from + delta, 0, limit - 1);
    if (grid == nullptr) {
        return at;
    }
    while ((alongRows ? GridCell(grid, width, at, other) : GridCell(grid, width, other, at)) == MENU_CURSOR_NO_CELL) {
        at += delta;
        if (at < 0 || at >= limit) {
            return from;
        }
    }
    return at;
}

void SetCursor(BattleMenu *menu, s32 row, s32 column)
{
    menu->cursorRow = static_cast<s8>(row);
    menu->cursorColumn = static_cast<s8>(column);
}

// The first cell (row by row) holding the button.
bool FindCell(const u8 *grid, u32 width, u32 height, u32 button, s32 *row, s32 *column)
{
    // In the command grid button 3 is at index 4, which gives row 1, column 1. When the button is
    // not found row and column keep the caller's values, which SingleTargetKeys sets beforehand as
    // its default.
    for (u32 i = 0; i < width * height; i++) {
        if (grid[i] == button) {
            *row = static_cast<s32>(i / width);
            *column = static_cast<s32>(i % width);
            return true;
        }
    }
    return false;
}

bool IsFightOnly(const BattleMenu *menu)
{
    return menu->screen == BATTLE_MENU_FIGHT_ONLY_ENTRY || menu->screen == BATTLE_MENU_FIGHT_ONLY;
}

u16 MoveId(const BattleMenu *menu, u32 slot)
{
    // Two bytes per slot, low byte first: for slot 1 the bytes 0x21, 0x01 at params[2] and
    // params[3] make 0x0121.
    return static_cast<u16>(menu->params[slot * 2] | menu->params[slot * 2 + 1] << 8);
}

// Places from memory, clamped into the grid.
void StartFromMemory(BattleMenu *menu, u32 columnByte, u32 width, u32 height)
{
    // The row is read from the byte after the column, so each pair of memory indices has to stay
    // adjacent in that order. The bytes are unsigned, so only the upper end needs a limit. Without
    // a memory the cursor starts at 0, 0.
    const u8 *memory = BattleMenu_GetCursorMemory(menu);
    s32 column = memory != nullptr ? memory[columnByte] : 0;
    s32 row = memory != nullptr ? memory[columnByte + 1] : 0;
    SetCursor(menu, std::min<s32>(row, static_cast<s32>(height) - 1),
        std::min<s32>(column, static_cast<s32>(width) - 1));
}

// Corner coordinates of a union of hit boxes.
struct Span {
    // Tells an empty union from one that really has a corner at 0; the first box must replace the
    // zeros, not be merged with them.
    bool any = false;
    s32 left = 0, right = 0, top = 0, bottom = 0;
};

void AddSpan(Span *span, const BattleMenuHitBox &box)
{
    // The inset is taken before merging: boxes from 0 to 80 and from 100 to 200 give 8 to 192,
    // with the gap between them covered.
    const s32 l = box.left + kCornerInset, r = box.right - kCornerInset;
    const s32 t = box.top + kCornerInset, b = box.bottom - kCornerInset;
    if (!span->any) {
        *span = { true, l, r, t, b };
        return;
    }
    span->left = std::min(span->left, l);
    span->right = std::max(span->right, r);
    span->top = std::min(span->top, t);
    span->bottom = std::max(span->bottom, b);
}

void SetCorner(MenuGroupFrame *out, u32 corner, s32 x, s32 y)
{
    out->corners[corner][0] = static_cast<s16>(x);
    out->corners[corner][1] = static_cast<s16>(y);
}

void DrawGroupFrame(BattleMenu *menu)
{
    u8 set[TARGET_POSITIONS];
    BattleMenu_GetTargetSet(menu, set, 0);
    MenuGroupFrame frame {};
    BattleMenu_GetGroupFrame(set, &frame);
    CursorFramePoint points[4];
    for (u32 i = 0; i < 4; i++) {
        points[i] = { frame.corners[i][0], frame.corners[i][1] };
    }
    CursorFrame_SetCorners(menu->cursor, points, BATTLE_MENU_SUB_OFFSET);
    if (frame.hasExtra != 0) {
        CursorFrame_ShowExtraCorner(menu->cursor, frame.extra[0], frame.extra[1], frame.extraAnimation,
            BATTLE_MENU_SUB_OFFSET);
    } else {
        // SetCorners does not touch the fifth sprite, so one left from an earlier L shape would
        // stay on screen without this.
        CursorFrame_HideExtraCorner(menu->cursor);
    }
}

s32 GroupTargetKeys(BattleMenu *menu, u32 init, const u8 present[TARGET_POSITIONS])
{
    if (init != 0) {
        // Only two rows exist here: row 0 stands for the whole group, row 1 for the back button.
        SetCursor(menu, 0, 0);
        DrawGroupFrame(menu);
        return -1;
    }
    switch (BattleMenu_MoveGridCursor(menu, 1, 2, nullptr)) {
    case MENU_CURSOR_A:
        if (menu->cursorRow != 0) {
            return TARGET_BACK_BUTTON;
        }
        // A group is answered by its lowest numbered present position; when none is present A does
        // nothing.
        for (u32 p = 0; p < TARGET_POSITIONS; p++) {
            if (present[p] != 0) {
                return static_cast<s32>(p);
            }
        }
        return -1;
    case MENU_CURSOR_B:
        return TARGET_BACK_BUTTON;
    case MENU_CURSOR_UP:
    case MENU_CURSOR_DOWN:
        if (menu->cursorRow == 0) {
            DrawGroupFrame(menu);
        } else {
            // The back button needs a plain rectangle, and drawing that sets only four corners.
            CursorFrame_HideExtraCorner(menu->cursor);
            BattleMenu_DrawCursorOnButton(menu, TARGET_BACK_BUTTON);
        }
        return -1;
    default:
        return -1;
    }
}

s32 SingleTargetKeys(BattleMenu *menu, u32 init, const u8 set[TARGET_POSITIONS], const u8 present[TARGET_POSITIONS])
{
    if (init != 0) {
        const u8 *memory = BattleMenu_GetCursorMemory(menu);
        // Row 1, column 1 is position 2. It is the place left when none of 3, 1 and 0 is present,
        // which is why the search below does not list it.
        s32 row = 1, column = 1;
        // A remembered cell counts only for the target mode it was stored under; another mode
        // starts from the search order instead.
        if (memory != nullptr && memory[MENU_MEMORY_TARGET_MODE] == menu->targetMode) {
            row = std::min<s32>(memory[MENU_MEMORY_TARGET_ROW], kTargetRows - 1);
            column = std::min<s32>(memory[MENU_MEMORY_TARGET_COLUMN], kTargetColumns - 1);
        } else {
            constexpr u8 kOrder[] = { 3, 1, 0 };
            for (u8 p : kOrder) {
                if (present[p] != 0) {
                    FindCell(kTargetGrid, kTargetColumns, kTargetRows, p, &row, &column);
                    break;
                }
            }
        }
        SetCursor(menu, row, column);
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kTargetGrid, kTargetColumns, kTargetRows));
        return -1;
    }
    // Positions outside the set become cells that the mover walks past. With position 0 left out,
    // Down from position 3 goes straight to the back button. The back cells are not target
    // positions and always stay open.
    u8 masked[sizeof kTargetGrid];
    for (u32 i = 0; i < sizeof kTargetGrid; i++) {
        const u8 button = kTargetGrid[i];
        masked[i] = button < TARGET_POSITIONS && set[button] == 0 ? MENU_CURSOR_NO_CELL : button;
    }
    const u32 move = BattleMenu_MoveGridCursor(menu, kTargetColumns, kTargetRows, masked);
    // Read after the move and from the unmasked grid, so it is the new button, and a real number
    // even if the cursor stands on a masked cell.
    const u8 button = CursorCell(menu, kTargetGrid, kTargetColumns, kTargetRows);
    switch (move) {
    case MENU_CURSOR_A:
        // The back button is tested first because it has no entry in present. A on a position that
        // is not present answers -1.
        return button == TARGET_BACK_BUTTON || present[button] != 0 ? button : -1;
    case MENU_CURSOR_B:
        return TARGET_BACK_BUTTON;
    case MENU_CURSOR_NONE:
        return -1;
    default:
        BattleMenu_DrawCursorOnButton(menu, button);
        return -1;
    }
}

} // namespace

u8 *BattleMenu_GetCursorMemory(BattleMenu *menu)
{
    BattleSystem *system = menu->system;
    if (system == nullptr) {
        return nullptr;
    }
    // The first battler of the screen's kind decides, even if it has no display. Callers take null
    // as nothing remembered.
    const u32 count = BattleSystem_GetBattlerCount(system);
    for (u32 battler = 0; battler < count; battler++) {
        if (BattleSystem_GetBattlerKind(system, battler) == menu->screenBattlerType) {
            BattlerDisplay *display = BattleSystem_GetBattler(system, battler);
            return display != nullptr ? BattlerDisplay_GetCursorMemory(display) : nullptr;
        }
    }
    return nullptr;
}

void BattleMenu_DrawCursorOnButton(BattleMenu *menu, u32 button)
{
    const BattleMenuScreen *row = BattleMenu_GetScreenRow(static_cast<u32>(menu->screen));
    if (row == nullptr || row->hitBoxes == nullptr) {
        return;
    }
    // A row with top 255 ends the table. Walking up to the button itself proves that its row
    // exists: for button 3 and an end mark at index 2 the walk stops before box 3 is read, and the
    // frame stays where it was.
    for (u32 i = 0; i <= button; i++) {
        if (row->hitBoxes[i].top == 255) {
            return;
        }
    }
    const BattleMenuHitBox &box = row->hitBoxes[button];
    CursorFrame_SetRectWithOffset(menu->cursor, box.left + kCornerInset, box.right - kCornerInset,
        box.top + kCornerInset, box.bottom - kCornerInset, BATTLE_MENU_SUB_OFFSET);
}

void BattleMenu_GetGroupFrame(const u8 set[4], MenuGroupFrame *out)
{
    const BattleMenuHitBox *boxes = BattleMenu_GetScreenRow(BATTLE_MENU_TARGETS)->hitBoxes;
    Span top, bottom;
    // Positions 3 and 1 are the top row, 0 and 2 the bottom one.
    for (u32 p : { 3u, 1u }) {
        if (set[p] != 0) {
            AddSpan(&top, boxes[p]);
        }
    }
    for (u32 p : { 0u, 2u }) {
        if (set[p] != 0) {
            AddSpan(&bottom, boxes[p]);
        }
    }
    *out = {};
    // With one row in the set a plain rectangle is enough. With neither, the empty span puts all
    // four corners at 0, 0.
    if (!top.any || !bottom.any) {
        const Span &one = top.any ? top : bottom;
        SetCorner(out, 0, one.left, one.top);
        SetCorner(out, 1, one.right, one.top);
        SetCorner(out, 2, one.left, one.bottom);
        SetCorner(out, 3, one.right, one.bottom);
        return;
    }
    // A bottom row narrower on one side turns the frame's corner there up
    // to the top row's bottom and marks its own end with a fifth corner.
    const bool shortLeft = bottom.left > top.left, shortRight = bottom.right < top.right;
    // Example: top row 8 to 248 across and 8 to 72 down, bottom row 136 to 248 and 88 to 152. The
    // left side is short, so the lower left corner goes to (8, 72), the lower right to (248, 152),
    // and the extra one to (136, 152) with the bottom left animation.
    SetCorner(out, 0, top.left, top.top);
    SetCorner(out, 1, top.right, top.top);
    SetCorner(out, 2, top.left, shortLeft ? top.bottom : bottom.bottom);
    SetCorner(out, 3, top.right, shortRight ? top.bottom : bottom.bottom);
    if (shortLeft || shortRight) {
        out->hasExtra = 1;
        out->extraAnimation = shortLeft ? CURSOR_CORNER_BOTTOM_LEFT : CURSOR_CORNER_BOTTOM_RIGHT;
        out->extra[0] = static_cast<s16>(shortLeft ? bottom.left : bottom.right);
        out->extra[1] = static_cast<s16>(bottom.bottom);
    }
}

u32 BattleMenu_MoveGridCursor(BattleMenu *menu, u32 width, u32 height, const u8 *grid)
{
    // One call handles one key, in the order Up, Down, Left, Right, A, B. A direction hides A and
    // B pressed in the same frame, even if the cursor cannot move that way.
    const u32 keys = Input_NewKeys();
    const s32 w = static_cast<s32>(width), h = static_cast<s32>(height);
    const s32 oldRow = std::clamp<s32>(menu->cursorRow, 0, h - 1);
    const s32 oldColumn = std::clamp<s32>(menu->cursorColumn, 0, w - 1);
    s32 row = oldRow, column = oldColumn;
    u32 direction = MENU_CURSOR_NONE;
    if ((keys & INPUT_KEY_UP) != 0) {
        row = Step(oldRow, -1, h, grid, width, oldColumn, true);
        direction = MENU_CURSOR_UP;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        row = Step(oldRow, 1, h, grid, width, oldColumn, true);
        direction = MENU_CURSOR_DOWN;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        column = Step(oldColumn, -1, w, grid, width, oldRow, false);
        direction = MENU_CURSOR_LEFT;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        column = Step(oldColumn, 1, w, grid, width, oldRow, false);
        direction = MENU_CURSOR_RIGHT;
    } else {
        // Writes the clamped place back, so a row or column left over from a larger grid is
        // corrected even without a move.
        SetCursor(menu, oldRow, oldColumn);
        if ((keys & INPUT_KEY_A) != 0) {
            return MENU_CURSOR_A;
        }
        return (keys & INPUT_KEY_B) != 0 ? MENU_CURSOR_B : MENU_CURSOR_NONE;
    }
    // A button may fill several cells. Right from column 0 of the command grid's top row reaches
    // another cell of button 0, so the cursor stays and there is no sound.
    if (grid != nullptr && GridCell(grid, width, row, column) == GridCell(grid, width, oldRow, oldColumn)) {
        row = oldRow, column = oldColumn;
    }
    SetCursor(menu, row, column);
    // A blocked direction is reported as no key, which spares callers a redraw.
    if (row == oldRow && column == oldColumn) {
        return MENU_CURSOR_NONE;
    }
    Sound_PlayEffect(MENU_CURSOR_SOUND);
    return direction;
}

s32 BattleMenu_CommandKeys(BattleMenu *menu, u32 init)
{
    const bool fightOnly = IsFightOnly(menu);
    const u32 width = fightOnly ? 1 : 3, height = fightOnly ? 1 : 2;
    const u8 *grid = fightOnly ? kFightOnlyGrid : kCommandGrid;
    if (init != 0) {
        // On the one-cell screen the limits bring any remembered place down to 0, 0.
        StartFromMemory(menu, MENU_MEMORY_COMMAND_COLUMN, width, height);
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, grid, width, height));
        return -1;
    }
    // Up does nothing on the bottom middle button, while the two beside it lead to the top one.
    // This has to come before the mover, which would carry the cursor up.
    if (!fightOnly && CursorCell(menu, grid, width, height) == kBottomMiddle && (Input_NewKeys() & INPUT_KEY_UP) != 0) {
        return -1;
    }
    u32 move = BattleMenu_MoveGridCursor(menu, width, height, grid);
    // The top row is a single button, so the mover answers none for Left and Right there. They are
    // turned into diagonal steps: Left to button 1 at row 1, column 0, Right to button 2 at row 1,
    // column 2.
    if (!fightOnly && move == MENU_CURSOR_NONE && CursorCell(menu, grid, width, height) == kFightButton) {
        const u32 keys = Input_NewKeys();
        if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) == 0 && (keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
            // The first key of Up, Down, Left, Right decides, as in the mover.
            const bool left = (keys & INPUT_KEY_LEFT) != 0;
            SetCursor(menu, 1, left ? 0 : 2);
            Sound_PlayEffect(MENU_CURSOR_SOUND);
            move = left ? MENU_CURSOR_LEFT : MENU_CURSOR_RIGHT;
        }
    }
    switch (move) {
    case MENU_CURSOR_NONE:
        return -1;
    case MENU_CURSOR_A:
        return CursorCell(menu, grid, width, height);
    case MENU_CURSOR_B:
        // B acts as the bottom middle button only while backLabel is 1; otherwise it is ignored.
        return menu->backLabel == 1 ? static_cast<s32>(kBottomMiddle) : -1;
    default:
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, grid, width, height));
        return -1;
    }
}

s32 BattleMenu_TwoButtonKeys(BattleMenu *menu, u32 init)
{
    if (init != 0) {
        SetCursor(menu, 0, 0);
        BattleMenu_DrawCursorOnButton(menu, 0);
        return -1;
    }
    switch (BattleMenu_MoveGridCursor(menu, 1, 2, kPairGrid)) {
    case MENU_CURSOR_A:
        return CursorCell(menu, kPairGrid, 1, 2);
    case MENU_CURSOR_NONE:
    // B has no meaning on this screen, so a choice has to be made with A; BattleMenu_ChoiceKeys
    // differs in this.
    case MENU_CURSOR_B:
        return -1;
    default:
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kPairGrid, 1, 2));
        return -1;
    }
}

s32 BattleMenu_MoveKeys(BattleMenu *menu, u32 init)
{
    if (init != 0) {
        StartFromMemory(menu, MENU_MEMORY_MOVE_COLUMN, 2, 3);
        const u8 button = CursorCell(menu, kMoveGrid, 2, 3);
        // Button n shows slot n - 1, and a move id of 0 marks an empty slot. If the remembered
        // slot is empty now, both the memory and the cursor go back to the first move. The back
        // button has no slot and must not reach MoveId.
        if (button != kMoveBack && MoveId(menu, button - 1u) == 0) {
            if (u8 *memory = BattleMenu_GetCursorMemory(menu); memory != nullptr) {
                memory[MENU_MEMORY_MOVE_COLUMN] = 0;
                memory[MENU_MEMORY_MOVE_ROW] = 0;
            }
            SetCursor(menu, 0, 0);
        }
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kMoveGrid, 2, 3));
        return -1;
    }
    switch (BattleMenu_MoveGridCursor(menu, 2, 3, kMoveGrid)) {
    case MENU_CURSOR_A:
        return CursorCell(menu, kMoveGrid, 2, 3);
    case MENU_CURSOR_B:
        // The same answer as A on the back button, so callers need not tell them apart.
        return static_cast<s32>(kMoveBack);
    case MENU_CURSOR_NONE:
        return -1;
    default:
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kMoveGrid, 2, 3));
        return -1;
    }
}

s32 BattleMenu_TargetKeys(BattleMenu *menu, u32 init)
{
    u8 set[TARGET_POSITIONS], present[TARGET_POSITIONS];
    // Fetched on every call, so a change shows at once. The first set says where the cursor may
    // go, the second which positions A can choose.
    BattleMenu_GetTargetSet(menu, set, 0);
    BattleMenu_GetTargetSet(menu, present, 1);
    if (TargetScreen_IsGroupMode(menu->targetMode)) {
        return GroupTargetKeys(menu, init, present);
    }
    return SingleTargetKeys(menu, init, set, present);
}

s32 BattleMenu_ChoiceKeys(BattleMenu *menu, u32 init)
{
    if (init != 0) {
        // Keeps the row already in the menu, limited to the two buttons, so whoever sets cursorRow
        // beforehand picks the starting button.
        SetCursor(menu, std::clamp<s32>(menu->cursorRow, 0, 1), 0);
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kPairGrid, 1, 2));
        return -1;
    }
    switch (BattleMenu_MoveGridCursor(menu, 1, 2, kPairGrid)) {
    case MENU_CURSOR_A:
        return CursorCell(menu, kPairGrid, 1, 2);
    case MENU_CURSOR_B:
        // B answers with the lower button.
        return 1;
    case MENU_CURSOR_NONE:
        return -1;
    default:
        BattleMenu_DrawCursorOnButton(menu, CursorCell(menu, kPairGrid, 1, 2));
        return -1;
    }
}

void BattleMenu_RememberCommandCursor(BattleMenu *menu, s32 button)
{
    u8 *memory = BattleMenu_GetCursorMemory(menu);
    s32 row = 0, column = 0;
    // Button 3 is not stored while backFlag is set. A button of -1 becomes a huge unsigned number
    // that matches no cell, so it leaves the memory as it was. Button 2 is found at index 5 and
    // stored as column 2, row 1.
    if (memory == nullptr || (button == static_cast<s32>(kBottomMiddle) && menu->backFlag != 0)
        || !FindCell(kCommandGrid, 3, 2, static_cast<u32>(button), &row, &column)) {
        return;
    }
    memory[MENU_MEMORY_COMMAND_COLUMN] = static_cast<u8>(column);
    memory[MENU_MEMORY_COMMAND_ROW] = static_cast<u8>(row);
}

void BattleMenu_RememberMoveCursor(BattleMenu *menu, s32 button)
{
    u8 *memory = BattleMenu_GetCursorMemory(menu);
    s32 row = 0, column = 0;
    // Going back keeps the last remembered move. Button 3 is found at index 2 and stored as column
    // 0, row 1.
    if (memory == nullptr || button == static_cast<s32>(kMoveBack)
        || !FindCell(kMoveGrid, 2, 3, static_cast<u32>(button), &row, &column)) {
        return;
    }
    memory[MENU_MEMORY_MOVE_COLUMN] = static_cast<u8>(column);
    memory[MENU_MEMORY_MOVE_ROW] = static_cast<u8>(row);
}

void BattleMenu_RememberTargetCursor(BattleMenu *menu, s32 button)
{
    u8 *memory = BattleMenu_GetCursorMemory(menu);
    s32 row = 0, column = 0;
    if (memory == nullptr || button == static_cast<s32>(TARGET_BACK_BUTTON)
        || !FindCell(kTargetGrid, kTargetColumns, kTargetRows, static_cast<u32>(button), &row, &column)) {
        return;
    }
    // Stored together with the cell, since SingleTargetKeys uses the cell only when the mode
    // matches.
    memory[MENU_MEMORY_TARGET_MODE] = menu->targetMode;
    memory[MENU_MEMORY_TARGET_COLUMN] = static_cast<u8>(column);
    memory[MENU_MEMORY_TARGET_ROW] = static_cast<u8>(row);
}
