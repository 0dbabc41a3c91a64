// The start menu and its item lists on a screen, driven by keys: closing
// with B or X, the row remembered, leaving (refused near the edge, no, yes
// and the way up), the lists' rows from save block 12 with their
// descriptions, setting a trap, the digging tool, burying a sphere,
// throwing away (the page pulled back), treasures into the bag, hostile
// ids, the flag prompt and the goods chooser.
#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/bg_config.h"
#include "game/link/comm_session.h"
#include "game/link/room/comm_player.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"
#include "support/archive_builder.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/underground/underground_talk.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/menu_screen.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Both are at file scope because the menus take a plain function pointer as callback, so `Notify`
// cannot reach the fixture. `SetUp` resets them before each test.
u32 sNotified;
u32 sNotifiedValue;

// Passed to the menus as their closing callback. The count shows that one closing reports once.
// The value matters for the goods chooser, which hands back a goods id, or 0 when cancelled.
void Notify(u32 value)
{
    sNotified++;
    sNotifiedValue = value;
}

// Keeps a started save, a running visit and one text layer alive for a test, and drives the menus
// by running the task lists by hand. Tests change the outside world through `s_` and read results
// back through the menus' getters, the visit's boxes and the save block.
class UndergroundStartMenuTest : public testing::Test {
protected:
    // The order matters. The seam and the data files come first because the fonts are loaded from
    // the archives just written, and `s_` is filled with the save and layers before `GoDown`
    // starts the visit that uses them.
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        WriteData();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        config_ = MenuLayers();
        s_.save = save_;
        s_.bgConfig = config_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        // A tile well away from the edges, so leaving is allowed by default. Facing 0 from here
        // points at (100, 199), the tile the trap and sphere tests expect.
        s_.avatarX = 100;
        s_.avatarZ = 200;
        block_ = UndergroundBlock_Get(save_);
        block_->flags = 0;
        seam_.GoDown();
        // `Box` dereferences the visit without a check of its own, so a visit that failed to start
        // has to stop the test here.
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
        sNotified = 0;
        // Neither 0 nor a goods id used here, so a callback that reports 0 for a cancelled choice
        // can be told from one that never ran.
        sNotifiedValue = 0xFF;
    }
    // Undoes `SetUp` from the top down: the menus close while the visit and its boxes still exist,
    // and the visit ends while the layer is still there. The tilemap buffer is freed through the
    // config, so it has to go before the config itself.
    void TearDown() override
    {
        Underground_CloseMenus();
        UndergroundVisit_End();
        Bg_FreeTilemapBuffer(config_, 3);
        Heap_Free(config_);
        Font_Unload(1);
        Font_Unload(0);
    }
    // The fonts and the banks the menus read, one word per entry.
    static void WriteData()
    {
        std::vector<u8> font = test::MenuFontFile();
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS), test::BuildArchive({ font, font, font, font }));
        std::map<u32, std::vector<u8>> banks;
        // Each bank holds 300 equal entries, so the tests tell messages apart by bank and entry
        // number, not by text. The count has to stay above the highest entry expected, which is
        // 278 for the goods' cancel row.
        for (u32 bank : { 361u, 626u, 628u, 630u, 634u, 636u, 637u, 638u, 640u }) {
            banks[bank] = test::BuildMessageBank(std::vector<test::Codes>(300, test::GameText("AB")), 0x1234);
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        // Every item in the items pocket.
        test::WriteGameArchive(15, std::vector<test::Bytes>(600, test::ItemRecord({})));
    }
    // Main BG3 as the field's text layer for the windows.
    static BgConfig *MenuLayers()
    {
        const BgGraphicsModes modes { 0, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        BgConfig *config = Bg_NewConfig(HEAP_ID_APPLICATION);
        BgTemplate t {};
        // A 32x32 text map has 1024 entries of two bytes each, which makes 0x800 bytes.
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = 31;
        t.charBase = 0;
        Bg_InitLayer(config, 3, &t, BG_TYPE_TEXT);
        return config;
    }
    // The same memory as `block_`, seen through the type the bag functions take. Bytes a test
    // writes through `block_` are therefore what the bag functions read.
    UndergroundData *Data() const { return reinterpret_cast<UndergroundData *>(block_); }
    // One frame with these keys newly down.
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        // The keys are down for one input update and released again after the tasks have run. The
        // second update sees them up, so the same button in the next frame counts as newly pressed
        // again.
        test::HoldButtons(buttons);
        Input_Update();
        // Main tasks run before the print tasks, so a message started by a menu task can already
        // advance its printer in the same frame.
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        test::ReleaseAllInput();
        Input_Update();
    }
    // Each press takes two frames, one with the key and one without, which gives the menu a frame
    // to act on the change. Tests that must look at the state right after the key use `Frame` with
    // the button instead.
    void Press(SimButton button, u32 times = 1)
    {
        for (u32 i = 0; i < times; i++) {
            Frame({ button });
            Frame();
        }
    }
    void Open()
    {
        // The menu takes no keys until its task has run, so one empty frame passes before the
        // input state is checked. A failed ASSERT in a helper leaves the helper and not the test;
        // the test goes on but is marked as failed.
        Underground_OpenStartMenu(Notify, test::SeamFieldSystem());
        Frame();
        ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_INPUT);
    }
    // The start menu on row `row`, then A.
    void OpenRow(u32 row)
    {
        Open();
        // The menu opens on the row chosen last time and this loop moves down only. Within a test
        // the rows asked for must therefore stay equal or rise, which is why case tables using
        // this helper are sorted by row.
        while (Underground_GetStartMenuRow() < row) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }
    UndergroundMessageBox *Box(u32 n) const { return UndergroundVisit_Get()->boxes[n]; }
    // Frames until box n has printed.
    void WaitPrinted(u32 n)
    {
        // The limit of 300 frames turns a printer that never finishes into a failed check below
        // instead of an endless loop.
        for (u32 i = 0; i < 300 && UndergroundMessageBox_IsPrinting(Box(n)) != 0; i++) {
            Frame();
        }
        ASSERT_EQ(UndergroundMessageBox_IsPrinting(Box(n)), 0u);
    }
    // The entry number last shown in box n, which is how the tests recognise a message. Box 0
    // carries the menus' questions and results, box 1 the flag prompt, and box 4 the description
    // of the row under the cursor.
    u32 Entry(u32 n) const { return UndergroundMessageBox_GetLastEntry(Box(n)); }
    bool InputStopped() const { return CommPlayer_GetOwnInputState() == 0; }
    // Copies a bag in slot order, so a test can compare which entry was removed as well as how
    // many are left.
    std::vector<u32> Bag(UndergroundBag bag) const
    {
        std::vector<u32> items;
        for (u32 i = 0; i < Underground_CountBag(Data(), bag); i++) {
            items.push_back(Underground_GetBagItem(Data(), bag, i));
        }
        return items;
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    // Bound to `seam_`, so it has to be declared after it: members are initialised in declaration
    // order.
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
    BgConfig *config_ = nullptr;
};

