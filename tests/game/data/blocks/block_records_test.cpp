/*
 * Checks the save's blocks through their accessors: where fields lie, what a fresh save holds, and
 * how an index past the end is answered. Each test starts from the save container that the fixture
 * opens, and most compare two views of the same memory, the typed pointer from a getter and the
 * raw bytes from Block(id), so a shifted field shows up as a wrong offset. Where a bad index is
 * tried, an AssertCounter is created first and its count is compared exactly; several tests also
 * copy the block beforehand to prove that the refused calls wrote nothing to it.
 */
#include "game/data/blocks/link_records.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/link/mail_block.h"
#include "game/data/link/questionnaire_block.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/link_contest_records.h"
#include "game/data/records/signature_block.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/map_gimmick_state.h"

#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"
#include "support/met_players_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

class BlockRecords : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so nothing a test writes through save_ is
    // meant for the next one. The fatal assertion here keeps the test body from running with a
    // null save.
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
    }

    // Gives the block's live bytes, not a copy: a write through this pointer changes the save
    // without passing any setter.
    u8 *Block(u32 id) { return static_cast<u8 *>(SaveData_GetBlock(save_, id)); }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
};

TEST_F(BlockRecords, VoiceRecordingIsBlock22AndItsLevelFollowsTheSixteenthSample)
{
    VoiceRecording *saved = SaveData_GetVoiceRecording(save_);
    EXPECT_EQ(static_cast<void *>(saved), Block(22));
    EXPECT_EQ(VoiceRecording_GetSize(), 1'004u);
    EXPECT_EQ(saved->recorded, 0u);

    VoiceRecording *fresh = VoiceRecording_New(kHeap);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->recorded, 0u);
    struct Level {
        u32 recorded;
        s8 sample;
        u32 level;
    };
    // The limits are not symmetric. -30 still counts as the middle and -31 is the first sample of
    // level 1, while 29 is the middle and 30 is the first sample of level 2. The last row shows
    // that the recorded flag comes first: with the flag at 0, even a sample of 100 gives level 0.
    for (const Level &l : { Level { 1, -31, 1 }, Level { 1, -30, 0 }, Level { 1, 29, 0 }, Level { 1, 30, 2 },
             Level { 0, 100, 0 } }) {
        fresh->recorded = l.recorded;
        // The byte is stored unsigned but judged as signed: -31 goes in as 225 and must come out
        // below -30, not above 30.
        fresh->packed[15] = static_cast<u8>(l.sample);
        EXPECT_EQ(VoiceRecording_GetLevel(fresh), l.level) << int(l.sample);
    }
    // The loop's last row left the flag at 0. Setting it again makes the later Clear visible, as
    // the copied flag has to drop from 1 to 0.
    fresh->recorded = 1;
    VoiceRecording_Copy(saved, fresh);
    EXPECT_EQ(std::memcmp(saved, fresh, sizeof *saved), 0);
    VoiceRecording_Clear(saved);
    EXPECT_EQ(saved->recorded, 0u);
    // Clear drops the flag and leaves this sample byte as it was, so old samples have to be judged
    // together with recorded.
    EXPECT_EQ(saved->packed[15], fresh->packed[15]);
    Heap_Free(fresh);
}

TEST_F(BlockRecords, MapGimmickKindsGuardTheirData)
{
    u8 state[MAP_GIMMICK_STATE_SIZE];
    // A non-zero pattern, so the zeros found below must have been written by InitKind.
    std::memset(state, 0x5A, sizeof state);
    test::AssertCounter asserts;
    u8 *data = static_cast<u8 *>(MapGimmickState_InitKind(state, MAP_GIMMICK_ALTERNATE_WORLD));
    // The kind takes the first four bytes and the data follows, which is why the data pointer is
    // state + 4 and the zero check starts at byte 4.
    EXPECT_EQ(data, state + 4);
    EXPECT_EQ(MapGimmickState_GetKind(state), 9u);
    for (u32 i = 4; i < sizeof state; i++) {
        EXPECT_EQ(state[i], 0) << i;
    }
    EXPECT_EQ(MapGimmickState_GetData(state, 9), state + 4);
    EXPECT_EQ(asserts.count(), 0);
    // Another kind is a failed check; the data is given anyway.
    EXPECT_EQ(MapGimmickState_GetData(state, 3), state + 4);
    EXPECT_EQ(asserts.count(), 1);
    MapGimmickState_Clear(state);
    EXPECT_EQ(MapGimmickState_GetKind(state), 0u);
}

