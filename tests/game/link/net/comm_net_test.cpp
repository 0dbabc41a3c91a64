// Linked games in separate processes over the program's radio and ENet
// transport: each process starts as the program does, runs the game's own
// frame wait (the main loop's link hook, then the V-blank list) and starts
// the link with the calls the link state machine makes.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/link/comm_state.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test forks a parent console and a child console that link up and step each other through
// the scenario with marker files in a shared directory. The start helpers bring a process to a
// working link, and the command handlers count what arrives in sHeard. Waits on a running link go
// through FramesUntil, because the game's side of the link advances only while frames run. CHECK
// cannot use the test framework inside a forked body, so it prints the condition and returns 1,
// which travels up through the helpers and becomes the exit code the test process looks at.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

// The parent starts its link under this number, and the child compares it with the one in the
// beacon it found.
constexpr u32 kService = 1;
// Sent in each direction, so both sides know exactly how many to expect.
constexpr u32 kCounters = 10000;

// The numbers follow the order of kTable: its first entry handles 22 and its second 23. A new
// command has to be added in both places.
enum : u32 {
    CMD_COUNTER = 22,
    CMD_TAGGED = 23,
};

// Counts what the handlers heard. Assigning a fresh value starts the count again after a change of
// transfer mode.
struct Heard {
    u32 counters = 0;
    u32 outOfOrder = 0;
    // Tagged commands heard, by sender.
    u32 tagged[COMM_LINK_IDS] = {};
    u32 taggedOwn = 0;
};
// After the fork each process has its own copy, so the parent's and the child's counts never mix.
Heard sHeard;

// Counts only the partner's commands, since the parent also hears its own broadcasts. The number
// heard so far is the next value expected: after 0, 1 and 2 it is 3, and a 4 in that place counts
// as out of order.
void OnCounter(u32 netId, u32, const void *data, void *)
{
    if (netId == Comm_GetCurrentNetId()) {
        return;
    }
    u32 value;
    std::memcpy(&value, data, 4);
    sHeard.outOfOrder += value != sHeard.counters;
    sHeard.counters++;
}

// Unlike the counter handler, this one also counts commands that come back to their sender,
// because that is what differs between the two modes. The bound keeps the id within the array.
void OnTagged(u32 netId, u32, const void *, void *)
{
    if (netId < COMM_LINK_IDS) {
        sHeard.tagged[netId]++;
    }
}

// The second member gives a command's payload size: four bytes for a counter, none for a tagged
// command.
const CommCmdEntry kTable[] = {
    { OnCounter, CommCmd_Size<4> },
    { OnTagged, CommCmd_SizeZero },
};

// One game frame as the loop waits for it, then the V-blank list.
void Frame()
{
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
}

// Runs frames until the condition holds. The condition is called once before each frame, so it may
// also do work such as sending; a send that returns 1 ends the wait and is therefore made exactly
// once. The limit is wall time because the length of a frame varies with the frame cap.
bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        // Looked at only after the condition has failed, so a condition that holds in time is
        // never reported as late.
        if (std::chrono::steady_clock::now() > end) {
            // What the link stood at, for the failure's report.
            std::printf("link: id %u mode %u error %u radio %u armed %u own in flight %d partner in flight %d queue "
                        "empty %u\n",
                Comm_GetCurrentNetId(), Comm_GetTransferMode(), Comm_HasError(), CommWireless_GetConnectedBitmap(),
                CommWireless_IsErrorCheckArmed(),
                static_cast<s32>(CommSys_GetOwnFramesInFlight()), static_cast<s32>(CommSys_GetFramesInFlight(1)),
                Comm_IsSendQueueEmpty());
            return false;
        }
        Frame();
    }
    return true;
}

// Brings up everything both roles share and stops when the radio layer is idle, the state from
// which a parent or child can be started. Returns 0, or 1 when the layer never gets there.
int StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    char mac[16];
    // The index becomes the last two hex digits, so the two consoles on one machine get different
    // hardware ids.
    std::snprintf(mac, sizeof mac, "98e2550000%02x", index);
    test::NetConsole console { name, mac, role };
    console.coprocessor = true;
    test::StartNetConsole(dir, console);
    SIM_Net_SetDumpFrames(false);
    // Frames at the game's pace: found parents live 300 of them.
    SIM_GetOptions()->capFrameRate = 1;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Port_InstallGame();
    CommState_Create(nullptr, kService);
    CommWireless_Init(nullptr, 1);
    CommWireless_SetService(kService, 0);
    // The layer becomes idle over several frames, not within the init call.
    CHECK(FramesUntil([] { return CommWireless_GetState() == COMM_WL_IDLE; }, 10000));
    return 0;
}

