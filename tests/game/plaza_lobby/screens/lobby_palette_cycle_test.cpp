// The entry and exit screens' background glow: the rows it shows over
// frames, and the blend table it shows them from.
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/online_connect_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A cycle set running by hand, without Init: no archive, no task and no blended rows. That is
// enough for the step, which the test calls itself.
LobbyPaletteCycle Running()
{
    LobbyPaletteCycle cycle {};
    for (u16 p = 0; p < 4; p++) {
        for (u16 c = 0; c < 16; c++) {
            cycle.source[p][c] = static_cast<u16>(p * 8 + c % 2); // red 0, 8, 16, 24
        }
    }
    cycle.running = 1;
    return cycle;
}

TEST(LobbyPaletteCycle, RowsRunUpAndDownEverySecondFrameWithNeitherEndTwice)
{
    test::ResetGameHeaps();
    LobbyPaletteCycle cycle = Running();
    std::vector<s32> shown;
    for (int frame = 0; frame < 160; frame++) {
        const s32 row = LobbyPaletteCycle_Step(&cycle);
        // The first call gives -1 and the second gives row 0, so 160 frames show 80 rows, two full
        // periods.
        EXPECT_EQ(row >= 0, frame % 2 == 1) << frame;
        if (row >= 0) {
            shown.push_back(row);
        }
    }
    // One period is 80 frames: 0 .. 20 .. 1, then again.
    std::vector<s32> period;
    for (s32 r = 0; r <= 20; r++) {
        period.push_back(r);
    }
    // Going down starts at 19 and stops at 1, because 20 has just been shown and 0 opens the next
    // period: 21 rows up and 19 down make 40.
    for (s32 r = 19; r >= 1; r--) {
        period.push_back(r);
    }
    ASSERT_EQ(period.size(), 40u);
    std::vector<s32> twice = period;
    twice.insert(twice.end(), period.begin(), period.end());
    EXPECT_EQ(shown, twice);

    LobbyPaletteCycle_SetRunning(&cycle, 0);
    EXPECT_EQ(LobbyPaletteCycle_Step(&cycle), -1);
    // Asked twice because a running cycle also gives -1 on every other frame; one call alone would
    // prove nothing.
    EXPECT_EQ(LobbyPaletteCycle_Step(&cycle), -1) << "stopped, nothing shown";
}

TEST(LobbyPaletteCycle, WithoutItsArchiveTheCycleStaysOffAndWithItTheBlendsMeetAtTheSeams)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    // Init adds a task when it succeeds, so the task lists have to be ready first.
    SysTask_InitSystemLists();
    LobbyPaletteCycle cycle {};
    // The fresh directory has no archive yet. The failed Init leaves the cycle in a state from
    // which a second Init can start it.
    LobbyPaletteCycle_Init(&cycle, 92, 4, HEAP_ID_APPLICATION);
    EXPECT_EQ(cycle.running, 0u);
    EXPECT_EQ(cycle.task, nullptr);
    EXPECT_EQ(LobbyPaletteCycle_Step(&cycle), -1);

    // Four lines of their own (blue, green, red, grey).
    test::WriteOnlineConnectArchive(true);
    LobbyPaletteCycle_Init(&cycle, 92, 4, HEAP_ID_APPLICATION);
    EXPECT_EQ(cycle.running, 1u);
    EXPECT_NE(cycle.task, nullptr);
    // 32 bytes are one palette line: 16 colours of two bytes.
    const auto same = [](const u16 *a, const u16 *b) { return std::memcmp(a, b, 32) == 0; };
    // The 21 rows are three blends of seven: 0-6, 7-13 and 14-20. Each ends on the line the next
    // one starts from, so rows 6 and 7 are equal, as are 13 and 14.
    EXPECT_TRUE(same(cycle.rows[0], cycle.source[0]));
    EXPECT_TRUE(same(cycle.rows[6], cycle.source[1])) << "a transition ends on the next line";
    EXPECT_TRUE(same(cycle.rows[6], cycle.rows[7]));
    EXPECT_TRUE(same(cycle.rows[13], cycle.rows[14]));
    EXPECT_TRUE(same(cycle.rows[20], cycle.source[3]));
    EXPECT_FALSE(same(cycle.rows[3], cycle.source[0])) << "between the lines a blend";
    LobbyPaletteCycle_Stop(&cycle);
    EXPECT_EQ(cycle.task, nullptr);
    EXPECT_EQ(cycle.running, 0u);
}

} // namespace
