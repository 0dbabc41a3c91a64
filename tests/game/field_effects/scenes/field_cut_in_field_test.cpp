// The cut-in's graphics on the walking field: every sprite made and drawn
// while the picture rests, the layer priorities and the heap as they were
// after the end, and a damaged archive 97 reported without a crash or a
// stuck cut-in.
#include "game/field/process/field_system.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_effects/scenes/field_cut_in_graphics.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

namespace {

class FieldCutInFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        FieldCutIn_ResetAll();
        // The archives are written before the field starts, into the tree set up by the fixture's
        // members. dir_ is declared first, so it is destroyed last and outlives the field.
        test::WriteFieldCutInArchive();
        creature_ = test::MakeCreature({ 25 });
        test::WriteCutInPicture(creature_);
        test::WriteLetterFontArchive();
        ASSERT_TRUE(walk_.Start());
        // The walking field's frame is extended with the interrupt task list and the sprite
        // upload. The upload is skipped while no global OAM exists.
        walk_.afterFrame = [] {
            SysTask_RunList(SysTask_GetIrqList());
            if (GlobalOam_Exists()) {
                GlobalOam_ApplyAll();
            }
        };
        // A result of 60 means the field never opened within the limit.
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        bgs_ = FieldSystem_GetBgConfig(walk_.field);
        ASSERT_NE(bgs_, nullptr);
        // Priorities and block count are read once the field is open and before any cut-in, so
        // they are the state each test must get back.
        priority0_ = Bg_GetPriority(bgs_, 0);
        priority3_ = Bg_GetPriority(bgs_, 3);
        blocks_ = Heap_GetBlockCount(4);
    }
    void TearDown() override { walk_.Close(); }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    CreatureRecord creature_ {};
    BgConfig *bgs_ = nullptr;
    u32 priority0_ = 0;
    u32 priority3_ = 0;
    u32 blocks_ = 0;
};

TEST_F(FieldCutInFieldTest, BothVariantsDrawEverySpriteAndLeaveTheFieldAsTheyFoundIt)
{
    for (u32 variant : { 0u, 1u }) {
        SCOPED_TRACE(variant);
        test::AssertCounter asserts;
        FieldCutIn *cutIn = FieldCutIn_Start(walk_.field, variant, &creature_, variant);
        ASSERT_NE(cutIn, nullptr);
        u32 madeAtRest = 0;
        u32 drawnAtRest = 0;
        u32 madeWithFlyer = 0;
        // The limit of 600 frames turns a cut-in that hangs into a failed check below instead of
        // an endless test.
        for (int i = 0; i < 600 && !FieldCutIn_IsDone(cutIn); ++i) {
            walk_.Frame();
            // The counts are taken anew in every frame of step 8, so the values of its last frame
            // are the ones kept.
            if (cutIn->step == 8) {
                madeAtRest = FieldCutInGraphics_CountSprites(cutIn->graphics, &drawnAtRest);
            }
            // Variant 0 ends without passing through step 15, so its count stays at the initial 0.
            if (cutIn->step == 15) {
                madeWithFlyer = FieldCutInGraphics_CountSprites(cutIn->graphics, nullptr);
            }
        }
        ASSERT_TRUE(FieldCutIn_IsDone(cutIn));
        EXPECT_EQ(asserts.count(), 0);
        // The figure, the picture and 26 streaks; the figure hides behind the band's edge test.
        EXPECT_EQ(madeAtRest, 28u);
        // 1 + 1 + 26 makes 28 sprites. Allowing 27 drawn leaves room for the hidden figure alone.
        EXPECT_GE(drawnAtRest, 27u);
        // Variant 1 swaps the picture for the flying creature.
        EXPECT_EQ(madeWithFlyer, variant == 1 ? 28u : 0u);
        // The graphics are already gone when the cut-in reports done, before FieldCutIn_End is
        // called.
        EXPECT_EQ(cutIn->graphics, nullptr);
        FieldCutIn_End(cutIn);
        EXPECT_EQ(Bg_GetPriority(bgs_, 0), priority0_);
        EXPECT_EQ(Bg_GetPriority(bgs_, 3), priority3_);
        EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
    }
}

TEST_F(FieldCutInFieldTest, ADamagedArchiveIsReportedAndTheCutInStillEnds)
{
    // The archive is rewritten with only this many members after the field has opened, so just the
    // cut-in meets the damage. 0 leaves none at all.
    for (size_t members : { size_t { 0 }, size_t { 7 }, size_t { 13 } }) {
        SCOPED_TRACE(members);
        test::WriteFieldCutInArchive(members);
        test::AssertCounter asserts;
        FieldCutIn *cutIn = FieldCutIn_Start(walk_.field, 1, &creature_, 0);
        ASSERT_NE(cutIn, nullptr);
        for (int i = 0; i < 600 && !FieldCutIn_IsDone(cutIn); ++i) {
            walk_.Frame();
        }
        EXPECT_TRUE(FieldCutIn_IsDone(cutIn));
        // The damage must raise at least one assert, while the undamaged run above must raise
        // none.
        EXPECT_GT(asserts.count(), 0);
        FieldCutIn_End(cutIn);
        EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
    }
}

TEST_F(FieldCutInFieldTest, AnEarlyEndReleasesTheGraphics)
{
    FieldCutIn *cutIn = FieldCutIn_Start(walk_.field, 0, &creature_, 1);
    ASSERT_NE(cutIn, nullptr);
    for (int i = 0; i < 40; ++i) {
        walk_.Frame();
    }
    // Without this check the test could pass with nothing to release, as the graphics are not
    // there from the first frame.
    ASSERT_NE(cutIn->graphics, nullptr);
    FieldCutIn_End(cutIn);
    // One more frame runs after the end, so the field is also shown to go on without the cut-in.
    walk_.Frame();
    EXPECT_EQ(Bg_GetPriority(bgs_, 3), priority3_);
    EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
}

} // namespace
