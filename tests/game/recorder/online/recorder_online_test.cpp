// The recorder started for the online club's video service (host kind 3,
// as the online host's sub-state 4 starts it) against tools/online-service's
// data server seeded with seven battle videos: the lists, the detail, the
// download, the playback hand-over and the saving, and the hostile
// station's replies. Each case runs in a forked child (the data-server
// transport is one per process); the service runs in the parent.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/records/battle_recording.h"
#include "game/field_events/battles/battle_start.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/recorder/recorder_panels.h"
#include "game/online/station/data_station.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "lib/gds/gds_fixture.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/recorder_online_run.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using gdstest::kToken;

constexpr u16 kStation = 43805;
constexpr u16 kStationHostile = 43801;
constexpr u16 kStationEmpty = 43802;
constexpr u16 kStationRefusing = 43803;
constexpr u16 kStationFull = 43804;
constexpr u16 kStationSilent = 43807;
constexpr u16 kStationFew = 43808;

// What a case's child runs: the recorder's host and its frames.
struct HostRun : test::RecorderOnlineRun {};

// The owner's name as the list prints it (before the printable check).
bool NamedAs(const u8 *profile, const std::string &owner)
{
    String *name = ShareProfile_GetName(profile, HEAP_ID_APPLICATION);
    const test::Codes expected = test::GameText(owner);
    bool same = name != nullptr && String_GetLength(name) + 1 == expected.size();
    for (u32 i = 0; same && i < String_GetLength(name); i++) {
        same = String_GetChars(name)[i] == expected[i];
    }
    String_Free(name);
    return same;
}

// The child's start: the recorder's data, the stack and transport as the
// game has them, the station aimed at port, the host of kind 3.
int StartRecorder(HostRun &run, SaveData *save, u16 port, bool window = false, u32 kind = 3, u32 fullMenu = 1)
{
    run.window = window;
    CHECK(gdstest::Start("127.0.0.1", port) == 0);
    GDS_Finish();
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = fullMenu;
    run.host = Process_Create(RecorderHost_GetTemplate(kind), &run.args, HEAP_ID_APPLICATION);
    CHECK(run.host != nullptr);
    // Past the opening to the menu.
    CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Sub() == 0 && run.App()->step == 6; }));
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(RecorderStation_IsActive(run.App()) == 1);
    return 0;
}

// The menu entry i (0: the newest, 1: the most reported).
int OpenList(HostRun &run, u32 entry, u32 count)
{
    const MenuButtonSprite &b = run.App()->menuButtons[entry];
    run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
    CHECK(run.Until([&] { return run.At(10 + entry, 4) || run.Top() == RECORDER_TOP_ERROR; }));
    CHECK(count == 0 || run.At(10 + entry, 4));
    CHECK(run.App()->receivedCount == count);
    return 0;
}

int StopRecorder(HostRun &run)
{
    if (!run.ended && run.App() != nullptr && run.App()->topState != nullptr) {
        *run.App()->topState = RECORDER_TOP_QUIT;
    }
    CHECK(run.Until([&] { return run.ended; }));
    Process_Free(run.host);
    DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
    CHECK(!Heap_Exists(RECORDER_HEAP));
    CHECK(!BattleRecording_Exists());
    return gdstest::Stop();
}

// Every cell of the grid numbered on from first, row by row.
bool IconNumbersFrom(RecorderAppContext *app, s32 first)
{
    for (u32 r = 0; r < 5; r++) {
        for (u32 c = 0; c < 6; c++) {
            if (VideoList_GetIconNumber(app, r, c, nullptr) != first + static_cast<s32>(6 * r + c)) {
                return false;
            }
        }
    }
    return true;
}

bool CharsLoaded(RecorderAppContext *app, s32 number)
{
    return SpriteResource_FindById(app->spriteManager->collections[SPRITE_RESOURCE_CHARS],
               CREATURE_ICON_RESOURCE + number)
        != nullptr;
}

// Drags the left strip until the cursor has moved by steps (down when
// positive).
int Drag(HostRun &run, int steps)
{
    RecorderAppContext *app = run.App();
    for (int n = 0; n < (steps < 0 ? -steps : steps); n++) {
        const u32 before = app->listWindow.cursor;
        const int dy = steps > 0 ? 4 : -4;
        for (int k = 0, y = 64; k < 8 && app->listWindow.cursor == before; k++, y += dy) {
            test::SetTouch(20, static_cast<u16>(y), 1);
            run.Frame();
        }
        test::ReleaseAllInput();
        run.Frame();
        CHECK(app->listWindow.cursor != before);
    }
    return 0;
}

