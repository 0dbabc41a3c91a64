// The watch device on a new game's field, headless and without archive 12
// (the watch draws nothing and still runs): the device opens when the
// watch is owned, counts steps, switches applets behind the shutter when a
// side button is tapped, and ends when the map closes. Traces are read
// frame by frame from the device record.
#include "game/data/world/watch_save_data.h"
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_watch.h"
#include "game/field_events/tasks/field_task.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/files/archive.h"
#include "game/system/frame/fatal_error_hooks.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/watch_archive.h"
#include "reg/reg_memory.h"

#include <cstring>
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/graphics/bg/bg_config.h"
#include "game/sound/sound.h"
#include "game/system/frame/clock.h"
#include "support/host_clock.h"
#include "support/script_builder.h"
#include "support/watch_field.h"
#include "game/scripts/engine/script_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

s32 WaitForever(FieldTask *)
{
    return 0;
}

class WatchDeviceTest : public testing::Test {
protected:
    void Open(std::function<void(WatchSaveData *)> prepare = {})
    {
        test::ResetDisplayHardware();
        if (archive_) {
            test::WriteWatchArchive(without_);
        }
        test::StartPxiChannel(); // the touch panel
        walk_.prepare = [prepare](SaveData *save) {
            WatchSaveData *watch = SaveData_GetWatchSaveData(save);
            WatchSaveData_SetObtained(watch);
            if (prepare) {
                prepare(watch);
            }
        };
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        for (int i = 0; i < 30 && Device() != nullptr && Device()->state != WATCH_DEVICE_RUN; ++i) {
            walk_.Frame();
        }
        ASSERT_NE(Device(), nullptr);
        ASSERT_EQ(Device()->state, WATCH_DEVICE_RUN);
        // No V-blank fills the automatic samples here: the frame reads the pen itself.
        TouchScreen_StopSampling();
    }
    void TearDown() override { walk_.Close(); }

    WatchDevice *Device() { return FieldSystem_GetWatchDevice(walk_.field); }
    WatchSaveData *Watch() { return SaveData_GetWatchSaveData(walk_.save); }

    void Touch(u16 x, u16 y, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            test::SetTouch(x, y, 1);
            walk_.Frame();
        }
    }
    void Lift(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            test::SetTouch(0, 0, 0);
            walk_.Frame();
        }
    }
    // Frames until the device runs its next applet and the switch is over.
    int SettleSwitch(int limit = 120)
    {
        int frames = 0;
        while (Device() != nullptr && (Device()->switching != 0 || Device()->state != WATCH_DEVICE_RUN)
            && frames < limit) {
            Lift();
            ++frames;
        }
        return frames;
    }

    bool archive_ = false;
    std::set<u32> without_;
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(WatchDeviceTest, TheOwnedWatchOpensOnTheSavedAppletAndEndsWithTheMap)
{
    Open();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
    EXPECT_EQ(Device()->appletPhase, WATCH_APPLET_RUNNING);
    EXPECT_TRUE(Heap_Exists(WATCH_DEVICE_HEAP));
    walk_.Close();
    EXPECT_FALSE(Heap_Exists(WATCH_DEVICE_HEAP));
    EXPECT_FALSE(Heap_Exists(WATCH_APPLET_HEAP));
}

TEST_F(WatchDeviceTest, ATapClosesTheShutterInFiveFramesAndOpensTheNextApplet)
{
    Open([](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 3);
        WatchSaveData_RegisterApplet(watch, 11);
    });
    Touch(240, 128, 2);
    Lift();
    ASSERT_EQ(Device()->switching, 1);
    ASSERT_EQ(Device()->step, 1);
    int closing = 0;
    while (Device()->step == 1 && closing < 20) {
        Lift();
        ++closing;
    }
    // The shutter's first frame ran with the tap, four more close it and the
    // device sees it closed in the next.
    EXPECT_EQ(closing, 5);
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 3);
    EXPECT_EQ(WatchSaveData_GetCurrentApplet(Watch()), 3u);
    // The upper button goes back.
    Touch(240, 60, 2);
    Lift();
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
}

