// The underground bags of save block 12: the carried goods at their own
// offset, removal that closes the gap (sizes with kinds), moves that keep
// the others' order, and indices past a bag's end that change nothing.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

// A zeroed save block as raw bytes, with a typed view for the functions under test. Tests can thus
// set and read single bytes at fixed offsets beside what the functions report.
struct Block {
    std::array<u8, UNDERGROUND_BLOCK_SIZE> bytes {};
    UndergroundData *data() { return reinterpret_cast<UndergroundData *>(bytes.data()); }
};

std::vector<u32> Items(Block &block, UndergroundBag bag)
{
    std::vector<u32> items;
    for (u32 i = 0; i < Underground_CountBag(block.data(), bag); i++) {
        items.push_back(Underground_GetBagItem(block.data(), bag, i));
    }
    return items;
}

TEST(UndergroundGoods, CarriedGoodsLieAtTheirOffsetAndFillUpToForty)
{
    Block block;
    for (u32 i = 0; i < UNDERGROUND_BAG_SLOTS; i++) {
        // Ids start at 1 because 0 is the answer for a slot without an item. Slot i therefore
        // holds i + 1, and the last of the 40 slots holds 40.
        ASSERT_EQ(Underground_AddCarriedGoods(block.data(), i + 1), 1u);
    }
    EXPECT_EQ(Underground_AddCarriedGoods(block.data(), 7), 0u) << "a full bag takes nothing";
    EXPECT_EQ(block.bytes[UNDERGROUND_CARRIED_GOODS_OFFSET], 1);
    EXPECT_EQ(block.bytes[UNDERGROUND_CARRIED_GOODS_OFFSET + 39], 40);
    EXPECT_EQ(block.bytes[UNDERGROUND_TREASURES_OFFSET], 0) << "the treasures next to them are untouched";
    EXPECT_EQ(Underground_CountCarriedGoods(block.data()), 40u);
    EXPECT_EQ(Underground_GetBagItem(block.data(), UNDERGROUND_BAG_CARRIED_GOODS, 40), 0u);
}

TEST(UndergroundGoods, RemovingAndMovingKeepTheOrderAndTheSizesWithTheirKinds)
{
    Block block;
    for (u32 kind : { 1u, 2u, 3u, 4u }) {
        // The size is ten times the kind, so a size that lost its kind in a move is easy to spot.
        Underground_AddSphere(block.data(), kind, kind * 10);
    }
    // The item is taken out first and then put in at the target: 1 leaves { 2, 3, 4 } and goes in
    // at index 2, giving { 2, 3, 1, 4 }. Its size 10 must arrive at the same index.
    ASSERT_EQ(Underground_MoveBagItem(block.data(), UNDERGROUND_BAG_SPHERES, 0, 2), 1u);
    EXPECT_EQ(Items(block, UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 2, 3, 1, 4 }));
    EXPECT_EQ(Underground_GetBagItemSize(block.data(), UNDERGROUND_BAG_SPHERES, 2), 10u);
    ASSERT_EQ(Underground_MoveBagItem(block.data(), UNDERGROUND_BAG_SPHERES, 3, 0), 1u);
    EXPECT_EQ(Items(block, UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 4, 2, 3, 1 }));
    // Removes kind 2; kinds 3 and 1 move down one place with their sizes, which leaves the fourth
    // slot empty.
    ASSERT_EQ(Underground_RemoveBagItem(block.data(), UNDERGROUND_BAG_SPHERES, 1), 1u);
    EXPECT_EQ(Items(block, UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 4, 3, 1 }));
    EXPECT_EQ(Underground_GetBagItemSize(block.data(), UNDERGROUND_BAG_SPHERES, 1), 30u);
    EXPECT_EQ(block.bytes[UNDERGROUND_SPHERE_SIZES_OFFSET + 3], 0) << "the freed slot's size is cleared";
    // With three items left, 200 becomes the last index, 2, so 4 goes to the end.
    ASSERT_EQ(Underground_MoveBagItem(block.data(), UNDERGROUND_BAG_SPHERES, 0, 200), 1u) << "to is clamped";
    EXPECT_EQ(Items(block, UNDERGROUND_BAG_SPHERES), (std::vector<u32> { 3, 1, 4 }));
}

