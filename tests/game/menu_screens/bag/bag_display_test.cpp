// What the bag draws, with archive 13 from the builder: the pocket strip's
// places, the bag picture by the player's gender, the machine panel, the
// registered mark following the registration, hidden machines without a
// quantity, the dial turned by the keys and its icons after a switch, the
// centre button acting as A; and moving an item within its pocket.
#include "tests/game/menu_screens/bag/bag_app_fixture.h"

#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"
#include "game/graphics/bg/bg_config.h"
#include "reg/reg_display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/menu/list_menu.h"
#include "support/bag_archive.h"
#include "support/battle_bag_data.h"
#include "support/char_layout.h"
#include "support/display_scene.h"

#include <gtest/gtest.h>

namespace {

using namespace test_bag;

constexpr u16 kFirstMachine = 328;
constexpr u16 kHiddenMachine = 420;
constexpr u16 kOtherKey = 23;
constexpr u16 kBallItem = 4;
constexpr u16 kPotion = 17;
constexpr u16 kAntidote = 18;
constexpr u16 kRope = 27;

// Adds drawable data to the application's fixture, and helpers that read back tiles, list pixels
// and slot order. The archives have to be written before Start, because the tests look at what the
// bag drew from them.
class BagDisplayTest : public BagAppTest {
protected:
    void SetUp() override
    {
        BagAppTest::SetUp();
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        // The bag's banks are laid over the title's, and where both have the same number the bag's
        // replaces it.
        for (auto &[bank, data] : test::BagTextBanks({ { kPlain, "PLAIN" }, { kKey, "KEY" } })) {
            banks[bank] = data;
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        // Every item id gets a default record first, so any item of the table can be put in a
        // pocket. The lines below replace the few whose price, flags or pocket matter to a test.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[kPlain] = test::ItemRecord({ { ITEM_PARAM_PRICE, 300 } });
        for (u16 key : { kKey, kOtherKey }) {
            items[key] = test::ItemRecord({ { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 } });
        }
        items[kFirstMachine] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_MACHINES } });
        test::WriteGameArchive(15, items);
        test::WriteBagArchive();
        test::WriteItemIconArchive({ { 0, { 1, 2 } }, { kPlain, { 3, 4 } }, { kFirstMachine, { 5, 6 } } });
    }

    BgConfig *Config() { return App()->config; }

    // Takes tile coordinates in a map 32 entries wide: (4, 22) is entry 22 x 32 + 4 = 708. An
    // entry holds the tile number in its low ten bits and the palette in its top four. A layer
    // without a buffer gives 0xFFFF, which makes the comparison fail instead of reading through a
    // null pointer.
    u16 TileAt(u32 layer, u32 x, u32 y)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Config(), layer));
        return map != nullptr ? map[y * 32 + x] : 0xFFFF;
    }

    // Gives the colour index at a pixel of the list window. A list row is 16 pixels high, so row 2
    // starts at y 32.
    u8 ListPixel(u32 x, u32 y)
    {
        const Window &w = App()->listWindow;
        return test::CharPixel4(static_cast<const u8 *>(w.pixels), w.width, x, y);
    }

    // The pocket's items in slot order.
    std::vector<u16> Order(u32 pocket, u32 count)
    {
        std::vector<u16> items;
        for (u32 i = 0; i < count; i++) {
            items.push_back(Bag_GetPocketSlot(bag_, pocket, i)->item);
        }
        return items;
    }

    // One frame down and one frame up. The release is part of the tap, because a pocket switch
    // does not finish while the finger rests on the icon.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }
};

TEST(BagStripTest, IconsSitByTheCountOfPockets)
{
    struct Case {
        u32 pockets;
        std::vector<s32> x;
    };
    // The spacing grows as the pockets get fewer: 11 pixels for eight, 12 for seven and 20 for
    // four. The middle of the strip stays between 44 and 46.
    const Case cases[] = {
        { 8, { 7, 18, 29, 40, 51, 62, 73, 84 } },
        { 4, { 16, 36, 56, 76 } },
        { 7, { 8, 20, 32, 44, 56, 68, 80 } },
        { 1, { 46 } },
    };
    for (const Case &c : cases) {
        for (u32 i = 0; i < c.pockets; i++) {
            EXPECT_EQ(BagApp_PocketStripX(c.pockets, i), c.x[i]) << c.pockets << " pockets, index " << i;
        }
    }
}

