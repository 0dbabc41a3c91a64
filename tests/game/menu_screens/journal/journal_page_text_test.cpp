// Composing a journal page into its lines: the date and weekday, the
// place, the actions by type, the encounter, the battle line by length,
// the interactions, and hostile pages (weekday 7, kinds past 493, names
// without their end) giving defined lines.
#include "game/data/records/journal.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Year takes bits 0-6, month 7-10, weekday 11-13, day 14-18 and the map the bits from 19 up.
// Nothing is masked, so an argument too wide for its field spills into the next one.
u32 Header(u32 year, u32 month, u32 weekday, u32 day, u32 map)
{
    return year | month << 7 | weekday << 11 | day << 14 | map << 19;
}

u32 Action(u32 type, u32 value10, u32 value16)
{
    // The type has six bits, value10 ten and value16 the upper half: type 10 with 7 and 33 is 10 |
    // 7 << 6 | 33 << 16. The largest arguments used here, 63, 1023 and 0xFFFF, fill the word
    // exactly.
    return type | value10 << 6 | value16 << 16;
}

JournalPage Page()
{
    JournalPage page;
    // Zero means "nothing here" for the actions, the encounter, the battle and the interactions,
    // so a test gets only the rows it sets itself, on top of the date, weekday and place from the
    // header.
    std::memset(&page, 0, sizeof page);
    page.header = Header(26, 12, 3, 30, 411);
    return page;
}

std::vector<JournalLine> Compose(const JournalPage &page, const JournalTextSources *sources = nullptr)
{
    std::vector<JournalLine> lines(JOURNAL_MAX_LINES);
    // Compose writes into a vector already at full capacity, and the shrink to its return value
    // keeps the lines written. size() is therefore the number of lines composed.
    lines.resize(JournalPage_Compose(&page, sources, lines.data(), JOURNAL_MAX_LINES));
    return lines;
}

std::optional<JournalLine> LineAt(const std::vector<JournalLine> &lines, u8 window, u16 y)
{
    // A row is known by its window and its y, which is 16 times the row number. The line is
    // returned by copy, so it outlives the temporary vector that most tests pass straight in from
    // Compose.
    for (const JournalLine &line : lines) {
        if (line.window == window && line.y == y) {
            return line;
        }
    }
    return std::nullopt;
}

void PutName(u8 *at, const std::vector<u16> &codes)
{
    // Each code is stored low byte first: 0x0121 becomes 0x21, 0x01. No end mark is added; a
    // caller that wants one puts 0xFFFF in the list.
    for (size_t i = 0; i < codes.size(); i++) {
        at[2 * i] = static_cast<u8>(codes[i]);
        at[2 * i + 1] = static_cast<u8>(codes[i] >> 8);
    }
}

TEST(JournalPageTextTest, AnEmptyPageHasNoLines)
{
    JournalPage page = Page();
    page.header = 411u << 19 | 3u << 11; // a map and weekday but no date
    // On a dated page this action prints entry 9 on row 1. Here it must stay silent, so a missing
    // date empties the whole page and not just the title.
    page.actions[0] = Action(1, 0, 0);
    EXPECT_TRUE(Compose(page).empty());
}

TEST(JournalPageTextTest, TheTitleHasTheDateAndTheWeekdayAndTheBodyThePlace)
{
    const std::vector<JournalLine> lines = Compose(Page());
    // The order is fixed as date, weekday, place. The check has to be fatal, because the lines
    // after it index up to 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].window, JOURNAL_WINDOW_TITLE);
    EXPECT_EQ(lines[0].entry, 1);
    EXPECT_EQ(lines[0].slots[0].kind, JOURNAL_SLOT_MONTH);
    EXPECT_EQ(lines[0].slots[0].value, 12u);
    EXPECT_EQ(lines[0].slots[1].kind, JOURNAL_SLOT_NUMBER);
    EXPECT_EQ(lines[0].slots[1].value, 30u);
    EXPECT_EQ(lines[0].slots[1].digits, 2);
    EXPECT_EQ(lines[1].entry, 5); // 2 + weekday 3
    EXPECT_EQ(lines[1].x, 0xFFFF);
    EXPECT_EQ(lines[2].window, JOURNAL_WINDOW_BODY);
    EXPECT_EQ(lines[2].entry, 0);
    EXPECT_EQ(lines[2].slots[0].kind, JOURNAL_SLOT_PLACE_OF_MAP);
    EXPECT_EQ(lines[2].slots[0].value, 411u);
}

