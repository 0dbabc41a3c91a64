/*
 * Runs the bag screen as a process with three callbacks: one builds the screen, one advances it a
 * frame at a time, and one tears it down. The frame callback is a state machine in which a step
 * function does one frame of work and returns the next state, so control passes through return
 * values. The open pocket is args->currentEntry; its entry keeps the scroll and cursor row, which
 * are copied out of the list menu before that menu is freed. List rows carry the slot index as
 * their value, with an edge row above the items and another at the end. Closing takes two parts: a
 * fade is started, then the closing state waits for it to finish before the process ends.
 */
#include "game/menu_screens/bag/bag_app.h"

#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/items/item_message.h"
#include "game/system/files/archive.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"
#include "game/system/window/window_frame.h"
#include "fx/fx_types.h"
#include "game/graphics/sprites/sprite_system.h"

#include <cstring>
#include <initializer_list>

namespace {

// Slots per pocket, indexed by pocket id and not by position in args->pockets. The largest, 165,
// gives a list of at most 168 rows with the edge and close rows, which still fits the u8 cast of
// entryCount.
constexpr u32 kCapacities[BAG_POCKET_COUNT] = { 165, 40, 15, 100, 64, 12, 30, 50 };
constexpr u32 kNameLength = 18;
constexpr u32 kWorkLength = 256;
constexpr u16 kMessageFrameTile = 985;
constexpr u8 kMessagePalette = 12;
constexpr u8 kFill = 15;
constexpr u32 kTextBank = 7;
constexpr u32 kItemNameBank = 392;
constexpr u32 kMoveNameBank = 647;
constexpr u32 kPocketNameBank = 395;
constexpr u32 kEdgeText = 32;
constexpr u32 kCloseText = 41;
constexpr u32 kCannotHoldText = 46;
constexpr u32 kSound = 1500;
constexpr u32 kPocketSound = 1738;
constexpr u32 kFieldUseForScript = 13;
constexpr u32 kAnyRefusal = 0xFFFFFFFF;
// Length of the name slide. switchFrame counts from 0 to 8 during a switch, and 9 (kSlideFrames +
// 1) marks that no list swap is pending.
constexpr u8 kSlideFrames = 8;

// Kept outside BagApp, so the hooks outlast a single opening of the bag.
BagFieldHooks sHooks {};
BagApp *sRunning = nullptr;

// Gives null both for an index out of range and for an entry without slots, so callers need a
// single check.
BagPocketEntry *EntryAt(BagScreenArgs *args, u32 index)
{
    return index < BAG_POCKET_COUNT && args->pockets[index].slots != nullptr ? &args->pockets[index] : nullptr;
}

// A row from the bag's texts; an absent text still takes its row, empty.
void AddTextRow(StringList *list, const MessageLoader *loader, u32 entry, intptr_t value)
{
    String *text = loader != nullptr ? MessageLoader_GetNewString(loader, entry) : nullptr;
    if (text == nullptr) {
        text = String_New(1, BAG_APP_HEAP);
    }
    if (text != nullptr) {
        StringList_AddString(list, text, value);
        String_Free(text);
    }
}

// The pocket's item name (the move's for a machine) into its row string.
void LoadRowName(BagApp *app, u32 pocket, u32 row, u16 item)
{
    String *into = app->itemStrings[row];
    if (into == nullptr) {
        return;
    }
    String_Clear(into);
    if (pocket == BAG_POCKET_MACHINES) {
        if (app->moveNames != nullptr) {
            MessageLoader_GetString(app->moveNames, Item_GetTmMove(item), into);
        }
    } else if (app->itemNames != nullptr && item < ITEM_COUNT) {
        MessageLoader_GetString(app->itemNames, item, into);
    }
}

// Fills listItems and sets entryCount, which the clamping, the centring and the list template all
// read, so this runs before them. It doesn't free an earlier list: callers go through FreeListMenu
// first.
void BuildItemList(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr) {
        return;
    }
    const u32 pocket = entry->pocket;
    const u32 rows = BagApp_CountItemRows(entry->slots, pocket);
    // Room for a full pocket plus the top edge, the close row and the bottom edge.
    app->listItems = StringList_New(BagApp_PocketCapacity(pocket) + 3, BAG_APP_HEAP);
    if (app->listItems != nullptr) {
        AddTextRow(app->listItems, app->texts, kEdgeText, BAG_ROW_EDGE);
        for (u32 row = 0; row < rows; row++) {
            LoadRowName(app, pocket, row, entry->slots[row].item);
            // A row whose string is absent is still added, empty, so that list index and slot
            // index stay one apart.
            if (app->itemStrings[row] != nullptr) {
                StringList_AddString(app->listItems, app->itemStrings[row], static_cast<intptr_t>(row));
            } else {
                AddTextRow(app->listItems, nullptr, 0, static_cast<intptr_t>(row));
            }
        }
        // The mixer variant gets no close row. Machines and berries do get one, but with the edge
        // text as its label; its value is still BAG_ROW_CLOSE, so choosing it works as in the
        // other pockets.
        if (app->args->mode != BAG_SCREEN_MODE_MIXER_VARIANT) {
            const bool drawnRow = pocket == BAG_POCKET_MACHINES || pocket == BAG_POCKET_BERRIES;
            AddTextRow(app->listItems, app->texts, drawnRow ? kEdgeText : kCloseText, BAG_ROW_CLOSE);
        }
        AddTextRow(app->listItems, app->texts, kEdgeText, BAG_ROW_EDGE);
    }
    // Counts the extra rows as well: 20 items give 23 entries, or 22 in the mixer variant. When
    // listItems could not be made the count is still set, and CreateListMenu then makes no menu.
    entry->entryCount = static_cast<u8>(rows + (app->args->mode == BAG_SCREEN_MODE_MIXER_VARIANT ? 2 : 3));
}

