// The contest hall's commands: the contest record in effectHandle from 250
// to 251, its words and queries, the field task, the sync and camera-flash
// waits, the records window and the text printing. Without a record the
// commands that read it change nothing (logged); a script index above 3 or
// a judge slot above 2 gives 0 and sets no word.
#include "game/contests/contest.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/tv_topic_ribbon.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/screens/contest_record_window.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

namespace {

constexpr u32 kNumberDigits = 1;
// The same heap holds a run's records. The one string taken from it here is freed again before
// ScriptCmd_CreateContest returns.
constexpr u32 kNameHeap = 11;

// Has the shape of ScriptEffectRelease, so one function deletes the record both when
// ScriptCmd_FinishContest releases it and when a run ends with the contest still held.
void ReleaseContest(void *manager)
{
    ContestManager_Delete(static_cast<ContestManager *>(manager));
}

// effectHandle is shared with cut-ins, trades and other kinds. Asking for the contest kind gives
// null when one of those is held, so the cast only meets a ContestManager.
ContestManager *CurrentContest(ScriptContext *context)
{
    return static_cast<ContestManager *>(ScriptEffect_Get(ScriptContext_GetManager(context), SCRIPT_EFFECT_CONTEST));
}

// The held record, or null (logged) once the operands are read.
ContestManager *Held(ScriptContext *context)
{
    // An ended context gives null without a log line; the line below is kept for a running script
    // that has no contest.
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    ContestManager *manager = CurrentContest(context);
    if (manager == nullptr) {
        Script_Log("script %u: no contest is held at offset 0x%X", context->scriptId, context->pc);
    }
    return manager;
}

using ContestWord = void (*)(const ContestManager *manager, StringTemplate *words, u32 word);

// The operand is read before the contest is looked up, so the script position moves past the
// command even when there is nothing to set. The four commands of this shape differ only in the
// function they pass.
s32 SetContestWord(ScriptContext *context, ContestWord set)
{
    const u16 word = ScriptContext_ReadValue(context);
    ContestManager *manager = Held(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (manager != nullptr && words != nullptr) {
        set(manager, words, word);
    }
    return 0;
}

using SlotWord = void (*)(const ContestManager *manager, u32 n, StringTemplate *words, u32 word);

// The operands come as index, then word slot: a script giving 2 and 0 ends in set(manager, 2,
// words, 0). The index is passed on as read, and the contest function checks its range.
s32 SetSlotWord(ScriptContext *context, SlotWord set)
{
    const u16 n = ScriptContext_ReadValue(context);
    const u16 word = ScriptContext_ReadValue(context);
    ContestManager *manager = Held(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (manager != nullptr && words != nullptr) {
        set(manager, n, words, word);
    }
    return 0;
}

using ContestValue = u32 (*)(const ContestManager *manager);

// Without a contest the variable keeps its former value, so a script cannot tell that case from a
// real answer by the variable alone.
s32 StoreContestValue(ScriptContext *context, ContestValue value)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    ContestManager *manager = Held(context);
    if (manager != nullptr) {
        ScriptVar_Store(result, value(manager));
    }
    return 0;
}

using IndexValue = u32 (*)(const ContestManager *manager, u32 index);

// Reads the index first and the result variable second; swapping the two reads would take a
// variable's id for the index.
s32 StoreIndexValue(ScriptContext *context, IndexValue value)
{
    const u16 index = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    ContestManager *manager = Held(context);
    if (manager != nullptr) {
        ScriptVar_Store(result, value(manager, index));
    }
    return 0;
}

// Polled while the script waits, where 1 lets it go on. A missing contest counts as reached, since
// a wait on a record that is gone would never end. The sync number comes from register 0, as the
// operand was read once, when the command ran.
s32 WaitSync(ScriptContext *context)
{
    const ContestManager *manager = CurrentContest(context);
    return manager == nullptr || Contest_IsSyncReached(manager, context->registers[0]) ? 1 : 0;
}

s32 WaitLinkTask(ScriptContext *context)
{
    const ContestManager *manager = CurrentContest(context);
    return manager == nullptr || ContestLink_IsTaskDone(manager) ? 1 : 0;
}

s32 WaitFlashes(ScriptContext *context)
{
    const ContestManager *manager = CurrentContest(context);
    return manager == nullptr || Contest_AreFlashesDone(manager) ? 1 : 0;
}

// Null while no map context exists. Both HBlank commands then do nothing, and neither of them
// needs a contest.
FieldHBlank *HBlank(ScriptContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank);
}

// Falls back to place name 0 when the field has no location, so the results can still be recorded.
u32 PlaceNameId(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(fieldSystem->location->mapId) : 0;
}

// Takes the unused manager only to fit ContestValue. Going through StoreContestValue means the 1
// is stored only while a contest is held.
u32 ConstantOne(const ContestManager *)
{
    return 1;
}

// Joins the four flags with a bitwise or, so the answer is 0 only when the contest was not linked,
// not won by the computer, and neither a practice nor a rehearsal.
u32 ResultShown(const ContestManager *manager)
{
    ContestResultFlags flags {};
    Contest_GetResultFlags(manager, &flags);
    return flags.linked | flags.computerWon | flags.practice | flags.rehearsal;
}

} // namespace

