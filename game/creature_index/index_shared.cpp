/*
 * Builds the species list the index shows and keeps two cursors over it, one on entries and one on
 * screen rows. A build reads a base list from the archive, drops what the save has not seen,
 * applies the wanted sort and then the filters, and writes entries and rows only if something is
 * left. Moving the row cursor carries the entry cursor along, but moving the entry cursor leaves
 * the row behind until IndexShared_SyncRowToEntry is called. IndexShared_Init has to run first;
 * IndexShared_Release frees the name and data it made.
 */
#include "game/creature_index/index_shared.h"

#include "game/data/kinds/index_data.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

// Highest accepted number of each criterion, where 0 means none. Added to their bases they give
// members 13-17 for sorts, 18-26 for name groups, 27-43 for types and 44-57 for shapes, so the
// ranges touch but do not overlap.
constexpr u32 kSorts = 5;
constexpr u32 kNameGroups = 9;
constexpr u32 kTypes = 17;
constexpr u32 kShapes = 14;
constexpr u32 kMemberSortBase = 12; // + sort 1-5

// One stage's species, in order.
struct SpeciesList {
    // Points at a buffer owned by IndexShared_BuildList; each pass rewrites the buffer and the
    // count together.
    u16 *species;
    u32 count;
};

// A member of the index data archive as a species list, cut at the
// buffer's 493 entries; species outside 1-493 are dropped where they
// enter. A missing archive or member is an empty list.
u32 ReadMember(u32 member, u16 *buffer)
{
    const u32 archive = IndexData_GetArchive();
    if (!Archive_Exists(archive) || member >= Archive_GetMemberCountById(archive)) {
        return 0;
    }
    // The limit is in bytes, 493 * 2 = 986, so the buffer must have room for 493 entries. The
    // count read comes back in bytes too, hence the division below, which also drops an odd last
    // byte.
    const u32 read = Archive_ReadMemberUpToById(buffer, archive, member, INDEX_LIST_CAPACITY * sizeof(u16));
    u32 kept = 0;
    for (u32 i = 0; i < read / sizeof(u16); i++) {
        if (buffer[i] >= 1 && buffer[i] <= INDEX_SPECIES_COUNT) {
            // Compacts in place: kept never runs ahead of i, so no unread entry is overwritten.
            // For 5, 0, 600, 7 the result is 5, 7 and a count of 2.
            buffer[kept++] = buffer[i];
        }
    }
    return kept;
}

bool Contains(const u16 *species, u32 count, u16 wanted)
{
    for (u32 i = 0; i < count; i++) {
        if (species[i] == wanted) {
            return true;
        }
    }
    return false;
}

// What the save must record for a species to survive a pass. The working list holds only seen
// species from the start, so kSeen removes nothing more, while kCaught narrows the list.
enum Qualifies { kSeen, kCaught };

bool Passes(const IndexProgress *progress, u16 species, Qualifies rule)
{
    return rule == kCaught ? IndexProgress_IsCaught(progress, species) != 0
                           : IndexProgress_IsSeen(progress, species) != 0;
}

// Keeps, in the order of the list, the species also in the member.
void FilterInOrder(const IndexProgress *progress, SpeciesList *list, u32 member, u16 *memberBuffer, u16 *out,
    Qualifies rule)
{
    // The list has no duplicates when it gets here and this pass only removes species, so no
    // duplicate check is needed, unlike in SortByMember.
    const u32 memberCount = ReadMember(member, memberBuffer);
    u32 kept = 0;
    for (u32 i = 0; i < list->count; i++) {
        if (Contains(memberBuffer, memberCount, list->species[i]) && Passes(progress, list->species[i], rule)) {
            out[kept++] = list->species[i];
        }
    }
    std::memcpy(list->species, out, kept * sizeof(u16));
    list->count = kept;
}