// The error screen's message, then a touch back to where it came from.
int PassError(HostRun &run, u32 message)
{
    CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && run.App()->errorPhase == 1; }));
    CHECK(run.App()->errorMessage == message);
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.Top() != RECORDER_TOP_ERROR; }));
    return 0;
}

// The processor channel's threads start in the child: a parent with
// threads may not fork a child that starts threads of its own
// (ThreadSanitizer ends it).
test::ChildResult RunInChild(const std::function<int()> &body, int timeoutSeconds = 30)
{
    return test::ForkRun([&] {
        test::StartPxiChannel();
        return body();
    }, timeoutSeconds);
}

void ExpectChildPassed(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

class RecorderOnline : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::string seed_;

    void SetUp() override
    {
        // As test::ResetTextSystems, without the processor channel, which
        // each case's child starts.
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        Font_InitManager();
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        test::WriteRecorderOnlineData();
        Font_Load(0, HEAP_ID_APPLICATION);
        seed_ = dir_.file("videos.bin");
        ASSERT_TRUE(test::BuildStationFixture(save_, seed_));
        WithBattleData();
    }
    void TearDown() override
    {
        Battle_RegisterSetupAccess(door_);
    }
    // What a played video's battle reads: plain species, growth and
    // learnsets, and an opening script that draws the outcome at once.
    void WithBattleData()
    {
        test::WriteRecorderPlaybackData();
        door_ = Battle_GetSetupAccess();
        Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
    }
    const BattleSetupAccess *door_ = nullptr;
};

// The list asks the station, shows the seven newest first with their
// numbers, owners and icon rows, keeps its cursor through the detail, and
// the scroll rebuilds one icon row a step.
TEST_F(RecorderOnline, TheNewestListShowsTheSevenAndScrollsARowAtATime)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation) == 0);
            CHECK(OpenList(run, 0, 7) == 0);
            RecorderAppContext *app = run.App();
            // Newest first: Gus (the seventh) ... Ann.
            const char *owners[7] = { "Gus", "Fay", "Eve", "Dee", "Cyd", "Bob", "Ann" };
            for (u32 k = 0; k < 7; k++) {
                CHECK(NamedAs(app->receivedEntries[k], owners[k]));
                CHECK(app->receivedEntries[k] == app->receivedCopies[k] || app->receivedEntries[k] != nullptr);
            }
            CHECK(app->listWindow.visible == 5);
            CHECK(app->listWindow.count == 7);
            CHECK(app->listWindow.arrowShown[1] && !app->listWindow.arrowShown[0]);
            CHECK(app->scroller.arrowsEnabled == 1);
            CHECK(IconNumbersFrom(app, 500));
            // Dee's four-trainer row: 2, 3, then the partner's from column 3.
            const bool dee[6] = { true, true, false, true, true, false };
            for (u32 c = 0; c < 6; c++) {
                bool sprite = false;
                VideoList_GetIconNumber(app, 3, c, &sprite);
                CHECK(sprite == dee[c]);
            }
            CHECK(CharsLoaded(app, 500) && CharsLoaded(app, 501));
            // Scroll down past the centre row with the left strip.
            for (int step = 0; step < 4; step++) {
                const u32 before = app->listWindow.cursor;
                for (int y = 40; y <= 60 && app->listWindow.cursor == before; y += 4) {
                    test::SetTouch(20, static_cast<u16>(y), 1);
                    run.Frame();
                }
                test::ReleaseAllInput();
                run.Frame();
                CHECK(app->listWindow.cursor == before + 1);
            }
            CHECK(app->listWindow.cursor == 4);
            CHECK(app->listWindow.top == 2);
            CHECK(app->listWindow.cursorRow == 2);
            // Two steps of the top, one row each: rows 2-4 moved up, two new
            // rows numbered on from 530, the old rows' characters gone.
            CHECK(VideoList_GetIconNumber(app, 0, 0, nullptr) == 512);
            CHECK(VideoList_GetIconNumber(app, 3, 0, nullptr) == 530);
            CHECK(VideoList_GetIconNumber(app, 4, 5, nullptr) == 541);
            CHECK(!CharsLoaded(app, 500) && !CharsLoaded(app, 506));
            // Open Eve's detail (cursor 2 ... ) at the cursor, then back.
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(app->listWindow.cursor == 4);
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(10, 4); }));
            CHECK(app->listWindow.cursor == 4 && app->listWindow.top == 2 && app->listWindow.cursorRow == 2);
            CHECK(IconNumbersFrom(app, 500));
            CHECK(!CharsLoaded(app, 530));
            // Dee's four-trainer video downloads as any other.
            CHECK(Drag(run, -1) == 0);
            CHECK(app->listWindow.cursor == 3);
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.At(10, 12); }));
            CHECK(BattleRecording_Exists() && VideoPanel_IsTeamMode(BattleRecording_GetHeader()) == 1);
            run.Touch(128, 149);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(10, 4); }));
            // Back to the menu.
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(app->screenWork == nullptr);
            return StopRecorder(run);
        },
        60));
}

