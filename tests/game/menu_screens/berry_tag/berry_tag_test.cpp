/*
 * Checks the berry tag viewer from its plain functions up to what it puts on the display. The
 * first tests call the paging, text and chart functions directly, the paging ones on arguments
 * built by Held. The later ones write the data archives in SetUp, then run the viewer as a process
 * through MenuAppRunner, feeding keys frame by frame. They read its progress from BerryTagView,
 * whose state is 1 while it takes keys and 2 during the paging fade, and the page from the
 * arguments, which the viewer updates in place. The archives have to exist before the runner
 * starts.
 */
#include "game/menu_screens/berry_tag/berry_tag.h"

#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/graphics/display.h"
#include "game/system/memory/heap.h"
#include "gx/gx_bg_address.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "reg/reg_display.h"
#include "support/berry_tag_data.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

namespace {

// Leaves the list position at zero and does not check current against the held berries, so a test
// can start from an unheld or out of range one. current is stored in a u8, so 255 is the largest
// value that survives.
BerryTagArgs Held(std::initializer_list<u32> berries, u32 current)
{
    BerryTagArgs args {};
    for (u32 b : berries) {
        BerryTagArgs_AddBerry(&args, BERRY_TAG_FIRST_ITEM + b, 0);
    }
    args.current = static_cast<u8>(current);
    return args;
}

TEST(BerryTagPaging, FindsTheNeighbouringHeldBerriesWithoutWrap)
{
    const BerryTagArgs args = Held({ 0, 5, 63 }, 5);
    EXPECT_EQ(BerryTag_FindPrevious(&args), 0);
    EXPECT_EQ(BerryTag_FindNext(&args), 63);
    const BerryTagArgs first = Held({ 0, 5, 63 }, 0);
    // No neighbour is -1, since 0 is a berry of its own.
    EXPECT_EQ(BerryTag_FindPrevious(&first), -1);
    const BerryTagArgs last = Held({ 0, 5, 63 }, 63);
    EXPECT_EQ(BerryTag_FindNext(&last), -1);
}

TEST(BerryTagPaging, TheListPlaceFollowsThePage)
{
    struct Case {
        const char *name;
        bool down;
        u8 scroll, row, count;
        bool paged;
        u8 wantScroll, wantRow;
    };
    // The row moves freely near the edges of the list, but Up at row 3 and Down at row 5 scroll
    // instead as long as there is list left to scroll. With 20 entries, scroll 11 already counts
    // as the end, so Down goes from row 5 to row 6 there.
    const Case cases[] = {
        { "up from row 3 scrolls", false, 2, 3, 20, true, 1, 3 },
        { "up from row 3 at the top moves the row", false, 0, 3, 20, true, 0, 2 },
        { "up from row 1", false, 4, 1, 20, true, 4, 0 },
        { "up from row 0 keeps row 0", false, 0, 0, 20, true, 0, 0 },
        { "down from row 5 scrolls", true, 0, 5, 20, true, 1, 5 },
        { "down from row 5 with the list's end shown", true, 11, 5, 20, true, 11, 6 },
        { "down from row 2", true, 0, 2, 20, true, 0, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BerryTagArgs args = Held({ 1, 7, 9 }, 7);
        BerryTagArgs_SetListPosition(&args, c.scroll, c.row, c.count);
        EXPECT_EQ(BerryTag_Page(&args, c.down), c.paged);
        EXPECT_EQ(args.current, c.down ? 9 : 1);
        u8 scroll = 0, row = 0;
        BerryTagArgs_GetListPosition(&args, &scroll, &row);
        EXPECT_EQ(scroll, c.wantScroll);
        EXPECT_EQ(row, c.wantRow);
    }
}

TEST(BerryTagPaging, AtTheEndsNothingMoves)
{
    for (bool down : { false, true }) {
        BerryTagArgs args = Held({ 3, 8 }, down ? 8 : 3);
        // Row 4 and scroll 1 leave room to move either way, so it is the missing neighbour alone
        // that keeps the page and the list place still.
        BerryTagArgs_SetListPosition(&args, 1, 4, 10);
        EXPECT_FALSE(BerryTag_Page(&args, down));
        EXPECT_EQ(args.current, down ? 8 : 3);
        EXPECT_EQ(args.scroll, 1);
        EXPECT_EQ(args.cursorRow, 4);
    }
}

TEST(BerryTagText, FirmnessAndSize)
{
    // Firmness 1 to 5 maps to entries 11 to 15; 0 and values past 5, such as 6 and 255, fall back
    // to 11, so an odd record byte does not select an unrelated text.
    const std::pair<u32, u32> firmness[] = { { 0, 11 }, { 1, 11 }, { 2, 12 }, { 5, 15 }, { 6, 11 }, { 255, 11 } };
    for (const auto &[f, entry] : firmness) {
        EXPECT_EQ(BerryTag_FirmnessEntry(f), entry) << f;
    }
    struct Size {
        u32 size, whole, tenth;
    };
    // size / 25.4 to one decimal: 20 -> 0.8, 254 -> 10.0, 0 -> 0.0, 65535 -> 2580.1
    const Size sizes[] = { { 20, 0, 8 }, { 254, 10, 0 }, { 0, 0, 0 }, { 100, 3, 9 }, { 65535, 2580, 1 } };
    for (const Size &s : sizes) {
        // 20 / 25.4 is 0.787 and must give 0.8, so the tenth is rounded and not cut off; 100 /
        // 25.4 is 3.94 and gives 3.9. The outputs start at 99 so that one left unwritten shows.
        u32 whole = 99, tenth = 99;
        BerryTag_SizeDigits(s.size, &whole, &tenth);
        EXPECT_EQ(whole, s.whole) << s.size;
        EXPECT_EQ(tenth, s.tenth) << s.size;
    }
}

TEST(BerryChart, ValuesGiveOuterInnerOrLinearPoints)
{
    BerryChartVertex v[BERRY_CHART_VERTICES] {};
    const u8 zero[5] = { 0, 0, 0, 0, 0 };
    BerryChart_ComputeTargets(zero, v);
    EXPECT_EQ(v[0].x, 1408);
    EXPECT_EQ(v[0].y, 1607);
    const u8 full[5] = { 255, 255, 255, 255, 255 };
    BerryChart_ComputeTargets(full, v);
    EXPECT_EQ(v[0].y, 2986) << "255 takes the outer point, not 1607 + 28 * 255";
    EXPECT_EQ(v[1].x, 2540);
    EXPECT_EQ(v[15].x, 704);
    // Five different values, so each expected coordinate names the flavour that moved it: the
    // first gives 1607 + 280 = 1887, the fifth 1307 - 1000 = 307.
    const u8 some[5] = { 10, 20, 30, 40, 50 };
    BerryChart_ComputeTargets(some, v);
    EXPECT_EQ(v[0].y, 1607 + 28 * 10) << "value 5 up";
    EXPECT_EQ(v[1].x, 1549 + 20 * 20) << "value 6 right";
    EXPECT_EQ(v[2].y, 1255 - 22 * 30) << "value 7 down right";
    EXPECT_EQ(v[7].x, 1355 - 13 * 40) << "value 8 down left";
    EXPECT_EQ(v[4].x, 1307 - 20 * 50) << "value 9 left";
    // Vertices 2 and 10 both follow the third flavour but lie in different quads of four, so each
    // is computed from its own base and step.
    EXPECT_EQ(v[10].x, 1535 + 12 * 30) << "quad 2's own table";
    EXPECT_EQ(v[3].x, 1408);
    EXPECT_EQ(v[3].y, 1410) << "a centre vertex";
    for (const BerryChartVertex &p : v) {
        EXPECT_EQ(p.z, 0);
    }
}

// The viewer run as a process over a berry archive in which only berry 9
// has flavours (10, 20, 30, 40, 255); the others are all 0.
class BerryTagAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteTitleDataTree();
        std::vector<test::Bytes> berries(BERRY_COUNT, test::Bytes(BERRY_DATA_SIZE, 0));
        const u8 flavours[5] = { 10, 20, 30, 40, 255 };
        // The flavours begin at byte 6 of a record. The 255 in the last place makes berry 9 use an
        // outer point beside four linear ones.
        std::copy(flavours, flavours + 5, berries[9].begin() + 6);
        test::WriteGameArchive(68, berries);
    }
    test::TempDir dir_;
    // The viewer gets a pointer to this and writes the page and list place back into it, so tests
    // read results here. Berry 4 has a held neighbour on each side.
    BerryTagArgs args_ = Held({ 2, 4, 9 }, 4);
};

