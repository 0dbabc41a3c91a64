// The recorder started for the online club's photo service (host kind 5)
// against tools/online-service's data server with its photo store: sending
// photo 0, the species groups and the list, the received photos one at a
// time and their senders' profiles, the station's failures and hostile
// replies. Each case runs in a forked child (the data-server transport is
// one per process); the service runs in the parent.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_photo.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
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
#include "game/system/text/text_printer.h"
#include "gx/gx_window_regs.h"
#include "game/graphics/display.h"
#include "lib/gds/gds_fixture.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_online_run.h"
#include "support/recorder_photo_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using gdstest::kToken;

constexpr u16 kStation = 44101;
constexpr u16 kStationRefusing = 44102;
constexpr u16 kStationLate = 44103;
constexpr u16 kStationNine = 44104;
constexpr u16 kStationGarbage = 44105;
constexpr u16 kStationCut = 44106;
constexpr u16 kStationHostile = 44107;
constexpr u16 kStationOne = 44108;
constexpr u16 kStationEmpty = 44109;
constexpr u16 kStationClosing = 44110;
constexpr u32 kKind = 5;
constexpr u32 kUploadScore = 47;
// The photo's 3D figure and its backdrop with the caption.
constexpr u32 kPhotoLayers = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG2;

u32 sScoreEvents = 0;

void CountUploadScore(u32 event)
{
    sScoreEvents += event == kUploadScore ? 1 : 0;
}

struct HostRun : test::RecorderOnlineRun {
    s32 Step() { return App() != nullptr ? App()->step : -1; }
    PhotoWork *Work() { return App() != nullptr ? static_cast<PhotoWork *>(App()->screenWork) : nullptr; }
};

int StartRecorder(HostRun &run, SaveData *save, u16 port, bool window = false)
{
    run.window = window;
    CHECK(gdstest::Start("127.0.0.1", port) == 0);
    GDS_Finish();
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = 1;
    run.host = Process_Create(RecorderHost_GetTemplate(kKind), &run.args, HEAP_ID_APPLICATION);
    CHECK(run.host != nullptr);
    CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Sub() == 0 && run.App()->step == 6; }));
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(RecorderStation_IsActive(run.App()) == 1);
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
    return gdstest::Stop();
}

// Menu entry 0 browses (top state 5), entry 1 sends (top state 4).
void TouchMenu(HostRun &run, u32 entry)
{
    const MenuButtonSprite &b = run.App()->menuButtons[entry];
    run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
}

int OpenUpload(HostRun &run)
{
    TouchMenu(run, 1);
    CHECK(run.Until([&] { return run.At(4, 3); }));
    return 0;
}

int OpenGroups(HostRun &run)
{
    TouchMenu(run, 0);
    CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
    return 0;
}

constexpr u16 kGroupX[3] = { 56, 128, 200 };
constexpr u16 kGroupY[3] = { 36, 68, 100 };

void TouchGroup(HostRun &run, u32 group)
{
    run.Touch(kGroupX[group % 3], kGroupY[group / 3]);
}

// Group g, then the list's first species: the photos of it on show.
int OpenPhotos(HostRun &run, u32 group, u32 expected)
{
    TouchGroup(run, group);
    CHECK(run.Until([&] { return run.At(5, 4) && run.Step() == 2; }));
    run.Touch(120, 32);
    CHECK(run.Until([&] { return run.At(5, 8) || (run.At(5, 6) && run.Step() == 5) || run.Top() == RECORDER_TOP_ERROR; }));
    CHECK(run.Work() != nullptr && run.Work()->receivedCount == static_cast<s32>(expected));
    return 0;
}

// The sender's name in a received entry's profile.
bool ProfileNamed(const u8 *profile, const std::string &owner)
{
    String *name = ShareProfile_GetName(profile, HEAP_ID_APPLICATION);
    const test::Codes expected = test::GameText(owner);
    bool same = name != nullptr && String_GetLength(name) + 1 == expected.size();
    for (u32 i = 0; same && i < String_GetLength(name); i++) {
        same = String_GetChars(name)[i] == expected[i];
    }
    if (name != nullptr) {
        String_Free(name);
    }
    return same;
}