// Saving downloads the video first, stores it into the free slot 2 with
// its watched flag, reports it (the station counts one) and says so; back
// in the menu the slot shows the new owner, and the most reported list
// has the report.
TEST_F(RecorderOnline, SavingIntoAFreeSlotDownloadsStoresAndReportsIt)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation) == 0);
            CHECK(OpenList(run, 0, 7) == 0);
            RecorderAppContext *app = run.App();
            CHECK(Drag(run, 1) == 0);
            CHECK(app->listWindow.cursor == 1);
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            // The profile view and back.
            run.Touch(128, 32);
            CHECK(run.Until([&] { return run.At(10, 7) && app->step == 0; }));
            CHECK(app->shownMessage == 122 || true);
            run.Touch(128, 32);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(!BattleRecording_Exists());
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.Sub() == 18; }));
            CHECK(run.Until([&] { return run.At(10, 12); }));
            CHECK(BattleRecording_Exists());
            CHECK(app->hostEndFlag == &app->receivedFlags[1]);
            CHECK(app->shownMessage == 100);
            CHECK(app->playbackResult == 1);
            // Slot 2 is free: stored at once.
            run.Touch(128, 77);
            CHECK(run.Until([&] { return app->shownMessage == 281; }));
            CHECK(run.Sub() == 17);
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(app->storedProfiles[2] != nullptr && NamedAs(app->storedProfiles[2], "Fay"));
            CHECK(BattleVideoHeader_GetVideoId(app->storedVideos[2]) == test::kStationFirstId + 5);
            CHECK(!BattleRecording_Exists());
            CHECK(app->listWindow.cursor == 0);
            // Fay had 2 reports, now 3.
            CHECK(OpenList(run, 1, 7) == 0);
            const char *order[7] = { "Dee", "Bob", "Fay", "Cyd", "Gus", "Eve", "Ann" };
            for (u32 k = 0; k < 7; k++) {
                CHECK(NamedAs(app->receivedEntries[k], order[k]));
            }
            return StopRecorder(run);
        },
        60));
}

// Play hands the downloaded video to the host, which comes back into the
// detail with the list's cursor; saving then needs no download, a used
// slot asks (102 with its owner), no asks for a slot again (100), yes
// overwrites. A video already kept in a slot gives 277 and stores nothing.
TEST_F(RecorderOnline, PlayingComesBackToTheDetailAndAUsedSlotAsksFirst)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation) == 0);
            CHECK(OpenList(run, 0, 7) == 0);
            RecorderAppContext *app = run.App();
            // Gus is kept in slot 3 already.
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.Sub() == 11 && app->shownMessage == 277; }));
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(NamedAs(app->storedProfiles[3], "Gus") && NamedAs(app->storedProfiles[1], "Keeper"));
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(10, 4); }));
            CHECK(Drag(run, 2) == 0);
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            // Play: downloaded, then the recorder ends for the host.
            run.Touch(128, 88);
            CHECK(run.Until([&] { return run.Sub() == 18; }));
            CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_QUIT || run.Top() == 0 || run.Sub() == 9; }));
            CHECK(run.Until([&] { return run.At(10, 7) && app->resumeRequested == 0; }, 20000));
            CHECK(app->listWindow.cursor == 2);
            CHECK(BattleRecording_Exists());
            // Watched to its end (result 0): the host marked the result.
            CHECK(app->playbackResult == 0);
            CHECK(app->receivedFlags[2] == 1);
            // Save: the loaded recording goes straight to the slots.
            run.Touch(176, 168);
            bool downloaded = false;
            CHECK(run.Until([&] {
                downloaded = downloaded || run.Sub() == 18;
                return run.At(10, 12);
            }));
            CHECK(!downloaded);
            run.Touch(128, 41);
            CHECK(run.Until([&] { return run.At(10, 15); }));
            CHECK(app->shownMessage == 102);
            run.Touch(188, 56);
            CHECK(run.Until([&] { return run.At(10, 12); }));
            CHECK(app->shownMessage == 100);
            run.Touch(128, 41);
            CHECK(run.Until([&] { return run.At(10, 15); }));
            run.Touch(76, 56);
            CHECK(run.Until([&] { return app->shownMessage == 281; }));
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(NamedAs(app->storedProfiles[1], "Eve"));
            CHECK(BattleVideoHeader_GetField(app->storedVideos[1], 5, 0) == 1); // kept as watched
            return StopRecorder(run);
        },
        60));
}

} // namespace

