/*
 * Checks a store that hands out memory blocks by number key from a heap of its own, carved out of
 * a parent heap. A fixed table of entries maps keys to blocks, and an entry is free while its
 * block is null, whatever key it still holds. The tests fill, search and empty that table, then
 * free the store and compare the parent heap with its state beforehand. Refused requests are
 * recognised by a null result together with a counted assert.
 */
#include "game/field_effects/kinds/keyed_block_store.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr u32 kParent = HEAP_ID_APPLICATION;
constexpr u32 kStoreHeap = 60;
constexpr u32 kArchive = 107;

class KeyedBlockStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The heaps are reset before the parent is measured, so the figures describe a parent
        // without any store.
        test::ResetGameHeaps();
        parentFree_ = Heap_GetFreeSize(kParent);
        parentBlocks_ = Heap_GetBlockCount(kParent);
    }

    // Free size and block count are compared together, since a leaked block or a store heap left
    // behind would change them. It holds only when the test has nothing else allocated from the
    // parent.
    void ExpectParentWhole()
    {
        EXPECT_FALSE(Heap_Exists(kStoreHeap));
        EXPECT_EQ(Heap_GetFreeSize(kParent), parentFree_);
        EXPECT_EQ(Heap_GetBlockCount(kParent), parentBlocks_);
    }

    test::TempDir dir_;
    test::AssertCounter asserts_;
    u32 parentFree_ = 0;
    u32 parentBlocks_ = 0;
};

TEST_F(KeyedBlockStoreTest, ANewStoreFillsItsHeaderAndOwnsItsHeap)
{
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 0x400, 8);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->parentHeapId, kParent);
    EXPECT_EQ(store->heapId, kStoreHeap);
    EXPECT_EQ(store->count, 8u);
    // The heap has to hold the table as well as the blocks: 0x400 + 16 * 8 + 32 = 1184 bytes for
    // eight entries of 16 bytes.
    EXPECT_EQ(store->heapSize, 0x400u + 16 * 8 + 32);
    EXPECT_EQ(store->tableSize, 16u * 8);
    EXPECT_TRUE(Heap_Exists(kStoreHeap));
    for (u32 n = 0; n < store->count; n++) {
        EXPECT_EQ(store->entries[n].block, nullptr);
    }
    KeyedBlockStore_Free(store);
    ExpectParentWhole();
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(KeyedBlockStoreTest, DuplicateKeysActOnTheFirstInTableOrder)
{
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 0x400, 4);
    ASSERT_NE(store, nullptr);
    // Key 3 takes entry 0, so the two blocks of key 7 land in entries 1 and 2. Freeing key 7 once
    // clears entry 1, and the search then goes on to entry 2.
    void *other = KeyedBlockStore_Alloc(store, 3, 16, 0);
    void *first = KeyedBlockStore_Alloc(store, 7, 16, 0);
    void *second = KeyedBlockStore_Alloc(store, 7, 16, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(KeyedBlockStore_Get(store, 7), first);
    KeyedBlockStore_FreeBlock(store, 7);
    EXPECT_EQ(store->entries[1].block, nullptr);
    EXPECT_TRUE(KeyedBlockStore_Has(store, 7));
    EXPECT_EQ(KeyedBlockStore_Get(store, 7), second);
    KeyedBlockStore_FreeBlock(store, 7);
    EXPECT_FALSE(KeyedBlockStore_Has(store, 7));
    EXPECT_EQ(KeyedBlockStore_Get(store, 3), other);
    EXPECT_EQ(asserts_.count(), 0);
    KeyedBlockStore_Free(store);
    ExpectParentWhole();
}

