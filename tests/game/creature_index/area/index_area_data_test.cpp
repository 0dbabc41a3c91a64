// The area data and the pure rules of the area map tab: the outline tiles,
// shapes ORed into the grid with exclusions, markers and their limit, the
// lists read from a synthetic archive 188 (and from a damaged or missing
// one), the time of a time of day, the hidden areas, the list kinds, and
// the knob's arc and time boundaries.
#include "game/creature_index/area/index_area.h"
#include "game/creature_index/area/index_area_data.h"

#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/index_area_data.h"
#include "support/temp_dir.h"
#include "game/system/files/archive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Size of both sides of the square grid: 30 cells, so a shape starting at column 27 has three
// columns left.
constexpr s32 kN = INDEX_AREA_GRID_SIZE;

using Grid = std::array<u8, kN * kN>;

// Cells are stored row by row, so (4, 5) is element 5 * 30 + 4 = 154. Nothing checks the range
// here: column and row must both lie in 0 to kN - 1.
u8 &At(Grid &g, s32 column, s32 row)
{
    return g[static_cast<size_t>(row * kN + column)];
}

// The value fills the whole cell store whatever the width and height, so a test's cell count
// depends only on the size claimed, the 32 stored bytes and the clipping.
IndexAreaShape Shape(u8 x, u8 y, u8 w, u8 h, u8 value = 1)
{
    IndexAreaShape s {};
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    std::memset(s.cells, value, sizeof(s.cells));
    return s;
}

// A list as loaded: the ids and the closing element.
struct List {
    // Owns the memory list.ids points to. A List has to outlive the calls that read it, and a
    // copy's list would still point into the original's buffer.
    std::vector<u32> ids;
    IndexAreaList list;
    explicit List(std::vector<u32> areas)
        : ids(std::move(areas))
    {
        // The closing element goes in before data() is taken, because push_back may move the
        // buffer. The count includes it: areas 1 and 2 give a count of 3, and no areas give 1, not
        // 0.
        ids.push_back(0xFFFFFFFFu);
        list.ids = ids.data();
        list.count = static_cast<s32>(ids.size());
    }
};

TEST(IndexAreaOutline, EachNeighbourPatternGivesItsTile)
{
    struct Case {
        const char *name;
        std::vector<std::pair<s32, s32>> areas; // cells set around the centre (5, 5)
        u8 tile;
    };
    const Case cases[] = {
        { "none", {}, 0 },
        { "above", { { 5, 4 } }, 2 },
        { "below", { { 5, 6 } }, 3 },
        { "left", { { 4, 5 } }, 4 },
        { "right", { { 6, 5 } }, 5 },
        { "above and left, the diagonal adds nothing", { { 5, 4 }, { 4, 5 }, { 4, 4 } }, 7 },
        { "a lone diagonal above left", { { 4, 4 } }, 17 },
        { "a lone diagonal above right", { { 6, 4 } }, 18 },
        { "a lone diagonal below left", { { 4, 6 } }, 19 },
        { "a lone diagonal below right", { { 6, 6 } }, 20 },
        { "all four sides", { { 5, 4 }, { 5, 6 }, { 4, 5 }, { 6, 5 } }, 16 },
        { "all four diagonals", { { 4, 4 }, { 6, 4 }, { 4, 6 }, { 6, 6 } }, 31 },
        { "above with both lower diagonals", { { 5, 4 }, { 4, 6 }, { 6, 6 } }, 32 },
    };
    for (const Case &c : cases) {
        Grid g {};
        for (auto [x, y] : c.areas) {
            At(g, x, y) = 1;
        }
        // The tiles are written into the grid the neighbours are read from, so only the value 1
        // may count as an area. In the "below" case cell (4, 5) itself becomes tile 20, yet (5, 5)
        // must still give 3, not a tile with a left neighbour.
        IndexArea_Outline(g.data(), kN, kN);
        EXPECT_EQ(At(g, 5, 5), c.tile) << c.name;
        for (auto [x, y] : c.areas) {
            EXPECT_EQ(At(g, x, y), 1) << c.name << ": area cells keep 1";
        }
    }
}

