// The box service and the rankings from the overworld: on the home map
// person 1's script runs command 758 twice, with activity 6 and then 4,
// between closing and opening the map. Each time the connection screen
// asks, the player says yes, the console connects and signs in against
// tools/online-service (connection test, authentication behind the SSL
// front, the data station seeded with boxes and ranking values, ports
// 44170-44173). With kind 6 the player looks at box 0, chooses a category
// and sends it, then browses category 1 and opens a received box; with
// kind 4 the rankings by trainer look as values, then by birth month as
// places. Each visit ends through the recorder's quit and the connection
// screen's disconnect. Runs in a forked child; the pictures are goldens.
#include "game/online/host/online_club_host.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_box_view.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_rankings.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/records/share_profile.h"
#include "game/data/storage/box_storage.h"
#include "game/field/process/field_system.h"
#include "game/online/station/data_station.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "port/port_game.h"

#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/creature_builder.h"
#include "support/dns_test_port.h"
#include "support/field_overlay.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/online_service.h"
#include "support/online_user_record_data.h"
#include "support/recorder_data.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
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

// On a false condition this prints the condition with the state from Describe() and returns 1 from
// the enclosing function, so it fits only functions that return int. Callers wrap the step
// functions in it again, so one stall prints a chain of "failed at" lines, the innermost first.
// The parent test keeps lines with that head.
#define WALK_CHECK(cond)                                                                                          \
    do {                                                                                                          \
        if (!(cond)) {                                                                                            \
            std::printf("failed at line %d: %s (%s)\n", __LINE__, #cond, Describe().c_str());                     \
            std::fflush(stdout);                                                                                  \
            return 1;                                                                                             \
        }                                                                                                         \
    } while (0)

std::string Describe();

constexpr u16 kTestPage = 44170;
constexpr u16 kAuth = 44171;
constexpr u16 kAuthSecure = 44172;
constexpr u16 kStation = 44173;
constexpr u16 kBoxKind = 6;
constexpr u16 kRankingKind = 4;
constexpr s32 kProfile = 77;
// The script hands kResult to both club commands, so the value printed at the end belongs to the
// second visit. kDone becomes 1 only after both visits, which makes it the sign that the script
// ran through.
constexpr u16 kResult = 0x4020;
constexpr u16 kDone = 0x4021;
// These three are compared with OnlineConnectScreen_GetState(), which is signed, hence the casts
// at each comparison.
constexpr u32 kQuestion = 0;
constexpr u32 kWaitAccessPoint = 2;
constexpr u32 kDisconnect = 13;

// Person 1: lock, face, close the map, the club with activity 6, the map
// again, then the same with activity 4, the done mark.
std::vector<u8> PersonScripts()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll).Op(test::ScriptOp::FaceTargetToPlayer);
    for (u16 kind : { kBoxKind, kRankingKind }) {
        b.Op(test::ScriptOp::CloseMap);
        b.Op(test::ScriptOp::StartOnlineClub).Value(kind).Value(0).Var(kResult);
        b.Op(test::ScriptOp::OpenMap);
    }
    b.Op(test::ScriptOp::SetVar).Var(kDone).Value(1).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// Stores low byte first, whatever the machine's own order: 0x1234 becomes 34 12.
void PutU16(u8 *at, u16 v)
{
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
}

