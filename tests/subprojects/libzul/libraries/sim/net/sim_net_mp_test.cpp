// MP joins and frames between processes, with a driver standing in for the
// emulated co-processor (it records the transport's indications).
#include "sim/sim_net.h"

#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One indication as Driver heard it, copied by value so that the tests can read it after the
// callback has returned. No pointer to the frame is kept.
struct Heard {
    u32 kind;
    u16 aid;
    u8 port;
    u32 length;
    u32 value; // first four data bytes
};

// Guards sHeard between Driver and the waiting test code. HeardDisconnect and FramesInOrder take
// it themselves and std::mutex is not recursive, so neither may be called with it held.
std::mutex sLock;
std::vector<Heard> sHeard;

void Driver(const WmspIndication *ind)
{
    Heard h { ind->kind, ind->aid, ind->port, ind->length, 0 };
    if (ind->kind == WMSP_IND_MP_DATA && ind->length >= 4) {
        std::memcpy(&h.value, ind->data, 4);
    }
    std::lock_guard guard(sLock);
    sHeard.push_back(h);
}

// Searches everything heard so far, so a leave that came before the call still counts. Once aid 1
// has left, this stays true for aid 1 even after another child is given that aid.
bool HeardDisconnect(u16 aid)
{
    std::lock_guard guard(sLock);
    for (const Heard &h : sHeard) {
        if (h.kind == WMSP_IND_DISCONNECTED && h.aid == aid) {
            return true;
        }
    }
    return false;
}

// The data frames heard from aid, in order; false on a gap or a stranger.
bool FramesInOrder(u16 aid, u32 count, bool *done)
{
    std::lock_guard guard(sLock);
    u32 next = 0;
    for (const Heard &h : sHeard) {
        if (h.kind != WMSP_IND_MP_DATA) {
            continue;
        }
        // Frame n must carry the value n, so one comparison finds a lost, repeated or swapped
        // frame: after 0 and 1, a 3 or a second 1 ends the walk with false.
        if (h.aid != aid || h.length != 4 || h.value != next) {
            return false;
        }
        next++;
    }
    *done = next == count;
    // An early false leaves *done untouched, so callers test the result first. True with done
    // unset means no wrong frame so far, but fewer or more of them than count.
    return true;
}

constexpr u32 kFrames = 10000;
// The same address as the text 98e255000010 the host console is started with; the two must change
// together or the joins name another console.
const u8 kHostMac[6] = { 0x98, 0xE2, 0x55, 0, 0, 0x10 };

SimNetPlayerRecord Slot(int i)
{
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
    SIM_Net_GetPlayerTable(table);
    return table[i];
}

s32 Parents()
{
    std::vector<u8> out(192 * 16);
    return SIM_Net_ListParents(out.data(), 16);
}

// Text that is not a number gives 0, and kill with pid 0 signals the caller's whole process group,
// so the file must be complete before its reader is let loose.
int ReadPid(const std::string &path)
{
    return std::atoi(test::ReadFile(path).c_str());
}

void WritePid(const std::string &path)
{
    test::WriteFile(path, std::to_string(getpid()));
}

// Leaves the enclosing body with exit code 1, so it fits only functions that return int. The
// parent judges a forked body by exit code and output, hence a printed line instead of a gtest
// assertion.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            return 1;                                                            \
        }                                                                        \
    } while (0)

