// What the display and the menus read of the application, and the rule for
// the creature under the cursor.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/storage_box_app.h"
#include "game/storage/box_display.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/regional_index.h"
#include "game/system/files/archive.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

namespace {

u32 HasSpecies(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr);
}

// Indexed by the STORAGE_NAMES_ values that GetName takes as its bank, so the order must match
// them.
constexpr u32 kNameBanks[STORAGE_NAME_BANK_COUNT] = { MESSAGE_BANK_SPECIES_NAMES, 392, 202, 610, 19 };
// Follows the order of the strings array in StorageBox_InitInfoPanel, not that of kNameBanks:
// nickname, kind, item, nature, ability. The third entry makes the item name 18 + 1 = 19.
constexpr u32 kNameLengths[] = { 12, 12, 18, 12, 16 };

// Entry `entry` of a name bank, or an empty name.
void GetName(const StorageBoxApp *app, u32 bank, u32 entry, String *name)
{
    if (name == nullptr) {
        return;
    }
    // A bank that could not be opened has a null loader here, and its names come out empty.
    const MessageLoader *loader = app->nameBanks[bank];
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        String_Clear(name);
        return;
    }
    MessageLoader_GetString(loader, entry, name);
}

} // namespace

// Fills the panel from one creature. It keeps the pointer and not a copy, so the record must stay
// in place while info.creature is in use. Both callers of the panel's strings, this method and
// GetName, skip a string that is null.
void StorageBox_LoadInfoPanel(StorageBoxApp *app, const BoxCreatureRecord *creature)
{
    StorageBoxInfoPanel &info = app->info;
    info.creature = creature;
    info.kind = static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    info.item = static_cast<u16>(BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
    info.markings = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_MARKINGS, nullptr));
    info.egg = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr));
    info.type1 = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_TYPE_1, nullptr));
    info.type2 = static_cast<u8>(BoxCreature_GetValue(creature, CREATURE_VALUE_TYPE_2, nullptr));
    // A kind past the table has no data to read: no number, level 0.
    const bool known = info.kind != 0 && info.kind <= SPECIES_COUNT;
    const u32 national = app->save != nullptr ? SaveData_IsNationalIndexOn(app->save) : 0;
    info.index = static_cast<s16>(known ? Species_GetIndexNumber(national, info.kind) : 0);
    info.level = static_cast<u8>(known ? BoxCreature_CalcLevel(creature) : 0);
    // 255 stands for no gender sign: it is set for an egg, for a creature whose gender is not
    // shown and for an unknown kind.
    const bool sign = info.egg == 0 && BoxCreature_GetValue(creature, CREATURE_VALUE_SHOWS_GENDER, nullptr) != 0;
    info.gender = static_cast<u8>(sign && known ? BoxCreature_GetGender(creature) : 255);
    if (info.nickname != nullptr) {
        BoxCreature_GetValue(creature, CREATURE_VALUE_NICKNAME, info.nickname);
    }
    // An egg's nickname is its egg name: it takes the species line, so the
    // kind inside stays hidden.
    if (info.egg != 0 && info.nickname != nullptr && info.kindName != nullptr) {
        // The copy has to come before the clear, or the egg name would be lost from both lines.
        String_Copy(info.kindName, info.nickname);
        String_Clear(info.nickname);
    } else {
        GetName(app, STORAGE_NAMES_KINDS, info.kind, info.kindName);
    }
    StorageBox_LoadItemName(app, info.item, info.itemName);
    GetName(app, STORAGE_NAMES_NATURES, BoxCreature_GetNature(creature), info.natureName);
    GetName(app, STORAGE_NAMES_ABILITIES, BoxCreature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr),
        info.abilityName);
}

// Item 0 means no item and takes its text from the box messages, so entry 0 of the item bank is
// not used.
void StorageBox_LoadItemName(StorageBoxApp *app, u32 item, String *name)
{
    if (item == 0) {
        GetName(app, STORAGE_NAMES_BOX_MESSAGES, STORAGE_MSG_NO_ITEM, name);
    } else {
        GetName(app, STORAGE_NAMES_ITEMS, item, name);
    }
}

