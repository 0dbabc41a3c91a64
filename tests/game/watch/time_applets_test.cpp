// The watch's time applets on a new game's field, headless, each reached
// through the device's registry (the saved current applet or a switch):
// the stopwatch against a hand-moved tick counter, the colour picker by
// touches on its swatch row.
#include "game/party_screens/scratch_buffer.h"
#include "game/sound/sound.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"
#include "reg/reg_memory.h"
#include "game/system/frame/clock.h"
#include "game/watch/calendar/calendar_applet.h"
#include "support/fake_ticks.h"
#include "support/host_clock.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The numbers also set the order of switching, whatever the order of registering: the last test in
// this file meets them as 16, 20, 21, 23, 24.
constexpr u32 kStopwatch = 23;
constexpr u32 kColourPicker = 21;
constexpr u32 kAlarm = 24;
constexpr u32 kCountdown = 20;
constexpr u32 kCalendar = 16;

class StopwatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The stopwatch's record can outlast its map, so the buffer is emptied first; otherwise a
        // test could open with a time left by the one before.
        ScratchBuffer_Clear();
        ASSERT_TRUE(field_.Open([](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kStopwatch);
            // A second applet, so that SwitchNext has somewhere to go and can later come round to
            // the stopwatch again.
            WatchSaveData_RegisterApplet(watch, 3);
            watch->shownApplet = kStopwatch;
        }));
        // A failed assertion here keeps the test's body from running against some other applet.
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    }
    void TearDown() override { field_.walk.Close(); }

    // "hh:mm:ss.cc" as the eight digit sprites show it.
    std::string Shown()
    {
        const std::vector<u32> d = field_.SpriteRow(40);
        // While an applet is being set up or has gone, the row may not hold eight digits. The text
        // then makes the comparison fail with a readable reason, and nothing is read past the end.
        if (d.size() != 8) {
            return "no digits";
        }
        std::string text;
        for (u32 i = 0; i < 8; ++i) {
            text += static_cast<char>('0' + d[i]);
            // Separators follow the digits at 1, 3 and 5: 0, 1, 0, 1, 0, 1, 0, 0 becomes
            // "01:01:01.00".
            if (i == 1 || i == 3) {
                text += ':';
            } else if (i == 5) {
                text += '.';
            }
        }
        return text;
    }
    // The button picture on layer 6 (tile (9, 9) is picture x 5 + 2).
    s32 Picture()
    {
        const auto *map = static_cast<const u16 *>(
            Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), WATCH_APPLET_LAYER));
        // The mask keeps the tile number and drops the flip and palette bits. Tile 32 gives (32 -
        // 2) / 5 = 6, the picture of the reset; -1 means the layer has no tilemap.
        return map != nullptr ? (static_cast<s32>(map[9 * 32 + 9] & 0x3FF) - 2) / 5 : -1;
    }
    // Pen down on the button for the press and then frames more.
    void Hold(int framesAfterPress)
    {
        // The first frame is the press itself, so Hold(74) keeps the pen down for 75 frames in
        // all.
        field_.Touch(112, 112, 1 + framesAfterPress);
        field_.Lift();
    }
    void Tap() { Hold(1); }
    bool Runs()
    {
        const std::string before = Shown();
        // Asking costs time: a running watch is 1.23 s further on after each call, so call this
        // only where the exact time no longer matters. The odd amount changes both the seconds and
        // the hundredths.
        ticks_.AdvanceMilliseconds(1230);
        field_.Frame();
        return Shown() != before;
    }

    // Declared before the field, so the counter is already the test's own when the field is built
    // and is still there when the field goes.
    test::FakeTicks ticks_;
    test::WatchField field_;
};

// A hold up to the reset mark starts a stopped watch on release and leaves
// a running one stopped.
TEST_F(StopwatchTest, AShortHoldStartsAStoppedWatchAndLeavesARunningOneStopped)
{
    struct Case {
        bool running;
        int hold;
        bool runsAfter;
    };
    // 74 frames after the press is the longest hold still short of the reset at 75.
    for (const Case c : { Case { false, 1, true }, Case { false, 15, true }, Case { false, 74, true },
             Case { true, 1, false }, Case { true, 15, false }, Case { true, 74, false } }) {
        SCOPED_TRACE(std::to_string(c.running) + " held " + std::to_string(c.hold));
        // The cases share one watch, so each first brings it from the state the last one left to
        // the state it wants.
        if (Runs() != c.running) {
            Tap();
        }
        ASSERT_EQ(Runs(), c.running);
        Hold(c.hold);
        // Two more frames without the pen, so the release has been dealt with before the watch is
        // asked.
        field_.Lift(2);
        EXPECT_EQ(Runs(), c.runsAfter);
    }
}

