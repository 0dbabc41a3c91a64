// Linked games over the online match: each game is a process of its own
// that starts the online club's link states as the club does, over the
// match context and the online library, against tools/online-service (its
// ports follow ZUL_NET_PORT). The link commands, frames and states are the
// game's own; only the transport below them is the match.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/online/online_match.h"
#include "game/online/online_voice_chat.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/sound/sound_state.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/sys_task.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/sim_options.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/temp_dir.h"

#include "match/hlx_transport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

#undef CHECK
#define CHECK(cond)                                                                                              \
    do {                                                                                                         \
        if (!(cond)) {                                                                                           \
            s32 error_[3] = {};                                                                                  \
            CommState_GetOnlineErrorRecord(error_);                                                              \
            std::printf("failed at line %d: %s (own %u, state %d, aid %u, count %u, match %u, error %d %d %d)\n", \
                __LINE__, #cond, sOwn, static_cast<int>(CommState_GetState()), Comm_GetCurrentNetId(),           \
                Comm_GetConnectedCount(), OnlineMatch_GetState(), error_[0], error_[1], error_[2]);              \
            std::fflush(stdout);                                                                                 \
            return 1;                                                                                            \
        }                                                                                                        \
    } while (0)

constexpr u32 kTagged = 22;
constexpr u32 kRounds = 60;
// The long relay: the link's 10,000 frames, each with a tagged command.
constexpr u32 kLongRounds = 10000;

// Commands heard, by sender: how many, and whether they came in order.
struct Heard {
    u32 count[COMM_LINK_IDS] = {};
    u32 outOfOrder = 0;
    u32 wrongSender = 0;
};
Heard sHeard;

// Data: the sender's AID, then its round (16 bits, little-endian).
void OnTagged(u32 netId, u32, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (netId >= COMM_LINK_IDS) {
        return;
    }
    const u32 round = bytes[1] | static_cast<u32>(bytes[2]) << 8;
    sHeard.wrongSender += bytes[0] != netId;
    sHeard.outOfOrder += round != (sHeard.count[netId] & 0xFFFF);
    sHeard.count[netId]++;
}

const CommCmdEntry kTable[] = {
    { OnTagged, CommCmd_Size<3> },
};

// The player this process plays (none: ~0), for the club's part of
// matching.
u32 sOwn = ~0u;
bool sJoining;

void ClubStep()
{
    if (sOwn != ~0u) {
        onlinetest::ClubJoinStep(sOwn, &sJoining);
    }
}

void Frame()
{
    ClubStep();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Frame();
    }
    return true;
}

struct OnlineRun {
    std::string base;
    std::string at(const std::string &name) const { return base + "/" + name; }
    bool wait(const std::string &name) const
    {
        return test::WaitUntil([&] { return test::PathExists(at(name)); }, 60000);
    }
    // Frames go on (the others need answers) until the mark exists.
    bool framesUntilMark(const std::string &name) const
    {
        return FramesUntil([&] { return test::PathExists(at(name)); }, 60000);
    }
};

// The players' user records, made before the players are forked.
onlinetest::Records sRecords;
SaveData *sSave;

// Game messages handed to the transport (keep-alives are not counted).
u32 sSent;
u32 (*sRealFilter)(u32, const u8 *, u32);
u32 CountingFilter(u32 bitmap, const u8 *data, u32 length)
{
    if (length > ONLINE_MATCH_HEADER_SIZE && data[0] == 1) {
        sSent++;
    }
    return sRealFilter(bitmap, data, length);
}

// Player own of players. Frames at the game's pace: the login's 3,600
// frames are a minute then, whatever the load; uncapped only where nothing
// waits on another process.
int StartGame(const OnlineRun &run, u32 own, u32 players, bool capped = true)
{
    const std::string name = "p" + std::to_string(own);
    test::NetConsole console { name, "98e255000001", nullptr };
    test::StartNetConsole(run.at(name), console);
    SIM_GetOptions()->capFrameRate = capped ? 1 : 0;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Port_InstallGame();
    onlinetest::StartSoundDriver();
    sSave = onlinetest::GoOnlineAs(own, players, sRecords);
    CHECK(sSave != nullptr);
    sRealFilter = onlinetest::gLibrary.filterAidBitmap;
    onlinetest::gLibrary.filterAidBitmap = CountingFilter;
    sOwn = own;
    return 0;
}

// The club's start, its two-player mode when asked, and the match; the
// peer-to-peer mode (three players) once matched, as the club's screens set
// it.
int MatchInClub(u32 players, bool peer = false)
{
    CHECK(CommState_StartOnlineClub(sSave, 1188) != nullptr);
    // Before anything can arrive.
    CommCmd_SetTable(kTable, 1, nullptr);
    if (peer) {
        CommState_SetOnlineMode29();
    } else if (players == 2) {
        CommState_SetOnlineMode19();
    }
    CHECK(FramesUntil([] { return OnlineMatch_Exists() != 0; }));
    onlinetest::PollFriends();
    CHECK(FramesUntil([&] {
        return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == players;
    }, 60000));
    if (peer) {
        CommState_SetOnlineMode29();
    }
    return 0;
}