TEST_F(BlockRecords, StoredSentencesLieAt2748OfBlock23)
{
    u8 *block = Block(23);
    for (u32 n = 0; n < 4; n++) {
        Sentence sentence { static_cast<u16>(n), 7, { static_cast<u16>(100 + n), 0xFFFF } };
        Records_SetStoredSentence(save_, n, &sentence);
        // Sentences are 8 bytes apart: number 3 lies at 2,748 + 24 = 2,772 and ends at 2,780,
        // exactly where the downloads begin.
        EXPECT_EQ(static_cast<void *>(Records_GetStoredSentence(save_, n)), block + 2'748 + 8 * n);
        EXPECT_EQ(Records_GetStoredSentence(save_, n)->words[0], 100 + n);
    }
    // Three getters share the address 2,272. They are views of one region, so a write through one
    // is seen through the others.
    EXPECT_EQ(static_cast<void *>(SaveData_GetTowerChallengeSave(save_)), block + 2'272);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityBSaved(save_)), block + 2'272);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityESaved(save_)), block + 2'272);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityPlayer(save_)), block + 2'388);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityDownloads(save_)), block + 2'780);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityFlags1(save_)), block + 5'656);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityFlags2(save_)), block + 5'660);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityFlags3(save_)), block + 5'664);
    EXPECT_EQ(static_cast<void *>(SaveData_GetFacilityFlags4(save_)), block + 5'668);

    // Sentence 4 would be the downloads' first bytes.
    std::vector<u8> before(block, block + 5'672);
    test::AssertCounter asserts;
    Sentence stray { 1, 2, { 3, 4 } };
    // The setter drops the sentence, while the getter hands out a scratch sentence outside the
    // block instead of null. Each call fails one check, hence the count of 2, and the write to
    // scratch->kind must leave the block as it was.
    Records_SetStoredSentence(save_, 4, &stray);
    Sentence *scratch = Records_GetStoredSentence(save_, 4);
    ASSERT_NE(scratch, nullptr);
    scratch->kind = 9;
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(std::vector<u8>(block, block + 5'672), before);
    EXPECT_EQ(FacilityPlayer_GetSentence(save_, 2), Records_GetStoredSentence(save_, 2));
}

TEST_F(BlockRecords, GroupSlotsNamesSeedsAndFlags)
{
    TrainerGroups *groups = SaveData_GetTrainerGroups(save_);
    for (u32 slot = 0; slot < TRAINER_GROUP_COUNT; slot++) {
        EXPECT_EQ(TrainerGroups_IsSlotInUse(groups, slot), 0u) << slot;
    }
    String *name = String_New(16, kHeap);
    ASSERT_NE(name, nullptr);
    String_CopyChars(name, test::GameText("Rangers").data());
    // Name 0 alone does not put a slot in use; only after name 1 is set does the slot count as
    // taken.
    TrainerGroups_SetName(groups, 2, 0, name);
    EXPECT_EQ(TrainerGroups_IsSlotInUse(groups, 2), 0u);
    // Fifteen characters for a field of eight: the setter cuts the name, and the gender field
    // after it must stay 0.
    String_CopyChars(name, test::GameText("LongerThanEight").data());
    TrainerGroups_SetName(groups, 2, 1, name);
    EXPECT_EQ(TrainerGroups_IsSlotInUse(groups, 2), 1u);
    const u16 *founder = TrainerGroups_GetNameChars(groups, 2, 1);
    // The stored name fills all eight units and has no end code, so the test reads exactly founder
    // to founder + 8 and does not look for an end.
    EXPECT_EQ(test::Codes(founder, founder + 8), test::GameChars("LongerTh"));
    EXPECT_EQ(groups->groups[2].founderGender, 0); // the name stays within its 8 characters

    // A match needs the whole name: neither a shorter beginning of it nor a longer name that
    // begins with it is found.
    EXPECT_EQ(TrainerGroups_HasName(groups, test::GameText("Rangers").data()), 1u);
    EXPECT_EQ(TrainerGroups_HasName(groups, test::GameText("Ranger").data()), 0u);
    EXPECT_EQ(TrainerGroups_HasName(groups, test::GameText("Rangerss").data()), 0u);

    // Slots are 44 bytes apart, so slot 2 starts at byte 88 and its two flags are bytes 120 and
    // 121 of the block.
    u8 *slot2 = Block(17) + 44 * 2;
    slot2[32] = 1;
    slot2[33] = 2;
    EXPECT_EQ(TrainerGroups_GetFlagA(groups, 2), 1u);
    EXPECT_EQ(TrainerGroups_GetFlagB(groups, 2), 2u);

    TrainerGroups_SetSeed(groups, 1, 1'000);
    EXPECT_EQ(TrainerGroups_GetCurrentRandom(groups), 1'000u);
    TrainerGroups_AdvanceDays(groups, 1);
    // One day is one step of a linear congruential generator. The product is meant to wrap at 32
    // bits, which unsigned arithmetic does by definition.
    u32 oneDay = 1'000u * 1'103'515'245u + 12'345u;
    EXPECT_EQ(TrainerGroups_GetCurrentRandom(groups), oneDay);
    TrainerGroups_AdvanceDays(groups, 2);
    // Two more steps taken from oneDay: advancing by 1 and then by 2 must end where three single
    // days would.
    u32 threeDays = (oneDay * 1'103'515'245u + 12'345u) * 1'103'515'245u + 12'345u;
    EXPECT_EQ(TrainerGroups_GetCurrentRandom(groups), threeDays);
    // The days move the current random value only; the slot keeps the seed it was given.
    EXPECT_EQ(groups->groups[1].id, 1'000u);
    // Decades of days at once cost no more than one.
    TrainerGroups_AdvanceDays(groups, 0xFFFFFFFF);
    // Together the two calls make 0xFFFFFFFF + 1 = 2^32 steps. With this multiplier and an odd
    // increment the generator runs through all 2^32 values before it repeats, so it is back at
    // threeDays.
    TrainerGroups_AdvanceDays(groups, 1);
    EXPECT_EQ(TrainerGroups_GetCurrentRandom(groups), threeDays);

    // Six slots of 44 bytes make the 264 bytes compared here.
    std::vector<u8> before(Block(17), Block(17) + 264);
    test::AssertCounter asserts;
    EXPECT_EQ(TrainerGroups_GetFlagA(groups, 6), 0u);
    EXPECT_EQ(TrainerGroups_GetFlagB(groups, 6), 0u);
    EXPECT_EQ(TrainerGroups_GetNameChars(groups, 6, 0), nullptr);
    TrainerGroups_SetName(groups, 6, 0, name);
    TrainerGroups_SetSeed(groups, 6, 5);
    // One failed check for each of the five calls with slot 6: both flags, the name pointer, the
    // name setter and the seed setter.
    EXPECT_EQ(asserts.count(), 5);
    EXPECT_EQ(std::vector<u8>(Block(17), Block(17) + 264), before);
    String_Free(name);
}

TEST_F(BlockRecords, BadgeValuesStartAt140)
{
    SignatureBlock *signature = SaveData_GetSignatureBlock(save_);
    EXPECT_EQ(static_cast<void *>(signature), Block(19));
    for (u32 badge = 0; badge < 8; badge++) {
        EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, badge), 140u);
    }
    SignatureBlock_SetBadgeValue(signature, 7, 3);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 7), 3u);
    test::AssertCounter asserts;
    SignatureBlock_SetBadgeValue(signature, 8, 99);
    // A badge out of range reads as 0, not as the starting value of 140.
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 8), 0u);
    // The refused 99 must not land in the first byte of the bitmap either.
    EXPECT_EQ(signature->bitmap[0], 0);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(BlockRecords, LinkContestCountsStopAt9999)
{
    LinkContestRecords *records = SaveData_GetLinkContestRecords(save_);
    // Counters lie in rows of four, first argument times 4 plus the second: 4 * 4 + 3 = 19. It
    // starts one below the limit, so the first increment reaches 9,999 and the second must change
    // nothing.
    records->counts[4 * 4 + 3] = 9'998;
    LinkContestRecords_Increment(save_, 4, 3);
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 3), 9'999u);
    LinkContestRecords_Increment(save_, 4, 3);
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 3), 9'999u);
    LinkContestRecords_Increment(save_, 1, 2);
    // Each counter takes two bytes with the low byte first, so counter 6 has its 1 at byte 12.
    EXPECT_EQ(Block(33)[2 * (1 * 4 + 2)], 1);
    std::vector<u8> before(Block(33), Block(33) + 48);
    test::AssertCounter asserts;
    LinkContestRecords_Increment(save_, 5, 0);
    // Each argument needs its own range check. As a plain index, (0, 4) would be 4, which is the
    // valid counter of (1, 0).
    LinkContestRecords_Increment(save_, 0, 4);
    EXPECT_EQ(LinkContestRecords_Get(save_, 5, 0), 0u);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(std::vector<u8>(Block(33), Block(33) + 48), before);
}