// 1.5 s run before the pen comes down. The 2 s with the pen on the button and the 5 s after it has
// slid away must not be added, and sliding off must not start the watch again.
TEST_F(StopwatchTest, APressStopsTheTimeAtThePressEvenWhenTheStylusSlidesOff)
{
    EXPECT_EQ(Shown(), "00:00:00.00");
    Tap();
    ticks_.AdvanceMilliseconds(1500);
    field_.Touch(112, 112, 1);
    ticks_.AdvanceSeconds(2);
    field_.Touch(10, 100, 3);
    field_.Lift(2);
    ticks_.AdvanceSeconds(5);
    field_.Frame();
    EXPECT_EQ(Shown(), "00:00:01.50");
    EXPECT_EQ(Picture(), 0);
}

// 2 s run, 10 s stopped and 1 s run make 3 s: the pause is left out and the start goes on from the
// old time.
TEST_F(StopwatchTest, StopWaitAndStartGoesOnFromTheStoppedTime)
{
    Tap();
    ticks_.AdvanceSeconds(2);
    Tap();
    ticks_.AdvanceSeconds(10);
    field_.Frame();
    EXPECT_EQ(Shown(), "00:00:02.00");
    Tap();
    ticks_.AdvanceSeconds(1);
    field_.Frame();
    EXPECT_EQ(Shown(), "00:00:03.00");
}

TEST_F(StopwatchTest, TwentyFourHoursOfRunningShowNoughtHours)
{
    Tap();
    // 90061 s are 25:01:01, shown as 01:01:01. Another 22 hours make 47:01:01, shown as 23:01:01,
    // and one more makes 48:01:01, shown as 00:01:01, so the hours are taken modulo 24 beyond the
    // first day too.
    ticks_.AdvanceSeconds(24 * 3600 + 3600 + 61);
    field_.Frame();
    EXPECT_EQ(Shown(), "01:01:01.00");
    ticks_.AdvanceSeconds(22 * 3600);
    field_.Frame();
    EXPECT_EQ(Shown(), "23:01:01.00");
    ticks_.AdvanceSeconds(3600);
    field_.Frame();
    EXPECT_EQ(Shown(), "00:01:01.00") << "48 hours";
}

// 75 frames held: 90 frames of pulsing pictures, 60 of blinking, then
// 00:00:00.00 with picture 6 for 81 frames, then picture 0; the stylus may
// do what it likes meanwhile.
TEST_F(StopwatchTest, ALongHoldResetsAfterPulsingAndBlinking)
{
    Tap();
    ticks_.AdvanceSeconds(3);
    Tap();
    ASSERT_EQ(Shown(), "00:00:03.00");
    // One frame for the press and 75 held, the shortest hold that starts the reset.
    field_.Touch(112, 112, 76);
    // The state at the end of the hold is sample 0, taken before the next frame, so that the 90
    // pulsing frames are counted from their first.
    std::vector<s32> pictures { Picture() };
    std::vector<std::string> shown { Shown() };
    field_.Lift();
    // 90 + 60 + 81 = 231 frames belong to the reset, so 240 more samples also catch the return to
    // picture 0.
    for (int i = 0; i < 240; ++i) {
        pictures.push_back(Picture());
        shown.push_back(Shown());
        field_.Lift();
    }
    size_t at = 0;
    while (at < pictures.size() && pictures[at] >= 2 && pictures[at] <= 4) {
        ++at;
    }
    EXPECT_EQ(at, 90u) << "pulsing";
    const size_t blinkFrom = at;
    // Picture 6 is shown both in the blinking and after the reset, so the time has to tell the two
    // apart.
    while (at < pictures.size() && (pictures[at] == 5 || pictures[at] == 6) && shown[at] != "00:00:00.00") {
        ++at;
    }
    EXPECT_EQ(at - blinkFrom, 60u) << "blinking";
    EXPECT_EQ(shown[blinkFrom], "00:00:03.00");
    const size_t resetFrom = at;
    while (at < pictures.size() && pictures[at] == 6) {
        ++at;
    }
    EXPECT_EQ(at - resetFrom, 81u) << "picture 6 with the time reset";
    EXPECT_EQ(shown[resetFrom], "00:00:00.00");
    // If the phases ran longer than the samples, the next line would read past the end; this stops
    // the test first.
    ASSERT_LT(at, pictures.size());
    EXPECT_EQ(pictures[at], 0);
    EXPECT_FALSE(Runs());
}

TEST_F(StopwatchTest, QuittingDuringTheResetEndsWithoutFinishingIt)
{
    Tap();
    ticks_.AdvanceSeconds(4);
    Tap();
    // 99 frames after the press is well past the mark at 75 but still within the 90 frames of
    // pulsing, so the field closes in mid-reset. The time kept is then still 4 s, and the watch
    // stays stopped.
    field_.Touch(112, 112, 100);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(Shown(), "00:00:04.00");
    EXPECT_FALSE(Runs());
}

