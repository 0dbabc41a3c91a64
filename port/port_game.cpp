/*
 * Connects the game's modules to each other and to the port, then starts the main loop. Modules
 * reach one another through tables of function pointers; the small functions here adapt the
 * overworld's, the save's and the link's calls to those tables. Port_InstallGame registers the
 * frame, save and option hooks, then Port_OpenDoors registers the tables. These have static
 * storage, as the modules are given their addresses. Many adapters turn a missing save, location
 * or process block into a null or zero answer.
 */
#include "port/port_game.h"

#include "game/battle/battle_setup_access.h"
#include "game/battle/engine/turn_controller.h"
#include "game/contests/contest.h"
#include "game/contests/contest_effect.h"
#include "game/contests/contest_link.h"
#include "game/data/records/game_records.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/f/facility_f.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/records/facility_stamp.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/battles/battle_setup_facility.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field/records/facility_records.h"
#include "game/data/items/bag.h"
#include "game/field/map/map_header.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/link/comm_field.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/field/map/map_matrix.h"
#include "game/field/menu/item_field_use.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field/save/field_save_state.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field_effects/facilities/facility_profile.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_effects/progress/field_moves.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/transitions/display_capture.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/encounters/wild_encounter.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/warp_transition.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/link/club_room_comm.h"
#include "game/data/link/friend_roster.h"
#include "game/link/comm.h"
#include "game/link/comm_helpers.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/link/comm_state.h"
#include "game/online/companion/companion_gift_app.h"
#include "game/online/facility_room/battle_room_app.h"
#include "game/online/gift/gift_reception.h"
#include "game/online/mail/mail_settings.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_voice_chat.h"
#include "game/online/roster/friend_roster_app.h"
#include "game/link/comm_system.h"
#include "game/online_club/club_match_app.h"
#include "game/online_club/online_club_session.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/field/menu/field_app_flows.h"
#include "game/link/mixing/record_mix.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/link_room_access.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_visitors.h"
#include "game/link_rooms/battle_table.h"
#include "game/link_rooms/link_room_field.h"
#include "game/link_rooms/talk.h"
#include "game/link_rooms/union_room_figures.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/menu_screens/shop/shop.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/phrase_input/phrase_input_args.h"
#include "game/recorder/recorder.h"
#include "game/scenes/story_cutscene/story_cutscene.h"
#include "game/scenes/trade_screen/trade_screen_commit.h"
#include "game/scripts/creatures/tutor_moves.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/files/archive_cache.h"
#include "game/system/frame/error_screen.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/frame/game_port.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/title/continue_game.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/starter_choice.h"
#include "game/title/title_screen.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_visit.h"
#include "game/watch/watch_device.h"