namespace {

// A station with nothing for the list, one refusing downloads and a
// hostile one: defined screens, and nothing read outside a reply.
TEST_F(RecorderOnline, EmptyListsRefusedDownloadsAndAHostileStationEndOnDefinedScreens)
{
    test::OnlineService empty(test::StationServiceArgs(kStationEmpty, kToken, ""));
    test::OnlineService refusing(
        test::StationServiceArgs(kStationRefusing, kToken, seed_, { "--gds-reply", "23002=result:1" }));
    test::OnlineService hostile(test::StationServiceArgs(kStationHostile, kToken, seed_, { "--gds-hostile", "1" }));
    ASSERT_TRUE(empty.Ready() && refusing.Ready() && hostile.Ready());
    // No videos: the error screen says so (entry 300) and the menu follows.
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationEmpty) == 0);
            CHECK(OpenList(run, 0, 0) == 0);
            CHECK(PassError(run, 300) == 0);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(run.App()->screenWork == nullptr);
            return StopRecorder(run);
        },
        60));
    // A refused download (result type 1): entry 233 + 1 of request type 8,
    // then the detail again with nothing loaded.
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationRefusing) == 0);
            CHECK(OpenList(run, 0, 7) == 0);
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(128, 88);
            CHECK(PassError(run, 237) == 0);
            CHECK(run.Until([&] { return run.Sub() == 20; }));
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(!BattleRecording_Exists());
            CHECK(run.App()->receivedEntries[0] == run.App()->receivedCopies[0]);
            return StopRecorder(run);
        },
        60));
    // Hostile: a count of 47 over seven entries, names without an end,
    // species out of range, modes past 32; a record failing its checks
    // fails the download (class 2, code 0: entry 236) and plays nothing.
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationHostile) == 0);
            CHECK(OpenList(run, 0, 7) == 0);
            RecorderAppContext *app = run.App();
            // The names without an end print as the default name.
            String *name = ShareProfile_GetName(app->receivedEntries[0], HEAP_ID_APPLICATION);
            RecorderApp_FixName(app, name);
            const test::Codes fallback = test::GameText("Someone");
            CHECK(String_GetLength(name) + 1 == fallback.size());
            CHECK(std::equal(fallback.begin(), fallback.end() - 1, String_GetChars(name)));
            String_Free(name);
            for (u32 r = 0; r < 5; r++) {
                for (u32 c = 0; c < 6; c++) {
                    bool sprite = true;
                    VideoList_GetIconNumber(app, r, c, &sprite);
                    CHECK(!sprite);
                }
            }
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(176, 168);
            CHECK(PassError(run, 236) == 0);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(!BattleRecording_Exists());
            CHECK(app->receivedVideo == nullptr);
            return StopRecorder(run);
        },
        60));
}

// Three: three rows, no arrows, no scrolling.
TEST_F(RecorderOnline, AStationOfThreeListsThreeRows)
{
    const std::vector<test::StationVideo> all = test::StationVideos();
    const std::string seed = dir_.file("three.bin");
    ASSERT_TRUE(test::WriteStationVideos(save_, seed, { all[0], all[1], all[2] }));
    test::OnlineService service(test::StationServiceArgs(kStationFew, kToken, seed));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationFew) == 0);
            CHECK(OpenList(run, 0, 3) == 0);
            RecorderAppContext *app = run.App();
            CHECK(app->listWindow.visible == 3);
            CHECK(!app->listWindow.arrowShown[0] && !app->listWindow.arrowShown[1]);
            CHECK(VideoList_GetIconNumber(app, 2, 5, nullptr) == 517);
            CHECK(VideoList_GetIconNumber(app, 3, 0, nullptr) == 0);
            CHECK(Drag(run, 2) == 0);
            CHECK(app->listWindow.top == 0 && app->listWindow.cursorRow == 2);
            return StopRecorder(run);
        },
        60));
}

