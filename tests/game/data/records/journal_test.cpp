// The journal's pages: today's page, staleness, and entries by page part.
#include "game/data/records/journal.h"

#include "game/data/blocks/block_access.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test gets an empty journal and a host clock set to noon on 14 March 2009. The journal code
// takes the current day from the game clock, so a test changes the day through Today and never by
// setting the host clock alone.
class JournalTest : public testing::Test {
protected:
    // With a zone of UTC0 the local date equals the UTC date given to SetUtc, wherever the test
    // runs.
    test::HostClock hostClock { "UTC0" };
    alignas(4) Journal journal {};

    void SetUp() override
    {
        test::ResetGameHeaps();
        Today(2009, 3, 14);
    }

    void Today(int year, int month, int day)
    {
        hostClock.SetUtc(year, month, day, 12, 0, 0);
        // Comes after SetUtc so that the game clock starts from the new host time; the other way
        // round it would start from the old one.
        Clock_Init();
    }

    // A page of that date (and map 0) as page 0.
    void Newest(int year, int month, int day)
    {
        auto *page = Journal_GetPage(&journal, 0);
        std::memset(page, 0, sizeof(*page));
        // The year since 2000 starts at bit 0, the month at bit 7 and the day at bit 14, so 14
        // March 2009 is 9 | 3 << 7 | 14 << 14 = 0x38189. The month has four bits, which is why a
        // damaged page can hold 15. Nothing is masked here, so the arguments have to fit their
        // fields.
        page->header = static_cast<u32>(year - 2000) | static_cast<u32>(month) << 7 | static_cast<u32>(day) << 14;
    }

    void Arrive(JournalPage *page, u32 mapId)
    {
        // Journal_AddEntry takes over the new entry and frees it, whether or not the page keeps
        // the place.
        Journal_AddEntry(page, JournalEntry_NewPlace(mapId, HEAP_ID_APPLICATION), JOURNAL_ENTRY_PLACE);
    }
};

TEST_F(JournalTest, TodaysPageIsBegunOnceADayAndKeepsTheFirstPlace)
{
    // Only 1 as the second argument opens the journal. These calls come first, while the journal
    // is still blank, so page 0 can only have been begun by the call with 1.
    EXPECT_EQ(Journal_GetTodayPage(&journal, 0), nullptr);
    EXPECT_EQ(Journal_GetTodayPage(&journal, 2), nullptr);
    JournalPage *page = Journal_GetTodayPage(&journal, 1);
    ASSERT_EQ(page, Journal_GetPage(&journal, 0));
    RtcDate date {};
    JournalPage_GetDate(page, &date);
    EXPECT_EQ(date.year, 9);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 14);
    EXPECT_EQ(date.weekday, 6); // a Saturday
    Arrive(page, 42);
    Arrive(page, 43);
    // A page holds one place and the first arrival wins, so 43 leaves no trace.
    EXPECT_EQ(JournalPage_GetMapId(page), 42u);
    // The same day again: the same page, nothing moved.
    EXPECT_EQ(Journal_GetTodayPage(&journal, 1), page);
    EXPECT_TRUE(JournalPage_IsEmpty(Journal_GetPage(&journal, 1)));

    // Each new day moves the pages down; the eleventh day drops the first.
    for (int day = 15; day <= 24; ++day) {
        Today(2009, 3, day);
        JournalPage *today = Journal_GetTodayPage(&journal, 1);
        Arrive(today, static_cast<u32>(day));
        EXPECT_EQ(JournalPage_GetMapId(Journal_GetPage(&journal, 1)), day == 15 ? 42u : static_cast<u32>(day - 1));
    }
    for (u32 n = 0; n < JOURNAL_PAGE_COUNT; ++n) {
        // Each day's map id is its day number, so page 0 holds 24 and page 9 holds 15.
        EXPECT_EQ(JournalPage_GetMapId(Journal_GetPage(&journal, n)), 24 - n) << n;
    }
    EXPECT_EQ(Journal_GetPage(&journal, JOURNAL_PAGE_COUNT), nullptr);
}

