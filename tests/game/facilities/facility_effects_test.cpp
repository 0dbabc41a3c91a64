// The rooms' screen effects: block wipes, the register stream and the line
// slide, the brightness flash, and the encounter effects of command 63 with
// their teardown.
#include "facility_fixture.h"

#include "game/facilities/scene/facility_block_wipe.h"
#include "game/facilities/scene/facility_encounter_effect.h"
#include "game/facilities/scene/facility_flash.h"
#include "game/facilities/scene/facility_lerp.h"
#include "game/facilities/scene/facility_scanline.h"
#include "game/facilities/scene/facility_scene_internal.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scanline/scanline.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "reg/reg_display.h"
#include "support/heap_fill.h"

#include <array>
#include <cstring>
#include <set>
#include <tuple>

namespace {

using test::FacilityScriptBuilder;

// Number that OpenEffect() emits as the script's first command; the effect to play follows it as
// the argument.
constexpr u16 kEncounterEffect = 63;

// Turns a master brightness register into a signed level: the top two bits pick brighter (1) or
// darker (2), other modes read as 0, and the factor is capped at 16. So 0x4005 gives 5, and 0x801F
// gives -16, its factor of 31 being cut to 16.
s32 Brightness(u16 reg)
{
    const u32 mode = reg >> 14;
    const s32 factor = std::min(16, reg & 0x1F);
    return mode == 1 ? factor : (mode == 2 ? -factor : 0);
}

// One frame as the main loop runs it, the engine in its process slot.
void RunFrame(FacilityScriptEngine *engine)
{
    Input_Update();
    // The engine runs ahead of the tasks, so what a task finishes in this frame is seen by the
    // waiting script in the next one. Tests that count frames depend on this order. A null engine
    // runs the tasks alone.
    if (engine != nullptr) {
        FacilityScriptEngine_Run(engine);
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    BlendFade_Update();
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetVBlankList());
    SysTask_RunList(SysTask_GetIrqList());
}

// Starts with the brightness reset and no wipe running, and checks at the end that closing the
// room left no effect, slide or stream behind.
class FacilityEffectsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        BlendFade_Init();
        ScreenWipe_Abort();
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    }

    void TearDown() override
    {
        // The base teardown comes first because closing the room is what must release these
        // records. Counting before it would flag effects that are still rightly running, such as
        // effect 5, which has no end of its own.
        FacilityFixture::TearDown();
        EXPECT_EQ(FacilityEncounterEffect_CountLive(), 0u);
        EXPECT_EQ(FacilityEncounterEffect_CountSlides(), 0u);
        EXPECT_EQ(FacilityScanlineStream_CountLive(), 0u);
        FacilityFlash_StopAll();
        ScreenWipe_Abort();
    }

    // A room whose thread plays the effect, then sets 0x8000 to 1 and ends.
    FacilityScriptEngine *OpenEffect(u16 effect, u8 scene = 1)
    {
        args_.sceneId = scene;
        FacilityScriptBuilder b;
        b.Label().Number(kEncounterEffect).Value(effect);
        // Reached once the effect's wait is over, so FACILITY_VAR_SHARED still at 0 means the
        // thread is waiting. End then brings threadCount to 0, which FramesToEnd() watches.
        b.Op(test::FacilityOp::SetVar).Var(FACILITY_VAR_SHARED).U16(1).Op(test::FacilityOp::End);
        return Open(b);
    }

    // Reads the record from thread 0's waitRecord. The cast holds because the script from
    // OpenEffect() waits on nothing but the effect. The result is null once the thread is gone.
    FacilityEncounterEffect *Effect() const
    {
        FacilityScriptThread *thread = system_.engine->threads[0];
        return thread != nullptr ? static_cast<FacilityEncounterEffect *>(thread->waitRecord) : nullptr;
    }

    // Frames until the thread has ended, at most limit.
    int FramesToEnd(int limit)
    {
        // Counts from 1 and checks after the frame has run, so a thread that ends in the first
        // frame gives 1. A result of -1 means the limit ran out.
        for (int frame = 1; frame <= limit; frame++) {
            RunFrame(system_.engine);
            if (system_.engine->threadCount == 0) {
                return frame;
            }
        }
        return -1;
    }
};

