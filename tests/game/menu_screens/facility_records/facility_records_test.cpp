// The facility records screen: its cursor rules, the list entries read from
// hostile downloaded records, the bottom line's place choice, and the
// screen run as an application on a save with its texts and graphics.
#include "game/menu_screens/facility_records/facility_records.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/system/input/input.h"
#include "game/system/text/string.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "support/facility_records_data.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cursor = FacilityRecordsCursor;

// Keys pressed one at a time from the top left; the cursor afterwards.
Cursor Walk(const std::vector<u32> &keys, std::vector<bool> *sounds = nullptr)
{
    Cursor c {};
    for (u32 key : keys) {
        bool sound = false;
        // The second argument gets just A and B, the third the whole key, so a direction acts only
        // through the third. The sound flag starts false for each key, which makes the recorded
        // list one answer per key.
        FacilityRecords_Browse(&c, key & (INPUT_KEY_A | INPUT_KEY_B), key, &sound);
        if (sounds != nullptr) {
            sounds->push_back(sound);
        }
    }
    return c;
}

std::vector<u32> Repeat(u32 key, u32 n)
{
    return std::vector<u32>(n, key);
}

TEST(FacilityRecordsCursor, TheCloseEntryIsReachedOnlyFromRowNineAndKeepsColumnTwo)
{
    struct Case {
        const char *what;
        std::vector<u32> keys;
        u8 row, column, top, pageRow;
    };
    std::vector<u32> toRow9 = Repeat(INPUT_KEY_DOWN, 9);
    std::vector<u32> toClose = Repeat(INPUT_KEY_DOWN, 10);
    std::vector<u32> pastClose = Repeat(INPUT_KEY_DOWN, 14);
    std::vector<u32> closeThenLeft = toClose;
    closeThenLeft.push_back(INPUT_KEY_LEFT);
    closeThenLeft.push_back(INPUT_KEY_RIGHT);
    std::vector<u32> closeThenUp = toClose;
    closeThenUp.push_back(INPUT_KEY_UP);
    // Ten Ups reach row 0; the two extra ones check that the top holds.
    std::vector<u32> backToTop = toClose;
    backToTop.insert(backToTop.end(), 12, INPUT_KEY_UP);
    // In each case the row is top + pageRow, with pageRow at most 2 for three rows on a page:
    // three Downs give 1 + 2 = 3 and the close entry 8 + 2 = 10. Up from there moves the cursor
    // within the page first, so row 9 is then 8 + 1 instead of the 7 + 2 on the way down.
    const Case cases[] = {
        { "up at the top", { INPUT_KEY_UP }, 0, 0, 0, 0 },
        { "left wraps", { INPUT_KEY_LEFT }, 0, 2, 0, 0 },
        { "right twice", { INPUT_KEY_RIGHT, INPUT_KEY_RIGHT }, 0, 2, 0, 0 },
        { "right thrice", Repeat(INPUT_KEY_RIGHT, 3), 0, 0, 0, 0 },
        { "two down stays on the page", Repeat(INPUT_KEY_DOWN, 2), 2, 0, 0, 2 },
        { "three down scrolls", Repeat(INPUT_KEY_DOWN, 3), 3, 0, 1, 2 },
        { "row 9", toRow9, 9, 0, 7, 2 },
        { "the close entry", toClose, 10, 2, 8, 2 },
        { "down past the close entry", pastClose, 10, 2, 8, 2 },
        { "left and right on it", closeThenLeft, 10, 2, 8, 2 },
        { "back up keeps column 2", closeThenUp, 9, 2, 8, 1 },
        { "back to the top", backToTop, 0, 2, 0, 0 },
    };
    for (const Case &c : cases) {
        const Cursor cursor = Walk(c.keys);
        EXPECT_EQ(cursor.row, c.row) << c.what;
        EXPECT_EQ(cursor.column, c.column) << c.what;
        EXPECT_EQ(cursor.top, c.top) << c.what;
        EXPECT_EQ(cursor.pageRow, c.pageRow) << c.what;
    }
    std::vector<bool> sounds;
    std::vector<u32> keys = toClose;
    // Ten Downs each make a sound, the next three keys move nothing on the close entry, and Up and
    // then Left on row 9 sound again: fifteen answers.
    keys.insert(keys.end(), { INPUT_KEY_LEFT, INPUT_KEY_RIGHT, INPUT_KEY_DOWN, INPUT_KEY_UP, INPUT_KEY_LEFT });
    Walk(keys, &sounds);
    EXPECT_EQ(sounds, (std::vector<bool> { true, true, true, true, true, true, true, true, true, true, false, false,
                          false, true, true }))
        << "left and right are silent on the close entry, down there moves nothing";
}