// Builds one entry of the service's box file: the owner's profile, directly followed by the box
// snapshot. The buffer starts zeroed, so slots that are not listed keep species 0.
std::vector<u8> OwnerRecord(const std::string &owner, const std::string &box, const std::vector<std::pair<u32, u16>> &slots)
{
    std::vector<u8> r(DATA_STATION_PROFILE_SIZE + DATA_STATION_BOX_SNAPSHOT_SIZE, 0);
    const test::Codes name = test::GameText(owner);
    for (u32 i = 0; i < 8; i++) {
        // Codes past the end of the name are filled with 0xFFFF. A name of eight or more codes is
        // cut at eight and leaves no 0xFFFF in the field. The box name below follows the same rule
        // with twenty.
        PutU16(r.data() + 2 * i, i < name.size() ? name[i] : 0xFFFF);
    }
    r[SHARE_PROFILE_MONTH] = 5;
    r[SHARE_PROFILE_LOOK] = 2;
    u8 *s = r.data() + DATA_STATION_PROFILE_SIZE;
    const test::Codes boxName = test::GameText(box);
    for (u32 i = 0; i < 20; i++) {
        PutU16(s + 2 * i, i < boxName.size() ? boxName[i] : 0xFFFF);
    }
    for (const auto &[slot, species] : slots) {
        // The twenty name codes take 40 bytes, so the species start there with two bytes each:
        // slot 3 lands at 46, slot 29 at 98. The slot is not checked here, so callers must pass
        // valid ones.
        PutU16(s + 40 + 2 * slot, species);
    }
    s[374] = 3;
    s[375] = 1;
    return r;
}

// Arguments for the one service process that plays all three servers. The --https pair
// "44172=44171" puts the SSL port in front of the plain authentication port. The seed and boxes
// arguments are file paths, and both files must be complete before the service starts.
std::vector<std::string> ServiceArgs(const ssltest::ServiceFiles &files, const std::string &seed, const std::string &boxes)
{
    std::vector<std::string> args = { "--conntest", std::to_string(kTestPage), "--auth", std::to_string(kAuth),
        "--https", std::to_string(kAuthSecure) + "=" + std::to_string(kAuth), "--https-chain", files.chain,
        "--https-key", files.key };
    const std::vector<std::string> station = { "--gds-boxes", boxes, "--gds-ranking-kinds", "1,26,81",
        "--gds-ranking", "1:5:3:25:1200", "--gds-ranking", "1:2:6:133:40", "--gds-ranking", "1:9:12:1:800",
        "--gds-ranking", "26:1:1:1:9" };
    for (const std::string &a : test::StationServiceArgs(kStation, "", seed, station)) {
        args.push_back(a);
    }
    return args;
}

// Points the console at the local service. The options and the firmware image are in place before
// the settings are reset and checked. A false return means the connection settings were refused,
// and then neither the inter-processor side nor the station address is set up.
bool PrepareConsole(const ssltest::ServiceFiles &files)
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
    std::snprintf(SIM_GetOptions()->onlineAuthUrl, sizeof SIM_GetOptions()->onlineAuthUrl,
        "https://127.0.0.1:%u/ac", kAuthSecure);
    std::snprintf(SIM_GetOptions()->onlineConnTestUrl, sizeof SIM_GetOptions()->onlineConnTestUrl,
        "http://127.0.0.1:%u/conntest", kTestPage);
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x5678, 12, 3 });
    image.Write();
    HLXi_ResetSettingsForTests();
    // Static, so the buffer takes no stack space and stays valid after this function returns.
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    if (HLX_CheckConnectionSettings(work) != 0) {
        return false;
    }
    SIM_StartInterProcessor();
    DataStation_SetServer("127.0.0.1", kStation);
    return true;
}

// Bank 20: the kinds' names (entry kind - 1) and units (kind + 94) with
// the value in slot 2.
std::vector<u8> KindBank()
{
    std::vector<test::Codes> entries;
    // The bank is filled to 200 entries first, so that the units can then be written by index.
    // Kind 26, for example, has its name in entry 25 and its unit in entry 120; the last unit, for
    // kind 87, goes to entry 181.
    for (u32 n = 0; n < 200; n++) {
        entries.push_back(test::GameText(n < 94 ? "KIND " + std::to_string(n + 1) : "x"));
    }
    for (u32 kind = 1; kind <= 87; kind++) {
        test::Codes c = test::Placeholder(2);
        const test::Codes tail = test::GameText(" PTS");
        c.insert(c.end(), tail.begin(), tail.end());
        entries[kind + 94] = c;
    }
    return test::BuildMessageBank(entries, 0x2020);
}