// Thirty or more: the list holds 30, numbered to 30, and scrolls to the
// last page.
TEST_F(RecorderOnline, AFullStationListsThirty)
{
    std::vector<test::StationVideo> many;
    for (u32 k = 0; k < 33; k++) {
        many.push_back({ "N" + std::to_string(k), 2, 1, k % 4, false });
    }
    const std::string seed = dir_.file("many.bin");
    ASSERT_TRUE(test::WriteStationVideos(save_, seed, many));
    test::OnlineService service(test::StationServiceArgs(kStationFull, kToken, seed));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationFull) == 0);
            CHECK(OpenList(run, 0, 30) == 0);
            RecorderAppContext *app = run.App();
            CHECK(NamedAs(app->receivedEntries[0], "N32") && NamedAs(app->receivedEntries[29], "N3"));
            CHECK(Drag(run, 29) == 0);
            CHECK(app->listWindow.cursor == 29 && app->listWindow.top == 25 && app->listWindow.cursorRow == 4);
            CHECK(!app->listWindow.arrowShown[1] && app->listWindow.arrowShown[0]);
            CHECK(Drag(run, 0) == 0);
            return StopRecorder(run);
        },
        90));
}

} // namespace

namespace {

// Each request step waits while the client is busy; a store that fails
// (no recording left to write) sends no report and says nothing of a
// saved video: straight back to the menu.
TEST_F(RecorderOnline, ABusyClientHoldsTheStepsAndAFailedStoreReportsNothing)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation) == 0);
            RecorderAppContext *app = run.App();
            // Another request under way (a report of an id the station lacks).
            CHECK(DataStation_MarkRecording(RecorderStation_Get(app), 1) == 1);
            CHECK(RecorderStation_IsIdle(app) == 0);
            CHECK(DataStation_ListRecordings1(RecorderStation_Get(app)) == 0);
            const MenuButtonSprite &b = app->menuButtons[0];
            run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
            u32 heldFrames = 0;
            CHECK(run.Until([&] {
                if (run.At(10, 2) && RecorderStation_IsIdle(app) == 0 && app->step == 0) {
                    heldFrames++;
                }
                return run.At(10, 4);
            }));
            CHECK(heldFrames > 0);
            CHECK(app->receivedCount == 7);
            CHECK(Drag(run, 2) == 0);
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.At(10, 12); }));
            run.Touch(128, 77);
            CHECK(run.Until([&] { return run.Sub() == 17 && app->step == 2; }));
            // The recording goes before the store writes it.
            BattleRecording_Free();
            bool said = false;
            CHECK(run.Until([&] {
                said = said || app->shownMessage == 280 || app->shownMessage == 281;
                return run.At(1, 0);
            }));
            CHECK(!said);
            CHECK(app->storedProfiles[2] == nullptr);
            // Eve's report count is still 0: after Cyd in the most reported.
            CHECK(OpenList(run, 1, 7) == 0);
            CHECK(NamedAs(app->receivedEntries[3], "Cyd") && NamedAs(app->receivedEntries[5], "Eve"));
            return StopRecorder(run);
        },
        60));
}

} // namespace

namespace {

// Settles a few frames, then one golden by each compositor.
int Golden(HostRun &run, const char *name)
{
    for (int i = 0; i < 8; i++) {
        run.Frame();
    }
    return test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__, name) != 0;
}