TEST_F(WatchDeviceTest, ASecondTapDuringTheShutterShowsTheNumberAndMovesOneFurther)
{
    Open([](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 3);
        WatchSaveData_RegisterApplet(watch, 11);
    });
    Touch(240, 128, 2);
    Lift();
    Touch(240, 128, 2);
    Lift();
    int frames = 0;
    while (Device()->step != 4 && frames < 20) {
        Lift();
        ++frames;
    }
    ASSERT_EQ(Device()->step, 4) << "the number shows";
    Touch(240, 128, 2);
    Lift();
    EXPECT_EQ(Device()->switchTarget, 11u);
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 11);
}

TEST_F(WatchDeviceTest, HoldingTheUpperButtonSwitchesOnceAfterSevenFrames)
{
    Open([](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 3);
        WatchSaveData_RegisterApplet(watch, 11);
    });
    Touch(240, 60, 7);
    EXPECT_EQ(Device()->switching, 0);
    Touch(240, 60, 1);
    EXPECT_EQ(Device()->switching, 1) << "the hold mark switches";
    Touch(240, 60, 60);
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 11);
    Lift();
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 11) << "once only, the release adds nothing";
}

TEST_F(WatchDeviceTest, APressDuringAFieldTaskIsDisabledAndNeverSwitches)
{
    Open([](WatchSaveData *watch) { WatchSaveData_RegisterApplet(watch, 3); });
    ASSERT_NE(FieldTask_Start(walk_.field, WaitForever, nullptr), nullptr);
    Touch(240, 128, 2);
    EXPECT_EQ(Device()->lastPressedImage, 9);
    EXPECT_EQ(WatchDevice_IsTouchHeld(Device()), 0u);
    walk_.field->task = nullptr;
    Lift(10);
    EXPECT_EQ(Device()->switching, 0);
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
}

TEST_F(WatchDeviceTest, WithOneAppletATapReopensTheSameApplet)
{
    Open();
    Touch(240, 128, 2);
    Lift();
    EXPECT_EQ(Device()->switching, 1);
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
    EXPECT_EQ(Device()->appletPhase, WATCH_APPLET_RUNNING);
}

TEST_F(WatchDeviceTest, StepsCountOnlyWhileCountingIsOnAndWrapAfter99999)
{
    Open();
    WatchDevice_Notify(Device(), WATCH_EVENT_STEP);
    EXPECT_EQ(WatchSaveData_GetStepCount(Watch()), 0u) << "counting is off without applet 3";
    WatchSaveData_RegisterApplet(Watch(), 3);
    WatchDevice_Notify(Device(), WATCH_EVENT_STEP);
    EXPECT_EQ(WatchSaveData_GetStepCount(Watch()), 1u);
    EXPECT_EQ(WatchDevice_GetStepTick(Device()), 1u);
    walk_.Frame();
    EXPECT_EQ(WatchDevice_GetStepTick(Device()), 0u) << "the pulse lasts one frame";
    WatchSaveData_SetStepCount(Watch(), 99999);
    FieldSystem_NotifyWatch(walk_.field, WATCH_EVENT_STEP, 1);
    EXPECT_EQ(WatchSaveData_GetStepCount(Watch()), 0u);
}

TEST_F(WatchDeviceTest, ACloseWhileTheAppletInitialisesWaitsAndEndsIt)
{
    Open([](WatchSaveData *watch) { WatchSaveData_RegisterApplet(watch, 3); });
    Touch(240, 128, 2);
    Lift();
    int frames = 0;
    while (Device()->appletPhase != WATCH_APPLET_INITIALISING && frames < 40) {
        Lift();
        ++frames;
    }
    ASSERT_EQ(Device()->appletPhase, WATCH_APPLET_INITIALISING);
    WatchDevice_RequestClose(Device());
    walk_.Frame();
    EXPECT_EQ(Device()->step, 1) << "waits for the applet to run";
    for (int i = 0; i < 30 && Device() != nullptr; ++i) {
        walk_.Frame();
    }
    EXPECT_EQ(Device(), nullptr);
    EXPECT_FALSE(Heap_Exists(WATCH_APPLET_HEAP));
}

