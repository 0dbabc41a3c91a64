// The clock-driven updates over a save and a pinned clock: elapsed days and
// minutes, their hooks in order, and the field's clock queries.
#include "game/field_events/clock/field_clock.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/records/signature_block.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/underground/underground_block.h"
#include "game/data/world/encounter_block.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/field/hidden_items.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/clock.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "support/assert_counter.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::pair<std::string, s64>>;
// The observer is a free function with no context argument, so the calls land in this file-level
// list. SetUp empties it, and a test that updates twice clears it in between when it wants to see
// the second update alone.
Calls sCalls;

// The hook's name is copied into a std::string, so an entry does not depend on how long the
// caller's text lives.
void Record(const char *hook, s64 value)
{
    sCalls.emplace_back(hook, value);
}

// One of the flags a new day clears. The set-back test sets it to tell a real new day from a clock
// that only moved backwards.
constexpr u16 kDailyFlag = 2720;

// RtcDate counts years from 2000, so 2009 goes in as 9. The weekday stays 0 whatever the date is,
// so the comparisons rely on the day number not depending on it.
u32 StoredDayNumber(int year, int month, int day)
{
    const RtcDate date { year - 2000, month, day, 0 };
    return static_cast<u32>(RTC_DateToDays(&date));
}
constexpr u16 kLastDailyFlag = 2911;

class FieldClockTest : public testing::Test {
protected:
    test::TempDir dir;
    test::HostClock hostClock { "UTC0" };
    FieldSystem fieldSystem {};
    SaveData *save = nullptr;
    SaveClock *clock = nullptr;
    // The field system points at this member, so a test moves the player to another map by writing
    // location.mapId.
    Location location { 1, -1, 0, 0, 0 };

    // The save has to exist before its clock can be fetched, and Stored writes through that clock
    // pointer. The base moment of the tests is 14 March 2009 at noon. The valid word must be
    // nonzero here, because an update that finds it 0 does nothing.
    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        fieldSystem.saveData = save;
        fieldSystem.location = &location;
        clock = SaveData_GetSaveClock(save);
        sCalls.clear();
        FieldClock_SetHookObserver(Record);
        Stored(2009, 3, 14, 12, 0, 0);
        clock->valid = 1;
    }

    // The observer is registered outside the fixture and would otherwise stay installed after the
    // test ends.
    void TearDown() override { FieldClock_SetHookObserver(nullptr); }

    // The last application (year in full).
    void Stored(int year, int month, int day, int hour, int minute, int second)
    {
        RtcDate date { year - 2000, month, day, 0 };
        hostClock.SetUtc(year, month, day, hour, minute, second);
        Clock_Init();
        Clock_GetDate(&date);
        RtcTime time {};
        Clock_GetTime(&time);
        clock->date = date;
        clock->time = time;
        // The day number decides how many days have passed, while date and time decide the
        // minutes, so the three must describe the same moment. The test with month 13 breaks that
        // agreement on purpose.
        clock->dayNumber = static_cast<u32>(RTC_DateToDays(&date));
    }

    // Moves only the running clock and leaves the save alone, so the next update sees the gap
    // between the two.
    void Now(int year, int month, int day, int hour, int minute, int second)
    {
        hostClock.SetUtc(year, month, day, hour, minute, second);
        Clock_Init();
    }

    RtcTime StoredTime() const { return clock->time; }
    RtcDate StoredDate() const { return clock->date; }

    // Gives the value of the first call of that hook; repeated calls show only in CallCount. A
    // hook that was not called gives -1, and the fixed numbers the tests expect are all positive,
    // so a match also proves that the hook ran.
    s64 CallValue(const std::string &hook) const
    {
        for (const auto &[name, value] : sCalls) {
            if (name == hook) {
                return value;
            }
        }
        return -1;
    }

    int CallCount(const std::string &hook) const
    {
        int count = 0;
        for (const auto &call : sCalls) {
            count += call.first == hook ? 1 : 0;
        }
        return count;
    }
};

