// Two game programs visit the online club as a player does: a field script
// runs the club's command (163 on one, 179 on the other), the club's
// session closes the map and opens the matching screen, whose scripted
// stand-in does with the link what the real screen does (start it, let
// the first login's roster save go, join the friend who hosts, end it
// before leaving). The sign-in is the account service's own, over SSL;
// the presence, master and NAT negotiation services run in another process
// of tools/online-service, so that the account service alone can be
// stopped. Then the same visit with the account service gone ends in the
// link error screen.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_error_class.h"
#include "game/online/online_match.h"
#include "game/online/online_voice_chat.h"
#include "game/online_club/online_club_session.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/sys_task.h"
#include "auth/hlx_auth.h"
#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "match/hlx_login.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"
#include "sim/sim_options.h"
#include "support/game_net_console.h"
#include "support/club_matching_script.h"
#include "support/error_screen_tree.h"
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "snd/snd_stream.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/scene_field.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

#undef CHECK
#define CHECK(cond)                                                                                         \
    do {                                                                                                    \
        if (!(cond)) {                                                                                      \
            s32 error_[3] = {};                                                                             \
            CommState_GetOnlineErrorRecord(error_);                                                         \
            std::printf("failed at line %d: %s (own %u, state %d, match %u, error %d %d %d)\n", __LINE__,   \
                #cond, sOwn, CommState_Exists() != 0 ? static_cast<int>(CommState_GetState()) : -1,        \
                OnlineMatch_GetState(), error_[0], error_[1], error_[2]);                                   \
            std::fflush(stdout);                                                                            \
            return 1;                                                                                       \
        }                                                                                                   \
    } while (0)

constexpr u16 kAfter = 0x4003;
constexpr u16 kResult = 0x4000;
constexpr u32 kTagged = 22;
constexpr u32 kRounds = 60;
// Ports beside the program's own (ZUL_NET_PORT): the account service and
// its SSL front.
const u16 kAuthPort = static_cast<u16>(matchtest::kPresence + 29);
const u16 kAuthSecurePort = static_cast<u16>(matchtest::kPresence + 30);
constexpr const char *kAuthHost = "auth.club.test";

u32 sOwn = ~0u;
SaveData *sSave;
std::string sBase;

std::string At(const std::string &name)
{
    return sBase + "/" + name;
}

// Commands heard, by sender: the sender's AID, then its round.
struct Heard {
    u32 count[COMM_LINK_IDS] = {};
    u32 outOfOrder = 0;
    u32 wrongSender = 0;
};
Heard sHeard;

void OnTagged(u32 netId, u32, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (netId >= COMM_LINK_IDS) {
        return;
    }
    sHeard.wrongSender += bytes[0] != netId;
    sHeard.outOfOrder += bytes[1] != sHeard.count[netId];
    sHeard.count[netId]++;
}

const CommCmdEntry kTable[] = {
    { OnTagged, CommCmd_Size<2> },
};

// What the matching screen's stand-in saw and did on the first visit.
enum class Step { Start, Matching, Receiving, Exchange, WaitOther, Ending, Done, Failed };
struct Visit {
    Step step = Step::Start;
    bool joining = false;
    bool polled = false;
    u32 sent = 0;
    u32 ownAid = ~0u;
    u32 voiceActive = 0;
    // The pair's voice chat: mode, its stream on its channel, playing.
    u32 voiceMode = 0;
    bool streamOn13 = false;
    // After the relaying: the sound thread's fills ran (the first starts
    // the microphone), the partner's level, the call's placing state.
    u32 fillState = 0;
    s32 speaking = -1;
    u32 placing = 99;
    u32 stateWhenMatched = 0;
    const char *failure = nullptr;
};
Visit sVisit;

bool Fail(const char *why)
{
    sVisit.failure = why;
    sVisit.step = Step::Failed;
    s32 record[3] = {};
    CommState_GetOnlineErrorRecord(record);
    std::printf("%s: code %d type %d class %d\n", why, record[0], record[1], record[2]);
    if (CommState_Exists() != 0) {
        CommState_EndOnline();
    }
    return true;
}

u32 Other()
{
    return 1 - sOwn;
}

