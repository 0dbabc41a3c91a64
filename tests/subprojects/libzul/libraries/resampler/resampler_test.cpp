#include "resampler/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr u32 kClock = 16756991;
constexpr u32 kRate = 44100;
constexpr u32 kFrame = 87296;

std::unique_ptr<Resampler> Make()
{
    auto r = std::make_unique<Resampler>();
    Resampler_Init(r.get(), kClock, kRate);
    return r;
}

// Plays a square wave of the frequency and amplitude on the left side (its
// negative on the right) for the clocks, reading everything out.
std::vector<s16> Square(Resampler *r, double frequency, s32 amplitude, u64 clocks)
{
    std::vector<s16> out;
    double half = kClock / frequency / 2;
    double next = 0;
    s32 level = 0;
    s32 sign = 1;
    for (u64 start = 0; start < clocks; start += kFrame) {
        while (next < start + kFrame) {
            s32 target = sign * amplitude;
            Resampler_AddStep(r, static_cast<u32>(next - start), target - level, level - target);
            level = target;
            sign = -sign;
            next += half;
        }
        Resampler_EndFrame(r, kFrame);
        std::vector<s16> chunk(2 * RESAMPLER_CAPACITY);
        u32 n = Resampler_Read(r, chunk.data(), RESAMPLER_CAPACITY);
        out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * n);
    }
    return out;
}

double Rms(const std::vector<s16> &stereo, u32 side, size_t skip)
{
    double sum = 0;
    size_t count = 0;
    for (size_t i = skip; 2 * i + side < stereo.size(); i++) {
        sum += static_cast<double>(stereo[2 * i + side]) * stereo[2 * i + side];
        count++;
    }
    return std::sqrt(sum / count);
}

TEST(Resampler, AStepSettlesExactlyAtItsHeightAndNothingComesBefore)
{
    // At several times within an output sample, the step's level is exact
    // once it has passed, and zero well before it.
    for (u32 time : { 0u, 100u, 190u, 3801u, 20000u }) {
        auto r = Make();
        Resampler_AddStep(r.get(), time, 12345, -20000);
        Resampler_EndFrame(r.get(), kFrame);
        std::vector<s16> out(2 * RESAMPLER_CAPACITY);
        u32 n = Resampler_Read(r.get(), out.data(), RESAMPLER_CAPACITY);
        ASSERT_GT(n, 200u);
        // The output runs a half width (less one sample) behind.
        u32 at = static_cast<u32>(static_cast<u64>(time) * kRate / kClock) + RESAMPLER_HALF_WIDTH - 1;
        for (u32 i = 0; i < n; i++) {
            if (i + RESAMPLER_HALF_WIDTH < at) {
                EXPECT_EQ(out[2 * i], 0) << "time " << time << " sample " << i;
            } else if (i > at + RESAMPLER_HALF_WIDTH) {
                EXPECT_EQ(out[2 * i], 12345) << "time " << time << " sample " << i;
                EXPECT_EQ(out[2 * i + 1], -20000);
            }
        }
    }
}

TEST(Resampler, FramesGiveTheOutputRateWithoutDrift)
{
    auto r = Make();
    u64 read = 0;
    std::vector<s16> out(2 * RESAMPLER_CAPACITY);
    // 60 s of frames, with a level held all along.
    Resampler_AddStep(r.get(), 0, 1000, 1000);
    u64 frames = 60ull * kClock / kFrame;
    for (u64 f = 0; f < frames; f++) {
        Resampler_EndFrame(r.get(), kFrame);
        u32 n = Resampler_Read(r.get(), out.data(), RESAMPLER_CAPACITY);
        read += n;
        if (f > 1) {
            ASSERT_EQ(out[0], 1000);
        }
    }
    double expected = static_cast<double>(frames) * kFrame * kRate / kClock;
    EXPECT_NEAR(static_cast<double>(read), expected, RESAMPLER_HALF_WIDTH + 1);
}

struct BandCase {
    const char *name;
    double frequency;
    double lowest; // output RMS / square RMS, at least
    double highest;
};

std::ostream &operator<<(std::ostream &out, const BandCase &c)
{
    return out << c.name;
}

