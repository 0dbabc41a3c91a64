/*
 * Runs the whole game loop in forked children and watches it from the host frame hook, which the
 * loop calls each time it waits for a frame. The hooks count frames, press buttons and end the
 * child, since Port_RunGame does not return; the parent then judges the exit code and the printed
 * output. Covered are the frame rates, the clock's read rhythm, the soft reset, the link error
 * screen and the seeding of the random generators. State in globals is changed only in the
 * children, so each run starts from the same values.
 */
#include "game/system/frame/main_loop.h"

#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/sound/sound.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "sim/sim_pxi.h"
#include "support/archive_builder.h"
#include "support/font_file_builder.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/sound_archive_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A reset passes this name on to the program it executes, where the probe file shows it.
constexpr const char *kProgramName = "zul-main-loop";

// What the game's main needs of the boot before it runs: the fonts and
// sound archive that its start-up loads and the opening movie's pictures
// (a missing data file would open the chooser).
void BootChild()
{
    test::FontFileDesc font;
    // One solid glyph is enough for a font here, and the archive repeats the same file as its four
    // members.
    font.glyphs = { test::SolidGlyph(5, 1) };
    std::vector<u8> file = test::BuildFontFile(font);
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), test::BuildArchive({ file, file, file, file }));
    test::WriteDataFile(SOUND_ARCHIVE_PATH, test::BuildSoundArchive({}));
    for (u32 archive : { 128u, 56u }) {
        test::WriteDataFile(Archive_GetPath(archive), test::BuildArchive(test::TitlePictureMembers(archive)));
    }
    // The error screens' messages and frame.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 214, test::BuildMessageBank(std::vector<test::Codes>(8, test::GameText("Link error")), 0x1357) } });
    // Twenty-six members of four zero bytes serve as the frame graphics, since these tests look at
    // frames and resets, not at pictures.
    test::WriteDataFile(Archive_GetPath(38), test::BuildArchive(std::vector<std::vector<u8>>(26, std::vector<u8>(4))));
    SIM_BootFiles(kProgramName);
    PXI_InitRings();
    SIM_ResetHardwareImages();
}

// Ends a child from inside a hook. The flush comes first because _exit drops whatever stdio still
// holds.
[[noreturn]] void EndChild(int code)
{
    std::fflush(stdout);
    _exit(code);
}

// Host frames, runs of the V-blank interrupt list and ended game frames, counted apart because
// their ratio depends on the frame rate setting.
struct FrameCounts {
    int host;
    int vblankTasks;
    int endOfFrameTasks;
};

FrameCounts sCounts;
int sReportAfterGameFrames;

void CountVBlankTask(SysTask *, void *)
{
    sCounts.vblankTasks++;
}

void CountEndOfFrameTask(SysTask *, void *)
{
    sCounts.endOfFrameTasks++;
}

// Stands in for the host frame: counts it, raises the interrupts and, once
// enough game frames have ended, reports what the loop did.
void CountingHostFrame()
{
    // The tasks are created inside the first host frame, when the game is already under way, and
    // before that frame's interrupts are raised, so the first V-blank is counted too.
    if (sCounts.host == 0) {
        SysTask_CreateOnIrqList(CountVBlankTask, nullptr, 0);
        SysTask_CreateOnVBlankList(CountEndOfFrameTask, nullptr, 0);
    }
    // Tested before this call is counted, so the report covers completed frames only: after 33
    // game frames at full rate, host is 33 and not 34.
    if (sCounts.endOfFrameTasks == sReportAfterGameFrames) {
        const Process *process = Main_GetCurrentProcess();
        // The opening movie counts as running only when its main step is installed and the process
        // has reached its main state.
        bool opening = process != nullptr && process->steps.main == OpeningMovie_ProcessTemplate.main
            && process->state == PROCESS_STATE_MAIN;
        const MainArgs *args = Main_GetArgs();
        std::printf("host=%d vblank=%d counter=%u opening=%d args=%d,%d title=%d\n", sCounts.host,
            sCounts.vblankTasks, System_GetFrameCounter(), opening ? 1 : 0, args->word, args->resetKind,
            TitleScreen_FirstEntryFlag);
        EndChild(0);
    }
    sCounts.host++;
    OS_RunHostFrameIrqs();
}

// Runs the game in a child until the given number of game frames has ended and returns the line it
// reported. The setting must be on disk before the fork, because the child reads it while
// starting.
std::string RunLoopFor(int gameFrames, bool fps60)
{
    test::TempDir dir;
    if (!fps60) {
        test::WriteFile(dir.file("sim_config_prj.ini"), "[General]\n60Fps=false\n");
    }
    test::ChildResult child = test::ForkRun([&]() -> int {
        BootChild();
        static test::HostClock clock("UTC0");
        clock.SetUtc(2012, 5, 6, 7, 8, 9);
        sReportAfterGameFrames = gameFrames;
        OS_SetHostFrameHook(CountingHostFrame);
        Port_RunGame();
    });
    EXPECT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return child.output;
}

