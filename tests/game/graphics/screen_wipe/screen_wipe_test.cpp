// The wipe controller and every wipe type, headless: what each type has
// written to the window, backdrop and brightness images after its first
// step, during its advances and at its end; the screen modes; the last
// colour; aborts and restarts, which must leave no task to touch freed
// data; and the order of the end-of-frame work.
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "game/graphics/display.h"
#include "support/assert_counter.h"
#include "support/screen_wipe_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using test::EngineOf;
using test::WindowH;
using test::kWipeHeap;
using test::kWipeRed;

class ScreenWipeTest : public test::ScreenWipeFixture {};

// Types 0-41 with 4 steps of 1 frame, main screen only, to red (black for
// the brightness types): the images after the first step's end of frame,
// and the number of advances until the type is complete.
struct TypeCase {
    u32 type;
    u32 enable;
    u16 win0h;
    u16 win0v;
    u16 win1h;
    u8 inside;   // of each window enabled
    u8 outside;
    u32 advances;
};

constexpr u16 kFull = 192;     // top 0, bottom 192
constexpr u16 kMiddle = 0x6060; // top 96, bottom 96
constexpr u8 kAll = 63;
constexpr u8 kBack = 32;

const TypeCase kTypeCases[] = {
    { 0, 0, 0, 0, 0, 0, 0, 4 },
    { 1, 0, 0, 0, 0, 0, 0, 4 },
    { 2, 1, 0, 0, 0, kBack, kAll, 5 },
    { 3, 1, 0, 0, 0, kAll, kBack, 5 },
    { 4, 1, 0, 0, 0, kBack, kAll, 5 },
    { 5, 1, 0, 0, 0, kAll, kBack, 5 },
    { 6, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 7, 1, WindowH(0, 0), kFull, 0, kAll, kBack, 4 },
    { 8, 1, 0, 0, 0, kBack, kAll, 5 },
    { 9, 1, 0, 0, 0, kAll, kBack, 5 },
    { 10, 1, 0, 0, 0, kBack, kAll, 5 },
    { 11, 1, 0, 0, 0, kAll, kBack, 5 },
    { 12, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 13, 1, WindowH(128, 128), kFull, 0, kAll, kBack, 4 },
    { 14, 3, WindowH(128, 128), kFull, WindowH(128, 128), kBack, kAll, 4 },
    { 15, 3, WindowH(0, 128), kFull, WindowH(128, 255), kBack, kAll, 4 },
    { 16, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 17, 1, WindowH(0, 0), kFull, 0, kAll, kBack, 4 },
    { 18, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 19, 1, WindowH(0, 0), kFull, 0, kAll, kBack, 4 },
    { 20, 1, WindowH(128, 128), kFull, 0, kAll, kBack, 4 },
    { 21, 1, WindowH(128, 128), kFull, 0, kAll, kBack, 4 },
    { 22, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 23, 1, WindowH(128, 128), kMiddle, 0, kAll, kBack, 4 },
    { 24, 1, WindowH(128, 128), kMiddle, 0, kBack, kAll, 4 },
    { 25, 1, WindowH(0, 255), kFull, 0, kBack, kAll, 4 },
    { 26, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 27, 1, WindowH(128, 128), kFull, 0, kAll, kBack, 4 },
    { 28, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 29, 1, WindowH(255, 255), kFull, 0, kAll, kBack, 4 },
    { 30, 1, 0, 0, 0, kBack, kAll, 5 },
    { 31, 1, 0, 0, 0, kAll, kBack, 5 },
    { 32, 3, WindowH(128, 128), kFull, WindowH(128, 128), kBack, kAll, 5 },
    { 33, 3, WindowH(128, 128), kFull, WindowH(128, 128), kAll, kBack, 5 },
    { 34, 3, WindowH(0, 255), kFull, WindowH(0, 255), kAll, kBack, 5 },
    { 35, 3, WindowH(0, 255), kFull, WindowH(0, 255), kBack, kAll, 5 },
    { 36, 1, WindowH(0, 255), kFull, 0, kAll, kBack, 4 },
    { 37, 1, WindowH(0, 0), kFull, 0, kAll, kBack, 4 },
    { 38, 1, WindowH(0, 0), kFull, 0, kBack, kAll, 4 },
    { 39, 1, WindowH(0, 255), kFull, 0, kBack, kAll, 4 },
    { 40, 1, 0, 0, 0, kBack, kAll, 5 },
    { 41, 1, WindowH(128, 128), kMiddle, 0, kAll, kBack, 5 },
};

