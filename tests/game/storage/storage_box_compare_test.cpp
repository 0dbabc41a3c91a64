// The compare mode through command 171: the live slot follows the cursor
// and the other keeps the creature locked into it by command 52/53 or by
// the touch button of the live slot; the page button cycles the pages
// 0, 1, 2, 0 and shows pressed while held; the box menu offers only the
// jump and cancel.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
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

namespace {

// A condition of 0 puts its marker at the centre end of its line, 256 at
// the outer end and 128 half-way (20.12; the truncated step leaves it
// within a twentieth of a pixel).
TEST(ComparePanelChartTest, MarkersLieAlongTheirLines)
{
    const struct {
        u32 condition;
        u32 value;
        double x;
        double y;
    } cases[] = { { 0, 0, 128.0, 95.4 }, { 0, 256, 128.0, 54.0 }, { 0, 128, 128.0, 74.7 }, { 1, 256, 172.0, 86.0 },
        { 2, 128, 142.85, 119.8 }, { 3, 256, 100.0, 136.0 }, { 4, 0, 123.6, 98.6 } };
    for (const auto &c : cases) {
        s32 x = 0;
        s32 y = 0;
        ComparePanel_GetMarkerPoint(c.condition, c.value, &x, &y);
        EXPECT_NEAR(x / 4096.0, c.x, 0.05) << c.condition << " " << c.value;
        EXPECT_NEAR(y / 4096.0, c.y, 0.05) << c.condition << " " << c.value;
    }
}

// The panel follows the page: statistics windows on page 0, markers on
// page 1 (none for an egg), move windows on page 2; page 2 to 0 removes
// the move windows before the statistics ones come.
// The top screen's outer columns come from the live side's frame: side 0's
// at the start, side 1's once a creature is locked into side 0.
TEST_F(StorageBoxCompareTest, TheTopFrameFollowsTheLiveSide)
{
    mode_ = STORAGE_MODE_COMPARE;
    OpenMap();
    PutBox(0, 0, { .kind = 5 });
    ASSERT_TRUE(StartBox());
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Box()->display->bgConfig, 2));
    ASSERT_NE(map, nullptr);
    const auto expectFrame = [map](u16 left, u16 right, const char *when) {
        for (u32 row : { 0u, 23u }) {
            EXPECT_EQ(map[row * 32 + 0], left) << when << " row " << row;
            EXPECT_EQ(map[row * 32 + 5], left) << when << " row " << row;
            EXPECT_EQ(map[row * 32 + 26], right) << when << " row " << row;
            EXPECT_EQ(map[row * 32 + 31], right) << when << " row " << row;
            EXPECT_EQ(map[row * 32 + 6], 0) << when << " the middle stays the tray's";
        }
    };
    expectFrame(0x0001, 0x2001, "side 0 live");
    Step(SIM_BUTTON_DOWN);
    ASSERT_TRUE(Choose(BOX_CMD_LOCK_COMPARE_0));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(StorageBox_GetCompareSlot(Box()), 1u);
    expectFrame(0x2001, 0x0001, "side 1 live");
    ASSERT_TRUE(Leave());
}

TEST_F(StorageBoxCompareTest, ThePagesShowTheirWindowsAndMarkers)
{
    mode_ = STORAGE_MODE_COMPARE;
    OpenMap();
    PutBox(0, 0, { .kind = 5, .move = 33 });
    PutBox(0, 1, { .kind = 7, .egg = true });
    for (u32 k = 0; k < 5; k++) {
        const u32 value = 60 * k;
        BoxStorage_SetCreatureValue(boxes_, 0, 0, CREATURE_VALUE_CONTEST_FIRST + k, &value);
    }
    ASSERT_TRUE(StartBox());
    Step(SIM_BUTTON_DOWN);
    ComparePanel &panel = Box()->display->compare;
    EXPECT_EQ(panel.added[3], 1);
    EXPECT_EQ(panel.added[4], 1);
    EXPECT_EQ(panel.added[5], 0);
    ASSERT_TRUE(Choose(BOX_CMD_LOCK_COMPARE_0));
    ASSERT_TRUE(Settle());
    Step(SIM_BUTTON_RIGHT);
    Tap(128, 178);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(StorageBox_GetComparePage(Box()), 1u);
    EXPECT_EQ(panel.added[3], 0);
    for (u32 k = 0; k < 5; k++) {
        ASSERT_NE(panel.sprites[5 + k], nullptr);
        EXPECT_EQ(Sprite_GetDrawFlag(panel.sprites[5 + k]), 1) << "side 0 holds the locked creature";
        EXPECT_EQ(Sprite_GetDrawFlag(panel.sprites[10 + k]), 0) << "an egg has no markers";
        s32 x = 0;
        s32 y = 0;
        ComparePanel_GetMarkerPoint(k, 60 * k, &x, &y);
        EXPECT_EQ(panel.markerX[0][k], x);
        EXPECT_EQ(panel.markerY[0][k], y);
    }
    Tap(128, 178);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panel.added[5], 1);
    EXPECT_EQ(panel.added[6], 1);
    // Page 2 to 0: the first poll has the move windows gone and no
    // statistics window yet.
    test::SetTouch(128, 178, 1);
    Frame();
    test::SetTouch(0, 0, 0);
    bool sawGap = false;
    for (int i = 0; i < 20 && StorageBox_GetComparePage(Box()) == 0 && panel.added[3] == 0; i++) {
        sawGap = sawGap || (panel.added[5] == 0 && panel.added[3] == 0);
        Frame();
    }
    EXPECT_TRUE(sawGap);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panel.added[3], 1);
    EXPECT_EQ(panel.added[5], 0);
    ASSERT_TRUE(Leave());
}

} // namespace