bool ShownIs(HostRun &run, const std::string &owner)
{
    PhotoWork *w = run.Work();
    return w != nullptr && w->shown >= 0 && w->shown < w->receivedCount && ProfileNamed(w->received[w->shown], owner);
}

// A window's pixel (4-bit tiles, row by row).
u8 WindowPixel(const Window &window, u32 x, u32 y)
{
    const u8 *p = static_cast<const u8 *>(window.pixels);
    const u32 tile = (y / 8) * window.width + x / 8;
    const u8 b = p[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
    return x % 2 == 0 ? b & 0xF : b >> 4;
}

// Whether a pixel of the colour lies in rows [top, bottom).
bool RowsHold(const Window &window, u32 top, u32 bottom, u8 colour)
{
    if (window.pixels == nullptr) {
        return false;
    }
    for (u32 y = top; y < bottom; y++) {
        for (u32 x = 0; x < 8u * window.width; x++) {
            if (WindowPixel(window, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

int PassError(HostRun &run, u32 message)
{
    CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && run.App()->errorPhase == 1; }));
    CHECK(run.App()->errorMessage == message);
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.Top() != RECORDER_TOP_ERROR; }));
    return 0;
}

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

// The station's photos of a species, asked through the recorder's own
// client while the menu shows.
int StationHolds(HostRun &run, u16 species, u32 *count, std::string *firstOwner = nullptr)
{
    DataStationRequest *client = RecorderStation_Get(run.App());
    CHECK(DataStation_GetPhotos(client, species) == 1);
    CHECK(run.Until([&] { return DataStation_CanStart(client) == 1; }));
    const u8 *entries[9] = {};
    *count = DataStation_GetPhotoList(client, entries, 9);
    if (firstOwner != nullptr && *count > 0) {
        for (const char *name : { "Me", "Ann", "Dee", "Gus" }) {
            if (ProfileNamed(entries[0], name)) {
                *firstOwner = name;
            }
        }
    }
    return 0;
}

class RecorderPhoto : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::string seed_;

    void SetUp() override
    {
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
        test::WriteRecorderPhotoData();
        Font_Load(0, HEAP_ID_APPLICATION);
        test::PreparePhotoSave(save_);
        seed_ = dir_.file("photos.bin");
        ASSERT_TRUE(test::WriteStationPhotos(save_, seed_, test::StationPhotos()));
        sScoreEvents = 0;
        GameRecords_SetScoreObserver(CountUploadScore);
    }
    void TearDown() override { GameRecords_SetScoreObserver(nullptr); }

    std::string Seed(const std::string &name, const std::vector<test::StationPhoto> &photos)
    {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(test::WriteStationPhotos(save_, path, photos));
        return path;
    }
};

// Sending: photo 0 framed in the photo window with its two-line caption,
// then the profile and the photo go to the station (which keeps it by its
// species), score event 47 is added once and 1375 plays; back at the menu
// everything of the screen is gone.
TEST_F(RecorderPhoto, SendingPhotoZeroStoresItAndScoresOnce)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, ""));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        CHECK(OpenUpload(run) == 0);
        PhotoWork *w = run.Work();
        CHECK(w->display != nullptr && w->display->creature != nullptr);
        CHECK(GX_GetVisibleWindows() == 1);
        CHECK((Display_GetMainLayers() & kPhotoLayers) == kPhotoLayers);
        CHECK(w->captionAdded);
        // "By Me" on the first line, the title word on the second, 16 below.
        CHECK(RowsHold(w->caption, 0, 16, 15));
        CHECK(RowsHold(w->caption, 16, 32, 15));
        Sound_ResetEffectLog();
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(4, 4) && run.Step() == 3; }));
        CHECK(run.App()->shownMessage == 286);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(sScoreEvents == 1);
        CHECK(Sound_CountLoggedEffect(1375) == 1);
        CHECK(run.App()->screenWork == nullptr);
        CHECK(GX_GetVisibleWindows() == 0);
        u32 count = 0;
        std::string owner;
        CHECK(StationHolds(run, test::kOwnPhotoSpecies, &count, &owner) == 0);
        CHECK(count == 1 && owner == "Me");
        return StopRecorder(run);
    }));
}

