// These tests open a real window; they run in children so that each gets
// its own SDL and GL state, and need a display (the suite runs under Xvfb).
#include "sim/sim_audio.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_host.h"
#include "sim/sim_message_box.h"
#include "reg/reg_input.h"

#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Boots the host part of the program in the current directory and opens
// the window.
void OpenWindow()
{
    SIM_BootFiles("zul");
    SIM_InitHost();
}

std::string WindowReport()
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(SIM_GetWindow(), &w, &h);
    return std::to_string(w) + "x" + std::to_string(h) + " " + SDL_GetWindowTitle(SIM_GetWindow());
}

struct SizeCase {
    const char *name;
    const char *options;
    const char *steamDeck;
    const char *expected;
};

void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimWindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(SimWindowSize, FollowsTheLayoutAndOptions)
{
    test::TempDir dir;
    test::WriteFile("sim_config.ini", GetParam().options);
    test::ChildResult child = test::ForkRun([&] {
        if (GetParam().steamDeck != nullptr) {
            setenv("SteamDeck", GetParam().steamDeck, 1);
        }
        OpenWindow();
        std::printf("window %s\n", WindowReport().c_str());
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_NE(child.output.find(std::string("window ") + GetParam().expected + "\n"), std::string::npos)
        << child.output;
}

INSTANTIATE_TEST_SUITE_P(Layouts, SimWindowSize,
    testing::Values(SizeCase { "vertical", "", nullptr, "512x768 libzul Application" },
        SizeCase { "horizontal", "[General]\nScreenLayout=horizontal\n", nullptr, "1024x384 libzul Application" },
        SizeCase { "large", "[General]\nScreenLayout=large\n", nullptr, "1536x768 libzul Application" },
        SizeCase { "sized", "[General]\nWindowWidth=640\nWindowHeight=480\n", nullptr, "640x480 libzul Application" },
        SizeCase { "steamdeck", "[General]\nWindowWidth=640\n", "1", "1280x800 libzul Application" },
        SizeCase { "steamdeck10", "[General]\nScreenLayout=large\n", "10", "1536x768 libzul Application" }),
    [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

struct ScaleCase {
    const char *name;
    const char *options;
    int scale; // of the 3D target under the suite's software renderer
    const char *kept; // the file's line afterwards
};

void PrintTo(const ScaleCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimRenderScale : public testing::TestWithParam<ScaleCase> {};

// On a software renderer the scale nobody set is the one the CPU compositor
// reads; the player's own choice in the file wins and stays in it.
TEST_P(SimRenderScale, IsThePlayersOrChosenForTheRenderer)
{
    test::TempDir dir;
    if (GetParam().options != nullptr) {
        test::WriteFile("sim_config.ini", GetParam().options);
    }
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        glBindTexture(GL_TEXTURE_2D, SIM_Get3dFrameTexture());
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::printf("software %d scale %d target %dx%d\n",
            SIM_IsSoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER))), SIM_GetRenderScale(),
            width, height);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    ASSERT_NE(child.output.find("software 1 "), std::string::npos) << "the suite runs on Mesa's software renderer\n"
                                                                   << child.output;
    int scale = GetParam().scale;
    std::string expected = "scale " + std::to_string(scale) + " target " + std::to_string(256 * scale) + "x"
        + std::to_string(384 * scale) + "\n";
    EXPECT_NE(child.output.find(expected), std::string::npos) << child.output;
    std::string file = test::ReadFile("sim_config.ini");
    EXPECT_NE(file.find(std::string("InternalResolutionScale=") + GetParam().kept + "\n"), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Options, SimRenderScale,
    testing::Values(ScaleCase { "no_file", nullptr, 1, "auto" },
        ScaleCase { "auto", "[General]\nInternalResolutionScale=auto\n", 1, "auto" },
        ScaleCase { "players_three", "[General]\nInternalResolutionScale=3\n", 3, "3" },
        ScaleCase { "players_ten", "[General]\nInternalResolutionScale=10\n", 10, "10" }),
    [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(SimWindow, TitleComesFromTheCartridgeHeader)
{
    test::TempDir dir;
    std::vector<unsigned char> header(352, 0);
    std::memcpy(header.data(), "QUESTGAME", 9);
    test::WriteBytes("header.bin", header);
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        std::printf("window %s\n", WindowReport().c_str());
        SIM_SetWindowTitle("Host");
        std::printf("window %s\n", WindowReport().c_str());
        return 0;
    });
    EXPECT_NE(child.output.find("window 512x768 QUESTGAME [YRVE01]\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("window 512x768 Host\n"), std::string::npos) << child.output;
}

TEST(SimWindow, RunsAboutSixtyFramesASecondWhenCapped)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        SIM_RunHostFrame();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; i++) {
            SIM_RunHostFrame();
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("seconds %.3f frames %u\n", seconds, SIM_GetVBlankCount());
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    double seconds = 0;
    unsigned frames = 0;
    ASSERT_EQ(std::sscanf(child.output.substr(child.output.find("seconds")).c_str(), "seconds %lf frames %u", &seconds,
                  &frames),
        2)
        << child.output;
    EXPECT_EQ(frames, 61u);
    // Pacing sleeps most of each 16.6 ms; a busy machine only makes it slower.
    EXPECT_GT(seconds, 0.75);
    EXPECT_LT(seconds, 20.0);
}

// What a screen freed in the C heap between blocks still in use (here 24
// MiB of 64 KiB blocks, each with a small block kept after it, in use for a
// second of frames) goes back to the system within a second of frames, not
// kept resident for good; and again for the next screen, which takes the
// same chunks. The sanitizers' allocators keep freed memory aside on
// purpose.
TEST(SimWindow, FreedHeapPagesGoBackWithinASecond)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator holds freed memory";
#endif
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        SIM_RunHostFrame();
        auto resident = [] {
            long pages = 0;
            long rss = 0;
            FILE *f = std::fopen("/proc/self/statm", "r");
            if (f != nullptr && std::fscanf(f, "%ld %ld", &pages, &rss) != 2) {
                rss = 0;
            }
            if (f != nullptr) {
                std::fclose(f);
            }
            return rss * sysconf(_SC_PAGESIZE) / 1024;
        };
        constexpr int kBlocks = 384;
        std::vector<char *> kept;
        for (int screen = 0; screen < 2; screen++) {
            std::vector<char *> blocks;
            for (int i = 0; i < kBlocks; i++) {
                blocks.push_back(static_cast<char *>(std::malloc(65536)));
                std::memset(blocks.back(), 1, 65536);
                kept.push_back(static_cast<char *>(std::malloc(16)));
            }
            for (int i = 0; i < 61; i++) {
                SIM_RunHostFrame();
            }
            const long before = resident();
            for (char *block : blocks) {
                std::free(block);
            }
            for (int i = 0; i < 61; i++) {
                SIM_RunHostFrame();
            }
            std::printf("screen %d given back %ld KiB\n", screen, before - resident());
        }
        for (char *block : kept) {
            std::free(block);
        }
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    for (int screen = 0; screen < 2; screen++) {
        const std::string mark = "screen " + std::to_string(screen) + " given back ";
        const size_t at = child.output.find(mark);
        ASSERT_NE(at, std::string::npos) << child.output;
        long given = 0;
        ASSERT_EQ(std::sscanf(child.output.c_str() + at + mark.size(), "%ld KiB", &given), 1) << child.output;
        EXPECT_GT(given, 16 * 1024) << mark << child.output;
    }
}

TEST(SimWindow, WithoutAnAudioDeviceTheProgramSaysSoAndRunsSilent)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        OpenWindow();
        u32 before = SIM_GetVBlankCount();
        for (int i = 0; i < 5; i++) {
            SIM_RunHostFrame();
        }
        std::printf("audio %d frames %u\n", SIM_IsAudioOpen(), SIM_GetVBlankCount() - before);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("Audio output unavailable, running silent: "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("audio 0 frames 5\n"), std::string::npos) << child.output;
}

// The audio thread mixes with the volume while the debug UI's slider moves it.
TEST(SimWindow, TheVolumeChangesWhileTheOutputMixes)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        u32 volume = 0;
        while (std::chrono::steady_clock::now() < end) {
            SIM_SetMasterVolume(volume++ % 128);
            SDL_Delay(1);
        }
        SIM_SetMasterVolume(90);
        u32 kept = SIM_GetOptions()->masterVolume;
        SIM_SetMasterVolume(300);
        std::printf("audio %d volume %u then %u\n", SIM_IsAudioOpen(), kept, SIM_GetOptions()->masterVolume);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("audio 1 volume 90 then 127\n"), std::string::npos) << child.output;
}