// Hostile save block: an applet id beyond the registry, a count above 25 and
// registered bytes other than 0 and 1.
TEST_F(WatchDeviceTest, ASavedAppletBeyondTheRegistryRunsApplet0)
{
    Open([](WatchSaveData *watch) {
        watch->shownApplet = 200;
        watch->appletCount = 40;
        watch->registered[3] = 7;
    });
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
    EXPECT_EQ(Watch()->shownApplet, 200) << "the save is left as it was";
    Touch(240, 128, 2);
    Lift();
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 3);
}

// An applet whose init fails (heap 8 full) leaves a blank face; the device
// still switches and closes.
TEST_F(WatchDeviceTest, AnAppletThatCannotStartLeavesABlankFace)
{
    Open([](WatchSaveData *watch) { WatchSaveData_RegisterApplet(watch, 3); });
    // Heap 8 is kept full, also of what the old applet gives back.
    std::vector<void *> taken;
    auto fill = [&] {
        for (u32 size : { 256u, 16u, 4u }) {
            while (void *block = Heap_AllocFromHead(WATCH_APPLET_HEAP, size)) {
                taken.push_back(block);
            }
        }
    };
    fill();
    Touch(240, 128, 2);
    Lift();
    int frames = 0;
    while ((Device()->switching != 0 || Device()->state != WATCH_DEVICE_RUN) && frames < 120) {
        fill();
        Lift();
        ++frames;
    }
    EXPECT_LT(frames, 120);
    EXPECT_EQ(Device()->appletPhase, WATCH_APPLET_NONE);
    EXPECT_EQ(Device()->state, WATCH_DEVICE_RUN);
    for (void *block : taken) {
        Heap_Free(block);
    }
    Touch(240, 128, 2);
    Lift();
    SettleSwitch();
    EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
    EXPECT_EQ(Device()->appletPhase, WATCH_APPLET_RUNNING);
}

TEST_F(WatchDeviceTest, TheTallyKeepsItsCountAcrossACloseButNotASwitch)
{
    Open([](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 10);
        watch->shownApplet = 10;
    });
    ASSERT_EQ(WatchDevice_GetRunningApplet(Device()), 10);
    for (int tap = 0; tap < 2; ++tap) {
        Touch(114, 128, 2);
        Lift(2);
    }
    walk_.Close();
    u32 count = 0;
    EXPECT_EQ(ScratchBuffer_Load(10, &count, sizeof count), 1u);
    EXPECT_EQ(count, 2u);
}

// Hostile archive 12: members missing (zero bytes) or cut short. The
// device still opens, switches through all its applets and closes.
TEST_F(WatchDeviceTest, MissingOrShortArchiveMembersLoadNothingAndTheWatchGoesOn)
{
    archive_ = true;
    without_ = { 0, 3, 13, 14, 23, 25, 27, 28, 44, 45, 49, 51 };
    Open([](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 3);
        WatchSaveData_RegisterApplet(watch, 10);
        WatchSaveData_RegisterApplet(watch, 11);
    });
    for (s32 applet : { 3, 10, 11, 0 }) {
        Touch(240, 128, 2);
        Lift();
        EXPECT_LT(SettleSwitch(), 120);
        EXPECT_EQ(WatchDevice_GetRunningApplet(Device()), applet);
    }
    // A second tap in the shutter shows the number, whose sprites are missing.
    Touch(240, 128, 2);
    Lift();
    Touch(240, 128, 2);
    Lift();
    EXPECT_LT(SettleSwitch(), 200);
    walk_.Close();
    EXPECT_FALSE(Heap_Exists(WATCH_DEVICE_HEAP));
}

// TV topic 6 takes the running applet; without a device the saved one, and
// a saved id beyond the registry gives 0.
TEST_F(WatchDeviceTest, TheTvTopicTakesTheRunningApplet)
{
    Open([](WatchSaveData *watch) { WatchSaveData_RegisterApplet(watch, 3); });
    Touch(240, 128, 2);
    Lift();
    SettleSwitch();
    EXPECT_EQ(tv::WatchApplet(walk_.save), 3u);
    Watch()->shownApplet = 11;
    EXPECT_EQ(tv::WatchApplet(walk_.save), 3u) << "the device's applet, not the saved one";
    walk_.Close();
    EXPECT_EQ(tv::WatchApplet(walk_.save), 11u);
    Watch()->shownApplet = 200;
    EXPECT_EQ(tv::WatchApplet(walk_.save), 0u);
}

} // namespace