// The service and the players side by side; the service ends with the
// test, once every player's process has ended. Results: the players'.
std::vector<test::ChildResult> RunWithService(const OnlineRun &run, const std::vector<std::function<int()>> &players,
    int timeoutSeconds = 240)
{
    onlinetest::MakeRecords(&sRecords, static_cast<u32>(players.size()));
    auto service = onlinetest::StartLinkService();
    if (!service->Ready()) {
        ADD_FAILURE() << "the online service did not start";
        return {};
    }
    test::Touch(run.at("server_up"));
    return test::ForkRunSideBySide(players, timeoutSeconds);
}

void ExpectAllExited(const std::vector<test::ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << "child " << i << ":\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << "child " << i << ":\n" << results[i].output;
    }
}

// Every player sends one tagged command each frame; everyone hears every
// sender's commands, itself included, in order and from the right AID. The
// frames keep the game's pace, at which the link carries a round a frame;
// unpaced frames bought no speed, and long unpaced runs stalled below the
// match.
int ExchangeRounds(const OnlineRun &run, u32 players, u32 rounds)
{
    const u32 own = Comm_GetCurrentNetId();
    CHECK(Comm_IsRelayMode() == 1);
    u32 sent = 0;
    u32 frames = 0;
    const auto start = std::chrono::steady_clock::now();
    // Room for a frame of 40 ms on a loaded machine.
    const int limitMs = 30000 + static_cast<int>(rounds) * 40;
    const bool heardAll = FramesUntil([&] {
        frames++;
        if (sent < rounds) {
            const u8 data[3] = { static_cast<u8>(own), static_cast<u8>(sent), static_cast<u8>(sent >> 8) };
            sent += Comm_SendFixedSizeCommand(kTagged, data);
        }
        for (u32 aid = 0; aid < players; aid++) {
            if (sHeard.count[aid] < rounds) {
                return false;
            }
        }
        return true;
    }, limitMs);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("aid %u: %u rounds in %u frames, %lld ms\n", own, rounds, frames, static_cast<long long>(took.count()));
    if (!heardAll) {
        std::printf("aid %u sent %u heard %u %u %u %u in flight %d %d %d own %d error %u\n", own, sent, sHeard.count[0],
            sHeard.count[1], sHeard.count[2], sHeard.count[3], static_cast<s32>(CommSys_GetFramesInFlight(0)),
            static_cast<s32>(CommSys_GetFramesInFlight(1)), static_cast<s32>(CommSys_GetFramesInFlight(2)),
            static_cast<s32>(CommSys_GetOwnFramesInFlight()), Comm_HasError());
    }
    CHECK(heardAll);
    CHECK(sHeard.outOfOrder == 0);
    CHECK(sHeard.wrongSender == 0);
    for (u32 aid = 0; aid < players; aid++) {
        CHECK(sHeard.count[aid] == rounds);
    }
    for (u32 aid = players; aid < COMM_LINK_IDS; aid++) {
        CHECK(sHeard.count[aid] == 0);
    }
    // Every count of frames in flight stays between none and one past the
    // limit, the host's count for itself included.
    const auto inRange = [](u32 count) {
        return static_cast<s32>(count) >= 0 && count <= COMM_FRAMES_IN_FLIGHT_MAX + 1;
    };
    CHECK(inRange(CommSys_GetOwnFramesInFlight()));
    for (u32 aid = 0; aid < players; aid++) {
        CHECK(inRange(CommSys_GetFramesInFlight(aid)));
    }
    test::Touch(run.at("heard_" + std::to_string(own)));
    for (u32 aid = 0; aid < players; aid++) {
        CHECK(run.framesUntilMark("heard_" + std::to_string(aid)));
    }
    return 0;
}

void ExchangeTest(u32 players, bool peer = false, u32 rounds = kRounds, bool capped = true)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    for (u32 n = 0; n < players; n++) {
        bodies.push_back([&run, n, players, peer, rounds, capped]() -> int {
            CHECK(run.wait("server_up"));
            CHECK(StartGame(run, n, players) == 0);
            if (int failed = MatchInClub(players, peer)) {
                return failed;
            }
            // A match of the club starts the voice chat; a group service's does not.
            CHECK(OnlineMatch_IsVoiceActive() == (peer ? 0u : 1u));
            // Everybody hears the others (peers: with their receivers in
            // place, the counts of the frames dropped before started afresh)
            // before anybody sends.
            test::Touch(run.at("receiving_" + std::to_string(n)));
            for (u32 other = 0; other < players; other++) {
                CHECK(run.framesUntilMark("receiving_" + std::to_string(other)));
            }
            if (peer) {
                Comm_SetOnlineTransferMode(0);
                Comm_SetOnlineTransferMode(1);
            }
            // Matched at the game's pace; only the exchange runs unpaced.
            SIM_GetOptions()->capFrameRate = capped ? 1 : 0;
            if (int failed = ExchangeRounds(run, players, rounds)) {
                return failed;
            }
            test::Touch(run.at("done_" + std::to_string(n)));
            if (n == 0) {
                for (u32 other = 0; other < players; other++) {
                    CHECK(run.wait("done_" + std::to_string(other)));
                }
                test::Touch(run.at("server_stop"));
            }
            return 0;
        });
    }
    // The long relay's 10,000 frames are nearly three minutes at the game's pace.
    ExpectAllExited(RunWithService(run, bodies, rounds > kRounds ? 600 : 240));
}

