// One lobby library step in a full room: 19 bot members of
// tools/online-service's chat service (port 26480) who have published their
// records, 1,200 channel messages a second among them, and the player
// storing a key of his own every frame (its broadcast comes back). The
// library is started against the chat and lobby web services, brought to
// the plaza (the full room locks at once), then stepped for 300 frames at
// 60 a second. Reports the step's mean and 99th-percentile time. The stack
// prints lines: run with --benchmark_out=FILE and stdout sent to /dev/null.
#include <benchmark/benchmark.h>

#include "base/hlx_memory.h"
#include "base/hlx_text.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "lobby/lobby_web_storage.h"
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

constexpr u16 kChat = 26480;
constexpr u16 kWeb = 26481;
constexpr u16 kDns = 26482;
constexpr int kBots = 19;
constexpr int kPerSecond = 1200;
constexpr int kFrames = 300;
const char kChannel[] = "#GSP!plaza!R!M!busy";

alignas(32) u8 gManagerWork[WCM_WORK_SIZE];
int gEvents = 0;

// Sizes the buffer for padded Base64, four characters for each three bytes begun, plus one spare:
// 24 bytes give 32 + 1, 152 give 204 + 1. The text is then cut to the length the encoder returned,
// and a zero or negative return leaves it empty.
std::string Encode(const void *bytes, u32 size)
{
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// Writes the service's script to a fresh temporary file and returns its path, which FullRoomStep
// deletes at its end. Each bot gets a join line followed by its two records as Base64 keys, and
// the single chatter line comes last.
std::string Scenario()
{
    char path[] = "/tmp/lobby-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        std::abort();
    }
    close(fd);
    std::ofstream out(path);
    for (int i = 0; i < kBots; i++) {
        const std::string nick = "N_" + std::to_string(1000 + i) + "_1";
        ZVQ_LobbyUserSystemRecord system;
        system.entered = 1;
        u8 bytes[24];
        ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
        const std::vector<u8> profile(152, static_cast<u8>(i));
        out << "start join " << kChannel << " " << nick << "\n";
        out << "start key " << kChannel << " " << nick << " b_lib_u_system " << Encode(bytes, 24) << "\n";
        out << "start key " << kChannel << " " << nick << " b_lib_u_user " << Encode(profile.data(), 152) << "\n";
    }
    // The count is the rate times 35 seconds, 1200 * (300 / 60 + 30) = 42,000 messages: five
    // seconds for the measured frames and thirty in reserve for chatter that begins before the
    // first of them.
    out << "joined " << kChannel << " chatter " << kChannel << " " << kPerSecond * (kFrames / 60 + 30) << " "
        << kPerSecond << "\n";
    return path;
}

// The entries are positional, so their order must follow the struct's. Two of them count into
// gEvents; the one that returns a value answers 1.
const ZVQ_LobbyCallbacks kCallbacks {
    [](int, int) {},
    [](int, const ZVQ_LobbySystemInfo *, const u8 *, u32) {},
    [](int) {},
    [](int, int, int, const char *) {},
    [](int, int, int, const u8 *, u32) {},
    [](int, int, int, int, const char *, const u8 *, u32, void *) { gEvents++; },
    [](int, const ZVQ_LobbySystemInfo *) {},
    [](int, const u8 *, u32) {},
    [](int, const u8 *) {},
    [](int, const u8 *) {},
    [](int) { gEvents++; },
    [](int, const u8 *, u32) {},
    [](int, const u8 *) { return 1; },
    [](int, const u8 *, u32) {},
    [](int, const u8 *) {},
    [](int) {},
    [](int) {},
};

void FullRoomStep(benchmark::State &state)
{
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 33
    // bytes become 64. Its blocks may go back through plain free.
    HLX_SetAllocator([](u32, u32 size, u32) { return std::aligned_alloc(32, (size + 31) / 32 * 32); },
        [](u32, void *block, u32) { std::free(block); });
    const std::string scenario = Scenario();
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game", "plaza=key", "--dns",
        "plaza.chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario", scenario, "--lobby-web",
        std::to_string(kWeb) });
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    WCM_Init(gManagerWork, sizeof gManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    SOC_Startup(&config);
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    LobbyWebStorage_SetBaseAddress(0, ("http://lobby.test:" + std::to_string(kWeb) + "/").c_str());
    const std::vector<u8> profile(152, 7);
    if (!service.Ready() ||
        ZVQ_LobbyStartWithUserId("plaza", "key", 0, &kCallbacks, 77, profile.data(), 152) != 0) {
        state.SkipWithError("no services");
        return;
    }
    // The timers count whole seconds of the real clock: the entry takes a
    // few.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Steps the library about every 2 ms until it reports the plaza or 30 seconds pass; the check
    // after the loop takes one more step and tells the two exits apart.
    while (ZVQ_LobbyProcess() != ZVQ_LOBBY_STATE_IN_PLAZA && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ZVQ_LobbyProcess() != ZVQ_LOBBY_STATE_IN_PLAZA) {
        state.SkipWithError("not in the plaza");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        gEvents = 0;
        // An absolute deadline, moved on 16,716 microseconds a frame, so a slow step shortens the
        // next sleep instead of shifting later frames; 300 frames take about 5.01 seconds.
        auto frame = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            const u32 value = static_cast<u32>(i);
            ZVQ_LobbySetChannelData(77, 0, "g_frame", reinterpret_cast<const u8 *>(&value), sizeof value);
            // Only the library step is timed: the store before it and the sleep after it stay
            // outside the interval.
            const auto begin = std::chrono::steady_clock::now();
            ZVQ_LobbyProcess();
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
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
    // With the times sorted, 300 * 99 / 100 is index 297, which leaves two slower steps above it.
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["events"] = static_cast<double>(gEvents);
    ZVQ_LobbyShutdown();
    // Shutdown is carried through by stepping until the state reads 0. The service is still alive
    // here, as its destructor runs when the function returns.
    while (ZVQ_LobbyProcess() != 0) {
    }
    std::remove(scenario.c_str());
}
// One iteration is already 300 paced frames. Real time is used because the thread sleeps between
// steps, which CPU time would not show.
BENCHMARK(FullRoomStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
