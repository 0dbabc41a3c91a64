// The world clock's time panels without a screen: the ring of picks, the
// bands' slide-in line by line, the switch to fast, joined icon paths and
// the icon sequence with its sound.
#include "game/plaza_lobby/attractions/world_clock_panels.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Collects what the draw callbacks report, so the tests can check calls and their order without a
// screen. Each vector keeps call order, which the bottom-up and start-then-stop checks rely on.
struct Drawn {
    std::vector<std::pair<u32, u32>> lines; // row, step
    std::vector<u32> bands;
    int hides = 0;
    std::vector<bool> sounds;
};

class WorldClockPanelsTest : public testing::Test {
protected:
    // Also called by hand inside a test to start a new case on freshly initialised panels. The
    // lambdas capture nothing, so they convert to plain function pointers and find the record
    // through the context pointer, &drawn_.
    void SetUp() override
    {
        const WorldClockPanelDraw draw = {
            &drawn_,
            [](void *c, u32 band, const WorldClockChoice &, u32) { static_cast<Drawn *>(c)->bands.push_back(band); },
            [](void *c, u32 step, u32 row, u32 band, u32 line) {
                EXPECT_EQ(band, row / 6);
                EXPECT_EQ(line, row % 6);
                static_cast<Drawn *>(c)->lines.emplace_back(row, step);
            },
            [](void *c) { static_cast<Drawn *>(c)->hides++; },
            [](void *c, u32 effect, bool play) {
                EXPECT_EQ(effect, WORLD_CLOCK_ICON_SOUND);
                static_cast<Drawn *>(c)->sounds.push_back(play);
            },
        };
        WorldClockPanels_Init(&panels_, &draw);
    }
    // Frames until the panels are idle again; how many.
    int RunToIdle()
    {
        // Runs a frame before it looks at the state, so the result is at least 1. Panels that
        // never settle give 200 instead of hanging the test.
        int frames = 0;
        do {
            WorldClockPanels_Run(&panels_);
            frames++;
        } while (panels_.state != WORLD_CLOCK_PANELS_IDLE && frames < 200);
        return frames;
    }
    Drawn drawn_;
    WorldClockPanels panels_ {};
};

TEST(WorldClockHours, ScenesAndIconsByHour)
{
    // The first and last hour of each scene, so a boundary moved by one hour fails. Hour 24 has to
    // fall back to the scene of hour 0.
    const std::pair<u32, u32> scenes[] = { { 0, 0 }, { 5, 0 }, { 6, 1 }, { 11, 1 }, { 12, 2 }, { 15, 2 }, { 16, 3 },
        { 19, 3 }, { 20, 4 }, { 23, 4 }, { 24, 0 } };
    for (const auto &[hour, scene] : scenes) {
        EXPECT_EQ(WorldClock_SceneOfHour(hour), scene) << hour;
    }
    // Both values fit two hours to an icon: 7 / 2 is 3 and 23 / 2 is 11.
    EXPECT_EQ(WorldClock_IconOfHour(7), 3u);
    EXPECT_EQ(WorldClock_IconOfHour(23), 11u);
    // In band 2 the icon climbs from 144 to 96, 48 pixels, while it moves 64 pixels to the right.
    // The next band's path begins where this one ends.
    const WorldClockIconPath p = WorldClock_GetIconPath(6, 2);
    EXPECT_EQ(p.startX, 96);
    EXPECT_EQ(p.endX, 160);
    EXPECT_EQ(p.startY, 144);
    EXPECT_EQ(p.endY, 96);
    EXPECT_EQ(p.steps, 220);
    EXPECT_EQ(WorldClock_GetIconPath(12, 0).steps, 0) << "no icon 12";
}