#include "port/port_config.h"
#include "port/port_field.h"
#include "port/port_icon.h"
#include "port/port_online_locator.h"
#include "port/save_file.h"
#include "port/save_keep.h"
#include "port/port_lobby.h"
#include "port/port_trade_exchange.h"
#include "port/save_upgrade.h"
#include "game/plaza_footprint/footprint_board.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_games/plaza_games.h"
#include "game/plaza_games/plaza_games_calls.h"
#include "sim/sim_boot.h"
#include "sim/sim_shutdown.h"

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace {

// Filled by position, like the other tables here: each function must stand in the order of the
// struct's fields. The compiler catches a swap only where the types differ.
const MainLinkHooks kLink = {
    Comm_CheckOnlineSettings, Comm_Update, Comm_IsLinkDown, CommState_GetErrorKind, CommState_Abort,
    CommState_IsOnlineService,
};

// An assertion or a failed allocation during a link shows the fatal
// screen, which ends the link before its reset.
const FatalErrorHooks kFatal = { Comm_IsLinkActive, nullptr };
const ErrorScreenLinkExit kLinkExit = { CommState_Abort, Comm_Update, Comm_IsLinkDown };

const MainFirstProcesses kFirst = {
    &OpeningMovie_ProcessTemplate,
    &ContinueGame_ProcessTemplate,
    &TitleScreen_FirstEntryFlag,
};

// GamePort_Register gets this object's address, so it cannot be a local of Port_InstallGame.
GamePort sPort;

// The main program file, the first of the program files.
constexpr const char *kProgramPath = "arm9.bin";

// Scripts fill the starter choice's record from their side of the layers.
static_assert(sizeof(ScriptStarterChoiceArgs) == sizeof(StarterChoiceArgs));
// Equal size alone would let two swapped fields pass. The offsets must agree as well, because one
// side fills the record as its own type and the other takes it as the other type.
static_assert(offsetof(ScriptStarterChoiceArgs, options) == offsetof(StarterChoiceArgs, options));
static_assert(offsetof(ScriptStarterChoiceArgs, species) == offsetof(StarterChoiceArgs, species));

// The party menu asks the overworld about field moves, map 493 and the
// journal through these.
u32 PartyMenuCheckFieldMove(void *callerData, u32 position)
{
    // The caller's data must be a FieldMoveContext, since the void pointer is cast unchecked.
    // Without it every move answers that it cannot be used here.
    return callerData != nullptr ? FieldMove_Check(static_cast<const FieldMoveContext *>(callerData), position)
                                 : FIELD_MOVE_NOT_HERE;
}

// From here to PartyMenuPlayerGender the void pointer must be a FieldSystem. These functions test
// members such as location and saveData, not the pointer itself.
bool PartyMenuIsOnMap493(void *fieldSystem)
{
    return FieldSystem_IsOnMap493(static_cast<const FieldSystem *>(fieldSystem));
}

void *PartyMenuJournalPage(void *fieldSystem)
{
    return static_cast<FieldSystem *>(fieldSystem)->journalPage;
}

// The map's place name and evolution code; 0 off a map.
u32 PartyMenuPlaceName(void *fieldSystem)
{
    const auto *field = static_cast<const FieldSystem *>(fieldSystem);
    return field->location != nullptr ? MapHeader_GetPlaceNameId(static_cast<u32>(field->location->mapId)) : 0;
}

u32 PartyMenuEvolutionLocation(void *fieldSystem)
{
    const auto *field = static_cast<const FieldSystem *>(fieldSystem);
    return field->location != nullptr ? MapHeader_GetLocationEvolutionMethod(static_cast<u32>(field->location->mapId))
                                       : 0;
}

void *PartyMenuIndexProgress(void *fieldSystem)
{
    SaveData *save = static_cast<FieldSystem *>(fieldSystem)->saveData;
    return save != nullptr ? SaveData_GetIndexProgress(save) : nullptr;
}

// The current map for the held items' map rules; 0 off a map.
u32 PartyMenuMapId(void *fieldSystem)
{
    const auto *field = static_cast<const FieldSystem *>(fieldSystem);
    return field->location != nullptr ? static_cast<u32>(field->location->mapId) : 0;
}

// Falls back to 0 both without a save and without trainer info; the caller cannot tell that from a
// stored 0.
u32 PartyMenuPlayerGender(void *fieldSystem)
{
    SaveData *save = static_cast<FieldSystem *>(fieldSystem)->saveData;
    const TrainerInfo *info = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    return info != nullptr ? TrainerInfo_GetGender(info) : 0;
}

const PartyMenuFieldAccess kPartyMenuFieldAccess = { PartyMenuCheckFieldMove, PartyMenuIsOnMap493,
    PartyMenuJournalPage, PartyMenuPlaceName, PartyMenuEvolutionLocation, PartyMenuIndexProgress, PartyMenuMapId,
    PartyMenuPlayerGender };
// The bag asks the field whether an item can be used here, whether a
// patch is in front, and keeps the encounter block's step counter.
u32 BagCheckItem(u16 item, ItemUseContext *context)
{
    return context != nullptr ? static_cast<u32>(ItemFieldUse_CheckItem(item, context)) : 0;
}

bool BagIsFacingEmptyPatch(ItemUseContext *context)
{
    return context != nullptr && context->berryState == ITEM_USE_BERRY_EMPTY;
}

// The counter is the repel step count in the save's special encounter block. BagSetStepCounter
// writes the same value, so the two must go on using one block. Without a save a read gives 0 and
// a write is dropped.
u32 BagGetStepCounter(SaveData *save)
{
    return save != nullptr ? SpecialEncounters_GetRepelSteps(SaveData_GetSpecialEncounters(save)) : 0;
}

void BagSetStepCounter(SaveData *save, u32 steps)
{
    if (save != nullptr) {
        SpecialEncounters_SetRepelSteps(SaveData_GetSpecialEncounters(save), steps);
    }
}

void BagSetEncounterRateMode(SaveData *save, u32 mode)
{
    if (save != nullptr) {
        SpecialEncounters_SetRateMode(SaveData_GetSpecialEncounters(save), mode);
    }
}

// The union room's needs of the overworld: whether a field task runs, the
// own trainer card, and the class an appearance shows.
bool UnionRoomFieldTaskRuns(FieldSystem *fieldSystem)
{
    return FieldSystem_HasTask(fieldSystem);
}

// Asks for the name class of the appearance row, while FriendRosterTrainerClass asks for the
// battle class; the two are not interchangeable.
u32 UnionRoomTrainerClass(u32 gender, u32 appearance)
{
    return TrainerAppearance_Get(gender, appearance, TRAINER_APPEARANCE_NAME_CLASS);
}

const UnionRoomFieldHooks kUnionRoomFieldHooks = { UnionRoomFieldTaskRuns, TrainerCard_BuildForLink,
    TrainerCard_NoteSwap, UnionRoomTrainerClass };

const BagFieldHooks kBagFieldHooks = { BagCheckItem, BagIsFacingEmptyPatch, BagGetStepCounter, BagSetStepCounter,
    BagSetEncounterRateMode };
// The shop runs as a field task over the map; selling closes the map
// around the bag's sell mode.
s32 ShopTaskStep(FieldTask *task)
{
    // The environment is the ShopWork that ShopCallTask handed to FieldTask_Call. The shop's own
    // result goes back to the task runner, so Shop_Task decides when the task ends.
    return Shop_Task(static_cast<ShopWork *>(FieldTask_GetEnv(task)));
}

// The shop can only be called on top of a task that already runs. False tells the caller that
// nothing was started and the work stays unused.
bool ShopCallTask(FieldSystem *fieldSystem, ShopWork *work)
{
    if (fieldSystem->task == nullptr) {
        return false;
    }
    FieldTask_Call(fieldSystem->task, ShopTaskStep, work);
    return true;
}

SaveData *ShopSave(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData;
}

void *ShopBgConfig(FieldSystem *fieldSystem)
{
    return fieldSystem->bgConfig;
}

// One step for each call, counted in the task's own state: 0 fades out and closes the map, 1 runs
// the bag, 2 opens the map again, and the fourth call finds 3 and returns 1 to end. The map has to
// be closed before the bag runs and opened after it. Moving the state on in the same call keeps a
// step from starting twice.
s32 ShopSellTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_FadeOutAndCloseMap(task);
        break;
    case 1:
        FieldTask_RunChildProcess(task, &BagScreen_ProcessTemplate, FieldTask_GetEnv(task));
        break;
    case 2:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        return 1;
    }
    (*state)++;
    return 0;
}