// Areas in two opposite corners make the neighbour lookup run over all four edges of the grid. The
// cells beside them must get the same tiles as in the middle.
TEST(IndexAreaOutline, TheEdgeOfTheGridCountsAsEmptyAndNoTileIsOne)
{
    Grid g {};
    At(g, 0, 0) = 1;
    At(g, kN - 1, kN - 1) = 1;
    IndexArea_Outline(g.data(), kN, kN);
    EXPECT_EQ(At(g, 1, 0), 4);
    EXPECT_EQ(At(g, 0, 1), 2);
    EXPECT_EQ(At(g, 1, 1), 17);
    EXPECT_EQ(At(g, kN - 2, kN - 2), 20);
    for (s32 i = 0; i < kN * kN; i++) {
        const u8 v = g[static_cast<size_t>(i)];
        // A cell holding 1 must be one of the two corners set above. Every other cell must be 0 or
        // a tile from 2 to 47, so a tile can't be taken for an area.
        EXPECT_TRUE(v == 1 ? i == 0 || i == kN * kN - 1 : v == 0 || (v >= 2 && v <= 47)) << i;
    }
    // The low four bits of the mask are the sides and the high four the diagonals. 0x05 gives the
    // tile of above and left, 0x10 that of a lone diagonal above left, and 240 (0xF0) that of all
    // four diagonals.
    EXPECT_EQ(IndexArea_OutlineTile(0x05), 7);
    EXPECT_EQ(IndexArea_OutlineTile(0x10), 17);
    EXPECT_EQ(IndexArea_OutlineTile(240), 31);
}

TEST(IndexAreaShapes, ListsExclusionsAndOverlapsGiveAZeroOneGrid)
{
    // Element 0 is a blank record because area ids index the table directly and start at 1. Shapes
    // 1 and 2 share a 2 x 2 corner, so together they fill 9 + 9 - 4 = 14 cells; shapes 1 and 3
    // don't touch and fill 9 + 4 = 13.
    const IndexAreaShape shapes[4] = { Shape(0, 0, 0, 0), Shape(2, 2, 3, 3), Shape(3, 3, 3, 3), Shape(10, 10, 2, 2) };
    struct Case {
        const char *name;
        std::vector<u32> areas;
        std::vector<u32> exclude;
        s32 added;
        s32 cells;
    };
    const Case cases[] = {
        { "a list of one element adds nothing", {}, {}, 0, 0 },
        { "one shape", { 1 }, {}, 1, 9 },
        { "overlapping shapes OR into the same cells", { 1, 2 }, {}, 2, 14 },
        { "an excluded area is not filled", { 1, 2, 3 }, { 2 }, 2, 13 },
        { "everything excluded", { 1, 3 }, { 1, 3 }, 0, 0 },
    };
    for (const Case &c : cases) {
        Grid g {};
        List list(c.areas);
        const s32 added = IndexArea_AddShapes(g.data(), kN, kN, shapes, 4, &list.list,
            c.exclude.empty() ? nullptr : c.exclude.data(), static_cast<s32>(c.exclude.size()));
        s32 cells = 0;
        for (u8 v : g) {
            // The sum below equals the number of filled cells only while no cell exceeds 1, so
            // adding instead of ORing would show up here.
            EXPECT_LE(v, 1) << c.name;
            cells += v;
        }
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(cells, c.cells) << c.name;
    }
}

TEST(IndexAreaShapes, HostileIdsAndShapesAreClippedWithAFailedCheck)
{
    test::AssertCounter asserts;
    // Cells past a shape's 32 stored bytes must count as empty: the 6 x 6
    // shape below stores only 32 of its 36 cells.
    IndexAreaShape shapes[4] = { Shape(0, 0, 0, 0), Shape(27, 27, 6, 6), Shape(0, 0, 6, 6), Shape(255, 255, 255, 255) };
    struct Case {
        const char *name;
        std::vector<u32> areas;
        s32 added;
        s32 cells;
        bool asserted;
    };
    const Case cases[] = {
        { "area id 0 is skipped", { 0 }, 0, 0, true },
        { "an id past the shape table is skipped", { 4, 9999 }, 0, 0, true },
        { "a shape leaving the grid keeps only its cells inside", { 1 }, 1, 9, true },
        { "a shape claiming 36 cells uses its 32", { 2 }, 1, 32, false },
        { "a shape far outside draws nothing", { 3 }, 1, 0, true },
    };
    for (const Case &c : cases) {
        Grid g {};
        asserts.reset();
        List list(c.areas);
        EXPECT_EQ(IndexArea_AddShapes(g.data(), kN, kN, shapes, 4, &list.list, nullptr, 0), c.added) << c.name;
        s32 cells = 0;
        for (u8 v : g) {
            cells += v;
        }
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(asserts.count() > 0, c.asserted) << c.name;
    }
    // Empty lists and missing tables add nothing.
    Grid g {};
    // Unlike a List without areas, this one has a count of 0 and not even a closing element.
    IndexAreaList empty {};
    EXPECT_EQ(IndexArea_AddShapes(g.data(), kN, kN, shapes, 4, &empty, nullptr, 0), 0);
    List one({ 1 });
    EXPECT_EQ(IndexArea_AddShapes(g.data(), kN, kN, nullptr, 0, &one.list, nullptr, 0), 0);
}