TEST_F(UndergroundStartMenuTest, BOrXClosesAndTheLastRowComesBack)
{
    for (SimButton key : { SIM_BUTTON_B, SIM_BUTTON_X }) {
        // The close at the end of the previous pass also called `Notify`, so the count starts
        // again for each key.
        sNotified = 0;
        Open();
        // The hook lets the visit shut the menu from its side, as a cancelled interaction does. It
        // must be gone once the menu is closed, or the visit would call into a closed menu.
        EXPECT_TRUE(UndergroundVisit_Get()->closeHookFunction != nullptr) << "registered with the visit";
        Press(SIM_BUTTON_DOWN, 2);
        EXPECT_EQ(Underground_GetStartMenuRow(), 2u);
        Press(key);
        EXPECT_EQ(Underground_IsMenuOpen(), 0u) << key;
        EXPECT_EQ(sNotified, 1u);
        EXPECT_EQ(UndergroundVisit_Get()->closeHookFunction, nullptr);
        EXPECT_FALSE(InputStopped());
        Open();
        EXPECT_EQ(Underground_GetStartMenuRow(), 2u) << "the row chosen last time";
        // Puts the remembered row back to 0 for the next key. Without it the second pass would
        // open on row 2, and two presses down would end on row 4 instead of the expected 2.
        Press(SIM_BUTTON_UP, 2);
        Press(key);
    }
}

TEST_F(UndergroundStartMenuTest, LeavingNearTheEdgeIsRefusedAndYesWarpsWithInputStopped)
{
    struct Case {
        s32 x;
        s32 z;
        bool refused;
    };
    // The pairs sit on both sides of each limit. Leaving is allowed for x from 33 to 478 and for z
    // from 65 to 478: x = 32 is refused and 33 is not, z = 64 is refused and 65 is not, and 479 is
    // refused on either axis.
    const Case cases[] = { { 32, 200, true }, { 33, 200, false }, { 100, 64, true }, { 100, 65, false },
        { 479, 200, true }, { 478, 478, false }, { 100, 479, true } };
    for (const Case &c : cases) {
        s_.avatarX = c.x;
        s_.avatarZ = c.z;
        // Cleared for each case, so the single surface transfer checked below belongs to this
        // case's yes.
        s_.calls.clear();
        OpenRow(5);
        // Entry 66 is the refusal, which A simply dismisses. Entry 52 is the question, which goes
        // on to a yes or no answer.
        EXPECT_EQ(Entry(0), c.refused ? 66u : 52u) << c.x << "," << c.z;
        WaitPrinted(0);
        if (c.refused) {
            Press(SIM_BUTTON_A);
            EXPECT_EQ(Underground_IsMenuOpen(), 0u);
            EXPECT_FALSE(InputStopped());
            continue;
        }
        // The answer state is entered by the menu's task after it has seen the printer finish, so
        // one more frame is needed after the wait.
        Frame();
        ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_LEAVE_ANSWER);
        Press(SIM_BUTTON_B);
        EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_INPUT) << "no: the start menu again";
        // The cursor is still on row 5 after the no, so A asks the same question again without
        // moving.
        Press(SIM_BUTTON_A);
        WaitPrinted(0);
        Frame();
        ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_LEAVE_ANSWER);
        Press(SIM_BUTTON_A);
        Frame();
        EXPECT_EQ(Underground_IsMenuOpen(), 0u);
        EXPECT_EQ(s_.Calls("surface transfer"), 1u);
        EXPECT_TRUE(InputStopped()) << "the way up keeps the field's input";
        // Nothing in the test finishes the way up, so input is restarted by hand. The next case
        // would otherwise begin with the player still stopped.
        CommPlayer_RestartInput();
    }
}

// With nothing carried, the cancel row is row 0 and its description is shown on opening. In the
// traps' bank, where a trap's entry is its id plus 34, the cancel row uses 68, one past the
// digging tool's 33 + 34 = 67.
TEST_F(UndergroundStartMenuTest, AnEmptyCollectionShowsOnlyItsCancelRowAndItsDescription)
{
    struct Case {
        u32 row;
        u32 bank;
        u32 description;
    };
    // The goods' cancel row describes itself with 278, not goods 1's 139.
    const Case cases[] = { { 0, 630, 68 }, { 1, 628, 61 }, { 2, 626, 278 }, { 3, 628, 61 } };
    for (const Case &c : cases) {
        OpenRow(c.row);
        EXPECT_EQ(Underground_GetListRowCount(), 1u) << c.row;
        EXPECT_EQ(UndergroundMessageBox_GetBank(Box(4)), c.bank);
        EXPECT_EQ(Entry(4), c.description) << c.row;
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_INPUT) << "the cancel row goes back";
        // Shuts the start menu that the cancel row returned to, so the next case can open it
        // afresh.
        Press(SIM_BUTTON_B);
    }
}

TEST_F(UndergroundStartMenuTest, ATrapIsSetThroughTheTrapsAndTheDiggingToolAsksForABase)
{
    Underground_AddTrapItem(5);
    Underground_AddTrapItem(UNDERGROUND_DIG_TOOL_TRAP);
    Underground_AddTrapItem(5);
    OpenRow(0);
    // Three traps and the cancel row. The two traps of kind 5 keep separate rows, which the
    // removal at the end of this test depends on.
    EXPECT_EQ(Underground_GetListRowCount(), 4u);
    EXPECT_EQ(Entry(4), 5u + 34) << "the first trap's description";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Entry(4), 33u + 34);
    // Adding items and opening menus may have sent commands of their own, so the record is emptied
    // just before the key whose command is counted.
    s_.sent.clear();
    Press(SIM_BUTTON_A);
    const auto dig = s_.Sent(UNDERGROUND_CMD_DIG_BASE);
    ASSERT_EQ(dig.size(), 1u);
    EXPECT_EQ(dig[0].data, std::vector<u8> { 0 });
    EXPECT_EQ(Underground_IsMenuOpen(), 0u) << "no submenu for the digging tool";
    EXPECT_TRUE(InputStopped());
    // The digging tool leaves input stopped while the request is out. No host answers here, so the
    // test frees the player itself.
    CommPlayer_RestartInput();

    OpenRow(0);
    // The list comes back on row 1, the digging tool chosen before, so one step down reaches row
    // 2, the second trap of kind 5. From row 0 this would land on the digging tool, which has no
    // action menu, and the next check would fail.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_TRAP_ACTION);
    EXPECT_EQ(Entry(0), 129u);
    s_.sent.clear();
    Press(SIM_BUTTON_A);
    // Choosing to set the trap only asks the host, and the command carries just the kind. The bag
    // stays as it was until the result says the trap was set.
    const auto place = s_.Sent(TRAP_CMD_PLACE);
    ASSERT_EQ(place.size(), 1u);
    EXPECT_EQ(place[0].data, std::vector<u8> { 5 });
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_TRAPS), (std::vector<u32> { 5, 33, 5 })) << "removed once it is really set";
    // The host's answer: set at (100, 199); the chosen one of the two goes.
    const u8 set[8] = { 100, 0, 199, 0, 5, 0, 0, TRAP_PLACE_SET };
    // The answer is fed straight to the handler: x = 100 and z = 199 as two bytes each, low byte
    // first, then kind 5 and the result in the last byte. The slot chosen in the menu is emptied,
    // so { 5, 33, 5 } becomes { 5, 33 } and not { 33, 5 }.
    TrapManager_HandlePlaceResult(0, sizeof set, set, nullptr);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_TRAPS), (std::vector<u32> { 5, 33 }));
    CommPlayer_RestartInput();
}

