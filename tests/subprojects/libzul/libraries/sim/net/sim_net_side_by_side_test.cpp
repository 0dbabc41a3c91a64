// Copies of the transport in separate processes meeting on loopback.
#include "sim/sim_net.h"

#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The table as every process must agree on it. A client's own slot holds its
// own record (status 0), which the others know as a joined client.
std::string TableText()
{
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
    SIM_Net_GetPlayerTable(table);
    s32 own = SIM_Net_GetOwnIndex();
    std::string text = "count " + std::to_string(SIM_Net_GetPlayerCount()) + "\n";
    for (int i = 0; i < SIM_NET_MAX_PLAYERS; i++) {
        const SimNetPlayerRecord &r = table[i];
        u32 status = i == own && r.status == SIM_NET_SLOT_FREE ? SIM_NET_SLOT_CLIENT : r.status;
        char line[128];
        // Row 2 begins, for example, with 2 2 1 Bob 98e255000002. The tests search for such text,
        // so a change of layout must be made there too.
        std::snprintf(line, sizeof line, "%d %d %u %s %02x%02x%02x%02x%02x%02x mp%u aid%u\n", i, r.slotIndex,
            status, reinterpret_cast<const char *>(r.name), r.mac[0], r.mac[1], r.mac[2], r.mac[3], r.mac[4],
            r.mac[5], r.mpState, r.aid);
        text += line;
    }
    return text;
}

// The file exists from fopen on, before its text is in. Other processes therefore test only that
// it is there, and the contents are read after all of them have ended. A failed open is silent and
// shows up as a missing file.
void WriteText(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (f != nullptr) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// The slot names as this process sees them ("" for a free slot).
bool SlotsAre(const std::vector<std::string> &names)
{
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
    SIM_Net_GetPlayerTable(table);
    s32 own = SIM_Net_GetOwnIndex();
    // Only the host's count is compared, with the number of names that are not empty: Host, Ann, a
    // gap and Cid make 3. On a client, slots past the end of names go unchecked.
    if (SIM_Net_GetState() == SIM_NET_STATE_HOST && SIM_Net_GetPlayerCount() != static_cast<s32>(std::count_if(
            names.begin(), names.end(), [](const std::string &n) { return !n.empty(); }))) {
        return false;
    }
    for (size_t i = 0; i < names.size(); i++) {
        const SimNetPlayerRecord &r = table[i];
        // The own slot counts as taken whatever its status says, while a disconnected slot of
        // another console counts as free.
        bool taken = r.status == SIM_NET_SLOT_CLIENT || r.status == SIM_NET_SLOT_HOST || static_cast<s32>(i) == own;
        if (names[i].empty() ? taken : (!taken || names[i] != reinterpret_cast<const char *>(r.name))) {
            return false;
        }
    }
    return true;
}

// Twelve hex digits, so Mac(4) is 98e255000004. n must stay within 0 to 255, where %02x gives
// exactly two digits.
std::string Mac(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "98e2550000%02x", n);
    return text;
}