// Up and beaconing, then the mark the child waits for, then the child.
int StartParent(const std::string &dir, const std::string &upMark)
{
    if (int failed = StartConsole(dir, "Host", 0, "--net-host")) {
        return failed;
    }
    CHECK(CommSys_InitParent(1, 0, 32, 1) == 1);
    CommCmd_SetTable(kTable, 2, nullptr);
    CHECK(FramesUntil([] { return CommWireless_GetState() == COMM_WL_CONNECTED; }, 10000));
    // The parent has network id 0; the first child gets 1.
    CHECK(Comm_GetCurrentNetId() == 0);
    // Set only once the layer is connected, so the child does not begin its search before there is
    // a parent to find.
    test::Touch(upMark);
    // The bitmap has one bit per network id, so 2 is bit 1, the first child. The long limit covers
    // the whole start of the child's console.
    CHECK(FramesUntil([] { return Comm_GetChildBitmap() == 2; }, 60000));
    return 0;
}

// Searches for a parent, connects to it and waits until it counts as a player. The command table
// is set before that, so no command can arrive without a handler.
int StartChild(const std::string &dir, int index)
{
    if (int failed = StartConsole(dir, "Ann", index, "--net-client")) {
        return failed;
    }
    CHECK(CommSys_InitChild(1, 1, 32) == 1);
    CommCmd_SetTable(kTable, 2, nullptr);
    CHECK(FramesUntil(
        [] {
            // Called on each frame of the search, as the found parents have a limited life counted
            // in frames.
            CommWireless_AgeParents();
            return CommWireless_CountFoundParents() != 0;
        },
        30000));
    const s32 slot = CommWireless_FindBestParent();
    // A negative slot means that no parent was found, and it must not reach the unsigned
    // parameters below.
    CHECK(slot >= 0);
    CHECK(CommWireless_GetParentGameInfo(slot)[COMM_BEACON_SERVICE] == kService);
    CHECK(FramesUntil(
        [&] {
            // The attempt is repeated each frame until the layer accepts it, and the parents keep
            // ageing meanwhile.
            CommWireless_AgeParents();
            return CommWireless_ConnectToParent(static_cast<u32>(slot)) == 1;
        },
        10000));
    // Written out instead of using CHECK so that the layer's state and error are in the output.
    if (!FramesUntil([] { return CommWireless_GetState() == COMM_WL_CONNECTED; }, 15000)) {
        std::printf("layer state %u error %u\n", CommWireless_GetState(), CommWireless_GetError());
        return 1;
    }
    CHECK(Comm_GetCurrentNetId() == 1);
    // A connected radio is not enough to go on; the parent also has to show up as a player of the
    // link.
    CHECK(FramesUntil([] { return Comm_IsPlayerConnected(0) == 1; }, 10000));
    return 0;
}

