// The TV programmes over a synthetic archive 126 and TV blocks written
// byte by byte: the schedule's rows and columns, the programme types, the
// slot's states, the order and choice of candidates, the contexts the text
// builders get, the frame messages and the interludes, and the answers to
// data that names nothing.
#include "game/data/world/tv_data.h"
#include "game/field/map/heal_spot.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string_template.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Weekday 3 maps to column (3 + 6) % 7 = 2. The columns therefore start at weekday 1, and weekday
// 0 falls in the last one, column 6.
constexpr s32 kWeekday = 3;
constexpr u32 kColumn = (kWeekday + 6) % 7;

// One row of the programme table before packing: the type byte, then the topic ids. Bytes not
// filled stay 0, and a 0 topic ends the list, so a short topic list needs no padding.
struct Programme {
    u8 type;
    std::vector<u8> topics;
};

// Each test gets a fresh save whose TV block is all zero, and sets up its case in two places: the
// archive through WriteArchive, and the records through pointers straight into the save block.
class TvProgrammesTest : public testing::Test {
protected:
    // The order matters: the heap has to exist before the CRC table is allocated from it, and the
    // block is zeroed before its CRC is computed. The fixed random seed makes the draws repeat
    // from run to run.
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 4, 0x8000), 0);
        // The block's CRC is renewed with every change, as in the game.
        Crc16_InitTable(HEAP_ID_APPLICATION);
        field_.saveData = save_;
        tv_ = static_cast<u8 *>(SaveData_GetTvData(save_));
        std::memset(tv_, 0, TV_DATA_SIZE);
        SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
        // Schedule bytes count programmes from 1, so byte 1 names the first row of the table and
        // byte 3 names programmes[2].
        schedule_.assign(TV_SCHEDULE_ROWS * TV_SCHEDULE_DAYS, 1);
        SetClock(kWeekday, 12, 0);
        RandomMT_Init(5489);
    }

    // Changes the clock kept in the save, which picks the schedule row and column. The greeting of
    // the frame messages follows the host clock instead and does not move with this.
    void SetClock(s32 weekday, s32 hour, s32 minute)
    {
        SaveClock *clock = SaveData_GetSaveClock(save_);
        clock->date.weekday = weekday;
        clock->time.hour = hour;
        clock->time.minute = minute;
    }

    // Programme 1 on every slot unless the schedule says otherwise.
    void WriteArchive(const std::vector<Programme> &programmes, u32 tableBytes = 0)
    {
        test::Bytes table(TV_PROGRAMME_SIZE * TV_PROGRAMME_COUNT);
        for (size_t i = 0; i < programmes.size(); ++i) {
            table[i * TV_PROGRAMME_SIZE] = programmes[i].type;
            for (size_t t = 0; t < programmes[i].topics.size(); ++t) {
                table[i * TV_PROGRAMME_SIZE + 1 + t] = programmes[i].topics[t];
            }
        }
        // A size of 0 keeps the full table. A smaller one cuts it off, so that a valid schedule
        // byte can point past its end.
        if (tableBytes != 0) {
            table.resize(tableBytes);
        }
        // The schedule is member 0 and the table member 1. A change to schedule_ reaches the code
        // under test only through this call, so tests edit schedule_ first or write the archive
        // again.
        test::WriteGameArchive(TV_ARCHIVE, { schedule_, table });
    }

    // Points into the save block itself, so a write changes the saved record at once. Own record i
    // is named by candidate i + 1.
    TvTopicRecord *Own(u32 type, u32 index)
    {
        return reinterpret_cast<TvTopicRecord *>(tv_ + TvData_OwnOffset(type) + index * sizeof(TvTopicRecord));
    }
    // A received record wraps the same topic record and adds the sender's version, language and
    // name. Received record i is named by candidate 0x80 + i + 1, so record 5 is 0x86.
    TvReceivedRecord *Received(u32 type, u32 index)
    {
        return reinterpret_cast<TvReceivedRecord *>(
            tv_ + TvData_ReceivedOffset(type) + index * sizeof(TvReceivedRecord));
    }
    // Topic 0 marks the record as empty, which is how tests take a record away again.
    void SetOwn(u32 type, u32 index, u8 topic, u8 count)
    {
        Own(type, index)->topicId = topic;
        Own(type, index)->broadcastCount = count;
    }
    void SetReceived(u32 type, u32 index, u8 topic, u8 count)
    {
        Received(type, index)->record.topicId = topic;
        Received(type, index)->record.broadcastCount = count;
    }
    u32 Shown() { return TvData_CountShownTopics(tv_); }

    // Results come in the order (own, broadcast) = (0,0), (0,1), (1,0), (1,1). Choosing does not
    // mark a topic as shown, so all four calls see the same state.
    std::vector<u32> AllFlagCombinations()
    {
        std::vector<u32> results;
        for (u32 own : { 0u, 1u }) {
            for (u32 broadcast : { 0u, 1u }) {
                results.push_back(TvBroadcast_ChooseTopic(&field_, own, broadcast));
            }
        }
        return results;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FieldSystem field_ {};
    u8 *tv_ = nullptr;
    test::Bytes schedule_;
};