// Without the watch the map shows the empty frame. A frame member whose
// packed header claims more than the frame's heap must be left unloaded:
// during a link the failed allocation would show the fatal screen and the
// reopened map would never finish its start.
int sFatalScreens;

TEST_F(WatchDeviceTest, AnEmptyFrameMemberTooLargeForItsHeapLoadsNothingDuringALink)
{
    test::ResetDisplayHardware();
    ASSERT_TRUE(walk_.Start());
    // After the field's tree, which writes its own files.
    std::vector<std::vector<u8>> members = test::WatchArchiveMembers();
    members[10] = { 0x10, 0xFF, 0xFF, 0x50, 0x00, 0x00, 0x00, 0x00 };
    test::WriteDataFile(Archive_GetPath(WATCH_ARCHIVE), test::BuildArchive(members));
    sFatalScreens = 0;
    static const FatalErrorHooks kLinked = { [] { return true; }, [] { ++sFatalScreens; } };
    FatalError_SetHooks(&kLinked);
    EXPECT_LT(walk_.RunUntilOpen(60), 60);
    FatalError_SetHooks(nullptr);
    EXPECT_EQ(sFatalScreens, 0);
    EXPECT_EQ(Device(), nullptr);
    EXPECT_TRUE(FieldSystem_IsMapActive(walk_.field));
    EXPECT_TRUE(Heap_Exists(WATCH_APPLET_HEAP));
    walk_.Close();
    EXPECT_FALSE(Heap_Exists(WATCH_APPLET_HEAP));
}

// Without its tiles the frame loads neither its map nor its colours, which
// would fill the lower screen with one flat colour.
TEST_F(WatchDeviceTest, AFrameWithoutItsTilesLeavesTheLowerScreensColoursAlone)
{
    test::ResetDisplayHardware();
    ASSERT_TRUE(walk_.Start());
    std::vector<std::vector<u8>> members = test::WatchArchiveMembers();
    members[10].clear();
    test::WriteDataFile(Archive_GetPath(WATCH_ARCHIVE), test::BuildArchive(members));
    std::memset(PaletteImage + SUB_BG_PALETTE_OFFSET, 0, 32);
    EXPECT_LT(walk_.RunUntilOpen(60), 60);
    EXPECT_TRUE(Heap_Exists(WATCH_APPLET_HEAP)) << "the empty frame's heap";
    EXPECT_TRUE(test::AllZero(PaletteImage + SUB_BG_PALETTE_OFFSET, 32));
    walk_.Close();
}

namespace {

// The layer-6 rows of the digital clock's four digits, as a snapshot.
std::vector<u16> ClockDigits(WatchDevice *device)
{
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(device), WATCH_APPLET_LAYER));
    std::vector<u16> digits;
    if (map == nullptr) {
        return digits;
    }
    for (u32 row = 7; row < 16; ++row) {
        for (u32 column : { 3u, 8u, 15u, 20u }) {
            for (u32 x = 0; x < 4; ++x) {
                digits.push_back(map[row * 32 + column + x]);
            }
        }
    }
    return digits;
}

// One digit's 4 x 9 block out of a snapshot.
std::vector<u16> Digit(const std::vector<u16> &digits, u32 place)
{
    std::vector<u16> block;
    for (u32 row = 0; row < 9; ++row) {
        for (u32 x = 0; x < 4; ++x) {
            block.push_back(digits[row * 16 + place * 4 + x]);
        }
    }
    return block;
}