// Opens at the scroll and cursor row stored in the entry, so these must already be clamped to the
// new entryCount. A menu exists only when there is a current entry, which lets code holding a
// non-null list use that entry.
void CreateListMenu(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->listItems == nullptr) {
        return;
    }
    ListMenuTemplate t {};
    t.items = app->listItems;
    t.cursorCallback = BagApp_OnListCursorMove;
    t.printCallback = BagApp_OnListPrintItem;
    t.window = &app->listWindow;
    t.itemCount = entry->entryCount;
    t.rowsShown = BAG_LIST_ROWS;
    t.headerX = 0;
    t.itemX = entry->pocket == BAG_POCKET_MACHINES || entry->pocket == BAG_POCKET_BERRIES ? 35 : 0;
    t.cursorX = 0;
    t.letterColor = 1;
    t.shadowColor = 2;
    t.backgroundColor = 0;
    t.font = 0;
    // The menu's own cursor stays hidden; the visible one is a sprite that BagApp_PutListCursor
    // places after each move.
    t.cursorHidden = 1;
    t.userData = app;
    app->list = ListMenu_New(&t, entry->scroll, entry->cursorRow, BAG_APP_HEAP);
    if (Window_IsInUse(&app->listWindow)) {
        Window_ScheduleCopyToVram(&app->listWindow);
    }
}

// Hands the menu's position back to the current entry before it is lost. It must therefore run
// before currentEntry changes, or the position would land in the wrong pocket. Pointers are set to
// null, so a second call does nothing.
void FreeListMenu(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (app->list != nullptr) {
        u16 scroll = 0;
        u16 cursor = 0;
        ListMenu_Free(app->list, &scroll, &cursor);
        if (entry != nullptr) {
            entry->scroll = scroll;
            entry->cursorRow = cursor;
        }
        app->list = nullptr;
    }
    if (app->listItems != nullptr) {
        StringList_Free(app->listItems);
        app->listItems = nullptr;
    }
}

// The order is fixed: building sets entryCount, the clamp and centring use it to correct the
// stored position, and the menu is then created from that position.
void OpenPocket(BagApp *app)
{
    BuildItemList(app);
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry != nullptr) {
        BagApp_ClampListPosition(entry);
        BagApp_CentreListCursor(entry);
    }
    CreateListMenu(app);
    BagApp_PutListCursor(app);
}

// Leaves the current pocket for a switch: its list and panel cleared.
void BeginSwitch(BagApp *app)
{
    app->switchFrame = 0;
    FreeListMenu(app);
    for (Window *window : { &app->listWindow, &app->descriptionWindow }) {
        if (Window_IsInUse(window)) {
            Window_FillColor(window, 0);
            Window_ScheduleCopyToVram(window);
        }
    }
    BagApp_ShowSprite(app, BAG_SPRITE_LIST_CURSOR, false);
    BagApp_ShowSprite(app, BAG_SPRITE_ITEM_ICON, false);
    BagApp_DrawPocketStripIcon(app, app->args->currentEntry, false);
    BagApp_DrawDialIcon(app, app->args->currentEntry, 0);
    BagSlide_Start(&app->pocketSlide, BagApp_PocketStripX(app->pocketCount, app->args->currentEntry) + 6,
        BagApp_PocketStripX(app->pocketCount, app->switchTarget) + 6);
}

// Left and right switch pockets (state 2 slides to the new list).
bool CheckPocketKeys(BagApp *app)
{
    if (app->pocketCount <= 1) {
        return false;
    }
    const u32 keys = Input_RepeatKeys();
    const u32 current = app->args->currentEntry;
    if (keys & INPUT_KEY_LEFT) {
        app->switchTarget = static_cast<u8>(current == 0 ? app->pocketCount - 1 : current - 1);
        app->switchDirection = 0;
    } else if (keys & INPUT_KEY_RIGHT) {
        app->switchTarget = static_cast<u8>(current + 1 >= app->pocketCount ? 0 : current + 1);
        app->switchDirection = 1;
    } else {
        return false;
    }
    Sound_PlayEffect(kPocketSound);
    app->switchByTouch = 0;
    BeginSwitch(app);
    return true;
}

// A touch begun on a pocket icon (its rectangle and a drawn pixel).
s32 TouchedPocket(BagApp *app, bool held)
{
    u32 count = 0;
    const TouchShape *rects = BagDial_PocketRects(app->pocketCount, &count);
    if (rects == nullptr) {
        return -1;
    }
    const s32 touched = held ? Touch_GetHeldRect(rects) : Touch_GetPressedRect(rects);
    u32 x = 0;
    u32 y = 0;
    const bool at = held ? Touch_GetHeldPosition(&x, &y) != 0 : Touch_GetPressedPosition(&x, &y) != 0;
    if (touched < 0 || static_cast<u32>(touched) >= count || !at || !BagApp_DialPixelSet(app, x, y)) {
        return -1;
    }
    return touched;
}

