// The watch in the real program over the play data tree with the watch's
// archive, in the window: a new game shows the empty frame at home; the
// person beyond the border gives the watch (command 305) and registers the
// step counter and the analog clock (307); the digital clock shows the
// fake clock's 10:42; a tap on the lower side button closes the shutter in
// five frames and opens the step counter; three steps show 00003; another
// tap opens the analog clock; the game is saved, reset and continued with
// the count and the applet kept.
#include "game/data/world/watch_save_data.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/bg/bg_config.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/save/field_save_state.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/new_game.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/watch/watch_device.h"
#include "support/host_clock.h"
#include "support/naming_typing.h"
#include "support/play_data_tree.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"
#include "support/watch_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// The helpers below turn live game state into conditions and input actions, and the test strings
// them into an ordered list of stages that play the game from the opening movie to a continued
// save. A stage acts once its condition holds, so the script follows the game's own progress and
// not fixed frame numbers. The stages pass results on through two statics, the shutter heights and
// the column where the step count begins. What they observe goes to standard output, and the test
// judges the run afterwards by searching the captured text, so the printed wording and the
// expected strings must change together.
FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

PlayerAvatar *Avatar()
{
    return Field() != nullptr ? FieldSystem_GetPlayerAvatar(Field()) : nullptr;
}

// True only when the player can act: the map is active, no field task runs, no screen wipe is
// under way and the avatar is free between steps. The null check on the field comes first because
// the later calls use the pointer.
bool FieldOpen()
{
    FieldSystem *field = Field();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && Avatar() != nullptr && PlayerAvatar_IsFree(Avatar());
}

// Gives -1 without an avatar, so callers that act on a position test FieldOpen first.
s32 PlayerX()
{
    return Avatar() != nullptr ? PlayerAvatar_GetX(Avatar()) : -1;
}

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

WatchDevice *Device()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

// The returned function keeps a reference to the template, so the argument must outlive the stage
// list; a temporary would dangle.
std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<bool()> IntroMessage(const char *text)
{
    const u32 letters = static_cast<u32>(std::strlen(text));
    // The message is recognised by its letter count alone, so two texts of equal length look the
    // same here. The count must also match on two calls in a row: a longer text still being
    // printed may pass through the wanted number, say 20 on one call and 21 on the next. The
    // static is shared by all functions made here, since they come from one lambda.
    return [letters] {
        static u32 last;
        const u32 n = test::MessageWindowLetters();
        const bool settled = n == letters && n == last;
        last = n;
        return settled && test::IsShowing(NewGame_ProcessTemplate);
    };
}

// Meant to be called repeatedly: each call presses once, and only while the player is free and
// still left of x. At or beyond x it does nothing, so it can't bring the player back from the
// right.
std::function<void()> WalkRightTo(s32 x)
{
    return [x] {
        if (FieldOpen() && PlayerX() < x) {
            test::PressOnce({ SIM_BUTTON_RIGHT });
        }
    };
}

// True when the keyboard of the given kind takes input and no press effect is playing. With atOk
// the cursor must also stand at column 12, row 0, where the START press of the stage before has to
// have brought it; without atOk any position passes.
std::function<bool()> Keyboard(u32 kind, bool atOk)
{
    return [kind, atOk] {
        const NamingScreen *k = NamingScreen_GetRunning();
        return k != nullptr && k->kind == kind && k->mainState == NAMING_MAIN_KEYBOARD
            && k->keyboardState == NAMING_KEYBOARD_INPUT && k->pressEffect == 0
            && (!atOk || (k->cursorX == 12 && k->cursorY == 0));
    };
}

// The running applet settled: the device runs it with the shutter open.
std::function<bool()> Running(s32 applet)
{
    return [applet] {
        const WatchDevice *device = Device();
        // The state alone is not enough, because the device can be in its run state while a switch
        // is still in progress.
        return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
            && WatchDevice_GetRunningApplet(device) == applet;
    };
}

StartMenu *Menu()
{
    // The menu may have started a child task, so the search climbs from the current task through
    // its parents. The function pointer identifies the task, and only after that match is the cast
    // of its env valid.
    for (FieldTask *task = Field() != nullptr ? Field()->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

u16 Var(u16 id)
{
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), id);
}

void Report(const char *what)
{
    const WatchSaveData *watch = SaveData_GetWatchSaveData(Save());
    // The test searches for these lines literally. The owned value is reduced to 0 or 1 so that
    // any nonzero result prints the same.
    std::printf("%s: owned %u steps %u applet %u running %d\n", what, WatchSaveData_IsObtained(watch) != 0 ? 1u : 0u,
        WatchSaveData_GetStepCount(watch), WatchSaveData_GetCurrentApplet(watch),
        WatchDevice_GetRunningApplet(Device()));
}

// The closing shutter's frames: the distinct heights (in rows from the
// top of the face) it showed while the switch closed it.
std::set<u32> sShutterRows;

void TapLowerButton()
{
    // Emptied before the tap so that only heights from the switch it starts are collected.
    sShutterRows.clear();
    test::TouchOnce(240, 128, 2);
}

void CountShutter()
{
    WatchDevice *device = Device();
    // Heights count only during a switch with the device in its run state; other frames would add
    // rows that don't belong to the closing.
    if (device == nullptr || device->switching == 0 || device->state != WATCH_DEVICE_RUN) {
        return;
    }
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(device), 5));
    if (map == nullptr) {
        return;
    }
    u32 rows = 0;
    // Counts shutter tiles downwards from row 2 in column 2 of a map 32 entries wide, at most 10
    // rows. The mask drops the flip and palette bits and leaves the tile number. If entries 66 and
    // 98 hold tile 228 and entry 130 does not, the height is 2.
    while (rows < 10 && (map[(2 + rows) * 32 + 2] & 0x3FF) == 228) {
        rows++;
    }
    if (rows != 0) {
        // A set keeps a height shown for several frames as one entry, so its size is the number of
        // distinct closing positions, not of calls.
        sShutterRows.insert(rows);
    }
}