// The window a block wipe fills: 32 x 32 tiles of 4-bit pixels.
class BlockWipeTest : public FacilityEffectsTest {
protected:
    void SetUp() override
    {
        FacilityEffectsTest::SetUp();
        config_ = Bg_NewConfig(FACILITY_HEAP);
        Window_Init(&window_);
        Window_AddOffscreen(config_, &window_, 32, 32, 0, 0);
        ASSERT_NE(window_.pixels, nullptr);
        wipe_ = FacilityBlockWipe_New(FACILITY_HEAP);
        ASSERT_NE(wipe_, nullptr);
    }

    void TearDown() override
    {
        // Released in the reverse order of SetUp(): the window goes before the config it was added
        // with, and both before the base fixture closes down.
        FacilityBlockWipe_Free(wipe_);
        Window_Remove(&window_);
        Heap_Free(config_);
        FacilityEffectsTest::TearDown();
    }

    // Tiles are 32 bytes, stored 32 to a row, four bytes per line, with the even x in the low
    // nibble. For (100, 100) the tile is 12 * 32 + 12 = 396, the byte is 396 * 32 + 4 * 4 + 2 =
    // 12690, and its low half is taken. Both x and y must stay below 256.
    u8 Pixel(u32 x, u32 y) const
    {
        const u8 *bytes = static_cast<const u8 *>(window_.pixels);
        const u8 byte = bytes[((y / 8) * 32 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
        return x % 2 == 0 ? byte & 0xF : byte >> 4;
    }

    // Right and bottom are exclusive, and any colour but 0 counts as filled.
    u32 Filled(u32 left, u32 top, u32 right, u32 bottom) const
    {
        u32 n = 0;
        for (u32 y = top; y < bottom; y++) {
            for (u32 x = left; x < right; x++) {
                n += Pixel(x, y) != 0 ? 1 : 0;
            }
        }
        return n;
    }

    s32 Step(bool rows) { return rows ? FacilityBlockWipe_StepRows(wipe_) : FacilityBlockWipe_StepColumns(wipe_); }

    BgConfig *config_ = nullptr;
    Window window_ {};
    FacilityBlockWipe *wipe_ = nullptr;
};

TEST_F(BlockWipeTest, BothPatternsStartABatchOnEachOfTwentyFourStepsAndEndOnTheTwentyFifth)
{
    for (bool rows : { true, false }) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        // Cleared on both passes, or the fill left by the rows would satisfy the counts for the
        // columns.
        Window_FillColor(&window_, 0);
        FacilityBlockWipe_Start(wipe_, 1, 1, &window_, 15);
        // Four blocks start per step, 96 by the 24th, which still answers 0. The cover is checked
        // after the 25th, once the wipe has reported its end.
        for (u32 step = 1; step <= 24; step++) {
            ASSERT_EQ(Step(rows), 0) << "step " << step;
            EXPECT_EQ(FacilityBlockWipe_GetStartedBlocks(wipe_), 4 * step);
        }
        EXPECT_EQ(Step(rows), 1) << "the 25th step";
        // The 12 bands (or 16 columns) cover the screen; nothing below it.
        EXPECT_EQ(Filled(0, 0, 256, 192), 256u * 192u);
        // The last column blocks end centred on line 192, half below it.
        EXPECT_EQ(Filled(0, 192, 256, 256), rows ? 0u : 256u * 16u);
        EXPECT_EQ(Pixel(100, 100), 15);
        // Finished: not armed any more.
        EXPECT_EQ(Step(rows), 1);
    }
}

// The first step's four blocks (at their start, centres X and Y) clipped to
// the window: rows 32 x 16 at y 8, 88, 104, 184 with X 0, 224, 0, 224;
// columns 16 x 32 at x 8, 120, 136, 248 with Y 0, 160, 0, 160.
TEST_F(BlockWipeTest, TheFirstStepFillsTheFourStartingBlocksClipped)
{
    using Rect = std::array<u32, 4>;
    // Edges are left, top, right, bottom, the last two exclusive. A 32 x 16 row block centred on
    // (224, 88) spans x 208 to 240 and y 80 to 96; one centred on (0, 8) spans x -16 to 16 and
    // keeps just the half from 0 on.
    const std::vector<std::pair<bool, std::vector<Rect>>> cases = {
        { true, { { 0, 0, 16, 16 }, { 208, 80, 240, 96 }, { 0, 96, 16, 112 }, { 208, 176, 240, 192 } } },
        { false, { { 0, 0, 16, 16 }, { 112, 144, 128, 176 }, { 128, 0, 144, 16 }, { 240, 144, 256, 176 } } },
    };
    for (const auto &[rows, rects] : cases) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        Window_FillColor(&window_, 0);
        FacilityBlockWipe_Start(wipe_, 1, 1, &window_, 15);
        ASSERT_EQ(Step(rows), 0);
        u32 inside = 0;
        for (const Rect &r : rects) {
            EXPECT_EQ(Filled(r[0], r[1], r[2], r[3]), (r[2] - r[0]) * (r[3] - r[1]))
                << r[0] << "," << r[1] << "-" << r[2] << "," << r[3];
            inside += (r[2] - r[0]) * (r[3] - r[1]);
        }
        // The four rectangles don't overlap, so their areas add up: 256 + 512 + 256 + 512 = 1536
        // pixels in both patterns. A larger total means a pixel outside them.
        EXPECT_EQ(Filled(0, 0, 256, 256), inside) << "nothing outside the blocks";
    }
}

