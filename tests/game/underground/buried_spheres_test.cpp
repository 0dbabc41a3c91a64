// Buried spheres: loading and saving with the slots, burying (the merge
// rule, the bad tiles), digging up with its messages, the oldest dropped
// at the 101st, the sparkle cycle, the radar rotation and a damaged block.
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/room/comm_player.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Spheres written into the slots of block_ before GoDown are the ones the visit loads when it
// starts, so the order matters. After that a test calls the sphere functions directly, steps the
// tasks or UndergroundSpheres_Update by hand, and compares the records in memory with the slots in
// the save and the last entry of the message box. s_ carries the player's tile, the flags and the
// blocked tiles, and collects the sparkles.
class BuriedSpheresTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        block_ = UndergroundBlock_Get(save_);
        // A value of 1 here would ask for new dig sites and traps at the start of the visit; 0
        // leaves the land as saved.
        block_->flags = 0;
    }
    // A failed ASSERT in a helper returns from the helper alone, so the test body would go on
    // after it.
    void GoDown()
    {
        seam_.GoDown();
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
    }
    // Reads through the current visit, so it may be called only between GoDown and the end of the
    // visit.
    u32 LastMessage() const { return UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]); }
    // The list functions work on the same memory as block_, which is why a sphere they add shows
    // up in block_->sphereKinds and block_->sphereSizes.
    UndergroundData *Goods() const { return reinterpret_cast<UndergroundData *>(block_); }
    // The own player at (100, 200) facing up digs at (100, 199).
    void DigUp()
    {
        s_.avatarX = 100;
        s_.avatarZ = 200;
        s_.facing = 0;
        const u8 player = 0;
        // The arguments are the sender, the length and the bytes: sender 0 is the host, and the
        // single byte names player 0, the own one.
        UndergroundSpheres_HandleDigUp(0, 1, &player, nullptr);
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // Bound to a member of seam_, so it has to be declared after it: members are initialised in
    // the order of their declaration.
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
};

// The rows fit one rule: the larger size plus a quarter of the smaller, at least 1, capped at 99.
// So 40 and 30 give 40 + 30 / 4 = 47 in either order, and 1 and 1 give 2.
TEST_F(BuriedSpheresTest, BuryingOntoTheSameKindMergesBothWays)
{
    struct Case {
        const char *name;
        u8 buried;
        u32 added;
        u8 size;
    };
    const Case cases[] = {
        { "40 onto 30", 30, 40, 47 },
        { "30 onto 40", 40, 30, 47 },
        { "onto 99", 99, 20, 99 },
        { "99 onto 99", 99, 99, 99 },
        { "1 onto 1", 1, 1, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The slot's fields are x, z, size, growth and kind. Kind 3 equals the kind buried below;
        // a different one would end as OtherKind.
        UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, c.buried, 4, 3 });
        GoDown();
        EXPECT_EQ(UndergroundSpheres_Bury(3, c.added, 100, 199), SphereBurial::Merged);
        EXPECT_EQ(LastMessage(), 58u);
        const BuriedSphereSlot saved = UndergroundBlock_GetBuriedSphere(block_, 0);
        EXPECT_EQ(saved.size, c.size);
        EXPECT_EQ(saved.growth, 4) << "growth stays";
        EXPECT_EQ(UndergroundSpheres_Count(), 1u);
        Underground_Leave();
        // The visit takes some frames to close, and it must be gone before the next row's GoDown
        // can load slot 0 afresh.
        seam_.Frames(UNDERGROUND_END_FRAMES + 1);
    }
}

TEST_F(BuriedSpheresTest, ABadTileOnlyShowsItsMessageAndBuriesNothing)
{
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 30, 0, 3 });
    GoDown();
    s_.blocked = { { 120, 120 } };
    struct Case {
        const char *name;
        u32 kind;
        u16 x;
        u16 z;
        SphereBurial result;
        u32 message;
    };
    // The tile at x 20 is left of the interior, (120, 120) is the one blocked above, and (100,
    // 199) already holds kind 3 while kind 1 is buried.
    const Case cases[] = {
        { "outside the interior", 1, 20, 120, SphereBurial::Outside, 84 },
        { "blocked", 1, 120, 120, SphereBurial::Blocked, 60 },
        { "another kind", 1, 100, 199, SphereBurial::OtherKind, 59 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UndergroundSpheres_Bury(c.kind, 10, c.x, c.z), c.result);
        EXPECT_EQ(LastMessage(), c.message);
    }
    // Kinds run from 1 to 5, so a kind of 6 gets no record even though its tile is free.
    EXPECT_EQ(UndergroundSpheres_Bury(6, 10, 110, 110), SphereBurial::NoRecord) << "no sphere kind 6";
    EXPECT_EQ(UndergroundSpheres_Count(), 1u);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 0).size, 30);
}

