// Going online from the overworld, the whole way round: on the home map
// person 1's script runs command 758 (activity 3) between closing and
// opening the map; the host's connection screen asks, the player says
// yes, the console (stored setting 1, the emulated radio) connects and
// signs in against tools/online-service (connection test, authentication
// behind the SSL front, the data station seeded with seven videos, ports
// 43860-43863); the recorder of kind 3 lists the seven newest videos;
// on the first visit the player opens Eve's detail in both views, plays
// her video (the station answers the download late, for its waiting
// ring) and saves it over slot 1 (the save holds videos in slots 1
// and 3), and sees the slot page again with Eve as slot 1's owner; the
// player goes back and quits through the recorder's confirmation;
// the connection screen's second run says its disconnect messages and the
// map comes back with the script finished, nothing of the visit left
// (heaps, driver, icon, online service). The same visit is made twice
// from one map: the first leaves nothing in the way of the second, and
// the stored profile id stays. Runs in a forked child.
#include "game/online/host/online_club_host.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/field/process/field_system.h"
#include "game/link/comm_state.h"
#include "game/link/wireless_icon.h"
#include "game/online/station/data_station.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "lib/gds/gds.h"
#include "port/port_game.h"

#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/dns_test_port.h"
#include "support/field_overlay.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/online_connect_data.h"
#include "support/online_service.h"
#include "support/online_user_record_data.h"
#include "support/recorder_data.h"
#include "support/recorder_station_data.h"
#include "support/recorder_walk_scene.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Describe();

constexpr u16 kTestPage = 43860;
constexpr u16 kAuth = 43861;
constexpr u16 kAuthSecure = 43862;
constexpr u16 kStation = 43863;
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr u16 kKind = 3;
constexpr s32 kProfile = 77;
constexpr u16 kResult = 0x4020;
constexpr u16 kDone = 0x4021;
constexpr u32 kQuestion = 0;
constexpr u32 kWaitAccessPoint = 2;
constexpr u32 kDisconnect = 13;

std::vector<u8> PersonScripts()
{
    return test::RecorderWalkScripts(kKind, kResult, kDone);
}

std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files, const std::string &seed)
{
    // The download's reply comes late, so that its waiting ring is there
    // to be seen.
    return test::RecorderWalkServiceArgs(files, kPorts,
        test::StationServiceArgs(kStation, "", seed, { "--gds-reply", "23002=late:3000" }));
}

bool PrepareConsole(const ssltest::ServiceFiles &files)
{
    return test::PrepareRecorderWalkConsole(files, kPorts);
}

struct WalkScene : test::RecorderWalkScene {
    WalkScene() : RecorderWalkScene(kKind) {}

    bool Open()
    {
        // The recorder's data first: it writes the message archive the
        // scene's then holds with every other bank.
        test::WriteRecorderOnlineMenuData();
        std::map<u32, std::vector<u8>> banks = test::RecorderPanelBanks();
        banks.merge(test::TitleMessageBanks());
        banks.merge(test::OnlineConnectBanks());
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteOnlineConnectArchive();
        // Letters and digits that read as themselves.
        test::WriteDemoFontArchive();
        // What the played video's battle reads.
        test::WriteRecorderPlaybackData();
        prepare = [](SaveData *save) { SaveData_InitExtraAreas(save); };
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }
};

const WalkScene *gScene;

std::string Describe()
{
    return test::DescribeRecorderWalk(gScene, kResult, kDone);
}

// Settles a few frames, then the golden by each compositor.
int Golden(WalkScene &scene, const char *name)
{
    for (int i = 0; i < 8; i++) {
        scene.Frame();
    }
    return scene.Compare(__FILE__, name) != 0;
}

// Drags the list's left strip until the cursor has moved by steps (down
// when positive).
int Drag(WalkScene &scene, int steps)
{
    RecorderAppContext *app = scene.App();
    for (int n = 0; n < (steps < 0 ? -steps : steps); n++) {
        const u32 before = app->listWindow.cursor;
        const int dy = steps > 0 ? 4 : -4;
        for (int k = 0, y = 64; k < 8 && app->listWindow.cursor == before; k++, y += dy) {
            test::SetTouch(20, static_cast<u16>(y), 1);
            scene.Frame();
        }
        test::ReleaseAllInput();
        scene.Frame();
        WALK_CHECK(app->listWindow.cursor != before);
    }
    return 0;
}