TEST_F(UndergroundStartMenuTest, ASphereIsBuriedInFrontOfThePlayerAndLeavesTheList)
{
    Underground_AddSphereItem(2, 30);
    Underground_AddSphereItem(4, 12);
    // Facing 0 is one step towards smaller z, so from (100, 200) the sphere goes to (100, 199).
    s_.facing = 0;
    OpenRow(1);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_SPHERE_ACTION);
    Press(SIM_BUTTON_A);
    // Unlike a trap, the sphere is buried by the key press itself, with no host answer needed. The
    // second row held kind 4 with size 12, and both values must reach the buried sphere together
    // while kind 2 stays in the bag.
    const BuriedSphere *sphere = UndergroundSpheres_Find(100, 199);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->kind, 4);
    EXPECT_EQ(sphere->size, 12);
    EXPECT_EQ(Bag(UNDERGROUND_BAG_SPHERES), std::vector<u32> { 2 });
    EXPECT_EQ(Entry(0), 58u);
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_MESSAGE);
    WaitPrinted(0);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_SPHERES) << "the list again";
    // The remaining sphere and the cancel row, which shows that the list was rebuilt after the
    // burial.
    EXPECT_EQ(Underground_GetListRowCount(), 2u);
}

TEST_F(UndergroundStartMenuTest, ThrowingAwayTheLastOfAPagePullsTheListBack)
{
    // Goods 10 to 21 and the cancel row make 13 rows. With six rows shown, the page can start at
    // row 7 at the latest; after one is thrown away there are 12 rows and the latest start is 6.
    for (u32 i = 0; i < 12; i++) {
        Underground_AddCarriedGoodsItem(10 + i);
    }
    OpenRow(2);
    Press(SIM_BUTTON_DOWN, 11);
    // Row 11 holds goods 21, and a goods description is its id plus 138, here entry 159.
    EXPECT_EQ(Entry(4), 21u + 138);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_GOODS_ACTION);
    // A on the first action throws the goods away at once. Eleven are left and the last slot, 10,
    // now holds goods 20.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Entry(0), 130u);
    EXPECT_EQ(Underground_CountCarriedGoods(Data()), 11u);
    EXPECT_EQ(Underground_GetBagItem(Data(), UNDERGROUND_BAG_CARRIED_GOODS, 10), 20u);
    WaitPrinted(0);
    Press(SIM_BUTTON_A);
    ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_GOODS);
    EXPECT_EQ(Underground_GetListRowCount(), 12u);
    EXPECT_EQ(Underground_GetListScroll(), 6u) << "the page is full again";
    // Six rows are visible, so the cursor within the page runs from 0 to 5. Together with the
    // scroll it must stay at or below 11, the cancel row; a larger sum would point behind the
    // list.
    EXPECT_LE(Underground_GetListCursor(), 5u);
    EXPECT_LE(Underground_GetListScroll() + Underground_GetListCursor(), 11u) << "within the rows";
}

TEST_F(UndergroundStartMenuTest, TheScrollArrowsShowWhereRowsAreHidden)
{
    // A reference to the seam's live record, so later checks see the current values. A count that
    // has to be compared across a frame is copied first, as `steps` is below.
    const auto &arrows = s_.arrows;
    // Four rows fit: the arrows are made and stay hidden.
    for (u32 i = 0; i < 3; i++) {
        Underground_AddCarriedGoodsItem(10 + i);
    }
    OpenRow(2);
    Frame();
    EXPECT_EQ(arrows.made, 1u);
    EXPECT_EQ(arrows.at, (std::array<s16, 3> { 200, 20, 122 }));
    // Hidden arrows are not stepped, so with all four rows in view the count stays at zero.
    EXPECT_EQ(arrows.steps, 0u);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(arrows.freed, 1u) << "back on the start menu";
    Press(SIM_BUTTON_B);

    // Ten rows, six shown: down first, both in the middle, up at the end.
    for (u32 i = 3; i < 9; i++) {
        Underground_AddCarriedGoodsItem(10 + i);
    }
    OpenRow(2);
    Frame();
    // The counters run on over the whole test: the first list made and freed one pair, and this is
    // the second.
    EXPECT_EQ(arrows.made, 2u);
    // The list may open on a remembered row, so ten presses up make sure the cursor stands on row
    // 0 of the ten.
    Press(SIM_BUTTON_UP, 10);
    EXPECT_EQ(std::make_pair(arrows.up, arrows.down), std::make_pair(0u, 1u)) << "at the top";
    // With row 6 in view, a page of six rows starts at row 1 at the earliest, so something is
    // hidden above while later rows are still hidden below.
    Press(SIM_BUTTON_DOWN, 6);
    EXPECT_EQ(std::make_pair(arrows.up, arrows.down), std::make_pair(1u, 1u)) << "one row above, three below";
    // The cursor reaches row 9, the last one. The page then covers rows 4 to 9 and nothing is left
    // below it.
    Press(SIM_BUTTON_DOWN, 3);
    EXPECT_EQ(std::make_pair(arrows.up, arrows.down), std::make_pair(1u, 0u)) << "on the last row";
    const u32 steps = arrows.steps;
    Frame();
    EXPECT_GT(arrows.steps, steps) << "stepped each frame";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(std::make_pair(arrows.up, arrows.down), std::make_pair(0u, 0u)) << "hidden under the actions";
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    EXPECT_EQ(arrows.freed, arrows.made) << "none left behind";
}

