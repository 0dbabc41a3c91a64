// Blend fades step the colour-effect brightness of the chosen layers of
// each screen to the end level in exactly the frames asked for.
#include "game/graphics/palette/blend_fade.h"

#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kPlanes = 0x3; // BG0 and BG1

// The level the effect registers show: brightness up positive, down negative.
s32 Level(const BlendRegisters &group)
{
    // Bits 6 and 7 select the effect: 2 brightens, 3 darkens, and the other two values count as
    // level 0 here. For example 0x00C1 with a bldy of 5 gives -5.
    u32 effect = group.bldcnt >> 6 & 3;
    s32 magnitude = group.bldy & 31;
    return effect == 3 ? -magnitude : effect == 2 ? magnitude : 0;
}

class BlendFadeTest : public testing::Test {
protected:
    void SetUp() override
    {
        DisplayRegisters = DisplayRegisterImage {};
        BlendFade_Init();
    }
};

// levels[0] is what shows right after the start, before an update, so a fade of 4 frames lists 5
// levels.
struct FadeCase {
    u32 frames;
    s32 end;
    s32 start;
    u32 screens;
    std::vector<s32> levels; // after the start, then per update
    u32 doneAfter;           // updates
};

TEST_F(BlendFadeTest, FadesReachTheEndLevelInTheirFrames)
{
    // In-between levels round down: from -16 to 0 in 3 frames the exact values are -10.67 and
    // -5.33, shown as -11 and -6. From 0 to 2 in 10 frames the step is 0.2, so 1 first shows at
    // update 5. The last update lands on the end level itself.
    const FadeCase cases[] = {
        { 4, -16, 0, BLEND_FADE_MAIN, { 0, -4, -8, -12, -16 }, 4 },
        { 3, 0, -16, BLEND_FADE_MAIN, { -16, -11, -6, 0 }, 3 },
        { 10, 2, 0, BLEND_FADE_BOTH, { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2 }, 10 },
        { 2, 16, -16, BLEND_FADE_SUB, { -16, 0, 16 }, 2 },
        { 0x105, 10, 0, BLEND_FADE_MAIN, { 0, 2, 4, 6, 8, 10 }, 5 }, // frames from the low 8 bits
    };
    for (const FadeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames from " << c.start << " to " << c.end);
        // SetUp runs once for the whole table, so each case clears the fades of the one before it.
        BlendFade_Init();
        BlendFade_Start(c.frames, c.end, c.start, kPlanes, c.screens);
        for (u32 update = 0; update < c.levels.size(); update++) {
            if (update > 0) {
                // Asked before each update, so a fade that ended a frame early would fail here.
                EXPECT_FALSE(BlendFade_IsDone(BLEND_FADE_BOTH)) << "update " << update;
                BlendFade_Update();
            }
            for (u32 screen : { BLEND_FADE_MAIN, BLEND_FADE_SUB }) {
                if ((c.screens & screen) == 0) {
                    continue;
                }
                const BlendRegisters &g = screen == BLEND_FADE_MAIN ? DisplayRegisters.main.blend : DisplayRegisters.sub.blend;
                EXPECT_EQ(Level(g), c.levels[update]) << "screen " << screen << " update " << update;
                EXPECT_EQ(g.bldcnt & 0x3F, kPlanes);
                EXPECT_EQ(BlendFade_IsDone(screen), update >= c.doneAfter) << "update " << update;
            }
        }
        // A screen on which no fade was started counts as done as well.
        EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_BOTH));
    }
}

TEST_F(BlendFadeTest, ZeroFramesChangeNothing)
{
    DisplayRegisters.main.blend = { 0x00C1, 0, 5 };
    // The low 8 bits of 0x100 are 0, so this asks for no frames, and the register values set above
    // must survive.
    BlendFade_Start(0x100, -16, 0, kPlanes, BLEND_FADE_BOTH);
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0x00C1);
    EXPECT_EQ(DisplayRegisters.main.blend.bldy, 5);
    EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_BOTH));
}

TEST_F(BlendFadeTest, IsDoneAnswersPerScreenAndStopEndsAFadeWhereItIs)
{
    BlendFade_Start(8, -16, 0, kPlanes, BLEND_FADE_MAIN);
    BlendFade_Start(2, 8, 0, kPlanes, BLEND_FADE_SUB);
    BlendFade_Update();
    BlendFade_Update();
    EXPECT_FALSE(BlendFade_IsDone(BLEND_FADE_MAIN));
    EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_SUB));
    EXPECT_FALSE(BlendFade_IsDone(BLEND_FADE_BOTH));
    // 0 names no screen and 4 is neither of the two, so both answer false even though the sub
    // screen is done.
    EXPECT_FALSE(BlendFade_IsDone(0));
    EXPECT_FALSE(BlendFade_IsDone(4));
    BlendFade_Stop(BLEND_FADE_MAIN);
    EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_BOTH));
    // Two of eight updates at -2 each; the stop freezes the level there instead of jumping to -16.
    EXPECT_EQ(Level(DisplayRegisters.main.blend), -4);
    BlendFade_Update();
    EXPECT_EQ(Level(DisplayRegisters.main.blend), -4);

    BlendFade_Start(8, -16, 0, kPlanes, BLEND_FADE_BOTH);
    // Setting a level directly ends the fade of that screen and leaves the other one running.
    BlendFade_SetLevel(-6, 0x10, BLEND_FADE_SUB);
    EXPECT_EQ(Level(DisplayRegisters.sub.blend), -6);
    EXPECT_EQ(DisplayRegisters.sub.blend.bldcnt & 0x3F, 0x10);
    EXPECT_FALSE(BlendFade_IsDone(BLEND_FADE_MAIN));
    EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_SUB));
}

TEST_F(BlendFadeTest, AStartOverARunningFadeIsReportedAndRestartsIt)
{
    test::AssertCounter asserts;
    BlendFade_Start(4, -16, 0, kPlanes, BLEND_FADE_MAIN);
    BlendFade_Update();
    // The new fade starts from its own start level, not from the -4 already reached, and takes its
    // full 2 updates.
    BlendFade_Start(2, 4, 0, kPlanes, BLEND_FADE_MAIN);
    EXPECT_EQ(asserts.count(), 1);
    BlendFade_Update();
    BlendFade_Update();
    EXPECT_EQ(Level(DisplayRegisters.main.blend), 4);
    EXPECT_TRUE(BlendFade_IsDone(BLEND_FADE_MAIN));
}

} // namespace