TEST_F(BagDisplayTest, TheBagPictureFollowsThePlayersGender)
{
    // Searches all 256 object colours, so the test does not depend on where the picture's palette
    // was placed. Each colour is two bytes, the low byte first.
    auto pictureColourLoaded = [](u16 colour) {
        for (u32 i = 0; i < 256; i++) {
            const u32 at = MAIN_OBJ_PALETTE_OFFSET + i * 2;
            if ((PaletteImage[at] | PaletteImage[at + 1] << 8) == colour) {
                return true;
            }
        }
        return false;
    };
    const u16 male = test::Rgb15(8, 14, 31);
    const u16 female = test::Rgb15(31, 8, 10);
    for (u32 gender : { 0u, 1u }) {
        SCOPED_TRACE(gender);
        // Set before Start, so the picture is already the right one when the bag opens.
        TrainerInfo_SetGender(SaveData_GetTrainerInfo(save_), gender);
        Start(BAG_SCREEN_MODE_FIELD);
        ASSERT_NE(App()->sprites[BAG_SPRITE_PICTURE], nullptr);
        Frame();
        // Both colours are checked in each run: the right one has to be there and the other one
        // absent.
        EXPECT_EQ(pictureColourLoaded(male), gender == 0);
        EXPECT_EQ(pictureColourLoaded(female), gender == 1);
        // The picture's animation number is the id of the open pocket.
        EXPECT_EQ(SpriteHandle_GetAnimation(App()->sprites[BAG_SPRITE_PICTURE]), BAG_POCKET_ITEMS);
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(WaitEnd());
        Finish();
    }
}

TEST_F(BagDisplayTest, AMachinesMenuShowsThePlainPanelAndCancelPutsTheFrameBack)
{
    Put(BAG_POCKET_MACHINES, { { kFirstMachine, 2 } });
    Start(BAG_SCREEN_MODE_FIELD, { BAG_POCKET_MACHINES });
    // 0x1077 is tile 0x77 in palette 1.
    EXPECT_EQ(TileAt(BAG_LAYER_PANEL, 0, 18), 0x1077) << "the icon's frame";
    EXPECT_TRUE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_ITEM_ICON]));
    Press(SIM_BUTTON_A);
    ASSERT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
    // The panel covers rows 18 to 22. Its first column and column 4 are checked on every row, so a
    // frame tile left behind at either place would show.
    for (u32 row = 0; row < 5; row++) {
        EXPECT_EQ(TileAt(BAG_LAYER_PANEL, 0, 18 + row), 0x1026) << row;
        EXPECT_EQ(TileAt(BAG_LAYER_PANEL, 4, 18 + row), 0x1002) << row;
    }
    EXPECT_FALSE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_ITEM_ICON]));
    EXPECT_EQ(Commands(), (std::vector<u8> { BAG_COMMAND_GIVE, BAG_COMMAND_CANCEL })) << "no toss for machines";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(App()->state, BAG_APP_STATE_LIST);
    // The first and the last corner of the frame are compared, so a frame put back only in part
    // would fail.
    EXPECT_EQ(TileAt(BAG_LAYER_PANEL, 0, 18), 0x1077);
    EXPECT_EQ(TileAt(BAG_LAYER_PANEL, 4, 22), 0x1033);
    EXPECT_TRUE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_ITEM_ICON]));
}

