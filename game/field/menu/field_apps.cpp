/*
 * Opens the field's child applications, such as the bag, party, mail and recorder screens. A
 * typical launcher makes an argument block from the save data and the field system, fills it,
 * passes it through StartChild and hands it back, so a null answer means that nothing was started.
 * Blocks have to be complete before StartChild, because from then on the application works on
 * them. The same launchers go into a table that the item field uses call through. The naming
 * screen runs as a field task instead, which closes the map, runs the screen, reopens the map and
 * then stores the name. The daily slot-machine shuffle at the end starts nothing and only borrows
 * the random generator.
 */
#include "game/field/menu/field_apps.h"

#include "game/creature_index/index_screen.h"
#include "game/data/blocks/block_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field/menu/item_field_use.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/progress/town_map_args.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/online/roster/friend_roster_app.h"
#include "game/menu_screens/options/options_screen.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/recorder/recorder.h"
#include "game/minigames/minigame_apps.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_host.h"
#include "game/phrase_input/phrase_input.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/treats/treat_case.h"

#include <algorithm>
#include <cstring>

namespace {

// Pocket and page lists end with their own end marker, and the page lists are handed over with a
// size that counts it.
constexpr u8 kAllPockets[] = { 0, 1, 2, 3, 4, 5, 6, 7, BAG_POCKET_LIST_END };
// One row for each script bag kind: kind 0 shows pocket 0 and kind 1 shows pocket 4. A row has the
// same two bytes as sScriptPockets, which the copy in FieldApp_OpenBagForScript relies on.
constexpr u8 kScriptPockets[2][2] = { { 0, BAG_POCKET_LIST_END }, { 4, BAG_POCKET_LIST_END } };
constexpr u8 kPartyPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };
constexpr u8 kMoveLearningPages[] = { 3, 5, SUMMARY_PAGE_END };
constexpr u32 kSlotMachineCount = 12;
// The mix of types is fixed: types 0 and 5 once each, 1 and 4 twice, 2 and 3 three times. The
// daily shuffle only moves them between machines, so these counts hold on each day.
constexpr u8 kSlotMachineTypes[kSlotMachineCount] = { 0, 5, 1, 1, 4, 4, 2, 2, 2, 3, 3, 3 };
constexpr u32 kNamingScratchChars = 12;
// The recorder's full menu follows arrival flag 53.
constexpr u32 kRecorderFlagTest = 2;
constexpr u32 kRecorderArrivalFlag = 53;

// The pocket list of the last script bag stays until the next one.
u8 sScriptPockets[2];

// Gives a zero-filled record, so a field that a launcher leaves alone reads as 0 or null. The fill
// is a plain memset and no constructor runs, so use it only for plain data records. Answers null
// when the heap has no room.
template <typename Record>
Record *NewCleared(u32 heapId)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(heapId, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

void StartChild(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args)
{
    // Launchers may pass on the result of an allocation unchecked: a null block ends here and no
    // application starts.
    if (fieldSystem == nullptr || args == nullptr) {
        return;
    }
    FieldSystem_StartChildProcess(fieldSystem, processTemplate, args);
}

} // namespace

// The field system is checked here as well as in StartChild, because its save data is read before
// the start.
PartyMenuArgs *FieldApp_OpenPartyMenuInMode(FieldSystem *fieldSystem, void *callerData, u8 mode, u8 slot, u16 item)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    PartyMenuArgs *args = PartyMenuArgs_New(FIELD_APP_HEAP, fieldSystem->saveData, fieldSystem, 0, mode);
    if (args == nullptr) {
        return nullptr;
    }
    // These fields are filled in before the start, since the menu receives this same block.
    args->callerData = callerData;
    args->slot = slot;
    args->item = item;
    StartChild(fieldSystem, &PartyMenu_ProcessTemplate, args);
    return args;
}