// Has to run before the panel is loaded, or its names have no strings to go into. It overwrites
// the pointers without freeing them, so a second call needs StorageBox_FreeInfoPanel in between.
void StorageBox_InitInfoPanel(StorageBoxApp *app)
{
    String **strings[] = { &app->info.nickname, &app->info.kindName, &app->info.itemName, &app->info.natureName,
        &app->info.abilityName };
    for (u32 i = 0; i < 5; i++) {
        *strings[i] = String_New(kNameLengths[i] + 1, STORAGE_BOX_WORK_HEAP);
    }
    for (u32 bank = 0; bank < STORAGE_NAME_BANK_COUNT; bank++) {
        // Checked first: opening a bank that is not there stops the host.
        app->nameBanks[bank] = Archive_Exists(ARCHIVE_ID_MESSAGES)
                && kNameBanks[bank] < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)
            ? MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kNameBanks[bank], STORAGE_BOX_WORK_HEAP)
            : nullptr;
    }
}

// Each pointer is set to null once freed, so calling this twice does no harm, and GetName can tell
// that a bank is gone.
void StorageBox_FreeInfoPanel(StorageBoxApp *app)
{
    // The loop takes a reference to the pointer so that the null is stored in nameBanks itself.
    for (MessageLoader *&loader : app->nameBanks) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
            loader = nullptr;
        }
    }
    String **strings[] = { &app->info.nickname, &app->info.kindName, &app->info.itemName, &app->info.natureName,
        &app->info.abilityName };
    for (String **string : strings) {
        if (*string != nullptr) {
            String_Free(*string);
            *string = nullptr;
        }
    }
}

// Finds the creature under the cursor and gives 1 only if the info panel was loaded anew. A 0 can
// therefore still come with cursorOnCreature set. An empty place leaves the panel as it was, with
// the data of the creature shown before.
u32 StorageBox_UpdateCursorTarget(StorageBoxApp *app)
{
    app->cursorOnCreature = 0;
    app->cursorCreature = nullptr;
    const BoxCreatureRecord *creature = nullptr;
    if (app->area == STORAGE_AREA_GRID) {
        // The party slot is checked against the party's count before use, while the grid reads the
        // slot of the box now shown.
        creature = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, app->slot);
    } else if (app->area == STORAGE_AREA_PARTY && app->party != nullptr
        && app->partySlot < Party_GetCount(app->party)) {
        creature = Creature_GetBoxForm(Party_GetCreature(app->party, app->partySlot));
    }
    if (creature == nullptr || HasSpecies(creature) == 0) {
        return 0;
    }
    app->cursorOnCreature = 1;
    app->cursorCreature = const_cast<BoxCreatureRecord *>(creature);
    // With one creature in the hand, or a group with the cursor on a member, the panel is left
    // alone and what it showed stays, even though the cursor is over another creature.
    if (app->handState == STORAGE_HAND_ONE || app->handState == STORAGE_HAND_GROUP_ON_MEMBER) {
        return 0;
    }
    StorageBox_LoadInfoPanel(app, creature);
    if (app->mode == STORAGE_MODE_COMPARE) {
        StorageBox_LoadCompareEntry(app);
    }
    return 1;
}

u32 StorageBox_GetMode(const StorageBoxApp *app) { return app->mode; }

// Without save data the style is 0.
u32 StorageBox_GetFrameStyle(const StorageBoxApp *app)
{
    return app->save != nullptr ? Options_GetFrame(SaveData_GetOptions(app->save)) : 0;
}
u32 StorageBox_GetCursorArea(const StorageBoxApp *app) { return app->area; }
u32 StorageBox_GetCursorColumn(const StorageBoxApp *app) { return app->column; }
u32 StorageBox_GetCursorRow(const StorageBoxApp *app) { return app->row; }
u32 StorageBox_GetCursorSlot(const StorageBoxApp *app) { return app->slot; }
u32 StorageBox_GetPartySlot(const StorageBoxApp *app) { return app->partySlot; }
u32 StorageBox_IsCursorOnCreature(const StorageBoxApp *app) { return app->cursorOnCreature; }
u32 StorageBox_GetHandState(const StorageBoxApp *app) { return app->handState; }

