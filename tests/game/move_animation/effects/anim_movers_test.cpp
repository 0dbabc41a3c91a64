/*
 * Runs the small movers behind the move effects to their end and compares the values they give
 * with worked-out ones. A mover is set up by an Init call and then advanced by its Update call,
 * which returns nonzero while it still gives a value and 0 once it is spent. The result is kept in
 * the mover itself, so it has to be read after each update. The later fixtures test effects that
 * run as system tasks: they need fresh heaps and task lists first, and the tests advance them by
 * running the main, V-blank and IRQ lists by hand.
 */
#include "game/move_animation/effects/anim_movers.h"

#include "game/graphics/palette/palette_data.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Collects one output per update that returned nonzero; the update that returns 0 adds nothing.
// The limit stops a mover that never ends from hanging the test, so a list as long as the limit
// may have been cut off.
std::vector<s32> Outputs(AnimMover &mover, s32 (*update)(AnimMover *), bool y = false, u32 limit = 20)
{
    std::vector<s32> values;
    for (u32 i = 0; i < limit && update(&mover) != 0; i++) {
        values.push_back(y ? mover.y : mover.x);
    }
    return values;
}

TEST(AnimMoverTest, LinearMoverStepsByItsFixedPointStep)
{
    struct Case {
        s16 to;
        std::vector<s32> xs;
    };
    // The step is 10 * 4096 / 3, about 13653, and outputs are whole parts rounded toward minus
    // infinity. Going up, three steps make 39 + 40920 = 40959, just under 10 << 12, so the last
    // value is 9. Going down, the first step of -3.33 already shows as -4 and the last as -10.
    for (const Case &c : { Case { 10, { 3, 6, 9 } }, Case { -10, { -4, -7, -10 } } }) {
        SCOPED_TRACE(c.to);
        AnimMover mover {};
        AnimMover_InitLinear(&mover, 0, c.to, 0, 0, 3);
        EXPECT_EQ(Outputs(mover, AnimMover_UpdateLinear), c.xs);
        // A spent mover stays spent: one more update returns 0 again and does not restart it.
        EXPECT_EQ(AnimMover_UpdateLinear(&mover), 0);
    }
}

TEST(AnimMoverTest, ShakeShowsPlusZeroMinusZeroPerCycle)
{
    AnimMover mover {};
    AnimMover_InitShake(&mover, 2, 0, 0, 1);
    // The cycle closes on 0, so whatever adds this value to a position ends where it began.
    EXPECT_EQ(Outputs(mover, AnimMover_UpdateShake), std::vector<s32>({ 2, 0, -2, 0 }));
    // An interval of 1 still flips every frame; 2 holds each value twice.
    AnimMover_InitShake(&mover, 0, 3, 2, 1);
    // The closing 0 comes once, not twice, so one cycle at an interval of 2 gives 7 values and not
    // 8.
    EXPECT_EQ(Outputs(mover, AnimMover_UpdateShake, true), std::vector<s32>({ 3, 3, 0, 0, -3, -3, 0 }));
}

TEST(AnimMoverTest, ScaleFromFullToHalfEndsAt127)
{
    AnimMover mover {};
    AnimMover_InitScale(&mover, 100, 100, 50, 10);
    // Init already sets the output: 100 over a base of 100 is 256, the full scale, before any
    // update has run.
    EXPECT_EQ(mover.x, 256);
    std::vector<s32> xs = Outputs(mover, AnimMover_UpdateScale);
    ASSERT_EQ(xs.size(), 10u);
    // The exact end would be 256 * 50 / 100 = 128; the fixed-point steps land one below it. A
    // caller that needs the exact scale cannot rely on the last update for it.
    EXPECT_EQ(xs.back(), 127);
    EXPECT_EQ(mover.y, 127);
}

TEST(AnimMoverTest, StepCountsRoundUp)
{
    // 10 / 3 is rounded up to 4 so that the last, shorter step counts too, while an exact 9 / 3
    // stays 3. A step of 0 would never arrive and gives a count of 0.
    EXPECT_EQ(AnimMath_CountSteps(0, 10 << 12, 3 << 12), 4);
    EXPECT_EQ(AnimMath_CountSteps(0, 9 << 12, 3 << 12), 3);
    EXPECT_EQ(AnimMath_CountSteps(0, 9 << 12, 0), 0);
}

