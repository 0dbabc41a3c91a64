/*
 * Checks the ramps that give the transitions their values over time, then the flash and the
 * brightness change at V-blank built for them. The ramps share one convention: the first step
 * yields the start value, and a ramp of n frames returns 1 in call n + 1. The ramp tests need no
 * fixture, while the flash tests run whole frames because their effect shows in the brightness
 * registers.
 */
#include "game/field_effects/transitions/encounter_ramps.h"

#include "encounter_effect_fixture.h"

#include <vector>

namespace {

// Records the value after each step; a ramp of 3 frames needs 4 calls to show both its start and
// its end.
std::vector<s32> LinearValues(s32 start, s32 end, s32 frames, u32 calls)
{
    LinearRamp ramp;
    LinearRamp_Init(&ramp, start, end, frames);
    std::vector<s32> values;
    for (u32 i = 0; i < calls; i++) {
        LinearRamp_Step(&ramp);
        values.push_back(ramp.value);
    }
    return values;
}

TEST(EncounterRamps, LinearRampValues)
{
    EXPECT_EQ(LinearValues(0, 16, 3, 4), (std::vector<s32> { 0, 5, 10, 16 }));
    // The division truncates the offset, not the value: 16 * 1 / 3 is 5, so the ramp goes to 16 -
    // 5 = 11, where truncating 10.67 would give 10.
    EXPECT_EQ(LinearValues(16, 0, 3, 4), (std::vector<s32> { 16, 11, 6, 0 }));
    EXPECT_EQ(LinearValues(0, -16, 3, 4), (std::vector<s32> { 0, -5, -10, -16 }));
}

TEST(EncounterRamps, OneFrameRampAndFinishedRampKeepTheEnd)
{
    LinearRamp ramp;
    LinearRamp_Init(&ramp, 4, 9, 1);
    EXPECT_EQ(LinearRamp_Step(&ramp), 0u);
    EXPECT_EQ(ramp.value, 4);
    EXPECT_EQ(LinearRamp_Step(&ramp), 1u);
    EXPECT_EQ(ramp.value, 9);
    EXPECT_EQ(LinearRamp_Step(&ramp), 1u);
    EXPECT_EQ(ramp.value, 9);
    // Zero frames would divide by zero: they count as one.
    LinearRamp_Init(&ramp, 0, 8, 0);
    EXPECT_EQ(LinearRamp_Step(&ramp), 0u);
    EXPECT_EQ(LinearRamp_Step(&ramp), 1u);
    EXPECT_EQ(ramp.value, 8);
}

TEST(EncounterRamps, FxRampEndsExactly)
{
    FxRamp ramp;
    FxRamp_Init(&ramp, -192 << 12, 192 << 12, 8);
    u32 calls = 0;
    while (FxRamp_Step(&ramp) == 0) {
        calls++;
    }
    // Eight calls return 0 and the ninth lands on the end value with no rounding error.
    EXPECT_EQ(calls, 8u);
    EXPECT_EQ(ramp.value, 192 << 12);
}

TEST(EncounterRamps, AccelMotionRecoilVector)
{
    AccelMotion motion;
    // From 0 to -3 in 7 frames with a starting speed of -12. The acceleration that fits is 2 * (-3
    // + 84) / 49 = 3.306, so frame 1 gives -12 + 1.653 = -10.35. The motion overshoots and comes
    // back.
    AccelMotion_Init(&motion, 0, -12288, -12 * 4096, 7);
    AccelMotion_Step(&motion);
    EXPECT_EQ(motion.value, 0);
    const double expected[] = { -10.35, -17.39, -21.12, -21.55, -18.67, -12.49 };
    for (double value : expected) {
        EXPECT_EQ(AccelMotion_Step(&motion), 0u);
        EXPECT_NEAR(motion.value / 4096.0, value, 0.006);
    }
    EXPECT_EQ(AccelMotion_Step(&motion), 1u);
    // Fixed-point rounding leaves the value 3/4096 away from -12288, so the return value marks the
    // end and not a comparison with the target.
    EXPECT_EQ(motion.value, -12285);
}

TEST(EncounterRamps, AccelMotionSlideOutRoundsShortOfTheEnd)
{
    AccelMotion motion;
    AccelMotion_Init(&motion, -3 * 4096, 255 * 4096, 30 * 4096, 6);
    while (AccelMotion_Step(&motion) == 0) {
    }
    EXPECT_NEAR(motion.value / 4096.0, 254.9985, 0.0005);
}

class EncounterFlashTest : public test::EncounterEffectFixture {};

// level is the main screen's peak and otherLevel the level the sub screen goes to and keeps. The
// rows fit 10 frames a flash plus 2: 22 for two flashes, 12 for one.
struct FlashCase {
    s32 level;
    s32 otherLevel;
    u32 count;
    u32 doneFrame;
};

TEST_F(EncounterFlashTest, DoneFrameAndEndLevels)
{
    const FlashCase cases[] = { { -16, -16, 2, 22 }, { 16, -16, 2, 22 }, { 16, 16, 1, 12 } };
    for (const FlashCase &c : cases) {
        SCOPED_TRACE(c.count);
        ScreenWipe_SetBothBrightnessToColor(0xFFFE);
        // The round before leaves the sub screen at its otherLevel, so both screens go back to 0
        // here.
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        // Start has to clear the flag itself; a leftover 7 would fail the check for 0.
        s32 done = 7;
        EncounterFlash_Start(1, c.level, c.otherLevel, &done, c.count);
        EXPECT_EQ(done, 0);
        s32 peak = 0;
        u32 frame = 0;
        while (done != 1 && frame < 100) {
            Frame();
            frame++;
            // The sub screen must have reached its level while the main screen is still flashing.
            if (frame == 9) {
                EXPECT_EQ(test::SubBrightness(), c.otherLevel);
            }
            // Compared by magnitude but stored with its sign, so one check serves flashes to black
            // and to white.
            if (std::abs(test::MainBrightness()) > std::abs(peak)) {
                peak = test::MainBrightness();
            }
        }
        EXPECT_EQ(frame, c.doneFrame);
        EXPECT_EQ(peak, c.level);
        EXPECT_EQ(test::MainBrightness(), 0);
        EXPECT_EQ(test::SubBrightness(), c.otherLevel);
        EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    }
}

TEST_F(EncounterFlashTest, NullDoneFlagAndNoRoomStillEnd)
{
    EncounterFlash_Start(1, 16, -16, nullptr, 2);
    // Two flashes take 22 frames, so 30 leave the task time to remove itself.
    for (u32 i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);

    // Without heap room the flash is skipped, not waited for for ever.
    void *all = Heap_AllocFromHead(ENCOUNTER_HEAP, Heap_GetFreeSize(ENCOUNTER_HEAP) - 64);
    ASSERT_NE(all, nullptr);
    // Uses up the remainder, so that not even a small task block fits.
    while (Heap_AllocFromHead(ENCOUNTER_HEAP, 16) != nullptr) {
    }
    s32 done = 0;
    EncounterFlash_Start(1, 16, -16, &done, 2);
    // Set by the Start call itself, with no frame run in between; the sub screen still gets its
    // level.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(test::SubBrightness(), -16);
}

// The value applied at V-blank is a copy: the caller's block may be gone.
TEST_F(EncounterFlashTest, MainBrightnessAtVBlankTakesACopy)
{
    auto *value = static_cast<s32 *>(Heap_AllocFromHead(ENCOUNTER_HEAP, sizeof(s32)));
    *value = -9;
    EncounterEffect_SetMainBrightnessAtVBlank(value);
    *value = 3;
    Heap_Free(value);
    // Nothing reaches the register until the V-blank list runs.
    EXPECT_EQ(test::MainBrightness(), 0);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(test::MainBrightness(), -9);
    // Back at the base count, so the copy has been freed as well.
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

} // namespace