TEST(FacilityRecordsCursor, AOnANameTogglesTheBottomLineAndOnCloseEnds)
{
    Cursor c {};
    bool sound = false;
    EXPECT_EQ(FacilityRecords_Browse(&c, INPUT_KEY_A, 0, &sound), FACILITY_BROWSE_CHANGED);
    EXPECT_TRUE(sound);
    EXPECT_EQ(c.bottomMode, 1);
    EXPECT_EQ(FacilityRecords_Browse(&c, INPUT_KEY_A, 0, &sound), FACILITY_BROWSE_CHANGED);
    EXPECT_EQ(c.bottomMode, 0);
    // sound is still true from the calls before, so the false below shows that Browse writes it
    // even when nothing happens.
    EXPECT_EQ(FacilityRecords_Browse(&c, 0, 0, &sound), FACILITY_BROWSE_NOTHING);
    EXPECT_FALSE(sound);
    EXPECT_EQ(FacilityRecords_Browse(&c, INPUT_KEY_B, INPUT_KEY_DOWN, &sound), FACILITY_BROWSE_END);
    EXPECT_EQ(c.row, 0) << "B ends before the keys move";
    // On the close entry the same A ends the screen, with a sound, instead of switching
    // bottomMode.
    c = Walk(Repeat(INPUT_KEY_DOWN, 10));
    EXPECT_EQ(FacilityRecords_Browse(&c, INPUT_KEY_A, 0, &sound), FACILITY_BROWSE_END);
    EXPECT_TRUE(sound);
}

TEST(FacilityRecordsCursor, ArrowsCloseButtonAndCursorByPage)
{
    struct Case {
        u32 downs;
        bool cursor, close, up, down;
        u8 closeFrame;
        s16 y;
    };
    // The cursor's y is 68 + 24 * pageRow, so 68, 92 and 116 are the three rows of a page. close
    // and down give the result before the last page is considered; the checks below combine them
    // with lastPage, which shows the close button and hides the down arrow.
    for (const Case &c : { Case { 0, true, false, false, true, 0, 68 }, Case { 2, true, false, false, true, 0, 116 },
             Case { 3, true, false, true, true, 0, 116 }, Case { 9, true, false, true, true, 0, 116 },
             Case { 10, false, true, true, false, 1, 116 } }) {
        Cursor cursor = Walk(Repeat(INPUT_KEY_DOWN, c.downs));
        // Nine Downs alone would leave top at 7, one short of the last page. Coming back from the
        // close entry keeps top at 8, with the cursor on the middle row at 92.
        if (c.downs == 9) {
            // Row 9 on the last page: up once from the close entry.
            cursor = Walk(Repeat(INPUT_KEY_DOWN, 10));
            bool sound = false;
            FacilityRecords_Browse(&cursor, 0, INPUT_KEY_UP, &sound);
        }
        const FacilityRecordsSpriteView view = FacilityRecords_GetSpriteView(&cursor);
        const bool lastPage = cursor.top == FACILITY_RECORDS_LAST_TOP;
        EXPECT_EQ(view.shown[FACILITY_SPRITE_CURSOR], c.cursor) << c.downs;
        EXPECT_EQ(view.shown[FACILITY_SPRITE_CLOSE], c.close || lastPage) << c.downs;
        EXPECT_EQ(view.shown[FACILITY_SPRITE_UP], c.up) << c.downs;
        EXPECT_EQ(view.shown[FACILITY_SPRITE_DOWN], c.down && !lastPage) << c.downs;
        EXPECT_EQ(view.closeFrame, c.closeFrame) << c.downs;
        EXPECT_EQ(view.cursorY, c.downs == 9 ? 92 : c.y) << c.downs;
        EXPECT_EQ(view.cursorX, cursor.column * 72 + 54) << c.downs;
    }
}

TEST(FacilityListEntry, HostileRecordsReadWithinTheirBytes)
{
    u8 record[FACILITY_LIST_RECORD_SIZE];
    // Every byte set: a name of 8 characters with no terminator, both bits.
    std::fill(record, record + sizeof record, 0x41);
    // Byte 32 holds the flags: bit 0 the default name, bit 1 the gender. 0xFF sets both, and the
    // 0x02 further down sets just the gender.
    record[32] = 0xFF;
    FacilityListEntry entry;
    FacilityRecords_ReadEntry(record, &entry);
    for (u32 i = 0; i < 8; ++i) {
        EXPECT_EQ(entry.name[i], 0x4141) << i;
    }
    // The record's name has no terminator, so the reader has to add one at index 8, which takes a
    // ninth place in the entry.
    EXPECT_EQ(entry.name[8], 0xFFFF) << "the name stops at 8 characters";
    EXPECT_EQ(entry.defaultName, 1);
    EXPECT_EQ(entry.gender, 1);
    EXPECT_EQ(entry.country, 0x41);
    EXPECT_EQ(entry.region, 0x41);
    EXPECT_EQ(entry.phrase.kind, 0x4141);
    record[32] = 0x02;
    FacilityRecords_ReadEntry(record, &entry);
    EXPECT_EQ(entry.defaultName, 0);
    EXPECT_EQ(entry.gender, 1);
    EXPECT_EQ(FacilityRecords_DefaultNameEntry(0), 22u);
    EXPECT_EQ(FacilityRecords_DefaultNameEntry(1), 23u);
}

