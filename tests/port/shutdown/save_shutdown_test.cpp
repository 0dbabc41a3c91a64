// A quit that comes while the game is saving: the shutdown runs between
// two host frames, so "save.bin" ends holding either the old save or the
// new one, each whole, wherever in the save the request fell. And one that
// comes while a fatal error screen halts the game.
#include "game/system/save/save_backup.h"
#include "game/system/save/save_data.h"
#include "port/save_file.h"
#include "sim/sim_host.h"
#include "sim/sim_shutdown.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr u8 kOldTag = 1;
constexpr u8 kNewTag = 2;
// Past the save's own steps: the later rounds quit after it committed.
constexpr int kRounds = 20;

// Which save the file holds: the tag of both pages, or 0 for a mix or a
// save that does not load.
int LoadedTag()
{
    test::ChildResult child = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        if (SaveData_Exists(save) == 0 || (SaveData_GetLoadFlags(save) & SAVE_LOAD_UNUSABLE) != 0) {
            return 0;
        }
        for (u8 tag : { kOldTag, kNewTag }) {
            if (test::SavePageHolds(save, 0, tag) && test::SavePageHolds(save, 1, tag)) {
                return static_cast<int>(tag);
            }
        }
        return 0;
    });
    EXPECT_TRUE(child.exited) << child.output;
    return child.exitCode;
}

TEST(SaveShutdown, ASignalDuringASaveLeavesTheOldSaveOrTheNewOneWhole)
{
    bool sawOld = false;
    bool sawNew = false;
    for (int round = 0; round < kRounds; round++) {
        SCOPED_TRACE("signal at frame " + std::to_string(round));
        test::TempDir dir;
        test::ChildResult first = test::ForkRun([] {
            SaveData *save = test::StartSaveContainer();
            test::FillSaveImage(save, kOldTag);
            SaveData_MarkBoxesChanged();
            return SaveData_Save(save) == SAVE_RESULT_SUCCESS ? 0 : 2;
        });
        ASSERT_EQ(first.exitCode, 0) << first.output;

        static int sSignalFrame;
        sSignalFrame = round;
        test::ChildResult child = test::ForkRun([]() -> int {
            SIM_InstallQuitSignals();
            SIM_AddShutdownStep(SIM_SHUTDOWN_SAVE, "save device", nullptr, SaveFile_Settle);
            SaveData *save = test::StartSaveContainer();
            test::FillSaveImage(save, kNewTag);
            SaveData_MarkBoxesChanged();
            SaveData_BeginIncrementalSave(save, SAVE_PAGE_MODE_ALL);
            bool saving = true;
            for (int frame = 0;; frame++) {
                if (frame == sSignalFrame) {
                    // As a user's Ctrl+C reaches the process: any thread.
                    std::thread([] { kill(getpid(), SIGTERM); }).join();
                }
                // The host frame takes the request before the game's step.
                SIM_RunHostFrame();
                if (saving) {
                    const s32 result = SaveData_ContinueIncrementalSave(save);
                    if (result == SAVE_RESULT_SUCCESS || result == SAVE_RESULT_FAILURE) {
                        std::printf("save ended at frame %d with %d\n", frame, static_cast<int>(result));
                        std::fflush(stdout);
                        saving = false;
                    }
                }
                if (frame > kRounds + 10) {
                    return 5;
                }
            }
        });
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, SIM_EXIT_ASKED) << child.output;
        const int tag = LoadedTag();
        EXPECT_TRUE(tag == kOldTag || tag == kNewTag) << tag << "\n" << child.output;
        const bool committed = child.output.find("save ended at frame") != std::string::npos;
        // Committed before the request: the new save; never reached: the old.
        EXPECT_EQ(tag, committed ? kNewTag : kOldTag) << child.output;
        sawOld = sawOld || tag == kOldTag;
        sawNew = sawNew || tag == kNewTag;
    }
    // The rounds cut the save before it began, in its midst and after it.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

} // namespace

namespace {

// A fatal error screen halts in host frames for good: a quit still ends
// the program there, with status 0.
TEST(SaveShutdown, AQuitEndsTheProgramOnAFatalErrorScreen)
{
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        SaveData *save = test::StartSaveContainer();
        ASSERT_EQ(SaveData_Save(save), SAVE_RESULT_SUCCESS);
        std::remove(SAVE_FILE_PATH);
        test::WriteErrorScreenTree(static_cast<int>(ErrorScreen_SaveErrorEntry(SAVE_WRITE_ERROR_NO_RESPONSE)),
            ERROR_SCREEN_BANK_SAVE);
        static int sSignal;
        sSignal = signal;
        test::ChildResult child = test::ForkRun([save]() -> int {
            SIM_InstallQuitSignals();
            SIM_AddShutdownStep(SIM_SHUTDOWN_OUTPUT, "last", nullptr, [] {
                std::printf("shutdown ran\n");
                std::fflush(stdout);
            });
            test::LoadErrorScreenFont();
            std::thread([] {
                usleep(300 * 1000);
                kill(getpid(), sSignal);
            }).detach();
            // The write fails: the save-write screen halts in frames.
            SaveData_Save(save);
            std::printf("returned\n");
            return 5;
        });
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, SIM_EXIT_ASKED) << child.output;
        EXPECT_NE(child.output.find("shutdown ran"), std::string::npos) << child.output;
        EXPECT_EQ(child.output.find("returned"), std::string::npos) << child.output;
    }
}

} // namespace