// Keeps, in the order of the member, its species also in the list.
void SortByMember(const IndexProgress *progress, SpeciesList *list, u32 member, u16 *memberBuffer, u16 *out,
    Qualifies rule)
{
    const u32 memberCount = ReadMember(member, memberBuffer);
    u32 kept = 0;
    for (u32 i = 0; i < memberCount; i++) {
        // The last test keeps a species the member names twice from becoming two entries. List 3,
        // 8, 9 with member 9, 3, 9, 5 gives 9, 3: the member sets the order, and 8 is dropped
        // because the member lacks it.
        if (Contains(list->species, list->count, memberBuffer[i]) && Passes(progress, memberBuffer[i], rule)
            && !Contains(out, kept, memberBuffer[i])) {
            out[kept++] = memberBuffer[i];
        }
    }
    // The result is collected in a separate buffer because the list is still searched while the
    // loop runs; writing into it directly would lose species not yet looked up.
    std::memcpy(list->species, out, kept * sizeof(u16));
    list->count = kept;
}

// Turns a criterion out of range into 0, no criterion. Without this, sort 6 would read member 12 +
// 6 = 18, which is the first name group.
u32 Checked(u32 value, u32 maximum)
{
    if (value > maximum) {
        Debug_AssertFailed();
        return 0;
    }
    return value;
}

void SetCounts(IndexShared *shared)
{
    shared->shownCount = shared->entryCount;
    shared->caughtCount = 0;
    // Counts from the status stored at build time, not from the save, so both counts describe the
    // list as it was built.
    for (s32 i = 0; i < shared->entryCount; i++) {
        shared->caughtCount += shared->entries[i].status == INDEX_STATUS_CAUGHT ? 1 : 0;
    }
}

void SetCurrentFromRow(IndexShared *shared)
{
    // A blank row holds 494, above the largest possible entry count of 493, so it fails the test
    // and the entry cursor stays on the last real entry passed.
    const s32 value = shared->rows[shared->currentRow];
    if (value >= 0 && value < shared->entryCount) {
        shared->currentEntry = value;
    }
}

} // namespace

void IndexShared_Init(IndexShared *shared, const IndexStartRecord *start, u32 heapId)
{
    // Zeroing leaves both owned pointers null and the list empty, so the early return below still
    // leaves a state that IndexShared_Release can take.
    std::memset(shared, 0, sizeof(IndexShared));
    if (start == nullptr) {
        Debug_AssertFailed();
        return;
    }
    shared->progress = start->progress;
    shared->timeOfDay = start->timeOfDay;
    shared->nationalEnabled = start->progress != nullptr && IndexProgress_IsNationalEnabled(start->progress) != 0;
    s32 mode = start->resumeMode;
    // Undecided picks the widest numbering open to the player: national if enabled, otherwise
    // regional.
    if (mode == static_cast<s32>(INDEX_MODE_UNDECIDED)) {
        mode = shared->nationalEnabled;
    }
    // A remembered national mode without the national index falls back.
    shared->mode = mode == 1 && shared->nationalEnabled != 0 ? 1 : 0;
    if (IndexShared_Build(shared, 0, 0, 0, 0, 0, static_cast<u32>(shared->mode), heapId) == 0) {
        Debug_AssertFailed();
    }
    // Needs the list built above. A species not in the list leaves the cursor on entry 0, where
    // the build put it. Only the entry cursor moves here, not the row.
    IndexShared_SelectSpecies(shared, start->resumeSpecies);
    shared->rememberedSpecies = static_cast<u16>(start->resumeSpecies >= 0 && start->resumeSpecies
            <= static_cast<s32>(INDEX_SPECIES_COUNT) ? start->resumeSpecies : 0);
    // Keeps the mode as it was handed in, not the one resolved above: a start with mode 2 and the
    // national index enabled runs in mode 1 but remembers 2.
    shared->rememberedMode = static_cast<u16>(start->resumeMode >= 0 && start->resumeMode <= 2 ? start->resumeMode
                                                                                              : INDEX_MODE_UNDECIDED);
    if (start->trainer != nullptr) {
        shared->trainerGender = static_cast<s32>(TrainerInfo_GetGender(start->trainer));
        shared->trainerName = TrainerInfo_NewNameString(start->trainer, heapId);
    }
    shared->data = IndexData_New(heapId);
    if (shared->data != nullptr) {
        // The gender must be read before this, since it selects what is loaded; without a trainer
        // it is still 0 from the clearing.
        IndexData_Load(shared->data, shared->trainerGender != 0 ? 1 : 0, heapId);
    }
    std::memcpy(shared->areaUnlocks, start->areaUnlocks, sizeof(shared->areaUnlocks));
}