TEST_F(ScreenWipeTest, EveryTypeSetsUpAdvancesAndEndsAsItsFamilyDoes)
{
    ASSERT_EQ(std::size(kTypeCases), static_cast<size_t>(SCREEN_WIPE_TYPE_COUNT));
    for (const TypeCase &c : kTypeCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        test::ClearDisplayRegisters();
        PaletteRam_GetSubBg()[0] = 0x1234;
        bool brightness = c.type < 2;
        bool out = c.type % 2 == 0;
        u16 color = brightness ? SCREEN_WIPE_BLACK : kWipeRed;
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, c.type, 0, color, 4, 1, kWipeHeap);
        EXPECT_FALSE(ScreenWipe_IsDone());
        test::RunEndOfFrame();

        const EngineRegisters &r = EngineOf(SCREEN_WIPE_MAIN);
        EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), c.enable);
        EXPECT_EQ(r.win0h, c.win0h);
        EXPECT_EQ(r.win0v, c.win0v);
        EXPECT_EQ(r.win1h, c.win1h);
        EXPECT_EQ(r.winin & 0x3F, c.inside);
        EXPECT_EQ(r.winin >> 8, c.enable == 3 ? c.inside : 0);
        EXPECT_EQ(r.winout, c.outside);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), brightness && !out ? -16 : 0);
        EXPECT_EQ(PaletteRam_GetMainBg()[0], brightness ? 0 : kWipeRed);
        EXPECT_EQ(PaletteRam_GetSubBg()[0], brightness ? 0x1234 : kWipeRed);

        for (u32 advance = 1; advance < c.advances; advance++) {
            test::WipeFrame();
            EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), c.enable) << "advance " << advance;
            if (brightness) {
                s32 level = static_cast<s32>(advance) * 4;
                EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), out ? -level : level - 16);
            } else {
                EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), 0);
            }
        }
        test::WipeFrame();
        EXPECT_FALSE(ScreenWipe_IsDone());
        if (brightness) {
            EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), out ? -16 : 0);
        } else if (out) {
            EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), 1u);
            EXPECT_EQ(r.win0h, 0);
            EXPECT_EQ(r.win0v, 0);
            EXPECT_EQ(r.winin & 0x3F, kAll);
            EXPECT_EQ(r.winout, kBack);
        } else {
            EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), 0u);
        }
        test::WipeFrame();
        EXPECT_TRUE(ScreenWipe_IsDone());
        EXPECT_EQ(Heap_GetBlockCount(kWipeHeap), baseBlocks);
        // Every H-blank slot has been given back.
        EXPECT_EQ(HBlank_SetCallback([](void *) {}, nullptr), 1);
        HBlank_ClearCallback();
    }
}

// Master brightness levels after the start and after each update.
struct BrightnessCase {
    u32 type;
    u16 color;
    u32 steps;
    u32 framesPerStep;
    std::vector<s32> levels; // [0] after the start, then per update
    u32 doneAt;
};

TEST_F(ScreenWipeTest, BrightnessWipesStepTheLevelAndEndOneUpdateLater)
{
    const BrightnessCase cases[] = {
        { 1, SCREEN_WIPE_BLACK, 6, 1, { -16, -13, -10, -8, -5, -2, 0, 0 }, 7 },
        { 0, SCREEN_WIPE_WHITE, 4, 1, { 0, 4, 8, 12, 16, 16 }, 5 },
        { 1, SCREEN_WIPE_WHITE, 3, 1, { 16, 10, 5, 0, 0 }, 4 },
        { 0, SCREEN_WIPE_BLACK, 2, 2, { 0, 0, -8, -8, -16, -16 }, 5 },
    };
    for (const BrightnessCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " colour " << c.color << " steps " << c.steps);
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, c.type, c.type, c.color, c.steps, c.framesPerStep, kWipeHeap);
        for (u32 update = 0; update < c.levels.size(); update++) {
            if (update > 0) {
                test::WipeFrame();
            }
            EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), c.levels[update]) << "update " << update;
            EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), c.levels[update]) << "update " << update;
            EXPECT_EQ(ScreenWipe_IsDone(), update >= c.doneAt) << "update " << update;
        }
    }
}