bool CheckPocketTouch(BagApp *app)
{
    if (app->pocketCount <= 1) {
        return false;
    }
    const s32 touched = TouchedPocket(app, false);
    if (touched < 0) {
        return false;
    }
    app->switchTarget = static_cast<u8>(touched);
    app->switchByTouch = 1;
    // Any value but 0 starts the press animation that PressIcon advances.
    app->pressFrame = 1;
    if (app->switchTarget == app->args->currentEntry) {
        // The current pocket's icon only plays its press.
        app->switchFrame = kSlideFrames + 1;
        BagSlide_Start(&app->pocketSlide, BagApp_PocketStripX(app->pocketCount, app->switchTarget) + 6,
            BagApp_PocketStripX(app->pocketCount, app->switchTarget) + 6);
        return true;
    }
    app->switchDirection = app->switchTarget > app->args->currentEntry ? 1 : 0;
    Sound_PlayEffect(kPocketSound);
    BeginSwitch(app);
    return true;
}

// The list's dial: one pending step a frame moves the cursor as Up/Down.
bool DialScrollsList(BagApp *app)
{
    const bool active = BagDial_Update(&app->dial, BAG_DIAL_LIST_STEPS);
    BagApp_SetDialAngle(app);
    const s32 step = BagDial_TakeStep(&app->dial);
    if (step != 0 && app->list != nullptr) {
        u16 before = 0;
        ListMenu_GetCurrentIndex(app->list, &before);
        // A negative step passes direction 1 and a positive one direction 0, always by a single
        // row.
        ListMenu_Move(app->list, 1, 1, step < 0 ? 1 : 0);
        u16 after = 0;
        ListMenu_GetCurrentIndex(app->list, &after);
        // An unchanged index means the list is at its end. The queued steps are dropped, or they
        // would keep blocking other input for frames without moving anything.
        if (after == before) {
            app->dial.pendingSteps = 0;
        } else {
            ListMenu_GetScrollAndCursor(app->list, &BagApp_CurrentEntry(app)->scroll,
                &BagApp_CurrentEntry(app)->cursorRow);
            BagApp_PutListCursor(app);
        }
    }
    return active || step != 0;
}

// Tells ListStep what the frame's input led to. For kSelected, resultItem and heldQuantity are
// already filled in; for kClosed, the fade has already been started.
enum ListInput { kNothing, kSelected, kMoveStarted, kClosed };

ListInput HandleListInput(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->list == nullptr) {
        return kNothing;
    }
    ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
    if ((Input_NewKeys() & INPUT_KEY_SELECT) != 0 && BagApp_CanStartMove(app)) {
        Sound_PlayEffect(kSound);
        return kMoveStarted;
    }
    // Remembered so that the cursor sprite is placed again only if the row on screen changed. When
    // the list scrolls under a still cursor, the row stays the same.
    const u16 row = entry->cursorRow;
    intptr_t value = ListMenu_ProcessInput(app->list);
    ListMenu_GetScrollAndCursor(app->list, &entry->scroll, &entry->cursorRow);
    if (entry->cursorRow != row) {
        BagApp_PutListCursor(app);
    }
    // The centre button acts as a choice of the row under the cursor. Scroll plus cursor row is
    // the list index: 3 + 4 gives index 7, whose value is slot 6, as index 0 is the top edge.
    if (value == MENU_NOTHING_CHOSEN && BagApp_CentrePressed(app)) {
        value = ListMenu_GetItemValue(app->list, static_cast<u16>(entry->scroll + entry->cursorRow));
        BagApp_StartCentreButton(app);
    }
    // Values from 0 up are slot indices. The count is taken afresh so that a value past the filled
    // slots is ignored and not read as an item.
    if (value >= 0) {
        if (static_cast<u32>(value) >= BagApp_CountItemRows(entry->slots, entry->pocket)) {
            return kNothing;
        }
        Sound_PlayEffect(kSound);
        app->args->resultItem = entry->slots[value].item;
        app->heldQuantity = BagApp_SlotQuantity(entry->slots[value]);
        return kSelected;
    }
    if (value == MENU_NOTHING_CHOSEN) {
        // The dial follows the list when keys move it, turning by 36 one way for Up and the other
        // way for Down.
        const u8 action = ListMenu_GetLastAction(app->list);
        BagDial_Rotate(&app->dial, action == LIST_MENU_ACTION_UP ? 36 : action == LIST_MENU_ACTION_DOWN ? -36 : 0);
        BagApp_SetDialAngle(app);
        return kNothing;
    }
    if (value == BAG_ROW_CLOSE) {
        // This mode ignores the close value, so nothing in this function ends the mixer variant.
        if (app->args->mode == BAG_SCREEN_MODE_MIXER_VARIANT) {
            return kNothing;
        }
        Sound_PlayEffect(kSound);
        // An item of 0 tells the caller that nothing was chosen.
        app->args->resultItem = 0;
        app->args->resultAction = BAG_EXIT_CLOSE;
        BagApp_StartClosing(app);
        return kClosed;
    }
    return kNothing;
}

