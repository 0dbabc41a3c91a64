/*
 * Checks how a map's matrix of cells is found, loaded, read, patched and copied. The tests build
 * matrix members in memory and write them as an archive, next to a map header table that ties a
 * map id to a member number. MapMatrix_Load then goes from map id to header row to member, so the
 * table and the archive must both be in place before it is called. One fixture-owned matrix is
 * reused across loads, which also shows what a later load leaves of an earlier one. Reports are
 * counted by an AssertCounter that covers only the calls made during its lifetime.
 */
#include "game/field/map/map_header.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/map_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::MatrixMember;

// Gives a cell's expected value away by its index: Sequence(6, 500) is 500 to 505, so cell 4 must
// read 504. The cast wraps past 65535.
std::vector<u16> Sequence(u32 count, u16 first)
{
    std::vector<u16> values(count);
    for (u32 i = 0; i < count; i++) {
        values[i] = static_cast<u16>(first + i);
    }
    return values;
}

class MapMatrixTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        // A fatal failure in SetUp skips the test body but TearDown still runs, with matrix_ still
        // nullptr if the heap could not be created.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        matrix_ = MapMatrix_New();
        ASSERT_NE(matrix_, nullptr);
    }
    void TearDown() override
    {
        MapMatrix_Free(matrix_);
        // table_ dies with the fixture, so the header code must not keep pointing into it after
        // the test.
        MapHeader_SetTables(nullptr, nullptr);
    }

    // Map 100 + n names matrix member n.
    void WriteMatrices(const std::vector<std::vector<u8>> &members)
    {
        std::vector<std::pair<u32, test::MapHeaderRow>> rows;
        for (u32 n = 0; n < members.size(); n++) {
            test::MapHeaderRow row;
            row.matrixId = static_cast<u16>(n);
            rows.push_back({ 100 + n, row });
        }
        table_ = test::BuildMapHeaderTable({}, rows);
        // The table is handed over as a raw pointer into table_. Assigning table_ again can move
        // its storage, so SetTables has to follow every assignment.
        MapHeader_SetTables(table_.data(), nullptr);
        test::WriteDataFile("fielddata/mapmatrix/map_matrix.narc", test::BuildArchive(members));
    }

    test::TempDir dir_;
    std::vector<u8> table_;
    MapMatrix *matrix_ = nullptr;
};

TEST_F(MapMatrixTest, AMemberWithBothTablesReadsEveryCell)
{
    // Cells lie row by row, index = x + z * width. Cell (2, 1) of a matrix 3 wide is 2 + 1 * 3 =
    // 5, so its map id is 500 + 5 = 505, and (1, 1) is cell 4 with altitude 5. The last argument
    // of MapMatrix_GetAltitude is that width.
    WriteMatrices({ test::BuildMatrixMember({ 3, 2, "cave", Sequence(6, 500), { 1, 2, 3, 4, 5, 6 }, Sequence(6, 40) }) });
    MapMatrix_Load(100, matrix_);
    EXPECT_EQ(MapMatrix_GetWidth(matrix_), 3);
    EXPECT_EQ(MapMatrix_GetHeight(matrix_), 2);
    EXPECT_EQ(MapMatrix_GetId(matrix_), 0);
    EXPECT_EQ(std::string(matrix_->name, 4), "cave");
    EXPECT_EQ(MapMatrix_GetMapIdAt(matrix_, 2, 1), 505);
    EXPECT_EQ(MapMatrix_GetMapIdAtIndex(matrix_, 4), 504);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 5), 45);
    EXPECT_EQ(MapMatrix_GetLandDataIdChecked(3, matrix_), 43);
    EXPECT_EQ(MapMatrix_GetAltitude(matrix_, 1, 1, 3), 5);
}

TEST_F(MapMatrixTest, WithoutTablesCellsTakeTheLoadingMapAndAltitudeZero)
{
    WriteMatrices({ test::BuildMatrixMember({ 2, 2, "", {}, {}, Sequence(4, 7) }) });
    MapMatrix_Load(100, matrix_);
    for (s32 cell = 0; cell < 4; cell++) {
        EXPECT_EQ(MapMatrix_GetMapIdAtIndex(matrix_, cell), 100) << cell;
        EXPECT_EQ(MapMatrix_GetAltitude(matrix_, cell % 2, cell / 2, 2), 0) << cell;
        EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, cell), 7 + cell) << cell;
    }
    // Read as another matrix, the same cells give 0.
    EXPECT_EQ(MapMatrix_GetMapIdInMatrix(0, 1, 1), 0);
}

