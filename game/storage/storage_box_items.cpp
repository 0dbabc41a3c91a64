// Held items and markings: the item mode's menu and its hand, giving from
// the bag run inside the box, taking an item into the bag, the item bar,
// the markings editor and the marking dial with its filter.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string_template.h"

namespace {

constexpr u32 kSelectSound = 1501;
constexpr u32 kMoveSound = 1500;
constexpr u32 kRefuseSound = 1523;
constexpr u32 kDialSound = 1508;
constexpr u32 kCloseKeys
    = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_RIGHT | INPUT_KEY_LEFT | INPUT_KEY_UP | INPUT_KEY_DOWN;
// Every pocket but the mail pocket (5).
constexpr u8 kGivePockets[] = { 0, 1, 2, 3, 4, 6, 7, BAG_POCKET_LIST_END };
// The editor's marks run from 0 to 5. This count plus 2, which is 8, also serves as the value for
// no button on the marking dial, whose positions are 0 to 7.
constexpr u32 kMarkingCount = 6;

// Steps every sub-state here shares for a message read and closed.
constexpr u32 kMessageStep = 100;
constexpr u32 kClosingStep = 101;

bool Idle(const StorageBoxApp *app) { return BoxDisplay_AreAllTasksDone(app->display) != 0; }
bool Done(const StorageBoxApp *app, u32 task) { return BoxDisplay_IsTaskDone(app->display, task) != 0; }
void Start(StorageBoxApp *app, u32 task) { BoxDisplay_StartTask(app->display, task); }
bool Pressed(u32 keys) { return (Input_NewKeys() & keys) != 0; }

void SetItemWord(StorageBoxApp *app, u32 item)
{
    // Without a template the messages are shown with their item word left as it is.
    if (app->words != nullptr) {
        StringTemplate_SetItemName(app->words, 0, item);
    }
}

// A message read until A or B (from the next step on).
void ShowMessage(StorageBoxApp *app, u32 message, u32 *step)
{
    StorageBox_SetMessage(app, message);
    Start(app, BOX_TASK_SHOW_MESSAGE);
    *step = kMessageStep;
}

void Refuse(StorageBoxApp *app, u32 message, u32 *step)
{
    Sound_PlayEffect(kRefuseSound);
    ShowMessage(app, message, step);
}

// The yes/no question about moving an item to the bag; mail is refused.
void AskToBag(StorageBoxApp *app, u32 item, u32 message, u32 waitStep, u32 *step)
{
    // Mail is turned away before the question is built. The refusal goes through the message
    // steps, so the sub-state ends after it.
    if (Item_IsMail(item)) {
        Start(app, BOX_TASK_CLOSE_MENU);
        Refuse(app, STORAGE_MSG_ITEM_IS_MAIL, step);
        return;
    }
    // The word stays in the template, so the closing message can still name the item after the
    // creature or the hand has lost it.
    SetItemWord(app, item);
    BoxMenu_SetYesNo(&app->menu, 0);
    StorageBox_SetMessage(app, message);
    Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
    *step = waitStep;
}

// True while the message steps run; the sub-state ends after them.
bool RunMessage(StorageBoxApp *app, u32 *step)
{
    // Keys count only once the message is fully shown; an earlier press is not kept. Callers
    // return at once on true, so their own switch does not see steps 100 and 101.
    if (*step == kMessageStep) {
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            Sound_PlayEffect(kSelectSound);
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = kClosingStep;
        }
        return true;
    }
    if (*step == kClosingStep) {
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        return true;
    }
    return false;
}

u32 InfoKind(const StorageBoxApp *app) { return app->info.kind; }

// Item 112 stays with species 487.
bool RefusesItem(const StorageBoxApp *app, u32 item)
{
    // Reads the kind from the info panel, so the answer is about the creature shown there at the
    // time of the call.
    return item == STORAGE_ITEM_FORM_KEY && InfoKind(app) != STORAGE_ITEM_FORM_SPECIES;
}