TEST_F(BlockRecords, MigratedCreaturesCountAndCopy)
{
    MigratedCreatures *store = SaveData_GetMigratedCreatures(save_);
    EXPECT_EQ(static_cast<void *>(store), Block(32));
    EXPECT_EQ(MigratedCreatures_CountFilled(store), 0u);
    // Slots 1 and 5 are filled with gaps before and between them, so the count has to look at all
    // slots and not stop at the first empty one.
    store->creatures[1] = test::MakeCreature({ .species = 25 });
    store->creatures[5] = test::MakeCreature({ .species = 150 });
    EXPECT_EQ(MigratedCreatures_CountFilled(store), 2u);
    CreatureRecord out;
    MigratedCreatures_Get(store, 5, &out);
    EXPECT_EQ(std::memcmp(&out, &store->creatures[5], sizeof out), 0);
    test::AssertCounter asserts;
    MigratedCreatures_Get(store, 6, &out);
    EXPECT_EQ(asserts.count(), 1);
    // A slot out of range overwrites the output with an empty creature. Otherwise out would still
    // hold species 150 from the call before.
    EXPECT_EQ(Creature_GetValue(&out, CREATURE_VALUE_SPECIES, nullptr), 0u);
    MigratedCreatures_Clear(store);
    EXPECT_EQ(MigratedCreatures_CountFilled(store), 0u);
}

