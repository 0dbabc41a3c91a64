// The chooser on a real window: the host frames draw the debug UI with the
// dialog, and the player's keys arrive as SDL events. Runs in a child so
// that it gets its own SDL and GL state; needs a display (Xvfb).
#include "sim/sim_rom_chooser.h"

#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/rom_image_builder.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Upper bound on host frames. Past it the frame function answers with a path that does not exist,
// so a dialog that never accepts its input still ends.
constexpr int kGiveUpFrame = 600;

// The pressed state follows from the event type, so a key-down event cannot be built with a
// released state.
SDL_Event Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode)
{
    SDL_Event e {};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL's text event has a fixed array inside it, so snprintf cuts longer text to fit and keeps the
// terminating zero.
SDL_Event Text(const char *text)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

// What the player does, frame by frame: cancel the first dialog, type half
// the path into the next one, hide and show the debug UI, type the rest and
// press Enter.
std::multimap<int, SDL_Event> Script()
{
    // The two typed halves join to "in/game.vqz". If the text sent at frame 12, while the UI is
    // hidden, reached the field, the path would name no file and the run would not end at Enter.
    return {
        { 3, Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE) },
        { 4, Key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE) },
        { 7, Text("in/ga") },
        { 9, Key(SDL_KEYDOWN, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE) },
        { 10, Key(SDL_KEYUP, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE) },
        { 12, Text("ignored while hidden") },
        { 14, Key(SDL_KEYDOWN, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE) },
        { 15, Key(SDL_KEYUP, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE) },
        { 17, Text("me.vqz") },
        { 19, Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN) },
        { 20, Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN) },
    };
}

// Runs the chooser on a real window in a child, pushing the script's events
// at the start of their frames; prints the frames it took, whether the UI
// was hidden at frame 13 and whether it is shown at the end. Exit code 2:
// no display.
test::ChildResult RunScriptedChooser(const std::multimap<int, SDL_Event> &script)
{
    return test::ForkRun([&script] {
        SIM_BootFiles("zul");
        SIM_InitHost();
        // A null window after the host start means there is no display; callers turn code 2 into a
        // skipped test.
        if (SIM_GetWindow() == nullptr) {
            std::printf("no window\n");
            return 2;
        }
        // Losing the focus to another test's window would clear the dialog's keys.
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        int frame = 0;
        bool hiddenAtTwelve = false;
        SIM_RomChooser_SetFrameFunction([&] {
            // Counted up before the lookup, so the first frame is number 1 and a script entry for
            // frame 3 is pushed just before the third host frame.
            frame++;
            // A multimap keeps entries with equal keys in the order they were inserted, so a
            // key-down and key-up listed for the same frame arrive in that order.
            auto [first, last] = script.equal_range(frame);
            for (auto it = first; it != last; ++it) {
                // SDL_PushEvent takes a non-const pointer and copies the event into its queue, so
                // a local copy of the const script entry is enough.
                SDL_Event event = it->second;
                SDL_PushEvent(&event);
            }
            // Frame 13 has not run yet, so this reads the state that frame 12 left, between the
            // key that hides the UI at 9 and the one that shows it at 14.
            if (frame == 13) {
                hiddenAtTwelve = !SIM_DebugUi_IsShown();
            }
            if (frame > kGiveUpFrame) {
                SIM_RomChooser_Choose("/nonexistent");
                return;
            }
            SIM_RunHostFrame();
        });
        // Runs the frame function until the dialog is answered, so the counters captured by
        // reference are final when it returns.
        SIM_ShowRomExtractionDialog();
        std::printf("frames %d hidden %d shown %d\n", frame, hiddenAtTwelve, SIM_DebugUi_IsShown());
        return 0;
    }, 90);
}

TEST(SimRomChooser, TypedPathInTheDialogExtractsTheImage)
{
    test::TempDir dir;
    test::RomImageBuilder rom = test::StandardRom();
    fs::create_directories("in");
    test::WriteBytes("in/game.vqz", rom.Build());

    const std::multimap<int, SDL_Event> script = Script();
    test::ChildResult child = RunScriptedChooser(script);

    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Comes from the first dialog, which the script cancels with Escape. The lines below can then
    // only come from the dialog that followed.
    EXPECT_NE(child.output.find("No cartridge image chosen: the game needs a .vqz or .srl image to go on\n"),
        std::string::npos)
        << child.output;
    // The player typed a relative path; the log has to show it resolved against the working
    // folder.
    EXPECT_NE(child.output.find("[I]  Reading VQZ file " + dir.path() + "/in/game.vqz\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("[I]  Done\n"), std::string::npos);
    // Enter goes in at frame 19; the UI stays shown after the chooser.
    int frames = 0;
    int hidden = 0;
    int shown = 0;
    size_t at = child.output.find("frames ");
    ASSERT_NE(at, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "frames %d hidden %d shown %d", &frames, &hidden, &shown), 3);
    // Enter goes down at frame 19 and up at 20, so acceptance on the press, on the release or one
    // frame later passes.
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 1);

    // The input folder and the log and settings files are left out, so that the rest can be
    // compared with the extraction's expected outputs.
    test::TreeSnapshot tree
        = test::SnapshotTree(".", { "in", "DbgLog.txt", "sim_config.ini", "sim_config_prj.ini" });
    std::set<std::string> written;
    for (const auto &[path, bytes] : tree.files) {
        written.insert(path);
    }
    std::set<std::string> expected;
    for (const auto &[path, bytes] : rom.ExpectedFiles()) {
        expected.insert(path);
        // The count check guards at(), which throws for a path that was not written.
        EXPECT_TRUE(tree.files.count(path) && tree.files.at(path) == bytes) << path;
    }
    // The loop above finds absent or wrong files; comparing the two sets also finds files that
    // should not be there.
    EXPECT_EQ(written, expected);
}