TEST_F(MapMatrixTest, TheMatrixIdKeepsSixteenBits)
{
    // Member 256 alone holds land data 2. An id cut to eight bits would turn 256 into 0 and load a
    // member with land data 1. The header row is built by hand because WriteMatrices would tie map
    // 100 to member 0.
    std::vector<std::vector<u8>> members(257, test::BuildMatrixMember({ 1, 1, "zero", {}, {}, { 1 } }));
    members[256] = test::BuildMatrixMember({ 1, 1, "high", {}, {}, { 2 } });
    test::MapHeaderRow row;
    row.matrixId = 256;
    table_ = test::BuildMapHeaderTable({}, { { 100, row } });
    MapHeader_SetTables(table_.data(), nullptr);
    test::WriteDataFile("fielddata/mapmatrix/map_matrix.narc", test::BuildArchive(members));
    MapMatrix_Load(100, matrix_);
    EXPECT_EQ(MapMatrix_GetId(matrix_), 256);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 0), 2);
    // A world-matrix patch looks at matrix 0 only; 256 is not 0.
    EXPECT_NE(MapMatrix_GetId(matrix_), 0);
}

TEST_F(MapMatrixTest, HostileMembersAreRefusedWithOneReportAndLeaveAnEmptyMatrix)
{
    // Sixteen map ids and sixteen land data ids are promised, but the last byte of the last one is
    // gone. The other bad members are 31 * 30 = 930 cells, more than the 900 a matrix holds, and
    // three bytes that stop before the altitude flag at byte 3.
    std::vector<u8> truncated = test::BuildMatrixMember({ 4, 4, "cut", Sequence(16, 1), {}, Sequence(16, 1) });
    truncated.resize(truncated.size() - 1);
    std::vector<u8> noAltitudes = test::BuildMatrixMember({ 2, 2, "", {}, {}, Sequence(4, 1) });
    noAltitudes[3] = 1; // says it has altitudes it lacks
    const std::vector<std::vector<u8>> members = {
        test::BuildMatrixMember({ 2, 1, "good", {}, {}, { 9, 9 } }),
        test::BuildMatrixMember({ 31, 30, "", {}, {}, Sequence(930, 0) }),
        truncated,
        noAltitudes,
        { 2, 2, 0 },
    };
    WriteMatrices(members);
    for (u32 member = 1; member < members.size(); member++) {
        // The good member is loaded anew before each bad one, so a width of 0 afterwards proves
        // that the failed load cleared the matrix. The counter starts after this load and sees
        // only the bad one.
        MapMatrix_Load(100, matrix_);
        ASSERT_EQ(MapMatrix_GetWidth(matrix_), 2);
        test::AssertCounter asserts;
        MapMatrix_Load(100 + member, matrix_);
        EXPECT_EQ(asserts.count(), 1) << member;
        EXPECT_EQ(MapMatrix_GetWidth(matrix_), 0) << member;
        EXPECT_EQ(MapMatrix_GetHeight(matrix_), 0) << member;
        EXPECT_EQ(matrix_->landDataIds[0], 0) << member; // nothing of the good one, nothing half-read
        EXPECT_EQ(matrix_->name[0], 0) << member;
    }
}

TEST_F(MapMatrixTest, ALongNameKeepsSixteenBytesAndTheTablesBehindItRead)
{
    // The name has 20 characters and 16 are kept. The reader must still step over all 20, or the
    // map ids and land data ids behind the name would be read four bytes early.
    WriteMatrices({ test::BuildMatrixMember({ 2, 1, "abcdefghijklmnopqrst", { 300, 301 }, {}, { 5, 6 } }) });
    test::AssertCounter asserts;
    MapMatrix_Load(100, matrix_);
    EXPECT_EQ(asserts.count(), 1);
    // The explicit length keeps the string constructor from looking for a terminator.
    EXPECT_EQ(std::string(matrix_->name, MAP_MATRIX_NAME_LENGTH), "abcdefghijklmnop");
    EXPECT_EQ(MapMatrix_GetMapIdAt(matrix_, 1, 0), 301);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 1), 6);
}

