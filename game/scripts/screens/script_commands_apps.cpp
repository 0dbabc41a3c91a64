// The other screens scripts open from the field: the town map, the storage
// box, the link corners, the hall of fame, the online screens, the facility
// records, the berry mixer, the dress-up studio and its photos, and the
// flows handed to the run's task (trades, the game's end, link flows). A
// photo number past the last is a missing photo.
#include "game/data/goods/dress_up_data.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/blocks/block_access.h"
#include "game/data/link/friend_roster.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/system/records/system_data.h"
#include "game/dress_up/photo_viewer.h"
#include "game/field/menu/capsule_editor_flow.h"
#include "game/field/menu/field_app_flows.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/town_map_args.h"
#include "game/field_events/tasks/game_completion.h"
#include "game/link/comm_helpers.h"
#include "game/link/link_apps.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/menu_screens/field_screen_apps.h"
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/minigames/minigame_apps.h"
#include "game/online/globe/globe_app.h"
#include "game/online/online_apps.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/scenes/scene_apps.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/storage/storage_box.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Most commands here read their operands, check that a screen may start, build its argument block
// on the field heap and start its process with a wait the script stays on. The block is filed
// under a SCRIPT_APP kind, so a wait or a later command can fetch it again by that kind. Who frees
// it differs: the shared wait does so for plain screens, the trade exchange keeps its block for a
// later command, and the group exchange host frees itself. Commands built on a flow task start no
// screen here but hand the work to that task. Questions store their answer in a script variable.
const ProcessTemplate *sTradeExchangeTemplate = &TradeExchange_ProcessTemplate;

constexpr u32 kTownMapMode = 2;
constexpr u32 kBerriesPocket = 4;
// From this count up, ScriptCmd_GetTreatCaseState calls the case full: 99 treats still give 0, 100
// give 2.
constexpr u32 kTreatsFull = 100;
// WaitStorageBox compares this with the result field of the box's block. Any other result ends the
// wait without a journal entry.
constexpr u32 kBoxMovedResult = 1;
constexpr u32 kBoxJournalEntryType = 3;
constexpr u32 kBoxJournalKind = 1;
// The check loads its copy on a different heap from the viewer, which uses HEAP_ID_FIELD, and
// frees it before the command returns.
constexpr u32 kHallOfFameCheckHeap = HEAP_ID_FIELD_MAP;

// Gives a zeroed block, or null when the heap has no room. Zeroing lets a caller set only the
// fields it knows: the storage box command fills save and mode, and result starts at 0, which is
// not kBoxMovedResult. The memset suits plain records only, since no constructor runs. The caller
// owns the block until it hands it to a start.
template <typename Record>
Record *NewCleared()
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

s32 Started(bool started)
{
    return started ? 1 : 0;
}

// Files the block under its kind and installs the wait that frees it, so the caller must not touch
// the block afterwards. It fits screens whose block nobody reads once they close; the storage box
// and the trade exchange pass their own choice of wait for that reason.
s32 StartHeldAndFree(ScriptContext *context, ScriptAppKind kind, const ProcessTemplate *app, void *block)
{
    return Started(ScriptApp_StartHeld(context, kind, app, block, ScriptApp_WaitAndFree));
}

// After the box: a journal entry when it moved creatures, then the block freed.
s32 WaitStorageBox(ScriptContext *context)
{
    // The result is read only once the process is gone, because the box can still change it while
    // it runs.
    if (ScriptApp_WaitNoProcess(context) == 0) {
        return 0;
    }
    auto* args
        = static_cast<StorageBoxArgs*>(ScriptAppArgs_Get(ScriptContext_GetManager(context), SCRIPT_APP_STORAGE_BOX));
    // A missing block skips the journal step alone; the wait still finishes and the script goes
    // on.
    if (args != nullptr && args->result == kBoxMovedResult) {
        JournalEntry *entry = JournalEntry_NewAction(kBoxJournalEntryType, 0, 0, HEAP_ID_FIELD);
        if (entry != nullptr) {
            Journal_AddEntry(static_cast<JournalPage *>(context->fieldSystem->journalPage), entry, kBoxJournalKind);
        }
    }
    // Freeing comes last because args->result, tested above, lives in the block released here.
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 1;
}

