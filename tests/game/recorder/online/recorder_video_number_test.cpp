// The recorder of the club's video service (host kind 2) against
// tools/online-service's data server: a video fetched by the number typed
// on the keypad (top state 14) and the player's own video sent up (top
// state 15), reached through the menus. Each case runs in a forked child;
// the services run in the parent, on ports 44051-44054. The pictures are
// the field walk's (tests/game/online/host/online_number_walk_test.cpp).
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_number_pad.h"
#include "game/recorder/recorder_online_video.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/field_events/battles/battle_start.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/station/data_station.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "lib/gds/gds_fixture.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/pxi_channel.h"
#include "support/recorder_data.h"
#include "support/recorder_online_run.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using gdstest::kToken;

// The second test has three services listening at once, so every kind of service gets a port of
// its own. The tests that share kStation each start a fresh service on it.
constexpr u16 kStation = 44051;
constexpr u16 kStationRefusing = 44052;
constexpr u16 kStationHostile = 44053;
constexpr u16 kStationCut = 44054;
constexpr u32 kHostKind = 2;
// The number a freshly started service gives to the first video sent up. It lies below the
// fixture's own videos, which run from test::kStationFirstId (100000000104 is that plus 3), so an
// upload can't be mistaken for one of them.
constexpr u64 kFirstUpload = 100'000'000'001ull;
constexpr size_t kRecordRoom = 8192; // a stored record with its footer

struct HostRun : test::RecorderOnlineRun {
    // Gives null until the keypad screen is up. The polling lambdas call this on every frame, so
    // null simply means "not yet", and the work is asked for only in top state 14.
    VideoNumberPad *Pad()
    {
        OnlineVideoWork *w = App() != nullptr && Top() == 14 ? OnlineVideo_GetWork(App()) : nullptr;
        return w != nullptr ? w->keypad : nullptr;
    }
};

// The stack and transport once a child (a second visit reuses them).
int StartRecorder(HostRun &run, SaveData *save, u16 port, bool firstVisit = true)
{
    if (firstVisit) {
        CHECK(gdstest::Start("127.0.0.1", port) == 0);
        GDS_Finish();
    }
    // Needed on every visit, not just the first, because StopRecorder puts the default server
    // back.
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = 1;
    // The host is handed a pointer to run.args, so the fields are filled in first and the run has
    // to outlive the process.
    run.host = Process_Create(RecorderHost_GetTemplate(kHostKind), &run.args, HEAP_ID_APPLICATION);
    CHECK(run.host != nullptr);
    // Waits for the opening screen to reach the step at which it waits for input. The touch that
    // follows, in the middle of the 256 by 192 screen, then leads to the root menu at state (1,
    // 0).
    CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Sub() == 0 && run.App()->step == 6; }));
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(RecorderStation_IsActive(run.App()) == 1);
    return 0;
}

// Ends a run from whatever screen it is on by writing the quit state straight into the top state,
// then waits for the host to end before freeing it. With lastVisit false the network stack stays
// up for a second StartRecorder, which must then be called with firstVisit false. A result of 0
// means passed, as with the other helpers here.
int StopRecorder(HostRun &run, bool lastVisit = true)
{
    if (!run.ended && run.App() != nullptr && run.App()->topState != nullptr) {
        *run.App()->topState = RECORDER_TOP_QUIT;
    }
    CHECK(run.Until([&] { return run.ended; }));
    Process_Free(run.host);
    DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
    // Looked at only after the host is freed: the recorder's heap and any loaded recording must
    // both be gone by then.
    CHECK(!Heap_Exists(RECORDER_HEAP));
    CHECK(!BattleRecording_Exists());
    return lastVisit ? gdstest::Stop() : 0;
}

// Touches menu entry i of the menu on show.
void Choose(HostRun &run, u32 entry)
{
    // The index counts within the menu on show, so the same number means another entry once the
    // menu changes: 0 opens the S menu from the root, but the upload from the M menu. Callers
    // therefore wait for the right menu before choosing.
    const MenuButtonSprite &b = run.App()->menuButtons[entry];
    run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
}

