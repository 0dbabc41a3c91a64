// The debug panel's older-generation text line: hex in, characters out,
// and input that is not hex refused.
#include "port/port_legacy_text.h"

#include "online_window_shot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PortLegacyText, HexCodesGiveTheCharactersLine)
{
    struct Case {
        const char *hex;
        u32 language;
        const char *line;
    };
    // The language chooses the character table: 00 B1 B2 gives 478 436 437 in language 2 but 1 234
    // 235 in language 1. Spaces and the case of the digits don't matter, and a missing FF still
    // gives an end. One code without a character replaces the whole name, so the 01 before F7
    // leaves no trace and ten times 428 comes out.
    const Case cases[] = {
        { "01 02 03 FF", 1, "converted: 3 5 7 end" },
        { "00b1b2", 2, "converted: 478 436 437 end" },
        { "00 B1 B2", 1, "converted: 1 234 235 end" },
        { "01 F7", 2, "no character: 428 428 428 428 428 428 428 428 428 428 end" },
        { "", 1, "converted: end" },
        { "0g", 1, "not hex: 0g" },
        { "012", 1, "odd number of digits" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PortLegacyText_Convert(c.hex, c.language), c.line) << c.hex;
    }
    // Thirty codes without an end: cut to fifteen characters.
    const std::string line = PortLegacyText_Convert(std::string(60, '1'), 1);
    // One space stands before each of the fifteen characters and one before the closing "end",
    // which makes 16.
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 16) << line;
}

}

namespace {

// The panel's window after converting a name with a code that has no
// character, both compositors.
TEST(PortLegacyText, TheDebugWindowShowsTheConversion)
{
    test::TempDir dir;
    const std::string golden = test::GoldenPath(__FILE__, "legacy_text_512x200.png");
    // The child's exit code carries the result: 2 without a window, 1 when a picture differs, 0
    // when both match.
    test::ChildResult child = test::ForkRun([&] {
        test::WriteFile("sim_config.ini", "[General]\nWindowWidth=512\nWindowHeight=768\nCapFrameRate=false\n"
                                          "InternalResolutionScale=1\n");
        SIM_BootFiles("zul");
        SIM_InitHost();
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        PortDebug_ConvertLegacyText("00 B1 B2 01 FF", 2);
        SIM_DebugUi_SetAppWindow(PortDebug_DrawAppWindow);
        SIM_DebugUi_Show();
        *SIM_DebugUi_WindowFlag("Application") = true;
        *PortDebug_LegacyTextWindowFlag() = true;
        // ImGui places a window by name only once it exists, so one frame has to draw the windows
        // before they are moved.
        SIM_RunHostFrame();
        ImGui::SetWindowPos("Legacy Text", ImVec2(0, 0));
        ImGui::SetWindowSize("Legacy Text", ImVec2(512, 200));
        // The other two windows go below the top 200 rows, which the text window fills, so they
        // don't cover it.
        ImGui::SetWindowPos("libzul", ImVec2(0, 240));
        ImGui::SetWindowPos("zirbvandrel", ImVec2(0, 440));
        // Further frames let the new places and sizes take effect before the picture is taken.
        for (int i = 0; i < 3; i++) {
            SIM_RunHostFrame();
        }
        test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor([] { SIM_RunHostFrame(); });
        pictures.shader = porttest::OnlineShotCorner(pictures.shader);
        pictures.cpu = porttest::OnlineShotCorner(pictures.cpu);
        return test::CompareEachWithGolden(pictures, golden) == 0 ? 0 : 1;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

}