// Does nothing when no task runs. The arguments are not freed here in either case.
void ShopSellThroughBag(FieldSystem *fieldSystem, BagScreenArgs *args)
{
    if (fieldSystem->task != nullptr) {
        FieldTask_Call(fieldSystem->task, ShopSellTask, args);
    }
}

// Builds the arguments for selling: pockets 0 to 7, then the end mark that closes the list. Null
// without a save or when the allocation fails, so the result needs a test before it goes to
// ShopSellThroughBag. The cursor is the field's own, not a new one.
BagScreenArgs *ShopSellArgs(FieldSystem *fieldSystem)
{
    static const u8 kAllPockets[] = { 0, 1, 2, 3, 4, 5, 6, 7, BAG_POCKET_LIST_END };
    SaveData *save = fieldSystem->saveData;
    if (save == nullptr) {
        return nullptr;
    }
    BagScreenArgs *args = BagScreenArgs_NewWithPockets(SaveData_GetBag(save), kAllPockets, SHOP_FIELD_HEAP);
    if (args != nullptr) {
        BagScreenArgs_Init(args, save, BAG_SCREEN_MODE_SELL, fieldSystem->bagCursor);
    }
    return args;
}

void *ShopJournalPage(FieldSystem *fieldSystem)
{
    return fieldSystem->journalPage;
}

u32 ShopMapId(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

// Goes through ShopMapId, but tests the location itself first: the 0 of ShopMapId would otherwise
// look up the name of map 0.
u32 ShopPlaceName(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(ShopMapId(fieldSystem)) : 0;
}

bool ShopFacingLeft(FieldSystem *fieldSystem)
{
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    return avatar != nullptr && PlayerAvatar_GetDirection(avatar) == DIRECTION_LEFT;
}

void ShopCountVisit(SaveData *save)
{
    SystemVars_IncrementShopCounter(SaveData_GetVarsFlags(save));
}

void ShopNoteBulkPurchase(SaveData *save, u16 item, u16 count)
{
    TvTopic_RecordBulkPurchase(save, item, count);
}

Camera *ShopFieldCamera(FieldSystem *fieldSystem)
{
    return fieldSystem->camera;
}

const ShopFieldAccess kShopFieldAccess = { ShopCallTask, ShopSave, ShopBgConfig, ShopSellThroughBag, ShopSellArgs,
    ShopJournalPage, ShopMapId, ShopPlaceName, ShopFacingLeft, ShopCountVisit, ShopNoteBulkPurchase, ShopFieldCamera };
// The same two functions go to the move relearner in Port_OpenDoors, so both screens show the same
// appeal and text for a move.
const SummaryContestEffects kSummaryContestEffects = { ContestEffect_GetAppeal, ContestEffect_GetDescriptionId };
// The town map and the journal also run on trees without the world matrix
// or the texts; a map id past the header table names map 0.
u16 *TownMapLoadGrid(u32 heapId)
{
    return Archive_Exists(ARCHIVE_ID_MAP_MATRIX) ? MapMatrix_LoadWorldMapIds(heapId) : nullptr;
}

void LoadPlaceNameChecked(u32 mapId, u32 heapId, String *string)
{
    // Clearing the string leaves an empty name in place of whatever the caller's string held
    // before.
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        String_Clear(string);
        return;
    }
    // With a count of N, ids 0 to N - 1 pass and N becomes 0, so the header table is not read past
    // its end.
    MapHeader_LoadPlaceName(mapId < MAP_HEADER_COUNT ? mapId : 0, heapId, string);
}