TEST(UndergroundGoods, IndicesPastABagsEndChangeNothing)
{
    struct Case {
        UndergroundBag bag;
        u32 index;
    };
    // Index 2 is the first past two traps or two treasures, and 39 is the last slot of a bag.
    // 0xFFFFFFFF would wrap to 0 if one were added to it before the range check, and 9 names no
    // bag.
    const Case cases[] = {
        { UNDERGROUND_BAG_TRAPS, 2 },
        { UNDERGROUND_BAG_TRAPS, 39 },
        { UNDERGROUND_BAG_TREASURES, 2 },
        { UNDERGROUND_BAG_CARRIED_GOODS, 40 },
        { UNDERGROUND_BAG_SPHERES, 0xFFFFFFFF },
        { static_cast<UndergroundBag>(9), 0 },
    };
    for (const Case &c : cases) {
        Block block;
        Underground_AddTrap(block.data(), 5);
        Underground_AddTrap(block.data(), 6);
        Underground_AddTreasure(block.data(), 20);
        Underground_AddTreasure(block.data(), 21);
        Underground_AddSphere(block.data(), 1, 4);
        // A stray byte behind the bag's end (a hostile save) stays out of it.
        block.bytes[UNDERGROUND_TRAPS_OFFSET + 3] = 9;
        // Taken after the stray byte is written, so the comparison also proves that the refused
        // calls leave that byte in place.
        const auto before = block.bytes;
        EXPECT_EQ(Underground_RemoveBagItem(block.data(), c.bag, c.index), 0u) << c.bag << " " << c.index;
        EXPECT_EQ(Underground_MoveBagItem(block.data(), c.bag, c.index, 0), 0u) << c.bag << " " << c.index;
        EXPECT_EQ(Underground_GetBagItem(block.data(), c.bag, c.index), 0u);
        EXPECT_EQ(block.bytes, before);
    }
}

std::vector<u32> PcGoods(Block &block)
{
    std::vector<u32> items;
    for (u32 i = 0; i < Underground_CountGoods(block.data()); i++) {
        items.push_back(Underground_GetGoods(block.data(), i));
    }
    return items;
}

std::vector<u32> Placements(Block &block)
{
    std::vector<u32> slots;
    // Placement slots count from 1, unlike the goods, which count from 0.
    for (u32 s = 1; s <= UNDERGROUND_PLACED_SLOTS; s++) {
        slots.push_back(Underground_GetPlacement(block.data(), s));
    }
    return slots;
}