// Five processes take turns by way of marker files in one directory. The children join one after
// another and frames run between the host and child 1. Then child 1 leaves properly, child 2 kills
// itself and child 3 stops; once the host has dropped all three, child 4 must be given aid 1.
TEST(SimNetMp, JoinsFramesLeavesCrashesAndStops)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    auto waitFile = [&](const std::string &name, int ms = 30000) {
        return test::WaitUntil([&] { return test::PathExists(at(name)); }, ms);
    };
    std::vector<std::function<int()>> bodies;

    bodies.push_back([&] {
        SIM_Net_SetIndicationEntry(Driver);
        SIM_Net_SetDumpFrames(false);
        test::StartNetConsole(at("host"), { "Host", "98e255000010", "--net-host" });
        CHECK(SIM_Net_GetState() == SIM_NET_STATE_HOST);
        test::Touch(at("hosting"));
        // The parent record goes out only after child 1 has seen an empty list; published earlier,
        // that child's check for zero parents would be a race.
        CHECK(waitFile("listed_none"));
        SIM_Net_SetParentInfo(0x149, 7, "hi", 2);
        SIM_Net_SetMPState(1);
        CHECK(waitFile("joined_3"));
        CHECK(Slot(1).aid == 1 && Slot(2).aid == 2 && Slot(3).aid == 3);

        // Both ways at once with the first child.
        for (u32 i = 0; i < kFrames; i++) {
            // The first argument has one bit per aid: 0x0002 reaches aid 1, while the child sends
            // with 0x0001 to aid 0, the host.
            SIM_Net_SendMPData(0x0002, 1, &i, 4);
            if (i % 200 == 199) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        SIM_Net_SendMPData(0x0002, 3, nullptr, 0);
        bool done = false;
        // A wrong frame ends the wait at once instead of using up the minute; the next line then
        // tells that case from completion.
        CHECK(test::WaitUntil([&] { return !FramesInOrder(1, kFrames, &done) || done; }, 60000));
        CHECK(FramesInOrder(1, kFrames, &done) && done);
        test::Touch(at("frames_done"));

        CHECK(test::WaitUntil([] { return HeardDisconnect(1); }));
        // The crashed and the stopped child: both dropped by the time-out.
        CHECK(waitFile("stopping"));
        auto stopped = std::chrono::steady_clock::now();
        CHECK(test::WaitUntil([] { return HeardDisconnect(2) && Slot(2).status == SIM_NET_SLOT_FREE; }));
        CHECK(test::WaitUntil([] { return HeardDisconnect(3) && Slot(3).status == SIM_NET_SLOT_FREE; }));
        auto dropped = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped);
        std::printf("stopped child dropped after %lld ms\n", static_cast<long long>(dropped.count()));
        CHECK(dropped.count() >= 4000);
        // A stopped process cannot end by itself; this lets the child return from raise and exit.
        kill(ReadPid(at("pid_3")), SIGCONT);
        test::Touch(at("aid_free"));
        CHECK(waitFile("joined_4"));
        // Child 1 has left the group but stays connected until done_4, so its slot is still taken.
        // The new console sits in another one, which shows that an aid is not tied to the slot
        // number.
        CHECK(Slot(4).aid == 1 || Slot(2).aid == 1);
        CHECK(waitFile("done_4"));
        return 0;
    });

    auto child = [&](int k, const std::string &after) {
        // k and after are parameters of the factory and gone when the body runs, so they are
        // copied; the references reach locals of the test, which are still there.
        return [&, k, after]() -> int {
            SIM_Net_SetIndicationEntry(Driver);
            SIM_Net_SetDumpFrames(false);
            CHECK(waitFile(after));
            std::string name = "C" + std::to_string(k);
            char mac[16];
            std::snprintf(mac, sizeof mac, "98e2550000%02x", k);
            test::StartNetConsole(at(name), { name, mac, "--net-client" });
            CHECK(SIM_Net_GetState() == SIM_NET_STATE_CLIENT);
            if (k == 1) {
                // Until the host's record is in slot 0, an empty parent list would prove nothing
                // about what the host publishes.
                CHECK(test::WaitUntil([] { return Slot(0).status == SIM_NET_SLOT_HOST; }));
                CHECK(Parents() == 0);
                test::Touch(at("listed_none"));
            }
            CHECK(test::WaitUntil([] { return Parents() == 1; }));
            u8 identity[24] = {};
            identity[0] = static_cast<u8>(k);
            CHECK(SIM_Net_JoinParent(kHostMac, identity));
            u8 aid = SIM_Net_GetOwnAid();
            test::Touch(at("joined_" + std::to_string(k)));
            if (k == 4) {
                CHECK(aid == 1);
                test::Touch(at("done_4"));
                return 0;
            }
            CHECK(aid == k);
            if (k == 1) {
                for (u32 i = 0; i < kFrames; i++) {
                    SIM_Net_SendMPData(0x0001, 1, &i, 4);
                    if (i % 200 == 199) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                }
                bool done = false;
                CHECK(test::WaitUntil([&] {
                    std::lock_guard guard(sLock);
                    return !sHeard.empty() && sHeard.back().kind == WMSP_IND_MP_DATA && sHeard.back().length == 0;
                }, 60000));
                {
                    std::lock_guard guard(sLock);
                    CHECK(sHeard.back().port == 3 && sHeard.back().aid == 0);
                    // Taken out because FramesInOrder rejects data frames that are not four bytes
                    // long. The block ends here to release the lock before that call takes it.
                    sHeard.pop_back();
                }
                CHECK(FramesInOrder(0, kFrames, &done) && done);
                CHECK(waitFile("frames_done"));
                u16 reached = 0;
                CHECK(SIM_Net_Disconnect(0x0001, &reached) == 1);
                CHECK(reached == 0x0001 && SIM_Net_GetOwnAid() == 0);
                CHECK(waitFile("done_4", 60000));
                return 0;
            }
            CHECK(waitFile("frames_done", 60000));
            if (k == 2) {
                raise(SIGKILL);
            }
            // The pid and the marker must be written first: after SIGSTOP this process does
            // nothing until the host, having read the pid, sends SIGCONT.
            WritePid(at("pid_3"));
            test::Touch(at("stopping"));
            raise(SIGSTOP);
            return 0;
        };
    };
    bodies.push_back(child(1, "hosting"));
    bodies.push_back(child(2, "joined_1"));
    bodies.push_back(child(3, "joined_2"));
    bodies.push_back(child(4, "aid_free"));

    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 120);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output;
    EXPECT_EQ(results[2].signal, SIGKILL) << results[2].output;
    EXPECT_TRUE(results[3].exited) << results[3].output;
    EXPECT_EQ(results[4].exitCode, 0) << results[4].output;
}

