/*
 * Checks the byte profile that ShareProfile_FillFromSave builds from a save: trainer fields, the
 * globe's place and the phrase record go in at fixed offsets, followed by a CRC-16 of the bytes
 * before it. Some tests set up the save and look at the raw bytes, others plant raw bytes and read
 * them through the getters, so both the layout and the handling of odd values are held. Storing
 * keeps a value as it is, and the getters replace what is out of range. Each test starts a save
 * container first and frees the profiles and strings it takes from the application heap.
 */
#include "game/data/records/share_profile.h"
#include "game/data/blocks/block_access.h"

#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Copies up to the length the string reports, so no end code is included and the result compares
// directly with GameChars.
std::vector<u16> Codes(const String *s)
{
    std::vector<u16> codes;
    for (u32 i = 0; i < String_GetLength(s); i++) {
        codes.push_back(String_GetChars(s)[i]);
    }
    return codes;
}

TEST(ShareProfile, FillsThePlayersFieldsAndItsCheck)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const test::Codes name = test::GameText("LUCA");
    std::copy(name.begin(), name.end(), info->name);
    info->id = 0x1234'5678;
    info->gender = 1;
    info->gameVersion = 11;
    info->language = 2;
    info->appearance = 5;
    u8 *profile = ShareProfile_New(kHeap);
    ASSERT_NE(profile, nullptr);
    ShareProfile_FillFromSave(profile, save);
    // The id is stored low byte first: 0x12345678 puts 0x78 at the first offset and 0x12 three
    // bytes on.
    EXPECT_EQ(profile[SHARE_PROFILE_TRAINER_ID], 0x78);
    EXPECT_EQ(profile[SHARE_PROFILE_TRAINER_ID + 3], 0x12);
    EXPECT_EQ(ShareProfile_GetGender(profile), 1u);
    EXPECT_EQ(profile[SHARE_PROFILE_VERSION], 11);
    EXPECT_EQ(profile[SHARE_PROFILE_LANGUAGE], 2);
    EXPECT_EQ(ShareProfile_GetTrainerLook(profile), 5u);
    // The check is also low byte first, and the shift binds before the OR, so the two bytes join
    // as low + high * 256. It is computed over the bytes before its own offset, so it does not
    // cover itself.
    EXPECT_EQ(profile[SHARE_PROFILE_CHECK] | profile[SHARE_PROFILE_CHECK + 1] << 8,
        Crc16_Compute(profile, SHARE_PROFILE_CHECK));
    String *got = ShareProfile_GetName(profile, kHeap);
    EXPECT_EQ(Codes(got), test::GameChars("LUCA"));
    String_Free(got);
    ShareProfile_Free(profile);
}

// The profile carries the own place the globe keeps (none, country alone,
// country and region); a country past the table reads as none.
TEST(ShareProfile, CarriesTheGlobesOwnPlace)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    auto *globe = reinterpret_cast<u8 *>(SaveData_GetGlobeData(save));
    ASSERT_NE(globe, nullptr);
    struct Row {
        u8 country, region;
        u32 read;
    };
    // Country 240 shows the split between storing and reading: the profile must hold 240 unchanged
    // while the getter gives 0. The region is compared only as a raw byte.
    for (const Row row : { Row { 0, 0, 0 }, Row { 5, 0, 5 }, Row { 9, 2, 9 }, Row { 240, 1, 0 } }) {
        // Written straight into the globe block, so a country the table lacks can be planted as
        // well.
        globe[5] = row.country;
        globe[6] = row.region;
        u8 *profile = ShareProfile_New(kHeap);
        ASSERT_NE(profile, nullptr);
        ShareProfile_FillFromSave(profile, save);
        EXPECT_EQ(profile[SHARE_PROFILE_COUNTRY], row.country);
        EXPECT_EQ(profile[SHARE_PROFILE_REGION], row.region);
        EXPECT_EQ(ShareProfile_GetCountry(profile), row.read) << int(row.country);
        EXPECT_EQ(profile[SHARE_PROFILE_CHECK] | profile[SHARE_PROFILE_CHECK + 1] << 8,
            Crc16_Compute(profile, SHARE_PROFILE_CHECK));
        ShareProfile_Free(profile);
    }
}