PartyMenuArgs *FieldApp_OpenPartyMenu(FieldSystem *fieldSystem, void *callerData, u8 slot)
{
    return FieldApp_OpenPartyMenuInMode(fieldSystem, callerData, PARTY_MENU_MODE_FIELD, slot, 0);
}

// Only builds the block and starts nothing. The index stays 0 from the clearing, so callers set
// their slot and then call FieldApp_StartSummary. Without a save the block is still made, with a
// count of 0 and with the options, index and player fields left cleared.
SummaryScreenArgs *SummaryScreenArgs_New(u32 heapId, SaveData *save, u8 mode)
{
    auto *args = NewCleared<SummaryScreenArgs>(heapId);
    if (args == nullptr) {
        return nullptr;
    }
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    args->creatures = party;
    args->kind = SUMMARY_KIND_PARTY;
    args->count = static_cast<u8>(party != nullptr ? Party_GetCount(party) : 0);
    args->mode = mode;
    SummaryScreen_SetPages(args, kPartyPages, sizeof(kPartyPages));
    if (save != nullptr) {
        args->options = SaveData_GetOptions(save);
        args->nationalIndex = SaveData_IsNationalIndexOn(save) != 0 ? 1 : 0;
        // The ribbons are reached through the save's record without a null check, so this has to
        // stay inside the branch that has a save.
        args->specialRibbons = SaveData_GetSpecialRibbons(save)->ribbons;
        args->contestPages = SummaryScreen_AreContestPagesUnlocked(save);
        SummaryScreen_SetPlayerInfo(args, SaveData_GetTrainerInfo(save));
    }
    return args;
}

SummaryScreenArgs *FieldApp_ShowPartySummary(FieldSystem *fieldSystem, u8 slot)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    SummaryScreenArgs *args = SummaryScreenArgs_New(FIELD_APP_HEAP, fieldSystem->saveData, SUMMARY_MODE_VIEW);
    if (args != nullptr) {
        args->index = slot;
        FieldApp_StartSummary(fieldSystem, args);
    }
    return args;
}

SummaryScreenArgs *FieldApp_ShowMoveLearningSummary(FieldSystem *fieldSystem, u8 slot, u16 move)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    SummaryScreenArgs *args = SummaryScreenArgs_New(FIELD_APP_HEAP, fieldSystem->saveData, SUMMARY_MODE_LEARN_MOVE);
    if (args != nullptr) {
        args->index = slot;
        args->moveToLearn = move;
        // Replaces the full page list that SummaryScreenArgs_New has just set, so it must come
        // after that call and before the start.
        SummaryScreen_SetPages(args, kMoveLearningPages, sizeof(kMoveLearningPages));
        FieldApp_StartSummary(fieldSystem, args);
    }
    return args;
}

void FieldApp_StartSummary(FieldSystem *fieldSystem, SummaryScreenArgs *args)
{
    StartChild(fieldSystem, &SummaryScreen_ProcessTemplate, args);
}

namespace {

// Shared by the field bag and the script bag. It reads the field system at once, so callers check
// that for null first. The cursor passed on is the field system's own, which both kinds of bag
// therefore share.
BagScreenArgs *NewBagArgs(FieldSystem *fieldSystem, const u8 *pockets, u8 mode, u32 heapId)
{
    SaveData *save = fieldSystem->saveData;
    BagScreenArgs *args = BagScreenArgs_NewWithPockets(save != nullptr ? SaveData_GetBag(save) : nullptr, pockets, heapId);
    if (args != nullptr) {
        BagScreenArgs_Init(args, save, mode, fieldSystem->bagCursor);
    }
    return args;
}

} // namespace