// The scene with probes into the running recorder. The host and the recorder come and go during
// the walk, so the probes look them up afresh on each call and give a neutral value while they are
// absent. That lets wait conditions call them at any moment.
struct WalkScene : test::SceneWindow {
    // Writes the data and message banks before the window opens on the field tree. The prepare
    // hook is also set first, so that it is in place when the save is made ready.
    bool Open()
    {
        test::WriteRecorderOnlineMenuData();
        std::map<u32, std::vector<u8>> banks = test::RecorderPanelBanks();
        banks[20] = KindBank();
        // map::merge leaves keys that already exist alone, so where numbers collide the recorder's
        // banks and bank 20 win over the title's, and those win over the connection screen's.
        // Changing the order would change which texts appear.
        banks.merge(test::TitleMessageBanks());
        banks.merge(test::OnlineConnectBanks());
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteOnlineConnectArchive();
        test::WriteDemoFontArchive();
        test::WriteRecorderPlaybackData();
        prepare = [](SaveData *save) { SaveData_InitExtraAreas(save); };
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    Process *Host() const
    {
        return field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    }
    // The field's child need not be the club host. Its init function is compared with the host
    // template's, because the cast of the process data is valid only for that type.
    OnlineClubHostWork *HostWork() const
    {
        Process *host = Host();
        return host != nullptr && host->steps.init == OnlineClubHost_ProcessTemplate.init
            ? static_cast<OnlineClubHostWork *>(Process_GetData(host))
            : nullptr;
    }
    // Goes from the field's child to the host and on to the host's own child, which counts as the
    // recorder only if its init matches the template for kind 6 or 4. During the connection screen
    // and the disconnect the result is therefore null. A pointer taken from here is stale once the
    // recorder closes.
    RecorderAppContext *App() const
    {
        const OnlineClubHostWork *work = HostWork();
        if (work == nullptr || work->child == nullptr) {
            return nullptr;
        }
        for (u32 kind : { kBoxKind, kRankingKind }) {
            if (work->child->steps.init == RecorderHost_GetTemplate(kind)->init) {
                return RecorderHost_GetContext(work->child);
            }
        }
        return nullptr;
    }
    // Without a recorder this gives 0, which is also a real top state. Callers that wait for 0
    // must check App() or Sub() too; Sub() gives -1 in that case.
    u32 Top() const
    {
        const RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    s32 Sub() const { return App() != nullptr ? App()->subState : -1; }
    bool At(u32 top, s32 sub) const { return App() != nullptr && Top() == top && Sub() == sub; }
    u16 Var(u16 id) const { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), id); }