TEST(JournalPageTextTest, AWeekdayOfSevenPrintsNoWeekday)
{
    JournalPage page = Page();
    // The three weekday bits can hold 7, one more than the last weekday. The plain sum 2 + 7 would
    // give entry 9, which is the text of action type 1, so the line has to be dropped.
    page.header = Header(26, 1, 7, 5, 3);
    const std::vector<JournalLine> lines = Compose(page);
    // Without the weekday the place moves up to index 1 in the list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry, 1);
    EXPECT_EQ(lines[1].window, JOURNAL_WINDOW_BODY);
}

TEST(JournalPageTextTest, EachActionTypeTakesItsEntryAndSlots)
{
    struct Case {
        u32 type, value10, value16;
        s32 entry; // -1 nothing printed
        u8 slot0;
        u32 value0;
    };
    // Types 9 and 10 take slot 0 from value16, while 11 and 12 take it from value10; the unused 7
    // in type 10's row would show a mix-up. Types 14 and 15 are tried on both sides of a change of
    // entry: 47 gives 23 and 48 gives 22, then 93 gives 24 and 94 gives 23. The last row sets
    // every bit of the word and must print nothing.
    const Case cases[] = {
        { 1, 0, 0, 9, JOURNAL_SLOT_NONE, 0 },
        { 8, 0, 0, 16, JOURNAL_SLOT_NONE, 0 },
        { 9, 0, 33, 17, JOURNAL_SLOT_BANK_ENTRY, 33 },
        { 10, 7, 33, 18, JOURNAL_SLOT_BANK_ENTRY, 33 },
        { 11, 7, 0, 19, JOURNAL_SLOT_BANK_ENTRY, 7 },
        { 12, 7, 0, 20, JOURNAL_SLOT_BANK_ENTRY, 7 },
        { 13, 0, 65, 21, JOURNAL_SLOT_PLACE_OF_MAP, 65 },
        { 14, 0, 47, 23, JOURNAL_SLOT_PLACE_ID, 47 },
        { 14, 0, 48, 22, JOURNAL_SLOT_PLACE_ID, 48 },
        { 15, 0, 93, 24, JOURNAL_SLOT_PLACE_ID, 93 },
        { 15, 0, 94, 23, JOURNAL_SLOT_PLACE_ID, 94 },
        { 16, 0, 0, 30, JOURNAL_SLOT_NONE, 0 },
        { 17, 0, 0, 31, JOURNAL_SLOT_NONE, 0 },
        { 18, 0, 4, 34, JOURNAL_SLOT_ITEM, 4 },
        { 19, 0, 3, 35, JOURNAL_SLOT_PLACE_OF_MAP, 3 },
        { 23, 0, 3, 43, JOURNAL_SLOT_PLACE_OF_MAP, 3 },
        { 27, 0, 3, 39, JOURNAL_SLOT_PLACE_OF_MAP, 3 },
        { 29, 0, 3, 44, JOURNAL_SLOT_PLACE_OF_MAP, 3 },
        { 30, 0, 0, 45, JOURNAL_SLOT_NONE, 0 },
        { 31, 0, 0, -1, 0, 0 },
        { 32, 0, 0, 48, JOURNAL_SLOT_NONE, 0 },
        { 35, 0, 0, 33, JOURNAL_SLOT_NONE, 0 },
        { 36, 0, 0, 25, JOURNAL_SLOT_NONE, 0 },
        { 40, 0, 0, 29, JOURNAL_SLOT_NONE, 0 },
        { 41, 0, 0, -1, 0, 0 },
        { 63, 1023, 0xFFFF, -1, 0, 0 },
    };
    for (const Case &c : cases) {
        JournalPage page = Page();
        page.actions[0] = Action(c.type, c.value10, c.value16);
        const std::vector<JournalLine> lines = Compose(page);
        // The place is on row 0, so the first action lands on row 1, at y 16.
        std::optional<JournalLine> line = LineAt(lines, JOURNAL_WINDOW_BODY, 16);
        if (c.entry < 0) {
            EXPECT_FALSE(line.has_value()) << "type " << c.type;
            // There is no line to look into, so the slot columns of the -1 rows are only fillers.
            continue;
        }
        ASSERT_TRUE(line.has_value()) << "type " << c.type;
        EXPECT_EQ(line->entry, c.entry) << "type " << c.type;
        EXPECT_EQ(line->slots[0].kind, c.slot0) << "type " << c.type;
        EXPECT_EQ(line->slots[0].value, c.value0) << "type " << c.type;
    }
}