// Back (A) returns to the menu without any request: the store stays empty.
// Without a taken photo 0 the menu refuses the entry with 290.
TEST_F(RecorderPhoto, BackSendsNothingAndNoPhotoIsRefused)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, ""));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        CHECK(OpenUpload(run) == 0);
        run.Touch(80, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(run.App()->screenWork == nullptr && sScoreEvents == 0);
        u32 count = 9;
        CHECK(StationHolds(run, test::kOwnPhotoSpecies, &count) == 0);
        CHECK(count == 0);
        DressUpPhoto_Clear(DressUpData_GetPhoto(SaveData_GetDressUpData(save_), 0));
        Sound_ResetEffectLog();
        TouchMenu(run, 1);
        for (int i = 0; i < 30; i++) {
            run.Frame();
        }
        CHECK(run.At(1, 0) && run.App()->shownMessage == 290);
        CHECK(Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 1);
        return StopRecorder(run);
    }));
}

// A refused upload (result type 1) shows the error screen of request type
// 0 (entry 195), adds no score and returns to the menu; so does a station
// that closes without answering (transport error).
TEST_F(RecorderPhoto, AFailedUploadShowsTheErrorAndReturnsToTheMenu)
{
    test::OnlineService refusing(test::PhotoServiceArgs(kStationRefusing, kToken, "", { "--gds-reply", "20000=result:1" }));
    test::OnlineService closing(test::PhotoServiceArgs(kStationClosing, kToken, "", { "--gds-reply", "20000=close" }));
    ASSERT_TRUE(refusing.Ready() && closing.Ready());
    for (const u16 port : { kStationRefusing, kStationClosing }) {
        ExpectChildPassed(RunInChild([&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, port) == 0);
            CHECK(OpenUpload(run) == 0);
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && run.App()->errorPhase == 1; }));
            if (port == kStationRefusing) {
                CHECK(run.App()->errorMessage == 195);
            }
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(sScoreEvents == 0);
            CHECK(Sound_CountLoggedEffect(1375) == 0);
            CHECK(run.App()->screenWork == nullptr);
            return StopRecorder(run);
        }));
    }
}

// While the client is busy the send step holds where it is: at step 0
// (another request still running when B is touched) and at step 4 (the
// upload's own reply late).
TEST_F(RecorderPhoto, TheSendStepHoldsWhileTheClientIsBusy)
{
    test::OnlineService late(test::PhotoServiceArgs(kStationLate, kToken, "",
        { "--gds-reply", "22000=late:1500", "--gds-reply", "20000=late:1500" }));
    ASSERT_TRUE(late.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationLate) == 0);
        CHECK(OpenUpload(run) == 0);
        DataStationRequest *client = RecorderStation_Get(run.App());
        CHECK(DataStation_GetRankingInfo(client) == 1);
        run.Touch(176, 168);
        CHECK(run.At(4, 4) && run.Step() == 0);
        int held = 0;
        while (RecorderStation_IsIdle(run.App()) == 0 && held < 100000) {
            CHECK(run.At(4, 4) && run.Step() == 0);
            CHECK(run.Work()->captionAdded);
            run.Frame();
            held++;
        }
        CHECK(held > 10);
        CHECK(run.Until([&] { return run.At(4, 4) && run.Step() == 4; }));
        held = 0;
        while (RecorderStation_IsIdle(run.App()) == 0) {
            CHECK(run.Step() == 4 && run.App()->shownMessage == 286);
            run.Frame();
            held++;
        }
        CHECK(held > 60);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(sScoreEvents == 1);
        return StopRecorder(run);
    }, 40));
}

