/*
 * Plays animation sequences built from short descriptions and checks which frame the controller
 * shows, when its callbacks fire and where its time stands. Each entry of a trace table is bound
 * to a fresh controller and ticked step by step; the list of shown frames and the callback log are
 * then compared as a whole. The log and the tick number are file-level variables that the callback
 * reads and extends, so a trace has to reset both before it starts. The fixture tests cover
 * setting frames, progress and direction on one looping sequence, and the last test covers a
 * controller with no sequence.
 */
#include "cell_anim/anim_controller.h"

#include "support/g2d_banks.h"
#include "support/numbered.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The callback receives two numbers and no pointer to a test object, so the log it extends and the
// tick it records have to be globals.
std::string sCallbacks;
u32 sTick;

// Adds one entry such as "t2:3=1 ", which is tick 2, parameter 3, value 1. The space after each
// entry is part of the expected strings.
void Log(u32 parameter, u32 value)
{
    sCallbacks += test::Numbered("t", sTick) + test::Numbered(":", parameter) + test::Numbered("=", value) + " ";
}

// The controller points into the frame array of its sequence, so the index is the distance from
// the array's start; -1 means that no frame is shown.
int ShownIndex(const AnimController &c)
{
    return c.activeFrame == nullptr ? -1 : static_cast<int>(c.activeFrame - c.sequence->frames);
}

struct TraceCase {
    const char *name;
    std::initializer_list<u16> durations;
    u32 playMode;
    u16 loopStart;
    // In 20.12 like the tick: 4096 plays at normal speed, and a negative value plays backward.
    s32 speed;
    u32 callbackKind;  // parameter = kind, so the log names it
    // Read only when callbackKind is ANIM_CALLBACK_FRAME.
    u16 callbackFrame;
    s32 tick;          // each tick's frames, 20.12
    // The shown frame before the first tick, then after each.
    std::vector<int> shown;
    // The whole log in order, so a callback that is missing, extra or late by a tick fails the
    // comparison.
    const char *callbacks;
    u32 activeAtEnd;
    // Frames in 20.12, so 4096 is one frame. It shows whether time left over at the end was kept.
    s32 timeAtEnd;
};

// In the first trace, tick 2 uses up frame 0, passes frame 1 and shows frame 2, so both callbacks
// carry t2. In the long-tick trace, 11 frames meet a sequence of 5, and the 6 left over are
// reported as 6 * 4096 = 24576. In the last one, each tick advances 2 frames: after the first, 1
// frame has been spent on frame 1; the second makes that 3, 1 more than its duration, hence 4096.
const TraceCase kTraces[] = {
    // Frame 1 of duration 0 is passed, never shown; the loop drops the rest.
    { "DurationsTwoZeroThreeLooping", { 2, 0, 3 }, ANIM_PLAY_FORWARD_LOOP, 0, 4096, ANIM_CALLBACK_EVERY_FRAME, 0, 4096,
        { 0, 0, 2, 2, 2, 0, 0, 2 }, "t2:3=1 t2:3=2 t5:3=0 t7:3=1 t7:3=2 ", 1, 0 },
    // Turns back on the last frame (shown again); the end comes as the
    // backward run passes frame 0, with the time that was left (0).
    { "BackAndForthLooping", { 1, 1, 1, 1 }, ANIM_PLAY_BACK_AND_FORTH_LOOP, 0, 4096, ANIM_CALLBACK_END, 0, 4096,
        { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1 }, "t8:1=0 ", 1, 0 },
    { "BackAndForthOnceStopsOnFrameZero", { 1, 1, 1 }, ANIM_PLAY_BACK_AND_FORTH, 0, 4096, ANIM_CALLBACK_END, 0, 4096,
        { 0, 1, 2, 2, 1, 0, 0, 0 }, "t6:1=0 ", 0, 0 },
    { "NegativeSpeedPlaysBackwardAndStops", { 1, 1, 1 }, ANIM_PLAY_FORWARD, 0, -4096, ANIM_CALLBACK_END, 0, 4096,
        { 2, 1, 0, 0, 0 }, "t3:1=0 ", 0, 0 },
    // With a loop start of 1, the backward run ends before frame 1.
    { "NegativeSpeedLoopsFromTheLastFrame", { 1, 1, 1 }, ANIM_PLAY_FORWARD_LOOP, 1, -4096, ANIM_CALLBACK_NONE, 0, 4096,
        { 2, 1, 2, 1 }, "", 1, 0 },
    // Speed 0 counts as backward: the reset starts on the last frame.
    { "SpeedZeroStands", { 1, 1 }, ANIM_PLAY_FORWARD_LOOP, 0, 0, ANIM_CALLBACK_EVERY_FRAME, 0, 4096, { 1, 1, 1 }, "", 1, 0 },
    { "FrameCallbackOnFrameTwo", { 1, 1, 1 }, ANIM_PLAY_FORWARD_LOOP, 0, 4096, ANIM_CALLBACK_FRAME, 2, 4096,
        { 0, 1, 2, 0, 1, 2 }, "t2:2=2 t5:2=2 ", 1, 0 },
    // One tick over the rest of the sequence restarts it at time 0; the
    // end callback is told the time that was left.
    { "LongTickRestartsWithoutCarry", { 2, 3 }, ANIM_PLAY_FORWARD_LOOP, 0, 4096, ANIM_CALLBACK_END, 0, 11 * 4096,
        { 0, 0, 0 }, "t1:1=24576 t2:1=24576 ", 1, 0 },
    { "ForwardOnceStaysOnItsLastFrame", { 1, 2 }, ANIM_PLAY_FORWARD, 0, 2 * 4096, ANIM_CALLBACK_END, 0, 4096,
        { 0, 1, 1, 1 }, "t2:1=4096 ", 0, 4096 },
};

class AnimControllerTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(AnimControllerTrace, ShowsTheExpectedFramesAndCallbacks)
{
    const TraceCase &c = GetParam();
    test::AnimBankDesc desc;
    desc.sequences.push_back(test::SequenceOfDurations(c.durations, c.playMode, c.loopStart));
    test::LoadedAnimBank bank(desc);
    ASSERT_NE(bank.get(), nullptr);
    sCallbacks.clear();
    sTick = 0;

    AnimController controller;
    AnimController_Init(&controller);
    // The speed must be set before the sequence is bound, because binding picks the starting frame
    // by direction: with a negative speed the first shown frame is the last one.
    controller.speed = c.speed;
    // The callback for a single frame has a setter of its own that also takes the frame index.
    // Both branches pass the kind as the parameter, so the log has one format.
    if (c.callbackKind == ANIM_CALLBACK_FRAME) {
        AnimController_SetFrameCallback(&controller, ANIM_CALLBACK_FRAME, Log, c.callbackFrame);
    } else {
        AnimController_SetCallback(&controller, c.callbackKind, c.callbackKind, Log);
    }
    AnimController_BindSequence(&controller, bank.Sequence(0));
    // Recorded before any tick. The callback is already set at this point, yet no expected log has
    // a t0 entry: binding shows a frame without a callback.
    std::vector<int> shown { ShownIndex(controller) };
    // The loop counts in the global itself, so that Log stamps each entry with the current tick.
    // It starts at 1 because entry 0 is the frame before the first tick.
    for (sTick = 1; sTick < c.shown.size(); ++sTick) {
        AnimController_Tick(&controller, c.tick);
        shown.push_back(ShownIndex(controller));
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(sCallbacks, c.callbacks);
    EXPECT_EQ(controller.active, c.activeAtEnd);
    EXPECT_EQ(controller.time, c.timeAtEnd);
}

// The case name becomes part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnimControllerTrace, testing::ValuesIn(kTraces),
    [](const testing::TestParamInfo<TraceCase> &info) { return std::string(info.param.name); });

class AnimControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::AnimBankDesc desc;
        // The middle frame has no duration, which lets the tests reach it by index although
        // playing passes over it.
        desc.sequences.push_back(test::SequenceOfDurations({ 2, 0, 4 }, ANIM_PLAY_FORWARD_LOOP));
        desc.sequences.push_back(test::SequenceOfDurations({ 1 }, ANIM_PLAY_FORWARD));
        bank = std::make_unique<test::LoadedAnimBank>(desc);
        AnimController_Init(&controller);
        AnimController_BindSequence(&controller, bank->Sequence(0));
    }
    // The controller holds pointers into the bank's data, so the bank must stay loaded while the
    // controller is used.
    std::unique_ptr<test::LoadedAnimBank> bank;
    AnimController controller;
};