TEST(JournalPageTextTest, AFullPageFillsRowsOneToFourAndSevenAndEight)
{
    JournalPage page = Page();
    for (u32 n = 0; n < 4; n++) {
        // Types 1 to 4 go into slots 0 to 3, so on each row the type equals the row number, and
        // the entry is that number plus 8: row 3 prints type 3 as entry 11.
        page.actions[n] = Action(1 + n, 0, 0);
    }
    page.interactions[0][0] = 8;
    page.interactions[1][0] = 10;
    const std::vector<JournalLine> lines = Compose(page);
    for (u16 row = 1; row <= 4; row++) {
        std::optional<JournalLine> line = LineAt(lines, JOURNAL_WINDOW_BODY, static_cast<u16>(16 * row));
        ASSERT_TRUE(line.has_value()) << row;
        EXPECT_EQ(line->entry, 8 + row);
    }
    // Rows 5 and 6 are kept for the encounter and the battle. With both words zero they stay
    // blank, and the interactions do not move up from rows 7 and 8.
    EXPECT_FALSE(LineAt(lines, JOURNAL_WINDOW_BODY, 80).has_value());
    EXPECT_FALSE(LineAt(lines, JOURNAL_WINDOW_BODY, 96).has_value());
    ASSERT_TRUE(LineAt(lines, JOURNAL_WINDOW_BODY, 112).has_value());
    EXPECT_EQ(LineAt(lines, JOURNAL_WINDOW_BODY, 112)->entry, 79);
    ASSERT_TRUE(LineAt(lines, JOURNAL_WINDOW_BODY, 128).has_value());
    EXPECT_EQ(LineAt(lines, JOURNAL_WINDOW_BODY, 128)->entry, 81);

    // The actions stop at the first type 0.
    page.actions[1] = 0;
    // Types 3 and 4 are still stored behind the cleared action. If the gap were skipped, one of
    // them would print on row 3, at y 48, whether or not the rows closed up.
    EXPECT_FALSE(LineAt(Compose(page), JOURNAL_WINDOW_BODY, 48).has_value());
}

TEST(JournalPageTextTest, EncountersTakeTheirEntryByOutcomeAndGender)
{
    struct Case {
        u32 kind, outcome, gender;
        s32 entry;
    };
    // Outcomes 0 and 1 each have one entry, whatever the gender. Outcomes 2 and 3 split by gender,
    // 0 giving 51 and 1 giving 52, and genders 2 and 3 fall back to 49, the entry of outcome 0.
    // Kind 2 has the same pattern four entries higher.
    const Case cases[] = {
        { 1, 0, 0, 49 }, { 1, 1, 3, 50 }, { 1, 2, 0, 51 }, { 1, 3, 1, 52 }, { 1, 2, 2, 49 }, { 1, 3, 3, 49 },
        { 2, 0, 0, 53 }, { 2, 1, 0, 54 }, { 2, 2, 0, 55 }, { 2, 2, 1, 56 }, { 0, 0, 0, -1 }, { 3, 0, 0, -1 },
    };
    for (const Case &c : cases) {
        JournalPage page = Page();
        // The kind is the low byte. The next byte holds the outcome in bits 0-1, the number 9 in
        // bits 2-5 and the gender in bits 6-7, and the upper half is the creature. Kind 1, outcome
        // 1, gender 3 gives 0x0019E501.
        page.encounter = c.kind | (c.outcome | 9u << 2 | c.gender << 6) << 8 | 25u << 16;
        std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 80);
        if (c.entry < 0) {
            EXPECT_FALSE(line.has_value()) << "kind " << c.kind;
            continue;
        }
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->entry, c.entry) << c.kind << " " << c.outcome << " " << c.gender;
        EXPECT_EQ(line->slots[0].kind, JOURNAL_SLOT_KIND_NAME);
        EXPECT_EQ(line->slots[0].value, 25u);
        EXPECT_EQ(line->slots[1].bank, 608);
        EXPECT_EQ(line->slots[1].value, 9u);
    }
}

TEST(JournalPageTextTest, AKindPast493NamesNothing)
{
    // These are zero, the first number past the last name, and the largest the field can hold. The
    // line itself is still printed; only its name slot is left empty.
    for (u32 creature : { 0u, 494u, 0xFFFFu }) {
        JournalPage page = Page();
        page.encounter = 1 | creature << 16;
        std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 80);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->slots[0].kind, JOURNAL_SLOT_NONE) << creature;
    }
}

