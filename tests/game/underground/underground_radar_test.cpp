// The radar's states, markers and ticker without its graphics (no archive,
// no layers): when an end request counts, where markers go and how long a
// player stays seen, and how news are printed one line after the other.
#include "game/link/room/comm_player.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

namespace {

class UndergroundRadarTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        seam_.GoDown();
        // The cycle stands still: the radar alone runs on the task list.
        UndergroundCycle_SetState(UndergroundCycleState::None, 0);
        radar_ = UndergroundRadar_New(test::SeamFieldSystem());
        ASSERT_NE(radar_, nullptr);
        s_.radar = radar_;
    }
    void TearDown() override
    {
        if (s_.radar != nullptr) {
            radar_->state = UNDERGROUND_RADAR_RUNNING;
            UndergroundRadar_RequestEnd(radar_);
            Run(10);
        }
    }
    void Run(u32 frames)
    {
        for (u32 i = 0; i < frames && s_.radar != nullptr; i++) {
            SysTask_RunList(SysTask_GetMainList());
        }
    }
    // The banks a test writes are its own: the tests run side by side.
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    UndergroundRadar *radar_ = nullptr;
};

TEST_F(UndergroundRadarTest, AnEndRequestCountsOnlyWhileRunningAndClearsTheFieldsPointer)
{
    for (u32 state = 0; state < UNDERGROUND_RADAR_RUNNING; state++) {
        ASSERT_EQ(radar_->state, state);
        UndergroundRadar_RequestEnd(radar_);
        EXPECT_EQ(radar_->state, state) << "no effect while setting up";
        Run(1);
    }
    ASSERT_EQ(radar_->state, UNDERGROUND_RADAR_RUNNING);
    Run(20);
    EXPECT_EQ(radar_->state, UNDERGROUND_RADAR_RUNNING) << "running does not advance by itself";
    UndergroundRadar_RequestEnd(radar_);
    Run(5);
    EXPECT_EQ(s_.radar, nullptr);
}

TEST(UndergroundRadarMarkers, MapTilesLandOnTheRadarsPicture)
{
    struct Case {
        s32 mx, mz, px, py;
    };
    const Case cases[] = {
        { 0, 0, 60, 9 },
        { 447, 415, 197, 136 },
        { 224, 208, 129, 73 },
        { 1, 1, 60, 9 },
        { 4, 4, 61, 10 },
    };
    for (const Case &c : cases) {
        s32 px = 0;
        s32 py = 0;
        UndergroundRadar_MarkerPixel(c.mx, c.mz, &px, &py);
        EXPECT_EQ(px, c.px) << c.mx;
        EXPECT_EQ(py, c.py) << c.mz;
    }
    // A touch on the picture gives a tile inside the interior; outside it
    // none.
    for (u16 y = 9; y < 137; y += 7) {
        for (u16 x = 60; x < 198; x += 9) {
            u16 tx = 0;
            u16 tz = 0;
            ASSERT_TRUE(UndergroundRadar_TouchToTile(x, y, &tx, &tz));
            EXPECT_EQ(Underground_IsOutsideInterior(tx, tz), 0u) << x << " " << y;
        }
    }
    u16 tx = 0;
    u16 tz = 0;
    for (auto [x, y] : { std::pair<u16, u16> { 59, 50 }, { 198, 50 }, { 100, 8 }, { 100, 137 }, { 255, 191 } }) {
        EXPECT_FALSE(UndergroundRadar_TouchToTile(x, y, &tx, &tz)) << x << " " << y;
    }
}

TEST_F(UndergroundRadarTest, AloneTheOwnMarkerFollowsTheFigureAndALeaverStaysSixtyFrames)
{
    s_.linkActive = 0;
    Run(UNDERGROUND_RADAR_RUNNING + 1);
    EXPECT_EQ(radar_->players[0].x, s_.avatarX - 32);
    EXPECT_EQ(radar_->players[0].z, s_.avatarZ - 64);
    EXPECT_EQ(radar_->players[0].countdown, UNDERGROUND_RADAR_SEEN_FRAMES);
    for (u32 i = 1; i < 8; i++) {
        EXPECT_EQ(radar_->players[i].countdown, 0) << "no position: hidden " << i;
    }
    // Into a base (outside the main area): kept at the last place seen.
    const s32 lastX = radar_->players[0].x;
    s_.avatarX = 10;
    Run(UNDERGROUND_RADAR_SEEN_FRAMES - 1);
    EXPECT_EQ(radar_->players[0].countdown, 1);
    EXPECT_EQ(radar_->players[0].x, lastX);
    Run(1);
    EXPECT_EQ(radar_->players[0].countdown, 0);
    Run(10);
    EXPECT_EQ(radar_->players[0].countdown, 0);
    s_.avatarX = 300;
    Run(1);
    EXPECT_EQ(radar_->players[0].countdown, UNDERGROUND_RADAR_SEEN_FRAMES) << "back in: seen again";
}

TEST_F(UndergroundRadarTest, LinkedEntryZeroIsTheOwnPlayerAndTheOthersTheirIds)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    // The linked players' own task would drop figures the link does not
    // know.
    CommPlayer_StopTask();
    s_.ownId = 1;
    s_.connected = 0x3;
    man->present[0] = man->present[1] = 1;
    man->shown[0] = { 200, 300, 0, 0, 0, 0 };
    man->shown[1] = { 100, 150, 0, 0, 0, 0 };
    man->ruling[0] = man->shown[0];
    man->ruling[1] = man->shown[1];
    Run(UNDERGROUND_RADAR_RUNNING + 1);
    EXPECT_EQ(radar_->players[0].x, CommPlayer_GetX(1) - 32) << "entry 0 is the own id's";
    EXPECT_EQ(radar_->players[1].x, CommPlayer_GetX(0) - 32) << "the host in the own id's entry";
    EXPECT_GT(radar_->players[1].countdown, 0);
}

TEST_F(UndergroundRadarTest, TwoNewsInOneFrameArePrintedOneAfterTheOtherWithAScrollBetween)
{
    test::WriteUndergroundArrivalBank();
    test::SeamPlayerArrives(3, "ANNA");
    test::SeamPlayerArrives(4, "BO");
    s_.linkActive = 0;
    Run(UNDERGROUND_RADAR_RUNNING);
    ASSERT_EQ(radar_->state, UNDERGROUND_RADAR_RUNNING);
    Run(1); // the first news in, printed at once
    EXPECT_EQ(radar_->tickerState, 1u);
    Run(1); // printed (no window: at once)
    EXPECT_EQ(radar_->tickerState, 2u);
    Run(1);
    EXPECT_EQ(NewsLog_IsEmpty(&radar_->log), 0u) << "the second news is logged";
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(radar_->tickerState, 2u) << "scrolling " << i;
        Run(1);
    }
    EXPECT_EQ(radar_->tickerState, 0u) << "after 8 steps of 2 pixels";
    Run(1);
    EXPECT_EQ(radar_->tickerState, 1u);
    EXPECT_EQ(NewsLog_IsEmpty(&radar_->log), 1u);
    EXPECT_EQ(s_.infoState[3], 3u);
    EXPECT_EQ(s_.infoState[4], 3u);
}

} // namespace