// Each poll moves the host on by one step, and 0 is returned until a step reports the end. A
// missing host counts as finished, so the script does not hang on it. The block is forgotten
// rather than freed, since a second free would hit memory already given back.
s32 WaitGroupExchange(ScriptContext *context)
{
    auto* host = static_cast<GroupExchangeHost*>(
        ScriptAppArgs_Get(ScriptContext_GetManager(context), SCRIPT_APP_GROUP_EXCHANGE));
    if (host != nullptr && !GroupExchangeHost_Step(host)) {
        return 0;
    }
    // The host freed itself as it finished.
    ScriptAppArgs_Forget(ScriptContext_GetManager(context));
    return 1;
}

// The range test stands left of the &&, so a number equal to the count or above never reaches the
// data lookup. Contest and dress-up photos have separate counts and lookups, so the same number
// may exist in one set and be missing in the other. Without save data no photo exists.
bool HasPhoto(SaveData *save, u32 photo, bool contest)
{
    if (save == nullptr) {
        return false;
    }
    const DressUpData *data = SaveData_GetDressUpData(save);
    if (contest) {
        return photo < DRESS_UP_CONTEST_PHOTO_COUNT && DressUpData_HasContestPhoto(data, photo) != 0;
    }
    return photo < DRESS_UP_PHOTO_COUNT && DressUpData_HasPhoto(data, photo) != 0;
}

// The result is 1 for a missing photo and 0 when the viewer is about to open. That is the opposite
// sense to CheckPhoto, where 1 means the photo exists, so a script must not treat the two answers
// alike.
s32 ViewPhoto(ScriptContext *context, bool contest)
{
    const u16 photo = ScriptContext_ReadU16(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!HasPhoto(save, photo, contest)) {
        ScriptVar_Store(result, 1);
        return 1;
    }
    // A missing photo has already been answered by this point. When no screen can start, the
    // result variable keeps whatever value it had.
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    ScriptVar_Store(result, 0);
    auto *args = NewCleared<PhotoViewerArgs>();
    if (args != nullptr) {
        const u32 kind = contest ? PHOTO_VIEWER_CONTEST : PHOTO_VIEWER_DRESS_UP;
        *args = PhotoViewerArgs { SaveData_GetDressUpData(save), photo, kind };
    }
    return StartHeldAndFree(context, SCRIPT_APP_PHOTO_VIEWER, &PhotoViewer_ProcessTemplate, args);
}

// Uses the same HasPhoto test as ViewPhoto but opens nothing, so it does not depend on whether a
// screen can start.
s32 CheckPhoto(ScriptContext *context, bool contest)
{
    const u16 photo = ScriptContext_ReadU16(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, HasPhoto(ScriptContext_GetSaveData(context), photo, contest) ? 1 : 0);
    return 1;
}

using Flow = bool (*)(FieldTask *task);

// Serves the flows that need nothing but the task; those with further arguments fetch the task
// themselves. Without a flow task the flow is not called and the command returns 0.
s32 CallFlow(ScriptContext *context, Flow flow)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return Started(task != nullptr && flow(task));
}

} // namespace

s32 ScriptCmd_OpenTownMap(ScriptContext *context)
{
    // Tested before TownMapArgs_New runs in the call below, so a refused start allocates nothing.
    // The other commands that build a block keep the same order.
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    return StartHeldAndFree(context, SCRIPT_APP_TOWN_MAP, &TownMap_ProcessTemplate,
        TownMapArgs_New(context->fieldSystem, HEAP_ID_FIELD, kTownMapMode));
}

