// The lobby profile as peers send it: every reader keeps a hostile byte
// inside its table, and the activity log's ring keeps the twelve newest.
#include "game/plaza_lobby/system/lobby_profile.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Each test edits a copy of this profile, so a wrong answer can only come from the field it
// changed. The memset leaves every field that is not set here, gender, country, region, status and
// types among them, at 0. The log is the exception, because 0 is a valid activity kind: its kinds
// are set to the empty value and its users to -1.
LobbyProfile PlainProfile()
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    // Four codes are copied with the end included. The rest of the name field keeps the zeros from
    // the memset.
    const u16 name[] = { 'A', 'n', 'n', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.appearance = 2; // look 11, male
    profile.language = 2;
    profile.item = 4;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    for (s32 &user : profile.logUsers) {
        user = -1;
    }
    return profile;
}

// Each row changes one or two fields and gives the answer of every reader, so a reader that reacts
// to the wrong field fails too. A value outside its table is replaced on reading; the profile
// itself is never corrected.
TEST(LobbyProfileTest, ReadersKeepAPeersBytesInsideTheirTables)
{
    test::ResetGameHeaps();
    // The numbers in a row follow the order of these fields. The appearance is the look the index
    // leads to and appearanceIndex is the index itself: index 2 gives look 11, index 9 gives look
    // 7.
    struct Case {
        const char *what;
        void (*edit)(LobbyProfile *);
        u32 gender, appearance, appearanceIndex, language, languageValid, country, region, item, hasItem, status,
            type0;
    };
    // An index outside the looks falls back by gender: 900 for a male reads as index 0, look 3,
    // and 16 with gender 2 reads as gender 1, index 8, look 6. Country and region stand or fall
    // together: 103 with region 5 is kept, but 103 with region 0 or 250 reads as 0 and 0. Status
    // 99 reads as 14, while type 18 reads as 0.
    const Case cases[] = {
        { "a plain profile", [](LobbyProfile *) {}, 0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "gender 2 reads the look's gender", [](LobbyProfile *p) { p->gender = 2; p->appearance = 9; },
            1, 7, 9, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "gender 2 and look index 16", [](LobbyProfile *p) { p->gender = 2; p->appearance = 16; },
            1, 6, 8, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "a male with a look outside the table", [](LobbyProfile *p) { p->appearance = 900; },
            0, 3, 0, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "language 6", [](LobbyProfile *p) { p->language = 6; }, 0, 11, 2, 2, 0, 0, 0, 4, 1, 0, 0 },
        { "language 7", [](LobbyProfile *p) { p->language = 7; }, 0, 11, 2, 7, 1, 0, 0, 4, 1, 0, 0 },
        { "country 999", [](LobbyProfile *p) { p->country = 999; p->region = 1; }, 0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "a country without regions", [](LobbyProfile *p) { p->country = 104; }, 0, 11, 2, 2, 1, 104, 0, 4, 1, 0, 0 },
        { "a region a country without them", [](LobbyProfile *p) { p->country = 104; p->region = 5; },
            0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "a country with regions and one of them", [](LobbyProfile *p) { p->country = 103; p->region = 5; },
            0, 11, 2, 2, 1, 103, 5, 4, 1, 0, 0 },
        { "a country with regions without one", [](LobbyProfile *p) { p->country = 103; },
            0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "a region past its country's count", [](LobbyProfile *p) { p->country = 103; p->region = 250; },
            0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "item 200", [](LobbyProfile *p) { p->item = 200; }, 0, 11, 2, 2, 1, 0, 0, 0, 1, 0, 0 },
        { "no item", [](LobbyProfile *p) { p->item = LOBBY_ITEM_NONE; }, 0, 11, 2, 2, 1, 0, 0, 0, 0, 0, 0 },
        { "status 99", [](LobbyProfile *p) { p->status = 99; }, 0, 11, 2, 2, 1, 0, 0, 4, 1, 14, 0 },
        { "type 18", [](LobbyProfile *p) { p->types[0] = 18; }, 0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 0 },
        { "type 17", [](LobbyProfile *p) { p->types[0] = 17; }, 0, 11, 2, 2, 1, 0, 0, 4, 1, 0, 17 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LobbyProfile profile = PlainProfile();
        // The edit works on a fresh profile, so no case inherits the bytes of the one before.
        c.edit(&profile);
        EXPECT_EQ(LobbyProfile_GetGender(&profile), c.gender);
        EXPECT_EQ(LobbyProfile_GetAppearance(&profile), c.appearance);
        EXPECT_EQ(LobbyProfile_GetAppearanceIndex(&profile), c.appearanceIndex);
        EXPECT_EQ(LobbyProfile_GetLanguage(&profile), c.language);
        EXPECT_EQ(LobbyProfile_IsLanguageValid(&profile), c.languageValid);
        EXPECT_EQ(LobbyProfile_GetCountry(&profile), c.country);
        EXPECT_EQ(LobbyProfile_GetRegion(&profile), c.region);
        EXPECT_EQ(LobbyProfile_GetItem(&profile), c.item);
        // Item 200 and no item both read as item 0, which is also a real item. This flag tells
        // them apart: it is 1 for item 200 and 0 for LOBBY_ITEM_NONE.
        EXPECT_EQ(LobbyProfile_HasItem(&profile), c.hasItem);
        EXPECT_EQ(LobbyProfile_GetStatus(&profile), c.status);
        EXPECT_EQ(LobbyProfile_GetType(&profile, 0), c.type0);
        // Index 2 has to answer 0 in every row, also in the one where types[0] holds 17.
        EXPECT_EQ(LobbyProfile_GetType(&profile, 2), 0u);
    }
}

// The index given to the log readers counts readable entries, not stored positions. The kind and
// the user must skip the same entries, or an activity would be shown with another entry's user.
TEST(LobbyProfileTest, LogReadersSkipEmptyEntriesAndReadKindsAboveTheTableAsEmpty)
{
    LobbyProfile profile = PlainProfile();
    // Kinds 24, 200 and 25 are skipped, which leaves stored entries 1 and 4. Index 0 is therefore
    // kind 3 with user 100 + 1 = 101, and index 1 is kind 7 with user 100 + 4 = 104.
    const u8 kinds[] = { 24, 3, 200, 25, 7 };
    std::memcpy(profile.logKinds, kinds, sizeof kinds);
    for (u32 i = 0; i < 5; i++) {
        profile.logUsers[i] = static_cast<s32>(100 + i);
    }
    EXPECT_EQ(LobbyProfile_GetLogKind(&profile, 0), 3u);
    EXPECT_EQ(LobbyProfile_GetLogUser(&profile, 0), 101);
    EXPECT_EQ(LobbyProfile_GetLogKind(&profile, 1), 7u);
    EXPECT_EQ(LobbyProfile_GetLogUser(&profile, 1), 104);
    // Only two entries can be read, so index 2 answers the empty kind and user -1, although stored
    // entry 2 has user 102. Index 40 lies past the whole log and answers the same.
    EXPECT_EQ(LobbyProfile_GetLogKind(&profile, 2), 24u);
    EXPECT_EQ(LobbyProfile_GetLogUser(&profile, 2), -1);
    EXPECT_EQ(LobbyProfile_GetLogKind(&profile, 40), 24u);
}

class LobbyProfileNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteLetterFontArchive();
        std::vector<test::Codes> entries(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("x"));
        entries[LOBBY_UNKNOWN_NAME_ENTRY] = test::GameText("Nobody");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(entries, 0x2B1) } });
        fonts_.emplace();
    }
    void TearDown() override { fonts_.reset(); }

    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
};

