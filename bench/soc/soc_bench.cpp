// The IP stack against a TCP peer on 127.0.0.1 (port 43418): a 1-byte
// round trip (p50, p99), stream throughput into 2,920- and 65,536-byte
// receive buffers, and the receive thread's processor time with 0, 1 and
// 64 idle datagram sockets bound. The stack prints a line per read: run
// with --benchmark_out=FILE and stdout sent to /dev/null for clean results.
#include "soc/cps.h"

#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/process_usage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr u16 kPort = 43418;
// 4 << 20 is 4 MiB, the least a throughput iteration reads before it ends.
constexpr size_t kChunk = 4 << 20;

void StartStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CpsStackConfig config {};
    config.seed = 1;
    CPS_Start(&config);
}

// One connection served by body on a thread of its own.
struct Peer {
    // The socket already listens when the constructor returns, so a Stream made next can connect
    // even if the thread has not reached accept yet; the kernel queues the connection.
    template <typename Body> explicit Peer(Body body)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        // Each benchmark binds the same port again; without this, an earlier connection still in
        // TIME_WAIT could make bind fail.
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(kPort);
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(listener, 1);
        thread = std::thread([this, body] {
            int fd = accept(listener, nullptr, nullptr);
            int on = 1;
            // Turns off Nagle's algorithm, so a 1-byte echo leaves at once instead of waiting for
            // more data.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            body(fd);
            close(fd);
        });
    }
    // Waits for body to return, which needs the client's end closed or its stop signal sent. The
    // benchmarks therefore declare the Stream after the Peer: it is destroyed first.
    ~Peer()
    {
        thread.join();
        close(listener);
    }
    int listener;
    std::thread thread;
};

struct Stream {
    // record points into buffer and is attached by address, so a Stream must stay where it was
    // built.
    explicit Stream(u32 capacity) : buffer(capacity)
    {
        record.receiveBuffer = buffer.data();
        record.receiveCapacity = capacity;
        CPS_SocAttach(&record);
        CPS_SocReset();
        CPS_SocBindHost(0, kPort, inet_addr("127.0.0.1"));
        connected = CPS_SocConnect() == 0;
    }
    ~Stream()
    {
        CPS_SocClose();
        CPS_SocUnbindHost();
        CPS_SocDetach();
    }
    CpsSocket record {};
    std::vector<u8> buffer;
    bool connected;
};

void BM_RoundTrip1Byte(benchmark::State &state)
{
    StartStack();
    Peer peer([](int fd) {
        u8 byte;
        // 0xFF is the stop byte and is not echoed; the timed byte is 1, so the two cannot be
        // confused.
        while (recv(fd, &byte, 1, 0) == 1 && byte != 0xFF) {
            send(fd, &byte, 1, MSG_NOSIGNAL);
        }
    });
    Stream stream(2920);
    if (!stream.connected) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        u8 byte = 1;
        CPS_SocSend(&byte, 1);
        u32 count = 0;
        // Spins rather than sleeps, so no sleep time of this loop's own enters the sample.
        while (CPS_SocPeek(&count) == nullptr || count == 0) {
        }
        CPS_SocDiscard(count);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    u8 end = 0xFF;
    CPS_SocSend(&end, 1);
    std::sort(micros.begin(), micros.end());
    // The indexes need the sorted order: with 2,000 samples, p50 is element 1000 and p99 element
    // 1980.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_RoundTrip1Byte)->Iterations(2000)->UseRealTime();

void BM_Throughput(benchmark::State &state)
{
    StartStack();
    // Declared before the peer, whose thread reads it by reference until it is joined.
    std::atomic<bool> done { false };
    Peer peer([&done](int fd) {
        std::vector<u8> data(65536, 0x33);
        while (!done) {
            if (send(fd, data.data(), data.size(), MSG_NOSIGNAL) <= 0) {
                return;
            }
        }
    });
    Stream stream(static_cast<u32>(state.range(0)));
    if (!stream.connected) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        size_t total = 0;
        while (total < kChunk) {
            u32 count = 0;
            if (CPS_SocPeek(&count) == nullptr) {
                state.SkipWithError("stream ended");
                return;
            }
            // count may carry total past kChunk; the excess is dropped and the iteration still
            // counts as 4 MiB.
            total += count;
            CPS_SocDiscard(count);
        }
    }
    done = true;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kChunk));
    // The stream goes before the peer: its close ends the peer's last send.
}
BENCHMARK(BM_Throughput)->Arg(2920)->Arg(65536)->Iterations(8)->UseRealTime();

void BM_ReceiveThreadCpu(benchmark::State &state)
{
    StartStack();
    // The pointers keep each attached record at a fixed address while the vector grows.
    std::vector<std::unique_ptr<CpsSocket>> sockets;
    std::vector<std::vector<u8>> buffers(static_cast<size_t>(state.range(0)), std::vector<u8>(64));
    for (auto &buffer : buffers) {
        auto s = std::make_unique<CpsSocket>();
        s->receiveBuffer = buffer.data();
        s->receiveCapacity = 64;
        CPS_SocAttach(s.get());
        CPS_SocReset();
        CPS_SocSetDatagramMode();
        CPS_SocBindHost(0, kPort, inet_addr("127.0.0.1"));
        sockets.push_back(std::move(s));
    }
    double cpu = 0;
    for (auto _ : state) {
        double before = test::ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // This thread sleeps meanwhile, so the difference is nearly all other threads' work: 0.02
        // s in the one second reads as 2 percent.
        cpu = test::ProcessCpuSeconds() - before;
    }
    state.counters["cpu_percent"] = cpu * 100;
    for (auto &s : sockets) {
        // Unbinding works on the current thread's socket, so each record is made current in turn.
        OS_GetCurrentThread()->socket = s.get();
        CPS_SocUnbindHost();
    }
    CPS_SocDetach();
}
BENCHMARK(BM_ReceiveThreadCpu)->Arg(0)->Arg(1)->Arg(64)->Iterations(1)->UseRealTime();

} // namespace
