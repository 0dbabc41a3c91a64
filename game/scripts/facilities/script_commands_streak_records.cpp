// Facility C's species records from scripts: points for the milestones a
// table-0 total has passed, the number of recorded species, the capped
// total, and the list window of a fixed list's recorded species. Without
// initialised extra save data or valid records each gives its value for
// none.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/streak_records.h"
#include "game/data/records/game_records.h"
#include "game/field/process/field_system.h"
#include "game/field/records/facility_records.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/field_events/tasks/field_helpers.h"
#include "game/graphics/graphics_load.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string_template.h"

#include <iterator>

namespace {

// Turns the per-species records in the extra save data into numbers and a list for scripts. Each
// pass over the records loads them into a heap block, checks them, and frees the block when done,
// so nothing stays loaded between commands. The award command keeps its progress in a script
// variable as an index into the milestone table, so a later call starts where the last one
// stopped. The list command fills a window and pauses the script until a choice reaches the
// variable whose id is kept in register 0.
constexpr u32 kHeap = 32;
constexpr u32 kListHeap = 11;
// Bounds the totals and the species count; the list window tests against SPECIES_RECORD_ENTRIES
// instead.
constexpr u32 kCountedSpecies = 493; // entries 0-492
constexpr u32 kTotalCap = 10'000;
// The same record that ScriptCmd_AddPoints raises, so milestone points count as earned there too.
// The two constants must stay equal.
constexpr u32 kMilestoneRecord = 68;
constexpr u32 kNumberStyle = 1;
constexpr int kCharacterSet = 1;
constexpr u32 kSpeciesListArchive = 75;
constexpr u32 kFirstSpeciesList = 18;
constexpr u32 kSpeciesLists = 9;
// The capacity given to the window. One place is kept for the closing entry, so at most 119
// species are listed.
constexpr u32 kListEntries = 120;
constexpr u32 kSpeciesNameBank = 412;
constexpr u32 kCommonBank = 361;
constexpr u32 kClosingEntry = 12;
constexpr u8 kListLeft = 20;
constexpr u8 kListTop = 1;

struct Milestone {
    u32 threshold;
    u32 points;
};

// Thresholds must rise from row to row: the award loop adds one to the index for each row passed,
// which gives the next row only if the passed ones come first.
constexpr Milestone kMilestones[] = {
    { 10, 1 }, { 30, 3 }, { 50, 5 },
    { 100, 5 }, { 150, 5 }, { 200, 5 }, { 250, 5 }, { 300, 5 }, { 350, 5 }, { 400, 5 }, { 450, 5 },
    { 500, 10 }, { 600, 10 }, { 700, 10 }, { 800, 10 }, { 900, 10 }, { 1000, 10 },
    { 1200, 30 }, { 1400, 30 }, { 1600, 30 }, { 1800, 30 }, { 2000, 30 },
    { 2500, 50 }, { 3000, 50 }, { 3500, 50 }, { 4000, 50 }, { 4500, 50 }, { 5000, 50 }, { 5500, 50 },
    { 6000, 50 }, { 6500, 50 }, { 7000, 50 }, { 7500, 50 }, { 8000, 50 }, { 8500, 50 }, { 9000, 50 },
    { 9500, 50 },
    { 10000, 100 }, { 20000, 200 }, { 30000, 300 }, { 40000, 400 }, { 50000, 500 }, { 60000, 600 },
    { 70000, 700 }, { 80000, 800 }, { 90000, 900 }, { 100000, 1000 },
};
constexpr u32 kLastMilestone = std::size(kMilestones) - 1;
// Progress is stored as a row index, so adding or moving rows changes what an index already held
// in a script variable means.
static_assert(kLastMilestone == 46);

enum AwardResult : u16 {
    AWARD_NONE = 0,
    AWARD_PASSED = 1,
    AWARD_UNCHANGED = 2,
    AWARD_PAST_THE_LAST = 3,
};

// The width passed is the value's own digit count, so 250 is given three digits.
void SetNumber(StringTemplate *words, u32 slot, u32 value)
{
    StringTemplate_SetNumber(words, slot, static_cast<s32>(value), Number_CountDigits(value), kNumberStyle,
        kCharacterSet);
}

// The records, or null when the extra areas hold none that are valid.
void *LoadValidRecords(SaveData *save, u32 heapId)
{
    if (save == nullptr || !SaveData_IsExtraDataInitialised(save)) {
        return nullptr;
    }
    s32 result = 0;
    void *records = SpeciesRecords_Load(save, heapId, &result);
    // Only a result of 1 is accepted. A rejected block is freed here because the caller gets null;
    // an accepted one belongs to the caller, who must free it.
    if (records != nullptr && result != 1) {
        Heap_Free(records);
        return nullptr;
    }
    return records;
}

// Calls visit once for each counted species with its values from tables 0, 1 and 2. Without valid
// records visit is not called, so the caller's sum keeps its starting value.
template <typename Visit> void ForEachCounted(SaveData *save, Visit visit)
{
    void *records = LoadValidRecords(save, kHeap);
    if (records == nullptr) {
        return;
    }
    for (u32 species = 0; species < kCountedSpecies; species++) {
        visit(SpeciesRecords_Get(save, records, 0, species), SpeciesRecords_Get(save, records, 1, species),
            SpeciesRecords_Get(save, records, 2, species));
    }
    Heap_Free(records);
}

// The sum is not capped here; the milestones go up to 100000 and need the full value.
u32 TableZeroTotal(SaveData *save)
{
    u32 total = 0;
    ForEachCounted(save, [&total](u32 first, u32, u32) { total += first; });
    return total;
}

u16 *ListResult(ScriptContext *context)
{
    return ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        static_cast<u16>(context->registers[0]));
}

