/*
 * Tests the watch's save block on its own and as part of a save container. The fixture initialises
 * a block over a known fill pattern, and the tests then drive applets, steps, calendar, alarm,
 * colour, drawing, markers and creature history through the accessors, checking the stored bits
 * directly where the layout matters. Rejected arguments are counted through an AssertCounter. The
 * last test records obtained creatures in a save and follows the effect into both the index
 * progress and the watch's history.
 */
#include "game/data/world/watch_save_data.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/game_records.h"

#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Gives each test a freshly initialised block. Filling it with 0xA5 first makes bytes that Init
// doesn't write stand out, which zeroed memory would hide.
class WatchSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&watch_, 0xA5, sizeof watch_);
        WatchSaveData_Init(&watch_);
    }

    WatchSaveData watch_;
};

TEST_F(WatchSave, AFreshBlockHasAppletZeroAndAStoppedStepCounter)
{
    EXPECT_EQ(WatchSaveData_Size(), 280u);
    EXPECT_EQ(watch_.appletCount, 1);
    EXPECT_EQ(WatchSaveData_IsAppletRegistered(&watch_, 0), 1u);
    EXPECT_EQ(WatchSaveData_HasWatch(&watch_), 0u);
    EXPECT_EQ(WatchSaveData_GetColour(&watch_), 0u);
    // Setting steps has no effect until applet 3 is registered, so the counter still reads 0 here.
    WatchSaveData_SetSteps(&watch_, 500);
    EXPECT_EQ(WatchSaveData_GetSteps(&watch_), 0u);
    EXPECT_EQ(WatchSaveData_IsAlarmOn(&watch_), 0u);
    EXPECT_EQ(WatchSaveData_CountHistory(&watch_), 0u);
    // Flag bits 6-7 and the bytes past the marks are left as they were.
    EXPECT_EQ(watch_.flags, 0x80);
    EXPECT_EQ(watch_.reserved28[7], 0xA5);
    u32 x;
    u32 y;
    // Markers start in a row 16 apart from x 104, all at y 152, so marker 5 is at 104 + 5 * 16 =
    // 184.
    WatchSaveData_GetMarker(&watch_, 5, &x, &y);
    EXPECT_EQ(x, 184u);
    EXPECT_EQ(y, 152u);
}

TEST_F(WatchSave, AFreshBlockByteForByte)
{
    // Starting from the fill pattern means that positions not overwritten below must be left alone
    // by Init: byte 35, bytes 42 to 163 and bytes 181 to 183.
    std::vector<u8> expected(280, 0xA5);
    // 0xA5 is 1010 0101 in binary, and keeping its top two bits leaves 0x80.
    expected[0] = 0x80; // bits 6-7 kept, 0-5 cleared
    expected[1] = 1;
    expected[2] = 0;
    std::fill(expected.begin() + 3, expected.begin() + 35, 0);
    expected[3] = 1; // applet 0
    std::fill(expected.begin() + 36, expected.begin() + 42, 0);
    std::fill(expected.begin() + 164, expected.begin() + 168, 0);
    expected[168] = 1;
    // Six x, y pairs fill bytes 169 to 180, with x running 104, 120, 136, 152, 168, 184.
    for (u32 i = 0; i < 6; i++) {
        expected[169 + 2 * i] = static_cast<u8>(104 + 16 * i);
        expected[170 + 2 * i] = 152;
    }
    std::fill(expected.begin() + 184, expected.end(), 0);
    std::vector<u8> bytes(280);
    std::memcpy(bytes.data(), &watch_, bytes.size());
    EXPECT_EQ(bytes, expected);

    // Applet 3 starts the steps: flag bit 1, the mark at byte 6, count 2.
    EXPECT_EQ(WatchSaveData_RegisterApplet(&watch_, 3), 1u);
    WatchSaveData_SetSteps(&watch_, 0x01020304);
    std::memcpy(bytes.data(), &watch_, bytes.size());
    EXPECT_EQ(bytes[0], 0x82);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[6], 1);
    // The step count sits at bytes 36 to 39, low byte first.
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 36, bytes.begin() + 40), (std::vector<u8> { 4, 3, 2, 1 }));
}

