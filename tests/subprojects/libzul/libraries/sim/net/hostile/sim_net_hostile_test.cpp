// A host attacked by a hostile console in a process of its own (the test
// tool net_hostile_peer, on 127.0.0.1 only) while real consoles, started
// as the program's start-up starts them, use it: half-open hand-shakes must
// not lock a client out, and peers that flood join records and never
// acknowledge must neither hold the network thread nor keep the memory
// they cost.
#include "sim/sim_net.h"

#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds on the clock every process of the test shares.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

std::string Mac(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "98e2550000%02x", n);
    return text;
}

pid_t StartHostile(const std::vector<std::string> &args)
{
    std::string program = ZUL_NET_HOSTILE_PEER;
    std::vector<std::string> words = args;
    std::vector<char *> argv { program.data() };
    for (std::string &w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Its exit code, or -1 after killing it once the time is up.
int WaitHostile(pid_t pid, int milliseconds)
{
    const long long end = NowMs() + milliseconds;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (NowMs() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HostileRunning(pid_t pid, int *code)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        return true;
    }
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

// Processor time of this process's thread named "NET", in seconds.
double NetThreadSeconds()
{
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    double seconds = -1;
    while (dirent *entry = readdir(tasks)) {
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        if (test::ReadFile(dir + "/comm") != "NET\n") {
            continue;
        }
        const std::string stat = test::ReadFile(dir + "/stat");
        const size_t name = stat.rfind(')');
        unsigned long user = 0;
        unsigned long system = 0;
        if (name != std::string::npos
            && std::sscanf(stat.c_str() + name + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                   &system) == 2) {
            seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    closedir(tasks);
    return seconds;
}

long ResidentKib()
{
    const std::string status = test::ReadFile("/proc/self/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

bool SlotHolds(const char *name)
{
    SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
    SIM_Net_GetPlayerTable(table);
    for (const SimNetPlayerRecord &r : table) {
        if (r.status == SIM_NET_SLOT_CLIENT && std::strcmp(reinterpret_cast<const char *>(r.name), name) == 0) {
            return true;
        }
    }
    return false;
}

// A client that starts trying when its file names the moment the attack
// began, and tries again after every failed attempt, as a player would.
// Writes how long it took (or -1) to joined_<name>.
int TryJoining(const std::string &base, const std::string &name, int macIndex, int giveUpMs)
{
    // The host marks "done" when it gives up before this client's turn.
    if (!test::WaitUntil([&] { return test::PathExists(base + "/start_" + name) || test::PathExists(base + "/done"); },
            60000)
        || !test::PathExists(base + "/start_" + name)) {
        return 30;
    }
    const long long start = std::stoll(test::ReadFile(base + "/start_" + name));
    test::StartNetConsole(base + "/" + name, { name, Mac(macIndex), "--net-client" });
    while (SIM_Net_GetState() != SIM_NET_STATE_CLIENT && NowMs() - start < giveUpMs) {
        SIM_Net_ConnectToHost("127.0.0.1");
    }
    const long long took = SIM_Net_GetState() == SIM_NET_STATE_CLIENT ? NowMs() - start : -1;
    test::WriteFile(base + "/joined_" + name, std::to_string(took));
    std::printf("%s joined after %lld ms\n", name.c_str(), took);
    return took >= 0 ? 0 : 31;
}

long long ReadJoin(const std::string &base, const std::string &name)
{
    return std::stoll(test::ReadFile(base + "/joined_" + name));
}

// 16 and then 64 half-open hand-shakes a second, five seconds each (the
// lock-out they caused lasted past ENet's 30 s, so five show it): a client
// starting to try during each burst joins within 3 s of the burst's start.
TEST(SimNetHostile, HalfOpenHandshakesDoNotLockAClientOut)
{
    test::TempDir root;
    const std::string base = root.path();
    constexpr int kSeconds = 5;
    // Bob starts when the host has long had more requests than room.
    const struct {
        const char *client;
        int perSecond;
        int startsAfterMs;
    } bursts[] = { { "Ann", 16, 200 }, { "Bob", 64, 1500 } };

    auto host = [&]() -> int {
        test::StartNetConsole(base + "/host", { "Host", Mac(0), "--net-host" });
        if (SIM_Net_GetState() != SIM_NET_STATE_HOST) {
            return 10;
        }
        const std::string port = std::to_string(SIM_Net_GetPort());
        for (const auto &burst : bursts) {
            const long long start = NowMs();
            pid_t hostile = StartHostile({ "handshakes", port, std::to_string(burst.perSecond), std::to_string(kSeconds) });
            if (hostile < 0) {
                return 11;
            }
            // The first requests are in before the client's.
            std::this_thread::sleep_for(std::chrono::milliseconds(burst.startsAfterMs));
            test::WriteFile(base + "/start_" + burst.client, std::to_string(start));
            const bool answered = test::WaitUntil(
                [&] { return test::PathExists(base + "/joined_" + std::string(burst.client)); }, 30000);
            const bool seen = test::WaitUntil([&] { return SlotHolds(burst.client); }, 5000);
            const int code = WaitHostile(hostile, (kSeconds + 10) * 1000);
            // Still served at the end of the burst.
            const bool kept = SlotHolds(burst.client);
            std::printf("burst of %d a second: %s %s, %s at its end; hostile exit %d\n", burst.perSecond,
                burst.client, seen ? "joined" : "never joined", kept ? "still in" : "gone", code);
            if (!answered || !seen || !kept || code != 0) {
                return 12;
            }
        }
        return 0;
    };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        const int code = host();
        test::Touch(base + "/done");
        return code;
    });
    for (int i = 0; i < 2; i++) {
        bodies.push_back([&, i]() -> int {
            const std::string name = bursts[i].client;
            const int code = TryJoining(base, name, i + 1, 10000);
            test::WaitUntil([&] { return test::PathExists(base + "/done"); }, 60000);
            return code;
        });
    }
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 120);
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
    for (const auto &burst : bursts) {
        const long long took = test::FileExists(base + "/joined_" + burst.client) ? ReadJoin(base, burst.client) : -1;
        std::printf("%d half-open hand-shakes a second: %s joined after %lld ms\n", burst.perSecond, burst.client, took);
        EXPECT_GE(took, 0) << burst.client;
        EXPECT_LE(took, 3000) << burst.client;
    }
}

// 14 peers join, stop reading and send 100,000 join records between them
// (50,000 a second): the host's network thread stays under half a core in
// every second of it, the process's memory is back within 4 MiB of where it
// was once they are gone, and the real client beside them is still served.
TEST(SimNetHostile, AJoinRecordFloodNeitherHoldsTheThreadNorKeepsTheMemory)
{
    test::TempDir root;
    const std::string base = root.path();
    auto host = [&]() -> int {
        test::StartNetConsole(base + "/host", { "Host", Mac(0), "--net-host" });
        if (SIM_Net_GetState() != SIM_NET_STATE_HOST) {
            return 10;
        }
        test::WriteFile(base + "/start_Ann", std::to_string(NowMs()));
        if (!test::WaitUntil([] { return SlotHolds("Ann"); }, 15000)) {
            return 11;
        }
        // What an idle host holds and spends, before the flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const long before = ResidentKib();
        long peak = before;
        const pid_t hostile
            = StartHostile({ "join-flood", std::to_string(SIM_Net_GetPort()), "14", "100000", "50000" });
        if (hostile < 0) {
            return 12;
        }
        double worst = 0;
        double last = NetThreadSeconds();
        long long lastAt = NowMs();
        const long long end = lastAt + 40000;
        int code = -1;
        bool running = true;
        // Until the flood is over and its peers are gone.
        while ((running || SIM_Net_GetPlayerCount() > 2) && NowMs() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            running = running && HostileRunning(hostile, &code);
            const double now = NetThreadSeconds();
            const long long at = NowMs();
            worst = std::max(worst, (now - last) * 1000.0 / static_cast<double>(at - lastAt));
            last = now;
            lastAt = at;
            peak = std::max(peak, ResidentKib());
        }
        if (running) {
            code = WaitHostile(hostile, 1000);
        }
        const bool gone = SIM_Net_GetPlayerCount() == 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const long after = ResidentKib();
        const bool served = SlotHolds("Ann");
        std::printf("flood: NET thread at most %.0f%% of a core in a second; resident %ld KiB before, %ld at the "
                    "peak, %ld after (%+ld); flood peers %s; hostile exit %d\n",
            worst * 100, before, peak, after, after - before, gone ? "gone" : "still in", code);
        if (code != 0 || !gone || !served) {
            return 13;
        }
        if (worst >= 0.5) {
            return 14;
        }
        return after - before <= 4096 ? 0 : 15;
    };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] {
        const int code = host();
        test::Touch(base + "/done");
        return code;
    });
    bodies.push_back([&]() -> int {
        const int code = TryJoining(base, "Ann", 1, 10000);
        test::WaitUntil([&] { return test::PathExists(base + "/done"); }, 90000);
        return code;
    });
    std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 120);
    for (size_t i = 0; i < results.size(); i++) {
        std::printf("%s", results[i].output.c_str());
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal;
        EXPECT_EQ(results[i].exitCode, 0) << i;
    }
}

} // namespace
