/*
 * Steps linear congruential generators and scales the upper bits of their state to a bound.
 * HLX_GetRandom draws from one shared generator that seeds itself; the other functions work on a
 * record the caller must initialise first.
 */
#include "base/hlx_random.h"

#include "os/os_system.h"
#include "os/os_tick.h"

namespace {

HlxRand64 sRandom;

} // namespace

void HLXi_Rand64Init(HlxRand64 *rand, u64 seed)
{
    rand->state = seed;
    rand->multiplier = 0x5D58'8B65'6C07'8965ull;
    rand->increment = 0x269EC3;
}

u32 HLXi_Rand64Next(HlxRand64 *rand, u32 bound)
{
    rand->state = rand->state * rand->multiplier + rand->increment;
    const u64 r = rand->state >> 32;
    // Scales by multiply and shift: with bound 6, r = 0x80000000 gives 3 and the largest r gives
    // 5.
    return bound != 0 ? static_cast<u32>((r * bound) >> 32) : static_cast<u32>(r);
}

void HLXi_Rand32Init(HlxRand32 *rand, u32 seed)
{
    rand->state = seed;
    rand->multiplier = 0x5D58'8B65u;
    rand->increment = 0x269EC3;
}

u32 HLXi_Rand32Next(HlxRand32 *rand, u16 bound)
{
    rand->state = rand->state * rand->multiplier + rand->increment;
    const u32 r = rand->state >> 16;
    return bound != 0 ? (r * bound) >> 16 : r;
}

u32 HLX_GetRandom(u32 bound)
{
    // A seeded generator has a non-zero multiplier, so a state that happens to reach 0 does not
    // seed it again.
    if (sRandom.state == 0 && sRandom.multiplier == 0 && sRandom.increment == 0) {
        u8 mac[OS_MAC_ADDRESS_SIZE] {};
        OS_GetMacAddress(mac);
        const u64 low = static_cast<u64>(mac[3]) | static_cast<u64>(mac[4]) << 8 | static_cast<u64>(mac[5]) << 16;
        HLXi_Rand64Init(&sRandom, OS_GetTick() << 24 | low);
    }
    return HLXi_Rand64Next(&sRandom, bound);
}

void HLXi_ResetRandomForTests()
{
    sRandom = {};
}