TEST(FacilityListEntry, ThePlaceLineByCountryAndRegion)
{
    struct Case {
        const char *what;
        u32 country, region, entry, shown;
    };
    // Entry 19 is country and region, 20 the country alone, 21 neither. The country is judged
    // first, so 220 gives 21 despite its region, and then the region: 24 is the last for country
    // 9, and 25 or 0 drops to 20. shown carries the region only with entry 19, otherwise 0.
    const Case cases[] = {
        { "country and region", 9, 3, 19, 3 },
        { "the last region of country 9", 9, 24, 19, 24 },
        { "a region at the limit", 9, 25, 20, 0 },
        { "a region far past it", 9, 255, 20, 0 },
        { "region 0", 9, 0, 20, 0 },
        { "a country without regions", 5, 3, 20, 0 },
        { "country 0", 0, 3, 21, 0 },
        { "a country past the names", 40, 0, 21, 0 },
        { "a listed country past the names", 220, 5, 21, 0 },
    };
    for (const Case &c : cases) {
        u32 shown = 99;
        EXPECT_EQ(FacilityRecords_LocationEntry(c.country, c.region, test::kCountryNameCount, &shown), c.entry)
            << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    // Ranks 1 to 10 are shown as they are; 0, 11 and 0xFFFFFFFF become 1.
    for (const auto &[rank, shown] : std::vector<std::pair<u32, u32>> { { 0, 1 }, { 1, 1 }, { 7, 7 }, { 10, 10 },
             { 11, 1 }, { 0xFFFFFFFF, 1 } }) {
        EXPECT_EQ(FacilityRecords_ShownRank(rank), shown) << rank;
    }
}

class FacilityRecordsScreenTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FacilityRecordsArgs args_ {};

    void SetUp() override
    {
        // The save comes first, since args_ and the downloaded list that a test writes both depend
        // on it.
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::FacilityRecordsBanks());
        test::WriteFacilityRecordsArchive();
        args_.save = save_;
    }

    static bool TakesKeys(const test::MenuAppRunner &run)
    {
        // The data is null until the screen has made it, and state 2 is where it takes keys.
        const auto *screen = run.Data<FacilityRecordsScreen>();
        return screen != nullptr && screen->state == 2;
    }
};