// The numbers the stub text sources hand back for one row of the table. They ignore the id they
// are asked about, so a row fully decides what is measured.
struct Lengths {
    u32 place;
    u32 trainerClass;
    u32 name;
    u32 rival;
};

TEST(JournalPageTextTest, TheBattleLineIsChosenByTheLengthOfPlaceAndTrainer)
{
    struct Case {
        Lengths lengths;
        u16 entry;
        u8 slot1;
    };
    // In the first five rows the sum of place and name decides: 6 + 8 = 14 gives entry 57, 15 and
    // 16 give 58, 19 gives 59 and 20 gives 60. The trainerClass value is not part of the sum. In
    // the last row it is 63 and the rival's 13 replaces the name's 40, so 6 + 13 = 19 gives 59
    // again.
    const Case cases[] = {
        { { 6, 5, 8, 0 }, 57, JOURNAL_SLOT_BANK_ENTRY },
        { { 7, 5, 8, 0 }, 58, JOURNAL_SLOT_BANK_ENTRY }, // 15 characters
        { { 8, 5, 8, 0 }, 58, JOURNAL_SLOT_BANK_ENTRY },
        { { 11, 5, 8, 0 }, 59, JOURNAL_SLOT_BANK_ENTRY },
        { { 12, 5, 8, 0 }, 60, JOURNAL_SLOT_BANK_ENTRY },
        { { 6, 63, 40, 13 }, 59, JOURNAL_SLOT_RIVAL }, // the rival's line, not the name
    };
    for (const Case &c : cases) {
        // A copy that is not const is needed, since the sources carry their data as a plain void
        // pointer. The lambdas capture nothing and reach the row only through that pointer, so the
        // copy has to live until Compose returns.
        Lengths lengths = c.lengths;
        JournalTextSources sources {
            [](u32, void *d) { return static_cast<Lengths *>(d)->place; },
            [](u32, void *d) { return static_cast<Lengths *>(d)->trainerClass; },
            [](u32, void *d) { return static_cast<Lengths *>(d)->name; },
            [](void *d) { return static_cast<Lengths *>(d)->rival; },
            &lengths,
        };
        JournalPage page = Page();
        // Bit 0 says there was a battle, bits 1-15 hold the trainer (300) and the upper half holds
        // the place (415). Both numbers come back below as slot values.
        page.trainerBattle = 1u | 300u << 1 | 415u << 16;
        std::optional<JournalLine> line = LineAt(Compose(page, &sources), JOURNAL_WINDOW_BODY, 96);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->entry, c.entry) << c.lengths.place << "+" << c.lengths.name;
        EXPECT_EQ(line->slots[0].value, 415u);
        EXPECT_EQ(line->slots[1].kind, c.slot1);
        // The rival's slot is checked by its kind alone.
        if (c.slot1 == JOURNAL_SLOT_BANK_ENTRY) {
            EXPECT_EQ(line->slots[1].value, 300u);
        }
    }
    JournalPage page = Page();
    page.trainerBattle = 300u << 1; // bit 0 clear: no battle
    EXPECT_FALSE(LineAt(Compose(page), JOURNAL_WINDOW_BODY, 96).has_value());
}

TEST(JournalPageTextTest, InteractionsPickTheirEntriesAndNames)
{
    struct Case {
        u8 type, flags;
        u16 entry;
        u8 slot0, slot1;
    };
    // For the battle types the result sits from bit 2 of the flags up: type 1 prints 62 for result
    // 0 and 63 for result 1. Type 2 with result 5, out of the usual 0 to 2, still gets a defined
    // entry, 67. Entries do not rise with the type (16 gives 94, 17 gives 86), so one can't be
    // worked out from the other.
    const Case cases[] = {
        { 1, 0 << 2, 62, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_NONE },
        { 1, 1 << 2, 63, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_NONE },
        { 2, 5 << 2, 67, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_NONE },
        { 3, 1 << 2, 69, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_CHARS },
        { 5, 0, 74, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_CHARS },
        { 7, 0, 78, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_CHARS },
        { 9, 0, 80, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_NONE },
        { 11, 2 << 2, 84, JOURNAL_SLOT_CHARS, JOURNAL_SLOT_NONE },
        { 13, 7, 87, JOURNAL_SLOT_NUMBER, JOURNAL_SLOT_NONE },
        { 16, 0, 94, JOURNAL_SLOT_NONE, JOURNAL_SLOT_NONE },
        { 17, 0, 86, JOURNAL_SLOT_NONE, JOURNAL_SLOT_NONE },
        { 24, 3, 97, JOURNAL_SLOT_BANK_ENTRY, JOURNAL_SLOT_NONE },
        { 29, 0, 102, JOURNAL_SLOT_NONE, JOURNAL_SLOT_NONE },
    };
    for (const Case &c : cases) {
        JournalPage page = Page();
        // Only the type and flags are set and the name bytes stay zero, so this test covers which
        // slots hold names, not their characters.
        page.interactions[0][0] = c.type;
        page.interactions[0][1] = c.flags;
        std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112);
        ASSERT_TRUE(line.has_value()) << "type " << int(c.type);
        EXPECT_EQ(line->entry, c.entry) << "type " << int(c.type);
        EXPECT_EQ(line->slots[0].kind, c.slot0) << "type " << int(c.type);
        EXPECT_EQ(line->slots[1].kind, c.slot1) << "type " << int(c.type);
    }
    // Type 29 still prints in the table above; 30 is the first past it and 255 is the most the
    // byte can hold.
    for (u8 type : { 30, 31, 255 }) {
        JournalPage page = Page();
        page.interactions[0][0] = type;
        EXPECT_FALSE(LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112).has_value()) << int(type);
    }
}