// The list state of each mode; returns the next state.
u32 ListStep(BagApp *app)
{
    const u32 own = BagApp_ListStateOfMode(app);
    BagApp_StepPocketArrows(app);
    if (DialScrollsList(app)) {
        return own;
    }
    if (CheckPocketKeys(app) || CheckPocketTouch(app)) {
        return BAG_APP_STATE_POCKET_SWITCH;
    }
    const ListInput input = HandleListInput(app);
    const u8 mode = app->args->mode;
    if (input == kClosed) {
        // Giving reports the same action whether or not an item was picked; the caller tells them
        // apart by resultItem, which is 0 after closing.
        if (mode == BAG_SCREEN_MODE_GIVE) {
            app->args->resultAction = BAG_EXIT_GIVE_TO_SLOT;
        }
        return BAG_APP_STATE_CLOSING;
    }
    if (input == kMoveStarted) {
        BagApp_StartMove(app);
        return BAG_APP_STATE_MOVE;
    }
    if (input != kSelected) {
        return own;
    }
    const u16 item = app->args->resultItem;
    switch (mode) {
    case BAG_SCREEN_MODE_GIVE:
        // Important items can't be held. Their name goes into word slot 0 before the text is
        // formatted, and the cursor keeps palette 2 until the message is dismissed in BagApp_Main,
        // which puts palette 1 back.
        if (Item_GetParam(item, ITEM_PARAM_IMPORTANT, BAG_APP_HEAP) != 0) {
            StringTemplate_SetItemName(app->words, 0, item);
            BagApp_FormatText(app, kCannotHoldText);
            BagApp_PrintMessage(app);
            BagApp_SetCursorPalette(app, 2);
            return BAG_APP_STATE_CHOOSE_MESSAGE;
        }
        app->args->resultAction = BAG_EXIT_GIVE_TO_SLOT;
        BagApp_StartClosing(app);
        return BAG_APP_STATE_CLOSING;
    case BAG_SCREEN_MODE_SELL:
        return BagApp_SellSelected(app);
    case BAG_SCREEN_MODE_SCRIPT:
        // The field use is looked at only for the Items pocket; an item from another pocket is
        // accepted as it is. An Items entry with a different field use gets the refusal message
        // and the bag stays open.
        if (BagApp_CurrentPocketId(app) != BAG_POCKET_ITEMS
            || Item_GetParam(item, ITEM_PARAM_FIELD_USE, BAG_APP_HEAP) == static_cast<s32>(kFieldUseForScript)) {
            app->args->resultAction = BAG_EXIT_USE;
            BagApp_StartClosing(app);
            return BAG_APP_STATE_CLOSING;
        }
        if (app->work != nullptr) {
            Item_GetCannotUseMessage(app->trainerInfo, app->work, item, kAnyRefusal, BAG_APP_HEAP);
        }
        BagApp_PrintMessage(app);
        return BAG_APP_STATE_MESSAGE_WAIT;
    default:
        BagApp_SetCursorPalette(app, 2);
        if (Window_IsInUse(&app->descriptionWindow)) {
            Window_FillColor(&app->descriptionWindow, 0);
            Window_ScheduleCopyToVram(&app->descriptionWindow);
        }
        if (BagApp_CurrentPocketId(app) == BAG_POCKET_MACHINES) {
            BagApp_SetTmPanel(app, true);
        }
        return BagApp_OpenItemMenu(app);
    }
}

// The list swap: the names slide for 8 frames, then the new list.
bool SwapList(BagApp *app)
{
    if (app->switchFrame > kSlideFrames) {
        return true;
    }
    if (app->switchFrame < kSlideFrames) {
        app->switchFrame++;
        BagApp_DrawPocketNames(app);
        return false;
    }
    FreeListMenu(app);
    // A target outside the pocket range falls back to the first pocket.
    app->args->currentEntry = app->switchTarget < app->pocketCount ? app->switchTarget : 0;
    app->switchFrame = kSlideFrames + 1;
    BagApp_SetPictureAnimation(app, BagApp_CurrentPocketId(app));
    BagApp_DrawPocketStrip(app);
    // The names are drawn with the counter at 0, now that currentEntry is the new pocket. It then
    // goes back to 9, so later calls return at once while the press or the slide is still
    // finishing.
    app->switchFrame = 0;
    BagApp_DrawPocketNames(app);
    app->switchFrame = kSlideFrames + 1;
    OpenPocket(app);
    BagApp_ShowSprite(app, BAG_SPRITE_LIST_CURSOR, true);
    return true;
}

// The touched icon's press: pressed on the fourth frame, done on the eighth.
bool PressIcon(BagApp *app)
{
    if (app->pressFrame == 0) {
        return true;
    }
    if (app->pressFrame == 4) {
        u8 x = 0;
        u8 y = 0;
        Sound_PlayEffect(1508);
        BagApp_DrawDialIcon(app, app->switchTarget, 2);
        // Tile positions become pixels at 8 per tile plus 20, so column 3 gives x = 44.
        if (BagDial_PocketTile(app->pocketCount, app->switchTarget, &x, &y)) {
            BagApp_ShowTouchEffect(app, static_cast<s16>(x * 8 + 20), static_cast<s16>(y * 8 + 20));
        }
    }
    if (app->pressFrame >= 8) {
        app->pressFrame = 0;
        return true;
    }
    app->pressFrame++;
    return false;
}

// Left or Right during a switch go on from the pocket being entered.
void RetargetByKeys(BagApp *app)
{
    const u32 keys = Input_NewKeys();
    if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) == 0 || app->pocketCount <= 1) {
        return;
    }
    Sound_PlayEffect(kPocketSound);
    const u8 from = app->switchTarget < app->pocketCount ? app->switchTarget : 0;
    BagApp_DrawDialIcon(app, from, 0);
    BagApp_DrawPocketStripIcon(app, app->args->currentEntry, false);
    // The swap may already have happened while the slide was still running, so a new list can be
    // open here. Its position is saved before currentEntry is set.
    FreeListMenu(app);
    app->args->currentEntry = from;
    BagApp_SetPictureAnimation(app, BagApp_CurrentPocketId(app));
    if (keys & INPUT_KEY_LEFT) {
        app->switchTarget = static_cast<u8>(from == 0 ? app->pocketCount - 1 : from - 1);
        app->switchDirection = 0;
    } else {
        app->switchTarget = static_cast<u8>(from + 1 >= app->pocketCount ? 0 : from + 1);
        app->switchDirection = 1;
    }
    app->switchByTouch = 0;
    app->pressFrame = 0;
    app->switchFrame = 0;
    // The slide restarts from where the cursor is now, so it doesn't jump. The stored x has 12
    // fraction bits, hence the shift to whole pixels.
    BagSlide_Start(&app->pocketSlide, app->pocketSlide.x >> 12,
        BagApp_PocketStripX(app->pocketCount, app->switchTarget) + 6);
}