// The record outlasts a close of the map; a switch to another applet
// empties it.
TEST_F(StopwatchTest, ARunningWatchReopensRunningWithTheTimeBetween)
{
    Tap();
    ticks_.AdvanceSeconds(2);
    // The function runs between the closing and the opening, so the 100 s pass while no applet is
    // there to count them. With the 2 s before, that is 102 s, or 00:01:42.00.
    ASSERT_TRUE(field_.Reopen([this] { ticks_.AdvanceSeconds(100); }));
    field_.Frame();
    EXPECT_EQ(Shown(), "00:01:42.00");
    EXPECT_TRUE(Runs());
    ASSERT_TRUE(field_.SwitchNext());
    ASSERT_NE(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    // Bounded, so that a registry that never comes round to the stopwatch fails at the assertion
    // below and doesn't loop for ever.
    for (int i = 0; i < 4 && WatchDevice_GetRunningApplet(field_.Device()) != static_cast<s32>(kStopwatch); ++i) {
        ASSERT_TRUE(field_.SwitchNext());
    }
    ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    EXPECT_EQ(Shown(), "00:00:00.00");
    EXPECT_FALSE(Runs());
}

class ColourPickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(field_.Open([](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kColourPicker);
            WatchSaveData_RegisterApplet(watch, kStopwatch);
            watch->shownApplet = kColourPicker;
            // Starts on a theme from the middle, so that a touch on either end of the row shows as
            // a change.
            WatchSaveData_SetColor(watch, 3);
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kColourPicker));
    }
    void TearDown() override { field_.walk.Close(); }

    // Read from the save, so the tests see that a choice is stored at once and not only drawn.
    u32 Theme() { return WatchSaveData_GetColor(field_.Watch()); }
    void Tap(u16 x, u16 y)
    {
        field_.Touch(x, y, 1);
        field_.Lift(2);
    }

    test::WatchField field_;
};

TEST_F(ColourPickerTest, OnlyTouchesOnTheSwatchRowChooseATheme)
{
    struct Case {
        u16 x;
        u16 y;
        u32 theme;
    };
    // The cases run on one applet, so a touch outside the row expects the theme before it: 3 at
    // first, 7 at the end. Swatches are 16 wide from x 48, so 100 gives 3. The eighth ends at 175,
    // yet 183 still chooses 7; 184 is outside. The rows 136 to 159 count, 135 and 160 don't.
    const Case cases[] = {
        { 47, 140, 3 }, { 184, 140, 3 }, { 60, 135, 3 }, { 48, 136, 0 }, { 175, 159, 7 }, { 100, 140, 3 },
        { 183, 159, 7 }, { 120, 160, 7 },
    };
    for (const Case &c : cases) {
        Tap(c.x, c.y);
        EXPECT_EQ(Theme(), c.theme) << c.x << "," << c.y;
    }
}

TEST_F(ColourPickerTest, SlidingAlongTheRowChangesAtEverySwatchWithOneSoundEach)
{
    // Begins on the last swatch, so the slide's first touch at x 50 is a change too and belongs to
    // the five sounds.
    Tap(180, 150);
    ASSERT_EQ(Theme(), 7u);
    Sound_ResetEffectLog();
    std::vector<u32> themes;
    // The pen isn't lifted between the steps, so this is one slide. The theme changes on reaching
    // x 64, 80, 96 and 112.
    for (u16 x = 50; x <= 120; ++x) {
        field_.Touch(x, 148, 1);
        if (themes.empty() || themes.back() != Theme()) {
            themes.push_back(Theme());
        }
    }
    EXPECT_EQ(themes, (std::vector<u32> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 5u);
    // Held on the current swatch: silent.
    field_.Touch(120, 148, 30);
    field_.Lift();
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 5u);
}