TEST_F(KeyedBlockStoreTest, AFreedEntryIsReusedBeforeAnyLaterFreeOne)
{
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 0x400, 4);
    ASSERT_NE(store, nullptr);
    KeyedBlockStore_Alloc(store, 10, 8, 0);
    KeyedBlockStore_Alloc(store, 11, 8, 0);
    KeyedBlockStore_Alloc(store, 12, 8, 0);
    KeyedBlockStore_FreeBlock(store, 11);
    // The freed entry keeps its old key, but a free entry never matches.
    EXPECT_FALSE(KeyedBlockStore_Has(store, 11));
    // Entries 1 and 3 are both free here; the lower one is taken and its old key 11 is
    // overwritten.
    void *block = KeyedBlockStore_Alloc(store, 20, 8, 0);
    EXPECT_EQ(store->entries[1].block, block);
    EXPECT_EQ(store->entries[1].key, 20u);
    EXPECT_EQ(store->entries[3].block, nullptr);
    KeyedBlockStore_Free(store);
    ExpectParentWhole();
}

TEST_F(KeyedBlockStoreTest, AStoreOf32HoldsThirtyTwoAndFreeingOneMakesRoom)
{
    // Gives 48 bytes for each 16-byte block, leaving 32 for the heap's own bookkeeping, so that
    // the table fills up before the heap does.
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 32 * 48, 32);
    ASSERT_NE(store, nullptr);
    for (u32 key = 0; key < 32; key++) {
        ASSERT_NE(KeyedBlockStore_Alloc(store, key, 16, key & 1), nullptr) << key;
    }
    EXPECT_EQ(asserts_.count(), 0);
    EXPECT_EQ(KeyedBlockStore_Alloc(store, 99, 16, 0), nullptr);
    EXPECT_EQ(asserts_.count(), 1);
    KeyedBlockStore_FreeBlock(store, 17);
    EXPECT_NE(KeyedBlockStore_Alloc(store, 99, 16, 0), nullptr);
    KeyedBlockStore_Free(store);
    ExpectParentWhole();
}

