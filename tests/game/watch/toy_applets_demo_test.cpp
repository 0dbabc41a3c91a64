// The watch's toys in the real program over a saved game whose watch has
// the calculator, the memo pad, the coin toss, the type matchup, the dot
// picture and the roulette registered, the calculator current. Continue:
// 1 / 3 = by taps; a memo stroke across the canvas; a coin toss; the
// matchup stepped to 10 against 12 and 6; from the debug panel's watch
// page the fixed pages, the id page, the button panel pressed and the
// backlight switch flipped; dot picture taps, Save from the start menu, a
// reset and Continue with the picture back; the roulette with two strokes,
// started and stopped until the pointer halts.
#include "game/data/world/watch_save_data.h"
#include "game/field/menu/start_menu.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/watch/toys/dot_art_applet.h"
#include "game/watch/watch_device.h"
#include "gx/gx_bg_address.h"
#include "port/port_debug.h"
#include "support/game_data_builder.h"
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
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// These are the numbers the watch's registry knows the toys by. They are signed here because
// WatchDevice_GetRunningApplet's result is compared with them directly; the save's register call
// gets them cast to u32.
constexpr s32 kCalculator = 1;
constexpr s32 kMemoPad = 2;
constexpr s32 kCoinToss = 14;
constexpr s32 kMatchup = 15;
constexpr s32 kDotArt = 17;
constexpr s32 kRoulette = 18;
constexpr s32 kHome = 415;

// Looked up afresh on each call and not kept, since the stages run before a field exists and again
// after the reset. Callers must allow for null.
FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

// True when the player could act: the map runs, no field task is going, the screen wipe has ended
// and the avatar is free. The null checks come first in the chain, so the later calls see a real
// field and avatar.
bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

// Null until a field exists, which lets the stage checks poll from the first frame.
WatchDevice *Device()
{
    return Field() != nullptr ? FieldSystem_GetWatchDevice(Field()) : nullptr;
}

// Stricter than FieldOpen: the device must also be in its run state at step 0, with no switch
// pending and the applet past its start. Stages wait on this before a tap, so that a tap doesn't
// land in the middle of a change of applet.
bool Settled()
{
    const WatchDevice *device = Device();
    return FieldOpen() && device != nullptr && device->state == WATCH_DEVICE_RUN && device->step == 0
        && device->switching == 0 && device->appletPhase == WATCH_APPLET_RUNNING;
}

// Settled comes first because it proves that Device() is not null before the running applet is
// read.
bool Running(s32 applet)
{
    return Settled() && WatchDevice_GetRunningApplet(Device()) == applet;
}

// The lines printed here are what the test looks for in the child's output at the end. The flush
// after printing gets a line out even if the program ends soon after.
void Line(const std::string &text)
{
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void Tap(u16 x, u16 y)
{
    test::TouchOnce(x, y, 2);
}

// Taps the lower side button (the next applet) until the applet runs.
std::function<void()> SwitchOnTo(s32 applet)
{
    // Made for calling again and again while a stage waits. The counter goes up only on frames
    // where the watch is settled on another applet, so nothing is tapped during a switch, and a
    // tap goes out on every twentieth such frame. The counter is static in one lambda, so the
    // stages share it: a later stage goes on from where the earlier one left it and its first tap
    // may come sooner than twenty frames.
    return [applet] {
        static u32 frame;
        if (Settled() && WatchDevice_GetRunningApplet(Device()) != applet && ++frame % 20 == 0) {
            Tap(240, 128);
        }
    };
}

// The layer's tilemap as the applet keeps it in memory, 32 entries a row. The low ten bits of an
// entry are the tile number, which is why readers mask with 0x3FF; flip and palette bits lie
// above.
const u16 *AppletMap()
{
    WatchDevice *device = Device();
    return device != nullptr
        ? static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(device), WATCH_APPLET_LAYER))
        : nullptr;
}