// The profile carries the save's phrase record; it reads back as stored,
// and one the phrase layer does not know reads as the default phrase.
TEST(ShareProfile, ThePhraseRecordOfTheSaveIsStoredAndReadBack)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    // Kind 2, template 7, one word and one unused word slot, so the comparison below also covers a
    // phrase that is not fully filled.
    const Sentence mine { 2, 7, { 30, PHRASE_WORD_NONE } };
    MiscData_SetSentence(SaveData_GetMiscData(save), &mine);
    u8 *profile = ShareProfile_New(kHeap);
    ASSERT_NE(profile, nullptr);
    ShareProfile_FillFromSave(profile, save);
    EXPECT_EQ(profile[SHARE_PROFILE_CHECK] | profile[SHARE_PROFILE_CHECK + 1] << 8,
        Crc16_Compute(profile, SHARE_PROFILE_CHECK)) << "the check covers the phrase";
    Sentence read {};
    // The phrase comes back through the out record; the returned pointer is null in all the cases
    // of this test.
    EXPECT_EQ(ShareProfile_GetPhrase(profile, &read, kHeap), nullptr);
    EXPECT_TRUE(Sentence_Equals(&read, &mine));

    Sentence fallback;
    Sentence_InitDefault(&fallback);
    // The rows differ in what is wrong: an unknown kind 9, template 25 of kind 0, word 1500, and a
    // record with no kind and no words.
    const Sentence hostile[] = { { 9, 0, { 1, 2 } }, { 0, 25, { 1, 2 } }, { 0, 1, { 1500, PHRASE_WORD_NONE } },
        { SENTENCE_KIND_NONE, 0, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } } };
    for (const Sentence &bad : hostile) {
        ShareProfile_SetPhrase(profile, &bad);
        EXPECT_EQ(ShareProfile_GetPhrase(profile, &read, kHeap), nullptr);
        EXPECT_TRUE(Sentence_Equals(&read, &fallback)) << bad.kind << " " << bad.templateId;
    }
    // A profile that never had a phrase gives a cleared record.
    std::fill(profile + SHARE_PROFILE_PHRASE, profile + SHARE_PROFILE_CHECK, 0);
    // Zeroed bytes are not treated like the rejected records above: they read as "not set" rather
    // than as the default phrase.
    EXPECT_EQ(ShareProfile_GetPhrase(profile, &read, kHeap), nullptr);
    EXPECT_FALSE(Sentence_IsSet(&read));
    // Without a profile the out record must still be written. It is already cleared from the call
    // before, so this only shows that it stays unset.
    EXPECT_EQ(ShareProfile_GetPhrase(nullptr, &read, kHeap), nullptr);
    EXPECT_FALSE(Sentence_IsSet(&read));
    ShareProfile_Free(profile);
}

// Stored values outside what the game knows read as its defaults; a name
// of eight codes without an end reads as those eight.
TEST(ShareProfile, ValuesOutsideTheirRangesReadAsDefaults)
{
    test::TempDir dir;
    test::StartSaveContainer();
    u8 *profile = ShareProfile_New(kHeap);
    ASSERT_NE(profile, nullptr);
    // The name starts at offset 0 with two bytes per code, low byte first. Eight codes fill
    // sixteen bytes with no end code among them, so the reader has to stop by count.
    for (u32 i = 0; i < 8; i++) {
        const u32 code = CHAR_CAPITAL_A + i;
        profile[i * 2] = static_cast<u8>(code);
        profile[i * 2 + 1] = static_cast<u8>(code >> 8);
    }
    // The getter is part of the row because the fields share one signature, which lets one loop
    // cover them all.
    struct Case {
        u32 offset;
        u8 stored;
        u32 (*get)(const u8 *);
        u32 read;
    };
    // The pairs sit on the borders: country 233 is the last accepted and 234 reads as none, month
    // 12 is kept while 13 and 0 become 1. The egg byte is a truth value, so 3 reads as 1, not as a
    // default.
    const Case cases[] = {
        { SHARE_PROFILE_COUNTRY, 233, ShareProfile_GetCountry, 233 },
        { SHARE_PROFILE_COUNTRY, 234, ShareProfile_GetCountry, 0 },
        { SHARE_PROFILE_MONTH, 12, ShareProfile_GetMonth, 12 },
        { SHARE_PROFILE_MONTH, 13, ShareProfile_GetMonth, 1 },
        { SHARE_PROFILE_MONTH, 0, ShareProfile_GetMonth, 1 },
        { SHARE_PROFILE_LOOK, 16, ShareProfile_GetTrainerLook, 0 },
        { SHARE_PROFILE_EGG, 3, ShareProfile_IsEgg, 1 },
        { SHARE_PROFILE_GENDER, 2, ShareProfile_GetGender, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " stored " << static_cast<int>(c.stored));
        profile[c.offset] = c.stored;
        EXPECT_EQ(c.get(profile), c.read);
    }
    // Species takes two bytes, low first: 0x01EF is 495 and reads as 0. Below, only the low byte
    // changes; the high byte stays 0x01, which makes 0x01EE, 494, the highest species accepted
    // here.
    profile[SHARE_PROFILE_SPECIES] = 0xEF; // 495
    profile[SHARE_PROFILE_SPECIES + 1] = 0x01;
    EXPECT_EQ(ShareProfile_GetSpecies(profile), 0u);
    profile[SHARE_PROFILE_SPECIES] = 0xEE; // 494
    EXPECT_EQ(ShareProfile_GetSpecies(profile), 494u);
    String *name = ShareProfile_GetName(profile, kHeap);
    // An ASSERT rather than an EXPECT, because the next line reads index 7 and needs all eight
    // codes to be there.
    ASSERT_EQ(String_GetLength(name), 8u);
    EXPECT_EQ(String_GetChars(name)[7], CHAR_CAPITAL_A + 7);
    String_Free(name);
    ShareProfile_Free(profile);
}

} // namespace
