// The play script: keys pressed step by step on the game's conditions, and
// the ends it takes (done, a wait past its limit, a bad line). Each run is a
// child of its own, since the script ends its program.
#include "sim/sim_play_script.h"

#include "reg/reg_input.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int sFrame;
int sReadyFrom;
int sGoalFrom;
int sPlazaFrom = 1'000'000;
int sFramesAsked;
bool sReported;

// "ready" and "goal" hold from their frames on, "field" always, "never"
// never; anything else is unknown.
int Condition(const char *condition)
{
    const std::string name = condition;
    if (name == "ready") {
        return sFrame >= sReadyFrom;
    }
    if (name == "goal") {
        return sFrame >= sGoalFrom;
    }
    if (name == "field") {
        return 1;
    }
    if (name == "plaza") {
        return sFrame >= sPlazaFrom;
    }
    if (name == "frame") {
        sFramesAsked++;
        return 1;
    }
    if (name == "never") {
        return 0;
    }
    if (name == "report") {
        sReported = true;
        std::printf("reported\n");
        return 1;
    }
    return -1;
}

// Runs the script for up to the frames, printing each frame's held keys;
// 9 when the script did not end the child.
int RunScript(const std::string &text, int frames)
{
    test::TempDir dir;
    std::ofstream(dir.file("play.txt")) << text;
    SIM_ResetHardwareImages();
    SIM_SetPlayCondition(Condition);
    if (!SIM_LoadPlayScript(dir.file("play.txt"))) {
        return 8;
    }
    for (sFrame = 0; sFrame < frames; sFrame++) {
        SIM_RunPlayScriptFrame();
        std::printf("%d:%s%s%s\n", sFrame, (KeypadImage & SIM_KEY_A) == 0 ? "A" : "",
            (KeypadImage & SIM_KEY_B) == 0 ? "B" : "", (KeypadImage & SIM_KEY_RIGHT) == 0 ? "R" : "");
        std::fflush(stdout);
    }
    return 9;
}

int CountHeld(const std::string &output, char key)
{
    int held = 0;
    for (size_t at = output.find(':'); at != std::string::npos; at = output.find(':', at + 1)) {
        const size_t end = output.find('\n', at);
        held += output.substr(at, end - at).find(key) != std::string::npos ? 1 : 0;
    }
    return held;
}

TEST(SimPlayScript, StepsPressTheirKeysInTurnAndQuitEndsTheProgram)
{
    const test::ChildResult child = test::ForkRun([] {
        sReadyFrom = 20;
        sGoalFrom = 40;
        return RunScript("# the steps\n\npress A\nhold B 3\nprint held\nwait ready\nwalk RIGHT goal\nquit\n", 200);
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("0:A\n1:\n2:B\n3:B\n4:B\n5:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("held\n"), std::string::npos) << out;
    // Nothing held while waiting; RIGHT a frame at a time until the goal
    // held four frames in a row, none while it settled.
    EXPECT_EQ(out.find("19:R\n"), std::string::npos) << out;
    EXPECT_EQ(CountHeld(out, 'A'), 1) << out;
    EXPECT_EQ(CountHeld(out, 'B'), 3) << out;
    const int right = CountHeld(out, 'R');
    EXPECT_GE(right, 5) << out;
    for (int frame = 40; frame < 44; frame++) {
        EXPECT_EQ(out.find(std::to_string(frame) + ":R\n"), std::string::npos) << frame << "\n" << out;
    }
    // The goal settled on frame 43; quit ended the program in the next.
    EXPECT_NE(out.find("43:\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("44:"), std::string::npos) << out;
    EXPECT_NE(out.find("play script done\n"), std::string::npos) << out;
}

// The pen held at the point for the frames, then lifted; a walk in the
// plaza presses only once the game says the player walks on its keys; the
// game is asked `frame` every frame the script runs.
TEST(SimPlayScript, TouchHoldsThePenAndAPlazaWalkWaitsForThePlaza)
{
    const test::ChildResult child = test::ForkRun([] {
        test::TempDir dir;
        std::ofstream(dir.file("play.txt")) << "touch 30 140 3\nplaza-walk RIGHT goal\nquit\n";
        SIM_ResetHardwareImages();
        SIM_SetPlayCondition(Condition);
        sPlazaFrom = 10;
        sGoalFrom = 20;
        if (!SIM_LoadPlayScript(dir.file("play.txt"))) {
            return 8;
        }
        for (sFrame = 0; sFrame < 100; sFrame++) {
            SIM_RunPlayScriptFrame();
            std::printf("%d:%s%s asked %d\n", sFrame, TouchImage[2] != 0 ? "pen " : "",
                (KeypadImage & SIM_KEY_RIGHT) == 0 ? "R" : "", sFramesAsked);
            if (TouchImage[2] != 0) {
                std::printf("at %u,%u\n", TouchImage[0], TouchImage[1]);
            }
            std::fflush(stdout);
        }
        return 9;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("0:pen  asked 1\nat 30,140\n1:pen  asked 2\nat 30,140\n2:pen  asked 3\nat 30,140\n3: asked 4\n"),
        std::string::npos)
        << out;
    // No RIGHT before the plaza holds (frame 10), some after it.
    for (int frame = 0; frame < 10; frame++) {
        EXPECT_EQ(out.find("\n" + std::to_string(frame) + ":R"), std::string::npos) << frame << "\n" << out;
    }
    EXPECT_GE(CountHeld(out, 'R'), 3) << out;
    EXPECT_NE(out.find("play script done\n"), std::string::npos) << out;
}

TEST(SimPlayScript, AWaitPastItsLimitOrABadLineEndsTheProgramSayingWhichLine)
{
    struct Case {
        const char *script;
        int exitCode;
        const char *says;
    };
    const Case cases[] = {
        { "limit 10\nwait never\n", 3, "play script line 2 (wait never): never came" },
        { "wait nothing known\n", 4, "line 1 (wait nothing known): the game knows no such condition" },
        { "press A,Q\n", 4, "unknown key" },
        { "idle soon\n", 4, "not a frame count" },
        { "jump 3\n", 4, "unknown step" },
        { "touch 300 10 2\n", 4, "not a point of the lower screen" },
        { "touch 10 10\n", 4, "not a frame count" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const test::ChildResult child = test::ForkRun([&c] { return RunScript(c.script, 100); });
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, c.exitCode) << child.output;
        EXPECT_NE(child.output.find(c.says), std::string::npos) << child.output;
        // Only a wait that never came asks the game where it stands.
        EXPECT_EQ(child.output.find("reported\n") != std::string::npos, c.exitCode == 3) << child.output;
    }
    EXPECT_FALSE(SIM_LoadPlayScript("/nonexistent/play.txt"));
}

TEST(SimPlayScript, TheScriptArgumentIsFoundAnywhereAfterTheProgram)
{
    char program[] = "zul";
    char host[] = "--net-host";
    char flag[] = "--play-script";
    char path[] = "play.txt";
    char *withRole[] = { program, host, flag, path, nullptr };
    EXPECT_EQ(SIM_FindPlayScriptArgument(4, withRole), "play.txt");
    char *alone[] = { program, flag, path, nullptr };
    EXPECT_EQ(SIM_FindPlayScriptArgument(3, alone), "play.txt");
    char *dangling[] = { program, flag, nullptr };
    EXPECT_EQ(SIM_FindPlayScriptArgument(2, dangling), "");
    char *none[] = { program, host, nullptr };
    EXPECT_EQ(SIM_FindPlayScriptArgument(2, none), "");
}

} // namespace
