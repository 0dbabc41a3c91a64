// The battle facilities' reception commands: entry checks, picking the
// entrants in the party menu (with summaries on the way), the linked
// partner check, the saved per-mode flags and the streak resets of
// facilities B-E. Facility C, D and E share one shape, held in a row of
// their values. A flag bit past the 32-bit flag word gives 0 and changes
// nothing; with no link, a partner check answers 0 at once.
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_system.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm_command.h"
#include "game/link/comm_partner_check.h"
#include "game/link/comm_system.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/facilities/script_commands_facility.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = 11;
// Every shift by a mode or bit number is checked against this first, as shifting a 32-bit word by
// 32 or more is undefined.
constexpr u32 kFlagBits = 32;
// In this mode the answer to sub-command 1 comes from a facility record and not from the flag
// word. A reset clears both.
constexpr u32 kLinkedMode = 3;
// Used by the entry check only. The party menu gets its own 30 from kRows, so changing one does
// not change the other.
constexpr u32 kLevelC = 30;
// This and kMenuLeft lie past the party slots 0 to 5, so a menu that closed cannot be taken for
// one that asks for a summary.
constexpr u8 kMenuEnded = 6;
constexpr u8 kMenuLeft = 7;

// The values index kRows, so the enum and the rows must keep the same order.
enum Facility : u8 { FACILITY_C, FACILITY_D, FACILITY_E };

struct FacilityRow {
    // Each facility keeps its flags in a block of its own, so the row holds the getter and not a
    // pointer, which would depend on the save.
    FacilityFlags *(*flags)(SaveData *save);
    // Id of the record that stands in for the flag bit in the linked mode.
    u16 friendFlagRecord;
    u8 menuMode;
    u16 levelValue;
    u8 picks;
    u32 command;
};

constexpr FacilityRow kRows[3] = {
    { SaveData_GetFacilityFlags2, 106, PARTY_MENU_MODE_FACILITY_C, 30, 2, COMM_CMD_PARTNER_CHECK_C },
    { SaveData_GetFacilityFlags3, 108, PARTY_MENU_MODE_FACILITY_DE, 100, 3, COMM_CMD_PARTNER_CHECK_D },
    { SaveData_GetFacilityFlags4, 110, PARTY_MENU_MODE_FACILITY_DE, 100, 3, COMM_CMD_PARTNER_CHECK_E },
};

// Copies the bytes because FacilityFlags is not a u32; reading it through a cast pointer would
// break the aliasing rules.
u32 ReadFlags(FacilityFlags *flags)
{
    u32 word;
    std::memcpy(&word, flags, sizeof word);
    return word;
}

// For bit 5 the mask is ~0x20, so the other 31 bits are written back as they were.
void ClearFlagBit(FacilityFlags *flags, u32 bit)
{
    if (bit < kFlagBits) {
        const u32 word = ReadFlags(flags) & ~(1u << bit);
        std::memcpy(flags, &word, sizeof word);
    }
}

FacilityData *Records(ScriptContext *context)
{
    return SaveData_GetFacilityData(ScriptContext_GetSaveData(context));
}

// The friend slot is worked out from the record id, here and in GetRecord, so a write and a later
// read of one id meet in the same slot.
void SetRecord(ScriptContext *context, u32 id, u32 value)
{
    FacilityData_SetRecord(Records(context), id, FacilityRecords_GetFriendSlot(id), value);
}

u32 GetRecord(ScriptContext *context, u32 id)
{
    return FacilityData_GetRecord(Records(context), id, FacilityRecords_GetFriendSlot(id));
}

// Clears the mode's flag and starts its records over. A mode of 32 or more returns before anything
// is touched, so flags and records cannot get out of step.
void ResetFacility(ScriptContext *context, Facility facility, u32 mode)
{
    if (mode >= kFlagBits) {
        return;
    }
    ClearFlagBit(kRows[facility].flags(ScriptContext_GetSaveData(context)), mode);
    if (mode == kLinkedMode) {
        SetRecord(context, kRows[facility].friendFlagRecord, 0);
    }
    switch (facility) {
    case FACILITY_C:
        SetRecord(context, FacilityRecordId_CurrentStreakC(mode), 0);
        break;
    case FACILITY_D:
        SetRecord(context, FacilityRecordId_CurrentStreakD(mode), 0);
        SetRecord(context, FacilityRecordId_RunCountD(mode), 0);
        // Facility D's three counters start again at 1, while its streak and run count go to 0.
        for (u32 i = 0; i < 3; ++i) {
            SetRecord(context, FacilityRecordId_CounterD(mode, i), 1);
        }
        break;
    case FACILITY_E:
        SetRecord(context, FacilityRecordId_CurrentStreakE(mode), 0);
        break;
    }
}

