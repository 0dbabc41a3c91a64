// The map applets in the real program over a small world and a saved game
// whose watch has them registered, the item finder current. Home holds
// three hidden items around the player's place (class 0 on it, class 1 two
// tiles right, class 2 three tiles down); the save has plots 6, 8, 90 and
// 91 ripe and an active roamer. Continue: a tap on the item finder
// near two items pings, then marks them; the berry finder after its
// reveal, its label bank 459's; the marker map with marker 0 dragged to
// the face's corner, saved from the start menu as (0, 0) while the map is
// shown, then a reset and Continue with the marker back in the corner and
// still stored as (0, 0) once the applet has ended.
#include "game/data/blocks/block_access.h"
#include "game/data/items/berry_plots.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/map/map_events.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_display.h"
#include "reg/reg_display.h"
#include "support/fake_ticks.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"
#include "support/watch_archive.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using test::TitleStage;

constexpr s32 kItemFinder = 6;
constexpr s32 kBerryFinder = 7;
constexpr s32 kMarkerMap = 12;
constexpr s32 kHome = 415;
constexpr u32 kRoamerMap = 342; // listed, its mark at (47, 150)

// Looked up afresh at each use and not kept, since the reset and the second Continue replace the
// field during the run. The helpers below test the result for null because the stages also poll
// before a field is open.
FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

// True once the map is active, no field task or wipe runs and the player can move. The null checks
// come first in the chain, so the later calls get a field and an avatar that exist.
bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

WatchDevice *Device()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

// Beyond an open field this asks for a device in its run state with no switch under way and the
// applet itself running, so a stage waiting on it does not touch the face while one applet gives
// way to the next. A null device gives false before its fields are read.
bool Running(s32 applet)
{
    const WatchDevice *device = Device();
    return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
        && device->appletPhase == WATCH_APPLET_RUNNING && WatchDevice_GetRunningApplet(device) == applet;
}

// The object is built by the first call, which the opening stage makes for that effect alone, and
// then lives until the process ends.
test::FakeTicks &Ticks()
{
    static test::FakeTicks ticks;
    return ticks;
}

// The shown sprite's sequence at a place, or -1.
s32 SequenceAt(s32 x, s32 y)
{
    const WatchDevice *device = Device();
    if (device == nullptr) {
        return -1;
    }
    for (const WatchSprite *s = device->display->pool->head; s != nullptr; s = s->next) {
        // Sprite places are fixed point with 4096 units to a pixel, so x 134 is compared as 548864
        // and a sprite a fraction of a pixel off does not match. The null test guards the
        // subtraction below, which turns the pointer into an index in the sprite's own bank. Where
        // two shown sprites share a place, the first in the pool's list decides.
        if (s->x == x * 4096 && s->y == y * 4096 && s->hidden == 0 && s->animation.controller.sequence != nullptr) {
            return static_cast<s32>(s->animation.controller.sequence - s->animBank->sequences);
        }
    }
    return -1;
}

// The shown sprites with the sequence.
u32 CountShown(u32 sequence)
{
    const WatchDevice *device = Device();
    u32 count = 0;
    for (const WatchSprite *s = device != nullptr ? device->display->pool->head : nullptr; s != nullptr; s = s->next) {
        // The conditional binds last: the whole test of hidden and sequence picks 1 or 0, and that
        // is what is added.
        count += s->hidden == 0 && s->animation.controller.sequence == s->animBank->sequences + sequence ? 1 : 0;
    }
    return count;
}

