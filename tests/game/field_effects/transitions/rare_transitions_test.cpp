/*
 * Runs encounter transitions 25 to 30 headless, frame by frame, and checks their timing, the
 * screen state they leave and the heap they give back. The tests go through Play, which starts a
 * transition and then steps the task lists and the wipe in a fixed order, calling a per-frame hook
 * in which a test samples the camera, the mosaic size or the sprites drawn. Frames count from 1,
 * so 0 can stand for "never happened". The display registers, task lists and ENCOUNTER_HEAP are
 * shared state, so loops that need a clean start call TearDown and SetUp between cases.
 */
#include "game/field_effects/transitions/rare_transitions.h"

#include "encounter_effect_fixture.h"
#include "game/field_effects/transitions/display_capture.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "gx/gx_capture.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <vector>

namespace {

// Bits 9 to 11 of the display control register, the enable bits of BG1, BG2 and BG3. BG0 is left
// out because it is tested through its 3D bit.
constexpr u32 kMainBg1To3Bits = 0x0E00;

// Both frames keep the first sighting only. A wipeFrame of 0 means no wipe was seen, and doneFrame
// also stays 0 when no flag was passed.
struct PlayResult {
    u32 doneFrame = 0;
    u32 wipeFrame = 0;
};

class RareTransitions : public test::EncounterEffectFixture {
protected:
    // Archives of its own: other test programs write theirs at the same time.
    test::TempDir dir;

    void SetUp() override
    {
        EncounterEffectFixture::SetUp();
        // Five layer bits, BG0 to BG3 and OBJ, so a layer found off at the end was turned off by
        // the transition.
        Display_SetMainLayers(0x1F);
    }