TEST_F(UndergroundStartMenuTest, TreasuresGoIntoTheBag)
{
    struct Case {
        u32 treasure;
        u32 entry;
    };
    // The message depends on the treasure: 20 is announced with entry 79, while 29 and 30 both use
    // 81.
    const Case cases[] = { { 20, 79 }, { 29, 81 }, { 30, 81 } };
    for (const Case &c : cases) {
        Underground_AddTreasureItem(c.treasure);
        OpenRow(3);
        Press(SIM_BUTTON_A);
        ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_TREASURE_ACTION);
        Press(SIM_BUTTON_A);
        EXPECT_EQ(Entry(0), c.entry) << c.treasure;
        // The treasure moves rather than being copied: it leaves the underground bag, and the
        // player's ordinary bag gains one item with the same id.
        EXPECT_TRUE(Bag(UNDERGROUND_BAG_TREASURES).empty());
        EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), c.treasure, HEAP_ID_APPLICATION), 1u);
        WaitPrinted(0);
        // A dismisses the message and returns to the list, the first B goes back to the start menu
        // and the second closes it, ready for the next case.
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_B);
    }
}

// Ids no list knows show empty names and do nothing; nothing reads past a
// bag or a table.
TEST_F(UndergroundStartMenuTest, HostileIdsInBlockTwelveAreShownEmptyAndRefused)
{
    struct Case {
        u32 row;
        UndergroundBag bag;
        u8 id;
        u32 state;
    };
    const Case cases[] = {
        { 0, UNDERGROUND_BAG_TRAPS, 34, UNDERGROUND_MENU_TRAPS },
        { 0, UNDERGROUND_BAG_TRAPS, 255, UNDERGROUND_MENU_TRAPS },
        { 1, UNDERGROUND_BAG_SPHERES, 6, UNDERGROUND_MENU_SPHERES },
        { 1, UNDERGROUND_BAG_SPHERES, 200, UNDERGROUND_MENU_SPHERES },
        { 2, UNDERGROUND_BAG_CARRIED_GOODS, 139, UNDERGROUND_MENU_GOODS },
        { 3, UNDERGROUND_BAG_TREASURES, 10, UNDERGROUND_MENU_TREASURES },
        { 3, UNDERGROUND_BAG_TREASURES, 60, UNDERGROUND_MENU_TREASURES },
    };
    for (const Case &c : cases) {
        // Clears five arrays of forty bytes that lie one after another from `trapBag` on: the four
        // bags and the sphere sizes. What an earlier case wrote must not be counted in this one.
        std::memset(block_->trapBag, 0, 40 * 4 + 40);
        auto *bytes = reinterpret_cast<u8 *>(block_);
        // Indexed by the bag's enum value, so the offsets have to stand in the same order as that
        // enum.
        const u32 offsets[] = { UNDERGROUND_TRAPS_OFFSET, UNDERGROUND_SPHERE_KINDS_OFFSET,
            UNDERGROUND_CARRIED_GOODS_OFFSET, UNDERGROUND_TREASURES_OFFSET };
        // Fills all forty slots with the id, so the list is at its longest: forty rows and the
        // cancel row make 41.
        std::memset(bytes + offsets[c.bag], c.id, UNDERGROUND_BAG_SLOTS);
        bytes[UNDERGROUND_SPHERE_SIZES_OFFSET] = 250;
        OpenRow(c.row);
        EXPECT_EQ(Underground_GetListRowCount(), 41u);
        // The id is at most 255, and 255 + 34 = 289 still lies inside the 300 entries written for
        // each bank. A description wrongly looked up that way would therefore succeed and be seen
        // here.
        EXPECT_NE(Entry(4), u32 { c.id } + 34) << "no description read for it";
        Press(SIM_BUTTON_A);
        // The id is widened to `u32` for the message because a stream would print a `u8` as a
        // character.
        EXPECT_EQ(Underground_GetMenuState(), c.state) << u32 { c.id } << ": refused, the list stays";
        // A refused choice must not drop the entry either, so the bag is still full.
        EXPECT_EQ(Underground_CountBag(Data(), c.bag), 40u);
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_B);
        EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    }
}

TEST_F(UndergroundStartMenuTest, TheProfileRowShowsTheOwnRecordsUntilAOrB)
{
    // The one record this test sets, and the rank entry expected below goes with it.
    SaveData_GetUndergroundRecords(save_)->words[14] = 9;
    OpenRow(4);
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_PROFILE);
    EXPECT_EQ(UndergroundRecords_IsWindowOpen(), 1u);
    EXPECT_EQ(UndergroundRecords_GetShownRankEntry(), 22u);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(UndergroundRecords_IsWindowOpen(), 0u);
    Frame();
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_INPUT) << "back on the start menu";
    Press(SIM_BUTTON_B);
}

TEST_F(UndergroundStartMenuTest, ACancelledInteractionShutsTheMenuThroughItsCallback)
{
    Underground_AddTrapItem(5);
    OpenRow(0);
    ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_TRAPS);
    // The visit reports 1 for having closed something. It gets there through the hook the menu
    // registered, so the owner's callback runs as it would for a key.
    EXPECT_EQ(UndergroundVisit_CancelInteraction(), 1u);
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    EXPECT_EQ(sNotified, 1u);
    EXPECT_EQ(Underground_GetSelectedIndex(), 0xFEu) << "the cancel index is stored";
    // Runs the task lists once more after the close, so a task left behind by the menu would act
    // here.
    Frame();
}

TEST_F(UndergroundStartMenuTest, TheFlagPromptClosesWhenTheFlagIsGoneAndYesSendsEightyFour)
{
    // The prompt can be opened without a flag. Its task notices this on the next frame, closes it,
    // lets the player move and still reports to the owner once.
    Underground_OpenFlagPrompt(Notify, test::SeamFieldSystem());
    Frame();
    EXPECT_EQ(Underground_IsMenuOpen(), 0u) << "no flag held: it closes by itself";
    EXPECT_FALSE(InputStopped());
    EXPECT_EQ(sNotified, 1u);

    test::SeamPlayerArrives(1, "OWNER");
    ASSERT_EQ(UndergroundFlags_Give(0, 1), 1u);
    Underground_OpenFlagPrompt(Notify, test::SeamFieldSystem());
    // The prompt prints in box 1 and not in box 0 like the start menu's questions, hence the wait
    // on box 1 below.
    EXPECT_EQ(Entry(1), 0u);
    EXPECT_TRUE(InputStopped());
    WaitPrinted(1);
    // Lets the prompt's task see the finished printer and start asking, so that A counts as the
    // answer.
    Frame();
    s_.sent.clear();
    Press(SIM_BUTTON_A);
    Frame();
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    const auto sent = s_.Sent(UNDERGROUND_CMD_FLAG_REQUEST);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, std::vector<u8> { 0 });
    // A yes leaves input stopped after the prompt is gone, in contrast to the prompt that closed
    // by itself above. The test restarts it since no reply arrives.
    EXPECT_TRUE(InputStopped());
    CommPlayer_RestartInput();
}