TEST_F(ScreenWipeTest, RectangleEdgesMoveByTheirIncrementWrittenTruncated)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 6, 0, kWipeRed, 8, 1, kWipeHeap);
    test::RunEndOfFrame();
    const u16 rights[] = { 255, 223, 191, 159, 127, 95, 63, 31, 0 };
    const EngineRegisters &r = EngineOf(SCREEN_WIPE_MAIN);
    for (u32 advance = 0; advance < std::size(rights); advance++) {
        if (advance > 0) {
            ScreenWipe_Update();
            // Advances are written at the end of the frame.
            EXPECT_EQ(r.win0h & 0xFF, rights[advance - 1]);
            test::RunEndOfFrame();
        }
        EXPECT_EQ(r.win0h, WindowH(0, rights[advance])) << "advance " << advance;
    }
    // The eighth advance's frame also wrote the covered state.
    EXPECT_EQ(r.winin & 0x3F, 63);
    EXPECT_EQ(r.winout, 32);
    EXPECT_FALSE(ScreenWipe_IsDone());
    test::WipeFrame();
    EXPECT_TRUE(ScreenWipe_IsDone());
}

TEST_F(ScreenWipeTest, BlindsCoverLinesStepByStepThroughTheHBlankCallback)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 2, 0, kWipeRed, 4, 1, kWipeHeap);
    test::RunEndOfFrame();
    for (u32 k = 0; k <= 4; k++) {
        if (k > 0) {
            test::WipeFrame();
        }
        test::LineRects lines = test::RunHBlanks(SCREEN_WIPE_MAIN);
        for (u32 line = 0; line < 192; line++) {
            ASSERT_EQ(lines.outside[line], line < 48 * k ? 32 : 63) << "advance " << k << " line " << line;
        }
    }
    // The fifth advance completes: the callback is gone, the screen covered.
    test::WipeFrame();
    EngineOf(SCREEN_WIPE_MAIN).winout = 0;
    test::RunHBlanks(SCREEN_WIPE_MAIN);
    EXPECT_EQ(EngineOf(SCREEN_WIPE_MAIN).winout, 0);
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), 1u);
    test::WipeFrame();
    EXPECT_TRUE(ScreenWipe_IsDone());
}

TEST_F(ScreenWipeTest, BlindsThenRectangleSplitSixteenStepsFiveAndEleven)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 40, 0, kWipeRed, 16, 1, kWipeHeap);
    test::RunEndOfFrame();
    const EngineRegisters &r = EngineOf(SCREEN_WIPE_MAIN);
    for (u32 advance = 1; advance <= 5; advance++) {
        test::WipeFrame();
    }
    test::LineRects lines = test::RunHBlanks(SCREEN_WIPE_MAIN);
    for (u32 line = 0; line < 192; line++) {
        ASSERT_EQ(lines.outside[line], line < 94 || line >= 98 ? 32 : 63) << "line " << line;
    }
    // The sixth advance ends the blinds and sets up the rectangle.
    test::WipeFrame();
    EXPECT_EQ(r.win0h, WindowH(0, 255));
    EXPECT_EQ(r.win0v, WindowH(94, 98));
    EXPECT_EQ(r.winin & 0x3F, 63);
    EXPECT_EQ(r.winout, 32);
    EngineOf(SCREEN_WIPE_MAIN).winout = 0;
    test::RunHBlanks(SCREEN_WIPE_MAIN);
    EXPECT_EQ(r.winout, 0);
    EngineOf(SCREEN_WIPE_MAIN).winout = 32;
    for (u32 advance = 7; advance <= 16; advance++) {
        test::WipeFrame();
        EXPECT_NE(r.win0v, 0) << "advance " << advance;
    }
    test::WipeFrame(); // the rectangle's eleventh advance
    EXPECT_EQ(r.win0h, 0);
    EXPECT_EQ(r.win0v, 0);
    EXPECT_FALSE(ScreenWipe_IsDone());
    test::WipeFrame();
    EXPECT_TRUE(ScreenWipe_IsDone());
}