    // Runs the transition to its end; perFrame sees each frame's number
    // after the main list.
    template <typename PerFrame>
    PlayResult Play(u32 index, s32 *flag, PerFrame perFrame)
    {
        PlayResult run;
        EncounterEffect_Start(index, field.get(), flag);
        // The limit stops a transition that never ends from hanging the program. Play then returns
        // normally with the task still listed, which is why callers check the list count or the
        // done flag.
        for (u32 frame = 1; frame <= 400; frame++) {
            SysTask_RunList(SysTask_GetMainList());
            // Sampled before ScreenWipe_Update, so the frame whose task starts the wipe is the one
            // recorded.
            if (run.wipeFrame == 0 && !ScreenWipe_IsDone()) {
                run.wipeFrame = frame;
            }
            perFrame(frame);
            // Taken right after the main list, but acted on only at the bottom of the loop, so the
            // last frame still gets its interrupt, wipe and V-blank work before the tests look at
            // the registers and lists.
            const bool finished = SysTask_GetUsedCount(SysTask_GetMainList()) == 0;
            SysTask_RunList(SysTask_GetIrqList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
            if (flag != nullptr && *flag == 1 && run.doneFrame == 0) {
                run.doneFrame = frame;
            }
            if (finished) {
                return run;
            }
        }
        return run;
    }

    PlayResult Play(u32 index, s32 *flag)
    {
        return Play(index, flag, [](u32) {});
    }
};

// A row uses either doneFrame or wipeFrame. With a wipe the done frame is not pinned, only
// required to come after the wipe's start.
struct Ending {
    u32 index;
    u32 doneFrame;  // 0: ends under a wipe
    u32 wipeFrame;
    s32 subLevel;
};

// For example, 28 sets its flag in frame 76 with no wipe, while 25 starts a wipe in frame 74. A
// subLevel of 16 is full white and -16 full black.
const Ending kEndings[] = {
    { 25, 0, 74, 16 }, { 26, 0, 73, 16 }, { 27, 0, 60, -16 },
    { 28, 76, 0, -16 }, { 29, 0, 40, -16 }, { 30, 0, 32, -16 },
};

TEST_F(RareTransitions, TimingsAndFinalScreens)
{
    for (const Ending &e : kEndings) {
        SCOPED_TRACE(e.index);
        // The framework has already run SetUp once, so tearing down first keeps the calls paired,
        // and its own final TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        // A non-zero start value, so the zero expected after 28 must have been written by the
        // transition.
        DisplayRegisters.main.mosaic = 0x77;
        s32 done = 0;
        const PlayResult run = Play(e.index, &done);
        EXPECT_EQ(done, 1);
        if (e.doneFrame != 0) {
            EXPECT_EQ(run.doneFrame, e.doneFrame);
            EXPECT_EQ(run.wipeFrame, 0u);
            EXPECT_EQ(test::MainBrightness(), -16);
        } else {
            EXPECT_EQ(run.wipeFrame, e.wipeFrame);
            EXPECT_GT(run.doneFrame, e.wipeFrame);
            EXPECT_TRUE(ScreenWipe_IsDone());
        }
        EXPECT_EQ(test::SubBrightness(), e.subLevel);
        if (e.index <= 26) {
            EXPECT_EQ((DisplayRegisters.main.dispcnt >> 16) & 0xF, 1u);
            EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
            EXPECT_EQ(DisplayRegisters.main.dispcnt & kMainBg1To3Bits, kMainBg1To3Bits);
            EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0u);
            EXPECT_EQ(GX_GetBankForBg(), GX_VRAM_C);
        }
        if (e.index == 28) {
            EXPECT_EQ(DisplayRegisters.main.mosaic & 0xFF, 0u);
            EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0u);
        }
        EXPECT_EQ(hblank->active, 1u);
        // The masked value is either 0 or the OBJ bit. Bit 31 is neither, so 25 and 26 pass
        // whatever the bit holds, while the others must end with OBJ on.
        EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_OBJ_ON, e.index <= 26 ? 1u << 31 : 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// Sixteen keys from the blur's start in 57 frames; the last shows in the
// frame before the wipe starts, and the camera stays there.
TEST_F(RareTransitions, CameraCutsShowSixteenKeys)
{
    std::vector<u32> keyFrames;
    u32 blurFrame = 0;
    // Read before the start, so that the first key already counts as a change.
    u16 lastFov = Camera_GetFovY(camera);
    CameraAngle lastAngle = Camera_GetAngle(camera);
    s32 done = 0;
    const PlayResult run = Play(25, &done, [&](u32 frame) {
        if (blurFrame == 0 && (GX_GetCapture() & GX_CAPTURE_ARMED) != 0) {
            blurFrame = frame;
        }
        const CameraAngle angle = Camera_GetAngle(camera);
        // A key is noticed by its field of view or angle. Distance is not watched, and a frame
        // changing several values is still counted once.
        if (Camera_GetFovY(camera) != lastFov || angle.x != lastAngle.x || angle.y != lastAngle.y) {
            keyFrames.push_back(frame);
        }
        lastFov = Camera_GetFovY(camera);
        lastAngle = angle;
    });
    const CameraKey *last = EncounterEffect_GetCameraKey(15);
    ASSERT_EQ(keyFrames.size(), CAMERA_KEY_COUNT);
    std::vector<u32> gaps;
    for (u32 i = 1; i < keyFrames.size(); ++i) {
        gaps.push_back(keyFrames[i] - keyFrames[i - 1]);
    }
    // Fifteen gaps between sixteen keys, 52 frames in total. With the first key 5 frames after the
    // blur's start, the last falls at 5 + 52 = 57.
    const std::vector<u32> expected = { 5, 5, 4, 4, 4, 4, 4, 4, 4, 3, 3, 2, 2, 2, 2 };
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(keyFrames[0] - blurFrame, 5u);
    EXPECT_EQ(keyFrames.back() - blurFrame, 57u);
    EXPECT_EQ(keyFrames.back() + 1, run.wipeFrame);
    EXPECT_EQ(Camera_GetFovY(camera), last->fovY);
    EXPECT_EQ(Camera_GetDistance(camera), static_cast<s32>(last->distance));
    EXPECT_EQ(Camera_GetAngle(camera).x, last->angleX);
}

TEST_F(RareTransitions, FovZoomWidensTheViewBy256InStepsOf6Or7ThenDives)
{
    const u16 startFov = Camera_GetFovY(camera);
    std::vector<s32> steps;
    u16 lastFov = startFov;
    s32 done = 0;
    Play(26, &done, [&](u32) {
        const u16 fov = Camera_GetFovY(camera);
        if (fov != lastFov) {
            steps.push_back(fov - lastFov);
        }
        lastFov = fov;
    });
    // 256 over 40 steps is 6.4 each, so whole steps must mix: 24 of 6 and 16 of 7 make 144 + 112 =
    // 256.
    ASSERT_EQ(steps.size(), 40u);
    for (s32 step : steps) {
        EXPECT_TRUE(step == 6 || step == 7) << step;
    }
    EXPECT_EQ(Camera_GetFovY(camera), startFov + 256);
    // Distances have 12 fraction bits, so the camera ends 2350 units nearer, within 16/4096 of a
    // unit to allow for rounding.
    EXPECT_NEAR(Camera_GetDistance(camera), test::kStartDistance - 2350 * 4096, 16);
}

TEST_F(RareTransitions, MosaicGrowsWhileTheWedgesClose)
{
    std::vector<u32> sizes;
    s32 done = 0;
    const PlayResult run = Play(28, &done, [&](u32) {
        const u32 size = DisplayRegisters.main.mosaic & 0xF;
        // Stores changes only: 0, 0, 2, 2 would be kept as 0, 2.
        if (sizes.empty() || sizes.back() != size) {
            sizes.push_back(size);
        }
    });
    EXPECT_EQ(run.doneFrame, 76u);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), 14u);
    EXPECT_EQ(sizes.back(), 0u);
}