// The first visit's hold: one step a frame.
bool HoldForTheMatch(u32 run)
{
    if (run != 1) {
        return true;
    }
    Visit &v = sVisit;
    switch (v.step) {
    case Step::Start:
        // Player 1 signs in after player 0, so that each takes its own
        // scripted token from the account service.
        if (sOwn == 1 && !test::PathExists(At("signed_in_0"))) {
            return false;
        }
        if (CommState_StartOnlineClub(sSave, ONLINE_CLUB_WORK_SIZE) == nullptr) {
            return Fail("no link");
        }
        CommCmd_SetTable(kTable, 1, nullptr);
        CommState_SetOnlineMode19();
        v.step = Step::Matching;
        return false;
    case Step::Matching:
        onlinetest::ClubJoinStep(sOwn, &v.joining);
        if (OnlineMatch_Exists() != 0 && !v.polled) {
            onlinetest::PollFriends();
            v.polled = true;
        }
        if (CommState_GetState() == CommStateId::OnlineError) {
            return Fail("online error while matching");
        }
        if (sOwn == 0 && CommState_GetState() == CommStateId::Matching) {
            test::Touch(At("signed_in_0"));
        }
        if (CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == 2) {
            v.ownAid = Comm_GetCurrentNetId();
            v.voiceActive = OnlineMatch_IsVoiceActive();
            v.voiceMode = OnlineMatch_VoiceGetMode();
            const SndStream *stream = OnlineMatch_VoiceGetStream();
            v.streamOn13 = stream != nullptr && stream->playing && stream->channelCount == 1
                && stream->channels[0] == ONLINE_VOICE_CHANNEL;
            v.stateWhenMatched = OnlineMatch_GetState();
            test::Touch(At("receiving_" + std::to_string(sOwn)));
            v.step = Step::Receiving;
        }
        return false;
    case Step::Receiving:
        if (test::PathExists(At("receiving_" + std::to_string(Other())))) {
            v.step = Step::Exchange;
        }
        return false;
    case Step::Exchange: {
        if (CommState_GetState() != CommStateId::Matched) {
            return Fail("the match ended while relaying");
        }
        if (v.sent < kRounds) {
            const u8 data[2] = { static_cast<u8>(v.ownAid), static_cast<u8>(v.sent) };
            v.sent += Comm_SendFixedSizeCommand(kTagged, data);
        }
        if (sHeard.count[0] >= kRounds && sHeard.count[1] >= kRounds) {
            v.fillState = OnlineMatch_VoiceGetFillState();
            v.speaking = OnlineMatch_IsPartnerSpeaking();
            v.placing = OnlineMatch_VoiceGetPlacingState();
            test::Touch(At("heard_" + std::to_string(sOwn)));
            v.step = Step::WaitOther;
        }
        return false;
    }
    case Step::WaitOther:
        if (test::PathExists(At("heard_" + std::to_string(Other())))) {
            CommState_EndOnline();
            v.step = Step::Ending;
        }
        return false;
    case Step::Ending:
        if (CommState_Exists() == 0) {
            v.step = Step::Done;
            return true;
        }
        return false;
    case Step::Done:
    case Step::Failed:
        return true;
    }
    return true;
}

int sScreenFrames;
int sScreenGolden = -1;

// The screen stands by frame 20 (its picture against the golden); A after
// the screen's 30 frames lets the reset go.
void LookAtTheErrorScreen()
{
    sScreenFrames++;
    if (sScreenFrames == 20) {
        sScreenGolden = test::CompareEachCompositorWithGolden(
            [] { SIM_RunHostFrame(); }, __FILE__, "club_link_sign_in_error.png");
        std::printf("error screen golden %d, text %s\n", sScreenGolden,
            test::ErrorScreenTextPixels() != 0 ? "printed" : "missing");
        std::fflush(stdout);
        return;
    }
    if (sScreenFrames == 40) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    OS_RunHostFrameIrqs();
}

u32 sLoginFrames;

// The second visit's hold: the link starts, its sign-in fails; armed as
// the club's screens arm it, the main loop's check shows the link error
// screen and resets the game (the re-run writes its arguments and exits).
bool HoldForTheFailedSignIn(u32 run)
{
    if (run != 1) {
        return true;
    }
    if (CommState_Exists() == 0) {
        if (CommState_StartOnlineClub(sSave, ONLINE_CLUB_WORK_SIZE) == nullptr) {
            std::printf("no link\n");
            return true;
        }
        return false;
    }
    const CommStateId state = CommState_GetState();
    sLoginFrames += state == CommStateId::OnlineLogin ? 1 : 0;
    if (state == CommStateId::Matching || state == CommStateId::MatchStart) {
        std::printf("signed in without the account service\n");
        std::fflush(stdout);
        CommState_EndOnline();
        return true;
    }
    if (state != CommStateId::OnlineError) {
        return false;
    }
    s32 record[3] = {};
    CommState_GetOnlineErrorRecord(record);
    std::printf("%s\n", sLoginFrames < COMM_ONLINE_LOGIN_FRAMES ? "before the login's time-out" : "timed out");
    std::printf("sign-in failed after %u login frames: code %d type %d class %d, message class %d\n", sLoginFrames,
        record[0], record[1], record[2], OnlineMatch_ClassifyError(record[0], record[1]));
    std::fflush(stdout);
    test::WriteErrorScreenTree();
    test::OpenConsoleWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    CommState_SetErrorCheck(1, 1);
    for (int i = 0; i < 120 && CommState_GetErrorKind() == 0; i++) {
        Comm_Update();
        Main_WaitFrame();
    }
    std::printf("kind %u online %d\n", CommState_GetErrorKind(), CommState_IsOnlineService());
    std::fflush(stdout);
    setenv(test::kArgvProbeVariable, At("argv.txt").c_str(), 1);
    OS_SetHostFrameHook(LookAtTheErrorScreen);
    Main_CheckLinkError();
    std::printf("no error screen\n");
    return true;
}

