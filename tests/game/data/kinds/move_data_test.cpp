/*
 * Writes a small move archive and checks the ways of reading it: a single value by move and field,
 * a whole record, the full table and the maximum PP. The fixture places a full sample, a record
 * cut short and one member too many, and the tests read these by move number. Moves that cannot be
 * loaded must give zeros without a failed check. The last test needs no archive and compares the
 * hidden machine list with the items that teach it.
 */
#include "game/data/kinds/move_data.h"

#include "game/data/items/item.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Bytes;

constexpr u32 kArchiveMoves = 9;

// The values are in field id order and all differ, so a swapped field shows. The priority of -3
// tests the sign.
test::MoveFields SampleMove()
{
    return { 0x1A2B, 2, 120, 9, 85, 15, 30, 0x0102, -3, 0x13, 21, 4 };
}

struct MoveDataTest : testing::Test {
    test::TempDir dir;
    void SetUp() override
    {
        test::ResetGameHeaps();
        std::vector<Bytes> members(MOVE_COUNT, test::MoveRecord({}));
        members[1] = test::MoveRecord(SampleMove());
        members[2] = test::MoveRecord({ .pp = 35, .priority = 5 });
        // One record of 15 bytes, too short to load. The filler is not zero, so a partly read
        // record would show up as 0x33.
        members[3] = Bytes(15, 0x33);
        members[MOVE_COUNT - 1] = test::MoveRecord({ .pp = 1 });
        members.push_back(test::MoveRecord({ .pp = 40 })); // a member past the moves
        test::WriteGameArchive(kArchiveMoves, members);
    }
};

TEST_F(MoveDataTest, EveryFieldReadsAsWritten)
{
    // A negative priority comes back sign-extended in a u32, so -3 reads as 0xFFFFFFFD.
    const u32 expected[] = { 0x1A2B, 2, 120, 9, 85, 15, 30, 0x0102, static_cast<u32>(-3), 0x13, 21, 4 };
    MoveData record;
    ASSERT_TRUE(MoveData_Load(1, &record));
    for (u32 field = 0; field < std::size(expected); field++) {
        EXPECT_EQ(MoveData_GetValue(1, field), expected[field]) << field;
        EXPECT_EQ(MoveData_GetRecordField(&record, field), expected[field]) << field;
    }
    EXPECT_EQ(MoveData_GetValue(2, MOVE_VALUE_PRIORITY), 5u);
    // Field ids run from 0 to 11, so 12 is the first unknown one.
    EXPECT_EQ(MoveData_GetValue(1, 12), 0u);
    EXPECT_EQ(MoveData_GetRecordField(nullptr, MOVE_VALUE_PP), 0u);
}

TEST_F(MoveDataTest, MaximumPpGrowsByAFifthPerPpUpToThree)
{
    struct Case {
        u32 move;
        u32 ppUps;
        u32 maxPp;
    };
    // Each step adds a fifth of the base, rounded down: 15 gains 3 at a time, so 18, 21, 24, and
    // 35 gains 7. A base of 1 gains nothing, and more than three steps count as three.
    const Case cases[] = {
        { 1, 0, 15 }, { 1, 1, 18 }, { 1, 2, 21 }, { 1, 3, 24 }, { 1, 4, 24 }, { 1, 0xFFFFFFFF, 24 },
        { 2, 1, 42 }, { 2, 3, 56 },
        { MOVE_COUNT - 1, 3, 1 },
        { 3, 3, 0 }, { MOVE_COUNT, 0, 0 }, { MOVE_COUNT, 3, 0 }, { 0xFFFFFFFF, 1, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Move_GetMaxPp(c.move, c.ppUps), c.maxPp) << c.move << " " << c.ppUps;
    }
}

TEST_F(MoveDataTest, AbsentMovesReadZeroAndTheTableKeepsTheirPlace)
{
    test::AssertCounter asserts;
    for (u32 move : { 3u, MOVE_COUNT, 0xFFFFu, 0xFFFFFFFFu }) {
        // Left uninitialised, so the zeros below show that a failed load still clears the record.
        MoveData record;
        EXPECT_FALSE(MoveData_Load(move, &record)) << move;
        for (u32 field = 0; field < 12; field++) {
            EXPECT_EQ(MoveData_GetValue(move, field), 0u) << move << " " << field;
            EXPECT_EQ(MoveData_GetRecordField(&record, field), 0u) << move << " " << field;
        }
    }
    // The one extra record is a guard behind the table. Move 3 must stay as a zero entry, or the
    // moves after it would shift down.
    std::vector<MoveData> table(MOVE_COUNT + 1);
    table.back().bytes[0] = 0xEE;
    MoveData_LoadTable(table.data());
    EXPECT_EQ(MoveData_GetRecordField(&table[1], MOVE_VALUE_POWER), 120u);
    EXPECT_EQ(MoveData_GetRecordField(&table[2], MOVE_VALUE_PP), 35u);
    EXPECT_EQ(MoveData_GetRecordField(&table[3], MOVE_VALUE_PP), 0u);
    EXPECT_EQ(MoveData_GetRecordField(&table[MOVE_COUNT - 1], MOVE_VALUE_PP), 1u);
    EXPECT_EQ(table.back().bytes[0], 0xEE); // nothing written past the 468 records
    EXPECT_EQ(asserts.count(), 0);
}

TEST(HiddenMachineMovesTest, TheEightMovesUnderEachName)
{
    const u32 moves[] = { 15, 19, 57, 70, 432, 249, 127, 431 };
    u32 count = 0;
    for (u32 move = 0; move < 600; move++) {
        bool listed = std::find(std::begin(moves), std::end(moves), move) != std::end(moves);
        EXPECT_EQ(Move_IsHmMove(move), listed) << move;
        EXPECT_EQ(Move_IsHiddenMachineMove(move), listed) << move;
        EXPECT_EQ(Move_IsUnforgettable(move), listed) << move;
        count += listed;
    }
    // Guards the loop itself: all eight listed moves are different and lie within the range
    // walked.
    EXPECT_EQ(count, 8u);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(Item_GetTmMove(ITEM_HIDDEN_MACHINE_FIRST + i), moves[i]);
    }
}

} // namespace