// Inits that would divide by 0 give a mover with no steps.
TEST(AnimMoverTest, ZeroDivisorsGiveMoversWithoutSteps)
{
    EXPECT_EQ(AnimMath_StepFx(0, 100 << 12, 0), 0);
    // Each entry sets up a zeroed object with an input that leaves nothing to divide by, and
    // returns the result of its first update. A 0 there means the object was spent from the start.
    std::vector<std::pair<const char *, std::function<s32()>>> cases;
    cases.push_back({ "linear over 0", [] {
                         AnimMover m {};
                         AnimMover_InitLinear(&m, 0, 10, 0, 10, 0);
                         return AnimMover_UpdateLinear(&m);
                     } });
    cases.push_back({ "circle over 0", [] {
                         AnimMover m {};
                         AnimMover_InitCircle(&m, 0, 100, 0, 100, 1, 1, 0);
                         return AnimMover_UpdateCircle(&m);
                     } });
    // The speed of 10 is valid here; it is the way from 50 to 50 that has no length and so no
    // steps.
    cases.push_back({ "equal angles", [] {
                         AnimMover m {};
                         AnimMover_InitCircleBySpeed(&m, 50, 50, 0, 100, 1, 1, 10);
                         return AnimMover_UpdateCircle(&m);
                     } });
    cases.push_back({ "speed 0", [] {
                         AnimMover m {};
                         AnimMover_InitCircleBySpeed(&m, 0, 500, 0, 100, 1, 1, 0);
                         return AnimMover_UpdateCircle(&m);
                     } });
    // An orbit is a circle mover with its own Init, so the circle's update advances it.
    cases.push_back({ "orbit of 0 frames", [] {
                         AnimMover m {};
                         AnimMover_InitOrbit(&m, 3, 0);
                         return AnimMover_UpdateCircle(&m);
                     } });
    // The 0 is the base that the two sizes are measured against; the 10 frames are valid.
    cases.push_back({ "scale base 0", [] {
                         AnimMover m {};
                         AnimMover_InitScale(&m, 100, 0, 50, 10);
                         return AnimMover_UpdateScale(&m);
                     } });
    cases.push_back({ "scale xy base 0", [] {
                         AnimMover m {};
                         AnimMover_InitScaleXY(&m, 100, 50, 100, 50, 0, 10);
                         return AnimMover_UpdateScaleXY(&m);
                     } });
    cases.push_back({ "wave over 0", [] {
                         AnimWave w {};
                         AnimWave_Init(&w, 0, 100, 4096, 0);
                         return AnimWave_Update(&w);
                     } });
    cases.push_back({ "value over 0", [] {
                         AnimValue v {};
                         AnimValue_Init(&v, 0, 10, 0);
                         return AnimValue_Update(&v);
                     } });
    cases.push_back({ "fixed value over 0", [] {
                         AnimValueFx v {};
                         AnimValueFx_Init(&v, 0, 10, 0);
                         return AnimValueFx_Update(&v);
                     } });
    for (auto &[name, run] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(), 0);
    }
}