TEST(MainLoop, RunsTheOpeningMovieAtOneGameFramePerHostFrame)
{
    std::string output = RunLoopFor(33, true);
    // At 60 frames a second all three counts agree.
    EXPECT_NE(output.find("host=33 vblank=33 counter=33 opening=1 args=-1,0 title=1\n"), std::string::npos)
        << output;
}

TEST(MainLoop, WithoutSixtyFpsAGameFrameSpansTwoHostFrames)
{
    std::string output = RunLoopFor(20, false);
    // The V-blank list runs in both host frames, the end-of-frame list once.
    EXPECT_NE(output.find("host=40 vblank=40 counter=40 opening=1 args=-1,0 title=1\n"), std::string::npos)
        << output;
}

int sClockFrames;
// Created in the child and never freed, as the child ends through _exit while the hook still uses
// it.
test::HostClock *sClock;

void ClockCountingHostFrame()
{
    if (sCounts.host == 0) {
        SysTask_CreateOnVBlankList(CountEndOfFrameTask, nullptr, 0);
    }
    // As in CountingHostFrame, the check comes before the count and the interrupts, so the report
    // is made in the wait that follows the last ended frame.
    if (sCounts.endOfFrameTasks == sClockFrames) {
        std::printf("reads=%d\n", sClock->ReadCount());
        EndChild(0);
    }
    sCounts.host++;
    OS_RunHostFrameIrqs();
}

TEST(MainLoop, ReadsTheClockAtStartAndEveryEleventhGameFrame)
{
    test::TempDir dir;
    // The report comes from the wait of the next game frame, after that
    // frame's clock step: {game frames ended, clock steps so far + start read}.
    const struct {
        int frames;
        int reads;
    } cases[] = { { 9, 1 }, { 10, 2 }, { 20, 2 }, { 21, 3 } };
    // Sound stored settings with an identity: the start-up's online check
    // creates none, which would read the clock too.
    test::FirmwareImage().SetIdentity({ 0, 0x123, 1, 1 }).Write();
    for (const auto &c : cases) {
        test::ChildResult child = test::ForkRun([&]() -> int {
            BootChild();
            sClock = new test::HostClock("UTC0");
            sClockFrames = c.frames;
            OS_SetHostFrameHook(ClockCountingHostFrame);
            Port_RunGame();
        });
        // With 10 frames ended the eleventh clock step has already run, which gives the start read
        // plus one. With 21 ended, 22 steps have run and the count is 3. The exact comparison also
        // means that the child may print nothing else.
        EXPECT_EQ(child.output, "reads=" + std::to_string(c.reads) + "\n") << c.frames;
    }
}

TEST(MainLoop, PacesToTheHostFrameRate)
{
    test::TempDir dir;
    for (bool fps60 : { true, false }) {
        if (!fps60) {
            test::WriteFile("sim_config_prj.ini", "[General]\n60Fps=false\n");
        }
        // Taken before the fork, so the measured time includes the child's start-up.
        auto start = std::chrono::steady_clock::now();
        test::ChildResult child = test::ForkRun([&]() -> int {
            BootChild();
            // The real host frame (headless), which paces to 16.6 ms.
            OS_SetHostFrameHook([] {
                // Both counts are zero only on the first call, so the task is created once.
                if (sCounts.endOfFrameTasks == 0 && sCounts.host == 0) {
                    SysTask_CreateOnVBlankList(CountEndOfFrameTask, nullptr, 0);
                }
                if (sCounts.endOfFrameTasks == 30) {
                    std::printf("host=%d\n", sCounts.host);
                    EndChild(0);
                }
                sCounts.host++;
                SIM_RunHostFrame();
            });
            Port_RunGame();
        });
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(child.output, fps60 ? "host=30\n" : "host=60\n");
        // Lower bounds only: a busy machine is slower, never faster.
        EXPECT_GT(seconds, fps60 ? 0.35 : 0.75) << fps60;
    }
}

struct SoftResetCase {
    const char *name;
    u32 buttonMode;
    bool inhibit;
    // The last frame number printed before the program is replaced, which is the frame in which
    // the reset happens.
    int expectedLastFrame;
};

SoftResetCase sResetCase;
int sResetFrame;

void SoftResetHostFrame()
{
    sResetFrame++;
    std::printf("frame %d\n", sResetFrame);
    // Executing the program again discards unflushed output, and the test reads the last frame
    // number from it.
    std::fflush(stdout);
    if (sResetFrame == 1) {
        // A step-by-step save under way does not hold the reset off.
        SaveData_BeginIncrementalSave(Main_GetArgs()->saveData, SAVE_PAGE_MODE_MAIN);
        SaveData_ContinueIncrementalSave(Main_GetArgs()->saveData);
        Input_SetButtonMode(sResetCase.buttonMode);
        if (sResetCase.inhibit) {
            System_InhibitSoftReset(2);
        }
    }
    // The four buttons stay held from here on. Without an inhibition the reset comes in this same
    // frame, even when L also acts as A.
    if (sResetFrame == 3) {
        test::HoldButtons({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT });
    }
    // Lifts the inhibition with the same value that set it. The buttons are still down, so the
    // reset follows at once, at frame 20.
    if (sResetFrame == 20 && sResetCase.inhibit) {
        System_AllowSoftReset(2);
    }
    // Ends a run in which no reset came, with a code that the test rejects.
    if (sResetFrame == 60) {
        EndChild(2);
    }
    OS_RunHostFrameIrqs();
}