TEST_F(BagDisplayTest, AMachinesPowerOfOneOrLessAndAccuracyZeroShowNoValue)
{
    // Entry 24 printed wide and the value entry empty: ink in a field means
    // the no-value text.
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    for (auto &[bank, data] : test::BagTextBanks()) {
        banks[bank] = data;
    }
    // With the other entries empty, a real number prints nothing here. Ink in a field can then
    // come only from entry 24, and a blank field means that the value was chosen.
    std::vector<test::Codes> texts(113, test::GameText(""));
    texts[24] = test::GameText("########");
    banks[test::kBagTextBank] = test::BuildMessageBank(texts, 7);
    // This replaces the message archive written by SetUp, so the title's banks have to go in again
    // beside the changed bag bank.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    const u32 move = Item_GetTmMove(kFirstMachine);
    struct Case {
        u8 power;
        u8 accuracy;
        bool powerNone;
        bool accuracyNone;
    };
    // The limits differ: power 1 still counts as none and 2 is the first shown, while accuracy 1
    // is already shown. The mixed cases prove that the two fields are decided apart from each
    // other.
    const Case cases[] = { { 0, 0, true, true }, { 1, 100, true, false }, { 2, 1, false, false },
        { 80, 0, false, true } };
    // True if any pixel of the 64 x 16 block with its top left corner at (x, y) has a colour other
    // than 0.
    auto inked = [&](u32 x, u32 y) {
        const Window &w = App()->descriptionWindow;
        for (u32 dy = 0; dy < 16; dy++) {
            for (u32 dx = 0; dx < 64; dx++) {
                if (test::CharPixel4(static_cast<const u8 *>(w.pixels), w.width, x + dx, y + dy) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << int(c.power) << " accuracy " << int(c.accuracy));
        std::vector<test::Bytes> moves(MOVE_COUNT, test::MoveRecord({}));
        moves[move] = test::MoveRecord({ .power = c.power, .accuracy = c.accuracy, .pp = 15 });
        // Written anew before each Start, so that every run reads the power and accuracy of its
        // own case.
        test::WriteGameArchive(9, moves);
        Put(BAG_POCKET_MACHINES, { { kFirstMachine, 1 } });
        Start(BAG_SCREEN_MODE_FIELD, { BAG_POCKET_MACHINES });
        Press(SIM_BUTTON_A);
        ASSERT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
        // The power's field is at y 16 and the accuracy's one text line of 16 pixels below it.
        EXPECT_EQ(inked(160, 16), c.powerNone);
        EXPECT_EQ(inked(160, 32), c.accuracyNone);
        // The first B closes the item menu and the second closes the bag.
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(WaitEnd());
        Finish();
    }
}

TEST_F(BagDisplayTest, TheMixersModesShowTheTreatsAndNoPocketCursor)
{
    // The field mode is the control: the same berry pocket, but without the treat window and with
    // the pocket cursor.
    for (u8 mode : { BAG_SCREEN_MODE_FIELD, BAG_SCREEN_MODE_MIXER, BAG_SCREEN_MODE_MIXER_VARIANT }) {
        SCOPED_TRACE(int(mode));
        Put(BAG_POCKET_BERRIES, { { 149, 1 } });
        Start(mode, { BAG_POCKET_BERRIES });
        const bool mixer = mode != BAG_SCREEN_MODE_FIELD;
        EXPECT_EQ(Window_IsInUse(&App()->treatWindow), mixer);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_POCKET_CURSOR]) != 0, !mixer);
        EXPECT_FALSE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_LEFT_ARROW])) << "one pocket: no arrows";
        // The mixer's variant has no close row: its berry is chosen.
        Press(mode == BAG_SCREEN_MODE_MIXER_VARIANT ? SIM_BUTTON_A : SIM_BUTTON_B);
        // B does not close this mode, so the run ends through the item menu instead.
        if (mode == BAG_SCREEN_MODE_MIXER_VARIANT) {
            ChooseCommand(BAG_COMMAND_CHOOSE);
        }
        ASSERT_TRUE(WaitEnd());
        Finish();
    }
}

TEST_F(BagDisplayTest, HostileRowsDrawInsideTheirTables)
{
    // Items past the table and past each pocket's range, stack sizes past
    // 999, a registered item past the table: every pocket is drawn, its
    // rows walked and its item menu opened.
    const std::vector<BagSlot> hostile = { { 0xFFFF, 0xFFFF }, { 1000, 5 }, { 147, 1000 }, { 468, 1 } };
    for (u32 pocket = 0; pocket < BAG_POCKET_COUNT; pocket++) {
        // The same four slots go into every pocket, so each pocket gets at least some items that
        // do not belong to it.
        Put(pocket, hostile);
    }
    Bag_SetRegisteredItem(bag_, 0xFFFF);
    Start(BAG_SCREEN_MODE_FIELD);
    for (u32 pocket = 0; pocket < BAG_POCKET_COUNT; pocket++) {
        SCOPED_TRACE(pocket);
        ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
        // With all eight pockets open, entries and pocket ids run in the same order, so each Right
        // leads to the next id.
        EXPECT_EQ(BagApp_CurrentPocketId(App()), pocket);
        // The cursor starts on the first item at row 1. The fourth Down leaves it on the close
        // row, after the last A has been pressed, so the bag is not closed by accident.
        for (u32 row = 0; row < hostile.size(); row++) {
            Press(SIM_BUTTON_A);
            EXPECT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
            Press(SIM_BUTTON_B);
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_RIGHT);
    }
}