s32 ScriptCmd_StartContestSync(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    if (ContestManager *manager = Held(context); manager != nullptr) {
        Contest_StartSync(manager, n);
    }
    return 0;
}

// A sync that is already reached, or a missing contest, lets the script go on in the same step
// with 0. Otherwise the command sets the wait and returns 1.
s32 ScriptCmd_WaitContestSync(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    ContestManager *manager = Held(context);
    if (manager == nullptr || Contest_IsSyncReached(manager, n)) {
        return 0;
    }
    // WaitSync reads this register on each poll, so it must be set before the wait starts and left
    // alone until the wait ends.
    context->registers[0] = n;
    ScriptContext_WaitFor(context, WaitSync);
    return 1;
}

// Builds the contest from the save and hands it to the run. Each refusal returns 0 and leaves
// effectHandle as it was, so a script learns of a failure only through the later commands finding
// no contest.
s32 ScriptCmd_CreateContest(ScriptContext *context)
{
    const u16 rank = ScriptContext_ReadValue(context);
    const u16 type = ScriptContext_ReadValue(context);
    const u16 mode = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    if (ScriptContext_HasEnded(context) || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    // ScriptEffect_Hold would give back the first contest to make room for a second, so a second
    // create is refused before anything is built.
    if (CurrentContest(context) != nullptr) {
        Script_Log("script %u: a contest is held already", context->scriptId);
        return 0;
    }
    SaveData *save = fieldSystem->saveData;
    Party *party = SaveData_GetParty(save);
    // Everything is checked before the party record is fetched and the values are narrowed to u8.
    // With three creatures in the party, slots 0 to 2 pass and 3 is refused; an empty party
    // refuses every slot.
    if (slot >= Party_GetCount(party) || rank >= CONTEST_RANK_COUNT || type >= CONTEST_TYPE_COUNT
        || mode >= CONTEST_MODE_COUNT) {
        Script_Log("script %u: contest (%u, %u, %u) for party slot %u not created", context->scriptId, rank, type,
            mode, slot);
        return 0;
    }
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    // The extra character leaves room for the string's terminator.
    String *name = String_New(CONTEST_NAME_LENGTH + 1, kNameHeap);
    if (name != nullptr) {
        TrainerInfo_CopyNameToString(trainer, name);
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    // The values are matched to the fields by position. Type comes before rank here, while the
    // script gives rank first, so the two orders must not be mixed up.
    const ContestStartArgs args { static_cast<u8>(type), static_cast<u8>(rank), static_cast<u8>(mode),
        static_cast<u8>(SystemFlags_IsGameCleared(vars) ? 1 : 0),
        static_cast<u8>(SaveData_GetIndexProgress(save)->nationalEnabled != 0 ? 1 : 0), static_cast<u8>(slot),
        Party_GetCreature(party, slot), name, trainer, SaveData_GetDressUpData(save), SaveData_GetOptions(save), save,
        SaveData_GetVoiceRecording(save) };
    ContestManager *manager = ContestManager_Create(&args);
    // The string stays this command's own and is freed whether or not the contest was created.
    if (name != nullptr) {
        String_Free(name);
    }
    if (manager == nullptr) {
        Script_Log("script %u: contest (%u, %u, %u) not created", context->scriptId, rank, type, mode);
        return 0;
    }
    // From here the run owns the contest: ReleaseContest is called by ScriptCmd_FinishContest or,
    // failing that, at the end of the run.
    ScriptEffect_Hold(ScriptContext_GetManager(context), manager, SCRIPT_EFFECT_CONTEST, ReleaseContest);
    return 0;
}

// Writes the results to the save and the journal page, then lets the contest go. Recording has to
// come first, because the release deletes the record it reads from.
s32 ScriptCmd_FinishContest(ScriptContext *context)
{
    // The value is not used, but it must be read so that the next command starts at the right
    // offset.
    ScriptContext_ReadValue(context);
    ContestManager *manager = Held(context);
    if (manager == nullptr) {
        return 0;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    Contest_RecordResults(manager, fieldSystem->saveData, PlaceNameId(fieldSystem),
        static_cast<JournalPage *>(fieldSystem->journalPage));
    // Releasing the effect deletes the record.
    ScriptEffect_Release(ScriptContext_GetManager(context));
    return 0;
}

s32 ScriptCmd_SetWordContestJudgeName(ScriptContext *context)
{
    return SetSlotWord(context, Contest_SetJudgeNameWord);
}

s32 ScriptCmd_SetWordContestTrainerName(ScriptContext *context)
{
    return SetSlotWord(context, Contest_SetTrainerNameWord);
}

s32 ScriptCmd_SetWordContestNickname(ScriptContext *context)
{
    return SetSlotWord(context, Contest_SetNicknameWord);
}

// Works without a contest, as the number comes from the script itself. Only an ended context or a
// missing template leaves the word unset.
s32 ScriptCmd_SetWordContestNumber(ScriptContext *context)
{
    const u16 number = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    StringTemplate *words = ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetStringTemplate(context);
    if (words != nullptr) {
        StringTemplate_SetNumber(words, slot, number, kNumberDigits, 0, 1);
    }
    return 0;
}

// When the link task does not start there is nothing to wait for, and the script goes on at once
// instead of entering the wait.
s32 ScriptCmd_StartLinkContest(ScriptContext *context)
{
    ContestManager *manager = Held(context);
    if (manager == nullptr || ContestLink_Start(manager) == 0) {
        return 0;
    }
    ScriptContext_WaitFor(context, WaitLinkTask);
    return 1;
}

// Returns 1 only once the contest's field task has started from the run's own task. A synchronous
// run has no such task, so there the contest is not started and the script goes on.
s32 ScriptCmd_RunContest(ScriptContext *context)
{
    ContestManager *manager = Held(context);
    if (manager == nullptr) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return task != nullptr && Contest_StartFieldTask(task, manager) ? 1 : 0;
}

s32 ScriptCmd_SetWordContestRankName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetRankNameWord);
}

s32 ScriptCmd_SetWordContestTypeName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetTypeNameWord);
}