// A tap on Return shorter than a frame: down and up arrive together.
TEST(SimRomChooser, ReturnTappedWithinOneFrameAcceptsTheTypedPath)
{
    test::TempDir dir;
    fs::create_directories("in");
    test::WriteBytes("in/game.vqz", test::StandardRom().Build());

    const std::multimap<int, SDL_Event> script = {
        { 3, Text("in/game.vqz") },
        { 5, Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN) },
        { 5, Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN) },
    };
    test::ChildResult child = RunScriptedChooser(script);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("[I]  Reading VQZ file " + dir.path() + "/in/game.vqz\n"), std::string::npos)
        << child.output;
    int frames = 0;
    size_t at = child.output.find("frames ");
    ASSERT_NE(at, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "frames %d", &frames), 1);
    // Both key events are pushed at the start of frame 5, so the path must be accepted within that
    // frame and not one later.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(fs::exists("data/Sound/bgm.sdat"));
}

struct DialogRect {
    float x, y, width, height;
};

// Where the dialog stands after the last frame, from Dear ImGui's records.
bool FindDialog(DialogRect *rect)
{
    // Dear ImGui shows the part before "##" but identifies the window by the whole string, so the
    // lookup needs both parts.
    const std::string name = std::string(SIM_ROM_DIALOG_TITLE) + "##" + SIM_ROM_DIALOG_KEY;
    ImGuiWindow *window = ImGui::FindWindowByName(name.c_str());
    if (window == nullptr) {
        return false;
    }
    *rect = { window->Pos.x, window->Pos.y, window->Size.x, window->Size.y };
    return true;
}

