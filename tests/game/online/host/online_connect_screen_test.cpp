// The connection screen run frame by frame as the host runs it, over a
// scripted online library: what it asks, which of the library's steps it
// takes in which state, where errors lead, and what it leaves in the
// host's work and the save.
#include "game/online/host/online_club_host.h"

#include "game/graphics/display.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/game_frame.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/loaded_fonts.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the scripted library answers and what it was asked.
struct Script {
    u32 connectFrames = 2;    // processConnect calls before the attempt is done
    u32 connectStatus = HLX_INTERNET_CONNECTED;
    u32 authFrames = 2;
    u32 authResult = HLX_ACCOUNT_SUCCEEDED;
    u32 errorClass = 0;
    s32 errorCode = 0;
    u32 errorType = 0;
    s32 profileId = 0x1234;
    u32 connectCalls = 0;
    u32 authCalls = 0;
    std::vector<std::string> calls;
};
Script gScript;

void Note(const char *call)
{
    gScript.calls.emplace_back(call);
}

const OnlineConnectLibrary kScripted = {
    [](SaveData *) { Note("startLink"); },
    [] { Note("stopLink"); },
    [](HlxInternetConnect *, u32 mode, u32, u32 priority) {
        Note(mode == HLX_CONNECT_GAME_MODE && priority == HLX_CONNECT_PRIORITY ? "initConnect" : "initConnect?");
    },
    [](u32 server) { Note(server == HLX_AUTH_SERVER_RELEASE ? "selectRelease" : "selectOther"); },
    [] { Note("connectAsync"); },
    [] { gScript.connectCalls++; },
    []() -> u32 { return gScript.connectCalls >= gScript.connectFrames ? 1 : 0; },
    []() -> u32 { return gScript.connectStatus; },
    [](HlxApInfoRecord *) -> u32 {
        Note("getApInfo");
        return 1;
    },
    [] { Note("cleanup"); },
    []() -> u32 {
        Note("startAuth");
        return 1;
    },
    []() -> u32 {
        return ++gScript.authCalls >= gScript.authFrames ? gScript.authResult : u32 { HLX_ACCOUNT_RUNNING };
    },
    [](s32 *code, u32 *type) -> u32 {
        *code = gScript.errorCode;
        *type = gScript.errorType;
        return gScript.errorClass;
    },
    []() -> u32 {
        Note("clearError");
        return gScript.errorClass;
    },
    [] { Note("shutdownFriendsMatch"); },
    []() -> s32 {
        Note("processHttp");
        return 0;
    },
    [](SaveData *) -> s32 { return gScript.profileId; },
    [](s32) { Note("halt"); },
};

bool Called(const char *call)
{
    return std::find(gScript.calls.begin(), gScript.calls.end(), call) != gScript.calls.end();
}

class OnlineConnectScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The save's start resets the heaps, so it comes first.
        save_ = test::StartSaveContainer();
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteLetterFontArchive();
        test::WriteWindowFrameArchive();
        test::WriteOnlineConnectArchive(cycling_);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::OnlineConnectBanks());
        fonts_.emplace();
        gScript = {};
        OnlineConnectScreen_SetLibrary(&kScripted);
        args_ = OnlineClubArgs { nullptr, save_, 0, 1 };
        host_ = OnlineClubHostWork {};
        host_.args = &args_;
        host_.clubResult = 7; // the screen starts it at 0
    }
    void TearDown() override
    {
        if (screen_ != nullptr) {
            Process_End(screen_);
            Process_Free(screen_);
        }
        test::ReleaseAllInput();
        OnlineConnectScreen_SetLibrary(nullptr);
        fonts_.reset();
    }
    void Start()
    {
        screen_ = Process_Create(&OnlineClub_ProcessTemplate, &host_, HEAP_ID_APPLICATION);
        ASSERT_NE(screen_, nullptr);
    }
    // Frames until the screen ends or stop says so; false after 900.
    template <typename Stop>
    bool RunUntil(Stop stop)
    {
        for (int i = 0; i < 900; i++) {
            if (test::RunGameFrame(screen_) != 0) {
                Process_Free(screen_);
                screen_ = nullptr;
                return true;
            }
            if (stop()) {
                return true;
            }
        }
        return false;
    }
    bool RunToState(s32 state)
    {
        return RunUntil([state] { return OnlineConnectScreen_GetState() == state; }) && screen_ != nullptr;
    }
    bool RunToEnd()
    {
        return RunUntil([] { return false; }) && screen_ == nullptr;
    }
    // One press: held for a frame, then let go.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        test::RunGameFrame(screen_);
        test::ReleaseAllInput();
    }
    // At the question, with its menu open: yes (A on the first choice) or
    // no (B).
    void Answer(bool yes)
    {
        ASSERT_TRUE(RunToState(0));
        for (int i = 0; i < 120; i++) {
            test::RunGameFrame(screen_);
        }
        Press(yes ? SIM_BUTTON_A : SIM_BUTTON_B);
    }
    u32 StoredProfile() { return SystemData_GetFirstProfileId(SaveData_GetSystemData(save_)); }

    bool cycling_ = true;
    test::TempDir dir_;
    std::optional<test::LoadedFonts> fonts_;
    SaveData *save_ = nullptr;
    OnlineClubArgs args_ {};
    OnlineClubHostWork host_ {};
    Process *screen_ = nullptr;
};

TEST_F(OnlineConnectScreenTest, NoAtTheQuestionLeavesWithoutGoingOnline)
{
    Start();
    Answer(false);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(host_.clubResult, 0);
    EXPECT_FALSE(Called("startLink"));
    EXPECT_FALSE(Called("initConnect"));
    EXPECT_TRUE(Called("stopLink")) << "the stop of a link never started is a no-op";
    EXPECT_EQ(StoredProfile(), 0u);
    EXPECT_FALSE(Heap_Exists(ONLINE_CONNECT_HEAP));
}

TEST_F(OnlineConnectScreenTest, WithoutItsHeapTheScreenEndsAtOnceWithoutSuccess)
{
    // The heap taken already: the screen cannot make its own.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, ONLINE_CONNECT_HEAP, 0x1000), 0u);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(host_.clubResult, 0);
    EXPECT_TRUE(gScript.calls.empty());
    EXPECT_EQ(OnlineConnectScreen_GetState(), -1);
    Heap_Destroy(ONLINE_CONNECT_HEAP);
}

TEST_F(OnlineConnectScreenTest, ASuccessStoresTheProfileOnceAndLetsTheActivityRun)
{
    // The second success signs in as another profile: the first id stays.
    for (const s32 profile : { 0x1234, 0x5678 }) {
        SCOPED_TRACE(profile);
        gScript = {};
        gScript.profileId = profile;
        host_.clubResult = 0;
        Start();
        Answer(true);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(host_.clubResult, 1);
        EXPECT_EQ(StoredProfile(), 0x1234u);
        const std::vector<std::string> order = { "startLink", "initConnect", "selectRelease", "connectAsync",
            "getApInfo", "startAuth" };
        EXPECT_EQ(gScript.calls, order);
        EXPECT_FALSE(Heap_Exists(ONLINE_CONNECT_HEAP));
    }
}

TEST_F(OnlineConnectScreenTest, TheConnectAtOnceFlagSkipsTheQuestion)
{
    args_.value = 1;
    Start();
    std::vector<s32> states;
    ASSERT_TRUE(RunUntil([&] {
        if (states.empty() || states.back() != OnlineConnectScreen_GetState()) {
            states.push_back(OnlineConnectScreen_GetState());
        }
        return false;
    }));
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), 1) << "no question";
    EXPECT_EQ(host_.clubResult, 1);
}

