// The record block and its merge: the layout of the ten kinds, the export
// from a saved game, the group, photo, topic and ranking merges with the
// cases that decide what is stored, the distribution walk's order for
// three players and its end with a single sender, and blocks of any bytes.
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/rankings.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/tv_data.h"
#include "game/link/mixing/record_mix.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/record_mix_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Runs the record exchange against a real save container and checks what ends up in it. The
// fixture opens the container, caches pointers to the four parts of the save the tests look at,
// and holds one block per player. Most tests fill the save and the blocks with builders, call
// Merge with an own id and the set of present senders, then read the result back through the
// cached pointers. A few call the layout, insert or group functions directly. A merge changes the
// save in place, so cases that must not see each other's results build the save anew.
constexpr u32 kTvBlock = 27;
// Both numbers are block ids for the CRC calls: a merge has to leave the CRCs of the TV block and
// of the rankings block valid.
constexpr u32 kRankingsBlock = 28;

class RecordMixTest : public testing::Test {
protected:
    // Reassigns every cached pointer from the container just started, so tests that loop over
    // cases can call it again for a fresh save. It does not touch blocks_.
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, RECORD_MIX_HEAP_ID, 0x4000));
        // The TV data is kept as plain bytes because its arrays are reached through offsets that
        // depend on the category.
        tv_ = static_cast<u8 *>(SaveData_GetTvData(save_));
        groups_ = SaveData_GetTrainerGroups(save_);
        dressUp_ = SaveData_GetDressUpData(save_);
        rankings_ = SaveData_GetRankings(save_);
        // Empty groups give the group checks a known start. The first name character of an empty
        // group is 0xFFFF, which a later test reads to show that nothing was stored.
        for (u32 s = 0; s < TRAINER_GROUP_COUNT; ++s) {
            groups_->groups[s] = test::EmptyTrainerGroup();
        }
    }
    void TearDown() override { Heap_Destroy(RECORD_MIX_HEAP_ID); }

    // The category offset is in bytes and is added before the cast; the index counts whole records
    // and is added after it. Neither is range checked here.
    TvReceivedRecord *Received(u32 category, u32 index)
    {
        return reinterpret_cast<TvReceivedRecord *>(tv_ + TvData_ReceivedOffset(category)) + index;
    }
    // Own topics are bare topic records, while a received one wraps the same record together with
    // its sender's id. The two therefore step by different sizes and need separate accessors.
    TvTopicRecord *Own(u32 category, u32 index)
    {
        return reinterpret_cast<TvTopicRecord *>(tv_ + TvData_OwnOffset(category)) + index;
    }
    // Reads the four id bytes as one number, to compare with the tag a test gave the sender in
    // Topics. The copy avoids an unaligned read.
    u32 ReceivedTag(u32 category, u32 index)
    {
        u32 tag;
        std::memcpy(&tag, Received(category, index)->trainerId, 4);
        return tag;
    }
    void Merge(u32 ownId, const RecordMixSenders &senders) { RecordMix_MergeBlocks(save_, blocks_.Data(), ownId, senders); }

    test::TempDir dir_;
    // This pointer and the four after it are set by SetUp, so a pointer or record address taken
    // before another SetUp call must not be used after it.
    SaveData *save_ = nullptr;
    u8 *tv_ = nullptr;
    TrainerGroups *groups_ = nullptr;
    DressUpData *dressUp_ = nullptr;
    Rankings *rankings_ = nullptr;
    // Keeps its contents across SetUp calls within a test, so each case of a loop has to write the
    // parts it depends on.
    test::RecordMixBlocks blocks_;
};