// Each refused request gives null (reported) and changes no entry and no
// block of the store's heap.
struct RefusedCase {
    const char *name;
    void *(*run)(KeyedBlockStore *store);
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyedBlockStoreRefusedTest : public KeyedBlockStoreTest, public testing::WithParamInterface<RefusedCase> { };

TEST_P(KeyedBlockStoreRefusedTest, GivesNullAndFreesNothing)
{
    // Two entries, both taken below, so the table is full when a case starts.
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 0x200, 2);
    ASSERT_NE(store, nullptr);
    void *a = KeyedBlockStore_Alloc(store, 1, 32, 0);
    void *b = KeyedBlockStore_Alloc(store, 2, 32, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Marks the block so that the check of its last byte, index 31, notices if a refused request
    // overwrote it.
    std::memset(a, 0xA5, 32);
    u32 blocks = Heap_GetBlockCount(kStoreHeap);
    u32 free = Heap_GetFreeSize(kStoreHeap);
    asserts_.reset();

    EXPECT_EQ(GetParam().run(store), nullptr);
    // At least one, because a single refusal may be reported by the heap as well as by the store.
    EXPECT_GE(asserts_.count(), 1);
    EXPECT_EQ(Heap_GetBlockCount(kStoreHeap), blocks);
    EXPECT_EQ(Heap_GetFreeSize(kStoreHeap), free);
    EXPECT_EQ(KeyedBlockStore_Get(store, 1), a);
    EXPECT_EQ(KeyedBlockStore_Get(store, 2), b);
    EXPECT_EQ(static_cast<u8 *>(a)[31], 0xA5);
    KeyedBlockStore_Free(store);
    ExpectParentWhole();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyedBlockStoreRefusedTest,
    testing::Values(RefusedCase { "AllocIntoAFullTable", [](KeyedBlockStore *s) { return KeyedBlockStore_Alloc(s, 3, 8, 0); } },
        RefusedCase { "GetOfAMissingKey", [](KeyedBlockStore *s) { return KeyedBlockStore_Get(s, 3); } },
        RefusedCase { "FreeOfAMissingKey",
            [](KeyedBlockStore *s) {
                // Freeing returns nothing, so null is supplied for the common check; this case is
                // really judged by the assert count and the unchanged heap.
                KeyedBlockStore_FreeBlock(s, 3);
                return static_cast<void *>(nullptr);
            } },
        RefusedCase { "AllocMoreThanTheHeapHolds",
            [](KeyedBlockStore *s) {
                // Makes an entry free first, otherwise the request would be refused for the full
                // table and never reach the heap.
                KeyedBlockStore_FreeBlock(s, 2);
                void *block = KeyedBlockStore_Alloc(s, 2, 0x100000, 0);
                // Put b back so the common checks hold.
                KeyedBlockStore_Alloc(s, 2, 32, 0);
                // The common checks compare addresses, so the replacement of 32 bytes has to land
                // exactly where b was.
                return block;
            } }),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(KeyedBlockStoreTest, LoadMemberReadsTheMemberIntoABlockOfItsSize)
{
    test::WriteGameArchive(kArchive, { { 1, 2, 3, 4, 5, 6, 7, 8 }, { 9, 9, 9, 9 } });
    ArchiveHandle *archive = Archive_Open(kArchive, kParent);
    ASSERT_NE(archive, nullptr);
    // Measured again after the archive is opened, because its handle comes from the same parent
    // and the fixture's figures no longer apply.
    u32 parentBlocks = Heap_GetBlockCount(kParent);
    u32 parentFree = Heap_GetFreeSize(kParent);
    KeyedBlockStore *store = KeyedBlockStore_New(kParent, kStoreHeap, 0x100, 2);
    ASSERT_NE(store, nullptr);

    auto *block = static_cast<u8 *>(KeyedBlockStore_LoadMember(store, 40, archive, 0, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[7], 8);
    EXPECT_GE(Heap_GetBlockSize(block), 8u);
    EXPECT_EQ(KeyedBlockStore_Get(store, 40), block);
    EXPECT_EQ(asserts_.count(), 0);

    // A member the archive lacks leaves the entry free.
    u32 blocks = Heap_GetBlockCount(kStoreHeap);
    // The archive has members 0 and 1, so member 5 does not exist.
    EXPECT_EQ(KeyedBlockStore_LoadMember(store, 41, archive, 5, 0), nullptr);
    EXPECT_GE(asserts_.count(), 1);
    EXPECT_EQ(Heap_GetBlockCount(kStoreHeap), blocks);
    EXPECT_FALSE(KeyedBlockStore_Has(store, 41));
    EXPECT_EQ(store->entries[1].block, nullptr);

    // The archive stays open until the parent is compared, as the figures were taken with its
    // handle allocated.
    KeyedBlockStore_Free(store);
    EXPECT_EQ(Heap_GetBlockCount(kParent), parentBlocks);
    EXPECT_EQ(Heap_GetFreeSize(kParent), parentFree);
    Archive_Close(archive);
}

TEST_F(KeyedBlockStoreTest, AStoreThatCannotBeMadeGivesNullAndLeavesTheParentWhole)
{
    // Almost 2 GB, more than the parent can give, so it is the creation of the heap that fails.
    EXPECT_EQ(KeyedBlockStore_New(kParent, kStoreHeap, 0x7FFFFF00, 4), nullptr);
    EXPECT_GE(asserts_.count(), 1);
    ExpectParentWhole();
    asserts_.reset();
    // In 32 bits the table size 16 * 0xFFFFFFFF wraps to 0xFFFFFFF0, and adding 0x100 + 32 wraps
    // again to 0x110, which would pass for a small heap. The count therefore has to be refused
    // before the sum is used, with exactly one report.
    EXPECT_EQ(KeyedBlockStore_New(kParent, kStoreHeap, 0x100, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(asserts_.count(), 1);
    ExpectParentWhole();
    // A heap id already taken.
    ASSERT_NE(Heap_Create(kParent, kStoreHeap, 0x100), 0);
    asserts_.reset();
    EXPECT_EQ(KeyedBlockStore_New(kParent, kStoreHeap, 0x100, 4), nullptr);
    EXPECT_GE(asserts_.count(), 1);
    // This heap belongs to the test, not to the refused store, and must be gone before the parent
    // is checked.
    Heap_Destroy(kStoreHeap);
    ExpectParentWhole();
}

} // namespace
