// The touch button panel from a synthetic archive 84 on BG0 of the lower
// screen: the press report and animation frame by frame, touches that do
// not choose, stopping and freeing, screen data that claims more than it
// holds, and the pressed panel compared with the PNG golden beside this
// file.
#include "game/system/window/touch_sub_window.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/lz77_encoder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kCharOffset = 40;
constexpr u32 kPaletteSlot = 4;
constexpr u8 kTileX = 13;
constexpr u8 kTileY = 6;
constexpr u16 kBorderTile = 5;

// A button frame of w x h tiles: a border of tile 5 around tiles of 1 + f.
Bytes FrameScreen(u32 frame, u16 width = 6, u16 height = 4, size_t entries = 24)
{
    test::ScreenDesc screen;
    screen.width = static_cast<u16>(width * 8);
    screen.height = static_cast<u16>(height * 8);
    for (u32 y = 0; y < height; y++) {
        for (u32 x = 0; x < width; x++) {
            bool border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            screen.entries.push_back(border ? kBorderTile : static_cast<u16>(1 + frame));
        }
    }
    screen.entries.resize(entries);
    return test::EncodeLz77(test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)), false);
}

// Tiles 1-4 solid in colours 1-4 (a frame each), tile 5 the border: colour
// 5 with a lighter top-left edge in colour 6.
Bytes CharFile()
{
    Bytes pixels(32, 0);
    for (u8 tile = 1; tile <= 4; tile++) {
        pixels.insert(pixels.end(), 32, static_cast<u8>(tile * 0x11));
    }
    for (u32 y = 0; y < 8; y++) {
        for (u32 x = 0; x < 8; x += 2) {
            u8 left = x == 0 || y == 0 ? 6 : 5;
            u8 right = y == 0 ? 6 : 5;
            pixels.push_back(static_cast<u8>(left | right << 4));
        }
    }
    return test::EncodeLz77(test::CharacterFile(6, 1, pixels), false);
}

// With the demo font, which the demo screen loads.
void WriteArchive(const std::vector<Bytes> &replaced = {})
{
    using test::Rgb15;
    test::WriteDemoFontArchive();
    test::PaletteDesc palettes;
    // Button 0 in blues, button 1 in reds; frames darken towards the last.
    palettes.colors = { 0, Rgb15(16, 24, 31), Rgb15(10, 18, 28), Rgb15(6, 12, 24), Rgb15(2, 6, 18), Rgb15(4, 4, 10),
        Rgb15(28, 30, 31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Rgb15(31, 22, 16), Rgb15(28, 14, 10), Rgb15(24, 8, 6),
        Rgb15(18, 2, 2), Rgb15(10, 4, 4), Rgb15(31, 30, 28), 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    std::vector<Bytes> members { test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palettes)), CharFile() };
    for (u32 f = 0; f < 4; f++) {
        members.push_back(FrameScreen(f));
        members.push_back(FrameScreen(f));
    }
    for (size_t i = 0; i < replaced.size() && i < members.size(); i++) {
        if (!replaced[i].empty()) {
            members[i] = replaced[i];
        }
    }
    test::WriteDataFile(Archive_GetPath(TOUCH_SUB_WINDOW_ARCHIVE_ID), test::BuildArchive(members));
}

class TouchSubWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteArchive();
        config_ = test::SetUpDemoScreen(kHeap, 1);
        blocks_ = Heap_GetBlockCount(kHeap);
        panel_ = TouchSubWindow_New(kHeap);
        ASSERT_NE(panel_, nullptr);
    }

    void TearDown() override
    {
        TouchSubWindow_Free(panel_);
        SysTask_RunList(SysTask_GetVBlankList());
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks_);
        test::FreeTextLayerConfig(config_);
    }

    void Start()
    {
        const TouchSubWindowTemplate t { config_, 0, kCharOffset, kPaletteSlot, kTileX, kTileY };
        TouchSubWindow_Start(panel_, &t);
    }

    // One frame with the pen at (x, y), or lifted.
    u32 Frame(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        Input_Update();
        u32 result = TouchSubWindow_ProcessWithPress(panel_);
        SysTask_RunList(SysTask_GetVBlankList());
        return result;
    }

    u16 Entry(u32 x, u32 y) const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(config_, 0))[y * 32 + x];
    }

    // The frame an interior tile of the button shows; -1 for none.
    int FrameShown(u32 button) const
    {
        u16 entry = Entry(kTileX + 2, kTileY + 5 * button + 1);
        int tile = (entry & 0x3FF) - static_cast<int>(kCharOffset);
        return tile >= 1 && tile <= 4 ? tile - 1 : -1;
    }

    test::TempDir dir_;
    BgConfig *config_ = nullptr;
    TouchSubWindow *panel_ = nullptr;
    u32 blocks_ = 0;
};