// A missing variable counts as finished, since no choice could ever be seen through it and the
// script would wait for ever.
s32 WaitForList(ScriptContext *context)
{
    const u16 *result = ListResult(context);
    return result == nullptr || *result != SCRIPT_LIST_RESULT_PENDING ? 1 : 0;
}

// The list's recorded species in list order; at most the entries that
// leave room for the closing one, and none past the records' species.
void AddRecordedSpecies(ScriptListWindow *window, SaveData *save, u32 mode, u32 list)
{
    void *records = LoadValidRecords(save, kListHeap);
    if (records == nullptr) {
        return;
    }
    u32 size = 0;
    // Lists 0-8 are members 18-26. A higher number loads nothing, which leaves the window with
    // just its closing entry.
    void *member = list < kSpeciesLists
        ? Graphics_LoadMemberWithSize(kSpeciesListArchive, kFirstSpeciesList + list, 0, kHeap, 0, &size)
        : nullptr;
    if (member != nullptr) {
        const auto *bytes = static_cast<const u8 *>(member);
        const u32 table = FacilityRecords_ModeSlotC(mode);
        // Testing i + 1 skips an odd last byte: a member of 5 bytes gives the pairs at 0 and 2
        // only.
        for (u32 i = 0; i + 1 < size && ScriptListWindow_GetCount(window) + 1 < kListEntries; i += 2) {
            // Each species is two bytes, low byte first: 44 and 1 give 44 + 256 = 300.
            const u32 species = bytes[i] | bytes[i + 1] << 8;
            // The range test comes first so that a number outside the records is never looked up.
            if (species < SPECIES_RECORD_ENTRIES && SpeciesRecords_Get(save, records, table, species) != 0) {
                ScriptListWindow_AddEntry(window, nullptr, species, species);
            }
        }
        Heap_Free(member);
    }
    Heap_Free(records);
}

} // namespace

