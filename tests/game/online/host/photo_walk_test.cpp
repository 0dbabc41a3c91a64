// The dress-up photo service from the overworld, the whole way round: on
// the home map person 1's script runs command 758 with activity 5; the
// connection screen asks, the player says yes, the console connects and
// signs in against tools/online-service (connection test, authentication,
// the data station's photo store seeded with seven photos of two species,
// ports 44140-44143); the recorder of kind 5 sends photo 0 (made in the
// save as the studio keeps it) and the player browses the photos of the
// second group's species: a photo with its caption, its sender's profile,
// and previous on the first showing the last; then back, quit and the
// connection screen's goodbye, the map with the script finished. Pictures
// along the way. Runs in a forked child.
#include "game/online/host/online_club_host.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_photo.h"
#include "game/sound/sound.h"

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
#include "support/recorder_photo_data.h"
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

constexpr u16 kTestPage = 44140;
constexpr u16 kAuth = 44141;
constexpr u16 kAuthSecure = 44142;
constexpr u16 kStation = 44143;
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr u16 kKind = 5;
constexpr s32 kProfile = 77;
constexpr u16 kResult = 0x4020;
constexpr u16 kDone = 0x4021;
constexpr u32 kQuestion = 0;
constexpr u32 kWaitAccessPoint = 2;

std::vector<u8> PersonScripts()
{
    return test::RecorderWalkScripts(kKind, kResult, kDone);
}

std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files, const std::string &seed)
{
    // comes late, so that its waiting ring is there to be seen.
    return test::RecorderWalkServiceArgs(files, kPorts,
        test::PhotoServiceArgs(kStation, "", seed, { "--gds-reply", "20000=late:3000" }));
}

bool PrepareConsole(const ssltest::ServiceFiles &files)
{
    return test::PrepareRecorderWalkConsole(files, kPorts);
}

struct PhotoWalkScene : test::RecorderWalkScene {
    PhotoWalkScene() : RecorderWalkScene(kKind) {}

    bool Open()
    {
        // The recorder's data first: it writes the message archive the
        // scene's then holds with every other bank.
        test::WriteRecorderPhotoData();
        std::map<u32, std::vector<u8>> banks = test::RecorderPhotoBanks();
        banks.merge(test::TitleMessageBanks());
        banks.merge(test::OnlineConnectBanks());
        banks.merge(test::DressUpBanks());
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteOnlineConnectArchive();
        // Letters and digits that read as themselves.
        test::WriteDemoFontArchive();
        // What the photos' display objects read, over the scene's data.
        test::WriteRecorderPhotoArchives();
        prepare = [](SaveData *save) { SaveData_InitExtraAreas(save); };
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }
};

const PhotoWalkScene *gScene;

std::string Describe()
{
    return test::DescribeRecorderWalk(gScene, kResult, kDone);
}

// Settles a few frames, then the golden by each compositor.
int Golden(PhotoWalkScene &scene, const char *name)
{
    for (int i = 0; i < 8; i++) {
        scene.Frame();
    }
    return scene.Compare(__FILE__, name) != 0;
}

PhotoWork *Work(PhotoWalkScene &scene)
{
    return scene.App() != nullptr ? static_cast<PhotoWork *>(scene.App()->screenWork) : nullptr;
}

bool ShownIs(PhotoWalkScene &scene, const char *owner)
{
    PhotoWork *w = Work(scene);
    return w != nullptr && w->shown >= 0 && w->shown < w->receivedCount && test::RecorderOwnerIs(w->received[w->shown], owner);
}