TEST_F(BuriedSpheresTest, ANewBurialIsSavedAtOnceAndFlaggedAndTheHundredAndFirstDropsTheFirst)
{
    GoDown();
    // The tiles run from x 40 to x 139 without a repeat, so no burial merges and each takes a slot
    // of its own; the last, i = 99, lies at 40 + 99 = 139.
    for (u32 i = 0; i < UNDERGROUND_BURIED_SPHERES; i++) {
        ASSERT_EQ(UndergroundSpheres_Bury(1 + i % 5, 10, static_cast<u16>(40 + i), 100), SphereBurial::Buried);
    }
    EXPECT_TRUE(s_.flags.count(2416) != 0);
    EXPECT_EQ(UndergroundSpheres_Count(), 100u);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 99).x, 139);
    ASSERT_EQ(UndergroundSpheres_Bury(2, 10, 300, 300), SphereBurial::Buried);
    EXPECT_EQ(UndergroundSpheres_Count(), 100u);
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(40, 100), 0u) << "the first one buried is gone";
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(41, 100), 1u);
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(300, 300), 1u);
    // Dropping the oldest moves the other records down by one: the sphere at x 41 goes from slot 1
    // to slot 0, and the new one takes slot 99. The lookup by tile has to follow that move.
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 0).x, 41);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 99).x, 300);
    // Every live sphere is found through the index.
    for (u32 i = 1; i < 100; i++) {
        EXPECT_EQ(UndergroundSpheres_HasSphereAt(static_cast<u16>(40 + i), 100), 1u) << i;
    }
}

TEST_F(BuriedSpheresTest, DiggingUpGivesSizeAndGrowthAtMostNinetyNineAndTellsTheGrowth)
{
    struct Case {
        const char *name;
        u8 size;
        u8 growth;
        u8 listSize;
        std::vector<u32> messages;
    };
    // The list gets size plus growth, capped: 20 + 5 = 25, but 80 + 30 = 110 becomes 99. Message
    // 75 follows 69 only if the size really rose, so a sphere of 99 with growth 1 shows 69 alone.
    const Case cases[] = {
        { "80 and 30", 80, 30, 99, { 69, 75 } },
        { "20 and 5", 20, 5, 25, { 69, 75 } },
        { "no growth", 20, 0, 20, { 69 } },
        { "99 and 1", 99, 1, 99, { 69 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kind 0 marks an empty entry, so clearing the kinds is enough to empty the list, and this
        // row's sphere lands in entry 0 again.
        std::memset(block_->sphereKinds, 0, sizeof block_->sphereKinds);
        UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, c.size, c.growth, 4 });
        GoDown();
        DigUp();
        std::vector<u32> shown { LastMessage() };
        EXPECT_TRUE(UndergroundSpheres_IsDiggingUp());
        // The second message comes from a task, not from the dig-up call. An entry is noted when
        // it differs from the one before, and four frames are enough for both messages and for the
        // dig-up to end.
        for (int frame = 0; frame < 4; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            if (LastMessage() != shown.back()) {
                shown.push_back(LastMessage());
            }
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_FALSE(UndergroundSpheres_IsDiggingUp());
        EXPECT_EQ(Underground_CountSpheres(Goods()), 1u);
        EXPECT_EQ(block_->sphereKinds[0], 4);
        EXPECT_EQ(block_->sphereSizes[0], c.listSize);
        EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 0).kind, 0) << "gone from the save";
        Underground_Leave();
        seam_.Frames(UNDERGROUND_END_FRAMES + 1);
    }
}

TEST_F(BuriedSpheresTest, AFullSphereListLeavesTheSphereBuried)
{
    // Forty spheres fill the list. The sphere must then stay in memory and in its slot, or the
    // player would lose it without getting it.
    for (u32 i = 0; i < 40; i++) {
        Underground_AddSphere(Goods(), 1, 5);
    }
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 10, 0, 4 });
    GoDown();
    DigUp();
    EXPECT_EQ(LastMessage(), 83u);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_FALSE(UndergroundSpheres_IsDiggingUp());
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(100, 199), 1u);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block_, 0).kind, 4);
}