// From the newest list: Eve's detail in team and profile view, her video
// downloaded and played (back to the detail, no opening), saved over
// slot 1 (the slot menu with the owners, the overwrite question, the
// saved message), then the slot page again from the menu with Eve as
// slot 1's owner; back to the menu.
int WatchAndSave(WalkScene &scene, int &failures)
{
    RecorderAppContext *app = scene.App();
    WALK_CHECK(Drag(scene, 2) == 0);
    scene.Touch(128, 64);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7); }));
    failures += Golden(scene, "online_walk_detail_team.png");
    scene.Touch(128, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7) && app->step == 0 && app->shownMessage != 0; }));
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7); }));
    failures += Golden(scene, "online_walk_detail_profile.png");
    scene.Touch(128, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7); }));
    // Play: the download (its ring while the reply is late), the battle,
    // and the detail again.
    scene.drain = false;
    scene.Touch(128, 88);
    WALK_CHECK(scene.Until([&] { return scene.Sub() == 18 && app->step == 4; }));
    failures += Golden(scene, "online_walk_downloading.png");
    scene.drain = true;
    WALK_CHECK(scene.Until(
        [&] { return scene.At(10, 7) && app->resumeRequested == 0 && BattleRecording_Exists(); }, 60));
    std::printf("played: recording %d\n", BattleRecording_Exists() ? 1 : 0);
    failures += Golden(scene, "online_walk_after_playback.png");
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 12); }));
    failures += Golden(scene, "online_walk_slots.png");
    scene.Touch(128, 41);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 15); }));
    failures += Golden(scene, "online_walk_overwrite.png");
    scene.Touch(76, 56);
    WALK_CHECK(scene.Until([&] { return app->shownMessage == 281; }));
    failures += Golden(scene, "online_walk_saved.png");
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    std::printf("saved: slot 1 %s\n",
        app->storedProfiles[1] != nullptr && test::RecorderOwnerIs(app->storedProfiles[1], "Eve") ? "Eve" : "other");

    // The slot page again: slot 1 now Eve's.
    const MenuButtonSprite &list = app->menuButtons[0];
    scene.Touch(static_cast<u16>(list.x + 40), static_cast<u16>(list.y));
    WALK_CHECK(scene.Until([&] { return scene.At(10, 4); }));
    WALK_CHECK(Drag(scene, 1) == 0);
    scene.Touch(128, 64);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7); }));
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 12); }));
    failures += Golden(scene, "online_walk_slots_after.png");
    // Back: the detail, the list, the menu.
    scene.Touch(128, 149);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 7); }));
    scene.Touch(80, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(10, 4); }));
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    return 0;
}

// One visit from talking to person 1 to the map again; the pictures are
// compared on the first.
int Visit(WalkScene &scene, int visit, int &failures)
{
    std::printf("visit %d\n", visit);
    scene.TalkToPersonOne();

    // The question, printed and its menu open; yes.
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kQuestion); }));
    for (int i = 0; i < 90; i++) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kWaitAccessPoint); }));
    std::printf("connecting\n");

    // Signed in: the recorder of the kind, past its opening to its menu.
    WALK_CHECK(scene.Until([&] { return scene.App() != nullptr; }, 60));
    const OnlineClubHostWork *work = scene.HostWork();
    std::printf("signed in: club %d profile %u\n", work->clubResult,
        SystemData_GetFirstProfileId(SaveData_GetSystemData(scene.save)));
    WALK_CHECK(scene.Until([&] { return scene.Top() == 0 && scene.Sub() == 0 && scene.App()->step == 6; }));
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    WALK_CHECK(RecorderStation_IsActive(scene.App()) == 1);

    // The newest list: the seven, newest first.
    RecorderAppContext *app = scene.App();
    const MenuButtonSprite &list = app->menuButtons[0];
    scene.Touch(static_cast<u16>(list.x + 40), static_cast<u16>(list.y));
    WALK_CHECK(scene.Until([&] { return scene.At(10, 4) || scene.Top() == RECORDER_TOP_ERROR; }));
    WALK_CHECK(scene.At(10, 4));
    std::printf("listed %u:", app->receivedCount);
    for (u32 k = 0; k < app->receivedCount && k < 7; k++) {
        for (const char *owner : { "Gus", "Fay", "Eve", "Dee", "Cyd", "Bob", "Ann" }) {
            if (test::RecorderOwnerIs(app->receivedEntries[k], owner)) {
                std::printf(" %s", owner);
            }
        }
    }
    std::printf("\n");
    if (visit == 1) {
        failures += scene.Compare(__FILE__, "online_walk_list.png") != 0;
        WALK_CHECK(WatchAndSave(scene, failures) == 0);
    } else {
        // Back to the menu.
        scene.Touch(128, 168);
    }

    // In the menu, its quit and the confirmation's yes.
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    // The menu's second entry asks first (130: quit, 131: back).
    const MenuButtonSprite &quit = app->menuButtons[1];
    scene.Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y));
    WALK_CHECK(scene.Until([&] {
        return scene.At(1, 0) && app->currentMenu != nullptr && app->currentMenu[0].labelMessage == 130;
    }));
    const MenuButtonSprite &yes = app->menuButtons[0];
    scene.Touch(static_cast<u16>(yes.x + 40), static_cast<u16>(yes.y));

    // The recorder gone, its station with it (the client finished: ready
    // again, nothing held): the connection screen in
    // disconnect mode.
    WALK_CHECK(scene.Until([&] { return scene.App() == nullptr; }));
    std::printf("recorder gone: recorder heaps %d %d station %d recording %d\n", Heap_Exists(RECORDER_HEAP) ? 1 : 0,
        Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0, GDS_GetState(), BattleRecording_Exists() ? 1 : 0);
    bool disconnecting = false;
    WALK_CHECK(scene.Until(
        [&] {
            disconnecting = disconnecting || OnlineConnectScreen_GetState() == static_cast<s32>(kDisconnect);
            return disconnecting;
        },
        20));
    // Both disconnect messages printed, the second one waiting its frames.
    for (int i = 0; i < 40 && OnlineConnectScreen_GetState() == static_cast<s32>(kDisconnect); i++) {
        scene.Frame();
    }
    WALK_CHECK(OnlineConnectScreen_GetState() == static_cast<s32>(kDisconnect));
    if (visit == 1) {
        failures += scene.Compare(__FILE__, "online_walk_disconnect.png") != 0;
    }
    std::printf("disconnecting\n");
    WALK_CHECK(scene.Until([&] { return scene.Host() == nullptr; }, 20));
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }, 20));
    scene.RunUntilOpen(120);
    std::printf("map again: result %u done %u active %d task %d heaps %d %d driver %d icon %d service %d\n",
        scene.Var(kResult), scene.Var(kDone), FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        FieldSystem_HasTask(scene.field) ? 1 : 0, Heap_Exists(ONLINE_CLUB_HEAP) ? 1 : 0,
        Heap_Exists(ONLINE_CONNECT_HEAP) ? 1 : 0, CommWireless_IsDriverStartedOrStarting() != 0 ? 1 : 0,
        WirelessIcon_IsShown() ? 1 : 0, CommState_IsOnlineService());
    return 0;
}