TEST_F(TvProgrammesTest, TheScheduleRowIsTheQuarterHourFromFiveAndTheColumnTheWeekday)
{
    // Row 95 is the last quarter hour before five: (4 + 19) % 24 = 23, and 23 * 4 + 59 / 15 = 95.
    schedule_[95 * TV_SCHEDULE_DAYS + kColumn] = 7;
    schedule_[0 * TV_SCHEDULE_DAYS + kColumn] = 2;
    // The next weekday's column in the same row holds a different programme, so a wrong column
    // cannot pass unnoticed.
    schedule_[(0 * TV_SCHEDULE_DAYS) + (kColumn + 1) % 7] = 4;
    schedule_[(((13 + 19) % 24) * 4 + 2) * TV_SCHEDULE_DAYS + kColumn] = 9;
    WriteArchive({});
    struct Case {
        s32 weekday, hour, minute;
        u32 row, programme;
    };
    // The column does not go back a day before five: 4:59 on weekday 3 still reads column 2,
    // although its row is the last one. Midnight gives 19 * 4 = 76, which was left at the default
    // programme 1.
    const Case cases[] = {
        { kWeekday, 4, 59, 95, 7 },
        { kWeekday, 5, 0, 0, 2 },
        { kWeekday, 5, 14, 0, 2 },
        { kWeekday + 1, 5, 0, 0, 4 },
        { kWeekday, 13, 30, ((13 + 19) % 24) * 4 + 2, 9 },
        { kWeekday, 0, 0, 76, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        EXPECT_EQ(TvProgramme_GetRow(c.hour, c.minute), c.row);
        SetClock(c.weekday, c.hour, c.minute);
        EXPECT_EQ(TvProgramme_GetCurrent(&field_), c.programme);
    }
}

TEST_F(TvProgrammesTest, TheSlotGoesFromNothingShownThroughFourBroadcastsToDone)
{
    WriteArchive({ { 2, { 2 } } });
    for (u32 i = 0; i < 4; ++i) {
        SetOwn(2, i, 2, 0);
    }
    // The states seen in this test are 2 with nothing shown, 3 with one to three topics shown, 1
    // once four are shown, and 0 when the slot is marked done.
    EXPECT_EQ(TvBroadcast_GetState(&field_), 2u);
    const u32 expected[4] = { 3, 3, 3, 1 };
    for (u32 i = 0; i < 4; ++i) {
        const u32 candidate = TvBroadcast_ChooseTopic(&field_, 1, 0);
        ASSERT_NE(candidate, 0u);
        // The outputs start at values other than the expected ones, so the checks below pass only
        // if both were written.
        u16 bank = 0, entry = 0xFFFF;
        EXPECT_EQ(TvBroadcast_BroadcastTopic(&field_, nullptr, candidate, &bank, &entry), 1u);
        EXPECT_EQ(bank, 416);
        EXPECT_EQ(entry, 3) << "a battle counter without a won battle";
        EXPECT_EQ(Own(2, candidate - 1)->broadcastCount, 1);
        EXPECT_EQ(TvBroadcast_GetState(&field_), expected[i]);
    }
    EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 1, 0), 0u) << "all four were shown";
    EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 1, 1), 0u) << "shown in this slot";
    {
        StringTemplate *words = StringTemplate_New(4);
        ASSERT_NE(words, nullptr);
        test::AssertCounter asserts;
        u16 bank = 0, entry = 0;
        // Candidate 2 is a valid record, so it is the full list of four that raises the assert.
        // The list must stay at four entries rather than grow.
        TvBroadcast_BroadcastTopic(&field_, words, 2, &bank, &entry);
        StringTemplate_Free(words);
        EXPECT_EQ(asserts.count(), 1) << "a fifth broadcast";
        EXPECT_EQ(Shown(), 4u);
    }
    // The done flag outranks the count: four topics are still listed, yet the state goes from 1 to
    // 0.
    TvBroadcast_SetSlotDone(&field_);
    EXPECT_EQ(TvBroadcast_GetState(&field_), 0u);
    // Counts only grow, to 3 at most.
    for (int i = 0; i < 5; ++i) {
        // The record starts at 1 from its broadcast above, so two calls bring it to 3 and the
        // other three leave it there.
        TvTopicRecord_BumpBroadcastCount(Own(2, 0));
    }
    EXPECT_EQ(Own(2, 0)->broadcastCount, 3);
}