TEST(IndexAreaMarkers, PlacedInListOrderSkippingExclusionsAndNeverPastTheLastSprite)
{
    test::AssertCounter asserts;
    std::vector<IndexAreaMarker> markers(60, IndexAreaMarker { 1, 2, 0, 0 });
    // Null sprites: only the counting is looked at here.
    SpriteHandle *sprites[INDEX_AREA_MARKER_COUNT] = {};
    // Starts at a value no call gives, so the 0 expected below proves that the count was written.
    s32 placed = -1;
    List none({});
    EXPECT_EQ(IndexArea_PlaceMarkers(sprites, 0, 44, 92, 32, 5, 5, markers.data(), 60, &none.list, 2, 0, nullptr, 0,
                  &placed),
        0);
    EXPECT_EQ(placed, 0);
    // Only 3 and 4 are placed: 10 is excluded, 0 is no area and 70 lies past the 60 records. The
    // call starts with 5 sprites in use, so it returns the new total, 7, while placed holds only
    // its own 2.
    List some({ 3, 10, 4, 0, 70 });
    const u32 hidden[] = { 10 };
    EXPECT_EQ(IndexArea_PlaceMarkers(sprites, 5, 44, 92, 32, 5, 5, markers.data(), 60, &some.list, 2, 0, hidden, 1,
                  &placed),
        7);
    EXPECT_EQ(placed, 2);
    EXPECT_GT(asserts.count(), 0); // ids 0 and 70
    asserts.reset();
    std::vector<u32> many;
    for (u32 id = 1; id <= 50; id++) {
        many.push_back(id);
    }
    List all(many);
    EXPECT_EQ(IndexArea_PlaceMarkers(sprites, 0, 44, 92, 32, 5, 5, markers.data(), 60, &all.list, 2, 0, nullptr, 0,
                  &placed),
        44);
    EXPECT_EQ(placed, 44);
    // All 50 ids are within the table, so the failed check can come only from the sprite limit.
    // It's raised once, not once for each of the six markers left over.
    EXPECT_EQ(asserts.count(), 1);
}

class IndexAreaArchiveTest : public testing::Test {
protected:
    // The loads allocate from the application heap, so each test starts with the heaps reset.
    void SetUp() override { test::ResetGameHeaps(); }
    test::TempDir dir_;
};

TEST_F(IndexAreaArchiveTest, ListsCountTheirClosingElementAndTablesTheirRecords)
{
    test::AreaArchive archive;
    archive.markers = { {}, { 4, 5, 1 }, { 6, 7, 0 } };
    archive.shapes = { {}, test::AreaRectangle(1, 1, 2, 2) };
    // The key is kind, then species, while IndexArea_LoadList takes species, then kind.
    archive.lists[{ 1, 25 }] = { 1, 2 };
    archive.lists[{ 9, 25 }] = { 1 };
    test::WriteAreaArchive(archive);
    IndexAreaList list {};
    IndexArea_LoadList(&list, 25, 1, kHeap);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.ids[0], 1u);
    EXPECT_EQ(list.ids[1], 2u);
    EXPECT_TRUE(IndexArea_ListHas(&list, 2));
    EXPECT_FALSE(IndexArea_ListHas(&list, 0xFFFFFFFFu)) << "the closing element is not an area";
    // Freeing also clears the count and the pointer, which lets the same list be loaded again.
    IndexArea_FreeList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.ids, nullptr);
    IndexArea_LoadList(&list, 25, 9, kHeap);
    EXPECT_EQ(list.count, 2);
    IndexArea_FreeList(&list);
    // Another species or kind: an empty member, an empty list.
    IndexArea_LoadList(&list, 26, 1, kHeap);
    EXPECT_EQ(list.count, 0);
    IndexArea_FreeList(&list);
    // Four members come before the lists, then 495 for each kind: species 25 of kind 9 is member 4
    // + 4455 + 25 = 4484.
    EXPECT_EQ(IndexArea_ListMember(25, 9), 4u + 495u * 9u + 25u);
    u32 count = 0;
    IndexAreaMarker *markers = IndexArea_LoadMarkers(kHeap, &count);
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(markers[1].column, 4);
    EXPECT_EQ(markers[1].variant, 1);
    // The caller owns the loaded table and returns it to the heap itself.
    Heap_Free(markers);
    IndexAreaShape *shapes = IndexArea_LoadShapes(kHeap, &count);
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(shapes[1].width, 2);
    Heap_Free(shapes);
}

