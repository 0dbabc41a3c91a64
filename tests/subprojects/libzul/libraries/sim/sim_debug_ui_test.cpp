/*
 * Drives the debug windows through made-up SDL events and checks the options and the configuration
 * file that result. A capture is begun on a pointer into the shared options; events then pass
 * through SIM_HandleEvent until one of them supplies or cancels the binding, and a separate flush
 * writes it to disk. Changes made in the configuration window are written at once. The last test
 * runs the real host loop in a forked child.
 */
#include "sim/sim_debug_ui.h"

#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

SDL_Event KeyDown(SDL_Keycode key)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event AxisEvent(int axis, int value)
{
    SDL_Event e {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = static_cast<Uint8>(axis);
    e.jaxis.value = static_cast<Sint16>(value);
    return e;
}

// The options belong to the whole process, so defaults are restored before each test. The
// temporary directory takes the sim_config.ini that the tests write.
class SimDebugUi : public testing::Test {
protected:
    void SetUp() override { SimOptions_SetDefaults(SIM_GetOptions()); }
    test::TempDir dir;
};

TEST_F(SimDebugUi, KeyCaptureWaitsForAKeyAndWritesOnce)
{
    s32 *binding = &SIM_GetOptions()->keys[SIM_BUTTON_A];
    SIM_DebugUi_BeginKeyCapture(binding);
    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(SIM_HandleEvent(motion));
    EXPECT_TRUE(SIM_DebugUi_IsCapturing());
    EXPECT_TRUE(SIM_HandleEvent(KeyDown(SDLK_k)));
    EXPECT_FALSE(SIM_DebugUi_IsCapturing());
    EXPECT_EQ(*binding, SDLK_k);
    // Bit 0 is clear while its button is held, so a set bit shows that the key was used up by the
    // capture although it is now bound to that button.
    EXPECT_EQ(KeypadImage & 1, 1) << "the captured key is not also a press";

    EXPECT_TRUE(SIM_DebugUi_FlushBindings());
    // SDLK_k is the character code of k, 107, and is stored as a decimal number.
    EXPECT_NE(test::ReadFile("sim_config.ini").find("AKey=107\n"), std::string::npos);
    test::WriteFile("sim_config.ini", "untouched");
    // The first flush cleared the pending change, so this one returns false and leaves the file
    // alone.
    EXPECT_FALSE(SIM_DebugUi_FlushBindings());
    EXPECT_EQ(test::ReadFile("sim_config.ini"), "untouched");
}

TEST_F(SimDebugUi, EscapeCancelsACaptureAndCloseStillEndsTheProgram)
{
    s32 *binding = &SIM_GetOptions()->keys[SIM_BUTTON_B];
    SIM_DebugUi_BeginKeyCapture(binding);
    SDL_Event close {};
    close.type = SDL_QUIT;
    // False asks the caller to end the program. The capture stays open, which is why the Escape
    // after it is still taken as a cancel.
    EXPECT_FALSE(SIM_HandleEvent(close));
    EXPECT_TRUE(SIM_HandleEvent(KeyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(SIM_DebugUi_IsCapturing());
    EXPECT_EQ(*binding, SDLK_x);
    EXPECT_FALSE(SIM_DebugUi_FlushBindings());
}

TEST_F(SimDebugUi, ControllerCaptureIgnoresSmallAxisMoves)
{
    s32 *binding = &SIM_GetOptions()->joyKeys[SIM_BUTTON_UP];
    SIM_DebugUi_BeginJoyCapture(binding);
    // A deflection of 8000 is treated as stick noise, while -9000 is enough. The key press between
    // them must not end a controller capture either.
    SIM_HandleEvent(AxisEvent(1, 8000));
    SIM_HandleEvent(KeyDown(SDLK_z));
    EXPECT_TRUE(SIM_DebugUi_IsCapturing());
    SIM_HandleEvent(AxisEvent(1, -9000));
    EXPECT_FALSE(SIM_DebugUi_IsCapturing());
    // 0x40000 marks the negative direction of an axis and the low part holds the axis number, here
    // 1.
    EXPECT_EQ(*binding, 0x40001);

    SIM_DebugUi_BeginJoyCapture(binding);
    SDL_Event hat {};
    hat.type = SDL_JOYHATMOTION;
    // A hat returning to its centre reports 0, which names no direction and so cannot be bound.
    hat.jhat.value = 0;
    SIM_HandleEvent(hat);
    EXPECT_TRUE(SIM_DebugUi_IsCapturing());
    hat.jhat.value = SDL_HAT_LEFT;
    SIM_HandleEvent(hat);
    // 0x10000 marks a hat, and SDL_HAT_LEFT is 8.
    EXPECT_EQ(*binding, 0x10008);
    // Clears the pending change so that it does not reach a later test in the same process.
    SIM_DebugUi_FlushBindings();
}

TEST_F(SimDebugUi, ConfigChangeIsStoredAndWritten)
{
    SIM_DebugUi_ApplyConfig({ SIM_LAYOUT_HORIZONTAL, true, false, 2, false });
    const SimOptions *o = SIM_GetOptions();
    EXPECT_EQ(o->screenLayout, SIM_LAYOUT_HORIZONTAL);
    EXPECT_EQ(o->swapScreens, 1);
    EXPECT_EQ(o->vsyncInterval, 2);
    EXPECT_EQ(o->capFrameRate, 0);
    // No flush is called here: applying the configuration has already written the file.
    std::string file = test::ReadFile("sim_config.ini");
    EXPECT_NE(file.find("ScreenLayout=horizontal\nSwapScreens=true\nVsyncInterval=2\nCapFrameRate=false\n"),
        std::string::npos);
}

TEST(SimDebugUiLabels, ControllerCodes)
{
    char label[32];
    SIM_JoyCodeLabel(3, label, sizeof label);
    EXPECT_STREQ(label, "3");
    SIM_JoyCodeLabel(0x10004, label, sizeof label);
    EXPECT_STREQ(label, "Hat 4");
    SIM_JoyCodeLabel(0x20001, label, sizeof label);
    EXPECT_STREQ(label, "Axis 1+");
    SIM_JoyCodeLabel(0x40000, label, sizeof label);
    EXPECT_STREQ(label, "Axis 0-");
}

TEST(SimDebugUiWindow, EveryWindowDrawsAndTheToggleKeepsThemOpen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        SIM_BootFiles("zul");
        SIM_InitHost();
        for (const char *label : { "Config", "Input", "Multiplayer", "Application" }) {
            *SIM_DebugUi_WindowFlag(label) = true;
        }
        SDL_Event toggle = KeyDown(SDLK_BACKQUOTE);
        // SDL copies the event into its queue, so the same object can be pushed again. Each push
        // takes effect in the next host frame.
        SDL_PushEvent(&toggle);
        SIM_RunHostFrame();
        bool shown = SIM_DebugUi_IsShown();
        SIM_RunHostFrame();
        SDL_PushEvent(&toggle);
        SIM_RunHostFrame();
        bool hidden = !SIM_DebugUi_IsShown();
        SDL_PushEvent(&toggle);
        SIM_RunHostFrame();
        // A failed EXPECT in the child would not reach the parent's gtest, so the results are
        // printed and the parent searches the output. Config must still be 1 after hiding and
        // showing.
        std::printf("shown %d hidden %d again %d config %d\n", shown, hidden, SIM_DebugUi_IsShown(),
            *SIM_DebugUi_WindowFlag("Config"));
        return 0;
    }, 60);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_NE(child.output.find("shown 1 hidden 1 again 1 config 1"), std::string::npos) << child.output;
}

} // namespace
