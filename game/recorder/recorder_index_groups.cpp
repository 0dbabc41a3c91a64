/*
 * Answers which species of an index group the player has seen, either as a yes or no or as a heap
 * list. Both queries pass a callback to one walk, which loads the order list, visits the group's
 * positions and frees the list again. A null save, a bad group or an unavailable list means no
 * visits, so both queries then report nothing seen.
 */
#include "game/recorder/recorder_index_groups.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_order_groups.h"
#include "game/system/records/index_progress.h"

namespace {


constexpr u16 kLastSpecies = 493;

// Calls seen(species) for each seen species of the group in index order
// until it returns false.
template <typename Visit>
void ForEachSeen(SaveData *save, u32 group, u32 heapId, Visit visit)
{
    if (save == nullptr || group >= RECORDER_SPECIES_GROUPS) {
        return;
    }
    const IndexProgress *progress = SaveData_GetIndexProgress(save);
    u32 count = 0;
    u16 *order = RecorderApp_LoadIndexData(heapId, 0, &count);
    if (order == nullptr) {
        return;
    }
    const IndexOrderGroup range = kIndexOrderGroups[group];
    // The table's range may run past a short list: for positions 100 to 150 and 120 entries, the
    // walk stops after 119.
    const u32 end = range.end < count ? range.end : count;
    for (u32 i = range.begin; i < end; i++) {
        // An id past the last species names no creature: never offered.
        if (order[i] == 0 || order[i] > kLastSpecies) {
            continue;
        }
        // An unseen species never reaches the callback and the walk goes on; only a false answer
        // ends it.
        if (IndexProgress_IsSeen(progress, order[i]) && !visit(order[i])) {
            break;
        }
    }
    Heap_Free(order);
}

} // namespace

RecorderSpeciesGroup RecorderApp_GetSpeciesGroup(u32 group)
{
    if (group >= RECORDER_SPECIES_GROUPS) {
        return { 0, 0 };
    }
    return { kIndexOrderGroups[group].begin, kIndexOrderGroups[group].end };
}

u16 *RecorderApp_LoadIndexData(u32 heapId, u32, u32 *count)
{
    *count = 0;
    if (!Archive_Exists(RECORDER_INDEX_ARCHIVE)
        || Archive_GetMemberCountById(RECORDER_INDEX_ARCHIVE) <= RECORDER_INDEX_ORDER_MEMBER) {
        return nullptr;
    }
    const u32 size = Archive_GetMemberSizeById(RECORDER_INDEX_ARCHIVE, RECORDER_INDEX_ORDER_MEMBER);
    // Below two bytes there is no whole entry; an odd trailing byte is dropped by the division, so
    // 7 bytes give 3 entries.
    if (size < sizeof(u16)) {
        return nullptr;
    }
    auto *order = static_cast<u16 *>(Archive_LoadMemberById(RECORDER_INDEX_ARCHIVE, RECORDER_INDEX_ORDER_MEMBER, heapId));
    if (order != nullptr) {
        *count = size / sizeof(u16);
    }
    return order;
}

bool RecorderApp_GroupHasSeenSpecies(SaveData *save, u32 group, u32 heapId)
{
    bool seen = false;
    ForEachSeen(save, group, heapId, [&](u16) {
        seen = true;
        // One hit settles the answer, so the walk stops here.
        return false;
    });
    return seen;
}

u16 *RecorderApp_LoadSeenSpeciesOfGroup(SaveData *save, u32 group, u32 heapId, u32 *count)
{
    *count = 0;
    const RecorderSpeciesGroup range = RecorderApp_GetSpeciesGroup(group);
    if (range.end <= range.begin) {
        return nullptr;
    }
    // Room for the whole range: each position is visited at most once, so the writes below cannot
    // overrun it. The caller frees the result.
    auto *species = static_cast<u16 *>(Heap_AllocFromHead(heapId, (range.end - range.begin) * sizeof(u16)));
    if (species == nullptr) {
        return nullptr;
    }
    u32 seen = 0;
    ForEachSeen(save, group, heapId, [&](u16 id) {
        species[seen++] = id;
        return true;
    });
    if (seen == 0) {
        Heap_Free(species);
        return nullptr;
    }
    *count = seen;
    return species;
}
