// Cursor moves between the five areas, the party panel's enter and leave,
// and paging through the boxes.
#include "game/data/creature/box_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/text/string.h"

namespace {

constexpr u32 kLastColumn = STORAGE_BOX_COLUMNS - 1;
constexpr u32 kLastRow = STORAGE_BOX_ROWS - 1;

// Chooses the button below the grid by column: the last column leads to the close button, all
// others to the party button.
u32 ButtonForColumn(u32 column)
{
    return column == kLastColumn ? STORAGE_AREA_CLOSE_BUTTON : STORAGE_AREA_PARTY_BUTTON;
}

u32 MoveInGrid(StorageBoxApp *app, s32 dx, s32 dy)
{
    // Sideways moves wrap within the row. Adding STORAGE_BOX_COLUMNS first keeps the sum from
    // falling below zero: if a row had six cells, left from column 0 would give (0 + 6 - 1) % 6 =
    // 5.
    if (dx != 0) {
        app->column = static_cast<u8>((app->column + STORAGE_BOX_COLUMNS + dx) % STORAGE_BOX_COLUMNS);
        return 1;
    }
    // Past the top or bottom row only the area changes. The column is kept, so coming back later
    // lands in the same column.
    if (dy < 0 && app->row == 0) {
        app->area = STORAGE_AREA_HEADER;
    } else if (dy > 0 && app->row == kLastRow) {
        app->area = static_cast<u8>(ButtonForColumn(app->column));
    } else {
        app->row = static_cast<u8>(app->row + dy);
    }
    return 1;
}

// The panel has two columns: even places on the left, odd on the right, with the back button
// closing the vertical loop. Down from 3 gives 5, down from 5 the back button, and down again 0;
// up from the back button gives 5. Returns 0 when the cursor stays put.
u32 MoveInParty(StorageBoxApp *app, s32 dx, s32 dy)
{
    const u32 slot = app->partySlot;
    u32 next = slot;
    if (dx < 0 && slot % 2 == 1 && slot != STORAGE_BOX_PARTY_BACK) {
        next = slot - 1;
    } else if (dx > 0 && slot % 2 == 0 && slot != STORAGE_BOX_PARTY_BACK) {
        next = slot + 1;
    } else if (dy > 0) {
        next = slot == STORAGE_BOX_PARTY_BACK ? 0 : (slot >= 4 ? STORAGE_BOX_PARTY_BACK : slot + 2);
    } else if (dy < 0) {
        next = slot == STORAGE_BOX_PARTY_BACK ? 5 : (slot <= 1 ? STORAGE_BOX_PARTY_BACK : slot - 2);
    }
    if (next == slot) {
        return 0;
    }
    app->partySlot = static_cast<u8>(next);
    return 1;
}

u32 MoveFromHeader(StorageBoxApp *app, s32 dy)
{
    if (dy < 0) {
        app->area = static_cast<u8>(ButtonForColumn(app->column));
    } else if (dy > 0) {
        app->area = STORAGE_AREA_GRID;
        app->row = 0;
    } else {
        return 0;
    }
    return 1;
}

// With just two buttons, left and right both switch to the other one. Down wraps to the header, up
// enters the grid's last row.
u32 MoveFromButton(StorageBoxApp *app, s32 dx, s32 dy)
{
    if (dx != 0) {
        app->area = app->area == STORAGE_AREA_PARTY_BUTTON ? STORAGE_AREA_CLOSE_BUTTON : STORAGE_AREA_PARTY_BUTTON;
    } else if (dy > 0) {
        app->area = STORAGE_AREA_HEADER;
    } else if (dy < 0) {
        app->area = STORAGE_AREA_GRID;
        app->row = kLastRow;
    } else {
        return 0;
    }
    return 1;
}

} // namespace

