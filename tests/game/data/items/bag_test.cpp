/*
 * Exercises the bag from its memory layout up to the records the bag screen starts with. The
 * fixture writes an item archive that gives the chosen items their pockets, because adding and
 * removing look up an item's pocket there, and then starts with an empty bag. Tests go through the
 * bag functions or write slots directly where they need a state such as a full pocket or a gap.
 * The last tests work on bare slot arrays and on the cursor and screen records.
 */
#include "game/data/items/bag.h"

#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchiveItems = 15;

// Items of each pocket used below.
constexpr u32 kPotion = 17;     // medicine
constexpr u32 kBall = 4;        // balls
constexpr u32 kHerb = 50;       // items
// The three machines and two berries are numbered so that arrival order differs from sorted order
// in the table test.
constexpr u32 kMachineA = 330;  // machines
constexpr u32 kMachineB = 340;
constexpr u32 kMachineC = 335;
constexpr u32 kBerryA = 160;    // berries
constexpr u32 kBerryB = 150;
constexpr u32 kKey = 440;       // key items

struct BagTest : testing::Test {
    test::TempDir dir;
    std::unique_ptr<Bag> bag = std::make_unique<Bag>();

    void SetUp() override
    {
        // The heaps are reset and the archive is written before a test can ask for an item's
        // pocket.
        test::ResetGameHeaps();
        std::map<u32, u32> pockets = { { kPotion, BAG_POCKET_MEDICINE }, { kBall, BAG_POCKET_BALLS }, { kHerb, BAG_POCKET_ITEMS },
            { kMachineA, BAG_POCKET_MACHINES }, { kMachineB, BAG_POCKET_MACHINES }, { kMachineC, BAG_POCKET_MACHINES },
            { kBerryA, BAG_POCKET_BERRIES }, { kBerryB, BAG_POCKET_BERRIES }, { kKey, BAG_POCKET_KEY_ITEMS } };
        // Members for every item; each listed item's own member names its pocket.
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            // Item numbers are not used as archive members directly; the table maps them. The
            // archive therefore needs the highest mapped member plus one.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        // Members that no listed item claims keep a default record, so a lookup of another item
        // still finds a member.
        std::vector<test::Bytes> records(members, test::ItemRecord({}));
        for (auto [item, pocket] : pockets) {
            records[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET, static_cast<s32>(pocket) } });
        }
        test::WriteGameArchive(kArchiveItems, records);
        Bag_Init(bag.get());
    }

    std::vector<std::pair<u32, u32>> Pocket(u32 pocket) const
    {
        std::vector<std::pair<u32, u32>> slots;
        const BagSlot *first = Bag_GetPocket(bag.get(), pocket);
        for (u32 i = 0; i < BagPocket_GetSize(pocket); i++) {
            // Skips a slot only if both fields are 0, so a half-cleared slot shows up as a
            // mismatch. Gaps between stacks are not visible in the result.
            if (first[i].item != 0 || first[i].quantity != 0) {
                slots.push_back({ first[i].item, first[i].quantity });
            }
        }
        return slots;
    }
};

TEST_F(BagTest, PocketSizesAndPlacesInTheBlock)
{
    struct Place {
        u32 pocket;
        u32 first;
        u32 size;
    };
    // The pockets lie back to back, though not in pocket order: pocket 0 fills slots 0 to 164,
    // pocket 7 starts at 165, pocket 3 at 215, and pocket 6 ends at 475. A changed size shifts the
    // pockets placed after it.
    const Place places[] = { { 0, 0, 165 }, { 1, 327, 40 }, { 2, 431, 15 }, { 3, 215, 100 }, { 4, 367, 64 },
        { 5, 315, 12 }, { 6, 446, 30 }, { 7, 165, 50 } };
    u32 total = 0;
    for (const Place &p : places) {
        EXPECT_EQ(Bag_GetPocket(bag.get(), p.pocket), &bag->slots[p.first]) << p.pocket;
        EXPECT_EQ(BagPocket_GetSize(p.pocket), p.size) << p.pocket;
        EXPECT_EQ(Bag_GetPocketSlot(bag.get(), p.pocket, p.size - 1), &bag->slots[p.first + p.size - 1]) << p.pocket;
        // The index one past the pocket must give null, even though another pocket's slot may lie
        // there in the block.
        EXPECT_EQ(Bag_GetPocketSlot(bag.get(), p.pocket, p.size), nullptr) << p.pocket;
        total += p.size;
    }
    // The sizes add up to 476 slots of 4 bytes, which is 1904, and the last 4 bytes begin with the
    // registered item. This pins the byte layout of the bag.
    EXPECT_EQ(total * 4 + 4, sizeof(Bag));
    EXPECT_EQ(reinterpret_cast<u8 *>(&bag->registeredItem) - reinterpret_cast<u8 *>(bag.get()), 1904);
    EXPECT_EQ(Bag_GetPocket(bag.get(), 8), nullptr);
    EXPECT_EQ(Bag_GetPocketSlot(bag.get(), 8, 0), nullptr);
}

