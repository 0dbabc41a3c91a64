/*
 * Checks the game's heaps, which are named by id: base heaps made from templates, child heaps
 * carved out of a parent, and the blocks handed out from either end. A small header before each
 * block names its heap, which is how a free finds its way back from the pointer alone. Free sizes
 * and block counts are compared before and after a step to show that refusals and bad frees leave
 * a heap as it was. The heaps and the fatal error hooks are shared state, so the fixture rebuilds
 * the heaps before a test and unhooks after it.
 */
#include "game/system/memory/heap.h"

#include "game/system/frame/fatal_error_hooks.h"
#include "heap/allocator.h"
#include "heap/exp_heap.h"
#include "support/assert_counter.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Counts calls of the fatal screen hook installed by LinkUp.
int sFatalScreens;

struct HeapTest : testing::Test {
    void SetUp() override
    {
        test::ResetGameHeaps();
        sFatalScreens = 0;
    }
    void TearDown() override { FatalError_SetHooks(nullptr); }
    // Installs hooks under which a failed plain allocation raises the fatal screen; without them
    // it just returns null. The hooks are static because their address is handed over and has to
    // stay good after this returns.
    static void LinkUp()
    {
        static const FatalErrorHooks hooks = { [] { return true; }, [] { sFatalScreens++; } };
        FatalError_SetHooks(&hooks);
    }
};

// The whole-block overhead of one child heap in its parent.
constexpr u32 kChildOverhead = EXPHEAP_BLOCK_HEADER_SIZE;

TEST_F(HeapTest, BaseHeapsHaveTheirSizes)
{
    for (u32 id : { HEAP_ID_SYSTEM, HEAP_ID_SAVE, HEAP_ID_APPLICATION }) {
        u32 size = Heap_HostSize(kBaseHeapTemplates[id].size);
        // The expanded heap's own head and first block header come off the top.
        EXPECT_EQ(Heap_GetFreeSize(id), size - 112 - EXPHEAP_BLOCK_HEADER_SIZE) << id;
    }
    EXPECT_EQ(Heap_HostSize(2207744), 2 * 2207744u);
    // 32 bytes (64 here) cannot hold an expanded heap: id 2 has none.
    EXPECT_FALSE(Heap_Exists(HEAP_ID_SMALL));
    // An id without a heap gives null instead of falling back to another heap.
    EXPECT_EQ(Heap_AllocFromHead(HEAP_ID_SMALL, 4), nullptr);
    EXPECT_FALSE(Heap_Exists(HEAP_ID_BASE_COUNT));
}

TEST_F(HeapTest, TheHeaderNamesTheHeapSoFreeNeedsOnlyThePointer)
{
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    auto *block = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_APPLICATION, 100));
    ASSERT_NE(block, nullptr);
    // The heap id is the byte four before the block. Other tests here read or overwrite it at the
    // same place.
    EXPECT_EQ(block[-4], HEAP_ID_APPLICATION);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % HEAP_BLOCK_ALIGNMENT, 0u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), 1u);
    auto *tail = static_cast<u8 *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, 100));
    EXPECT_GT(tail, block);
    // The expanded heap's own block begins at the game's header, so the pointer is moved back by
    // that header before asking for its direction.
    EXPECT_EQ(ExpHeap_GetBlockDirection(tail - HEAP_BLOCK_HEADER_SIZE), EXPHEAP_DIRECTION_TAIL);
    Heap_Free(block);
    Heap_Free(tail);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), 0u);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
}

TEST_F(HeapTest, ChildHeapsComeFromTheParentAndGoBack)
{
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 116, 0x28000), 1);
    // A child costs its parent the child's host size plus one block header, since the whole child
    // is a single block there.
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before - Heap_HostSize(0x28000) - kChildOverhead);
    void *block = Heap_AllocFromHead(116, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<u8 *>(block)[-4], 116);
    Heap_Free(block);
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 116, 0x1000), 0); // id taken
    Heap_Destroy(116);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
    // Once the heap is destroyed its id leads nowhere, until the id is used again below.
    EXPECT_EQ(Heap_AllocFromHead(116, 4), nullptr);
    EXPECT_EQ(Heap_CreateAtEnd(HEAP_ID_APPLICATION, 116, 0x28000), 1);
    void *fromTail = Heap_AllocFromHead(116, 4);
    void *fromHead = Heap_AllocFromHead(HEAP_ID_APPLICATION, 4);
    // CreateAtEnd puts the child at the top of its parent, so a block from the child's head still
    // lies above one from the parent's head.
    EXPECT_GT(fromTail, fromHead);
}

TEST_F(HeapTest, TwentyFourChildHeapsAtMost)
{
    // Takes ids 50 to 73, which uses up the 24 child slots.
    for (u32 i = 0; i < HEAP_MAX_CHILD_HEAPS; i++) {
        ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 50 + i, 0x100), 1) << i;
    }
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    EXPECT_EQ(Heap_FindFreeSlot(), -1);
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 100, 0x100), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
    // A slot is not tied to an id: the one that 60 gives up serves 100.
    Heap_Destroy(60);
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 100, 0x100), 1);
}

