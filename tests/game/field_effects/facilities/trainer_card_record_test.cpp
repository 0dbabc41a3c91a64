/*
 * Checks how a trainer card record is built from a save and how badge polish is written back to
 * it. The fixture fills a save with known values, and Expected lays out by hand the bytes those
 * values should give. The link card test compares a whole built record with that image, while the
 * own card test marks the game cleared, reads single fields, then edits two badges and stores
 * them.
 */
#include "game/field_effects/facilities/trainer_card_record.h"

#include "game/data/records/game_records.h"
#include "game/data/records/signature_block.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/play_time.h"
#include "game/system/records/player_data.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Writes the low width bytes of value, lowest first: 0x5678 with width 2 at 44 gives 0x78, then
// 0x56. The vector is not grown, so at + width must lie within it, and width must not exceed 4.
void Put(Bytes &b, u32 at, u32 value, u32 width)
{
    for (u32 i = 0; i < width; i++) {
        b[at + i] = static_cast<u8>(value >> (8 * i));
    }
}

struct TrainerCardRecordTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    u32 battleSum = 0;
    const u16 name[8] = { 0x12B, 0x12C, 0x12D, 0xFFFF, 0, 0, 0, 0 };

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        // The link card test allocates its record from heap 11 and must free it before TearDown
        // destroys the heap.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 11, 0x4000), 0);
        field.saveData = save;
        TrainerInfo *info = SaveData_GetTrainerInfo(save);
        TrainerInfo_SetNameChars(info, name);
        TrainerInfo_SetId(info, 0x12345678);
        TrainerInfo_SetGender(info, 1);
        TrainerInfo_SetLanguage(info, 2);
        TrainerInfo_SetMoney(info, 123'456);
        TrainerInfo_SetBadge(info, 3);
        SignatureBlock *signature = SaveData_GetSignatureBlock(save);
        SignatureBlock_SetBadgeValue(signature, 3, 140);
        SignatureBlock_SetBadgeValue(signature, 5, 30); // polished but not owned
        // Neighbouring bytes differ and the pattern repeats only after 256, so a bitmap copied
        // with a small shift would not match.
        for (u32 i = 0; i < SIGNATURE_BITMAP_SIZE; i++) {
            signature->bitmap[i] = static_cast<u8>(i * 7 + 1);
        }
        GameRecords *records = SaveData_GetGameRecords(save);
        GameRecords_Set(records, 1, 4'321);
        u64 sum = 0;
        for (u32 id : { 91u, 19u, 24u, 20u, 25u, 32u }) {
            // Adds up what the setter returns, not the 400'000 passed in, so the expected sum does
            // not assume that each record holds that much.
            sum += GameRecords_Set(records, id, 400'000);
        }
        battleSum = static_cast<u32>(std::min<u64>(sum, 999'999));
        GameRecords_Set(records, 21, 9'000);
        GameRecords_Set(records, 26, 2'000);
        PlayTime *time = SaveData_GetPlayTime(save);
        time->hours = 301;
        time->minutes = 42;
        SaveClock *clock = SaveData_GetSaveClock(save);
        // Both values count from 2000-01-01, so 365 + 366 + 31 days spans 2000, 2001 and January.
        // This one gives the date at offsets 51 to 53; secondValue is expected only on a cleared
        // game's card.
        clock->seconds = 86'400ull * (365 + 366 + 31) + 3'600; // 2002-02-01 01:00
        clock->secondValue = 86'400ull * (365 + 366 + 365 + 59) + 13 * 3'600 + 7 * 60; // 2003-03-01 13:07
    }

    void TearDown() override { Heap_Destroy(11); }

    // The record the save above gives, byte by byte.
    Bytes Expected(bool own, bool cleared, u8 appearance)
    {
        // Bytes not written below must be zero in the record too. The stars at 3, the wins at 72
        // and the check at 1644 are left for the caller to fill in.
        Bytes b(TRAINER_CARD_RECORD_SIZE, 0);
        b[0] = 12;
        b[1] = 2;
        b[4] = (own ? 1 : 0) | 4;
        b[5] = appearance;
        for (u32 i = 0; i < 8; i++) {
            Put(b, 8 + 2 * i, name[i], 2);
        }
        Put(b, 32, 123'456, 4);
        Put(b, 40, 4'321, 4);
        // Only the low half of the id 0x12345678 is on the card.
        Put(b, 44, 0x5678, 2);
        Put(b, 46, 301, 2);
        b[50] = 42;
        b[51] = 2;
        b[52] = 2;
        b[53] = 1;
        if (cleared) {
            Put(b, 48, 13, 2);
            b[54] = 3;
            b[55] = 3;
            b[56] = 1;
            b[57] = 7;
        }
        Put(b, 60, battleSum, 4);
        Put(b, 64, 9'999, 4); // 9,000 + 2,000 capped
        Put(b, 68, 0, 4);
        // A new save's badges start at polish 140.
        for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
            // Bit 0 says the badge is owned and the polish sits above it: 140 << 1 is 280, and 281
            // once owned.
            Put(b, 76 + 4 * badge, 280, 4);
        }
        Put(b, 88, 281, 4); // badge 3: owned, polish 140
        Put(b, 96, 60, 4);  // badge 5: polish 30 only
        for (u32 i = 0; i < SIGNATURE_BITMAP_SIZE; i++) {
            b[108 + i] = static_cast<u8>(i * 7 + 1);
        }
        return b;
    }
};

Bytes Image(const TrainerCardRecord *record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(record);
    return Bytes(bytes, bytes + TRAINER_CARD_RECORD_SIZE);
}

TEST_F(TrainerCardRecordTest, LinkCardByteImageWithoutTheGameCleared)
{
    TrainerCardRecord *record = TrainerCard_New(11);
    ASSERT_NE(record, nullptr);
    TrainerCard_Build(0, 1, 0, 7, &field, record);
    Bytes expected = Expected(false, false, 7);
    const u32 wins = GameRecords_Get(SaveData_GetGameRecords(save), 19) + GameRecords_Get(SaveData_GetGameRecords(save), 24);
    Put(expected, 72, std::min<u32>(wins, 99'999), 4);
    Bytes got = Image(record);
    // The stars come from the records' own rules.
    expected[3] = got[3];
    // The XOR covers the stars at offset 3 and the wins at 72, so both must be in place first. It
    // stays within one byte, which leaves the high byte of the 16-bit field zero.
    u8 check = 0;
    for (u32 i = 0; i < 1'644; i++) {
        check ^= expected[i];
    }
    Put(expected, 1'644, check, 2);
    ASSERT_EQ(got.size(), expected.size());
    // Comparing byte by byte lets a failure name its offset.
    for (u32 i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i], expected[i]) << "offset " << i;
    }
    EXPECT_EQ(record->liveTime, 0u) << "a link card keeps offset 24 clear, even when asked for the live time";
    EXPECT_EQ(TrainerCard_ComputeCheck(record), record->check);
    EXPECT_LE(record->check, 255u);
    TrainerCard_Free(record);
}

TEST_F(TrainerCardRecordTest, OwnCardOfAClearedGameShowsTheClearedDateAndTheLiveTime)
{
    SystemFlags_SetGameCleared(SaveData_GetVarsFlags(save));
    TrainerCardRecord record {};
    TrainerCard_Build(1, 1, 0, TRAINER_CARD_NO_APPEARANCE, &field, &record);
    EXPECT_EQ(record.flags, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_GENDER);
    // The field holds the address of the save's own play time, not a copy, so it means something
    // only while that save exists.
    EXPECT_EQ(record.liveTime, reinterpret_cast<uintptr_t>(SaveData_GetPlayTime(save)));
    EXPECT_EQ(record.appearance, 255);
    EXPECT_EQ(record.clearHour, 13u);
    EXPECT_EQ(record.clearMinute, 7u);
    EXPECT_EQ(record.clearDate[0], 3);
    EXPECT_EQ(record.clearDate[1], 3);
    EXPECT_EQ(record.clearDate[2], 1);
    EXPECT_EQ(record.battleSum, battleSum);
    EXPECT_EQ(record.badges[3], 281u);
    EXPECT_EQ(record.check, TrainerCard_ComputeCheck(&record));
    EXPECT_EQ(record.received, 0u);

    // The polish the card screen changed goes back to the save.
    record.badges[3] = 1 | 200 << 1;
    record.badges[0] = 17 << 1;
    // Badge 3 holds 401 and badge 0 holds 34; the owned bit is dropped on the way back, giving 200
    // and 17. Badge 5 was not edited and keeps its 30.
    TrainerCard_SaveBadgePolish(&field, &record);
    const SignatureBlock *signature = SaveData_GetSignatureBlock(save);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 3), 200u);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 0), 17u);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(signature, 5), 30u);
}

} // namespace