// OAM entries the frame's sprite lists wrote; the copy resets the manager.
u32 TakeDrawnSprites()
{
    OamManager *main = GlobalOam_Get(0);
    // An empty manager has 124 entries left, so the difference is what this frame used. The count
    // must be read before GlobalOam_ApplyAll, and a second call in the same frame would return 0.
    const u32 drawn = main != nullptr ? 124 - OamManager_GetEntriesLeft(main) : 0;
    GlobalOam_ApplyAll();
    return drawn;
}

// Each flying sprite lasts 8 frames and they start in order, so when sprite
// 5 lands the others are gone: the wipe follows the frame it is hidden.
TEST_F(RareTransitions, SixSpritesWaitForSpriteFiveOnly)
{
    std::vector<u32> drawn;
    s32 done = 0;
    const PlayResult run = Play(27, &done, [&](u32) { drawn.push_back(TakeDrawnSprites()); });
    ASSERT_GT(run.wipeFrame, 3u);
    ASSERT_EQ(done, 1);
    const u32 firstShown = static_cast<u32>(std::find_if(drawn.begin(), drawn.end(), [](u32 n) { return n > 0; })
                                            - drawn.begin()) + 1;
    u32 lastShown = 0;
    u32 most = 0;
    for (u32 frame = 1; frame <= drawn.size(); ++frame) {
        if (drawn[frame - 1] > 0) {
            lastShown = frame;
        }
        most = std::max(most, drawn[frame - 1]);
    }
    // Sprite 5 alone in its last frame, hidden the frame after, the state
    // change one frame later and the wipe's start the next.
    EXPECT_EQ(drawn[lastShown - 1], 1u);
    // With the wipe in frame 60, sprite 5 is last drawn in frame 57, hidden in 58, and the state
    // changes in 59.
    EXPECT_EQ(lastShown + 3, run.wipeFrame);
    // Starts 4, 3, 4, 2, 3, 3 frames apart (each wait plus the launch frame
    // after the flash); sprite 5 flies 8 frames.
    EXPECT_EQ(lastShown - firstShown + 1, 4u + 3 + 5 + 3 + 4 + 8);
    // Flights of 8 frames started 3 to 5 frames apart overlap: with starts at 0, 4 and 7, three
    // sprites share frame 7.
    EXPECT_GE(most, 2u);
    EXPECT_LE(most, 3u);
}

// The single sprites of 28 and 29 and the four of 30 show from the blend's
// or the split's start to the end; 30's spread four ways from the centre.
TEST_F(RareTransitions, SpriteTransitionsDrawTheirSprites)
{
    struct Case {
        u32 index;
        u32 sprites;
    };
    for (const Case c : { Case { 28, 1 }, Case { 29, 1 }, Case { 30, 4 } }) {
        SCOPED_TRACE(c.index);
        TearDown();
        SetUp();
        std::vector<u32> drawn;
        s32 done = 0;
        Play(c.index, &done, [&](u32) { drawn.push_back(TakeDrawnSprites()); });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), c.sprites);
        // The sprites must be gone by the frame in which the task ends, not merely covered by the
        // dark screen.
        EXPECT_EQ(drawn.back(), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

// Without their sprite graphics 27-30 keep their timing and end.
TEST_F(RareTransitions, MissingSpriteMembersStillEnd)
{
    for (u32 index = 27; index <= 30; ++index) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        s32 done = 0;
        // The reference run has to come before the archive is rewritten with empty members.
        const PlayResult full = Play(index, &done);
        std::vector<std::vector<u8>> members = test::EncounterEffectMembers();
        for (std::vector<u8> &member : members) {
            member.clear();
        }
        test::WriteEncounterEffectArchive(members);
        // A leftover 1 would make Play record frame 1 as the done frame.
        done = 0;
        const PlayResult bare = Play(index, &done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(bare.wipeFrame, full.wipeFrame);
        EXPECT_EQ(bare.doneFrame, full.doneFrame);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(RareTransitions, NullDoneFlagAndNoMemoryStillEnd)
{
    for (u32 index = 25; index <= 30; ++index) {
        SCOPED_TRACE(index);
        // No reset between these runs, so each later transition also starts from what the one
        // before left behind.
        Play(index, nullptr);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
    for (u32 index = 25; index <= 30; ++index) {
        SCOPED_TRACE(index);
        TearDown();
        SetUp();
        std::vector<void *> blocks;
        // Fills the heap with small blocks until at most 0x100 bytes are free or an allocation
        // fails.
        while (Heap_GetFreeSize(ENCOUNTER_HEAP) > 0x100) {
            void *block = Heap_AllocFromHead(ENCOUNTER_HEAP, 0x40);
            if (block == nullptr) {
                break;
            }
            blocks.push_back(block);
        }
        // Room for the task's data and the archive handle only.
        for (int i = 0; i < 6 && !blocks.empty(); ++i) {
            Heap_Free(blocks.back());
            blocks.pop_back();
        }
        s32 done = 0;
        Play(index, &done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        // The filler counts as heap blocks too, so it must go before the comparison with
        // baseBlocks.
        for (void *block : blocks) {
            Heap_Free(block);
        }
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

} // namespace