// From the root menu to the keypad, taking touches.
int OpenKeypad(HostRun &run)
{
    Choose(run, 0);
    // State (1, 0) is shared by the root and its submenus and already holds before the touch is
    // handled. Only menuDepth tells that the submenu has really opened.
    CHECK(run.Until([&] { return run.At(1, 0) && run.App()->menuDepth == 1; }));
    Choose(run, 2);
    CHECK(run.Until([&] {
        VideoNumberPad *pad = run.Pad();
        return run.At(14, 3) && pad != nullptr && pad->state == VIDEO_NUMBER_PAD_INPUT && pad->phase == 1;
    }));
    return 0;
}

// True when the keypad takes input and has finished acting on the last touch. Without the action
// test, a touch could be sent while the previous one is still being worked through.
bool PadAtRest(HostRun &run)
{
    VideoNumberPad *pad = run.Pad();
    return pad != nullptr && pad->state == VIDEO_NUMBER_PAD_INPUT && pad->phase == 1
        && pad->action == VIDEO_NUMBER_ACTION_NONE;
}

// Types the digits one touch at a time, waiting for the pad to settle before each and once more
// after the last, so the caller may touch at once. Only the characters 0 to 9 are valid, since the
// key position is worked out from the digit.
int TypeNumber(HostRun &run, const std::string &digits)
{
    for (char c : digits) {
        CHECK(run.Until([&] { return PadAtRest(run); }));
        const u32 k = static_cast<u32>(c - '0');
        // The keys stand in two rows of five, 48 pixels apart. For 7, the column is 7 % 5 = 2, so
        // x is 32 + 96 = 128, and y is 128 for the lower row; 4 gives x 224 and y 80.
        run.Touch(static_cast<u16>(32 + 48 * (k % 5)), k < 5 ? 80 : 128);
    }
    CHECK(run.Until([&] { return PadAtRest(run); }));
    return 0;
}

// Waits for the error screen to settle, compares its text and touches it away. It returns as soon
// as the error state is left, so callers still wait for the menu themselves.
int PassError(HostRun &run, u32 message)
{
    CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && run.App()->errorPhase == 1; }));
    CHECK(run.App()->errorMessage == message);
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.Top() != RECORDER_TOP_ERROR; }));
    return 0;
}

// Asks the recorder's own lookup which text belongs to an error, to compare with the one on show.
// The top state and the return state are saved and put back, so that asking while the error screen
// is up doesn't change where the running recorder goes next.
u32 ErrorMessage(RecorderAppContext *app, u32 requestType, u32 code, u32 errorClass)
{
    const u32 top = *app->topState;
    const u32 back = app->errorReturnTopState;
    const u32 message = RecorderApp_GetErrorMessage(app, requestType, code, errorClass);
    *app->topState = top;
    app->errorReturnTopState = back;
    return message;
}

// Slot 0's record as it loads, or empty.
std::vector<u8> OwnVideo(SaveData *save)
{
    u32 result = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(save, HEAP_ID_APPLICATION, &result, nullptr, 0);
    std::vector<u8> out;
    if (result == BATTLE_RECORDING_LOAD_VALID) {
        // The data belongs to the loaded recording, so it is copied out before that is freed.
        const u8 *data = BattleRecording_GetData();
        out.assign(data, data + BATTLE_RECORDING_SIZE);
    }
    // Outside the test above because a recording may be left allocated even when it didn't load as
    // valid. StopRecorder and the page checks expect none to exist.
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
    return out;
}

// A global because the score observer is a plain function without a context argument. Each forked
// child counts in its own copy.
u32 gUploadScores = 0;
// Counts event 46 alone, the one an upload is expected to score; other events add nothing.
void CountScore(u32 event)
{
    gUploadScores += event == 46 ? 1 : 0;
}