s32 ScriptCmd_OpenStorageBox(ScriptContext *context)
{
    // Read ahead of the start check, so the script has moved past its operand even when the
    // command gives up.
    const u8 mode = ScriptContext_ReadByte(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<StorageBoxArgs>();
    if (args != nullptr) {
        args->save = ScriptContext_GetSaveData(context);
        args->mode = mode;
    }
    // WaitStorageBox takes the place of the shared wait because the box's result has to be read
    // before its block goes.
    return Started(ScriptApp_StartHeld(context, SCRIPT_APP_STORAGE_BOX, &StorageBox_ProcessTemplate, args,
        WaitStorageBox));
}

s32 ScriptCmd_OpenDrawingBoard(ScriptContext *context)
{
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<DrawingBoardArgs>();
    if (args != nullptr) {
        FieldSystem *fieldSystem = context->fieldSystem;
        // The visitors display, whose entries the board clears at its end.
        *args = DrawingBoardArgs { static_cast<UnionRoomVisitors *>(fieldSystem->unionRoomPlayers),
            fieldSystem->journalPage, SaveData_GetOptions(fieldSystem->saveData) };
    }
    // Only the block is handed over for freeing. The visitors and the journal page it points to
    // belong to the field system and outlive the screen.
    return StartHeldAndFree(context, SCRIPT_APP_DRAWING_BOARD, &DrawingBoard_ProcessTemplate, args);
}

s32 ScriptCmd_OpenRecordMixing(ScriptContext *context)
{
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<RecordMixArgs>();
    if (args != nullptr) {
        FieldSystem *fieldSystem = context->fieldSystem;
        SaveData *save = fieldSystem->saveData;
        // The visitors display, whose entries the corner clears at its end.
        *args = RecordMixArgs { save, static_cast<UnionRoomVisitors *>(fieldSystem->unionRoomPlayers),
            SaveData_GetOptions(save), SaveData_GetGameRecords(save), fieldSystem->journalPage };
    }
    return StartHeldAndFree(context, SCRIPT_APP_RECORD_MIXING, &RecordMix_ProcessTemplate, args);
}

s32 ScriptCmd_OpenHallOfFame(ScriptContext *context)
{
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    s32 read = EXTRA_SAVE_READ_NONE;
    void *hallOfFame = SaveData_LoadHallOfFame(ScriptContext_GetSaveData(context), HEAP_ID_FIELD, &read);
    // The status decides, not the pointer: a failed read can still come with a buffer, and no
    // screen will take that one over, so it is freed here.
    if (read != EXTRA_SAVE_READ_OK) {
        if (hallOfFame != nullptr) {
            Heap_Free(hallOfFame);
        }
        Script_Log("script %u: no hall of fame to show at offset 0x%X", context->scriptId, context->pc);
        return 0;
    }
    // The loaded data itself serves as the screen's block, so its ownership passes to the wait,
    // which frees it after the viewer closes.
    return StartHeldAndFree(context, SCRIPT_APP_HALL_OF_FAME, &HallOfFameViewer_ProcessTemplate, hallOfFame);
}

// Answers 1 when there is nothing to show and 0 when there is. It does the same load as
// ScriptCmd_OpenHallOfFame and judges by the same status, so the two agree on what counts as a
// hall of fame.
s32 ScriptCmd_HasNoHallOfFame(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    s32 read = EXTRA_SAVE_READ_NONE;
    void *hallOfFame = SaveData_LoadHallOfFame(save, kHallOfFameCheckHeap, &read);
    // The contents are never looked at, so the buffer is released whether the read succeeded or
    // not.
    if (hallOfFame != nullptr) {
        Heap_Free(hallOfFame);
    }
    ScriptVar_Store(result, read == EXTRA_SAVE_READ_OK ? 0 : 1);
    return 0;
}

// A result of 0 means the profile is not valid and no screen opens; 1 is stored just before the
// start. The profile is tested ahead of the start check, so a script learns of a bad profile even
// when no screen could start.
s32 ScriptCmd_OpenTradeExchange(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!OnlineProfile_IsValid(save)) {
        ScriptVar_Store(result, 0);
        return 1;
    }
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    ScriptVar_Store(result, 1);
    auto *args = NewCleared<TradeExchangeArgs>();
    if (args != nullptr) {
        args->tradeBlock = SaveData_GetTradeExchangeData(save);
        args->systemData = SaveData_GetSystemData(save);
        args->party = SaveData_GetParty(save);
        args->boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
        args->friendRoster = SaveData_GetFriendRoster(save);
        args->creatureIndex = SaveData_GetIndexProgress(save);
        args->globe = SaveData_GetGlobeData(save);
        args->trainerInfo = SaveData_GetTrainerInfo(save);
        args->save = save;
        args->options = SaveData_GetOptions(save);
        args->records = SaveData_GetGameRecords(save);
        args->journalPage = static_cast<JournalPage *>(context->fieldSystem->journalPage);
        args->bag = SaveData_GetBag(save);
        // The one the entry registers when the system data holds none yet.
        args->profileId = Comm_GetOwnProfileId(SaveData_GetFriendRoster(save));
        args->launchValue = mode;
    }
    // The block stays for the result-word command.
    return Started(ScriptApp_StartHeld(context, SCRIPT_APP_TRADE_EXCHANGE, sTradeExchangeTemplate, args,
        ScriptApp_WaitNoProcess));
}