TEST_F(FacilityRecordsScreenTest, ModeZeroClosesOnAOrB)
{
    // Each key gets a new run on the same save. first is the mode and second the kind of records.
    for (const SimButton key : { SIM_BUTTON_A, SIM_BUTTON_B }) {
        args_.first = 0;
        args_.second = 2;
        test::MenuAppRunner run(&FacilityRecords_ProcessTemplate, &args_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
        EXPECT_EQ(run.Data<FacilityRecordsScreen>()->kind, 2);
        EXPECT_EQ(FacilityRecords_GetRunning(), run.Data<FacilityRecordsScreen>());
        for (SimButton other : { SIM_BUTTON_UP, SIM_BUTTON_START, SIM_BUTTON_X }) {
            run.Press(other);
        }
        EXPECT_TRUE(TakesKeys(run)) << "other keys leave it open";
        run.Press(key);
        EXPECT_TRUE(run.RunToEnd(40)) << key;
        // The running screen must be forgotten at the end, so that the next run does not find the
        // old one.
        EXPECT_EQ(FacilityRecords_GetRunning(), nullptr);
    }
}

TEST_F(FacilityRecordsScreenTest, TheListShowsNamesPlacesAndPhrasesFromTheSave)
{
    std::vector<test::DownloadedTrainer> list(30);
    for (u32 n = 0; n < 30; ++n) {
        list[n].name = "T" + std::to_string(n);
    }
    // The first six entries each take a different path: a full place, a country alone, a default
    // name that replaces the stored one, a region past 24, a country past the names, and a phrase.
    // The other names are fillers, so that the grid is full.
    list[0] = { .name = "ANNA", .country = 9, .region = 3 };
    list[1] = { .name = "BOB", .country = 12, .region = 0 };
    list[2] = { .name = "IGNORED", .country = 0, .defaultName = true, .female = true };
    list[3] = { .name = "LONGNAME", .country = 9, .region = 25, .defaultName = false };
    list[4] = { .name = "X", .country = 200, .region = 1, .defaultName = true };
    list[5].phrase = Sentence { 0, 0, { 0xFFFF, 0xFFFF } };
    test::WriteDownloadedList(save_, list);
    args_.first = 1;
    args_.second = 0;
    test::MenuAppRunner run(&FacilityRecords_ProcessTemplate, &args_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); }));
    const auto *screen = run.Data<FacilityRecordsScreen>();
    ASSERT_NE(screen->bgConfig, nullptr);
    EXPECT_EQ(screen->windowCount, 3u);
    for (u32 id = 0; id < FACILITY_RECORDS_SPRITES; ++id) {
        EXPECT_NE(screen->sprites[id], nullptr) << id;
    }
    EXPECT_TRUE(screen->view.shown[FACILITY_SPRITE_CURSOR]);
    EXPECT_FALSE(screen->view.shown[FACILITY_SPRITE_UP]);
    EXPECT_FALSE(screen->view.shown[FACILITY_SPRITE_CLOSE]);
    EXPECT_TRUE(screen->view.shown[FACILITY_SPRITE_DOWN]);
    const auto name = [&](u32 n) {
        const u16 *chars = String_GetChars(screen->names[n]);
        return test::Codes(chars, chars + String_GetLength(screen->names[n]));
    };
    EXPECT_EQ(name(0), test::GameChars("ANNA"));
    EXPECT_EQ(name(2), test::GameChars("TRAINEE")) << "a default name by gender";
    EXPECT_EQ(name(3), test::GameChars("LONGNAME"));
    EXPECT_EQ(name(4), test::GameChars("TRAINER"));
    EXPECT_EQ(screen->bottomEntry, FACILITY_TEXT_LOCATION);
    // The entry under the cursor is row * 3 + column, so the keys visit entries 1, 2, 5, 4 and 3
    // for places, then A switches at 3 and the cursor visits 4, 5 and 2 for phrases. Entry 4 has
    // country 200, which is past the names and so counts as no country. 0xFF is what an entry
    // without a valid phrase gives.
    struct Step {
        SimButton key;
        u8 bottomEntry;
    };
    // Across the first row, down to the second, back along it; then A for
    // the phrases: only entry 5 holds a valid one.
    for (const Step &s : { Step { SIM_BUTTON_RIGHT, FACILITY_TEXT_COUNTRY_ONLY },
             Step { SIM_BUTTON_RIGHT, FACILITY_TEXT_NO_COUNTRY }, Step { SIM_BUTTON_DOWN, FACILITY_TEXT_NO_COUNTRY },
             Step { SIM_BUTTON_LEFT, FACILITY_TEXT_NO_COUNTRY }, Step { SIM_BUTTON_LEFT, FACILITY_TEXT_COUNTRY_ONLY },
             Step { SIM_BUTTON_A, 0xFF }, Step { SIM_BUTTON_RIGHT, 0xFF }, Step { SIM_BUTTON_RIGHT, 0 },
             Step { SIM_BUTTON_UP, 0xFF } }) {
        run.Press(s.key);
        EXPECT_EQ(screen->bottomEntry, s.bottomEntry) << s.key;
    }
    EXPECT_EQ(screen->cursor.row, 0);
    EXPECT_EQ(screen->cursor.column, 2);
    // The cursor is at row 0, column 2, so ten Downs end on the close entry, which has neither
    // place nor phrase and gives 0xFF.
    for (int i = 0; i < 10; ++i) {
        run.Press(SIM_BUTTON_DOWN);
    }
    EXPECT_EQ(screen->cursor.row, FACILITY_RECORDS_CLOSE_ROW);
    EXPECT_EQ(screen->closeLook, 1);
    EXPECT_EQ(screen->bottomEntry, 0xFF);
    run.Press(SIM_BUTTON_A);
    EXPECT_TRUE(run.RunToEnd(40));
}

TEST_F(FacilityRecordsScreenTest, AScreenWithoutItsDataStillTakesKeysAndCloses)
{
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    // With an empty message archive and no downloaded list written, the screen must still reach
    // state 2. Mode 7 runs as mode 0, and kind 9 as kind 0; Down does not end the screen in either
    // mode and B closes both.
    for (const u16 mode : { 0, 1, 7 }) {
        args_.first = mode;
        args_.second = 9;
        test::MenuAppRunner run(&FacilityRecords_ProcessTemplate, &args_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return TakesKeys(run); })) << mode;
        EXPECT_EQ(run.Data<FacilityRecordsScreen>()->kind, 0) << "a kind past 2 shows kind 0";
        EXPECT_EQ(run.Data<FacilityRecordsScreen>()->mode, mode == 1 ? 1 : 0);
        run.Press(SIM_BUTTON_DOWN);
        run.Press(SIM_BUTTON_B);
        EXPECT_TRUE(run.RunToEnd(40)) << mode;
    }
}

} // namespace