// Counts the party members that may enter: no eggs, level 30 or higher, species not banned. For a
// count of 2 that is not enough, as two of them must be of the same species: A, B, A gives 1,
// while A, B, C gives 0.
u32 CanPartyEnterC(u32 count, SaveData *save)
{
    Party *party = SaveData_GetParty(save);
    const u32 partyCount = Party_GetCount(party);
    if (partyCount < count) {
        return 0;
    }
    u16 listed[6] {};
    u32 n = 0;
    for (u32 i = 0; i < partyCount && i < 6; ++i) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        if (Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0
            || Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr) < kLevelC || Species_IsBanned(species)) {
            continue;
        }
        // Only members that passed are listed, so n is both the number of entrants and the end of
        // the list for the pair search.
        listed[n++] = static_cast<u16>(species);
    }
    if (count != 2) {
        return n >= count ? 1 : 0;
    }
    for (u32 i = 0; i < n; ++i) {
        for (u32 j = i + 1; j < n; ++j) {
            if (listed[i] == listed[j]) {
                return 1;
            }
        }
    }
    return 0;
}

// The picking task: party menu, a summary when asked, back to the menu.
struct PickTask {
    // Index into kPickSteps: 0 opens the menu, 1 waits for it, 2 opens the summary, 3 waits for
    // it, 4 ends the task.
    u8 state;
    u8 cursor;
    // The menu's block is freed before a summary opens, so the picks made so far are kept here and
    // put into the next menu.
    u8 picked[3];
    u8 countChoice;
    u8 facility;
    // Points at the run's own cell for the pick. A block stored there belongs to the run and is
    // freed with its records if the run ends early.
    void **cell;
};

using PickStep = s32 (*)(FieldTask *task, PickTask *env);

// Facility C gives 0x22 for choice 1 and 0x11 for the others; D and E give 0x22 for choice 2 and
// 0x33 for the others.
u8 PickCounts(const PickTask *env)
{
    if (env->facility == FACILITY_C) {
        return env->countChoice == 1 ? 0x22 : 0x11;
    }
    return env->countChoice == 2 ? 0x22 : 0x33;
}

s32 Pick_OpenMenu(FieldTask *task, PickTask *env)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    const FacilityRow &row = kRows[env->facility];
    PartyMenuArgs *args = PartyMenuArgs_New(kHeap, fieldSystem->saveData, fieldSystem, 0, row.menuMode);
    if (args == nullptr) {
        env->state = 4;
        return 0;
    }
    // On the first pass both are zero from the memset in StartPick; after a summary they bring
    // back the cursor and the earlier picks.
    args->slot = env->cursor;
    std::memcpy(args->selection, env->picked, sizeof env->picked);
    args->levelValue = static_cast<u8>(row.levelValue);
    args->pickCounts = PickCounts(env);
    FieldSystem_StartChildProcess(fieldSystem, &PartyMenu_ProcessTemplate, args);
    // The block is not in the cell yet when the menu fails to start, so it has to be freed here,
    // and the task then ends with the cell empty.
    if (!FieldSystem_IsChildProcessRunning(fieldSystem)) {
        Heap_Free(args);
        env->state = 4;
        return 0;
    }
    *env->cell = args;
    env->state = 1;
    return 0;
}

s32 Pick_WaitMenu(FieldTask *task, PickTask *env)
{
    if (FieldSystem_IsAnyProcessRunning(FieldTask_GetFieldSystem(task))) {
        return 0;
    }
    auto *args = static_cast<PartyMenuArgs *>(*env->cell);
    // The block stays in the cell so that the script can still read the selection after the task
    // ends. StartPick refuses a new pick while the cell is filled.
    if (args->slot == kMenuEnded || args->slot == kMenuLeft) {
        env->state = 4;
        return 0;
    }
    // Picks and cursor must be copied out before the free below. A slot from 0 to 5 means that the
    // summary of that member was asked for.
    std::memcpy(env->picked, args->selection, sizeof env->picked);
    env->cursor = args->slot;
    Heap_Free(args);
    *env->cell = nullptr;
    env->state = 2;
    return 0;
}