struct NoDisplayCase {
    const char *name;
    const char *videoDriver; // null: SDL picks one
    const char *reason;
};

void PrintTo(const NoDisplayCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimWindowNoDisplay : public testing::TestWithParam<NoDisplayCase> {};

// Without a display SDL would take a driver that shows nothing, and the
// game would wait unseen for ever.
TEST_P(SimWindowNoDisplay, SaysWhyAndExitsWithOne)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); // no compositor's socket in it
        if (GetParam().videoDriver != nullptr) {
            setenv("SDL_VIDEODRIVER", GetParam().videoDriver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        OpenWindow();
        std::printf("window %s\n", WindowReport().c_str());
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 1) << child.output;
    EXPECT_NE(child.output.find(std::string("The window could not be opened: ") + GetParam().reason + "\n"),
        std::string::npos)
        << child.output;
}

INSTANTIATE_TEST_SUITE_P(Environments, SimWindowNoDisplay,
    testing::Values(NoDisplayCase { "none", nullptr,
                        "no display was found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)" },
        NoDisplayCase { "absent_driver", "nonexistent", "SDL could not start its video: nonexistent not available" }),
    [](const testing::TestParamInfo<NoDisplayCase> &info) { return std::string(info.param.name); });

TEST(SimWindow, ClosingTheWindowExitsWithZero)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        SIM_RunHostFrame();
        SDL_Event close {};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(SIM_GetWindow());
        SDL_PushEvent(&close);
        SIM_RunHostFrame();
        std::printf("still running\n");
        return 5;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("still running"), std::string::npos);
}