std::string CalculatorShown()
{
    // Each of the ten places is two tiles wide, beginning at column 5 of row 3, and a glyph takes
    // two tile numbers from 165 on. Tile 175 gives (175 - 165) / 2 = 5, the character '5'. Tiles
    // outside 165 to 189 add nothing, so blank places vanish and a missing map reads as an empty
    // string.
    const u16 *map = AppletMap();
    std::string text;
    for (u32 place = 0; map != nullptr && place < 10; ++place) {
        const u16 tile = map[3 * 32 + 5 + 2 * place] & 0x3FF;
        if (tile >= 165 && tile <= 189) {
            text += "0123456789.-#"[(tile - 165) / 2];
        }
    }
    return text;
}

u32 InkedCells(u32 firstTile)
{
    // Counts 2 x 2 cells by their top-left pixel. The canvas is 20 tiles wide with 32 bytes a tile
    // and two pixels a byte, the left one in the low half. As x is even here, the low half is the
    // right one to test. Pixel (12, 10) lies in tile firstTile + 21, at byte 2 * 4 + 2 = 10 of it.
    const auto *chars = static_cast<const u8 *>(GX_GetBgCharPtr(GX_ENGINE_SUB, 3));
    u32 count = 0;
    for (u32 y = 0; y < 152; y += 2) {
        for (u32 x = 0; x < 160; x += 2) {
            const u32 tile = firstTile + (y / 8) * 20 + x / 8;
            count += (chars[32 * tile + (y % 8) * 4 + (x % 8) / 2] & 0xF) == 1 ? 1 : 0;
        }
    }
    return count;
}

// Finds a sprite by its exact place, in fixed point with 12 fraction bits, hence the factor 4096.
// The sequence number is the distance of the current sequence from the start of its bank. Sprites
// without a sequence are passed over, and -1 means that none matched, which also holds while the
// coin is in the air at another height.
s32 SpriteSequenceAt(s32 x, s32 y)
{
    WatchDevice *device = Device();
    for (const WatchSprite *s = device != nullptr ? WatchDevice_GetSpritePool(device)->head : nullptr; s != nullptr;
         s = s->next) {
        if (s->x == x * 4096 && s->y == y * 4096 && s->animation.controller.sequence != nullptr) {
            return static_cast<s32>(s->animation.controller.sequence - s->animBank->sequences);
        }
    }
    return -1;
}

// The roulette's pointer is known by its centre at (96, 96). -1 stands for no such sprite, a value
// the halted stage rejects by asking for an angle above 0.
s32 PointerAngle()
{
    WatchDevice *device = Device();
    for (const WatchSprite *s = device != nullptr ? WatchDevice_GetSpritePool(device)->head : nullptr; s != nullptr;
         s = s->next) {
        if (s->x == 96 * 4096 && s->y == 96 * 4096) {
            return s->rotation;
        }
    }
    return -1;
}

// The row of marks at height 48 shows sequence 4 for a lit mark; the others are not counted.
u32 LitMarks()
{
    u32 lit = 0;
    for (u32 s : test::WatchSpriteRow(Device(), 48)) {
        lit += s == 4 ? 1 : 0;
    }
    return lit;
}

// Turns the grid, which starts at tile (2, 2), into a string row by row, one digit a cell: tile 4
// is shade 1, 15 is 2, 8 is 3 and 1 is 4. A strange tile becomes '?', which can't equal a saved
// shade. Without a map the string is empty, so the stages check Running before they index it.
std::string Picture()
{
    const u16 *map = AppletMap();
    std::string text;
    for (u32 i = 0; map != nullptr && i < DOT_ART_COLUMNS * DOT_ART_ROWS; ++i) {
        const u16 tile = map[(2 + i / DOT_ART_COLUMNS) * 32 + 2 + i % DOT_ART_COLUMNS] & 0x3FF;
        text += tile == 4 ? '1' : tile == 15 ? '2' : tile == 8 ? '3' : tile == 1 ? '4' : '?';
    }
    return text;
}

