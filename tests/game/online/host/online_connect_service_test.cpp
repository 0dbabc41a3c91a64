// The connection screen as the online host runs it, in the real window
// over the emulated radio against tools/online-service (its connection-test
// page and its authentication service behind the SSL front, ports
// 43780-43785): a console with stored setting 1 and a save with an online
// profile says yes, shows "connecting" with the wait icon, signs in and
// goes on to the recorder of its kind; with the authentication service
// stopped the error window shows its 5-digit number, and save.bin stays as
// it was. Each run is a forked child.
#include "game/online/host/online_club_host.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

#include "base/hlx_error.h"
#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "support/online_service.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Ports {
    u16 testPage;
    u16 auth;
    u16 authSecure;
};

constexpr u32 kKind = 4;
constexpr s32 kProfile = 77;

std::vector<std::string> ServiceArgs(const Ports &p, const ssltest::ServiceFiles &files, bool auth, bool holdLogin)
{
    std::vector<std::string> args = { "--conntest", std::to_string(p.testPage) };
    if (holdLogin) {
        // The account is made; the sign-in's login is held unanswered.
        args.insert(args.end(), { "--auth-reply", "login:hang=60000" });
    }
    if (auth) {
        for (const std::string &a : { std::string("--auth"), std::to_string(p.auth), std::string("--https"),
                 std::to_string(p.authSecure) + "=" + std::to_string(p.auth), std::string("--https-chain"),
                 files.chain, std::string("--https-key"), files.key }) {
            args.push_back(a);
        }
    }
    return args;
}

void Configure(const Ports &p, const ssltest::ServiceFiles &files)
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
    std::snprintf(SIM_GetOptions()->onlineAuthUrl, sizeof SIM_GetOptions()->onlineAuthUrl,
        "https://127.0.0.1:%u/ac", p.authSecure);
    std::snprintf(SIM_GetOptions()->onlineConnTestUrl, sizeof SIM_GetOptions()->onlineConnTestUrl,
        "http://127.0.0.1:%u/conntest", p.testPage);
}

// Setting 1 with automatic addresses and no account yet, read as at
// start-up.
bool PrepareConsole()
{
    test::FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x5678, 12, 3 });
    image.Write();
    HLXi_ResetSettingsForTests();
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    if (HLX_CheckConnectionSettings(work) != 0) {
        return false;
    }
    SIM_StartInterProcessor();
    return true;
}

Process *gHost = nullptr;

OnlineClubHostWork *HostWork()
{
    return gHost != nullptr ? static_cast<OnlineClubHostWork *>(Process_GetData(gHost)) : nullptr;
}

// One frame of the host; false once it has ended.
bool HostFrame()
{
    if (gHost == nullptr) {
        return false;
    }
    if (test::RunGameFrame(gHost) != 0) {
        Process_Free(gHost);
        gHost = nullptr;
        return false;
    }
    return true;
}

// Frames until stop says so, the host ends or the seconds have passed.
template <typename Stop>
bool RunUntil(Stop stop, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (stop()) {
            return true;
        }
        if (!HostFrame()) {
            return stop();
        }
    }
    return false;
}

void Press(SimButton button)
{
    test::HoldButtons({ button });
    HostFrame();
    test::ReleaseAllInput();
    HostFrame();
}

bool InRecorder()
{
    const OnlineClubHostWork *work = HostWork();
    return work != nullptr && work->child != nullptr && work->child->steps.init == RecorderHost_GetTemplate(kKind)->init;
}