BagScreenArgs *FieldApp_OpenBag(FieldSystem *fieldSystem, void *itemUseContext)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    BagScreenArgs *args = NewBagArgs(fieldSystem, kAllPockets, BAG_SCREEN_MODE_FIELD, FIELD_APP_HEAP);
    if (args == nullptr) {
        return nullptr;
    }
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // Without an avatar the player counts as not cycling; the form is asked for only once the
    // avatar is known to exist.
    const u16 cycling = avatar != nullptr && PlayerAvatar_GetForm(avatar) == PLAYER_FORM_CYCLING ? 1 : 0;
    // Two values packed into one: bit 0 is the cycling flag and the location mode sits above it.
    // Location mode 2 while cycling gives 1 | (2 << 1) = 5, and the same mode on foot gives 4.
    args->fieldContext = static_cast<u16>(cycling | (static_cast<u32>(fieldSystem->locationMode) << 1));
    args->itemUse = static_cast<ItemUseContext *>(itemUseContext);
    FieldApp_StartBag(fieldSystem, args);
    return args;
}

BagScreenArgs *FieldApp_OpenBagForScript(FieldSystem *fieldSystem, u32 kind)
{
    // A kind above 1 would index past the two rows of kScriptPockets, so it is stopped before the
    // copy.
    if (fieldSystem == nullptr || kind > 1) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memcpy(sScriptPockets, kScriptPockets[kind], sizeof(sScriptPockets));
    BagScreenArgs *args = NewBagArgs(fieldSystem, sScriptPockets, BAG_SCREEN_MODE_SCRIPT, FIELD_APP_SCRIPT_HEAP);
    if (args != nullptr) {
        FieldApp_StartBag(fieldSystem, args);
    }
    return args;
}

void FieldApp_StartBag(FieldSystem *fieldSystem, BagScreenArgs *args)
{
    StartChild(fieldSystem, &BagScreen_ProcessTemplate, args);
}

// Lists the chosen berry and then each berry kind that the bag holds, and opens the list at the
// place remembered for the berry pocket. FieldApp_EndBerryTags is the other half and has to be
// called with the returned block once the viewer has ended.
BerryTagArgs *FieldApp_StartBerryTags(FieldSystem *fieldSystem, u16 item)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    BerryTagArgs *args = BerryTagArgs_New(FIELD_APP_HEAP);
    if (args == nullptr) {
        return nullptr;
    }
    const Bag *bag = SaveData_GetBag(fieldSystem->saveData);
    // The chosen berry goes in first and is the only one added with 1. If the bag holds it, the
    // loop below adds it again with 0.
    BerryTagArgs_AddBerry(args, item, 1);
    u32 kinds = 0;
    for (u32 i = 0; i < BERRY_TAG_BERRIES; i++) {
        // Asking whether one piece could be removed is the test for holding that kind; nothing is
        // taken out of the bag.
        if (bag != nullptr && Bag_CanRemoveItem(bag, BERRY_TAG_FIRST_ITEM + i, 1, FIELD_APP_HEAP)) {
            BerryTagArgs_AddBerry(args, BERRY_TAG_FIRST_ITEM + i, 0);
            kinds++;
        }
    }
    // Row and scroll stay 0 when there is no bag cursor, so the list then opens at its top.
    u8 cursorRow = 0;
    u8 scroll = 0;
    if (fieldSystem->bagCursor != nullptr) {
        BagCursor_GetPocketPosition(fieldSystem->bagCursor, BAG_POCKET_BERRIES, &cursorRow, &scroll);
    }
    // The entry count is the held kinds plus 3: five kinds give 8, and an empty bag gives 3. The
    // chosen berry added before the loop is not counted by itself. This call takes scroll before
    // row, while the bag cursor calls take row before scroll.
    BerryTagArgs_SetListPosition(args, scroll, cursorRow, static_cast<u8>(kinds + 3));
    StartChild(fieldSystem, &BerryTag_ProcessTemplate, args);
    return args;
}