TEST_F(WatchSave, RegisteringAppletsAndWalkingThem)
{
    EXPECT_EQ(WatchSaveData_RegisterApplet(&watch_, 3), 1u);
    // Registering the same applet again returns 0 and must not raise the count, which stays at 2.
    EXPECT_EQ(WatchSaveData_RegisterApplet(&watch_, 3), 0u);
    EXPECT_EQ(watch_.appletCount, 2);
    WatchSaveData_SetSteps(&watch_, 500);
    EXPECT_EQ(WatchSaveData_GetSteps(&watch_), 500u);
    EXPECT_EQ(WatchSaveData_RegisterApplet(&watch_, 24), 1u);
    // The walk skips unregistered indexes and wraps at both ends: forward 0, 3, 24, 0, and
    // backward from 0 to 24, then 3. Each call also moves the shown applet, so the order of these
    // lines matters.
    EXPECT_EQ(WatchSaveData_ShowNextApplet(&watch_), 3u);
    EXPECT_EQ(WatchSaveData_ShowNextApplet(&watch_), 24u);
    EXPECT_EQ(WatchSaveData_ShowNextApplet(&watch_), 0u);
    EXPECT_EQ(WatchSaveData_ShowPreviousApplet(&watch_), 24u);
    EXPECT_EQ(WatchSaveData_ShowPreviousApplet(&watch_), 3u);

    WatchSaveData alone;
    WatchSaveData_Init(&alone);
    // With applet 0 as the sole entry, a walk in either direction has to come back to it and end.
    EXPECT_EQ(WatchSaveData_ShowNextApplet(&alone), 0u);
    EXPECT_EQ(WatchSaveData_ShowPreviousApplet(&alone), 0u);
    // A foreign index above 24 walks from applet 0.
    watch_.shownApplet = 200;
    EXPECT_EQ(WatchSaveData_ShowNextApplet(&watch_), 3u);

    test::AssertCounter asserts;
    // Index 24 was accepted above and 25 is the first one refused, with a failed check each from
    // the register and the query call.
    EXPECT_EQ(WatchSaveData_RegisterApplet(&watch_, 25), 0u);
    EXPECT_EQ(WatchSaveData_IsAppletRegistered(&watch_, 25), 0u);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(watch_.appletCount, 3);
}

TEST_F(WatchSave, CalendarAlarmColourAndDrawing)
{
    WatchSaveData_MarkDay(&watch_, 1, 5);
    WatchSaveData_MarkDay(&watch_, 1, 31);
    EXPECT_EQ(WatchSaveData_IsDayMarked(&watch_, 1, 31), 1u);
    WatchSaveData_UnmarkDay(&watch_, 1, 31);
    EXPECT_EQ(WatchSaveData_IsDayMarked(&watch_, 1, 31), 0u);
    // The block holds marks for one month at a time. Marking a day in month 2 drops those of month
    // 1, so day 5 reads as unmarked afterwards.
    WatchSaveData_MarkDay(&watch_, 2, 7);
    EXPECT_EQ(WatchSaveData_IsDayMarked(&watch_, 1, 5), 0u);
    EXPECT_EQ(WatchSaveData_IsDayMarked(&watch_, 2, 7), 1u);
    // Day d is bit d - 1, which puts day 7 at bit 6.
    EXPECT_EQ(watch_.calendarMarks, 1u << 6);
    // Unmarking a day in another month switches the month as well, and so clears the mark left in
    // month 2.
    WatchSaveData_UnmarkDay(&watch_, 3, 7);
    EXPECT_EQ(watch_.calendarMonth, 3);
    EXPECT_EQ(watch_.calendarMarks, 0u);

    WatchSaveData_SetAlarm(&watch_, 3, 23, 59);
    u32 hour;
    u32 minute;
    WatchSaveData_GetAlarm(&watch_, &hour, &minute);
    EXPECT_EQ(WatchSaveData_IsAlarmOn(&watch_), 1u);
    EXPECT_EQ(hour, 23u);
    EXPECT_EQ(minute, 59u);
    // The alarm packs the on flag in bit 0, the hour from bit 1 and the minute from bit 6: 1 + 46
    // + 3,776 = 3,823. An on value of 3 still reads back as 1.
    EXPECT_EQ(watch_.alarm, 1 | 23 << 1 | 59 << 6);

    WatchSaveData_SetColour(&watch_, 7);
    EXPECT_EQ(WatchSaveData_GetColour(&watch_), 7u);

    u8 drawing[WATCH_DRAWING_SIZE];
    std::memset(drawing, 0x3C, sizeof drawing);
    u8 out[WATCH_DRAWING_SIZE] = {};
    // Before a drawing is set, the getter must not hand out leftover bytes, and out[0] stays 0.
    WatchSaveData_GetDrawing(&watch_, out);
    EXPECT_EQ(out[0], 0);
    WatchSaveData_SetDrawing(&watch_, drawing);
    EXPECT_EQ(WatchSaveData_HasDrawing(&watch_), 1u);
    WatchSaveData_GetDrawing(&watch_, out);
    EXPECT_EQ(std::memcmp(out, drawing, sizeof out), 0);

    // The snapshot proves that none of the rejected calls below alters the block, whatever each
    // one returns.
    WatchSaveData before = watch_;
    test::AssertCounter asserts;
    WatchSaveData_MarkDay(&watch_, 3, 0);
    WatchSaveData_MarkDay(&watch_, 3, 40);
    WatchSaveData_UnmarkDay(&watch_, 3, 33);
    EXPECT_EQ(WatchSaveData_IsDayMarked(&watch_, 3, 99), 0u);
    WatchSaveData_SetColour(&watch_, 8);
    WatchSaveData_SetMarker(&watch_, 6, 1, 1);
    u32 x = 9;
    u32 y = 9;
    WatchSaveData_GetMarker(&watch_, 6, &x, &y);
    // A rejected marker read still writes its output, replacing the 9 with 0, so callers don't go
    // on with a stale value.
    EXPECT_EQ(x, 0u);
    // Days 0, 40, 33 and 99, colour 8, and marker 6 set and read give seven failed checks.
    EXPECT_EQ(asserts.count(), 7);
    EXPECT_EQ(std::memcmp(&before, &watch_, sizeof watch_), 0);
}