// Photo 0 framed with its caption, sent (the ring while the reply is
// late), then the second group's photos: Gus first, his profile, and
// previous from the first showing Eve, the last.
int SendAndBrowse(PhotoWalkScene &scene, int &failures)
{
    RecorderAppContext *app = scene.App();
    const MenuButtonSprite &send = app->menuButtons[1];
    scene.Touch(static_cast<u16>(send.x + 40), static_cast<u16>(send.y));
    WALK_CHECK(scene.Until([&] { return scene.At(4, 3); }));
    failures += Golden(scene, "photo_walk_own.png");
    scene.drain = false;
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(4, 4) && app->step == 4; }));
    failures += Golden(scene, "photo_walk_sending.png");
    scene.drain = true;
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    std::printf("sent: success sound %u\n", Sound_CountLoggedEffect(1375));

    const MenuButtonSprite &browse = app->menuButtons[0];
    scene.Touch(static_cast<u16>(browse.x + 40), static_cast<u16>(browse.y));
    WALK_CHECK(scene.Until([&] { return scene.At(5, 3) && app->step == 2; }));
    failures += Golden(scene, "photo_walk_groups.png");
    scene.Touch(128, 36);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 4) && app->step == 2; }));
    scene.Touch(120, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 8); }));
    std::printf("photos received %d, first %s\n", Work(scene)->receivedCount, ShownIs(scene, "Gus") ? "Gus" : "other");
    failures += Golden(scene, "photo_walk_photo.png");
    scene.Touch(128, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 8) && Work(scene)->page == 1; }));
    failures += Golden(scene, "photo_walk_profile.png");
    scene.Touch(128, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 8) && Work(scene)->page == 0; }));
    scene.Touch(48, 88);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 8) && ShownIs(scene, "Eve"); }));
    failures += Golden(scene, "photo_walk_wrapped.png");
    // Back: the groups, the menu.
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(5, 3) && app->step == 2; }));
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    return 0;
}

int Visit(PhotoWalkScene &scene, int &failures)
{
    scene.TalkToPersonOne();
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kQuestion); }));
    for (int i = 0; i < 90; i++) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kWaitAccessPoint); }));
    std::printf("connecting\n");
    WALK_CHECK(scene.Until([&] { return scene.App() != nullptr; }, 60));
    WALK_CHECK(scene.Until([&] { return scene.Top() == 0 && scene.Sub() == 0 && scene.App()->step == 6; }));
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    WALK_CHECK(RecorderStation_IsActive(scene.App()) == 1);
    std::printf("recorder of kind %d\n", scene.App()->startKind);
    Sound_ResetEffectLog();
    WALK_CHECK(SendAndBrowse(scene, failures) == 0);

    RecorderAppContext *app = scene.App();
    const MenuButtonSprite &quit = app->menuButtons[2];
    scene.Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y));
    WALK_CHECK(scene.Until([&] {
        return scene.At(1, 0) && app->currentMenu != nullptr && app->currentMenu[0].labelMessage == 130;
    }));
    const MenuButtonSprite &yes = app->menuButtons[0];
    scene.Touch(static_cast<u16>(yes.x + 40), static_cast<u16>(yes.y));
    WALK_CHECK(scene.Until([&] { return scene.App() == nullptr; }));
    std::printf("recorder gone: heaps %d %d\n", Heap_Exists(RECORDER_HEAP) ? 1 : 0, Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0);
    WALK_CHECK(scene.Until([&] { return scene.Host() == nullptr; }, 30));
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }, 20));
    scene.RunUntilOpen(120);
    std::printf("map again: result %u done %u\n", scene.Var(kResult), scene.Var(kDone));
    return 0;
}

int Walk(const ssltest::ServiceFiles &files)
{
    test::FieldOverlayScope overlays;
    PhotoWalkScene scene;
    gScene = &scene;
    WALK_CHECK(scene.Open());
    WALK_CHECK(PrepareConsole(files));
    test::SetOnlineProfile(scene.save, kProfile);
    // Photo 0 as the studio saved it, the two species seen.
    test::PreparePhotoSave(scene.save);
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    int failures = 0;
    WALK_CHECK(Visit(scene, failures) == 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(PhotoWalkTest, FromTheMapThroughTheConnectionSendingAndBrowsingPhotosBackToTheMap)
{
    test::TempDir dir;
    SaveData *scratch = test::StartSaveContainer();
    ASSERT_NE(scratch, nullptr);
    SaveData_InitExtraAreas(scratch);
    const std::string seed = dir.file("photos.bin");
    ASSERT_TRUE(test::WriteStationPhotos(scratch, seed, test::StationPhotos()));
    std::remove("save.bin");
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, seed));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string output;
    size_t at = 0;
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char *head : { "connecting", "recorder of", "sent", "photos received", "recorder gone", "map again",
                 "failures", "failed at" }) {
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    EXPECT_EQ(output, "connecting\nrecorder of kind 5\nsent: success sound 1\nphotos received 3, first Gus\n"
                      "recorder gone: heaps 0 0\nmap again: result 1 done 1\nfailures 0\n");
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

} // namespace
