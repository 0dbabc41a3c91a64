// The line-table wipe families (circle, wedge, rhombus, bands, sweep, fan)
// at chosen steps: the rectangles their H-blank callbacks write, line by
// line, when fed a V-count sequence of their own.
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "support/screen_wipe_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::LineSpan;

class ScreenWipeLinesTest : public test::ScreenWipeFixture {};

// window (0 or 1) and line (0 to 191) index the rectangles read back after the callbacks ran;
// equal left and right edges, at 0 or at 128, stand for a line with nothing in the window.
struct LineCheck {
    u32 window;
    u32 line;
    LineSpan span;
};

// Each type with 4 steps of 1 frame, after the given number of advances.
struct LinesCase {
    const char *what;
    u32 type;
    // 0 checks the tables as the start left them; each advance then moves the shape by one of its
    // four steps.
    u32 advances;
    std::vector<LineCheck> checks;
};

TEST_F(ScreenWipeLinesTest, CallbacksWriteEachLinesSpanFromTheCurrentTables)
{
    const LinesCase cases[] = {
        { "circle of radius 256 on its first step", 16, 0,
            { { 0, 0, { 0, 255 } }, { 0, 96, { 0, 255 } }, { 0, 191, { 0, 255 } } } },
        { "circle of radius 64, lines 97-191 mirrored", 17, 1,
            { { 0, 0, { 0, 0 } }, { 0, 32, { 0, 0 } }, { 0, 40, { 98, 158 } }, { 0, 96, { 64, 192 } },
                { 0, 152, { 98, 158 } }, { 0, 160, { 0, 0 } } } },
        { "circle of radius 256 about y -80, nothing mirrored", 37, 2,
            { { 0, 0, { 0, 255 } }, { 0, 175, { 106, 150 } }, { 0, 176, { 0, 0 } }, { 0, 191, { 0, 0 } } } },
        { "wedge at angle 4095", 21, 1, { { 0, 0, { 128, 128 } }, { 0, 100, { 87, 169 } }, { 0, 191, { 50, 206 } } } },
        { "rhombus at angle 8190", 27, 2,
            { { 0, 0, { 9, 247 } }, { 0, 1, { 15, 241 } }, { 0, 5, { 38, 218 } }, { 0, 96, { 38, 218 } },
                { 0, 190, { 15, 241 } }, { 0, 191, { 9, 247 } } } },
        { "bands half-way, line 47 in the first band", 28, 2,
            { { 0, 0, { 0, 127 } }, { 0, 47, { 0, 127 } }, { 0, 48, { 127, 255 } }, { 0, 100, { 0, 127 } },
                { 0, 150, { 127, 255 } } } },
        { "sweep below a quarter turn", 32, 1,
            { { 1, 0, { 128, 223 } }, { 1, 50, { 128, 173 } }, { 1, 100, { 128, 128 } }, { 0, 191, { 33, 128 } },
                { 0, 141, { 83, 128 } }, { 0, 10, { 128, 128 } } } },
        { "sweep past a quarter turn", 32, 3,
            { { 1, 10, { 128, 255 } }, { 1, 150, { 183, 255 } }, { 0, 41, { 0, 73 } }, { 0, 150, { 0, 128 } } } },
        { "fan at angle 4095", 34, 2,
            { { 0, 0, { 1, 89 } }, { 1, 0, { 167, 255 } }, { 0, 191, { 1, 89 } }, { 0, 90, { 114, 126 } },
                { 1, 101, { 130, 142 } } } },
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::ClearDisplayRegisters();
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, c.type, 0, SCREEN_WIPE_BLACK, 4, 1, test::kWipeHeap);
        // The start only queues the table copies and the H-blank callback; without this end of
        // frame there would be no spans to read.
        test::RunEndOfFrame();
        for (u32 i = 0; i < c.advances; i++) {
            test::WipeFrame();
        }
        test::LineRects lines = test::RunHBlanks(SCREEN_WIPE_MAIN);
        for (const LineCheck &check : c.checks) {
            const LineSpan &got = lines.window[check.window][check.line];
            EXPECT_EQ(got, check.span) << "window " << check.window << " line " << check.line << ": " << got.left
                                       << "-" << got.right;
        }
        // The wipe is still running here, and starting the next case over it would raise an
        // assertion.
        ScreenWipe_Abort();
    }
}

TEST_F(ScreenWipeLinesTest, CallbacksWriteNothingOutsideAnHBlankOrBelowTheScreen)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 16, 0, SCREEN_WIPE_BLACK, 4, 1, test::kWipeHeap);
    test::RunEndOfFrame();
    EngineRegisters &m = test::EngineOf(SCREEN_WIPE_MAIN);
    const struct {
        u16 vcount;
        bool hblank;
    } cases[] = { { 10, false }, { 192, true }, { 262, true }, { 0, false } };
    for (const auto &c : cases) {
        // This circle would write 0 to 255 on a visible line, so a changed marker betrays any
        // write.
        m.win0h = 0x1234;
        DisplayRegisters.vcount = c.vcount;
        DisplayRegisters.dispstat = c.hblank ? test::kWipeDispStatHBlank : 0;
        System_HBlankHandler();
        EXPECT_EQ(m.win0h, 0x1234) << "V-count " << c.vcount;
    }
    // As the host runs it: once a frame, V-count 0, no H-blank shown.
    DisplayRegisters.vcount = 0;
    DisplayRegisters.dispstat = 0;
    // Three of the four steps keep the wipe unfinished, so its callback is still registered in
    // every pass; the marker from the loop above is never renewed.
    for (u32 i = 0; i < 3; i++) {
        test::WipeFrame();
        System_HBlankHandler();
        EXPECT_EQ(m.win0h, 0x1234);
    }
}

} // namespace
