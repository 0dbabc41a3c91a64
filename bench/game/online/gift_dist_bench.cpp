// A 4,096-byte distribution as the receiver handles it: the 40 beacons
// taken in turn, the data deciphered in place and its checksum compared.
#include "game/online/gift/gift_dist_receiver.h"
#include "support/gift_dist_beacons.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const u8 kMac[6] = { 0x98, 0xE2, 0x55, 0, 0, 0x21 };

void BM_GiftDist_ReassembleAndVerify(benchmark::State &state)
{
    std::vector<u8> plain(GIFT_DIST_MAX_LENGTH);
    for (u32 i = 0; i < plain.size(); i++) {
        plain[i] = static_cast<u8>(i * 13 + 1);
    }
    const test::DistTransfer t = test::MakeDistTransfer(plain.data(), GIFT_DIST_MAX_LENGTH, kMac, "Bench");
    std::vector<u8> buffer(GIFT_DIST_MAX_LENGTH);
    std::vector<u8> work(GiftDistReceiver_GetWorkSize());
    u32 verified = 0;
    for (auto _ : state) {
        GiftDistReceiver_Prepare(buffer.data(), nullptr, work.data());
        for (const test::DistBeacon &b : t.pieces) {
            GiftDistReceiver_TakeBeacon(b.data(), static_cast<u32>(b.size()), GIFT_DIST_GROUP_ID, 7, kMac);
        }
        verified += GiftDistReceiver_Verify(nullptr);
        GiftDistReceiver_Release();
    }
    state.counters["verified"] = verified;
}
BENCHMARK(BM_GiftDist_ReassembleAndVerify);

} // namespace