// The default window is 512 x 768: the lower screen fills its bottom half at
// twice the size. Events pushed into the window's queue come as a player's
// mouse would (SDL's own mouse state never sees them); a touch written into
// the register by another source stays while the mouse holds no pen.
TEST(SimWindow, TheMouseHoldsThePenOnlyBetweenItsPressAndRelease)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        SIM_RunHostFrame();
        TouchImage[0] = 100;
        TouchImage[1] = 50;
        TouchImage[2] = 1;
        SIM_RunHostFrame();
        SIM_RunHostFrame();
        std::printf("written %u %u %u\n", TouchImage[0], TouchImage[1], TouchImage[2]);
        TouchImage[2] = 0;
        struct Step {
            Uint32 type;
            int x, y;
        };
        const Step steps[] = {
            { SDL_MOUSEBUTTONDOWN, 200, 484 }, // on the lower screen
            { SDL_MOUSEMOTION, 300, 584 },     // dragged
            { SDL_MOUSEMOTION, 300, 100 },     // onto the upper screen: lifted
            { SDL_MOUSEMOTION, 40, 766 },      // back while held: down again
            { SDL_MOUSEBUTTONUP, 40, 766 },
            { SDL_MOUSEMOTION, 200, 484 },     // moved with no button
            { SDL_MOUSEBUTTONDOWN, 200, 100 }, // pressed on the upper screen
            { SDL_MOUSEBUTTONUP, 200, 100 },
        };
        for (const Step &step : steps) {
            SDL_Event e {};
            e.type = step.type;
            if (step.type == SDL_MOUSEMOTION) {
                e.motion.windowID = SDL_GetWindowID(SIM_GetWindow());
                e.motion.x = step.x;
                e.motion.y = step.y;
            } else {
                e.button.windowID = SDL_GetWindowID(SIM_GetWindow());
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = step.x;
                e.button.y = step.y;
            }
            SDL_PushEvent(&e);
            SIM_RunHostFrame();
            std::printf("step %u %u %u\n", TouchImage[0], TouchImage[1], TouchImage[2]);
        }
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_NE(child.output.find("written 100 50 1\n"), std::string::npos) << child.output;
    const char *expected = "step 100 50 1\nstep 150 100 1\nstep 150 100 0\nstep 20 191 1\nstep 20 191 0\n"
                           "step 20 191 0\nstep 20 191 0\nstep 20 191 0\n";
    EXPECT_NE(child.output.find(expected), std::string::npos) << child.output;
}