// The groups: 0 and 1 hold a seen species and are drawn in white letters,
// the others grey; touching a grey one only plays 1380; back (A) leaves
// for the menu.
TEST_F(RecorderPhoto, GroupsWithoutASeenSpeciesAreGreyAndOnlyRefuse)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        CHECK(OpenGroups(run) == 0);
        PhotoWork *w = run.Work();
        CHECK(w->groupLabelsAdded && w->oneButton);
        for (u32 g = 0; g < RECORDER_SPECIES_GROUPS; g++) {
            const bool seen = g < 2;
            CHECK(w->groupSeen[g] == seen);
            CHECK(RowsHold(w->groupLabels[g], 0, 24, 15) == seen);
            CHECK(RowsHold(w->groupLabels[g], 0, 24, 12) == !seen);
        }
        for (u32 g : { 2u, 4u, 8u }) {
            Sound_ResetEffectLog();
            TouchGroup(run, g);
            for (int i = 0; i < 5; i++) {
                run.Frame();
            }
            CHECK(run.At(5, 3) && run.Step() == 2 && w->listBuilt == 0);
            CHECK(Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 1);
            CHECK(Sound_CountLoggedEffect(RECORDER_SE_ALLOWED) == 0);
        }
        // Group 1 lists its one seen species; back from the list to the
        // groups, and back from the groups to the menu.
        TouchGroup(run, 1);
        CHECK(run.Until([&] { return run.At(5, 4) && run.Step() == 2; }));
        CHECK(run.App()->listWindow.count == 1 && w->items[0].id == test::kPhotoSpeciesB);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        CHECK(w->species == nullptr && w->listBuilt == 0);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(run.App()->screenWork == nullptr);
        return StopRecorder(run);
    }));
}

// The station answers the newest of the species first: Dee, Cyd, Bob,
// Ann. Previous on the first shows the last, next on the last the first;
// each change builds the page again. Leaving goes back to the groups.
TEST_F(RecorderPhoto, PreviousAndNextWrapRoundTheReceivedPhotos)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 0, 4) == 0);
        PhotoWork *w = run.Work();
        CHECK(ShownIs(run, "Dee") && w->display != nullptr && w->captionAdded && w->pageLabelAdded);
        CHECK((Display_GetMainLayers() & kPhotoLayers) == kPhotoLayers);
        CHECK(Sound_CountLoggedEffect(1375) >= 1);
        struct Move {
            u16 x;
            const char *owner;
        };
        const Move moves[] = { { 48, "Ann" }, { 208, "Dee" }, { 208, "Cyd" }, { 48, "Dee" } };
        for (const Move &m : moves) {
            bool rebuilt = false;
            run.Touch(m.x, 88);
            CHECK(run.Until([&] {
                rebuilt = rebuilt || run.Sub() == 11;
                return run.At(5, 8);
            }));
            CHECK(rebuilt && ShownIs(run, m.owner));
            CHECK(w->display != nullptr && w->captionAdded && w->page == 0);
        }
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        CHECK(w->display == nullptr && !w->captionAdded && !w->pageLabelAdded && GX_GetVisibleWindows() == 0);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        return StopRecorder(run);
    }));
}

// The index steps of previous and next, one photo included.
TEST(RecorderPhotoIndex, PreviousAndNextWrap)
{
    struct Case {
        s32 shown, count, delta, expected;
    };
    const Case cases[] = { { 0, 4, -1, 3 }, { 3, 4, 1, 0 }, { 1, 4, -1, 0 }, { 2, 4, 1, 3 }, { 0, 1, -1, 0 },
        { 0, 1, 1, 0 }, { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 7, 5, -1, 4 } };
    for (const Case &c : cases) {
        EXPECT_EQ(PhotoBrowse_StepIndex(c.shown, c.count, c.delta), c.expected)
            << c.shown << " of " << c.count << " by " << c.delta;
    }
}