// Writes the save's drawing with the same digits and the same row order as Picture, so the two
// compare as strings. With no drawing stored it gives "none", which matches no picture.
std::string SavedPicture()
{
    WatchSaveData *watch = SaveData_GetWatchSaveData(Main_GetArgs()->saveData);
    if (WatchSaveData_HasDrawing(watch) == 0) {
        return "none";
    }
    u8 packed[DOT_ART_PACKED_BYTES];
    u8 grid[DOT_ART_COLUMNS * DOT_ART_ROWS];
    WatchSaveData_GetDrawing(watch, packed);
    DotArt_Unpack(packed, grid);
    std::string text;
    for (u8 shade : grid) {
        text += static_cast<char>('0' + shade);
    }
    return text;
}

// Carries the picture from the stage that sees it last on the watch to the stage after the save,
// which compares it with the saved one.
std::string &ShownBeforeSave()
{
    static std::string picture;
    return picture;
}

s32 PageNumber()
{
    // Reads the map in video memory, not the applet's buffer. Glyphs are 2 x 2 tiles, four to a
    // row of an eight-tile-wide sheet: top tile 18 gives 1 * 4 + 2 / 2 = glyph 5. Glyphs 1, 2 and
    // 3 are the label and 4 to 13 the digits 0 to 9, so glyphs 5 and 6 after the label read as 12.
    const auto *map = static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_SUB, 2));
    auto glyph = [map](u32 column) -> s32 {
        const u32 top = map[11 * 32 + column] & 0x3FF;
        return static_cast<s32>((top / 16) * 4 + (top % 8) / 2);
    };
    if (glyph(9) != 1 || glyph(11) != 2 || glyph(13) != 3) {
        return -1;
    }
    return (glyph(15) - 4) * 10 + glyph(17) - 4;
}

StartMenu *Menu()
{
    // Walks from the current task up through its parents, because the menu's task may be waiting
    // beneath a child task. The cast of env is valid only for a task whose function is
    // StartMenu_RunTask, so that test must stay in front of it.
    for (FieldTask *task = Field() != nullptr ? Field()->task : nullptr; task != nullptr; task = task->parent) {
        if (task->function == StartMenu_RunTask) {
            return static_cast<StartMenu *>(task->env);
        }
    }
    return nullptr;
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    // Holds a reference, so the template passed must outlive the stages; the ones used here are
    // the program's own.
    return [&screen] { return test::IsShowing(screen); };
}

// Frames counted from the stage's first check.
std::function<bool()> After(int frames)
{
    // The count is shared because a std::function is copied when stages are copied, and the copies
    // must go on with one count. After(44) refuses 44 checks and passes on the 45th.
    auto count = std::make_shared<int>(0);
    return [frames, count] { return ++*count > frames; };
}

// A stroke: the pen down at the first point, moved a step a frame.
std::function<void()> StrokeFrom(u16 x0, u16 y0, s16 dx, s16 dy, int steps)
{
    // The pen must already be down, from the TouchOnce of the stage before. The step is raised
    // before the move, so the first call goes one step beyond the start: from (24, 40) by (4, 3)
    // in 36 steps the stroke ends at (168, 148). Further calls do nothing.
    auto step = std::make_shared<int>(0);
    return [=] {
        if (*step < steps) {
            ++*step;
            test::TouchMoveTo(static_cast<u16>(x0 + dx * *step), static_cast<u16>(y0 + dy * *step));
        }
    };
}

std::vector<TitleStage> MatchupTaps()
{
    std::vector<TitleStage> stages;
    // One tap on the attacking type's forward arrow takes it from 0 to 10. Four on the first
    // defending type's go 10, 11, 13, 12. Twelve on the second one's go from none through 0, 10,
    // 11, 13, 12, 15, 1, 3, 4, 2, 14 to 6.
    const std::vector<std::pair<u16, u16>> taps = { { 116, 128 }, { 196, 40 }, { 196, 40 }, { 196, 40 },
        { 196, 40 }, { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 },
        { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 }, { 196, 72 } };
    for (const auto &[x, y] : taps) {
        // One stage a tap, so that the watch is seen settled before the next. The x and y are
        // captured by initialisers because C++17 lambdas can't capture structured bindings by
        // name.
        stages.push_back({ "matchup tap", [] { return Running(kMatchup); }, [x = x, y = y] { Tap(x, y); }, 8 });
    }
    return stages;
}