TEST_F(TvProgrammesTest, ReceivedTopicsNotYetShownComeFirstThenOwnThenTheShownOnes)
{
    WriteArchive({ { 1, { 15 } } });
    SetOwn(1, 2, 15, 0);
    SetReceived(1, 5, 15, 0);
    // Both records are unbroadcast here and the received one wins. Each step below removes the
    // current winner's advantage, to bring up the next group in the order.
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 0x86u);
    Received(1, 5)->record.broadcastCount = 1;
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 3u);
    // Now both have been broadcast, and received comes before own again. The own record's higher
    // count of 2 plays no part in showing this order.
    Own(1, 2)->broadcastCount = 2;
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 0x86u);
    SetReceived(1, 5, 0, 0);
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 3u);
    SetOwn(1, 2, 0, 0);
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 0u) << "no record matches";
}

TEST_F(TvProgrammesTest, CandidatesFollowTheTopicListAndTheChoiceIsUniformAmongThem)
{
    // The 0 in third place ends the list, so topic 7 behind it does not count, although own record
    // 1 holds it.
    WriteArchive({ { 2, { 6, 3, 0, 7 } } });
    SetOwn(2, 0, 3, 0);
    SetOwn(2, 3, 6, 0);
    SetOwn(2, 1, 7, 0); // after the list's end
    std::set<u32> seen;
    // With two equally likely candidates, 64 draws would miss one of them with a chance of 2 in
    // 2^64. Candidates 1 and 4 are records 0 and 3; candidate 2 would mean that the list was read
    // past its end.
    for (int i = 0; i < 64; ++i) {
        seen.insert(TvBroadcast_ChooseTopic(&field_, 1, 0));
    }
    EXPECT_EQ(seen, (std::set<u32> { 1, 4 }));
}

// For types 4 and 5 the candidate number is the topic id itself and no record stands behind it.
// With no broadcast count to go by, it is the slot's shown list that keeps a topic from coming up
// twice.
TEST_F(TvProgrammesTest, GeneratedTopicsAreOfferedOncePerSlotAndOnlyAsOwnUnbroadcast)
{
    for (u8 type : { u8 { 4 }, u8 { 5 } }) {
        SCOPED_TRACE(type);
        // Clears the shown list too. Otherwise topic 3, shown in the round for type 4, would
        // already be listed as shown in the round for type 5.
        std::memset(tv_, 0, TV_DATA_SIZE);
        // Topics that can always be shown.
        const u32 other = type == 4 ? 12 : 6;
        WriteArchive({ { type, { 3, static_cast<u8>(other) } } });
        EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 0, 0), 0u);
        EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 0, 1), 0u);
        EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 1, 1), 0u);
        const u32 first = TvBroadcast_ChooseTopic(&field_, 1, 0);
        ASSERT_TRUE(first == 3 || first == other) << first;
        u16 bank = 0, entry = 0;
        TvBroadcast_BroadcastTopic(&field_, nullptr, first, &bank, &entry);
        EXPECT_EQ(bank, type == 4 ? 418 : 419);
        const u32 second = TvBroadcast_ChooseTopic(&field_, 1, 0);
        // Whichever topic came first, the second draw must give the one that is left.
        EXPECT_EQ(second, first == 3 ? other : 3u);
        TvBroadcast_BroadcastTopic(&field_, nullptr, second, &bank, &entry);
        EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 1, 0), 0u);
    }
}