TEST_F(MapMatrixTest, LookupsOutsideTheMatrixReadTheNearestCell)
{
    WriteMatrices({ test::BuildMatrixMember({ 3, 2, "", Sequence(6, 10), { 1, 2, 3, 4, 5, 6 }, Sequence(6, 20) }) });
    MapMatrix_Load(100, matrix_);
    struct Case {
        s32 x, z;
        u16 mapId;
    };
    // Each axis is clamped on its own before the index is made. In this 3 by 2 matrix (5, 9)
    // becomes (2, 1), cell 5, map id 15. Unclamped, (3, 0) would be index 3 and give 13 from the
    // next row instead of 12.
    const Case cases[] = { { -1, 0, 10 }, { 3, 0, 12 }, { 0, 2, 13 }, { 5, 9, 15 }, { -4, -4, 10 } };
    test::AssertCounter asserts;
    for (const Case &c : cases) {
        EXPECT_EQ(MapMatrix_GetMapIdAt(matrix_, c.x, c.z), c.mapId) << c.x << "," << c.z;
    }
    EXPECT_EQ(MapMatrix_GetMapIdAtIndex(matrix_, 6), 15);
    EXPECT_EQ(MapMatrix_GetMapIdAtIndex(matrix_, -1), 10);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 900), 25);
    EXPECT_EQ(MapMatrix_GetAltitude(matrix_, 0, 400, 3), 0); // past the 900 cells: the last one, zero
    // x is clamped to 2, giving altitude 3. The raw index 5 would have given 6.
    EXPECT_EQ(MapMatrix_GetAltitude(matrix_, 5, 0, 3), 3);
    // One report for each lookup outside: five by position, three by index and two altitudes.
    EXPECT_EQ(asserts.count(), 10);
    // An empty matrix reads its cleared cell 0.
    MapMatrix *empty = MapMatrix_New();
    EXPECT_EQ(MapMatrix_GetMapIdAt(empty, 4, 4), 0);
    EXPECT_EQ(MapMatrix_GetLandDataIdChecked(0, nullptr), MAP_MATRIX_NO_LAND_DATA);
    EXPECT_EQ(MapMatrix_GetWidth(nullptr), 0);
    MapMatrix_Free(empty);
}

TEST_F(MapMatrixTest, WorldPatchesAndTheWorldMapIds)
{
    std::vector<u16> mapIds(900);
    for (u32 i = 0; i < 900; i++) {
        // Ids run from 0 to 599 and start again, so cell 899 holds 299.
        mapIds[i] = static_cast<u16>(i % 600);
    }
    WriteMatrices({ test::BuildMatrixMember({ 30, 30, "world", mapIds, {}, std::vector<u16>(900, 1) }),
        test::BuildMatrixMember({ 10, 10, "small", {}, {}, std::vector<u16>(100, 1) }) });
    MapMatrix_Load(100, matrix_);
    MapMatrix_ApplyWorldPatch2(matrix_);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 28 + 15 * 30), 119);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 27 + 16 * 30), 120);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 28 + 16 * 30), 121);
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 27 + 17 * 30), 122);
    MapMatrix_ApplyWorldPatch1(matrix_);
    // A two by two square, cells 653, 654, 683 and 684, gets both a land data id and an altitude.
    // Cell 652 just left of it must keep the 1 it was built with.
    for (s32 cell : { 23 + 21 * 30, 24 + 21 * 30, 23 + 22 * 30, 24 + 22 * 30 }) {
        EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, cell), 176) << cell;
        EXPECT_EQ(MapMatrix_GetAltitude(matrix_, cell % 30, cell / 30, 30), 2) << cell;
    }
    EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, 22 + 21 * 30), 1);
    // A matrix too small for the patch cells is left alone.
    MapMatrix_Load(101, matrix_);
    MapMatrix_ApplyWorldPatch1(matrix_);
    MapMatrix_ApplyWorldPatch2(matrix_);
    for (s32 cell = 0; cell < 100; cell++) {
        EXPECT_EQ(MapMatrix_GetLandDataId(matrix_, cell), 1) << cell;
    }
    // The ids come from the archive and not from matrix_, which holds the 10 by 10 matrix by now.
    // Cell (7, 3) is 7 + 3 * 30 = 97.
    u16 *world = MapMatrix_LoadWorldMapIds(HEAP_ID_FIELD);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(MapMatrix_GetWorldMapId(world, 7, 3), 97);
    EXPECT_EQ(MapMatrix_GetWorldMapId(world, 29, 29), 899 % 600);
    MapMatrix_FreeWorldMapIds(world);
    MapMatrix *copy = MapMatrix_New();
    // The source comes first, the destination second.
    MapMatrix_Copy(matrix_, copy);
    EXPECT_EQ(MapMatrix_GetWidth(copy), 10);
    test::AssertCounter asserts;
    // Copying a matrix onto itself and freeing null ids are each reported once.
    MapMatrix_Copy(copy, copy);
    MapMatrix_FreeWorldMapIds(nullptr);
    EXPECT_EQ(asserts.count(), 2);
    MapMatrix_Free(copy);
}

} // namespace
