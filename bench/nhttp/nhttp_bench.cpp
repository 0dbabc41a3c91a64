// The HTTP client against tools/online-service on 127.0.0.1 (port 43575,
// and its SSL front on 43590 before an echo peer on 43591): a 1 MiB chunked
// body plain and over HTTPS, keep-alive GETs on one connection, and a reply
// whose 1 KiB header is read one byte per receive. The stack prints a line
// per read: run with --benchmark_out=FILE and stdout sent to /dev/null.
#include <benchmark/benchmark.h>

#include "nhttp/nhttp.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/cps_ssl.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr u16 kHttp = 43575;
constexpr u16 kHttps = 43590;
constexpr u16 kEcho = 43591;

// Static storage, so the area handed to WCM_Init outlives the constructor that passes it on.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

// The pad fills the header to exactly 1024 bytes, blank line included: head is 43 bytes and tail
// 4, so 977 'p's go between them. The two-byte body follows, matching Content-Length.
std::string KibHeader()
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Pad: ";
    std::string tail = "\r\n\r\n";
    return head + std::string(1024 - head.size() - tail.size(), 'p') + tail + "ok";
}

// The SSL front's chain, key and anchors, in a directory of their own.
ssltest::ServiceFiles SecureFiles()
{
    // mkdtemp writes the directory's final name over the X's, so this must be a writable array and
    // not a literal.
    char directory[] = "/tmp/nhttp-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::abort();
    }
    return ssltest::WriteServiceFiles("127.0.0.1", directory);
}

// Member order matters: files must exist before secure, whose arguments name the chain and key.
// Both services are constructed before the constructor body starts the client stack, and destroyed
// after the destructor body.
struct Library {
    test::OnlineService service { { "--http", std::to_string(kHttp), "--http-keep", "/kib=" + KibHeader(),
        "--http-keep", "/small=HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok" } };
    ssltest::ServiceFiles files = SecureFiles();
    test::OnlineService secure { { "--http-echo", std::to_string(kEcho), "--https",
        std::to_string(kHttps) + "=" + std::to_string(kEcho), "--https-chain", files.chain, "--https-key",
        files.key } };
    Library()
    {
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        WCM_Init(gManagerWork, sizeof gManagerWork);
        SocStartConfig config {};
        config.allocate = [](u32 size) { return std::malloc(size); };
        config.release = [](void *block) { std::free(block); };
        config.addressMode = 1;
        SOC_Startup(&config);
        NHTTP_Begin([](u32 size, s32) { return std::malloc(size); }, [](void *block) { std::free(block); }, 16);
    }
    ~Library()
    {
        // rmdir takes only an empty directory, so the three files go first. The directory's name
        // is the chain's path cut before its last slash.
        for (const std::string &path : { files.chain, files.key, files.anchors }) {
            std::remove(path.c_str());
        }
        rmdir(files.chain.substr(0, files.chain.rfind('/')).c_str());
    }
};

// Built by the first benchmark that asks and kept until exit, so all of them share one set of
// services and one client stack.
Library &Shared()
{
    static Library library;
    return library;
}

// The completion code of the request in flight, -1 while it is pending. There is one slot, so Get
// must not run twice at once.
std::atomic<s32> gCode { -1 };

// The response is freed before the code is stored: the store ends Get's wait, and the next request
// may start right after it.
s32 Done(s32 code, NHTTPResponse *response, void *)
{
    NHTTP_FreeResponse(response);
    gCode.store(code);
    return 0;
}

// One GET, waited for; its completion code.
s32 Get(const char *path, std::vector<char> &buffer, bool secure = false)
{
    std::string url = secure ? "https://127.0.0.1:" + std::to_string(kHttps) + path
                             : "http://127.0.0.1:" + std::to_string(kHttp) + path;
    // Reset before the submit; otherwise the last request's 0 would end the wait at once, or a
    // quick completion would be overwritten.
    gCode.store(-1);
    NHTTPRequest *r = NHTTP_NewRequest(url.c_str(), NHTTP_METHOD_GET, buffer.data(), buffer.size(), Done, nullptr);
    if (r == nullptr) {
        // -2 means the request was never under way. Callers treat every code but 0 as a failure.
        return -2;
    }
    if (secure) {
        s32 count = 0;
        SslRootCa **roots = CPS_SslConfiguredAnchors(&count);
        NHTTP_UseRootCerts(r, roots, count);
    }
    if (NHTTP_Submit(r) < 0) {
        return -2;
    }
    while (gCode.load() < 0) {
        std::this_thread::yield();
    }
    return gCode.load();
}

// Shared is called ahead of the timed loop, so starting the services is not measured. One buffer
// serves all iterations and must hold the whole body.
void Run(benchmark::State &state, const char *path, size_t capacity, bool secure = false)
{
    Shared();
    std::vector<char> buffer(capacity);
    for (auto _ : state) {
        if (Get(path, buffer, secure) != 0) {
            // SkipWithError does not leave the loop by itself.
            state.SkipWithError("request failed");
            break;
        }
    }
}

void ChunkedMib(benchmark::State &state)
{
    Run(state, "/chunked-mib", 1 << 20);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
// Real time, because the transfer also waits on work outside the calling thread; the byte rate is
// then per second of wall time.
BENCHMARK(ChunkedMib)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same over HTTPS; the connection stays open between requests.
void ChunkedMibOverHttps(benchmark::State &state)
{
    Run(state, "/chunked-mib", 1 << 20, true);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(ChunkedMibOverHttps)->Unit(benchmark::kMillisecond)->UseRealTime();

// One iteration is 1000 requests, so a result of 50 ms reads as 50 us per GET.
void ThousandKeptGets(benchmark::State &state)
{
    Shared();
    std::vector<char> buffer(64);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            if (Get("/small", buffer) != 0) {
                state.SkipWithError("request failed");
                // A break here would leave only the inner loop.
                return;
            }
        }
    }
}
BENCHMARK(ThousandKeptGets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void KibHeaderByteByByte(benchmark::State &state)
{
    Run(state, "/kib", 64);
}
BENCHMARK(KibHeaderByteByByte)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