// A talk's gift through the menus' screens: it is chosen from the carried
// goods, which lose it once the partner takes it; a cancelled chooser
// offers nothing.
TEST_F(UndergroundStartMenuTest, ATalksGiftIsChosenFromTheCarriedGoodsAndLeavesThem)
{
    constexpr u8 kOwn = 1;
    constexpr u8 kPartner = 2;
    // Players 0 to 2 get different names and ids, so both sides of the talk have a profile. The
    // player is number 1 here, not 0 as in the other tests, which keeps the own id apart from a
    // zero byte in the messages.
    for (u32 i = 0; i < 3; i++) {
        s_.profiles[i] = {};
        s_.profiles[i].name[0] = static_cast<u16>('A' + i);
        s_.profiles[i].id = 1000 + i;
        s_.hasProfile[i] = true;
    }
    s_.ownId = kOwn;
    UndergroundGoods_UseKnownRows();
    // Connects the talk to the menus. The talk reaches the goods chooser through these registered
    // screens and does not call the menu itself.
    Underground_RegisterTalkScreens();
    ASSERT_EQ(Underground_AddCarriedGoods(Data(), 10), 1u);
    ASSERT_EQ(Underground_AddCarriedGoods(Data(), 12), 1u);
    const u8 talk[3] = { UNDERGROUND_TALK_STARTED, kOwn, kPartner };
    UndergroundTalk_HandleStart(0, 3, talk, nullptr);
    // Waits until the talk offers its options in state 2, then picks the third one with two steps
    // down and A. While the chooser is open the talk stays in state 17. It is used twice, so it
    // must also work after the talk has returned to its options.
    const auto chooseGift = [&] {
        for (u32 i = 0; i < 300 && UndergroundTalk_GetInitiatorState() != 2; i++) {
            Frame();
        }
        ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 2u);
        Frame({ SIM_BUTTON_DOWN });
        Frame({ SIM_BUTTON_DOWN });
        Frame({ SIM_BUTTON_A });
        for (u32 i = 0; i < 5 && Underground_GetMenuState() != UNDERGROUND_MENU_CHOOSER; i++) {
            Frame();
        }
        ASSERT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_CHOOSER) << "the carried goods' chooser";
        ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 17u);
    };
    chooseGift();
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    // The choice closes the chooser and the talk goes on by itself to state 20, where the next A
    // sends the offer.
    for (u32 i = 0; i < 300 && UndergroundTalk_GetInitiatorState() != 20; i++) {
        Frame();
    }
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    ASSERT_EQ(UndergroundTalk_GetInitiatorState(), 20u);
    Frame({ SIM_BUTTON_A });
    const auto gifts = s_.Sent(UNDERGROUND_CMD_TALK_GIFT);
    ASSERT_EQ(gifts.size(), 1u);
    // The partner's number, a zero byte and the goods id 12. The id of the chosen row travels, not
    // its index.
    EXPECT_EQ(gifts[0].data, (std::vector<u8> { kPartner, 0, 12 })) << "the second row's goods";
    // The partner's reply that the gift is taken. After it goods 12 leaves the bag and goods 10
    // moves to, or stays in, slot 0 as the single one left.
    const u8 taken[2] = { kOwn, 22 };
    UndergroundTalk_HandleReply(0, 2, taken, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Underground_CountCarriedGoods(Data()), 1u);
    EXPECT_EQ(Underground_GetBagItem(Data(), UNDERGROUND_BAG_CARRIED_GOODS, 0), 10u);
    // This reply brings the talk back to its options, which the second `chooseGift` waits for.
    const u8 back[2] = { kOwn, 15 };
    UndergroundTalk_HandleReply(0, 2, back, nullptr);
    chooseGift();
    // The first gift is still on record, so it is cleared before checking that the cancelled
    // chooser sends none.
    s_.sent.clear();
    Press(SIM_BUTTON_B);
    for (u32 i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_TALK_GIFT).empty());
    EXPECT_NE(UndergroundTalk_GetInitiatorState(), 17u);
    EXPECT_EQ(Underground_CountCarriedGoods(Data()), 1u);
    // Ends the talk while the visit and its boxes still exist; `TearDown` only closes the menus
    // before it ends the visit.
    UndergroundTalk_EndAll();
}

TEST_F(UndergroundStartMenuTest, TheGoodsChooserHandsBackTheChosenGoodsOrZero)
{
    Underground_AddCarriedGoodsItem(7);
    Underground_AddCarriedGoodsItem(9);
    Underground_ChooseCarriedGoods(Notify, test::SeamFieldSystem());
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_CHOOSER);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(sNotified, 1u);
    // The goods id from the second row, not the row number 1.
    EXPECT_EQ(sNotifiedValue, 9u);
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    Underground_ChooseCarriedGoods(Notify, test::SeamFieldSystem());
    Press(SIM_BUTTON_B);
    EXPECT_EQ(sNotified, 2u);
    // The 9 from the first choice must be overwritten, so a callback that left the value alone
    // would be noticed here.
    EXPECT_EQ(sNotifiedValue, 0u);
}

// The conversation's gift takes its goods from the chooser; a partner who
// quits closes it.
TEST_F(UndergroundStartMenuTest, TheTalksGoodsListIsTheChooserAndClosesAsCancelled)
{
    const UndergroundTalkScreens *screens = Underground_GetTalkScreens();
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(screens->openGoodsList, nullptr);
    ASSERT_NE(screens->closeGoodsList, nullptr);
    Underground_AddCarriedGoodsItem(7);
    screens->openGoodsList();
    EXPECT_EQ(Underground_GetMenuState(), UNDERGROUND_MENU_CHOOSER);
    EXPECT_EQ(Underground_GetListRowCount(), 2u) << "the goods and the cancel row";
    screens->closeGoodsList();
    EXPECT_EQ(Underground_IsMenuOpen(), 0u);
    // Opening again after the close from outside shows that the first chooser left nothing behind
    // that blocks a new one.
    screens->openGoodsList();
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Underground_IsMenuOpen(), 0u) << "a choice closes it";
}

} // namespace

