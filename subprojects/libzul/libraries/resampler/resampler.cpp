#include "resampler/resampler.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr u32 kWidth = 2 * RESAMPLER_HALF_WIDTH;
constexpr u32 kBuffer = RESAMPLER_CAPACITY + kWidth;
constexpr u32 kPhaseBits = 7;
static_assert((1u << kPhaseBits) == RESAMPLER_PHASES);
// The pass band ends at 0.45 of the output rate (19.8 kHz at 44,100 Hz).
constexpr double kCutoff = 0.45;
constexpr double kKaiserBeta = 7.0;

double BesselI0(double x)
{
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 32; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// For a step at phase p / PHASES past an output sample, the band-limited
// step minus the held step at each of the taps around it.
using Kernel = std::array<std::array<float, kWidth>, RESAMPLER_PHASES>;

const Kernel sKernel = [] {
    // The windowed sinc summed on a grid of 1/(4 PHASES) samples; its total
    // is scaled to 1, so each step reaches its full height exactly.
    constexpr u32 fine = 4 * RESAMPLER_PHASES;
    constexpr u32 points = kWidth * fine;
    std::array<double, points + 1> sum {};
    double norm = BesselI0(kKaiserBeta);
    for (u32 i = 1; i <= points; i++) {
        double x = (static_cast<double>(i) - 0.5) / fine - RESAMPLER_HALF_WIDTH;
        double u = x / RESAMPLER_HALF_WIDTH;
        double window = BesselI0(kKaiserBeta * std::sqrt(std::fmax(0.0, 1 - u * u))) / norm;
        double arg = M_PI * 2 * kCutoff * x;
        double sinc = arg == 0 ? 1 : std::sin(arg) / arg;
        sum[i] = sum[i - 1] + 2 * kCutoff * sinc * window / fine;
    }
    Kernel kernel {};
    for (u32 p = 0; p < RESAMPLER_PHASES; p++) {
        for (u32 j = 0; j < kWidth; j++) {
            // x = j - HALF_WIDTH + 1 - p / PHASES, on the grid.
            s32 at = static_cast<s32>((j + 1) * fine) - static_cast<s32>(p * 4);
            double step = sum[at] / sum[points];
            double held = at >= static_cast<s32>(RESAMPLER_HALF_WIDTH * fine) ? 1 : 0;
            kernel[p][j] = static_cast<float>(step - held);
        }
    }
    return kernel;
}();

u32 Whole(u64 fixed)
{
    return static_cast<u32>(fixed >> 32);
}

} // namespace

void Resampler_Init(Resampler *r, u32 inputClock, u32 outputRate)
{
    r->step = inputClock == 0 ? 0 : (static_cast<u64>(outputRate) << 32) / inputClock;
    Resampler_Clear(r);
}

void Resampler_Clear(Resampler *r)
{
    // The first steps still reach back a half width before the first sample.
    r->offset = static_cast<u64>(RESAMPLER_HALF_WIDTH - 1) << 32;
    r->level[0] = 0;
    r->level[1] = 0;
    std::memset(r->held, 0, sizeof r->held);
    std::memset(r->shape, 0, sizeof r->shape);
}

// Where the host has them, eight taps at a time: the same products and
// sums, one rounding each, so the output does not change. The clones'
// resolver runs while the program is still being loaded, before
// ThreadSanitizer's runtime is up, so that build takes the plain one.
#if defined(__SANITIZE_THREAD__)
#define ZUL_RESAMPLER_CLONES
#else
#define ZUL_RESAMPLER_CLONES __attribute__((target_clones("avx", "default")))
#endif
ZUL_RESAMPLER_CLONES void Resampler_AddStep(Resampler *r, u32 time, s32 left, s32 right)
{
    u64 at = r->offset + time * r->step;
    u32 first = Whole(at) - (RESAMPLER_HALF_WIDTH - 1);
    if (first + kWidth > kBuffer) {
        return;
    }
    u32 phase = static_cast<u32>(at >> (32 - kPhaseBits)) & (RESAMPLER_PHASES - 1);
    u32 heldAt = Whole(at) + (phase != 0 ? 1 : 0);
    r->held[0][heldAt] += left;
    r->held[1][heldAt] += right;
    const std::array<float, kWidth> &k = sKernel[phase];
    float l = static_cast<float>(left);
    float rr = static_cast<float>(right);
    float *outL = &r->shape[0][first];
    float *outR = &r->shape[1][first];
    // A step alike on both sides (a centred channel) takes each product once.
    if (left == right) {
        for (u32 j = 0; j < kWidth; j++) {
            const float product = k[j] * l;
            outL[j] += product;
            outR[j] += product;
        }
        return;
    }
    for (u32 j = 0; j < kWidth; j++) {
        outL[j] += k[j] * l;
        outR[j] += k[j] * rr;
    }
}

void Resampler_EndFrame(Resampler *r, u32 clocks)
{
    r->offset += clocks * r->step;
    u64 limit = static_cast<u64>(RESAMPLER_CAPACITY + RESAMPLER_HALF_WIDTH - 1) << 32;
    if (r->offset > limit) {
        r->offset = limit;
    }
}

u32 Resampler_Available(const Resampler *r)
{
    return Whole(r->offset) - (RESAMPLER_HALF_WIDTH - 1);
}

u32 Resampler_Read(Resampler *r, s16 *stereo, u32 count)
{
    u32 available = Resampler_Available(r);
    if (count > available) {
        count = available;
    }
    for (u32 i = 0; i < count; i++) {
        for (u32 side = 0; side < 2; side++) {
            r->level[side] += r->held[side][i];
            long v = std::lround(static_cast<double>(r->level[side]) + r->shape[side][i]);
            stereo[2 * i + side] = static_cast<s16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
        }
    }
    if (count == 0) {
        return 0;
    }
    u32 rest = kBuffer - count;
    for (u32 side = 0; side < 2; side++) {
        std::memmove(r->held[side], r->held[side] + count, rest * sizeof(s32));
        std::memset(r->held[side] + rest, 0, count * sizeof(s32));
        std::memmove(r->shape[side], r->shape[side] + count, rest * sizeof(float));
        std::memset(r->shape[side] + rest, 0, count * sizeof(float));
    }
    r->offset -= static_cast<u64>(count) << 32;
    return count;
}