TEST_F(BlockWipeTest, AWipeNotArmedReportsItsEndAtOnce)
{
    // A new wipe is unarmed until FacilityBlockWipe_Start(). It answers 1, as a null wipe does, so
    // a caller polling for the end doesn't wait forever.
    EXPECT_EQ(FacilityBlockWipe_StepRows(wipe_), 1);
    EXPECT_EQ(FacilityBlockWipe_StepColumns(wipe_), 1);
    EXPECT_EQ(FacilityBlockWipe_StepRows(nullptr), 1);
    EXPECT_EQ(Filled(0, 0, 256, 256), 0u);
}

TEST_F(BlockWipeTest, RectanglesOutsideOrOfZeroSizeDrawNothing)
{
    const std::vector<std::array<s32, 4>> nothing = {
        { -40, 10, 0, 30 },    // wholly left
        { 10, -40, 30, 0 },    // wholly above
        { 20, 20, 20, 40 },    // zero width
        { 20, 20, 40, 20 },    // zero height
        { 256, 10, 300, 30 },  // wholly right
        { 10, 256, 30, 300 },  // wholly below
    };
    for (const auto &r : nothing) {
        FacilityBlockWipe_FillClipped(&window_, r[0], r[1], r[2], r[3], 15);
        EXPECT_EQ(Filled(0, 0, 256, 256), 0u) << r[0] << "," << r[1] << "-" << r[2] << "," << r[3];
    }
    // Of -8 to 8 the part from 0 to 8 is left, 8 * 8 = 64 pixels; of 250 to 270 the part below
    // 256, 6 * 6 = 36. The second is counted in its own corner because the first is still in the
    // window.
    FacilityBlockWipe_FillClipped(&window_, -8, -8, 8, 8, 15);
    EXPECT_EQ(Filled(0, 0, 256, 256), 64u);
    EXPECT_EQ(Filled(0, 0, 8, 8), 64u);
    FacilityBlockWipe_FillClipped(&window_, 250, 250, 270, 270, 15);
    EXPECT_EQ(Filled(250, 250, 256, 256), 36u);
}