const TownMapFieldAccess kTownMapFieldAccess = { TownMapLoadGrid, MapMatrix_FreeWorldMapIds, LoadPlaceNameChecked };
const JournalFieldAccess kJournalFieldAccess = { LoadPlaceNameChecked };

// The contest flow's field task and its dressing child.
// A field system without processes (a bare script run) cannot run the dressing.
bool ContestCallTask(FieldTask *task, s32 (*step)(FieldTask *), void *env)
{
    return task->fieldSystem != nullptr && task->fieldSystem->processBlock != nullptr
        && FieldTask_Call(task, step, env) != nullptr;
}

// Closes the map only while its process runs, so a second close is passed over.
void ContestCloseMap(FieldTask *task)
{
    if (FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
        FieldTask_CloseMap(task);
    }
}

// The test is wider than the one for closing: any running process, not just the map's, holds the
// opening back.
void ContestOpenMap(FieldTask *task)
{
    if (!FieldSystem_IsAnyProcessRunning(task->fieldSystem)) {
        FieldTask_OpenMap(task);
    }
}

const ContestFieldCalls kContestFieldCalls
    = { ContestCallTask, FieldTask_GetEnv, ContestCloseMap, ContestOpenMap, FieldTask_RunChildProcess };

// The battle facility complex's doors into the overworld.
u16 *FacilitySavedVar(SaveData *save, u16 id)
{
    // Only ids 0x4000 to 0x411F have an address here: 0x4010 gives its variable, 0x4120 gives
    // null. The pointer leads into the save's variables, so a write through it changes the saved
    // value.
    return id >= 0x4000 && id < 0x4120 ? VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), id) : nullptr;
}

// Hands over the field's own pointers, not copies, so the arguments hold only as long as the field
// system and its save. The location is the one member tested, and map 0 stands in when it is null.
void FacilityFillArgs(FieldSystem *fieldSystem, FacilityAppArgs *args)
{
    args->options = SaveData_GetOptions(fieldSystem->saveData);
    args->save = fieldSystem->saveData;
    args->journalPage = fieldSystem->journalPage;
    args->bagCursor = fieldSystem->bagCursor;
    args->mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    args->battleExtraState = fieldSystem->battleExtraState;
}

void FacilityEndLinkSession()
{
    CommState_SetIdleService();
    CommState_End();
    FieldComm_SetBeaconActivity(0);
}

void FacilityTvPoints(SaveData *save, u32 points)
{
    TvWatch_AddFacilityPoints(SaveData_GetTvData(save), points);
}

// Takes the partner's net id and looks the profile up at the moment of the call, so the link must
// still know that player.
void FacilityTvPartner(SaveData *save, u32 value, u32 partnerNetId)
{
    TvWatch_SetLinkPartner(SaveData_GetTvData(save), value, CommInfo_GetPlayerProfile(partnerNetId));
}

// Gives a battle setup together with its own bag cursor, or null with nothing left allocated: when
// the cursor fails, the setup is freed before the return.
BattleSetup *FacilityNewBattleSetup(SaveData *save, u32 heapId, u32 battleType)
{
    BattleSetup *setup = BattleSetup_New(heapId, battleType);
    if (setup == nullptr) {
        return nullptr;
    }
    setup->bagCursor = BagCursor_New(heapId);
    if (setup->bagCursor == nullptr) {
        BattleSetup_Free(setup);
        return nullptr;
    }
    setup->gameRecords = SaveData_GetGameRecords(save);
    return setup;
}

// Undoes FacilityNewBattleSetup. The cursor goes first, since its address is read from the setup,
// which is gone after BattleSetup_Free.
void FacilityFreeBattleSetup(BattleSetup *setup)
{
    if (setup != nullptr && setup->bagCursor != nullptr) {
        Heap_Free(setup->bagCursor);
    }
    BattleSetup_Free(setup);
}

const FacilityFieldCalls kFacilityFieldCalls = { FacilitySavedVar, FacilityFillArgs, FieldSystem_StartChildProcess,
    FacilityEndLinkSession, FacilityTvPoints, FacilityTvPartner, FacilityNewBattleSetup, FacilityFreeBattleSetup,
    SummaryScreen_AreContestPagesUnlocked };

// The facilities' battles are built from the save with no field.
void FacilityBattleInitFromSave(BattleSetup *setup, SaveData *save, u32 mapId, JournalPage *journalPage,
    BagCursor *bagCursor, void *linkRecord)
{
    // The null is the field system; the map, journal page and cursor that a field would supply
    // come as arguments instead.
    BattleSetup_InitFromSave(setup, nullptr, save, mapId, journalPage, bagCursor, linkRecord);
}

// Uses the plain BattleSetup_New and BattleSetup_Free, without the bag cursor that
// kFacilityFieldCalls adds and removes. A setup has to go back through the table it came from.
const FacilityBattleCalls kFacilityBattleCalls = { BattleSetup_New, BattleSetup_Free, FacilityBattleInitFromSave,
    BattleSetup_AddCreatureToParty, BattleSetup_SetPlayerSideTrainers, BattleSetup_SetFacilityTrainer,
    BattleResult_IsNotLoss };