// Hour and minute change in the same clock read: the face shows 0:00 in
// one redraw, never 23:00 or 0:59 between.
TEST_F(WatchDeviceTest, TheDigitalClockTurnsFrom2359To000InOneRedraw)
{
    test::HostClock host { "UTC0" };
    host.SetUtc(2026, 12, 31, 23, 59, 30);
    archive_ = true;
    Open();
    ASSERT_EQ(WatchDevice_GetRunningApplet(Device()), 0);
    walk_.Frame();
    const std::vector<u16> before = ClockDigits(Device());
    ASSERT_FALSE(before.empty());
    ASSERT_NE(Digit(before, 0), Digit(before, 1)) << "2 and 3";
    host.SetUtc(2027, 1, 1, 0, 0, 0);
    Clock_Init();
    std::vector<std::vector<u16>> shown { before };
    for (int i = 0; i < 30; ++i) {
        walk_.Frame();
        if (ClockDigits(Device()) != shown.back()) {
            shown.push_back(ClockDigits(Device()));
        }
    }
    ASSERT_EQ(shown.size(), 2u) << "one redraw";
    for (u32 place = 1; place < 4; ++place) {
        EXPECT_EQ(Digit(shown[1], place), Digit(shown[1], 0)) << "all four digits 0, place " << place;
    }
}

// The tally's press sound plays on the press, not the release nor a slide
// off; 9999 and a tap give 0.
TEST_F(WatchDeviceTest, TheTallyPlaysItsSoundOnThePressAndWrapsAfter9999)
{
    const u32 full = 9999;
    Open([&](WatchSaveData *watch) {
        WatchSaveData_RegisterApplet(watch, 10);
        watch->shownApplet = 10;
        ScratchBuffer_Store(10, &full, sizeof full);
    });
    ASSERT_EQ(WatchDevice_GetRunningApplet(Device()), 10);
    Sound_ResetEffectLog();
    Touch(114, 128, 1);
    walk_.Frame();
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 1u) << "on the press";
    Lift(3);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 1u) << "none on the release";
    // A press that slides off the button counts nothing.
    Touch(114, 128, 2);
    Touch(20, 20, 2);
    Lift(2);
    EXPECT_EQ(Sound_CountLoggedEffect(1641), 2u);
    walk_.Close();
    u32 count = 1234;
    ASSERT_EQ(ScratchBuffer_Load(10, &count, sizeof count), 1u);
    EXPECT_EQ(count, 0u);
}

u32 sNotices;
u32 sLastNotice;

void CountNotice(void *userData, u32 event)
{
    ++sNotices;
    sLastNotice = event;
    EXPECT_EQ(userData, &sNotices);
}

// The save notice (event 4) reaches the applet's callback only while the
// applet runs; a new applet starts without one.
TEST_F(WatchDeviceTest, TheSaveNoticeReachesOnlyARunningApplet)
{
    Open([](WatchSaveData *watch) { WatchSaveData_RegisterApplet(watch, 3); });
    sNotices = 0;
    WatchDevice_SetEventCallback(Device(), CountNotice, &sNotices);
    FieldSystem_NotifyWatch(walk_.field, WATCH_EVENT_BEFORE_SAVE, 1);
    EXPECT_EQ(sNotices, 1u);
    EXPECT_EQ(sLastNotice, static_cast<u32>(WATCH_EVENT_BEFORE_SAVE));
    Touch(240, 128, 2);
    Lift();
    int frames = 0;
    u32 sent = 0;
    u32 whileRunning = 0;
    while (Device()->appletPhase != WATCH_APPLET_INITIALISING && frames < 40) {
        // Behind the shutter the old applet runs until it is ended; ending
        // and gone it gets no notice.
        whileRunning += Device()->appletPhase == WATCH_APPLET_RUNNING ? 1 : 0;
        sent++;
        WatchDevice_Notify(Device(), WATCH_EVENT_BEFORE_SAVE);
        Lift();
        ++frames;
    }
    ASSERT_EQ(Device()->appletPhase, WATCH_APPLET_INITIALISING);
    ASSERT_LT(whileRunning, sent) << "the notice was also sent while ending";
    EXPECT_EQ(sNotices, 1u + whileRunning);
    sNotices = 1;
    WatchDevice_SetEventCallback(Device(), CountNotice, &sNotices);
    WatchDevice_Notify(Device(), WATCH_EVENT_BEFORE_SAVE);
    EXPECT_EQ(sNotices, 1u) << "initialising";
    SettleSwitch();
    WatchDevice_Notify(Device(), WATCH_EVENT_BEFORE_SAVE);
    EXPECT_EQ(sNotices, 2u) << "running";
    // The registry's entry of the next applet clears it.
    Touch(240, 128, 2);
    Lift();
    SettleSwitch();
    WatchDevice_Notify(Device(), WATCH_EVENT_BEFORE_SAVE);
    EXPECT_EQ(sNotices, 2u);
}