TEST(WorldClockRing, KeepsTheNewestThree)
{
    WorldClockRing ring {};
    WorldClockChoice c {};
    EXPECT_FALSE(WorldClockRing_Get(&ring, 0, &c));
    for (u32 n = 1; n <= 5; n++) {
        WorldClockRing_Add(&ring, { n, n * 10, 0 });
        // The count stops at three while adding goes on: after the fifth pick, indexes 0, 1 and 2
        // give hours 5, 4 and 3, and index 3 is refused.
        const u32 kept = n < 3 ? n : 3;
        EXPECT_EQ(ring.count, kept);
        for (u32 i = 0; i < kept; i++) {
            ASSERT_TRUE(WorldClockRing_Get(&ring, i, &c));
            EXPECT_EQ(c.hour, n - i) << "newest first";
        }
        EXPECT_FALSE(WorldClockRing_Get(&ring, kept, &c));
    }
}

TEST_F(WorldClockPanelsTest, OneSelectionRevealsTheBottomBandInTwoStepsALine)
{
    EXPECT_EQ(WorldClockPanels_Offer(&panels_, { 14, 5, 0 }), 1u);
    RunToIdle();
    EXPECT_EQ(drawn_.bands, (std::vector<u32> { 2 }));
    // Picks fill the bands from the bottom, so a single one leaves the upper two without a scene.
    // Hour 14 lies in 12 to 15, which is scene 2.
    EXPECT_EQ(panels_.bandScene[0], WORLD_CLOCK_NO_SCENE);
    EXPECT_EQ(panels_.bandScene[1], WORLD_CLOCK_NO_SCENE);
    EXPECT_EQ(panels_.bandScene[2], 2);
    // Six rows times two steps. The assert stops the test on a wrong count, so front() below is
    // not called on an empty list.
    ASSERT_EQ(drawn_.lines.size(), 12u);
    for (u32 row = 12; row < 18; row++) {
        std::vector<u32> steps;
        for (const auto &[r, step] : drawn_.lines) {
            if (r == row) {
                steps.push_back(step);
            }
        }
        EXPECT_EQ(steps, (std::vector<u32> { 0, 1 })) << row;
    }
    EXPECT_EQ(drawn_.lines.front().first, 17u) << "from the bottom up";
    EXPECT_EQ(drawn_.hides, 1);
    EXPECT_EQ(WorldClockPanels_Contains(&panels_, { 3, 5, 0 }), 1u) << "the same place at any hour";
    EXPECT_EQ(WorldClockPanels_Contains(&panels_, { 14, 5, 1 }), 0u);
}

TEST_F(WorldClockPanelsTest, ThreeAndFourSelectionsFillEveryBandAndDropTheOldest)
{
    // The picks have hours 0, 4, 8 and 12. The fourth pushes out hour 0, leaving 4, 8 and 12 from
    // top to bottom, with scenes 0, 1 and 2.
    for (u32 n = 0; n < 4; n++) {
        // Cleared for each pick because a pick redraws every filled band: 12, 24, 36 and again 36
        // lines. The assignment keeps the object's address, so the callbacks' context stays valid.
        drawn_ = {};
        ASSERT_EQ(WorldClockPanels_Offer(&panels_, { 4 * n, n, 0 }), 1u);
        RunToIdle();
        const u32 bands = n < 3 ? n + 1 : 3;
        EXPECT_EQ(drawn_.bands.size(), bands);
        EXPECT_EQ(drawn_.lines.size(), bands * 12);
    }
    EXPECT_EQ(WorldClockPanels_Contains(&panels_, { 0, 0, 0 }), 0u) << "the first pick dropped";
    EXPECT_EQ(panels_.bandScene[0], 0) << "hour 4, the oldest kept, at the top";
    EXPECT_EQ(panels_.bandScene[2], 2) << "hour 12 at the bottom";
}