namespace {

// The visit's message boxes on the same screen.
using UndergroundBoxesTest = UndergroundStartMenuTest;

// A show its owner closes, printed or at once.
void ShowHeld(UndergroundMessageBox *box, u32 entry, bool atOnce)
{
    // The 0 turns auto-close off and there is no callback, so the box stays open until the test
    // closes it and A has no effect on it.
    if (atOnce) {
        UndergroundMessageBox_ShowEntryAtOnce(box, entry, 0, nullptr);
    } else {
        UndergroundMessageBox_ShowEntry(box, entry, 0, nullptr);
    }
}

TEST_F(UndergroundBoxesTest, AShowStopsTheOtherPrintersAndAtOnceKeepsTheStoredSpeed)
{
    struct Case {
        const char *name;
        bool firstAtOnce;
        bool secondAtOnce;
        u32 firstPrinting;
        u32 secondPrinting;
    };
    const Case cases[] = {
        { "printing, then another box", false, false, 0, 1 },
        { "at once, then another box", true, false, 0, 1 },
        { "printing, then at once", false, true, 0, 0 },
    };
    for (const Case &c : cases) {
        ShowHeld(Box(2), 4, c.firstAtOnce);
        EXPECT_EQ(UndergroundMessageBox_IsPrinting(Box(2)), c.firstAtOnce ? 0u : 1u) << c.name;
        // Showing on box 0 stops the printer of box 2 but leaves box 2 open, which is why both are
        // closed at the end of the case.
        ShowHeld(Box(0), 5, c.secondAtOnce);
        EXPECT_EQ(UndergroundMessageBox_IsPrinting(Box(2)), c.firstPrinting) << c.name;
        EXPECT_EQ(UndergroundMessageBox_IsPrinting(Box(0)), c.secondPrinting) << c.name;
        UndergroundMessageBox_Close(Box(0));
        UndergroundMessageBox_Close(Box(2));
    }
    // Showing at once must affect that one show alone. If it changed the stored speed, the plain
    // show after it would also finish at once and not be printing.
    ShowHeld(Box(0), 5, true);
    ShowHeld(Box(0), 5, false);
    EXPECT_EQ(UndergroundMessageBox_IsPrinting(Box(0)), 1u) << "the stored speed again";
    UndergroundMessageBox_Close(Box(0));
}

TEST_F(UndergroundBoxesTest, TheSameBankKeepsTheLoaderAndAnUnreadableBankShowsAnEmptyMessage)
{
    UndergroundMessageBox *box = Box(2);
    ShowHeld(box, 4, true);
    const MessageLoader *first = UndergroundMessageBox_GetLoader(box);
    ASSERT_NE(first, nullptr);
    // The bank box 2 already uses. Setting it again must not drop the loader, so the pointer is
    // compared.
    UndergroundMessageBox_SetBank(box, UNDERGROUND_BANK_PEOPLE);
    ShowHeld(box, 5, true);
    EXPECT_EQ(UndergroundMessageBox_GetLoader(box), first) << "no reload for the same bank";
    EXPECT_GT(String_GetLength(UndergroundMessageBox_GetText(box)), 0u);

    // No bank 999 was written to the archive, so loading fails. The box still opens, with a null
    // loader and an empty text, and a later readable bank recovers it.
    UndergroundMessageBox_SetBank(box, 999);
    ShowHeld(box, 5, true);
    EXPECT_EQ(UndergroundMessageBox_GetLoader(box), nullptr);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 1u) << "shown, empty";
    EXPECT_EQ(String_GetLength(UndergroundMessageBox_GetText(box)), 0u);
    UndergroundMessageBox_SetBank(box, UNDERGROUND_BANK_RECORDS);
    ShowHeld(box, 5, true);
    EXPECT_NE(UndergroundMessageBox_GetLoader(box), nullptr) << "a readable bank loads again";
    EXPECT_GT(String_GetLength(UndergroundMessageBox_GetText(box)), 0u);
    UndergroundMessageBox_Close(box);
}

} // namespace

namespace {

u32 sEntryCalls;
s32 sEntryValue;
// Returns its argument plus one, so a test can tell that the closing function passes the
// callback's result on and not the value it was given.
s32 CountEntryClose(s32 value)
{
    sEntryCalls++;
    sEntryValue = value;
    return value + 1;
}

// The text of a box as game codes.
test::Codes Text(UndergroundMessageBox *box)
{
    // Copies by the string's length, so the result holds just the characters and can be compared
    // with `GameChars`.
    const String *text = UndergroundMessageBox_GetText(box);
    const u16 *chars = String_GetChars(text);
    return test::Codes(chars, chars + String_GetLength(text));
}

TEST_F(UndergroundBoxesTest, EachCloseModeCallsTheCallbackOnceAndOnlyTheFirstKeepsTheWindow)
{
    struct Case {
        u32 mode;
        u32 windowKept;
    };
    const Case cases[] = {
        { UNDERGROUND_BOX_CLOSE_KEEP_WINDOW, 1 },
        { UNDERGROUND_BOX_CLOSE_REMOVE_AT_ONCE, 0 },
        { UNDERGROUND_BOX_CLOSE_REMOVE_SCHEDULED, 0 },
        { 7, 0 },
    };
    for (const Case &c : cases) {
        sEntryCalls = 0;
        UndergroundMessageBox *box = Box(3);
        // The value differs for each mode, so a result left from an earlier case cannot pass. Mode
        // 7, for example, hands 47 to the callback and gets 48 back.
        UndergroundMessageBox_ShowEntryWithValue(box, 4, 0, CountEntryClose, 40 + c.mode);
        ASSERT_EQ(UndergroundMessageBox_IsOpen(box), 1u) << c.mode;
        EXPECT_EQ(UndergroundMessageBox_CloseWithMode(box, c.mode), static_cast<s32>(41 + c.mode)) << c.mode;
        EXPECT_EQ(sEntryValue, static_cast<s32>(40 + c.mode)) << c.mode;
        EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 0u) << c.mode;
        EXPECT_EQ(UndergroundMessageBox_HasWindow(box), c.windowKept) << c.mode;
        // Closing a second time returns 0 without running the callback, so the count stays at 1.
        EXPECT_EQ(UndergroundMessageBox_CloseWithMode(box, c.mode), 0) << "a closed box " << c.mode;
        EXPECT_EQ(sEntryCalls, 1u) << c.mode;
        // The next show prints over a kept window.
        UndergroundMessageBox_ShowEntryAtOnce(box, 5, 0, nullptr);
        EXPECT_EQ(UndergroundMessageBox_HasWindow(box), 1u) << c.mode;
        UndergroundMessageBox_Close(box);
        EXPECT_EQ(UndergroundMessageBox_HasWindow(box), 0u) << c.mode;
        EXPECT_EQ(sEntryCalls, 1u) << "the next show forgot the callback " << c.mode;
    }
}