TEST(SimWindow, ScreenshotShowsTheDebugWindowOverBlackScreens)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        OpenWindow();
        SIM_DebugUi_Show();
        SIM_RunHostFrame();
        SIM_RunHostFrame();
        std::vector<u8> pixels(4096 * 4096 * 4);
        int w = 0;
        int h = 0;
        SIM_RequestFrameCapture(pixels.data(), static_cast<int>(pixels.size()), &w, &h);
        SIM_RunHostFrame();
        auto lit = [&](int x, int yFromTop) {
            const u8 *p = &pixels[(static_cast<size_t>(h - 1 - yFromTop) * w + x) * 4];
            return p[0] + p[1] + p[2] > 30;
        };
        int litInWindow = 0;
        for (int y = 70; y < 100; y++) {
            for (int x = 70; x < 200; x++) {
                litInWindow += lit(x, y);
            }
        }
        int litFarAway = 0;
        for (int y = 600; y < 760; y++) {
            for (int x = 300; x < 500; x++) {
                litFarAway += lit(x, y);
            }
        }
        std::printf("size %dx%d window %d away %d\n", w, h, litInWindow, litFarAway);
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    int w = 0, h = 0, inWindow = 0, away = 0;
    size_t at = child.output.find("size ");
    ASSERT_NE(at, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "size %dx%d window %d away %d", &w, &h, &inWindow, &away), 4);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 768);
    EXPECT_GT(inWindow, 1000) << "the debug window is drawn";
    EXPECT_EQ(away, 0) << "the screens around it are black";
}

TEST(SimWindow, PauseRepeatsFramesWithoutReturning)
{
    // Headless: the frame still raises the emulated interrupts while paused.
    static int sFrames;
    sFrames = 0;
    SIM_SetVBlankRaiser([] {
        if (++sFrames == 5) {
            SIM_SetGameLogicPaused(false);
        }
    });
    SIM_GetOptions()->capFrameRate = 0;
    SIM_SetGameLogicPaused(true);
    u32 before = SIM_GetVBlankCount();
    SIM_RunHostFrame();
    EXPECT_EQ(sFrames, 5);
    EXPECT_EQ(SIM_GetVBlankCount() - before, 5u);
    SIM_RunHostFrame();
    EXPECT_EQ(sFrames, 6);
    SIM_SetVBlankRaiser(nullptr);
}

// A display number no server on this machine holds; test programs running
// side by side start their search at different numbers.
int FreeDisplayNumber()
{
    for (int n = 300 + getpid() % 4000; n < 4400; n++) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) {
            return n;
        }
    }
    return -1;
}

