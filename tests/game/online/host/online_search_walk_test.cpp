// Searching battle videos from the overworld: on the home map person 1's
// script runs command 758 with activity 2; the connection screen asks,
// yes, the console connects and signs in against tools/online-service
// (ports 44010-44013; the data station seeded with the video builder's
// records, owners placed in the player's own country and region); the
// recorder of kind 2 opens its S menu and the search (entry 106). With
// arrival flag 53 set the mode picker offers 23 modes; the creature index
// has seen part of three of the nine groups (the rest grey); the player
// sets a mode, a species and the own place, searches, opens the first
// result, plays it (the recorder ends, the battle is played, the recorder
// comes back into the page), saves it into the free slot 2 and goes back
// through the menu to quit; the map comes back with the script finished.
// Pictures of each screen by both compositors. Runs in a forked child.
#include "game/online/host/online_club_host.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_index_groups.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/share_profile.h"
#include "game/data/blocks/block_access.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/party/country_table.h"
#include "game/system/records/index_progress.h"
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
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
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

constexpr u16 kTestPage = 44010;
constexpr u16 kAuth = 44011;
constexpr u16 kAuthSecure = 44012;
constexpr u16 kStation = 44013;
constexpr test::RecorderWalkPorts kPorts = { kTestPage, kAuth, kAuthSecure, kStation };
constexpr u16 kKind = 2;
constexpr u8 kOwnCountry = 9;
constexpr u8 kOwnRegion = 2;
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
        // The species names the species list shows: "S1" ... "S493".
        std::vector<test::Codes> names;
        for (u32 n = 0; n <= 493; ++n) {
            names.push_back(test::GameText("S" + std::to_string(n)));
        }
        banks[412] = test::BuildMessageBank(names, 0x4120);
        // The own country's region names: "R0" ... "R24".
        std::vector<test::Codes> regions;
        for (u32 n = 0; n <= 24; ++n) {
            regions.push_back(test::GameText("R" + std::to_string(n)));
        }
        banks[CountryTable_GetRegionBankByCountry(kOwnCountry)] = test::BuildMessageBank(regions, 0x4121);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteOnlineConnectArchive();
        // Letters and digits that read as themselves.
        test::WriteDemoFontArchive();
        // What the played video's battle reads.
        test::WriteRecorderPlaybackData();
        // The creature index's order list: position i holds species i + 1.
        std::vector<u8> order(2 * 493);
        for (u32 i = 0; i < 493; ++i) {
            test::PutU16(order, 2 * i, static_cast<u16>(i + 1));
        }
        std::vector<test::Bytes> members(RECORDER_INDEX_ORDER_MEMBER + 1);
        members[RECORDER_INDEX_ORDER_MEMBER] = order;
        test::WriteGameArchive(RECORDER_INDEX_ARCHIVE, members);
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

// The S menu's search entry, a picker's row, the group grid's groups.
int OpenSearch(WalkScene &scene)
{
    RecorderAppContext *app = scene.App();
    const MenuButtonSprite &s = app->menuButtons[0];
    scene.Touch(static_cast<u16>(s.x + 40), static_cast<u16>(s.y));
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && app->currentMenu[1].labelMessage == 106; }));
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    const MenuButtonSprite &search = app->menuButtons[1];
    scene.Touch(static_cast<u16>(search.x + 40), static_cast<u16>(search.y));
    WALK_CHECK(scene.Until([&] { return scene.At(13, 3); }));
    return 0;
}

bool InStep(WalkScene &scene, s32 sub, s32 step)
{
    return scene.At(13, sub) && scene.App()->step == step;
}

// Sets the three conditions, picturing the pickers, then searches; the
// results, the first's page, its playback and come-back, its save.
int Search(WalkScene &scene, int &failures)
{
    RecorderAppContext *app = scene.App();
    WALK_CHECK(OpenSearch(scene) == 0);
    // The mode: 23 rows with flag 53; the first, the modes 0-3.
    scene.Touch(128, 32);
    WALK_CHECK(scene.Until([&] { return InStep(scene, 6, 2); }));
    std::printf("modes %u\n", app->listWindow.count);
    failures += Golden(scene, "search_walk_modes.png");
    scene.Touch(128, 40);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 3); }));
    // The species: groups 0-2 seen, the rest grey; group 0's 1, 5, 6.
    scene.Touch(128, 72);
    WALK_CHECK(scene.Until([&] { return InStep(scene, 8, 2); }));
    failures += Golden(scene, "search_walk_groups.png");
    scene.Touch(56, 36);
    WALK_CHECK(scene.Until([&] { return InStep(scene, 9, 2); }));
    std::printf("species %u\n", app->listWindow.count);
    failures += Golden(scene, "search_walk_seen_list.png");
    scene.Touch(128, 48);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 3); }));
    // The own place.
    scene.Touch(128, 112);
    WALK_CHECK(scene.Until([&] { return InStep(scene, 10, 2); }));
    scene.Touch(128, 40);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 3); }));
    const OnlineVideoWork *w = OnlineVideo_GetWork(app);
    std::printf("conditions mode %u species %u place %u %u\n", w->mode, w->species, w->country, w->region);
    failures += Golden(scene, "search_walk_conditions.png");
    // The search: four of the own place, modes 0-3, with species 5.
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 15) || scene.At(13, 3); }));
    std::printf("found %u:", app->receivedCount);
    for (u32 k = 0; k < app->receivedCount; k++) {
        for (const char *owner : { "Ann", "Bob", "Cyd", "Dee", "Eve", "Fay", "Gus" }) {
            if (test::RecorderOwnerIs(app->receivedEntries[k], owner)) {
                std::printf(" %s", owner);
            }
        }
    }
    std::printf("\n");
    WALK_CHECK(scene.At(13, 15));
    failures += Golden(scene, "search_walk_results.png");
    // The first's page in team view.
    scene.Touch(128, 64);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 18); }));
    failures += Golden(scene, "search_walk_detail_team.png");
    // Play: downloaded, the battle, the page again.
    scene.Touch(128, 88);
    WALK_CHECK(scene.Until([&] { return scene.Sub() == 29; }));
    WALK_CHECK(scene.Until(
        [&] { return scene.At(13, 18) && app->resumeRequested == 0 && BattleRecording_Exists(); }, 60));
    std::printf("played: cursor %u watched %u\n", app->listWindow.cursor, OnlineVideo_GetWork(app)->watchedToSave);
    // Save into the free slot 2.
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(13, 23); }));
    failures += Golden(scene, "search_walk_slots.png");
    scene.Touch(128, 77);
    WALK_CHECK(scene.Until([&] { return app->shownMessage == 281; }));
    failures += Golden(scene, "search_walk_saved.png");
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    std::printf("saved: slot 2 %s watched %u\n",
        app->storedProfiles[2] != nullptr && test::RecorderOwnerIs(app->storedProfiles[2], "Eve") ? "Eve" : "other",
        app->storedVideos[2] != nullptr ? BattleVideoHeader_GetField(app->storedVideos[2], 5, 0) : 9);
    return 0;
}