TEST_F(OnlineConnectScreenTest, TheDisconnectRunNeverAsksAndStopsTheLink)
{
    host_.disconnectMode = 1;
    host_.clubResult = 1;
    Start();
    std::vector<s32> states;
    ASSERT_TRUE(RunUntil([&] {
        if (states.empty() || states.back() != OnlineConnectScreen_GetState()) {
            states.push_back(OnlineConnectScreen_GetState());
        }
        return false;
    }));
    // Leaving puts the state back to 0, which is not asking.
    const std::vector<s32> expected = { 13, 8, 0 };
    EXPECT_EQ(states, expected);
    const std::vector<std::string> order = { "cleanup", "stopLink", "stopLink" };
    EXPECT_EQ(gScript.calls, order) << "the closing messages, then state 8's stop";
    EXPECT_EQ(host_.clubResult, 0) << "a disconnect run is no success";
}

// Errors of the access point (status 7) and of the sign-in: the number is
// shown until A or B, then the question again for the classes the player
// may try again, else the screen leaves.
TEST_F(OnlineConnectScreenTest, ErrorClassesReturnToTheQuestionOrLeave)
{
    struct Case {
        bool duringSignIn;
        s32 code;
        u32 type;
        bool asksAgain;
    };
    const Case cases[] = {
        { false, -23001, 0, true },  // class 1
        { false, -51200, 3, true },  // class 4
        { false, -50001, 3, true },  // class 5
        { true, -51103, 3, true },   // class 7
        { true, -80430, 6, true },   // class 9
        { true, -60001, 3, true },   // class 10
        { true, -60001, 1, true },   // class 11
        { true, -20108, 1, false },  // class 2
        { false, -20110, 1, false }, // class 3
        { true, -20000, 1, false },  // class 0
        { true, -31000, 1, false },  // class 12
        { false, -1234, 1, false },  // class 14
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        gScript = {};
        host_.clubResult = 0;
        if (c.duringSignIn) {
            gScript.authResult = HLX_ACCOUNT_FAILED;
        } else {
            gScript.connectStatus = HLX_INTERNET_FAILED;
        }
        gScript.errorClass = 5;
        gScript.errorCode = c.code;
        gScript.errorType = c.type;
        Start();
        Answer(true);
        ASSERT_TRUE(RunToState(7));
        EXPECT_TRUE(Called("clearError"));
        EXPECT_TRUE(Called("cleanup"));
        EXPECT_EQ(Called("startAuth"), c.duringSignIn);
        Press(SIM_BUTTON_A);
        if (c.asksAgain) {
            Answer(false);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(host_.clubResult, 0);
        EXPECT_EQ(StoredProfile(), 0u) << "stored only on success";
        EXPECT_FALSE(Called("halt"));
    }
}

TEST_F(OnlineConnectScreenTest, SignInHandlingTypesTakeTheirExtraStep)
{
    struct Case {
        u32 type;
        const char *extra;
    };
    const Case cases[] = { { 3, "shutdownFriendsMatch" }, { 4, "processHttp" }, { 5, "halt" }, { 7, "halt" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        gScript = {};
        gScript.authResult = HLX_ACCOUNT_FAILED;
        gScript.errorClass = 2;
        gScript.errorCode = -20101;
        gScript.errorType = c.type;
        Start();
        Answer(true);
        ASSERT_TRUE(RunToState(7));
        EXPECT_TRUE(Called(c.extra));
        for (const char *other : { "shutdownFriendsMatch", "processHttp", "halt" }) {
            if (std::string(other) != c.extra) {
                EXPECT_FALSE(Called(other)) << other;
            }
        }
        Process_End(screen_);
        Process_Free(screen_);
        screen_ = nullptr;
    }
}

// The sign-in that ends without success, however it ends (its context
// gone, failed, aborted as when the service goes away), shows the error
// and stores nothing.
TEST_F(OnlineConnectScreenTest, EverySignInEndOtherThanSuccessShowsTheError)
{
    for (const u32 result : { u32 { HLX_ACCOUNT_NONE }, u32 { HLX_ACCOUNT_FAILED }, u32 { HLX_ACCOUNT_ABORTED } }) {
        SCOPED_TRACE(result);
        gScript = {};
        gScript.authFrames = 30;
        gScript.authResult = result;
        gScript.errorClass = 2;
        gScript.errorCode = -20104;
        gScript.errorType = 3;
        host_.clubResult = 0;
        Start();
        Answer(true);
        ASSERT_TRUE(RunToState(7));
        EXPECT_GE(gScript.authCalls, 30u) << "kept waiting while it ran";
        EXPECT_EQ(OnlineConnectScreen_GetShownError(), 20104);
        EXPECT_TRUE(Called("cleanup"));
        EXPECT_EQ(StoredProfile(), 0u);
        EXPECT_EQ(host_.clubResult, 0);
        Process_End(screen_);
        Process_Free(screen_);
        screen_ = nullptr;
    }
}

TEST_F(OnlineConnectScreenTest, AnAttemptEndingNeitherConnectedNorFailedClosesAndLeaves)
{
    gScript.connectStatus = HLX_INTERNET_INITIALISED;
    Start();
    Answer(true);
    bool closing = false;
    bool waited = false;
    ASSERT_TRUE(RunUntil([&] {
        closing = closing || OnlineConnectScreen_GetState() == 11;
        waited = waited || OnlineConnectScreen_GetState() == 12;
        return false;
    }));
    EXPECT_TRUE(waited && closing) << "message 150, then 178 and 179";
    EXPECT_FALSE(Called("startAuth"));
    EXPECT_TRUE(Called("cleanup"));
    EXPECT_EQ(host_.clubResult, 0);
    EXPECT_EQ(StoredProfile(), 0u);
}

// The backdrop's colours (BG palette line 0 of both screens) walk the 21
// blended lines, one every second frame: line 0 of the archive's palette,
// toward line 1 in 3, 6, ... sixteenths, line 3 at the turn, and back.
TEST_F(OnlineConnectScreenTest, TheBackdropColoursWalkTheBlendedLinesAndBack)
{
    // Colour 1 of the fixture's four lines (blue, green, red, grey).
    const auto colour = [](u32 r, u32 g, u32 b) { return static_cast<u16>(r | g << 5 | b << 10); };
    const u16 line[4] = { colour(2, 4, 9), colour(2, 9, 4), colour(9, 4, 2), colour(9, 9, 9) };
    const auto blend = [](u16 a, u16 b, u32 t) {
        u16 out = 0;
        for (u32 shift : { 0u, 5u, 10u }) {
            out = static_cast<u16>(out | (((a >> shift & 31) * (16 - t) + (b >> shift & 31) * t) / 16) << shift);
        }
        return out;
    };
    Start();
    std::vector<u16> seen;
    for (int i = 0; i < 100; i++) {
        test::RunGameFrame(screen_);
        const u16 main = PaletteRam_GetMainBg()[1];
        ASSERT_EQ(PaletteRam_GetSubBg()[1], main) << "both screens, frame " << i;
        ASSERT_EQ(PaletteRam_GetMainBg()[0], 0) << "colour 0 stays 0";
        if (seen.empty() || seen.back() != main) {
            seen.push_back(main);
        }
    }
    std::vector<u16> rows;
    for (u32 from = 0; from < 3; from++) {
        for (u32 t : { 0u, 3u, 6u, 9u, 12u, 15u, 16u }) {
            rows.push_back(blend(line[from], line[from + 1], t));
        }
    }
    // 0, 1, ..., 20, 19, ..., 0, 1, ...: rows in a row that look alike
    // (6 and 7, 13 and 14) show as one.
    std::vector<u16> walk;
    for (s32 k = 0, row = 0, step = 1; k < 60; k++, row += step) {
        if (walk.empty() || walk.back() != rows[row]) {
            walk.push_back(rows[row]);
        }
        if (row == 20) {
            step = -1;
        } else if (row == 0 && k > 0) {
            step = 1;
        }
    }
    // Before the first write the line is the screens' own palette.
    while (!seen.empty() && seen.front() != rows[0]) {
        seen.erase(seen.begin());
    }
    ASSERT_GE(seen.size(), 30u);
    for (size_t i = 0; i < seen.size() - 1; i++) {
        EXPECT_EQ(seen[i], walk[i]) << i;
    }
}

} // namespace