const RecorderBattleCalls kRecorderBattleCalls = { BattleSetup_New, BattleSetup_Free };

const FacilityBRecordCalls kFacilityBRecordCalls = { FacilityRecordId_BestStreakB, FacilityRecordId_CurrentStreakB,
    FacilityRecordId_CountAtBestB, FacilityRecordId_CurrentCountB, FacilityRecords_GetFriendSlot };

void FacilityCSetTvCreature(SaveData *save, const CreatureRecord *creature)
{
    TvWatch_SetFacilityCreature(SaveData_GetTvData(save), creature);
}

const FacilityCRecordCalls kFacilityCRecordCalls = { FacilityRecordId_StreakRecordC, FacilityRecordId_CurrentStreakC,
    FacilityRecordId_LastSpeciesC, FacilityRecords_GetFriendSlot, FacilityRecords_ModeSlotC, FacilityCSetTvCreature };

u32 FriendRosterIsArrived(SaveData *save, u32 index)
{
    constexpr u32 kFlagTest = 2;
    return SystemFlags_ArrivalFlagOp(SaveData_GetVarsFlags(save), kFlagTest, index);
}

u32 FriendRosterTrainerClass(u32 gender, u32 appearance)
{
    return TrainerAppearance_Get(gender, appearance, TRAINER_APPEARANCE_BATTLE_CLASS);
}

const FriendRosterFieldCalls kFriendRosterFieldCalls = { FriendRosterIsArrived, FriendRosterTrainerClass };

const FacilityERecordCalls kFacilityERecordCalls = { FacilityRecordId_BestStreakE, FacilityRecordId_CurrentStreakE,
    FacilityRecords_GetFriendSlot };

const FacilityDRecordCalls kFacilityDRecordCalls = { FacilityRecordId_BestStreakD, FacilityRecordId_CurrentStreakD,
    FacilityRecordId_RunCountD, FacilityRecordId_PointsSpentD, FacilityRecordId_CountAtBestD,
    FacilityRecordId_IndexedD, FacilityRecords_GetFriendSlot };

// Facility F plays the tower's challenge by the tower's rules.
const FacilityFTowerCalls kFacilityFTowerCalls = { BattleTower_New, BattleTower_Free, BattleTower_ChooseTrainers,
    BattleTower_RecordSetCleared, BattleTower_RecordLoss, BattleTower_SaveChallenge, BattleTower_AwardPoints,
    BattleTower_SetLinkTable, BattleTower_GetDraw, FacilityRecords_GetFriendSlot, Facility_RecordMetPlayers };

// Shares its two id functions with kFacilityDRecordCalls, so both tables name the same records.
const FacilityRecordCalls kFacilityRecordCalls = { FacilityRecordId_RunCountD, FacilityRecordId_PointsSpentD,
    FacilityRecords_GetFriendSlot };

bool PhraseInputGameCleared(SaveData *save)
{
    return SystemFlags_IsGameCleared(SaveData_GetVarsFlags(save));
}

// The story cutscene's motion blur is the overworld's display capture loop.
void *StartStoryCutsceneBlur(const MotionBlurParams *p)
{
    // Brace initialisation refuses implicit narrowing, hence a cast for each value. The values are
    // listed by position, so they must follow the order of DisplayCaptureConfig's fields.
    const DisplayCaptureConfig config { static_cast<u32>(p->displayMode), static_cast<u32>(p->bgMode),
        static_cast<u32>(p->bg0Is3d), static_cast<u32>(p->size), static_cast<u32>(p->source),
        static_cast<u32>(p->sourceA), static_cast<u32>(p->sourceB), static_cast<u32>(p->destination),
        static_cast<u32>(p->weightA), static_cast<u32>(p->weightB), static_cast<u32>(p->heapId) };
    return DisplayCapture_Start(&config);
}

// The end call wants the address of a DisplayCapture pointer, and the address of a void pointer
// does not convert to that, so a typed local stands in. The caller's handle is then set to null,
// since a change to the local does not reach it.
void StopStoryCutsceneBlur(void **handle, u32 displayMode, u32 bgMode, u32 bg0Is3d)
{
    auto *capture = static_cast<DisplayCapture *>(*handle);
    DisplayCapture_End(&capture, displayMode, bgMode, bg0Is3d);
    *handle = nullptr;
}

const StoryCutsceneBlurHooks kStoryCutsceneBlur = { StartStoryCutsceneBlur, StopStoryCutsceneBlur };

// The battle room's table and talk are overworld tasks the link room starts.
u32 StartBattleRoomTable(FieldSystem *fieldSystem, void (*done)(u32 ok, const Party *party))
{
    return BattleRoomTable_Start(fieldSystem, done, nullptr) ? 1 : 0;
}