// The M menu's upload entry, after the root entry's modal message.
int OpenUpload(HostRun &run)
{
    Choose(run, 1);
    CHECK(run.Until([&] { return run.At(1, 0) && run.App()->menuDepth == 1; }));
    CHECK(run.App()->shownMessage == 301 && run.App()->messageModal == 1);
    Choose(run, 0);
    // Waits for the top state only. What follows differs by case, the number on show or an error
    // screen, so each caller waits for its own outcome.
    CHECK(run.Until([&] { return run.Top() == 15; }));
    return 0;
}

// The channel is started inside the child, before the body runs. The body's return value becomes
// the exit code, so 0 is a pass, and globals it changes don't reach the next case.
test::ChildResult RunInChild(const std::function<int()> &body, int timeoutSeconds = 40)
{
    return test::ForkRun([&] {
        test::StartPxiChannel();
        return body();
    }, timeoutSeconds);
}

// The child's checks can't report to the parent's test directly, so its captured output is
// attached to both expectations.
void ExpectChildPassed(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Everything here is prepared in the parent, and each forked child inherits it: the save with a
// video in slot 0, the menu and playback data, and the seed file that the services are started
// with.
class RecorderVideoNumber : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::string seed_;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        // Comes before the font, text and save setup below, which work with heaps.
        test::ResetGameHeaps();
        Font_InitManager();
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        ScreenWipe_Abort();
        // The save must exist before the station fixture and the slot 0 video, since both are
        // built with it.
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        test::WriteRecorderOnlineMenuData();
        Font_Load(0, HEAP_ID_APPLICATION);
        seed_ = dir_.file("videos.bin");
        ASSERT_TRUE(test::BuildStationFixture(save_, seed_));
        // The player's own link battle in slot 0.
        ASSERT_TRUE(test::SaveRecorderVideo(save_, 0, "Rosa", 3));
        test::WriteRecorderPlaybackData();
        // The access in force is remembered before it is replaced, so that TearDown can put it
        // back for later tests in the same process.
        door_ = Battle_GetSetupAccess();
        Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
    }
    void TearDown() override { Battle_RegisterSetupAccess(door_); }
    const BattleSetupAccess *door_ = nullptr;
};