// The theme chosen is the palette every applet set up later loads.
TEST_F(ColourPickerTest, LaterAppletsDrawWithTheChosenTheme)
{
    // Four dots into swatch 5: x is 132, and (132 - 48) / 16 gives 5.
    Tap(48 + 5 * 16 + 4, 150);
    ASSERT_EQ(Theme(), 5u);
    // Copied, because the next applet's setup writes over this part of the palette image.
    std::vector<u8> chosen(PaletteImage + SUB_BG_PALETTE_OFFSET, PaletteImage + SUB_BG_PALETTE_OFFSET + 32);
    ASSERT_TRUE(field_.SwitchNext());
    ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    EXPECT_EQ(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
    // And a theme other than 3's palette.
    WatchSaveData_SetColor(field_.Watch(), 3);
    // Setting the colour changes the save alone; the palette is loaded when an applet is set up,
    // so the field has to open again.
    ASSERT_TRUE(field_.Reopen());
    // Guards the two equal comparisons above: if all themes had the same colours, those would
    // prove nothing.
    EXPECT_NE(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
}

class AlarmTest : public testing::Test {
protected:
    // The clock at the time, the alarm as stored (on, hour, minute).
    void Open(int hour, int minute, u32 on, u32 alarmHour, u32 alarmMinute)
    {
        // 20 s into the minute, so the clock is well away from a change of minute while the test
        // runs.
        host_.SetUtc(2026, 12, 31, hour, minute, 20);
        ASSERT_TRUE(field_.Open([=](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kAlarm);
            watch->shownApplet = kAlarm;
            // Packed by hand, so that hours and minutes out of range can be stored as well: bit 0
            // is the switch, bits 1 to 5 the hour, bits 6 to 11 the minute. On at 10:42 is 1 + 20
            // + 2688 = 2709.
            watch->alarm = static_cast<u16>((on & 1) | (alarmHour & 0x1F) << 1 | (alarmMinute & 0x3F) << 6);
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kAlarm));
        Sound_ResetEffectLog();
    }
    void TearDown() override { field_.walk.Close(); }

    void SetClock(int hour, int minute)
    {
        host_.SetUtc(2026, 12, 31, hour, minute, 0);
        // Has the game's clock read the host's new time here, so the frames that follow already
        // work with it.
        Clock_Init();
    }
    std::string Shown()
    {
        const std::vector<u32> d = field_.SpriteRow(144);
        // An ordinary result in this fixture: the four digits vanish in every other look while the
        // alarm rings.
        if (d.size() != 4) {
            return "hidden";
        }
        return std::to_string(d[0]) + std::to_string(d[1]) + ":" + std::to_string(d[2]) + std::to_string(d[3]);
    }
    // The two ring marks' sequences (1 ringing).
    std::vector<u32> Marks() { return field_.SpriteRow(48, false); }
    void Tap(u16 x, u16 y)
    {
        field_.Touch(x, y, 1);
        field_.Lift(3);
    }
    void SwitchOn() { Tap(192, 88); }
    void SwitchOff() { Tap(192, 120); }

    // The zone is fixed to UTC so that the hour set is the hour shown, whatever the machine's own
    // zone. It comes before the field, whose opening reads the time.
    test::HostClock host_ { "UTC0" };
    test::WatchField field_;
};

TEST_F(AlarmTest, TheArrowsWrapTheAlarmTimeAndRepeatWhileHeld)
{
    Open(12, 0, 0, 23, 59);
    EXPECT_EQ(Shown(), "23:59");
    Tap(72, 120);
    EXPECT_EQ(Shown(), "00:59") << "hour up";
    Tap(72, 168);
    EXPECT_EQ(Shown(), "23:59") << "hour down";
    Tap(120, 120);
    // The minute goes from 59 to 00 and the hour stays 23: neither arrow carries into the other.
    EXPECT_EQ(Shown(), "23:00") << "minute up";
    // Held: the press and then a step every 4 frames.
    field_.Touch(120, 168, 1 + 12);
    field_.Lift(2);
    // The press is one step and the 12 frames held are three more, so 00 goes down by four to 56.
    EXPECT_EQ(Shown(), "23:56");
    // Still the 23:59 it was opened with, switch off, although the face has moved on.
    EXPECT_EQ(field_.Watch()->alarm, (23u << 1 | 59u << 6)) << "only the switch stores";
    SwitchOn();
    u32 hour = 0;
    u32 minute = 0;
    WatchSaveData_GetAlarmTime(field_.Watch(), &hour, &minute);
    EXPECT_EQ(WatchSaveData_IsAlarmOn(field_.Watch()), 1u);
    EXPECT_EQ(hour, 23u);
    EXPECT_EQ(minute, 56u);
    // The stored alarm is 23:56, but with the switch on the face turns to the time of day.
    EXPECT_EQ(Shown(), "12:00") << "on, the clock's time";
}

TEST_F(AlarmTest, OnAtTheAlarmMinuteRingsAtOnceAndOffStopsIt)
{
    Open(10, 42, 0, 10, 42);
    EXPECT_EQ(Marks(), (std::vector<u32> { 0, 0 }));
    // Cries are counted in total, so the tests compare against a count taken just before.
    const u32 criesBefore = Sound_CountCryRequests();
    SwitchOn();
    EXPECT_EQ(Marks(), (std::vector<u32> { 1, 1 })) << "ringing";
    EXPECT_GT(Sound_CountCryRequests(), criesBefore);
    // The digits blink every 15 frames.
    std::vector<std::string> blinks;
    // 40 frames see two changes at one every 15; a third would need 45. Equal looks in a row are
    // kept once.
    for (int i = 0; i < 40; ++i) {
        field_.Lift();
        if (blinks.empty() || blinks.back() != Shown()) {
            blinks.push_back(Shown());
        }
    }
    EXPECT_EQ(blinks, (std::vector<std::string> { "10:42", "hidden", "10:42" }));
    SwitchOff();
    const u32 criesAfterOff = Sound_CountCryRequests();
    // Long enough for a ring still going on to be heard again.
    field_.Lift(40);
    EXPECT_EQ(Sound_CountCryRequests(), criesAfterOff) << "no more cries";
    EXPECT_EQ(Marks(), (std::vector<u32> { 0, 0 }));
    EXPECT_EQ(Shown(), "10:42");
    // The arrows are shown only while the time can be set, so their return means the switch is off
    // on screen as well as in the save.
    EXPECT_EQ(field_.SpriteRow(120).size(), 2u) << "the arrows are back";
    EXPECT_EQ(WatchSaveData_IsAlarmOn(field_.Watch()), 0u);
}

TEST_F(AlarmTest, TheActiveSwitchPressedAgainPlaysTheRefusal)
{
    Open(9, 0, 0, 7, 30);
    // The alarm was stored as off, so this press changes nothing and is refused. Switching on is a
    // real change and adds no refusal; pressing on a second time does.
    SwitchOff();
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 1u);
    SwitchOn();
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 1u);
    SwitchOn();
    EXPECT_EQ(Sound_CountLoggedEffect(1646), 2u);
}

