/*
 * Checks a collection of three id-keyed entries mainly through the heap blocks that exist after
 * each add, remove, replace and free. The fixture resets the heaps, creates the collection and
 * only then counts blocks, so the baseline includes the collection's own allocations. Tests hand
 * over 32-byte filled blocks or a loaded file and compare later counts with a count taken earlier.
 * An accepted block belongs to the collection, while a refused one stays with its caller.
 */
#include "game/graphics/sprites/resource_collection.h"

#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

void *Block(u8 fill)
{
    void *block = Heap_AllocFromHead(kHeap, 32);
    std::memset(block, fill, 32);
    return block;
}

class ResourceCollections : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        collection = ResourceCollection_New(3, kHeap);
        baseBlocks = Heap_GetBlockCount(kHeap);
    }

    ResourceCollection *collection = nullptr;
    u32 baseBlocks = 0;
};

TEST_F(ResourceCollections, EntriesAreFoundByIdAndFreedWithTheirData)
{
    ResourceCollectionEntry *a = ResourceCollection_AddData(collection, Block(1), 10);
    ResourceCollectionEntry *b = ResourceCollection_AddData(collection, Block(2), 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(collection->count, 2u);
    EXPECT_EQ(ResourceCollection_Find(collection, 20), b);
    EXPECT_EQ(ResourceCollection_GetId(b), 20);
    EXPECT_EQ(static_cast<u8 *>(ResourceCollection_GetData(b))[31], 2);
    EXPECT_EQ(ResourceCollection_IsIdUnused(collection, 30), 1);
    EXPECT_EQ(ResourceCollection_IsIdUnused(collection, 10), 0);

    ResourceCollection_Remove(collection, a);
    EXPECT_EQ(ResourceCollection_Find(collection, 10), nullptr);
    EXPECT_EQ(collection->count, 1u);
    // Two data blocks were handed over and removing the entry freed one of them, so a single block
    // remains above the baseline.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks + 1);
    // The lowest free entry is taken next: the one just freed.
    EXPECT_EQ(ResourceCollection_AddData(collection, Block(3), 30), a);

    // Replacing the data frees the block held before: the count falls from baseBlocks + 2 to
    // baseBlocks + 1, while the entry keeps its id and can still be found.
    ResourceCollection_SetData(b, nullptr);
    EXPECT_EQ(ResourceCollection_Find(collection, 20), b);
    EXPECT_EQ(ResourceCollection_GetData(b), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks + 1);
    ResourceCollection_SetData(b, Block(4));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks + 2);

    ResourceCollection_Free(collection);
    // The count ends below the baseline because the collection's own two blocks, counted in SetUp,
    // go together with both remaining data blocks.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks - 2);
}

TEST_F(ResourceCollections, AFullCollectionOrATakenIdRefusesAndWritesNothing)
{
    test::AssertCounter asserts;
    for (s32 id : { 1, 2, 3 }) {
        ASSERT_NE(ResourceCollection_AddData(collection, Block(static_cast<u8>(id)), id), nullptr);
    }
    ResourceCollectionEntry before[3];
    std::memcpy(before, collection->entries, sizeof before);
    struct Case {
        s32 id;
        bool full;
    };
    // The three reasons for a refusal: no entry left, an id already in use, and the value that
    // marks a free entry.
    const Case cases[] = { { 4, true }, { 2, false }, { RESOURCE_COLLECTION_FREE_ID, false } };
    for (const Case &c : cases) {
        // Id 3 gives up its entry first, so the refusal can only come from the id and not from a
        // lack of room. The snapshot is taken again because the removal changed the entries.
        if (!c.full) {
            ResourceCollection_Remove(collection, ResourceCollection_Find(collection, 3));
            std::memcpy(before, collection->entries, sizeof before);
        }
        void *data = Block(9);
        asserts.reset();
        EXPECT_EQ(ResourceCollection_AddData(collection, data, c.id), nullptr) << c.id;
        EXPECT_EQ(asserts.count(), 1) << c.id;
        EXPECT_EQ(std::memcmp(before, collection->entries, sizeof before), 0) << c.id;
        Heap_Free(data);  // still the caller's
        // Filling the entry again makes the collection full for the next case and for the final
        // count of 3.
        if (!c.full) {
            ASSERT_NE(ResourceCollection_AddData(collection, Block(3), 3), nullptr);
        }
    }
    EXPECT_EQ(collection->count, 3u);
}

TEST_F(ResourceCollections, FilesAreLoadedWhole)
{
    test::TempDir dir;
    test::AssertCounter asserts;
    test::WriteFile("texture.bin", std::string(100, 't'));
    ResourceCollectionEntry *entry = ResourceCollection_AddFile(collection, "texture.bin", 5, kHeap);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::memcmp(ResourceCollection_GetData(entry), std::string(100, 't').data(), 100), 0);
    u32 blocks = Heap_GetBlockCount(kHeap);
    EXPECT_EQ(ResourceCollection_AddFile(collection, "texture.bin", 5, kHeap), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "a refused file is freed again";
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