TEST_F(TvProgrammesTest, AProgrammeOfTypeZeroOffersNothing)
{
    // Matching records exist under types 1 and 2, so a type 0 programme that fell back to either
    // of them would give a candidate.
    WriteArchive({ { 0, { 4, 5 } } });
    SetOwn(1, 0, 4, 0);
    SetReceived(2, 0, 5, 0);
    EXPECT_EQ(AllFlagCombinations(), (std::vector<u32> { 0, 0, 0, 0 }));
    EXPECT_EQ(TvBroadcast_ChooseTopicAny(&field_), 0u);
}

TEST_F(TvProgrammesTest, ContextsOfOwnAndReceivedRecords)
{
    WriteArchive({ { 3, { 2 } } });
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    TrainerInfo_SetGender(trainer, 1);
    const u16 playerName[] = { 0x0121, 0x0122, 0xFFFF };
    TrainerInfo_SetNameChars(trainer, playerName);
    SetOwn(3, 1, 2, 0);
    Own(3, 1)->payload[0] = 0x5A;
    TvReceivedRecord *received = Received(3, 7);
    SetReceived(3, 7, 2, 0);
    received->version = 10;
    received->language = 5;
    // A name of 8 characters with no terminator of its own.
    for (u32 i = 0; i < TV_NAME_LENGTH; ++i) {
        // Characters are stored low byte first, so character i reads as 0x0130 + i and the last
        // one, i = 7, as 0x0137.
        received->name[i * 2] = static_cast<u8>(0x30 + i);
        received->name[i * 2 + 1] = 0x01;
    }
    // Candidate 2 is own record 1. Its name, gender, version and language come from the player,
    // since an own record carries just the topic.
    TvShowContext *own = TvShow_NewContext(&field_, 3, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(TvShow_GetTopicId(own), 2u);
    EXPECT_EQ(own->version, TV_PLAYER_VERSION);
    EXPECT_EQ(TvShow_GetLanguage(own), TV_PLAYER_LANGUAGE);
    EXPECT_EQ(TvShow_GetGender(own), 1u);
    EXPECT_EQ(TvShow_GetName(own)[0], 0x0121);
    EXPECT_EQ(TvShow_GetName(own)[2], 0xFFFF);
    ASSERT_NE(TvShow_GetPayload(own), nullptr);
    EXPECT_EQ(TvShow_GetPayload(own)[0], 0x5A);
    TvShow_FreeContext(own);

    TvShowContext *other = TvShow_NewContext(&field_, 3, 0x88);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TvShow_GetTopicId(other), 2u);
    EXPECT_EQ(other->version, 10);
    EXPECT_EQ(TvShow_GetLanguage(other), 5u);
    EXPECT_EQ(TvShow_GetGender(other), 0u) << "a sender's gender is not known";
    EXPECT_EQ(TvShow_GetName(other)[7], 0x0137);
    EXPECT_EQ(TvShow_GetName(other)[8], 0xFFFF) << "cut to 8 and terminated";
    // The context points at the record in the save block rather than at a copy, so it follows
    // later changes to that record.
    EXPECT_EQ(other->record, &received->record);
    TvShow_FreeContext(other);

    // Candidate 7 of a generated type is topic 7. There is no record and so no payload, and
    // callers have to expect null there; the player still supplies the gender.
    TvShowContext *generated = TvShow_NewContext(&field_, 4, 7);
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(TvShow_GetTopicId(generated), 7u);
    EXPECT_EQ(TvShow_GetGender(generated), 1u);
    EXPECT_EQ(TvShow_GetPayload(generated), nullptr);
    TvShow_FreeContext(generated);
}

TEST_F(TvProgrammesTest, CandidatesNamingNoRecordBroadcastNothing)
{
    WriteArchive({ { 1, { 4 } } });
    SetOwn(1, 0, 4, 0);
    SetReceived(1, 0, 4, 0);
    // Candidates 2 and 0x82 name empty records, and 0 and 0x80 name none at all. 0x101 would turn
    // into the valid candidate 1 if it were cut to a byte.
    const u32 candidates[] = { 0, 2, 5, 0x7F, 0x80, 0x82, 0x89, 0xFF, 0x100 + 1 };
    for (u32 candidate : candidates) {
        SCOPED_TRACE(candidate);
        u16 bank = 0xAAAA, entry = 0xBBBB;
        // The call still returns 1, but it must set bank and entry to 0 and leave the shown list
        // alone, so a bad candidate does not use up one of the slot's four places.
        EXPECT_EQ(TvBroadcast_BroadcastTopic(&field_, nullptr, candidate, &bank, &entry), 1u);
        EXPECT_EQ(bank, 0);
        EXPECT_EQ(entry, 0);
        EXPECT_EQ(Shown(), 0u);
    }
    EXPECT_EQ(Own(1, 0)->broadcastCount, 0);
    EXPECT_EQ(Received(1, 0)->record.broadcastCount, 0);
}