TEST_F(BagDisplayTest, TheRegisteredMarkMovesWithTheRegistration)
{
    Put(BAG_POCKET_KEY_ITEMS, { { kKey, 1 }, { kOtherKey, 1 } });
    Start(BAG_SCREEN_MODE_FIELD, { BAG_POCKET_KEY_ITEMS });
    // The mark's pixel at (100, row x 16 + 8); rows 1 and 2 hold the keys.
    auto marked = [&](u32 row) { return ListPixel(100, row * 16 + 8) == 1; };
    // Checked before anything is registered, so that the mark seen later must come from the
    // registration and not from the row's text.
    EXPECT_FALSE(marked(1));
    EXPECT_FALSE(marked(2));
    Press(SIM_BUTTON_A);
    ChooseCommand(BAG_COMMAND_REGISTER);
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ChooseCommand(BAG_COMMAND_REGISTER);
    EXPECT_EQ(Bag_GetRegisteredItem(bag_), kOtherKey);
    // Registering the second key has to redraw the first key's row too, although the cursor is no
    // longer on it.
    EXPECT_FALSE(marked(1)) << "the mark left the first key at once";
    EXPECT_TRUE(marked(2));
}

TEST_F(BagDisplayTest, HiddenMachineRowsShowTheirMarkAndNoQuantity)
{
    Put(BAG_POCKET_MACHINES, { { kFirstMachine, 3 }, { kHiddenMachine, 1 } });
    Start(BAG_SCREEN_MODE_FIELD, { BAG_POCKET_MACHINES });
    // Row 2: the mark (blue, colour 4) at x 0-23; nothing where a quantity
    // ends (x 120-134). Row 1 has its quantity there.
    EXPECT_EQ(ListPixel(4, 2 * 16 + 8), 4);
    bool quantityOnHidden = false;
    bool quantityOnMachine = false;
    // The same columns are searched in both rows. The ordinary machine's row proves that a
    // quantity is drawn there; without it, the empty result for the hidden machine could just mean
    // a wrong place.
    for (u32 x = 110; x < 135; x++) {
        for (u32 y = 0; y < 16; y++) {
            quantityOnHidden = quantityOnHidden || ListPixel(x, 32 + y) != 0;
            quantityOnMachine = quantityOnMachine || ListPixel(x, 16 + y) != 0;
        }
    }
    EXPECT_FALSE(quantityOnHidden);
    EXPECT_TRUE(quantityOnMachine);
}

TEST_F(BagDisplayTest, TheDialTurnsWithTheListAndItsIconsShowTheSwitch)
{
    Put(BAG_POCKET_ITEMS, { { kPlain, 1 }, { kCheap, 1 } });
    Start(BAG_SCREEN_MODE_FIELD);
    Press(SIM_BUTTON_DOWN);
    // The turn stays within 0 to 359: 0 - 36 becomes 324.
    EXPECT_EQ(App()->dial.angle, 324) << "down turns it back 36 degrees";
    EXPECT_EQ(Bg_GetRotation(Config(), BAG_LAYER_DIAL), 324) << "set on the wheel's layer";
    // The V-blank wrote the turn into the touch screen's affine layer:
    // cos 324 degrees in 8.8 is 207.
    EXPECT_NEAR(DisplayRegisters.sub.bg3.pa, 207, 1);
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(Bg_GetRotation(Config(), BAG_LAYER_DIAL), 0);
    // The icons of the eight pockets, the medicine pocket's at (2, 10).
    const u16 medicine = BagDial_IconFirstTile(BAG_POCKET_MEDICINE, 0) | 2 << 12;
    // The expected entry is the icon's first tile with palette 2 in the top four bits. The last
    // argument of BagDial_IconFirstTile is 0 for a plain icon and 1 for a selected one.
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 2, 10), medicine);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 13, 7), BagDial_CentreFirstTile(0) | 3 << 12);
    // A switch by keys leaves the new icon plain; by touch it is selected.
    Press(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    EXPECT_EQ(App()->args->currentEntry, 1);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 2, 10), medicine);
    // The point is (52, 130), which is tile (6, 16), inside the icon and not on its corner.
    Touch(20 + 4 * 8, 130); // the balls' icon at tiles (5, 15)
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    EXPECT_EQ(App()->args->currentEntry, 2);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 5, 15), BagDial_IconFirstTile(BAG_POCKET_BALLS, 1) | 2 << 12);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 2, 10), medicine) << "the pocket left is plain again";
}