TEST_F(HeapTest, FailedChildCreationGivesBackWhatItTook)
{
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    // 32 bytes (64 here) hold no expanded heap, though the parent had them.
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 90, 32), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
    EXPECT_FALSE(Heap_Exists(90));
    // A size the parent cannot meet is refused too, with nothing taken from it.
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 90, 0x7FFFFFFF), 0);
    EXPECT_EQ(Heap_Create(HEAP_ID_SMALL, 90, 0x100), 0); // parent without a heap
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
}

TEST_F(HeapTest, IdsOutsideTheMapAreRefused)
{
    // The highest usable id is 122, created at the end of the test, so 123 is the first one past
    // the map. Such an id is refused as a child and as a parent, and destroying it does nothing.
    for (u32 id : { 123u, 200u, 255u, 0xFFFFFFFFu }) {
        EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, id, 0x100), 0) << id;
        EXPECT_EQ(Heap_Create(id, 60, 0x100), 0) << id;
        Heap_Destroy(id);
        EXPECT_EQ(Heap_AllocFromHead(id, 4), nullptr) << id;
        EXPECT_EQ(Heap_GetFreeSize(id), 0u) << id;
        // Cleared first, so that a null ops afterwards shows that the allocator was not bound.
        Allocator allocator = {};
        Heap_InitAllocator(&allocator, id, 4);
        EXPECT_EQ(allocator.ops, nullptr);
    }
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, 122, 0x100), 1);
}

TEST_F(HeapTest, FailurePolicyIsNullOrTheFatalScreenWhileLinked)
{
    EXPECT_EQ(Heap_AllocFromHead(HEAP_ID_SYSTEM, 0x10000000), nullptr);
    EXPECT_EQ(sFatalScreens, 0);
    LinkUp();
    // Two failures of different kinds follow, a size too large and an id without a heap. Each
    // raises the screen once and still returns null, which makes the count 2.
    EXPECT_EQ(Heap_AllocFromTail(HEAP_ID_SYSTEM, 0x10000000), nullptr);
    EXPECT_EQ(Heap_AllocFromHead(77, 4), nullptr);
    EXPECT_EQ(sFatalScreens, 2);
    EXPECT_NE(Heap_AllocFromHead(HEAP_ID_SYSTEM, 4), nullptr);
    EXPECT_EQ(sFatalScreens, 2);
}

TEST_F(HeapTest, ATriedAllocationFailsQuietlyEvenWhileLinked)
{
    LinkUp();
    EXPECT_EQ(Heap_TryAllocFromHead(HEAP_ID_SYSTEM, 0x10000000), nullptr);
    EXPECT_EQ(Heap_TryAllocFromTail(HEAP_ID_SYSTEM, 0x10000000), nullptr);
    EXPECT_EQ(Heap_TryAllocFromHead(77, 4), nullptr);
    EXPECT_EQ(sFatalScreens, 0);
    // A block it does give is counted and freed as any other.
    void *head = Heap_TryAllocFromHead(HEAP_ID_SYSTEM, 64);
    void *tail = Heap_TryAllocFromTail(HEAP_ID_SYSTEM, 64);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    EXPECT_LT(head, tail);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 2u);
    Heap_Free(head);
    // A tried block carries the same header, so both ways of freeing accept it.
    Heap_FreeToHeap(HEAP_ID_SYSTEM, tail);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 0u);
}

TEST_F(HeapTest, BadFreesChangeNothing)
{
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 70, 0x1000), 1);
    void *block = Heap_AllocFromHead(70, 32);
    u32 freeBefore = Heap_GetFreeSize(70);
    // The named heap and the one in the block's header differ, so the block stays allocated in
    // heap 70.
    Heap_FreeToHeap(HEAP_ID_APPLICATION, block); // another heap's block
    EXPECT_EQ(Heap_GetFreeSize(70), freeBefore);
    EXPECT_EQ(Heap_GetBlockCount(70), 1u);
    Heap_FreeToHeap(70, block);
    EXPECT_EQ(Heap_GetBlockCount(70), 0u);
    u32 freeAfter = Heap_GetFreeSize(70);
    Heap_Free(block); // a second free
    EXPECT_EQ(Heap_GetFreeSize(70), freeAfter);
    Heap_Free(nullptr);

    void *other = Heap_AllocFromHead(HEAP_ID_SYSTEM, 8);
    // The id 200 lies past the map, so the free finds no heap and has to do nothing.
    static_cast<u8 *>(other)[-4] = 200; // a header naming no heap
    Heap_Free(other);
    // With its true id back the block can be freed, which brings the count to 0.
    static_cast<u8 *>(other)[-4] = HEAP_ID_SYSTEM;
    Heap_Free(other);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 0u);
}

TEST_F(HeapTest, ShrinkGivesBackTheTail)
{
    void *block = Heap_AllocFromHead(HEAP_ID_APPLICATION, 4096);
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    // Growing is not possible this way: a size above the present 4096 leaves the block as it is.
    Heap_ShrinkBlock(block, 8192);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
    // The block keeps its first 1024 bytes, and the heap gains exactly 4096 - 1024 = 3072, with no
    // further header taken out of the tail.
    Heap_ShrinkBlock(block, 1024);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before + 3072);
}