TEST(OnlineNet, TwoMatchedPlayersHearEachOthersCommandsEveryFrameInRelayMode)
{
    ExchangeTest(2);
}

TEST(OnlineNet, FourMatchedPlayersHearEveryonesCommandsFromTheRightSenders)
{
    ExchangeTest(4);
}

// Frames that outrun the transport: the round trip is many frames long, so
// flow control holds the own frames most of the time and the match sees
// frames of silence. Its keep-alives must not crowd the link's frames out
// of the transport, and no count may drift: the pair must still hand each
// other every frame.
TEST(OnlineNetUnpaced, TwoMatchedPlayersRelay2000RoundsWhoseFramesOutrunTheTransport)
{
    ExchangeTest(2, false, 2000, false);
}

// The same relay for 10,000 frames: no command lost, reordered or put under
// another sender however long the match runs. These take minutes and run
// under a label of their own (long).
TEST(OnlineNetLong, TwoMatchedPlayersRelayTaggedCommandsFor10000Frames)
{
    ExchangeTest(2, false, kLongRounds);
}

TEST(OnlineNetLong, FourMatchedPlayersRelayTaggedCommandsFor10000Frames)
{
    ExchangeTest(4, false, kLongRounds);
}

// Service 29: every player's frame goes to every peer, none through a host.
TEST(OnlineNet, ThreePeersHearEveryonesCommandsWithoutAHost)
{
    ExchangeTest(3, true);
}

// Sends counted over a fixed number of frames.
u32 SentOver(u32 frames, const std::function<void()> &each = {})
{
    const u32 before = sSent;
    for (u32 i = 0; i < frames; i++) {
        if (each) {
            each();
        }
        Frame();
    }
    return sSent - before;
}

TEST(OnlineNet, TheSendIntervalAndFlowControlShapeWhatIsSent)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    // Player 0 hosts (AID 0); each plays the role of its AID.
    auto host = [&run]() -> int {
        CHECK(run.framesUntilMark("child_flow_off"));
        Comm_SetOnlineTransferMode(0);
        test::Touch(run.at("host_flow_off"));
        CHECK(run.framesUntilMark("child_quiet"));
        // Nothing queued anywhere and flow control off: once what came is
        // relayed, every slot is empty and the host sends nothing.
        CHECK(FramesUntil([] { return SentOver(10) == 0; }));
        const u32 quiet = SentOver(30);
        std::printf("host quiet %u\n", quiet);
        CHECK(quiet == 0);
        test::Touch(run.at("host_quiet_done"));
        return 0;
    };
    auto child = [&run]() -> int {
        // Flow control on and nothing queued: empty frames keep going.
        const u32 before = sSent;
        CHECK(FramesUntil([&] { return sSent - before >= 30; }));
        // Flow control off: with nothing queued nothing is sent; with a
        // command queued each frame, an interval of 3 sends in two of three.
        Comm_SetOnlineTransferMode(0);
        test::Touch(run.at("child_flow_off"));
        CHECK(run.framesUntilMark("host_flow_off"));
        CHECK(FramesUntil([] { return Comm_IsSendQueueEmpty() != 0; }));
        SentOver(2);
        const u32 idle = SentOver(30);
        u32 round = 0;
        auto queue = [&round] {
            const u8 data[3] = { 1, static_cast<u8>(round), static_cast<u8>(round >> 8) };
            round++;
            Comm_SendFixedSizeCommand(kTagged, data);
        };
        const u32 every = SentOver(30, queue);
        Comm_SetSendInterval(3);
        const u32 interval = SentOver(30, queue);
        Comm_SetSendInterval(0);
        std::printf("idle %u every %u interval %u\n", idle, every, interval);
        CHECK(idle == 0);
        // A frame whose slot the match still holds for the last packet (one
        // in flight: a late answer under load) sends nothing; one such frame
        // in a run is allowed, the interval's shape is not.
        CHECK(every == 30 || every == 29);
        CHECK(interval == 20 || interval == 19);
        CHECK(FramesUntil([] { return Comm_IsSendQueueEmpty() != 0; }));
        test::Touch(run.at("child_quiet"));
        CHECK(run.framesUntilMark("host_quiet_done"));
        return 0;
    };
    for (int n = 0; n < 2; n++) {
        bodies.push_back([&run, n, host, child]() -> int {
            CHECK(StartGame(run, static_cast<u32>(n), 2) == 0);
            if (int failed = MatchInClub(2)) {
                return failed;
            }
            return Comm_GetCurrentNetId() == 0 ? host() : child();
        });
    }
    ExpectAllExited(RunWithService(run, bodies));
}