u32 StartTalkToPlayer(FieldSystem *fieldSystem)
{
    return TalkToPlayer_TryStart(fieldSystem) ? 1 : 0;
}

// The linked trade's special mark is one of the overworld's saved variables.
u32 TradeSpecialMark(SaveData *save)
{
    return SystemVars_GetSpecialTradeMark(SaveData_GetVarsFlags(save));
}

void SetTradeSpecialMark(SaveData *save, u32 mark)
{
    SystemVars_SetSpecialTradeMark(SaveData_GetVarsFlags(save), mark);
}

const TradeMarkAccess kTradeMarkAccess = { TradeSpecialMark, SetTradeSpecialMark };

// The battle room uploads the overworld's facility record.
u32 BuildBattleRoomRecord(SaveData *save, u32 selector, void *record)
{
    return FacilityProfile_Build(save, selector, static_cast<FacilityProfileRecord *>(record));
}

// The group exchange's applications are the field's children.
void GroupExchangeFillTemplate(FieldSystem *fieldSystem, GroupExchangeArgs *model)
{
    // Fills what is there and leaves the rest of the model as it was. Without a field nothing is
    // written; with a field but no save only the group entries and the journal are. The options
    // are stored before the frame style, which is read from them.
    SaveData *save = fieldSystem != nullptr ? fieldSystem->saveData : nullptr;
    if (save != nullptr) {
        model->save = save;
        model->options = SaveData_GetOptions(save);
        model->frameStyle = Options_GetFrame(model->options);
        model->gameRecords = SaveData_GetGameRecords(save);
    }
    if (fieldSystem != nullptr) {
        model->groupEntries = static_cast<UnionRoomVisitors *>(fieldSystem->unionRoomPlayers);
        model->journal = fieldSystem->journalPage;
    }
}

// No field counts as nothing running, so a caller that waits for the end does not wait for ever.
bool GroupExchangeProcessRunning(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && FieldSystem_IsAnyProcessRunning(fieldSystem);
}

void GroupExchangeStartChild(FieldSystem *fieldSystem, const ProcessTemplate *app, void *args)
{
    if (fieldSystem != nullptr && fieldSystem->processBlock != nullptr) {
        FieldSystem_StartChildProcess(fieldSystem, app, args);
    }
}

// Opens the party menu in the group exchange's mode with the given slot and returns the menu's
// block, which GroupExchangeReadPartyMenu later reads. Null when there is no field or no process
// block to hold a child.
void *GroupExchangePartyMenu(FieldSystem *fieldSystem, u8 slot)
{
    if (fieldSystem == nullptr || fieldSystem->processBlock == nullptr) {
        return nullptr;
    }
    return FieldApp_OpenPartyMenuInMode(fieldSystem, nullptr, GROUP_EXCHANGE_PARTY_MENU_MODE, slot, 0);
}

// The block must be the party menu's arguments. Slot and action are both written in either case; a
// null block gives 0 for each, so the caller reads no old values.
void GroupExchangeReadPartyMenu(const void *block, u8 *slot, u8 *action)
{
    const auto *args = static_cast<const PartyMenuArgs *>(block);
    *slot = args != nullptr ? args->slot : 0;
    *action = args != nullptr ? args->resultAction : 0;
}

// The slot goes into the arguments before the screen starts, as the start is given the finished
// block. The block is returned to the caller, and is null when the field has no process block or
// the allocation fails.
void *GroupExchangeSummary(FieldSystem *fieldSystem, u8 slot)
{
    if (fieldSystem == nullptr || fieldSystem->processBlock == nullptr) {
        return nullptr;
    }
    SummaryScreenArgs *args = SummaryScreenArgs_New(HEAP_ID_APPLICATION, fieldSystem->saveData, SUMMARY_MODE_VIEW);
    if (args != nullptr) {
        args->index = slot;
        FieldApp_StartSummary(fieldSystem, args);
    }
    return args;
}

// Releases an argument block to its heap. A child that uses the block must have ended before this
// call.
void GroupExchangeFreeArgs(void *block)
{
    Heap_Free(block);
}

const GroupExchangeFieldCalls kGroupExchangeFieldCalls = { GroupExchangeFillTemplate, GroupExchangeProcessRunning,
    GroupExchangeStartChild, GroupExchangePartyMenu, GroupExchangeReadPartyMenu, GroupExchangeSummary,
    GroupExchangeFreeArgs };