// A stylus held on the face reaches the step control as the touch-held
// value: the standing player takes the running look.
TEST_F(WatchDeviceTest, AHeldFaceGivesTheStandingPlayerTheRunningLook)
{
    Open();
    const MapObject *player = PlayerAvatar_GetMapObject(walk_.Avatar());
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(PlayerGraphics_IsRunning(player->graphicsId));
    Touch(100, 100, 8);
    EXPECT_EQ(WatchDevice_IsTouchHeld(Device()), 1u);
    EXPECT_TRUE(PlayerGraphics_IsRunning(player->graphicsId));
    Lift(2);
    EXPECT_EQ(WatchDevice_IsTouchHeld(Device()), 0u);
}

// Flag 2428 (commands 613 and 614) is read when the map starts: set, the
// owned watch gives way to the empty frame.
TEST_F(WatchDeviceTest, Flag2428AtMapStartShowsTheEmptyFrameInsteadOfTheWatch)
{
    archive_ = true;
    test::ResetDisplayHardware();
    test::WriteWatchArchive();
    test::StartPxiChannel();
    walk_.prepare = [](SaveData *save) {
        WatchSaveData_SetObtained(SaveData_GetWatchSaveData(save));
        VarsFlags_SetFlag(SaveData_GetVarsFlags(save), 2428);
    };
    ASSERT_TRUE(walk_.Start());
    ASSERT_LT(walk_.RunUntilOpen(60), 60);
    EXPECT_EQ(Device(), nullptr);
    EXPECT_TRUE(Heap_Exists(WATCH_APPLET_HEAP)) << "the empty frame's heap";
    EXPECT_FALSE(Heap_Exists(WATCH_DEVICE_HEAP));
    walk_.Close();
    walk_.prepare = [](SaveData *save) { WatchSaveData_SetObtained(SaveData_GetWatchSaveData(save)); };
    ASSERT_TRUE(walk_.Start());
    ASSERT_LT(walk_.RunUntilOpen(60), 60);
    EXPECT_NE(Device(), nullptr);
    EXPECT_TRUE(Heap_Exists(WATCH_DEVICE_HEAP));
}

// Commands 613 and 614 set and clear flag 2428 from a script; the map's
// next start reads it: the empty frame while it is set, the watch again
// once it is clear.
TEST(WatchFlagCommands, SixThirteenHidesTheWatchAtTheNextMapStartAndSixFourteenBringsItBack)
{
    test::WatchField field;
    test::ScriptBuilder scripts;
    scripts.Script().Op(test::ScriptOp::SetFlag2428).Op(test::ScriptOp::End);
    scripts.Script().Op(test::ScriptOp::ClearFlag2428).Op(test::ScriptOp::End);
    test::PlaceMember(field.tree.scripts, 0, scripts.Build());
    ASSERT_TRUE(field.Open());
    auto run = [&](u16 script) {
        ScriptManager_Start(field.walk.field, script, nullptr);
        for (int i = 0; i < 30 && FieldSystem_HasTask(field.walk.field); ++i) {
            field.Lift();
        }
        return !FieldSystem_HasTask(field.walk.field);
    };
    ASSERT_TRUE(run(1));
    EXPECT_TRUE(VarsFlags_CheckFlag(SaveData_GetVarsFlags(field.walk.save), 2428));
    EXPECT_NE(field.Device(), nullptr) << "read at the map's start only";
    EXPECT_FALSE(field.Reopen()) << "no device";
    EXPECT_EQ(field.Device(), nullptr);
    EXPECT_TRUE(Heap_Exists(WATCH_APPLET_HEAP)) << "the empty frame's heap";
    EXPECT_FALSE(Heap_Exists(WATCH_DEVICE_HEAP));
    ASSERT_TRUE(run(2));
    EXPECT_TRUE(field.Reopen());
    EXPECT_NE(field.Device(), nullptr);
    field.walk.Close();
}

} // namespace
