/*
 * Builds the pitch, volume and sine tables at start-up so that the conversions can work in
 * integers alone. The conversions keep no state; the random generator does, in an atomic seed that
 * every call advances.
 */
#include "sim7/src/snd/snd_driver.h"

#include <array>
#include <atomic>
#include <cmath>

// Entry i = 65,536 x (2^(i/768) - 1), rounded.
const std::array<u16, 768> SndPitchTable = [] {
    std::array<u16, 768> table {};
    for (u32 i = 0; i < table.size(); i++) {
        // The whole 1.0 is left out so that the last entry still fits 16 bits; SndDrv_CalcTimer
        // adds it back as 0x10000.
        table[i] = static_cast<u16>(std::lround(65536.0 * (std::exp2(i / 768.0) - 1.0)));
    }
    return table;
}();

// Entry for level L (-723..0): 128 x 10^(L/200) x m, at most 127, where m
// undoes the shift code chosen for L.
const std::array<u8, 724> SndVolumeTable = [] {
    std::array<u8, 724> table {};
    for (s32 level = -723; level <= 0; level++) {
        double m = level >= -60 ? 1 : level >= -120 ? 2 : level >= -240 ? 4 : 16;
        long v = std::lround(128.0 * std::pow(10.0, level / 200.0) * m);
        table[level + 723] = static_cast<u8>(v < 127 ? v : 127);
    }
    // The steps just below each shift boundary, as the driver has them.
    table[-1 + 723] = 126;
    table[-61 + 723] = 126;
    table[-121 + 723] = 126;
    return table;
}();

const std::array<s8, 33> SndSineTable = [] {
    std::array<s8, 33> table {};
    for (u32 k = 0; k < table.size(); k++) {
        table[k] = static_cast<s8>(std::lround(127.0 * std::sin(k * M_PI / 64.0)));
    }
    return table;
}();

namespace {

std::atomic<u32> sSeed { 0x12345678 };

} // namespace

u32 SndDrv_CalcTimer(u32 base, s32 pitch)
{
    // The result is base x 2^(-pitch/768). Base 1000 with pitch 768 gives p = 0 and octave -1, so
    // 65,536,000 >> 17 = 500.
    s32 p = -pitch;
    s32 octave = 0;
    while (p < 0) {
        octave--;
        p += 768;
    }
    while (p > 767) {
        octave++;
        p -= 768;
    }
    u64 v = (static_cast<u64>(SndPitchTable[p]) + 0x10000) * base;
    octave -= 16;
    if (octave <= 0) {
        v = -octave < 64 ? v >> -octave : 0;
    } else if (octave <= 31) {
        if ((v >> (32 - octave)) != 0) {
            return 0xFFFFFFFF;
        }
        v <<= octave;
    } else {
        return 0xFFFFFFFF;
    }
    if (v < 16) {
        return 16;
    }
    return v > 0xFFFF ? 0xFFFF : static_cast<u32>(v);
}

u16 SndDrv_DecibelToVolume(s32 level)
{
    level = level < -723 ? -723 : level > 0 ? 0 : level;
    u16 code = level < -240 ? 3 : level < -120 ? 2 : level < -60 ? 1 : 0;
    // Level -100 takes code 1 and entry 81 (128 x 0.316 x 2), giving 0x151.
    return static_cast<u16>(SndVolumeTable[level + 723] | (code << 8));
}

int SndDrv_Sine(u32 index)
{
    // The table holds a quarter wave with both ends, as index 32 reads entry 32; index 100 mirrors
    // to -entry 28.
    u32 i = index & 127;
    if (i <= 31) {
        return SndSineTable[i];
    }
    if (i <= 63) {
        return SndSineTable[64 - i];
    }
    if (i <= 95) {
        return -SndSineTable[i - 64];
    }
    return -SndSineTable[128 - i];
}

u16 SndDrv_Random()
{
    u32 seed = sSeed.load(std::memory_order_relaxed);
    u32 next;
    do {
        // A failed exchange reloads seed, so two callers never take the same step.
        next = seed * 1664525u + 1013904223u;
    } while (!sSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<u16>(next >> 16);
}