// The plaza's boards and minigames, modules above the lobby's manager. The
// manager's minigame block is the games' argument record.
static_assert(sizeof(LobbyMinigameArgs) == sizeof(MinigameArgs));
// The names differ but the place counts: what one record calls result the other calls linkBroken,
// and game lies where flags does.
static_assert(offsetof(LobbyMinigameArgs, result) == offsetof(MinigameArgs, linkBroken));
static_assert(offsetof(LobbyMinigameArgs, game) == offsetof(MinigameArgs, flags));
// The manager's footprint block is the boards' argument record.
static_assert(sizeof(LobbyFootprintArgs) == sizeof(FootprintBoardArgs));
static_assert(offsetof(LobbyFootprintArgs, lobby) == offsetof(FootprintBoardArgs, lobby));
static_assert(offsetof(LobbyFootprintArgs, board) == offsetof(FootprintBoardArgs, board));
// Position chooses the attraction, so the footprint board comes first and the minigames follow in
// the order ball toss, bounce game, balloon pop.
const LobbyAttractionTemplates kLobbyAttractions = { &FootprintBoard_ProcessTemplate,
    &BallToss_ProcessTemplate, &BounceGame_ProcessTemplate, &BalloonPop_ProcessTemplate };

} // namespace

// Registers the calls with which modules reach code outside their own. Port_InstallGame runs it as
// its last step, before the main loop starts. The mail address parts are read from SIM_GetOptions
// at this call, so the options have to be ready by then.
void Port_OpenDoors()
{
    PartyMenu_RegisterFieldAccess(&kPartyMenuFieldAccess);
    SummaryScreen_RegisterContestEffects(&kSummaryContestEffects);
    StorageBox_RegisterContestPagesCheck(SummaryScreen_AreContestPagesUnlocked);
    MoveRelearner_RegisterAppeal(ContestEffect_GetAppeal);
    MoveRelearner_RegisterContestText(ContestEffect_GetDescriptionId);
    Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
    FieldComm_RegisterTableStart(StartBattleRoomTable);
    FieldComm_RegisterTalkStart(StartTalkToPlayer);
    // The team command also names a function that supplies a buffer; the pick command has none and
    // passes null.
    FieldComm_SetHandler(BATTLE_ROOM_TABLE_COMMAND_TEAM, BattleRoomTable_OnTeam, BattleRoomTable_GetTeamBuffer);
    FieldComm_SetHandler(BATTLE_ROOM_TABLE_COMMAND_PICK, BattleRoomTable_OnPick, nullptr);
    Contest_RegisterRecordCalls(&ScriptCommands_ContestRecordCalls);
    Contest_RegisterFieldCalls(&kContestFieldCalls);
    GroupExchange_RegisterFieldCalls(&kGroupExchangeFieldCalls);
    FacilityApp_RegisterFieldCalls(&kFacilityFieldCalls);
    FacilityStamp_RegisterPlaceNames(MapHeader_GetPlaceNameId);
    FacilityHelpers_RegisterRecordCalls(&kFacilityRecordCalls);
    FacilityBattle_RegisterCalls(&kFacilityBattleCalls);
    FacilityB_RegisterRecordCalls(&kFacilityBRecordCalls);
    FacilityF_RegisterTowerCalls(&kFacilityFTowerCalls);
    FacilityD_RegisterRecordCalls(&kFacilityDRecordCalls);
    FacilityE_RegisterRecordCalls(&kFacilityERecordCalls);
    FacilityC_RegisterRecordCalls(&kFacilityCRecordCalls);
    FriendRosterApp_RegisterFieldCalls(&kFriendRosterFieldCalls);
    RecorderHost_RegisterBattleCalls(&kRecorderBattleCalls);
    Online_RegisterDriverStart(CommWireless_StartDriver);
    // The first two services are left null. The lambda asks for the service type on each call, not
    // once here, so it follows the link as it changes.
    OnlineVoice_SetServices({ nullptr, nullptr, [] { return Comm_IsGroupService(CommState_GetServiceType()); } });
    // PortDataServerCheck_Run swaps this locator for its own and puts it back, so the registration
    // outlasts a check.
    GDS_SetLocator(PortOnlineLocator_Get());
    PortTradeExchange_Configure(SIM_GetOptions());
    MailAddress_SetParts(SIM_GetOptions()->onlineMailPrefix, SIM_GetOptions()->onlineMailDomain);
    PortLobby_Configure(SIM_GetOptions());
    LobbySubAppManager_SetAttractions(&kLobbyAttractions);
    // The minigames sit below the plaza: their winners reach its news through this.
    PlazaGames_RegisterResultNews(LobbySystem_SendMinigameResultNews);
    // The plaza publishes the same presence record as the online club.
    LobbySystem_SetPresenceCalls(
        [](const TrainerInfo *info, u32 heapId) -> void * { return OnlineStatus_New(info, heapId); },
        [](void *record) { OnlineStatus_Free(static_cast<OnlineStatusRecord *>(record)); });
    ContestStudio_RegisterCalls(&ContestLink_StudioCalls);
    Underground_RegisterFieldAccess(&UndergroundTransfer_FieldAccess);
    Underground_Install();
    LinkRoom_RegisterFieldAccess(&LinkRoomField_Access);
    WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
    // The record block's facility part comes from the overworld's builder.
    RecordMix_SetFacilityBuilder([](SaveData *save, u8 *record) {
        // The record mix sees its facility part as bytes; the place must have the size and
        // alignment of a FacilityProfileRecord. The selector is 0 here, while the battle room
        // passes its own.
        FacilityProfile_Build(save, 0, reinterpret_cast<FacilityProfileRecord *>(record));
    });
    // The corner's figures: a linked player's appearance row.
    RecordMix_SetFigureIndex(TrainerAppearance_FindIndex);
    BagApp_SetFieldHooks(&kBagFieldHooks);
    UnionRoom_SetFieldHooks(&kUnionRoomFieldHooks);
    UnionRoomVisitors_SetMapOps(UnionRoomFigures_GetMapOps());
    Shop_RegisterFieldAccess(&kShopFieldAccess);
    TownMap_RegisterFieldAccess(&kTownMapFieldAccess);
    JournalScreen_RegisterFieldAccess(&kJournalFieldAccess);
    PhraseInputArgs_RegisterGameClearedCheck(PhraseInputGameCleared);
    StoryCutscene_RegisterMotionBlur(&kStoryCutsceneBlur);
    TradeScreen_RegisterSpecialMark(&kTradeMarkAccess);
    BattleRoomApp_RegisterRecordBuilder(BuildBattleRoomRecord);
    // A new game's friend roster gets the own online user data.
    FriendRoster_RegisterUserDataInit(FriendRoster_InitUserData);
}