// Type 6 with 2 steps on the screens the mode names: updates until done,
// and the right edge of each screen's window 0 after the first update.
struct ModeCase {
    u32 mode;
    bool main;
    bool sub;
    u32 doneAt;
    u16 mainRight;
    u16 subRight;
};

TEST_F(ScreenWipeTest, ScreenModesChooseAndOrderTheScreens)
{
    const ModeCase cases[] = {
        { SCREEN_WIPE_MODE_BOTH, true, true, 3, 127, 127 },
        { SCREEN_WIPE_MODE_MAIN_THEN_SUB, true, true, 6, 127, 255 },
        { SCREEN_WIPE_MODE_SUB_THEN_MAIN, true, true, 6, 255, 127 },
        { SCREEN_WIPE_MODE_MAIN_ONLY, true, false, 3, 127, 0 },
        { SCREEN_WIPE_MODE_SUB_ONLY, false, true, 3, 0, 127 },
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        test::ClearDisplayRegisters();
        EngineRegisters untouchedMain = DisplayRegisters.main;
        EngineRegisters untouchedSub = DisplayRegisters.sub;
        ScreenWipe_Start(c.mode, 6, 6, SCREEN_WIPE_BLACK, 2, 1, kWipeHeap);
        test::RunEndOfFrame();
        // Both effects are set up at the start, even the one that waits.
        EXPECT_EQ(EngineOf(SCREEN_WIPE_MAIN).win0h, c.main ? WindowH(0, 255) : 0);
        EXPECT_EQ(EngineOf(SCREEN_WIPE_SUB).win0h, c.sub ? WindowH(0, 255) : 0);
        test::WipeFrame();
        EXPECT_EQ(EngineOf(SCREEN_WIPE_MAIN).win0h & 0xFF, c.mainRight);
        EXPECT_EQ(EngineOf(SCREEN_WIPE_SUB).win0h & 0xFF, c.subRight);
        u32 updates = 1;
        while (!ScreenWipe_IsDone() && updates < 20) {
            test::WipeFrame();
            updates++;
        }
        EXPECT_EQ(updates, c.doneAt);
        // A black out-wipe hands over to the master brightness.
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), c.main ? -16 : 0);
        EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), c.sub ? -16 : 0);
        if (!c.main) {
            EXPECT_EQ(std::memcmp(&DisplayRegisters.main, &untouchedMain, sizeof untouchedMain), 0);
        }
        if (!c.sub) {
            EXPECT_EQ(std::memcmp(&DisplayRegisters.sub, &untouchedSub, sizeof untouchedSub), 0);
        }
    }
}

TEST_F(ScreenWipeTest, AnOutWipeToWhiteLeavesTheColourForTheNextInWipe)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 6, 6, SCREEN_WIPE_WHITE, 2, 1, kWipeHeap);
    while (!ScreenWipe_IsDone()) {
        test::WipeFrame();
    }
    for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
        EXPECT_EQ(test::Brightness(screen), 16);
        EXPECT_EQ(test::WindowEnable(screen), 0u);
    }
    EXPECT_EQ(PaletteRam_GetMainBg()[0], SCREEN_WIPE_WHITE);
    EXPECT_EQ(ScreenWipe_GetLastColor(), SCREEN_WIPE_WHITE);

    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 7, 7, SCREEN_WIPE_LAST_COLOR, 2, 1, kWipeHeap);
    EXPECT_EQ(PaletteRam_GetSubBg()[0], SCREEN_WIPE_WHITE);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), 16);
    test::RunEndOfFrame();
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), 0);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), 0);
    while (!ScreenWipe_IsDone()) {
        test::WipeFrame();
    }
    EXPECT_EQ(ScreenWipe_GetLastColor(), SCREEN_WIPE_WHITE);

    // Only out-wipes change the last colour; an in-wipe from red resets no
    // brightness.
    ScreenWipe_SetMasterBrightness(SCREEN_WIPE_MAIN, -16);
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 7, 0, kWipeRed, 1, 1, kWipeHeap);
    test::RunEndOfFrame();
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), -16);
    while (!ScreenWipe_IsDone()) {
        test::WipeFrame();
    }
    EXPECT_EQ(ScreenWipe_GetLastColor(), SCREEN_WIPE_WHITE);
}

