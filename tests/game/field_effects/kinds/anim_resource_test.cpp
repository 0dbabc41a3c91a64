/*
 * Steps an animation record through forward, backward, looping and halved moves and checks the new
 * frame, the end flag and the failed-check count. The halving depends on two switches that the
 * code reads through registered pointers. Each test registers locals for them and has to
 * unregister them before anything else steps an animation.
 */
#include "game/field_effects/kinds/anim_resource.h"

#include "game/system/frame/game_port.h"
#include "model_file/anim_file.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One step: the start frame, the move and what should come out. Frames are fixed point, 4096 to a
// frame.
struct StepCase {
    const char *name;
    bool speedFix; // 60Fps and 60FpsSpeedFix both on
    s32 frame;
    s32 delta;
    int loop;
    s32 expectedFrame;
    int expectedEnded;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnimResourceStepTest : public testing::TestWithParam<StepCase> {
protected:
    // The step test leaves pointers to its own locals registered, so they are cleared here before
    // another test can read them.
    void TearDown() override
    {
        GamePort_Register(nullptr);
        AnimResource_SetSpeedFixSwitch(nullptr);
    }
};

TEST_P(AnimResourceStepTest, StepsAndReportsTheEnd)
{
    const StepCase &c = GetParam();
    // The counter registers its own port record: set the switches on it.
    test::AssertCounter asserts;
    // A copy of the counter's record, so failed checks are still counted while the 60Fps switch is
    // replaced.
    GamePort port = *GamePort_Get();
    s32 fps60 = c.speedFix ? 1 : 0;
    s32 speedFix = 1;
    port.fps60 = &fps60;
    GamePort_Register(&port);
    AnimResource_SetSpeedFixSwitch(&speedFix);

    AnimHeader header { 'M', 0, { 'P', 'T' }, 10 };
    AnimObject object {};
    object.animation = &header;
    AnimResource anim {};
    anim.animation = &header;
    anim.animObject = &object;
    // Starting from the opposite value makes a step that leaves the flag untouched fail the case.
    anim.flags = c.expectedEnded ? 0u : u32{ANIM_RESOURCE_ENDED}; // the step sets or clears it
    AnimResource_SetFrame(&anim, c.frame);

    EXPECT_EQ(AnimResource_Step(&anim, c.delta, c.loop), c.expectedEnded);
    EXPECT_EQ(AnimResource_GetFrame(&anim), c.expectedFrame);
    // The step must also carry the frame over to the animation object, not only to the record.
    EXPECT_EQ(object.frame, c.expectedFrame);
    EXPECT_EQ(AnimResource_HasEnded(&anim), c.expectedEnded);
    EXPECT_EQ(AnimResource_GetFrameCount(&anim), 40960);
    EXPECT_EQ(asserts.count(), 0);
    GamePort_Register(nullptr);
}

// The end is 10 * 4096 = 40960. Without looping the frame is held at 0 or 40960; with looping the
// overshoot carries over: 38912 + 4096 = 43008 wraps to 2048, and 2048 - 4096 = -2048 wraps to
// 38912. Halving rounds down, so -1 stays -1 and 4096 becomes 4095.
INSTANTIATE_TEST_SUITE_P(Cases, AnimResourceStepTest,
    testing::Values(StepCase { "Forward", false, 0, 4096, 0, 4096, 0 },
        StepCase { "HoldsAtTheLastFrame", false, 36864, 4096, 0, 40960, 1 },
        StepCase { "WrapsWhenLooping", false, 36864, 4096, 1, 0, 1 },
        StepCase { "WrapsPastTheEnd", false, 38912, 4096, 1, 2048, 1 },
        StepCase { "BackwardStopsAtZero", false, 2048, -4096, 0, 0, 1 },
        StepCase { "BackwardWraps", false, 2048, -4096, 1, 38912, 1 },
        StepCase { "ZeroAtZeroIsAnEnd", false, 0, 0, 0, 0, 1 },
        StepCase { "SpeedFixHalvesTheStep", true, 0, 4096, 0, 2048, 0 },
        StepCase { "SpeedFixReachesTheEndLater", true, 36864, 4096, 0, 38912, 0 },
        StepCase { "SpeedFixBackward", true, 4096, -4096, 0, 2048, 0 },
        StepCase { "SpeedFixHalvesAnOddStepDown", true, 4096, -1, 0, 4095, 0 }),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST(AnimResourceTest, TheSpeedFixNeedsBothSwitches)
{
    test::AssertCounter asserts;
    GamePort port = *GamePort_Get();
    s32 fps60 = 1;
    s32 speedFix = 0;
    port.fps60 = &fps60;
    GamePort_Register(&port);
    AnimResource_SetSpeedFixSwitch(&speedFix);
    AnimHeader header { 'M', 0, { 'P', 'T' }, 10 };
    AnimResource anim {};
    anim.animation = &header;
    AnimResource_Step(&anim, 4096, 0);
    // With the speed fix off, the 60Fps switch alone leaves the step at its full 4096.
    EXPECT_EQ(AnimResource_GetFrame(&anim), 4096);
    GamePort_Register(nullptr);
    AnimResource_SetSpeedFixSwitch(nullptr);
}

TEST(AnimResourceTest, WithoutAnAnimationNothingStepsAndTheCountIsZero)
{
    test::AssertCounter asserts;
    GamePort port = *GamePort_Get();
    s32 fps60 = 0;
    port.fps60 = &fps60;
    GamePort_Register(&port);
    AnimHeader header { 'M', 0, { 'P', 'T' }, 10 };
    AnimResource anim {};
    anim.animation = &header;
    // No animation object: the count is 0, the step keeps its own frame.
    EXPECT_EQ(AnimResource_GetFrameCount(&anim), 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(AnimResource_Step(&anim, 4096, 0), 0);
    EXPECT_EQ(AnimResource_GetFrame(&anim), 4096);
    anim.animation = nullptr;
    EXPECT_EQ(AnimResource_Step(&anim, 4096, 1), 0);
    EXPECT_EQ(AnimResource_GetFrame(&anim), 4096);
    // The first failed check was the frame count; the two steps since then add just one between
    // them.
    EXPECT_EQ(asserts.count(), 2);
    GamePort_Register(nullptr);
}

} // namespace