// One photo: next and previous both show it again, rebuilt.
TEST_F(RecorderPhoto, OnePhotoIsBuiltAgainByPreviousAndNext)
{
    const std::string one = Seed("one.bin", { test::StationPhotos()[4] });
    test::OnlineService service(test::PhotoServiceArgs(kStationOne, kToken, one));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationOne) == 0);
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 1, 1) == 0);
        for (u16 x : { 208, 48 }) {
            bool rebuilt = false;
            bool gone = false;
            run.Touch(x, 88);
            CHECK(run.Until([&] {
                rebuilt = rebuilt || run.Sub() == 11;
                gone = gone || (run.Sub() == 11 && run.Work()->display == nullptr);
                return run.At(5, 8);
            }));
            CHECK(rebuilt && gone && ShownIs(run, "Eve") && run.Work()->display != nullptr);
        }
        return StopRecorder(run);
    }));
}

// The files open, the station's last socket left out (the transport keeps
// it until its next request).
u32 OpenFiles()
{
    u32 n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (dirent *e = readdir(d)) {
            char path[300];
            char target[256] = {};
            std::snprintf(path, sizeof path, "/proc/self/fd/%s", e->d_name);
            if (readlink(path, target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) != 0) {
                n++;
            }
        }
        closedir(d);
    }
    return n;
}

// A run that ends while a photo shows (the host ending the visit) lets go
// of the display object's archive, the species names and the overlay: the
// files open before the host started are all that stay open.
TEST_F(RecorderPhoto, EndingTheRunOnAPhotoLeavesNoFileOpen)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        CHECK(gdstest::Start("127.0.0.1", kStation) == 0);
        GDS_Finish();
        DataStation_SetServer("127.0.0.1", kStation);
        const u32 before = OpenFiles();
        HostRun run;
        run.args.save = save_;
        run.args.fullMenu = 1;
        run.host = Process_Create(RecorderHost_GetTemplate(kKind), &run.args, HEAP_ID_APPLICATION);
        CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Step() == 6; }));
        run.Touch(128, 96);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 1, 3) == 0);
        CHECK(run.Work()->display != nullptr);
        *run.App()->topState = RECORDER_TOP_QUIT;
        CHECK(run.Until([&] { return run.ended; }));
        Process_Free(run.host);
        CHECK(OpenFiles() == before);
        DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
        return gdstest::Stop();
    }));
}

// A reply of nine photos keeps the first five, the newest.
TEST_F(RecorderPhoto, AReplyOfNineKeepsTheFirstFive)
{
    std::vector<test::StationPhoto> nine;
    for (u32 k = 0; k < 9; k++) {
        test::StationPhoto p = test::StationPhotos()[k % 4];
        p.owner = "P" + std::to_string(k);
        nine.push_back(p);
    }
    const std::string seed = Seed("nine.bin", nine);
    test::OnlineService service(test::PhotoServiceArgs(kStationNine, kToken, seed));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationNine) == 0);
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 0, 5) == 0);
        for (u32 k = 0; k < 5; k++) {
            CHECK(ProfileNamed(run.Work()->received[k], "P" + std::to_string(8 - k)));
        }
        return StopRecorder(run);
    }));
}

// No photo of the species: entry 293 for 60 frames, then the groups; a
// touch ends the wait sooner.
TEST_F(RecorderPhoto, NoPhotoSaysSoThenTheGroups)
{
    test::OnlineService service(test::PhotoServiceArgs(kStationEmpty, kToken, ""));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationEmpty) == 0);
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 0, 0) == 0);
        CHECK(run.At(5, 6) && run.App()->shownMessage == 293);
        int frames = 0;
        while (run.At(5, 6)) {
            run.Frame();
            frames++;
        }
        CHECK(frames >= 58 && frames <= 61);
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        CHECK(OpenPhotos(run, 0, 0) == 0);
        run.Touch(128, 96);
        CHECK(run.At(5, 3));
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        return StopRecorder(run);
    }));
}