// Host, Ann, Bob and Cid fill slots 0 to 3 and each writes its table under tag A. Bob leaves, Dee
// starts once the host has seen the gap and must land in slot 2, and those present write again
// under tag C. The parent then compares the texts with the host's.
TEST(SimNetSideBySide, ClientsMeetLeaveAndTheLowestFreeSlotIsReused)
{
    test::TempDir root;
    const std::string base = root.path();
    const std::vector<std::string> full = { "Host", "Ann", "Bob", "Cid" };
    const std::vector<std::string> after = { "Host", "Ann", "Dee", "Cid" };
    auto phase = [&](const std::string &name, const std::string &tag) { return base + "/" + tag + "_" + name; };
    auto allWrote = [&](const std::string &tag, const std::vector<std::string> &names) {
        for (const std::string &n : names) {
            if (!test::PathExists(phase(n, tag))) {
                return false;
            }
        }
        return true;
    };

    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        test::NetConsole c { "Host", Mac(0), "--net-host" };
        // Each failing step has its own exit code, 10 to 14 here and 20 to 25 in the clients, so
        // the parent's message tells which step it was.
        if (test::StartNetConsole(base + "/host", c) != SIM_NET_MODE_HOST || SIM_Net_GetState() != SIM_NET_STATE_HOST) {
            return 10;
        }
        test::Touch(base + "/hosting");
        if (!test::WaitUntil([&] { return SlotsAre(full); })) {
            return 11;
        }
        WriteText(phase("Host", "A"), TableText());
        if (!test::WaitUntil([&] { return SlotsAre({ "Host", "Ann", "", "Cid" }); })) {
            return 12;
        }
        // Dee waits for this marker. Started before slot 2 was seen empty, she could be given slot
        // 4 and the check for index 2 would fail.
        test::Touch(base + "/left_seen");
        if (!test::WaitUntil([&] { return SlotsAre(after); })) {
            return 13;
        }
        WriteText(phase("Host", "C"), TableText());
        // The host stays until all have written; if it went earlier, slot 0 could change in tables
        // not yet saved.
        return test::WaitUntil([&] { return allWrote("C", after); }) ? 0 : 14;
    });
    // Clients connect one after another so that the slots are known.
    auto client = [&](const std::string &name, int index, const std::string &waitFor, const std::vector<std::string> &seen,
                      bool leave) {
        return [&, name, index, waitFor, seen, leave]() -> int {
            if (!test::WaitUntil([&] { return test::PathExists(waitFor); })) {
                return 20;
            }
            test::NetConsole c { name, Mac(index), "--net-client" };
            if (test::StartNetConsole(base + "/" + name, c) != SIM_NET_MODE_CLIENT
                || SIM_Net_GetState() != SIM_NET_STATE_CLIENT) {
                return 21;
            }
            test::Touch(base + "/joined_" + name);
            if (!leave && name == "Dee" && SIM_Net_GetOwnIndex() != 2) {
                return 22;
            }
            // Dee connects after Bob has left, so she never sees the full table and goes straight
            // to the second phase.
            if (name != "Dee") {
                if (!test::WaitUntil([&] { return SlotsAre(full); })) {
                    return 23;
                }
                WriteText(phase(name, "A"), TableText());
                if (leave) {
                    // Bob may go only when every table with him in it is saved. A time-out is not
                    // reported here: he leaves anyway, and whoever is late fails with its own
                    // code.
                    test::WaitUntil([&] { return allWrote("A", full); });
                    SIM_Net_Shutdown();
                    return 0;
                }
            }
            if (!test::WaitUntil([&] { return SlotsAre(after); })) {
                return 24;
            }
            WriteText(phase(name, "C"), TableText());
            return test::WaitUntil([&] { return allWrote("C", after); }) ? 0 : 25;
        };
    };
    // Each client waits for the marker of the one before, which is what ties Ann, Bob and Cid to
    // slots 1, 2 and 3.
    bodies.push_back(client("Ann", 1, base + "/hosting", full, false));
    bodies.push_back(client("Bob", 2, base + "/joined_Ann", full, true));
    bodies.push_back(client("Cid", 3, base + "/joined_Bob", full, false));
    bodies.push_back(client("Dee", 4, base + "/left_seen", after, false));

    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 90);
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
    std::string hostA = test::ReadFile(phase("Host", "A"));
    EXPECT_NE(hostA.find("2 2 1 Bob 98e255000002"), std::string::npos) << hostA;
    for (const char *name : { "Ann", "Bob", "Cid" }) {
        EXPECT_EQ(test::ReadFile(phase(name, "A")), hostA) << name;
    }
    std::string hostC = test::ReadFile(phase("Host", "C"));
    // Slot 2 again, but with Dee's address ending in 04: the row must hold the new console, not
    // what Bob left behind.
    EXPECT_NE(hostC.find("2 2 1 Dee 98e255000004"), std::string::npos) << hostC;
    for (const char *name : { "Ann", "Cid", "Dee" }) {
        EXPECT_EQ(test::ReadFile(phase(name, "C")), hostC) << name;
    }
}