TEST_F(AlarmTest, TheRingEndsByItselfAtTheNextMinute)
{
    // Stored as on, so the ring starts from the opening alone, without a touch on the switch.
    Open(10, 42, 1, 10, 42);
    EXPECT_EQ(Marks(), (std::vector<u32> { 1, 1 })) << "opened in the alarm minute: ringing";
    // Lets the ring get under way before the log is emptied, so that the one sound counted below
    // belongs to its end.
    field_.Lift(20);
    Sound_ResetEffectLog();
    SetClock(10, 43);
    field_.Lift(3);
    EXPECT_EQ(Marks(), (std::vector<u32> { 0, 0 }));
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    EXPECT_EQ(Shown(), "10:43");
    EXPECT_EQ(WatchSaveData_IsAlarmOn(field_.Watch()), 1u) << "still on";
}

// The stored hour (5 bits) and minute (6 bits) may hold 24-31 and 60-63:
// the face takes them modulo 24 and 60 and the arrows go on from there; the
// save is left as it was until the switch is used.
TEST_F(AlarmTest, AStoredTimeOutOfRangeIsTakenModulo)
{
    struct Case {
        u32 hour;
        u32 minute;
        const char *shown;
        const char *afterHourUp;
    };
    // 31 is 7 modulo 24 and 63 is 3 modulo 60, so the first case reads 07:03. In the last case the
    // hour is in range and still wraps from 23 to 00.
    for (const Case c : { Case { 31, 63, "07:03", "08:03" }, Case { 24, 60, "00:00", "01:00" },
             Case { 23, 62, "23:02", "00:02" } }) {
        SCOPED_TRACE(c.shown);
        Open(12, 0, 0, c.hour, c.minute);
        const u16 stored = field_.Watch()->alarm;
        EXPECT_EQ(Shown(), c.shown);
        Tap(72, 120);
        EXPECT_EQ(Shown(), c.afterHourUp);
        EXPECT_EQ(field_.Watch()->alarm, stored);
        // Every case opens the field anew, so it has to be closed first. TearDown closes it once
        // more after the last case, so Close must bear a second call.
        field_.walk.Close();
    }
}

class CountdownTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A countdown outlasts its map, so one left by an earlier test must not be found when this
        // field opens.
        ScratchBuffer_Clear();
        ASSERT_TRUE(field_.Open([](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kCountdown);
            watch->shownApplet = kCountdown;
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kCountdown));
        Sound_ResetEffectLog();
    }
    void TearDown() override { field_.walk.Close(); }

    std::string Shown()
    {
        const std::vector<u32> d = field_.SpriteRow(112);
        if (d.size() != 4) {
            return "no digits";
        }
        return std::to_string(d[0]) + std::to_string(d[1]) + ":" + std::to_string(d[2]) + std::to_string(d[3]);
    }
    void Tap(u16 x, u16 y)
    {
        field_.Touch(x, y, 1);
        field_.Lift(2);
    }
    void Start() { Tap(48, 160); }
    void Stop() { Tap(112, 160); }
    void Reset() { Tap(176, 160); }
    // The row of four arrows above the digits is shown only while the time can be set; a running,
    // paused or rung countdown hides it.
    bool Editing() { return field_.SpriteRow(88).size() == 4; }
    // The start button's sequence: 5 up, 6 down (disabled).
    u32 StartLook() { return field_.SpriteRow(160, false).at(0); }
    void SetNinetySeconds()
    {
        // One tap on the minutes and three on the tens of seconds: 01:30.
        Tap(96, 88);
        for (int i = 0; i < 3; ++i) {
            Tap(128, 88);
        }
        // A failed assertion in a helper returns from the helper alone; the test goes on and fails
        // at its own checks.
        ASSERT_EQ(Shown(), "01:30");
    }

    test::FakeTicks ticks_;
    test::WatchField field_;
};

