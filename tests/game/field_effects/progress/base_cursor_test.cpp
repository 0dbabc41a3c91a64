// The decoration cursor on home's map: it loads its model by path, stands
// on the centre of the tile it is given and shows only when asked; a
// missing, short or foreign file leaves a cursor that draws nothing; the
// model goes back to the heap when it is removed, and a handle kept past
// the map's end is ignored.
#include "game/field_effects/progress/base_cursor.h"

#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/building_home.h"
#include "support/temp_dir.h"
#include "support/underground_effect_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct BaseCursorTest : testing::Test {
    test::TempDir dir;
    test::BuildingHome home;

    // Home's map running with the cursor file written by `write`.
    void OpenWith(const std::function<void()> &write)
    {
        home.Open(false);
        write();
        home.OpenMap();
        ASSERT_TRUE(FieldSystem_IsMapActive(&home.field));
    }
};

TEST_F(BaseCursorTest, TheCursorStandsOnTheTileCentreAndShowsOnlyWhenAsked)
{
    OpenWith([] { test::WriteBaseCursorModel(); });
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    FieldMapTask *cursor = BaseCursor_Add(&home.field);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(BaseCursor_HasModel(cursor));
    EXPECT_FALSE(BaseCursor_IsShown(cursor)) << "made hidden";
    EXPECT_LT(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore) << "the file is held";
    struct Case {
        u32 x, z, visible;
        s32 wantX, wantZ;
        bool shown;
    };
    // A tile is 16 units; a base is one block of 32 tiles.
    const Case cases[] = {
        { 16, 13, 1, 16 * 16 * FX_ONE + 8 * FX_ONE, 13 * 16 * FX_ONE + 8 * FX_ONE, true },
        { 10, 23, 0, 10 * 16 * FX_ONE + 8 * FX_ONE, 23 * 16 * FX_ONE + 8 * FX_ONE, false },
        { 21, 12, 7, 21 * 16 * FX_ONE + 8 * FX_ONE, 12 * 16 * FX_ONE + 8 * FX_ONE, true },
        { 32 + 5, 0xFFFFFFFF, 1, 5 * 16 * FX_ONE + 8 * FX_ONE, 31 * 16 * FX_ONE + 8 * FX_ONE, true },
    };
    for (const Case &c : cases) {
        BaseCursor_Place(cursor, c.x, c.z, c.visible);
        FixedVec3 at {};
        ASSERT_TRUE(BaseCursor_GetPosition(cursor, &at));
        EXPECT_EQ(at.x, c.wantX) << c.x;
        EXPECT_EQ(at.y, FX_ONE) << c.x;
        EXPECT_EQ(at.z, c.wantZ) << c.x;
        EXPECT_EQ(BaseCursor_IsShown(cursor), c.shown) << c.x;
        home.Frame();
    }
    BaseCursor_Remove(cursor);
    EXPECT_FALSE(BaseCursor_HasModel(cursor)) << "gone with its task";
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore) << "file and work freed";
    BaseCursor_Remove(cursor);
    BaseCursor_Place(cursor, 3, 3, 1);
    EXPECT_FALSE(BaseCursor_IsShown(cursor)) << "a removed handle is ignored";
    home.Close();
}

TEST_F(BaseCursorTest, AMissingOrDamagedFileGivesACursorThatDrawsNothing)
{
    const std::vector<u8> whole = test::BaseCursorModel();
    const std::vector<u8> shortFile(whole.begin(), whole.begin() + 20); // the header and no more
    std::vector<u8> foreign = whole;
    foreign[0] ^= 0xFF; // not a model file's magic
    const std::vector<std::function<void()>> writes = {
        [] {},
        [] { test::WriteDataFile(BASE_CURSOR_MODEL_PATH, {}); },
        [shortFile] { test::WriteDataFile(BASE_CURSOR_MODEL_PATH, shortFile); },
        [foreign] { test::WriteDataFile(BASE_CURSOR_MODEL_PATH, foreign); },
    };
    for (size_t i = 0; i < writes.size(); i++) {
        SCOPED_TRACE(i);
        test::TempDir fresh;
        test::BuildingHome each;
        each.Open(false);
        writes[i]();
        each.OpenMap();
        const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
        FieldMapTask *cursor = BaseCursor_Add(&each.field);
        ASSERT_NE(cursor, nullptr) << "the mode still gets its cursor";
        EXPECT_FALSE(BaseCursor_HasModel(cursor));
        BaseCursor_Place(cursor, 16, 13, 1);
        EXPECT_TRUE(BaseCursor_IsShown(cursor));
        for (int f = 0; f < 3; f++) {
            each.Frame();
        }
        BaseCursor_Remove(cursor);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);
        each.Close();
    }
}

TEST_F(BaseCursorTest, AHandleKeptPastTheMapsEndIsIgnored)
{
    EXPECT_EQ(BaseCursor_Add(nullptr), nullptr);
    FieldSystem noMap {};
    EXPECT_EQ(BaseCursor_Add(&noMap), nullptr) << "no map, no task list";
    OpenWith([] { test::WriteBaseCursorModel(); });
    FieldMapTask *left = BaseCursor_Add(&home.field);
    ASSERT_NE(left, nullptr);
    // A second mode's cursor replaces one left behind.
    FieldMapTask *cursor = BaseCursor_Add(&home.field);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(BaseCursor_HasModel(cursor));
    BaseCursor_Place(cursor, 16, 13, 1);
    home.Close();
    EXPECT_FALSE(BaseCursor_HasModel(cursor)) << "deleted with the map's tasks";
    BaseCursor_Place(cursor, 16, 14, 1);
    BaseCursor_Remove(cursor);
    EXPECT_FALSE(BaseCursor_IsShown(cursor));
}

} // namespace