// A number typed on the keypad fetches that video and opens its page; a
// second visit fetches the video the first one sent up, by its number.
TEST_F(RecorderVideoNumber, ANumberTypedFetchesThatVideoAndAnUploadedOneComesBackByItsNumber)
{
    // One service spans both visits, so the video sent up in the first is still there to be
    // fetched in the second.
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        // The baseline for the comparisons further down, taken before the upload writes the new
        // number into slot 0.
        const std::vector<u8> own = OwnVideo(save_);
        CHECK(!own.empty());
        u64 uploaded = 0;
        {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation) == 0);
            RecorderAppContext *app = run.App();
            // Dee's video: 100000000104.
            CHECK(OpenKeypad(run) == 0);
            CHECK(TypeNumber(run, "100000000104") == 0);
            CHECK(run.Pad()->activeGroup == 0);
            // On the keypad (176, 168) confirms the number and (80, 168) is back. The latter also
            // leaves the video's page below.
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.At(14, 8); }));
            CHECK(app->receivedVideo == app->receivedVideoBuffer);
            CHECK(BattleVideoHeader_GetVideoId(app->receivedVideo + 128) == test::kStationFirstId + 3);
            CHECK(BattleRecording_Exists());
            CHECK(app->hostEndFlag == &app->receivedWatched);
            // Back on the page: to the menu.
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            // Leaving the page must release both its work and the loaded recording, since the
            // upload that follows starts from the same menus in the same run.
            CHECK(app->screenWork == nullptr && !BattleRecording_Exists());
            // The M menu sends slot 0 up and shows its number.
            const u32 scoreBefore = gUploadScores;
            // Set only after the fetch, so nothing scored during the download is counted.
            GameRecords_SetScoreObserver(CountScore);
            // OpenUpload chooses from the root, where entry 1 is the M menu. In the S menu the
            // same index would be another entry, so that menu is left first if the page returned
            // to it.
            if (app->menuDepth == 1) {
                Choose(run, 3); // the S menu's back
                CHECK(run.Until([&] { return run.At(1, 0) && run.App()->menuDepth == 0; }));
            }
            CHECK(OpenUpload(run) == 0);
            CHECK(run.Until([&] { return run.At(15, 3) && app->step == 3; }));
            CHECK(app->shownMessage == 295);
            OnlineVideoWork *w = OnlineVideo_GetWork(app);
            CHECK(w != nullptr && w->uploadedId == kFirstUpload);
            uploaded = w->uploadedId;
            // The score is not yet counted while the number is on show. It is added once, after
            // the touch that dismisses it.
            CHECK(gUploadScores == scoreBefore);
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(gUploadScores == scoreBefore + 1);
            // One level higher than the M menu it was chosen from.
            CHECK(app->menuDepth == 0);
            GameRecords_SetScoreObserver(nullptr);
            CHECK(StopRecorder(run, false) == 0);
        }
        // Slot 0 now carries the number in its header, nothing else changed.
        const std::vector<u8> after = OwnVideo(save_);
        // Also covers a slot that no longer loads: OwnVideo would return an empty vector, and the
        // reads at offsets below would run past its end.
        CHECK(after.size() == own.size());
        CHECK(BattleVideoHeader_GetVideoId(after.data() + BATTLE_RECORD_HEADER) == uploaded);
        CHECK(std::memcmp(after.data() + BATTLE_RECORD_BODY, own.data() + BATTLE_RECORD_BODY,
                  BATTLE_RECORDING_SIZE - BATTLE_RECORD_BODY)
            == 0);
        {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStation, false) == 0);
            RecorderAppContext *app = run.App();
            CHECK(OpenKeypad(run) == 0);
            // Leading zeros are typed as shown: 00 00000 00001 ... the id.
            char typed[13];
            // Twelve digits and the terminator fill the 13 characters exactly. The padding matters
            // for small ids: 42 would be typed as 000000000042.
            std::snprintf(typed, sizeof typed, "%012llu", static_cast<unsigned long long>(uploaded));
            CHECK(TypeNumber(run, typed) == 0);
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.At(14, 8); }));
            // The uploaded video: the same header and parties.
            const u8 *header = BattleRecording_GetHeader();
            // Compares the header only up to the number field, as the number is the part the
            // upload changed.
            CHECK(std::memcmp(header, own.data() + BATTLE_RECORD_HEADER, BATTLE_VIDEO_HEADER_VIDEO_ID) == 0);
            CHECK(BattleVideoHeader_GetVideoId(header) == uploaded);
            CHECK(std::memcmp(BattleRecording_GetData() + BATTLE_RECORD_BODY, own.data() + BATTLE_RECORD_BODY,
                      BATTLE_RECORDING_SIZE - BATTLE_RECORD_BODY)
                == 0);
            CHECK(app->receivedVideo != nullptr);
            run.Touch(80, 168);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(StopRecorder(run) == 0);
        }
        return 0;
    }));
}