TEST_F(BuriedSpheresTest, OnlyTheHostsDigUpForTheOwnPlayerCounts)
{
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 10, 0, 4 });
    GoDown();
    s_.avatarX = 100;
    s_.avatarZ = 200;
    // In turn: a sender that is not the host, the host naming player 1, and the host sending no
    // byte at all. The empty one has length 0, so its pointer must not be read.
    for (const auto &c : std::vector<std::pair<u32, std::vector<u8>>> { { 1, { 0 } }, { 0, { 1 } }, { 0, {} } }) {
        UndergroundSpheres_HandleDigUp(c.first, static_cast<u32>(c.second.size()), c.second.data(), nullptr);
    }
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(100, 199), 1u);
    EXPECT_EQ(Underground_CountSpheres(Goods()), 0u);
}

TEST_F(BuriedSpheresTest, EachSphereSparklesOnceInTwoThousandFramesUnlessPaused)
{
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 10, 0, 4 });
    UndergroundBlock_SetBuriedSphere(block_, 50, { 120, 150, 10, 0, 2 });
    GoDown();
    // Update is called once a frame. Two cycles give each sphere two turns, and within a cycle
    // slot 0 comes before slot 50.
    for (u32 frame = 0; frame < 2 * SPHERE_SPARKLE_CYCLE; frame++) {
        UndergroundSpheres_Update();
    }
    EXPECT_EQ(s_.sparkles, (std::vector<std::pair<s32, s32>> { { 100, 199 }, { 120, 150 }, { 100, 199 }, { 120, 150 } }));
    UndergroundSpheres_Pause();
    s_.sparkles.clear();
    for (u32 frame = 0; frame < SPHERE_SPARKLE_CYCLE; frame++) {
        UndergroundSpheres_Update();
    }
    EXPECT_TRUE(s_.sparkles.empty());
}

TEST_F(BuriedSpheresTest, TheRadarWalksThroughTheRecordsOneStepEveryTwoFrames)
{
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 10, 0, 4 });
    UndergroundBlock_SetBuriedSphere(block_, 1, { 101, 199, 10, 0, 4 });
    GoDown();
    EXPECT_EQ(UndergroundSpheres_GetRadarX(0), 0) << "off until started";
    UndergroundSpheres_StartRadar();
    // A second start while the radar runs must change nothing: the figures below are those of a
    // single start.
    UndergroundSpheres_StartRadar();
    // Counter 100: point n shows record (n + 50) mod 100.
    EXPECT_EQ(UndergroundSpheres_GetRadarX(50), 100);
    // Record (51 + 50) mod 100 = 1, the sphere at x 101.
    EXPECT_EQ(UndergroundSpheres_GetRadarX(51), 101);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(UndergroundSpheres_GetRadarX(0), 100) << "past 100 it turns to 0";
    // Mode 2 shows the same rotation through the visit's own getters, so with the counter at 0
    // point 1 is record 1.
    UndergroundVisit_SetRadarMode(2);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(1), 101);
    EXPECT_EQ(UndergroundVisit_GetRadarPointKind(1), 9u);
    UndergroundSpheres_StopRadar();
    EXPECT_EQ(UndergroundSpheres_GetRadarX(0), 0);
}

TEST_F(BuriedSpheresTest, ADamagedBlocksKindsAreEmptySlotsAndItsSizesAtMostNinetyNine)
{
    // Slot 0 has a size and growth above 99, slot 1 a kind beyond 5, and slot 2 a tile far off the
    // map.
    UndergroundBlock_SetBuriedSphere(block_, 0, { 100, 199, 250, 240, 4 });
    UndergroundBlock_SetBuriedSphere(block_, 1, { 101, 199, 10, 0, 6 });
    UndergroundBlock_SetBuriedSphere(block_, 2, { 4'000, 4'000, 10, 0, 2 });
    GoDown();
    EXPECT_EQ(UndergroundSpheres_Get(0).size, 99);
    EXPECT_EQ(UndergroundSpheres_Get(0).growth, 99);
    EXPECT_EQ(UndergroundSpheres_HasSphereAt(101, 199), 0u);
    // Slots 0 and 2 count. The one off the map keeps its record but never sparkles, hence the
    // single sparkle below.
    EXPECT_EQ(UndergroundSpheres_Count(), 2u);
    for (u32 frame = 0; frame < SPHERE_SPARKLE_CYCLE; frame++) {
        UndergroundSpheres_Update();
    }
    EXPECT_EQ(s_.sparkles.size(), 1u) << "none off the map";
}

} // namespace
