// Moving an item within its pocket (state 3): Select picks the row up, the
// move cursor and the dial carry it, A, Select or the centre button drop
// it above the row under the cursor, B puts it back.
#include "game/menu_screens/bag/bag_app.h"

#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u32 kSound = 1500;
constexpr u32 kWhereToText = 45;

// The row's place in the whole list, not on the screen: with scroll 4 and cursorRow 2 it is row 6.
u16 ListIndex(const BagPocketEntry *entry)
{
    return static_cast<u16>(entry->scroll + entry->cursorRow);
}

// Works from the entry, not from the list, so scroll and cursorRow must be copied out of the list
// before this is called. Rows are 16 apart: cursorRow 3 puts the sprite at y 48.
void PutMoveCursor(BagApp *app)
{
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    SpriteHandle *handle = app->sprites[BAG_SPRITE_MOVE_CURSOR];
    if (entry != nullptr && handle != nullptr) {
        SpriteHandle_SetPosition(handle, 177, static_cast<s16>(entry->cursorRow * 16));
    }
}

void ShowArrows(BagApp *app, bool show)
{
    const bool shown = show && app->pocketCount > 1;
    BagApp_ShowSprite(app, BAG_SPRITE_LEFT_ARROW, shown);
    BagApp_ShowSprite(app, BAG_SPRITE_RIGHT_ARROW, shown);
}

void EndMove(BagApp *app)
{
    BagApp_FreeList(app);
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    // Example: with an origin of 2, scroll 3 and cursorRow 2, the cursor is on row 5; cursorRow
    // drops to 1 and row 4 is selected.
    if (entry != nullptr && app->moveOrigin < ListIndex(entry)) {
        // The rows below the origin moved up by one.
        if (entry->cursorRow > 0) {
            entry->cursorRow--;
        } else if (entry->scroll > 0) {
            // With the cursor on the top visible row, the step back has to come from the scroll.
            // Either way the selected row falls by exactly one.
            entry->scroll--;
        }
    }
    app->moving = 0;
    BagApp_RebuildList(app);
    BagApp_ShowSprite(app, BAG_SPRITE_MOVE_CURSOR, false);
    BagApp_ShowSprite(app, BAG_SPRITE_LIST_CURSOR, true);
    BagApp_PutListCursor(app);
    ShowArrows(app, true);
    BagApp_RedrawDescription(app);
}

void Drop(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry != nullptr && app->list != nullptr) {
        // The final position has to be read while the list still exists, because the next call
        // frees it.
        ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
        BagApp_FreeList(app);
        const u32 rows = BagApp_CountItemRows(entry->slots, entry->pocket);
        u32 from = 0;
        u32 to = 0;
        // The origin must be a real item row, but the target may equal the row count, the place
        // just past the last item. With 5 items, from runs from 0 to 4 and to may be 5.
        if (BagApp_DropMoves(app->moveOrigin, ListIndex(entry), &from, &to) && from < rows && to <= rows) {
            BagPocket_MoveSlot(entry->slots, from, to);
        }
    }
    // Runs even when no slot was moved, so every drop rebuilds the list and leaves the move.
    EndMove(app);
}

// One pending step of the dial moves the move cursor.
bool DialMovesCursor(BagApp *app)
{
    const bool active = BagDial_Update(&app->dial, BAG_DIAL_LIST_STEPS);
    BagApp_SetDialAngle(app);
    const s32 step = BagDial_TakeStep(&app->dial);
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (step != 0 && app->list != nullptr && entry != nullptr) {
        u16 before = 0;
        ListMenu_GetCurrentIndex(app->list, &before);
        ListMenu_Move(app->list, 1, 1, step < 0 ? 1 : 0);
        u16 after = 0;
        ListMenu_GetCurrentIndex(app->list, &after);
        // An unchanged index means the list could go no further, so the steps still waiting are
        // thrown away instead of being tried on later frames.
        if (after == before) {
            app->dial.pendingSteps = 0;
        } else {
            ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
            PutMoveCursor(app);
        }
    }
    return active || step != 0;
}

} // namespace