TEST_F(ScreenWipeTest, BrightnessHelpersFollowTheColour)
{
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_WHITE);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), 16);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, 0x001F);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), -16);
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_WHITE);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), 16);
    EXPECT_EQ(ScreenWipe_GetLastColor(), SCREEN_WIPE_WHITE);
    ScreenWipe_SetSubMasterBrightness(-3);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), -3);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_LAST_COLOR);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), 16);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_SUB), 0);
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);

    ScreenWipe_SetupColorWindow(SCREEN_WIPE_SUB, kWipeRed);
    EXPECT_EQ(PaletteRam_GetSubBg()[0], kWipeRed);
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_SUB), 0u);
    test::RunEndOfFrame();
    const EngineRegisters &s = EngineOf(SCREEN_WIPE_SUB);
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_SUB), 1u);
    EXPECT_EQ(s.win0h, 0);
    EXPECT_EQ(s.winin & 0x3F, 63);
    EXPECT_EQ(s.winout, 32);
    ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_SUB), 0u);
}

// An abort in the frame of an advance (after the update, before the end of
// the frame), or right after the start: the screens keep what they show,
// nothing queued runs on freed data, every block and slot is given back.
TEST_F(ScreenWipeTest, AbortCancelsWhatTheWipeQueuedForTheEndOfTheFrame)
{
    const u32 types[] = { 0, 2, 6, 14, 16, 20, 26, 28, 32, 35, 40, 41 };
    for (u32 type : types) {
        for (u32 advances : { 0u, 1u, 2u }) {
            SCOPED_TRACE(testing::Message() << "type " << type << " after " << advances << " advances");
            test::ClearDisplayRegisters();
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type ^ 1u, SCREEN_WIPE_BLACK, 4, 1, kWipeHeap);
            for (u32 i = 0; i < advances; i++) {
                test::RunEndOfFrame();
                ScreenWipe_Update();
            }
            DisplayRegisterImage before = DisplayRegisters;
            ScreenWipe_Abort();
            EXPECT_TRUE(ScreenWipe_IsDone());
            EXPECT_EQ(std::memcmp(&DisplayRegisters.main, &before.main, sizeof before.main), 0);
            EXPECT_EQ(std::memcmp(&DisplayRegisters.sub, &before.sub, sizeof before.sub), 0);
            before = DisplayRegisters;
            test::RunEndOfFrame();
            test::RunHBlanks(SCREEN_WIPE_MAIN);
            test::RunHBlanks(SCREEN_WIPE_SUB);
            EXPECT_EQ(std::memcmp(&DisplayRegisters, &before, sizeof before), 0);
            EXPECT_EQ(Heap_GetBlockCount(kWipeHeap), baseBlocks);
            EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
            EXPECT_EQ(HBlank_SetCallback([](void *) {}, nullptr), 1);
            HBlank_ClearCallback();
        }
    }
}

TEST_F(ScreenWipeTest, AStartWhileAWipeRunsAbortsItFirst)
{
    test::AssertCounter asserts;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 16, 32, SCREEN_WIPE_BLACK, 4, 1, kWipeHeap);
    test::WipeFrame();
    ScreenWipe_Update();
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 17, 0, SCREEN_WIPE_BLACK, 4, 1, kWipeHeap);
    EXPECT_EQ(asserts.count(), 1);
    test::RunEndOfFrame();
    // Only the new wipe's circle remains, in the main slot.
    test::LineRects lines = test::RunHBlanks(SCREEN_WIPE_MAIN);
    EXPECT_EQ(lines.window[0][96], (test::LineSpan { 0, 0 }));
    u32 updates = 0;
    while (!ScreenWipe_IsDone() && updates < 10) {
        test::WipeFrame();
        updates++;
    }
    EXPECT_EQ(updates, 5u);
    EXPECT_EQ(Heap_GetBlockCount(kWipeHeap), baseBlocks);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(ScreenWipeTest, ZeroStepsOrFramesAreReportedAndCountAsOne)
{
    test::AssertCounter asserts;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 1, 1, SCREEN_WIPE_BLACK, 0, 0, kWipeHeap);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), -16);
    test::WipeFrame();
    EXPECT_EQ(test::Brightness(SCREEN_WIPE_MAIN), 0);
    test::WipeFrame();
    EXPECT_TRUE(ScreenWipe_IsDone());

    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 6, 0, kWipeRed, 0, 3, kWipeHeap);
    test::RunEndOfFrame();
    for (u32 i = 0; i < 3; i++) {
        test::WipeFrame();
    }
    EXPECT_EQ(EngineOf(SCREEN_WIPE_MAIN).win0h, 0);
    test::WipeFrame();
    EXPECT_TRUE(ScreenWipe_IsDone());
}