TEST_F(BlockRecords, TradeBlockFieldsSitAtTheirOffsets)
{
    TradeExchangeSaveBlock *trade = SaveData_GetTradeExchangeData(save_);
    u8 *block = Block(26);
    EXPECT_EQ(static_cast<void *>(trade), block);
    EXPECT_EQ(TradeExchangeSave_IsDeposited(trade), 0u);
    CreatureRecord sent = test::MakeCreature({ .species = 133 });
    TradeExchangeSave_PutCreature(trade, &sent);
    TradeExchangeSave_SetDeposited(trade, 1);
    TradeExchangeSave_SetReceptionDate(trade, 0x01020304);
    TradeExchangeSave_SetExchangeDate(trade, 0x0A0B0C0D);
    // The creature takes bytes 0 to 235 and the deposited flag is byte 236. The reception date
    // starts at 240 with its low byte, 0x04, and the exchange date at 244, so its highest byte,
    // 0x0A, is byte 247.
    EXPECT_EQ(std::memcmp(block, &sent, 236), 0);
    EXPECT_EQ(block[236], 1);
    EXPECT_EQ(block[240], 0x04);
    EXPECT_EQ(block[247], 0x0A);
    EXPECT_EQ(TradeExchangeSave_IsDeposited(trade), 1u);
    CreatureRecord back;
    TradeSave_GetDepositedCreature(trade, &back);
    EXPECT_EQ(std::memcmp(&back, &sent, sizeof back), 0);
    TradeExchangeSave_GetCreature(trade, &back);
    EXPECT_EQ(std::memcmp(&back, &sent, sizeof back), 0);
}