// With nothing to count, the start button makes its sound but nothing begins: the arrows stay, the
// button stays up and 5 s change nothing.
TEST_F(CountdownTest, StartAtNoughtPlaysTheSoundAndStaysInEdit)
{
    Start();
    EXPECT_EQ(Sound_CountLoggedEffect(1635), 1u);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(StartLook(), 5u);
    ticks_.AdvanceSeconds(5);
    field_.Lift(2);
    EXPECT_EQ(Shown(), "00:00");
}

TEST_F(CountdownTest, NinetySecondsCountOnWholeSecondsAndRingAtTheEnd)
{
    SetNinetySeconds();
    Start();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(StartLook(), 6u) << "start disabled while counting";
    std::vector<std::string> shown { Shown() };
    // 180 steps of half a second are the whole 90 s. Stepping by halves shows that the display
    // changes at whole seconds only: 90 changes and the first look make 91 entries.
    for (int half = 0; half < 180; ++half) {
        ticks_.AdvanceMilliseconds(500);
        field_.Frame();
        if (shown.back() != Shown()) {
            shown.push_back(Shown());
        }
    }
    ASSERT_EQ(shown.size(), 91u) << "one change a second";
    EXPECT_EQ(shown[1], "01:29");
    // Entry n is the look after n seconds, so entry 60 is 90 - 60 = 30 s.
    EXPECT_EQ(shown[60], "00:30");
    EXPECT_EQ(shown.back(), "00:00");
    EXPECT_EQ(StartLook(), 6u);
    Sound_ResetEffectLog();
    // 32 frames at one sound every 8 give the four expected.
    field_.Lift(32);
    EXPECT_EQ(Sound_CountLoggedEffect(1655), 4u) << "every 8 frames";
}

TEST_F(CountdownTest, APauseResumesWhereItStopped)
{
    SetNinetySeconds();
    Start();
    ticks_.AdvanceSeconds(20);
    field_.Frame();
    Stop();
    EXPECT_EQ(Shown(), "01:10");
    // These 10 s fall in the pause. After 20 s counted 01:10 is left, and 5 s more after the start
    // make 01:05, not 00:55.
    ticks_.AdvanceSeconds(10);
    field_.Lift(2);
    EXPECT_EQ(Shown(), "01:10");
    Start();
    ticks_.AdvanceSeconds(5);
    field_.Frame();
    EXPECT_EQ(Shown(), "01:05");
}

TEST_F(CountdownTest, TheArrowsWrapEachDigitAndRepeatWhileHeld)
{
    // Each tap adds ten seconds. The digit runs from 0 to 5, so the sixth tap goes back to 0 and
    // leaves the minutes alone.
    for (int i = 0; i < 5; ++i) {
        Tap(128, 88);
    }
    EXPECT_EQ(Shown(), "00:50");
    Tap(128, 88);
    EXPECT_EQ(Shown(), "00:00") << "second tens 5 up";
    // The tens of minutes run to 9, unlike the tens of seconds, so down from 0 gives 90 minutes.
    Tap(80, 136);
    EXPECT_EQ(Shown(), "90:00") << "minute tens 0 down";
    // The press steps once and the 8 frames held twice more, at one step every 4 frames.
    field_.Touch(144, 88, 1 + 8);
    field_.Lift(2);
    EXPECT_EQ(Shown(), "90:03") << "the press and two repeats";
}

TEST_F(CountdownTest, AfterTheRingStartRingsAgainAndResetGoesBackToEdit)
{
    Tap(144, 88);
    Start();
    // One second was set, so after two the countdown is over and ringing.
    ticks_.AdvanceSeconds(2);
    field_.Lift(2);
    ASSERT_EQ(Shown(), "00:00");
    Stop();
    Sound_ResetEffectLog();
    field_.Lift(24);
    EXPECT_EQ(Sound_CountLoggedEffect(1655), 0u) << "rung: silent";
    Start();
    field_.Lift(24);
    // At least two and not an exact number, since how the 24 frames fall against the 8-frame beat
    // depends on when the start was taken.
    EXPECT_GE(Sound_CountLoggedEffect(1655), 2u) << "ringing again";
    EXPECT_EQ(Shown(), "00:00");
    Stop();
    // Reset is pressed after the stop, since the ring has to be ended first here; the arrows and
    // the raised start button then come back.
    Reset();
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_EQ(StartLook(), 5u);
}

TEST_F(CountdownTest, TimeRunOutWhileClosedOpensRinging)
{
    Tap(144, 88);
    Tap(144, 88);
    Tap(128, 88);
    ASSERT_EQ(Shown(), "00:12");
    Start();
    // 5 s of the 12 pass while the field is closed, so 7 are left when it opens.
    ASSERT_TRUE(field_.Reopen([this] { ticks_.AdvanceSeconds(5); }));
    field_.Frame();
    EXPECT_EQ(Shown(), "00:07") << "the time in between counted";
    // 100 s are far more than the 7 left. The time stops at nought and doesn't wrap, and the
    // applet opens ringing without having been there at the end.
    ASSERT_TRUE(field_.Reopen([this] { ticks_.AdvanceSeconds(100); }));
    EXPECT_EQ(Shown(), "00:00");
    Sound_ResetEffectLog();
    field_.Lift(16);
    EXPECT_EQ(Sound_CountLoggedEffect(1655), 2u) << "opened ringing";
    EXPECT_EQ(StartLook(), 6u);
}