// With flow control on, a partner that stops answering holds the host after
// four frames; a new non-zero mode forgets the counts and four more go.
TEST(OnlineNet, APartnerThatStopsAnsweringHoldsTheHostAfterFourFrames)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    auto host = [&run]() -> int {
        CHECK(run.framesUntilMark("child_stopped"));
        // Stands still once the answers in transit have come.
        u32 last = sSent;
        CHECK(FramesUntil([&] {
            const u32 now = sSent;
            const bool still = now == last && CommSys_GetFramesInFlight(1) == 4;
            last = now;
            if (!still) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return still;
        }));
        CHECK(SentOver(60) == 0);
        CHECK(CommSys_GetFramesInFlight(1) == 4);
        Comm_SetOnlineTransferMode(0);
        Comm_SetOnlineTransferMode(1);
        CHECK(CommSys_GetFramesInFlight(1) == 0);
        CHECK(CommSys_GetOwnFramesInFlight() == 0);
        const u32 again = SentOver(60);
        std::printf("again %u\n", again);
        CHECK(again == 4);
        test::Touch(run.at("server_stop"));
        test::Touch(run.at("host_done"));
        return 0;
    };
    auto child = [&run]() -> int {
        SentOver(30);
        test::Touch(run.at("child_stopped"));
        CHECK(run.wait("host_done"));
        return 0;
    };
    for (int n = 0; n < 2; n++) {
        bodies.push_back([&run, n, host, child]() -> int {
            CHECK(StartGame(run, static_cast<u32>(n), 2) == 0);
            if (int failed = MatchInClub(2)) {
                return failed;
            }
            return Comm_GetCurrentNetId() == 0 ? host() : child();
        });
    }
    ExpectAllExited(RunWithService(run, bodies));
}

struct RestartCase {
    u32 players;
    u32 sender; // the link id that sends command 21
};

class OnlineRestartTest : public testing::TestWithParam<RestartCase> {};

// Command 21, from the host or a child, takes every player back through
// MatchRestart to a new match: link id 0 hosts again (AID 0 again), the
// others join it again as children, and the restart flag holds until matching has
// started again.
TEST_P(OnlineRestartTest, Command21BringsEveryPlayerBackThroughMatchRestart)
{
    const RestartCase c = GetParam();
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    for (u32 n = 0; n < c.players; n++) {
        bodies.push_back([&run, n, c]() -> int {
            CHECK(run.wait("server_up"));
            CHECK(StartGame(run, n, c.players) == 0);
            if (int failed = MatchInClub(c.players)) {
                return failed;
            }
            CHECK(CommState_GetOnlineFlag() == 0);
            CHECK(CommState_GetOnlineStep() == 1);
            const u32 own = Comm_GetCurrentNetId();
            test::Touch(run.at("ready_" + std::to_string(own)));
            if (own == c.sender) {
                for (u32 other = 0; other < c.players; other++) {
                    CHECK(run.framesUntilMark("ready_" + std::to_string(other)));
                }
                CHECK(CommState_SendRestartMatch() == 1);
            }
            bool sawRestart = false;
            bool sawStart = false;
            bool flagHeld = true;
            std::vector<int> seen;
            const bool rematched = FramesUntil([&] {
                const CommStateId state = CommState_GetState();
                if (seen.empty() || seen.back() != static_cast<int>(state) * 100 + static_cast<int>(OnlineMatch_GetState())) {
                    seen.push_back(static_cast<int>(state) * 100 + static_cast<int>(OnlineMatch_GetState()));
                }
                sawRestart = sawRestart || state == CommStateId::MatchRestart;
                if (state == CommStateId::MatchRestart || state == CommStateId::MatchStart) {
                    sawStart = sawStart || state == CommStateId::MatchStart;
                    flagHeld = flagHeld && CommState_GetOnlineFlag() == 1
                        && (state != CommStateId::MatchStart || Comm_IsOnlineMatched() == 0);
                }
                return sawRestart && sawStart && state == CommStateId::Matched
                    && Comm_GetConnectedCount() == c.players;
            });
            if (!rematched) {
                for (int v : seen) {
                    std::printf(" %d", v);
                }
                std::printf("\n");
            }
            CHECK(rematched);
            CHECK(flagHeld);
            CHECK(CommState_GetOnlineFlag() == 0);
            std::printf("link id %u then %u\n", own, Comm_GetCurrentNetId());
            // The host hosts again; the others' AIDs follow their joining order.
            CHECK((Comm_GetCurrentNetId() == 0) == (own == 0));
            CHECK(Comm_IsRelayMode() == 1);
            test::Touch(run.at("rematched_" + std::to_string(own)));
            for (u32 other = 0; other < c.players; other++) {
                CHECK(run.framesUntilMark("rematched_" + std::to_string(other)));
            }
            if (own == 0) {
                test::Touch(run.at("server_stop"));
            }
            return 0;
        });
    }
    ExpectAllExited(RunWithService(run, bodies));
}

