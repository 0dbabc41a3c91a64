/*
 * Plays events into the TV writers and compares the 40-byte payloads they leave in the save. Some
 * writers store an own record straight away; others first gather data in watch records, which an
 * interview, the daily update or the catching-zone writer later turns into a topic. Tests pass
 * creatures from Creature() to a writer and describe the result with Expect. Payload() accepts
 * exactly one matching record, so the TV data is cleared before the same topic is recorded again.
 */
#include "game/field_effects/tv/tv_topics.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

CreatureRecord Creature(u32 species, u32 gender = CREATURE_GENDER_FEMALE, bool nicknamed = false)
{
    CreatureRecord creature = test::MakeCreature({ .species = species, .gender = gender });
    Put(creature, CREATURE_VALUE_LANGUAGE, 2);
    Put(creature, CREATURE_VALUE_ORIGIN_GAME, 10);
    Put(creature, CREATURE_VALUE_BALL, 4);
    if (nicknamed) {
        const std::array<u16, 11> name { 0x131, 0x132, 0xFFFF };
        Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
        Put(creature, CREATURE_VALUE_NICKNAMED, 1);
    }
    return creature;
}

// The summary bytes species, gender, language, origin.
Bytes Summary(u32 species, u8 gender = CREATURE_GENDER_FEMALE)
{
    // The last two bytes are the language and origin that Creature() sets, so both functions have
    // to change together. The species goes low byte first: 448 is 0x1C0 and becomes C0 01.
    return { static_cast<u8>(species), static_cast<u8>(species >> 8), gender, 2, 10 };
}

Bytes Le16(u32 v)
{
    return { static_cast<u8>(v), static_cast<u8>(v >> 8) };
}

Bytes Le32(u32 v)
{
    return { static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24) };
}

// A 40-byte payload from pieces placed at offsets.
struct Expect {
    // Starts as all zeros, so a comparison also proves that the writer left the bytes outside the
    // placed pieces at zero.
    Bytes bytes = Bytes(TV_TOPIC_PAYLOAD_SIZE, 0);
    Expect &At(u32 offset, const Bytes &piece)
    {
        std::copy(piece.begin(), piece.end(), bytes.begin() + offset);
        return *this;
    }
};

struct TvTopicsTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    u8 *tv = nullptr;

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        field.saveData = save;
        tv = static_cast<u8 *>(SaveData_GetTvData(save));
        ASSERT_NE(tv, nullptr);
        // The TV data belongs to the save, so zeroing it through this pointer empties both the own
        // records and the watch records that the tests read.
        std::memset(tv, 0, TV_DATA_SIZE);
        Party_InitWithCapacity(SaveData_GetParty(save), PARTY_CAPACITY);
    }

    // The own records of a type holding an id.
    std::vector<const TvTopicRecord *> Topics(u32 type, u32 id)
    {
        std::vector<const TvTopicRecord *> found;
        for (u8 c = 1; c <= TV_OWN_RECORDS; c++) {
            const TvTopicRecord *record = TvData_GetOwnRecord(tv, type, c);
            if (record != nullptr && record->topicId == id) {
                found.push_back(record);
            }
        }
        return found;
    }

    Bytes Payload(u32 type, u32 id)
    {
        auto found = Topics(type, id);
        if (found.size() != 1) {
            ADD_FAILURE() << "type " << type << " id " << id << ": " << found.size() << " topics";
            return {};
        }
        return Bytes(found[0]->payload, found[0]->payload + TV_TOPIC_PAYLOAD_SIZE);
    }

    u32 CountAll()
    {
        u32 n = 0;
        for (u32 type = 1; type <= 3; type++) {
            for (u8 c = 1; c <= TV_OWN_RECORDS; c++) {
                n += TvData_GetOwnRecord(tv, type, c) != nullptr ? 1 : 0;
            }
        }
        return n;
    }

    u8 *Watch(u32 record) { return TvData_GetWatchRecord(tv, record); }
};