TEST_F(UndergroundBoxesTest, TheAutoCloseWaitsForThePrinterThenAAndASecondShowLeavesOneTask)
{
    sEntryCalls = 0;
    UndergroundMessageBox *box = Box(0);
    // The 1 asks for auto-close: a task waits for the printer and then for A. No value is given
    // with this form, so the callback later receives 0.
    const u8 first = UndergroundMessageBox_ShowEntry(box, 4, 1, CountEntryClose);
    EXPECT_NE(first, UNDERGROUND_BOX_NO_PRINTER);
    // The second show closes the first (its callback runs) and replaces its
    // task.
    UndergroundMessageBox_ShowEntryWithValue(box, 5, 1, CountEntryClose, 9);
    EXPECT_EQ(sEntryCalls, 1u);
    EXPECT_EQ(sEntryValue, 0);
    EXPECT_EQ(UndergroundMessageBox_HasWindow(box), 1u) << "closed keeping its window";
    // A plain `Frame` and not `Press`, so exactly one frame passes with A and the text is still
    // printing when the box is checked.
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 1u) << "A while printing";
    WaitPrinted(0);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 0u);
    EXPECT_EQ(sEntryCalls, 2u);
    EXPECT_EQ(sEntryValue, 9);
    EXPECT_EQ(UndergroundMessageBox_HasWindow(box), 0u);
    // A second task from the first show would react to this A and call the callback a third time.
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(sEntryCalls, 2u) << "no task left behind";

    // Without auto-close, A leaves the box to its owner.
    UndergroundMessageBox_ShowEntry(box, 4, 0, nullptr);
    WaitPrinted(0);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 1u);
    UndergroundMessageBox_Close(box);
}

TEST_F(UndergroundBoxesTest, AtOnceCountsAsNotPrintingAndThePollForgetsAFinishedPrinter)
{
    UndergroundMessageBox *box = Box(0);
    EXPECT_EQ(UndergroundMessageBox_ShowEntryAtOnce(box, 4, 0, nullptr), UNDERGROUND_BOX_NO_PRINTER);
    EXPECT_EQ(UndergroundMessageBox_IsPrinting(box), 0u);
    EXPECT_EQ(UndergroundMessageBox_PollPrinter(box), 0u);
    const u8 printer = UndergroundMessageBox_ShowEntry(box, 5, 0, nullptr);
    ASSERT_NE(printer, UNDERGROUND_BOX_NO_PRINTER) << "the stored speed again";
    EXPECT_EQ(UndergroundMessageBox_PollPrinter(box), 1u);
    EXPECT_EQ(UndergroundMessageBox_GetPrinterId(box), printer);
    // Runs the print tasks alone, which is enough to finish the text. The poll then finds the
    // printer done and clears its stored id, while the box itself stays open.
    for (u32 i = 0; i < 300 && UndergroundMessageBox_PollPrinter(box) != 0; i++) {
        SysTask_RunList(SysTask_GetPrintList());
    }
    EXPECT_EQ(UndergroundMessageBox_PollPrinter(box), 0u);
    EXPECT_EQ(UndergroundMessageBox_GetPrinterId(box), UNDERGROUND_BOX_NO_PRINTER);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 1u) << "printed, still shown";

    // Showing on another box stops this one's printer.
    UndergroundMessageBox_ShowEntry(box, 5, 0, nullptr);
    // Box 0 is still open but no longer printing, as the show on box 1 took over. Stopping all
    // printers then does the same to box 1.
    UndergroundMessageBox_ShowEntry(Box(1), 4, 0, nullptr);
    EXPECT_EQ(UndergroundMessageBox_PollPrinter(box), 0u);
    Underground_StopAllMessagePrinters();
    EXPECT_EQ(UndergroundMessageBox_PollPrinter(Box(1)), 0u);
    UndergroundMessageBox_Close(Box(1));
    UndergroundMessageBox_Close(box);

    // Any show clears the mark.
    UndergroundMessageBox_SetMark(box);
    EXPECT_EQ(UndergroundMessageBox_HasMark(box), 1u);
    UndergroundMessageBox_ShowEntryAtOnce(box, 4, 0, nullptr);
    EXPECT_EQ(UndergroundMessageBox_HasMark(box), 0u);
    UndergroundMessageBox_Close(box);
}

TEST_F(UndergroundBoxesTest, ASetterMakesTheNextShowFormatAndTheShowAfterPrintsTheRawEntry)
{
    // Box 3's bank quotes slot 2 and slot 6; the goods names are lower case.
    std::map<u32, std::vector<u8>> banks;
    // Builds the entry as X, then slot 2, then slot 6, so the expected texts below are X followed
    // by the two slot texts in that order.
    test::Codes quoted = test::GameChars("X");
    for (u16 c : test::Placeholder(2)) {
        quoted.push_back(c);
    }
    for (u16 c : test::Placeholder(6)) {
        quoted.push_back(c);
    }
    for (u16 c : test::GameText("")) {
        quoted.push_back(c);
    }
    banks[637] = test::BuildMessageBank({ test::GameText("A"), quoted }, 0x1234);
    banks[626] = test::BuildMessageBank({ test::GameText("ab"), test::GameText("cd") }, 0x1234);
    // Replaces the banks before box 3 shows anything, because a box keeps the loader of a bank it
    // has already loaded.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    UndergroundMessageBox *box = Box(3);

    struct Case {
        const char *name;
        void (*set)(UndergroundMessageBox *);
        test::Codes text;
    };
    const Case cases[] = {
        { "goods in slot 2 and a number in 6",
            [](UndergroundMessageBox *b) {
                // Goods 1 is named "cd" in bank 626 and the number is 42, which gives "Xcd42".
                UndergroundMessageBox_SetGoodsNameSlot2(b, 1);
                UndergroundMessageBox_SetNumber2DigitsSlot6(b, 42);
            },
            test::GameChars("Xcd42") },
        { "capitalised",
            [](UndergroundMessageBox *b) {
                UndergroundMessageBox_SetGoodsName(b, 2, 0);
                // Works on the text already in the slot, so the name has to be set first: goods 0
                // gives "ab", which becomes "Ab", and with the digit 7 the result is "XAb7".
                UndergroundMessageBox_CapitalizeSlot(b, 2);
                UndergroundMessageBox_SetNumber1Digit(b, 6, 7);
            },
            test::GameChars("XAb7") },
        { "slot 6 cleared",
            [](UndergroundMessageBox *b) {
                UndergroundMessageBox_SetNumber6DigitsSlot6(b, 123456);
                // Clearing comes after the number is set, so slot 6 ends up empty and the entry
                // ends after the goods name: "Xcd".
                UndergroundMessageBox_ClearSlot(b, 6);
                UndergroundMessageBox_SetGoodsNameSlot2(b, 1);
            },
            test::GameChars("Xcd") },
    };
    for (const Case &c : cases) {
        c.set(box);
        UndergroundMessageBox_ShowEntryAtOnce(box, 1, 0, nullptr);
        EXPECT_EQ(Text(box), c.text) << c.name;
        // Formatting holds for one show. With no setter called in between, the placeholders are
        // not filled in and the text differs from the formatted one.
        UndergroundMessageBox_ShowEntryAtOnce(box, 1, 0, nullptr);
        EXPECT_NE(Text(box), c.text) << "no setter since: the raw entry, " << c.name;
        UndergroundMessageBox_Close(box);
    }
}