class CalendarTest : public testing::Test {
protected:
    void Open(int year, int month, int day, const std::function<void(WatchSaveData *)> &marks = {})
    {
        // Noon, so the date is far from changing on either side.
        host_.SetUtc(year, month, day, 12, 0, 0);
        ASSERT_TRUE(field_.Open([&](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kCalendar);
            watch->shownApplet = kCalendar;
            // The default is an empty function, and calling one would throw, so tests without
            // marks skip this.
            if (marks) {
                marks(watch);
            }
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kCalendar));
    }
    void TearDown() override { field_.walk.Close(); }

    u16 Tile(u32 layer, u32 x, u32 y)
    {
        const auto *map
            = static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), layer));
        // 0xFFFF can't be mistaken for a tile, since the mask leaves at most 0x3FF.
        return map != nullptr ? static_cast<u16>(map[y * 32 + x] & 0x3FF) : 0xFFFF;
    }
    // The two glyph tiles (tens, ones: upper halves) of a cell, 130 for none.
    std::pair<u16, u16> Number(u32 cell) { return { Tile(6, 3 * (cell % 7) + 4, 3 * (cell / 7) + 5), Tile(6, 3 * (cell % 7) + 5, 3 * (cell / 7) + 5) }; }
    // The marks lie on layer 7, under the numbers' places on layer 6. Cells are 3 tiles apart:
    // cell 8 is column 1, row 1, so tile (7, 8). 143 is a marked cell, 131 an unmarked one.
    u16 Mark(u32 cell) { return Tile(7, 3 * (cell % 7) + 4, 3 * (cell / 7) + 5); }
    void TapCell(u32 cell)
    {
        // A cell is 24 dots each way, the 3 tiles of the map: cell 8 is touched at (64, 72).
        field_.Touch(static_cast<u16>(40 + 24 * (cell % 7)), static_cast<u16>(48 + 24 * (cell / 7)), 1);
        field_.Lift(2);
    }
    // The last cell holding a day number.
    u32 LastDayCell()
    {
        u32 last = 0;
        for (u32 cell = 0; cell < CALENDAR_CELLS; ++cell) {
            // The ones place is tested because days 1 to 9 leave the tens blank.
            if (Number(cell).second != 130) {
                last = cell;
            }
        }
        return last;
    }

    test::HostClock host_ { "UTC0" };
    test::WatchField field_;
};

// August 2026 has 31 days and starts on a Saturday (weekday 6).
TEST_F(CalendarTest, AMonthStartingOnWeekdaySixFillsCellsSixTo36)
{
    // Day d stands in cell 6 + d - 1, so day 2 begins the second row and day 31 is in cell 36.
    // Column 0 takes its digits from tile 120 on, the other columns from 96 on.
    Open(2026, 8, 14);
    EXPECT_EQ(Number(5), (std::pair<u16, u16> { 130, 130 }));
    EXPECT_EQ(Number(6), (std::pair<u16, u16> { 130, 96 + 1 })) << "day 1: one glyph";
    EXPECT_EQ(Number(7), (std::pair<u16, u16> { 130, 120 + 2 })) << "day 2 in column 0";
    EXPECT_EQ(Number(15), (std::pair<u16, u16> { 96 + 1, 96 + 0 })) << "day 10: two glyphs";
    EXPECT_EQ(Number(35), (std::pair<u16, u16> { 120 + 3, 120 + 0 })) << "day 30 in column 0";
    EXPECT_EQ(Number(36), (std::pair<u16, u16> { 96 + 3, 96 + 1 })) << "day 31 in the last cell";
    EXPECT_EQ(Tile(6, 12, 2), 52) << "August's label";
    EXPECT_EQ(Tile(6, 12, 3), 64);
}

TEST_F(CalendarTest, FebruaryHasItsLeapDay)
{
    struct Case {
        int year;
        u32 lastCell;
    };
    // 2024-02-01 a Thursday, 29 days; 2025-02-01 a Saturday, 28; 2000-02-01 a
    // Tuesday, 29.
    for (const Case c : { Case { 2024, 4 + 28 }, Case { 2025, 6 + 27 }, Case { 2000, 2 + 28 } }) {
        SCOPED_TRACE(c.year);
        Open(c.year, 2, 10);
        // The last cell is the first day's weekday plus the days less one: for 2024 that is 4 + 29
        // - 1 = 32.
        EXPECT_EQ(LastDayCell(), c.lastCell);
        field_.walk.Close();
    }
    // The year counts from 2000, so 100 is 2100, a century without a leap day, while 0 is 2000,
    // which has one because 400 divides it.
    EXPECT_EQ(Calendar_DayCount(24, 2), 29u);
    EXPECT_EQ(Calendar_DayCount(100, 2), 28u);
    EXPECT_EQ(Calendar_DayCount(0, 2), 29u);
}