// Changes which process ScriptCmd_OpenTradeExchange starts, and the change lasts until the next
// call. Null puts the real screen back, so the command never finds a null template.
void ScriptCmd_SetTradeExchangeTemplateForTests(const ProcessTemplate *processTemplate)
{
    sTradeExchangeTemplate = processTemplate != nullptr ? processTemplate : &TradeExchange_ProcessTemplate;
}

// The save data itself is the screen's argument, so there is no block to file or free and the wait
// only has to see the process end. With nothing built beforehand, the start call's own answer is
// the only check needed. The globe and the TV demo work the same way.
s32 ScriptCmd_OpenSignature(ScriptContext *context)
{
    return Started(ScriptApp_Start(
        context, &Signature_ProcessTemplate, ScriptContext_GetSaveData(context), ScriptApp_WaitNoProcess));
}

s32 ScriptCmd_OpenGlobe(ScriptContext *context)
{
    return Started(
        ScriptApp_Start(context, &Globe_ProcessTemplate, ScriptContext_GetSaveData(context), ScriptApp_WaitNoProcess));
}

s32 ScriptCmd_PlayTvDemo(ScriptContext *context)
{
    return Started(
        ScriptApp_Start(context, &TvDemo_ProcessTemplate, ScriptContext_GetSaveData(context), ScriptApp_WaitNoProcess));
}

s32 ScriptCmd_OpenFacilityRecords(ScriptContext *context)
{
    // Both operands are read before the start check, and reach the block in the order the script
    // gives them.
    const u16 first = ScriptContext_ReadValue(context);
    const u16 second = ScriptContext_ReadValue(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<FacilityRecordsArgs>();
    if (args != nullptr) {
        args->save = ScriptContext_GetSaveData(context);
        args->first = first;
        args->second = second;
    }
    return StartHeldAndFree(context, SCRIPT_APP_FACILITY_RECORDS, &FacilityRecords_ProcessTemplate, args);
}

s32 ScriptCmd_OpenBerryMixer(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadU16(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    // Held before the start, so that no started mixer is left unheld.
    ScriptManager *manager = ScriptContext_GetManager(context);
    if (!ScriptAppArgs_Hold(manager, SCRIPT_APP_BERRY_MIXER, nullptr)) {
        return 0;
    }
    // Only the low byte of the operand selects the mode: 0x0102 starts mode 2.
    BerryMixingArgs *args = FieldSystem_StartBerryMixingForScript(context->fieldSystem, mode & 0xFF, HEAP_ID_FIELD);
    if (args == nullptr) {
        // Nothing was started, so the empty hold is given up; left in place it would stand for a
        // mixer that does not exist.
        ScriptAppArgs_Free(manager);
        return 0;
    }
    // The block is known only after the start, so it goes into the hold made earlier, and before
    // the wait that will free it is installed.
    ScriptAppArgs_SetBlock(manager, args);
    ScriptContext_WaitFor(context, ScriptApp_WaitAndFree);
    return 1;
}

// Keeps the berry mixer's order of holding, creating and then filing, with the same release when
// creation fails. The wait differs: WaitGroupExchange has to step the host, and must not free it.
s32 ScriptCmd_HostGroupExchange(ScriptContext *context)
{
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    ScriptManager *manager = ScriptContext_GetManager(context);
    if (!ScriptAppArgs_Hold(manager, SCRIPT_APP_GROUP_EXCHANGE, nullptr)) {
        return 0;
    }
    GroupExchangeHost *host = GroupExchangeHost_New(context->fieldSystem);
    if (host == nullptr) {
        ScriptAppArgs_Free(manager);
        return 0;
    }
    ScriptAppArgs_SetBlock(manager, host);
    ScriptContext_WaitFor(context, WaitGroupExchange);
    return 1;
}

s32 ScriptCmd_InGameTrade(ScriptContext *context)
{
    return CallFlow(context, FieldTask_CallInGameTrade);
}

s32 ScriptCmd_CompleteGame(ScriptContext *context)
{
    return CallFlow(context, FieldTask_StartGameCompletion);
}

s32 ScriptCmd_RegisterLinkFriends(ScriptContext *context)
{
    return CallFlow(context, FieldTask_CallFriendRegistration);
}

// Hands the flow a null result, for scripts that do not ask for the outcome;
// ScriptCmd_RunLinkClubFlowWithResult passes a variable instead.
s32 ScriptCmd_RunLinkClubFlow(ScriptContext *context)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return Started(task != nullptr && FieldTask_CallLinkClub(task, nullptr));
}

s32 ScriptCmd_RunLinkClubFlowWithResult(ScriptContext *context)
{
    // Read ahead of the task lookup, so the operand is used up even when there is no flow task.
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return Started(task != nullptr && FieldTask_CallLinkClub(task, result));
}

s32 ScriptCmd_ShowPartnerTrainerCard(ScriptContext *context)
{
    return CallFlow(context, FieldTask_CallPartnerTrainerCard);
}

// The editor needs the save data besides the task, so it cannot go through CallFlow, whose flows
// take the task alone.
s32 ScriptCmd_OpenCapsuleEditor(ScriptContext *context)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return Started(task != nullptr && FieldSystem_StartCapsuleEditor(task, ScriptContext_GetSaveData(context)));
}