    // Hides the base class's Frame. While a station request is open, it polls until the station is
    // idle, for at most five seconds, and only then runs the frame. A reply thus costs no extra
    // frames however slow the network is, which keeps frame counts and pictures repeatable.
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        const RecorderAppContext *app = App();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (app != nullptr && RecorderStation_IsActive(app) != 0 && RecorderStation_IsIdle(app) == 0
            && std::chrono::steady_clock::now() < end) {
            DataStation_Poll(RecorderStation_Get(App()));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        SceneWindow::Frame(buttons);
    }
    // Limits the wait by the clock, not by frames. The condition is tested before each frame, so
    // none runs if it already holds, and it gets one last test after the time is up.
    bool Until(const std::function<bool()> &done, int seconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return done();
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Takes three frames: one before the touch, one with the pen down and one after release. Two
    // calls in a row therefore count as two separate touches.
    void Touch(u16 x, u16 y)
    {
        Frame();
        test::SetTouch(x, y, 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    // Takes the position from the live button sprite, so it follows the menu layout. The recorder
    // must be open and the entry must exist in the current menu, since neither is checked.
    void TouchMenu(u32 entry)
    {
        const MenuButtonSprite &b = App()->menuButtons[entry];
        Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
    }
};

// Describe() takes no argument because WALK_CHECK calls it from any function, so it finds the
// scene here. Walk sets it to its local scene; until then it is null.
const WalkScene *gScene;

// Has to work in any state, even before the save exists, so each value is guarded. A -9 marks a
// value that could not be read, distinct from the -1 that Sub() gives for a closed recorder.
std::string Describe()
{
    char text[200];
    const WalkScene *s = gScene;
    std::snprintf(text, sizeof text, "screen %d host %d recorder %d top %u sub %d step %d result %u done %u",
        OnlineConnectScreen_GetState(), s != nullptr && s->Host() != nullptr, s != nullptr && s->App() != nullptr,
        s != nullptr ? s->Top() : 0, s != nullptr ? s->Sub() : -9, s != nullptr && s->App() ? s->App()->step : -9,
        s != nullptr && s->save != nullptr ? s->Var(kResult) : 0, s != nullptr && s->save != nullptr ? s->Var(kDone) : 0);
    return text;
}

// Lets eight frames pass before comparing and returns 1 for a mismatch. Callers add this up
// instead of stopping, so a single run reports every picture that differs.
int Golden(WalkScene &scene, const char *name)
{
    for (int i = 0; i < 8; i++) {
        scene.Frame();
    }
    return scene.Compare(__FILE__, name) != 0;
}

// The question, yes, signed in, past the recorder's opening to its menu.
int Connect(WalkScene &scene)
{
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kQuestion); }));
    for (int i = 0; i < 90; i++) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    WALK_CHECK(scene.Until([] { return OnlineConnectScreen_GetState() == static_cast<s32>(kWaitAccessPoint); }));
    // Gets 60 seconds instead of 20, because the connection test, the authentication and the
    // sign-in all lie between the access point and the recorder.
    WALK_CHECK(scene.Until([&] { return scene.App() != nullptr; }, 60));
    // The order of the tests matters: Sub() is -1 without a recorder, so step is read only when
    // App() is not null.
    WALK_CHECK(scene.Until([&] { return scene.Top() == 0 && scene.Sub() == 0 && scene.App()->step == 6; }));
    scene.Touch(128, 96);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    WALK_CHECK(RecorderStation_IsActive(scene.App()) == 1);
    std::printf("signed in: kind %d\n", scene.App()->startKind);
    return 0;
}

// The menu's third entry asks first; yes; the disconnect.
int Quit(WalkScene &scene)
{
    // Kept for the menu check below, which reads it only after At() has confirmed that the
    // recorder is still open. It must not be used once App() turns null.
    RecorderAppContext *app = scene.App();
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    scene.TouchMenu(2);
    // The menu and its quit question share state 1, 0, so the state alone cannot show that the
    // touch worked. The label of the first button, 130, tells them apart.
    WALK_CHECK(scene.Until([&] {
        return scene.At(1, 0) && app->currentMenu != nullptr && app->currentMenu[0].labelMessage == 130;
    }));
    scene.TouchMenu(0);
    WALK_CHECK(scene.Until([&] { return scene.App() == nullptr; }));
    bool disconnecting = false;
    // Waited for by itself, so that a host which closes without passing through the disconnect
    // fails the walk.
    WALK_CHECK(scene.Until([&] {
        disconnecting = disconnecting || OnlineConnectScreen_GetState() == static_cast<s32>(kDisconnect);
        return disconnecting;
    }));
    WALK_CHECK(scene.Until([&] { return scene.Host() == nullptr; }));
    // Printed only after the host is gone. The expected "0 0" shows that both recorder heaps were
    // released, and it is checked after each visit.
    std::printf("disconnected: recorder heaps %d %d\n", Heap_Exists(RECORDER_HEAP) ? 1 : 0,
        Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0);
    return 0;
}