s32 Pick_OpenSummary(FieldTask *task, PickTask *env)
{
    SummaryScreenArgs *args = FieldApp_ShowPartySummary(FieldTask_GetFieldSystem(task), env->cursor);
    if (args == nullptr || !FieldSystem_IsChildProcessRunning(FieldTask_GetFieldSystem(task))) {
        if (args != nullptr) {
            Heap_Free(args);
        }
        // Without a summary the task goes back to the menu, so the picks are not lost.
        env->state = 0;
        return 0;
    }
    *env->cell = args;
    env->state = 3;
    return 0;
}

s32 Pick_WaitSummary(FieldTask *task, PickTask *env)
{
    if (FieldSystem_IsAnyProcessRunning(FieldTask_GetFieldSystem(task))) {
        return 0;
    }
    auto *args = static_cast<SummaryScreenArgs *>(*env->cell);
    // The summary may have moved to another member; the menu reopens on the one shown last.
    env->cursor = args->index;
    Heap_Free(args);
    *env->cell = nullptr;
    env->state = 0;
    return 0;
}

// Frees only the task's own record. What the cell holds is left for the run.
s32 Pick_End(FieldTask *, PickTask *env)
{
    Heap_Free(env);
    return 1;
}

constexpr PickStep kPickSteps[] = { Pick_OpenMenu, Pick_WaitMenu, Pick_OpenSummary, Pick_WaitSummary, Pick_End };

s32 PickTask_Run(FieldTask *task)
{
    auto *env = static_cast<PickTask *>(FieldTask_GetEnv(task));
    // A state past the table runs Pick_End, so the task finishes instead of calling through a bad
    // entry.
    return kPickSteps[env->state < std::size(kPickSteps) ? env->state : 4](task, env);
}

s32 StartPick(ScriptContext *context, Facility facility, u16 value)
{
    void **cell = ScriptAppArgs_GetCell(ScriptContext_GetManager(context), SCRIPT_APP_FACILITY_PICK);
    // Screens run as the field's children: without the field's process
    // block (or a task to wait in) no pick can run.
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    // A filled cell is refused because storing a second block there would lose the first one.
    if (context->fieldSystem->processBlock == nullptr || cell == nullptr || *cell != nullptr) {
        Script_Log("facility pick: the party menu cannot open here (no field process or a screen record held)");
        return 0;
    }
    auto *env = static_cast<PickTask *>(Heap_AllocFromHead(kHeap, sizeof(PickTask)));
    if (env == nullptr) {
        return 0;
    }
    std::memset(env, 0, sizeof *env);
    // Values above 2 are held at 2, which also keeps them within the u8.
    env->countChoice = static_cast<u8>(value == 0 ? 0 : value == 1 ? 1 : 2);
    env->facility = facility;
    env->cell = cell;
    // If the task was not created, Pick_End will never run, so the record is freed here.
    if (FieldTask_Call(task, PickTask_Run, env) == nullptr) {
        Heap_Free(env);
        return 0;
    }
    return 1;
}