TEST_F(HeapTest, AllocatorsBindToTheHeapBehindAnId)
{
    // Left uncleared on purpose of the check: the init alone has to make it usable.
    Allocator allocator;
    Heap_InitAllocator(&allocator, HEAP_ID_APPLICATION, 4);
    u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    void *block = Allocator_Alloc(&allocator, 40);
    ASSERT_NE(block, nullptr);
    // The alignment asked for is 4, yet the block comes out aligned to 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_LT(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
    Allocator_Free(&allocator, block);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
}

// Leaves a stack frame full of the pattern below the caller, where the next call's
// locals will lie.
[[gnu::noinline]] void DirtyTheStack(u8 pattern)
{
    // Volatile, so that the writes are really made although nothing reads the array.
    volatile u8 junk[8192];
    for (u32 i = 0; i < sizeof junk; i++) {
        junk[i] = pattern;
    }
}

// Makes both calls from one frame, so the second call's locals fall on the bytes that the first
// has just filled. Inlining would undo that layout.
[[gnu::noinline]] u32 StartOffsetOverDirtyStack(u8 pattern)
{
    DirtyTheStack(pattern);
    return Heap_CalcStartOffset();
}

TEST_F(HeapTest, StartOffsetIsDefinedAndSmall)
{
    u32 offset = Heap_CalcStartOffset();
    EXPECT_EQ(offset % 4, 0u);
    EXPECT_LE(offset, 256u);
    // The same value twice in a row: the offset must not vary from call to call.
    EXPECT_EQ(Heap_CalcStartOffset(), offset);
    // The digest service leaves its buffer as it was: a cleared buffer gives 0
    // whatever the stack held before.
    for (u8 pattern : { 0x00, 0x01, 0x5A, 0xFF }) {
        EXPECT_EQ(StartOffsetOverDirtyStack(pattern), 0u) << int(pattern);
    }
}

TEST_F(HeapTest, TheFatalScreensSingleHeapSetUp)
{
    // One base heap of 131072 bytes replaces the usual set, so heap 0 exists afterwards and heap 3
    // does not.
    const HeapTemplate single[] = { { 131072, 0 } };
    Heap_InitSystem(single, 1, 1, 0);
    EXPECT_TRUE(Heap_Exists(0));
    EXPECT_FALSE(Heap_Exists(3));
    // 25 ids exist: 1 base + 24 children.
    EXPECT_EQ(Heap_Create(0, 24, 0x100), 1);
    // With ids 0 to 24 in the map, 24 is the last that a child can take and 25 is refused.
    EXPECT_EQ(Heap_Create(0, 25, 0x100), 0);
    test::ResetGameHeaps();
    EXPECT_TRUE(Heap_Exists(HEAP_ID_APPLICATION));
}

// After the fatal screen's switch the old heaps' blocks are left as they
// are until the reset: freeing one changes nothing, reports nothing, and
// the new heap 0 never hands out memory inside it.
TEST_F(HeapTest, AfterTheFatalSwitchAFreeOfAnOldBlockIsIgnored)
{
    // Runs in a forked process, so the switch to the fatal screen's heap does not reach the later
    // tests. The exit code tells what went wrong: 10 for a failed set-up, 1 for a changed heap, 2
    // for overlapping memory, 3 for overwritten bytes and 4 for a reported assert.
    test::ChildResult child = test::ForkRun([] {
        constexpr u32 kSize = 4096;
        auto *old = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, kSize));
        if (old == nullptr || Heap_Create(HEAP_ID_APPLICATION, 70, 0x1000) != 1) {
            return 10;
        }
        void *oldChild = Heap_AllocFromHead(70, 64);
        std::memset(old, 0x5A, kSize);
        Heap_InitFatalScreenHeap();
        // Taken after the switch, so it is the new heap's free size that the old frees must not
        // change.
        const u32 freeSize = Heap_GetFreeSize(HEAP_ID_SYSTEM);
        int reported = 0;
        {
            // The scope limits the count to the asserts raised by the three frees.
            test::AssertCounter asserts;
            Heap_Free(old);
            Heap_Free(oldChild);
            Heap_FreeToHeap(HEAP_ID_SYSTEM, old);
            reported = asserts.count();
        }
        if (Heap_GetFreeSize(HEAP_ID_SYSTEM) != freeSize || Heap_GetBlockCount(HEAP_ID_SYSTEM) != 0) {
            return 1;
        }
        // Takes blocks until the new heap is exhausted, so that the overlap check covers what it
        // can hand out at this size. Two ranges overlap when each begins before the other ends.
        while (auto *block = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, kSize))) {
            if (block < old + kSize && block + kSize > old) {
                return 2;
            }
        }
        for (u32 i = 0; i < kSize; i++) {
            // A free that linked the old block into a list, or a new block header placed in it,
            // would break the pattern.
            if (old[i] != 0x5A) {
                return 3;
            }
        }
        return reported == 0 ? 0 : 4;
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