TEST_F(BlockRecords, QuestionnaireAndMailSettings)
{
    QuestionnaireBlock *questionnaire = SaveData_GetQuestionnaireBlock(save_);
    // A fresh block answers -1, so the number is signed and 0 cannot be taken for the unset state.
    EXPECT_EQ(QuestionnaireBlock_GetNumber(questionnaire), -1);
    QuestionnaireBlock_SetNumber(questionnaire, 12);
    QuestionnaireBlock_SetAnswer(questionnaire, -3);
    EXPECT_EQ(QuestionnaireBlock_GetNumber(questionnaire), 12);
    EXPECT_EQ(QuestionnaireBlock_GetAnswer(questionnaire), -3);

    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_SETTING), 1u);
    EXPECT_EQ(MailBlock_IsRegistered(save_), 0u);
    MailBlock_SetAddress(save_, "someone@example.org");
    MailBlock_SetValue(save_, MAIL_BLOCK_PASSWORD, 4'321);
    MailBlock_SetValue(save_, MAIL_BLOCK_RANDOM_CODE, 0x12345);
    // The setters above have to leave the block's checksum matching its contents; a setter that
    // only stored its value would fail here.
    EXPECT_EQ(SaveData_CheckBlockCrc(35), 1u);
    EXPECT_EQ(MailBlock_IsRegistered(save_), 1u);
    EXPECT_STREQ(MailBlock_GetAddress(save_), "someone@example.org");
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_PASSWORD), 4'321u);
    // The code keeps 16 bits: of 0x12345 only 0x2345 comes back.
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_RANDOM_CODE), 0x2345u);

    // An address of 52 or more characters keeps its end inside the block.
    std::string longAddress(80, 'x');
    MailBlock_SetAddress(save_, longAddress.c_str());
    EXPECT_EQ(std::string(MailBlock_GetAddress(save_)), std::string(51, 'x'));
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_SETTING), 1u);
    // Fills the whole address field past the setter, leaving no end character in its 52 bytes.
    // Reading must still give 51 characters, and after that read the checksum has to match again.
    std::memset(Block(35), 'y', 52);
    EXPECT_EQ(std::string(MailBlock_GetAddress(save_)), std::string(51, 'y'));
    EXPECT_EQ(SaveData_CheckBlockCrc(35), 1u);

    test::AssertCounter asserts;
    // 4 is not a known value: setting it stores nothing, reading it gives 0, and each call fails
    // one check.
    MailBlock_SetValue(save_, 4, 7);
    EXPECT_EQ(MailBlock_GetValue(save_, 4), 0u);
    EXPECT_EQ(asserts.count(), 2);

    MailBlock_Erase(save_);
    EXPECT_EQ(MailBlock_IsRegistered(save_), 0u);
    // Erasing brings back the starting values rather than plain zeros: the setting is 1 again
    // while the password is 0.
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_SETTING), 1u);
    EXPECT_EQ(MailBlock_GetValue(save_, MAIL_BLOCK_PASSWORD), 0u);
    EXPECT_EQ(SaveData_CheckBlockCrc(35), 1u);
}