// The distance counts in both directions, since the player can set the clock back. Comparing day
// numbers alone is not enough: the table crosses month ends, a leap day and the turn of the year.
TEST_F(JournalTest, StaleWhenTheNewestPageIsMoreThanADayAway)
{
    struct Case {
        int pageYear, pageMonth, pageDay;
        int year, month, day;
        bool stale;
    };
    const Case cases[] = {
        { 2009, 3, 14, 2009, 3, 14, false },
        { 2009, 3, 13, 2009, 3, 14, false },
        { 2009, 3, 12, 2009, 3, 14, true },
        { 2009, 3, 15, 2009, 3, 14, false }, // the clock went back a day
        { 2009, 3, 16, 2009, 3, 14, true },
        { 2009, 2, 28, 2009, 3, 1, false },
        { 2008, 2, 28, 2008, 3, 1, true }, // 29 February between
        { 2009, 12, 31, 2010, 1, 1, false },
        { 2010, 1, 1, 2009, 12, 31, false },
        { 2009, 12, 30, 2010, 1, 1, true },
        { 2009, 12, 31, 2010, 1, 2, true },
        { 2009, 3, 14, 2010, 3, 14, true },
        { 2008, 12, 31, 2010, 1, 1, true },
    };
    for (const Case &c : cases) {
        // The page is written straight into the journal, so the answer depends on the two dates
        // and not on an earlier call to Journal_GetTodayPage.
        Newest(c.pageYear, c.pageMonth, c.pageDay);
        Today(c.year, c.month, c.day);
        EXPECT_EQ(Journal_IsStale(&journal, 1), c.stale)
            << c.pageYear << "-" << c.pageMonth << "-" << c.pageDay << " / " << c.year << "-" << c.month << "-" << c.day;
        // With 0 as the second argument a page is not called stale, however old it is.
        EXPECT_FALSE(Journal_IsStale(&journal, 0));
    }
    // Nothing written yet: nothing to read back.
    std::memset(&journal, 0, sizeof journal);
    EXPECT_FALSE(Journal_IsStale(&journal, 1));
    EXPECT_FALSE(Journal_IsStale(nullptr, 1));
}

TEST_F(JournalTest, EntriesGoToTheirPartsAndAreFreed)
{
    // Taken before the first entry is made, so the comparison at the end catches an entry that
    // Journal_AddEntry failed to free on one of its paths.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    JournalPage *page = Journal_GetTodayPage(&journal, 1);
    for (u32 n = 1; n <= 5; ++n) {
        Journal_AddEntry(page, JournalEntry_NewAction(n, n * 10, n * 100, HEAP_ID_APPLICATION), JOURNAL_ENTRY_ACTION);
    }
    // Oldest first; the fifth pushed the first out.
    for (u32 n = 0; n < JOURNAL_ACTION_COUNT; ++n) {
        const u32 type = n + 2;
        // An action packs the type from bit 0, the second value from bit 6 and the third from bit
        // 16. For type 2 that is 2 | 20 << 6 | 200 << 16 = 0x00C80502.
        EXPECT_EQ(page->actions[n], type | (type * 10) << 6 | (type * 100) << 16) << n;
    }
    Journal_AddEntry(page, JournalEntry_NewTrainerBattle(300, 42, HEAP_ID_APPLICATION), JOURNAL_ENTRY_TRAINER_BATTLE);
    Journal_AddEntry(page, JournalEntry_NewTrainerBattle(301, 43, HEAP_ID_APPLICATION), JOURNAL_ENTRY_TRAINER_BATTLE);
    // The page has room for one trainer battle and, unlike the place, the later one replaces the
    // earlier. Bit 0 is set, 301 starts at bit 1 and 43 at bit 16, which gives 0x002B025B.
    EXPECT_EQ(page->trainerBattle, 1u | 301u << 1 | 43u << 16);
    JournalEntry *encounter = JournalEntry_New(HEAP_ID_APPLICATION);
    encounter->word = 0x01870001;
    Journal_AddEntry(page, encounter, JOURNAL_ENTRY_ENCOUNTER);
    // The encounter word goes onto the page unchanged.
    EXPECT_EQ(page->encounter, 0x01870001u);
    for (u8 type = 1; type <= 3; ++type) {
        JournalEntry *entry = JournalEntry_New(HEAP_ID_APPLICATION);
        entry->interaction[0] = type;
        // Byte 41 is marked as well as byte 0 to show that the record is copied through to its far
        // end.
        entry->interaction[41] = static_cast<u8>(type + 10);
        Journal_AddEntry(page, entry, JOURNAL_ENTRY_INTERACTION);
    }
    // There is room for two interactions; the third moves the second down to index 0 and pushes
    // the first out.
    EXPECT_EQ(page->interactions[0][0], 2);
    EXPECT_EQ(page->interactions[1][0], 3);
    EXPECT_EQ(page->interactions[1][41], 13);
    // Another kind stores nothing; a missing page only frees.
    JournalPage copy = *page;
    Journal_AddEntry(page, JournalEntry_NewPlace(7, HEAP_ID_APPLICATION), 5);
    Journal_AddEntry(nullptr, JournalEntry_NewPlace(7, HEAP_ID_APPLICATION), JOURNAL_ENTRY_PLACE);
    Journal_AddEntry(page, nullptr, JOURNAL_ENTRY_PLACE);
    EXPECT_EQ(std::memcmp(&copy, page, sizeof copy), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore);
}