TEST_F(BerryTagAppTest, DownPagesAfterANineFrameFadeAndBCloses)
{
    BerryTagArgs_SetListPosition(&args_, 0, 1, 6);
    test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args_, nullptr, false);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>() != nullptr
        && runner.Data<BerryTagView>()->state == 1; }));
    const BerryTagView *view = runner.Data<BerryTagView>();
    EXPECT_EQ(view->current[0].y, 1607) << "the first berry grew from the centre in four frames";
    runner.Frame({ SIM_BUTTON_DOWN });
    EXPECT_EQ(args_.current, 9);
    EXPECT_EQ(args_.cursorRow, 2);
    EXPECT_EQ(view->state, 2u);
    const u32 reloads = view->reloads;
    int frames = 0;
    std::vector<u32> levels;
    std::vector<s16> leftX;
    while (view->state == 2 && frames < 20) {
        runner.Frame();
        levels.push_back(view->fadeLevel);
        leftX.push_back(view->current[4].x);
        frames++;
    }
    EXPECT_EQ(frames, 9);
    // The level climbs by 4 to 16 in four frames, stays there for the fifth, in which the berry is
    // reloaded while BG1 has no weight, and falls to 0 in four more: nine frames.
    EXPECT_EQ(levels, (std::vector<u32> { 4, 8, 12, 16, 16, 12, 8, 4, 0 }));
    // From 1307 to 319 in steps of -247 from the reload frame, the last exact.
    EXPECT_EQ(leftX, (std::vector<s16> { 1307, 1307, 1307, 1307, 1060, 813, 566, 319, 319 }));
    EXPECT_EQ(view->reloads, reloads + 1);
    // The new berry's chart morphed from the old shape during the fade.
    EXPECT_EQ(view->target[4].x, 319) << "255 takes the outer point";
    EXPECT_EQ(view->target[0].y, 1607 + 28 * 10);
    EXPECT_EQ(view->current[0].y, view->target[0].y);
    EXPECT_EQ(view->current[4].x, 319);
    EXPECT_EQ(view->blendBg1, 16u);
    runner.Frame({ SIM_BUTTON_DOWN });
    EXPECT_EQ(view->state, 1u) << "no berry past 9";
    EXPECT_EQ(args_.current, 9);
    runner.Press(SIM_BUTTON_B);
    EXPECT_TRUE(runner.RunToEnd());
    EXPECT_FALSE(Heap_Exists(BERRY_TAG_HEAP));
}

