// The list scroll arrows on a running field, headless: both made from
// archive 85 and placed; each shown and hidden on its own, an index past
// the down arrow changing nothing; stepping plays their animations; a
// damaged archive leaves the arrows out without a fault.
#include "game/field/process/field_map.h"
#include "game/field_effects/windows/scroll_arrows.h"
#include "game/graphics/sprites/sprite.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/scroll_arrow_data.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the field goes before the overlay scope it runs
// under, and the temporary directory goes last.
class ScrollArrowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        ASSERT_TRUE(walk_.Start());
        // The result is the number of frames used; reaching 60 means the field never opened.
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
    }
    void TearDown() override { walk_.Close(); }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(ScrollArrowsTest, BothArrowsArePlacedShownAndHiddenOneByOne)
{
    // The archive has to exist before ScrollArrows_New, which builds both sprites from it.
    test::WriteScrollArrowArchive();
    ScrollArrows *arrows = ScrollArrows_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(arrows, nullptr);
    ASSERT_NE(arrows->arrows[SCROLL_ARROW_UP], nullptr);
    ASSERT_NE(arrows->arrows[SCROLL_ARROW_DOWN], nullptr);
    EXPECT_EQ(Sprite_GetAnimation(arrows->arrows[SCROLL_ARROW_DOWN]), 1u);
    ScrollArrows_SetPositions(arrows, 200, 10, 138);
    // Sprite positions are fixed-point with 4096 units to a pixel, so 200 is stored as 819200.
    EXPECT_EQ(Sprite_GetPosition(arrows->arrows[SCROLL_ARROW_UP])->x, 200 * 4096);
    EXPECT_EQ(Sprite_GetPosition(arrows->arrows[SCROLL_ARROW_UP])->y, 10 * 4096);
    EXPECT_EQ(Sprite_GetPosition(arrows->arrows[SCROLL_ARROW_DOWN])->y, 138 * 4096);
    EXPECT_TRUE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_UP));
    EXPECT_TRUE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_DOWN));

    ScrollArrows_SetVisible(arrows, SCROLL_ARROW_UP, 0);
    EXPECT_FALSE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_UP));
    EXPECT_TRUE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_DOWN));
    // Index 2 is the first past the down arrow. It asks to show while the up arrow is hidden, and
    // 200 asks to hide while the down arrow is shown, so a request that reached the wrong arrow
    // could change a state checked below.
    ScrollArrows_SetVisible(arrows, 2, 1);
    ScrollArrows_SetVisible(arrows, 200, 0);
    EXPECT_FALSE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_UP));
    EXPECT_TRUE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_DOWN));
    ScrollArrows_SetVisible(arrows, SCROLL_ARROW_DOWN, 0);
    ScrollArrows_SetVisible(arrows, SCROLL_ARROW_UP, 1);
    EXPECT_TRUE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_UP));
    EXPECT_FALSE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_DOWN));

    // Eight updates are enough to take the test archive's animation to its second frame.
    for (int i = 0; i < 8; ++i) {
        ScrollArrows_Update(arrows);
    }
    EXPECT_EQ(Sprite_GetAnimFrame(arrows->arrows[SCROLL_ARROW_UP]), 1u);
    ScrollArrows_Free(arrows);
}

TEST_F(ScrollArrowsTest, ADamagedArchiveLeavesTheArrowsOut)
{
    // Four empty members still give a ScrollArrows object, only with null sprites. Callers
    // therefore cannot tell from the returned pointer that the arrows are absent, and each call
    // below has to pass over the null entries.
    test::WriteScrollArrowArchive({ {}, {}, {}, {} });
    ScrollArrows *arrows = ScrollArrows_New(HEAP_ID_FIELD_MAP);
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->arrows[SCROLL_ARROW_UP], nullptr);
    EXPECT_EQ(arrows->arrows[SCROLL_ARROW_DOWN], nullptr);
    ScrollArrows_SetPositions(arrows, 200, 10, 138);
    ScrollArrows_SetVisible(arrows, SCROLL_ARROW_UP, 1);
    ScrollArrows_Update(arrows);
    EXPECT_FALSE(ScrollArrows_IsVisible(arrows, SCROLL_ARROW_UP));
    ScrollArrows_Free(arrows);
    // Freeing and updating also accept a null object.
    ScrollArrows_Free(nullptr);
    ScrollArrows_Update(nullptr);
}

} // namespace