// Journal_AddAction builds the entry and adds it in one call, so the caller has no entry to free.
// The heap has to be back at its starting size even when there is no page to write to.
TEST_F(JournalTest, ActionGoesOntoThePageAndNowhereWithoutOne)
{
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    JournalPage *page = Journal_GetTodayPage(&journal, 1);
    Journal_AddAction(page, 9, 0, 411, HEAP_ID_APPLICATION);
    Journal_AddAction(page, 4, 0x3FF, 0xFFFF, HEAP_ID_APPLICATION);
    EXPECT_EQ(page->actions[0], 9u | 411u << 16);
    // 0x3FF and 0xFFFF fill the ten-bit and sixteen-bit fields completely, so a wrong shift would
    // spill into the neighbouring value.
    EXPECT_EQ(page->actions[1], 4u | 0x3FFu << 6 | 0xFFFFu << 16);
    const JournalPage copy = *page;
    Journal_AddAction(nullptr, 9, 0, 411, HEAP_ID_APPLICATION);
    EXPECT_EQ(std::memcmp(&copy, page, sizeof copy), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore);
}

TEST_F(JournalTest, ADamagedNewestPageReadsWithoutLeavingItsBounds)
{
    // Month 15 fits the four header bits but is no month, so a table of month lengths must not be
    // indexed with it unchecked.
    Newest(2009, 15, 31); // month 15
    test::AssertCounter asserts;
    EXPECT_TRUE(Journal_IsStale(&journal, 1));
    // Today's page replaces it at the top.
    JournalPage *page = Journal_GetTodayPage(&journal, 1);
    RtcDate date {};
    JournalPage_GetDate(page, &date);
    EXPECT_EQ(date.month, 3);
    JournalPage_GetDate(Journal_GetPage(&journal, 1), &date);
    // Beginning today's page moves the damaged one down as it is; its month is not repaired and
    // still reads 15.
    EXPECT_EQ(date.month, 15);
}

} // namespace

namespace {

// Puts a character together from two bytes, low byte first, so the result depends on neither the
// host's byte order nor the alignment of the record.
u16 StoredChar(const u8 *record, u32 at)
{
    return static_cast<u16>(record[at] | record[at + 1] << 8);
}

} // namespace