// Back on the first digit leaves without a request, even with digits set;
// a number the station lacks, a record failing its checks and a reply cut
// short each give the download's error text and the menu.
TEST_F(RecorderVideoNumber, ABackedOutEntryAsksNothingAndAFailedFetchShowsItsErrorAndTheMenu)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    test::OnlineService hostile(test::StationServiceArgs(kStationHostile, kToken, seed_, { "--gds-hostile", "1" }));
    // Cuts short the reply to request 23002, so the transfer itself fails. The hostile service
    // instead completes a reply whose record is turned down, which is why the two cases below
    // expect different error classes.
    test::OnlineService cut(test::StationServiceArgs(kStationCut, kToken, seed_, { "--gds-reply", "23002=cut:900" }));
    ASSERT_TRUE(service.Ready() && hostile.Ready() && cut.Ready());
    struct Case {
        u16 port;
        const char *typed;
        // With cancel set no error screen is expected, and the code and class are unused.
        bool cancel;
        u32 code, errorClass; // of the error screen
    };
    const Case cases[] = {
        { kStation, "1234", true, 0, 0 },
        { kStation, "5", false, 1, DATA_STATION_ERROR_REJECTED }, // 500000000000: no such video
        { kStationHostile, "100000000102", false, 0, DATA_STATION_ERROR_REJECTED },
        { kStationCut, "100000000102", false, 0, DATA_STATION_ERROR_TRANSPORT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ExpectChildPassed(RunInChild([&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, c.port) == 0);
            RecorderAppContext *app = run.App();
            CHECK(OpenKeypad(run) == 0);
            CHECK(TypeNumber(run, c.typed) == 0);
            bool sawError = false;
            if (c.cancel) {
                // Onto digit 0, then back: cancelled.
                run.Touch(run.Pad()->digits[0].x, run.Pad()->digits[0].y);
                // Typing 1234 has moved the cursor on, and back only leaves the keypad from the
                // first digit, so the cursor is brought there first.
                CHECK(run.Until([&] { return PadAtRest(run) && run.Pad()->cursorIndex == 0; }));
                run.Touch(80, 168);
            } else {
                run.Touch(176, 168);
                CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && app->errorPhase == 1; }));
                // Which transport text appears depends on how the connection failed, so the whole
                // range is accepted. The other failures have one exact text, looked up with
                // request type 8, the download.
                if (c.errorClass == DATA_STATION_ERROR_TRANSPORT) {
                    CHECK(app->errorMessage >= 244 && app->errorMessage <= 258);
                } else {
                    CHECK(app->errorMessage == ErrorMessage(app, 8, c.code, c.errorClass));
                }
                CHECK(PassError(run, app->errorMessage) == 0);
                sawError = true;
            }
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(sawError != c.cancel);
            CHECK(app->screenWork == nullptr && !BattleRecording_Exists());
            // Nothing was asked of the station after a cancel.
            CHECK(!c.cancel || app->stationClient.replyCode == DATA_STATION_NONE);
            CHECK(!c.cancel || app->stationClient.result.error == 0);
            return StopRecorder(run);
        }));
    }
}

// An upload the station refuses leaves slot 0 as it was and still counts
// the score event once; a slot damaged after the menu checked it is not
// sent at all (request type 6, class 2, code 0).
TEST_F(RecorderVideoNumber, AFailedOrUnsentUploadLeavesSlotZeroAndCountsItsScoreOnce)
{
    // Answers request 23000, the upload, with result 3, which comes back as code 3 in the first
    // case below. The damaged case uses the ordinary service and expects code 0, because the
    // recorder itself turns the record down before sending.
    test::OnlineService refusing(
        test::StationServiceArgs(kStationRefusing, kToken, seed_, { "--gds-reply", "23000=result:3" }));
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(refusing.Ready() && service.Ready());
    struct Case {
        u16 port;
        bool damage;
        u32 code;
    };
    const Case cases[] = { { kStationRefusing, false, 3 }, { kStation, true, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damage);
        ExpectChildPassed(RunInChild([&] {
            const std::vector<u8> own = OwnVideo(save_);
            HostRun run;
            CHECK(StartRecorder(run, save_, c.port) == 0);
            RecorderAppContext *app = run.App();
            // Shows that the menu has accepted slot 0. The damage is done only after this; done
            // earlier, the upload entry would be refused, as in the last test of the file.
            CHECK(app->storedVideos[0] != nullptr);
            if (c.damage) {
                // The slot after the menu loaded its header: a record of zeros.
                std::vector<u8> zeros(kRecordRoom, 0);
                CHECK(SaveData_SaveBattleRecording(save_, zeros.data(), 0) == SAVE_RESULT_SUCCESS);
            }
            // Taken after the damage, so the comparison at the end fits both cases: whatever the
            // slot held when the upload began must still be there.
            const std::vector<u8> before = OwnVideo(save_);
            gUploadScores = 0;
            GameRecords_SetScoreObserver(CountScore);
            CHECK(OpenUpload(run) == 0);
            CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && app->errorPhase == 1; }));
            CHECK(app->errorMessage == ErrorMessage(app, 6, c.code, DATA_STATION_ERROR_REJECTED));
            // A fixed number beside the looked-up one, so that this text is pinned even if the
            // lookup changes.
            CHECK(!c.damage || app->errorMessage == 224);
            CHECK(PassError(run, app->errorMessage) == 0);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            CHECK(gUploadScores == 1);
            CHECK(app->menuDepth == 0);
            GameRecords_SetScoreObserver(nullptr);
            CHECK(!c.damage || app->stationClient.replyCode == DATA_STATION_NONE);
            CHECK(StopRecorder(run) == 0);
            // Read after the recorder has ended, so a write to the slot while quitting would show
            // as well.
            CHECK(OwnVideo(save_) == before);
            CHECK(c.damage || before == own);
            return 0;
        }));
    }
}