// Answers 1 without berries, 2 with a full case and 0 when there are berries and room for treats.
// Berries are tested first, so an empty pocket gives 1 even with 100 treats in the case.
s32 ScriptCmd_GetTreatCaseState(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    if (Bag_IsPocketNonEmpty(SaveData_GetBag(save), kBerriesPocket) == 0) {
        ScriptVar_Store(result, 1);
    } else {
        ScriptVar_Store(result, TreatCase_CountTreats(SaveData_GetTreatCase(save)) < kTreatsFull ? 0 : 2);
    }
    return 0;
}

s32 ScriptCmd_OpenDressUp(ScriptContext *context)
{
    // The result variable sits between the two values in the script, so these three reads must
    // keep their order.
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 mode = ScriptContext_ReadValue(context);
    FieldTask *task = ScriptApp_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    // The flow receives the address of the result variable; this command writes nothing to it, so
    // a refusal leaves only the log line and the 0 returned.
    if (!FieldTask_CallDressUp(task, slot, mode, result)) {
        Script_Log("script %u: party slot %u cannot dress up", context->scriptId, slot);
        return 0;
    }
    return 1;
}

s32 ScriptCmd_ViewDressUpPhoto(ScriptContext *context)
{
    return ViewPhoto(context, false);
}

s32 ScriptCmd_ViewContestPhoto(ScriptContext *context)
{
    return ViewPhoto(context, true);
}

s32 ScriptCmd_HasDressUpPhoto(ScriptContext *context)
{
    return CheckPhoto(context, false);
}

s32 ScriptCmd_HasContestPhoto(ScriptContext *context)
{
    return CheckPhoto(context, true);
}

// Works on dress-up photo 0 alone; contest photos are not reached from here.
s32 ScriptCmd_SetDressUpPhotoTitle(ScriptContext *context)
{
    const u16 word = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // The photo is fetched for writing only once it is known to exist, so no title lands in an
    // empty place.
    if (!HasPhoto(save, 0, false)) {
        Script_Log("script %u: dress-up photo 0 is missing; no title set", context->scriptId);
        return 0;
    }
    DressUpPhoto_SetTitleWord(DressUpData_GetPhoto(SaveData_GetDressUpData(save), 0), word);
    return 0;
}