TEST(UndergroundGoods, PlacementsFollowTheirGoodsThroughMovesAndRemovals)
{
    Block block;
    for (u32 id : { 10, 20, 30, 40, 50 }) {
        ASSERT_EQ(Underground_AddGoods(block.data(), id), 1u);
    }
    // The arguments are the goods index and then the slot; the answer is the id placed. Storing
    // index + 1 leaves 0 free to mean an empty slot.
    EXPECT_EQ(Underground_PlaceGoods(block.data(), 1, 1), 20u);
    EXPECT_EQ(Underground_PlaceGoods(block.data(), 3, 15), 40u);
    EXPECT_EQ(block.bytes[UNDERGROUND_PLACED_GOODS_OFFSET], 2) << "slot 1 holds index + 1";
    EXPECT_EQ(block.bytes[UNDERGROUND_PLACED_GOODS_OFFSET + 14], 4);
    EXPECT_EQ(block.bytes[UNDERGROUND_GOODS_OFFSET - 1], 4) << "slot 15 lies right before the goods";
    // Bad slots and indices past the goods change nothing.
    EXPECT_EQ(Underground_PlaceGoods(block.data(), 0, 0), 0u);
    EXPECT_EQ(Underground_PlaceGoods(block.data(), 0, 16), 0u);
    EXPECT_EQ(Underground_PlaceGoods(block.data(), 5, 2), 0u);
    EXPECT_EQ(Underground_GetPlacement(block.data(), 16), 0u);
    // A placed goods stays; removing another lowers the references past it.
    EXPECT_EQ(Underground_RemoveGoods(block.data(), 1), 0u);
    EXPECT_EQ(Underground_RemoveGoods(block.data(), 5), 0u);
    // Removing 30 at index 2 moves 40 from index 3 to 2, so slot 15 goes from 4 to 3. Slot 1 keeps
    // its 2, because goods 20 lies before the gap.
    ASSERT_EQ(Underground_RemoveGoods(block.data(), 2), 1u);
    EXPECT_EQ(PcGoods(block), (std::vector<u32> { 10, 20, 40, 50 }));
    EXPECT_EQ(Underground_GetGoods(block.data(), Underground_GetPlacement(block.data(), 15) - 1), 40u);
    EXPECT_EQ(Underground_GetGoods(block.data(), Underground_GetPlacement(block.data(), 1) - 1), 20u);
    // Moves both ways keep every reference on its goods.
    for (auto [from, to] : { std::pair<u32, u32> { 1, 3 }, { 3, 0 }, { 2, 2 }, { 0, 99 } }) {
        ASSERT_EQ(Underground_MoveGoods(block.data(), from, to), 1u);
        EXPECT_EQ(Underground_GetGoods(block.data(), Underground_GetPlacement(block.data(), 1) - 1), 20u)
            << from << "->" << to;
        EXPECT_EQ(Underground_GetGoods(block.data(), Underground_GetPlacement(block.data(), 15) - 1), 40u)
            << from << "->" << to;
    }
    // Four goods remain, so index 4 is the first past the end and nothing moves.
    EXPECT_EQ(Underground_MoveGoods(block.data(), 4, 0), 0u);
    EXPECT_EQ(Underground_IsGoodsPlaced(block.data(), Underground_GetPlacement(block.data(), 1) - 1), 1u);
    Underground_ClearPlacement(block.data(), 1);
    EXPECT_EQ(Underground_GetPlacement(block.data(), 1), 0u);
    Underground_ClearPlacedGoods(block.data());
    EXPECT_EQ(Placements(block), std::vector<u32>(15, 0));
}

TEST(UndergroundGoods, HostileReferencesPastTheGoodsAreLeftAlone)
{
    Block block;
    for (u32 id : { 10, 20, 30 }) {
        ASSERT_EQ(Underground_AddGoods(block.data(), id), 1u);
    }
    // Offsets 2 and 3 are slots 3 and 4. Slot 3 refers to index 199, where there are no goods, and
    // slot 4 to index 2, which is goods 30.
    block.bytes[UNDERGROUND_PLACED_GOODS_OFFSET + 2] = 200;
    block.bytes[UNDERGROUND_PLACED_GOODS_OFFSET + 3] = 3;
    ASSERT_EQ(Underground_MoveGoods(block.data(), 2, 0), 1u);
    EXPECT_EQ(Underground_GetPlacement(block.data(), 3), 200u) << "a reference past the goods is not renumbered";
    // Goods 30 moved from index 2 to 0, so its reference goes from 3 to 1.
    EXPECT_EQ(Underground_GetPlacement(block.data(), 4), 1u);
    // The placed check only looks for a slot holding index + 1, so 199 counts as placed although
    // no goods lie there.
    EXPECT_EQ(Underground_IsGoodsPlaced(block.data(), 199), 1u);
    EXPECT_EQ(Underground_GetGoods(block.data(), 199), 0u);
}

} // namespace