// The number shown after an upload: every group keeps its leading zeros.
TEST(RecorderVideoUpload, TheNumberPrintsInGroupsOf255WithLeadingZeros)
{
    test::ResetGameHeaps();
    // Builds the template text by hand: placeholder 0, a dash, placeholder 1, a dash, placeholder
    // 2. The id's three groups are filled into these.
    test::Codes codes = test::Placeholder(0);
    for (u16 slot : { 1, 2 }) {
        const test::Codes dash = test::GameChars("-");
        codes.insert(codes.end(), dash.begin(), dash.end());
        const test::Codes p = test::Placeholder(slot);
        codes.insert(codes.end(), p.begin(), p.end());
    }
    // Ends the character list; String_CopyChars is given no length.
    codes.push_back(0xFFFF);
    String *source = String_New(64, HEAP_ID_APPLICATION);
    String_CopyChars(source, codes.data());
    struct Case {
        u64 id;
        const char *shown;
    };
    // The groups take two, five and five digits. 9999999999 has only ten, so the first group is 00
    // and the others 99999 each; 999999999999 is the largest number twelve digits can show.
    const Case cases[] = { { 100'000'000'001ull, "10-00000-00001" }, { 9'999'999'999ull, "00-99999-99999" },
        { 42, "00-00000-00042" }, { 0, "00-00000-00000" }, { 999'999'999'999ull, "99-99999-99999" } };
    for (const Case &c : cases) {
        // Each call returns a new string that is freed here, while the template is used again for
        // the next case.
        String *text = VideoUpload_NewIdText(source, c.id, HEAP_ID_APPLICATION);
        std::string shown;
        for (u32 i = 0; text != nullptr && i < String_GetLength(text); i++) {
            const u16 ch = String_GetChars(text)[i];
            // Turns the game's half-width digits back into ASCII for the comparison; any other
            // character reads as a dash.
            shown += ch >= CHAR_HALF_WIDTH_DIGIT_0 && ch < CHAR_HALF_WIDTH_DIGIT_0 + 10
                ? static_cast<char>('0' + ch - CHAR_HALF_WIDTH_DIGIT_0)
                : '-';
        }
        EXPECT_EQ(shown, c.shown) << c.id;
        String_Free(text);
    }
    String_Free(source);
}

// The upload entry is refused while slot 0 holds no video.
TEST_F(RecorderVideoNumber, TheUploadMenuIsRefusedWhileSlotZeroIsEmpty)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    std::vector<u8> zeros(kRecordRoom, 0);
    // Emptied before the recorder starts, unlike the damaged case above, so the menu finds no
    // video when it loads the slot.
    ASSERT_EQ(SaveData_SaveBattleRecording(save_, zeros.data(), 0), SAVE_RESULT_SUCCESS);
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStation) == 0);
        RecorderAppContext *app = run.App();
        CHECK(app->storedVideos[0] == nullptr);
        Choose(run, 1);
        // A refusal leaves the state and depth just as they were before the touch, so there is no
        // change to wait for. Ten frames give the touch time to be handled before the menu is
        // checked.
        for (int i = 0; i < 10; i++) {
            run.Frame();
        }
        CHECK(run.At(1, 0) && app->menuDepth == 0);
        CHECK(app->shownMessage == 129);
        return StopRecorder(run);
    }));
}

} // namespace