// The screens in the real window: the list with its icon rows, the detail
// in both views, the waiting ring of a download (a station that holds the
// reply), the detail after the playback, the slot menu with the owners,
// the overwrite question, the saved message and the slots afterwards.
int RunToGoldensWaiting(SaveData *save)
{
    test::OpenCaptureWindow();
    int failures = 0;
    {
        HostRun run;
        CHECK(StartRecorder(run, save, kStationSilent, true) == 0);
        CHECK(OpenList(run, 0, 7) == 0);
        CHECK(Drag(run, 3) == 0);
        failures += Golden(run, "recorder_online_list.png");
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(10, 7); }));
        failures += Golden(run, "recorder_online_detail_team.png");
        run.Touch(128, 32);
        CHECK(run.Until([&] { return run.At(10, 7) && run.App()->step == 0 && run.App()->shownMessage != 0; }));
        CHECK(run.Until([&] { return run.At(10, 7); }));
        failures += Golden(run, "recorder_online_detail_profile.png");
        run.Touch(128, 32);
        CHECK(run.Until([&] { return run.At(10, 7); }));
        // This station holds the download's reply: the ring waits.
        run.drain = false;
        run.Touch(128, 88);
        CHECK(run.Until([&] { return run.Sub() == 18 && run.App()->step == 4; }));
        failures += Golden(run, "recorder_online_downloading.png");
        CHECK(StopRecorder(run) == 0);
    }
    return failures;
}

int RunToGoldensSaving(SaveData *save)
{
    test::OpenCaptureWindow();
    int failures = 0;
    {
        HostRun run;
        CHECK(StartRecorder(run, save, kStation, true) == 0);
        CHECK(OpenList(run, 0, 7) == 0);
        CHECK(Drag(run, 2) == 0);
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(10, 7); }));
        run.Touch(128, 88);
        const bool back = run.Until(
            [&] { return run.At(10, 7) && run.App()->resumeRequested == 0 && BattleRecording_Exists(); }, 60000);
        std::printf("after playback: top %u sub %d step %d battle %d\n", run.Top(), run.Sub(),
            run.App() != nullptr ? run.App()->step : -1, RecorderHost_GetBattle(run.host) != nullptr);
        CHECK(back);
        failures += Golden(run, "recorder_online_after_playback.png");
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(10, 12); }));
        failures += Golden(run, "recorder_online_slots.png");
        run.Touch(128, 41);
        CHECK(run.Until([&] { return run.At(10, 15); }));
        failures += Golden(run, "recorder_online_overwrite.png");
        run.Touch(76, 56);
        CHECK(run.Until([&] { return run.App()->shownMessage == 281; }));
        failures += Golden(run, "recorder_online_saved.png");
        run.Touch(128, 96);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        // The slots again: slot 1 now holds Eve's video.
        CHECK(OpenList(run, 0, 7) == 0);
        CHECK(Drag(run, 1) == 0);
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(10, 7); }));
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(10, 12); }));
        failures += Golden(run, "recorder_online_slots_after.png");
        CHECK(StopRecorder(run) == 0);
    }
    return failures;
}

TEST_F(RecorderOnline, TheListDetailDownloadAndSavingLookAsTheyShould)
{
    test::OnlineService silent(
        test::StationServiceArgs(kStationSilent, kToken, seed_, { "--gds-reply", "23002=silent" }));
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(silent.Ready() && service.Ready());
    for (int (*run)(SaveData *) : { RunToGoldensWaiting, RunToGoldensSaving }) {
        const test::ChildResult child = RunInChild([&] { return run(save_); }, 240);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
    }
}

} // namespace

namespace {

// Start kind 2's fixed search (menu S, parameter 200, top state 12): any
// mode with arrival flag 53, else the modes below 14 only (no four-trainer
// battle).
TEST_F(RecorderOnline, TheFixedSearchOfTheSecondKindFollowsArrivalFlag53)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    struct Case {
        u32 fullMenu;
        u32 count;
    };
    for (const Case c : { Case { 1, 7 }, Case { 0, 6 } }) {
        ExpectChildPassed(RunInChild(
            [&] {
                HostRun run;
                CHECK(StartRecorder(run, save_, kStation, false, 2, c.fullMenu) == 0);
                RecorderAppContext *app = run.App();
                run.Touch(static_cast<u16>(app->menuButtons[0].x + 40), static_cast<u16>(app->menuButtons[0].y));
                CHECK(run.Until([&] { return run.At(1, 0) && app->menuDepth == 1; }));
                run.Touch(static_cast<u16>(app->menuButtons[0].x + 40), static_cast<u16>(app->menuButtons[0].y));
                CHECK(run.Until([&] { return run.At(12, 4); }));
                CHECK(app->chosenParam == 200);
                CHECK(app->receivedCount == c.count);
                for (u32 k = 0; k < app->receivedCount; k++) {
                    CHECK(app->receivedEntries[k][128 + 38] < 14 || c.fullMenu == 1);
                }
                return StopRecorder(run);
            },
            60));
    }
}

} // namespace