// The flag counts only while something is held; with an empty hand an old value in heldFromParty
// is not passed on.
u32 StorageBox_IsHeldFromParty(const StorageBoxApp *app)
{
    return app->handState == STORAGE_HAND_EMPTY ? 0 : app->heldFromParty;
}

// True for a creature in the hand as well as one under the cursor. The two hand states are the
// same ones in which StorageBox_UpdateCursorTarget leaves the panel alone.
u32 StorageBox_HasSelectedCreature(const StorageBoxApp *app)
{
    return app->handState == STORAGE_HAND_ONE || app->handState == STORAGE_HAND_GROUP_ON_MEMBER
        || app->cursorOnCreature != 0;
}

u32 StorageBox_GetShownBox(const StorageBoxApp *app) { return app->boxView.box; }
const StorageBoxBoxView *StorageBox_GetBoxView(const StorageBoxApp *app) { return &app->boxView; }
BoxStorage *StorageBox_GetBoxStorage(const StorageBoxApp *app) { return app->boxStorage; }
// Gives the live panel, so its contents change with the next StorageBox_LoadInfoPanel.
const StorageBoxInfoPanel *StorageBox_GetInfoPanel(const StorageBoxApp *app) { return &app->info; }
u32 StorageBox_GetMessageId(const StorageBoxApp *app) { return app->messageId; }
u32 StorageBox_IsQuickMode(const StorageBoxApp *app) { return app->quick; }

// Item mode has the filter on whatever the stored setting is.
u32 StorageBox_GetMarkingFilter(const StorageBoxApp *app)
{
    return app->mode == STORAGE_MODE_ITEMS ? 1 : app->markingFilter;
}

u32 StorageBox_GetHeldItem(const StorageBoxApp *app) { return app->heldItem; }
const BoxMenu *StorageBox_GetMenu(const StorageBoxApp *app) { return &app->menu; }

// Narrows the menu result for its callers: a cursor move starts its redraw and counts as nothing,
// and picking a cancel item counts as cancelling. What is left at 0 or above is a real command.
s32 StorageBox_ReadMenu(StorageBoxApp *app)
{
    const s32 choice = BoxMenu_HandleInput(&app->menu, Input_NewKeys());
    if (choice == BOX_MENU_MOVED) {
        BoxDisplay_StartTask(app->display, BOX_TASK_MENU_CURSOR);
        return BOX_MENU_NOTHING;
    }
    // The sign is tested before the cast, as a negative result would turn into a huge item number:
    // -1 becomes 4294967295.
    if (choice >= 0 && BoxMenu_IsCancelItem(static_cast<u32>(choice))) {
        return BOX_MENU_CANCELLED;
    }
    return choice;
}

// Needs app->menu to be built already. Quick mode takes the menu's first item as the command and
// goes straight to steps.run, with no menu and no sound. A sound of 0 plays nothing.
void StorageBox_ShowCommandMenu(StorageBoxApp *app, const StorageBoxMenuSteps &steps, u32 *step, u32 sound)
{
    if (app->quick != 0) {
        app->pendingCommand = static_cast<u8>(BoxMenu_GetFirstItem(&app->menu));
        *step = steps.run;
        return;
    }
    if (sound != 0) {
        Sound_PlayEffect(sound);
    }
    BoxDisplay_StartTask(app->display, BOX_TASK_SHOW_MESSAGE_MENU);
    *step = steps.wait;
}