TEST_F(BlockRecords, DressUpPhotosAndTheirChecks)
{
    DressUpData *data = SaveData_GetDressUpData(save_);
    u8 *block = Block(14);
    // The three parts follow each other without gaps: 11 photos of 116 bytes end at 1,276, and 5
    // contest photos of 152 bytes end at 2,036, where the accessory case starts.
    EXPECT_EQ(static_cast<void *>(DressUpData_GetPhoto(data, 10)), block + 116 * 10);
    EXPECT_EQ(static_cast<void *>(DressUpData_GetContestPhoto(data, 4)), block + 1'276 + 152 * 4);
    EXPECT_EQ(static_cast<void *>(DressUpData_GetAccessoryCase(data)), block + 2'036);
    EXPECT_EQ(DressUpData_HasPhoto(data, 3), 0u);
    // The magic alone decides whether a photo counts as taken; the contents are not filled in
    // here.
    data->photos[3].magic = DRESS_UP_PHOTO_TAKEN;
    data->contestPhotos[2].magic = DRESS_UP_PHOTO_TAKEN;
    EXPECT_EQ(DressUpData_HasPhoto(data, 3), 1u);
    EXPECT_EQ(DressUpData_HasContestPhoto(data, 2), 1u);

    std::vector<u8> before(block, block + 2'100);
    test::AssertCounter asserts;
    // An index past the end gives a blank photo outside the block, so callers never get null. The
    // 0xEE bytes written to both strays must not show up in the save.
    DressUpPhoto *stray = DressUpData_GetPhoto(data, 11);
    ContestPhoto *strayContest = DressUpData_GetContestPhoto(data, 5);
    ASSERT_NE(stray, nullptr);
    ASSERT_NE(strayContest, nullptr);
    EXPECT_EQ(stray->magic, DRESS_UP_PHOTO_FREE);
    std::memset(stray->contents, 0xEE, sizeof stray->contents);
    std::memset(strayContest->contents, 0xEE, sizeof strayContest->contents);
    EXPECT_EQ(DressUpData_HasPhoto(data, 11), 0u);
    EXPECT_EQ(DressUpData_HasContestPhoto(data, 5), 0u);
    // Two getters and two Has calls, each with a bad index, fail one check apiece.
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(std::vector<u8>(block, block + 2'100), before);
    // A photo with the magic 77 costs one failed check, but the caller still gets the photo in the
    // block, not a stray one.
    data->photos[0].magic = 77;
    EXPECT_EQ(static_cast<void *>(DressUpData_GetPhoto(data, 0)), block);
    EXPECT_EQ(asserts.count(), 5);
}

// Block 9 says whom the player met: a record's owner directly, the ids a
// record lists through that record's owner.
TEST_F(BlockRecords, MetPlayersAreFoundAsOwnersOrThroughTheRecordThatListsThem)
{
    u8 *list = Block(9);
    test::WriteMetPlayers(list,
        { test::MetPlayerRecord(0x1001, { 0x12B, 0x12C }, 1, { 0x2001, 0x2002 }),
            test::MetPlayerRecord(0x1002, { 0x12D }, 0, { 0x2002, 0x2003, 0x1001 }) });
    // The result tells how the player is known: 0 for not at all, 1 for the owner of a record, and
    // 2 plus the record's index for an id that a record lists. 0x2002 stands in both records and
    // gives 2, as the first one wins; 0x1001 is listed by record 1 but gives 1, as owners come
    // before lists.
    const struct {
        const char *what;
        u32 id;
        u32 found;
    } kCases[] = {
        { "the first record's owner", 0x1001, 1 },
        { "the second record's owner", 0x1002, 1 },
        { "an owner also listed by another record", 0x1001, 1 },
        { "listed by record 0 (and by record 1)", 0x2002, 2 },
        { "listed by record 1 only", 0x2003, 3 },
        { "listed by nobody", 0x3000, 0 },
        { "id 0 names nobody", 0, 0 },
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(MetPlayers_Find(list, c.id), c.found) << c.what;
    }
    // Eight characters and the end code that GetName adds.
    u16 name[9];
    MetPlayers_GetName(list, 0, name);
    EXPECT_EQ(name[0], 0x12B);
    EXPECT_EQ(name[1], 0x12C);
    EXPECT_EQ(name[2], 0xFFFF);
    EXPECT_EQ(MetPlayers_GetGender(list, 0), 1u);
    EXPECT_EQ(MetPlayers_GetGender(list, 1), 0u);
    // Record 16 is out of range: the name comes back empty, with the end code in its first unit,
    // so the buffer does not keep the earlier name.
    MetPlayers_GetName(list, 16, name);
    EXPECT_EQ(name[0], 0xFFFF);
    EXPECT_EQ(MetPlayers_Find(nullptr, 0x1001), 0u);
}

// A new game's list is all zero and an emptied record starts with 0xFFFF:
// neither makes anybody an acquaintance, even ids that an empty record's
// stale bytes still hold; a full 8-character name has no end mark.
TEST_F(BlockRecords, EmptyMetPlayerRecordsKnowNobody)
{
    u8 *list = Block(9);
    // With all bytes zero every owner id is 0 as well, so a search for id 0 would match if it were
    // not turned away.
    std::memset(list, 0, LINK_RECORD_SIZE * LINK_RECORD_COUNT);
    EXPECT_EQ(MetPlayers_Find(list, 0), 0u);
    EXPECT_EQ(MetPlayers_Find(list, 0x1001), 0u);
    std::vector<u8> stale = test::MetPlayerRecord(0x1001, { 0x121 }, 0, { 0x2001 });
    // Only the first two bytes are overwritten. The owner 0x1001 and the listed 0x2001 are still
    // in the record, and the search has to pass over both.
    stale[0] = 0xFF;
    stale[1] = 0xFF;
    test::WriteMetPlayers(list,
        { stale, test::MetPlayerRecord(0x1002, { 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127, 0x128 }, 0) });
    EXPECT_EQ(MetPlayers_Find(list, 0x1001), 0u);
    EXPECT_EQ(MetPlayers_Find(list, 0x2001), 0u);
    // Record 1 is still found, so an empty record is skipped and does not end the search.
    EXPECT_EQ(MetPlayers_Find(list, 0x1002), 1u);
    u16 name[9];
    MetPlayers_GetName(list, 1, name);
    EXPECT_EQ(name[7], 0x128);
    EXPECT_EQ(name[8], 0xFFFF);
}

} // namespace