// Each offset is the sum of the sizes before it: 44 + 116 = 160, then 160 + 288 = 448, up to 2'140
// + 288 = 2'428. A topic kind of 288 bytes is four records of 72.
TEST(RecordMixLayout, KindsSitAtTheirOffsetsAndLeaveTheTailFree)
{
    struct Case {
        u32 kind, offset, size;
    };
    const Case cases[] = {
        { 0, 0, 44 }, { 1, 44, 116 }, { 2, 160, 288 }, { 3, 448, 288 }, { 4, 736, 288 },
        { 5, 1'024, 312 }, { 6, 1'336, 228 }, { 7, 1'564, 288 }, { 8, 1'852, 288 }, { 9, 2'140, 288 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RecordMix_KindOffset(c.kind), c.offset) << c.kind;
        EXPECT_EQ(RecordMix_KindSize(c.kind), c.size) << c.kind;
    }
    // The offset function accepts the count itself as a kind and gives the end of the last one,
    // while the size of that kind is 0.
    EXPECT_EQ(RecordMix_KindOffset(RECORD_MIX_KIND_COUNT), RECORD_MIX_USED_SIZE);
    EXPECT_EQ(RecordMix_KindSize(RECORD_MIX_KIND_COUNT), 0u);
}

// Topic 7 is in list 1 but not in list 4, so the list applied to a record matters as much as its
// topic. Topic 0, which marks an empty record, is refused, and so is a list number past the last
// one.
TEST(RecordMixLayout, AllowedListsHoldTheirTopicsOnly)
{
    struct Case {
        u8 topic;
        u32 list;
        bool allowed;
    };
    const Case cases[] = {
        { 2, 0, true }, { 19, 0, true }, { 1, 0, false }, { 7, 1, true }, { 26, 1, true }, { 5, 1, false },
        { 5, 2, true }, { 11, 2, true }, { 13, 3, true }, { 14, 3, false }, { 7, 4, false }, { 23, 4, true },
        { 9, 5, true }, { 2, 5, false }, { 0, 1, false }, { 0xFF, 1, false }, { 1, 6, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RecordMix_IsTopicAllowed(c.topic, c.list), c.allowed) << int(c.topic) << " list " << c.list;
    }
}

// Group slot 1 and photo 0 are the player's own and become the first two kinds. The topics then go
// out once per list, with a header made from the trainer info in front of each.
TEST_F(RecordMixTest, ExportFillsTheKindsFromTheSave)
{
    TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    const u16 name[] = { 0x121, 0x122, 0x123, 0xFFFF };
    TrainerInfo_SetNameChars(info, name);
    TrainerInfo_SetId(info, 0x01020304);
    TrainerInfo_SetGender(info, 1);
    groups_->groups[1] = test::MakeTrainerGroup(0x150, 77);
    dressUp_->photos[0] = test::MakeTakenPhoto(9);
    // Topic 7 is allowed in category 2's unfiltered list but not its filtered one.
    Own(2, 0)->topicId = 7;
    // A count other than zero, so that the reset during the export can be seen.
    Own(2, 0)->broadcastCount = 2;
    Own(2, 0)->payload[0] = 0x5A;
    Own(2, 1)->topicId = 3;
    // The last of the four exported positions, which checks the step of 72 bytes up to index 3.
    Own(1, 3)->topicId = 13;

    // The filler shows any byte the export leaves unwritten, since the unused tail is expected to
    // be zero and not 0xEE.
    std::vector<u8> block(RECORD_MIX_BLOCK_SIZE, 0xEE);
    RecordMix_ExportAll(save_, block.data());

    EXPECT_EQ(std::memcmp(block.data(), &groups_->groups[1], 44), 0);
    EXPECT_EQ(std::memcmp(block.data() + 44, &dressUp_->photos[0], 116), 0);
    const u8 *filtered = block.data() + RecordMix_KindOffset(RECORD_MIX_TOPICS_2_FILTERED);
    const u8 *unfiltered = block.data() + RecordMix_KindOffset(RECORD_MIX_TOPICS_2);
    // Byte 24 of a record is its topic id. The refused topic 7 leaves its position empty and topic
    // 3 stays in the second one, so an export does not close gaps.
    EXPECT_EQ(filtered[24], 0);
    EXPECT_EQ(filtered[24 + 72], 3);
    EXPECT_EQ(unfiltered[24], 7);
    EXPECT_EQ(unfiltered[25], 0) << "times aired starts again";
    EXPECT_EQ(unfiltered[24 + 8], 0x5A);
    // Numbers are stored low byte first: the id 0x01020304 becomes 4, 3, 2, 1 and the name
    // character 0x121 becomes 0x21, 0x01. The name starts at byte 8 and ends with 0xFFFF.
    const u8 head[] = { 4, 3, 2, 1, 1, 12, 2, 0, 0x21, 0x01, 0x22, 0x01, 0x23, 0x01, 0xFF, 0xFF };
    EXPECT_EQ(std::memcmp(unfiltered, head, sizeof head), 0);
    EXPECT_EQ(block[RecordMix_KindOffset(RECORD_MIX_TOPICS_1) + 3 * 72 + 24], 13);
    for (u32 i = RECORD_MIX_USED_SIZE; i < RECORD_MIX_BLOCK_SIZE; ++i) {
        ASSERT_EQ(block[i], 0) << i;
    }
    // Sealing comes last because the checksum covers the finished contents: it is the XOR of the
    // 750 words in bytes 0 to 2'999, the zero tail included, and is stored right behind them.
    RecordMix_SealBlock(block.data());
    u32 sum = 0;
    for (u32 i = 0; i < 3'000; i += 4) {
        u32 word;
        std::memcpy(&word, &block[i], 4);
        sum ^= word;
    }
    u32 stored, random;
    std::memcpy(&stored, &block[3'000], 4);
    std::memcpy(&random, &block[3'004], 4);
    EXPECT_EQ(stored, sum);
    // The second word differs from run to run, so only its range can be checked.
    EXPECT_LE(random, 0xFFFFu);
}

TEST_F(RecordMixTest, TwoPlayersExchangeEverythingAllowed)
{
    groups_->groups[1] = test::MakeTrainerGroup(0x150, 1);
    Own(2, 0)->topicId = 3;
    // Both bytes are set so that the zeros expected after the merge prove they were cleared.
    tv_[0] = 9;
    tv_[8] = 1;
    // The own block stays without records here, so whatever appears in the received arrays came
    // from player 1.
    blocks_.Group(1, test::MakeTrainerGroup(0x160, 2))
        .Photo(1, test::MakeTakenPhoto(40))
        .Topics(1, 2, 0x11, { 7, 5, 3, 0 })
        .Topics(1, 3, 0x12, { 1, 2, 0, 0 })
        .Topics(1, 1, 0x13, { 13, 1, 0, 0 })
        .Ranking(1, 0, 2, 500, 0x170);

    // The own id is among the present players too; a merge takes nothing from the player's own
    // block.
    Merge(0, test::PresentSenders({ 0, 1 }));

    EXPECT_EQ(groups_->groups[2].groupName[0], 0x160);
    EXPECT_EQ(std::memcmp(&dressUp_->photos[1], blocks_.Part(1, RECORD_MIX_PHOTO), 116), 0);
    // Category 2 (list 1): 7 and 3 allowed, 5 not.
    EXPECT_EQ(Received(2, 0)->record.topicId, 7);
    // Topic 5 stood between 7 and 3 in the block. A refused record uses no slot, so 3 moves up to
    // index 1.
    EXPECT_EQ(Received(2, 1)->record.topicId, 3);
    EXPECT_EQ(Received(2, 2)->record.topicId, 0);
    EXPECT_EQ(ReceivedTag(2, 0), 0x11u);
    // Category 3 (list 2): 1 allowed, 2 not. Category 1 (list 0): 13 allowed, 1 not.
    EXPECT_EQ(Received(3, 0)->record.topicId, 1);
    EXPECT_EQ(Received(3, 1)->record.topicId, 0);
    EXPECT_EQ(Received(1, 0)->record.topicId, 13);
    EXPECT_EQ(Received(1, 1)->record.topicId, 0);
    // The first index of the entries picks the list over all groups (0) or the list of the own
    // group (1). An entry that meets an empty list takes its first place.
    EXPECT_EQ(rankings_->entries[0][0][0].value, 500u);
    EXPECT_EQ(rankings_->entries[0][0][0].name[0], 0x170);
    // The own topics, countdown and slot flag are gone; both CRCs hold.
    EXPECT_EQ(Own(2, 0)->topicId, 0);
    EXPECT_EQ(tv_[0], 0);
    EXPECT_EQ(tv_[8], 0);
    EXPECT_TRUE(SaveData_CheckBlockCrc(kTvBlock));
    EXPECT_TRUE(SaveData_CheckBlockCrc(kRankingsBlock));
}

// The sender's version decides which kind is read. The same topic is stored for versions 12 and 1
// and dropped for version 0.
TEST_F(RecordMixTest, TopicSevenTravelsOnlyUnfiltered)
{
    struct Case {
        u8 version;
        u8 stored;
    };
    const Case cases[] = { { 12, 7 }, { 1, 7 }, { 0, 0 } };
    for (const Case &c : cases) {
        // A fresh save for each case, as the topic 7 stored by one case would still be in slot 0
        // for the next.
        SetUp();
        blocks_.Topics(1, 2, 0x21, { 7, 0, 0, 0 });
        Merge(0, test::PresentSenders({ 0, 1 }, c.version));
        EXPECT_EQ(Received(2, 0)->record.topicId, c.stored) << "version " << int(c.version);
        TearDown();
    }
    // The loop ended with a TearDown; this gives the framework's own TearDown a heap to destroy.
    SetUp();
}

// Insertion returns 1 when the record was stored, 0 when no slot could take it and -1 when its
// topic is not in the list.
TEST_F(RecordMixTest, AFullArrayTakesOnlyIntoSlotsAiredThreeTimes)
{
    struct Case {
        u8 airedOfSlot5;
        bool taken;
    };
    const Case cases[] = { { 0, false }, { 2, false }, { 3, true } };
    for (const Case &c : cases) {
        for (u32 i = 0; i < 8; ++i) {
            Received(3, i)->record.topicId = 1;
            // The other seven slots stay at 2, one short of the limit, so slot 5 alone decides the
            // case. At 3 airings it may be replaced, at 2 it may not.
            Received(3, i)->record.broadcastCount = i == 5 ? c.airedOfSlot5 : 2;
            Received(3, i)->trainerId[0] = 0x99;
        }
        u8 record[TV_TOPIC_EXCHANGE_SIZE] = {};
        // The first byte of the sender's id, which tells the new record from the old 0x99 ones.
        record[0] = 0x31;
        record[24] = 4;
        EXPECT_EQ(RecordMix_InsertTvTopic(Received(3, 0), 8, record, 2), c.taken ? 1 : 0);
        EXPECT_EQ(Received(3, 5)->trainerId[0], c.taken ? 0x31 : 0x99) << int(c.airedOfSlot5);
    }
    u8 refused[TV_TOPIC_EXCHANGE_SIZE] = {};
    refused[24] = 2;
    // The array is full at this point too, so -1 and not 0 shows that a refused topic is reported
    // ahead of a lack of room.
    EXPECT_EQ(RecordMix_InsertTvTopic(Received(3, 0), 8, refused, 2), -1);
}

// Slots 2 to 5 work as a most recent first list. A known group moves to the front and those before
// it step down; a new one pushes the last out. Slots 0 and 1 never change.
TEST_F(RecordMixTest, GroupsGoToSlotTwoUnlessFoundedOrEmpty)
{
    const TrainerGroup founded = test::MakeTrainerGroup(0x100, 10);
    const TrainerGroup a = test::MakeTrainerGroup(0x110, 11);
    const TrainerGroup b = test::MakeTrainerGroup(0x120, 12);
    const TrainerGroup c = test::MakeTrainerGroup(0x130, 13);
    const TrainerGroup d = test::MakeTrainerGroup(0x140, 14);
    const TrainerGroup fresh = test::MakeTrainerGroup(0x150, 15);
    TrainerGroup sameButRandom = b;
    // The group must still be recognised as b, so the daily random value is no part of the
    // comparison.
    sameButRandom.dailyRandom = 12345;
    struct Case {
        const char *what;
        TrainerGroup received;
        u16 expected[4]; // first group-name characters of slots 2-5
    };
    const Case cases[] = {
        { "founded group", founded, { 0x110, 0x120, 0x130, 0x140 } },
        { "empty group", test::EmptyTrainerGroup(), { 0x110, 0x120, 0x130, 0x140 } },
        { "heard-of group", sameButRandom, { 0x120, 0x110, 0x130, 0x140 } },
        { "last heard-of group", d, { 0x140, 0x110, 0x120, 0x130 } },
        { "new group", fresh, { 0x150, 0x110, 0x120, 0x130 } },
    };
    for (const Case &k : cases) {
        // Rebuilt for each case because the merge reorders the array in place. For b in slot 3 the
        // order a, b, c, d becomes b, a, c, d.
        TrainerGroup slots[TRAINER_GROUP_COUNT] = { founded, test::MakeTrainerGroup(0x1F0, 1), a, b, c, d };
        // A null pointer stands for a player without a record, so only player 1 sends a group.
        const u8 *records[RECORD_MIX_SLOTS] = { nullptr, reinterpret_cast<const u8 *>(&k.received) };
        RecordMix_MergeGroups(RECORD_MIX_SLOTS, 0, slots, records);
        for (u32 s = 0; s < 4; ++s) {
            EXPECT_EQ(slots[2 + s].groupName[0], k.expected[s]) << k.what << " slot " << 2 + s;
        }
        EXPECT_EQ(slots[0].groupName[0], 0x100) << k.what;
        EXPECT_EQ(slots[1].groupName[0], 0x1F0) << k.what;
    }
}

TEST_F(RecordMixTest, PhotosAreShiftedAndStoredOnce)
{
    // Photo 0 is the player's own and stays out of the shift; the received ones start at index 1.
    for (u32 i = 1; i < DRESS_UP_PHOTO_COUNT; ++i) {
        dressUp_->photos[i] = test::MakeTakenPhoto(static_cast<u8>(i));
    }
    const DressUpPhoto photo0 = test::MakeTakenPhoto(0xA0);
    dressUp_->photos[0] = photo0;
    const DressUpPhoto shared = test::MakeTakenPhoto(0xB0);
    DressUpPhoto otherMagic = test::MakeTakenPhoto(0xC0);
    otherMagic.magic = 1234;
    // 1 and 2 send the same photo, 3 one the player has, 4 a bad magic.
    blocks_.Photo(1, shared).Photo(2, shared).Photo(3, test::MakeTakenPhoto(5)).Photo(4, otherMagic);

    // Four photos arrive and two count. The one the player already has and the one with the other
    // magic neither move the album nor take a place.
    Merge(0, test::PresentSenders({ 0, 1, 2, 3, 4 }));

    EXPECT_EQ(std::memcmp(&dressUp_->photos[0], &photo0, sizeof photo0), 0);
    EXPECT_EQ(std::memcmp(&dressUp_->photos[1], &shared, sizeof shared), 0);
    // Both senders counted for the shift: the old photo 1 is now photo 3.
    EXPECT_EQ(dressUp_->photos[2].magic, DRESS_UP_PHOTO_FREE);
    // After a shift by two, index 3 holds the old photo 1 and index 4 the old photo 2. The last
    // two old photos have dropped out.
    for (u32 i = 3; i < DRESS_UP_PHOTO_COUNT; ++i) {
        const DressUpPhoto old = test::MakeTakenPhoto(static_cast<u8>(i - 2));
        EXPECT_EQ(std::memcmp(&dressUp_->photos[i], &old, sizeof old), 0) << i;
    }
}

// The order is neither ascending nor a rotation from the own id: player 2 hears 1 before 0. All
// consoles depend on the same walk, so this table pins it for each of them.
TEST_F(RecordMixTest, ThreePlayersDistributeTopicsInTheWalksOrder)
{
    struct Case {
        u32 ownId;
        u32 firstSender, secondSender;
    };
    const Case cases[] = { { 0, 1, 2 }, { 1, 2, 0 }, { 2, 1, 0 } };
    for (const Case &c : cases) {
        SetUp();
        for (u32 id = 0; id < 3; ++id) {
            // The tag names the sender, and the builder numbers each record in its payload, so
            // both the sender and the position within its block can be checked.
            blocks_.Topics(id, 2, 0x50 + id, { 1, 2, 3, 4 });
        }
        Merge(c.ownId, test::PresentSenders({ 0, 1, 2 }));
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(ReceivedTag(2, k), 0x50 + c.firstSender) << "player " << c.ownId << " record " << k;
            EXPECT_EQ(Received(2, k)->record.payload[0], k) << "player " << c.ownId;
            EXPECT_EQ(ReceivedTag(2, 4 + k), 0x50 + c.secondSender) << "player " << c.ownId << " record " << k;
        }
        // Two senders with four records each fill slots 0 to 7. A ninth would mean the player's
        // own topics came back.
        EXPECT_EQ(Received(2, 8)->record.topicId, 0);
        TearDown();
    }
    SetUp();
}

// A lone sender stores nothing, even when it is not the player itself, as in the case of sender 3
// with own id 0. With two senders the player gets the other one's four records.
TEST_F(RecordMixTest, TheWalkEndsWithASingleSender)
{
    struct Case {
        // The list only refers to its elements. They live as long as the array of cases, but a
        // copy of a case must not outlive it.
        std::initializer_list<u32> present;
        u32 ownId;
        u32 stored;
    };
    const Case cases[] = {
        { { 0 }, 0, 0 }, { { 3 }, 0, 0 }, { { 0, 4 }, 0, 4 }, { { 1, 3 }, 3, 4 }, { {}, 0, 0 },
    };
    for (const Case &c : cases) {
        SetUp();
        // Every block carries topics, whether its player is present or not, so the presence flags
        // alone decide what is stored.
        for (u32 id = 0; id < RECORD_MIX_SLOTS; ++id) {
            blocks_.Topics(id, 2, 0x60 + id, { 1, 2, 3, 4 });
        }
        Merge(c.ownId, test::PresentSenders(c.present));
        u32 stored = 0;
        // Sixteen slots are enough to count four records from each of four other players.
        for (u32 i = 0; i < 16; ++i) {
            stored += Received(2, i)->record.topicId != 0 ? 1 : 0;
        }
        EXPECT_EQ(stored, c.stored) << "own " << c.ownId;
        TearDown();
    }
    SetUp();
}

// Merging drops a stored entry when the same player sends a new one, ranks the rest by value and
// keeps six. The own group's list also drops entries of other groups.
TEST_F(RecordMixTest, RankingsKeepTheSixHighestAndTheOwnGroupsList)
{
    groups_->groups[1] = test::MakeTrainerGroup(0x150, 77);
    RankingEntry *all = rankings_->entries[0][3];
    for (u32 i = 0; i < 6; ++i) {
        all[i] = {};
        std::fill(std::begin(all[i].name), std::end(all[i].name), u16 { 0xFFFF });
        all[i].name[0] = static_cast<u16>(0x200 + i);
        // Only the first entry belongs to group 77, the id of the player's own group in slot 1.
        all[i].groupId = i == 0 ? 77 : 5;
        all[i].value = 100 - 10 * i; // 100, 90, ..., 50
    }
    // The own group's list holds one entry of the group and one of another.
    RankingEntry *group = rankings_->entries[1][3];
    group[0] = all[0];
    // An entry of group 5, which must be gone from the group's list after the merge.
    group[1] = all[1];
    // Sender 1 beats everyone; sender 2 replaces the stored 0x203 entry with a lower value.
    blocks_.Ranking(1, 3, 77, 1'000, 0x300).Ranking(2, 3, 5, 10, 0x203);

    // The entries were written straight into the save block, so its stored CRC has to be renewed
    // before the merge.
    SaveData_UpdateBlockCrc(kRankingsBlock);
    Merge(0, test::PresentSenders({ 0, 1, 2 }));

    // Without the old 70 of player 0x203 five entries remain, and the new 1'000 makes six. That
    // player's new value of 10 would be seventh and falls out.
    const u32 values[] = { 1'000, 100, 90, 80, 60, 50 };
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i].value, values[i]) << i;
    }
    EXPECT_EQ(group[0].value, 1'000u);
    EXPECT_EQ(group[1].name[0], 0x200);
    EXPECT_EQ(group[2].name[0], 0xFFFF);
}

// The call ends before its first change: no group is stored, and the own topics, which a normal
// merge clears, are still there.
TEST_F(RecordMixTest, AnOwnIdAboveFourMergesNothing)
{
    blocks_.Group(1, test::MakeTrainerGroup(0x160, 2));
    Own(2, 0)->topicId = 3;
    Merge(5, test::PresentSenders({ 0, 1 }));
    EXPECT_EQ(groups_->groups[2].groupName[0], 0xFFFF);
    EXPECT_EQ(Own(2, 0)->topicId, 3);
}

// Blocks of any bytes: nothing is stored outside what the kinds' checks let
// through, and nothing is read or written outside the blocks.
TEST_F(RecordMixTest, HostileBlocksStoreOnlyCheckedRecords)
{
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    struct Category {
        u32 category, list;
    };
    // The list that each category's stored topics must belong to, with the same pairing as in the
    // two player test.
    const Category categories[] = { { 2, 1 }, { 3, 2 }, { 1, 0 } };
    // The save is not renewed between rounds, so later rounds also merge into arrays that earlier
    // ones have filled.
    for (u32 round = 0; round < 40; ++round) {
        for (u32 id = 0; id < RECORD_MIX_SLOTS; ++id) {
            u8 *block = blocks_.Block(id);
            for (u32 i = 0; i < RECORD_MIX_BLOCK_SIZE; ++i) {
                block[i] = static_cast<u8>(random());
            }
        }
        // Some rounds carry a taken photo with random contents.
        if (round % 3 == 0) {
            // Random bytes would hit the right magic about once in four billion tries, so without
            // this the photo merge would see nothing it accepts.
            const u32 magic = DRESS_UP_PHOTO_TAKEN;
            std::memcpy(blocks_.Part(round % 5, RECORD_MIX_PHOTO), &magic, 4);
        }
        RecordMixSenders senders {};
        for (u32 id = 0; id < RECORD_MIX_SLOTS; ++id) {
            // A player is present in about three rounds out of four, and the version is 0 or 1 so
            // that both topic kinds get read.
            senders.present[id] = (random() & 3) != 0;
            senders.version[id] = static_cast<u8>(random() & 1);
        }
        Merge(random() % 5, senders);
        for (const Category &c : categories) {
            for (u32 i = 0; i < TvData_ReceivedCount(c.category); ++i) {
                // Zero is an empty slot; any other id must have passed the list check on its way
                // in.
                const u8 id = Received(c.category, i)->record.topicId;
                EXPECT_TRUE(id == 0 || RecordMix_IsTopicAllowed(id, c.list)) << int(id);
            }
        }
        for (const DressUpPhoto &photo : dressUp_->photos) {
            EXPECT_TRUE(photo.magic == DRESS_UP_PHOTO_TAKEN || photo.magic == DRESS_UP_PHOTO_FREE);
        }
        EXPECT_TRUE(SaveData_CheckBlockCrc(kTvBlock));
        EXPECT_TRUE(SaveData_CheckBlockCrc(kRankingsBlock));
    }
}

} // namespace