// The record is one type byte, one flag byte, eight characters from byte 2 and twelve from byte
// 18, which ends at byte 42. The two names are cut at different lengths, so a mix-up of their
// limits would show.
TEST_F(JournalTest, ATradeRecordKeepsBothNamesWithinTheirRoom)
{
    // The 0x99 values behind the end code must not reach the record; the room after a name is
    // filled with 0xFFFF instead.
    const u16 ended[] = { 0x11, 0x12, 0xFFFF, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99 };
    // Fourteen characters, longer than both rooms, so each cut comes from the record's limit.
    const u16 unended[] = { 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E };
    struct Case {
        const char *what;
        const u16 *name;
        const u16 *nickname;
        u32 partnerGender;
        u32 creatureGender;
        // Bit 0 is the low bit of the partner's gender, and the top two bits hold the creature's:
        // 0 gives 0x00, 1 gives 0x40, and 2 or more gives 0x80. Partner 3 with creature 2 is
        // therefore 1 | 0x80 = 0x81.
        u8 flags;
        u32 nameChars;     // characters kept before the 0xFFFF fill
        u32 nicknameChars;
    };
    const Case cases[] = {
        { "both end early", ended, ended, 1, 0, 0x01, 2, 2 },
        { "no end codes: cut at 8 and 12", unended, unended, 0, 1, 0x40, 8, 12 },
        { "no names, genderless", nullptr, nullptr, 3, 2, 0x81, 0, 0 },
        { "a gender past the known ones counts as none", ended, unended, 0, 7, 0x80, 2, 12 },
    };
    JournalPage *page = Journal_GetTodayPage(&journal, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_APPLICATION);
        JournalEntry *entry
            = JournalEntry_NewTrade(c.name, c.partnerGender, c.nickname, c.creatureGender, HEAP_ID_APPLICATION);
        ASSERT_NE(entry, nullptr);
        const u8 *record = entry->interaction;
        EXPECT_EQ(record[0], JOURNAL_INTERACTION_TRADE);
        EXPECT_EQ(record[1], c.flags);
        for (u32 i = 0; i < 8; i++) {
            // For a missing name the count is 0, so the null pointer is never indexed.
            EXPECT_EQ(StoredChar(record, 2 + 2 * i), i < c.nameChars ? c.name[i] : 0xFFFF) << i;
        }
        for (u32 i = 0; i < 12; i++) {
            EXPECT_EQ(StoredChar(record, 18 + 2 * i), i < c.nicknameChars ? c.nickname[i] : 0xFFFF) << i;
        }
        u8 copy[JOURNAL_INTERACTION_SIZE];
        // Copied before Journal_AddEntry, which frees the entry and leaves record dangling.
        std::memcpy(copy, record, sizeof copy);
        Journal_AddEntry(page, entry, JOURNAL_ENTRY_INTERACTION);
        // The first trade lands at index 0 and leaves index 1 blank; from the second on, the
        // newest is at index 1.
        const u32 newest = page->interactions[1][0] != 0 ? 1 : 0;
        EXPECT_EQ(std::memcmp(page->interactions[newest], copy, sizeof copy), 0);
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), freeBefore);
    }
}

// The union room's card swap: the other's name where the journal screen
// reads a meeting's (byte 2), its gender in bit 0 of byte 1, nothing else.
TEST_F(JournalTest, ALinkMeetingKeepsTheNameWithinItsRoomAndOnlyTheGendersBit)
{
    const u16 ended[] = { 0x31, 0x32, 0xFFFF, 0x99 };
    const u16 unended[] = { 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A };
    struct Case {
        const char *what;
        const u16 *name;
        u32 gender;
        u8 flags;
        u32 nameChars;
    };
    const Case cases[] = {
        { "a short name, female", ended, 1, 1, 2 },
        { "no end code: cut at 8", unended, 0, 0, 8 },
        { "a gender word of a hostile card keeps bit 0", ended, 0xFE, 0, 2 },
        { "no name", nullptr, 1, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JournalEntry *entry = JournalEntry_NewLinkMeeting(c.name, c.gender, HEAP_ID_APPLICATION);
        ASSERT_NE(entry, nullptr);
        const u8 *record = entry->interaction;
        EXPECT_EQ(record[0], JOURNAL_INTERACTION_LINK_MEETING);
        EXPECT_EQ(record[1], c.flags);
        for (u32 i = 0; i < 8; i++) {
            EXPECT_EQ(StoredChar(record, 2 + 2 * i), i < c.nameChars ? c.name[i] : 0xFFFF) << i;
        }
        // A meeting has no second name, and the bytes from 18 on stay zero rather than taking the
        // 0xFFFF fill.
        for (u32 i = 18; i < JOURNAL_INTERACTION_SIZE; i++) {
            EXPECT_EQ(record[i], 0) << i;
        }
        // Adding to no page is used here just to free the entry.
        Journal_AddEntry(nullptr, entry, JOURNAL_ENTRY_INTERACTION);
    }
}

TEST_F(JournalTest, OnlineServiceInteractionsAreTheirTypeAlone)
{
    for (u32 type : { 17u, 18u, 19u, 20u, 21u, 22u, 24u, 25u, 26u, 27u, 28u, 29u }) {
        JournalEntry *entry = JournalEntry_NewInteraction(type, HEAP_ID_APPLICATION);
        // Types 18 to 21 and 25 to 29 are accepted; the neighbours 17, 22 and 24 give no entry,
        // which shows that the ranges do not run together.
        const bool service = (type >= 18 && type <= 21) || (type >= 25 && type <= 29);
        ASSERT_EQ(entry != nullptr, service) << type;
        if (entry != nullptr) {
            EXPECT_EQ(entry->interaction[0], type);
            for (u32 i = 1; i < JOURNAL_INTERACTION_SIZE; ++i) {
                EXPECT_EQ(entry->interaction[i], 0) << i;
            }
            // These entries never go to Journal_AddEntry, so the test frees them itself.
            Heap_Free(entry);
        }
    }
}

TEST_F(JournalTest, PlazaMeetingsKeepTheNameAndMinigamesTheirKind)
{
    const u16 name[] = { 'M', 'i', 'r', 0xFFFF };
    JournalEntry *talk = JournalEntry_NewWithName(name, 3, HEAP_ID_APPLICATION, JOURNAL_INTERACTION_PLAZA_TALK_B);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->interaction[0], JOURNAL_INTERACTION_PLAZA_TALK_B);
    // Gender 3 is passed in, and 3 & 1 leaves 1.
    EXPECT_EQ(talk->interaction[1], 1); // the gender bit alone
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(StoredChar(talk->interaction, 2 + 2 * i), i < 3 ? name[i] : 0xFFFF) << i;
    }
    Journal_AddEntry(nullptr, talk, JOURNAL_ENTRY_INTERACTION);

    // The kind is kept in four bits, so 15 survives and 18 is stored as 2.
    for (u32 kind : { 0u, 2u, 15u, 18u }) {
        JournalEntry *entry = JournalEntry_NewWithKind(kind, HEAP_ID_APPLICATION, JOURNAL_INTERACTION_PLAZA_MINIGAME);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->interaction[0], JOURNAL_INTERACTION_PLAZA_MINIGAME);
        EXPECT_EQ(entry->interaction[1], kind & 0xF) << kind;
        Journal_AddEntry(nullptr, entry, JOURNAL_ENTRY_INTERACTION);
    }
}