// One host and sixteen clients are 17 consoles for 16 places. The clients start together, so which
// one is refused is open; only the number of refusals is checked.
TEST(SimNetSideBySide, TheSeventeenthConsoleIsRefused)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        test::NetConsole c { "Host", Mac(0), "--net-host" };
        test::StartNetConsole(base + "/host", c);
        test::Touch(base + "/hosting");
        bool full = test::WaitUntil([] { return SIM_Net_GetPlayerCount() == 16; }, 60000);
        // Stay until every client has its answer.
        test::WaitUntil([&] { return test::PathExists(base + "/done"); }, 60000);
        std::printf("count %d\n", static_cast<int>(SIM_Net_GetPlayerCount()));
        return full ? 0 : 1;
    });
    for (int i = 1; i <= 16; i++) {
        bodies.push_back([&, i] {
            test::WaitUntil([&] { return test::PathExists(base + "/hosting"); });
            test::NetConsole c { "P" + std::to_string(i), Mac(i), "--net-client" };
            test::StartNetConsole(base + "/c" + std::to_string(i), c);
            bool joined = SIM_Net_GetState() == SIM_NET_STATE_CLIENT;
            test::Touch(base + (joined ? "/in_" : "/out_") + std::to_string(i));
            // Clients wait here until all sixteen have an answer. One that left earlier would free
            // its place for a late one, and none might be refused.
            test::WaitUntil([&] {
                int answered = 0;
                for (int k = 1; k <= 16; k++) {
                    answered += test::PathExists(base + "/in_" + std::to_string(k))
                        || test::PathExists(base + "/out_" + std::to_string(k));
                }
                return answered == 16;
            }, 60000);
            // The first client to get here releases the host. The results no longer depend on it,
            // as joined was fixed before the in_ or out_ marker was written.
            test::Touch(base + "/done");
            return joined ? 0 : 3;
        });
    }
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 120);
    ASSERT_EQ(results.size(), 17u);
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_NE(results[0].output.find("count 16"), std::string::npos) << results[0].output;
    int refused = 0;
    for (size_t i = 1; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << results[i].output;
        refused += results[i].exitCode == 3;
        EXPECT_TRUE(results[i].exitCode == 0 || results[i].exitCode == 3) << results[i].output;
    }
    EXPECT_EQ(refused, 1);
}

TEST(SimNetSideBySide, AClientThatLosesTheHostMarksSlotZeroDisconnected)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        test::NetConsole c { "Host", Mac(0), "--net-host" };
        test::StartNetConsole(base + "/host", c);
        test::Touch(base + "/hosting");
        test::WaitUntil([] { return SlotsAre({ "Host", "Ann" }); });
        // Gone without a word, as a crash would leave it.
        _exit(0);
        // Not reached, but without it the lambda would return void and not fit
        // std::function<int()>.
        return 0;
    });
    bodies.push_back([&] {
        test::WaitUntil([&] { return test::PathExists(base + "/hosting"); });
        test::NetConsole c { "Ann", Mac(1), "--net-client" };
        test::StartNetConsole(base + "/ann", c);
        // Slot 0 has to be seen occupied first, so that the status found below is a change and not
        // a starting value.
        if (!test::WaitUntil([] { return SlotsAre({ "Host", "Ann" }); })) {
            return 1;
        }
        bool lost = test::WaitUntil([] {
            SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
            SIM_Net_GetPlayerTable(table);
            return table[0].status == SIM_NET_SLOT_DISCONNECTED;
        });
        return lost && SIM_Net_GetState() == SIM_NET_STATE_CLIENT ? 0 : 2;
    });
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 60);
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output;
}

TEST(SimNetSideBySide, AClientWhoseHostDoesNotAnswerStartsIdleWithinFiveSeconds)
{
    test::TempDir root;
    const std::string base = root.path();
    test::ChildResult result = test::ForkRun([&] {
        // No host is started here. The clock covers the whole of StartNetConsole, which must have
        // given up by the time it returns, since the state is read right after. The limit of 6500
        // ms leaves 1.5 seconds on top of the five.
        auto start = std::chrono::steady_clock::now();
        test::NetConsole c { "Ann", Mac(1), "--net-client" };
        test::StartNetConsole(base + "/ann", c);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("took %lld\n", static_cast<long long>(ms));
        return SIM_Net_GetState() == SIM_NET_STATE_IDLE && ms < 6500 ? 0 : 1;
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

} // namespace
