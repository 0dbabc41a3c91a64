#include "game/data/kinds/index_data.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <initializer_list>

struct IndexData {
    u32 *heights;
    u32 *weights;
    u32 playerFemale;
};

namespace {

constexpr u32 kArchiveVariant0 = 194;
constexpr u32 kArchiveVariant1 = 75;
constexpr u32 kHeightMember = 0;
constexpr u32 kWeightMember = 1;
constexpr u32 kTableBytes = INDEX_DATA_SPECIES * sizeof(u32);

u32 sVariant = 0;

u32 *LoadTable(u32 member, u32 heapId)
{
    auto *table = static_cast<u32 *>(Heap_AllocFromHead(heapId, kTableBytes));
    if (table == nullptr) {
        return nullptr;
    }
    std::memset(table, 0, kTableBytes);
    // A tree without the archive would ask the host for the cartridge.
    if (!Archive_Exists(IndexData_GetArchive())) {
        return table;
    }
    u8 bytes[kTableBytes] {};
    const u32 read = Archive_ReadMemberUpToById(bytes, IndexData_GetArchive(), member, kTableBytes);
    for (u32 i = 0; i < read / 4; ++i) {
        table[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | static_cast<u32>(bytes[4 * i + 3]) << 24;
    }
    return table;
}

u32 Entry(const IndexData *holder, const u32 *table, u32 species)
{
    if (holder == nullptr || table == nullptr || species >= INDEX_DATA_SPECIES) {
        Debug_AssertFailed();
        return 0;
    }
    return table[species];
}

} // namespace

IndexData *IndexData_New(u32 heapId)
{
    auto *holder = static_cast<IndexData *>(Heap_AllocFromHead(heapId, sizeof(IndexData)));
    if (holder != nullptr) {
        std::memset(holder, 0, sizeof(*holder));
    }
    return holder;
}

void IndexData_Load(IndexData *holder, u32 playerFemale, u32 heapId)
{
    if (holder == nullptr || holder->heights != nullptr || holder->weights != nullptr) {
        Debug_AssertFailed();
        return;
    }
    holder->playerFemale = playerFemale != 0 ? 1 : 0;
    holder->heights = LoadTable(kHeightMember, heapId);
    holder->weights = LoadTable(kWeightMember, heapId);
}

u32 IndexData_GetPlayerFemale(const IndexData *holder)
{
    return holder != nullptr ? holder->playerFemale : 0;
}

void IndexData_Unload(IndexData *holder)
{
    if (holder == nullptr) {
        return;
    }
    for (u32 **table : { &holder->heights, &holder->weights }) {
        if (*table != nullptr) {
            Heap_Free(*table);
            *table = nullptr;
        }
    }
}

void IndexData_Free(IndexData *holder)
{
    if (holder == nullptr) {
        Debug_AssertFailed();
        return;
    }
    IndexData_Unload(holder);
    Heap_Free(holder);
}

u32 IndexData_GetHeight(const IndexData *holder, u32 species)
{
    return Entry(holder, holder != nullptr ? holder->heights : nullptr, species);
}

u32 IndexData_GetWeight(const IndexData *holder, u32 species)
{
    return Entry(holder, holder != nullptr ? holder->weights : nullptr, species);
}

void IndexData_SetVariant(u32 variant)
{
    sVariant = variant != 0 ? 1 : 0;
}

u32 IndexData_GetArchive()
{
    return sVariant != 0 ? kArchiveVariant1 : kArchiveVariant0;
}