// One layout to try. The options are lines appended to the [General] section, so each one has to
// end with a line break.
struct FitCase {
    const char *name;
    const char *options;
    int resizeWidth; // 0: the window keeps its size; else it shrinks to this while the dialog is up
    int resizeHeight;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimRomChooserFit : public testing::TestWithParam<FitCase> {};

TEST_P(SimRomChooserFit, DialogStaysWholeInsideTheWindow)
{
    test::TempDir dir;
    test::WriteFile("sim_config.ini", std::string("[General]\nInternalResolutionScale=1\nCapFrameRate=false\n") + GetParam().options);
    test::ChildResult child = test::ForkRun([&] {
        SIM_BootFiles("zul");
        SIM_InitHost();
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        int frame = 0;
        SIM_RomChooser_SetFrameFunction([&] {
            frame++;
            // The resize comes while the dialog is already up and the measurement waits until
            // frame 8, which leaves frames 4 to 7 for the new size to take effect.
            if (frame == 4 && GetParam().resizeWidth != 0) {
                SDL_SetWindowSize(SIM_GetWindow(), GetParam().resizeWidth, GetParam().resizeHeight);
            }
            if (frame == 8) {
                DialogRect rect {};
                int width = 0;
                int height = 0;
                SDL_GetWindowSize(SIM_GetWindow(), &width, &height);
                // If the dialog is not found, nothing is printed, and the parent fails on the
                // absent "dialog " line.
                if (FindDialog(&rect)) {
                    std::printf("dialog %.1f %.1f %.1f %.1f window %d %d\n", rect.x, rect.y, rect.width, rect.height,
                        width, height);
                }
                SIM_RomChooser_Choose("/nonexistent");
                return;
            }
            SIM_RunHostFrame();
        });
        SIM_ShowRomExtractionDialog();
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    DialogRect rect {};
    int width = 0;
    int height = 0;
    size_t at = child.output.find("dialog ");
    ASSERT_NE(at, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "dialog %f %f %f %f window %d %d", &rect.x, &rect.y, &rect.width,
                  &rect.height, &width, &height),
        6);
    // Confirms that the resize took effect; otherwise the checks below would hold for the old size
    // and prove nothing about shrinking.
    if (GetParam().resizeWidth != 0) {
        EXPECT_EQ(width, GetParam().resizeWidth);
        EXPECT_EQ(height, GetParam().resizeHeight);
    }
    EXPECT_GE(rect.x, 0.0f);
    EXPECT_GE(rect.y, 0.0f);
    // Position plus size gives the far edge: in a window 400 wide, a dialog at x = 20 may be at
    // most 380 wide.
    EXPECT_LE(rect.x + rect.width, static_cast<float>(width)) << child.output;
    EXPECT_LE(rect.y + rect.height, static_cast<float>(height)) << child.output;
    // A dialog collapsed to nothing would pass the edge checks, so its size has to be positive.
    EXPECT_GT(rect.width, 0.0f);
    EXPECT_GT(rect.height, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SimRomChooserFit,
    testing::Values(FitCase { "vertical", "", 0, 0 }, FitCase { "horizontal", "ScreenLayout=horizontal\n", 0, 0 },
        FitCase { "large", "ScreenLayout=large\n", 0, 0 },
        FitCase { "small", "WindowWidth=256\nWindowHeight=384\n", 0, 0 },
        FitCase { "below_the_minimum", "WindowWidth=160\nWindowHeight=120\n", 0, 0 },
        FitCase { "shrunk_while_open", "ScreenLayout=large\n", 400, 300 }),
    [](const testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// The folder line names the test's own temporary folder: it is painted over
// so that the picture is the same in every run.
void MaskFolderLine(test::RgbImage *picture)
{
    DialogRect rect {};
    if (!FindDialog(&rect)) {
        return;
    }
    const ImGuiStyle &style = ImGui::GetStyle();
    // Dear ImGui's title bar height: one line of text with the frame padding above and below.
    const float titleBar = ImGui::GetFontSize() + style.FramePadding.y * 2;
    // The line starts right of the "Up" button. With a window padding of 8, a text width of 14, a
    // frame padding of 4 and a spacing of 8, that is 8 + 14 + 8 + 8 = 38 pixels from the dialog's
    // edge.
    const int x0 = static_cast<int>(rect.x + style.WindowPadding.x + ImGui::CalcTextSize("Up").x
        + style.FramePadding.x * 2 + style.ItemSpacing.x);
    const int x1 = static_cast<int>(rect.x + rect.width - style.WindowPadding.x);
    const int y0 = static_cast<int>(rect.y + titleBar + style.WindowPadding.y);
    const int y1 = y0 + static_cast<int>(ImGui::GetFrameHeight());
    // Clamped to the picture on both axes, so a dialog that reaches past an edge cannot cause
    // writes outside the pixel array.
    for (int y = std::max(y0, 0); y < std::min(y1, picture->height); y++) {
        for (int x = std::max(x0, 0); x < std::min(x1, picture->width); x++) {
            // Three bytes per pixel in rows: at a width of 512, x = 10 and y = 2 give (2 x 512 +
            // 10) x 3 = 3102.
            u8 *pixel = &picture->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
            pixel[0] = pixel[1] = pixel[2] = 0x40;
        }
    }
}

TEST(SimRomChooser, ScreenshotAtTheDefaultSizeShowsTheWholeDialogOpaque)
{
    test::TempDir dir;
    fs::create_directories("roms");
    test::WriteFile("game.vqz", "image");
    test::WriteFile("other.srl", "image");
    test::WriteFile("notes.txt", "not listed");
    test::WriteFile("sim_config.ini", "[General]\nInternalResolutionScale=1\nCapFrameRate=false\n");
    const std::string golden = test::GoldenPath(__FILE__, "rom_chooser_512x768.png");
    test::ChildResult child = test::ForkRun([&] {
        setenv("HOME", "/", 1); // the places list offers Home only when it is set
        SIM_BootFiles("zul");
        SIM_InitHost();
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        // The blink depends on time, so the text cursor would be in some pictures and not in
        // others.
        ImGui::GetIO().ConfigInputTextCursorBlink = false;
        int frame = 0;
        // Stays 4 if the dialog ends before the comparison has run, so that case cannot pass as a
        // match.
        int result = 4;
        SIM_RomChooser_SetFrameFunction([&] {
            if (++frame < 4) {
                SIM_RunHostFrame();
                return;
            }
            // Capture first, then mask: the mask takes the dialog's position from the last frame
            // drawn. Both pictures are masked before the comparison because it works on their
            // pixels.
            test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor([] { SIM_RunHostFrame(); });
            MaskFolderLine(&pictures.shader);
            MaskFolderLine(&pictures.cpu);
            result = test::CompareEachWithGolden(pictures, golden);
            SIM_RomChooser_Choose("/nonexistent");
        });
        SIM_ShowRomExtractionDialog();
        return result;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
