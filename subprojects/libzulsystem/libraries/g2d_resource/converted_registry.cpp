/*
 * Pairs each C-heap record with its holder's address in one fixed array per record kind, and frees
 * the record when that holder goes. Registry_Add fills the first empty entry; Release, shared by
 * the heap listener and the call for a single holder, walks all registries and frees the entries
 * its predicate accepts. The used and end fields keep that walk short, so both must change
 * together with the entries. All state is static and no lock is taken here.
 */
#include "g2d_resource/converted_registry.h"

#include "g2d_resource/resource_file.h"
#include "heap/exp_heap.h"
#include "sim/sim_assert.h"

namespace g2d {
namespace {

struct Entry {
    // Kept as a number because it is only compared, never followed.
    uintptr_t holder;  // 0 = empty
    void *record;
};

Entry sAnimBanks[G2D_ANIM_BANK_REGISTRY_SIZE];
Entry sCellBanks[G2D_CELL_BANK_REGISTRY_SIZE];
Entry sCharacterData[G2D_CHARACTER_REGISTRY_SIZE];
Entry sMultiCellBanks[G2D_MULTI_CELL_BANK_REGISTRY_SIZE];

struct Registry {
    const char *name;
    Entry *entries;
    u32 capacity;
    u32 used;  // entries in use
    u32 end;   // no entry at or past this index is in use
    bool fullReported;
    void (*release)(void *record);
};

// The rows must stay in the order of RegistryKind, which indexes this array.
Registry sRegistries[REGISTRY_KIND_COUNT] = {
    { "animation bank", sAnimBanks, G2D_ANIM_BANK_REGISTRY_SIZE, 0, 0, false,
      [](void *record) { FreeAnimBank(static_cast<AnimBank *>(record)); } },
    { "cell bank", sCellBanks, G2D_CELL_BANK_REGISTRY_SIZE, 0, 0, false,
      [](void *record) { FreeCellBank(static_cast<CellBank *>(record)); } },
    { "character data", sCharacterData, G2D_CHARACTER_REGISTRY_SIZE, 0, 0, false,
      [](void *record) { FreeCharacterData(static_cast<CharacterData *>(record)); } },
    { "multi-cell bank", sMultiCellBanks, G2D_MULTI_CELL_BANK_REGISTRY_SIZE, 0, 0, false,
      [](void *record) { FreeMultiCellBank(static_cast<MultiCellBank *>(record)); } },
};

bool sHookInstalled = false;

void InstallReleaseHook()
{
    if (!sHookInstalled) {
        ExpHeap_SetFreeListener(ResourceFile_ReleaseConverted);
        sHookInstalled = true;
    }
}

} // namespace

void Registry_Add(RegistryKind kind, void *holder, void *record)
{
    InstallReleaseHook();
    Registry &registry = sRegistries[kind];
    // Holes left by releases are refilled from the bottom, which keeps end low. A holder that is
    // already registered simply gets another entry, and Release later frees both records.
    for (u32 i = 0; i < registry.capacity; ++i) {
        Entry &entry = registry.entries[i];
        if (entry.holder == 0) {
            entry = { reinterpret_cast<uintptr_t>(holder), record };
            ++registry.used;
            // Reusing a hole leaves end alone: with end at 5, taking entry 2 keeps 5, while taking
            // entry 5 makes it 6.
            if (i >= registry.end) {
                registry.end = i + 1;
            }
            return;
        }
    }
    // Once per filling: a record that cannot be registered is never freed.
    if (!registry.fullReported) {
        registry.fullReported = true;
        SIM_DebugLog("g2d: the %s registry is full (%u entries); new records are not registered and leak\n",
            registry.name, registry.capacity);
    }
}

namespace {

template <typename Match>
void Release(Match matches)
{
    for (Registry &registry : sRegistries) {
        // Once used reaches 0 the remaining entries are all empty, so the walk stops early.
        for (u32 i = 0; i < registry.end && registry.used != 0; ++i) {
            Entry &entry = registry.entries[i];
            if (entry.holder != 0 && matches(entry.holder)) {
                registry.release(entry.record);
                entry = { 0, nullptr };
                --registry.used;
                registry.fullReported = false;
            }
        }
        // Drops empty entries off the tail: if entries 3 and 4 of 5 were released, end goes from 5
        // to 3. Holes below a live entry stay.
        while (registry.end > 0 && registry.entries[registry.end - 1].holder == 0) {
            --registry.end;
        }
    }
}

} // namespace
} // namespace g2d

// Every record whose holder lay in the freed block goes, not only the first:
// a destroyed child heap or a record holding several banks would otherwise
// leak the rest.
void ResourceFile_ReleaseConverted(const void *start, const void *end)
{
    auto low = reinterpret_cast<uintptr_t>(start);
    auto high = reinterpret_cast<uintptr_t>(end);
    // Both bounds are exclusive, so a holder exactly at start or end keeps its record.
    g2d::Release([low, high](uintptr_t holder) { return holder > low && holder < high; });
}

void ResourceFile_ReleaseHolder(const void *holder)
{
    auto address = reinterpret_cast<uintptr_t>(holder);
    g2d::Release([address](uintptr_t entry) { return entry == address; });
}

u32 ResourceFile_GetRegisteredCount()
{
    u32 count = 0;
    for (const g2d::Registry &registry : g2d::sRegistries) {
        count += registry.used;
    }
    return count;
}