TEST_F(BagTest, AddingAndRemovingAsATable)
{
    struct Step {
        bool add;
        u32 item;
        u32 quantity;
        // The result expected from both the question and the action: 1 if the whole quantity fits
        // or is held, 0 if nothing changes.
        u32 result;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        u32 pocket;
        std::vector<std::pair<u32, u32>> slots;
    };
    // Quantities are taken whole or not at all: 1000 at once leaves the pocket empty instead of
    // filling it to 999, and removing 6 of 5 keeps the 5. Machines have their own top of 99, and a
    // quantity of 0 is refused.
    const Case cases[] = {
        { "a stack to 999", { { true, kPotion, 998, 1 }, { true, kPotion, 1, 1 }, { true, kPotion, 1, 0 } }, BAG_POCKET_MEDICINE, { { kPotion, 999 } } },
        { "more than a stack at once", { { true, kPotion, 1000, 0 } }, BAG_POCKET_MEDICINE, {} },
        { "machines stop at 99", { { true, kMachineA, 99, 1 }, { true, kMachineA, 1, 0 }, { true, kMachineB, 100, 0 } }, BAG_POCKET_MACHINES, { { kMachineA, 99 } } },
        { "machines sorted", { { true, kMachineB, 1, 1 }, { true, kMachineA, 2, 1 }, { true, kMachineC, 3, 1 } }, BAG_POCKET_MACHINES, { { kMachineA, 2 }, { kMachineC, 3 }, { kMachineB, 1 } } },
        { "berries sorted", { { true, kBerryA, 5, 1 }, { true, kBerryB, 6, 1 } }, BAG_POCKET_BERRIES, { { kBerryB, 6 }, { kBerryA, 5 } } },
        { "others in order of arrival", { { true, kKey, 1, 1 } }, BAG_POCKET_KEY_ITEMS, { { kKey, 1 } } },
        { "remove part", { { true, kBall, 5, 1 }, { false, kBall, 2, 1 } }, BAG_POCKET_BALLS, { { kBall, 3 } } },
        { "remove more than held", { { true, kBall, 5, 1 }, { false, kBall, 6, 0 } }, BAG_POCKET_BALLS, { { kBall, 5 } } },
        { "remove what is absent", { { false, kHerb, 1, 0 } }, BAG_POCKET_ITEMS, {} },
        { "item 0 and unknown items", { { true, 0, 1, 0 }, { true, ITEM_COUNT, 1, 0 }, { true, 0xFFFF, 1, 0 }, { false, 0, 0, 0 } }, BAG_POCKET_ITEMS, {} },
        { "nothing added", { { true, kHerb, 0, 0 } }, BAG_POCKET_ITEMS, {} },
    };
    for (const Case &c : cases) {
        Bag_Init(bag.get());
        for (const Step &s : c.steps) {
            if (s.add) {
                // The question comes before the action because the action changes the answer: once
                // 998 are in, another 998 would no longer fit.
                EXPECT_EQ(Bag_CanAddItem(bag.get(), s.item, s.quantity, kHeap), s.result) << c.name;
                EXPECT_EQ(Bag_TryAddItem(bag.get(), s.item, s.quantity, kHeap), s.result) << c.name;
            } else {
                EXPECT_EQ(Bag_CanRemoveItem(bag.get(), s.item, s.quantity, kHeap), s.result) << c.name;
                EXPECT_EQ(Bag_TryRemoveItem(bag.get(), s.item, s.quantity, kHeap), s.result) << c.name;
            }
        }
        EXPECT_EQ(Pocket(c.pocket), c.slots) << c.name;
        EXPECT_EQ(Bag_IsPocketNonEmpty(bag.get(), c.pocket), c.slots.empty() ? 0u : 1u) << c.name;
    }
}