void FieldApp_EndBerryTags(FieldSystem *fieldSystem, BerryTagArgs *args)
{
    if (args == nullptr) {
        return;
    }
    // The list place is read out of the block before the block is freed. Without a field system or
    // bag cursor the place is dropped, but the block is still freed.
    if (fieldSystem != nullptr && fieldSystem->bagCursor != nullptr) {
        u8 scroll = 0;
        u8 cursorRow = 0;
        BerryTagArgs_GetListPosition(args, &scroll, &cursorRow);
        BagCursor_SetPocketPosition(fieldSystem->bagCursor, BAG_POCKET_BERRIES, cursorRow, scroll);
    }
    Heap_Free(args);
}

IndexScreenArgs *FieldApp_StartIndex(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    auto *args = NewCleared<IndexScreenArgs>(FIELD_APP_HEAP);
    if (args == nullptr) {
        return nullptr;
    }
    SaveData *save = fieldSystem->saveData;
    args->progress = SaveData_GetIndexProgress(save);
    args->trainerInfo = SaveData_GetTrainerInfo(save);
    args->timeOfDay = Clock_GetTimeOfDay();
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    for (u32 i = 0; i < 4; i++) {
        // Each unlock is stored as exactly 1 or 0, and all four are 0 when the save gives no
        // variables.
        args->unlocks[i] = vars != nullptr && SystemVars_IsUnlockSet(vars, i) ? 1 : 0;
    }
    args->viewState = fieldSystem->indexViewState;
    StartChild(fieldSystem, &IndexScreen_ProcessTemplate, args);
    return args;
}

TrainerCardRecord *FieldApp_StartTrainerCard(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    TrainerCardRecord *record = TrainerCard_New(FIELD_APP_HEAP);
    if (record != nullptr) {
        // The card is built completely before the screen starts, because the record itself is the
        // screen's argument.
        TrainerCard_Build(1, 1, 0, TRAINER_CARD_NO_APPEARANCE, fieldSystem, record);
        StartChild(fieldSystem, &TrainerCard_ProcessTemplate, record);
    }
    return record;
}

Options *FieldApp_StartOptions(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    // This is the save's own record and not a block from the heap, so the pointer returned here
    // must not be freed like those of the other launchers.
    Options *options = SaveData_GetOptions(fieldSystem->saveData);
    StartChild(fieldSystem, &OptionsScreen_ProcessTemplate, options);
    return options;
}

void FieldApp_StartPhraseInput(FieldSystem *fieldSystem, PhraseInputArgs *args)
{
    StartChild(fieldSystem, &PhraseInput_ProcessTemplate, args);
}

// Chooses the block by kind and starts the mail host only if one was made. Reading a creature's
// mail ignores the item, and the blank mail ignores the slot.
MailArgs *FieldApp_StartMail(FieldSystem *fieldSystem, u8 kind, u8 slot, u16 item)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    SaveData *save = fieldSystem->saveData;
    // The design is the item's distance from the first mail item, so ITEM_MAIL_FIRST + 3 gives
    // design 3. The test comes first because a smaller item number would wrap around in the
    // subtraction; an item that is not mail gets design 0.
    const u32 design = Item_IsMail(item) ? item - ITEM_MAIL_FIRST : 0;
    MailArgs *args = nullptr;
    switch (kind) {
    case FIELD_MAIL_WRITE:
        // Kind 2 has no slots: the caller gives the mail to the creature.
        args = MailArgs_NewCompose(save, 2, slot, design, FIELD_APP_HEAP);
        break;
    case FIELD_MAIL_READ_CREATURE: {
        Party *party = SaveData_GetParty(save);
        // A slot outside the party leaves the block null, so nothing starts and the caller gets
        // null.
        if (party != nullptr && slot < Party_GetCount(party)) {
            args = MailArgs_NewFromCreature(save, Party_GetCreature(party, slot), FIELD_APP_HEAP);
        }
        break;
    }
    // Takes FIELD_MAIL_READ_BAG and also any kind value not named above.
    default:
        args = MailArgs_NewBlank(save, design, FIELD_APP_HEAP);
        break;
    }
    if (args != nullptr) {
        StartChild(fieldSystem, &MailHostApp, args);
    }
    return args;
}