TEST_F(IndexAreaArchiveTest, AMissingOrShortArchiveGivesEmptyListsAndTables)
{
    test::AssertCounter asserts;
    IndexAreaList list {};
    // Not 0, so that a failed load has to write the 0 checked below.
    u32 count = 99;
    // No archive at all.
    IndexArea_LoadList(&list, 25, 1, kHeap);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(IndexArea_LoadMarkers(kHeap, &count), nullptr);
    EXPECT_EQ(count, 0u);
    // An archive of five members: lists past its end are missing; a kind
    // or species past the layout is refused.
    test::WriteDataFile(Archive_GetPath(INDEX_AREA_ARCHIVE), test::BuildArchive({ { 1, 0, 0, 0 }, {}, { 1, 2 }, {},
        { 7, 0, 0, 0, 1 } }));
    IndexArea_LoadList(&list, 0, 0, kHeap);
    EXPECT_EQ(list.count, 1) << "a member of 5 bytes holds one whole u32";
    IndexArea_FreeList(&list);
    // Species 3 of kind 0 is member 7, and the archive ends at member 4.
    IndexArea_LoadList(&list, 3, 0, kHeap);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(IndexArea_LoadShapes(kHeap, &count), nullptr) << "2 bytes hold no shape";
    EXPECT_EQ(count, 0u);
    asserts.reset();
    // Without the range check, species 600 of kind 0 would be member 604, which is the list of
    // species 105 of kind 1. Kinds run from 0 to 9, so 10 is refused too.
    IndexArea_LoadList(&list, 600, 0, kHeap);
    IndexArea_LoadList(&list, 1, 10, kHeap);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(asserts.count(), 2);
}

TEST(IndexAreaPage, TimeOfDayHiddenAreasAndListKinds)
{
    // Five times of day fold into the tab's three: 0 is morning, 1 and 2 are day, 3 and 4 are
    // night.
    const s32 times[5] = { 0, 1, 1, 2, 2 };
    for (s32 t = 0; t < 5; t++) {
        EXPECT_EQ(IndexAreaPage_TimeOfDay(t), times[t]) << t;
    }
    u32 hidden[INDEX_AREA_HIDDEN_MAX] = {};
    const s32 off2[4] = { 1, 1, 0, 1 };
    ASSERT_EQ(IndexAreaPage_HiddenAreas(off2, hidden), 1);
    EXPECT_EQ(hidden[0], 10u);
    // Still one hidden area with every unlock off: of the four values only the one at index 2
    // matters, and it hides area 10.
    const s32 allOff[4] = { 0, 0, 0, 0 };
    EXPECT_EQ(IndexAreaPage_HiddenAreas(allOff, hidden), 1);
    const s32 on2[4] = { 0, 0, 1, 0 };
    EXPECT_EQ(IndexAreaPage_HiddenAreas(on2, hidden), 0);
    struct Case {
        s32 time;
        bool national;
        u32 kinds[4];
    };
    // The order is markers and areas of the chosen time, then markers and areas at any time. The
    // first two are time and time + 5; the last two are 3 and 8, or 4 and 9 with the national
    // index.
    const Case cases[] = {
        { 0, false, { 0, 5, 3, 8 } },
        { 1, false, { 1, 6, 3, 8 } },
        { 2, true, { 2, 7, 4, 9 } },
    };
    for (const Case &c : cases) {
        u32 kinds[4] = {};
        IndexAreaPage_ListKinds(c.time, c.national, kinds);
        for (u32 k = 0; k < 4; k++) {
            EXPECT_EQ(kinds[k], c.kinds[k]) << c.time << " list " << k;
        }
    }
}

TEST(IndexAreaPanel, TheArcAndTheTimeBoundaries)
{
    // The arc is flat at 48 up to x = 39 and from 217 on, both 89 from the middle at 128, where it
    // falls to 0.
    EXPECT_EQ(IndexAreaPanel_Arc(24), 48);
    EXPECT_EQ(IndexAreaPanel_Arc(39), 48);
    EXPECT_EQ(IndexAreaPanel_Arc(217), 48);
    EXPECT_EQ(IndexAreaPanel_Arc(128), 0);
    EXPECT_GT(IndexAreaPanel_Arc(60), IndexAreaPanel_Arc(100));
    for (s32 x = 40; x <= 216; x++) {
        EXPECT_GE(IndexAreaPanel_Arc(x), 0) << x;
        EXPECT_LE(IndexAreaPanel_Arc(x), 48) << x;
    }
    // Day covers x from 85 to 169. The last x lies beyond the knob's right bound of 246 and must
    // still give night.
    const std::pair<s32, s32> times[] = { { 24, 0 }, { 84, 0 }, { 85, 1 }, { 169, 1 }, { 170, 2 }, { 246, 2 },
        { 300, 2 } };
    for (auto [x, time] : times) {
        EXPECT_EQ(IndexAreaPanel_TimeAt(x), time) << x;
    }
    s32 x = 0, y = 0;
    // A rest position has to lie in the range of its own time, or snapping the knob there would
    // change the time: 128 is within day and 224 within night.
    IndexAreaPanel_RestPosition(1, &x, &y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 96);
    IndexAreaPanel_RestPosition(2, &x, &y);
    EXPECT_EQ(x, 224);
    EXPECT_EQ(y, 128);
}

} // namespace