class OnlineClubLinkTest : public test::SceneField {
protected:
    void OpenWith(bool withResult)
    {
        ScriptBuilder b;
        HomeScripts(b);
        if (withResult) {
            b.Op(ScriptOp::RunLinkClubFlowWithResult).Var(kResult);
        } else {
            b.Op(ScriptOp::RunLinkClubFlow);
        }
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        CommCmd_SetTable(nullptr, 0, nullptr);
    }

    // The script to its end, the link's update as the main loop runs it;
    // frames at the game's pace while the link signs in.
    bool RunVisit(int milliseconds)
    {
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), kAfter) = 0;
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        mapClosed_ = false;
        return test::WaitUntil([&] {
            if (CommState_Exists() != 0 && CommState_GetState() == CommStateId::OnlineLogin) {
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            Comm_Update();
            Frame();
            mapClosed_ = mapClosed_ || !FieldSystem_IsMapProcessRunning(fieldSystem_);
            return !FieldSystem_HasTask(fieldSystem_) && FieldSystem_IsMapActive(fieldSystem_);
        }, milliseconds);
    }

    u16 Var(u16 id) { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), id); }

    bool mapClosed_ = false;
};

// A console with an account of the service already: the sign-in logs in
// (no account to store in its firmware), and the friend keys the parent
// makes carry the user id every program has.
void UseRegisteredConsole()
{
    test::FirmwareImage().SetIdentity({ 0x2468ACE, 0x4567, 12, 3 }).Write();
    HLXi_ResetSettingsForTests();
    alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
    HLX_CheckConnectionSettings(work);
}

// Player own's program up to its field: its own directory (the field's
// data tree), the online parts with the account service's sign-in, the
// sound driver the pair's voice chat streams to, the game's hooks.
int StartProgram(u32 own, const ssltest::ServiceFiles &files)
{
    sOwn = own;
    const std::string dir = At("p" + std::to_string(own));
    std::filesystem::create_directories(dir);
    CHECK(chdir(dir.c_str()) == 0);
    UseRegisteredConsole();
    CHECK(onlinetest::StartOnlineParts(own));
    HLXi_SetLoginAuthOps(nullptr);
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    std::snprintf(SIM_GetOptions()->onlineAnchors, sizeof SIM_GetOptions()->onlineAnchors, "%s",
        files.anchors.c_str());
    const std::string url = "https://" + std::string(kAuthHost) + ":" + std::to_string(kAuthSecurePort) + "/ac";
    std::snprintf(SIM_GetOptions()->onlineAuthUrl, sizeof SIM_GetOptions()->onlineAuthUrl, "%s", url.c_str());
    HLXi_AuthSetTimingsForTests(20, 2000);
    onlinetest::StartSoundDriver();
    Port_InstallGame();
    return 0;
}