u32 PocketSwitchStep(BagApp *app)
{
    RetargetByKeys(app);
    // The three parts go into variables first, so that each advances every frame; joined in one
    // condition, a part still running would hold up those after it.
    const bool swapped = SwapList(app);
    const bool pressed = PressIcon(app);
    const bool slid = app->pocketSlide.active == 0 || BagSlide_Step(&app->pocketSlide);
    if (app->sprites[BAG_SPRITE_POCKET_CURSOR] != nullptr) {
        SpriteHandle_SetPosition(app->sprites[BAG_SPRITE_POCKET_CURSOR],
            static_cast<s16>(app->pocketSlide.x >> 12), 97);
    }
    // The finger resting on the icon holds the switch back.
    const bool resting
        = app->switchByTouch != 0 && Touch_IsHeld() != 0 && TouchedPocket(app, true) == app->switchTarget;
    if (!swapped || !pressed || !slid || resting) {
        return BAG_APP_STATE_POCKET_SWITCH;
    }
    app->pocketSlide.active = 0;
    // An icon that was touched ends in state 1, while a switch by keys leaves it in state 0.
    BagApp_DrawDialIcon(app, app->args->currentEntry, app->switchByTouch != 0 ? 1 : 0);
    BagApp_ShowSprite(app, BAG_SPRITE_ITEM_ICON, app->tmPanel == 0);
    return BagApp_ListStateOfMode(app);
}

void FreeStrings(BagApp *app)
{
    for (String *&s : app->itemStrings) {
        if (s != nullptr) {
            String_Free(s);
            s = nullptr;
        }
    }
    for (String *&s : app->pocketNames) {
        if (s != nullptr) {
            String_Free(s);
            s = nullptr;
        }
    }
    if (app->work != nullptr) {
        String_Free(app->work);
        app->work = nullptr;
    }
}

// Setup runs with the VBlank callback off and turns it on last, so that it can't see a half-built
// screen. On a failed allocation no BagApp is left, and the other two callbacks check for that.
s32 BagApp_Init(Process *process, u32 *)
{
    VBlank_SetCallback(nullptr, nullptr);
    auto *args = static_cast<BagScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, BAG_APP_HEAP, BAG_APP_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *app = static_cast<BagApp *>(Process_AllocData(process, sizeof(BagApp), BAG_APP_HEAP));
    if (app == nullptr) {
        Heap_Destroy(BAG_APP_HEAP);
        return 1;
    }
    // The null checks here and in BagApp_Exit rely on this: whatever fails to load stays null and
    // is skipped.
    std::memset(app, 0, sizeof *app);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    sRunning = app;
    app->args = args;
    app->args->resultItem = 0;
    // A bag opened without save data has null bag, trainer and options pointers.
    SaveData *save = args->save;
    app->bag = save != nullptr ? SaveData_GetBag(save) : nullptr;
    app->trainerInfo = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    app->options = save != nullptr ? SaveData_GetOptions(save) : nullptr;
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 3, 3, SCREEN_WIPE_BLACK, 6, 1, BAG_APP_HEAP);
    Input_SetKeyRepeat(3, 8);
    // Sets currentEntry and the stored list positions, which the pocket strip and OpenPocket read
    // further down.
    BagApp_LoadPocketPositions(args);
    app->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kTextBank, BAG_APP_HEAP);
    app->itemNames = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kItemNameBank, BAG_APP_HEAP);
    app->moveNames = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMoveNameBank, BAG_APP_HEAP);
    app->words = StringTemplate_New(BAG_APP_HEAP);
    app->work = String_New(kWorkLength, BAG_APP_HEAP);
    for (String *&s : app->itemStrings) {
        s = String_New(kNameLength, BAG_APP_HEAP);
    }
    app->pocketCount = static_cast<u8>(BagApp_CountPockets(args));
    BagApp_InitBgLayers(app);
    BagApp_LoadGraphics(app);
    BagApp_AddWindows(app);
    for (u32 pocket = 0; pocket < BAG_POCKET_COUNT; pocket++) {
        app->pocketNames[pocket]
            = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kPocketNameBank, pocket, BAG_APP_HEAP);
    }
    // Marks that no switch is running before the pocket names are drawn for the first time.
    app->switchFrame = kSlideFrames + 1;
    BagApp_DrawPocketNames(app);
    BagApp_DrawPocketStrip(app);
    BagApp_InitSprites(app);
    OpenPocket(app);
    if (args->mode == BAG_SCREEN_MODE_MIXER || args->mode == BAG_SCREEN_MODE_MIXER_VARIANT) {
        BagApp_ShowTreatCount(app);
    }
    if (app->config != nullptr) {
        VBlank_SetCallback(BagApp_VBlank, app);
    }
    Display_EnableBothScreens();
    Sound_SetSceneAndPlayBgm(51, 0, 0);
    return 1;
}