INSTANTIATE_TEST_SUITE_P(OnlineNet, OnlineRestartTest,
    testing::Values(RestartCase { 2, 0 }, RestartCase { 2, 1 }, RestartCase { 4, 2 }),
    [](const testing::TestParamInfo<RestartCase> &info) {
        return std::to_string(info.param.players) + "PlayersSentByLinkId" + std::to_string(info.param.sender);
    });

// Player 1 stops answering once matched in the club (stopped, or killed
// outright); player 0's link leaves Matched: a silence gives the match's 23
// after 10 s and the link's closing step (3), a close seen first gives 24
// through the match's states 16 and 17 and the ended step (4).
struct VanishCase {
    const char *name;
    int signal;
};

void PrintTo(const VanishCase &c, std::ostream *out)
{
    *out << c.name;
}

class OnlineNetVanish : public testing::TestWithParam<VanishCase> {};

TEST_P(OnlineNetVanish, APlayerWhoStopsAnsweringEndsTheOthersMatchThroughTheLink)
{
    const VanishCase c = GetParam();
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run, c]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CHECK(run.framesUntilMark("matched_1"));
        FILE *file = std::fopen(run.at("pid_1").c_str(), "r");
        CHECK(file != nullptr);
        int pid = 0;
        CHECK(std::fscanf(file, "%d", &pid) == 1 && pid > 0);
        std::fclose(file);
        kill(pid, c.signal);
        const auto signalled = std::chrono::steady_clock::now();
        std::vector<int> seen;
        u32 lastStep = 0;
        const bool left = FramesUntil([&] {
            const int now = static_cast<int>(CommState_GetState()) * 100 + static_cast<int>(OnlineMatch_GetState());
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
            lastStep = CommState_GetOnlineStep();
            return lastStep == 3 || lastStep == 4;
        }, 40000);
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - signalled).count();
        std::printf("step %u after %lld ms through", lastStep, static_cast<long long>(after));
        for (int v : seen) {
            std::printf(" %d", v);
        }
        std::printf("\n");
        std::fflush(stdout);
        kill(pid, SIGKILL);
        CHECK(left);
        const u32 match = OnlineMatch_GetState();
        if (lastStep == 3) {
            // The silence's end: the match's time-out, not before its 10 s.
            CHECK(match == ONLINE_MATCH_TIMED_OUT);
            CHECK(after >= 10000);
        } else {
            CHECK(c.signal == SIGKILL);
            CHECK(match == ONLINE_MATCH_CLOSED);
            bool closing = false;
            for (int v : seen) {
                closing = closing || v % 100 == ONLINE_MATCH_CLOSING;
            }
            CHECK(closing);
        }
        // The link ends from there as the club ends it.
        CommState_EndOnline();
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        test::Touch(run.at("server_stop"));
        return 0;
    });
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 1, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        FILE *file = std::fopen(run.at("pid_1").c_str(), "w");
        CHECK(file != nullptr);
        std::fprintf(file, "%d\n", static_cast<int>(getpid()));
        std::fclose(file);
        test::Touch(run.at("matched_1"));
        // Frames on, answering, until the signal comes.
        FramesUntil([] { return false; }, 120000);
        return 0;
    });
    const auto results = RunWithService(run, bodies);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_FALSE(results[1].exited) << "player 1 was killed: " << results[1].output;
    if (c.signal == SIGSTOP) {
        EXPECT_NE(results[0].output.find("step 3 after"), std::string::npos) << results[0].output;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, OnlineNetVanish,
    testing::Values(VanishCase { "stopped", SIGSTOP }, VanishCase { "killed", SIGKILL }),
    [](const testing::TestParamInfo<VanishCase> &info) { return std::string(info.param.name); });