TEST_F(CalendarTest, ATapTogglesTheDaysMarkInTheSave)
{
    // Day 3 is in cell 6 + 2 = 8, so a tap there meets a mark that is already set.
    Open(2026, 8, 14, [](WatchSaveData *watch) { WatchSaveData_MarkCalendarDay(watch, 8, 3); });
    EXPECT_EQ(Mark(8), 143) << "day 3 marked from the save";
    EXPECT_EQ(Mark(9), 131);
    TapCell(8);
    EXPECT_EQ(Mark(8), 131);
    EXPECT_EQ(WatchSaveData_IsCalendarDayMarked(field_.Watch(), 8, 3), 0u);
    TapCell(8);
    EXPECT_EQ(Mark(8), 143);
    EXPECT_EQ(WatchSaveData_IsCalendarDayMarked(field_.Watch(), 8, 3), 1u);
    // The month begins in cell 6, so cell 3 holds no day and its tap is ignored.
    TapCell(3);
    EXPECT_EQ(Mark(3), 131) << "before day 1: nothing";
}

TEST_F(CalendarTest, MarkingADayOfAnotherMonthForgetsTheOldMarks)
{
    Open(2026, 9, 14, [](WatchSaveData *watch) {
        WatchSaveData_MarkCalendarDay(watch, 8, 3);
        WatchSaveData_MarkCalendarDay(watch, 8, 20);
    });
    // September 2026 starts on a Tuesday.
    EXPECT_EQ(Mark(2 + 2), 131) << "August's marks are not September's";
    // Day 1 is in cell 2, so cell 6 is day 5.
    TapCell(2 + 4);
    EXPECT_EQ(field_.Watch()->calendarMonth, 9);
    // Day n is bit n - 1, so day 5 is bit 4. The exact value shows that August's bits for days 3
    // and 20 are gone and not merely joined.
    EXPECT_EQ(field_.Watch()->calendarMarks, 1u << 4);
}

// A month byte and mark bits from a damaged save: no day shows a mark, and
// the first tap starts the month's marks afresh.
TEST_F(CalendarTest, AHostileMonthByteAndMarkBitsShowNoMarks)
{
    Open(2026, 8, 14, [](WatchSaveData *watch) {
        watch->calendarMonth = 200;
        watch->calendarMarks = 0xFFFFFFFF;
    });
    // From the cell of day 1 on: every bit is set, yet none is drawn, because month 200 isn't the
    // month shown.
    for (u32 cell = 6; cell < CALENDAR_CELLS; ++cell) {
        EXPECT_EQ(Mark(cell), 131) << cell;
    }
    TapCell(6);
    EXPECT_EQ(field_.Watch()->calendarMonth, 8);
    // Day 1 is bit 0, and the other 31 bits are gone with the false month.
    EXPECT_EQ(field_.Watch()->calendarMarks, 1u);
}

// Every member of the time applets' graphics empty: each still opens from
// the registry, takes a tap, and the device switches on and closes.
TEST(TimeAppletsHostile, EmptyArchiveMembersLoadNothingAndTheAppletsGoOn)
{
    std::set<u32> without;
    // Five members from each of these numbers and two more below make 27 left empty.
    for (u32 first : { 18u, 65u, 75u, 90u, 110u }) {
        for (u32 member = first; member < first + 5; ++member) {
            without.insert(member);
        }
    }
    without.insert(2);
    without.insert(3);
    test::FakeTicks ticks;
    test::WatchField field;
    ScratchBuffer_Clear();
    ASSERT_TRUE(field.Open(
        [](WatchSaveData *watch) {
            for (u32 applet : { kStopwatch, kCountdown, kAlarm, kCalendar, kColourPicker }) {
                WatchSaveData_RegisterApplet(watch, applet);
            }
            watch->shownApplet = kCalendar;
        },
        without));
    std::vector<s32> seen;
    // Six turns for five registered applets, because applet 0 is in the round without being
    // registered here.
    for (int i = 0; i < 6; ++i) {
        seen.push_back(WatchDevice_GetRunningApplet(field.Device()));
        // The same two touches for each applet, whatever stands there; (48, 160) is the
        // countdown's start button.
        field.Touch(112, 112, 2);
        field.Touch(48, 160, 1);
        field.Lift(2);
        ticks.AdvanceSeconds(1);
        ASSERT_TRUE(field.SwitchNext()) << "after " << seen.back();
    }
    EXPECT_EQ(seen, (std::vector<s32> { 16, 20, 21, 23, 24, 0 }));
    field.walk.Close();
    // Closing must give back the applet's heap even when its graphics were empty.
    EXPECT_FALSE(Heap_Exists(WATCH_APPLET_HEAP));
}

} // namespace