// The party record of the info creature (a party member or the party
// creature in the hand), or null for a boxed one.
CreatureRecord *InfoPartyRecord(StorageBoxApp *app)
{
    // The search goes by address, not by content: info.creature points at the box part inside a
    // party record. If it equals the box part of party member 2, record 2 is returned, and two
    // creatures with equal data are not mixed up.
    const void *creature = app->info.creature;
    if (creature == nullptr) {
        return nullptr;
    }
    if (creature == &app->heldCreature.box) {
        return &app->heldCreature;
    }
    if (app->party == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < Party_GetCount(app->party); i++) {
        if (creature == &app->party->creatures[i].box) {
            return &app->party->creatures[i];
        }
    }
    return nullptr;
}

void LoadName(StorageBoxApp *app, u32 bank, u32 entry, String *name)
{
    const MessageLoader *loader = app->nameBanks[bank];
    if (name == nullptr) {
        return;
    }
    // A bank that is not loaded or an entry past its end gives an empty name, so the text of the
    // creature shown before does not stay.
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        String_Clear(name);
        return;
    }
    MessageLoader_GetString(loader, entry, name);
}

Bag *GetBag(StorageBoxApp *app) { return app->save != nullptr ? SaveData_GetBag(app->save) : nullptr; }

} // namespace

// The common way to change the shown creature's item: panel, stored record, and whatever follows
// from the item. Giving, taking and swapping go through here. It does not check for mail or
// refused items, so callers do that first.
void StorageBox_SetInfoItem(StorageBoxApp *app, u32 item)
{
    StorageBoxInfoPanel &info = app->info;
    auto *boxed = static_cast<BoxCreatureRecord *>(const_cast<void *>(info.creature));
    if (boxed == nullptr) {
        return;
    }
    info.item = static_cast<u16>(item);
    StorageBox_LoadItemName(app, item, info.itemName);
    // With an empty hand over the grid the shown creature is the one in this slot, so the item is
    // also set through the box storage by box and slot.
    if (app->area == STORAGE_AREA_GRID && app->handState == STORAGE_HAND_EMPTY) {
        BoxStorage_SetCreatureValue(app->boxStorage, app->boxView.box, app->slot, CREATURE_VALUE_HELD_ITEM, &item);
    }
    // A party record is changed as a whole record; a boxed creature has only its box part. The
    // same choice is made again for the form updates below.
    CreatureRecord *record = InfoPartyRecord(app);
    if (record != nullptr) {
        Creature_SetValue(record, CREATURE_VALUE_HELD_ITEM, &item);
    } else {
        BoxCreature_SetValue(boxed, CREATURE_VALUE_HELD_ITEM, &item);
    }
    // The form follows the held item, so the update has to come after the item is written. Only
    // these two kinds need it.
    if (info.kind == STORAGE_PLATE_SPECIES) {
        if (record != nullptr) {
            Creature_UpdateHeldItemForm(record);
        } else {
            BoxCreature_UpdatePlateForm(boxed);
        }
        // Read back after the form update, since the types may have changed with it. This works
        // for party members too, because boxed is then the box part of the updated record.
        info.type1 = static_cast<u8>(BoxCreature_GetValue(boxed, CREATURE_VALUE_TYPE_1, nullptr));
        info.type2 = static_cast<u8>(BoxCreature_GetValue(boxed, CREATURE_VALUE_TYPE_2, nullptr));
    } else if (info.kind == STORAGE_ITEM_FORM_SPECIES) {
        if (record != nullptr) {
            Creature_UpdateItemForm(record);
        } else {
            BoxCreature_UpdateItemForm(boxed);
        }
        // Another form may have another ability, so its name on the panel is loaded again from the
        // changed record.
        LoadName(app, STORAGE_NAMES_ABILITIES, BoxCreature_GetValue(boxed, CREATURE_VALUE_ABILITY, nullptr),
            info.abilityName);
    }
}

