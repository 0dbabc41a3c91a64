// The transport socket between two hosts on 127.0.0.1 (ports 44690-44691):
// a reliable 64 KB transfer in 1,465-byte messages paced by an 8,192-byte
// send buffer (45 messages), as the group's data transfers go.
#include <benchmark/benchmark.h>

#include "kit/gt2.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Runs both ends of a connection on one thread: socket b connects and sends, socket a listens and
// receives. Nothing moves unless both are pumped with gt2Think, and the callbacks report back
// through the globals that the loops poll. The connection is made once per run, outside the timed
// loop.
constexpr size_t kTransfer = 65536;
// 44 full messages carry 64,460 bytes and the last one the remaining 1,076.
constexpr s32 kChunk = 1465;

void *Allocate(u32 size)
{
    return std::malloc(size);
}
void Release(void *block)
{
    std::free(block);
}
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

void StartStack()
{
    static bool started = false;
    // The benchmark library may call the function several times while it settles the iteration
    // count, but the stack is started only once per process.
    if (started) {
        return;
    }
    started = true;
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    WCM_Init(gManagerWork, sizeof gManagerWork);
    SocStartConfig config {};
    config.allocate = Allocate;
    config.release = Release;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    SOC_Startup(&config);
}

GT2Connection gAccepted = nullptr;
size_t gReceived = 0;
bool gConnected = false;

void Received(GT2Connection, const u8 *, s32 length, u32 reliable)
{
    if (reliable != 0) {
        gReceived += static_cast<size_t>(length);
    }
}
void Connected(GT2Connection, GT2Result result, const u8 *, s32)
{
    gConnected = result == GT2_SUCCESS;
}
// Both ends share this table; only b sends, so gReceived counts what reaches a.
const GT2ConnectionCallbacks kCallbacks { Connected, Received, nullptr, nullptr };

void Accepts(GT2Socket, GT2Connection c, u32, u16, s32, const u8 *, s32)
{
    if (gt2Accept(c, &kCallbacks) == 1) {
        gAccepted = c;
    }
}

void BM_Gt2ReliableTransfer64K(benchmark::State &state)
{
    StartStack();
    GT2Socket a = nullptr;
    GT2Socket b = nullptr;
    gt2CreateSocket(&a, ":44690", 0, 8192, nullptr);
    gt2CreateSocket(&b, ":44691", 0, 8192, nullptr);
    gt2Listen(a, Accepts);
    GT2Connection c = nullptr;
    gt2Connect(b, &c, "127.0.0.1:44690", nullptr, 0, 5000, &kCallbacks);
    while (!gConnected || gAccepted == nullptr) {
        gt2Think(a);
        gt2Think(b);
    }
    const std::vector<u8> data(kTransfer, 0x5A);
    for (auto _ : state) {
        gReceived = 0;
        size_t sent = 0;
        // Waits for the send buffer to be empty again as well as for the data, so no pass leaves
        // work to the next.
        while (gReceived < kTransfer || gt2GetOutgoingBufferFreeSpace(c) < 8192) {
            while (sent < kTransfer) {
                const s32 n = static_cast<s32>(std::min<size_t>(kChunk, kTransfer - sent));
                // A refused send leaves the offset alone, so the same bytes are tried again after
                // the pumping below has freed space.
                if (gt2Send(c, data.data() + sent, n, 1) != GT2_SUCCESS) {
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            gt2Think(b);
            gt2Think(a);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTransfer));
    gt2CloseSocket(a);
    gt2CloseSocket(b);
    // Cleared for the next call, whose connection loop would otherwise end at once on the old
    // values.
    gAccepted = nullptr;
    gConnected = false;
}
BENCHMARK(BM_Gt2ReliableTransfer64K)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
