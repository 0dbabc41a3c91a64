// The underground trip's sprite animation over a running field: each
// variant as a frame trace (positions, wipes, sounds, the player's object),
// the two halves of a trip, bad variants and a damaged archive 177, and a
// golden of variant 0 at the top of the hop.
#include "game/field_events/warps/underground_transition.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/underground_effect_archive.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Plays each variant of the trip's animation on a running field and judges it by a record taken
// after every frame. Play starts a variant, steps the field until the done byte is set and returns
// the records, from which the tests read rows, wipes and the moment the player shows. Sounds reach
// this list through an observer that SetUp installs and TearDown removes. Play does not clear the
// list, so a test that plays twice would find the sounds of both. The last test leaves the fixture
// aside and compares a picture from a window in a forked child.
std::vector<u32> sSounds;

// What could be observed after one frame. Recording stops once the done byte is set, so done can
// be 1 in the last record alone.
struct Frame {
    UndergroundTransitionView view;
    bool running;
    bool wipeDone;
    bool playerHidden;
    u8 done;
};

class UndergroundTransitionTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::WriteUndergroundEffectArchive();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so no
        // test plays on a field that did not start.
        ASSERT_TRUE(walk_.Start());
        // A result of 60 means that the limit ran out before the field was open.
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        // Installed once the field is open, so sounds of the opening are not recorded; the clear
        // drops what an earlier test left.
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        sSounds.clear();
    }
    void TearDown() override
    {
        // Removed before the field closes, so closing it adds nothing to the list.
        FieldSound_SetObserver(nullptr);
        walk_.Close();
    }

    MapObject *Player() { return PlayerAvatar_GetMapObject(walk_.Avatar()); }
    bool PlayerHidden() { return (Player()->status & MAP_OBJECT_HIDDEN) != 0; }

    // Frames until the done byte is set (at most limit), one record each.
    std::vector<Frame> Play(u32 variant, int limit = 200)
    {
        done_ = 0;
        // The number of tasks is the measure for a clean end: one more after the start, and the
        // same as before once the done byte is set.
        const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
        UndergroundTransition_Start(walk_.field, variant, &done_);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks + 1);
        std::vector<Frame> frames;
        for (int i = 0; i < limit && done_ == 0; ++i) {
            walk_.Frame();
            // Zeroed first, so a record does not carry over values of the frame before.
            Frame f {};
            f.running = UndergroundTransition_GetView(&f.view);
            f.wipeDone = ScreenWipe_IsDone();
            f.playerHidden = PlayerHidden();
            f.done = done_;
            frames.push_back(f);
        }
        EXPECT_EQ(done_, 1) << "variant " << variant;
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks) << "the task ended";
        // A wipe may outlast the animation. These frames let it end, so the next play does not
        // begin in the middle of it, and they are left out of the records.
        for (int i = 0; i < 8 && !ScreenWipe_IsDone(); ++i) {
            walk_.Frame();
        }
        return frames;
    }

    // Positions are fixed point with 12 bits of fraction: 282624 >> 12 is row 69.
    static s32 Y(const Frame &f, u32 slot) { return f.view.position[slot].y >> 12; }

    // The first frame whose wipe runs, or -1.
    static int FirstWipeFrame(const std::vector<Frame> &frames)
    {
        // With no wipe running the wipe counts as done, so the first record that is not done marks
        // its start.
        for (size_t i = 0; i < frames.size(); ++i) {
            if (!frames[i].wipeDone) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Declared before the field and so destroyed after it: the files outlive the field that reads
    // them.
    test::TempDir dir_;
    test::WalkField walk_;
    // The transition writes here through the pointer it got at the start, frames later. As a
    // member it still exists if Play gives up at its limit.
    u8 done_ = 0;
};

// The hop is half a sine wave over 16 steps: row = 69 - 16 * sin(step / 32 turn). Frame 1 is step
// 0, so frame 9 is step 8 with 69 - 16 = 53, and frame 17 is step 16, back at 69.
TEST_F(UndergroundTransitionTest, GoingDownStartsTheBlackWipeAtTheEndOfTheHopAndWaitsForBoth)
{
    test::AssertCounter asserts;
    const std::vector<Frame> frames = Play(0);
    // Fatal, because the checks below index the records up to 18.
    ASSERT_GT(frames.size(), 20u);
    // Frame 0 hides the player, frame 1 starts both effects.
    EXPECT_TRUE(frames[0].playerHidden);
    EXPECT_FALSE(frames[0].view.live[0]);
    ASSERT_TRUE(frames[1].view.live[0] && frames[1].view.live[1]);
    EXPECT_TRUE(frames[1].view.hasSprite[0] && frames[1].view.hasSprite[1]);
    EXPECT_EQ(Y(frames[1], 0), 69);
    EXPECT_EQ(Y(frames[1], 1), 96);
    EXPECT_EQ(frames[1].view.position[0].x >> 12, 112);
    // Sixteen hop steps of 1/32 turn: up 16 pixels at the quarter turn, back
    // at 69 on the half turn, where the wipe starts.
    s32 highest = 69;
    for (int i = 2; i <= 17; ++i) {
        highest = std::min(highest, Y(frames[i], 0));
    }
    EXPECT_EQ(Y(frames[9], 0), 53) << "the quarter turn";
    EXPECT_EQ(highest, 53);
    EXPECT_EQ(Y(frames[17], 0), 69);
    EXPECT_EQ(FirstWipeFrame(frames), 17);
    EXPECT_EQ(Display_GetMainLayers() & DISPLAY_LAYER_OBJ, DISPLAY_LAYER_OBJ);
    // Effects end on frame 18; the wipe of 6 steps ends later, and only
    // then the effects go and the done byte is set.
    EXPECT_EQ(frames[18].view.state, 3u);
    const Frame &last = frames.back();
    EXPECT_EQ(last.done, 1);
    EXPECT_TRUE(last.wipeDone);
    EXPECT_FALSE(last.running);
    for (const Frame &f : frames) {
        EXPECT_TRUE(f.playerHidden);
    }
    EXPECT_TRUE(sSounds.empty());
    EXPECT_EQ(asserts.count(), 0);
}

// The recorded rows fit a fall of eight rows a step. From 376 the next would be 384, past 383, so
// the figure comes in again at -32; from 64 the next would be 72, so it stops on the ground at 69.
TEST_F(UndergroundTransitionTest, LandingFallsPastTheBottomOnceAndComesInFromTheTop)
{
    test::AssertCounter asserts;
    // The first half of a trip leaves the player hidden, so the second half is started from that
    // state.
    MapObject_SetHidden(Player(), 1);
    const std::vector<Frame> frames = Play(1);
    std::vector<s32> path;
    for (const Frame &f : frames) {
        // Rows that repeat are taken once, and frames without the effect are left out. That lets
        // the loop below demand that each row is greater than the one before, apart from the jump
        // to the top.
        if (f.view.live[0] && (path.empty() || path.back() != Y(f, 0))) {
            path.push_back(Y(f, 0));
        }
    }
    ASSERT_GT(path.size(), 30u);
    EXPECT_EQ(path.front(), 192);
    const auto wrap = std::find(path.begin(), path.end(), -32);
    ASSERT_NE(wrap, path.end()) << "reappears at the top";
    EXPECT_EQ(*(wrap - 1), 376) << "the last row before passing 383";
    EXPECT_EQ(path.back(), 69);
    EXPECT_EQ(*(path.end() - 2), 64);
    for (auto it = path.begin() + 1; it != path.end(); ++it) {
        if (it != wrap) {
            EXPECT_GT(*it, *(it - 1)) << "falls only";
        }
    }
    EXPECT_EQ(FirstWipeFrame(frames), 1) << "the wipe in starts with the fall";
    // Colour 0 of the sub screen's background palette is its backdrop, and 0 is black.
    EXPECT_EQ(PaletteRam_GetSubBg()[0], 0);
    ASSERT_EQ(sSounds, (std::vector<u32> { 1583, 1585 }));
    // The object shows 16 frames after the second sound.
    int shownAt = -1;
    int landedAt = -1;
    // Both searches keep the first hit: the frame in which the animation enters state 3 and the
    // frame in which the player is no longer hidden.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (landedAt < 0 && frames[i].view.state == 3) {
            landedAt = static_cast<int>(i);
        }
        if (shownAt < 0 && !frames[i].playerHidden) {
            shownAt = static_cast<int>(i);
        }
    }
    ASSERT_GE(landedAt, 0);
    EXPECT_EQ(shownAt - landedAt, 16);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(UndergroundTransitionTest, LeavingSpinsUpRisesAndStartsTheWhiteWipeBelowRow300)
{
    test::AssertCounter asserts;
    const std::vector<Frame> frames = Play(2);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1584 }));
    int wipe = FirstWipeFrame(frames);
    ASSERT_GT(wipe, 0);
    // In steps of eight from 384 the rows run 312, 304, 296; 304 is not yet below 300, so 296 is
    // the first that starts the wipe.
    EXPECT_EQ(Y(frames[static_cast<size_t>(wipe)], 0), 296);
    // Before the wipe the sprite went up past -32 and came back at 384.
    bool wrapped = false;
    for (int i = 0; i < wipe; ++i) {
        wrapped = wrapped || Y(frames[static_cast<size_t>(i)], 0) == 384;
    }
    EXPECT_TRUE(wrapped);
    // Takes the smallest row among those above 150. The first rise starts at 69 and stays under
    // that bound, so what counts is the second rise from 384, and 192 is where it stops.
    s32 lowest = 1000;
    for (const Frame &f : frames) {
        if (f.view.live[0]) {
            lowest = std::min(lowest, Y(f, 0) > 150 ? Y(f, 0) : lowest);
        }
        EXPECT_TRUE(f.playerHidden) << "stays hidden for the next half";
    }
    EXPECT_EQ(lowest, 192);
    EXPECT_EQ(Display_ToggleSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0), 0u) << "both were hidden";
    EXPECT_EQ(asserts.count(), 0);
}