TEST(FacilityLerp, StepsReachTheEndAndReportItOnce)
{
    struct Case {
        s32 start, end, steps;
        std::vector<s32> values;
    };
    // Call 0 gives the start value and call number steps gives the end. The fraction of the
    // distance moved is dropped: 16 to 0 in 3 steps moves 5 (of 5.33), then 10 (of 10.67), giving
    // 11 and 6. Calls past the end keep the value and go on returning 1.
    const std::vector<Case> cases = {
        { 0, 16, 3, { 0, 5, 10, 16, 16 } },
        { 16, 0, 3, { 16, 11, 6, 0, 0 } },
        { 0, -16, 8, { 0, -2, -4, -6, -8, -10, -12, -14, -16, -16 } },
        { 5, 9, 0, { 9, 9 } }, // no steps: the end at once
    };
    for (const Case &c : cases) {
        FacilityLerp lerp;
        FacilityLerp_Init(&lerp, c.start, c.end, c.steps);
        for (size_t i = 0; i < c.values.size(); i++) {
            const s32 done = FacilityLerp_Step(&lerp);
            EXPECT_EQ(lerp.value, c.values[i]) << c.start << "->" << c.end << " call " << i;
            EXPECT_EQ(done, static_cast<s32>(i) >= c.steps ? 1 : 0) << "call " << i;
        }
    }
    // The distance is -4096 in 6 steps: the first moves 682 of 682.67, giving 0x1D56, the second
    // 1365 of 1365.33, giving 0x1AAB. Adding 682 twice would move 1364, so the fraction must not
    // be lost from step to step.
    FacilityFxLerp scale;
    FacilityLerp_Init(&scale, 0x2000, 0x1000, 6);
    std::vector<s32> values;
    while (FacilityFxLerp_Step(&scale) == 0) {
        values.push_back(scale.value);
    }
    // The call that reaches the end returns 1 and leaves the loop before its value is stored.
    values.push_back(scale.value);
    EXPECT_EQ(values, (std::vector<s32> { 0x2000, 0x1D56, 0x1AAB, 0x1800, 0x1556, 0x12AB, 0x1000 }));
}

TEST_F(FacilityEffectsTest, TheFlashGoesUpAndDownTwiceWhileTheOtherScreenDarkensInEightSteps)
{
    u32 done = 7;
    FacilityFlash_Start(FACILITY_FLASH_MAIN, 16, -16, &done, 2);
    EXPECT_EQ(done, 0u);
    std::vector<s32> main;
    std::vector<s32> sub;
    int doneFrame = -1;
    for (int frame = 1; frame <= 30 && doneFrame < 0; frame++) {
        RunFrame(nullptr);
        main.push_back(Brightness(DisplayRegisters.main.master_bright));
        sub.push_back(Brightness(DisplayRegisters.sub.master_bright));
        if (done == 1) {
            doneFrame = frame;
        }
    }
    // One frame goes to the first set-up, ten to each of the two flashes (set-up, four up, set-up,
    // four down) and one to the end: 1 + 2 * 10 + 1 = 22.
    EXPECT_EQ(doneFrame, 22);
    // Frames: set-ups (1, 2), up (3-6), set-up (7), down (8-11), again.
    const std::vector<s32> expectedMain = { 0, 0, 0, 5, 10, 16, 16, 16, 11, 6, 0, 0, 0, 5, 10, 16, 16, 16, 11, 6, 0,
        0 };
    EXPECT_EQ(main, expectedMain);
    const std::vector<s32> firstSub(sub.begin(), sub.begin() + 9);
    EXPECT_EQ(firstSub, (std::vector<s32> { 0, -2, -4, -6, -8, -10, -12, -14, -16 }));
    // The other screen reaches -16 in frame 9 and must stay there through the second flash.
    for (size_t i = 9; i < sub.size(); i++) {
        EXPECT_EQ(sub[i], -16) << "frame " << i + 1;
    }
    EXPECT_EQ(FacilityFlash_CountRunning(), 0u);
}