TEST_F(JournalTest, ALinkBattleRecordNeverReadsPastANamesEnd)
{
    // The array stops at the end code, so copying a full eight characters would read past it.
    const u16 nameA[] = { 'A', 'n', 0xFFFF };
    const u16 nameB[] = { 'B', 0xFFFF };
    struct Case {
        const char *what;
        JournalEntry *entry;
        u8 genders;
        u8 result;
        u16 second;
    };
    // Every entry is allocated while this table is built, and the loop frees them one by one.
    const Case cases[] = {
        { "a lost single battle", JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_SINGLE, nameA, 1, 1, HEAP_ID_APPLICATION),
            1, 1, 0xFFFF },
        { "a drawn link-room battle",
            JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_LINK_ROOM, nameA, 0, 2, HEAP_ID_APPLICATION), 0, 2, 0xFFFF },
        { "a won multi battle", JournalEntry_NewLinkMultiBattle(nameA, nameB, 0, 1, 0, HEAP_ID_APPLICATION), 2, 0,
            'B' },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.entry, nullptr);
        const u8 *record = c.entry->interaction;
        // The low two bits hold the genders, the second opponent's in bit 1, and the result sits
        // above them: 0 won, 1 lost, 2 drawn. The lost single battle is 1 | 1 << 2 = 5; the multi
        // battle with genders 0 and 1 is 2.
        EXPECT_EQ(record[1] & 3, c.genders);
        EXPECT_EQ(record[1] >> 2, c.result) << "the outcome in the flag bits";
        EXPECT_EQ(StoredChar(record, 2), 'A');
        EXPECT_EQ(StoredChar(record, 4), 'n');
        for (u32 i = 2; i < 8; i++) {
            EXPECT_EQ(StoredChar(record, 2 + 2 * i), 0xFFFF) << "past the end code: " << i;
        }
        // Battles against one opponent leave the second name's room at 0xFFFF, not at zero.
        EXPECT_EQ(StoredChar(record, 18), c.second);
        EXPECT_EQ(StoredChar(record, 20), 0xFFFF);
        Heap_Free(c.entry);
    }
}