TEST_F(OnlineClubLinkTest, TwoProgramsMatchInTheClubAndWithoutTheAccountServiceTheVisitEndsOnTheLinkErrorScreen)
{
    test::TempDir root;
    sBase = root.path();
    const ssltest::ServiceFiles files = ssltest::WriteServiceFiles(kAuthHost, sBase);
    UseRegisteredConsole();
    onlinetest::Records records;
    onlinetest::MakeRecords(&records, 2);
    auto service = std::make_unique<test::OnlineService>(std::vector<std::string> { "--presence",
        std::to_string(matchtest::kPresence), "--presence-token", "tok-a=account-a", "--presence-token",
        "tok-b=account-b", "--master", std::to_string(matchtest::kMasterPort), "--natneg",
        std::to_string(onlinetest::kNatPort), "--master-own-public", "1", "--dns",
        std::string(kAuthHost) + "=127.0.0.1" });
    ASSERT_TRUE(service->Ready());
    // The account service hands out the presence service's tokens, in
    // the order the players sign in.
    auto auth = std::make_unique<test::OnlineService>(std::vector<std::string> { "--auth",
        std::to_string(kAuthPort), "--https", std::to_string(kAuthSecurePort) + "=" + std::to_string(kAuthPort),
        "--https-chain", files.chain, "--https-key", files.key, "--auth-reply", "*:token=tok-a", "--auth-reply",
        "*:token=tok-b" });
    ASSERT_TRUE(auth->Ready());

    const pid_t authPid = auth->Pid();
    auto player = [&](u32 own) -> int {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        if (int failed = StartProgram(own, files)) {
            return failed;
        }
        OpenWith(own == 1);
        onlinetest::FillRoster(save_, own, 2, records);
        sSave = save_;
        test::ClubMatchingScript_Set({ ONLINE_CLUB_CHOICE_LEAVE });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        const bool ended = RunVisit(120000);
        std::printf("own %u step %d failure %s aid %u sent %u heard %u %u order %u sender %u voice %u match %u\n",
            own, static_cast<int>(sVisit.step), sVisit.failure != nullptr ? sVisit.failure : "none", sVisit.ownAid,
            sVisit.sent, sHeard.count[0], sHeard.count[1], sHeard.outOfOrder, sHeard.wrongSender,
            sVisit.voiceActive, sVisit.stateWhenMatched);
        std::fflush(stdout);
        CHECK(ended);
        CHECK(sVisit.step == Step::Done);
        CHECK(mapClosed_);
        CHECK(Var(kAfter) == 1);
        CHECK(test::ClubMatchingScript_GetRuns() == 1);
        CHECK(test::ClubMatchingScript_GetLastKind() == (own == 1 ? 1u : 2u));
        // Player 0 hosts the club's friends match; player 1 joined it.
        CHECK(sVisit.ownAid == own);
        CHECK(sHeard.count[0] == kRounds && sHeard.count[1] == kRounds);
        CHECK(sHeard.count[2] == 0 && sHeard.count[3] == 0);
        CHECK(sHeard.outOfOrder == 0 && sHeard.wrongSender == 0);
        // A pair's club match runs the voice chat: its stream plays on
        // channel 13 and has been filled; the platform's voice library
        // hears nobody and places no call.
        std::printf("voice mode %u stream %d fill %u speaking %d placing %u\n", sVisit.voiceMode,
            sVisit.streamOn13 ? 1 : 0, sVisit.fillState, sVisit.speaking, sVisit.placing);
        CHECK(sVisit.voiceActive == 1);
        CHECK(sVisit.voiceMode == ONLINE_VOICE_MODE_PAIR);
        CHECK(sVisit.streamOn13);
        CHECK(sVisit.fillState == 2);
        CHECK(sVisit.speaking == 0);
        CHECK(sVisit.placing == 0);
        CHECK(OnlineMatch_IsVoiceRunning() == 0);
        CHECK(OnlineMatch_Exists() == 0);
        test::Touch(At("visit_" + std::to_string(own)));
        if (own == 1) {
            return 0;
        }
        // The same visit again once the account service is gone (a
        // thread of the parent's could hold its allocator over the fork).
        CHECK(test::WaitUntil([] { return test::PathExists(At("visit_1")); }, 60000));
        CHECK(kill(authPid, SIGKILL) == 0);
        test::ClubMatchingScript_Set({ ONLINE_CLUB_CHOICE_LEAVE });
        test::ClubMatchingScript_SetHold(HoldForTheFailedSignIn);
        RunVisit(120000);
        std::printf("the visit ended without the reset\n");
        return 4;
    };
    std::vector<std::function<int()>> bodies { [&] { return player(0); }, [&] { return player(1); } };
    const auto results = test::ForkRunSideBySide(bodies, 360);
    ASSERT_EQ(results.size(), 2u);
    for (const auto &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    const std::string &first = results[0].output;
    // The sign-in's own failure (class 2, the account service's) reached
    // the link's record; the main loop showed the online link error.
    EXPECT_NE(first.find("code 20100 type 6 class 2, message class 0"), std::string::npos) << first;
    EXPECT_NE(first.find("before the login's time-out"), std::string::npos) << first;
    EXPECT_NE(first.find("kind 1 online 1"), std::string::npos) << first;
    EXPECT_NE(first.find("error screen golden 0, text printed\n"), std::string::npos) << first;
    EXPECT_TRUE(test::PathExists(At("argv.txt"))) << "the reset ran the program again";
}

} // namespace