// The save itself is the journal's argument, so this start allocates nothing and leaves the caller
// nothing to free. Without a save, StartChild does nothing.
void FieldSystem_StartJournalApp(FieldSystem *fieldSystem)
{
    if (fieldSystem != nullptr) {
        StartChild(fieldSystem, &Journal_ProcessTemplate, fieldSystem->saveData);
    }
}

void *FieldApp_StartTownMap(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    // The result needs no check of its own: StartChild ignores a null block, and the caller then
    // gets that null.
    TownMapArgs *args = TownMapArgs_New(fieldSystem, FIELD_APP_HEAP, 0);
    StartChild(fieldSystem, &TownMap_ProcessTemplate, args);
    return args;
}

// The caller's array needs room for RECORDER_FACILITY_SYMBOLS values. Each entry is written, with
// 0 for a variable that cannot be reached, so no old contents remain.
void FieldApp_ReadFacilitySymbols(VarsFlags *vars, u16 *symbols)
{
    for (u32 i = 0; i < RECORDER_FACILITY_SYMBOLS; ++i) {
        const u16 *value = vars != nullptr ? VarsFlags_GetVarAddress(vars, RECORDER_FACILITY_SYMBOL_VARS[i]) : nullptr;
        symbols[i] = value != nullptr ? *value : 0;
    }
}

void *FieldApp_StartRecorder(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    auto *args = NewCleared<RecorderHostArgs>(FIELD_APP_HEAP);
    if (args != nullptr) {
        args->save = fieldSystem->saveData;
        VarsFlags *vars = SaveData_GetVarsFlags(fieldSystem->saveData);
        args->fullMenu = vars != nullptr ? SystemFlags_ArrivalFlagOp(vars, kRecorderFlagTest, kRecorderArrivalFlag) : 0;
        FieldApp_ReadFacilitySymbols(vars, args->facilitySymbols);
        // Without a location both music fields keep the 0 from the clearing.
        if (fieldSystem->location != nullptr) {
            const s32 mapId = fieldSystem->location->mapId;
            args->fieldMusic = FieldMusic_GetMapDefault(fieldSystem, mapId);
            args->mapMusic = FieldMusic_GetForMap(fieldSystem, mapId);
        }
        StartChild(fieldSystem, RecorderHost_GetTemplate(0), args);
    }
    return args;
}

void *FieldApp_StartJournal(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    // The journal reads the save itself; the item uses free what a
    // launcher answers, so the answer is a record of the launch.
    auto *launch = NewCleared<JournalLaunch>(FIELD_APP_HEAP);
    if (launch != nullptr) {
        launch->save = fieldSystem->saveData;
        StartChild(fieldSystem, &Journal_ProcessTemplate, fieldSystem->saveData);
    }
    return launch;
}

void *FieldApp_StartFriendRoster(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    // Uses the same launch record as the journal: the roster works on the save, and the record
    // only gives the caller something to free.
    auto *launch = NewCleared<JournalLaunch>(FIELD_APP_HEAP);
    if (launch != nullptr) {
        launch->save = fieldSystem->saveData;
        StartChild(fieldSystem, &FriendRosterApp, fieldSystem->saveData);
    }
    return launch;
}

void *FieldApp_StartSelectCreature(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    // A null block is stopped by StartChild. The block has its own release function, which the
    // item uses reach through ReleaseTreatFeeding.
    TreatCaseArgs *args = TreatCaseArgs_New(fieldSystem->saveData, FIELD_APP_HEAP);
    StartChild(fieldSystem, &TreatFeedingFlowApp, args);
    return args;
}

void FieldSystem_StartBerryMixing(FieldSystem *fieldSystem, BerryMixingArgs *args)
{
    StartChild(fieldSystem, &BerryMixer_ProcessTemplate, args);
}