TEST_F(AnimControllerTest, SetFrameOutOfRangeChangesNothing)
{
    // Moves the time off 0 first; otherwise a refused call that wrongly reset the time would go
    // unnoticed.
    AnimController_Tick(&controller, 4096);
    // The sequence has three frames, so 3 is the first index out of range.
    EXPECT_EQ(AnimController_SetFrame(&controller, 3), 0);
    EXPECT_EQ(AnimController_SetFrameKeepTime(&controller, 0xFFFF), 0);
    EXPECT_EQ(controller.currentFrame, bank->Sequence(0)->frames);
    EXPECT_EQ(controller.activeFrame, bank->Sequence(0)->frames);
    EXPECT_EQ(controller.time, 4096);

    // The variant that keeps the time moves the frame and leaves 4096 standing, while
    // AnimController_SetFrame below puts the time back to 0.
    EXPECT_EQ(AnimController_SetFrameKeepTime(&controller, 2), 1);
    EXPECT_EQ(AnimController_GetFrameIndex(&controller), 2);
    EXPECT_EQ(controller.time, 4096);
    EXPECT_EQ(AnimController_SetFrame(&controller, 0), 1);
    EXPECT_EQ(controller.time, 0);
    EXPECT_EQ(ShownIndex(controller), 0);
}

TEST_F(AnimControllerTest, ProgressElementsAndTotals)
{
    AnimController_Tick(&controller, 4096);
    // One frame of time on a frame of duration 2 is 4096 / 8192, which is 2048 in 20.12.
    EXPECT_EQ(AnimController_GetFrameProgress(&controller), 2048);  // half of frame 0
    EXPECT_EQ(AnimController_GetNextElement(&controller), bank->Sequence(0)->frames[1].element);
    EXPECT_EQ(AnimController_GetActiveElement(&controller), bank->Sequence(0)->frames[0].element);
    // On the frame of zero duration the progress is 0, not a division by 0.
    AnimController_SetFrameKeepTime(&controller, 1);
    EXPECT_EQ(AnimController_GetFrameProgress(&controller), 0);
    AnimController_SetFrame(&controller, 2);
    EXPECT_EQ(AnimController_GetNextElement(&controller), bank->Sequence(0)->frames[2].element);  // clamped
    // The sum of the durations, 2 + 0 + 4, not the number of frames.
    EXPECT_EQ(AnimSequence_GetTotalFrames(bank->Sequence(0)), 6u);
    EXPECT_TRUE(AnimSequence_HasVisibleFrame(bank->Sequence(0)));
}

TEST_F(AnimControllerTest, PlayModeOverrideAndDirection)
{
    EXPECT_TRUE(AnimController_IsLooping(&controller));
    EXPECT_FALSE(AnimController_IsBackAndForth(&controller));
    // The override takes precedence over the looping mode stored in the sequence, and the sequence
    // itself stays unchanged.
    controller.playModeOverride = ANIM_PLAY_BACK_AND_FORTH;
    EXPECT_EQ(AnimController_GetPlayMode(&controller), ANIM_PLAY_BACK_AND_FORTH);
    EXPECT_FALSE(AnimController_IsLooping(&controller));
    EXPECT_TRUE(AnimController_IsBackAndForth(&controller));
    EXPECT_TRUE(AnimController_IsForward(&controller));
    // The reverse mark inverts the direction given by the speed: a positive speed now runs
    // backward, and speed 0, which counts as backward, runs forward.
    controller.reverse = 1;
    EXPECT_FALSE(AnimController_IsForward(&controller));
    controller.speed = 0;
    EXPECT_TRUE(AnimController_IsForward(&controller));  // speed 0 runs backward unless reversed
    controller.reverse = 0;
    EXPECT_FALSE(AnimController_IsForward(&controller));
}

TEST(AnimControllerIdle, WithoutASequenceNothingMoves)
{
    // Initialised but never bound: each call has to cope with the missing sequence and give 0 or
    // null.
    AnimController controller;
    AnimController_Init(&controller);
    EXPECT_EQ(AnimController_Tick(&controller, 4096), 0);
    EXPECT_EQ(AnimController_SetFrame(&controller, 0), 0);
    EXPECT_EQ(AnimController_GetActiveElement(&controller), nullptr);
    EXPECT_EQ(AnimController_GetNextElement(&controller), nullptr);
    EXPECT_EQ(AnimController_GetFrameProgress(&controller), 0);
    // A reset has no first frame to go to here, so the current frame must stay null.
    AnimController_Reset(&controller);
    EXPECT_EQ(controller.currentFrame, nullptr);
}

} // namespace