TEST_F(BerryTagAppTest, HeldUpPagesOncePerFade)
{
    args_.current = 9;
    test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args_, nullptr, false);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>() != nullptr
        && runner.Data<BerryTagView>()->state == 1; }));
    std::vector<u8> seen;
    // A page takes the key frame and the nine fade frames, so 30 frames have room for three; berry
    // 2 is the lowest held, so just two changes are seen.
    for (int i = 0; i < 30; i++) {
        runner.Frame({ SIM_BUTTON_UP });
        if (seen.empty() || seen.back() != args_.current) {
            seen.push_back(args_.current);
        }
    }
    EXPECT_EQ(seen, (std::vector<u8> { 4, 2 }));
    runner.Tap(100, 100);
    EXPECT_TRUE(runner.RunToEnd()) << "a touch closes";
}

TEST_F(BerryTagAppTest, ACurrentIndexPastTheBerriesFallsBackToAHeldOne)
{
    // Past the berries (200, 64) or merely not held (7), the index falls back to the lowest held
    // berry; with nothing held it becomes 0.
    const std::pair<BerryTagArgs, u8> cases[] = {
        { Held({ 2, 4, 9 }, 200), 2 },
        { Held({ 2, 4, 9 }, 64), 2 },
        { Held({ 5 }, 7), 5 },
        { Held({}, 255), 0 },
    };
    for (const auto &[start, want] : cases) {
        BerryTagArgs args = start;
        test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args, nullptr, false);
        ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>() != nullptr; }));
        EXPECT_EQ(args.current, want);
        ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>()->state == 1; }));
        runner.Press(SIM_BUTTON_B);
        EXPECT_TRUE(runner.RunToEnd());
    }
}

} // namespace

// The viewer over archive 53: the chart blended over the tag while it
// opens, then BG1 over BG2 by the paging fade's level; each berry's picture
// block and palette (row 3) and its texts' windows.
class BerryTagDrawTest : public BerryTagAppTest {
protected:
    void SetUp() override
    {
        BerryTagAppTest::SetUp();
        test::WriteBerryTagArchive();
    }

    // In bldcnt, bits 0 to 5 name the first target planes, bit 6 selects alpha blending and bits 8
    // to 13 name the second planes. In bldalpha, the low byte is the weight of the first planes
    // and the high byte that of the second.
    static u32 BlendPlanes() { return DisplayRegisters.main.blend.bldcnt; }
    static u32 BlendWeights() { return DisplayRegisters.main.blend.bldalpha; }
};

