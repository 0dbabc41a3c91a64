/*
 * Runs the battle-start transitions headless and checks when each one ends and what it leaves
 * behind in brightness, windows, camera, BG3, task lists and heap 4. Play steps the frame by hand
 * in the order of the fixture's Frame, without the OAM copy, so that it can look at the wipe and
 * the task list between the steps. Tests that need a fresh state for each transition call TearDown
 * and then SetUp inside their loop, which also renews the camera and baseBlocks.
 */
#include "game/field_effects/transitions/encounter_effect.h"

#include "encounter_effect_fixture.h"
#include "gx/gx_window_regs.h"
#include "support/archive_builder.h"

#include <algorithm>
#include <vector>

namespace {

// The done flag's frame and the frame a wipe starts in.
struct PlayResult {
    // Frames count from 1; 0 means the event was not seen within Play's 400 frames.
    u32 doneFrame = 0;
    u32 wipeFrame = 0;
    u32 wipeEndFrame = 0;  // the first frame after which the wipe is done
};

// One of the two frames is 0 in each row of kTimings. A row with doneFrame 0 ends when its wipe
// does, so its end is only checked against the wipe.
struct Timing {
    u32 index;
    u32 doneFrame;
    u32 wipeFrame;  // 0 without a screen wipe
};

class EncounterEffectTable : public test::EncounterEffectFixture {
protected:
    // Returns once the main list is empty, not when the flag turns 1, so the checks that follow
    // see the state after the last task has gone.
    PlayResult Play(u32 index, s32 *flag)
    {
        PlayResult run;
        EncounterEffect_Start(index, field.get(), flag);
        for (u32 frame = 1; frame <= 400; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            // Looked at straight after the main list, before the wipe's own update, so the wipe
            // counts from the frame whose task started it.
            if (run.wipeFrame == 0 && !ScreenWipe_IsDone()) {
                run.wipeFrame = frame;
            }
            // Noted here but acted on only at the end of the frame: what the last task queued for
            // V-blank, such as a brightness change, still has to run before the caller reads the
            // registers.
            const bool finished = SysTask_GetUsedCount(SysTask_GetMainList()) == 0;
            SysTask_RunList(SysTask_GetIrqList());
            ScreenWipe_Update();
            if (run.wipeFrame != 0 && run.wipeEndFrame == 0 && ScreenWipe_IsDone()) {
                run.wipeEndFrame = frame;
            }
            SysTask_RunList(SysTask_GetVBlankList());
            if (flag != nullptr && *flag == 1 && run.doneFrame == 0) {
                run.doneFrame = frame;
            }
            if (finished) {
                // With a null flag, or one that never became 1, the frame in which the main list
                // emptied stands in for the done frame.
                if (run.doneFrame == 0) {
                    run.doneFrame = frame;
                }
                return run;
            }
        }
        return run;
    }
};

// For example, { 11, 87, 0 } sets its flag in frame 87 without a wipe, while { 2, 0, 27 } starts
// its wipe in frame 27.
const Timing kTimings[] = {
    { 0, 41, 0 }, { 1, 41, 0 }, { 2, 0, 27 }, { 3, 0, 27 }, { 4, 0, 26 }, { 5, 0, 26 },
    { 6, 48, 0 }, { 7, 48, 0 }, { 8, 0, 36 }, { 9, 48, 0 }, { 10, 0, 40 }, { 11, 87, 0 },
};

TEST_F(EncounterEffectTable, DoneFramesAndScreensAfter)
{
    for (const Timing &t : kTimings) {
        SCOPED_TRACE(t.index);
        // The test framework has already run SetUp once, so each round releases that state first
        // and the framework's final TearDown releases the last one.
        TearDown();
        SetUp();
        // Neither 0 nor 1, so the 1 expected below must have been written by the transition.
        s32 done = 5;
        const PlayResult run = Play(t.index, &done);
        EXPECT_EQ(done, 1);
        if (t.doneFrame != 0) {
            EXPECT_EQ(run.doneFrame, t.doneFrame);
            EXPECT_EQ(run.wipeFrame, 0u);
        } else {
            EXPECT_EQ(run.wipeFrame, t.wipeFrame);
            EXPECT_GT(run.doneFrame, t.wipeFrame);
        }
        EXPECT_EQ(test::SubBrightness(), -16);
        // Main brightness is compared only where no wipe took part; for the others the finished
        // wipe is the condition.
        if (t.doneFrame != 0) {
            EXPECT_EQ(test::MainBrightness(), -16);
        } else {
            EXPECT_TRUE(ScreenWipe_IsDone());
        }
        if (t.index <= 1 || t.index == 6 || t.index == 7) {
            EXPECT_EQ(GX_GetVisibleWindows(), 0u);
        }
        if (t.index <= 1) {
            for (u32 layer = 0; layer < 4; layer++) {
                EXPECT_EQ(DisplayRegisters.main.bgofs[layer].ofs, 0u);
            }
        }
        if (t.index == 8) {
            EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0u);
        }
        // The dispatcher that SetUp started must be running at the end, with the two line handler
        // slots checked here free again.
        EXPECT_EQ(hblank->active, 1u);
        EXPECT_EQ(hblank->slots[0].inUse, 0u);
        EXPECT_EQ(hblank->slots[1].inUse, 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(EncounterEffectTable, WipeTransitionsEndOneFrameAfterTheirWipe)
{
    // These are the rows of kTimings that have a wipe frame; a transition that gains or loses its
    // wipe has to change in both places.
    for (u32 index : { 2u, 3u, 4u, 5u, 8u, 10u }) {
        TearDown();
        SetUp();
        s32 done = 0;
        const PlayResult run = Play(index, &done);
        SCOPED_TRACE(index);
        // The waiting state sees the wipe done in the next frame, the last
        // state writes the flag in the one after.
        ASSERT_NE(run.wipeEndFrame, 0u);
        EXPECT_EQ(run.doneFrame, run.wipeEndFrame + 2);
    }
}

TEST_F(EncounterEffectTable, StripSplitMovesTheCamera)
{
    s32 done = 0;
    Play(0, &done);
    // Distances carry 12 fraction bits: transition 0 ends 20 units further out, at 620, and
    // transition 1 back at 600. The tolerance of 16 is 16/4096 of a unit.
    EXPECT_NEAR(Camera_GetDistance(camera), test::kStartDistance + (20 << 12), 16);
    TearDown();
    SetUp();
    // The flag still holds 1 from the first run. That does not cut this run short, because Play
    // waits for the main list to empty, and its result is not used.
    Play(1, &done);
    EXPECT_NEAR(Camera_GetDistance(camera), test::kStartDistance, 16);
}

// 9 and 11 paint into a window on BG3 and leave the layer cleared: an
// empty tilemap over a clear tile 0.
TEST_F(EncounterEffectTable, PaintedTransitionsLeaveBg3Cleared)
{
    // Fetches the buffer through bgConfig on each call, since SetUp makes a new one every round.
    // The 32 x 32 entries of 2 bytes are the 0x800 bytes given to the layer.
    const auto mapIsEmpty = [this] {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(bgConfig, 3));
        return std::all_of(map, map + 32 * 32, [](u16 entry) { return entry == 0; });
    };
    for (u32 index : { 9u, 11u }) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        s32 done = 0;
        EncounterEffect_Start(index, field.get(), &done);
        // Both stay true once set. Without them, a transition that never painted would also pass
        // the checks for an empty layer at the end.
        bool mapped = false;
        bool painted = false;
        for (u32 frame = 1; frame <= 200 && done != 1; frame++) {
            Frame();
            mapped = mapped || !mapIsEmpty();
            const auto *chars = static_cast<const u8 *>(Bg_GetCharPtr(3));
            // Starts past the 32 bytes of tile 0, which has its own check below.
            painted = painted || std::any_of(chars + 32, chars + 32 * 32 * 32, [](u8 b) { return b != 0; });
        }
        ASSERT_EQ(done, 1);
        EXPECT_TRUE(mapped);
        EXPECT_TRUE(painted);
        EXPECT_TRUE(mapIsEmpty());
        const auto *tile0 = static_cast<const u8 *>(Bg_GetCharPtr(3));
        EXPECT_TRUE(std::all_of(tile0, tile0 + 32, [](u8 b) { return b == 0; }));
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(EncounterEffectTable, NullDoneFlagRunsToTheEnd)
{
    const PlayResult run = Play(1, nullptr);
    EXPECT_EQ(run.doneFrame, 41u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(EncounterEffectTable, IndexPast30PlaysTransition0)
{
    s32 done = 0;
    const PlayResult run = Play(31, &done);
    // Transitions 0 and 1 both end in frame 41, so the last index and the camera distance are what
    // tell them apart.
    EXPECT_EQ(run.doneFrame, 41u);
    EXPECT_EQ(EncounterEffect_GetLastIndex(), 0u);
    EXPECT_NEAR(Camera_GetDistance(camera), test::kStartDistance + (20 << 12), 16);
}

// Without heap room the transition ends at once, screens black, so the
// battle still starts.
TEST_F(EncounterEffectTable, NoMemoryEndsAtOnce)
{
    for (u32 index = 0; index < 12; index++) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        std::vector<void *> blocks;
        // Room for the task's data block and the archive handle only.
        while (Heap_GetFreeSize(ENCOUNTER_HEAP) > 0x400) {
            void *block = Heap_AllocFromHead(ENCOUNTER_HEAP, Heap_GetFreeSize(ENCOUNTER_HEAP) - 0x400);
            if (block == nullptr) {
                break;
            }
            blocks.push_back(block);
        }
        while (Heap_GetFreeSize(ENCOUNTER_HEAP) > 0x100) {
            blocks.push_back(Heap_AllocFromHead(ENCOUNTER_HEAP, 0x40));
        }
        s32 done = 0;
        const PlayResult run = Play(index, &done);
        EXPECT_EQ(done, 1);
        // Below the 41 frames of the shortest transition without a wipe, so the graphics part
        // cannot have played in full.
        EXPECT_LE(run.doneFrame, 30u);
        EXPECT_EQ(test::MainBrightness(), -16);
        EXPECT_EQ(test::SubBrightness(), -16);
        // The filler blocks go first, so the count below shows only what the transition itself
        // left.
        for (void *block : blocks) {
            Heap_Free(block);
        }
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// A missing archive 112 member or one with sizes past the file only drops
// graphics; the timing holds.
TEST_F(EncounterEffectTable, HostileArchiveKeepsTheTiming)
{
    std::vector<std::vector<u8>> members = test::EncounterEffectMembers();
    // Members 0 to 2 remain, and the last of them is cut to 5 bytes.
    members.resize(3);
    members[2].resize(5);
    test::WriteEncounterEffectArchive(members);
    // No TearDown and SetUp between rounds here: SetUp writes the full archive again and would
    // undo the damage. The transitions therefore run one after another on the same state, and each
    // has to leave it fit for the next.
    for (const Timing &t : kTimings) {
        SCOPED_TRACE(t.index);
        s32 done = 0;
        const PlayResult run = Play(t.index, &done);
        if (t.doneFrame != 0) {
            EXPECT_EQ(run.doneFrame, t.doneFrame);
        } else {
            EXPECT_EQ(run.wipeFrame, t.wipeFrame);
        }
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

} // namespace