// A link battle's record as the battle writes it reads back on the page:
// its outcome picks the entry, the opponents' names fill the slots.
TEST(JournalPageTextTest, ALinkBattleRecordReadsBackWithItsOutcomeAndNames)
{
    // This has to come before the table, whose initialisers already allocate their entries from
    // the application heap.
    test::ResetGameHeaps();
    const u16 nameA[] = { 0x0121, 0x0122, 0xFFFF };
    const u16 nameB[] = { 0x0131, 0xFFFF };
    struct Case {
        const char *what;
        JournalEntry *entry;
        u16 line;
        bool second;  // the second name in slot 1
    };
    // The last number before the heap id is the outcome: 0 won, 1 lost, 2 drawn. It moves the
    // entry within a battle type's group, as a single battle's 62 for a win and 63 for a loss show
    // in the test above.
    const Case cases[] = {
        { "a won single battle", JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_SINGLE, nameA, 1, 0, HEAP_ID_APPLICATION),
            62, false },
        { "a lost double battle", JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_DOUBLE, nameA, 0, 1, HEAP_ID_APPLICATION),
            66, false },
        { "a drawn mixed battle", JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_MIXED, nameA, 1, 2, HEAP_ID_APPLICATION),
            73, false },
        { "a lost link-room battle",
            JournalEntry_NewLinkBattle(JOURNAL_LINK_BATTLE_LINK_ROOM, nameA, 0, 1, HEAP_ID_APPLICATION), 83, false },
        { "a drawn multi battle", JournalEntry_NewLinkMultiBattle(nameA, nameB, 1, 1, 2, HEAP_ID_APPLICATION), 70,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.entry, nullptr);
        // A fresh page for each record puts it in the first interaction, so it is always found on
        // row 7, at y 112.
        JournalPage page = Page();
        Journal_AddEntry(&page, c.entry, JOURNAL_ENTRY_INTERACTION);
        std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->entry, c.line);
        ASSERT_EQ(line->slots[0].kind, JOURNAL_SLOT_CHARS);
        EXPECT_EQ(line->slots[0].chars[0], nameA[0]);
        EXPECT_EQ(line->slots[0].chars[1], nameA[1]);
        EXPECT_EQ(line->slots[0].chars[2], 0xFFFF);
        if (c.second) {
            ASSERT_EQ(line->slots[1].kind, JOURNAL_SLOT_CHARS);
            EXPECT_EQ(line->slots[1].chars[0], nameB[0]);
            EXPECT_EQ(line->slots[1].chars[1], 0xFFFF);
        }
    }
}

TEST(JournalPageTextTest, InteractionThirteenPrintsItsNumberInOneDigit)
{
    JournalPage page = Page();
    // The second record prints on row 8 and must not disturb the first one's row.
    page.interactions[1][0] = 8;
    page.interactions[0][0] = 13;
    // 0xF7 is 1111 0111 in binary. If the upper four bits got through, the number would be 247,
    // which does not fit in the single digit asked for.
    page.interactions[0][1] = 0xF7; // the high bits are name flags
    std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->entry, 87);
    EXPECT_EQ(line->slots[0].value, 7u);
    EXPECT_EQ(line->slots[0].digits, 1);
}