// The day's seeds of the special encounters and the facility follow the
// groups' daily random; the minutes count the special trees down.
TEST_F(FieldClockTest, ADayAndMinutesReseedTheEncountersAndTheFacilityAndCountTheTreesDown)
{
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    // The two old seeds differ from each other, so finding the same number in both afterwards
    // shows that both were replaced.
    block->randomSeeds[0] = 7;
    block->randomSeeds[1] = 8;
    // Over the gap of 1,480 minutes this tree goes from 2000 to 520. Tree 20 has only 30 minutes
    // left and must stop at 0 instead of going below it, and tree 1, which is not set here, must
    // stay at 0.
    SpecialEncounters_GetTree(block, 0)->minutes = 2000;
    SpecialEncounters_GetTree(block, 20)->minutes = 30;
    Now(2009, 3, 15, 12, 40, 0); // a day and 40 minutes: 1,480 minutes
    FieldSystem_UpdateClock(&fieldSystem);
    const u32 random = TrainerGroups_GetCurrentRandom(SaveData_GetTrainerGroups(save));
    EXPECT_EQ(SpecialEncounters_GetRandomSeed(block, 1), random);
    EXPECT_EQ(SpecialEncounters_GetRandomSeed(block, 2), random);
    // The product is taken in unsigned 32-bit arithmetic and wraps, so the expected seed is
    // defined for every daily random.
    EXPECT_EQ(FacilityPlayer_GetSeed(SaveData_GetFacilityPlayer(save)), random * 1'566'083'941u + 1);
    EXPECT_EQ(SpecialEncounters_GetTree(block, 0)->minutes, 520u);
    EXPECT_EQ(SpecialEncounters_GetTree(block, 20)->minutes, 0u);
    EXPECT_EQ(SpecialEncounters_GetTree(block, 1)->minutes, 0u);
}

TEST_F(FieldClockTest, AGapOfDaysAndMinutesRunsEveryHookOnceInOrder)
{
    UndergroundBlock *underground = UndergroundBlock_Get(save);
    // Starting without flags shows that the need for regeneration checked below comes from the
    // update itself.
    underground->flags = 0;
    UndergroundBlock_SetBuriedSphere(underground, 0, { 100, 100, 20, 0, 3 });
    Now(2009, 3, 17, 12, 5, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    // The whole list is compared, so a hook that is missing, doubled or moved fails the test. The
    // trainer groups have to advance before the encounter seeds are set, since the seeds are taken
    // from the groups' new random. The hooks that receive minutes begin with BerryPatches_Grow,
    // after the daily work.
    const std::vector<std::string> order = {
        "UndergroundRecord_AdvanceDays",
        "FieldSystem_ClearDailyFlags",
        "FieldSystem_WearBadges",
        "TrainerGroups_AdvanceDays",
        "SpecialEncounters_SetSeeds",
        "Party_AdvanceVirusDays",
        "SystemVars_LowerDailyCountdown",
        "SystemVars_SetDailyLcgValue",
        "SystemVars_SetDailyNumber",
        "SystemVars_DailyUpdate",
        "FieldSystem_RespawnHiddenItems",
        "FacilityPlayer_SetDailyValue",
        "GlobeData_AgeMarks",
        "TvData_AdvanceDay",
        "BerryPatches_Grow",
        "SpecialEncounters_AdvanceMinutes",
        "UndergroundRecord_AdvanceMinutes",
        "TvData_AdvanceMinutes",
        "Party_AdvanceMinutes",
    };
    std::vector<std::string> names;
    for (const auto &call : sCalls) {
        names.push_back(call.first);
    }
    EXPECT_EQ(names, order);
    EXPECT_EQ(CallValue("UndergroundRecord_AdvanceDays"), 3);
    EXPECT_EQ(CallValue("TrainerGroups_AdvanceDays"), 3);
    // The underground's daily update ran on the save.
    EXPECT_TRUE(UndergroundBlock_NeedsRegeneration(underground));
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(underground, 0).growth, 3);
    // The minute hooks get the whole gap, not just what is left after the full days: 3 days are
    // 4,320 minutes, and 5 more make 4,325.
    EXPECT_EQ(CallValue("BerryPatches_Grow"), 3 * 1440 + 5);
    EXPECT_EQ(CallValue("Party_AdvanceMinutes"), 4325);
    // The seeds and the daily value follow the groups' random after the advance.
    const s64 seed = CallValue("SpecialEncounters_SetSeeds");
    EXPECT_EQ(CallValue("FacilityPlayer_SetDailyValue"), seed);
    // The recorded seed is an s64, so it is cut back to u32 before the step; the multiplication
    // then wraps at 32 bits and the result compares as a non-negative number.
    EXPECT_EQ(CallValue("SystemVars_SetDailyLcgValue"),
        static_cast<u32>(static_cast<u32>(seed) * FIELD_CLOCK_LCG_MULTIPLIER + FIELD_CLOCK_LCG_INCREMENT));
    EXPECT_EQ(StoredDate().day, 17);
    EXPECT_EQ(StoredTime().minute, 5);
    EXPECT_EQ(clock->dayNumber, StoredDayNumber(2009, 3, 17));
}

TEST_F(FieldClockTest, AClockSetBackLowersTheStoredDayWithoutHooksAndForwardAgainRunsThemOnce)
{
    // The flag has to survive the step back and fall only when the day number rises again.
    FieldSystem_SetFlag(&fieldSystem, kDailyFlag);
    const u32 before = clock->dayNumber;
    Now(2009, 3, 13, 12, 0, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(clock->dayNumber, before - 1);
    EXPECT_EQ(StoredDate().day, 13); // the stored time follows the clock back
    EXPECT_TRUE(FieldSystem_CheckFlag(&fieldSystem, kDailyFlag));

    // The stored day went down together with the clock, so returning to the 14th counts as one new
    // day and 1,440 minutes, although the save had already been at this moment.
    Now(2009, 3, 14, 12, 0, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_EQ(CallCount("FieldSystem_ClearDailyFlags"), 1);
    EXPECT_EQ(CallValue("TrainerGroups_AdvanceDays"), 1);
    EXPECT_EQ(CallValue("Party_AdvanceMinutes"), 1440);
    EXPECT_FALSE(FieldSystem_CheckFlag(&fieldSystem, kDailyFlag));
    EXPECT_EQ(clock->dayNumber, before);
}

TEST_F(FieldClockTest, SecondsShortOfAMinuteWaitAndTheSixtiethAppliesOne)
{
    Now(2009, 3, 14, 12, 0, 59);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_TRUE(sCalls.empty());
    // The stored time must not move while less than a minute has passed. Were it set to 12:00:59
    // here, the update at 12:01:00 would see one second instead of sixty, and frequent updates
    // would never add up to a minute.
    EXPECT_EQ(StoredTime().second, 0);
    Now(2009, 3, 14, 12, 1, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_EQ(CallValue("Party_AdvanceMinutes"), 1);
    EXPECT_EQ(CallCount("FieldSystem_ClearDailyFlags"), 0);
    EXPECT_EQ(StoredTime().minute, 1);
    // 119 seconds later: one more minute; the odd 59 seconds wait.
    sCalls.clear();
    Now(2009, 3, 14, 12, 2, 59);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_EQ(CallValue("Party_AdvanceMinutes"), 1);
}

TEST_F(FieldClockTest, WithTheSetWordZeroNothingChanges)
{
    clock->valid = 0;
    // The copy is taken after valid is cleared, so the comparison also proves that the update does
    // not set the word itself, even with a gap of more than nine months.
    const SaveClock copy = *clock;
    Now(2010, 1, 1, 0, 0, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(std::memcmp(&copy, clock, sizeof copy), 0);
}

TEST_F(FieldClockTest, TheMinutesReduceThePenaltyAndTheUndergroundSeesIt)
{
    // The first 30 minutes leave 70 of the 100. The next 90 are more than what is left, so the
    // penalty ends at 0 and does not wrap.
    clock->penaltyMinutes = 100;
    Now(2009, 3, 14, 12, 30, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_EQ(clock->penaltyMinutes, 70u);
    // The observer reports this hook under a second name while a penalty remains after the
    // reduction, which is how the test sees what the underground was told.
    EXPECT_EQ(CallValue("UndergroundRecord_AdvanceMinutes (penalty)"), 30);
    EXPECT_TRUE(FieldSystem_HasClockPenalty(&fieldSystem));
    sCalls.clear();
    Now(2009, 3, 14, 14, 0, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    EXPECT_EQ(clock->penaltyMinutes, 0u);
    // The penalty is asked after its reduction.
    EXPECT_EQ(CallValue("UndergroundRecord_AdvanceMinutes"), 90);
    EXPECT_FALSE(FieldSystem_HasClockPenalty(&fieldSystem));
}

TEST_F(FieldClockTest, DailyVariablesBadgesAndTheMapsThatSkipHooks)
{
    u16 *countdown = FieldSystem_GetVarPointer(&fieldSystem, VAR_DAILY_COUNTDOWN);
    ASSERT_NE(countdown, nullptr);
    *countdown = 5;
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    SignatureBlock *block = SaveData_GetSignatureBlock(save);
    // Two days take 20 from a badge's value and stop at 0: 140 becomes 120, 25 becomes 5 and 1
    // becomes 0. The 250 raises an assert and becomes 0. Badge 7 is not owned, so its 140 stays as
    // it is.
    const u32 values[SIGNATURE_BADGE_COUNT] = { 140, 25, 1, 199, 0, 250, 140, 140 };
    for (u32 badge = 0; badge < SIGNATURE_BADGE_COUNT; ++badge) {
        SignatureBlock_SetBadgeValue(block, badge, values[badge]);
        if (badge != 7) {
            TrainerInfo_SetBadge(info, badge);
        }
    }
    location.mapId = 457;
    // Created only after the badge values are set, so the count covers what the update itself
    // reports.
    test::AssertCounter asserts;
    // Called directly with a number of days, so neither the running clock nor the stored time
    // plays a part in this test.
    FieldSystem_ApplyElapsedDays(&fieldSystem, 2);
    EXPECT_EQ(asserts.count(), 1); // badge 5's 250
    const u32 worn[SIGNATURE_BADGE_COUNT] = { 120, 5, 0, 179, 0, 0, 120, 140 };
    for (u32 badge = 0; badge < SIGNATURE_BADGE_COUNT; ++badge) {
        EXPECT_EQ(SignatureBlock_GetBadgeValue(block, badge), worn[badge]) << badge;
    }
    EXPECT_EQ(*countdown, 3);
    const u16 number = FieldSystem_GetVarValue(&fieldSystem, VAR_DAILY_NUMBER);
    EXPECT_GE(number, 2);
    EXPECT_LE(number, 99);
    EXPECT_EQ(CallCount("SystemVars_DailyUpdate"), 0);
    sCalls.clear();
    location.mapId = 464;
    // The countdown stands at 3 and nine days pass, so it must stop at 0.
    FieldSystem_ApplyElapsedDays(&fieldSystem, 9);
    EXPECT_EQ(*countdown, 0);
    EXPECT_EQ(CallCount("SystemVars_DailyUpdate"), 0);
    sCalls.clear();
    location.mapId = 1;
    FieldSystem_ApplyElapsedDays(&fieldSystem, 1000);
    EXPECT_EQ(CallCount("SystemVars_DailyUpdate"), 1);
    EXPECT_EQ(CallValue("UndergroundRecord_AdvanceDays"), 99); // at most 99 days
    // The limit of 99 belongs to the underground alone; the trainer groups still get all 1,000
    // days.
    EXPECT_EQ(CallValue("TrainerGroups_AdvanceDays"), 1000);
    for (u16 flag = kDailyFlag; flag <= kLastDailyFlag; flag += 37) {
        EXPECT_FALSE(FieldSystem_CheckFlag(&fieldSystem, flag)) << flag;
    }
}

TEST_F(FieldClockTest, ANewDayBringsHiddenItemsBackButNotOnTheMapThePlayerStandsOn)
{
    // The found flags of the four map rows (items 52-55 on maps 291-293)
    // and of the six others (58, 59, 219-222).
    const u16 rows[] = { 52, 53, 54, 55 };
    const u16 others[] = { 58, 59, 219, 220, 221, 222 };
    // A set flag means the item was found. Each round sets them all again, because an item brought
    // back on an earlier day would otherwise still count as back.
    auto setAll = [&] {
        for (u16 index : rows) {
            FieldSystem_SetFlag(&fieldSystem, static_cast<u16>(HIDDEN_ITEM_FLAG_FIRST + index));
        }
        for (u16 index : others) {
            FieldSystem_SetFlag(&fieldSystem, static_cast<u16>(HIDDEN_ITEM_FLAG_FIRST + index));
        }
    };
    // Counts the clear flags, that is, the items that are back on the ground.
    auto cleared = [&](const u16 *indexes, u32 count) {
        u32 n = 0;
        for (u32 i = 0; i < count; ++i) {
            n += FieldSystem_CheckFlag(&fieldSystem, static_cast<u16>(HIDDEN_ITEM_FLAG_FIRST + indexes[i])) ? 0 : 1;
        }
        return n;
    };
    // Which items return is drawn, so a single day may bring none of the four back. They are
    // summed over 20 days, while the six others must give at least one on each day.
    u32 rowsBack = 0;
    for (int day = 0; day < 20; ++day) {
        setAll();
        FieldSystem_ApplyElapsedDays(&fieldSystem, 1);
        rowsBack += cleared(rows, 4);
        EXPECT_GE(cleared(others, 6), 1u) << day;
    }
    EXPECT_GT(rowsBack, 0u) << "the map rows' items came back on some days";
    // Standing on map 293 keeps its two items; map 256 keeps the six others.
    location.mapId = 293;
    for (int day = 0; day < 20; ++day) {
        setAll();
        FieldSystem_ApplyElapsedDays(&fieldSystem, 1);
        // The last two rows, items 54 and 55, are the ones on map 293. Twenty days without a
        // return show a rule and not a lucky draw.
        EXPECT_EQ(cleared(rows + 2, 2), 0u) << day;
    }
    location.mapId = 256;
    for (int day = 0; day < 20; ++day) {
        setAll();
        FieldSystem_ApplyElapsedDays(&fieldSystem, 1);
        EXPECT_EQ(cleared(others, 6), 0u) << day;
    }
}

TEST_F(FieldClockTest, AStoredDateThatIsNoDateCountsAsAClockSetBack)
{
    clock->date.month = 13;
    Now(2009, 3, 14, 18, 0, 0);
    FieldSystem_UpdateClock(&fieldSystem);
    // The day number still matches today, so no day hooks are due either; only the date and time
    // are replaced with the current ones.
    EXPECT_EQ(CallCount("Party_AdvanceMinutes"), 0);
    EXPECT_EQ(StoredDate().month, 3);
    EXPECT_EQ(StoredTime().hour, 18);
    // A stored day number from far ahead is brought back without hooks.
    clock->dayNumber = 0xFFFFFFF0;
    // The day number has to be compared as unsigned. Read as signed, 0xFFFFFFF0 would be -16 and
    // look like a long gap forward.
    FieldSystem_UpdateClock(&fieldSystem);
    // The list was not cleared between the two updates, so this covers both of them.
    EXPECT_TRUE(sCalls.empty());
    EXPECT_EQ(clock->dayNumber, StoredDayNumber(2009, 3, 14));
}

TEST_F(FieldClockTest, TheQueriesReadTheSaveClock)
{
    // The values go straight into the save and the running clock is left alone, so the queries can
    // pass only by reading the save.
    clock->date = { 9, 7, 21, 2 };
    clock->time = { 18, 45, 3 };
    EXPECT_EQ(FieldSystem_GetMonth(&fieldSystem), 7);
    EXPECT_EQ(FieldSystem_GetDay(&fieldSystem), 21);
    EXPECT_EQ(FieldSystem_GetWeekday(&fieldSystem), 2);
    EXPECT_EQ(FieldSystem_GetHour(&fieldSystem), 18);
    EXPECT_EQ(FieldSystem_GetMinute(&fieldSystem), 45);
    EXPECT_EQ(FieldSystem_GetTimeOfDay(&fieldSystem), TIME_OF_DAY_EVENING);
    clock->time.hour = 2;
    EXPECT_EQ(FieldSystem_GetTimeOfDay(&fieldSystem), TIME_OF_DAY_LATE_NIGHT);

    // The start is kept as a count of seconds, so it is built from a date and time and has to come
    // back as the same parts; year 3 is 2003.
    RtcDate start { 3, 1, 1, 0 };
    RtcTime at { 6, 30, 15 };
    clock->seconds = static_cast<u64>(RTC_DateTimeToSeconds(&start, &at));
    RtcDate date {};
    RtcTime time {};
    FieldSystem_GetGameStartDateTime(&fieldSystem, &date, &time);
    EXPECT_EQ(date.year, 3);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(time.minute, 30);
    EXPECT_EQ(time.second, 15);
    // No clear yet: the first second of 2000.
    clock->secondValue = 0;
    FieldSystem_GetGameClearDateTime(&fieldSystem, &date, &time);
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(date.day, 1);
    // Storing the clear takes the running clock and not the saved date, which still says July
    // 2009. The year comes back as 11, counted from 2000.
    Now(2011, 5, 6, 7, 8, 9);
    FieldSystem_StoreFirstClearTime(&fieldSystem);
    FieldSystem_GetGameClearDateTime(&fieldSystem, &date, &time);
    EXPECT_EQ(date.year, 11);
    EXPECT_EQ(date.month, 5);
    EXPECT_EQ(date.day, 6);
    EXPECT_EQ(time.hour, 7);
    EXPECT_EQ(time.second, 9);
}

} // namespace