// A counter command each way every frame until both sides have all.
int Counters(const std::string &doneMark, const std::string &otherDone)
{
    // The value of the next counter as well as the number sent so far, which is what lets the
    // receiver check the order.
    u32 sent = 0;
    const bool parent = Comm_GetCurrentNetId() == 0;
    // As fast as the radio goes: flow control paces the exchange.
    SIM_GetOptions()->capFrameRate = 0;
    u32 frames = 0;
    const auto start = std::chrono::steady_clock::now();
    CHECK(FramesUntil(
        [&] {
            frames++;
            if (sent < kCounters) {
                u8 bytes[4];
                std::memcpy(bytes, &sent, 4);
                // A send that is turned down adds 0, so the same value is tried again next frame
                // and the sequence has no gap. The parent has to use the server command, as its
                // ordinary one does not leave it in this mode.
                sent += parent ? Comm_SendServerCommand(CMD_COUNTER, bytes, 4) : Comm_SendCommand(CMD_COUNTER, bytes, 4);
            }
            if (sHeard.counters == kCounters && sent == kCounters) {
                test::Touch(doneMark);
            }
            // A side that is done keeps running frames until the other is done too, since the
            // partner's last commands may still depend on them.
            return test::PathExists(doneMark) && test::PathExists(otherDone);
        },
        400000));
    // The waits that follow count on frames of normal length again.
    SIM_GetOptions()->capFrameRate = 1;
    // Together with the exact count reached above, this rules out a lost, repeated or swapped
    // command.
    CHECK(sHeard.outOfOrder == 0);
    CHECK(Comm_HasError() == 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("counters %u both ways in %u frames, %lld ms\n", kCounters, frames, static_cast<long long>(ms));
    return 0;
}

// Runs frames while it waits, so the link stays alive, and returns 0 on success so that callers
// can wrap it in CHECK. The processes use test::WaitUntil, which runs none, only where frames are
// not wanted.
int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

// The parent's output is printed even on success because it holds the measured times. A body that
// ends normally with 1 failed a check; 2 means the parent's mark never came.
void ExpectLinked(const std::vector<test::ChildResult> &results)
{
    std::printf("%s", results[0].output.c_str());
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// The tagged command tells the modes apart. In parent mode the parent counts two of its own and
// one of the child's, and the child counts one of the parent's and none of its own. In relay mode
// each side counts one from each.
TEST(CommNet, TwoProcessesExchangeCommandsInBothModesAndEndOnRequest)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;

    bodies.push_back([&]() -> int {
        if (int failed = StartParent(at("parent"), at("linked"))) {
            return failed;
        }
        // Each side passes its own mark first and the other's second; the child's call has them
        // the other way round.
        if (int failed = Counters(at("parent_counted"), at("child_counted"))) {
            return failed;
        }
        // Parent mode: the parent's own command stays here, its broadcast
        // reaches both, the child's reaches only this side.
        CHECK(Comm_SendCommandEmpty(CMD_TAGGED) == 1);
        CHECK(FramesUntil([] { return Comm_SendServerCommand(CMD_TAGGED, nullptr, 0) == 1; }, 1000));
        CHECK(WaitMark(at("child_tagged")) == 0);
        CHECK(FramesUntil([] { return sHeard.tagged[1] == 1; }, 5000));
        // The parent parses its own frames at its next update: the child
        // may hear the broadcast, and answer, before that. So both own
        // commands are waited for, then a few more frames show no more come.
        if (!FramesUntil([] { return sHeard.tagged[0] >= 2; }, 5000)) {
            std::printf("own tagged commands heard: %u\n", sHeard.tagged[0]);
            return 1;
        }
        for (int frame = 0; frame < 30; frame++) {
            Frame();
        }
        // The two own commands are the one that stayed here and the broadcast, which the parent
        // hears as well.
        CHECK(sHeard.tagged[0] == 2 && sHeard.tagged[1] == 1);
        // The child waits for this before it asks for the other mode, so the counts above belong
        // to parent mode alone.
        test::Touch(at("parent_tagged"));

        // The child asks for relay mode; the order and confirmation follow.
        CHECK(FramesUntil([] { return Comm_GetTransferMode() == 1; }, 20000));
        // Nothing queued in the old mode may be left over: both queues are empty and the whole
        // send ring is free.
        CHECK(Comm_IsSendQueueEmpty() == 1 && Comm_IsBroadcastQueueEmpty() == 1);
        CHECK(Comm_GetSendRingFree() == COMM_SEND_DATA_SIZE);
        sHeard = Heard {};
        // The child clears its counts before setting this mark. A command sent earlier could be
        // heard first and then wiped out by that.
        CHECK(WaitMark(at("child_relay")) == 0);
        CHECK(FramesUntil([] { return Comm_SendCommandEmpty(CMD_TAGGED) == 1; }, 1000));
        CHECK(FramesUntil([] { return sHeard.tagged[0] == 1 && sHeard.tagged[1] == 1; }, 10000));
        // Keeps the child from ending the link before this side has heard both relayed commands.
        test::Touch(at("parent_relayed"));

        // The child's end request: it ends, and this side once it is gone.
        CHECK(FramesUntil([] { return CommWireless_IsEndRequested() == 1; }, 20000));
        if (!FramesUntil([] { return CommSys_Exists() == 0; }, 20000)) {
            std::printf("children %u layer %u end %u\n", Comm_GetChildBitmap(), CommWireless_GetState(),
                CommWireless_IsEndRequested());
            return 1;
        }
        CHECK(WaitMark(at("child_ended")) == 0);
        SIM_Net_Shutdown();
        return 0;
    });

    bodies.push_back([&]() -> int {
        // There is no console in this process yet, so this wait must not run frames.
        if (!test::WaitUntil([&] { return test::PathExists(at("linked")); }, 60000)) {
            return 2;
        }
        if (int failed = StartChild(at("child"), 1)) {
            return failed;
        }
        if (int failed = Counters(at("child_counted"), at("parent_counted"))) {
            return failed;
        }
        CHECK(FramesUntil([] { return Comm_SendCommandEmpty(CMD_TAGGED) == 1; }, 1000));
        CHECK(FramesUntil([] { return sHeard.tagged[0] == 1; }, 5000));
        test::Touch(at("child_tagged"));
        CHECK(WaitMark(at("parent_tagged")) == 0);
        // The parent's own command and the child's own stay away.
        CHECK(sHeard.tagged[0] == 1 && sHeard.tagged[1] == 0);

        // Only the child asks. The return value says that the request was taken, while the mode
        // itself changes later on both sides.
        CHECK(FramesUntil([] { return CommSys_SendModeRequest(1) == 1; }, 1000));
        CHECK(FramesUntil([] { return Comm_GetTransferMode() == 1; }, 20000));
        CHECK(Comm_IsSendQueueEmpty() == 1);
        // Cleared before the mark below, which allows the parent to send.
        sHeard = Heard {};
        test::Touch(at("child_relay"));
        CHECK(FramesUntil([] { return Comm_SendCommandEmpty(CMD_TAGGED) == 1; }, 1000));
        CHECK(FramesUntil([] { return sHeard.tagged[0] == 1 && sHeard.tagged[1] == 1; }, 10000));
        CHECK(WaitMark(at("parent_relayed")) == 0);
        // Looked at again once the parent is done, to show that no command was delivered twice.
        CHECK(sHeard.tagged[0] == 1 && sHeard.tagged[1] == 1);

        CHECK(FramesUntil([] { return Comm_SendCommandEmpty(COMM_CMD_END_REQUEST) == 1; }, 1000));
        CHECK(FramesUntil([] { return CommSys_Exists() == 0; }, 20000));
        test::Touch(at("child_ended"));
        // The result is not checked on purpose: the layer gets up to ten seconds to close, but the
        // test does not depend on it.
        FramesUntil([] { return CommWireless_Exists() == 0; }, 10000);
        return 0;
    });

    ExpectLinked(test::ForkRunSideBySide(bodies, 500));
}

TEST(CommNet, AKilledChildIsDroppedAndAnArmedParentFails)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        if (int failed = StartParent(at("parent"), at("linked"))) {
            return failed;
        }
        CHECK(WaitMark(at("child_ready"), 60000) == 0);
        CommWireless_ArmErrorCheck(1);
        // One frame with the check armed and the child alive shows that arming alone raises no
        // error.
        Frame();
        CHECK(Comm_HasError() == 0);
        test::Touch(at("armed"));
        CHECK(WaitMark(at("killing"), 30000) == 0);
        // The child sets its mark just before it kills itself, so the measured times start at
        // about that moment.
        const auto start = std::chrono::steady_clock::now();
        auto since = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        };
        // The transport hears nothing more and takes the child off the
        // radio; the armed parent fails on the lost bit (or on 300 frames
        // of silence, whichever comes first).
        CHECK(FramesUntil([] { return Comm_HasError() == 1; }, 10000));
        const long long failed = since();
        CHECK(FramesUntil([] { return Comm_GetChildBitmap() == 0; }, 10000));
        // Taken after the wait for the error, so it is an upper bound: a child dropped earlier is
        // still reported no sooner than the failure.
        const long long dropped = since();
        std::printf("failure flag after %lld ms, child dropped after %lld ms\n", failed, dropped);
        CHECK(failed <= 5000);
        CHECK(dropped <= 5000);
        // One more frame lets the link's own bookkeeping follow the drop before it is checked.
        Frame();
        CHECK(CommSys_GetFramesInFlight(1) == 0);
        CHECK(Comm_IsPlayerConnected(1) == 0);
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("linked")); }, 60000)) {
            return 2;
        }
        if (int failed = StartChild(at("child"), 1)) {
            return failed;
        }
        test::Touch(at("child_ready"));
        CHECK(WaitMark(at("armed")) == 0);
        Frame();
        test::Touch(at("killing"));
        // A killed process does not flush its buffers, so the output so far would be lost without
        // this.
        std::fflush(stdout);
        // The signal cannot be caught, so no goodbye is sent and the parent has to notice the
        // silence. The return below is reached only if raising it fails.
        raise(SIGKILL);
        return 3;
    });
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 200);
    // The child is expected to die by a signal, which ExpectLinked would report as a failure, so
    // the two results are checked separately.
    std::printf("%s", results[0].output.c_str());
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
}