s32 ScriptCmd_AwardSpeciesRecordMilestones(ScriptContext *context)
{
    const u8 totalSlot = ScriptContext_ReadByte(context);
    const u8 lastSlot = ScriptContext_ReadByte(context);
    const u8 nextSlot = ScriptContext_ReadByte(context);
    const u8 pointsSlot = ScriptContext_ReadByte(context);
    u16 *indexVar = ScriptContext_ReadVarPointer(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (save == nullptr || !SaveData_IsExtraDataInitialised(save)) {
        ScriptVar_Store(result, AWARD_NONE);
        return 0;
    }
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    const u32 total = TableZeroTotal(save);
    SetNumber(words, totalSlot, total);
    // Without a variable the count begins at the first milestone.
    const u32 start = indexVar != nullptr ? *indexVar : 0;
    u32 index = start;
    u32 points = 0;
    u32 last = 0;
    // Rows before start were paid by earlier calls. With total 60 and start 0, rows 0-2 pay 1 + 3
    // + 5 = 9 and the index becomes 3; at total 120 the next call pays only row 3, 5 points, and
    // stores 4.
    for (u32 j = start; j <= kLastMilestone; j++) {
        if (total >= kMilestones[j].threshold) {
            points += kMilestones[j].points;
            index++;
            last = j;
        }
    }
    ScriptVar_Store(indexVar, index);
    GameRecords_Add(SaveData_GetGameRecords(save), kMilestoneRecord, points);
    if (points != 0) {
        FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), points, FACILITY_POINTS_ADD);
    }
    if (total == 0) {
        ScriptVar_Store(result, AWARD_NONE);
    } else if (start > kLastMilestone) {
        // Passing 100000 stores index 47 and still reports AWARD_PASSED; the next call starts at
        // 47 and ends here, leaving the remaining number slots as they were.
        ScriptVar_Store(result, AWARD_PAST_THE_LAST);
        return 0;
    } else {
        ScriptVar_Store(result, index == start ? AWARD_UNCHANGED : AWARD_PASSED);
    }
    SetNumber(words, lastSlot, kMilestones[last].threshold);
    // Past the last milestone there is no next one: the last is shown again.
    SetNumber(words, nextSlot, kMilestones[index <= kLastMilestone ? index : kLastMilestone].threshold);
    SetNumber(words, pointsSlot, points);
    return 0;
}

s32 ScriptCmd_CountRecordedSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    u32 count = 0;
    // A species counts once however many tables hold it: values 0, 2 and 1 add one.
    ForEachCounted(
        ScriptContext_GetSaveData(context), [&count](u32 a, u32 b, u32 c) { count += a + b + c != 0 ? 1 : 0; });
    ScriptVar_Store(result, count);
    return 0;
}

s32 ScriptCmd_GetSpeciesRecordTotal(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    const u32 total = TableZeroTotal(ScriptContext_GetSaveData(context));
    // The cap also keeps the value within the 16-bit variable: a total of 70000 is stored as
    // 10000.
    ScriptVar_Store(result, total < kTotalCap ? total : kTotalCap);
    return 0;
}

s32 ScriptCmd_ShowRecordedSpeciesList(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadValue(context);
    const u16 list = ScriptContext_ReadValue(context);
    const u16 varId = ScriptContext_ReadU16(context);
    const u16 scrollId = ScriptContext_ReadU16(context);
    const u16 cursorId = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptManager *manager = ScriptContext_GetManager(context);
    // The id must be in the register before the window is made, because ListResult reads it both
    // for the window's result pointer and for each later wait.
    context->registers[0] = varId;
    MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kSpeciesNameBank, kHeap);
    ScriptListWindow* window = ScriptListWindow_New(context->fieldSystem, kListEntries, names, true,
        ScriptContext_GetStringTemplate(context), kListLeft, kListTop, 0, true, ListResult(context), manager);
    // Without a window no choice would be made, so the script goes on instead of pausing.
    if (window == nullptr) {
        return 0;
    }
    AddRecordedSpecies(window, ScriptContext_GetSaveData(context), mode, list);
    // Added after the species, so it comes last and the player has something to choose even when
    // none are recorded.
    ScriptListWindow_AddEntryFromBank(window, kCommonBank, kClosingEntry, SCRIPT_LIST_RESULT_CANCELLED, kHeap);
    ScriptListWindow_ShowAt(window, ScriptManager_GetVarPointer(context->fieldSystem, manager, scrollId),
        ScriptManager_GetVarPointer(context->fieldSystem, manager, cursorId));
    ScriptContext_Pause(context, WaitForList);
    return 1;
}
