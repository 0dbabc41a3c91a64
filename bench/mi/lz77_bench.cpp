/*
 * Measures LZ77 decompression against plain memcpy. A megabyte of generated bytes is encoded once
 * before timing, decoded from that stream in the timed loop and compared with the input, then
 * copied in a second timed loop over the same size. The rates of both loops feed the reported
 * counters.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "mi/mi_lz77.h"
#include "support/lz77_encoder.h"
#include "support/mixed_bytes.h"

namespace {

constexpr size_t kOutputSize = 1 << 20;

// Bytes per second of memcpy over the same output size, timed in the same
// run so that the ratio does not depend on the machine.
double MemcpyBytesPerSecond(const std::vector<u8> &source, std::vector<u8> &destination)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 200;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; i++) {
        std::memcpy(destination.data(), source.data(), source.size());
        // Makes the compiler treat the copied bytes as read, so the 200 identical copies cannot be
        // folded or dropped.
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> elapsed = Clock::now() - start;
    return kRounds * static_cast<double>(source.size()) / elapsed.count();
}

void BM_Lz77Decode(benchmark::State &state)
{
    bool extended = state.range(0) != 0;
    std::vector<u8> data = test::MixedBytes(kOutputSize, 2024);
    std::vector<u8> stream = test::EncodeLz77(data, extended);
    std::vector<u8> out(kOutputSize);

    using Clock = std::chrono::steady_clock;
    // Summed by hand because the rate is needed inside this function, to be divided by the memcpy
    // rate.
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        s32 size = MI_DecompressLz77(stream.data(), static_cast<u32>(stream.size()), out.data(),
                                     static_cast<u32>(out.size()));
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Checked outside the timed loop, on the output of the last decode; a mismatch reports no
    // rates.
    if (out != data) {
        state.SkipWithError("decoded output differs from the input");
        return;
    }
    double decodeRate = state.iterations() * static_cast<double>(kOutputSize) / seconds;
    std::vector<u8> copy(kOutputSize);
    double memcpyRate = MemcpyBytesPerSecond(data, copy);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
    state.counters["MB/s"] = decodeRate / 1e6;
    state.counters["memcpy_MB/s"] = memcpyRate / 1e6;
    state.counters["of_memcpy"] = decodeRate / memcpyRate;
    // Encoded size over decoded size: a 524,288-byte stream would give 0.5.
    state.counters["ratio"] = static_cast<double>(stream.size()) / kOutputSize;
}

}

BENCHMARK(BM_Lz77Decode)->ArgName("extended")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
