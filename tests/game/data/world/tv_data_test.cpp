/*
 * Tests the TV data block as a plain byte buffer, with topics added through the public call and
 * inspected through typed pointers into the same bytes. Adding a topic looks among the records of
 * its type for the same id, a free record or one already shown three times, and reports 1 when it
 * stores and 0 when it doesn't. A last test pins the offsets and sizes of the watch records that
 * follow the received topics.
 */
#include "game/data/world/tv_data.h"

#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Builds a payload of one repeated byte, so checking a single byte tells which call's data a
// record holds.
std::array<u8, TV_TOPIC_PAYLOAD_SIZE> Data(u8 fill)
{
    std::array<u8, TV_TOPIC_PAYLOAD_SIZE> data;
    data.fill(fill);
    return data;
}

// Finds an own record from its type's offset plus the index in whole records. The pointer goes
// into the vector's storage, so tests can set broadcast counts that the add call itself resets to
// 0.
TvTopicRecord *Own(std::vector<u8> &tv, u32 type, u32 index)
{
    return reinterpret_cast<TvTopicRecord *>(tv.data() + TvData_OwnOffset(type) + index * sizeof(TvTopicRecord));
}

TEST(TvDataTest, AddTopicStoresIdStampAndDataInTheFirstFreeRecordOfItsType)
{
    std::vector<u8> tv(TV_DATA_SIZE, 0);
    // A nonzero id makes record 0 occupied, and a count of 1 is too low for it to be replaced, so
    // the new topic has to go to record 1.
    Own(tv, 2, 0)->topicId = 9;
    Own(tv, 2, 0)->broadcastCount = 1;
    EXPECT_EQ(TvData_AddTopic(tv.data(), 2, 4, Data(0xA5).data(), 0x01020304), 1u);
    const TvTopicRecord *stored = Own(tv, 2, 1);
    EXPECT_EQ(stored->topicId, 4);
    EXPECT_EQ(stored->broadcastCount, 0);
    // The stamp is stored low byte first: 0x01020304 begins with 0x04 and ends with 0x01.
    EXPECT_EQ(stored->dateStamp[0], 0x04);
    EXPECT_EQ(stored->dateStamp[3], 0x01);
    EXPECT_EQ(stored->payload[0], 0xA5);
    EXPECT_EQ(stored->payload[39], 0xA5);
    // The bytes of the other types are untouched.
    for (u32 type : { 1u, 3u }) {
        for (u32 i = 0; i < TV_OWN_RECORDS; i++) {
            EXPECT_EQ(Own(tv, type, i)->topicId, 0) << type;
        }
    }
}

TEST(TvDataTest, ASameIdIsKeptUntilShownThreeTimesAndFullSlotsDropTheTopic)
{
    std::vector<u8> tv(TV_DATA_SIZE, 0);
    ASSERT_EQ(TvData_AddTopic(tv.data(), 3, 5, Data(1).data(), 7), 1u);
    Own(tv, 3, 0)->broadcastCount = 2;
    EXPECT_EQ(TvData_AddTopic(tv.data(), 3, 5, Data(2).data(), 8), 0u) << "shown twice: kept";
    EXPECT_EQ(Own(tv, 3, 0)->payload[0], 1);
    EXPECT_EQ(Own(tv, 3, 1)->topicId, 0) << "not stored a second time either";

    Own(tv, 3, 0)->broadcastCount = 3;
    EXPECT_EQ(TvData_AddTopic(tv.data(), 3, 5, Data(2).data(), 8), 1u) << "after its third showing";
    EXPECT_EQ(Own(tv, 3, 0)->payload[0], 2);
    EXPECT_EQ(Own(tv, 3, 0)->broadcastCount, 0);

    // Fill all four with topics shown at most twice: a new id is dropped.
    for (u8 id = 6; id <= 8; id++) {
        ASSERT_EQ(TvData_AddTopic(tv.data(), 3, id, Data(id).data(), 9), 1u);
    }
    for (u32 i = 0; i < TV_OWN_RECORDS; i++) {
        Own(tv, 3, i)->broadcastCount = 2;
    }
    // Comparing the whole buffer shows that a dropped topic changes no byte, counts and stamps
    // included.
    const std::vector<u8> before = tv;
    EXPECT_EQ(TvData_AddTopic(tv.data(), 3, 10, Data(10).data(), 9), 0u);
    EXPECT_EQ(tv, before);

    // One shown three times is the first to go.
    Own(tv, 3, 2)->broadcastCount = 3;
    Own(tv, 3, 3)->broadcastCount = 3;
    // Records 2 and 3 are both replaceable now. The lower index wins, so id 8 survives in record
    // 3.
    EXPECT_EQ(TvData_AddTopic(tv.data(), 3, 10, Data(10).data(), 9), 1u);
    EXPECT_EQ(Own(tv, 3, 2)->topicId, 10);
    EXPECT_EQ(Own(tv, 3, 3)->topicId, 8);
}

TEST(TvDataTest, AddTopicRefusesTypesWithoutRecords)
{
    test::AssertCounter asserts;
    std::vector<u8> tv(TV_DATA_SIZE, 0);
    for (u32 type : { 0u, 4u, 5u }) {
        EXPECT_EQ(TvData_AddTopic(tv.data(), type, 1, Data(1).data(), 0), 0u) << type;
    }
    EXPECT_EQ(TvData_AddTopic(tv.data(), 1, 0, Data(1).data(), 0), 0u) << "id 0 marks an empty record";
    EXPECT_EQ(TvData_AddTopic(nullptr, 1, 1, Data(1).data(), 0), 0u);
    // Three bad types, id 0 and the null block make five failed checks, one per call.
    EXPECT_EQ(asserts.count(), 5);
    EXPECT_EQ(tv, std::vector<u8>(TV_DATA_SIZE, 0));
}

TEST(TvDataTest, WatchRecordsFollowTheReceivedTopicsToTheBlocksEnd)
{
    struct Case {
        u32 record;
        u32 offset;
        u32 size;
    };
    // Each offset is the previous offset plus the previous size, such as 2,892 + 10 = 2,902. The
    // last record ends at 3,012 + 4 = 3,016.
    const Case cases[] = {
        { TV_WATCH_CONTEST, 2'892, 10 },
        { TV_WATCH_TRAINING, 2'902, 36 },
        { TV_WATCH_MINIGAME, 2'938, 2 },
        { TV_WATCH_FACILITY_STREAK, 2'940, 4 },
        { TV_WATCH_CATCHING_ZONE, 2'944, 8 },
        { TV_WATCH_FACILITY_CREATURE, 2'952, 30 },
        { TV_WATCH_LINK_PARTNER, 2'982, 22 },
        { TV_WATCH_FACILITY_POINTS, 3'004, 8 },
        { TV_WATCH_ONLINE_TRADES, 3'012, 4 },
    };
    std::vector<u8> tv(TV_DATA_SIZE, 0);
    EXPECT_EQ(TvData_ReceivedOffset(1) + TvData_ReceivedCount(1) * sizeof(TvReceivedRecord), 2'892u);
    for (const Case &c : cases) {
        EXPECT_EQ(TvData_GetWatchRecord(tv.data(), c.record), tv.data() + c.offset) << c.record;
        EXPECT_EQ(TvData_GetWatchRecordSize(c.record), c.size) << c.record;
    }
    // The record count is itself the first index out of range, and it yields null and size 0.
    EXPECT_EQ(TvData_GetWatchRecord(tv.data(), TV_WATCH_RECORDS), nullptr);
    EXPECT_EQ(TvData_GetWatchRecordSize(TV_WATCH_RECORDS), 0u);
}

} // namespace