void IndexShared_Release(IndexShared *shared)
{
    if (shared->trainerName != nullptr) {
        String_Free(shared->trainerName);
        shared->trainerName = nullptr;
    }
    if (shared->data != nullptr) {
        IndexData_Free(shared->data);
        shared->data = nullptr;
    }
}

s32 IndexShared_BuildList(IndexShared *shared, u32 sort, u32 nameGroup, u32 type1, u32 type2, u32 shape, u32 mode,
    u32 heapId, u32 plainRows)
{
    // All five criteria are checked before use, because each is added to a member base below.
    sort = Checked(sort, kSorts);
    nameGroup = Checked(nameGroup, kNameGroups);
    type1 = Checked(type1, kTypes);
    type2 = Checked(type2, kTypes);
    shape = Checked(shape, kShapes);
    const IndexProgress *progress = shared->progress;
    constexpr u32 kBytes = INDEX_LIST_CAPACITY * sizeof(u16);
    // Four scratch buffers of 493 species: the base order, the working list, the output of a pass
    // and the member being read. If one cannot be had, the build is skipped and the result is 0.
    auto *base = static_cast<u16 *>(Heap_AllocFromTail(heapId, kBytes));
    auto *current = static_cast<u16 *>(Heap_AllocFromTail(heapId, kBytes));
    auto *work = static_cast<u16 *>(Heap_AllocFromTail(heapId, kBytes));
    auto *member = static_cast<u16 *>(Heap_AllocFromTail(heapId, kBytes));
    s32 result = 0;
    if (progress != nullptr && base != nullptr && current != nullptr && work != nullptr && member != nullptr) {
        // Only mode 1 reads the national list; any other value reads the regional one. The mode is
        // not stored here, so a caller that switches numbering also has to call
        // IndexShared_SetMode.
        const u32 baseCount = ReadMember(mode == INDEX_MODE_NATIONAL ? INDEX_MEMBER_NATIONAL : INDEX_MEMBER_REGIONAL,
            base);
        SpeciesList list { current, 0 };
        for (u32 i = 0; i < baseCount; i++) {
            // Keeps the first place of each seen species. The base buffer itself stays untouched,
            // since the blank rows are worked out from it later.
            if (IndexProgress_IsSeen(progress, base[i]) != 0 && !Contains(current, list.count, base[i])) {
                current[list.count++] = base[i];
            }
        }
        if (sort != 0) {
            // The sort runs before the filters because it takes its order from the member, while
            // the filters keep the order they find. Sort 1 keeps seen species; sorts 2-5 keep only
            // caught ones.
            SortByMember(progress, &list, kMemberSortBase + sort, member, work, sort == 1 ? kSeen : kCaught);
        }
        if (nameGroup != 0) {
            FilterInOrder(progress, &list, INDEX_MEMBER_NAME_GROUPS + nameGroup, member, work, kSeen);
        }
        // Two types narrow the list one after the other, so a species must be in both members.
        // Their order does not matter, and giving the same type twice has the effect of giving it
        // once.
        for (u32 type : { type1, type2 }) {
            if (type != 0) {
                FilterInOrder(progress, &list, INDEX_MEMBER_TYPES + type, member, work, kCaught);
            }
        }
        if (shape != 0) {
            FilterInOrder(progress, &list, INDEX_MEMBER_SHAPES + shape, member, work, kSeen);
        }
        // Nothing in the shared list is written before this point, which is how an empty result
        // leaves the old entries, rows and cursors whole.
        if (list.count > 0) {
            result = 1;
            shared->entryCount = static_cast<s32>(list.count);
            for (u32 i = 0; i < list.count; i++) {
                shared->entries[i].species = list.species[i];
                shared->entries[i].status
                    = IndexProgress_IsCaught(progress, list.species[i]) != 0 ? INDEX_STATUS_CAUGHT : INDEX_STATUS_SEEN;
            }
            // Any criterion, or the caller's plainRows, gives one row per entry; blank rows appear
            // only in the unfiltered base order.
            const bool plain = sort != 0 || nameGroup != 0 || type1 != 0 || type2 != 0 || shape != 0 || plainRows != 0;
            s32 rows = 0;
            if (plain) {
                for (; rows < shared->entryCount; rows++) {
                    shared->rows[rows] = rows;
                }
            } else {
                // The base order with a blank row for each species not seen,
                // up to the last one seen.
                s32 next = 0;
                // With base 10, 20, 30, 40, 50 and only 20 and 40 seen, the rows become blank, 0,
                // blank, 1, and the loop stops before 50. A repeat of a seen species gets no row.
                // At most one row is added per base entry, so the 493 rows suffice.
                for (u32 i = 0; i < baseCount && next < shared->entryCount; i++) {
                    if (base[i] == shared->entries[next].species) {
                        shared->rows[rows++] = next++;
                    } else if (!IndexProgress_IsSeen(progress, base[i])) {
                        shared->rows[rows++] = INDEX_ROW_BLANK;
                    }
                }
            }
            shared->rowCount = rows;
            // Both cursors restart at 0, but row 0 may be blank, so they need not point at the
            // same species until a row is set or synced.
            shared->currentEntry = 0;
            shared->currentRow = 0;
        }
    }
    SetCounts(shared);
    // Frees in the reverse order of allocation, also after a failed build, where some of the
    // blocks may be null.
    for (u16 *block : { member, work, current, base }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    return result;
}

s32 IndexShared_Build(IndexShared *shared, u32 sort, u32 nameGroup, u32 type1, u32 type2, u32 shape, u32 mode,
    u32 heapId)
{
    return IndexShared_BuildList(shared, sort, nameGroup, type1, type2, shape, mode, heapId, 0);
}

bool IndexShared_CanUseMode(const IndexShared *shared, u32 mode)
{
    return mode == INDEX_MODE_REGIONAL || (mode == INDEX_MODE_NATIONAL && shared->nationalEnabled != 0);
}

// Only stores the mode; the list keeps its old numbering until it is built again.
bool IndexShared_SetMode(IndexShared *shared, u32 mode)
{
    if (!IndexShared_CanUseMode(shared, mode)) {
        return false;
    }
    shared->mode = static_cast<s32>(mode);
    return true;
}

s32 IndexShared_GetMode(const IndexShared *shared)
{
    return shared->mode;
}

s32 IndexShared_SetEntry(IndexShared *shared, s32 index)
{
    if (index < 0 || index >= shared->entryCount) {
        return 0;
    }
    shared->currentEntry = index;
    return 1;
}

s32 IndexShared_MoveEntry(IndexShared *shared, s32 delta)
{
    // A step past an end stops on that end and returns 0, even if the cursor moved. With 5 entries
    // and the cursor on 3, a delta of 4 lands on 4 and returns 0.
    const s32 target = shared->currentEntry + delta;
    if (target >= 0 && target < shared->entryCount) {
        shared->currentEntry = target;
        return 1;
    }
    // An empty list keeps its cursor on 0, never on -1.
    shared->currentEntry = delta < 0 || shared->entryCount == 0 ? 0 : shared->entryCount - 1;
    return 0;
}

s32 IndexShared_GetEntryIndex(const IndexShared *shared)
{
    return shared->currentEntry;
}

s32 IndexShared_GetEntryCount(const IndexShared *shared)
{
    return shared->entryCount;
}

const IndexListEntry *IndexShared_GetEntry(const IndexShared *shared, s32 index)
{
    return index >= 0 && index < shared->entryCount ? &shared->entries[index] : nullptr;
}

s32 IndexShared_FindSpecies(const IndexShared *shared, s32 species)
{
    for (s32 i = 0; i < shared->entryCount; i++) {
        if (shared->entries[i].species == species) {
            return i;
        }
    }
    // Not found is answered with the entry count, an index IndexShared_SetEntry refuses, so
    // IndexShared_SelectSpecies then returns 0 and leaves the cursor alone.
    return shared->entryCount;
}

s32 IndexShared_SelectSpecies(IndexShared *shared, s32 species)
{
    return IndexShared_SetEntry(shared, IndexShared_FindSpecies(shared, species));
}

s32 IndexShared_GetCurrentSpecies(const IndexShared *shared)
{
    const IndexListEntry *entry = IndexShared_GetEntry(shared, shared->currentEntry);
    return entry != nullptr ? entry->species : 0;
}

s32 IndexShared_GetCurrentStatus(const IndexShared *shared)
{
    const IndexListEntry *entry = IndexShared_GetEntry(shared, shared->currentEntry);
    // 0 for an empty list, which is neither the seen (1) nor the caught (2) status.
    return entry != nullptr ? entry->status : 0;
}

s32 IndexShared_SetRow(IndexShared *shared, s32 row)
{
    if (row < 0 || row >= shared->rowCount) {
        return 0;
    }
    shared->currentRow = row;
    // Keeps the entry cursor in step with the row; on a blank row the entry stays as it was, yet
    // the move still returns 1.
    SetCurrentFromRow(shared);
    return 1;
}

bool IndexShared_CanMoveRow(const IndexShared *shared, s32 delta)
{
    const s32 target = shared->currentRow + delta;
    return target >= 0 && target < shared->rowCount;
}

s32 IndexShared_MoveRow(IndexShared *shared, s32 delta)
{
    // Unlike IndexShared_MoveEntry, a step past an end is refused whole: with 5 rows and the
    // cursor on 3, a delta of 2 leaves it on 3.
    if (!IndexShared_CanMoveRow(shared, delta)) {
        return 0;
    }
    return IndexShared_SetRow(shared, shared->currentRow + delta);
}

s32 IndexShared_GetRow(const IndexShared *shared)
{
    return shared->currentRow;
}

s32 IndexShared_GetRowCount(const IndexShared *shared)
{
    return shared->rowCount;
}

s32 IndexShared_GetRowValue(const IndexShared *shared, s32 row)
{
    return row >= 0 && row < shared->rowCount ? shared->rows[row] : INDEX_ROW_BLANK;
}

bool IndexShared_IsEntryRow(const IndexShared *shared, s32 row)
{
    const s32 value = IndexShared_GetRowValue(shared, row);
    // Needs no separate test for blanks, since 494 is never below the entry count.
    return value >= 0 && value < shared->entryCount;
}

void IndexShared_SyncRowToEntry(IndexShared *shared)
{
    // Finds the row showing the current entry. To be called after the entry cursor was moved on
    // its own; if no row shows the entry, the row cursor stays.
    for (s32 row = 0; row < shared->rowCount; row++) {
        if (shared->rows[row] == shared->currentEntry) {
            IndexShared_SetRow(shared, row);
            return;
        }
    }
}

s32 IndexShared_GetShownCount(const IndexShared *shared)
{
    return shared->shownCount;
}

s32 IndexShared_GetCaughtCount(const IndexShared *shared)
{
    return shared->caughtCount;
}

String *IndexShared_GetTrainerName(const IndexShared *shared)
{
    return shared->trainerName;
}

s32 IndexShared_GetTrainerGender(const IndexShared *shared)
{
    return shared->trainerGender;
}

void IndexShared_SetRememberedSpecies(IndexShared *shared, u32 species)
{
    // The argument is unsigned, so a negative number passed in becomes a large one and is stored
    // as 0.
    shared->rememberedSpecies = static_cast<u16>(species <= INDEX_SPECIES_COUNT ? species : 0);
}

u32 IndexShared_GetRememberedSpecies(const IndexShared *shared)
{
    return shared->rememberedSpecies;
}

void IndexShared_SetRememberedMode(IndexShared *shared, u32 mode)
{
    shared->rememberedMode = static_cast<u16>(mode <= INDEX_MODE_UNDECIDED ? mode : INDEX_MODE_UNDECIDED);
}

u32 IndexShared_GetRememberedMode(const IndexShared *shared)
{
    return shared->rememberedMode;
}

void IndexShared_UpdateInputMode(IndexShared *shared)
{
    const SystemInput *input = Input_GetState();
    // A touch wins over keys pressed in the same frame, and a frame with neither keeps the mode.
    if (input->touchHeld != 0) {
        shared->inputMode = INDEX_INPUT_TOUCH;
    } else if (Input_NewKeys() != 0) {
        // The first key press after a touch gives INDEX_INPUT_FIRST_KEY, and the next new press
        // gives INDEX_INPUT_KEYS. The cleared state counts as touch, so the first key press after
        // the start is also a first key.
        shared->inputMode = shared->inputMode == INDEX_INPUT_TOUCH ? INDEX_INPUT_FIRST_KEY : INDEX_INPUT_KEYS;
    }
}

s32 IndexShared_GetInputMode(const IndexShared *shared)
{
    return shared->inputMode;
}

s32 IndexShared_GetGenderSeen(const IndexShared *shared, u32 species, u32 n)
{
    if (shared->progress == nullptr || n > 1) {
        Debug_AssertFailed();
        return -1;
    }
    return IndexProgress_GetGenderSeen(shared->progress, species, n);
}

s32 IndexShared_CountGendersSeen(const IndexShared *shared, u32 species)
{
    // Slot 1 answering -1 means a single gender was seen. The result is never 0, not even for a
    // species not seen, so callers have to check that separately.
    return IndexShared_GetGenderSeen(shared, species, 1) == -1 ? 1 : 2;
}

namespace {

// Shared guard for the form reads: without save progress, or with n at or past the limit, it
// reports a failed check and answers -1 without calling the reader. A limit of 4 allows n from 0
// to 3.
s32 BoundedForm(const IndexShared *shared, u32 n, u32 limit, s32 (*read)(const IndexProgress *, u32))
{
    if (shared->progress == nullptr || n >= limit) {
        Debug_AssertFailed();
        return -1;
    }
    return read(shared->progress, n);
}

} // namespace

s32 IndexShared_GetFormSeen201(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, INDEX_FORM_LIST_LENGTH, IndexProgress_GetFormSeen201);
}