TEST(CommNet, AChildWhoseFramesStopFailsTheArmedParentAfterFiveSeconds)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        if (int failed = StartParent(at("parent"), at("linked"))) {
            return failed;
        }
        CHECK(WaitMark(at("child_ready"), 60000) == 0);
        CommWireless_ArmErrorCheck(1);
        test::Touch(at("armed"));
        CHECK(WaitMark(at("stopped"), 30000) == 0);
        // Counts calls of the condition, which is one more than the frames run, from the moment
        // the parent sees the mark.
        u32 frames = 0;
        CHECK(FramesUntil(
            [&] {
                frames++;
                return Comm_HasError() == 1;
            },
            30000));
        std::printf("failed after %u frames, child still on the radio: %u\n", frames, Comm_GetChildBitmap());
        // The count starts when the mark is seen and not with the last frame received, so a few
        // frames either way are allowed. With a limit of 300 the range is 295 to 310.
        CHECK(frames >= COMM_SILENCE_FRAMES - 5 && frames <= COMM_SILENCE_FRAMES + 10);
        // The child is still on the radio, so the error came from the missing frames and not from
        // a lost connection.
        CHECK(Comm_GetChildBitmap() == 2);
        // The child lives until this mark; if it left earlier, the parent could fail for the wrong
        // reason.
        test::Touch(at("seen"));
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("linked")); }, 60000)) {
            return 2;
        }
        if (int failed = StartChild(at("child"), 1)) {
            return failed;
        }
        test::Touch(at("child_ready"));
        CHECK(WaitMark(at("armed")) == 0);
        // Frames of the game stop; the transport's thread goes on.
        test::Touch(at("stopped"));
        // Must not become WaitMark, which would run frames and end the silence the parent is
        // waiting for.
        CHECK(test::WaitUntil([&] { return test::PathExists(at("seen")); }, 60000));
        return 0;
    });
    ExpectLinked(test::ForkRunSideBySide(bodies, 200));
}

