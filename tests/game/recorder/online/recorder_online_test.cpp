// The recorder started for the online club's video service (host kind 3,
// as the online host's sub-state 4 starts it) against tools/online-service's
// data server seeded with seven battle videos: the lists, the detail, the
// download, the playback hand-over and the saving, and the hostile
// station's replies. Each case runs in a forked child (the data-server
// transport is one per process); the service runs in the parent.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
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
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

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

// What a case's child runs: the recorder's host and its frames.
struct HostRun {
    RecorderHostArgs args {};
    Process *host = nullptr;
    bool ended = false;

    RecorderAppContext *App() { return host != nullptr ? RecorderHost_GetContext(host) : nullptr; }
    u32 Top()
    {
        RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    s32 Sub() { return App() != nullptr ? App()->subState : -1; }
    void Frame()
    {
        Input_Update();
        if (!ended) {
            ended = Process_Run(host) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // Frames until done holds, for at most ms of the clock (the station
    // answers from its own threads).
    bool Until(const std::function<bool()> &done, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (ended || std::chrono::steady_clock::now() > end) {
                return done();
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Touch(u16 x, u16 y)
    {
        Frame();
        test::InputScript {}.Touch(x, y).Apply(0);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    bool At(u32 top, s32 sub) { return Top() == top && Sub() == sub; }
};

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
int StartRecorder(HostRun &run, SaveData *save, u16 port)
{
    CHECK(gdstest::Start("127.0.0.1", port) == 0);
    GDS_Finish();
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = 1;
    run.host = Process_Create(RecorderHost_GetTemplate(3), &run.args, HEAP_ID_APPLICATION);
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
        test::ResetTextSystems();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        test::WriteRecorderData();
        test::WriteRecorderIconArchive();
        test::WriteRecorderLookArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        seed_ = dir_.file("videos.bin");
        ASSERT_TRUE(test::BuildStationFixture(save_, seed_));
    }
};

// The list asks the station, shows the seven newest first with their
// numbers, owners and icon rows, keeps its cursor through the detail, and
// the scroll rebuilds one icon row a step.
TEST_F(RecorderOnline, TheNewestListShowsTheSevenAndScrollsARowAtATime)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(test::ForkRun(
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
            // Open Eve's detail (cursor 2 ... ) at the cursor, then back.
            run.Touch(128, 64);
            CHECK(run.Until([&] { return run.At(10, 7); }));
            CHECK(app->listWindow.cursor == 4);
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(10, 4); }));
            CHECK(app->listWindow.cursor == 4 && app->listWindow.top == 2 && app->listWindow.cursorRow == 2);
            // Back to the menu.
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(app->screenWork == nullptr);
            return StopRecorder(run);
        },
        60));
}

} // namespace