// Returns 0 to run again next frame and 1 to end the process, which happens when the closing fade
// is done or there is no BagApp.
s32 BagApp_Main(Process *process, u32 *)
{
    auto *app = static_cast<BagApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    switch (app->state) {
    case BAG_APP_STATE_OPENING:
        if (ScreenWipe_IsDone()) {
            app->state = BagApp_ListStateOfMode(app);
        }
        break;
    case BAG_APP_STATE_LIST:
    case BAG_APP_STATE_CHOOSE_LIST:
    case BAG_APP_STATE_SELL_LIST:
    case BAG_APP_STATE_SCRIPT_LIST:
        app->state = ListStep(app);
        break;
    case BAG_APP_STATE_POCKET_SWITCH:
        app->state = PocketSwitchStep(app);
        break;
    case BAG_APP_STATE_MOVE:
        app->state = BagApp_MoveStep(app);
        break;
    case BAG_APP_STATE_ITEM_MENU:
        app->state = BagApp_ItemMenuStep(app);
        break;
    case BAG_APP_STATE_TOSS_QUANTITY:
        app->state = BagApp_TossQuantityStep(app);
        break;
    case BAG_APP_STATE_TOSS_PROMPT:
        app->state = BagApp_TossPromptStep(app);
        break;
    case BAG_APP_STATE_TOSS_CONFIRM:
        app->state = BagApp_TossConfirmStep(app);
        break;
    case BAG_APP_STATE_TOSS_REMOVE:
        app->state = BagApp_TossRemoveStep(app);
        break;
    case BAG_APP_STATE_TOSS_DONE:
        app->state = BagApp_TossDoneStep(app);
        break;
    case BAG_APP_STATE_MESSAGE_WAIT:
        app->state = BagApp_MessageWaitStep(app);
        break;
    case BAG_APP_STATE_USE_SEQUENCE:
        app->state = BagApp_UseSequenceStep(app);
        break;
    case BAG_APP_STATE_CHOOSE_MESSAGE:
        // The message must be fully printed before a key or touch dismisses it, and the check
        // comes first so that an early press isn't taken as the dismissal.
        if (BagApp_MessageDone(app) && BagApp_KeyOrTouch()) {
            BagApp_ClearMessage(app);
            BagApp_SetCursorPalette(app, 1);
            app->state = BAG_APP_STATE_CHOOSE_LIST;
        }
        break;
    case BAG_APP_STATE_SELL_PROMPT:
        app->state = BagApp_SellPromptStep(app);
        break;
    case BAG_APP_STATE_SELL_QUANTITY:
        app->state = BagApp_SellQuantityStep(app);
        break;
    case BAG_APP_STATE_SELL_CONFIRM_PROMPT:
        app->state = BagApp_SellConfirmPromptStep(app);
        break;
    case BAG_APP_STATE_SELL_CONFIRM:
        app->state = BagApp_SellConfirmStep(app);
        break;
    case BAG_APP_STATE_SELL:
        app->state = BagApp_SellStep(app);
        break;
    case BAG_APP_STATE_SELL_DONE:
        app->state = BagApp_SellDoneStep(app);
        break;
    case BAG_APP_STATE_CLOSING:
        if (ScreenWipe_IsDone()) {
            return 1;
        }
        break;
    default:
        // A state that is never entered ends the bag as closed.
        app->args->resultItem = 0;
        app->args->resultAction = BAG_EXIT_CLOSE;
        BagApp_StartClosing(app);
        app->state = BAG_APP_STATE_CLOSING;
        break;
    }
    BagApp_TickSprites(app);
    return 0;
}

// Teardown order matters: the list is freed before positions are stored, as that is what writes
// the last scroll and cursor back. The VBlank callback goes before the display it uses, and the
// heap goes last because BagApp itself lives in it.
s32 BagApp_Exit(Process *process, u32 *)
{
    auto *app = static_cast<BagApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    BagApp_FreeActionMenus(app);
    for (SpriteHandle *&handle : app->sprites) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    FreeListMenu(app);
    BagApp_StorePocketPositions(app->args);
    VBlank_SetCallback(nullptr, nullptr);
    BagApp_FreeDisplay(app);
    FreeStrings(app);
    for (MessageLoader *loader : { app->texts, app->itemNames, app->moveNames }) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
    }
    if (app->words != nullptr) {
        StringTemplate_Free(app->words);
    }
    if (sRunning == app) {
        sRunning = nullptr;
    }
    Process_FreeData(process);
    Heap_Destroy(BAG_APP_HEAP);
    Input_SetKeyRepeat(4, 8);
    return 1;
}

} // namespace

const ProcessTemplate BagScreen_ProcessTemplate { BagApp_Init, BagApp_Main, BagApp_Exit, -1 };

// The hooks are copied, so the caller's struct needn't stay alive. Passing null clears them all.
void BagApp_SetFieldHooks(const BagFieldHooks *hooks)
{
    sHooks = hooks != nullptr ? *hooks : BagFieldHooks {};
}

// The result is never null, but single hooks in it may be unset.
const BagFieldHooks *BagApp_GetFieldHooks()
{
    return &sHooks;
}

// Null unless a bag is open: set in BagApp_Init and cleared in BagApp_Exit before the data is
// freed.
BagApp *BagApp_GetRunning()
{
    return sRunning;
}

u32 BagApp_PocketCapacity(u32 pocket)
{
    return pocket < BAG_POCKET_COUNT ? kCapacities[pocket] : 0;
}

// Counts up to the first entry without slots, so used entries must stand together at the front;
// those after a gap are not counted.
u32 BagApp_CountPockets(const BagScreenArgs *args)
{
    u32 count = 0;
    while (count < BAG_POCKET_COUNT && args->pockets[count].slots != nullptr) {
        count++;
    }
    return count;
}

