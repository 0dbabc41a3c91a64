// The time applets in the real program over a small world with a door
// (the warp maps) and a saved game whose watch has the stopwatch, the
// countdown timer, the alarm, the calendar and the colour picker registered,
// the stopwatch current. The ticks are the test's own, moved by hand, and
// the clock a fixed date in February of year value 24. Continue: the
// stopwatch; started, it keeps counting through a walk out of the door and
// back; the countdown set to 01:30 and started opens ringing after 100 s
// out of doors; the alarm set to the next minute rings when it comes; the
// calendar shows the month with the saved marks; the colour picker's theme
// 5 is the one the next applet draws with.
#include "game/data/world/watch_save_data.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_display.h"
#include "reg/reg_memory.h"
#include "support/fake_ticks.h"
#include "support/host_clock.h"
#include "support/message_bank_builder.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"
#include "support/warp_maps.h"
#include "support/watch_archive.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// Signed, because WatchDevice_GetRunningApplet's result is compared with them; registering and
// casting to u32 happens once, in the saved game below.
constexpr s32 kStopwatch = 23;
constexpr s32 kColourPicker = 21;
constexpr s32 kCountdown = 20;
constexpr s32 kCalendar = 16;
constexpr s32 kAlarm = 24;
// The map the saved game starts on. Its door leads up to test::kWalkSecondMap, and walking down
// from there leads back here.
constexpr s32 kHome = 415;

// Null while no field exists, as during the opening, the title and the main menu, so the helpers
// below test it before they look inside.
FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

// True when a button press would reach the player: the map is active, no field task holds it, the
// wipe is over and the avatar is free. The null tests come first because the later calls need the
// field and the avatar.
bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

// FieldOpen has to come first: it proves that there is a field before location is read, and it
// keeps a map that is still being entered from counting as reached.
bool OnMap(s32 map)
{
    return FieldOpen() && Field()->location->mapId == map;
}

WatchDevice *Device()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

// More than the applet's number is asked for, since that alone could match while a switch is going
// on or the applet is still setting up. The stages tap and compare pictures as soon as this holds.
bool Running(s32 applet)
{
    const WatchDevice *device = Device();
    return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
        && device->appletPhase == WATCH_APPLET_RUNNING && WatchDevice_GetRunningApplet(device) == applet;
}

std::vector<u32> Row(s32 y, bool shownOnly = true)
{
    return test::WatchSpriteRow(Device(), y, shownOnly);
}

// One character for each sprite shown in the row, so a countdown of 01:30 reads "0130" without its
// colon. Hidden digits drop out, which lets a stage wait for an empty row while the alarm blinks.
std::string Digits(s32 y)
{
    std::string text;
    for (u32 d : Row(y)) {
        text += static_cast<char>('0' + d % 10);
    }
    return text;
}

// Reads the running program's own save data, so a change an applet makes there is seen at once,
// before anything is written out by the start menu's Save.
WatchSaveData *Watch()
{
    return SaveData_GetWatchSaveData(Main_GetArgs()->saveData);
}

// Built at the first call, which the opening stage makes, and kept until the process ends. The
// stages share this one counter, so time they add indoors is still there for the applet that opens
// afterwards.
test::FakeTicks &Ticks()
{
    static test::FakeTicks ticks;
    return ticks;
}

// Points at the clock in the test's body, set before the stages run. The stage functions capture
// nothing and need this to move the date; it must not be used once that body has returned.
test::HostClock *sClock;

void Tap(u16 x, u16 y)
{
    test::TouchOnce(x, y, 2);
}

// Taps the upper side button (the previous applet) until the applet runs.
std::function<void()> SwitchBackTo(s32 applet)
{
    return [applet] {
        // One counter for all the functions that SwitchBackTo returns, since they share one
        // closure type. It therefore goes on from stage to stage, and the first tap of a stage may
        // come after fewer than 20 counts.
        static u32 frame;
        const WatchDevice *device = Device();
        // The count is last in the chain, so it moves on only while a tap could take effect. One
        // tap in 20 counts leaves the device time to finish a switch before the next.
        if (device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
            && device->appletPhase == WATCH_APPLET_RUNNING && WatchDevice_GetRunningApplet(device) != applet
            && FieldOpen() && ++frame % 20 == 0) {
            Tap(240, 60);
        }
    };
}