// The whole visit up to the recorder (signed in) or to the error window.
int Visit(const Ports &ports, const ssltest::ServiceFiles &files, bool signsIn, bool errorGolden, pid_t stopAtSignIn)
{
    test::OpenCaptureWindow();
    SaveData *save = test::StartSaveContainer();
    test::SetOnlineProfile(save, kProfile);
    SaveData_Save(save);
    const std::vector<u8> saved = test::ReadSaveFile();
    Configure(ports, files);
    if (!PrepareConsole()) {
        return 3;
    }
    // Letters and digits that read as themselves: "connecting" and the
    // error's number can be read in the pictures.
    test::WriteDemoFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteOnlineConnectArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::OnlineConnectBanks());
    // The task lists and printers as the program starts them.
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();

    auto *args = static_cast<OnlineClubArgs *>(Heap_AllocFromTail(HEAP_ID_APPLICATION, sizeof(OnlineClubArgs)));
    *args = OnlineClubArgs { nullptr, save, 0, kKind };
    gHost = Process_Create(&OnlineClubHost_ProcessTemplate, args, HEAP_ID_APPLICATION);
    if (!RunUntil([] { return OnlineConnectScreen_GetState() == 0; }, 10)) {
        return 4;
    }
    // The question printed and its menu open.
    for (int i = 0; i < 90; i++) {
        HostFrame();
    }
    Press(SIM_BUTTON_A);
    if (!RunUntil([] { return OnlineConnectScreen_GetState() == 2; }, 10)) {
        return 5;
    }
    for (int i = 0; i < 60 && OnlineConnectScreen_GetState() == 2; i++) {
        HostFrame();
    }
    int result = test::CompareEachCompositorWithGolden([] { HostFrame(); }, __FILE__, "online_connecting.png");
    if (stopAtSignIn > 0) {
        // The service ends while the sign-in waits on its reply.
        if (!RunUntil([] { return OnlineConnectScreen_GetState() == 4; }, 60)) {
            std::printf("no sign-in: state %d\n", OnlineConnectScreen_GetState());
            return 7;
        }
        for (int i = 0; i < 30; i++) {
            HostFrame();
        }
        std::printf("stopped in state %d\n", OnlineConnectScreen_GetState());
        std::fflush(stdout);
        kill(stopAtSignIn, SIGKILL);
        signsIn = false;
    }
    if (signsIn) {
        if (!RunUntil(InRecorder, 60)) {
            std::printf("state %d error %d\n", OnlineConnectScreen_GetState(), OnlineConnectScreen_GetShownError());
            return 6;
        }
        const OnlineClubHostWork *work = HostWork();
        std::printf("club %d profile %u\n", work->clubResult,
            SystemData_GetFirstProfileId(SaveData_GetSystemData(save)));
    } else {
        if (!RunUntil([] { return OnlineConnectScreen_GetState() == 7; }, 60)) {
            std::printf("state %d\n", OnlineConnectScreen_GetState());
            return 6;
        }
        const s32 shown = OnlineConnectScreen_GetShownError();
        std::printf("error %d (%s)\n", shown, shown >= 10000 && shown <= 99999 ? "5 digits" : "not 5 digits");
        HostFrame();
        if (errorGolden) {
            result = std::max(result,
                test::CompareEachCompositorWithGolden([] { HostFrame(); }, __FILE__, "online_sign_in_error.png"));
        }
        test::HoldButtons({ SIM_BUTTON_A });
        HostFrame();
        test::ReleaseAllInput();
        // 0 at once is the question again; 8 leaves.
        const s32 after = OnlineConnectScreen_GetState();
        std::printf("after %d club %d profile %u\n", after, HostWork() != nullptr ? HostWork()->clubResult : -9,
            SystemData_GetFirstProfileId(SaveData_GetSystemData(save)));
    }
    if (gHost != nullptr) {
        Process_End(gHost);
        Process_Free(gHost);
        gHost = nullptr;
    }
    std::printf("save %s\n", test::ReadSaveFile() == saved ? "kept" : "changed");
    std::fflush(stdout);
    return result;
}

struct Case {
    bool service; // none at all: gone before the connect
    bool auth;    // the connection-test page without it: gone for the sign-in
    Ports ports;
    const char *expect;
    const char *error = nullptr; // the window's number
    bool stopAtSignIn = false;   // the whole service ends while the sign-in waits
};

void ExpectVisit(const Case &c)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    std::optional<test::OnlineService> service;
    if (c.service) {
        service.emplace(ServiceArgs(c.ports, files, c.auth, c.stopAtSignIn));
        ASSERT_TRUE(service->Ready());
    }
    const pid_t stop = c.stopAtSignIn && service ? service->Pid() : -1;
    test::ChildResult r =
        test::ForkRun([&] { return Visit(c.ports, files, c.auth, c.service && !c.auth, stop); }, 120);
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
    if (c.error != nullptr) {
        EXPECT_NE(r.output.find(std::string("error ") + c.error + " (5 digits)"), std::string::npos) << r.output;
    }
    if (c.stopAtSignIn) {
        EXPECT_NE(r.output.find("stopped in state 4"), std::string::npos) << r.output;
    }
    EXPECT_NE(r.output.find("save kept"), std::string::npos) << r.output;
    if (!c.auth || c.stopAtSignIn) {
        EXPECT_NE(r.output.find("club 0 profile 0"), std::string::npos) << r.output;
    }
}

TEST(OnlineConnectServiceTest, SignsInStoresTheProfileAndGoesOnToTheRecorder)
{
    ExpectVisit({ true, true, { 43780, 43781, 43782 }, "club 1 profile 77" });
}

// The connection-test page answers, the authentication service does not:
// the connection test's sign-in is not reached (20100, class 0), which
// the player may not try again.
TEST(OnlineConnectServiceTest, WithoutTheAuthenticationServiceTheErrorWindowShowsItsNumber)
{
    ExpectVisit({ true, false, { 43783, 43784, 43785 }, "after 8 club 0", "20100" });
}

// The service ends while the sign-in's login waits on its reply: the
// transport failure's 20100 (class 0, so A leaves), nothing stored, the
// save as it was.
TEST(OnlineConnectServiceTest, AServiceEndingDuringTheSignInShowsTheErrorAndStoresNothing)
{
    Case c { true, true, { 43787, 43781, 43782 }, "after 8 club 0 profile 0", "20100" };
    c.stopAtSignIn = true;
    ExpectVisit(c);
}

// Nothing answers at all (52201, class 8): A asks again.
TEST(OnlineConnectServiceTest, WithNobodyAnsweringTheErrorWindowShowsItsNumber)
{
    ExpectVisit({ false, false, { 43788, 43789, 43789 }, "after 0 club 0", "52201" });
}

} // namespace