// Converting a profile to trainer info must give the resolved values, not the raw bytes. A refused
// name is replaced as a whole, while the id, gender, look, language and completed flag are still
// taken from the same profile.
TEST_F(LobbyProfileNameTest, ANameWithoutItsEndOrWithUnprintableCodesBecomesTheStandIn)
{
    const test::Codes nobody = test::GameChars("Nobody");
    struct Case {
        const char *what;
        std::vector<u16> name;
        bool kept;
    };
    // The name field has eight codes, so seven letters and the end just fit. Eight letters leave
    // no room for the end, and the name is refused although each letter can be printed.
    const Case cases[] = {
        { "a short name", { 'A', 'n', 'n', LOBBY_NAME_END }, true },
        { "seven letters and the end", { 'B', 'B', 'B', 'B', 'B', 'B', 'B', LOBBY_NAME_END }, true },
        { "eight letters without the end", { 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C' }, false },
        { "a code the font lacks", { 'D', 0xF123, LOBBY_NAME_END }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LobbyProfile profile = PlainProfile();
        // Clearing the field first removes the "Ann" of PlainProfile, so no old code can follow a
        // shorter name.
        std::memset(profile.name, 0, sizeof profile.name);
        std::memcpy(profile.name, c.name.data(), c.name.size() * sizeof(u16));
        profile.trainerId = 0x1234'5678;
        // Gender 2 is not a gender of its own: it is taken from the look. Index 12 is look 35, a
        // female one, so the trainer info must hold gender 1 and look 35 instead of 2 and 12.
        profile.gender = 2;
        profile.appearance = 12; // look 35, female
        profile.gameCompleted = 1;
        TrainerInfo *info = TrainerInfo_New(HEAP_ID_APPLICATION);
        ASSERT_NE(info, nullptr);
        LobbyProfile_ToTrainerInfo(&profile, info, HEAP_ID_APPLICATION);
        const u16 *chars = TrainerInfo_GetNameChars(info);
        const std::vector<u16> want = c.kept ? c.name : std::vector<u16>(nobody.begin(), nobody.end());
        // The loop stops at the end code or at the end of the vector, so the expected text may
        // come with or without its end.
        for (u32 i = 0; i < want.size() && want[i] != LOBBY_NAME_END; i++) {
            EXPECT_EQ(chars[i], want[i]) << i;
        }
        EXPECT_EQ(TrainerInfo_GetId(info), 0x1234'5678u);
        EXPECT_EQ(TrainerInfo_GetGender(info), 1u);
        EXPECT_EQ(TrainerInfo_GetAppearance(info), 35u);
        EXPECT_EQ(TrainerInfo_GetLanguage(info), 2u);
        EXPECT_EQ(TrainerInfo_IsGameCompleted(info), 1u);
        Heap_Free(info);
    }
}

// The ring has twelve places, so the thirteenth addition overwrites the first, kind 0 with user
// 1000. The copy starts at the newest: entry 0 is kind 12 with user 1012, and entry 11 is kind 1
// with user 1001.
TEST(LobbyActivityLogTest, ThirteenAdditionsKeepTheTwelveNewestNewestFirst)
{
    LobbyActivityLog log;
    LobbyActivityLog_Init(&log, nullptr);
    for (u32 i = 0; i < 13; i++) {
        LobbyActivityLog_Add(&log, i, static_cast<s32>(1000 + i));
    }
    LobbyProfile profile = PlainProfile();
    LobbyActivityLog_CopyToProfile(&log, &profile);
    for (u32 i = 0; i < LOBBY_PROFILE_LOG_ENTRIES; i++) {
        EXPECT_EQ(profile.logKinds[i], 12 - i) << i;
        EXPECT_EQ(profile.logUsers[i], static_cast<s32>(1012 - i)) << i;
    }
    EXPECT_EQ(LobbyActivityLog_Check(&log), 1u);
    EXPECT_EQ(log.broken, 0);
}

// Every entry with the user is replaced, not just the newest, and the entries keep their place and
// order. The result tells the caller whether the log changed: the second call finds no 77 left and
// answers 0.
TEST(LobbyActivityLogTest, ReplacingAUserReportsAChangeOnlyWhenOneWasNamed)
{
    LobbyActivityLog log;
    LobbyActivityLog_Init(&log, nullptr);
    LobbyActivityLog_Add(&log, 1, 77);
    LobbyActivityLog_Add(&log, 2, 78);
    LobbyActivityLog_Add(&log, 3, 77);
    EXPECT_EQ(LobbyActivityLog_ReplaceUser(&log, 77, -1), 1u);
    EXPECT_EQ(LobbyActivityLog_GetValue(&log, 0), -1);
    EXPECT_EQ(LobbyActivityLog_GetValue(&log, 1), 78);
    EXPECT_EQ(LobbyActivityLog_GetValue(&log, 2), -1);
    EXPECT_EQ(LobbyActivityLog_ReplaceUser(&log, 77, -1), 0u);
}

// An addition checks the log before it stores. On damage it sets broken and leaves the entries
// alone, so kinds[1], where the second activity would have gone, stays empty.
TEST(LobbyActivityLogTest, DamageIsFoundAndNothingIsStoredOverIt)
{
    test::AssertCounter asserts;
    struct Case {
        const char *what;
        void (*damage)(LobbyActivityLog *);
    };
    // Both edits write to the log directly and so pass by the bookkeeping that
    // LobbyActivityLog_Add does. The first one replaces the stored user 9 with 5.
    const Case cases[] = {
        { "a changed value", [](LobbyActivityLog *log) { log->values[0] = 5; } },
        { "a write index outside the ring", [](LobbyActivityLog *log) { log->writeIndex = 200; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LobbyActivityLog log;
        LobbyActivityLog_Init(&log, nullptr);
        LobbyActivityLog_Add(&log, 4, 9);
        c.damage(&log);
        LobbyActivityLog_Add(&log, 5, 10);
        EXPECT_EQ(log.broken, 1);
        EXPECT_EQ(log.kinds[1], LOBBY_LOG_KIND_EMPTY);
        // The changed value leaves the kinds readable, so the stored 4 is still found. With a
        // write index of 200 there is no newest entry to start from, and the reader answers the
        // empty kind 24.
        EXPECT_EQ(LobbyActivityLog_GetKind(&log, 0), c.damage == cases[0].damage ? 4u : 24u);
    }
    LobbyActivityLog log;
    LobbyActivityLog_Init(&log, nullptr);
    // Kind 24 marks an empty entry and is not an activity, so adding it to an intact log must
    // leave the log without a readable entry.
    LobbyActivityLog_Add(&log, 24, 1);
    EXPECT_EQ(LobbyActivityLog_GetKind(&log, 0), 24u);
    EXPECT_GT(asserts.count(), 0);
}

} // namespace