s32 ScriptCmd_SetWordContestWinnerName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWinnerTrainerNameWord);
}

s32 ScriptCmd_GetContestConstantOne(ScriptContext *context)
{
    return StoreContestValue(context, ConstantOne);
}

s32 ScriptCmd_SetWordContestWinnerNickname(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWinnerNicknameWord);
}

s32 ScriptCmd_GetContestOwnPlacing(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetOwnPlacing);
}

s32 ScriptCmd_GetContestWinnerIndex(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetWinnerIndex);
}

s32 ScriptCmd_GetContestOwnIndex(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetOwnIndex);
}

s32 ScriptCmd_GetContestTrainerObject(ScriptContext *context)
{
    return StoreIndexValue(context, Contest_GetTrainerObjectId);
}

s32 ScriptCmd_GetContestRibbonLevel(ScriptContext *context)
{
    return StoreIndexValue(context, Contest_GetRibbonLevelAt);
}

s32 ScriptCmd_GetContestKind(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetKind);
}

s32 ScriptCmd_CheckContestRibbonOwned(ScriptContext *context)
{
    return StoreContestValue(context, Contest_HasRibbon);
}

s32 ScriptCmd_SetWordContestRibbonName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetRibbonNameWord);
}

s32 ScriptCmd_GetContestPrize(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetPrizeAccessory);
}