TEST_F(UndergroundBoxesTest, NewGraphicsCloseTheBoxAndItsWindowComesBackOnTheNewLayers)
{
    UndergroundMessageBox *box = Box(0);
    UndergroundMessageBox_ShowEntryAtOnce(box, 4, 0, nullptr);
    // Leaves a closed box that still owns a window, the state in which changing the layers has to
    // remove that window.
    UndergroundMessageBox_CloseWithMode(box, UNDERGROUND_BOX_CLOSE_KEEP_WINDOW);
    ASSERT_EQ(UndergroundMessageBox_HasWindow(box), 1u);
    // With no config there is no layer to draw on. A show in this state returns no printer and
    // leaves the box closed, until the call below gives the layers back.
    UndergroundMessageBox_SetGraphics(box, nullptr, 482, 301);
    EXPECT_EQ(UndergroundMessageBox_HasWindow(box), 0u) << "no window left on the old layers";
    EXPECT_EQ(UndergroundMessageBox_ShowEntryAtOnce(box, 4, 0, nullptr), UNDERGROUND_BOX_NO_PRINTER);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 0u) << "no layers, nothing shown";
    UndergroundMessageBox_SetGraphics(box, config_, UNDERGROUND_BOX_FRAME_TILE, UNDERGROUND_BOX_WINDOW_TILE);
    UndergroundMessageBox_ShowEntryAtOnce(box, 4, 0, nullptr);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(box), 1u);
    UndergroundMessageBox_Close(box);
}

TEST_F(UndergroundBoxesTest, ARecordMessageStopsInputAndAClosesItOncePrinted)
{
    // Shown in box 2, whose bank is switched to the records. Input stays stopped until A closes
    // the message after printing; nobody but this message frees the player.
    UndergroundRecords_ShowRecordMessage(35);
    EXPECT_TRUE(InputStopped());
    EXPECT_EQ(UndergroundMessageBox_GetBank(Box(2)), UNDERGROUND_BANK_RECORDS);
    WaitPrinted(2);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(Box(2)), 1u);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(UndergroundMessageBox_IsOpen(Box(2)), 0u);
    EXPECT_FALSE(InputStopped());
}

// Command 60 from the host: the examined goods' record message, or for a
// code without one the player free again at once.
TEST_F(UndergroundBoxesTest, AnExaminedCodeShowsItsRecordMessageUntilAClosesIt)
{
    // The first byte is the player addressed and the second the examined code. The own number is 0
    // here, so a message for player 3 must leave the box alone.
    const u8 other[2] = { 3, 35 };
    UndergroundBases_HandleExamine(0, 2, other, nullptr);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(Box(2)), 0u) << "addressed to another player";
    const u8 noRecord[2] = { 0, 20 };
    // Input is stopped beforehand so the check can tell whether the handler freed the player. Code
    // 20 has no record message, and without that release the player would stay stuck.
    CommPlayer_StopInput();
    UndergroundBases_HandleExamine(0, 2, noRecord, nullptr);
    EXPECT_EQ(UndergroundMessageBox_IsOpen(Box(2)), 0u);
    EXPECT_FALSE(InputStopped()) << "nothing to show: free again";
    const u8 counter[2] = { 0, 35 };
    CommPlayer_StopInput();
    UndergroundBases_HandleExamine(0, 2, counter, nullptr);
    // The code serves directly as the entry number in the records' bank: 35 shows entry 35.
    EXPECT_EQ(UndergroundMessageBox_GetLastEntry(Box(2)), 35u);
    EXPECT_EQ(UndergroundMessageBox_GetBank(Box(2)), UNDERGROUND_BANK_RECORDS);
    EXPECT_TRUE(InputStopped());
    WaitPrinted(2);
    Frame({ SIM_BUTTON_A });
    EXPECT_EQ(UndergroundMessageBox_IsOpen(Box(2)), 0u);
    EXPECT_FALSE(InputStopped());
}

TEST_F(UndergroundStartMenuTest, AnEndingLinkClosesTheStartMenuTheListsAndTheChooser)
{
    // Negative, so neither can be mistaken for a start menu row.
    constexpr s32 kChooser = -1;
    constexpr s32 kStartMenu = -2;
    struct Case {
        const char *name;
        s32 row;
    };
    const Case cases[] = {
        { "start menu", kStartMenu },
        { "traps list", 0 },
        { "goods list", 2 },
        { "goods chooser", kChooser },
    };
    for (const Case &c : cases) {
        if (c.row == kStartMenu) {
            Open();
        } else if (c.row == kChooser) {
            Underground_ChooseCarriedGoods(Notify, test::SeamFieldSystem());
        } else {
            OpenRow(static_cast<u32>(c.row));
        }
        Frame();
        ASSERT_EQ(Underground_IsMenuOpen(), 1u) << c.name;
        // A link that is merely running must not close the menu. It is the request to shut down,
        // made below, that the menu's task reacts to.
        CommSession_Start(0);
        Frame();
        EXPECT_EQ(Underground_IsMenuOpen(), 1u) << "a running link alone, " << c.name;
        CommSession_BeginShutdown();
        // The menu closes from its own task, so it gets up to four frames to notice the request.
        for (u32 i = 0; i < 4 && Underground_IsMenuOpen() != 0; i++) {
            Frame();
        }
        EXPECT_EQ(Underground_IsMenuOpen(), 0u) << c.name;
        // Ends the session completely so the closing request is gone; otherwise the next case's
        // menu would close as soon as it opened.
        CommSession_End();
        EXPECT_EQ(Comm_IsClosingRequested(), 0u);
    }
}

} // namespace