// Clients hold a peer of the host alone: a client that hosts the MP group
// is joined, sent to and left by another client through the host, which
// takes no part in the group.
TEST(SimNetMp, AClientHostsTheGroupAndAnotherJoinsItByWayOfTheHost)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const std::string &name) { return base + "/" + name; };
    auto waitFile = [&](const std::string &name, int ms = 30000) {
        return test::WaitUntil([&] { return test::PathExists(at(name)); }, ms);
    };
    constexpr u32 kRelayed = 500;
    const u8 parentMac[6] = { 0x98, 0xE2, 0x55, 0, 0, 0x01 };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        SIM_Net_SetIndicationEntry(Driver);
        SIM_Net_SetDumpFrames(false);
        test::StartNetConsole(at("host"), { "Host", "98e255000010", "--net-host" });
        test::Touch(at("hosting"));
        CHECK(waitFile("done", 60000));
        std::lock_guard guard(sLock);
        // Passed on, never taken in.
        CHECK(sHeard.empty());
        return 0;
    });
    for (int k = 1; k <= 2; k++) {
        bodies.push_back([&, k]() -> int {
            SIM_Net_SetIndicationEntry(Driver);
            SIM_Net_SetDumpFrames(false);
            CHECK(waitFile(k == 1 ? "hosting" : "parent_up"));
            const std::string name = "C" + std::to_string(k);
            char mac[16];
            std::snprintf(mac, sizeof mac, "98e2550000%02x", k);
            test::StartNetConsole(at(name), { name, mac, "--net-client" });
            // The record reaches the others once the host's table is in.
            CHECK(test::WaitUntil([] { return Slot(0).status == SIM_NET_SLOT_HOST; }));
            if (k == 1) {
                SIM_Net_SetParentInfo(0x149, 7, "hi", 2);
                SIM_Net_SetMPState(1);
                test::Touch(at("parent_up"));
                // Aid 1 exists only from the join on, so no frame is sent before it. The front is
                // tested because frames from the child may already follow.
                CHECK(test::WaitUntil([] {
                    std::lock_guard guard(sLock);
                    return !sHeard.empty() && sHeard.front().kind == WMSP_IND_CHILD_JOINED;
                }));
                for (u32 i = 0; i < kRelayed; i++) {
                    SIM_Net_SendMPData(0x0002, 1, &i, 4);
                }
                CHECK(test::WaitUntil([] { return HeardDisconnect(1); }, 60000));
                {
                    std::lock_guard guard(sLock);
                    CHECK(sHeard.front().aid == 1);
                    sHeard.erase(sHeard.begin());
                    // Takes off whatever came last, which should be the disconnect. Were a frame
                    // heard after it, that frame would go instead, 499 would be left and done
                    // would stay false.
                    sHeard.pop_back();
                }
                bool done = false;
                CHECK(FramesInOrder(1, kRelayed, &done) && done);
                test::Touch(at("done"));
                return 0;
            }
            CHECK(test::WaitUntil([] { return Parents() == 1; }));
            u8 identity[24] = {};
            CHECK(SIM_Net_JoinParent(parentMac, identity));
            CHECK(SIM_Net_GetOwnAid() == 1);
            for (u32 i = 0; i < kRelayed; i++) {
                // Aid 0 is the client that hosts the group, not the console started with
                // --net-host, whose list must stay empty.
                SIM_Net_SendMPData(0x0001, 1, &i, 4);
            }
            bool done = false;
            CHECK(test::WaitUntil([&] { return !FramesInOrder(0, kRelayed, &done) || done; }, 60000));
            CHECK(FramesInOrder(0, kRelayed, &done) && done);
            u16 reached = 0;
            CHECK(SIM_Net_Disconnect(0x0001, &reached) == 1);
            CHECK(reached == 0x0001 && SIM_Net_GetOwnAid() == 0);
            CHECK(waitFile("done", 60000));
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 120);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
}

} // namespace