// Probes on the end-of-frame list, created after the start, see the
// wipe's work in priority order: window writes (1), table copies (1023),
// then H-blank slot changes and brightness resets (1024).
struct Probe {
    u32 enable;
    s32 subBrightness;
    bool hblankWritten;
};

std::vector<Probe> sProbes;

void RecordProbe(SysTask *task, void *)
{
    EngineRegisters &m = DisplayRegisters.main;
    u16 savedH = m.win0h;
    m.win0h = 0xABCD;
    test::RunHBlanks(SCREEN_WIPE_MAIN);
    bool written = m.win0h != 0xABCD;
    m.win0h = savedH;
    sProbes.push_back({ test::WindowEnable(SCREEN_WIPE_MAIN), test::Brightness(SCREEN_WIPE_SUB), written });
    SysTask_Remove(task);
}

TEST_F(ScreenWipeTest, EndOfFrameWorkRunsInPriorityOrder)
{
    sProbes.clear();
    ScreenWipe_SetSubMasterBrightness(-16);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 16, 17, SCREEN_WIPE_BLACK, 4, 1, kWipeHeap);
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_MAIN), 0u); // an out-type's set-up waits
    EXPECT_EQ(test::WindowEnable(SCREEN_WIPE_SUB), 1u);  // an in-type's is immediate
    for (u32 priority : { 0u, 2u, 1023u, 1024u }) {
        SysTask_CreateOnVBlankList(RecordProbe, nullptr, priority);
    }
    test::RunEndOfFrame();
    ASSERT_EQ(sProbes.size(), 4u);
    EXPECT_EQ(sProbes[0].enable, 0u);
    EXPECT_EQ(sProbes[1].enable, 1u);
    EXPECT_EQ(sProbes[1].subBrightness, -16);
    EXPECT_FALSE(sProbes[2].hblankWritten);
    EXPECT_EQ(sProbes[2].subBrightness, -16);
    EXPECT_TRUE(sProbes[3].hblankWritten);
    EXPECT_EQ(sProbes[3].subBrightness, 0);
    // The callback drew the copied start tables: radius 256 spans the line.
    EXPECT_EQ(test::RunHBlanks(SCREEN_WIPE_MAIN).window[0][96], (test::LineSpan { 0, 255 }));
}

} // namespace

namespace {

void Idle(SysTask *, void *)
{
}

// Takes every free entry of the end-of-frame list, as a busy screen can.
std::vector<SysTask *> FillEndOfFrameList()
{
    std::vector<SysTask *> fillers;
    while (SysTask *t = SysTask_CreateOnVBlankList(Idle, nullptr, 2000)) {
        fillers.push_back(t);
    }
    return fillers;
}

void Release(std::vector<SysTask *> &fillers)
{
    for (SysTask *t : fillers) {
        SysTask_Remove(t);
    }
    fillers.clear();
}

void RunToEnd()
{
    for (u32 i = 0; i < 40 && !ScreenWipe_IsDone(); i++) {
        test::WipeFrame();
    }
    EXPECT_TRUE(ScreenWipe_IsDone());
}

} // namespace