// A stalled step returns nonzero and ends the walk, while picture mismatches only raise failures.
// Each touch is followed by a wait for the state it should lead to, since touching too early would
// hit the previous screen.
int BoxVisit(WalkScene &scene, int &failures)
{
    WALK_CHECK(Connect(scene) == 0);
    RecorderAppContext *app = scene.App();
    scene.TouchMenu(1);
    WALK_CHECK(scene.Until([&] { return scene.At(6, 3); }));
    failures += Golden(scene, "boxes_walk_view.png");
    scene.Touch(176, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(6, 6); }));
    failures += Golden(scene, "boxes_walk_categories.png");
    scene.Touch(64, 72);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    // Read once the menu is back, when the upload has finished; the test expects 1.
    std::printf("sent: %u\n", app->uploadDone);
    scene.TouchMenu(0);
    WALK_CHECK(scene.Until([&] { return scene.At(7, 3); }));
    scene.Touch(176, 32);
    WALK_CHECK(scene.Until([&] { return scene.At(7, 5); }));
    std::printf("listed boxes: %d\n", BoxView_WorkOf(app)->receivedCount);
    failures += Golden(scene, "boxes_walk_list.png");
    // Opens the first row, which is Ann's box as the newest.
    scene.Touch(128, 88);
    WALK_CHECK(scene.Until([&] { return scene.At(7, 10); }));
    // Two touches on the same spot step through the creatures. The test then expects slot 2, where
    // Ann's record holds species 7.
    scene.Touch(128, 64);
    scene.Touch(128, 64);
    std::printf("third creature: slot %d\n", BoxView_WorkOf(app)->cursorSlot);
    failures += Golden(scene, "boxes_walk_box.png");
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(7, 5); }));
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(7, 3); }));
    // No wait follows here, because Quit begins by waiting for the menu.
    scene.Touch(128, 168);
    return Quit(scene);
}

// Both screens keep a RankingWork in screenWork, so the casts below are valid only while one of
// them, state 8 or 9, is open. That is why the values are printed before the touch that leaves the
// screen.
int RankingVisit(WalkScene &scene, int &failures)
{
    WALK_CHECK(Connect(scene) == 0);
    scene.TouchMenu(1);
    WALK_CHECK(scene.Until([&] { return scene.At(9, 6); }));
    std::printf("values: mode %d rows %d\n", static_cast<RankingWork *>(scene.App()->screenWork)->mode,
        static_cast<RankingWork *>(scene.App()->screenWork)->rowCount);
    failures += Golden(scene, "boxes_walk_rank_values.png");
    scene.Touch(128, 168);
    WALK_CHECK(scene.Until([&] { return scene.At(1, 0); }));
    scene.TouchMenu(0);
    WALK_CHECK(scene.Until([&] { return scene.At(8, 6); }));
    scene.Touch(128, 96);
    // The state is 8, 6 before the touch as well, so this wait does not prove that the selection
    // changed. The line printed next and the picture do: mode 0 with 12 rows, one for each month.
    WALK_CHECK(scene.Until([&] { return scene.At(8, 6); }));
    std::printf("places: mode %d rows %d\n", static_cast<RankingWork *>(scene.App()->screenWork)->mode,
        static_cast<RankingWork *>(scene.App()->screenWork)->rowCount);
    failures += Golden(scene, "boxes_walk_rank_places.png");
    scene.Touch(128, 168);
    return Quit(scene);
}

void PutCreature(BoxStorage *boxes, s32 box, u32 slot, u32 species, bool egg = false)
{
    CreatureRecord creature = test::MakeCreature({ .species = species });
    if (egg) {
        const u32 one = 1;
        // The flag is set on the full record before its box form is taken for storage. The value
        // is passed by address, hence the constant.
        Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &one);
    }
    BoxStorage_SetCreature(boxes, box, slot, Creature_GetBoxForm(&creature));
}

