// Held items through command 171 on the walking field: the item mode's
// menu by what the hand and the creature hold, take, give and swap with
// their refusals (mail, item 112), the forms that follow an item, the bag
// run inside the box for a give, taking into the bag in the move mode,
// the store question on leaving with an item in the hand, and the item
// description.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "storage_box_child_fixture.h"
#include "support/message_bank_builder.h"

#include <algorithm>
#include <vector>

namespace {

using Items = std::vector<u32>;

class StorageBoxItemsTest : public test::StorageBoxChildFixture {};

TEST_F(StorageBoxItemsTest, TheItemMenuFollowsTheHandAndTheCreature)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 50 });
    PutBox(0, 1, { .kind = 6 });
    PutBox(0, 2, { .kind = 7, .item = 17 });
    ASSERT_TRUE(StartBox());
    const struct {
        u32 slot;
        Items menu;
        u32 message;
        u32 command; // run after the menu was checked; 51 closes it
        u16 hand;    // afterwards
    } cases[] = {
        { 1, { 46, 51 }, STORAGE_MSG_ITEM_MENU_EMPTY, 51, 0 },
        { 0, { 47, 50, 48, 51 }, STORAGE_MSG_ITEM_MENU, 47, 50 },
        { 0, { 46, 50, 48, 51 }, STORAGE_MSG_ITEM_MENU, 51, 50 },
        { 2, { 49, 50, 48, 51 }, STORAGE_MSG_ITEM_MENU, 49, 17 },
        { 1, { 46, 50, 48, 51 }, STORAGE_MSG_ITEM_MENU, 46, 0 },
    };
    for (const auto &c : cases) {
        while (StorageBox_GetCursorSlot(Box()) != c.slot) {
            Step(StorageBox_GetCursorSlot(Box()) < c.slot ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT);
        }
        ASSERT_TRUE(OpenItemMenu()) << c.slot;
        EXPECT_EQ(MenuItems(), c.menu) << c.slot;
        EXPECT_EQ(Box()->messageId, c.message);
        ASSERT_TRUE(PickInMenu(c.command));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Box()->heldItem, c.hand) << c.slot;
    }
    EXPECT_EQ(BoxValue(0, 0, CREATURE_VALUE_HELD_ITEM), 0u) << "taken";
    EXPECT_EQ(BoxValue(0, 2, CREATURE_VALUE_HELD_ITEM), 50u) << "swapped in";
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_HELD_ITEM), 17u) << "given";
    EXPECT_EQ(Box()->args->result, 1u);
    ASSERT_TRUE(Leave());
    EXPECT_EQ(page_->actions[0] & 0x3F, 3u) << "the journal has the visit";
}

TEST_F(StorageBoxItemsTest, RefusalsLeaveEveryItemWhereItWas)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = test::kMailItem });
    PutBox(0, 1, { .kind = 6, .item = test::kFormKey });
    PutBox(0, 2, { .kind = 7, .egg = true });
    PutBox(0, 3, { .kind = 8 });
    ASSERT_TRUE(StartBox());
    const struct {
        u32 slot;
        u32 command;
        u32 message;
    } cases[] = {
        { 0, BOX_CMD_TAKE_ITEM, STORAGE_MSG_ITEM_IS_MAIL },
        { 1, BOX_CMD_TAKE_ITEM, 0 },
        // Item 112 in the hand: kind 8 refuses it, and so does the mail's
        // holder on a swap (mail first).
        { 3, BOX_CMD_GIVE_ITEM, STORAGE_MSG_ITEM_REFUSED },
        { 0, BOX_CMD_SWAP_ITEMS, STORAGE_MSG_ITEM_IS_MAIL },
    };
    for (const auto &c : cases) {
        while (StorageBox_GetCursorSlot(Box()) != c.slot) {
            Step(StorageBox_GetCursorSlot(Box()) < c.slot ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT);
        }
        ASSERT_TRUE(ItemCommand(c.command)) << c.slot;
        if (c.message != 0) {
            ASSERT_TRUE(WaitMessage(c.message)) << c.slot;
            Key(SIM_BUTTON_A);
        }
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(BoxValue(0, 0, CREATURE_VALUE_HELD_ITEM), test::kMailItem);
    EXPECT_EQ(BoxValue(0, 3, CREATURE_VALUE_HELD_ITEM), 0u);
    EXPECT_EQ(Box()->heldItem, test::kFormKey) << "still in the hand";

    // An egg has no item menu.
    Step(SIM_BUTTON_RIGHT);
    Step(SIM_BUTTON_RIGHT);
    Key(SIM_BUTTON_A);
    EXPECT_TRUE(WaitMessage(STORAGE_MSG_EGG_ITEM));
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->heldItem, test::kFormKey);
}