// A matched club player that writes past its link and match context to
// the kit's transport: whole messages of the game's kind whose link frames
// are noise (seeded), then a few built to mislead (command ids past the
// table, sizes past the frame). The other player's link takes them
// without reading outside its buffers: it stays matched or ends the match
// by one of its own states with its error raised, and its link ends
// cleanly afterwards.
TEST(OnlineNetHostile, NoiseInTheLinkFramesOfAMatchedPeerLeavesTheLinkInAStateOfItsOwn)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        test::Touch(run.at("matched_0"));
        CHECK(run.framesUntilMark("noise_sent"));
        // A few seconds more for what is still on its way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        FramesUntil([&] { return std::chrono::steady_clock::now() > until; });
        const CommStateId state = CommState_GetState();
        std::printf("state %d match %u error %u\n", static_cast<int>(state), OnlineMatch_GetState(), Comm_HasError());
        CHECK(state == CommStateId::Matched || state == CommStateId::MatchClosing || state == CommStateId::MatchEnded
            || state == CommStateId::MatchClosed || state == CommStateId::OnlineError);
        // The frames it could not read raised the link's error, which the
        // club's error check turns into the error screen.
        CHECK(Comm_HasError() == 1);
        test::Touch(run.at("looked"));
        CommState_EndOnline();
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        CHECK(OnlineMatch_Exists() == 0);
        test::Touch(run.at("server_stop"));
        return 0;
    });
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 1, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CHECK(run.framesUntilMark("matched_0"));
        std::vector<std::vector<u8>> messages;
        u32 seed = 0x2476A5u;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<u8>(seed >> 16);
        };
        for (u32 k = 0; k < 120; k++) {
            std::vector<u8> m(ONLINE_MATCH_HEADER_SIZE + 1 + (static_cast<u32>(next()) * 255u) / 256u);
            for (u8 &b : m) {
                b = next();
            }
            m[0] = 1;
            messages.push_back(m);
        }
        // Frames of every command id, each claiming the largest size.
        for (u32 id = 0; id < 256; id += 17) {
            std::vector<u8> m(ONLINE_MATCH_HEADER_SIZE + 255, 0xFF);
            m[0] = 1;
            for (u32 at = ONLINE_MATCH_HEADER_SIZE; at < m.size(); at += 3) {
                m[at] = static_cast<u8>(id);
            }
            messages.push_back(m);
        }
        u32 sent = 0;
        for (const std::vector<u8> &m : messages) {
            if (FramesUntil([] { return HLX_CanSendReliable(0) != 0; }, 5000)) {
                sent += HLX_SendToAidReliable(0, m.data(), static_cast<u32>(m.size()));
            }
            Frame();
        }
        std::printf("sent %u of %zu\n", sent, messages.size());
        test::Touch(run.at("noise_sent"));
        CHECK(run.framesUntilMark("looked"));
        CommState_EndOnline();
        FramesUntil([] { return CommState_Exists() == 0; });
        return 0;
    });
    const auto results = RunWithService(run, bodies);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_TRUE(results[1].exited && results[1].exitCode == 0) << results[1].output;
}

// A pair's club match runs the voice chat; the partner leaving it (as the
// club's disconnection does, below the link) closes the match on the other
// side: the match's state 16 with the voice chat stopped there, then 17,
// and the link's ended step (4), without an error while unarmed.
TEST(OnlineNetLeave, ThePartnerLeavingAPairsVoiceMatchStopsTheVoiceThenClosesTheMatch)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CHECK(OnlineMatch_IsVoiceActive() == 1);
        CHECK(OnlineMatch_IsVoiceRunning() == 1);
        test::Touch(run.at("voice_0"));
        std::vector<u32> states;
        bool voiceInClosed = false;
        CHECK(FramesUntil([&] {
            const u32 state = OnlineMatch_GetState();
            if (states.empty() || states.back() != state) {
                states.push_back(state);
            }
            voiceInClosed = voiceInClosed || (state == ONLINE_MATCH_CLOSED && OnlineMatch_IsVoiceRunning() != 0);
            return CommState_GetOnlineStep() == 4;
        }, 30000));
        std::printf("match states");
        for (u32 v : states) {
            std::printf(" %u", v);
        }
        std::printf("\n");
        const auto closing = std::find(states.begin(), states.end(), static_cast<u32>(ONLINE_MATCH_CLOSING));
        CHECK(closing != states.end());
        CHECK(std::find(closing, states.end(), static_cast<u32>(ONLINE_MATCH_CLOSED)) != states.end());
        CHECK(!voiceInClosed);
        CHECK(OnlineMatch_IsVoiceActive() == 0 && OnlineMatch_IsVoiceRunning() == 0);
        CHECK(CommState_IsError() == 0);
        CommState_EndOnline();
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        test::Touch(run.at("server_stop"));
        return 0;
    });
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 1, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CHECK(OnlineMatch_IsVoiceRunning() == 1);
        CHECK(run.framesUntilMark("voice_0"));
        OnlineMatch_RequestDisconnect(0);
        CHECK(FramesUntil([] { return OnlineMatch_GetState() == ONLINE_MATCH_CLOSED; }));
        CHECK(OnlineMatch_IsVoiceRunning() == 0);
        CHECK(run.wait("server_stop"));
        return 0;
    });
    ExpectAllExited(RunWithService(run, bodies));
}