// Drives the wait and input steps and gives true when it handled the call. False means the step
// belongs to the caller, such as run or close. The call that picks a command still gives true, so
// the caller first sees steps.run on its next call.
bool StorageBox_StepCommandMenu(StorageBoxApp *app, const StorageBoxMenuSteps &steps, u32 *step)
{
    if (*step == steps.wait) {
        if (BoxDisplay_IsTaskDone(app->display, BOX_TASK_SHOW_MESSAGE_MENU) != 0) {
            *step = steps.input;
        }
        return true;
    }
    if (*step != steps.input) {
        return false;
    }
    // Nothing chosen yet matches neither branch below, so the step stays on input and the menu is
    // read again next time.
    const s32 choice = StorageBox_ReadMenu(app);
    if (choice == BOX_MENU_CANCELLED) {
        BoxDisplay_StartTask(app->display, BOX_TASK_CLOSE_MESSAGE);
        *step = steps.close;
    } else if (choice >= 0) {
        app->pendingCommand = static_cast<u8>(choice);
        *step = steps.run;
    }
    return true;
}

// Gives -1 while undecided, 1 for yes and 0 for any other outcome. It reads the menu directly
// instead of through StorageBox_ReadMenu, so backing out simply counts as no.
s32 StorageBox_ReadYesNo(StorageBoxApp *app)
{
    const s32 choice = BoxMenu_HandleInput(&app->menu, Input_NewKeys());
    if (choice == BOX_MENU_MOVED) {
        BoxDisplay_StartTask(app->display, BOX_TASK_MENU_CURSOR);
        return -1;
    }
    if (choice == BOX_MENU_NOTHING) {
        return -1;
    }
    return choice == static_cast<s32>(BOX_CMD_YES) ? 1 : 0;
}

// Copies the state the menu rules look at, so a context kept for later does not follow the cursor
// or the hand. Only the storage is shared, by pointer.
BoxMenuContext StorageBox_GetMenuContext(const StorageBoxApp *app)
{
    BoxMenuContext context {};
    context.mode = app->mode;
    context.cursorArea = app->area;
    context.handState = app->handState;
    context.cursorOnCreature = app->cursorOnCreature != 0;
    context.creatureIsEgg = app->info.egg != 0;
    context.heldItem = app->heldItem;
    // The panel keeps its last creature after the cursor moves to an empty place, so its item is
    // passed on only while a creature is selected.
    context.creatureItem = StorageBox_HasSelectedCreature(app) != 0 ? app->info.item : 0;
    context.creatureMarkings = app->info.markings;
    context.compareSlot = app->compareSlot;
    context.boxStorage = app->boxStorage;
    return context;
}

StringTemplate *StorageBox_GetStringTemplate(const StorageBoxApp *app) { return app->words; }
u32 StorageBox_GetDialKind(const StorageBoxApp *app) { return app->dialKind; }
u32 StorageBox_GetDialPosition(const StorageBoxApp *app) { return app->dialPosition; }
s32 StorageBox_GetDialStepDelta(const StorageBoxApp *app) { return app->dialStepDelta; }
u32 StorageBox_GetMarkingDialRotation(const StorageBoxApp *app) { return app->markingRotation; }
u32 StorageBox_GetCompareSlot(const StorageBoxApp *app) { return app->compareSlot; }
u32 StorageBox_GetComparePage(const StorageBoxApp *app) { return app->comparePage; }
u32 StorageBox_IsPageButtonPressed(const StorageBoxApp *app) { return app->pageButtonPressed; }
// Speaks of the creature last loaded into the panel, which need not be the one under the cursor.
u32 StorageBox_IsInfoEgg(const StorageBoxApp *app) { return app->info.egg; }

// The mask keeps the index at 0 or 1 for any slot: 2 reads entry 0 and 3 reads entry 1.
// StorageBox_IsCompareEntryFilled masks the same way, so both speak of the same entry.
const StorageBoxCompareEntry *StorageBox_GetCompareEntry(const StorageBoxApp *app, u32 slot)
{
    return &app->compare[slot & 1];
}

u32 StorageBox_IsCompareEntryFilled(const StorageBoxApp *app, u32 slot) { return app->compareFilled[slot & 1]; }