// The item is read before it is cleared from the creature. What the hand held is overwritten, so
// this is for an empty hand; an exchange goes through StorageBox_SwapHeldItem.
void StorageBox_TakeItem(StorageBoxApp *app)
{
    const u32 item = StorageBox_GetSelectedItem(app);
    StorageBox_SetInfoItem(app, 0);
    app->heldItem = static_cast<u16>(item);
}

// The local copy is needed because the hand is emptied before the creature gets the item.
void StorageBox_GiveHeldItem(StorageBoxApp *app)
{
    const u32 item = app->heldItem;
    app->heldItem = 0;
    StorageBox_SetInfoItem(app, item);
}

// The creature's item is saved first, since the next call overwrites it. With 5 in the hand and 9
// on the creature, the creature ends with 5 and the hand with 9.
void StorageBox_SwapHeldItem(StorageBoxApp *app)
{
    const u32 creatureItem = StorageBox_GetSelectedItem(app);
    StorageBox_SetInfoItem(app, app->heldItem);
    app->heldItem = static_cast<u16>(creatureItem);
}

void StorageBox_ClearHeldItem(StorageBoxApp *app) { app->heldItem = 0; }

// Puts the menu's working copy of the marks on the creature and the panel. Nothing is stored
// before this, which is why cancelling the editor needs no undo.
void StorageBox_ApplyMarkings(StorageBoxApp *app)
{
    auto *boxed = static_cast<BoxCreatureRecord *>(const_cast<void *>(app->info.creature));
    if (boxed == nullptr) {
        return;
    }
    const u32 markings = app->menu.markings;
    app->info.markings = static_cast<u8>(markings);
    CreatureRecord *record = InfoPartyRecord(app);
    if (record != nullptr) {
        Creature_SetValue(record, CREATURE_VALUE_MARKINGS, &markings);
    } else {
        BoxCreature_SetValue(boxed, CREATURE_VALUE_MARKINGS, &markings);
    }
    // The value was written through a pointer and not through the box storage, so a change to a
    // creature in the grid is reported here. A held or party creature is not in the boxes.
    if (app->area == STORAGE_AREA_GRID && app->handState == STORAGE_HAND_EMPTY) {
        SaveData_MarkBoxesChanged();
    }
}

// Position 0 clears the whole filter. Positions 1 to 7 each flip one bit, so a second press takes
// the mark out again: 3 flips bit 2, with the value 4. Higher numbers are ignored.
void StorageBox_ToggleMarkingFilter(StorageBoxApp *app, u32 n)
{
    if (n == 0) {
        app->markingFilter = 0;
    } else if (n <= 7) {
        app->markingFilter ^= static_cast<u16>(1u << (n - 1));
    }
}

// Finds which dial position lies under a button once the dial is turned: button 5 with rotation 4
// is 9, which gives 1. One subtraction is enough while both are 0 to 7, as the sum is then at most
// 14.
u32 StorageBox_GetMarkingPosition(u32 button, u32 rotation)
{
    const u32 n = button + rotation;
    return n > 7 ? n - 8 : n;
}

// Called from TouchButtons_Update with app as userData. The result goes back through
// markingButton, which StorageBox_SubMarkingDial reads after the update.
void StorageBox_OnMarkingButton(u32 button, u32 event, void *userData)
{
    auto *app = static_cast<StorageBoxApp *>(userData);
    // markingButton is set to 8 before each update, so only the first press in it counts; once it
    // holds a button, later events are dropped.
    if (event != TOUCH_BUTTON_PRESSED || app->markingButton != kMarkingCount + 2) {
        return;
    }
    app->markingButton = button;
    StorageBox_ToggleMarkingFilter(app, StorageBox_GetMarkingPosition(button, app->markingRotation & 7));
}

enum ItemMenuStep : u32 {
    ITEM_START,
    ITEM_WAIT,
    ITEM_INPUT,
    ITEM_RUN,
    ITEM_CLOSE,
    ITEM_AFTER_MOVE,
    ITEM_END,
};

constexpr StorageBoxMenuSteps kItemMenuSteps {ITEM_WAIT, ITEM_INPUT, ITEM_RUN, ITEM_CLOSE};