// Passing means that the parent process reaches its normal end after taking in 2000 frames of
// random bytes.
TEST(CommNet, AHostileChildsFramesNeverCrashTheParent)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        if (int failed = StartParent(at("parent"), at("linked"))) {
            return failed;
        }
        // The parent runs its frames while the random data comes in, so it is parsed as it arrives
        // and not in one go at the end.
        CHECK(FramesUntil([&] { return test::PathExists(at("fuzzed")); }, 120000));
        for (int i = 0; i < 30; i++) {
            Frame();
        }
        // Printed but not checked, since the parent may or may not raise a link error on such
        // data.
        std::printf("command error after the fuzz: %u\n", Comm_HasError());
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("linked")); }, 60000)) {
            return 2;
        }
        if (int failed = StartChild(at("child"), 1)) {
            return failed;
        }
        // The radio below the link sends what it is given: random frames.
        std::mt19937 random(151);
        // The buffers are used in turn, so one is overwritten only 64 sends later, and being
        // static they outlive the sends.
        static u8 frames[64][256];
        for (u32 n = 0; n < 2000; n++) {
            u8 *frame = frames[n % 64];
            // Lengths run from 0 to 199, so empty frames are included and the 256 bytes are never
            // exceeded.
            const u32 length = random() % 200;
            for (u32 i = 0; i < length; i++) {
                frame[i] = static_cast<u8>(random());
            }
            // Goes straight to the radio layer, past the command queue that would put a proper
            // frame together.
            CommWireless_SendData(frame, length, COMM_DATA_PORT, nullptr);
            // A pause after every fourth frame spreads the 2000 sends over at least half a second,
            // so the parent gets to run frames in between.
            if (n % 4 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Gives the last frames time to leave before the mark tells the parent to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        test::Touch(at("fuzzed"));
        return 0;
    });
    ExpectLinked(test::ForkRunSideBySide(bodies, 200));
}

} // namespace