// Hands the game its options, save functions and first processes, and ends with Port_OpenDoors.
// PortConfig_Init has to run before it, as the options' addresses are taken here.
void Port_InstallGame()
{
    const PortConfig *config = PortConfig_Get();
    // The options go in as addresses, not values, so the game sees a change made in the config
    // window without a new install, as long as PortConfig_Get gives the same object.
    sPort = GamePort {
        &config->fps60,
        &config->enableAsserts,
        &config->breakDebuggerOnAssert,
        SaveBackup_ReadPlain,
        SaveBackup_ReadDirect,
        SaveBackup_WriteWithCallback,
        SaveUpgrade_Run,
        SaveKeep_Clear,
        SaveKeep_Owe,
    };
    GamePort_Register(&sPort);
    BattleController_SetRunFromTrainerBattles(&config->runFromTrainerBattles);
    Main_SetFirstProcesses(&kFirst);
    Main_SetLinkHooks(&kLink);
    FatalError_SetHooks(&kFatal);
    ErrorScreen_SetLinkExit(&kLinkExit);
    FieldProcess_SetTitleTemplate(&TitleScreen_ProcessTemplate);
    FieldTask_RegisterRunner();
    FieldFlow_Register();
    WarpTransition_Register();
    ScriptCommands_SetStarterChoiceApp(&StarterChoiceApp);
    MainMenu_SetGiftApp(&GiftReception_ProcessTemplate);
    MainMenu_SetCompanionApp(&CompanionGiftApp_ProcessTemplate);
    MainMenu_SetMailApp(&MailSettingsApp);
    // The mail settings pass only the save; the online mark sits in its flag block, which the
    // lambda looks up.
    MailSettingsApp_SetOnlineMark([](SaveData *save) { SystemFlags_SetOnlineConnected(SaveData_GetVarsFlags(save)); });
    // This feeds Port_GetFieldSystem. Without it the debug panel would not offer its jump and
    // watch windows, and its generators would take it that no field task runs.
    FieldSystem_SetDebugRegistration(Port_SetFieldSystem);
    Sound_SetVoiceChatQuery([] { return Comm_IsVoiceChatOn() != 0; });
    FieldFlows_SetLinkClubStarter(OnlineClub_CallSession);
    OnlineClubMatching_RegisterApplication(&ClubMatchApp_ProcessTemplate);
    // Actors and movement share one switch, so the speed fix goes on and off for both together.
    Actor3D_SetSpeedFixSwitch(&config->fps60SpeedFix);
    MovementAction_SetSpeedFixSwitch(&config->fps60SpeedFix);
    PlayerAvatar_SetWalkThroughWallsSwitch(&config->walkThroughWalls);
    WildEncounter_SetDisableSwitch(&config->disableRandomEncounters);
    Port_OpenDoors();
}

// Order matters: the options are set up before Port_InstallGame, which takes their addresses, and
// the game is installed before Main_GameLoop, which works through the registered hooks.
void Port_RunGame()
{
    // Keeps a second call from adding the save step to the shutdown again.
    static bool registered = false;
    if (!registered) {
        SIM_AddShutdownStep(SIM_SHUTDOWN_SAVE, "save device", nullptr, SaveFile_Settle);
        registered = true;
    }
    PortConfig_Init();
    Port_SetWindowIcon();
    Port_InstallGame();
    ArchiveCache_SetEnabled(true);
    // Searched here once, so that no script's frame waits on the search.
    // Without a data tree yet (the chooser comes with the first read), the
    // first use searches.
    std::error_code error;
    // With an error code the query does not throw; a missing or unreadable path just counts as no
    // file, and the search is left for later.
    if (std::filesystem::is_regular_file(kProgramPath, error)) {
        TutorMoves_LocateTable();
    }
    Main_GameLoop();
}