TEST(WatchDemo, TheWatchIsGivenSwitchesCountsStepsAndComesBackAfterContinue)
{
    test::TempDir dir;
    test::HostClock clock;
    // Set before the run because the clock screenshots depend on the time of day.
    clock.SetUtc(2026, 12, 29, 10, 42, 0);
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 6000;
    options.timeoutSeconds = 400;
    options.writeTree = [] {
        test::WritePlayDataTreeWithWatch(true);
        test::WriteWatchArchive();
    };
    // Static so that the stage functions can use it without a capture, and so that it outlasts the
    // stage that sets it.
    static int stepsFrom = 0;
    std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "new game", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "welcome", IntroMessage(test::kIntroTexts[0]), Press({ SIM_BUTTON_A }), 10 },
        { "question", IntroMessage(test::kIntroTexts[1]), Press({ SIM_BUTTON_A }), 10 },
        { "player to OK", Keyboard(NAMING_KIND_PLAYER, false), Press({ SIM_BUTTON_START }) },
        { "player OK", Keyboard(NAMING_KIND_PLAYER, true), Press({ SIM_BUTTON_A }) },
        { "rival to OK", Keyboard(NAMING_KIND_RIVAL, false), Press({ SIM_BUTTON_START }) },
        { "rival OK", Keyboard(NAMING_KIND_RIVAL, true), Press({ SIM_BUTTON_A }) },
        { "home", [] { return FieldOpen() && Field()->location->mapId == static_cast<s32>(test::kPlayHomeMap); },
            [] {
                Report("home");
                test::CompareScreenWithGolden(__FILE__, "watch_empty_frame.png");
            },
            8 },
        { "at the person", [] { return FieldOpen() && PlayerX() == test::kPlayPersonX; },
            Press({ SIM_BUTTON_UP }), 2, WalkRightTo(test::kPlayPersonX) },
        { "facing the person", [] { return FieldOpen() && PlayerAvatar_GetDirection(Avatar()) == 0; },
            Press({ SIM_BUTTON_A }) },
        { "message", [] { return Field() != nullptr && FieldSystem_HasTask(Field()) && Device() == nullptr; },
            Press({ SIM_BUTTON_A }), 30 },
        { "digital clock", Running(0), [] {
             Report("given");
             test::CompareScreenWithGolden(__FILE__, "watch_digital_clock.png");
             // The tap comes after the screenshot, since it starts the switch that covers the
             // face.
             TapLowerButton();
         },
            8 },
        { "step counter", Running(3), [] {
             // Printed here because the next tap clears the set.
             std::printf("shutter closed in %zu frames\n", sShutterRows.size());
             Report("switched");
             // The walk is measured from wherever the player stands now: from column 10, the next
             // stage waits for column 13.
             stepsFrom = PlayerX();
         },
            4, [] { CountShutter(); } },
        { "three steps", [] { return FieldOpen() && PlayerX() == stepsFrom + 3; }, [] {
             Report("walked");
             test::CompareScreenWithGolden(__FILE__, "watch_step_counter.png");
             TapLowerButton();
         },
            8, [] { WalkRightTo(stepsFrom + 3)(); } },
        { "analog clock", Running(11), [] {
             Report("analog");
             test::CompareScreenWithGolden(__FILE__, "watch_analog_clock.png");
             test::PressOnce({ SIM_BUTTON_X });
         },
            8 },
        { "save entry", [] {
             const StartMenu *menu = Menu();
             return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] == START_MENU_SAVE;
         },
            Press({ SIM_BUTTON_A }), 4, [] {
                // The counter advances only while the menu is ready and the cursor is off the save
                // entry, because the increment is the last but one test. DOWN is pressed on every
                // fourth such call, which leaves calls without a new press between two moves.
                static u32 frame;
                const StartMenu *menu = Menu();
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_SAVE && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "saved", [] { return FieldOpen() && Menu() == nullptr && Var(test::kPlaySavedVar) != 0; }, [] {
             Report("saved");
             // L, R, START and SELECT held together are the soft reset, after which the opening
             // has to appear again.
             test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
         },
            4, nullptr, true },
        { "opening again", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title again", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "continue", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "continued", Running(11), [] { Report("continued"); }, 8 },
    };
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // The closing line break belongs to the match: without it, an expected "running 1" would also
    // be found in "running 11".
    EXPECT_NE(out.find("home: owned 0 steps 0 applet 0 running -1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("given: owned 1 steps 0 applet 0 running 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("shutter closed in 5 frames\n"), std::string::npos) << out;
    EXPECT_NE(out.find("walked: owned 1 steps 3 applet 3 running 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("saved: owned 1 steps 3 applet 11 running 11\n"), std::string::npos) << out;
    // The same values as in the saved line, now read after the reset, show that the count and the
    // applet came back from the save.
    EXPECT_NE(out.find("continued: owned 1 steps 3 applet 11 running 11\n"), std::string::npos) << out;
    // The screenshot results are read from the output as well, for example "golden
    // watch_empty_frame.png: 0". A comparison that never ran leaves no such line and fails too.
    for (const char *golden :
        { "watch_empty_frame.png", "watch_digital_clock.png", "watch_step_counter.png", "watch_analog_clock.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
