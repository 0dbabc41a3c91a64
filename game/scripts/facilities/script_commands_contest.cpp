// The contest hall's commands: the contest record in effectHandle from 250
// to 251, its operations and words, the flow, the presentation and sync
// waits, the records window and the text modes. Without a record the
// commands that read it change nothing (logged); an entry number above 3
// gives 0 and sets no word.
#include "game/contests/contest.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/link_contest_records.h"
#include "game/data/storage/party.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field/save/field_save_state.h"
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
#include "game/system/text/string_template.h"

namespace {

constexpr u32 kNumberDigits = 1;

void ReleaseContest(void *contest)
{
    Contest_Free(static_cast<Contest *>(contest));
}

// The held record, or null (logged) once the operands are read.
Contest *Held(ScriptContext *context)
{
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    auto *contest = static_cast<Contest *>(ScriptEffect_Get(ScriptContext_GetManager(context), SCRIPT_EFFECT_CONTEST));
    if (contest == nullptr) {
        Script_Log("script %u: no contest is held at offset 0x%X", context->scriptId, context->pc);
    }
    return contest;
}

using ContestWord = void (*)(const Contest *contest, StringTemplate *words, u32 slot);

s32 SetContestWord(ScriptContext *context, ContestWord word)
{
    const u16 slot = ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (contest != nullptr && words != nullptr) {
        word(contest, words, slot);
    }
    return 0;
}

using EntryWord = void (*)(const Contest *contest, u32 number, StringTemplate *words, u32 slot);

s32 SetEntryWord(ScriptContext *context, EntryWord word)
{
    const u16 number = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (contest != nullptr && words != nullptr) {
        word(contest, number, words, slot);
    }
    return 0;
}

using ContestValue = u32 (*)(const Contest *contest);

s32 StoreContestValue(ScriptContext *context, ContestValue value)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    Contest *contest = Held(context);
    if (contest != nullptr) {
        ScriptVar_Store(result, value(contest));
    }
    return 0;
}

using EntryValue = u32 (*)(const Contest *contest, u32 number);

s32 StoreEntryValue(ScriptContext *context, EntryValue value)
{
    const u16 number = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    Contest *contest = Held(context);
    if (contest != nullptr) {
        ScriptVar_Store(result, value(contest, number));
    }
    return 0;
}

Contest *CurrentContest(ScriptContext *context)
{
    return static_cast<Contest *>(ScriptEffect_Get(ScriptContext_GetManager(context), SCRIPT_EFFECT_CONTEST));
}

s32 WaitSync(ScriptContext *context)
{
    const Contest *contest = CurrentContest(context);
    return contest == nullptr || Contest_IsSyncReached(contest, context->registers[0]) != 0 ? 1 : 0;
}

s32 WaitLinkSetup(ScriptContext *context)
{
    const Contest *contest = CurrentContest(context);
    return contest == nullptr || Contest_IsLinkSetupDone(contest) != 0 ? 1 : 0;
}

s32 WaitPresentation(ScriptContext *context)
{
    const Contest *contest = CurrentContest(context);
    return contest == nullptr || Contest_IsPresentationDone(contest) != 0 ? 1 : 0;
}

FieldHBlank *HBlank(ScriptContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<FieldHBlank *>(fieldSystem->mapContext->hblank);
}

u32 PlaceNameId(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(fieldSystem->location->mapId) : 0;
}

} // namespace

s32 ScriptCmd_StartContestSync(ScriptContext *context)
{
    const u16 id = ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    if (contest != nullptr && contest->linked) {
        Contest_StartSync(contest, id);
    }
    return 0;
}

s32 ScriptCmd_WaitContestSync(ScriptContext *context)
{
    const u16 id = ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    if (contest == nullptr || !contest->linked) {
        return 0;
    }
    context->registers[0] = id;
    ScriptContext_WaitFor(context, WaitSync);
    return 1;
}

