// The lower screen's touch buttons: a touch that begins inside a circle is
// taken as that button's press and opens its dial, one outside is
// nothing; B closes the dial and the hand stays where it is; the compare
// mode has its page button too.
#include "storage_box_fixture.h"

#include "support/pxi_channel.h"

namespace {

using test::StorageBoxFixture;

class StorageBoxTouchTest : public StorageBoxFixture {
protected:
    void SetUp() override
    {
        StorageBoxFixture::SetUp();
        // The touch panel answers through the inter-processor channel.
        test::StartPxiChannel();
        Input_Init();
    }

    void TearDown() override
    {
        test::SetTouch(0, 0, 0);
        StorageBoxFixture::TearDown();
    }

    // The pen down at (x, y) for a frame; the button the box took.
    int Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        const int button = App()->touchedButton;
        test::SetTouch(0, 0, 0);
        Frame();
        return button;
    }
};

TEST_F(StorageBoxTouchTest, ATouchInsideACircleIsItsButton)
{
    Open(2);
    ASSERT_TRUE(Settle());
    const struct {
        u16 x, y;
        int button;
    } cases[] = {
        { 10, 184, STORAGE_TOUCH_BOX_DIAL },
        { 30, 170, STORAGE_TOUCH_BOX_DIAL },
        { 250, 184, STORAGE_TOUCH_MARKING_DIAL },
        { 128, 100, -1 },
        { 128, 178, -1 }, // the page button is the compare mode's
        { 60, 184, -1 },  // past the box dial's rim
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Touch(c.x, c.y), c.button) << c.x << "," << c.y;
        const StorageBoxHandler dial = c.button == STORAGE_TOUCH_BOX_DIAL ? StorageBox_SubBoxDial
            : c.button == STORAGE_TOUCH_MARKING_DIAL                      ? StorageBox_SubMarkingDial
                                                                          : nullptr;
        EXPECT_EQ(App()->subHandler, dial) << c.x << "," << c.y;
        if (dial != nullptr) {
            for (int i = 0; i < 60 && App()->subStep != 1; i++) {
                Frame();
            }
            for (int i = 0; i < 60 && BoxDisplay_AreAllTasksDone(App()->display) == 0; i++) {
                Frame();
            }
            Frame({ SIM_BUTTON_B });
            EXPECT_EQ(App()->dialKind, u32 { STORAGE_DIAL_NONE }) << "B closes the dial";
        }
        ASSERT_TRUE(Settle());
        EXPECT_EQ(StorageBox_GetCursorArea(App()), u32 { STORAGE_AREA_GRID });
        EXPECT_EQ(App()->subHandler, nullptr);
    }
}

TEST_F(StorageBoxTouchTest, TheCompareModeTakesItsPageButton)
{
    Open(4);
    ASSERT_TRUE(Settle());
    test::SetTouch(128, 178, 1);
    Frame();
    EXPECT_EQ(App()->touchedButton, STORAGE_TOUCH_COMPARE_PAGE);
    test::SetTouch(0, 0, 0);
    EXPECT_TRUE(Settle());
}

} // namespace