TEST_F(BerryTagDrawTest, TheBlendsFollowTheOpeningAndThePagingFade)
{
    test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args_, nullptr, false);
    runner.Frame();
    const u32 alpha = 1u << 6;
    EXPECT_EQ(BlendPlanes(), alpha | DISPLAY_LAYER_BG0 | (DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3) << 8)
        << "the chart over the tag while it opens";
    // Weights count in sixteenths and the hardware treats more than 16 as 16, so the chart is
    // drawn at full strength with half of the tag behind it added.
    EXPECT_EQ(BlendWeights(), 23u | 8u << 8);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>() != nullptr
        && runner.Data<BerryTagView>()->state == 1; }));
    EXPECT_EQ(BlendPlanes(), alpha | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 << 8);
    EXPECT_EQ(BlendWeights(), 16u);
    // Row 3 holds berry 4's picture colour; after a page, berry 9's.
    const u16 *palette = PaletteRam_GetMainBg();
    EXPECT_EQ(palette[3 * 16 + 1], test::BerryPictureColour(4));
    runner.Frame({ SIM_BUTTON_DOWN });
    std::vector<u32> weights;
    while (runner.Data<BerryTagView>()->state == 2 && weights.size() < 20) {
        runner.Frame();
        weights.push_back(BlendWeights());
    }
    const std::vector<u32> expected { 12u | 4u << 8, 8u | 8u << 8, 4u | 12u << 8, 0u | 16u << 8, 0u | 16u << 8,
        4u | 12u << 8, 8u | 8u << 8, 12u | 4u << 8, 16u };
    EXPECT_EQ(weights, expected) << "16 - k over BG1 and k over BG2";
    EXPECT_EQ(palette[3 * 16 + 1], test::BerryPictureColour(9)) << "reloaded with the berry";
    runner.Press(SIM_BUTTON_B);
    EXPECT_TRUE(runner.RunToEnd());
    EXPECT_EQ(BlendPlanes(), 0u) << "blending off at the end";
}

TEST_F(BerryTagDrawTest, ThePictureBlockAndTheWindowsLieWhereTheTagWantsThem)
{
    test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args_, nullptr, false);
    runner.Frame();
    // The picture: tilemap entries 0x3001-0x3040 from tile (2, 5) of layer 1.
    const u16 *layer1 = static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_MAIN, 1));
    ASSERT_NE(layer1, nullptr);
    // A map entry holds the tile in its low ten bits and the palette row in its top four, and a
    // map row has 32 entries. The picture is 8 by 8 tiles, so its last entry, at (9, 12), is tile
    // 1 + 7 * 8 + 7 = 0x40.
    EXPECT_EQ(layer1[5 * 32 + 2], 0x3001);
    EXPECT_EQ(layer1[5 * 32 + 9], 0x3008);
    EXPECT_EQ(layer1[12 * 32 + 9], 0x3040);
    // Window 11 (the description) from tile (2, 17) at tile 127 in palette 15.
    EXPECT_EQ(layer1[17 * 32 + 2], 0xF000 | 127);
    // Window 0 (the title) on layer 3 from (1, 0) at tile 1000 in palette 2.
    const u16 *layer3 = static_cast<const u16 *>(GX_GetBgScreenPtr(GX_ENGINE_MAIN, 3));
    ASSERT_NE(layer3, nullptr);
    EXPECT_EQ(layer3[0 * 32 + 1], 0x2000 | 1000);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>()->state == 1; }));
    runner.Press(SIM_BUTTON_B);
    EXPECT_TRUE(runner.RunToEnd());
}

TEST_F(BerryTagDrawTest, AHostileRecordAndIndexDrawTheFallbackBerryInsideTheTables)
{
    // Berry 2 with the largest size and a firmness past the table; the
    // current index past the berries.
    test::WriteBerryRecords({ { 2, { 65535, 255, { 255, 255, 255, 255, 255 } } } });
    // Size 65535 comes to 2580.1 and firmness 255 to entry 11, so this run meets the largest
    // number and the fallback text together.
    args_.current = 200;
    test::MenuAppRunner runner(&BerryTag_ProcessTemplate, &args_, nullptr, false);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.Data<BerryTagView>() != nullptr
        && runner.Data<BerryTagView>()->state == 1; }));
    EXPECT_EQ(args_.current, 2) << "the lowest held berry";
    EXPECT_EQ(PaletteRam_GetMainBg()[3 * 16 + 1], test::BerryPictureColour(2));
    EXPECT_EQ(runner.Data<BerryTagView>()->current[0].y, 2986) << "255 everywhere: the outer points";
    runner.Press(SIM_BUTTON_B);
    EXPECT_TRUE(runner.RunToEnd());
}