// The sub-command and the result's id are plain halfwords, while the value may come from a
// variable. Sub-commands 0 to 2 store an answer; 3 (reset) and 4 (pick) leave the result variable
// as it was.
s32 RunFacilityOp(ScriptContext *context, Facility facility)
{
    const u16 op = ScriptContext_ReadHalfWord(context);
    const u16 value = ScriptContext_GetVar(context);
    const u16 resultId = ScriptContext_ReadHalfWord(context);
    if (ScriptContext_HasEnded(context) || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    u16 *result = ScriptManager_GetVarPointer(context->fieldSystem, context->manager, resultId);
    switch (op) {
    case 0:
        ScriptVar_Store(result,
            facility == FACILITY_C ? CanPartyEnterC(value, ScriptContext_GetSaveData(context))
                                   : BattleTower_CanPartyEnter(value, ScriptContext_GetSaveData(context), false));
        return 0;
    case 1:
        if (value == kLinkedMode) {
            ScriptVar_Store(result, GetRecord(context, kRows[facility].friendFlagRecord));
        } else {
            // With flag word 0x4, value 2 gives 1 and value 1 gives 0.
            ScriptVar_Store(result,
                value < kFlagBits ? (ReadFlags(kRows[facility].flags(ScriptContext_GetSaveData(context))) >> value) & 1
                                  : 0);
        }
        return 0;
    case 2:
        // Only facility C keeps a last species. For D and E this sub-command ends like an unknown
        // one, with the assertion and a result of 0.
        if (facility == FACILITY_C) {
            ScriptVar_Store(result, GetRecord(context, FacilityRecordId_LastSpeciesC(value)));
            return 0;
        }
        break;
    case 3:
        ResetFacility(context, facility, value);
        return 0;
    case 4:
        return StartPick(context, facility, value);
    default:
        break;
    }
    Debug_AssertFailed();
    ScriptVar_Store(result, 0);
    return 0;
}

// The partner check. One runs at a time, as the link table has one
// context: its record is static, so a run that ends while waiting leaves
// nothing behind. The script waits on it frame by frame.
struct PartnerCheck {
    // The context that waits on the check; null when none runs. It is only compared, so a context
    // that has since been freed is not read through it.
    ScriptContext *owner;
    u8 facility;
    u8 state;
    // The link code is given this record's address, so it must stay in place until
    // PartnerCheck_End has taken it back.
    union {
        FacilityPartnerCheckC c;
        FacilityPartnerCheckDE de;
    } record;
};

PartnerCheck sCheck;

// Sends the size of the facility's own record, not of the union, which is as large as its biggest
// member.
u32 CheckSize(u8 facility)
{
    return facility == FACILITY_C ? sizeof(FacilityPartnerCheckC) : sizeof(FacilityPartnerCheckDE);
}

// The two shapes answer in opposite senses. For C, 1 means the two values differ. For D and E, bit
// i is set when own value i matches either of the partner's: own 4 and 7 against partner 7 and 9
// gives 2.
u32 CheckResult(const PartnerCheck &check)
{
    if (check.facility == FACILITY_C) {
        return check.record.c.own != check.record.c.partner ? 1 : 0;
    }
    const FacilityPartnerCheckDE &de = check.record.de;
    u32 result = 0;
    for (u32 i = 0; i < 2; ++i) {
        if (de.own[i] == de.partner[0] || de.own[i] == de.partner[1]) {
            result |= 1u << i;
        }
    }
    return result;
}

// The state moves on only when the send returns 1. Otherwise the script keeps waiting and the next
// poll tries again.
s32 PartnerCheck_Send(PartnerCheck &check)
{
    FieldComm_SetPartnerCheckRecord(&check.record);
    FieldComm_SetCommandTable(nullptr);
    if (FieldComm_SendPartnerCheck(kRows[check.facility].command, &check.record, CheckSize(check.facility)) == 1) {
        check.state = 1;
    }
    return 0;
}

s32 PartnerCheck_Wait(PartnerCheck &check)
{
    // An extra copy must not keep the check waiting: above 1 is enough.
    const u8 count = check.facility == FACILITY_C ? check.record.c.count : check.record.de.count;
    if (count < 2) {
        return 0;
    }
    u16 *result = check.facility == FACILITY_C ? check.record.c.result : check.record.de.result;
    if (result != nullptr) {
        *result = static_cast<u16>(CheckResult(check));
    }
    check.state = 2;
    return 0;
}

s32 PartnerCheck_End(PartnerCheck &check)
{
    // The table is cleared only while it still points at this record, so one that other link code
    // has set since then is left alone.
    if (CommCmd_GetContext() == &check.record) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
    check.owner = nullptr;
    return 1;
}

using CheckStep = s32 (*)(PartnerCheck &check);
constexpr CheckStep kCheckSteps[] = { PartnerCheck_Send, PartnerCheck_Wait, PartnerCheck_End };

s32 WaitForPartnerCheck(ScriptContext *context)
{
    // Another context has started a check of its own, or this one is over. Returning 1 ends the
    // wait, as no answer will come for this context.
    if (sCheck.owner != context) {
        return 1;
    }
    return kCheckSteps[sCheck.state < std::size(kCheckSteps) ? sCheck.state : 2](sCheck);
}

s32 StartPartnerCheck(ScriptContext *context, Facility facility, u16 first, u16 second, u16 *result)
{
    if (CommSys_Exists() == 0) {
        ScriptVar_Store(result, 0);
        return 0;
    }
    // Drops whatever an abandoned check left in the static record before the new values go in.
    sCheck = {};
    sCheck.owner = context;
    sCheck.facility = facility;
    if (facility == FACILITY_C) {
        sCheck.record.c.own = first;
        sCheck.record.c.result = result;
    } else {
        sCheck.record.de.own[0] = first;
        sCheck.record.de.own[1] = second;
        sCheck.record.de.result = result;
    }
    // Nothing is sent yet: the first poll of WaitForPartnerCheck does that, and the result is
    // stored once two copies are counted.
    ScriptContext_WaitFor(context, WaitForPartnerCheck);
    return 1;
}

s32 PartnerCheckOne(ScriptContext *context, Facility facility)
{
    const u16 value = ScriptContext_GetVar(context);
    u16 *result = ScriptContext_GetVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    return StartPartnerCheck(context, facility, value, 0, result);
}

s32 PartnerCheckTwo(ScriptContext *context, Facility facility)
{
    const u16 first = ScriptContext_GetVar(context);
    const u16 second = ScriptContext_GetVar(context);
    u16 *result = ScriptContext_GetVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    return StartPartnerCheck(context, facility, first, second, result);
}

s32 Reset(ScriptContext *context, Facility facility)
{
    const u16 mode = ScriptContext_GetVar(context);
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        ResetFacility(context, facility, mode);
    }
    return 0;
}

} // namespace