TEST_F(BagDisplayTest, PocketSwitchesByTouchAndKeys)
{
    Put(BAG_POCKET_ITEMS, { { kPlain, 1 }, { kCheap, 1 } });
    Start(BAG_SCREEN_MODE_FIELD);
    // The current pocket's icon only plays its press: the same list stays.
    Press(SIM_BUTTON_DOWN);
    // Kept to compare after the touch: the same pointer shows that the list was not replaced.
    const ListMenu *list = App()->list;
    test::SetTouch(20, 50, 1); // the items' icon at tiles (1, 4)
    Frame();
    // The switch state is entered even for the pocket already open, so a test for this state alone
    // does not mean that the pocket changes.
    EXPECT_EQ(App()->state, BAG_APP_STATE_POCKET_SWITCH);
    test::SetTouch(0, 0, 0);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    EXPECT_EQ(App()->args->currentEntry, 0);
    EXPECT_EQ(App()->list, list) << "not rebuilt";
    EXPECT_EQ(BagApp_CurrentEntry(App())->cursorRow, 2);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 1, 4), BagDial_IconFirstTile(BAG_POCKET_ITEMS, 1) | 2 << 12);

    // The finger resting on the target holds the switch back.
    test::SetTouch(30, 95, 1); // the medicine's icon at tiles (2, 10)
    // Thirty frames are enough for the switch to finish if the finger did not hold it; the release
    // below then lets it end.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(App()->state, BAG_APP_STATE_POCKET_SWITCH) << "still held";
    test::SetTouch(0, 0, 0);
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    EXPECT_EQ(App()->args->currentEntry, 1);

    // Right during a switch to the balls goes on from the balls.
    Frame({ SIM_BUTTON_RIGHT });
    Frame();
    EXPECT_EQ(App()->state, BAG_APP_STATE_POCKET_SWITCH);
    Frame({ SIM_BUTTON_RIGHT });
    Frame();
    ASSERT_TRUE(WaitFor(BAG_APP_STATE_LIST));
    EXPECT_EQ(App()->args->currentEntry, 3);
    s16 x = 0;
    s16 y = 0;
    // The cursor is a sprite that slides, so its place is read after the list state is back. For
    // eight pockets the fourth icon is at 40, which puts the cursor at 46.
    SpriteHandle_GetPosition(App()->sprites[BAG_SPRITE_POCKET_CURSOR], &x, &y);
    EXPECT_EQ(x, BagApp_PocketStripX(8, 3) + 6) << "the pocket cursor slid onto the fourth icon";
    EXPECT_EQ(y, 97);
}

TEST_F(BagDisplayTest, TheCentreButtonActsAsAAndPlaysItsPress)
{
    Put(BAG_POCKET_ITEMS, { { kPlain, 1 } });
    Start(BAG_SCREEN_MODE_FIELD);
    // The point is tile (16, 10), inside the centre button, whose corner is at tile (13, 7).
    test::SetTouch(128, 80, 1);
    Frame();
    // The press acts in the frame of the touch, before the button's animation has run and before
    // the finger is lifted.
    EXPECT_EQ(App()->state, BAG_APP_STATE_ITEM_MENU);
    EXPECT_EQ(App()->args->resultItem, kPlain);
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 13, 7), BagDial_CentreFirstTile(2) | 3 << 12) << "pressed";
    EXPECT_TRUE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_TOUCH_EFFECT]));
    test::SetTouch(0, 0, 0);
    // The argument of BagDial_CentreFirstTile goes from 2 to 1 to 0. Frame counts run on from the
    // touch, so an extra frame added above would shift both later checks.
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 13, 7), BagDial_CentreFirstTile(1) | 3 << 12) << "raised";
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(TileAt(BAG_LAYER_DIAL_ICONS, 13, 7), BagDial_CentreFirstTile(0) | 3 << 12) << "back";
    EXPECT_FALSE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_TOUCH_EFFECT]));
}