TEST_F(TvProgrammesTest, TopicIdsBeyondTheirTypesCountAreNeverCandidates)
{
    // Type 3 has topics 1-11; type 5 topics 1-8.
    WriteArchive({ { 3, { 12, 200 } }, { 5, { 9, 40 } } });
    SetOwn(3, 0, 12, 0);
    SetReceived(3, 0, 200, 0);
    EXPECT_EQ(AllFlagCombinations(), (std::vector<u32> { 0, 0, 0, 0 }));
    // Moves every slot to programme 2. Type 5 needs no record, so ids 9 and 40 would be offered
    // straight from the table if their range were not checked.
    schedule_.assign(schedule_.size(), 2);
    WriteArchive({ { 3, { 12, 200 } }, { 5, { 9, 40 } } });
    EXPECT_EQ(AllFlagCombinations(), (std::vector<u32> { 0, 0, 0, 0 }));
}

TEST_F(TvProgrammesTest, BadScheduleBytesAndTypesGiveAProgrammeWithoutTopics)
{
    struct Case {
        const char *name;
        u8 scheduleByte;
        u8 type;
        u32 tableBytes;
    };
    const Case cases[] = {
        { "schedule byte 0", 0, 2, 0 },
        { "schedule byte 10", 10, 2, 0 },
        { "schedule byte 255", 255, 2, 0 },
        { "type 6", 3, 6, 0 },
        { "type 255", 3, 255, 0 },
        { "programme past the table", 3, 2, 2 * TV_PROGRAMME_SIZE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(tv_, 0, TV_DATA_SIZE);
        schedule_.assign(schedule_.size(), c.scheduleByte);
        // All programmes get type 2 and topic 5, and own record 0 matches them. Reading any
        // neighbouring row by mistake would then give candidate 1 instead of 0.
        std::vector<Programme> programmes(TV_PROGRAMME_COUNT, Programme { 2, { 5 } });
        programmes[2].type = c.type;
        WriteArchive(programmes, c.tableBytes);
        SetOwn(2, 0, 5, 0);
        test::AssertCounter asserts;
        EXPECT_EQ(TvBroadcast_ChooseTopic(&field_, 1, 0), 0u);
        EXPECT_EQ(AllFlagCombinations(), (std::vector<u32> { 0, 0, 0, 0 }));
        // Entries run in sevens per programme: three greetings, two for kind 1, then one each for
        // kinds 2 and 3. Programme 1 starts at 0, giving 5 and 6; programme 3 would start at 14
        // and give 19 and 20.
        EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 2), 5u) << "programme 1's frame";
        EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 3), 6u);
        EXPECT_GT(asserts.count(), 0);
    }
}

TEST_F(TvProgrammesTest, FrameEntriesByKindAndTimeOfDay)
{
    schedule_.assign(schedule_.size(), 3);
    // Programme 3 has type 0 here and still keeps its own frame entries, unlike a type out of
    // range, which gets programme 1's.
    WriteArchive({});
    test::HostClock host;
    struct Case {
        int hour;
        u32 greeting;
    };
    const Case cases[] = { { 6, 14 }, { 12, 15 }, { 18, 16 }, { 22, 16 }, { 2, 16 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hour);
        // The saved clock stays at 12:00 throughout, so the changing greeting shows that the hour
        // comes from the host clock. Clock_Init follows each change of the host time.
        host.SetUtc(2026, 3, 4, c.hour, 0, 0);
        Clock_Init();
        EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 0), c.greeting);
        test::AssertCounter asserts;
        EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 4), c.greeting) << "an unknown kind reads as 0";
        EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 0xFFFF), c.greeting);
        EXPECT_EQ(asserts.count(), 2);
    }
    EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 1), 17u);
    // One shown topic is enough to switch kind 1 from entry 17 to 18.
    TvData_AddShownTopic(tv_, 1);
    EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 1), 18u);
    EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 2), 19u);
    EXPECT_EQ(TvProgramme_GetMessageEntry(&field_, 3), 20u);
}

