// The compare mode through command 171: the live slot follows the cursor
// and the other keeps the creature locked into it by command 52/53 or by
// the touch button of the live slot; the page button cycles the pages
// 0, 1, 2, 0 and shows pressed while held; the box menu offers only the
// jump and cancel.
#include "storage_box_child_fixture.h"

#include <vector>

namespace {

class StorageBoxCompareTest : public test::StorageBoxChildFixture {
protected:
    void SetUp() override
    {
        StorageBoxChildFixture::SetUp();
        test::StartPxiChannel();
    }
    void TearDown() override
    {
        test::SetTouch(0, 0, 0);
        StorageBoxChildFixture::TearDown();
    }

    void Tap(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }

    u32 EntryKind(u32 slot) { return StorageBox_GetCompareEntry(Box(), slot)->kind; }
};

TEST_F(StorageBoxCompareTest, TheLiveSlotFollowsTheCursorAndTheOtherKeepsItsCreature)
{
    mode_ = STORAGE_MODE_COMPARE;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .move = 33 });
    PutBox(0, 1, { .kind = 6 });
    PutBox(0, 2, { .kind = 7, .egg = true });
    ASSERT_TRUE(StartBox());
    EXPECT_EQ(StorageBox_GetCursorArea(Box()), u32 { STORAGE_AREA_HEADER });
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(MenuItems(), (std::vector<u32> { BOX_CMD_JUMP, BOX_CMD_BOX_CANCEL }));
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());

    Step(SIM_BUTTON_DOWN);
    EXPECT_EQ(StorageBox_GetCompareSlot(Box()), 0u);
    EXPECT_EQ(EntryKind(0), 5u);
    EXPECT_EQ(StorageBox_GetCompareEntry(Box(), 0)->moves[0], 33u);
    EXPECT_EQ(StorageBox_GetCompareEntry(Box(), 0)->moves[1], 0u) << "an empty move slot";
    EXPECT_EQ(StorageBox_IsCompareEntryFilled(Box(), 1), 0u);
    ASSERT_TRUE(Choose(BOX_CMD_LOCK_COMPARE_0));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StorageBox_GetCompareSlot(Box()), 1u);
    Step(SIM_BUTTON_RIGHT);
    EXPECT_EQ(EntryKind(1), 6u) << "the live slot follows";
    EXPECT_EQ(EntryKind(0), 5u) << "the other keeps its creature";
    Step(SIM_BUTTON_RIGHT);
    EXPECT_EQ(EntryKind(1), 7u);
    EXPECT_EQ(StorageBox_GetCompareEntry(Box(), 1)->egg, 1u);

    // Only the live slot's button locks, and only over a creature.
    const struct {
        u16 x;
        u32 slotAfter;
    } taps[] = { { 10, 1 }, { 250, 0 }, { 250, 0 } };
    for (const auto &t : taps) {
        Tap(t.x, 184);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(StorageBox_GetCompareSlot(Box()), t.slotAfter) << t.x;
    }
    EXPECT_EQ(EntryKind(1), 7u);
    EXPECT_EQ(EntryKind(0), 7u) << "the newly live slot took the creature under the cursor";

    for (u32 page : { 1u, 2u, 0u, 1u }) {
        test::SetTouch(128, 178, 1);
        Frame();
        EXPECT_EQ(StorageBox_IsPageButtonPressed(Box()), 1u) << "drawn pressed while held";
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
        EXPECT_EQ(StorageBox_IsPageButtonPressed(Box()), 0u);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(StorageBox_GetComparePage(Box()), page);
    }
    ASSERT_TRUE(Leave());
}

} // namespace
