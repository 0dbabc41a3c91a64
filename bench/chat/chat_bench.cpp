// The lobby chat layer's per-frame step in a busy room: 19 bots of
// tools/online-service's chat service (port 43815) send 1,200 channel
// messages a second, and each frame (about 60 a second) the step takes
// what arrived. Reports the step's mean and 99th-percentile time per frame
// and the messages taken. The stack prints lines: run with
// --benchmark_out=FILE and stdout sent to /dev/null.
#include <benchmark/benchmark.h>

#include "base/hlx_memory.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/online_service.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr u16 kChat = 43815;
constexpr u16 kDns = 43816;
constexpr int kBots = 19;
constexpr int kPerSecond = 1200;
constexpr int kFrames = 300;

alignas(32) u8 gManagerWork[WCM_WORK_SIZE];
long gTaken = 0;

// Writes the service's script to a new temporary file and returns its path; the caller deletes it.
// The stream is a local, so the text is flushed and the file closed before the caller gets the
// path.
std::string Scenario()
{
    char path[] = "/tmp/chat-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        std::abort();
    }
    close(fd);
    std::ofstream out(path);
    for (int i = 0; i < kBots; i++) {
        out << "start join #GSP!plaza!R!room N_" << (1000 + i) << "_1\n";
    }
    // The count is 1200 * (300 / 60 + 10) = 18,000 messages, 15 seconds' worth at 1,200 a second.
    // The timed frames last about 5 seconds, so the rest is slack for time spent before and after
    // them.
    out << "joined #GSP!plaza!R!room chatter #GSP!plaza!R!room " << kPerSecond * (kFrames / 60 + 10) << " " << kPerSecond
        << "\n";
    return path;
}

void OnMessage(const char *, s32, const char *, void *)
{
    gTaken++;
}

// Leaves 1 in the caller's int for success and 2 for failure, so that 0 can mean no answer yet.
// The int must outlive the request.
void OnEnter(int success, HLXi_LOBBY_ENTER_RESULT, const char *, void *argument)
{
    *static_cast<int *>(argument) = success == 1 ? 1 : 2;
}

void BusyRoomStep(benchmark::State &state)
{
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    const std::string scenario = Scenario();
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game", "plaza=key", "--dns",
        "plaza.chat.test=127.0.0.1", "--chat-scenario", scenario });
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    WCM_Init(gManagerWork, sizeof gManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    SOC_Startup(&config);
    // aligned_alloc wants a size that is a multiple of the alignment, so sizes round up to 32: 33
    // becomes 64.
    HLX_SetAllocator([](u32, u32 size, u32) { return std::aligned_alloc(32, (size + 31) / 32 * 32); },
        [](u32, void *block, u32) { std::free(block); });
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    const ZVQ_LobbyChatConnectCallbacks connect {};
    if (!service.Ready() || ZVQ_LobbyChatConnect("plaza", "key", 0, &connect, 77) != 0) {
        state.SkipWithError("no chat service");
        return;
    }
    // Steps the chat layer about once a millisecond until done() holds or 10 seconds pass. The
    // last done() call decides the result, so a condition met right at the deadline still counts.
    auto until = [](auto done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ZVQ_LobbyChatProcess();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    if (!until([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY; })) {
        state.SkipWithError("not ready");
        return;
    }
    int entered = 0;
    const ZVQ_LobbyChatChannelCallbacks channel { nullptr, nullptr, OnMessage, nullptr, nullptr, nullptr };
    ZVQ_LobbyChatEnterChannel("room", nullptr, 20, &channel, OnEnter, &entered);
    if (!until([&entered] { return entered != 0; }) || entered != 1) {
        state.SkipWithError("enter failed");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        // Samples and count restart here, so messages taken while connecting and entering are left
        // out.
        times.clear();
        gTaken = 0;
        auto frame = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            const auto begin = std::chrono::steady_clock::now();
            ZVQ_LobbyChatProcess();
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
            // Deadlines advance from the previous deadline, not from now, so a slow step shortens
            // the next sleep instead of shifting later frames. 300 frames take 300 * 16.716 ms,
            // about 5.01 s.
            frame += std::chrono::microseconds(16'716);
            std::this_thread::sleep_until(frame);
        }
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    state.counters["mean_us"] = sum / static_cast<double>(times.size());
    // Needs the sorted samples: with 300 of them the index is 300 * 99 / 100 = 297, which leaves
    // two slower frames above it.
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["messages"] = static_cast<double>(gTaken);
    ZVQ_LobbyChatDisconnect();
    std::remove(scenario.c_str());
}
// One iteration already holds all 300 frames. Most of it is sleep, which CPU time would not show,
// hence real time.
BENCHMARK(BusyRoomStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