TEST_F(TvTopicsTest, BattleRecordsCatchesAndCountersCappedAt999)
{
    struct Case {
        u32 result;
        u32 counter;
        u32 id; // 0: no topic
        u16 stored;
    };
    // Result 4 makes topic 1 from a counter of 1 on; results 1, 5 and 6 make topic 2, where 2 is
    // too few and 3 is enough. The other results leave nothing even at 50. The cap holds for both
    // topics: 1234 and 1000 are each stored as 999.
    const Case cases[] = {
        { 4, 1, 1, 1 },
        { 4, 1234, 1, 999 },
        { 4, 0, 0, 0 },
        { 1, 2, 0, 0 },
        { 1, 3, 2, 3 },
        { 5, 1000, 2, 999 },
        { 6, 3, 2, 3 },
        { 2, 50, 0, 0 },
        { 3, 50, 0, 0 },
        { 7, 50, 0, 0 },
        { 0, 50, 0, 0 },
    };
    const CreatureRecord caught = Creature(25, CREATURE_GENDER_FEMALE, true);
    for (const Case &c : cases) {
        std::memset(tv, 0, TV_DATA_SIZE);
        BattleTvRecord record {};
        BattleTvRecord_Fill(&record, &caught, c.result, c.counter, 11);
        TvTopic_RecordBattle(&field, &record, c.result);
        if (c.id == 0) {
            EXPECT_EQ(CountAll(), 0u) << c.result << "/" << c.counter;
            continue;
        }
        const Bytes payload = Payload(2, c.id);
        // Stops here when no topic was found, because the copy below would read from an empty
        // vector.
        ASSERT_EQ(payload.size(), TV_TOPIC_PAYLOAD_SIZE);
        BattleTvRecord copy {};
        std::memcpy(&copy, payload.data(), sizeof copy);
        EXPECT_EQ(copy.counter, c.stored) << c.result << "/" << c.counter;
        EXPECT_EQ(copy.summary.species, 25u);
        EXPECT_EQ(copy.nickname[1], 0x132);
        EXPECT_EQ(copy.ballItem, 4u);
        EXPECT_EQ(record.counter, c.counter) << "the battle's own record is not changed";
    }
    TvTopic_RecordBattle(&field, nullptr, 4);
    TvTopic_RecordBattle(nullptr, nullptr, 4);
}