TEST_F(FacilityEffectsTest, AFlashWithoutADoneWordStillRunsToItsEnd)
{
    FacilityFlash_Start(FACILITY_FLASH_SUB, 16, -16, nullptr, 1);
    // A single flash needs 1 + 10 + 1 = 12 frames by the timing of the double one, so 20 leave
    // room to spare.
    for (int frame = 0; frame < 20; frame++) {
        RunFrame(nullptr);
    }
    EXPECT_EQ(FacilityFlash_CountRunning(), 0u);
    EXPECT_EQ(Brightness(DisplayRegisters.main.master_bright), -16) << "the other screen is the main one";
}

TEST(FacilitySlide, LineRecordsOfModesOneAndTwo)
{
    std::array<FacilitySlideLine, FACILITY_SLIDE_RECORDS> one {};
    std::array<FacilitySlideLine, FACILITY_SLIDE_RECORDS> two {};
    FacilitySlide_InitLines(one.data(), 1);
    FacilitySlide_InitLines(two.data(), 2);
    // {record, mode 1 x, y, mode 2 x, y}: remainders and quotients truncate
    // towards zero; mode 2 negates odd records.
    const std::vector<std::array<s32, 5>> cases = {
        { 0, 1, 12, 7, 0 }, { 1, 0, 12, -6, 1 }, { 47, 2, 0, -1, 47 }, { 48, 1, 0, 1, 48 },
        { 49, 0, 0, -1, 47 }, { 50, -1, 0, 1, 46 }, { 57, 0, -2, 0, 39 }, { 95, -6, -11, 4, 1 },
    };
    // In mode 2 the listed y steps rise with the record number up to 48 and then fall as 96 minus
    // the record: 57 gives 39, 95 gives 1.
    for (const auto &c : cases) {
        const FacilitySlideLine &a = one[c[0]];
        const FacilitySlideLine &b = two[c[0]];
        EXPECT_EQ((std::array<s32, 4> { a.xStep, a.yStep, b.xStep, b.yStep }),
            (std::array<s32, 4> { c[1], c[2], c[3], c[4] }))
            << "record " << c[0];
        EXPECT_EQ(a.xShift, 0);
        EXPECT_EQ(b.yShift, 0);
    }
}

TEST(FacilitySlide, EachFrameWritesBothLinesOfARecordIntoTheStream)
{
    std::array<FacilitySlideLine, FACILITY_SLIDE_RECORDS> lines {};
    FacilitySlide_InitLines(lines.data(), 1);
    std::vector<u8> buffer(FACILITY_SCANLINE_LINES * FACILITY_SCANLINE_LINE_BYTES, 0xCD);
    const s32 base2[2] = { 10, 20 };
    const s32 base3[2] = { -4, 6 };
    FacilitySlide_WriteFrame(lines.data(), buffer.data(), base2, base3, true);
    FacilitySlide_WriteFrame(lines.data(), buffer.data(), base2, base3, true);
    for (u32 record : { 0u, 57u, 95u }) {
        for (u32 half = 0; half < 2; half++) {
            BgAffineRegisters layer[2];
            std::memcpy(layer, &buffer[(2 * record + half) * FACILITY_SCANLINE_LINE_BYTES], sizeof layer);
            const s32 dx = 2 * lines[record].xStep;
            const s32 dy = 2 * lines[record].yStep;
            EXPECT_EQ(std::tie(layer[0].pa, layer[0].pb, layer[0].pc, layer[0].pd),
                std::make_tuple(s16 { 256 }, s16 { 0 }, s16 { 0 }, s16 { 256 }));
            EXPECT_EQ(layer[0].x, (10 + dx) * 256) << "record " << record;
            EXPECT_EQ(layer[0].y, (20 + dy) * 256);
            EXPECT_EQ(layer[1].x, (-4 + dx) * 256);
            EXPECT_EQ(layer[1].y, (6 + dy) * 256);
            EXPECT_EQ(layer[1].pd, 256);
        }
    }
}