TEST(AnimMoverTest, GroupStartsItsMoversDelayApart)
{
    struct Case {
        u16 delay;
        std::vector<u32> starts;
    };
    // A delay of 0 counts as 1.
    for (const Case &c : { Case { 2, { 3, 5, 7 } }, Case { 0, { 2, 3, 4 } } }) {
        SCOPED_TRACE(c.delay);
        AnimMover linear {};
        AnimMover_InitLinear(&linear, 0, 10, 0, 0, 2);
        AnimMoverGroup group {};
        AnimMoverGroup_Init(&group, &linear, AnimMover_UpdateLinear, 0, 0, c.delay, 3, 0, nullptr, nullptr, nullptr,
            nullptr);
        // Holds the number of each update in which another mover started. The first waits one
        // update more than the delay and the others follow at the delay: 2 gives 3, 5, 7, and 0,
        // taken as 1, gives 2, 3, 4.
        std::vector<u32> starts;
        u32 update = 0;
        s32 running = 1;
        // The bound of 30 keeps a group that never ends from hanging the test; the check of
        // running after the loop tells the two ways out apart.
        while (running != 0 && update < 30) {
            u8 before = group.started;
            running = AnimMoverGroup_Update(&group);
            update++;
            if (group.started != before) {
                starts.push_back(update);
            }
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(running, 0);
        EXPECT_LE(group.started, 3);
    }
}

TEST(AnimMoverTest, GreyScaleKeepsLightness)
{
    std::vector<u16> colors = { 0x001F, 0x7FFF, 0x0000, 0x03E0 };
    EXPECT_EQ(Palette_MakeGrayscale(colors.data(), 4), 4);
    // Multiplying by 1057 (1 + 32 + 1024) puts one level into all three 5-bit channels. Full red
    // becomes level 9 (9 * 1057 = 0x2529) and full green level 18, as green looks brighter; white
    // and black stay as they are.
    EXPECT_EQ(colors, std::vector<u16>({ 0x2529, 0x7FFF, 0x0000, static_cast<u16>(18 * 1057) }));
}

TEST(AnimMoverTest, GeometryHelpers)
{
    s16 x, y;
    // The points are (-3, 4) and (0, 9). Halves are cut toward zero: -1.5 gives -1 and 6.5 gives
    // 6.
    AnimMath_Midpoint(-3, 4, 0, 9, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 6);
    s32 distance = 0;
    AnimMath_Distance(0, 0, 3, 4, &distance);
    EXPECT_EQ(distance, 5 << 12);
    s32 value = 0;
    // The value goes 4, 8, 10: the last step is clipped to the target, and only the call that
    // arrives returns 1. Downward, 10 goes to 3 and then stops at 0 instead of -4.
    EXPECT_EQ(AnimMath_StepToward(&value, 10, 4), 0);
    EXPECT_EQ(AnimMath_StepToward(&value, 10, 4), 0);
    EXPECT_EQ(AnimMath_StepToward(&value, 10, 4), 1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(AnimMath_StepToward(&value, 0, -7), 0);
    EXPECT_EQ(AnimMath_StepToward(&value, 0, -7), 1);
    EXPECT_EQ(value, 0);
    // x takes the low half and y the high half; the -1 is cut to 16 bits so that its sign does not
    // spill into y.
    EXPECT_EQ(MoveAnim_PackOffsets(-1, 2), 0x0002FFFFu);
    // Full scale leaves the picture where it stands.
    EXPECT_EQ(MoveAnim_ScaleGroundOffset(0, 0, 256 << 12), 0);
    EXPECT_EQ(MoveAnim_ScaleGroundOffset(0, 0, 128 << 12), 20);
    // A wild height is taken as the largest byte instead of overflowing.
    EXPECT_EQ(MoveAnim_ScaleGroundOffset(0, 0x7FFFFFFF, 128 << 12), MoveAnim_ScaleGroundOffset(0, 255, 128 << 12));
    EXPECT_EQ(MoveAnim_ScaleGroundOffset(0, -0x7FFFFFFF, 0), MoveAnim_ScaleGroundOffset(0, -255, 0));
}

// Gives each test an all-black main background palette, so that a faded colour depends only on the
// blend level and the target colour.
class PaletteBlendTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        palette_ = PaletteData_New(HEAP_ID_APPLICATION);
        // The size is in bytes: 512 hold the 256 colours that are filled next.
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_BG, 512, HEAP_ID_APPLICATION);
        PaletteData_Fill(palette_, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0, 0, 256);
    }
    void TearDown() override { PaletteData_Free(palette_); }
    PaletteData *palette_ = nullptr;
};

// A white target shows each level blended as a grey of that many
// sixteenths of 31.
TEST_F(PaletteBlendTaskTest, BlendsAtEachLevelThenGoesIdle)
{
    PaletteBlendTask *task =
        PaletteBlendTask_Start(palette_, HEAP_ID_APPLICATION, PALETTE_KIND_MAIN_BG, 0, 1, 1, 6, 0, 16, 0x7FFF, 10);
    ASSERT_NE(task, nullptr);
    // The level each run blends at is the one it finds.
    std::vector<u32> levels;
    std::vector<u16> colours;
    // The level is read before the run and the colour after it, so equal indexes belong to the
    // same blend. 12 + 6 would pass 16 and is clipped to it, and that last level is still blended
    // before the task goes idle.
    for (u32 frame = 0; frame < 8 && PaletteBlendTask_IsRunning(task) != 0; frame++) {
        levels.push_back(task->currentLevel);
        SysTask_RunList(SysTask_GetMainList());
        colours.push_back(PaletteData_GetFadedBuffer(palette_, PALETTE_KIND_MAIN_BG)[0]);
    }
    EXPECT_EQ(levels, std::vector<u32>({ 0, 6, 12, 16 }));
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours.front(), 0);
    EXPECT_EQ(colours.back(), 0x7FFF);
    // An idle task object still belongs to the caller, who has to free it.
    PaletteBlendTask_Free(task);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

} // namespace