bool BagApp_CanStartMove(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->list == nullptr || app->args->mode != BAG_SCREEN_MODE_FIELD
        || entry->pocket == BAG_POCKET_MACHINES || entry->pocket == BAG_POCKET_BERRIES) {
        return false;
    }
    // The row must stand for an item: with 5 item rows the values 0 to 4 pass, while negative
    // values and 5 or more are refused.
    const intptr_t value = ListMenu_GetItemValue(app->list, ListIndex(entry));
    return value >= 0 && static_cast<u32>(value) < BagApp_CountItemRows(entry->slots, entry->pocket);
}

void BagApp_StartMove(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->list == nullptr) {
        return;
    }
    app->moving = 1;
    app->moveOrigin = ListIndex(entry);
    app->moveValue = ListMenu_GetItemValue(app->list, app->moveOrigin);
    Window *window = &app->descriptionWindow;
    // moveValue indexes the slots below, so a negative one must not get past this test.
    if (Window_IsInUse(window) && app->work != nullptr && app->moveValue >= 0) {
        Window_FillColor(window, 0);
        StringTemplate_SetItemName(app->words, 0, entry->slots[app->moveValue].item);
        BagApp_FormatText(app, kWhereToText);
        TextPrinter_AddWithColors(window, 0, app->work, 40, 0, 0xFF, 15u << 16 | 14u << 8 | 0u, nullptr);
        Window_ScheduleCopyToVram(window);
    }
    ListMenu_Redraw(app->list);
    BagApp_ShowSprite(app, BAG_SPRITE_MOVE_CURSOR, true);
    PutMoveCursor(app);
    BagApp_ShowSprite(app, BAG_SPRITE_LIST_CURSOR, false);
    ShowArrows(app, false);
}

// Runs one frame of the move and returns the next state. The dial comes first, and while it is
// turning or has just given a step, the buttons are not looked at.
u32 BagApp_MoveStep(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->list == nullptr || app->moving == 0) {
        app->moving = 0;
        return BAG_APP_STATE_LIST;
    }
    if (DialMovesCursor(app)) {
        return BAG_APP_STATE_MOVE;
    }
    ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
    if (BagApp_CentrePressed(app)) {
        Sound_PlayEffect(kSound);
        Drop(app);
        BagApp_StartCentreButton(app);
        return BAG_APP_STATE_LIST;
    }
    const u32 keys = Input_NewKeys();
    // Select bypasses the list's own input handling and goes straight to the drop at the end.
    if ((keys & INPUT_KEY_SELECT) == 0) {
        const u16 row = entry->cursorRow;
        const intptr_t value = ListMenu_ProcessInput(app->list);
        ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
        if (entry->cursorRow != row) {
            PutMoveCursor(app);
        }
        // The closing row's value does not tell by itself how it came about, so the A key decides:
        // with A the item is dropped there, without it the move ends and no slot changes.
        if (value == BAG_ROW_CLOSE) {
            Sound_PlayEffect(kSound);
            if ((keys & INPUT_KEY_A) != 0) {
                Drop(app);
            } else {
                EndMove(app);
            }
            return BAG_APP_STATE_LIST;
        }
        // A negative value means no row was chosen, so the move goes on and the dial graphic turns
        // with the cursor: 36 for up, -36 for down, 0 otherwise.
        if (value < 0) {
            const u8 action = ListMenu_GetLastAction(app->list);
            BagDial_Rotate(&app->dial,
                action == LIST_MENU_ACTION_UP ? 36 : action == LIST_MENU_ACTION_DOWN ? -36 : 0);
            BagApp_SetDialAngle(app);
            return BAG_APP_STATE_MOVE;
        }
    }
    // Reached with Select, or when the list returned an item row.
    Sound_PlayEffect(kSound);
    Drop(app);
    return BAG_APP_STATE_LIST;
}