TEST_F(FacilityEffectsTest, TheStreamFeedsTheAffineRegistersFromTheBufferShown)
{
    std::array<u8, FACILITY_SCANLINE_LINE_BYTES> line {};
    const BgAffineRegisters identity[2] = { { 256, 0, 0, 256, 0, 0 }, { 256, 0, 0, 256, 0, 0 } };
    std::memcpy(line.data(), identity, sizeof identity);
    FacilityScanlineStream *stream
        = FacilityScanlineStream_New(FacilityScanlineStream_MainAffineRegisters(), line.data(), FACILITY_HEAP);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FacilityScanlineStream_CountLive(), 1u);
    u8 *current = FacilityScanlineStream_GetCurrentBuffer(stream);
    ASSERT_NE(current, nullptr);
    // Registers for the first scanline of the buffer being filled. They reach the display
    // registers once the swap makes this buffer the shown one. The x and y fields carry 8 fraction
    // bits, hence the * 256.
    BgAffineRegisters moved[2] = { { 256, 0, 0, 256, 5 * 256, 7 * 256 }, { 256, 0, 0, 256, 9 * 256, 11 * 256 } };
    std::memcpy(current, moved, sizeof moved);
    RunFrame(nullptr); // the end-of-frame swap shows what was written
    EXPECT_EQ(FacilityScanlineStream_GetShownBuffer(stream), current);
    EXPECT_EQ(DisplayRegisters.main.bg2.x, 5 * 256);
    EXPECT_EQ(DisplayRegisters.main.bg3.y, 11 * 256);
    FacilityScanlineStream_Free(stream);
    EXPECT_EQ(FacilityScanlineStream_CountLive(), 0u);
}

TEST_F(FacilityEffectsTest, AStreamThatCannotBeAllocatedIsNotCreated)
{
    const u32 before = Heap_GetBlockCount(FACILITY_HEAP);
    std::array<u8, FACILITY_SCANLINE_LINE_BYTES> line {};
    // Heap 94 of the bare fixture does not exist: nothing can be had.
    EXPECT_EQ(FacilityScanlineStream_New(FacilityScanlineStream_MainAffineRegisters(), line.data(), 94), nullptr);
    EXPECT_EQ(FacilityScanlineStream_CountLive(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), before);
}

TEST_F(FacilityEffectsTest, TheWaveSwapsItsBuffersEverySecondFrameFromTheThirdAndStops)
{
    FacilityScanlineWave record;
    FacilityScanlineWave_Init(&record, FACILITY_HEAP);
    ASSERT_NE(record.wave, nullptr);
    FacilityScanlineWave_Start(&record, 0, 191, 682, 0x12000, 400, &DisplayRegisters.main.bgofs[3].ofs, 0, 4);
    EXPECT_EQ(FacilityScanlineWave_IsRunning(&record), 1u);
    std::vector<int> swaps;
    u8 current = record.wave->buffer->current;
    for (int frame = 1; frame <= 9; frame++) {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        if (record.wave->buffer->current != current) {
            swaps.push_back(frame);
            current = record.wave->buffer->current;
        }
    }
    EXPECT_EQ(swaps, (std::vector<int> { 3, 5, 7, 9 }));
    const u32 blocks = Heap_GetBlockCount(FACILITY_HEAP);
    FacilityScanlineWave_Stop(&record);
    EXPECT_EQ(record.wave, nullptr);
    EXPECT_EQ(record.task, nullptr);
    EXPECT_LT(Heap_GetBlockCount(FACILITY_HEAP), blocks) << "the wave freed";
    FacilityScanlineWave_Stop(&record); // twice is harmless
}