TEST_F(TouchSubWindowTest, StartDrawsBothButtonsWithTheirTilesAndPalettes)
{
    Start();
    EXPECT_EQ(Entry(kTileX, kTileY), kCharOffset + kBorderTile + kPaletteSlot * 4096);
    EXPECT_EQ(Entry(kTileX + 5, kTileY + 3), kCharOffset + kBorderTile + kPaletteSlot * 4096);
    EXPECT_EQ(Entry(kTileX, kTileY + 5), kCharOffset + kBorderTile + (kPaletteSlot + 1) * 4096);
    EXPECT_EQ(Entry(kTileX + 6, kTileY), 0u);
    EXPECT_EQ(Entry(kTileX, kTileY + 4), 0u);
    EXPECT_EQ(FrameShown(0), 0);
    EXPECT_EQ(FrameShown(1), 0);
    // The characters and palettes arrive after the frame's V-blank.
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    EXPECT_EQ(chars[(kCharOffset + 1) * 32], 0u);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(chars[(kCharOffset + 1) * 32], 0x11);
    EXPECT_EQ(PaletteRam_GetMainBg()[kPaletteSlot * 16 + 1], test::Rgb15(16, 24, 31));
    EXPECT_EQ(PaletteRam_GetMainBg()[(kPaletteSlot + 1) * 16 + 1], test::Rgb15(31, 22, 16));
    // The rectangles: 48 x 32 pixels, button 1 40 pixels below button 0.
    EXPECT_EQ(panel_->shapes[0].rect.top, kTileY * 8);
    EXPECT_EQ(panel_->shapes[0].rect.bottom, kTileY * 8 + 32);
    EXPECT_EQ(panel_->shapes[0].rect.left, kTileX * 8);
    EXPECT_EQ(panel_->shapes[0].rect.right, kTileX * 8 + 48);
    EXPECT_EQ(panel_->shapes[1].rect.top, kTileY * 8 + 40);
}

TEST_F(TouchSubWindowTest, APressOnButtonOneReportsThePressThenTheChoiceAfterTheAnimation)
{
    Start();
    const u16 x = kTileX * 8 + 20;
    const u16 y = (kTileY + 5) * 8 + 10;
    std::vector<u32> results;
    std::vector<int> frames;
    for (int frame = 0; frame < 8; frame++) {
        // The pen stays down for two frames, then lifts: the animation runs on.
        results.push_back(Frame(x, y, frame < 2));
        frames.push_back(FrameShown(1));
    }
    EXPECT_EQ(results, (std::vector<u32> { 4, 0, 0, 0, 0, 0, 0, 2 }));
    EXPECT_EQ(frames, (std::vector<int> { 0, 0, 0, 1, 1, 2, 2, 3 }));
    EXPECT_EQ(FrameShown(0), 0);
    // The last frame stays; touching the other button changes nothing.
    EXPECT_EQ(Frame(kTileX * 8 + 20, kTileY * 8 + 10, true), 2u);
    EXPECT_EQ(FrameShown(0), 0);
    EXPECT_EQ(FrameShown(1), 3);
    EXPECT_EQ(TouchSubWindow_Process(panel_), 2u);
}

TEST_F(TouchSubWindowTest, ButtonZeroReportsThreeThenOne)
{
    Start();
    EXPECT_EQ(Frame(kTileX * 8 + 1, kTileY * 8 + 1, true), 3u);
    u32 result = 0;
    for (int frame = 0; frame < 7; frame++) {
        result = Frame(0, 0, false);
    }
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(FrameShown(0), 3);
    EXPECT_EQ(FrameShown(1), 0);
}

TEST_F(TouchSubWindowTest, ATouchThatSlidesOntoAButtonChoosesNothing)
{
    Start();
    // Down between the buttons, then onto button 1 and on it for a while.
    std::vector<u32> results { Frame(kTileX * 8 + 20, (kTileY + 4) * 8 + 4, true) };
    for (int frame = 0; frame < 12; frame++) {
        results.push_back(Frame(kTileX * 8 + 20, (kTileY + 6) * 8, true));
    }
    results.push_back(Frame(0, 0, false));
    EXPECT_EQ(results, std::vector<u32>(14, 0));
    EXPECT_EQ(panel_->chosenButton, TOUCH_SUB_WINDOW_NONE_CHOSEN);
    EXPECT_EQ(FrameShown(1), 0);
}

TEST_F(TouchSubWindowTest, FreeingAStartedPanelClearsBothButtons)
{
    Start();
    Frame(kTileX * 8 + 20, (kTileY + 5) * 8 + 10, true);
    TouchSubWindow_Free(panel_);
    panel_ = nullptr;
    for (u32 y = 0; y < 32; y++) {
        for (u32 x = 0; x < 32; x++) {
            ASSERT_EQ(Entry(x, y), 0u) << x << " " << y;
        }
    }
}