int Visit(WalkScene &scene, int &failures)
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
    RecorderAppContext *app = scene.App();
    std::printf("recorder: station %d full lists %d\n", RecorderStation_IsActive(app), RecorderHost_IsFullMenu(app));
    WALK_CHECK(Search(scene, failures) == 0);

    // Out: the S menu's back, the root's quit and its confirmation's yes.
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    const MenuButtonSprite &back = app->menuButtons[3];
    scene.Touch(static_cast<u16>(back.x + 40), static_cast<u16>(back.y));
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && app->currentMenu[0].labelMessage == 103; }));
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    const MenuButtonSprite &quit = app->menuButtons[2];
    scene.Touch(static_cast<u16>(quit.x + 40), static_cast<u16>(quit.y));
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0) && app->currentMenu[0].labelMessage == 130; }));
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    const MenuButtonSprite &yes = app->menuButtons[0];
    scene.Touch(static_cast<u16>(yes.x + 40), static_cast<u16>(yes.y));
    WALK_CHECK(scene.Until([&] { return scene.App() == nullptr; }));
    std::printf("recorder gone: recorder heaps %d %d recording %d\n", Heap_Exists(RECORDER_HEAP) ? 1 : 0,
        Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0, BattleRecording_Exists() ? 1 : 0);
    WALK_CHECK(scene.Until([&] { return scene.Host() == nullptr; }, 20));
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }, 20));
    scene.RunUntilOpen(120);
    std::printf("map again: result %u done %u active %d heaps %d %d\n", scene.Var(kResult), scene.Var(kDone),
        FieldSystem_IsMapActive(scene.field) ? 1 : 0, Heap_Exists(ONLINE_CLUB_HEAP) ? 1 : 0,
        Heap_Exists(ONLINE_CONNECT_HEAP) ? 1 : 0);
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
    // Arrived at the battle facilities: the full mode list.
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    SystemFlags_ArrivalFlagOp(vars, 1, 53);
    WALK_CHECK(SystemFlags_ArrivalFlagOp(vars, 2, 53) == 1);
    // Seen: three of group 0, one each of groups 1 and 2.
    for (u16 species : { 1, 5, 6, 100, 150 }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(scene.save), &creature);
    }
    // The own place, as the globe keeps it.
    auto *globe = reinterpret_cast<u8 *>(SaveData_GetGlobeData(scene.save));
    globe[5] = kOwnCountry;
    globe[6] = kOwnRegion;
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    int failures = 0;
    WALK_CHECK(Visit(scene, failures) == 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The station's videos: five in the own place (four of modes 0-3 with
// species 5, one four-trainer battle), two elsewhere.
std::vector<test::StationVideo> WalkVideos()
{
    return {
        { "Ann", 3, 1, 0, false, kOwnCountry, kOwnRegion },
        { "Bob", 6, 14, 0, true, kOwnCountry, kOwnRegion },
        { "Cyd", 3, 2, 0, false, kOwnCountry, kOwnRegion },
        { "Dee", 3, 0, 0, false, kOwnCountry, kOwnRegion },
        { "Eve", 3, 3, 0, false, kOwnCountry, kOwnRegion },
        { "Fay", 3, 1, 0, false },
        { "Gus", 2, 1, 0, false, kOwnCountry, kOwnRegion },
    };
}

TEST(OnlineSearchWalkTest, FromTheMapThroughTheSearchPlaybackAndSavingBackToTheMap)
{
    test::TempDir dir;
    SaveData *scratch = test::StartSaveContainer();
    ASSERT_NE(scratch, nullptr);
    SaveData_InitExtraAreas(scratch);
    const std::string seed = dir.file("videos.bin");
    ASSERT_TRUE(test::WriteStationVideos(scratch, seed, WalkVideos()));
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
        for (const char *head : { "connecting", "recorder", "modes", "species", "conditions", "found", "played",
                 "saved", "map again", "failures", "failed at" }) {
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    EXPECT_EQ(output,
        "connecting\nrecorder: station 1 full lists 1\nmodes 23\nspecies 3\n"
        "conditions mode 250 species 5 place 9 2\nfound 4: Eve Dee Cyd Ann\nplayed: cursor 0 watched 1\n"
        "saved: slot 2 Eve watched 1\nrecorder gone: recorder heaps 0 0 recording 0\n"
        "map again: result 1 done 1 active 1 heaps 0 0\nfailures 0\n");
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

} // namespace