// Effects 0-4 flash first, run, and end with both screens black.
TEST_F(FacilityEffectsTest, EffectsZeroToFourEndWithBothScreensBlack)
{
    for (u16 effect = 0; effect <= 4; effect++) {
        SCOPED_TRACE(effect);
        ASSERT_NE(OpenEffect(effect), nullptr);
        RunFrame(system_.engine);
        ASSERT_NE(system_.engine->threads[0], nullptr);
        EXPECT_EQ(system_.engine->threads[0]->waitVars[0], effect) << "0x8010 holds the effect";
        // The frame that ran the command isn't in this count. A double flash takes 22 frames, so
        // an effect that skipped it could end below the bound.
        const int frames = FramesToEnd(400);
        EXPECT_GT(frames, 21) << "the flash comes first";
        EXPECT_NE(frames, -1);
        EXPECT_EQ(Shared(FACILITY_VAR_SHARED), 1) << "the thread went on";
        EXPECT_EQ(Brightness(DisplayRegisters.main.master_bright), -16);
        EXPECT_EQ(Brightness(DisplayRegisters.sub.master_bright), -16);
        EXPECT_EQ(FacilityEncounterEffect_CountLive(), 0u);
        // The slide frees itself from a task after the thread has gone, so the tasks get three
        // more frames without the engine.
        for (int frame = 0; frame < 3; frame++) {
            RunFrame(nullptr);
        }
        EXPECT_EQ(FacilityEncounterEffect_CountSlides(), 0u) << "the slide freed itself";
        CloseEngine();
        // The effect leaves both screens at -16. Without the resets the next pass would start
        // black, and its brightness checks would prove nothing.
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
        BlendFade_Init();
    }
}

TEST_F(FacilityEffectsTest, BlockWipesStartInTheFrameTheFlashEnds)
{
    for (u16 effect : { 1, 2 }) {
        SCOPED_TRACE(effect);
        ASSERT_NE(OpenEffect(effect), nullptr);
        RunFrame(system_.engine); // the command
        RunFrame(system_.engine); // the flash starts
        ASSERT_EQ(FacilityFlash_CountRunning(), 1u);
        int frames = 0;
        // In the frame where the flash ends the engine has already polled, so the record stays at
        // step 1. The next frame's poll sees the end, moves to step 2 and starts four blocks at
        // once. The limit of 60 keeps a stuck flash from hanging the test.
        while (FacilityFlash_CountRunning() != 0 && frames++ < 60) {
            RunFrame(system_.engine);
        }
        FacilityEncounterEffect *record = Effect();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(FacilityEncounterEffect_GetStep(record), 1u) << "the flash's end is not seen yet";
        RunFrame(system_.engine);
        EXPECT_EQ(FacilityEncounterEffect_GetStep(record), 2u);
        EXPECT_EQ(FacilityEncounterEffect_GetWipeBlocks(record), 4u) << "the first batch in the same poll";
        CloseEngine();
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    }
}

TEST_F(FacilityEffectsTest, TheEffectKeepsItsRecordOffTheFacilityState)
{
    int challenge = 0;
    args_.facilityState = &challenge;
    ASSERT_NE(OpenEffect(3), nullptr);
    // Forty frames cover the flash and the first part of the slide, so the pointer is compared
    // while the record in the thread's waitRecord is created and in use.
    for (int frame = 0; frame < 40; frame++) {
        RunFrame(system_.engine);
        ASSERT_EQ(FacilitySystem_GetFacilityState(&system_), &challenge) << "frame " << frame;
    }
    EXPECT_NE(Effect(), nullptr);
    EXPECT_EQ(FacilityEncounterEffect_CountSlides(), 1u);
}

