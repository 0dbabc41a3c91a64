// The box command menu: cursor wrap by size, the item limit and the lists
// the builders make from the launch mode, the hand and the extra wallpapers.
#include "game/storage/box_menu.h"

#include "game/data/storage/box_storage.h"
#include "game/system/input/input.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies only the first count entries, so a comparison checks order and length together and
// ignores anything past the count.
std::vector<u32> Items(const BoxMenu &menu)
{
    return { menu.items, menu.items + menu.count };
}

// The ids go through BoxMenu_AddItem, so the item limit applies here too. The cursor is set as
// given, without a check against the count.
BoxMenu MenuOf(std::initializer_list<u32> ids, u8 cursor)
{
    BoxMenu menu {};
    for (u32 id : ids) {
        BoxMenu_AddItem(&menu, id);
    }
    menu.cursor = cursor;
    return menu;
}

TEST(BoxMenuTest, KeysMoveWrapOrChooseByMenuSize)
{
    struct Case {
        std::initializer_list<u32> items;
        u8 cursor;
        u32 keys;
        s32 result;
        u8 cursorAfter;
    };
    // A returns the id under the cursor, not its index: cursor 1 on { 54, 55 } gives 55. When
    // nothing is chosen the result is one of the BOX_MENU codes.
    const Case cases[] = {
        { { 54, 55 }, 0, INPUT_KEY_UP, BOX_MENU_NOTHING, 0 },  // two items never wrap
        { { 54, 55 }, 1, INPUT_KEY_DOWN, BOX_MENU_NOTHING, 1 },
        { { 54, 55 }, 0, INPUT_KEY_DOWN, BOX_MENU_MOVED, 1 },
        { { 54, 55 }, 1, INPUT_KEY_A, 55, 1 },
        { { 54, 55 }, 0, INPUT_KEY_B, BOX_MENU_CANCELLED, 0 },
        { { 0, 1, 3 }, 0, INPUT_KEY_UP, BOX_MENU_MOVED, 2 }, // three wrap both ways
        { { 0, 1, 3 }, 2, INPUT_KEY_DOWN, BOX_MENU_MOVED, 0 },
        { { 0, 1, 3 }, 1, INPUT_KEY_UP | INPUT_KEY_A, BOX_MENU_MOVED, 0 }, // Up wins over A
        { { 0, 1, 3 }, 1, INPUT_KEY_UP | INPUT_KEY_B, BOX_MENU_MOVED, 0 },
        { { 54, 55 }, 0, INPUT_KEY_UP | INPUT_KEY_A, 54, 0 }, // no move: A is read
        { { 0, 1, 3 }, 1, 0, BOX_MENU_NOTHING, 1 },
    };
    for (const Case &c : cases) {
        BoxMenu menu = MenuOf(c.items, c.cursor);
        SCOPED_TRACE(testing::Message() << "count " << c.items.size() << " cursor " << int(c.cursor) << " keys "
                                        << c.keys);
        EXPECT_EQ(BoxMenu_HandleInput(&menu, c.keys), c.result);
        EXPECT_EQ(menu.cursor, c.cursorAfter);
    }
}

TEST(BoxMenuTest, ANinthItemLeavesTheMenuUnchanged)
{
    BoxMenu menu {};
    // Ids 10 to 17 fill the menu with eight items, so 99 must be dropped without overwriting an
    // earlier entry.
    for (u32 id = 10; id < 18; id++) {
        BoxMenu_AddItem(&menu, id);
    }
    BoxMenu_AddItem(&menu, 99);
    EXPECT_EQ(Items(menu), (std::vector<u32> { 10, 11, 12, 13, 14, 15, 16, 17 }));
    BoxMenu empty {};
    EXPECT_EQ(BoxMenu_HandleInput(&empty, INPUT_KEY_A), BOX_MENU_NOTHING) << "an empty menu chooses nothing";
}