namespace {

class HBlankEffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // Taken after the reset and before a test allocates, so a test that frees everything comes
        // back to exactly this size.
        start_ = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    }
    u32 start_ = 0;
};

TEST_F(HBlankEffectTest, LineTableSwapsEachFrameEndAndFreesEverything)
{
    u32 *destination = MoveAnim_GetBgOffsetRegister(2);
    HBlankBufferEffect *effect = MoveAnim_NewHBlankBuffer(destination, 0x00050003, HEAP_ID_APPLICATION);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 1u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 1u);
    u32 *first = MoveAnim_GetHBlankBuffer(effect);
    EXPECT_EQ(first[0], 0x00050003u);
    EXPECT_EQ(first[191], 0x00050003u);
    // The V-blank task swaps the two line tables and sets pending; the IRQ task then clears it.
    // The table to write changes with each swap, so its pointer must be fetched again every frame.
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_NE(MoveAnim_GetHBlankBuffer(effect), first);
    EXPECT_EQ(effect->head.pending, 1);
    SysTask_RunList(SysTask_GetIrqList());
    EXPECT_EQ(effect->head.pending, 0);
    // Stopping only ends the swapping: the table stays the same over the next V-blank. The tasks
    // and memory remain until the effect is freed.
    MoveAnim_StopHBlankBuffer(effect);
    u32 *held = MoveAnim_GetHBlankBuffer(effect);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(MoveAnim_GetHBlankBuffer(effect), held);
    MoveAnim_FreeHBlankBuffer(effect);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), start_);
}

TEST_F(HBlankEffectTest, WaveOnALayerOutside0To3IsNotMade)
{
    EXPECT_EQ(MoveAnim_GetBgOffsetRegister(4), nullptr);
    // The sixth argument is the layer. The heap check at the end covers this refused call too, so
    // it may not leave an allocation behind.
    EXPECT_EQ(MoveAnim_StartScanlineWave(0, 191, 1024, 4, 100, 4, 10, 0, HEAP_ID_APPLICATION), nullptr);
    ScanlineWaveEffect *wave = MoveAnim_StartScanlineWave(0, 191, 1024, 4, 100, 1, 10, 0, HEAP_ID_APPLICATION);
    ASSERT_NE(wave, nullptr);
    EXPECT_NE(MoveAnim_GetScanlineWaveBuffer(wave), nullptr);
    MoveAnim_StopScanlineWave(wave);
    MoveAnim_FreeScanlineWave(wave);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), start_);
}

// The first circle update already moves a step away from the start.
TEST(AnimCircleTest, CircleArcAndWaveStepFromTheirStartAngles)
{
    AnimMover circle {};
    // 16384 is a quarter turn, made in 4 steps, and x follows the sine: 32 * sin(22.5 degrees) is
    // 12.2, shown as 12, and the last step reaches the full 32.
    AnimMover_InitCircle(&circle, 0, 16384, 0, 0, 32 << 12, 8 << 12, 4);
    std::vector<s32> xs;
    while (AnimMover_UpdateCircle(&circle) != 0) {
        xs.push_back(circle.x);
    }
    EXPECT_EQ(xs, std::vector<s32>({ 12, 22, 29, 32 }));
    AnimMover line {}, arc {};
    AnimMover_InitArc(&line, &arc, 0, 40, 100, 100, 4, 16 << 12);
    std::vector<s32> ys;
    // The line mover carries the combined position, which is why only its x and y are read. The
    // arc lifts the path above the straight line at y 100, and x still ends on 40.
    while (AnimMover_UpdateArc(&line, &arc) != 0) {
        ys.push_back(line.y);
    }
    ASSERT_EQ(ys.size(), 4u);
    EXPECT_LT(ys[1], 100);
    EXPECT_EQ(line.x, 40);
    AnimWave wave {};
    AnimWave_Init(&wave, 0, 32768, 10 << 12, 2);
    std::vector<s32> values;
    while (AnimWave_Update(&wave) != 0) {
        values.push_back(wave.value);
    }
    // The wave follows the cosine: two steps over half a turn stop at 90 degrees, giving 0, and at
    // 180 degrees, giving -10.
    EXPECT_EQ(values, std::vector<s32>({ 0, -10 }));
}

} // namespace
