// The watch's time applets on a new game's field, headless, each reached
// through the device's registry (the saved current applet or a switch):
// the stopwatch against a hand-moved tick counter, the colour picker by
// touches on its swatch row.
#include "game/party_screens/scratch_buffer.h"
#include "game/sound/sound.h"
#include "game/graphics/bg/bg_config.h"
#include "reg/reg_memory.h"
#include "support/fake_ticks.h"
#include "support/watch_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kStopwatch = 23;
constexpr u32 kColourPicker = 21;

class StopwatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ScratchBuffer_Clear();
        ASSERT_TRUE(field_.Open([](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, kStopwatch);
            WatchSaveData_RegisterApplet(watch, 3);
            watch->shownApplet = kStopwatch;
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    }
    void TearDown() override { field_.walk.Close(); }

    // "hh:mm:ss.cc" as the eight digit sprites show it.
    std::string Shown()
    {
        const std::vector<u32> d = field_.SpriteRow(40);
        if (d.size() != 8) {
            return "no digits";
        }
        std::string text;
        for (u32 i = 0; i < 8; ++i) {
            text += static_cast<char>('0' + d[i]);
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
        return map != nullptr ? (static_cast<s32>(map[9 * 32 + 9] & 0x3FF) - 2) / 5 : -1;
    }
    // Pen down on the button for the press and then frames more.
    void Hold(int framesAfterPress)
    {
        field_.Touch(112, 112, 1 + framesAfterPress);
        field_.Lift();
    }
    void Tap() { Hold(1); }
    bool Runs()
    {
        const std::string before = Shown();
        ticks_.AdvanceMilliseconds(1230);
        field_.Frame();
        return Shown() != before;
    }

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
    for (const Case c : { Case { false, 1, true }, Case { false, 15, true }, Case { false, 74, true },
             Case { true, 1, false }, Case { true, 15, false }, Case { true, 74, false } }) {
        SCOPED_TRACE(std::to_string(c.running) + " held " + std::to_string(c.hold));
        if (Runs() != c.running) {
            Tap();
        }
        ASSERT_EQ(Runs(), c.running);
        Hold(c.hold);
        field_.Lift(2);
        EXPECT_EQ(Runs(), c.runsAfter);
    }
}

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
    field_.Touch(112, 112, 76);
    std::vector<s32> pictures { Picture() };
    std::vector<std::string> shown { Shown() };
    field_.Lift();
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
    ASSERT_LT(at, pictures.size());
    EXPECT_EQ(pictures[at], 0);
    EXPECT_FALSE(Runs());
}

TEST_F(StopwatchTest, QuittingDuringTheResetEndsWithoutFinishingIt)
{
    Tap();
    ticks_.AdvanceSeconds(4);
    Tap();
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
    ASSERT_TRUE(field_.Reopen([this] { ticks_.AdvanceSeconds(100); }));
    field_.Frame();
    EXPECT_EQ(Shown(), "00:01:42.00");
    EXPECT_TRUE(Runs());
    ASSERT_TRUE(field_.SwitchNext());
    ASSERT_NE(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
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
            WatchSaveData_SetColor(watch, 3);
        }));
        ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kColourPicker));
    }
    void TearDown() override { field_.walk.Close(); }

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
    Tap(180, 150);
    ASSERT_EQ(Theme(), 7u);
    Sound_ResetEffectLog();
    std::vector<u32> themes;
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
    Tap(48 + 5 * 16 + 4, 150);
    ASSERT_EQ(Theme(), 5u);
    std::vector<u8> chosen(PaletteImage + SUB_BG_PALETTE_OFFSET, PaletteImage + SUB_BG_PALETTE_OFFSET + 32);
    ASSERT_TRUE(field_.SwitchNext());
    ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kStopwatch));
    EXPECT_EQ(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
    // And a theme other than 3's palette.
    WatchSaveData_SetColor(field_.Watch(), 3);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_NE(std::memcmp(PaletteImage + SUB_BG_PALETTE_OFFSET, chosen.data(), 32), 0);
}

} // namespace
