// The transport on loopback: the MP round trip from the host's send to the
// peer's echo reaching the co-processor's indication entry (p50 and p99),
// and one service pass of the host while 15 joined children stream frames,
// with and without the "[SEND]"/"[RECV]" dumps (sent to /dev/null); and
// the host's cost at a link's pace: four children echoing the MP frame the
// host sends each 60th of a second, the host's net thread serving them,
// the cores the host process keeps busy over 5 s (the target is 5% of a
// core). The peers are raw ENet clients in a forked process; UDP port 2009
// (or ZUL_NET_PORT's) must be free.
#include "sim/sim_boot.h"
#include "sim/sim_net.h"

#include "support/process_usage.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<u32> sEchoes { 0 };

void CountEcho(const WmspIndication *indication)
{
    if (indication->kind == WMSP_IND_MP_DATA) {
        sEchoes++;
    }
}

std::vector<u8> Packet(u32 kind, size_t size)
{
    std::vector<u8> p(size, 0);
    std::memcpy(p.data(), "ZUL0", 4);
    std::memcpy(p.data() + 8, &kind, 4);
    return p;
}

// Raw children: each joins, asks the parent for an AID, then echoes every
// MP frame it gets (echo) or streams frames of its own (stream).
[[noreturn]] void RunPeers(int count, bool stream)
{
    enet_initialize();
    std::vector<ENetHost *> hosts(count);
    std::vector<ENetPeer *> peers(count);
    std::vector<u16> aids(count, 0);
    ENetAddress address {};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = SIM_Net_GetPort();
    for (int i = 0; i < count; i++) {
        hosts[i] = enet_host_create(nullptr, 1, 2, 0, 0);
        peers[i] = enet_host_connect(hosts[i], &address, 2, 0);
    }
    u32 sequence = 0;
    for (;;) {
        for (int i = 0; i < count; i++) {
            ENetEvent event;
            while (enet_host_service(hosts[i], &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    _exit(0);
                }
                if (event.type != ENET_EVENT_TYPE_RECEIVE) {
                    continue;
                }
                const u8 *d = event.packet->data;
                size_t n = event.packet->dataLength;
                if (event.channelID == 0 && n >= 16 && d[8] == SIM_NET_MGMT_SLOT) {
                    std::vector<u8> record = Packet(SIM_NET_MGMT_JOIN_RECORD, SIM_NET_JOIN_RECORD_SIZE);
                    std::memcpy(record.data() + 12, d + 12, 4);
                    std::snprintf(reinterpret_cast<char *>(record.data() + 24), 11, "peer%d", i);
                    enet_peer_send(peers[i], 0, enet_packet_create(record.data(), record.size(), ENET_PACKET_FLAG_RELIABLE));
                    std::vector<u8> join = Packet(SIM_NET_MP_JOIN_REQUEST, SIM_NET_JOIN_REQUEST_SIZE);
                    enet_peer_send(peers[i], 1, enet_packet_create(join.data(), join.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (event.channelID == 1 && n >= 16 && d[8] == SIM_NET_MP_JOIN_RESPONSE) {
                    aids[i] = d[12];
                } else if (event.channelID == 1 && n >= 20 && d[8] == SIM_NET_MP_DATA && !stream && aids[i] != 0) {
                    std::vector<u8> echo(d, d + n);
                    std::memcpy(echo.data() + 12, &aids[i], 2);
                    enet_peer_send(peers[i], 1, enet_packet_create(echo.data(), echo.size(), ENET_PACKET_FLAG_RELIABLE));
                }
                enet_packet_destroy(event.packet);
            }
            if (stream && aids[i] != 0) {
                std::vector<u8> frame = Packet(SIM_NET_MP_DATA, 20 + 64);
                std::memcpy(frame.data() + 12, &aids[i], 2);
                u32 length = 64;
                std::memcpy(frame.data() + 16, &length, 4);
                std::memcpy(frame.data() + 20, &sequence, 4);
                enet_peer_send(peers[i], 1, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            enet_host_flush(hosts[i]);
        }
        sequence++;
        if (stream) {
            usleep(1000); // a frame a millisecond from each child
        }
    }
}

pid_t sPeers = -1;

// The transport hosts as MP parent; peers joined with AIDs 1..count.
bool StartHost(int count, bool stream, bool thread)
{
    static bool booted = false;
    if (!booted) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "sim_net_bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        SIM_BootFiles("zul");
        SIM_Net_Init();
        SIM_Net_SetIndicationEntry(CountEcho);
        if (!SIM_Net_StartHost()) {
            return false;
        }
        SIM_Net_SetMPState(1);
        booted = true;
    }
    sPeers = fork();
    if (sPeers == 0) {
        RunPeers(count, stream);
    }
    if (thread) {
        SIM_Net_StartThread();
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (!thread) {
            SIM_Net_Poll();
        }
        SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
        SIM_Net_GetPlayerTable(table);
        int joined = 0;
        for (const SimNetPlayerRecord &r : table) {
            joined += r.status == SIM_NET_SLOT_CLIENT && r.aid != 0;
        }
        if (joined == count) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        usleep(1000);
    }
}

void StopPeers()
{
    if (sPeers > 0) {
        kill(sPeers, SIGKILL);
        waitpid(sPeers, nullptr, 0);
        sPeers = -1;
    }
}

void BM_MpRoundTrip(benchmark::State &state)
{
    SIM_Net_SetDumpFrames(false);
    if (!StartHost(1, false, true)) {
        state.SkipWithError("peers did not join (is port 2009 free?)");
        StopPeers();
        return;
    }
    std::vector<double> micros;
    u8 data[64] = {};
    for (auto _ : state) {
        u32 before = sEchoes;
        auto start = std::chrono::steady_clock::now();
        SIM_Net_SendMPData(0x0002, 1, data, sizeof data);
        while (sEchoes == before) {
        }
        auto took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        micros.push_back(took);
        state.SetIterationTime(took / 1e6);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    SIM_Net_Shutdown();
    StopPeers();
}
BENCHMARK(BM_MpRoundTrip)->UseManualTime()->Iterations(2000);

} // namespace

// The pass benchmarks need a host of their own: run them as a separate
// process (--benchmark_filter=Pass) from the round trip.
static void BM_NetPassWith15Children(benchmark::State &state)
{
    // One set of children serves both arguments.
    static bool joined = StartHost(15, true, false) && std::atexit(StopPeers) == 0;
    if (!joined) {
        state.SkipWithError("peers did not join (is port 2009 free?)");
        return;
    }
    bool dumps = state.range(0) != 0;
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    SIM_Net_SetDumpFrames(dumps);
    u32 before = sEchoes;
    for (auto _ : state) {
        usleep(1000);
        auto start = std::chrono::steady_clock::now();
        SIM_Net_Poll();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
    state.counters["frames_per_pass"] = static_cast<double>(sEchoes - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NetPassWith15Children)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3000);

// A host of its own too (--benchmark_filter=HostCost).
static void BM_HostCostWithFourPeers(benchmark::State &state)
{
    SIM_Net_SetDumpFrames(false);
    if (!StartHost(4, false, true)) {
        state.SkipWithError("peers did not join (is port 2009 free?)");
        StopPeers();
        return;
    }
    constexpr auto kFrame = std::chrono::nanoseconds(16'666'667);
    constexpr double kSeconds = 5.0;
    u8 data[64] = {};
    for (auto _ : state) {
        const u32 before = sEchoes;
        const double cpuStart = test::ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        int frames = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kSeconds)) {
            SIM_Net_SendMPData(0x001E, 1, data, sizeof data);
            frames++;
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["cores_busy"] = (test::ProcessCpuSeconds() - cpuStart) / wall;
        state.counters["frames"] = frames;
        state.counters["echoes_per_frame"] = static_cast<double>(sEchoes - before) / frames;
    }
    SIM_Net_Shutdown();
    StopPeers();
}
BENCHMARK(BM_HostCostWithFourPeers)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