// The hop here is twice as high as on the way down: 69 - 32 = 37. The player's object appears
// while the jump's sprite is still there, and the sprite goes seven frames later.
TEST_F(UndergroundTransitionTest, ComingOutShowsThePlayerWhenTheJumpEnds)
{
    test::AssertCounter asserts;
    MapObject_SetHidden(Player(), 1);
    const std::vector<Frame> frames = Play(3);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1586 }));
    EXPECT_EQ(FirstWipeFrame(frames), 1);
    ASSERT_TRUE(frames[0].view.live[0] && frames[0].view.live[1]);
    EXPECT_FALSE(frames[0].view.drawn[0]) << "the jump starts hidden";
    s32 highest = 69;
    int shownAt = -1;
    int jumpGone = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &f = frames[i];
        if (f.view.live[0]) {
            highest = std::min(highest, Y(f, 0));
        }
        if (shownAt < 0 && !f.playerHidden) {
            shownAt = static_cast<int>(i);
        }
        // Looked for only once the player shows, so an effect that is not live earlier does not
        // count as the jump's end.
        if (jumpGone < 0 && shownAt >= 0 && !f.view.live[0]) {
            jumpGone = static_cast<int>(i);
        }
    }
    EXPECT_EQ(highest, 37) << "a hop of 32 pixels";
    ASSERT_GT(shownAt, 0);
    EXPECT_EQ(jumpGone - shownAt, 7) << "six frames of counting, then the jump goes";
    EXPECT_FALSE(frames.back().playerHidden);
    EXPECT_EQ(asserts.count(), 0);
}