BerryMixingArgs *FieldSystem_StartBerryMixingForScript(FieldSystem *fieldSystem, u32 mode, u32 heapId)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    BerryMixingArgs *args = BerryMixingArgs_New(mode, fieldSystem->saveData, heapId, fieldSystem->journalPage);
    // The block may be null here; StartChild then starts nothing and the null goes back to the
    // caller.
    FieldSystem_StartBerryMixing(fieldSystem, args);
    return args;
}

BerryMixingArgs *FieldSystem_StartBerryMixingLinked(FieldSystem *fieldSystem, u32 heapId, u32 voiceChat)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    BerryMixingArgs *args = BerryMixingArgs_New(1, fieldSystem->saveData, heapId, fieldSystem->journalPage);
    // Unlike the script's start, this one writes into the block, so it has to check for null
    // itself. Both fields must be set before the mixer starts.
    if (args != nullptr) {
        args->linked = 1;
        args->voiceChat = voiceChat;
        FieldSystem_StartBerryMixing(fieldSystem, args);
    }
    return args;
}

namespace {

// Rows 1, 6, 8, 20 and 24: the party menu for the item, answering to the
// start menu's party return (its field-move context as caller data).
void *StartPartyMenuForItem(FieldSystem *fieldSystem, const ItemPartyMenuRequest *request)
{
    if (fieldSystem == nullptr || request == nullptr) {
        return nullptr;
    }
    // The request decides whether the menu gets the field system at all; without that flag it is
    // built with null. The bag value is cut to its low 8 bits.
    PartyMenuArgs *args = PartyMenuArgs_New(FIELD_APP_HEAP, fieldSystem->saveData,
        request->withFieldSystem != 0 ? fieldSystem : nullptr, static_cast<u8>(request->bagValue), request->mode);
    if (args == nullptr) {
        return nullptr;
    }
    if (request->withTvData != 0 && fieldSystem->saveData != nullptr) {
        args->tvData = SaveData_GetTvData(fieldSystem->saveData);
    }
    // The cast is unchecked, so the task in the request must be one whose environment is a
    // StartMenu. Without a task the caller data is null.
    auto *menu = request->startMenuTask != nullptr ? static_cast<StartMenu *>(FieldTask_GetEnv(request->startMenuTask))
                                                   : nullptr;
    args->callerData = menu != nullptr ? menu->fieldMoveContext : nullptr;
    args->item = request->itemId;
    args->move = request->move;
    StartChild(fieldSystem, &PartyMenu_ProcessTemplate, args);
    return args;
}

// Row 7: the mail item read from the bag; the design follows the item.
void *StartMailFromBag(FieldSystem *fieldSystem, u32, u16 itemId)
{
    return FieldApp_StartMail(fieldSystem, FIELD_MAIL_READ_BAG, 0, itemId);
}

// The table releases by untyped pointer. This puts the type back so that the block goes through
// TreatCaseArgs_Free, and it must therefore only be given what FieldApp_StartSelectCreature
// returned.
void ReleaseTreatFeeding(void *args)
{
    TreatCaseArgs_Free(static_cast<TreatCaseArgs *>(args));
}

// The entries are matched to the fields of ItemFieldUseApps by position alone. The town map,
// journal, treat, roster and recorder launchers share one signature, so swapping two of them would
// still compile and open the wrong application.
const ItemFieldUseApps kItemFieldUseApps {
    StartPartyMenuForItem,
    FieldApp_StartTownMap,
    FieldApp_StartJournal,
    FieldApp_StartSelectCreature,
    FieldApp_StartFriendRoster,
    FieldApp_StartRecorder,
    StartMailFromBag,
    ReleaseTreatFeeding,
    FieldSystem_PrepareSaveIfAllowed,
};

} // namespace

void FieldApp_RegisterItemFieldUses()
{
    // Only the address is handed over. The table is a constant that lasts for the whole run, so
    // the pointer stays valid.
    ItemFieldUse_SetApps(&kItemFieldUseApps);
}