// A window write scheduled while the end-of-frame list had no room is done
// at once; it must not leave a mark that keeps every later scheduled write
// of that screen, such as a fade-in's closing "windows off", from landing.
TEST_F(ScreenWipeTest, WindowWritesMadeWhileTheEndOfFrameListIsFullLeaveNoneBehind)
{
    enum Earlier { COLOR_WINDOW, OUT_WIPE };
    const u32 inTypes[] = { 7, 17, 19, 21, 27, 29, 33, 35, 37, 41 };
    for (Earlier earlier : { COLOR_WINDOW, OUT_WIPE }) {
        for (u32 type : inTypes) {
            SCOPED_TRACE(testing::Message() << "earlier " << earlier << ", in-type " << type);
            test::ClearDisplayRegisters();
            {
                test::AssertCounter asserts;
                std::vector<SysTask *> fillers = FillEndOfFrameList();
                if (earlier == COLOR_WINDOW) {
                    ScreenWipe_SetupColorWindow(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
                    ScreenWipe_SetupColorWindow(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
                } else {
                    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 26, 26, kWipeRed, 2, 1, kWipeHeap);
                    RunToEnd();
                }
                EXPECT_GT(asserts.count(), 0);
                for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
                    // Done at once: the screen is covered.
                    EXPECT_EQ(test::WindowEnable(screen), 1u);
                    EXPECT_EQ(EngineOf(screen).winout & 0x3F, kBack);
                }
                Release(fillers);
                test::RunEndOfFrame();
            }
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, kWipeHeap);
            RunToEnd();
            for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
                EXPECT_EQ(test::WindowEnable(screen), 0u) << "screen " << screen;
                EXPECT_EQ(test::Brightness(screen), 0);
            }
            // And a following out-wipe still ends covered.
            ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type - 1, type - 1, kWipeRed, 6, 1, kWipeHeap);
            RunToEnd();
            for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
                const EngineRegisters &r = EngineOf(screen);
                EXPECT_EQ(test::WindowEnable(screen), 1u) << "screen " << screen;
                EXPECT_EQ(r.win0h, 0);
                EXPECT_EQ(r.win0v, 0);
                EXPECT_EQ(r.winin & 0x3F, kAll);
                EXPECT_EQ(r.winout & 0x3F, kBack);
            }
            EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
            EXPECT_EQ(Heap_GetBlockCount(kWipeHeap), baseBlocks);
        }
    }
}

namespace {

// The opening fade of a game from black, as the plaza's games start it:
// both screens end with their windows off whatever the windows were before.
void OpenFromBlackOverWindowsLeftOn()
{
    for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
        EngineOf(screen).dispcnt = 7u << 13;
        EngineOf(screen).winout = 0x3F20;
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 27, 27, SCREEN_WIPE_BLACK, 6, 1, kWipeHeap);
    RunToEnd();
    for (u32 screen : { SCREEN_WIPE_MAIN, SCREEN_WIPE_SUB }) {
        EXPECT_EQ(test::WindowEnable(screen), 0u) << "screen " << screen;
        EXPECT_EQ(test::Brightness(screen), 0);
    }
}

void CountRun(SysTask *, void *data)
{
    ++*static_cast<int *>(data);
}

// Both screens covered, their window writes queued for an end of frame that
// never comes: the task lists are made afresh first, as a new session of
// the program (or each test's set-up) makes them.
void CoverThenMakeTheListsAfresh()
{
    ScreenWipe_SetupColorWindow(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    ScreenWipe_SetupColorWindow(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
}

} // namespace

TEST_F(ScreenWipeTest, ARhombusFadeInFromBlackEndsWithTheWindowsOff)
{
    test::ClearDisplayRegisters();
    OpenFromBlackOverWindowsLeftOn();
}

// The writes the old lists took with them must not hold back the next
// wipe's: the opening fade still ends with the windows off.
TEST_F(ScreenWipeTest, WritesLostWithTheOldTaskListsHoldBackNoLaterWrite)
{
    test::ClearDisplayRegisters();
    CoverThenMakeTheListsAfresh();
    OpenFromBlackOverWindowsLeftOn();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
}

// Nor may an abort remove, for a task the old lists held, a task of the
// new lists that now stands in its record.
TEST_F(ScreenWipeTest, AnAbortAfterTheListsWereMadeAfreshRemovesOnlyItsOwnTasks)
{
    test::ClearDisplayRegisters();
    CoverThenMakeTheListsAfresh();
    int runs = 0;
    constexpr int kOthers = 8;
    for (int i = 0; i < kOthers; i++) {
        ASSERT_NE(SysTask_CreateOnVBlankList(CountRun, &runs, 5), nullptr);
    }
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 16, 16, SCREEN_WIPE_BLACK, 4, 1, kWipeHeap);
    ScreenWipe_Abort();
    test::RunEndOfFrame();
    EXPECT_EQ(runs, kOthers);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), kOthers);
    EXPECT_EQ(Heap_GetBlockCount(kWipeHeap), baseBlocks);
}