s32 IndexShared_GetFormSeen386(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, 4, IndexProgress_GetFormSeen386);
}

s32 IndexShared_GetFormSeen412(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, 3, IndexProgress_GetFormSeen412);
}

s32 IndexShared_GetFormSeen413(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, 3, IndexProgress_GetFormSeen413);
}

s32 IndexShared_GetFormSeen422(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, 2, IndexProgress_GetFormSeen422);
}

s32 IndexShared_GetFormSeen423(const IndexShared *shared, u32 n)
{
    return BoundedForm(shared, n, 2, IndexProgress_GetFormSeen423);
}

u32 IndexShared_GetRecordedPersonality(const IndexShared *shared)
{
    // Answers 0 without a failed check when there is no save progress, unlike the form reads
    // above; the form lookups below do the same.
    return shared->progress != nullptr ? IndexProgress_GetRecordedPersonality(shared->progress, 0) : 0;
}

u32 IndexShared_GetFirstForm(const IndexShared *shared, u32 species)
{
    return IndexShared_GetForm(shared, species, 0);
}

u32 IndexShared_GetForm(const IndexShared *shared, u32 species, u32 n)
{
    return shared->progress != nullptr ? IndexProgress_GetSeenForm(shared->progress, species, n) : 0;
}

u32 IndexShared_CountForms(const IndexShared *shared, u32 species)
{
    return shared->progress != nullptr ? IndexProgress_GetSeenFormCount(shared->progress, species) : 0;
}

bool IndexShared_IsNationalEnabled(const IndexShared *shared)
{
    return shared->nationalEnabled != 0;
}

bool IndexShared_IsFormsViewerEnabled(const IndexShared *shared)
{
    return IndexProgress_IsFormsViewerEnabled(shared->progress) != 0;
}

bool IndexShared_HasLanguage(const IndexShared *shared, u32 language)
{
    // The viewer's unlock is tested first, so until it is enabled every language reads as absent,
    // whatever the save holds.
    if (IndexProgress_IsLanguageViewerEnabled(shared->progress) == 0) {
        return false;
    }
    // Asks about the species under the entry cursor, so the answer changes as the cursor moves; an
    // empty list asks for species 0.
    return IndexProgress_HasLanguage(shared->progress, static_cast<u32>(IndexShared_GetCurrentSpecies(shared)),
               language)
        != 0;
}