// An X server on that display, started after a delay by a process of its own.
pid_t StartXServerLater(int display, int delayMs)
{
    std::string name = ":" + std::to_string(display);
    pid_t pid = fork();
    if (pid == 0) {
        usleep(static_cast<useconds_t>(delayMs) * 1000);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
            static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// An X server on a display it chose itself, started now: the server takes
// the number as it locks it, so tests running at once never share one (a
// number read as free first can be taken by another test before its server
// starts, since every killed server leaves its lock behind). The display's
// number through *display once it accepts connections; -1 when it never
// came up.
pid_t StartXServerOnFreeDisplay(int *display)
{
    *display = -1;
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
            static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd reader { fds[0], POLLIN, 0 };
    char c = 0;
    while (pid > 0 && poll(&reader, 1, 30 * 1000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
        *display = std::atoi(number.c_str());
    }
    return pid;
}

void EndProcess(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// A busy or starting display server must not cost the player the window.
TEST(SimWindowDisplayWait, ADisplayThatAnswersLateStillGetsTheWindow)
{
    test::TempDir dir;
    int display = FreeDisplayNumber();
    ASSERT_GE(display, 0);
    pid_t server = StartXServerLater(display, 1500);
    test::ChildResult child = test::ForkRun([&] {
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        OpenWindow();
        std::printf("window %s\n", WindowReport().c_str());
        return 0;
    }, 60);
    EndProcess(server);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("waiting up to 10 seconds"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("window "), std::string::npos) << child.output;
}

TEST(SimWindowDisplayWait, ADisplayThatNeverAnswersEndsWithOneAfterTheWait)
{
    test::TempDir dir;
    auto start = std::chrono::steady_clock::now();
    test::ChildResult child = test::ForkRun([&] {
        // Above the numbers the other tests take.
        setenv("DISPLAY", ":65000", 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        OpenWindow();
        return 0;
    }, 60);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 1) << child.output;
    EXPECT_NE(child.output.find("The window could not be opened: no display was found"), std::string::npos)
        << child.output;
    EXPECT_GE(seconds, 9.5);
}

// Where the program stands when its display goes away.
struct LostDisplayCase {
    const char *name;
    bool window;
    bool box; // SDL's own notice box, up until the end
    const char *options; // sim_config.ini, or null
};

void PrintTo(const LostDisplayCase &c, std::ostream *out)
{
    *out << c.name;
}

class SimWindowLostDisplay : public testing::TestWithParam<LostDisplayCase> {};

u64 MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * 1'000'000'000u + static_cast<u64>(now.tv_nsec);
}

bool SocketExists(int display)
{
    return access(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), F_OK) == 0;
}

// Room for a loaded machine in the wall-clock bounds below.
constexpr double kLoadRoom = 3.0;

// The X server dies (SIGKILL) while the program runs on it: the program
// ends within a second, never left hanging on its way out.
TEST_P(SimWindowLostDisplay, TheProgramEndsWithinASecond)
{
    test::TempDir dir;
    int display = -1;
    pid_t server = StartXServerOnFreeDisplay(&display);
    if (display < 0) {
        EndProcess(server);
    }
    ASSERT_GE(display, 0);
    ASSERT_TRUE(SocketExists(display));
    const LostDisplayCase c = GetParam();
    if (c.options != nullptr) {
        test::WriteFile("sim_config.ini", c.options);
    }
    test::ChildResult child = test::ForkRun([&] {
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        if (c.window) {
            OpenWindow();
            for (int i = 0; i < 3; i++) {
                SIM_RunHostFrame();
            }
        }
        std::thread([server] {
            usleep(400 * 1000);
            std::printf("server killed at %llu\n", static_cast<unsigned long long>(MonotonicNs()));
            std::fflush(stdout);
            kill(server, SIGKILL);
        }).detach();
        if (c.box) {
            SIM_SetMessageBoxHandler({});
            SIM_ShowInfoMessageBox("Notice", "The display goes away while this is up");
            std::printf("the box returned\n");
            std::fflush(stdout);
        }
        for (int i = 0; c.window && i < 600; i++) {
            SIM_RunHostFrame();
        }
        // Without a window nothing waits on the display any more.
        if (!c.window) {
            usleep(600 * 1000);
            return 7;
        }
        std::printf("still running\n");
        return 5;
    }, 60);
    u64 ended = MonotonicNs();
    EndProcess(server);
    unsigned long long killed = 0;
    size_t at = child.output.find("server killed at ");
    ASSERT_NE(at, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "server killed at %llu", &killed), 1);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.output.find("still running"), std::string::npos) << child.output;
    // The box stayed up until the display went.
    size_t returned = child.output.find("the box returned");
    EXPECT_TRUE(returned == std::string::npos || returned > at) << child.output;
    if (c.window) {
        EXPECT_EQ(child.exitCode, 1) << child.output;
        EXPECT_NE(child.output.find("The display went away; the program ends\n"), std::string::npos) << child.output;
    }
    double seconds = static_cast<double>(ended - killed) / 1e9;
    // Well under a second on a quiet machine (a box without a window
    // returns, and the child sleeps 0.6 s more); a machine busy with a
    // build, or a sanitizer's slowness, may stretch that, while a hang
    // never ends at all.
    EXPECT_LT(seconds, (c.window ? 1.0 : 1.6) * kLoadRoom) << child.output;
}

INSTANTIATE_TEST_SUITE_P(Places, SimWindowLostDisplay,
    testing::Values(LostDisplayCase { "window", true, false, nullptr },
        LostDisplayCase { "window_and_box", true, true, nullptr },
        // A finer scale keeps the software renderer's threads.
        LostDisplayCase { "rendering_threads_and_box", true, true, "[General]\nInternalResolutionScale=10\n" },
        LostDisplayCase { "box_alone", false, true, nullptr }),
    [](const testing::TestParamInfo<LostDisplayCase> &info) { return std::string(info.param.name); });

} // namespace
