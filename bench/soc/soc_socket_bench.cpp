// The socket layer against tools/online-service on 127.0.0.1 (ports
// 43430-43431): stream throughput of 1 MB through the echo, the round trip
// of 100 bytes, and a burst of 1,000 datagrams with its drop count.
#include <benchmark/benchmark.h>

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/online_service.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u16 kEcho = 43430;
constexpr u16 kUdpEcho = 43431;

alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

// service is a member, so the echo process is launched before the constructor's body starts the
// socket library.
struct Library {
    test::OnlineService service { { "--tcp", std::to_string(kEcho), "--udp", std::to_string(kUdpEcho) } };
    Library()
    {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        WCM_Init(gManagerWork, sizeof gManagerWork);
        SocStartConfig config {};
        config.allocate = [](u32 size) { return std::malloc(size); };
        config.release = [](void *block) { std::free(block); };
        config.addressMode = 1;
        SOC_Startup(&config);
    }
};

// Built on the first call and kept until the process exits, so the benchmarks share one service
// and one library start.
Library &Shared()
{
    static Library library;
    return library;
}

// Port and address are stored in network byte order; 0x7F000001 is 127.0.0.1.
SocAddress At(u16 port)
{
    SocAddress a { 8, SOC_AF_INET, htons(port), htonl(0x7F000001) };
    return a;
}

// Gives a socket connected to the TCP echo, or -1 when the connection fails.
s32 Stream()
{
    Shared();
    s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    SocAddress a = At(kEcho);
    return SOC_Connect(s, &a) == 0 ? s : -1;
}

// One read may return less than asked: 60 bytes and then 40 fill a 100-byte request. A result of
// zero or below ends it with false, leaving out partly filled.
bool ReadExactly(s32 s, u8 *out, size_t n)
{
    for (size_t got = 0; got < n;) {
        s32 r = SOC_Read(s, out + got, static_cast<s32>(n - got));
        if (r <= 0) {
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

void BM_StreamMegabyte(benchmark::State &state)
{
    s32 s = Stream();
    std::vector<u8> data(1 << 20, 0x3C);
    std::vector<u8> back(data.size());
    for (auto _ : state) {
        // Writes and reads interleave: the echo cannot hold a whole megabyte.
        size_t sent = 0;
        size_t got = 0;
        while (got < data.size()) {
            if (sent < data.size()) {
                // Offers at most 4,096 bytes without blocking. A refused send adds nothing to
                // sent, and the loop goes on to the read, which drains the echo and makes room.
                s32 n = SOC_Send(s, data.data() + sent, static_cast<s32>(std::min<size_t>(4096, data.size() - sent)),
                    SOC_MSG_DONTWAIT);
                sent += n > 0 ? static_cast<size_t>(n) : 0;
            }
            s32 r = SOC_Recv(s, back.data() + got, static_cast<s32>(back.size() - got), SOC_MSG_DONTWAIT);
            got += r > 0 ? static_cast<size_t>(r) : 0;
        }
    }
    // Counts the megabyte once per iteration, although it travels both out and back.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    SOC_Close(s);
}
BENCHMARK(BM_StreamMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundTrip100(benchmark::State &state)
{
    s32 s = Stream();
    u8 data[100] = {};
    u8 back[100];
    for (auto _ : state) {
        SOC_Write(s, data, sizeof data);
        if (!ReadExactly(s, back, sizeof back)) {
            state.SkipWithError("echo ended");
            break;
        }
    }
    SOC_Close(s);
}
BENCHMARK(BM_RoundTrip100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DatagramBurst(benchmark::State &state)
{
    Shared();
    s32 d = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
    SocAddress echo = At(kUdpEcho);
    SOC_Connect(d, &echo);
    u8 payload[100] = {};
    u32 dropped = 0;
    u32 received = 0;
    for (auto _ : state) {
        // The drop counter runs on across iterations, so only the growth since this reading is
        // added.
        u32 before = SOC_GetDroppedForSpace();
        for (int i = 0; i < 1000; i++) {
            SOC_Send(d, payload, sizeof payload, 0);
        }
        // Read what the queue kept until the echo has been quiet a while.
        for (int quiet = 0; quiet < 50;) {
            // Each datagram resets quiet, so the loop ends only after 50 empty receives in a row,
            // with a poll after each.
            if (SOC_Recv(d, payload, sizeof payload, SOC_MSG_DONTWAIT) > 0) {
                received++;
                quiet = 0;
            } else {
                quiet++;
                SocPollEntry entry { d, 0x01, 0 };
                SOC_Poll(&entry, 1, 523);
            }
        }
        dropped += SOC_GetDroppedForSpace() - before;
    }
    // kAvgIterations divides by the iteration count: 30 drops over the 3 iterations show as 10.
    state.counters["dropped"] = benchmark::Counter(dropped, benchmark::Counter::kAvgIterations);
    state.counters["received"] = benchmark::Counter(received, benchmark::Counter::kAvgIterations);
    SOC_Close(d);
}
BENCHMARK(BM_DatagramBurst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
