/*
 * Checks how arenas hand out memory from their low and high ends, what bounds they start with, and
 * when those bounds are laid again. The arenas are global to the process, so the fixture puts them
 * back before each test and a test may leave them moved. Tests read the bounds, allocate, then
 * compare the bounds again, since an arena's state here is just its two ends.
 */
#include "os/os_arena.h"

#include "reg/reg_memory.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct OsArenaTest : testing::Test {
    void SetUp() override
    {
        // The order matters: the reset gives each arena its first bounds again, and the extended
        // main arena is emptied afterwards, because a later reset could undo the null ends that
        // the tests rely on.
        OS_InitArena();
        for (u32 id = 0; id < OS_ARENA_COUNT; id++) {
            OS_ResetArena(id);
        }
        OS_SetArenaLo(OS_ARENA_MAINEX, nullptr);
        OS_SetArenaHi(OS_ARENA_MAINEX, nullptr);
    }
};

TEST_F(OsArenaTest, DefaultBounds)
{
    // Subtracts the ends as integers, so an arena whose ends are both null gives 0 instead of
    // needing pointers into one array.
    auto size = [](u32 id) {
        return reinterpret_cast<uintptr_t>(OS_GetArenaHi(id)) - reinterpret_cast<uintptr_t>(OS_GetArenaLo(id));
    };
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAIN), MainMemoryImage + 0xE3E0);
    EXPECT_EQ(size(OS_ARENA_MAIN), 8068128u);
    EXPECT_EQ(size(OS_ARENA_MAIN_SUBPRIV), 258048u);
    EXPECT_EQ(size(OS_ARENA_SHARED), 1664u);
    EXPECT_EQ(size(OS_ARENA_WRAM_MAIN), 0u);
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAINEX), nullptr);
    EXPECT_EQ(OS_GetArenaHi(OS_ARENA_ITCM), nullptr);
    EXPECT_EQ(OS_GetInitArenaHi(OS_ARENA_WRAM_SUBPRIV), static_cast<u8 *>(OS_GetInitArenaLo(OS_ARENA_WRAM_SUBPRIV)) + 65536);
    EXPECT_EQ(OS_GetInitArenaLo(9), nullptr);
    EXPECT_EQ(OS_GetArenaLo(9), nullptr);
    EXPECT_EQ(OS_GetConsoleType() & 3, 1u);
}

TEST_F(OsArenaTest, LowEndAllocationsAdvanceByAlignedSize)
{
    auto *first = static_cast<u8 *>(OS_AllocFromArenaLo(OS_ARENA_MAIN, 10, 4));
    auto *second = static_cast<u8 *>(OS_AllocFromArenaLo(OS_ARENA_MAIN, 10, 4));
    // The low end is rounded up before a block is placed, not after. The first block ends at
    // offset 10, the second starts at 12, and the bound then stays at the unrounded second + 10.
    EXPECT_EQ(second - first, 12);
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAIN), second + 10);
    auto *aligned = static_cast<u8 *>(OS_AllocFromArenaLo(OS_ARENA_MAIN, 1, 32));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 32, 0u);
}

TEST_F(OsArenaTest, HighEndAllocationsMoveDown)
{
    u8 *hi = static_cast<u8 *>(OS_GetArenaHi(OS_ARENA_SHARED));
    auto *block = static_cast<u8 *>(OS_AllocFromArenaHi(OS_ARENA_SHARED, 100, 32));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    // Rounding goes downwards here, so the block may end below the old bound. With a bound at a
    // multiple of 32, 100 bytes take 128.
    EXPECT_LE(block + 100, hi);
    EXPECT_EQ(OS_GetArenaHi(OS_ARENA_SHARED), block);
}

TEST_F(OsArenaTest, FullOrEmptyArenasRefuseAndChangeNothing)
{
    EXPECT_EQ(OS_AllocFromArenaHi(OS_ARENA_MAINEX, 16, 4), nullptr);
    EXPECT_EQ(OS_AllocFromArenaLo(OS_ARENA_MAINEX, 16, 4), nullptr);
    void *lo = OS_GetArenaLo(OS_ARENA_SHARED);
    void *hi = OS_GetArenaHi(OS_ARENA_SHARED);
    EXPECT_EQ(OS_AllocFromArenaLo(OS_ARENA_SHARED, 1665, 4), nullptr);
    EXPECT_EQ(OS_AllocFromArenaHi(OS_ARENA_SHARED, 1665, 4), nullptr);
    // A size near the 32-bit limit must be refused too; a wrapped subtraction would otherwise look
    // like a fit.
    EXPECT_EQ(OS_AllocFromArenaHi(OS_ARENA_SHARED, 0xFFFFFFFF, 4), nullptr);
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_SHARED), lo);
    EXPECT_EQ(OS_GetArenaHi(OS_ARENA_SHARED), hi);
    // An exact fit is allowed: 1664 bytes use up the arena, while 1665 were refused above.
    EXPECT_NE(OS_AllocFromArenaLo(OS_ARENA_SHARED, 1664, 4), nullptr);
}

TEST_F(OsArenaTest, InitArenaRunsOnceUntilTheFlagIsCleared)
{
    OS_AllocFromArenaLo(OS_ARENA_MAIN, 64, 4);
    void *moved = OS_GetArenaLo(OS_ARENA_MAIN);
    OS_InitArena();
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAIN), moved);
    OS_ClearArenaInitFlag();
    OS_InitArena();
    EXPECT_EQ(OS_GetArenaLo(OS_ARENA_MAIN), OS_GetInitArenaLo(OS_ARENA_MAIN));
}

// A forked child stands for a new process: its start-up lays the arenas
// from their first bounds, whatever the tests before it took.
TEST_F(OsArenaTest, AForkedChildStartsFromTheFirstBounds)
{
    // Moves the parent's low end first, so the child's copy of memory starts with a bound that
    // differs from the initial one.
    ASSERT_NE(OS_AllocFromArenaLo(OS_ARENA_MAIN, 0x1000, 4), nullptr);
    test::ChildResult child = test::ForkRun([] {
        OS_InitArena();
        return OS_GetArenaLo(OS_ARENA_MAIN) == OS_GetInitArenaLo(OS_ARENA_MAIN) ? 0 : 1;
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The child works on its own copy of memory, so its start-up cannot move the parent's bound
    // back.
    EXPECT_NE(OS_GetArenaLo(OS_ARENA_MAIN), OS_GetInitArenaLo(OS_ARENA_MAIN)) << "the parent keeps its own";
}

} // namespace