std::function<void()> WalkIf(s32 map, SimButton button)
{
    // The press is given only while the player stands free on the map named. Once the door takes
    // over, OnMap fails and the presses stop, so the player isn't sent straight back on the other
    // side.
    return [map, button] {
        if (OnMap(map)) {
            test::PressOnce({ button });
        }
    };
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    // The function keeps a reference and no copy, so the template handed in must outlive the stage
    // list; a temporary would not do.
    return [&screen] { return test::IsShowing(screen); };
}

StartMenu *Menu()
{
    // Searches from the current task up through its parents, because the menu may be waiting under
    // a task it has started. Without a field or a menu the loop ends and the result is null.
    for (FieldTask *task = Field() != nullptr ? Field()->task : nullptr; task != nullptr; task = task->parent) {
        // The function pointer is what tells whose env this is; the cast is valid for the start
        // menu's task alone.
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

// What the save holds of the time applets.
std::string Stored()
{
    WatchSaveData *watch = Watch();
    u32 hour = 0;
    u32 minute = 0;
    WatchSaveData_GetAlarmTime(watch, &hour, &minute);
    std::string marks;
    // Up to 29, the length of February 2024, so the mark on the leap day is read as well. The
    // numbers are not padded: 10:42 prints as "10:42", but 10:05 would print as "10:5".
    for (u32 day = 1; day <= 29; ++day) {
        if (WatchSaveData_IsCalendarDayMarked(watch, 2, day) != 0) {
            marks += " " + std::to_string(day);
        }
    }
    return "theme " + std::to_string(WatchSaveData_GetColor(watch)) + " alarm " + std::to_string(hour) + ":"
        + std::to_string(minute) + " on " + std::to_string(WatchSaveData_IsAlarmOn(watch)) + " marks" + marks;
}

void Line(const std::string &text)
{
    // Flushed before and after, so the line keeps its place among the child's other output and
    // isn't left in a buffer if the process ends abruptly.
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// The stages run in order in a child process: each waits for its condition, giving input meanwhile
// where it has a function for that, and then acts. What they see is printed, and the parent checks
// the text once the child has ended.
TEST(TimeAppletsDemo, TheTimeAppletsKeepTimeThroughDoorsRingAndShowTheSavedMarksAndTheme)
{
    test::TempDir dir;
    test::HostClock clock;
    // 10:41 is one minute after the saved alarm and one before the minute the alarm is later set
    // to, so nothing rings until the clock is moved.
    clock.SetUtc(2024, 2, 14, 10, 41, 10);
    sClock = &clock;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 6000;
    options.timeoutSeconds = 400;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::FieldDataTree tree = test::WarpMapsTree();
        // The start menu's scripts; its Save (2005) saves and closes the menu.
        test::ScriptBuilder scripts;
        // Every number from 2000 to 2034 gets a script, so that 2005 stands at its own place in
        // the file. The others end at once.
        for (u32 id = 2000; id <= 2034; ++id) {
            scripts.Script();
            if (id == 2005) {
                // The variable receives the save's result; the "saved" stage waits for it to be
                // other than 0.
                scripts.Op(test::ScriptOp::SaveGame).Var(test::kStartMenuSavedVar);
                scripts.Op(test::ScriptOp::SetResult).Value(1);
            }
            scripts.Op(test::ScriptOp::End);
        }
        test::PlaceMember(tree.scripts, test::kStartMenuScriptFile, scripts.Build());
        test::WriteFieldDataTree(tree);
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        // Added after the title's banks and written over any with the same number, since one
        // message archive has to serve both.
        for (auto &[id, bank] : test::StartMenuBanks()) {
            banks[id] = bank;
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteStartMenuIconArchive();
        test::WriteWatchArchive();
    };
    options.beforeStart = [] {
        test::WriteSavedGame(kHome, -1, 4, 6, 0, [](SaveData *save) {
            WatchSaveData *watch = SaveData_GetWatchSaveData(save);
            WatchSaveData_SetObtained(watch);
            for (s32 applet : { kStopwatch, kCountdown, kAlarm, kCalendar, kColourPicker }) {
                WatchSaveData_RegisterApplet(watch, static_cast<u32>(applet));
            }
            watch->shownApplet = kStopwatch;
            // Stored as off, at 10:40: the alarm applet opens on that time, and two taps on the
            // minute arrow make it 10:42.
            WatchSaveData_SetAlarm(watch, 0, 10, 40);
            // Day 29 exists only in a leap year's February, so the calendar's picture also covers
            // the month's length.
            for (u32 day : { 3u, 14u, 29u }) {
                WatchSaveData_MarkCalendarDay(watch, 2, day);
            }
        });
    };
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] {
             // Called for its effect alone: it builds the fake counter before any applet has read
             // the time.
             Ticks();
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "title", Showing(TitleScreen_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", Showing(MainMenuApp), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "stopwatch", [] { return Running(kStopwatch); }, [] {
             Line("stopwatch " + Digits(40));
             test::CompareScreenWithGolden(__FILE__, "watch_stopwatch.png");
             Tap(112, 112);
         },
            8 },
        { "stopwatch started", [] { return Row(96) == std::vector<u32> { 12 }; }, nullptr },
        { "inside", [] { return OnMap(static_cast<s32>(test::kWalkSecondMap)); },
            [] { Ticks().AdvanceMilliseconds(42500); }, 4, WalkIf(kHome, SIM_BUTTON_UP) },
        { "stopwatch after the door", [] { return OnMap(kHome) && Running(kStopwatch); }, [] {
             // 42500 ms were added indoors and the counter has stood still since, so the eight
             // digits are 00 00 42 50. One marker in row 96 means the watch is still running.
             Line("stopwatch after the door " + Digits(40) + " marker " + std::to_string(Row(96).size()));
         },
            4, WalkIf(static_cast<s32>(test::kWalkSecondMap), SIM_BUTTON_DOWN) },
        { "countdown", [] { return Running(kCountdown); }, [] { Tap(96, 88); }, 4, SwitchBackTo(kCountdown) },
        { "one minute", [] { return Digits(112) == "0100"; }, [] { Tap(128, 88); } },
        { "ten seconds", [] { return Digits(112) == "0110"; }, [] { Tap(128, 88); } },
        { "twenty seconds", [] { return Digits(112) == "0120"; }, [] { Tap(128, 88); } },
        { "01:30", [] { return Digits(112) == "0130"; }, [] { Tap(48, 160); } },
        { "counting", [] { return Running(kCountdown) && Row(88).empty(); }, nullptr },
        { "inside again", [] { return OnMap(static_cast<s32>(test::kWalkSecondMap)); },
            [] { Ticks().AdvanceSeconds(100); }, 4, WalkIf(kHome, SIM_BUTTON_UP) },
        // In the marks' second look (the window shows the frame before).
        { "countdown ringing", [] {
             return OnMap(kHome) && Running(kCountdown) && Row(56, false) == std::vector<u32> { 2, 1 };
         },
            [] {
                // 100 s passed against the 90 s set, so the digits stay at 0000. The start
                // button's sequence 6 is its disabled look.
                Line("countdown after the door " + Digits(112) + " start " + std::to_string(Row(160, false).at(0)));
                test::CompareScreenWithGolden(__FILE__, "watch_countdown_ringing.png");
                // Stops the ring before the stages switch on to the calendar.
                Tap(112, 160);
            },
            3, WalkIf(static_cast<s32>(test::kWalkSecondMap), SIM_BUTTON_DOWN) },
        { "calendar", [] { return Running(kCalendar); }, [] {
             Line("calendar");
             test::CompareScreenWithGolden(__FILE__, "watch_calendar.png");
         },
            8, SwitchBackTo(kCalendar) },
        { "alarm", [] { return Running(kAlarm); }, [] {
             Line("alarm " + Digits(144));
             Tap(120, 120);
         },
            4, SwitchBackTo(kAlarm) },
        { "10:41", [] { return Digits(144) == "1041"; }, [] { Tap(120, 120); } },
        { "10:42", [] { return Digits(144) == "1042"; }, [] { Tap(192, 88); } },
        { "armed", [] { return Running(kAlarm) && Row(104, false) == std::vector<u32> { 3 }; }, [] {
             // Once the alarm is on, the face shows the clock's time, hence 1041 here although the
             // alarm was just set to 10:42.
             Line("armed " + Digits(144));
             // Jumps to the alarm's minute; the next stage waits for both marks to ring.
             sClock->SetUtc(2024, 2, 14, 10, 42, 0);
         } },
        // While the digits are hidden.
        { "alarm ringing", [] { return Row(48, false) == std::vector<u32> { 1, 1 } && Row(144).empty(); }, [] {
             // Ringing leaves the saved switch on. It is the tap on the off switch below that
             // clears it, as the "alarm off" stage prints.
             Line("alarm ringing, saved on " + std::to_string(WatchSaveData_IsAlarmOn(Watch())));
             test::CompareScreenWithGolden(__FILE__, "watch_alarm_ringing.png");
             Tap(192, 120);
         },
            3 },
        { "alarm off", [] { return Running(kAlarm) && Row(48, false) == std::vector<u32> { 0, 0 }; },
            [] { Line("alarm off, saved on " + std::to_string(WatchSaveData_IsAlarmOn(Watch()))); } },
        { "colour picker", [] { return Running(kColourPicker); }, [] { Tap(136, 148); }, 4,
            SwitchBackTo(kColourPicker) },
        { "theme 5", [] { return Running(kColourPicker) && WatchSaveData_GetColor(Watch()) == 5; }, [] {
             // The tap at x 136 falls on swatch 5: (136 - 48) / 16 is 5, remainder 8.
             Line("theme " + std::to_string(WatchSaveData_GetColor(Watch())));
             test::CompareScreenWithGolden(__FILE__, "watch_colour_picker.png");
         },
            8 },
        { "countdown in theme 5", [] { return Running(kCountdown); }, [] {
             // 32 bytes are the 16 colours of one palette. Comparing them shows that an applet
             // opened after the choice loads theme 5, and not only the picker itself.
             const u16 *theme = WatchDisplay_GetThemePalette(Device()->display, 5, 0);
             const bool same = std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, theme, 32) == 0;
             Line(std::string("countdown palette is theme 5's: ") + (same ? "yes" : "no"));
             test::PressOnce({ SIM_BUTTON_X });
         },
            4, SwitchBackTo(kCountdown) },
        // The start menu's Save, a reset and Continue: the stored alarm, marks
        // and theme come back.
        { "save entry", [] {
             const StartMenu *menu = Menu();
             return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] == START_MENU_SAVE;
         },
            [] { test::PressOnce({ SIM_BUTTON_A }); }, 4, [] {
                // Counts only while the menu is ready and the cursor is elsewhere, and presses at
                // every fourth count, so the cursor can settle and be read again before it moves
                // on.
                static u32 frame;
                const StartMenu *menu = Menu();
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_SAVE && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "saved", [] {
             // The variable alone isn't enough: the menu must also be gone and the player free, so
             // that the buttons held next meet the open field.
             return FieldOpen() && Menu() == nullptr
                 && *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Main_GetArgs()->saveData), test::kStartMenuSavedVar)
                 != 0;
         },
            [] {
                // Printed before the reset so that the same text can be asked for after Continue;
                // equal lines mean the alarm, the marks and the theme came from the saved game.
                Line("saved: " + Stored());
                test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
            },
            4, nullptr, true },
        { "opening again", Showing(OpeningMovie_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title again", Showing(TitleScreen_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue again", Showing(MainMenuApp), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "continued", [] { return Running(kCountdown); }, [] { Line("continued: " + Stored()); }, 8 },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    // Each expected line carries its newline, so a longer line with the same beginning can't pass:
    // "theme 5" must end there. The search ignores order, which the stages already fix.
    for (const char *line : { "stopwatch 00000000\n", "stopwatch after the door 00004250 marker 1\n",
             "countdown after the door 0000 start 6\n", "alarm 1040\n", "armed 1041\n",
             "alarm ringing, saved on 1\n", "alarm off, saved on 0\n", "theme 5\n",
             "countdown palette is theme 5's: yes\n", "saved: theme 5 alarm 10:42 on 0 marks 3 14 29\n",
             "continued: theme 5 alarm 10:42 on 0 marks 3 14 29\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // The pictures are compared in the child, so the result is read from its output. A comparison
    // that was never reached fails here just as a differing one does.
    for (const char *golden : { "watch_stopwatch.png", "watch_countdown_ringing.png", "watch_calendar.png",
             "watch_alarm_ringing.png", "watch_colour_picker.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