// The moved item goes in front of the row the cursor is on. When that row lies below the start,
// taking the item out shifts the rows up, so the cursor ends one row higher than where it stood.
TEST_F(BagDisplayTest, ItemsMoveWithinTheirPocket)
{
    struct Case {
        const char *name;
        // Row 0 is the header.
        u32 startRow;              // 1 the first item
        std::vector<SimButton> keys; // after Select
        SimButton drop;
        std::vector<u16> order;
        u16 cursorRow;
    };
    const std::vector<u16> before = { kPlain, kPotion, kAntidote, kRope };
    // In "two rows down" the plain item leaves row 1, the cursor stands on the antidote at row 3,
    // and the item lands before it at row 2. Dropped on the next row it lands where it was. On the
    // close row at 5 it becomes the last item, at row 4.
    const Case cases[] = {
        { "on itself", 1, {}, SIM_BUTTON_A, before, 1 },
        { "on the next row", 1, { SIM_BUTTON_DOWN }, SIM_BUTTON_A, before, 1 },
        { "two rows down", 1, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN }, SIM_BUTTON_A, { kPotion, kPlain, kAntidote, kRope },
            2 },
        { "up to the top", 3, { SIM_BUTTON_UP, SIM_BUTTON_UP }, SIM_BUTTON_A, { kAntidote, kPlain, kPotion, kRope },
            1 },
        { "onto the close row", 2, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN }, SIM_BUTTON_A,
            { kPlain, kAntidote, kRope, kPotion }, 4 },
        { "dropped by Select", 1, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN }, SIM_BUTTON_SELECT,
            { kPotion, kAntidote, kPlain, kRope }, 3 },
        { "cancelled below the origin", 1, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN }, SIM_BUTTON_B, before, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Put(BAG_POCKET_ITEMS, { { kPlain, 1 }, { kPotion, 2 }, { kAntidote, 3 }, { kRope, 4 } });
        // The stored position puts the cursor on the case's item at once, so the keys of the case
        // belong to the move alone.
        BagCursor_SetPocketPosition(cursor_, BAG_POCKET_ITEMS, static_cast<u8>(c.startRow), 0);
        BagCursor_SetLastPocket(cursor_, BAG_POCKET_ITEMS);
        Start(BAG_SCREEN_MODE_FIELD);
        Press(SIM_BUTTON_SELECT);
        ASSERT_EQ(App()->state, BAG_APP_STATE_MOVE);
        // The two cursors change places for the length of the move; the checks after the drop
        // expect them changed back.
        EXPECT_TRUE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_MOVE_CURSOR]));
        EXPECT_FALSE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_LIST_CURSOR]));
        for (SimButton key : c.keys) {
            Press(key);
        }
        Press(c.drop);
        // B during a move returns to the list and does not close the bag. A cancel keeps the order
        // but still moves the cursor like a drop: from row 3 back to 2.
        EXPECT_EQ(App()->state, BAG_APP_STATE_LIST);
        EXPECT_EQ(Order(BAG_POCKET_ITEMS, 4), c.order);
        EXPECT_EQ(BagApp_CurrentEntry(App())->cursorRow, c.cursorRow);
        EXPECT_FALSE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_MOVE_CURSOR]));
        EXPECT_TRUE(SpriteHandle_GetDrawFlag(App()->sprites[BAG_SPRITE_LIST_CURSOR]));
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(WaitEnd());
        Finish();
    }
}

TEST_F(BagDisplayTest, NoMoveStartsOnTheCloseRowOrInSortedPocketsOrOtherModes)
{
    struct Case {
        const char *name;
        u8 mode;
        u8 pocket;
        u16 item;
        u8 row;
    };
    // One item is in the pocket, so row 2 is the close row and row 1 the item. Each case has a
    // single reason to refuse the move: the row, the pocket or the mode.
    const Case cases[] = {
        { "the close row", BAG_SCREEN_MODE_FIELD, BAG_POCKET_ITEMS, kPlain, 2 },
        { "machines", BAG_SCREEN_MODE_FIELD, BAG_POCKET_MACHINES, kFirstMachine, 1 },
        { "berries", BAG_SCREEN_MODE_FIELD, BAG_POCKET_BERRIES, 149, 1 },
        { "giving", BAG_SCREEN_MODE_GIVE, BAG_POCKET_ITEMS, kPlain, 1 },
        { "selling", BAG_SCREEN_MODE_SELL, BAG_POCKET_ITEMS, kPlain, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.pocket, { { c.item, 1 } });
        BagCursor_SetPocketPosition(cursor_, c.pocket, c.row, 0);
        BagCursor_SetLastPocket(cursor_, c.pocket);
        Start(c.mode, { c.pocket });
        // The list has a different state in the field, give and sell modes, so the current one is
        // remembered instead of named.
        const u32 listState = App()->state;
        Press(SIM_BUTTON_SELECT);
        EXPECT_EQ(App()->state, listState);
        // B ends the run from the list, which also shows that Select left nothing open.
        Press(SIM_BUTTON_B);
        ASSERT_TRUE(WaitEnd());
        Finish();
    }
}

} // namespace
