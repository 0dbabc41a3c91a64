// The club's video service from the overworld: on the home map person
// 1's script runs command 758 with activity 2; the connection screen
// asks, the player says yes and signs in against tools/online-service
// (connection test, authentication behind the SSL front, the data
// station seeded with seven videos, ports 44055-44058); the recorder of
// kind 2 opens. On the first visit the player types a video's number on
// the keypad (menu S, entry 107), watches the fetched video and comes
// back to its page, then sends the own video of slot 0 (the player's
// link battle; menu M, entry 130) and is shown its number; the second
// visit types that number and fetches the very video sent. Each visit
// quits through the recorder's confirmation back to the map. Runs in a
// forked child.
#include "game/online/host/online_club_host.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_number_pad.h"
#include "game/recorder/recorder_online_video.h"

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

constexpr u16 kTestPage = 44055;
constexpr u16 kAuth = 44056;
constexpr u16 kAuthSecure = 44057;
constexpr u16 kStation = 44058;
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr u16 kKind = 2;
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
    return test::RecorderWalkServiceArgs(files, kPorts,
        test::StationServiceArgs(kStation, "", seed));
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

    VideoNumberPad *Pad() const
    {
        RecorderAppContext *app = App();
        OnlineVideoWork *w = app != nullptr && Top() == 14 ? OnlineVideo_GetWork(app) : nullptr;
        return w != nullptr ? w->keypad : nullptr;
    }
    bool PadAtRest() const
    {
        const VideoNumberPad *pad = Pad();
        return pad != nullptr && pad->state == VIDEO_NUMBER_PAD_INPUT && pad->phase == 1
            && pad->action == VIDEO_NUMBER_ACTION_NONE;
    }
    void Choose(u32 entry)
    {
        const MenuButtonSprite &b = App()->menuButtons[entry];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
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

int TypeNumber(WalkScene &scene, const std::string &digits)
{
    for (char c : digits) {
        WALK_CHECK(scene.Until([&] { return scene.PadAtRest(); }));
        const u32 k = static_cast<u32>(c - '0');
        scene.Touch(static_cast<u16>(32 + 48 * (k % 5)), k < 5 ? 80 : 128);
    }
    WALK_CHECK(scene.Until([&] { return scene.PadAtRest(); }));
    return 0;
}

// Menu S, entry 107: the keypad, taking touches.
int OpenKeypad(WalkScene &scene)
{
    scene.Choose(0);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && scene.App()->menuDepth == 1; }));
    scene.Choose(2);
    WALK_CHECK(scene.Until([&] { return scene.At(14, 3) && scene.PadAtRest(); }));
    return 0;
}

// Back to the root menu from wherever the menu came back.
int ToRoot(WalkScene &scene)
{
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    if (scene.App()->menuDepth == 1) {
        scene.Choose(3);
        WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && scene.App()->menuDepth == 0; }));
    }
    return 0;
}

std::vector<u8> gOwnVideo;
u64 gUploaded = 0;

// Slot 0's record as it loads now.
std::vector<u8> OwnVideo(SaveData *save)
{
    u32 result = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(save, HEAP_ID_APPLICATION, &result, nullptr, 0);
    std::vector<u8> out;
    if (result == BATTLE_RECORDING_LOAD_VALID) {
        const u8 *data = BattleRecording_GetData();
        out.assign(data, data + BATTLE_RECORDING_SIZE);
    }
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    return out;
}

// Dee's video by its number, watched and back on its page; then the own
// video sent up and its number shown.
int FetchWatchAndSend(WalkScene &scene, int &failures)
{
    RecorderAppContext *app = scene.App();
    WALK_CHECK(OpenKeypad(scene) == 0);
    WALK_CHECK(TypeNumber(scene, "1") == 0);
    // The second digit ends group 1: group 2 slides in over the next frames.
    scene.Touch(32, 80);
    scene.Frame();
    WALK_CHECK(scene.Pad()->state == VIDEO_NUMBER_PAD_GROUP_CHANGE && scene.Pad()->activeGroup == 2);
    failures += scene.Compare(__FILE__, "online_number_group_change.png") != 0;
    WALK_CHECK(TypeNumber(scene, "0000000104") == 0);
    failures += Golden(scene, "online_number_typed.png");
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(14, 8); }));
    std::printf("fetched: %llu\n",
        static_cast<unsigned long long>(BattleVideoHeader_GetVideoId(app->receivedVideo + 128)));
    failures += Golden(scene, "online_number_detail.png");
    scene.Touch(128, 88);
    WALK_CHECK(scene.Until(
        [&] { return scene.At(14, 8) && scene.App()->resumeRequested == 0 && BattleRecording_Exists(); }, 60));
    app = scene.App();
    std::printf("played: recording %d\n", BattleRecording_Exists() ? 1 : 0);
    failures += Golden(scene, "online_number_after_playback.png");
    scene.Touch(80, 168);
    WALK_CHECK(ToRoot(scene) == 0);
    // Menu M asks first (301); its entry 130 sends slot 0.
    scene.Choose(1);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && app->menuDepth == 1 && app->messageModal == 1; }));
    scene.Choose(0);
    WALK_CHECK(scene.Until([&] { return scene.At(15, 3) && app->step == 3; }, 30));
    gUploaded = OnlineVideo_GetWork(app)->uploadedId;
    std::printf("sent: %llu\n", static_cast<unsigned long long>(gUploaded));
    failures += Golden(scene, "online_number_sent.png");
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    WALK_CHECK(app->menuDepth == 0);
    return 0;
}