TEST(BoxMenuTest, WallpaperCategoriesFollowTheUnlockedExtras)
{
    auto storage = std::make_unique<BoxStorage>();
    BoxStorage_InitEmpty(storage.get());
    BoxMenuContext context {};
    context.boxStorage = storage.get();
    struct Case {
        std::vector<u32> unlocked;
        std::vector<u32> categories;
        std::vector<u32> first;
        std::vector<u32> second;
    };
    // Extra n is listed as id 26 + n in rising order, four to a category: extras 0, 2, 3 and 5
    // fill category 8 with 26, 28, 29 and 31, and extra 6 goes on to category 9 as 32. An extra
    // category with nothing to list is left out.
    const Case cases[] = {
        { {}, { 4, 5, 6, 7 }, {}, {} },
        { { 1, 4, 6, 7 }, { 4, 5, 6, 7, 8 }, { 27, 30, 32, 33 }, {} },
        { { 0, 2, 3, 5, 6 }, { 4, 5, 6, 7, 8, 9 }, { 26, 28, 29, 31 }, { 32 } },
    };
    for (const Case &c : cases) {
        // Clears the extras of the case before. Otherwise 1, 4 and 7 would still be unlocked in
        // the third case and shift its lists.
        BoxStorage_InitEmpty(storage.get());
        for (u32 extra : c.unlocked) {
            BoxStorage_UnlockWallpaper(storage.get(), extra);
        }
        BoxMenu menu {};
        // The last argument picks the category the cursor starts on: 6 comes after 4 and 5, hence
        // cursor 2. The same menu is then refilled twice, so the old items must be replaced, not
        // added to.
        BoxMenu_SetWallpaperCategories(&menu, &context, 6);
        EXPECT_EQ(Items(menu), c.categories);
        EXPECT_EQ(menu.cursor, 2);
        BoxMenu_SetWallpapers(&menu, &context, 8);
        EXPECT_EQ(Items(menu), c.first);
        BoxMenu_SetWallpapers(&menu, &context, 9);
        EXPECT_EQ(Items(menu), c.second);
    }
    BoxMenu menu {};
    // Category 7 gives the same kind of full list although the storage still holds the extras of
    // the last case.
    BoxMenu_SetWallpapers(&menu, &context, 7);
    EXPECT_EQ(Items(menu), (std::vector<u32> { 22, 23, 24, 25 }));
    test::AssertCounter asserts;
    BoxMenu_SetWallpaperCategories(&menu, &context, 12);
    EXPECT_EQ(menu.cursor, 0) << "an unknown category leaves the cursor on the first";
}

TEST(BoxMenuTest, CreatureAndItemCommandsDependOnModeHandAndCursor)
{
    struct Case {
        u32 mode;
        u32 area;
        u32 hand;
        bool onCreature;
        bool egg;
        std::vector<u32> items;
    };
    // In mode 2 the first id depends on the hand and the cursor: hand 1 on a creature gives 34,
    // hand 2 gives 36 on a creature and 35 off one. Area 0 then has 40 and 38 after 37, while area
    // 1 has 39.
    const Case cases[] = {
        { 0, 1, 1, true, false, { 39, 37, 41, 42, 43 } },
        { 1, 0, 1, true, false, { 38, 37, 41, 42, 43 } },
        { 2, 0, 1, true, false, { 34, 37, 40, 38, 41, 42, 43 } },
        { 2, 1, 2, true, true, { 36, 37, 39, 41, 42, 43 } },
        { 2, 0, 2, false, false, { 35, 37, 40, 38, 41, 42, 43 } },
        { 4, 1, 1, true, false, { 52, 39, 41, 43 } },
    };
    for (const Case &c : cases) {
        BoxMenuContext context {};
        context.mode = c.mode;
        context.cursorArea = c.area;
        context.handState = c.hand;
        context.cursorOnCreature = c.onCreature;
        context.creatureIsEgg = c.egg;
        BoxMenu menu {};
        BoxMenu_SetCreatureCommands(&menu, &context);
        EXPECT_EQ(Items(menu), c.items) << "mode " << c.mode << " hand " << c.hand;
    }
    // Zero counts as no item. Both items present puts 49 first, the creature's alone 47, and the
    // other two rows start with 46. Ids 50 and 48 need at least one item, so the last row keeps
    // only 46 and 51.
    const struct {
        u32 held;
        u32 creature;
        std::vector<u32> items;
    } itemCases[] = {
        { 5, 7, { 49, 50, 48, 51 } },
        { 5, 0, { 46, 50, 48, 51 } },
        { 0, 7, { 47, 50, 48, 51 } },
        { 0, 0, { 46, 51 } },
    };
    for (const auto &c : itemCases) {
        BoxMenuContext context {};
        context.heldItem = c.held;
        context.creatureItem = c.creature;
        BoxMenu menu {};
        BoxMenu_SetItemCommands(&menu, &context);
        EXPECT_EQ(Items(menu), c.items);
    }
}

} // namespace