// Shuffles the whole table from the day's seed and then picks one entry. Since each call repeats
// the same shuffle, the machines agree with one another without the result being stored anywhere.
// A machine number out of range returns before the random generator is touched.
s32 SlotMachine_GetDailyType(SaveData *save, u32 machine)
{
    if (machine >= kSlotMachineCount) {
        return -1;
    }
    const TrainerGroups *groups = save != nullptr ? SaveData_GetTrainerGroups(save) : nullptr;
    // The generator is shared with the rest of the game, so its seed is kept here and put back
    // after the shuffle. Otherwise asking for a machine's type would restart the random sequence
    // from the daily value.
    const u32 saved = Random_GetSeed();
    // Without trainer groups the seed is 0, which gives one fixed order.
    Random_SetSeed(groups != nullptr ? TrainerGroups_GetCurrentRandom(groups) : 0);
    u8 types[kSlotMachineCount];
    std::memcpy(types, kSlotMachineTypes, sizeof(types));
    for (u32 i = 0; i < kSlotMachineCount; i++) {
        // The inner counter only sets how many swaps slot i gets: 11 for slot 0, 10 for slot 1,
        // none for slot 11, 66 in all. The partner may be any of the 12 slots, even i itself. A
        // first draw of 27 gives 27 % 12 = 3 and swaps the 0 in slot 0 with the 1 in slot 3.
        // Changing the number or order of the draws changes the type of machines for a given seed.
        for (u32 j = i + 1; j < kSlotMachineCount; j++) {
            const u32 other = Random_Next() % kSlotMachineCount;
            const u8 kept = types[i];
            types[i] = types[other];
            types[other] = kept;
        }
    }
    Random_SetSeed(saved);
    return types[machine];
}

namespace {

// Written to the same place as the NAMING_RESULT values, so it has to stay different from them.
constexpr u16 kNamingResultGroupTaken = 2;

// The task owns args and scratch and frees them, with this record, in its last step. The creature
// and result pointers are only borrowed and are used after the screen has ended, so both must stay
// valid until the task is done.
struct NamingTask {
    NamingScreenArgs *args;
    String *scratch;
    CreatureRecord *creature;
    u16 *result;
};

// Decides the result code and stores the name where the kind calls for it. The first matching
// branch wins, so the tests for an unchanged or taken name must stay ahead of the branches that
// store.
void ApplyName(FieldSystem *fieldSystem, NamingTask *work)
{
    NamingScreenArgs *args = work->args;
    u16 result = NAMING_RESULT_NEW_NAME;
    // The screen's own "no new name" leaves its text empty or as it came:
    // nothing may be stored from it.
    if (args->result == NAMING_RESULT_NO_NEW_NAME
        || (args->kind == NAMING_KIND_NICKNAME && String_Compare(args->name, work->scratch) == 0)) {
        result = NAMING_RESULT_NO_NEW_NAME;
    } else if (args->kind == NAMING_KIND_GROUP && fieldSystem->saveData != nullptr
        && TrainerGroups_HasName(SaveData_GetTrainerGroups(fieldSystem->saveData), args->nameChars) != 0) {
        // A name one of the stored groups already has.
        result = kNamingResultGroupTaken;
    } else if (args->kind == NAMING_KIND_EXTRA_NAME && fieldSystem->saveData != nullptr) {
        MiscData_SetExtraName(SaveData_GetMiscData(fieldSystem->saveData), args->name);
    } else if (args->kind == NAMING_KIND_PLAYER && fieldSystem->saveData != nullptr) {
        TrainerInfo_SetNameFromString(SaveData_GetTrainerInfo(fieldSystem->saveData), args->name);
    } else if (args->kind == NAMING_KIND_NICKNAME && work->creature != nullptr) {
        Creature_SetValue(work->creature, CREATURE_VALUE_NICKNAME, args->name);
    }
    // The result is optional: a caller that passed null still gets the name stored.
    if (work->result != nullptr) {
        *work->result = result;
    }
}

// Runs one step per call, counted in the task's state: close the map, run the screen, open the
// map, then finish. Returning 1 ends the task, and only that last step frees the record.
s32 RunNamingTask(FieldTask *task)
{
    auto *work = static_cast<NamingTask *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        // If no map process is running there is nothing to close, and the state still moves on to
        // the screen.
        if (FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
            FieldTask_CloseMap(task);
        }
        break;
    case 1:
        FieldTask_RunChildProcess(task, &NamingScreenApp, work->args);
        break;
    case 2:
        FieldTask_OpenMap(task);
        break;
    default:
        // The name must be applied before the frees, since it reads both the screen's text and the
        // old name kept in scratch.
        ApplyName(task->fieldSystem, work);
        NamingScreen_FreeArgs(work->args);
        String_Free(work->scratch);
        Heap_Free(work);
        return 1;
    }
    // The state moves on in the same call that issued a step, so no step is issued twice.
    ++*state;
    return 0;
}