// A refused request (request type 1: entry 201) goes back to the groups
// after the error screen.
TEST_F(RecorderPhoto, AFailedRequestReturnsToTheGroups)
{
    test::OnlineService refusing(test::PhotoServiceArgs(kStationRefusing, kToken, seed_, { "--gds-reply", "20001=result:1" }));
    ASSERT_TRUE(refusing.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationRefusing) == 0);
        CHECK(OpenGroups(run) == 0);
        TouchGroup(run, 0);
        CHECK(run.Until([&] { return run.At(5, 4) && run.Step() == 2; }));
        run.Touch(120, 32);
        CHECK(PassError(run, 201) == 0);
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        CHECK(run.Work()->receivedCount == 0);
        CHECK(run.App()->cursorRingMain->visible == false);
        return StopRecorder(run);
    }));
}

// The page label toggles to the sender's profile (no display object then)
// and back; changing photos on the profile page shows the next sender's
// profile without the photo.
TEST_F(RecorderPhoto, TheProfilePageFollowsThePhotoShown)
{
    test::OnlineService service(test::PhotoServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        CHECK(OpenGroups(run) == 0);
        CHECK(OpenPhotos(run, 1, 3) == 0);
        PhotoWork *w = run.Work();
        CHECK(ShownIs(run, "Gus"));
        run.Touch(128, 32);
        CHECK(run.Until([&] { return run.At(5, 8); }));
        CHECK(w->page == 1 && w->panelMade && w->display == nullptr && !w->captionAdded);
        CHECK(ProfileNamed(w->profile, "Gus") && w->panel.profile == w->profile);
        run.Touch(208, 88);
        CHECK(run.Until([&] { return run.At(5, 8); }));
        CHECK(w->page == 1 && w->panelMade && w->display == nullptr && ProfileNamed(w->profile, "Fay"));
        run.Touch(128, 32);
        CHECK(run.Until([&] { return run.At(5, 8); }));
        CHECK(w->page == 0 && !w->panelMade && w->display != nullptr && w->captionAdded && ShownIs(run, "Fay"));
        // Leaving from the profile page too.
        run.Touch(128, 32);
        CHECK(run.Until([&] { return run.At(5, 8); }));
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
        CHECK(!w->panelMade && w->display == nullptr);
        return StopRecorder(run);
    }));
}