TEST_F(WatchSave, TheHistoryKeepsTheLastTwelve)
{
    // Species 401 to 413 are logged, one more than fits, so 401 falls out. Entry 0 is then the
    // oldest, 402, and entry 11 the newest, 413. The thirteenth creature alone has form 2, which
    // shows that the form moves with its entry.
    for (u32 n = 1; n <= 13; n++) {
        CreatureRecord creature = test::MakeCreature({ .species = 400 + n, .form = n == 13 ? 2u : 0u });
        WatchSaveData_LogCreature(&watch_, Creature_GetBoxForm(&creature));
    }
    EXPECT_EQ(WatchSaveData_CountHistory(&watch_), 12u);
    u32 species;
    u32 icon;
    WatchSaveData_GetHistoryEntry(&watch_, 0, &species, &icon);
    EXPECT_EQ(species, 402u);
    WatchSaveData_GetHistoryEntry(&watch_, 11, &species, &icon);
    EXPECT_EQ(species, 413u);
    EXPECT_EQ(WatchSaveData_GetHistoryForm(&watch_, 11), 2u);

    WatchSaveData_Init(&watch_);
    test::AssertCounter asserts;
    // Entry 0 of an empty history fails its check just as entry 12, past the end, does. Both give
    // 0.
    WatchSaveData_GetHistoryEntry(&watch_, 0, &species, &icon);
    EXPECT_EQ(species, 0u);
    EXPECT_EQ(WatchSaveData_GetHistoryForm(&watch_, 12), 0u);
    EXPECT_EQ(asserts.count(), 2);
}

class ObtainedCreature : public ::testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(ObtainedCreature, MarksTheIndexAndLogsTheWatchButSkipsEggs)
{
    // The index reads each species' gender ratio.
    test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_EGG + 1, test::SpeciesRecord({})));
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    WatchSaveData *watch = SaveData_GetWatchSaveData(save);
    EXPECT_EQ(static_cast<void *>(watch), SaveData_GetBlock(save, 5));
    IndexProgress *progress = SaveData_GetIndexProgress(save);

    CreatureRecord creature = test::MakeCreature({ .species = 133 });
    SaveData_RecordObtainedCreature(save, &creature);
    EXPECT_EQ(IndexProgress_IsCaught(progress, 133), 1u);
    EXPECT_EQ(IndexProgress_IsSeen(progress, 133), 1u);
    EXPECT_EQ(WatchSaveData_CountHistory(watch), 1u);
    SaveData_RecordObtainedCreature(save, &creature);
    // The history takes the same creature a second time. It is a log of what was obtained, unlike
    // the caught and seen marks.
    EXPECT_EQ(WatchSaveData_CountHistory(watch), 2u);

    CreatureRecord egg = test::MakeCreature({ .species = 175 });
    u32 one = 1;
    // The egg keeps its real species, 175, so it must be the flag that keeps it out of both the
    // index and the history.
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
    SaveData_RecordObtainedCreature(save, &egg);
    EXPECT_EQ(IndexProgress_IsSeen(progress, 175), 0u);
    EXPECT_EQ(WatchSaveData_CountHistory(watch), 2u);

    CreatureRecord empty;
    // A cleared record has no creature to log, and the history count stays at 2.
    Creature_Clear(&empty);
    SaveData_RecordObtainedCreature(save, &empty);
    EXPECT_EQ(WatchSaveData_CountHistory(watch), 2u);
    // No score event has points yet.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save), GAME_RECORD_TRAINER_SCORE), 0u);
}

} // namespace