// All four variable operands are read before the contest is looked up, which keeps the script
// position right when none is held. The variables receive the settings in the order in which
// Contest_GetSettings gives them.
s32 ScriptCmd_GetContestSettings(ScriptContext *context)
{
    u16 *vars[4];
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    ContestManager *manager = Held(context);
    if (manager == nullptr) {
        return 0;
    }
    // Contest_GetSettings writes 32-bit values while script variables are 16 bits wide. Passing
    // the variables' addresses directly would overwrite their neighbours.
    u32 values[4];
    Contest_GetSettings(manager, &values[0], &values[1], &values[2], &values[3]);
    for (u32 i = 0; i < 4; i++) {
        ScriptVar_Store(vars[i], values[i]);
    }
    return 0;
}

s32 ScriptCmd_StartContestFlashes(ScriptContext *context)
{
    const u16 index = ScriptContext_ReadValue(context);
    if (ContestManager *manager = Held(context); manager != nullptr) {
        Contest_StartFlashes(manager, index);
    }
    return 0;
}

// Sets the wait without looking first, unlike ScriptCmd_WaitContestSync. With no contest or with
// the flashes already done, the first poll of WaitFlashes ends it.
s32 ScriptCmd_WaitContestFlashes(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitFlashes);
    return 1;
}

s32 ScriptCmd_StopFieldHBlank(ScriptContext *context)
{
    if (FieldHBlank *hblank = HBlank(context); hblank != nullptr) {
        FieldHBlank_Stop(hblank);
    }
    return 0;
}

s32 ScriptCmd_StartFieldHBlank(ScriptContext *context)
{
    if (FieldHBlank *hblank = HBlank(context); hblank != nullptr) {
        FieldHBlank_Start(hblank);
    }
    return 0;
}

s32 ScriptCmd_GetContestResultFlags(ScriptContext *context)
{
    return StoreContestValue(context, ResultShown);
}

// Needs no contest. The flow task is tested first, so the window is not started from a run that
// has no task to return to.
s32 ScriptCmd_ShowContestRecords(ScriptContext *context)
{
    return ScriptContext_GetFlowTask(context) != nullptr && ContestRecordWindow_StartTask(context->fieldSystem) ? 1 : 0;
}

// Text printing follows the contest's linked field, so this has to run while the contest is held.
s32 ScriptCmd_SetContestTextPrinting(ScriptContext *context)
{
    if (ContestManager *manager = Held(context); manager != nullptr) {
        Contest_SetTextPrinting(manager->linked);
    }
    return 0;
}

// Does not look at the contest, so it also works after ScriptCmd_FinishContest has deleted the
// record.
s32 ScriptCmd_ResetContestTextPrinting(ScriptContext *)
{
    Contest_ResetTextPrinting();
    return 0;
}

namespace {

// This and SetSaveFlag take the save itself and find its flags, so whoever calls through the table
// below needs no VarsFlags of its own.
bool CheckSaveFlag(SaveData *save, u32 flag)
{
    return VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), flag);
}

void SetSaveFlag(SaveData *save, u32 flag)
{
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save), flag);
}

} // namespace

// Filled by position: check flag, set flag, record contest, record ribbon. The order must stay
// that of the fields in ContestRecordCalls.
const ContestRecordCalls ScriptCommands_ContestRecordCalls
    = { CheckSaveFlag, SetSaveFlag, TvTopic_RecordContest, TvTopic_RecordRibbon };