s32 ScriptCmd_FacilityBReset(ScriptContext *context)
{
    const u16 mode = ScriptContext_GetVar(context);
    const u16 level = ScriptContext_GetVar(context);
    if (ScriptContext_HasEnded(context) || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    // Each level takes four bits, one per mode: level 0 mode 3 is bit 3, level 1 mode 3 is bit 7,
    // and level 7 mode 3 is bit 31, the last one in the word.
    const u32 bit = level * 4u + mode;
    if (bit >= kFlagBits) {
        return 0;
    }
    ClearFlagBit(SaveData_GetFacilityFlags1(ScriptContext_GetSaveData(context)), bit);
    // The linked mode also has a record to clear, and facility B has one for level 1 and one for
    // the rest.
    if (mode == kLinkedMode) {
        SetRecord(context, level == 1 ? 104 : 102, 0);
    }
    SetRecord(context, FacilityRecordId_CurrentStreakB(mode, level), 0);
    SetRecord(context, FacilityRecordId_CurrentCountB(mode, level), 0);
    return 0;
}

s32 ScriptCmd_FacilityCOp(ScriptContext *context)
{
    return RunFacilityOp(context, FACILITY_C);
}

s32 ScriptCmd_FacilityCPartnerCheck(ScriptContext *context)
{
    return PartnerCheckOne(context, FACILITY_C);
}

s32 ScriptCmd_FacilityCReset(ScriptContext *context)
{
    return Reset(context, FACILITY_C);
}

s32 ScriptCmd_CheckFacilityCStreak50(ScriptContext *context)
{
    u16 *result = ScriptContext_GetVarPointer(context);
    if (!ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr) {
        // True only at exactly 50: a streak of 49 or 51 gives 0. It reads the player's own slot
        // directly and does not work out a friend slot.
        ScriptVar_Store(result,
            FacilityData_GetRecord(Records(context), FacilityRecordId_CurrentStreakC(0), FACILITY_OWN_SLOT) == 50 ? 1
                                                                                                                  : 0);
    }
    return 0;
}

s32 ScriptCmd_FacilityDOp(ScriptContext *context)
{
    return RunFacilityOp(context, FACILITY_D);
}

// D and E compare two values with the partner, C only one, so their scripts carry one operand
// more.
s32 ScriptCmd_FacilityDPartnerCheck(ScriptContext *context)
{
    return PartnerCheckTwo(context, FACILITY_D);
}

s32 ScriptCmd_FacilityDReset(ScriptContext *context)
{
    return Reset(context, FACILITY_D);
}

s32 ScriptCmd_FacilityEOp(ScriptContext *context)
{
    return RunFacilityOp(context, FACILITY_E);
}

s32 ScriptCmd_FacilityEPartnerCheck(ScriptContext *context)
{
    return PartnerCheckTwo(context, FACILITY_E);
}

s32 ScriptCmd_FacilityEReset(ScriptContext *context)
{
    return Reset(context, FACILITY_E);
}