// The stages run in the program that RunTitleScript starts, so they print their findings instead
// of using EXPECT; the test judges the exit code and the printed lines afterwards.
TEST(ToyAppletsDemo, TheToysRunFromTheWatchAndTheDotPictureComesBackFromTheSave)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 8000;
    options.timeoutSeconds = 400;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::FieldDataTree tree = test::WarpMapsTree();
        test::ScriptBuilder scripts;
        // Scripts are added in id order, so a script's place is its id less 2000. The empty ones
        // keep 2005 in sixth place and must not be dropped.
        for (u32 id = 2000; id <= 2034; ++id) {
            scripts.Script();
            if (id == 2005) {
                // The save's outcome goes to this variable, which the "saved" stage polls until it
                // is not 0.
                scripts.Op(test::ScriptOp::SaveGame).Var(test::kStartMenuSavedVar);
                scripts.Op(test::ScriptOp::SetResult).Value(1);
            }
            scripts.Op(test::ScriptOp::End);
        }
        test::PlaceMember(tree.scripts, test::kStartMenuScriptFile, scripts.Build());
        test::WriteFieldDataTree(tree);
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        // Assignment lets a start menu bank replace a title bank of the same id; an insert would
        // keep the older one.
        for (auto &[id, bank] : test::StartMenuBanks()) {
            banks[id] = bank;
        }
        std::vector<test::Codes> names;
        // The position is the type's number: FIRE is 10, GRASS 12 and BUG 6, the three the matchup
        // is stepped to.
        for (const char *name : { "NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK", "BUG", "GHOST", "STEEL",
                 "MYSTERY", "FIRE", "WATER", "GRASS", "ELECTR", "PSYCHC", "ICE", "DRAGON", "DARK" }) {
            names.push_back(test::GameText(name));
        }
        std::vector<test::Codes> messages;
        for (const char *text : { "It has no effect.", "It is not very effective.", "It is not effective.",
                 "It is normally effective.", "It is effective.", "It is super effective.", "NONE" }) {
            messages.push_back(test::GameText(text));
        }
        // Both banks have to be in the map before the archive is written from it, and they come
        // after the merge so that nothing there replaces them.
        banks[624] = test::BuildMessageBank(names, 0x1234);
        banks[456] = test::BuildMessageBank(messages, 0x4321);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteStartMenuIconArchive();
        test::WriteWatchArchive();
        test::WriteGameArchive(145, { test::RegionalIndexMember({ 1, 2, 3 }) });
    };
    options.beforeStart = [] {
        // The save is edited before the program starts: the watch obtained, the six toys
        // registered and the calculator made the current one, so Continue opens on it without a
        // switch.
        test::WriteSavedGame(kHome, -1, 4, 6, 0, [](SaveData *save) {
            WatchSaveData *watch = SaveData_GetWatchSaveData(save);
            WatchSaveData_SetObtained(watch);
            for (s32 applet : { kCalculator, kMemoPad, kCoinToss, kMatchup, kDotArt, kRoulette }) {
                WatchSaveData_RegisterApplet(watch, static_cast<u32>(applet));
            }
            watch->shownApplet = kCalculator;
        });
    };
    std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title", Showing(TitleScreen_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", Showing(MainMenuApp), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "calculator", [] { return Running(kCalculator); }, [] { Tap(48, 128); }, 8 },
        { "1", [] { return CalculatorShown() == "1"; }, [] { Tap(176, 128); }, 4 },
        { "divide", [] { return Running(kCalculator); }, [] { Tap(112, 128); }, 6 },
        { "3", [] { return CalculatorShown() == "3"; }, [] { Tap(160, 160); }, 4 },
        { "1 / 3 =", [] { return CalculatorShown() == "0.33333333"; }, [] {
             // The comparison's printed result, "golden watch_calculator.png: 0", is required at
             // the end along with this line.
             Line("calculator " + CalculatorShown());
             test::CompareScreenWithGolden(__FILE__, "watch_calculator.png");
         },
            6 },
        { "memo pad", [] { return Running(kMemoPad); }, [] { test::TouchOnce(24, 40, 40); }, 8, SwitchOnTo(kMemoPad) },
        { "memo stroke", After(44), [] {
             Line("memo cells " + std::to_string(InkedCells(12)));
             test::CompareScreenWithGolden(__FILE__, "watch_memo_pad.png");
         },
            1, StrokeFrom(24, 40, 4, 3, 36) },
        { "coin toss", [] { return Running(kCoinToss); }, [] {
             // Emptied just before the tap, so the four bounces counted in the next stage belong
             // to this toss alone.
             Sound_ResetEffectLog();
             Tap(112, 144);
         },
            8, SwitchOnTo(kCoinToss) },
        { "coin landed", [] { return Sound_CountLoggedEffect(1654) == 4 && SpriteSequenceAt(112, 144) > 0; },
            [] { Line("coin bounces 4 face sequence " + std::to_string(SpriteSequenceAt(112, 144))); }, 4 },
        { "matchup", [] { return Running(kMatchup); }, nullptr, 8, SwitchOnTo(kMatchup) },
    };
    for (const TitleStage &stage : MatchupTaps()) {
        stages.push_back(stage);
    }
    const std::vector<TitleStage> rest = {
        { "five marks", [] { return Running(kMatchup) && LitMarks() == 5; }, [] {
             Line("matchup marks " + std::to_string(LitMarks()));
             test::CompareScreenWithGolden(__FILE__, "watch_type_matchup.png");
             // From here each page's stage starts the next unit once its own page has been seen: 1
             // and 3 are the fixed pages, 4 the id page, 2 the button panel and 0 the backlight
             // switch.
             PortDebug_StartWatchUnit(Field(), 1);
         },
            6 },
        { "page 12", [] { return Settled() && PageNumber() == 12; }, [] {
             test::CompareScreenWithGolden(__FILE__, "watch_static_page.png");
             PortDebug_StartWatchUnit(Field(), 3);
         },
            6 },
        { "page 26", [] { return Settled() && PageNumber() == 26; }, [] {
             test::CompareScreenWithGolden(__FILE__, "watch_second_static_page.png");
             PortDebug_StartWatchUnit(Field(), 4);
         },
            6 },
        { "id page", [] { return Settled() && PageNumber() == kMatchup; }, [] {
             Line("id page " + std::to_string(PageNumber()));
             test::CompareScreenWithGolden(__FILE__, "watch_id_page.png");
             PortDebug_StartWatchUnit(Field(), 2);
         },
            6 },
        { "button panel", [] { return Settled() && AppletMap() != nullptr && (AppletMap()[9 * 32 + 20] & 0x3FF) == 288; },
            [] { test::TouchOnce(184, 96, 12); }, 6 },
        { "button pressed", [] { return (AppletMap()[9 * 32 + 20] & 0x3FF) == 288 + 36; }, [] {
             test::CompareScreenWithGolden(__FILE__, "watch_button_panel.png");
             PortDebug_StartWatchUnit(Field(), 0);
         },
            6 },
        { "backlight", [] { return Settled() && SpriteSequenceAt(112, 104) >= 0; }, [] {
             Sound_ResetEffectLog();
             // The button for the state the switch is in does nothing and makes no sound, so the
             // tap goes to the other one.
             Tap(112, SpriteSequenceAt(112, 104) == 0 ? 120 : 88);
         },
            20 },
        { "backlight flipped", [] { return Sound_CountLoggedEffect(1635) == 1; },
            [] { Line("backlight flipped, sound 1635"); }, 4 },
        { "dot art", [] { return Running(kDotArt); }, [] { Tap(19, 19); }, 8, SwitchOnTo(kDotArt) },
        { "dot 2", [] { return Running(kDotArt) && Picture()[0] == '2'; }, [] { Tap(19 + 8 * 12, 19 + 8 * 15); }, 6 },
        { "dot 3", [] { return Running(kDotArt) && Picture()[15 * 24 + 12] == '2'; }, [] { Tap(19 + 8 * 12, 19 + 8 * 15); },
            6 },
        { "dots drawn", [] { return Running(kDotArt) && Picture()[15 * 24 + 12] == '3'; }, [] {
             // The picture is kept before X opens the start menu, the last moment at which the
             // watch is known to be settled.
             ShownBeforeSave() = Picture();
             test::PressOnce({ SIM_BUTTON_X });
         },
            6 },
        { "save entry", [] {
             const StartMenu *menu = Menu();
             return menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                 && menu->entries[menu->cursorRow] == START_MENU_SAVE;
         },
            [] { test::PressOnce({ SIM_BUTTON_A }); }, 4, [] {
                // Steps the cursor down on every fourth frame on which the menu is ready but not
                // on Save. The cursor test stops the presses once Save is reached, and only then
                // does the stage's check let A through.
                static u32 frame;
                const StartMenu *menu = Menu();
                if (menu != nullptr && menu->state == 1 && ScreenWipe_IsDone()
                    && menu->entries[menu->cursorRow] != START_MENU_SAVE && ++frame % 4 == 0) {
                    test::PressOnce({ SIM_BUTTON_DOWN });
                }
            } },
        { "saved", [] {
             return FieldOpen() && Menu() == nullptr
                 && *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Main_GetArgs()->saveData), test::kStartMenuSavedVar)
                 != 0;
         },
            [] {
                // The comparison has to come before the buttons held for the reset, which leaves
                // this field and its watch.
                Line(std::string("saved picture is the shown one: ") + (SavedPicture() == ShownBeforeSave() ? "yes" : "no"));
                test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
            },
            4, nullptr, true },
        { "opening again", Showing(OpeningMovie_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title again", Showing(TitleScreen_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue again", Showing(MainMenuApp), [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "dot art continued", [] { return Running(kDotArt); }, [] {
             Line(std::string("continued picture is the saved one: ") + (Picture() == SavedPicture() ? "yes" : "no"));
             test::CompareScreenWithGolden(__FILE__, "watch_dot_art.png");
         },
            8 },
        { "roulette", [] { return Running(kRoulette); }, [] { test::TouchOnce(40, 40, 30); }, 8, SwitchOnTo(kRoulette) },
        { "first stroke", After(34), [] { test::TouchOnce(40, 150, 30); }, 1, StrokeFrom(40, 40, 4, 0, 28) },
        { "second stroke", After(34), [] { Tap(187, 50); }, 1, StrokeFrom(40, 150, 4, -3, 28) },
        // Seeded so that the extra frames, and so the halt, are the same each run.
        { "spinning", After(60), [] {
             RandomMT_Init(7);
             Tap(187, 96);
         },
            1 },
        { "halted", [] {
             // The pointer counts as halted when two checks in a row read the same angle. The
             // first value, -2, equals neither an angle nor the -1 for a missing pointer, so the
             // first check can't pass.
             static s32 last = -2;
             const s32 now = PointerAngle();
             const bool same = now == last;
             last = now;
             return Running(kRoulette) && same && now > 0;
         },
            [] {
                Line("roulette halted");
                test::CompareScreenWithGolden(__FILE__, "watch_roulette.png");
            },
            12 },
    };
    for (const TitleStage &stage : rest) {
        stages.push_back(stage);
    }
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    // "coin bounces 4" has no line end because a face number follows it that the toss draws, 1 or
    // 2.
    for (const char *line : { "calculator 0.33333333\n", "coin bounces 4", "matchup marks 5\n", "id page 15\n",
             "backlight flipped, sound 1635\n", "saved picture is the shown one: yes\n",
             "continued picture is the saved one: yes\n", "roulette halted\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    for (const char *golden : { "watch_calculator.png", "watch_memo_pad.png", "watch_type_matchup.png",
             "watch_static_page.png", "watch_second_static_page.png", "watch_id_page.png", "watch_button_panel.png",
             "watch_dot_art.png", "watch_roulette.png" }) {
        // The count must be 0 and end the line, so a screen with differences, or one never
        // compared, fails here.
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