TEST(JournalPageTextTest, NamesWithoutTheirEndAreCutAtTheirStoredLength)
{
    JournalPage page = Page();
    // Type 7 prints both names. Byte 0 is the type, byte 1 the flags, name 1 takes bytes 2-17 (8
    // codes) and name 3 bytes 18-41 (12 codes).
    u8 *record = page.interactions[0];
    record[0] = 7;
    // Name 1 runs all 8 places into name 3, which runs all 12 to the record's end.
    PutName(record + 2, std::vector<u16>(8, 0x0101));
    PutName(record + 18, std::vector<u16>(12, 0x0202));
    std::optional<JournalLine> line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112);
    ASSERT_TRUE(line.has_value());
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(line->slots[0].chars[i], 0x0101);
    }
    // The end mark is added after the eighth code. A copy that only looked for 0xFFFF would go on
    // into name 3 and show 0x0202 here.
    EXPECT_EQ(line->slots[0].chars[8], 0xFFFF);
    for (u32 i = 0; i < 12; i++) {
        EXPECT_EQ(line->slots[1].chars[i], 0x0202);
    }
    EXPECT_EQ(line->slots[1].chars[12], 0xFFFF);
    // A terminated name ends at its end.
    PutName(record + 2, { 0x0033, 0xFFFF });
    // Only the first two codes were rewritten, and 0x0101 is still stored behind them. The page
    // must be composed again, as the line held so far is a copy of the old text.
    line = LineAt(Compose(page), JOURNAL_WINDOW_BODY, 112);
    EXPECT_EQ(line->slots[0].chars[1], 0xFFFF);
}

TEST(JournalPageTextTest, TheFoldTableKeepsItsRunsAndBlanksTheRest)
{
    struct Case {
        u32 step;
        std::vector<u8> first; // the kept columns in order
    };
    auto Range = [](u8 from, u8 to) {
        std::vector<u8> v;
        // Both ends are included. The counter is wider than u8 so that an upper end of 255 could
        // not make it wrap and loop for ever.
        for (u32 c = from; c <= to; c++) {
            v.push_back(static_cast<u8>(c));
        }
        return v;
    };
    auto Join = [](std::vector<std::vector<u8>> parts) {
        std::vector<u8> v;
        for (auto &p : parts) {
            v.insert(v.end(), p.begin(), p.end());
        }
        return v;
    };
    // Each step keeps four columns fewer than the one before, from 32 at step 0 to none at step 8.
    // The kept columns are packed to the left: at step 1 column 4 shows source column 6, and
    // columns 28 to 31 are blank.
    const Case cases[] = {
        { 0, Range(0, 31) },
        { 1, Join({ Range(0, 3), Range(6, 22), Range(25, 31) }) },
        { 2, Join({ Range(0, 3), Range(8, 20), Range(25, 31) }) },
        { 3, Join({ Range(0, 3), Range(8, 19), Range(28, 31) }) },
        { 4, Join({ Range(0, 3), Range(8, 19) }) },
        { 5, Join({ Range(0, 1), Range(10, 19) }) },
        { 6, Range(14, 21) },
        { 7, Range(28, 31) },
        { 8, {} },
    };
    for (const Case &c : cases) {
        for (u32 column = 0; column < 32; column++) {
            const u8 expected = column < c.first.size() ? c.first[column] : JOURNAL_FOLD_BLANK;
            EXPECT_EQ(JournalFold_SourceColumn(c.step, column), expected) << "step " << c.step << " column " << column;
        }
    }
    // Step 9 and column 32 are the first values outside the table, and both must read as blank.
    EXPECT_EQ(JournalFold_SourceColumn(9, 0), JOURNAL_FOLD_BLANK);
    EXPECT_EQ(JournalFold_SourceColumn(0, 32), JOURNAL_FOLD_BLANK);
}

TEST(JournalPageTextTest, FlaggedPlacesAreTheTwelve)
{
    u32 flagged = 0;
    for (u32 id = 0; id < 0x10000; id++) {
        // The sum is a count only because a flagged place gives exactly 1. Going through every
        // 16-bit id also shows that no id outside the twelve is flagged by accident.
        flagged += JournalPlace_IsFlagged(id);
    }
    EXPECT_EQ(flagged, 12u);
    EXPECT_EQ(JournalPlace_IsFlagged(80), 1u);
    EXPECT_EQ(JournalPlace_IsFlagged(107), 1u);
    EXPECT_EQ(JournalPlace_IsFlagged(94), 0u);
}

} // namespace