// Item 112 puts species 487 in form 1 with its ability read again; taken
// away it is form 0. A plate on species 493 (ability 121) gives the form
// of its type and the panel reads the types again.
TEST_F(StorageBoxItemsTest, ItemsChangeTheFormsThatFollowThem)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = test::kFormKey });
    PutBox(0, 1, { .kind = STORAGE_ITEM_FORM_SPECIES });
    PutBox(0, 2, { .kind = 6, .item = test::kPlate });
    test::CreatureSketch plated { .kind = STORAGE_PLATE_SPECIES };
    PutBox(0, 3, plated);
    const u32 ability = 121;
    BoxStorage_SetCreatureValue(boxes_, 0, 3, CREATURE_VALUE_ABILITY, &ability);
    ASSERT_TRUE(StartBox());

    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    // The creature left without an item reads the box's own "nothing".
    const test::Codes nothing = test::GameChars("NOTHING");
    const String *itemName = Box()->info.itemName;
    EXPECT_TRUE(String_GetLength(itemName) == nothing.size()
        && std::equal(nothing.begin(), nothing.end(), String_GetChars(itemName)));
    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(ItemCommand(BOX_CMD_GIVE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_FORM), 1u);
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_HELD_ITEM), test::kFormKey);
    EXPECT_EQ(Box()->info.kind, STORAGE_ITEM_FORM_SPECIES);

    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_FORM), 0u) << "form 0 without the item";
    ASSERT_TRUE(ItemCommand(BOX_CMD_GIVE_ITEM));
    ASSERT_TRUE(Settle());

    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Box()->heldItem, test::kPlate);
    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(ItemCommand(BOX_CMD_GIVE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BoxValue(0, 3, CREATURE_VALUE_FORM), test::kPlateType);
    EXPECT_EQ(Box()->info.type1, BoxValue(0, 3, CREATURE_VALUE_TYPE_1));
    EXPECT_EQ(Box()->info.type2, BoxValue(0, 3, CREATURE_VALUE_TYPE_2));
    EXPECT_EQ(Box()->info.item, test::kPlate);
}