TEST(MainLoop, HoldingLRStartAndSelectReExecutesTheProgram)
{
    const SoftResetCase cases[] = {
        { "normal", INPUT_BUTTON_MODE_NORMAL, false, 3 },
        { "L is A", INPUT_BUTTON_MODE_L_IS_A, false, 3 },
        { "inhibited", INPUT_BUTTON_MODE_NORMAL, true, 20 },
    };
    for (const SoftResetCase &c : cases) {
        test::TempDir dir;
        std::string probe = dir.file("argv.txt");
        test::ChildResult child = test::ForkRun([&]() -> int {
            BootChild();
            setenv(test::kArgvProbeVariable, probe.c_str(), 1);
            sResetCase = c;
            OS_SetHostFrameHook(SoftResetHostFrame);
            Port_RunGame();
        });
        EXPECT_TRUE(child.exited) << c.name;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_EQ(test::ReadFile(probe), std::string(kProgramName) + "\n") << c.name;
        std::string last = "frame " + std::to_string(c.expectedLastFrame) + "\n";
        EXPECT_TRUE(child.output.ends_with(last)) << c.name << "\n" << child.output;
    }
}

int sErrorFrame;
int sErrorPressFrame;

// Plays a fixed sequence of input: A goes down at frame 3, inside the ignored span, and up at
// frame 5, then down again for good at the frame under test. The release matters because only a
// new press counts, and a button that never came up gives none.
void LinkErrorHostFrame()
{
    sErrorFrame++;
    std::printf("frame %d\n", sErrorFrame);
    std::fflush(stdout);
    if (sErrorFrame == 3) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    if (sErrorFrame == 5) {
        test::ReleaseAllInput();
    }
    if (sErrorFrame == sErrorPressFrame) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    // Reached when the screen is still waiting, which is the expected end for the press at frame
    // 20.
    if (sErrorFrame == 80) {
        EndChild(2);
    }
    OS_RunHostFrameIrqs();
}

TEST(MainLoop, TheLinkErrorScreenIgnoresAForItsFirstThirtyFrames)
{
    test::TempDir dir;
    std::string probe = dir.file("argv.txt");
    for (int press : { 40, 20 }) {
        test::ChildResult child = test::ForkRun([&]() -> int {
            BootChild();
            setenv(test::kArgvProbeVariable, probe.c_str(), 1);
            // The error screen is called directly instead of through Port_RunGame, so the system
            // and the input must be set up here.
            System_Init();
            Input_Init();
            sErrorPressFrame = press;
            OS_SetHostFrameHook(LinkErrorHostFrame);
            Main_ShowLinkErrorAndReset(1, 1);
        });
        if (press == 40) {
            EXPECT_EQ(child.exitCode, 0) << child.output;
            // The press at frame 40 is acted on in the same frame, so no later number is printed.
            EXPECT_TRUE(child.output.ends_with("frame 40\n")) << child.output;
        } else {
            // A press at frame 20 falls inside the ignored frames; A stays
            // held afterwards, so it is never new again and nothing resets.
            EXPECT_EQ(child.exitCode, 2) << child.output;
        }
    }
}

TEST(MainLoop, SeedsBothGeneratorsFromTheClockAndTheFrameCounter)
{
    test::HostClock clock("UTC0");
    clock.SetUtc(2024, 2, 29, 13, 45, 30);
    Clock_Init();
    // Puts the frame counter at zero, so the first seed comes from the date and time alone.
    System_ResetState();
    Main_SeedRandom();
    // 24 + (((2 x 29 + 45 + 30) x 256 + 13) << 16)
    constexpr u32 kSeed = 2232221720u;
    // By hand: 2 x 29 + 45 + 30 = 133, then 133 x 256 + 13 = 34061, shifted up 16 bits 2232221696,
    // plus 24 for the year.
    EXPECT_EQ(Random_GetSeed(), kSeed);
    // This generator's seed is checked through its output: seeding it again with the same value
    // must give the same first number.
    u32 mt = RandomMT_Next();
    RandomMT_Init(kSeed);
    EXPECT_EQ(mt, RandomMT_Next());
    System_CountFrame();
    System_CountFrame();
    Main_SeedRandom();
    // The frame counter is added to the seed, so two counted frames raise it by two while the
    // clock stands still.
    EXPECT_EQ(Random_GetSeed(), kSeed + 2);
}

} // namespace