// Stops at the first slot with no item or no quantity, so filled slots must be packed at the
// front. Quantities of 3, 0 and 5 count as one row.
u32 BagApp_CountItemRows(const BagSlot *slots, u32 pocket)
{
    if (slots == nullptr) {
        return 0;
    }
    // The pocket's own size bounds the rows too: the block holds no more.
    u32 capacity = BagApp_PocketCapacity(pocket);
    const u32 size = BagPocket_GetSize(pocket);
    capacity = capacity < size ? capacity : size;
    u32 rows = 0;
    while (rows < capacity && slots[rows].item != 0 && slots[rows].quantity != 0) {
        rows++;
    }
    return rows;
}

// Caps the quantity at BAG_STACK_LIMIT for use on screen and leaves the slot itself as it is.
u16 BagApp_SlotQuantity(const BagSlot &slot)
{
    return slot.quantity > BAG_STACK_LIMIT ? static_cast<u16>(BAG_STACK_LIMIT) : slot.quantity;
}

void BagApp_LoadPocketPositions(BagScreenArgs *args)
{
    args->currentEntry = 0;
    const u32 count = BagApp_CountPockets(args);
    for (u32 i = 0; i < count; i++) {
        BagPocketEntry &entry = args->pockets[i];
        u8 cursor = 1;
        u8 scroll = 0;
        if (args->positions != nullptr) {
            BagCursor_GetPocketPosition(args->positions, entry.pocket, &cursor, &scroll);
            // Row 0 is the top edge, so a stored 0 becomes the first row below it.
            if (cursor == 0) {
                cursor = 1;
            }
        }
        entry.cursorRow = cursor;
        entry.scroll = scroll;
    }
    if (args->positions == nullptr) {
        return;
    }
    const u16 last = BagCursor_GetLastPocket(args->positions);
    for (u32 i = 0; i < count; i++) {
        // The last pocket is saved as a pocket id and has to be matched to an entry index. If this
        // bag doesn't show that pocket, the first entry stays open.
        if (args->pockets[i].pocket == last) {
            args->currentEntry = static_cast<u8>(i);
        }
    }
}

// Positions are saved by pocket id, so they still fit when the next opening lists other pockets or
// a different order.
void BagApp_StorePocketPositions(const BagScreenArgs *args)
{
    if (args == nullptr || args->positions == nullptr) {
        return;
    }
    const u32 count = BagApp_CountPockets(args);
    for (u32 i = 0; i < count; i++) {
        const BagPocketEntry &entry = args->pockets[i];
        BagCursor_SetPocketPosition(args->positions, entry.pocket, static_cast<u8>(entry.cursorRow),
            static_cast<u8>(entry.scroll));
    }
    if (args->currentEntry < count) {
        BagCursor_SetLastPocket(args->positions, args->pockets[args->currentEntry].pocket);
    }
}

// Brings a stored position back inside a list that may have shrunk. Here m is the index of the
// bottom edge and m - 1 the last row the cursor may take. With 20 items m is 22 and v is 7: scroll
// 18 becomes 14, and cursor 8 then becomes 7, which is index 21, the close row.
void BagApp_ClampListPosition(BagPocketEntry *entry)
{
    const s32 m = static_cast<s32>(entry->entryCount) - 1;
    if (m < 1) {
        entry->scroll = 0;
        entry->cursorRow = 0;
        return;
    }
    const s32 v = m > 8 ? 7 : m - 1;
    s32 scroll = entry->scroll;
    s32 cursor = entry->cursorRow;
    if (scroll != 0 && m <= scroll + v) {
        scroll = m - v - 1;
    }
    if (scroll < 0) {
        scroll = 0;
    }
    if (scroll + cursor >= m - 1) {
        cursor = m - scroll - 1;
    }
    // A cursor on the header row (stored 0, or a list of edges only) rests
    // on the first row below it.
    if (cursor < 1 && scroll == 0) {
        cursor = 1;
    }
    entry->scroll = static_cast<u16>(scroll);
    entry->cursorRow = static_cast<u16>(cursor);
}

// Moves a low cursor up and scrolls the list by the same amount, so scroll plus cursor row still
// names the same entry. It stops when the list can't scroll further.
void BagApp_CentreListCursor(BagPocketEntry *entry)
{
    constexpr s32 h = BAG_LIST_ROWS / 2;
    const s32 m = static_cast<s32>(entry->entryCount) - 1;
    const s32 v = m > 8 ? 7 : m - 1;
    if (static_cast<s32>(entry->cursorRow) - (h + 1) <= 0) {
        return;
    }
    // Both sides of the test change each round: a cursor 4 rows past h + 1 moves up 2 rows.
    for (s32 i = 0; static_cast<s32>(entry->cursorRow) - h - 1 > i; i++) {
        if (static_cast<s32>(entry->scroll) + v >= m - 1) {
            break;
        }
        entry->cursorRow--;
        entry->scroll++;
    }
}

void BagApp_AddTextRow(StringList *list, const MessageLoader *loader, u32 entry, intptr_t value)
{
    AddTextRow(list, loader, entry, value);
}

BagPocketEntry *BagApp_CurrentEntry(BagApp *app)
{
    return EntryAt(app->args, app->args->currentEntry);
}

// Falls back to the Items pocket when there is no current entry, so callers can use the result
// without a check.
u32 BagApp_CurrentPocketId(BagApp *app)
{
    const BagPocketEntry *entry = BagApp_CurrentEntry(app);
    return entry != nullptr ? entry->pocket : static_cast<u32>(BAG_POCKET_ITEMS);
}