// The bag opens inside the box (the box's display and heap 10 are gone
// while it runs) and what it gives leaves it; item 112 chosen for another
// kind stays in the bag; a removal that fails gives nothing.
TEST_F(StorageBoxItemsTest, GivingFromTheBagTakesTheItemOutOfIt)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5 });
    PutBox(0, 1, { .kind = STORAGE_ITEM_FORM_SPECIES });
    Bag_TryAddItem(GetBag(), 50, 2, HEAP_ID_APPLICATION);
    Bag_TryAddItem(GetBag(), test::kFormKey, 1, HEAP_ID_APPLICATION);
    ASSERT_TRUE(StartBox());
    const struct {
        u32 slot;
        u16 item;
        bool emptyBagWhileClosing;
        u32 message; // 0: none
        u16 held;
        u32 bagAfter;
    } cases[] = {
        { 0, test::kFormKey, false, STORAGE_MSG_ITEM_REFUSED, 0, 1 },
        { 0, 50, true, 0, 0, 0 },
        { 1, test::kFormKey, false, STORAGE_MSG_ITEM_GIVEN, test::kFormKey, 0 },
    };
    for (const auto &c : cases) {
        while (StorageBox_GetCursorSlot(Box()) != c.slot) {
            Step(SIM_BUTTON_RIGHT);
        }
        ASSERT_TRUE(ItemCommand(BOX_CMD_GIVE_ITEM));
        bool sawBag = false;
        ASSERT_TRUE(RunBag(c.item, [&] {
            sawBag = Child() != nullptr && Child()->steps.main == BagScreen_ProcessTemplate.main
                && Box()->display == nullptr && !Heap_Exists(STORAGE_BOX_DISPLAY_HEAP);
            if (c.emptyBagWhileClosing) {
                Bag_TryRemoveItem(GetBag(), c.item, InBag(c.item), HEAP_ID_APPLICATION);
            }
        })) << c.item;
        EXPECT_TRUE(sawBag) << "the bag ran as the box's child";
        if (c.message != 0) {
            ASSERT_TRUE(WaitMessage(c.message)) << c.item;
            Key(SIM_BUTTON_A);
        }
        ASSERT_TRUE(Settle()) << c.item;
        EXPECT_EQ(BoxValue(0, c.slot, CREATURE_VALUE_HELD_ITEM), c.held) << c.item;
        EXPECT_EQ(InBag(c.item), c.bagAfter) << c.item;
    }
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_FORM), 1u);
    ASSERT_TRUE(Leave());
}

// Command 40 in the move mode on a creature with an item asks to take it
// into the bag: yes puts it there (message 15), a full stack keeps it on
// the creature (message 14), mail is refused (message 24).
TEST_F(StorageBoxItemsTest, TakingIntoTheBagNeedsRoomAndNoMail)
{
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 50 });
    PutBox(0, 1, { .kind = 6, .item = 17 });
    PutBox(0, 2, { .kind = 7, .item = test::kMailItem });
    Bag_TryAddItem(GetBag(), 17, 999, HEAP_ID_APPLICATION);
    ASSERT_TRUE(StartBox());
    const struct {
        u32 slot;
        bool question;
        u32 message;
        u16 itemAfter;
    } cases[] = {
        { 0, true, STORAGE_MSG_ITEM_TO_BAG_DONE, 0 },
        { 1, true, STORAGE_MSG_BAG_FULL, 17 },
        { 2, false, STORAGE_MSG_ITEM_IS_MAIL, test::kMailItem },
    };
    for (const auto &c : cases) {
        while (StorageBox_GetCursorSlot(Box()) != c.slot) {
            Step(SIM_BUTTON_RIGHT);
        }
        ASSERT_TRUE(Choose(BOX_CMD_ITEM));
        if (c.question) {
            ASSERT_TRUE(WaitMessage(STORAGE_MSG_TAKE_TO_BAG));
            Key(SIM_BUTTON_A);
        }
        ASSERT_TRUE(WaitMessage(c.message)) << c.slot;
        Key(SIM_BUTTON_A);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(BoxValue(0, c.slot, CREATURE_VALUE_HELD_ITEM), c.itemAfter) << c.slot;
    }
    EXPECT_EQ(InBag(50), 1u);
    EXPECT_EQ(InBag(17), 999u);
    ASSERT_TRUE(Leave());
}

// B with an item in the hand asks to store it: No keeps it in the hand
// and the box open; Yes puts it in the bag (message 27) and B then asks
// to continue.
TEST_F(StorageBoxItemsTest, LeavingWithAnItemInTheHandOffersTheBag)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 50 });
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    Step(SIM_BUTTON_RIGHT);

    Key(SIM_BUTTON_B);
    ASSERT_TRUE(WaitMessage(STORAGE_MSG_STORE_ITEM));
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->heldItem, 50u) << "No keeps the item in the hand";
    EXPECT_EQ(InBag(50), 0u);

    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(WaitMessage(STORAGE_MSG_STORE_ITEM));
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(WaitMessage(STORAGE_MSG_ITEM_STORED)) << Box()->messageId << " " << Box()->subStep;
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->heldItem, 0u);
    EXPECT_EQ(InBag(50), 1u);
    ASSERT_TRUE(Leave());
}