namespace {

// Runs the chosen command. The data changes at once and the display tasks then show the move, so
// ITEM_AFTER_MOVE only has to wait and refresh.
void RunItemCommand(StorageBoxApp *app, u32 command, u32 *step)
{
    const u32 hand = app->heldItem;
    const u32 creature = StorageBox_GetSelectedItem(app);
    switch (command) {
    case BOX_CMD_GIVE_ITEM:
        // An empty hand has nothing to give, so the item is picked from the bag instead.
        if (hand == 0) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            StorageBox_SetSubHandler(app, StorageBox_SubGiveFromBag);
            return;
        }
        // Checked before the hand lets go, so a refused item stays in the hand.
        if (RefusesItem(app, hand)) {
            SetItemWord(app, STORAGE_ITEM_FORM_KEY);
            Start(app, BOX_TASK_CLOSE_MENU);
            ShowMessage(app, STORAGE_MSG_ITEM_REFUSED, step);
            return;
        }
        StorageBox_GiveHeldItem(app);
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_ITEM_TO_CREATURE);
        Sound_PlayEffect(kSelectSound);
        StorageBox_MarkUsed(app);
        *step = ITEM_AFTER_MOVE;
        return;
    case BOX_CMD_TAKE_ITEM:
        if (Item_IsMail(creature)) {
            Start(app, BOX_TASK_CLOSE_MENU);
            Refuse(app, STORAGE_MSG_ITEM_IS_MAIL, step);
            return;
        }
        StorageBox_TakeItem(app);
        StorageBox_MarkUsed(app);
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_ITEM_TO_HAND);
        Sound_PlayEffect(kSelectSound);
        *step = ITEM_AFTER_MOVE;
        return;
    case BOX_CMD_ITEM_INFO:
        // No task is started here, since the item bar's first step closes the message itself.
        StorageBox_SetSubHandler(app, StorageBox_SubItemInfo);
        return;
    case BOX_CMD_SWAP_ITEMS:
        // A swap has two checks: the creature's item must be free to leave it, and the hand's item
        // must be one the creature accepts. Nothing has moved yet if either fails.
        if (Item_IsMail(creature)) {
            Start(app, BOX_TASK_CLOSE_MENU);
            Refuse(app, STORAGE_MSG_ITEM_IS_MAIL, step);
            return;
        }
        if (RefusesItem(app, hand)) {
            SetItemWord(app, STORAGE_ITEM_FORM_KEY);
            Start(app, BOX_TASK_CLOSE_MENU);
            ShowMessage(app, STORAGE_MSG_ITEM_REFUSED, step);
            return;
        }
        StorageBox_SwapHeldItem(app);
        StorageBox_MarkUsed(app);
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_SWAP_ITEMS);
        Sound_PlayEffect(kSelectSound);
        *step = ITEM_AFTER_MOVE;
        return;
    case BOX_CMD_ITEM_TO_BAG:
        StorageBox_SetSubHandler(app, StorageBox_SubStoreItem);
        return;
    default:
        // A command this menu does not hold closes it.
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        *step = ITEM_CLOSE;
        return;
    }
}

} // namespace

