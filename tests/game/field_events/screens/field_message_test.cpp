// The field's sign window: where each sign kind puts it and on which
// layer, as the sign board adds it.
#include "game/field_events/screens/field_message.h"
#include "game/graphics/bg/window.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Both field message layers are set up from the same template, so a test can add the sign window
// on either one.
class FieldMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        config_ = Bg_NewConfig(kHeap);
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = 30;
        t.charBase = 1;
        Bg_InitLayer(config_, FIELD_MESSAGE_LAYER_MAIN, &t, BG_TYPE_TEXT);
        Bg_InitLayer(config_, FIELD_MESSAGE_LAYER_SUB, &t, BG_TYPE_TEXT);
    }
    void TearDown() override
    {
        // The tilemap buffers are reached through the config, so they are freed first; once the
        // config is gone they can no longer be found.
        Bg_FreeTilemapBuffer(config_, FIELD_MESSAGE_LAYER_MAIN);
        Bg_FreeTilemapBuffer(config_, FIELD_MESSAGE_LAYER_SUB);
        Heap_Free(config_);
    }
    BgConfig *config_ = nullptr;
};

TEST_F(FieldMessageTest, SignKindsWithAPictureGetTheNarrowWindow)
{
    struct Case {
        u8 kind;
        u32 layer;
        u8 left, width, expectedLayer;
        u16 baseTile;
    };
    // Kinds 0 and 1 start at column 9, kinds 2 and 200 at column 2, and both shapes stop before
    // column 29 (9 + 20, 2 + 27). Asking for layer 5 gives layer 7 with base tile 404, so the
    // argument picks a side and is not taken as the layer itself.
    const Case cases[] = {
        { 0, 3, 9, 20, 3, 567 }, { 1, 3, 9, 20, 3, 567 }, { 2, 3, 2, 27, 3, 567 }, { 200, 3, 2, 27, 3, 567 },
        { 0, 7, 9, 20, 7, 404 }, { 2, 5, 2, 27, 7, 404 },
    };
    for (const Case &c : cases) {
        Window window {};
        FieldMessage_AddSignWindow(config_, &window, c.kind, c.layer);
        ASSERT_TRUE(Window_IsInUse(&window)) << int(c.kind) << " " << c.layer;
        EXPECT_EQ(Window_GetLayer(&window), c.expectedLayer);
        EXPECT_EQ(Window_GetLeft(&window), c.left) << int(c.kind);
        EXPECT_EQ(Window_GetWidth(&window), c.width) << int(c.kind);
        EXPECT_EQ(Window_GetTop(&window), 19);
        EXPECT_EQ(Window_GetHeight(&window), 4);
        EXPECT_EQ(window.palette, FIELD_SIGN_PALETTE);
        EXPECT_EQ(Window_GetBaseTile(&window), c.baseTile);
        Window_Remove(&window);
    }
}

TEST_F(FieldMessageTest, DrawingASignFrameOnAFreeWindowDoesNothing)
{
    // A zeroed window counts as free. There is nothing to draw on, so the call must return without
    // marking it as used.
    Window window {};
    FieldMessage_DrawSignFrame(&window, 0, 3);
    EXPECT_FALSE(Window_IsInUse(&window));
}

} // namespace
