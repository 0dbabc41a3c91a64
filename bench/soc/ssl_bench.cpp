// The SSL client against the test server process on 127.0.0.1 (ports
// 43566-43569, one per benchmark and argument): full and resumed handshakes with 1,024- and 2,048-bit keys, and
// 16 MiB each way through each suite. The stack prints a line per read:
// run with --benchmark_out=FILE and stdout sent to /dev/null.
#include "subprojects/zorovareda/libraries/soc/ssl/ssl_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ssltest;

constexpr u16 kPort = 43566;
constexpr size_t kTransfer = 16 << 20;

const RsaKey &KeyOf(int bits)
{
    static const RsaKey small = MakeKey(1024, 3);
    static const RsaKey wide = MakeKey(2048, 7);
    return bits == 2048 ? wide : small;
}

ServerScript ScriptFor(int bits, u16 suite)
{
    CertSpec spec;
    spec.subject = { "Test Service", "bench.test" };
    spec.issuer = TestPki().root;
    spec.key = &KeyOf(bits);
    spec.issuerKey = &TestPki().rootKey;
    ServerScript script;
    script.chain = { BuildCert(spec) };
    script.key = &KeyOf(bits);
    script.suite = suite;
    return script;
}

void StackOnce()
{
    static bool started = false;
    if (!started) {
        StartSecureStack();
        started = true;
    }
}

void Handshakes(benchmark::State &state, bool resume)
{
    int bits = int(state.range(0));
    ServerScript script = ScriptFor(bits, 0x0005);
    script.allowResume = resume;
    u16 port = u16(kPort + (resume ? 1 : 0));
    ServerProcess server(port, { { script, nullptr } }, true);
    StackOnce();
    SecureSocket s(port, TestAnchors(), 1, "bench.test");
    CPS_SslClearSessionCache();
    if (resume && CPS_SocConnect() != 0) {
        state.SkipWithError("first connect failed");
        return;
    }
    for (auto _ : state) {
        s.Reopen(port);
        if (CPS_SocConnect() != 0 || (resume && s.ssl.resuming != 1)) {
            state.SkipWithError("connect failed");
            return;
        }
        CPS_SocShutdown();
    }
    CPS_SocUnbindHost();
}

void BM_FullHandshake(benchmark::State &state)
{
    Handshakes(state, false);
}

void BM_ResumedHandshake(benchmark::State &state)
{
    Handshakes(state, true);
}

// The server echoes every record; the client sends 16 MiB and reads it back.
void BM_Transfer(benchmark::State &state)
{
    u16 suite = u16(state.range(0));
    u16 port = u16(kPort + (suite == 0x0004 ? 2 : 3));
    ServerProcess server(port, { { ScriptFor(1024, suite), EchoRecords } }, true);
    StackOnce();
    SecureSocket s(port, TestAnchors(), 1, "bench.test");
    std::vector<u8> data(16384, 0x5A);
    for (auto _ : state) {
        s.Reopen(port);
        if (CPS_SocConnect() != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        size_t sent = 0, received = 0;
        while (received < kTransfer) {
            // A small window: both sides block in their sends when buffers fill.
            if (sent < kTransfer && sent - received < (64 << 10)) {
                sent += CPS_SocSend(data.data(), u32(data.size()));
            }
            while (CPS_SocPending() > 0 || (sent == kTransfer && received < kTransfer)) {
                u32 count = 0;
                if (CPS_SocPeek(&count) == nullptr) {
                    state.SkipWithError("stream ended");
                    return;
                }
                CPS_SocDiscard(count);
                received += count;
                if (sent < kTransfer) {
                    break;
                }
            }
        }
        CPS_SocShutdown();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransfer) * 2);
    CPS_SocUnbindHost();
}

BENCHMARK(BM_FullHandshake)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumedHandshake)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transfer)->Arg(0x0004)->Arg(0x0005)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