class ResamplerBand : public testing::TestWithParam<BandCase> { };

// A square's harmonics within the band pass; those above it do not fold
// back: a square at 30 kHz, entirely above the band, is nearly gone, where
// holding samples would give a full-height 14.1 kHz alias. At 5 kHz only
// the first and third harmonics lie in the band: sqrt(8/pi^2 x 10/9) = 0.949
// of the square.
TEST_P(ResamplerBand, PassesTheBandAndStopsWhatLiesAbove)
{
    const BandCase &c = GetParam();
    auto r = Make();
    std::vector<s16> out = Square(r.get(), c.frequency, 10000, kClock / 2);
    double left = Rms(out, 0, 64) / 10000;
    double right = Rms(out, 1, 64) / 10000;
    EXPECT_GE(left, c.lowest);
    EXPECT_LE(left, c.highest);
    EXPECT_NEAR(left, right, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Squares, ResamplerBand,
    testing::Values(BandCase { "At440Hz", 440, 0.99, 1.01 }, BandCase { "At5kHz", 5000, 0.94, 0.955 },
        BandCase { "At30kHz", 30000, 0, 0.03 }, BandCase { "At100kHz", 100000, 0, 0.03 }),
    [](const testing::TestParamInfo<BandCase> &info) { return std::string(info.param.name); });

TEST(Resampler, AFrameLongerThanTheBufferIsCutShortSafely)
{
    auto r = Make();
    Resampler_AddStep(r.get(), 0xFFFFFFFFu, 5000, 5000);
    Resampler_EndFrame(r.get(), 0xFFFFFFFFu);
    EXPECT_EQ(Resampler_Available(r.get()), RESAMPLER_CAPACITY);
    std::vector<s16> out(2 * RESAMPLER_CAPACITY);
    EXPECT_EQ(Resampler_Read(r.get(), out.data(), RESAMPLER_CAPACITY + 100), RESAMPLER_CAPACITY);
    EXPECT_EQ(Resampler_Available(r.get()), 0u);
}

TEST(Resampler, ClippedToSixteenBits)
{
    auto r = Make();
    Resampler_AddStep(r.get(), 0, 100000, -100000);
    Resampler_EndFrame(r.get(), kFrame);
    std::vector<s16> out(2 * RESAMPLER_CAPACITY);
    u32 n = Resampler_Read(r.get(), out.data(), RESAMPLER_CAPACITY);
    EXPECT_EQ(out[2 * (n - 1)], 32767);
    EXPECT_EQ(out[2 * (n - 1) + 1], -32768);
}

} // namespace

namespace {

// Steps alike on both sides take a shorter way; each side must still come
// out as it does beside a different other side.
TEST(Resampler, AStepAlikeOnBothSidesGivesEachSideWhatItGivesAlone)
{
    auto alike = Make();
    auto apart = Make();
    std::vector<s16> a;
    std::vector<s16> b;
    u32 state = 99;
    for (int frame = 0; frame < 8; frame++) {
        for (u32 time = 0; time < kFrame; time += 700 + state % 900) {
            state = state * 1103515245u + 12345u;
            const s32 step = static_cast<s32>(state >> 18) - 8000;
            Resampler_AddStep(alike.get(), time, step, step);
            Resampler_AddStep(apart.get(), time, step, -step / 3);
        }
        for (auto *r : { alike.get(), apart.get() }) {
            Resampler_EndFrame(r, kFrame);
        }
        std::vector<s16> chunk(2 * RESAMPLER_CAPACITY);
        u32 n = Resampler_Read(alike.get(), chunk.data(), RESAMPLER_CAPACITY);
        a.insert(a.end(), chunk.begin(), chunk.begin() + 2 * n);
        n = Resampler_Read(apart.get(), chunk.data(), RESAMPLER_CAPACITY);
        b.insert(b.end(), chunk.begin(), chunk.begin() + 2 * n);
    }
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1000u);
    for (size_t i = 0; i < a.size(); i += 2) {
        ASSERT_EQ(a[i], b[i]) << i;
        ASSERT_EQ(a[i], a[i + 1]) << i;
    }
}

} // namespace