TEST_F(FacilityEffectsTest, EffectFiveNeverEndsAndTheTeardownStopsItsWave)
{
    ASSERT_NE(OpenEffect(5), nullptr);
    for (int frame = 0; frame < 300; frame++) {
        RunFrame(system_.engine);
    }
    ASSERT_EQ(system_.engine->threadCount, 1u) << "effect 5 waits while the room runs";
    EXPECT_EQ(Shared(FACILITY_VAR_SHARED), 0);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(FacilityEncounterEffect_IsWaveRunning(Effect()), 1u);
    // Destroying the scene stops the wave but doesn't end the thread, so the record is still there
    // for the next check; it goes with the thread at the fixture's teardown.
    FacilitySystem_DestroyScene(&system_);
    EXPECT_EQ(FacilityEncounterEffect_IsWaveRunning(Effect()), 0u);
    for (int frame = 0; frame < 5; frame++) {
        RunFrame(system_.engine);
    }
    EXPECT_EQ(system_.engine->threadCount, 1u) << "still waiting, with nothing running";
}

TEST_F(FacilityEffectsTest, TheTeardownStopsTheSlideAndItsStreamBeforeHeapNinetyFourGoes)
{
    ASSERT_NE(OpenEffect(4), nullptr);
    for (int frame = 0; frame < 40; frame++) {
        RunFrame(system_.engine);
    }
    // Both must be live here, or the zero counts after the teardown would prove nothing.
    ASSERT_EQ(FacilityEncounterEffect_CountSlides(), 1u);
    ASSERT_EQ(FacilityScanlineStream_CountLive(), 1u);
    FacilitySystem_DestroyScene(&system_);
    EXPECT_EQ(FacilityEncounterEffect_CountSlides(), 0u);
    EXPECT_EQ(FacilityScanlineStream_CountLive(), 0u);
    // The frames after run no task on freed memory (ASan), and the effect
    // without its room ends.
    EXPECT_NE(FramesToEnd(5), -1);
}

TEST_F(FacilityEffectsTest, TheThreadEndingMidEffectFreesTheRecordAndEndsItsFlash)
{
    ASSERT_NE(OpenEffect(1), nullptr);
    for (int frame = 0; frame < 5; frame++) {
        RunFrame(system_.engine);
    }
    ASSERT_EQ(FacilityFlash_CountRunning(), 1u);
    const u32 blocks = Heap_GetBlockCount(FACILITY_HEAP);
    // The flash writes its done word into the effect's record, so freeing the record has to end
    // the flash in the same step. One left running would write through a stale pointer.
    FacilityScriptEngine_EndThreads(system_.engine);
    EXPECT_EQ(FacilityEncounterEffect_CountLive(), 0u);
    EXPECT_EQ(FacilityFlash_CountRunning(), 0u) << "no flash left without its owner";
    EXPECT_EQ(Heap_GetBlockCount(FACILITY_HEAP), blocks - 3) << "thread, effect and flash records";
    {
        // The 30 frames outlast the 22 of a double flash, so a flash left over would reach the
        // point of writing its done word while the heap is watched.
        const test::HeapFill freed(FACILITY_HEAP);
        for (int frame = 0; frame < 30; frame++) {
            RunFrame(system_.engine);
        }
        EXPECT_TRUE(freed.Untouched()) << "the flash wrote its done word into freed memory";
    }
    EXPECT_EQ(FacilityFlash_CountRunning(), 0u);
}

TEST_F(FacilityEffectsTest, AnEffectAboveFiveEndsAtOnceLogged)
{
    for (u16 effect : { 6, 200, 0xFFFF }) {
        ASSERT_NE(OpenEffect(effect), nullptr);
        // One frame is enough: the command doesn't wait, so SetVar and End run in the same turn.
        RunFrame(system_.engine);
        EXPECT_EQ(system_.engine->threadCount, 0u) << effect;
        EXPECT_EQ(Shared(FACILITY_VAR_SHARED), 1);
        EXPECT_EQ(FacilityEncounterEffect_CountLive(), 0u);
        EXPECT_EQ(FacilityFlash_CountRunning(), 0u);
        CloseEngine();
    }
    EXPECT_EQ(LogCount("no such effect"), 3u);
}

} // namespace