TEST_F(BagTest, AFullPocketTakesNoNewStackAndAnEmptiedSlotClosesUp)
{
    // Fills the 15 ball slots directly with items 100 to 114, which bypasses the pocket lookup;
    // only the number of taken slots matters here.
    for (u32 i = 0; i < 15; i++) {
        Bag_GetPocket(bag.get(), BAG_POCKET_BALLS)[i] = { static_cast<u16>(100 + i), 1 };
    }
    EXPECT_EQ(Bag_CanAddItem(bag.get(), kBall, 1, kHeap), 0u);
    EXPECT_EQ(Bag_TryAddItem(bag.get(), kBall, 1, kHeap), 0u);
    BagSlot *balls = Bag_GetPocket(bag.get(), BAG_POCKET_BALLS);
    // Replaces item 103. Removing both balls empties slot 3, so 104 to 114 each move up one and
    // slot 14 becomes free for the next stack.
    balls[3] = { static_cast<u16>(kBall), 2 };
    EXPECT_EQ(Bag_GetItemQuantity(bag.get(), kBall, kHeap), 2u);
    EXPECT_EQ(Bag_TryRemoveItem(bag.get(), kBall, 2, kHeap), 1u);
    EXPECT_EQ(balls[3].item, 104u) << "the later slots moved up";
    EXPECT_EQ(balls[13].item, 114u);
    EXPECT_EQ(balls[14].item, 0u);
    EXPECT_EQ(balls[14].quantity, 0u);
    EXPECT_EQ(Bag_TryAddItem(bag.get(), kBall, 7, kHeap), 1u);
    EXPECT_EQ(balls[14].item, kBall) << "the first free slot";

    // A gap left by hand: the new stack fills it.
    Bag_Init(bag.get());
    BagSlot *items = Bag_GetPocket(bag.get(), BAG_POCKET_ITEMS);
    items[0] = { 1, 1 };
    items[2] = { 2, 1 };
    EXPECT_EQ(Bag_TryAddItem(bag.get(), kHerb, 1, kHeap), 1u);
    EXPECT_EQ(items[1].item, kHerb);

    // The bag was cleared above and holds no key item, so the registered number is stored without
    // a check that the item is held.
    Bag_SetRegisteredItem(bag.get(), kKey);
    EXPECT_EQ(Bag_GetRegisteredItem(bag.get()), kKey);
}

TEST_F(BagTest, MovingAndRemovingInAPocket)
{
    struct Move {
        u32 from;
        u32 to;
        std::vector<u16> after;
    };
    // The target is a place between slots, counted before the moved slot is taken out. Moving 0 to
    // 3 puts item 1 in front of item 4, at index 2, and 5 means behind the last of five.
    for (const Move &m : { Move { 0, 3, { 2, 3, 1, 4, 5 } }, Move { 4, 1, { 1, 5, 2, 3, 4 } }, Move { 2, 2, { 1, 2, 3, 4, 5 } },
             Move { 0, 5, { 2, 3, 4, 5, 1 } }, Move { 1, 0, { 2, 1, 3, 4, 5 } } }) {
        // The empty sixth slot keeps index 5 inside the array.
        BagSlot slots[6] = { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 0, 0 } };
        BagPocket_MoveSlot(slots, m.from, m.to);
        std::vector<u16> items;
        for (u32 i = 0; i < 5; i++) {
            items.push_back(slots[i].item);
        }
        EXPECT_EQ(items, m.after) << m.from << " -> " << m.to;
    }

    // Item 2 appears twice and item 9 lies beyond the count of 4 passed below, to show which slots
    // the helpers look at.
    BagSlot slots[5] = { { 1, 4 }, { 2, 1 }, { 2, 9 }, { 3, 1 }, { 9, 9 } };
    EXPECT_EQ(BagPocket_GetItemQuantity(slots, 4, 2), 1u) << "the first slot with the item";
    EXPECT_EQ(BagPocket_GetItemQuantity(slots, 4, 9), 0u) << "past the count";
    // Refused although the two stacks hold 10 together: only the first matching slot, with 1, is
    // considered. Taking that 1 then closes the gap within the four counted slots.
    EXPECT_EQ(BagPocket_RemoveItem(slots, 4, 2, 2, kHeap), 0u);
    EXPECT_EQ(BagPocket_RemoveItem(slots, 4, 2, 1, kHeap), 1u);
    EXPECT_EQ(slots[1].item, 2u);
    EXPECT_EQ(slots[1].quantity, 9u);
    EXPECT_EQ(slots[2].item, 3u);
    EXPECT_EQ(slots[3].item, 0u);
    EXPECT_EQ(slots[4].item, 9u) << "past the count is left alone";
}