// The codes of a name handed in, through its terminator: at most
// maxLength + 1, so a caller's buffer of that size is never read past.
u32 NameCodes(const u16 *name, u32 maxLength, u32 capacity)
{
    const u32 bound = std::min(maxLength + 1, capacity);
    for (u32 i = 0; i < bound; ++i) {
        if (name[i] == CHAR_END) {
            return i + 1;
        }
    }
    return bound;
}

} // namespace

// Checks and allocates everything before the task is called, so a false answer leaves no task
// behind and the result unwritten. The value is used only for nicknames, where it is the party
// slot.
bool FieldTask_CallNamingScreen(FieldTask *task, u32 kind, u32 maxLength, u32 param, u32 value, const u16 *name,
    u16 *result)
{
    if (task == nullptr || task->fieldSystem == nullptr || task->fieldSystem->saveData == nullptr) {
        return false;
    }
    SaveData *save = task->fieldSystem->saveData;
    CreatureRecord *creature = nullptr;
    if (kind == NAMING_KIND_NICKNAME) {
        Party *party = SaveData_GetParty(save);
        if (party == nullptr || value >= Party_GetCount(party)) {
            return false;
        }
        creature = Party_GetCreature(party, value);
    }
    auto *work = NewCleared<NamingTask>(FIELD_APP_HEAP);
    if (work == nullptr) {
        return false;
    }
    work->args = NamingScreen_NewArgs(FIELD_APP_HEAP, kind, param, maxLength, SaveData_GetOptions(save));
    work->scratch = String_New(kNamingScratchChars, FIELD_APP_HEAP);
    if (work->args == nullptr || work->scratch == nullptr) {
        NamingScreen_FreeArgs(work->args);
        if (work->scratch != nullptr) {
            String_Free(work->scratch);
        }
        Heap_Free(work);
        return false;
    }
    work->creature = creature;
    work->result = result;
    if (creature != nullptr) {
        // The gender and form are read only for a nickname, the one kind that has a creature.
        work->args->gender = Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
        work->args->form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
        // The old nickname is kept aside; the keyboard starts empty.
        if (name != nullptr) {
            String_CopyCharsN(work->scratch, name, NameCodes(name, maxLength, kNamingScratchChars));
        }
    } else if (kind == NAMING_KIND_GROUP) {
        if (name != nullptr) {
            String_CopyCharsN(work->scratch, name, NameCodes(name, maxLength, kNamingScratchChars));
        }
    } else if (name != nullptr) {
        String_CopyCharsN(work->args->name, name, NameCodes(name, maxLength, NAMING_SCREEN_NAME_CAPACITY));
    }
    // RunNamingTask takes over the record only if the call succeeds. On failure its last step
    // never runs, so everything is freed here.
    if (FieldTask_Call(task, RunNamingTask, work) == nullptr) {
        NamingScreen_FreeArgs(work->args);
        String_Free(work->scratch);
        Heap_Free(work);
        return false;
    }
    return true;
}