// Command 48 raises the item bar with the description; a direction
// lowers it again.
TEST_F(StorageBoxItemsTest, TheDescriptionBarRisesAndFallsAgain)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 50 });
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(ItemCommand(BOX_CMD_ITEM_INFO));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Box()->subHandler, StorageBox_SubItemInfo);
    EXPECT_EQ(Box()->display->boxList.barFramesLeft, 0u);
    EXPECT_NE(Bg_GetYOffset(Box()->display->bgConfig, 1), 0) << "the bar is up";
    Key(SIM_BUTTON_UP);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Bg_GetYOffset(Box()->display->bgConfig, 1), 0);
    EXPECT_EQ(StorageBox_GetCursorSlot(Box()), 0u) << "the key only closed the bar";
}

} // namespace

namespace {

// An item number past the item table shows no icon, on the creature or in
// the hand, and is still taken and given like any other.
TEST_F(StorageBoxItemsTest, AnItemPastTheTableShowsNoIcon)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 600 });
    PutBox(0, 1, { .kind = 6, .item = 50 });
    ASSERT_TRUE(StartBox());
    const BoxItemIcons &icons = Box()->display->itemIcons;
    ASSERT_EQ(icons.active, 1u);
    auto drawn = [&](u32 state) {
        for (u32 i = 0; i < BOX_ITEM_ICON_SLOTS; i++) {
            if (icons.states[i] == state && icons.sprites[i] != nullptr) {
                return Sprite_GetDrawFlag(icons.sprites[i]) != 0;
            }
        }
        return false;
    };
    EXPECT_FALSE(drawn(BOX_ITEM_ON_CREATURE));
    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->heldItem, 600u);
    EXPECT_FALSE(drawn(BOX_ITEM_IN_HAND));
    Step(SIM_BUTTON_RIGHT);
    EXPECT_TRUE(drawn(BOX_ITEM_ON_CREATURE)) << "item 50 has its icon";
    ASSERT_TRUE(ItemCommand(BOX_CMD_SWAP_ITEMS));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BoxValue(0, 1, CREATURE_VALUE_HELD_ITEM), 600u);
    EXPECT_EQ(Box()->heldItem, 50u);
    EXPECT_TRUE(drawn(BOX_ITEM_IN_HAND));
}

} // namespace

namespace {

s32 IconMode(const StorageBoxApp *app, u32 slot)
{
    const BoxIcon *icon = BoxTray_GetIcon(app->display, app->display->tray.half, slot);
    return icon != nullptr && icon->sprite != nullptr ? icon->sprite->objMode : -1;
}

// The item mode dims the icons of creatures without an item, and an icon
// follows its creature's item as it is taken and given.
TEST_F(StorageBoxItemsTest, TheItemModeDimsTheCreaturesWithoutAnItem)
{
    mode_ = STORAGE_MODE_ITEMS;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .item = 50 });
    PutBox(0, 1, { .kind = 6 });
    ASSERT_TRUE(StartBox());
    EXPECT_EQ(IconMode(Box(), 0), 0);
    EXPECT_EQ(IconMode(Box(), 1), 1);
    ASSERT_TRUE(ItemCommand(BOX_CMD_TAKE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(IconMode(Box(), 0), 1) << "the item left the creature";
    Step(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(ItemCommand(BOX_CMD_GIVE_ITEM));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(IconMode(Box(), 1), 0) << "the item reached the creature";
    ASSERT_TRUE(Leave());
}

} // namespace