TEST_F(BagTest, PositionMemoryAndTheLaunchRecord)
{
    BagCursor *cursor = BagCursor_New(kHeap);
    ASSERT_NE(cursor, nullptr);
    BagCursor_SetPocketPosition(cursor, 4, 3, 7);
    u8 row = 0, scroll = 0;
    BagCursor_GetPocketPosition(cursor, 4, &row, &scroll);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(scroll, 7);
    EXPECT_EQ(cursor->cursorRow[4], 3);
    EXPECT_EQ(cursor->scroll[4], 7);
    {
        // The inner block limits the counter to the one call that must assert.
        test::AssertCounter asserts;
        BagCursor_SetPocketPosition(cursor, 8, 1, 1);
        EXPECT_EQ(asserts.count(), 1);
    }
    BagCursor_GetPocketPosition(cursor, 8, &row, &scroll);
    // Row still held 3 from the earlier read, so 0 shows that an invalid pocket writes a value
    // rather than leaving the output alone.
    EXPECT_EQ(row, 0);
    BagCursor_SetLastPocket(cursor, 5);
    EXPECT_EQ(BagCursor_GetLastPocket(cursor), 5u);
    BagCursor_SetBattlePocketPosition(cursor, 2, 4, 1);
    BagCursor_SetLastUsedItem(cursor, kPotion, 1);
    BagCursor_ResetBattle(cursor);
    // Starting at 9 proves that the zeros read back were written by the call.
    u8 slot = 9, page = 9;
    BagCursor_GetBattlePocketPosition(cursor, 2, &slot, &page);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(BagCursor_GetLastUsedItem(cursor), 0u);
    BagCursor_GetPocketPosition(cursor, 4, &row, &scroll);
    EXPECT_EQ(row, 3) << "the field bag's positions stay";

    // The 9 is no pocket and is skipped without leaving a hole, so items land in entry 1. The key
    // items behind the end mark are not reached.
    const u8 list[] = { BAG_POCKET_BERRIES, 9, BAG_POCKET_ITEMS, BAG_POCKET_LIST_END, BAG_POCKET_KEY_ITEMS };
    BagScreenArgs *args = BagScreenArgs_NewWithPockets(bag.get(), list, kHeap);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->pockets[0].slots, Bag_GetPocket(bag.get(), BAG_POCKET_BERRIES));
    EXPECT_EQ(args->pockets[0].pocket, BAG_POCKET_BERRIES);
    EXPECT_EQ(args->pockets[1].slots, Bag_GetPocket(bag.get(), BAG_POCKET_ITEMS));
    EXPECT_EQ(args->pockets[2].slots, nullptr) << "the list ended";
    args->resultItem = 44;
    // Starting the record again clears the earlier result of 44. It keeps the cursor's own
    // address, so the cursor has to outlive the record, and each is freed separately.
    BagScreenArgs_Init(args, nullptr, 2, cursor);
    EXPECT_EQ(BagScreenArgs_GetSelectedItem(args), 0u);
    EXPECT_EQ(args->mode, 2);
    EXPECT_EQ(args->positions, cursor);
    Heap_Free(args);
    Heap_Free(cursor);
}

} // namespace