TEST_F(TvProgrammesTest, InterludesFollowTheirConditionsAndTwentySixAndSevenNeverShow)
{
    std::set<u32> picked;
    // Picking is random, so the set of entries is gathered over many draws. The second round has
    // more entries to find and draws 2000 times.
    for (int i = 0; i < 200; ++i) {
        picked.insert(TvInterlude_Pick(&field_));
    }
    EXPECT_EQ(picked, (std::set<u32> { 0, 1, 2, 3, 4 })) << "a new game";
    VarsFlags *flags = SaveData_GetVarsFlags(save_);
    for (u32 arrival : { 2u, 7u, 9u, 10u, 11u, 17u }) {
        VarsFlags_SetFlag(flags, ARRIVAL_FLAG_FIRST + arrival);
    }
    VarsFlags_SetFlag(flags, SYSFLAG_GAME_CLEARED);
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    for (u32 badge = 0; badge < 5; ++badge) {
        TrainerInfo_SetBadge(trainer, badge);
    }
    IndexProgress_SetObtained(SaveData_GetIndexProgress(save_));
    picked.clear();
    for (int i = 0; i < 2000; ++i) {
        picked.insert(TvInterlude_Pick(&field_));
    }
    EXPECT_EQ(picked.count(26), 0u);
    EXPECT_EQ(picked.count(27), 0u);
    for (u32 entry : { 5u, 6u, 7u, 9u, 15u, 17u, 19u, 24u, 28u, 29u, 33u }) {
        EXPECT_EQ(picked.count(entry), 1u) << entry;
    }
    // Asked directly, so that the result does not rest on the draws: entry 26 stays unavailable
    // even with the flags, badges and index set above.
    EXPECT_FALSE(TvInterlude_IsAvailable(&field_, 26));
    EXPECT_FALSE(TvInterlude_IsAvailable(&field_, 35));
}

} // namespace

namespace {

// Copies the bytes out, because the count sits at a byte offset in the block and may not be
// aligned for an s32.
s32 SlotMinutes(const u8 *tv)
{
    s32 left = 0;
    std::memcpy(&left, tv + TV_DATA_SLOT_MINUTES, sizeof left);
    return left;
}

TEST_F(TvProgrammesTest, ANewQuarterHourClearsTheShownListAndTheDoneFlag)
{
    WriteArchive({ { 2, {} } });
    auto showTwo = [&] {
        TvData_AddShownTopic(tv_, 1);
        TvData_AddShownTopic(tv_, 0x83);
        TvData_SetSlotDoneFlag(tv_, 1);
    };
    // The arguments are the minutes passed and the current minute. The zeroed block has no minutes
    // left, so the count starts anew from the clock: 15 - 7 % 15 = 8.
    TvData_CountDownSlot(tv_, 0, 7);
    EXPECT_EQ(SlotMinutes(tv_), 8);
    showTwo();
    TvData_CountDownSlot(tv_, 5, 12);
    EXPECT_EQ(SlotMinutes(tv_), 3);
    EXPECT_EQ(Shown(), 2u) << "the same quarter hour";
    EXPECT_EQ(TvData_GetSlotDoneFlag(tv_), 1);
    // 3 - 3 = 0 ends the slot, which clears the list and the flag. The new count is 15 - 15 % 15 =
    // 15, a full quarter hour.
    TvData_CountDownSlot(tv_, 3, 15);
    EXPECT_EQ(Shown(), 0u);
    EXPECT_EQ(TvData_GetSlotDoneFlag(tv_), 0);
    EXPECT_EQ(SlotMinutes(tv_), 15);
    SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
    EXPECT_EQ(TvBroadcast_GetState(&field_), 2u);
    // A count no quarter hour holds does not keep the slot for ever.
    showTwo();
    const s32 damaged = 0x7FFFFFFF;
    std::memcpy(tv_ + TV_DATA_SLOT_MINUTES, &damaged, sizeof damaged);
    // Taking one minute off the damaged count would leave the slot running, so the count has to be
    // rejected for its size. The new one comes from the clock: 15 - 44 % 15 = 1.
    TvData_CountDownSlot(tv_, 1, 44);
    EXPECT_EQ(Shown(), 0u);
    EXPECT_EQ(SlotMinutes(tv_), 1);
}

} // namespace