TEST_F(TvTopicsTest, ThresholdsOfPurchasesRibbonsSlotsAndLinks)
{
    TvTopic_RecordBulkPurchase(save, 17, 9);
    EXPECT_EQ(CountAll(), 0u) << "9 bought";
    TvTopic_RecordBulkPurchase(save, 17, 10);
    EXPECT_EQ(Payload(2, 7), Expect().At(0, Le16(17)).At(2, { 10 }).bytes);

    CreatureRecord ribboned = Creature(133, CREATURE_GENDER_MALE, true);
    // Writes all 28 flags each time, set or cleared, so one call does not depend on the one
    // before. It relies on the ribbon fields being numbered in a row from
    // CREATURE_VALUE_RIBBONS_A.
    auto withRibbons = [&](u32 count) {
        for (u32 i = 0; i < 28; i++) {
            Put(ribboned, CREATURE_VALUE_RIBBONS_A + i, i < count ? 1 : 0);
        }
    };
    withRibbons(16);
    TvTopic_RecordRibbonMilestone(save, &ribboned, 78);
    EXPECT_TRUE(Topics(3, 5).empty()) << "16 ribbons";
    withRibbons(20);
    TvTopic_RecordRibbonMilestone(save, &ribboned, 78);
    // The name starts at offset 0, low byte first, and the bytes after its end code stay zero.
    // Byte 23 is the ribbon count of 20, and the species comes last, at 28, apart from the other
    // creature bytes.
    EXPECT_EQ(Payload(3, 5),
        Expect()
            .At(0, { 0x31, 0x01, 0x32, 0x01, 0xFF, 0xFF })
            .At(22, { 1, 20, 1, CREATURE_GENDER_MALE, 2, 10 })
            .At(28, Le16(133))
            .bytes);

    // The gain decides, not the coins held: 1,499 - 500 = 999 falls short, while 1,500 - 500 =
    // 1,000 is enough.
    TvTopic_RecordSlotMachineWin(&field, 500, 1'499, 30);
    EXPECT_TRUE(Topics(3, 4).empty()) << "999 coins won";
    TvTopic_RecordSlotMachineWin(&field, 500, 1'500, 30);
    EXPECT_EQ(Payload(3, 4), Expect().At(0, Le32(500)).At(4, Le32(1'500)).At(8, Le32(30)).bytes);

    TvTopic_RecordLinkCount(&field, 1);
    EXPECT_TRUE(Topics(3, 9).empty());
    TvTopic_RecordLinkCount(&field, 5'000);
    EXPECT_EQ(Payload(3, 9), Expect().At(0, Le16(999)).bytes);
}

// Delivered flags end up in the same topic as the link count, type 3 id 9, with the number in the
// same two bytes.
TEST_F(TvTopicsTest, AVisitsDeliveredFlagsCountFromTwo)
{
    for (u32 count : { 0u, 1u }) {
        TvTopic_RecordFlagsDelivered(&field, count);
    }
    EXPECT_TRUE(Topics(3, 9).empty());
    TvTopic_RecordFlagsDelivered(&field, 2);
    EXPECT_EQ(Payload(3, 9), Expect().At(0, Le16(2)).bytes);
}

TEST_F(TvTopicsTest, DailyUpdateFlushesCountsThatReachTheirThresholdAndResetsBoth)
{
    TvWatch_AddFacilityPoints(tv, 29);
    for (int i = 0; i < 9; i++) {
        TvWatch_AddOnlineTrade(tv);
    }
    // A count below its threshold is dropped and not carried over: 29 points and 9 trades are
    // gone, so the next round starts at 0 and has to reach 30 and 10 by itself.
    TvTopic_DailyUpdate(save);
    EXPECT_EQ(CountAll(), 0u) << "29 points and 9 trades";
    EXPECT_EQ(TvWatch_GetFacilityPoints(tv), 0u);
    EXPECT_EQ(TvWatch_GetOnlineTrades(tv), 0u);

    TvWatch_AddFacilityPoints(tv, 20);
    TvWatch_AddFacilityPoints(tv, 10);
    for (int i = 0; i < 10; i++) {
        TvWatch_AddOnlineTrade(tv);
    }
    TvTopic_DailyUpdate(save);
    EXPECT_EQ(Payload(3, 10), Expect().At(0, { 1 }).At(4, Le32(30)).bytes);
    EXPECT_EQ(Payload(3, 11), Expect().At(0, { 1 }).At(2, Le16(10)).bytes);
    EXPECT_EQ(Watch(TV_WATCH_FACILITY_POINTS)[0], 0) << "the flag is cleared";
    EXPECT_EQ(Watch(TV_WATCH_ONLINE_TRADES)[0], 0);
    EXPECT_EQ(TvWatch_GetFacilityPoints(tv), 0u);

    TvWatch_AddFacilityPoints(tv, 9'990);
    // In 32 bits 9,990 + 0xFFFFFFFF wraps to 9,989, which is below the cap. Expecting 9,999
    // therefore checks that the sum is limited before it can wrap.
    TvWatch_AddFacilityPoints(tv, 0xFFFFFFFF);
    EXPECT_EQ(TvWatch_GetFacilityPoints(tv), 9'999u);
}

TEST_F(TvTopicsTest, EventWritersBytes)
{
    const CreatureRecord hooked = Creature(129);
    TvTopic_RecordFishing(&field, 0, 445, nullptr);
    EXPECT_EQ(Payload(2, 3), Expect().At(6, Le16(445)).bytes) << "a failed fishing has no creature";
    std::memset(tv, 0, TV_DATA_SIZE);
    TvTopic_RecordFishing(&field, 1, 447, &hooked);
    EXPECT_EQ(Payload(2, 3), Expect().At(0, Summary(129)).At(6, Le16(447)).At(8, Le32(1)).bytes);

    // The third argument picks the topic: 4 gives id 18 and is kept at byte 2, while 0 gives id 19
    // and leaves that byte 0. The call with 5 adds no further record of either id, or Payload()
    // would report two.
    TvTopic_RecordHarvest(&field, 150, 4, 7);
    TvTopic_RecordHarvest(&field, 151, 0, 2);
    TvTopic_RecordHarvest(&field, 152, 5, 9);
    EXPECT_EQ(Payload(2, 18), Expect().At(0, Le16(150)).At(2, { 4 }).At(4, Le16(7)).bytes);
    EXPECT_EQ(Payload(2, 19), Expect().At(0, Le16(151)).At(4, Le16(2)).bytes);

    const CreatureRecord named = Creature(25, CREATURE_GENDER_MALE, true);
    TvTopic_RecordNickname(&field, &named);
    EXPECT_EQ(Payload(2, 10),
        Expect().At(0, Summary(25, CREATURE_GENDER_MALE)).At(6, { 0x31, 0x01, 0x32, 0x01, 0xFF, 0xFF }).bytes);

    std::memset(tv, 0, TV_DATA_SIZE);
    TvTopic_RecordUndergroundFind(&field, 3, 1);
    EXPECT_EQ(Payload(2, 13), Expect().At(0, Le16(3)).At(2, Le16(1)).bytes);
    TvTopic_RecordScriptEvent(&field);
    EXPECT_EQ(Payload(2, 25), Expect().At(0, { 1 }).bytes);
    TvTopic_RecordScriptValue(&field, 6);
    EXPECT_EQ(Payload(2, 26), Expect().At(0, { 6 }).bytes);
}

TEST_F(TvTopicsTest, RecordWritersBytes)
{
    const CreatureRecord creature = Creature(448);
    // The score of 1,234 is stored in full, unlike the 1,200 goods below, which become 999. The
    // three topics have different ids, so nothing has to be cleared in between.
    TvTopic_RecordScore(save, 1'234, &creature, 1);
    EXPECT_EQ(Payload(3, 1), Expect().At(0, Le16(1'234)).At(2, Summary(448)).At(7, { 1 }).bytes);
    TvTopic_RecordSize(&field, 127, &creature);
    EXPECT_EQ(Payload(3, 3), Expect().At(0, Summary(448)).At(8, Le32(127)).bytes);
    TvTopic_RecordUndergroundGoods(&field, 40, 1'200);
    EXPECT_EQ(Payload(3, 8), Expect().At(0, Le16(40)).At(2, Le16(999)).bytes);
}

TEST_F(TvTopicsTest, SameGenderPartySkipsEggsAndStopsAtAGenderless)
{
    Party *party = SaveData_GetParty(save);
    // The egg is male and comes first, so it would spoil the match if its gender counted, and it
    // would be the stored creature if the writer just took the first one.
    CreatureRecord egg = Creature(7, CREATURE_GENDER_MALE);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    Party_AddCreature(party, &egg);
    const CreatureRecord a = Creature(25, CREATURE_GENDER_FEMALE);
    const CreatureRecord b = Creature(26, CREATURE_GENDER_FEMALE);
    Party_AddCreature(party, &a);
    Party_AddCreature(party, &b);
    TvTopic_RecordSameGenderParty(&field);
    EXPECT_EQ(Payload(2, 16), Expect().At(0, Summary(25)).bytes) << "the first that is not an egg";

    std::memset(tv, 0, TV_DATA_SIZE);
    const CreatureRecord male = Creature(27, CREATURE_GENDER_MALE);
    Party_AddCreature(party, &male);
    TvTopic_RecordSameGenderParty(&field);
    EXPECT_EQ(CountAll(), 0u) << "mixed";
    // Takes the male, the fourth to be added, out again. The females that remain match, so it is
    // the genderless creature that stops the topic below.
    Party_RemoveCreature(party, 3);
    const CreatureRecord none = Creature(81, CREATURE_GENDER_NONE);
    Party_AddCreature(party, &none);
    TvTopic_RecordSameGenderParty(&field);
    EXPECT_EQ(CountAll(), 0u) << "genderless";
}

TEST_F(TvTopicsTest, InterviewsConsumeTheirWatchRecords)
{
    const CreatureRecord trained = Creature(52, CREATURE_GENDER_MALE, true);
    TvWatch_SetCreature(tv, &trained);
    TvWatch_SetItem(tv, 0x1A2);
    // A copy and not a pointer, since the interview clears the flag in the watch record and the
    // payload is compared with the bytes from before.
    const Bytes training(Watch(TV_WATCH_TRAINING), Watch(TV_WATCH_TRAINING) + 36);
    EXPECT_EQ(training[0], 1);
    EXPECT_EQ(Bytes(training.begin() + 2, training.begin() + 7), Summary(52, CREATURE_GENDER_MALE));
    EXPECT_EQ(training[7], 1) << "nicknamed";
    EXPECT_EQ(training[31], 1) << "result kind item";
    EXPECT_EQ(Bytes(training.begin() + 34, training.end()), Le16(0x1A2));

    EXPECT_EQ(TvInterview_Record(save, 13, 0x2345), 1u);
    // The 36 watch bytes go to the front, flag included, and the interview's value follows at 36
    // and 37, which leaves two of the 40 bytes at zero.
    EXPECT_EQ(Payload(1, 13), Expect().At(0, training).At(36, Le16(0x2345)).bytes);
    EXPECT_EQ(Watch(TV_WATCH_TRAINING)[0], 0) << "the record is used up";

    // A streak of 6 leaves the flag clear and 7 sets it. The payload then holds the flag, the
    // first argument 1, the streak 7 and the interview's value 9.
    TvWatch_SetScore(tv, 1, 6);
    EXPECT_EQ(Watch(TV_WATCH_FACILITY_STREAK)[0], 0) << "a streak of 6";
    TvWatch_SetScore(tv, 1, 7);
    EXPECT_EQ(TvInterview_Record(save, 2, 9), 1u);
    EXPECT_EQ(Payload(1, 2), Expect().At(0, { 1, 1 }).At(2, Le16(7)).At(4, Le16(9)).bytes);

    TvWatch_SetMinigameResult(tv, 3);
    TvWatch_SetMinigameResult(tv, 8);
    EXPECT_EQ(Watch(TV_WATCH_MINIGAME)[1], 3) << "kept while its flag is set";

    EXPECT_EQ(TvInterview_Record(save, 10, 3), 1u);
    EXPECT_EQ(Payload(1, 10), Expect().At(0, Le32(3)).bytes);
    EXPECT_EQ(TvInterview_Record(save, 3, 3), 0u) << "no interview 3";
    EXPECT_EQ(TvInterview_Record(save, 4, 3), 0u) << "an empty party";
    EXPECT_EQ(TvInterview_Record(nullptr, 10, 3), 0u);
}

TEST_F(TvTopicsTest, CatchingZoneCountsCatchesAndRecordsOnlyWithOne)
{
    TvWatch_StartCatchingZone(tv);
    // Without a catch the call stores nothing, and catches are still counted afterwards without a
    // new start.
    TvTopic_RecordCatchingZone(&field);
    EXPECT_EQ(CountAll(), 0u);
    const CreatureRecord first = Creature(84);
    const CreatureRecord second = Creature(85);
    TvWatch_AddCatchingZoneCatch(tv, &first);
    TvWatch_AddCatchingZoneCatch(tv, &second);
    EXPECT_EQ(TvWatch_GetCatchingZoneCount(tv), 2u);
    TvTopic_RecordCatchingZone(&field);
    // The summary is that of the first catch, 84; the second only raises the count at byte 5 to 2.
    EXPECT_EQ(Payload(2, 15), Expect().At(0, Summary(84)).At(5, { 2 }).bytes);
}

TEST(TvTopicDataTest, PutCodesPadsWithEndCodesAndDropsWritesPastTheBuffer)
{
    const u16 name[] = { 0x123, 0x456, 0x789 };
    const struct {
        const u16 *codes;
        u32 have;
        u32 count;
        std::vector<u16> expected;
    } cases[] = {
        { name, 3, 3, { 0x123, 0x456, 0x789 } },
        { name, 2, 4, { 0x123, 0x456, 0xFFFF, 0xFFFF } },
        { nullptr, 3, 2, { 0xFFFF, 0xFFFF } },
    };
    for (const auto &c : cases) {
        tv::TopicData data;
        // The arguments are the offset, the codes, how many there are and how many to write. With
        // 2 of 4 present the last two become 0xFFFF; a null pointer gives end codes throughout,
        // even when the number present says 3.
        data.PutCodes(6, c.codes, c.have, c.count);
        for (u32 i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(tv::Get16(data.bytes, 6 + 2 * i), c.expected[i]) << "code " << i;
        }
        EXPECT_EQ(tv::Get16(data.bytes, 6 + 2 * c.count), 0u) << "nothing past count";
        EXPECT_EQ(tv::Get16(data.bytes, 4), 0u) << "nothing before at";
    }
    tv::TopicData edge;
    // At offset 38 the first code takes bytes 38 and 39; the second and third would land at 40 and
    // 42, past the end, and have to be dropped.
    edge.PutCodes(TV_TOPIC_PAYLOAD_SIZE - 2, name, 3, 3);
    EXPECT_EQ(tv::Get16(edge.bytes, TV_TOPIC_PAYLOAD_SIZE - 2), 0x123u) << "only the code that fits";
}

} // namespace