// Looks the chosen item up by id and not by row, and returns the first match. An item of 0 finds
// nothing, as counted rows always hold an item, so callers must expect null.
BagSlot *BagApp_SelectedSlot(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr) {
        return nullptr;
    }
    const u32 rows = BagApp_CountItemRows(entry->slots, entry->pocket);
    for (u32 i = 0; i < rows; i++) {
        if (entry->slots[i].item == app->args->resultItem) {
            return &entry->slots[i];
        }
    }
    return nullptr;
}

void BagApp_FreeList(BagApp *app)
{
    FreeListMenu(app);
}

// For use after the pocket's contents changed: the old position is saved, then clamped to the new
// length. Unlike OpenPocket, it doesn't place the cursor sprite.
void BagApp_RebuildList(BagApp *app)
{
    FreeListMenu(app);
    BuildItemList(app);
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry != nullptr) {
        BagApp_ClampListPosition(entry);
        BagApp_CentreListCursor(entry);
    }
    CreateListMenu(app);
}

// Follows the row under the cursor: -1 stands for the close row's description. On an edge row the
// panel and icon stay as they are.
void BagApp_RedrawDescription(BagApp *app)
{
    BagPocketEntry *entry = BagApp_CurrentEntry(app);
    if (entry == nullptr || app->list == nullptr) {
        return;
    }
    u16 index = 0;
    ListMenu_GetCurrentIndex(app->list, &index);
    const intptr_t value = ListMenu_GetItemValue(app->list, index);
    if (value == BAG_ROW_CLOSE) {
        BagApp_PrintDescription(app, -1);
        BagApp_SetItemIcon(app, ITEM_CLOSE_ICON);
    } else if (value >= 0 && static_cast<u32>(value) < BagApp_CountItemRows(entry->slots, entry->pocket)) {
        BagApp_PrintDescription(app, entry->slots[value].item);
        BagApp_SetItemIcon(app, entry->slots[value].item);
    }
}

void BagApp_LoadText(BagApp *app, u32 entry, String *into)
{
    if (into == nullptr) {
        return;
    }
    String_Clear(into);
    if (app->texts != nullptr) {
        MessageLoader_GetString(app->texts, entry, into);
    }
}

// Fills app->work from a bag text, with words set beforehand through app->words. If the text can't
// be had, work is emptied so that an older message isn't printed again.
void BagApp_FormatText(BagApp *app, u32 entry)
{
    if (app->work == nullptr || app->texts == nullptr) {
        if (app->work != nullptr) {
            String_Clear(app->work);
        }
        return;
    }
    String *raw = MessageLoader_GetNewString(app->texts, entry);
    if (raw == nullptr) {
        String_Clear(app->work);
        return;
    }
    StringTemplate_Format(app->words, app->work, raw);
    String_Free(raw);
}

void BagApp_PrintMessage(BagApp *app)
{
    Window *window = &app->messageWindow;
    if (!Window_IsInUse(window) || app->work == nullptr) {
        // 0xFF stands for no printer, and BagApp_MessageDone treats it as finished. Without it,
        // states that wait for the text could hang on an old id.
        app->printerId = 0xFF;
        return;
    }
    WindowFrame_DrawMessageBox(window, 0, kMessageFrameTile, kMessagePalette);
    Window_FillColor(window, kFill);
    TextRender_SetCanSpeedUp(1);
    const u32 speed = app->options != nullptr ? Options_GetTextFrameDelay(app->options) : 0;
    app->printerId = TextPrinter_Add(window, 1, app->work, 0, 0, speed, nullptr);
}

// Also redraws the description of the row under the cursor, unless the list has been freed.
void BagApp_ClearMessage(BagApp *app)
{
    Window *window = &app->messageWindow;
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 1);
        Window_ClearAndScheduleCopy(window);
    }
    BagApp_RedrawDescription(app);
}

bool BagApp_MessageDone(BagApp *app)
{
    return app->printerId == 0xFF || TextPrinter_IsActive(app->printerId) == 0;
}

bool BagApp_KeyOrTouch()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 || Touch_IsPressed() != 0;
}

// Starts the fade only; the caller must also move to BAG_APP_STATE_CLOSING, where the end of the
// fade is awaited.
void BagApp_StartClosing(BagApp *)
{
    ScreenFade_Start(1, BAG_APP_HEAP);
}

// Gives the state to go back to after the opening wipe or a pocket switch; modes without a list
// state of their own share BAG_APP_STATE_LIST.
u32 BagApp_ListStateOfMode(const BagApp *app)
{
    switch (app->args->mode) {
    case BAG_SCREEN_MODE_GIVE:
        return BAG_APP_STATE_CHOOSE_LIST;
    case BAG_SCREEN_MODE_SELL:
        return BAG_APP_STATE_SELL_LIST;
    case BAG_SCREEN_MODE_SCRIPT:
        return BAG_APP_STATE_SCRIPT_LIST;
    default:
        return BAG_APP_STATE_LIST;
    }
}

// Turns list indices into slot indices, one lower because of the top edge: origin 5 and target 2
// give from 4 and to 1. Returns false, leaving both outputs untouched, for the top edge and for
// drops that change nothing. Target origin + 1 is such a drop, being the place directly below the
// item.
bool BagApp_DropMoves(u32 origin, u32 target, u32 *from, u32 *to)
{
    if (origin == 0 || target == 0 || target == origin || target == origin + 1) {
        return false;
    }
    *from = origin - 1;
    *to = target - 1;
    return true;
}