// Its result becomes the child's exit code: 0 when all went well, 1 after a failed check,
// otherwise the number of differing pictures. The overlays are declared before the scene and so
// outlive it.
int Walk(const ssltest::ServiceFiles &files)
{
    test::FieldOverlayScope overlays;
    WalkScene scene;
    gScene = &scene;
    WALK_CHECK(scene.Open());
    WALK_CHECK(PrepareConsole(files));
    // Needs the save that Open() created, as do the boxes and records below. All of it is stored
    // before the map runs and the script can start the club.
    test::SetOnlineProfile(scene.save, kProfile);
    // Three filled boxes: an egg of 490 in box 0, and the extra wallpapers
    // 1 (unlocked, box 0) and 2 (locked, box 1).
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(scene.save));
    PutCreature(boxes, 0, 0, 490, true);
    PutCreature(boxes, 0, 1, 4);
    PutCreature(boxes, 0, 8, 7);
    PutCreature(boxes, 0, 17, 10);
    PutCreature(boxes, 1, 0, 2);
    PutCreature(boxes, 2, 4, 5);
    BoxStorage_UnlockWallpaper(boxes, 1);
    // The extra wallpapers follow the first sixteen values here: extra 1 is set as 17 and extra 2
    // as 18.
    BoxStorage_SetWallpaper(boxes, 0, 17);
    BoxStorage_SetWallpaper(boxes, 1, 18);
    GameRecords_Set(SaveData_GetGameRecords(scene.save), 73, 300);
    Port_OpenDoors();
    scene.RunUntilOpen(60);
    int failures = 0;
    scene.TalkToPersonOne();
    WALK_CHECK(BoxVisit(scene, failures) == 0);
    WALK_CHECK(RankingVisit(scene, failures) == 0);
    WALK_CHECK(scene.Until([&] { return scene.Var(kDone) == 1; }));
    scene.RunUntilOpen(120);
    std::printf("map again: result %u done %u active %d\n", scene.Var(kResult), scene.Var(kDone),
        FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::printf("failures %d\n", failures);
    // Flushed before the scene closes, so the report is already out if closing it ends the child
    // early.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The parent builds the files and starts the service, and the child plays the walk against it. The
// service object lives until the end of the test and so outlasts the child. Success needs both
// exit code 0 and the exact report lines.
TEST(RecorderBoxesWalk, FromTheMapThroughTheBoxesAndTheRankingsBackToTheMap)
{
    test::TempDir dir;
    SaveData *scratch = test::StartSaveContainer();
    ASSERT_NE(scratch, nullptr);
    SaveData_InitExtraAreas(scratch);
    const std::string seed = dir.file("videos.bin");
    ASSERT_TRUE(test::BuildStationFixture(scratch, seed));
    const std::string boxes = dir.file("boxes.bin");
    {
        FILE *f = std::fopen(boxes.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Oldest first: Ann's is the newest, first in the list.
        for (const auto &r : { OwnerRecord("Bob", "CAVE", { { 3, 3 } }),
                 OwnerRecord("Ann", "MEADOW", { { 0, 1 }, { 1, 4 }, { 2, 7 }, { 8, 10 }, { 29, 12 } }) }) {
            ASSERT_EQ(std::fwrite(r.data(), 1, r.size(), f), r.size());
        }
        // Closing the file writes out the buffered records, which must happen before the service
        // reads them.
        std::fclose(f);
    }
    // Clears a save left in the working directory. The result is ignored, as there may be none.
    std::remove("save.bin");
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service(ServiceArgs(files, seed, boxes));
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([&] { return Walk(files); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string output;
    size_t at = 0;
    // Keeps only the lines that begin with a known head, so other output from the child cannot
    // upset the comparison. A last line without a newline is handled too: find gives npos and the
    // rest of the text is taken.
    while (at < r.output.size()) {
        const size_t end = r.output.find('\n', at);
        const std::string line = r.output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char *head : { "signed in", "sent", "listed boxes", "third", "values", "places", "disconnected",
                 "map again", "failures", "failed at" }) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (line.rfind(head, 0) == 0) {
                output += line + "\n";
                break;
            }
        }
        at = end == std::string::npos ? r.output.size() : end + 1;
    }
    EXPECT_EQ(output,
        "signed in: kind 6\nsent: 1\nlisted boxes: 2\nthird creature: slot 2\ndisconnected: recorder heaps 0 0\n"
        "signed in: kind 4\nvalues: mode 1 rows 16\nplaces: mode 0 rows 12\ndisconnected: recorder heaps 0 0\n"
        "map again: result 1 done 1 active 1\nfailures 0\n");
    // The comparison above shows only the filtered lines, so on failure the child's whole output
    // is printed as well.
    if (HasFailure()) {
        std::printf("%s\n", r.output.c_str());
    }
}

} // namespace