int sScreenFrames;

void PressAOnTheErrorScreen()
{
    sScreenFrames++;
    if (sScreenFrames == 40) {
        std::printf("screen up\n");
        std::fflush(stdout);
        test::HoldButtons({ SIM_BUTTON_A });
    }
    OS_RunHostFrameIrqs();
}

// The main loop's own check: the link error screen, A, and the reset (the
// re-run writes its arguments and exits).
int ShowErrorAndReset(const OnlineRun &run)
{
    CHECK(FramesUntil([] { return CommState_GetErrorKind() != 0; }));
    std::printf("kind %u online %d\n", CommState_GetErrorKind(), CommState_IsOnlineService());
    std::fflush(stdout);
    setenv(test::kArgvProbeVariable, run.at("argv.txt").c_str(), 1);
    OS_SetHostFrameHook(PressAOnTheErrorScreen);
    Main_CheckLinkError();
    return 5;
}

// A player leaving the match while error checking is on sends the other to
// OnlineError, and the main loop shows the online link error.
TEST(OnlineNet, APlayerLeavingTheMatchWithErrorCheckingOnGivesOnlineError)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 2) == 0);
        test::WriteErrorScreenTree();
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CommState_SetErrorCheck(1, 1);
        test::Touch(run.at("armed"));
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::OnlineError; }));
        CHECK(CommState_IsError() == 1);
        test::Touch(run.at("server_stop"));
        return ShowErrorAndReset(run);
    });
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 1, 2) == 0);
        if (int failed = MatchInClub(2)) {
            return failed;
        }
        CHECK(run.framesUntilMark("armed"));
        // Leaves as the club's disconnection does, below the link.
        OnlineMatch_RequestDisconnect(0);
        CHECK(FramesUntil([] { return OnlineMatch_GetState() == ONLINE_MATCH_CLOSED; }));
        CHECK(run.wait("server_stop"));
        return 0;
    });
    const auto results = RunWithService(run, bodies);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("kind 1 online 1"), std::string::npos) << results[0].output;
    EXPECT_NE(results[0].output.find("screen up"), std::string::npos) << results[0].output;
    EXPECT_TRUE(test::PathExists(run.at("argv.txt"))) << "the reset ran the program again";
    EXPECT_TRUE(results[1].exited && results[1].exitCode == 0) << results[1].output;
}

// A presence service that takes the connection and never answers the
// login: OnlineError after 3,600 frames of OnlineLogin, online step 2 all
// the while; armed, the main loop shows the online link error.
TEST(OnlineNet, ALoginNobodyAnswersEndsInOnlineErrorAfter3600Frames)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    onlinetest::MakeRecords(&sRecords, 1);
    // Connections wait in the listen queue: nobody reads them.
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    const int on = 1;
    setsockopt(silent, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_port = htons(onlinetest::kPresence);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(StartGame(run, 0, 1, false) == 0);
        test::WriteErrorScreenTree();
        CHECK(CommState_StartOnlineClub(sSave, 1188) != nullptr);
        CHECK(CommState_GetState() == CommStateId::ClubStart);
        CHECK(CommState_StartMatchWith(5) == 0);
        CHECK(CommState_GetState() == CommStateId::ClubStart);
        u32 loginFrames = 0;
        bool stepTwo = true;
        CHECK(FramesUntil([&] {
            const CommStateId state = CommState_GetState();
            loginFrames += state == CommStateId::OnlineLogin ? 1 : 0;
            stepTwo = stepTwo && (state == CommStateId::OnlineError || CommState_GetOnlineStep() == 2);
            return state == CommStateId::OnlineError;
        }, 120000));
        std::printf("login frames %u\n", loginFrames);
        CHECK(loginFrames == COMM_ONLINE_LOGIN_FRAMES);
        CHECK(stepTwo);
        CHECK(CommState_GetErrorKind() == 0);
        CommState_SetErrorCheck(1, 1);
        return ShowErrorAndReset(run);
    });
    const auto results = test::ForkRunSideBySide(bodies, 240);
    close(silent);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find("kind 1 online 1"), std::string::npos) << results[0].output;
    EXPECT_TRUE(test::PathExists(run.at("argv.txt"))) << "the reset ran the program again";
}