// The number shown last time, typed: the video that was sent.
int FetchTheSent(WalkScene &scene)
{
    WALK_CHECK(OpenKeypad(scene) == 0);
    char typed[13];
    std::snprintf(typed, sizeof typed, "%012llu", static_cast<unsigned long long>(gUploaded));
    WALK_CHECK(TypeNumber(scene, typed) == 0);
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(14, 8); }));
    const u8 *header = BattleRecording_GetHeader();
    const bool same = !gOwnVideo.empty()
        && std::memcmp(header, gOwnVideo.data() + BATTLE_RECORD_HEADER, BATTLE_VIDEO_HEADER_VIDEO_ID) == 0
        && std::memcmp(BattleRecording_GetData() + BATTLE_RECORD_BODY, gOwnVideo.data() + BATTLE_RECORD_BODY,
               BATTLE_RECORDING_SIZE - BATTLE_RECORD_BODY)
            == 0;
    std::printf("fetched the sent: %s\n", same && BattleVideoHeader_GetVideoId(header) == gUploaded ? "same" : "other");
    scene.Touch(80, 168);
    WALK_CHECK(ToRoot(scene) == 0);
    return 0;
}

int Visit(WalkScene &scene, int visit, int &failures)
{
    std::printf("visit %d\n", visit);
    scene.TalkToPersonOne();
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kQuestion); }));
    for (int i = 0; i < 90; i++) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kWaitAccessPoint); }));
    WALK_CHECK(scene.Until([&] { return scene.App() != nullptr; }, 60));
    std::printf("signed in: kind %d\n", scene.App()->startKind);
    WALK_CHECK(scene.Until([&] { return scene.Top() == 0 && scene.Sub() == 0 && scene.App()->step == 6; }));
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    if (visit == 1) {
        WALK_CHECK(FetchWatchAndSend(scene, failures) == 0);
    } else {
        WALK_CHECK(FetchTheSent(scene) == 0);
    }
    // Quit, and the confirmation's yes.
    RecorderAppContext *app = scene.App();
    scene.Choose(2);
    WALK_CHECK(scene.Until([&] {
        return scene.At(1, 0) && app->currentMenu != nullptr && app->currentMenu[0].labelMessage == 130;
    }));
    scene.Choose(0);
    WALK_CHECK(scene.Until([&] { return scene.App() == nullptr; }));
    WALK_CHECK(scene.Until([&] { return scene.Host() == nullptr; }, 30));
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }, 20));
    scene.RunUntilOpen(120);
    std::printf("map again: result %u recording %d heaps %d %d\n", scene.Var(kResult),
        BattleRecording_Exists() ? 1 : 0, Heap_Exists(RECORDER_HEAP) ? 1 : 0, Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0);
    return 0;
}

int Walk(const ssltest::ServiceFiles &files)
{
    test::FieldOverlayScope overlays;
    WalkScene scene;
    gScene = &scene;
    WALK_CHECK(scene.Open());
    WALK_CHECK(PrepareConsole(files));
    test::SetOnlineProfile(scene.save, kProfile);
    WALK_CHECK(test::SaveStationShelf(scene.save));
    // Slot 0: the player's own link battle.
    WALK_CHECK(test::SaveRecorderVideo(scene.save, 0, "Rosa", 3));
    gOwnVideo = OwnVideo(scene.save);
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    int failures = 0;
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

TEST(OnlineNumberWalkTest, FromTheMapAVideoFetchedByNumberAndTheOwnSentAndFetchedBack)
{
    test::TempDir dir;
    SaveData *scratch = test::StartSaveContainer();
    ASSERT_NE(scratch, nullptr);
    SaveData_InitExtraAreas(scratch);
    const std::string seed = dir.file("videos.bin");
    ASSERT_TRUE(test::BuildStationFixture(scratch, seed));
    std::remove("save.bin");
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, seed));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 150);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string output;
    size_t at = 0;
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char *head : { "visit ", "signed in", "fetched", "played", "sent", "map again", "failures",
                 "failed at" }) {
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    const std::string map = "map again: result 1 recording 0 heaps 0 0\n";
    EXPECT_EQ(output,
        "visit 1\nsigned in: kind 2\nfetched: 100000000104\nplayed: recording 1\nsent: 100000000001\n" + map
            + "visit 2\nsigned in: kind 2\nfetched the sent: same\n" + map + "failures 0\n");
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

} // namespace