TEST_F(WorldClockPanelsTest, APickDuringASlowSlideSpeedsItUpAndIsNotAdded)
{
    ASSERT_EQ(WorldClockPanels_Offer(&panels_, { 8, 1, 0 }), 1u);
    // The time of one band at slow speed, kept as the measure for the faster slide of two bands.
    const int slow = RunToIdle();
    ASSERT_EQ(WorldClockPanels_Offer(&panels_, { 9, 2, 0 }), 1u);
    for (int i = 0; i < 6; i++) {
        WorldClockPanels_Run(&panels_);
    }
    EXPECT_EQ(panels_.state, WORLD_CLOCK_PANELS_SLIDE);
    EXPECT_EQ(WorldClockPanels_Offer(&panels_, { 10, 3, 0 }), 0u);
    EXPECT_EQ(panels_.state, WORLD_CLOCK_PANELS_TO_FAST);
    EXPECT_EQ(WorldClockPanels_Offer(&panels_, { 10, 3, 0 }), 0u) << "ignored while switching";
    // Adds the six frames already run before the switch, so both numbers count a whole slide.
    const int fast = 6 + RunToIdle();
    EXPECT_EQ(panels_.ring.count, 2u);
    EXPECT_EQ(WorldClockPanels_Contains(&panels_, { 10, 3, 0 }), 0u);
    EXPECT_LT(fast, slow + 10) << "two bands' lines came one a frame after the switch";
}

TEST_F(WorldClockPanelsTest, HoursSixAndSevenJoinTheirIconPaths)
{
    struct Case {
        u32 older, newer;
        bool joined;
    };
    const Case cases[] = { { 6, 7, true }, { 6, 8, false }, { 22, 23, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.older);
        // Starts with an empty ring; otherwise the picks of the case before would still fill
        // bands.
        SetUp();
        WorldClockPanels_Offer(&panels_, { c.older, 1, 0 });
        RunToIdle();
        WorldClockPanels_Offer(&panels_, { c.newer, 2, 0 });
        RunToIdle();
        // With two picks the older one is in band 1 and the newer in band 2 below it. Icons rise,
        // so a join links the end of the lower path to the start of the upper.
        WorldClockIcon &upper = panels_.icons[1];
        WorldClockIcon &lower = panels_.icons[2];
        EXPECT_EQ(upper.joinedStart != 0, c.joined);
        EXPECT_EQ(lower.joinedEnd != 0, c.joined);
        // Nothing lies below the bottom band, so its start is never joined in these cases.
        EXPECT_EQ(lower.joinedStart, 0);
        WorldClockIcon_Start(&upper);
        // Band 1 starts at 96. Without a join the icon begins 16 pixels lower, at 112, and is
        // masked there.
        EXPECT_EQ(upper.y, c.joined ? 96 : 112) << "no inset at a join";
        WorldClockIcon_Step(&upper);
        EXPECT_EQ(upper.maskOn != 0, !c.joined) << "no mask at a join";
    }
}

TEST_F(WorldClockPanelsTest, IconsRiseBottomToTopWithTheSoundThenPause)
{
    WorldClockPanels_Offer(&panels_, { 8, 1, 0 });
    RunToIdle();
    WorldClockPanels_Offer(&panels_, { 9, 2, 0 });
    RunToIdle();
    std::vector<u16> order;
    int frames = 0;
    for (; frames < 2000; frames++) {
        WorldClockPanels_Run(&panels_);
        // Notes the sequence only outside the pause and only when it changes, so many frames on
        // one band give one entry.
        if (panels_.pause == 0 && (order.empty() || order.back() != panels_.sequence)) {
            order.push_back(panels_.sequence);
        }
        // The last sound call being a stop marks the end of a full round; 2000 frames is just the
        // upper limit.
        if (!drawn_.sounds.empty() && !drawn_.sounds.back()) {
            break;
        }
    }
    // The sequence goes on to 0 although two picks leave band 0 empty.
    EXPECT_EQ(order, (std::vector<u16> { 2, 1, 0 }));
    EXPECT_EQ(drawn_.sounds, (std::vector<bool> { true, false }));
    // In the frame that stops the sound, the sequence is already back at the bottom band and the
    // pause is loaded again.
    EXPECT_EQ(panels_.sequence, 2);
    EXPECT_EQ(panels_.pause, WORLD_CLOCK_ICON_PAUSE);
}

} // namespace
