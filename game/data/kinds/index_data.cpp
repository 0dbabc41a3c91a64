#include "game/data/kinds/index_data.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

// The index's own data files come with the creature index screens; until
// then every species reads one height, so sizes still scale by their factor.
struct IndexData {
    u32 loaded;
};

namespace {

constexpr u32 kPlainHeight = 10;

} // namespace

IndexData *IndexData_New(u32 heapId)
{
    auto *holder = static_cast<IndexData *>(Heap_AllocFromHead(heapId, sizeof(IndexData)));
    if (holder != nullptr) {
        holder->loaded = 0;
    }
    return holder;
}

void IndexData_Load(IndexData *holder, u32, u32)
{
    if (holder != nullptr) {
        holder->loaded = 1;
    }
}

void IndexData_Free(IndexData *holder)
{
    if (holder != nullptr) {
        Heap_Free(holder);
    }
}

u32 IndexData_GetHeight(const IndexData *holder, u32 species)
{
    if (holder == nullptr || holder->loaded == 0 || species > SPECIES_EGG) {
        Debug_AssertFailed();
        return 0;
    }
    return kPlainHeight;
}