// The message steps come first because refusals and mail end here with step 100 or 101, which the
// default case would take for the closing step.
s32 StorageBox_SubItemMenu(StorageBoxApp *app, u32 *step)
{
    if (RunMessage(app, step)) {
        return 0;
    }
    switch (*step) {
    case ITEM_START: {
        // An item in the hand is named before the creature's own; with neither, the message for an
        // empty menu is used.
        const u32 item = app->heldItem != 0 ? app->heldItem : StorageBox_GetSelectedItem(app);
        if (item != 0) {
            SetItemWord(app, item);
        }
        StorageBox_SetMessage(app, item != 0 ? STORAGE_MSG_ITEM_MENU : STORAGE_MSG_ITEM_MENU_EMPTY);
        const BoxMenuContext context = StorageBox_GetMenuContext(app);
        BoxMenu_SetItemCommands(&app->menu, &context);
        // An egg gets a refusal in place of the menu. The message set above is replaced before it
        // is shown.
        if (app->info.egg != 0) {
            Refuse(app, STORAGE_MSG_EGG_ITEM, step);
            break;
        }
        StorageBox_ShowCommandMenu(app, kItemMenuSteps, step, kSelectSound);
        break;
    }
    case ITEM_WAIT:
    case ITEM_INPUT:
        StorageBox_StepCommandMenu(app, kItemMenuSteps, step);
        break;
    case ITEM_RUN:
        RunItemCommand(app, app->pendingCommand, step);
        break;
    case ITEM_AFTER_MOVE:
        // The icon has to arrive before the panel and the item mark are drawn from the new state.
        if (Idle(app)) {
            Start(app, BOX_TASK_REFRESH_INFO);
            Start(app, BOX_TASK_ITEM_MARK);
            *step = ITEM_END;
        }
        break;
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

enum GiveStep : u32 {
    GIVE_FADE,
    GIVE_WAIT_FADE,
    GIVE_BAG,
    GIVE_BUILD,
    GIVE_FADE_IN,
    GIVE_TELL,
};

// Fades out, frees the box display, runs the bag as a child, moves the item while nothing is
// shown, then builds the screen again and tells the result. bagChoice carries that result across
// the steps.
s32 StorageBox_SubGiveFromBag(StorageBoxApp *app, u32 *step)
{
    if (RunMessage(app, step)) {
        return 0;
    }
    switch (*step) {
    case GIVE_FADE:
        Start(app, BOX_TASK_FADE_OUT);
        *step = GIVE_WAIT_FADE;
        break;
    case GIVE_WAIT_FADE: {
        if (!Idle(app)) {
            break;
        }
        // 0 means there is nothing to tell, so leaving the bag without an item ends the sub-state
        // with no message.
        app->bagChoice = 0;
        StorageBox_FreeDisplay(app);
        app->bagArgs = BagScreenArgs_NewWithPockets(GetBag(app), kGivePockets, STORAGE_BOX_WORK_HEAP);
        if (app->bagArgs != nullptr) {
            BagScreenArgs_Init(app->bagArgs, app->save, BAG_SCREEN_MODE_GIVE, nullptr);
            StorageBox_StartChild(app, &BagScreen_ProcessTemplate, app->bagArgs);
        }
        *step = GIVE_BAG;
        break;
    }
    case GIVE_BAG: {
        if (StorageBox_RunChild(app) == 0) {
            break;
        }
        // The choice is read before the arguments are freed, since it is kept in them.
        const u32 item = BagScreenArgs_GetSelectedItem(app->bagArgs);
        if (app->bagArgs != nullptr) {
            Heap_Free(app->bagArgs);
            app->bagArgs = nullptr;
        }
        // Stored even when the creature refuses the item: the item then stays in the bag, and
        // GIVE_FADE_IN needs the number to show the refusal.
        app->bagChoice = static_cast<u16>(item);
        // Given only when the bag gave it up: a failed removal must not
        // make a copy.
        if (item != 0 && !RefusesItem(app, item)) {
            if (Bag_TryRemoveItem(GetBag(app), item, 1, STORAGE_BOX_WORK_HEAP) != 0) {
                StorageBox_SetInfoItem(app, item);
                StorageBox_MarkUsed(app);
            } else {
                // Nothing was given: no message claims it was.
                app->bagChoice = 0;
            }
        }
        if (StorageBox_ReturnFromChild(app) == 0) {
            break;
        }
        // The item was set before this, so the screen is built with it already in place.
        Start(app, BOX_TASK_BUILD_SCREEN);
        *step = GIVE_BUILD;
        break;
    }
    case GIVE_BUILD:
        if (Done(app, BOX_TASK_BUILD_SCREEN)) {
            Start(app, BOX_TASK_FADE_IN);
            *step = GIVE_FADE_IN;
        }
        break;
    case GIVE_FADE_IN:
        if (!Done(app, BOX_TASK_FADE_IN)) {
            break;
        }
        // Covers both a bag left without a choice and an item the bag did not give up.
        if (app->bagChoice == 0) {
            StorageBox_EndSubHandler(app);
            break;
        }
        SetItemWord(app, RefusesItem(app, app->bagChoice) ? STORAGE_ITEM_FORM_KEY : app->bagChoice);
        // The same test as when the bag closed, so the message agrees with what was done.
        ShowMessage(app, RefusesItem(app, app->bagChoice) ? STORAGE_MSG_ITEM_REFUSED : STORAGE_MSG_ITEM_GIVEN, step);
        break;
    default:
        break;
    }
    return 0;
}

enum TakeStep : u32 {
    TAKE_START,
    TAKE_WAIT,
    TAKE_INPUT,
    TAKE_STORED,
};

// Moves the shown creature's item into the bag after a yes/no question. The bag is filled before
// the creature is cleared, so a full bag leaves the item where it was.
s32 StorageBox_SubTakeToBag(StorageBoxApp *app, u32 *step)
{
    if (RunMessage(app, step)) {
        return 0;
    }
    const u32 item = StorageBox_GetSelectedItem(app);
    switch (*step) {
    case TAKE_START:
        AskToBag(app, item, STORAGE_MSG_TAKE_TO_BAG, TAKE_WAIT, step);
        break;
    case TAKE_WAIT:
        if (Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            *step = TAKE_INPUT;
        }
        break;
    case TAKE_INPUT: {
        // 0 is no and 1 is yes. Other values leave the step as it is, and the question is read
        // again on the next call.
        const s32 answer = StorageBox_ReadYesNo(app);
        if (answer == 0) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = kClosingStep;
        } else if (answer == 1) {
            // Closes the menu but not the message window, because another message follows on
            // either path.
            Start(app, BOX_TASK_CLOSE_MENU);
            if (Bag_TryAddItem(GetBag(app), item, 1, STORAGE_BOX_WORK_HEAP) != 0) {
                StorageBox_SetInfoItem(app, 0);
                StorageBox_MarkUsed(app);
                Start(app, BOX_TASK_ITEM_MARK);
                *step = TAKE_STORED;
            } else {
                ShowMessage(app, STORAGE_MSG_BAG_FULL, step);
            }
        }
        break;
    }
    case TAKE_STORED:
        if (Idle(app)) {
            ShowMessage(app, STORAGE_MSG_ITEM_TO_BAG_DONE, step);
        }
        break;
    default:
        break;
    }
    return 0;
}

enum StoreStep : u32 {
    STORE_START,
    STORE_WAIT,
    STORE_INPUT,
    STORE_PUT_AWAY,
    STORE_TELL,
};

// Like StorageBox_SubTakeToBag, but for the item in the hand or, with an empty hand, the
// creature's. The icon's flight to the bag comes between adding the item and removing it.
s32 StorageBox_SubStoreItem(StorageBoxApp *app, u32 *step)
{
    if (RunMessage(app, step)) {
        return 0;
    }
    const u32 item = StorageBox_GetActiveItem(app);
    switch (*step) {
    case STORE_START:
        AskToBag(app, item, STORAGE_MSG_STORE_ITEM, STORE_WAIT, step);
        break;
    case STORE_WAIT:
        if (Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            *step = STORE_INPUT;
        }
        break;
    case STORE_INPUT: {
        const s32 answer = StorageBox_ReadYesNo(app);
        if (answer == 0) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = kClosingStep;
            break;
        }
        if (answer != 1) {
            break;
        }
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        // Tried before anything is taken away, so a full bag ends in a message with the item still
        // in its place.
        if (Bag_TryAddItem(GetBag(app), item, 1, STORAGE_BOX_WORK_HEAP) == 0) {
            ShowMessage(app, STORAGE_MSG_BAG_FULL, step);
            break;
        }
        // The icon goes first; the hand or the creature lets go after it.
        Start(app, BOX_TASK_ITEM_TO_BAG);
        *step = STORE_PUT_AWAY;
        break;
    }
    // The bag already has the item here. This step removes the other one, so it must run once for
    // each item added.
    case STORE_PUT_AWAY:
        if (!Done(app, BOX_TASK_ITEM_TO_BAG)) {
            break;
        }
        // Only the place the item came from is cleared. An item from the hand leaves the creature
        // untouched, so its mark and panel need no redraw.
        if (app->heldItem != 0) {
            StorageBox_ClearHeldItem(app);
        } else {
            StorageBox_SetInfoItem(app, 0);
            Start(app, BOX_TASK_ITEM_MARK);
            Start(app, BOX_TASK_REFRESH_INFO);
        }
        StorageBox_MarkUsed(app);
        *step = STORE_TELL;
        break;
    case STORE_TELL:
        if (Idle(app)) {
            ShowMessage(app, STORAGE_MSG_ITEM_STORED, step);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Message closed, bar opened, bar closed: each step waits for the task before it, and the closing
// keys count only while the bar is fully open.
s32 StorageBox_SubItemInfo(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        *step = 1;
        break;
    case 1:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            Start(app, BOX_TASK_OPEN_ITEM_BAR);
            *step = 2;
        }
        break;
    case 2:
        if (Done(app, BOX_TASK_OPEN_ITEM_BAR) && Pressed(kCloseKeys)) {
            Start(app, BOX_TASK_CLOSE_ITEM_BAR);
            *step = 3;
        }
        break;
    default:
        if (Done(app, BOX_TASK_CLOSE_ITEM_BAR)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

// Edits a copy of the marks in the menu. Toggling changes only that copy and its picture; the
// creature gets the marks on OK.
s32 StorageBox_SubMarkings(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0: {
        const BoxMenuContext context = StorageBox_GetMenuContext(app);
        BoxMenu_SetMarkings(&app->menu, &context);
        StorageBox_SetMessage(app, STORAGE_MSG_MARKINGS);
        Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
        *step = 1;
        break;
    }
    case 1: {
        // Input waits until the last cursor move or toggle is drawn, so keys pressed meanwhile are
        // not acted on.
        if (!Idle(app)) {
            break;
        }
        const s32 choice = BoxMenu_HandleInput(&app->menu, Input_NewKeys());
        if (choice == BOX_MENU_MOVED) {
            Start(app, BOX_TASK_MENU_CURSOR);
        } else if (choice == static_cast<s32>(BOX_CMD_MARKINGS_OK)) {
            // The marks must be stored before the tasks start that draw the panel's marks and the
            // icons.
            StorageBox_ApplyMarkings(app);
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            Start(app, BOX_TASK_SHOW_MARKINGS);
            Start(app, BOX_TASK_REDRAW_ICONS);
            *step = 2;
        } else if (choice == BOX_MENU_CANCELLED || choice == static_cast<s32>(BOX_CMD_MARKINGS_CANCEL)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = 2;
        } else if (choice >= static_cast<s32>(BOX_CMD_FIRST_MARK)
            && choice < static_cast<s32>(BOX_CMD_FIRST_MARK + kMarkingCount)) {
            // The command's distance from BOX_CMD_FIRST_MARK is the mark's number, 0 to 5; the
            // third mark command toggles mark 2.
            BoxMenu_ToggleMarking(&app->menu, static_cast<u32>(choice) - BOX_CMD_FIRST_MARK);
            Start(app, BOX_TASK_MARK_TOGGLES);
        }
        break;
    }
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

enum DialStep : u32 {
    DIAL_OPEN,
    DIAL_RUN,
    DIAL_WAIT_TURN,
    DIAL_CLOSE,
};

namespace {

// The main step has read the buttons this frame.
u32 PressedMainButton(const StorageBoxApp *app)
{
    return app->touchedButton < 0 ? 0xFFFF : static_cast<u32>(app->touchedButton);
}

// A release while a turn is drawn is kept for the jump.
void NoteRelease(StorageBoxApp *app)
{
    // Only the lift is recorded. This dial leads to no box, so jumpPending keeps the 0 it got in
    // DIAL_OPEN.
    if (StorageBoxDial_Update(&app->wheel) == STORAGE_DIAL_RELEASED) {
        app->fingerLifted = 1;
    }
}

} // namespace

// Turning this dial changes which mark lies under each button, and pressing a button changes the
// filter. Each frame looks for the switch to the box dial, then the closing keys, then the
// buttons, then the ring, and the first that applies ends the frame.
s32 StorageBox_SubMarkingDial(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case DIAL_OPEN:
        Sound_PlayEffect(kDialSound);
        app->dialKind = STORAGE_DIAL_MARKINGS;
        // Opening puts the dial back to its first position but leaves markingFilter alone, so
        // marks chosen earlier remain in force.
        app->markingRotation = 0;
        app->dialPosition = 0;
        Start(app, BOX_TASK_OPEN_DIAL);
        StorageBoxDial_Init(&app->wheel, 255, 192, 56, 88);
        app->jumpPending = 0;
        app->fingerLifted = 1;
        *step = DIAL_RUN;
        break;
    case DIAL_RUN: {
        if (!Done(app, BOX_TASK_OPEN_DIAL)) {
            break;
        }
        if (PressedMainButton(app) == STORAGE_TOUCH_BOX_DIAL) {
            // The step is not written after this, since it now belongs to the box dial's handler.
            StorageBox_SetSubHandler(app, StorageBox_SubBoxDial);
            break;
        }
        if (Pressed(kCloseKeys)) {
            Sound_PlayEffect(kSelectSound);
            app->dialKind = STORAGE_DIAL_NONE;
            Start(app, BOX_TASK_OPEN_DIAL);
            *step = DIAL_CLOSE;
            break;
        }
        // Set to 8, which is no button, before the update calls StorageBox_OnMarkingButton.
        // Without the reset, the press of an earlier frame would be taken as new and the callback
        // would drop the next one.
        app->markingButton = kMarkingCount + 2;
        if (app->markingButtons != nullptr) {
            TouchButtons_Update(app->markingButtons);
        }
        // The callback has already changed the filter, so only the drawing is left. Leaving here
        // keeps the same touch from reaching the ring in this frame.
        if (app->markingButton != kMarkingCount + 2) {
            Sound_PlayEffect(kSelectSound);
            Start(app, BOX_TASK_MARK_DIAL);
            Start(app, BOX_TASK_REDRAW_ICONS);
            break;
        }
        const u32 event = StorageBoxDial_Update(&app->wheel);
        if (event == STORAGE_DIAL_BEGAN) {
            app->dialStartBox = app->dialPosition;
            app->stepsApplied = 0;
            app->fingerLifted = 0;
        } else if (event == STORAGE_DIAL_DRAGGED) {
            const s32 steps = StorageBoxDial_GetSteps(&app->wheel);
            if (steps != app->stepsApplied) {
                const s32 delta = steps - app->stepsApplied;
                // Wrapped to 0 to 7 before the cast: position 7 turned by 1 gives 0, and position
                // 0 turned by -1 gives 7. markingRotation takes the same value, as the buttons are
                // read through it.
                app->dialPosition = static_cast<u8>(StorageBox_WrapMarking(app->dialPosition + delta));
                app->markingRotation = app->dialPosition;
                app->dialStepDelta = static_cast<s16>(delta);
                app->stepsApplied = steps;
                Start(app, BOX_TASK_TURN_DIAL);
                Sound_PlayEffect(kMoveSound);
                *step = DIAL_WAIT_TURN;
            }
        } else if (event == STORAGE_DIAL_RELEASED) {
            app->fingerLifted = 1;
        }
        break;
    }
    case DIAL_WAIT_TURN:
        // The wheel is still read while the turn is drawn, so a finger lifted in that time is not
        // missed.
        NoteRelease(app);
        if (Done(app, BOX_TASK_TURN_DIAL)) {
            *step = DIAL_RUN;
        }
        break;
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}