void Line(const std::string &text)
{
    // Flushing before and after keeps the line whole among other output and pushes it out at once,
    // since the parent looks for the exact text in what it captured.
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void PrepareSave(SaveData *save)
{
    WatchSaveData *watch = SaveData_GetWatchSaveData(save);
    WatchSaveData_SetObtained(watch);
    for (s32 applet : { kItemFinder, kBerryFinder, kMarkerMap }) {
        WatchSaveData_RegisterApplet(watch, static_cast<u32>(applet));
    }
    // The watch starts on this applet. The taps at (240, 128) then move on through the registered
    // ones: 6, 7, 12 and at last round to applet 0, which the final stage waits for.
    watch->shownApplet = kItemFinder;
    auto *plots = static_cast<BerryPlot *>(SaveData_GetBerryPlots(save));
    // Four ripe plots give three marks: 6 and 8 share the block (7, 17), while 90 and 91 lie on
    // (19, 13) and (20, 13).
    for (u32 plot : { 6u, 8u, 90u, 91u }) {
        plots[plot].berry = 1;
        plots[plot].stage = 5;
        plots[plot].planted = 1;
    }
    RoamerRecord *roamer = SpecialEncounters_GetRoamer(SaveData_GetSpecialEncounters(save), 0);
    Roamer_SetValue(roamer, ROAMER_FIELD_ACTIVE, 1);
    Roamer_SetValue(roamer, ROAMER_FIELD_MAP, kRoamerMap);
}

std::string StoredMarker(u32 m)
{
    // The 9s are a marker no expected line contains: if the getter left them unwritten, the
    // printed text would read 9,9 and not 0,0.
    u32 x = 9;
    u32 y = 9;
    WatchSaveData_GetMapMarker(SaveData_GetWatchSaveData(Field()->saveData), m, &x, &y);
    return std::to_string(x) + "," + std::to_string(y);
}

StartMenu *Menu()
{
    // Walks from the running task up through its parents, because a task called from the menu,
    // such as the save script, sits in front of it. Matching the task's function is what makes the
    // cast of env valid. Null means the menu is not in the chain.
    for (FieldTask *task = Field() != nullptr ? Field()->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

// The stages' lambdas capture nothing, so the place where marker 0 was touched passes through
// these two from the marker map stage to the marker held stage.
u32 sMarkerX;
u32 sMarkerY;

TEST(MapAppletsDemo, TheItemFinderBerryFinderAndMarkerMapLookAroundThePlayer)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 6000;
    options.timeoutSeconds = 300;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        test::ZoneEvents home;
        home.warps = { { test::kWalkWarpX, test::kWalkWarpZ, static_cast<u16>(test::kWalkSecondMap), 0 } };
        // The player starts on (4, 6), drawn at (112, 101), and a tile is 11 pixels wide on the
        // face. The item at (6, 6) therefore shows at 112 + 22 = 134 and the one at (4, 9) at 101
        // + 33 = 134, the places the marks stage looks for.
        home.bgs = { { 8001, BG_EVENT_HIDDEN_ITEM, 4, 6, 0 }, { 8021, BG_EVENT_HIDDEN_ITEM, 6, 6, 0 },
            { 8000, BG_EVENT_HIDDEN_ITEM, 4, 9, 0 } };
        tree.zoneEvents[1] = test::BuildZoneEvents(home);
        test::AddStartMenuScripts(tree);
        test::WriteFieldDataTree(tree);
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        for (auto &[id, bank] : test::StartMenuBanks()) {
            // A start menu bank replaces a title bank of the same number. All banks are gathered
            // first because the archive is written in one go.
            banks[id] = bank;
        }
        banks[459] = test::BuildMessageBank({ test::GameText("Berries") }, 0x4590);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteStartMenuIconArchive();
        test::WriteWatchArchive();
        test::WriteWatchIconArchive();
    };
    options.beforeStart = [] { test::WriteSavedGame(kHome, -1, 4, 6, 0, PrepareSave); };
    const std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); }, [] {
             Ticks();
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "item finder", [] { return Running(kItemFinder); }, [] {
             // Clears what was logged while the field opened, so the count printed in the next
             // stage belongs to this tap.
             Sound_ResetEffectLog();
             // The tap is 11 pixels from the class 0 item, which reaches 8, so that one is merely
             // near. It is also 11 pixels from the class 1 item, which reaches 24, and within the
             // 48 of class 2, so those two get marks.
             test::TouchOnce(123, 101, 1);
         },
            8 },
        { "item finder marks", [] { return SequenceAt(134, 101) == 2 && SequenceAt(112, 134) == 3; }, [] {
             Line("item finder: sound " + std::to_string(Sound_CountLoggedEffect(1640)) + ", ping "
                 + std::to_string(SequenceAt(123, 101)));
             test::CompareScreenWithGolden(__FILE__, "watch_item_finder.png");
             test::TouchOnce(240, 128, 2);
         },
            4 },
        { "berry finder", [] { return Running(kBerryFinder); }, [] { test::TouchOnce(100, 100, 1); }, 8 },
        { "berry finder reveal", [] { return (DisplayRegisters.sub.mosaic & 0xF) == 6; }, nullptr, 1 },
        { "berry finder revealed", [] { return Running(kBerryFinder) && DisplayRegisters.sub.mosaic == 0; }, [] {
             Line("berry finder revealed");
             test::CompareScreenWithGolden(__FILE__, "watch_berry_finder.png");
             // Entering the map moved the roamer at random: back on its
             // listed map for the marker map to read at its start.
             Roamer_SetValue(SpecialEncounters_GetRoamer(SaveData_GetSpecialEncounters(Field()->saveData), 0),
                 ROAMER_FIELD_MAP, kRoamerMap);
             test::TouchOnce(240, 128, 2);
         },
            8 },
        { "marker map", [] { return Running(kMarkerMap); }, [] {
             u32 x = 0;
             u32 y = 0;
             WatchSaveData_GetMapMarker(SaveData_GetWatchSaveData(Field()->saveData), 0, &x, &y);
             // Stored places count from the face's corner, which lies at (16, 16) on the screen,
             // so the offset is added before touching.
             sMarkerX = x + 16;
             sMarkerY = y + 16;
             // A much longer touch than the taps, because the next stage has to find the marker
             // still held before it moves the pen.
             test::TouchOnce(static_cast<u16>(sMarkerX), static_cast<u16>(sMarkerY), 20);
         },
            8 },
        { "marker held", [] { return SequenceAt(static_cast<s32>(sMarkerX), static_cast<s32>(sMarkerY)) == 8; },
            [] { test::TouchMoveTo(16, 16); }, 1 },
        { "marker dragged", [] { return Running(kMarkerMap) && SequenceAt(16, 16) == 1; }, [] {
             Line("marker map: roamers " + std::to_string(CountShown(18)) + ", at its map "
                 + std::to_string(SequenceAt(47, 150)));
             test::CompareScreenWithGolden(__FILE__, "watch_marker_map.png");
             test::PressOnce({ SIM_BUTTON_X });
         },
            4 },
        // Saved from the start menu with the map still shown, then a reset
        // and Continue.
        { "save entry", [] {
             const StartMenu *menu = Menu();
             return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] == START_MENU_SAVE;
         },
            [] { test::PressOnce({ SIM_BUTTON_A }); }, 4, [] {
                static u32 frame;
                const StartMenu *menu = Menu();
                // The counter stands last in the chain, so it advances only on frames where the
                // menu is ready and the cursor is on another row. Down is pressed on counts 4, 8,
                // 12 and so on, which leaves time to let go of the button between presses.
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_SAVE && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        // The save script leaves no answer: the menu opens again.
        { "saved", [] {
             const StartMenu *menu = Menu();
             // The menu being back in state 1 is not enough, as it was so before the save too; the
             // script's variable shows that the save has run.
             return menu != nullptr && menu->state == 1
                 && *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Field()->saveData), test::kStartMenuSavedVar) != 0;
         },
            [] {
                Line("marker map saved while shown: "
                    + std::string(WatchDevice_GetRunningApplet(Device()) == kMarkerMap ? "yes" : "no")
                    + ", marker 0 saved at " + StoredMarker(0));
                test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
            },
            4, nullptr, true },
        { "opening again", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title again", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue again", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "marker map continued", [] { return Running(kMarkerMap); }, [] {
             Line("continued: marker 0 drawn at 16,16: " + std::string(SequenceAt(16, 16) == 1 ? "yes" : "no")
                 + ", stored at " + StoredMarker(0));
             // Leaving the applet makes it write its markers once more, so the last stage checks
             // that the end of the run stores (0, 0) again.
             test::TouchOnce(240, 128, 2);
         },
            8 },
        { "marker stored", [] { return Running(0); }, [] {
             u32 x = 9;
             u32 y = 9;
             WatchSaveData_GetMapMarker(SaveData_GetWatchSaveData(Field()->saveData), 0, &x, &y);
             Line("marker 0 stored at " + std::to_string(x) + "," + std::to_string(y));
         },
            4 },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    // The closing newline is part of each text, so a value ending in 0 cannot be matched by a
    // longer number that begins the same way.
    for (const char *line : { "item finder: sound 1, ping 0\n", "berry finder revealed\n", "marker map: roamers 1, at its map 18\n",
             "marker map saved while shown: yes, marker 0 saved at 0,0\n",
             "continued: marker 0 drawn at 16,16: yes, stored at 0,0\n", "marker 0 stored at 0,0\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    for (const char *golden : { "watch_item_finder.png", "watch_berry_finder.png", "watch_marker_map.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
