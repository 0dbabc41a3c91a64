// The bag reached as a player reaches it: X at home, A on the bag entry
// (golden: the items pocket and the dial); a touch on the berries' icon
// (golden after the switch); check tag on the first berry opens the tag
// viewer, Down pages to the second, B brings the bag back with its cursor
// on that berry; two of five potions tossed; a key item registered, then
// the other (the mark moves); B closes the bag and the map comes back.
// Both compositors against the goldens.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "support/bag_archive.h"
#include "support/battle_bag_data.h"
#include "support/char_layout.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The berry ids 149 and 152 lie three apart with two berries between them that the player never
// gets. That gap shows in the expected output as "berry 0 paged to 3": the viewer's current counts
// from item 149, and Down goes straight to the next berry that is held.
constexpr u16 kPotion = 17;
constexpr u16 kAntidote = 18;
constexpr u16 kFirstBerry = 149;
constexpr u16 kSecondBerry = 152;
constexpr u16 kBike = 450;
constexpr u16 kRod = 445;

// Builds the whole item archive in memory and writes it once. Each member starts as a bare record
// of pocket 0, so an item not named here still reads as something, and the six items of the run
// are then overwritten.
void WriteItems()
{
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        // The + 1 turns the highest member index into a member count, so the last index stays
        // inside the vector.
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
    // A record is placed by the member index the item table gives, not by the item id, because the
    // two need not be equal.
    auto put = [&](u16 item, const std::map<u32, s32> &params) {
        items[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord(params);
    };
    put(kPotion, { { ITEM_PARAM_PRICE, 300 } });
    put(kAntidote, { { ITEM_PARAM_PRICE, 100 } });
    for (u16 berry : { kFirstBerry, kSecondBerry }) {
        put(berry, { { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
    }
    // The important and registrable marks together give these two a menu that starts with the
    // register command, which is why the run can choose it without moving the cursor.
    for (u16 key : { kBike, kRod }) {
        put(key, { { ITEM_PARAM_POCKET, BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 },
                     { ITEM_PARAM_REGISTRABLE, 1 } });
    }
    test::WriteGameArchive(test::kSceneItemArchive, items);
}

// Adds the bag's own waits and inputs to the scene. The waits step frames up to a limit and report
// whether the state came, so a stuck screen becomes a printed 0 instead of an endless loop.
struct BagScene : test::SceneWindow {
    // Writes the texts, fonts and icons first and opens the window last, on a field tree that
    // carries the start menu's scripts.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // The bag's banks are laid over the start menu's by number, so where both define a bank
        // the bag's version wins.
        for (auto &[bank, data] : test::BagTextBanks({ { kPotion, "POTION" }, { kAntidote, "ANTIDOTE" },
                 { kFirstBerry, "CHERI" }, { kSecondBerry, "RAWST" }, { kBike, "BIKE" }, { kRod, "ROD" } })) {
            banks[bank] = data;
        }
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteBagArchive();
        // Each icon gets its own pair of colours, so a wrong item's icon shows up as a difference
        // in the golden.
        test::WriteItemIconArchive({ { 0, { test::Rgb15(20, 20, 20), test::Rgb15(8, 8, 8) } },
            { kPotion, { test::Rgb15(31, 0, 24), test::Rgb15(12, 0, 8) } },
            { kAntidote, { test::Rgb15(0, 31, 8), test::Rgb15(0, 10, 2) } },
            { kFirstBerry, { test::Rgb15(31, 4, 4), test::Rgb15(31, 31, 31) } },
            { kSecondBerry, { test::Rgb15(4, 8, 31), test::Rgb15(31, 31, 31) } },
            { ITEM_CLOSE_ICON, { test::Rgb15(31, 31, 0), test::Rgb15(10, 10, 0) } } });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // __FILE__ names the file it is written in, so it has to be passed from here for the
    // comparison to get this test's path.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // The process running over the map. It is null once the map has no child, which is what
    // WaitForMap looks for.
    const Process *Child() const { return field->processBlock->childProcess; }

    // Frames until the bag takes input in its list on the pocket.
    bool WaitForList(u32 pocket, int limit = 200)
    {
        // The state is tested before a frame is run, so a list that is already ready costs no
        // frames.
        for (int i = 0; i < limit; ++i) {
            BagApp *app = BagApp_GetRunning();
            // The list state alone is not enough: the wipe may still be running, or the list may
            // still be that of the pocket being left.
            if (app != nullptr && app->state == BAG_APP_STATE_LIST && ScreenWipe_IsDone()
                && BagApp_CurrentPocketId(app) == pocket) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Recognises the viewer by its main step, since the bag is a child process in the same place.
    // The data must exist too, so a viewer that has only just been created does not count.
    bool WaitForTag(int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            const Process *child = Child();
            if (child != nullptr && child->steps.main == BerryTag_ProcessTemplate.main && child->data != nullptr
                && ScreenWipe_IsDone()) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Unlike the other waits this one runs a frame before looking, so the button pressed just
    // before it has a chance to act.
    bool WaitForMap()
    {
        for (int i = 0; i < 200; ++i) {
            Frame();
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }

    // The pen down for three frames (the samples lag a frame), then up.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // Down until the item menu's cursor is on the command, then A.
    bool ChooseCommand(u8 command)
    {
        // The caller's A must already have brought up the item menu; otherwise nothing is pressed
        // and false comes back.
        BagApp *app = BagApp_GetRunning();
        if (app == nullptr || app->state != BAG_APP_STATE_ITEM_MENU || app->menu == nullptr) {
            return false;
        }
        // Counts presses from the first command, where the cursor has to stand at the start. A
        // potion offers give, toss, cancel, so toss takes one Down; check tag and register come
        // first in their menus and take none.
        for (u32 i = 0; i < app->commandCount && app->commands[i] != command; i++) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
        return true;
    }

    // A through the messages and the yes/no (yes) until the list is back.
    bool AcceptUntilList()
    {
        // The state is checked before each press, so no A is sent once the list is back, where it
        // would open the item menu again.
        for (int i = 0; i < 60; ++i) {
            BagApp *app = BagApp_GetRunning();
            if (app != nullptr && app->state == BAG_APP_STATE_LIST) {
                return true;
            }
            Press(SIM_BUTTON_A);
            for (int f = 0; f < 4; ++f) {
                Frame();
            }
        }
        return false;
    }

    // The registered mark's pixel on a list row.
    static bool Marked(u32 row)
    {
        // Rows are 16 pixels high and the probe is at x 100 on the middle of the row: y 24 for row
        // 1, y 40 for row 2. The bag must be running, as its window is read directly.
        const Window &w = BagApp_GetRunning()->listWindow;
        return test::CharPixel4(static_cast<const u8 *>(w.pixels), w.width, 100, row * 16 + 8) == 1;
    }
};

// Runs in the forked child. It returns 90 or 91 when the scene or the bag does not open, and
// otherwise the number of goldens that differ; all other results go out as printed lines for the
// parent to match.
int RunDemonstration()
{
    // The pen is read through the channel to the other processor, which a
    // forked child starts again.
    test::StartPxiChannelInChild();
    // Declared before the scene, so it is destroyed after it.
    test::FieldOverlayScope overlays;
    BagScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    WriteItems();
    SaveData *save = scene.save;
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag *bag = SaveData_GetBag(save);
    for (const auto &[item, count] : { std::pair<u16, u32> { kPotion, 5 }, { kAntidote, 3 }, { kFirstBerry, 2 },
             { kSecondBerry, 1 }, { kBike, 1 }, { kRod, 1 } }) {
        Bag_TryAddItem(bag, item, count, HEAP_ID_FIELD);
    }
    int failures = 0;
    // Puts the start menu's cursor on the bag entry beforehand, so X and then A are enough to open
    // the bag.
    scene.field->startMenuCursor = START_MENU_BAG;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    const bool opened = scene.WaitForList(BAG_POCKET_ITEMS);
    std::printf("opened %d\n", opened ? 1 : 0);
    if (!opened) {
        scene.CloseWindowScene();
        return 91;
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    // A mismatch is only counted, so the run goes on and the second golden and the printed checks
    // are still reached.
    failures += scene.Compare("bag_items_pocket.png") != 0;

    // The berries' icon (index 4 of eight) on the dial.
    scene.Touch(155, 163);
    const bool berries = scene.WaitForList(BAG_POCKET_BERRIES);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("berries %d\n", berries ? 1 : 0);
    failures += scene.Compare("bag_berries_pocket.png") != 0;

    // Check tag on the first berry; Down pages to the second; B.
    scene.Press(SIM_BUTTON_A);
    const bool tagOffered = scene.ChooseCommand(BAG_COMMAND_CHECK_TAG);
    const bool tag = scene.WaitForTag();
    const auto *tagArgs = tag ? static_cast<const BerryTagArgs *>(scene.Child()->args) : nullptr;
    // 99 stands for "no viewer" here and below, so a viewer that failed to open cannot pass for
    // berry 0.
    const u32 first = tagArgs != nullptr ? tagArgs->current : 99;
    // Its own fade in first.
    for (int i = 0; i < 30; ++i) {
        scene.Frame();
    }
    scene.Frame({ SIM_BUTTON_DOWN });
    for (int i = 0; i < 16; ++i) {
        scene.Frame();
    }
    // Read before B is pressed, while the viewer is still the running child.
    const u32 paged = tagArgs != nullptr ? tagArgs->current : 99;
    scene.Press(SIM_BUTTON_B);
    const bool back = scene.WaitForList(BAG_POCKET_BERRIES);
    u16 underCursor = 0;
    if (back) {
        const BagPocketEntry *entry = BagApp_CurrentEntry(BagApp_GetRunning());
        // List row 0 is the header, so row 1 is slot 0. With the cursor on the second berry the
        // row is 2, and slot 1 holds item 152.
        const u32 row = entry->scroll + entry->cursorRow;
        underCursor = row >= 1 ? entry->slots[row - 1].item : 0;
    }
    std::printf("tag offered %d opened %d berry %u paged to %u; bag back %d on item %u\n", tagOffered ? 1 : 0,
        tag ? 1 : 0, first, paged, back ? 1 : 0, underCursor);

    // Toss two of the five potions.
    for (int i = 0; i < 4 && BagApp_GetRunning() != nullptr; ++i) {
        // Berries are index 4 on the dial, so four presses to the left reach the items at index 0.
        // The wait after each press is for whichever pocket is then current, so the next press
        // meets a list that takes input.
        scene.Press(SIM_BUTTON_LEFT);
        scene.WaitForList(BagApp_CurrentPocketId(BagApp_GetRunning()));
    }
    const bool items = scene.WaitForList(BAG_POCKET_ITEMS);
    if (items) {
        const BagPocketEntry *entry = BagApp_CurrentEntry(BagApp_GetRunning());
        // Climbs to row 1, the first item under the header, which is the potion.
        while (entry->scroll + entry->cursorRow > 1) {
            scene.Press(SIM_BUTTON_UP);
        }
    }
    scene.Press(SIM_BUTTON_A);
    const bool tossOffered = scene.ChooseCommand(BAG_COMMAND_TOSS);
    scene.Press(SIM_BUTTON_UP);
    // One Up has brought the count to 2. It is read before the confirmation, and -1 reports that
    // the bag is gone.
    const s16 count = BagApp_GetRunning() != nullptr ? BagApp_GetRunning()->count : -1;
    const bool tossed = scene.AcceptUntilList();
    // The quantity comes from the save's bag and not from the screen: 5 - 2 leaves 3.
    std::printf("toss offered %d count %d done %d potions %u\n", tossOffered ? 1 : 0, count, tossed ? 1 : 0,
        Bag_GetItemQuantity(bag, kPotion, HEAP_ID_FIELD));

    // Register the bike, then the rod: the mark moves.
    scene.Press(SIM_BUTTON_LEFT);
    // One step left of the items wraps round the dial to the key items.
    const bool keys = scene.WaitForList(BAG_POCKET_KEY_ITEMS);
    scene.Press(SIM_BUTTON_A);
    scene.ChooseCommand(BAG_COMMAND_REGISTER);
    // Testing keys first keeps Marked from reading a window when the pocket never came up.
    const bool markOnFirst = keys && scene.Marked(1) && !scene.Marked(2);
    const u16 firstRegistered = static_cast<u16>(Bag_GetRegisteredItem(bag));
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    scene.ChooseCommand(BAG_COMMAND_REGISTER);
    // The bike was added first and stands on row 1, the rod on row 2, although its id is lower.
    // Both rows are checked, so a second mark left beside the first would fail.
    const bool markOnSecond = keys && !scene.Marked(1) && scene.Marked(2);
    std::printf("registered %u then %u; mark on row 1 %d then row 2 %d\n", firstRegistered,
        static_cast<u16>(Bag_GetRegisteredItem(bag)), markOnFirst ? 1 : 0, markOnSecond ? 1 : 0);

    scene.Press(SIM_BUTTON_B);
    bool map = false;
    // Up to four waits of 200 frames, with another B after each that ends without the map.
    for (int i = 0; i < 4 && !map; ++i) {
        map = scene.WaitForMap();
        if (!map) {
            scene.Press(SIM_BUTTON_B);
        }
    }
    std::printf("map back %d\n", map ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The run happens in a forked child, and the parent judges it by exit code and output. Each
// expected line includes its newline, so the match must reach the end of the printed line.
TEST(BagGolden, XOpensTheBagATouchSwitchesPocketsTagsTossAndRegisterRunInTheWindow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    // The exit code is only examined once the child is known to have exited by itself; the
    // captured output is attached to each failure.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "opened 1\n", "berries 1\n",
             "tag offered 1 opened 1 berry 0 paged to 3; bag back 1 on item 152\n",
             "toss offered 1 count 2 done 1 potions 3\n", "registered 450 then 445; mark on row 1 1 then row 2 1\n",
             "map back 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
