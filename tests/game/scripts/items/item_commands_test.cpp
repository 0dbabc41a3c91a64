// Items from scripts: each command's answer in its variable against a bag
// of the save, including a full pocket, the machine range and the fossil
// walk.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/process/field_map.h"
#include "game/scripts/engine/script_fixture.h"
#include "support/game_data_builder.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u32 kArchiveItems = 15;
constexpr u16 kHerb = 50;  // items pocket
constexpr u16 kKey = 440;  // key items pocket

class ItemCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // The bag calls below use HEAP_ID_FIELD, so the heap is made before any of them. If this
        // fails, SetUp stops here and the test body does not run.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x20000), 0);
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            // Items name their record by member number, so the archive needs one record more than
            // the highest number in use. If the highest were 9, members would end as 10.
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } }));
        // Every other record says items pocket. The change is made at kKey's member number, not at
        // its item number, since the archive is indexed by member.
        records[ItemTable_GetValue(kKey, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_KEY_ITEMS } });
        test::WriteGameArchive(kArchiveItems, records);
        bag_ = SaveData_GetBag(save_);
    }

    // The run ends within the call, so a test can read its variables straight afterwards without
    // stepping frames.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    Bag *bag_ = nullptr;
};

// One script carries the count along: 3 are added, taking 5 is refused and leaves 3, taking 1
// leaves 2, and adding 998 is refused whole instead of filling up to 999. Moving a command changes
// the answers after it.
TEST_F(ItemCommandsTest, GiveTakeAndTestAnswerInTheirVariables)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::AddItem).Value(kHerb).Value(3).Var(0x4000);
    b.Op(ScriptOp::CheckItem).Value(kHerb).Value(3).Var(0x4001);
    b.Op(ScriptOp::CheckItem).Value(kHerb).Value(4).Var(0x4002);
    b.Op(ScriptOp::RemoveItem).Value(kHerb).Value(5).Var(0x4003); // holds fewer: nothing
    b.Op(ScriptOp::GetItemQuantity).Value(kHerb).Var(0x4004);
    b.Op(ScriptOp::RemoveItem).Value(kHerb).Value(1).Var(0x4005);
    b.Op(ScriptOp::GetItemQuantity).Value(kHerb).Var(0x4006);
    b.Op(ScriptOp::CanAddItem).Value(kHerb).Value(1000).Var(0x4007); // past the stack limit
    b.Op(ScriptOp::AddItem).Value(kHerb).Value(998).Var(0x4008);     // 2 + 998 > 999: nothing
    b.Op(ScriptOp::GetItemQuantity).Value(kHerb).Var(0x4009);
    b.Op(ScriptOp::GetItemPocket).Value(kKey).Var(0x400A);
    b.Op(ScriptOp::End);
    RunNow(b);
    // Listed in variable order from 0x4000 to 0x400A; the loop's 11 has to follow if an entry is
    // added.
    const u16 expected[] = { 1, 1, 0, 0, 3, 1, 2, 0, 0, 2, BAG_POCKET_KEY_ITEMS };
    for (u16 i = 0; i < 11; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]) << "variable " << i;
    }
    // Reads the save's bag directly, so the result does not rest on GetItemQuantity alone.
    EXPECT_EQ(Bag_GetItemQuantity(bag_, kHerb, HEAP_ID_FIELD), 2u);
}

TEST_F(ItemCommandsTest, MachineRangeAndPriceList)
{
    struct Case {
        u16 item;
        u16 machine;
    };
    // Both edges from each side: 328 to 427 are machines, while 327 and 428 are not.
    const Case cases[] = { { 327, 0 }, { 328, 1 }, { 427, 1 }, { 428, 0 } };
    ScriptBuilder b;
    b.Script();
    for (u16 i = 0; i < 4; ++i) {
        b.Op(ScriptOp::IsMachineItem).Value(cases[i].item).Var(static_cast<u16>(0x4000 + i));
    }
    b.Op(ScriptOp::GetPriceListEntry).Value(0).Var(0x4010).Var(0x4011);
    b.Op(ScriptOp::GetPriceListEntry).Value(18).Var(0x4012).Var(0x4013);
    // Both variables start at 7, so the zeros expected for entry 19 must have been written by the
    // command.
    b.Op(ScriptOp::SetVar).Var(0x4014).U16(7).Op(ScriptOp::SetVar).Var(0x4015).U16(7);
    b.Op(ScriptOp::GetPriceListEntry).Value(19).Var(0x4014).Var(0x4015);
    b.Op(ScriptOp::End);
    RunNow(b);
    for (u16 i = 0; i < 4; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), cases[i].machine) << cases[i].item;
    }
    EXPECT_EQ(Var(0x4010), 251);
    EXPECT_EQ(Var(0x4011), 1000);
    EXPECT_EQ(Var(0x4012), 395);
    EXPECT_EQ(Var(0x4013), 20000);
    EXPECT_EQ(Var(0x4014), 0) << "an index above 18 gives 0";
    EXPECT_EQ(Var(0x4015), 0);
}

TEST_F(ItemCommandsTest, FossilsAreCountedAndFoundInRowOrder)
{
    // The bag then holds three fossils in two rows. The asserts stop the test here if either add
    // fails, as all the counts below depend on them.
    ASSERT_EQ(Bag_TryAddItem(bag_, 101, 2, HEAP_ID_FIELD), 1u); // row 1
    ASSERT_EQ(Bag_TryAddItem(bag_, 104, 1, HEAP_ID_FIELD), 1u); // row 5
    struct Case {
        u16 count;
        u16 item;
        u16 row;
    };
    // The walk adds up quantities row by row and stops once the sum reaches the count. A count of
    // 0 is met at row 0, although item 103 is not held; row 1 brings the sum to 2 and serves
    // counts 1 and 2; row 5 brings it to 3. Count 4 is never reached and gives 0 for both.
    const Case cases[] = { { 0, 103, 0 }, { 1, 101, 1 }, { 2, 101, 1 }, { 3, 104, 5 }, { 4, 0, 0 } };
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CountFossils).Var(0x4000);
    b.Op(ScriptOp::GetFossilSpecies).Var(0x4001).Value(99);
    b.Op(ScriptOp::GetFossilSpecies).Var(0x4002).Value(kHerb);
    for (u16 i = 0; i < 5; ++i) {
        // Each case has its own pair, from 0x4010 and 0x4011 up to 0x4018 and 0x4019. The 9 makes
        // the item 0 of the last case a written answer.
        b.Op(ScriptOp::SetVar).Var(static_cast<u16>(0x4010 + 2 * i)).U16(9);
        b.Op(ScriptOp::FindFossilByCount).Var(static_cast<u16>(0x4010 + 2 * i)).Var(static_cast<u16>(0x4011 + 2 * i)).Value(cases[i].count);
    }
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 3);
    EXPECT_EQ(Var(0x4001), 345);
    EXPECT_EQ(Var(0x4002), 0) << "no fossil";
    for (u16 i = 0; i < 5; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4010 + 2 * i)), cases[i].item) << "count " << cases[i].count;
        EXPECT_EQ(Var(static_cast<u16>(0x4011 + 2 * i)), cases[i].row) << "count " << cases[i].count;
    }
}

} // namespace