// Variants 0 and 1 make the trip down, 2 and 3 the trip up. The first of each pair must leave the
// player hidden and the second must show it.
TEST_F(UndergroundTransitionTest, ThePlayerStaysHiddenBetweenTheHalvesOfATrip)
{
    const u32 trips[2][2] = { { 0, 1 }, { 2, 3 } };
    for (const auto &trip : trips) {
        SCOPED_TRACE(trip[0]);
        // Each trip starts from a visible player, whatever the one before left behind.
        MapObject_SetHidden(Player(), 0);
        Play(trip[0]);
        EXPECT_TRUE(PlayerHidden()) << "after the first half";
        // Idle frames after the first half, to show that nothing brings the player back once the
        // animation is over.
        for (int i = 0; i < 5; ++i) {
            walk_.Frame();
        }
        EXPECT_TRUE(PlayerHidden());
        Play(trip[1]);
        EXPECT_FALSE(PlayerHidden()) << "the second half shows it";
    }
}

// A caller that waits for the done byte would hang if a bad variant left it at 0. So it is set
// during the start, with one assert, no task and the player untouched.
TEST_F(UndergroundTransitionTest, AVariantOutside0To3SetsTheDoneByteAtOnce)
{
    // 0xFFFFFFFF is -1 as a signed number, so a signed test for less than 4 would let it through.
    for (u32 variant : { 4u, 5u, 255u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(variant);
        test::AssertCounter asserts;
        const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
        u8 done = 0;
        UndergroundTransition_Start(walk_.field, variant, &done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
        EXPECT_FALSE(UndergroundTransition_GetView(nullptr));
        EXPECT_FALSE(PlayerHidden());
        EXPECT_EQ(asserts.count(), 1);
    }
    // The done pointer may be null as well; the test passes here by returning from the call.
    UndergroundTransition_Start(walk_.field, 7, nullptr);
}

TEST_F(UndergroundTransitionTest, MissingOrWrongKindMembersPlayWithoutSprites)
{
    struct Case {
        const char *what;
        size_t members;
        bool swapTables;
    };
    const Case cases[] = {
        { "no members", 0, false },
        { "tables without their files", 7, false },
        { "tables of another kind", 14, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.swapTables) {
            std::vector<std::vector<u8>> members = test::UndergroundEffectMembers();
            // All members are present, but tables sit in each other's places, so a load succeeds
            // and finds the wrong kind.
            std::swap(members[0], members[2]);
            std::swap(members[1], members[5]);
            test::WriteDataFile(Archive_GetPath(test::kUndergroundEffectArchive), test::BuildArchive(members));
        } else {
            test::WriteUndergroundEffectArchive(c.members);
        }
        for (u32 variant = 0; variant < UNDERGROUND_TRANSITION_VARIANTS; ++variant) {
            SCOPED_TRACE(variant);
            test::AssertCounter asserts;
            // Play itself checks that the done byte is set and the task ends, so each variant has
            // to run to its end even with nothing to draw.
            const std::vector<Frame> frames = Play(variant);
            ASSERT_GT(frames.size(), 2u);
            // Frame 1 starts the effects of variant 0, so by frame 2 a sprite would have shown up.
            EXPECT_FALSE(frames[2].view.hasSprite[0]);
            EXPECT_GT(asserts.count(), 0) << "reported";
        }
    }
}

TEST_F(UndergroundTransitionTest, AFemalePlayerGetsHerOwnFigure)
{
    // Set while the field is already open, so the figure has to be chosen when the transition
    // starts.
    TrainerInfo_SetGender(SaveData_GetTrainerInfo(walk_.save), 1);
    test::AssertCounter asserts;
    std::vector<std::vector<u8>> members = test::UndergroundEffectMembers();
    members[2] = {};  // the male tables missing: only the female ones load
    members[5] = {};
    test::WriteDataFile(Archive_GetPath(test::kUndergroundEffectArchive), test::BuildArchive(members));
    const std::vector<Frame> frames = Play(0);
    ASSERT_GT(frames.size(), 2u);
    EXPECT_TRUE(frames[2].view.hasSprite[0]);
    // No assert means that the emptied members 2 and 5 were not asked for.
    EXPECT_EQ(asserts.count(), 0);
}

// Stops the animation at its highest row for the picture, then lets it run out so that the end is
// checked too.
TEST(UndergroundTransitionScreenshot, GoingDownAtTheTopOfTheHop)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, {});
        test::WriteUndergroundEffectArchive();
        if (!scene.OpenWindowOn(test::HomeFieldDataTree())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        u8 done = 0;
        UndergroundTransition_Start(scene.field, 0, &done);
        UndergroundTransitionView view {};
        // Up to the quarter turn: the figure 16 pixels above its start.
        for (int i = 0; i < 40 && UndergroundTransition_GetView(&view) && (view.position[0].y >> 12) != 53; ++i) {
            scene.Frame();
        }
        std::printf("top %d\n", static_cast<int>(view.position[0].y >> 12));
        int failures = scene.Compare(__FILE__, "underground_going_down_top.png") != 0;
        // Played to the end because the task holds a pointer to the local done byte, which must
        // not go away under it.
        for (int i = 0; i < 60 && done == 0; ++i) {
            scene.Frame();
        }
        std::printf("done %d\n", done);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        // Closed here while done still exists; it is declared after the scene and would be gone
        // before the scene's destructor runs.
        scene.CloseWindowScene();
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Row 53 proves that the loop stopped at the top and did not just run into its limit of 40
    // frames.
    EXPECT_NE(child.output.find("top 53"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("done 1"), std::string::npos) << child.output;
}

} // namespace