TEST_F(TouchSubWindowTest, StopClearsTheButtonsAndKeepsThePanelForAnotherStart)
{
    Start();
    TouchSubWindow_Stop(panel_);
    EXPECT_EQ(Entry(kTileX, kTileY), 0u);
    EXPECT_EQ(Entry(kTileX, kTileY + 5), 0u);
    EXPECT_EQ(panel_->heapId, kHeap);
    EXPECT_EQ(panel_->chosenButton, TOUCH_SUB_WINDOW_NONE_CHOSEN);
    {
        // A panel not shown is reported and reports nothing.
        test::AssertCounter asserts;
        EXPECT_EQ(TouchSubWindow_Process(panel_), 0u);
        EXPECT_EQ(asserts.count(), 1);
    }
    Start();
    EXPECT_EQ(FrameShown(0), 0);
    EXPECT_EQ(Frame(kTileX * 8 + 1, kTileY * 8 + 1, true), 3u);
}

// Screen data claiming 6 x 4 tiles with only 9 entries, and one wider than
// the layer at the right edge: only what exists is drawn, and only on the
// layer.
TEST_F(TouchSubWindowTest, ScreenDataIsDrawnClippedToItsEntriesAndTheLayer)
{
    WriteArchive({ {}, {}, FrameScreen(0, 6, 4, 9), FrameScreen(0, 40, 4, 160) });
    const TouchSubWindowTemplate t { config_, 0, kCharOffset, kPaletteSlot, 28, 2 };
    TouchSubWindow_Start(panel_, &t);
    // Button 0: one whole row of six, nothing of the second row.
    EXPECT_EQ(Entry(28, 2) & 0x3FF, kCharOffset + kBorderTile);
    EXPECT_EQ(Entry(31, 2) & 0x3FF, kCharOffset + kBorderTile);
    EXPECT_EQ(Entry(28, 3), 0u);
    // Button 1 runs off the layer's right edge: columns 28-31 only, and no
    // wrap into the next row.
    EXPECT_EQ(Entry(31, 7) & 0x3FF, kCharOffset + kBorderTile);
    EXPECT_EQ(Entry(31, 8) & 0x3FF, kCharOffset + 1);
    EXPECT_EQ(Entry(0, 8), 0u);
    EXPECT_EQ(Entry(0, 9), 0u);
    TouchSubWindow_Stop(panel_);
    EXPECT_EQ(Entry(28, 2), 0u);
    EXPECT_EQ(Entry(31, 9), 0u);
}

TEST(TouchSubWindowTimeline, FramesFollowTheirEnds)
{
    const s32 ends[] = { 4096, 8192, 12288, 16384 };
    FrameTimeline timeline;
    FrameTimeline_Init(&timeline, ends, 4);
    const struct {
        s32 elapsed;
        u32 frame;
    } cases[] = { { 0, 0 }, { 4096, 0 }, { 4097, 1 }, { 12288, 2 }, { 16384, 3 }, { 40000, 3 } };
    for (const auto &c : cases) {
        timeline.elapsed = c.elapsed;
        EXPECT_EQ(FrameTimeline_GetFrame(&timeline), c.frame) << c.elapsed;
    }
    FrameTimeline_Advance(&timeline, -40000);
    EXPECT_EQ(timeline.elapsed, 0);
}

TEST(TouchSubWindowGolden, ThePressedPanelMatchesTheGolden)
{
    test::TempDir dir;
    WriteArchive();
    test::ChildResult child = test::ForkRun([] {
        test::OpenCaptureWindow();
        BgConfig *config = test::SetUpDemoScreen(kHeap, 1);
        TouchSubWindow *panel = TouchSubWindow_New(kHeap);
        const TouchSubWindowTemplate t { config, 0, kCharOffset, kPaletteSlot, kTileX, kTileY };
        TouchSubWindow_Start(panel, &t);
        u32 result = 0;
        for (int frame = 0; frame < 8; frame++) {
            test::SetTouch(kTileX * 8 + 20, (kTileY + 5) * 8 + 10, frame == 0 ? 1 : 0);
            test::RunDemoFrame();
            result = TouchSubWindow_ProcessWithPress(panel);
        }
        std::printf("result %u\n", result);
        int compared = test::CompareEachCompositorWithGolden(test::RunDemoFrame,
            test::GoldenPath(__FILE__, "touch_panel_pressed.png"));
        std::fflush(stdout);
        TouchSubWindow_Free(panel);
        return compared;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("result 2\n"), std::string::npos) << child.output;
}

} // namespace