// Moves the position only. The caller must run StorageBox_UpdateCursorTarget afterwards, or the
// cursor's creature stays that of the old place.
u32 StorageBox_MoveCursor(StorageBoxApp *app, s32 dx, s32 dy)
{
    u32 moved = 0;
    switch (app->area) {
    case STORAGE_AREA_GRID:
        moved = MoveInGrid(app, dx, dy);
        break;
    case STORAGE_AREA_PARTY:
        moved = MoveInParty(app, dx, dy);
        break;
    case STORAGE_AREA_HEADER:
        moved = MoveFromHeader(app, dy);
        break;
    default:
        moved = MoveFromButton(app, dx, dy);
        break;
    }
    // Slot must always agree with column and row, so it is worked out again whichever area moved.
    app->slot = static_cast<u8>(app->column + STORAGE_BOX_COLUMNS * app->row);
    return moved;
}

// One direction per call: left wins over right, then up, then down, so diagonals never occur.
u32 StorageBox_MoveCursorByKeys(StorageBoxApp *app, u32 heldKeys)
{
    if ((heldKeys & INPUT_KEY_LEFT) != 0) {
        return StorageBox_MoveCursor(app, -1, 0);
    }
    if ((heldKeys & INPUT_KEY_RIGHT) != 0) {
        return StorageBox_MoveCursor(app, 1, 0);
    }
    if ((heldKeys & INPUT_KEY_UP) != 0) {
        return StorageBox_MoveCursor(app, 0, -1);
    }
    if ((heldKeys & INPUT_KEY_DOWN) != 0) {
        return StorageBox_MoveCursor(app, 0, 1);
    }
    return 0;
}

void StorageBox_EnterParty(StorageBoxApp *app)
{
    const u32 count = app->party != nullptr ? Party_GetCount(app->party) : 0;
    // A single held creature goes to the first free place, or to the last place, 5, in a full
    // party. Otherwise the cursor starts on the first member.
    app->partySlot = static_cast<u8>(app->handState == STORAGE_HAND_ONE ? (count < 5 ? count : 5) : 0);
    app->previousArea = app->area;
    app->area = STORAGE_AREA_PARTY;
    StorageBox_UpdateCursorTarget(app);
}

void StorageBox_LeaveParty(StorageBoxApp *app)
{
    app->area = STORAGE_AREA_GRID;
    // Coming from a button or the header there is no grid cell to return to, so the cursor starts
    // at the first one.
    if (app->previousArea != STORAGE_AREA_GRID) {
        app->column = 0;
        app->row = 0;
        app->slot = 0;
    }
    StorageBox_UpdateCursorTarget(app);
}

void StorageBox_LoadBoxView(StorageBoxApp *app, u32 box)
{
    // An unknown box number falls back to box 0, and a wallpaper of 32 or more to 0.
    const u32 shown = box < BOX_STORAGE_BOX_COUNT ? box : 0;
    app->boxView.box = static_cast<u8>(shown);
    const u32 wallpaper = app->boxStorage->wallpapers[shown];
    app->boxView.wallpaper = static_cast<u8>(wallpaper < 32 ? wallpaper : 0);
    u32 length = 0;
    while (length < BOX_STORAGE_NAME_LENGTH && app->boxStorage->names[shown][length] != CHAR_END) {
        app->boxView.name[length] = app->boxStorage->names[shown][length];
        length++;
    }
    // A name of full length carries no end mark within the copied characters, so the view's buffer
    // needs room for one more.
    app->boxView.name[length] = CHAR_END;
}

void StorageBox_NextBox(StorageBoxApp *app)
{
    StorageBox_LoadBoxView(app, (app->boxView.box + 1u) % BOX_STORAGE_BOX_COUNT);
}

void StorageBox_PreviousBox(StorageBoxApp *app)
{
    // Adding the box count before taking one away keeps the unsigned sum from wrapping below zero
    // at box 0.
    StorageBox_LoadBoxView(app, (app->boxView.box + BOX_STORAGE_BOX_COUNT - 1u) % BOX_STORAGE_BOX_COUNT);
}