// Hostile replies: entries of garbage (accessory ids past 100, species and
// forms outside the data, names and titles without an end), a count past
// the entries carried with the last one cut short. Every photo shows on a
// defined screen and nothing is read outside the reply (ASan, UBSan).
TEST_F(RecorderPhoto, HostileRepliesShowDefinedScreens)
{
    std::vector<std::vector<u8>> hostile;
    for (u32 k = 0; k < 3; k++) {
        std::vector<u8> r = test::StationPhotoRecord(save_, test::StationPhotos()[k]);
        u8 *form = r.data() + DATA_STATION_PROFILE_SIZE;
        // Contents: species at 8, owner name at 32, form at 51, clip mask
        // at 56, title at 60, clips at 68.
        if (k == 0) {
            form[8] = 0xFF;
            form[9] = 0x7F; // species 32767
        }
        form[51] = 250;
        std::memset(form + 56, 0xFF, 4);
        for (u32 c = 0; c < 5; c++) {
            form[68 + 4 * c] = static_cast<u8>(100 + 30 * c);
        }
        std::memset(form + 32, 0x41, 16); // no end in the name
        form[60] = 0xFF;
        form[61] = 0xFF; // title word past every bank
        std::memset(r.data(), 0x61, DATA_STATION_PROFILE_SIZE);
        hostile.push_back(r);
    }
    const std::string path = dir_.file("hostile.bin");
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (const std::vector<u8> &r : hostile) {
            ASSERT_EQ(std::fwrite(r.data(), 1, r.size(), f), r.size());
        }
        std::fclose(f);
    }
    test::OnlineService garbage(test::PhotoServiceArgs(kStationGarbage, kToken, "", { "--gds-photo-store", "0",
        "--gds-reply", "20001=count:9" }));
    test::OnlineService cut(test::PhotoServiceArgs(kStationCut, kToken, seed_, { "--gds-photos-cut", "1" }));
    test::OnlineService damaged(test::PhotoServiceArgs(kStationHostile, kToken, path));
    ASSERT_TRUE(garbage.Ready() && cut.Ready() && damaged.Ready());
    // The cut list carries three whole entries of the four it counts; the
    // damaged store's first photo names another species.
    struct Case {
        u16 port;
        u32 count;
    };
    for (const Case c : { Case { kStationGarbage, 5 }, Case { kStationCut, 3 }, Case { kStationHostile, 2 } }) {
        ExpectChildPassed(RunInChild([&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, c.port) == 0);
            CHECK(OpenGroups(run) == 0);
            CHECK(OpenPhotos(run, 0, c.count) == 0);
            for (u32 k = 0; k < c.count; k++) {
                run.Touch(208, 88);
                CHECK(run.Until([&] { return run.At(5, 8); }));
                run.Touch(128, 32);
                CHECK(run.Until([&] { return run.At(5, 8); }));
                CHECK(run.Work()->panelMade);
                run.Touch(128, 32);
                CHECK(run.Until([&] { return run.At(5, 8); }));
            }
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(5, 3) && run.Step() == 2; }));
            return StopRecorder(run);
        }, 60));
    }
}

} // namespace

namespace {

constexpr u16 kStationPictures = 44111;

int Golden(HostRun &run, const char *name)
{
    for (int i = 0; i < 8; i++) {
        run.Frame();
    }
    return test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__, name) != 0;
}

// The screens in the real window: photo 0 framed with its caption, the
// waiting ring of the send (a station that answers late), the groups with
// the grey ones, a received photo with its caption, its sender's profile,
// and the last photo after previous on the first.
int RunToGoldens(SaveData *save)
{
    test::OpenCaptureWindow();
    // The photo's figure is the 3D engine's.
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    int failures = 0;
    HostRun run;
    CHECK(StartRecorder(run, save, kStationPictures, true) == 0);
    CHECK(OpenUpload(run) == 0);
    failures += Golden(run, "photo_upload_own.png");
    run.drain = false;
    run.Touch(176, 168);
    CHECK(run.Until([&] { return run.At(4, 4) && run.Step() == 4; }));
    failures += Golden(run, "photo_upload_sending.png");
    run.drain = true;
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(OpenGroups(run) == 0);
    failures += Golden(run, "photo_browse_groups.png");
    CHECK(OpenPhotos(run, 1, 3) == 0);
    failures += Golden(run, "photo_browse_photo.png");
    run.Touch(128, 32);
    CHECK(run.Until([&] { return run.At(5, 8); }));
    failures += Golden(run, "photo_browse_profile.png");
    run.Touch(128, 32);
    CHECK(run.Until([&] { return run.At(5, 8); }));
    // Previous on the first (Gus) shows the last (Eve).
    run.Touch(48, 88);
    CHECK(run.Until([&] { return run.At(5, 8); }));
    CHECK(ShownIs(run, "Eve"));
    failures += Golden(run, "photo_browse_wrapped.png");
    CHECK(StopRecorder(run) == 0);
    return failures;
}

TEST_F(RecorderPhoto, TheScreensLookAsTheyShould)
{
    test::OnlineService service(
        test::PhotoServiceArgs(kStationPictures, kToken, seed_, { "--gds-reply", "20000=late:1500" }));
    ASSERT_TRUE(service.Ready());
    const test::ChildResult child = RunInChild([&] { return RunToGoldens(save_); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