// No service at all: the login fails at once with the library's error,
// which the link records (code and class) before the error screen.
TEST(OnlineNet, ALoginWithoutTheServiceEndsInOnlineErrorWithItsRecord)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    onlinetest::MakeRecords(&sRecords, 1);
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(StartGame(run, 0, 1, false) == 0);
        CHECK(CommState_StartOnlineClub(sSave, 1188) != nullptr);
        u32 loginFrames = 0;
        CHECK(FramesUntil([&] {
            loginFrames += CommState_GetState() == CommStateId::OnlineLogin ? 1 : 0;
            return CommState_GetState() == CommStateId::OnlineError;
        }, 60000));
        s32 record[3] = {};
        CommState_GetOnlineErrorRecord(record);
        std::printf("login frames %u code %d type %d class %d\n", loginFrames, record[0], record[1], record[2]);
        CHECK(loginFrames < COMM_ONLINE_LOGIN_FRAMES);
        CHECK(record[0] > 0);
        CHECK(OnlineMatch_ClassifyError(record[0], record[1]) >= 0);
        CHECK(OnlineMatch_GetState() == ONLINE_MATCH_FAILED || OnlineMatch_GetState() == ONLINE_MATCH_NETWORK_ERROR);
        CommState_EndOnline();
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        CHECK(OnlineMatch_Exists() == 0);
        return 0;
    });
    ExpectAllExited(test::ForkRunSideBySide(bodies, 120));
}

// The lobby logs in and connects; a minigame match asked for goes into the
// link's room states and back to the lobby.
TEST(OnlineNet, ALobbyMinigameMatchPassesThroughTheRoomStatesWithoutAClient)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 1) == 0);
        static u8 lobbyData[16];
        CommState_StartLobby(sSave, lobbyData);
        CHECK(CommState_GetState() == CommStateId::LobbyStart);
        CHECK(CommState_IsLobbyConnected() == 0);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }));
        CHECK(CommState_IsLobbyConnected() == 1);
        CHECK(CommState_IsOnlineRestarting() == 1);
        // The lobby turned voice chat off; the sound layer reads the match's setting.
        CHECK(Comm_IsVoiceChatOn() == 0);
        CHECK(!Sound_IsVoiceChatOn());
        OnlineMatch_SetVoiceChat(1);
        CHECK(Comm_IsVoiceChatOn() == 1);
        CHECK(Sound_IsVoiceChatOn());
        OnlineMatch_SetVoiceChat(0);
        CHECK(Comm_GetOnlineTransferMode() == 0);
        // Without the lobby system's client no recruit starts; the link
        // still walks through its minigame states.
        CHECK(LobbyClient_HasRecruit(2) == 0);
        CommState_JoinLobbyRoom(2);
        CHECK(CommState_GetState() == CommStateId::RoomJoin);
        CHECK(CommState_GetLobbyRoomStep() == 1);
        CHECK(LobbyClient_GetActiveRecruit() == LOBBY_RECRUIT_NONE);
        CommState_LeaveLobbyRoom();
        CHECK(LobbyClient_HasRecruit(2) == 0);
        CHECK(FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }));
        CommState_LeaveLobby();
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        test::Touch(run.at("server_stop"));
        return 0;
    });
    ExpectAllExited(RunWithService(run, bodies));
}

// What the plaza's entry and exit screens ask of the link: logged in and
// in the lobby once it is ready, no error record, then the disconnection
// that takes the link away; an online error gives its record and is ended
// without saying goodbye.
TEST(OnlineNet, TheLobbyScreensQueriesFollowTheLoginAndTheDisconnection)
{
    test::TempDir root;
    OnlineRun run { root.path() };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&run]() -> int {
        CHECK(run.wait("server_up"));
        CHECK(StartGame(run, 0, 1) == 0);
        static u8 lobbyData[16];
        CommState_StartLobby(sSave, lobbyData);
        CHECK(CommState_IsLobbyLoginDone() == 0);
        CHECK(CommState_IsLobbyRunning() == 0);
        CHECK(FramesUntil([] { return CommState_IsLobbyRunning() == 1; }));
        CHECK(CommState_IsLobbyLoginDone() == 1);
        CHECK(CommState_IsLobbyError() == 0);
        s32 code = 7;
        s32 type = 7;
        CHECK(CommState_GetErrorRecord(&code, &type) == 0);
        CHECK(code == 7 && type == 7);
        CommState_StartDisconnect();
        CHECK(CommState_GetState() == CommStateId::LobbyLeave);
        CommState_StartDisconnect();
        // A second call changes nothing.
        CHECK(CommState_GetState() == CommStateId::LobbyLeave);
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));

        // Again, into the online error state.
        CommState_StartLobby(sSave, lobbyData);
        CHECK(FramesUntil([] { return CommState_IsLobbyRunning() == 1; }));
        CommState_SetOnlineError(-20'110, 1, 3);
        CommState_SetState(CommStateId::OnlineError, 0);
        CHECK(CommState_IsLobbyRunning() == 0);
        CHECK(CommState_IsError() == 1);
        CHECK(CommState_GetErrorRecord(&code, &type) == 1);
        CHECK(code == 20'110 && type == 1);
        CommState_StartDisconnect();
        CHECK(CommState_GetState() == CommStateId::EndWait);
        CHECK(FramesUntil([] { return CommState_Exists() == 0; }));
        test::Touch(run.at("server_stop"));
        return 0;
    });
    ExpectAllExited(RunWithService(run, bodies));
}

} // namespace