s32 ScriptCmd_CreateContest(ScriptContext *context)
{
    const u16 rank = ScriptContext_ReadValue(context);
    const u16 category = ScriptContext_ReadValue(context);
    const u16 mode = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    if (ScriptContext_HasEnded(context) || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    SaveData *save = fieldSystem->saveData;
    Party *party = SaveData_GetParty(save);
    if (slot >= Party_GetCount(party)) {
        Script_Log("script %u: party slot %u cannot enter a contest", context->scriptId, slot);
        return 0;
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    const ContestSetup setup { rank, category, mode, SystemFlags_IsGameCleared(vars) ? 1u : 0u,
        SaveData_GetIndexProgress(save)->nationalEnabled != 0 ? 1u : 0u, slot, Party_GetCreature(party, slot),
        SaveData_GetTrainerInfo(save), SaveData_GetDressUpData(save), SaveData_GetOptions(save), save,
        SaveData_GetVoiceRecording(save) };
    Contest *contest = Contest_New(&setup);
    if (contest == nullptr) {
        Script_Log("script %u: contest (%u, %u, %u) not created", context->scriptId, rank, category, mode);
        return 0;
    }
    ScriptEffect_Hold(ScriptContext_GetManager(context), contest, SCRIPT_EFFECT_CONTEST, ReleaseContest);
    return 0;
}

s32 ScriptCmd_FinishContest(ScriptContext *context)
{
    ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    if (contest == nullptr) {
        return 0;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    Contest_RecordOutcome(contest, fieldSystem->saveData, PlaceNameId(fieldSystem), fieldSystem->journalPage);
    ScriptEffect_Release(ScriptContext_GetManager(context));
    return 0;
}

s32 ScriptCmd_SetWordContestSlotName(ScriptContext *context)
{
    return SetEntryWord(context, Contest_SetWordSlotName);
}

s32 ScriptCmd_SetWordContestantName(ScriptContext *context)
{
    return SetEntryWord(context, Contest_SetWordEntryName);
}

s32 ScriptCmd_SetWordContestantNickname(ScriptContext *context)
{
    return SetEntryWord(context, Contest_SetWordEntryNickname);
}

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

s32 ScriptCmd_StartLinkContest(ScriptContext *context)
{
    Contest *contest = Held(context);
    if (contest == nullptr || Contest_StartLink(contest) == 0) {
        return 0;
    }
    ScriptContext_WaitFor(context, WaitLinkSetup);
    return 1;
}

s32 ScriptCmd_RunContest(ScriptContext *context)
{
    Contest *contest = Held(context);
    if (contest == nullptr) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return task != nullptr && FieldSystem_StartContestFlow(task, contest) ? 1 : 0;
}

s32 ScriptCmd_SetWordContestTypeName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWordTypeName);
}

s32 ScriptCmd_SetWordContestCategoryName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWordCategoryName);
}

s32 ScriptCmd_SetWordContestWinnerName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWordWinnerName);
}

s32 ScriptCmd_GetContestConstantOne(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetConstantOne);
}

s32 ScriptCmd_SetWordContestWinnerNickname(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWordWinnerNickname);
}

s32 ScriptCmd_GetContestPlayerPlace(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetPlayerPlace);
}

s32 ScriptCmd_GetContestWinnerNumber(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetWinnerNumber);
}

s32 ScriptCmd_GetContestPlayerNumber(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetPlayerNumber);
}

s32 ScriptCmd_GetContestantAppearance(ScriptContext *context)
{
    return StoreEntryValue(context, Contest_GetEntryAppearance);
}

s32 ScriptCmd_GetContestantCondition(ScriptContext *context)
{
    return StoreEntryValue(context, Contest_GetEntryCondition);
}

s32 ScriptCmd_GetContestLinkKind(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetLinkKind);
}

s32 ScriptCmd_CheckContestRibbonOwned(ScriptContext *context)
{
    return StoreContestValue(context, Contest_HasRibbon);
}

s32 ScriptCmd_SetWordContestRibbonName(ScriptContext *context)
{
    return SetContestWord(context, Contest_SetWordRibbonName);
}

s32 ScriptCmd_GetContestPrize(ScriptContext *context)
{
    return StoreContestValue(context, Contest_GetPrize);
}

s32 ScriptCmd_GetContestSettings(ScriptContext *context)
{
    u16 *vars[4];
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    Contest *contest = Held(context);
    if (contest == nullptr) {
        return 0;
    }
    u32 values[4];
    Contest_GetSettings(contest, &values[0], &values[1], &values[2], &values[3]);
    for (u32 i = 0; i < 4; i++) {
        ScriptVar_Store(vars[i], values[i]);
    }
    return 0;
}

s32 ScriptCmd_StartContestPresentation(ScriptContext *context)
{
    const u16 number = ScriptContext_ReadValue(context);
    Contest *contest = Held(context);
    if (contest != nullptr && !Contest_StartPresentation(contest, number)) {
        Script_Log("script %u: presentation of entry %u refused", context->scriptId, number);
    }
    return 0;
}

s32 ScriptCmd_WaitContestPresentation(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitPresentation);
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

s32 ScriptCmd_CheckContestResultsShown(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    Contest *contest = Held(context);
    if (contest == nullptr) {
        return 0;
    }
    u32 winner, linked, notLinked, modes357, modes468;
    Contest_GetResultConditions(contest, &winner, &linked, &notLinked, &modes357, &modes468);
    const bool recordingMode = contest->setup.mode >= 3;
    ScriptVar_Store(result, linked != 0 || notLinked != 0 || recordingMode ? 1 : 0);
    return 0;
}

s32 ScriptCmd_ShowContestRecords(ScriptContext *context)
{
    return ScriptContext_GetFlowTask(context) != nullptr && ContestRecordWindow_StartTask(context->fieldSystem) ? 1 : 0;
}

s32 ScriptCmd_SetContestTextMode(ScriptContext *context)
{
    if (Contest *contest = Held(context); contest != nullptr) {
        Contest_SetTextMode(contest);
    }
    return 0;
}

s32 ScriptCmd_ResetContestTextMode(ScriptContext *)
{
    Contest_ResetTextMode();
    return 0;
}

namespace {

bool CheckSaveFlag(SaveData *save, u32 flag)
{
    return VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), flag);
}

void SetSaveFlag(SaveData *save, u32 flag)
{
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save), flag);
}

} // namespace

const ContestRecordCalls ScriptCommands_ContestRecordCalls = { CheckSaveFlag, SetSaveFlag, TvTopic_RecordContest };
