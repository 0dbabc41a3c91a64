/*
 * Exercises the record operations against each record's cap, pins where ids lie in memory, and
 * checks what a bad id or score event does. Each test starts from a zeroed GameRecords, changes it
 * through the operations or by writing its memory directly, and reads it back. Failed checks are
 * tallied by test::AssertCounter, which has to exist before the calls it is meant to count.
 */
#include "game/data/records/game_records.h"

#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

GameRecords Fresh()
{
    GameRecords records;
    std::memset(&records, 0, sizeof records);
    return records;
}

TEST(GameRecords, EachOperationStopsAtTheRecordsCap)
{
    struct Case {
        u32 id;
        u32 held;
        std::string op;
        u32 value;
        u32 result; // what the operation gives back
        u32 after;
    };
    // The caps seen here are 0xFFFFFFFF for ids 0 and 70, 99,999,999 for id 1, and 0xFFFF for ids
    // 71, 90 and 147. A sum that wraps must also end at the cap: 10 + 0xFFFFFFFA is 4 in 32 bits,
    // yet id 70 has to read 0xFFFFFFFF, while 10 + 0xFFFFFFF0 fits and stays exact. Raise keeps
    // the larger of the held and offered values, then clamps.
    const Case cases[] = {
        { 0, 0, "inc", 0, 1, 1 },
        { 0, 0xFFFFFFFE, "inc", 0, 0xFFFFFFFF, 0xFFFFFFFF },
        { 0, 0xFFFFFFFF, "inc", 0, 0xFFFFFFFF, 0xFFFFFFFF },
        { 1, 99'999'998, "inc", 0, 99'999'999, 99'999'999 },
        { 1, 99'999'999, "inc", 0, 99'999'999, 99'999'999 },
        { 1, 5, "add", 0xFFFFFFFF, 99'999'999, 99'999'999 },
        { 1, 0, "set", 100'000'000, 99'999'999, 99'999'999 },
        { 70, 10, "add", 0xFFFFFFFA, 0xFFFFFFFF, 0xFFFFFFFF },
        { 70, 10, "add", 0xFFFFFFF0, 0xFFFFFFFA, 0xFFFFFFFA },
        { 71, 0xFFFE, "inc", 0, 0xFFFF, 0xFFFF },
        { 71, 0xFFFF, "inc", 0, 0xFFFF, 0xFFFF },
        { 147, 3, "add", 0x10000, 0xFFFF, 0xFFFF },
        { 147, 0, "set", 70'000, 0xFFFF, 0xFFFF },
        { 90, 50, "raise", 40, 50, 50 },
        { 90, 50, "raise", 60, 60, 60 },
        { 90, 50, "raise", 0x20000, 0xFFFF, 0xFFFF },
        { 1, 7, "raise", 200'000'000, 99'999'999, 99'999'999 },
    };
    for (const Case &c : cases) {
        GameRecords records = Fresh();
        GameRecords_Set(&records, c.id, c.held);
        // An op name other than inc, add or set falls through to Raise.
        u32 result = c.op == "inc" ? GameRecords_Increment(&records, c.id)
            : c.op == "add"        ? GameRecords_Add(&records, c.id, c.value)
            : c.op == "set"        ? GameRecords_Set(&records, c.id, c.value)
                                   : GameRecords_Raise(&records, c.id, c.value);
        EXPECT_EQ(result, c.result) << c.op << " on " << c.id << " holding " << c.held;
        EXPECT_EQ(GameRecords_Get(&records, c.id), c.after) << c.op << " on " << c.id << " holding " << c.held;
    }
}

TEST(GameRecords, IdsMapOntoTheirOwnSlotsWithoutTouchingNeighbours)
{
    GameRecords records = Fresh();
    GameRecords_Set(&records, 70, 0x11223344);
    GameRecords_Set(&records, 71, 0x5566);
    GameRecords_Set(&records, 147, 0x7788);
    u8 bytes[sizeof records];
    std::memcpy(bytes, &records, sizeof bytes);
    // Ids up to 70 take four bytes and ids from 71 take two, low byte first: id 70 starts at 70 x
    // 4 = 280, id 71 at 284 and id 147 at 284 + 76 x 2 = 436.
    EXPECT_EQ(bytes[280], 0x44);
    EXPECT_EQ(bytes[283], 0x11);
    EXPECT_EQ(bytes[284], 0x66);
    EXPECT_EQ(bytes[285], 0x55);
    EXPECT_EQ(bytes[436], 0x88);
    EXPECT_EQ(bytes[437], 0x77);
    for (u32 i = 438; i < 444; i++) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(GameRecords_Get(&records, 69), 0u);
    EXPECT_EQ(GameRecords_Get(&records, 72), 0u);
}

TEST(GameRecords, AnIdOutsideTheRecordsIsAFailedCheckAndReadsZero)
{
    GameRecords records = Fresh();
    // The non-zero fill tells a returned 0 apart from a value read out of the struct.
    std::memset(&records, 0xAB, sizeof records);
    GameRecords before = records;
    test::AssertCounter asserts;
    for (u32 id : { 148u, 1'000u, 0xFFFFFFFFu }) {
        EXPECT_EQ(GameRecords_Get(&records, id), 0u) << id;
        EXPECT_EQ(GameRecords_Increment(&records, id), 0u) << id;
        EXPECT_EQ(GameRecords_Add(&records, id, 5), 0u) << id;
        EXPECT_EQ(GameRecords_Set(&records, id, 5), 0u) << id;
        EXPECT_EQ(GameRecords_Raise(&records, id, 5), 0u) << id;
    }
    // Three ids through five operations, one failed check each.
    EXPECT_EQ(asserts.count(), 15);
    EXPECT_EQ(std::memcmp(&records, &before, sizeof records), 0);
}

TEST(GameRecords, AForeignValueAboveTheScoreCapReadsAsTheCap)
{
    GameRecords records = Fresh();
    // Written directly, since GameRecords_Set would clamp it on the way in.
    records.wide[GAME_RECORD_TRAINER_SCORE] = 0xFFFFFFF0;
    EXPECT_EQ(GameRecords_Get(&records, GAME_RECORD_TRAINER_SCORE), 99'999'999u);
    EXPECT_EQ(GameRecords_Increment(&records, GAME_RECORD_TRAINER_SCORE), 99'999'999u);
}

TEST(GameRecords, ScoreEventsAreCheckedAndLeaveOtherRecordsAlone)
{
    GameRecords records = Fresh();
    GameRecords_Set(&records, GAME_RECORD_TRAINER_SCORE, 10);
    for (u32 event = 0; event < GAME_SCORE_EVENT_COUNT; event++) {
        GameRecords_AddScore(&records, event);
    }
    // No event's points are known, so the score stays where it was.
    EXPECT_EQ(GameRecords_Get(&records, GAME_RECORD_TRAINER_SCORE), 10u);
    // Created after the valid events, so the count covers only the event just past the last.
    test::AssertCounter asserts;
    GameRecords_AddScore(&records, GAME_SCORE_EVENT_COUNT);
    EXPECT_EQ(asserts.count(), 1);
    for (u32 id = 0; id < GAME_RECORD_COUNT; id++) {
        EXPECT_EQ(GameRecords_Get(&records, id), id == GAME_RECORD_TRAINER_SCORE ? 10u : 0u) << id;
    }
}

} // namespace