int Walk(const ssltest::ServiceFiles &files)
{
    test::FieldOverlayScope overlays;
    WalkScene scene;
    gScene = &scene;
    WALK_CHECK(scene.Open());
    WALK_CHECK(PrepareConsole(files));
    // The new game has made its roster: the player signed up on this
    // console since.
    test::SetOnlineProfile(scene.save, kProfile);
    // The recorder's slots as the player left them: 1 and 3 used, 2 free.
    WALK_CHECK(test::SaveStationShelf(scene.save));
    // As the program opens its doors: the data station's token comes from
    // the configured authentication service.
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    int failures = 0;
    // Twice: the first visit leaves nothing that stops the second.
    for (int visit = 1; visit <= 2; visit++) {
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), kDone) = 0;
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), kResult) = 0;
        WALK_CHECK(Visit(scene, visit, failures) == 0);
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(OnlineWalkTest, FromTheMapThroughTheConnectionAndTheVideoListBackToTheMap)
{
    test::TempDir dir;
    // The seven videos, built on a save of their own.
    SaveData *scratch = test::StartSaveContainer();
    ASSERT_NE(scratch, nullptr);
    SaveData_InitExtraAreas(scratch);
    const std::string seed = dir.file("videos.bin");
    ASSERT_TRUE(test::BuildStationFixture(scratch, seed));
    // The walk's game starts from no save: no profile id stored yet.
    std::remove("save.bin");
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, seed));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Each visit the whole way; the profile id stored by the first is kept.
    const std::string visit = "connecting\nsigned in: club 1 profile 77\nlisted 7: Gus Fay Eve Dee Cyd Bob Ann\n"
                              "recorder gone: recorder heaps 0 0 station 1 recording 0\ndisconnecting\n"
                              "map again: result 1 done 1 active 1 task 0 heaps 0 0 driver 0 icon 0 service 0\n";
    std::string output;
    // The lines the walk prints, in order, without the libraries' logs.
    size_t at = 0;
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char *head : { "visit ", "connecting", "signed in", "listed", "played", "saved", "recorder gone", "disconnecting",
                 "map again", "failures", "failed at" }) {
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    // The first also watches and saves Eve's video over slot 1.
    std::string first = visit;
    first.insert(first.find("recorder gone"), "played: recording 1\nsaved: slot 1 Eve\n");
    EXPECT_EQ(output, "visit 1\n" + first + "visit 2\n" + visit + "failures 0\n");
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

} // namespace
