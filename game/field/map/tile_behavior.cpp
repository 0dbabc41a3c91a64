/*
 * Answers yes-or-no questions about a tile's behaviour byte. Water and encounters come from bit
 * flags in a 256-entry table indexed by the byte; the other predicates compare the byte with fixed
 * values or a range. They mask the argument first, so a whole 16-bit attribute may be passed with
 * its upper bits set. The functions share no changing state and can be called in any order. One
 * byte may satisfy several of them, as 0x78 does for three of the bridge tests.
 */
#include "game/field/map/tile_behavior.h"

namespace {

constexpr u8 kWater = 0x1;
constexpr u8 kEncounters = 0x2;

// Bit 0 water, bit 1 encounters, by behaviour.
const u8 kAttributes[256] = {
    0, 0, 2, 2, 0, 2, 2, 0, 2, 0, 0, 2, 0, 0, 0, 0,
    3, 3, 3, 1, 1, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    0, 0, 3, 0, 2, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 2, 1, 0, 0, 0, 2, 1, 0, 0, 2, 1, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Drops all but the low 8 bits: 0x8010 becomes 0x10. The result is at most 255, which keeps the
// kAttributes lookups inside the table.
u32 Byte(u32 behavior)
{
    return behavior & 0xFF;
}

bool IsIn(u32 behavior, u32 first, u32 last)
{
    const u32 b = Byte(behavior);
    return b >= first && b <= last;
}

} // namespace

// Tests one bit, so a table entry of 3 counts as water and as an encounter tile at once.
bool TileBehavior_IsWater(u32 behavior)
{
    return (kAttributes[Byte(behavior)] & kWater) != 0;
}

bool TileBehavior_HasEncounters(u32 behavior)
{
    return (kAttributes[Byte(behavior)] & kEncounters) != 0;
}

// The short jumps run right, left, up, down from 0x38 to 0x3B, while the long jumps run up, down,
// left, right from 0x5A to 0x5D, so no fixed offset turns one set into the other.
bool TileBehavior_IsJumpUp(u32 behavior)
{
    return Byte(behavior) == 0x3A;
}

bool TileBehavior_IsJumpDown(u32 behavior)
{
    return Byte(behavior) == 0x3B;
}

bool TileBehavior_IsJumpLeft(u32 behavior)
{
    return Byte(behavior) == 0x39;
}

bool TileBehavior_IsJumpRight(u32 behavior)
{
    return Byte(behavior) == 0x38;
}

bool TileBehavior_IsLongJumpUp(u32 behavior)
{
    return Byte(behavior) == 0x5A;
}

bool TileBehavior_IsLongJumpDown(u32 behavior)
{
    return Byte(behavior) == 0x5B;
}

bool TileBehavior_IsLongJumpLeft(u32 behavior)
{
    return Byte(behavior) == 0x5C;
}

bool TileBehavior_IsLongJumpRight(u32 behavior)
{
    return Byte(behavior) == 0x5D;
}

// The four wall tests overlap so that one value can close two sides. 0x30 to 0x33 close east,
// west, north and south alone; 0x34 is north and east, 0x35 north and west, 0x36 south and east,
// 0x37 south and west. 0x49 closes north and south, 0x4A west and east.
bool TileBehavior_BlocksNorth(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x32 || b == 0x34 || b == 0x35 || b == 0x49;
}

bool TileBehavior_BlocksSouth(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x33 || b == 0x36 || b == 0x37 || b == 0x49;
}

bool TileBehavior_BlocksWest(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x31 || b == 0x35 || b == 0x37 || b == 0x4A;
}

bool TileBehavior_BlocksEast(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x30 || b == 0x34 || b == 0x36 || b == 0x4A;
}

bool TileBehavior_IsSlidingGround(u32 behavior)
{
    return Byte(behavior) == 0x20;
}

// Covers both values that TileBehavior_IsD9 and TileBehavior_IsDA tell apart.
bool TileBehavior_IsSteepSlope(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0xD9 || b == 0xDA;
}

bool TileBehavior_IsD9(u32 behavior)
{
    return Byte(behavior) == 0xD9;
}

bool TileBehavior_IsDA(u32 behavior)
{
    return Byte(behavior) == 0xDA;
}

bool TileBehavior_IsRampRight(u32 behavior)
{
    return Byte(behavior) == 0xD7;
}

bool TileBehavior_IsRampLeft(u32 behavior)
{
    return Byte(behavior) == 0xD8;
}

// 0x1D also passes both of the two-value tests that follow, 0x16 and 0x2C pass one each, and 0x10
// passes neither.
bool TileBehavior_IsReflective(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x10 || b == 0x16 || b == 0x1D || b == 0x2C;
}

bool TileBehavior_Is16Or1D(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x16 || b == 0x1D;
}

bool TileBehavior_Is2COr1D(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x2C || b == 0x1D;
}

bool TileBehavior_Is17(u32 behavior)
{
    return Byte(behavior) == 0x17;
}

bool TileBehavior_Is21(u32 behavior)
{
    return Byte(behavior) == 0x21;
}

bool TileBehavior_IsA1(u32 behavior)
{
    return Byte(behavior) == 0xA1;
}

bool TileBehavior_IsA2(u32 behavior)
{
    return Byte(behavior) == 0xA2;
}

bool TileBehavior_IsA3(u32 behavior)
{
    return Byte(behavior) == 0xA3;
}

bool TileBehavior_IsA8(u32 behavior)
{
    return Byte(behavior) == 0xA8;
}

// The union of the four single tests before it; 0xA4 to 0xA7 fall in the gap and have tests of
// their own.
bool TileBehavior_IsA1A2A3A8(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0xA1 || b == 0xA2 || b == 0xA3 || b == 0xA8;
}

bool TileBehavior_IsA4A5(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0xA4 || b == 0xA5;
}

bool TileBehavior_IsA5(u32 behavior)
{
    return Byte(behavior) == 0xA5;
}

bool TileBehavior_IsA6A7(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0xA6 || b == 0xA7;
}

bool TileBehavior_IsA7(u32 behavior)
{
    return Byte(behavior) == 0xA7;
}

bool TileBehavior_IsA9(u32 behavior)
{
    return Byte(behavior) == 0xA9;
}

bool TileBehavior_Is08(u32 behavior)
{
    return Byte(behavior) == 0x08;
}

bool TileBehavior_Is13(u32 behavior)
{
    return Byte(behavior) == 0x13;
}

// 0x70 lies just outside the range of TileBehavior_IsBridge, so a caller that wants the start tile
// as well has to ask both.
bool TileBehavior_IsBridgeStart(u32 behavior)
{
    return Byte(behavior) == 0x70;
}

bool TileBehavior_IsBridge(u32 behavior)
{
    return IsIn(behavior, 0x71, 0x7D);
}

// Takes one value from each part of the bridge range: 0x73 from below the narrow ones, 0x78 from
// north-south and 0x7C from east-west.
bool TileBehavior_IsBridgeOverWater(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x73 || b == 0x78 || b == 0x7C;
}

bool TileBehavior_IsBridgeOver21(u32 behavior)
{
    const u32 b = Byte(behavior);
    return b == 0x74 || b == 0x79 || b == 0x7D;
}

bool TileBehavior_Is75(u32 behavior)
{
    return Byte(behavior) == 0x75;
}

// 0x76 to 0x79 and 0x7A to 0x7D do not overlap, so a narrow bridge passes one of the two tests,
// and TileBehavior_IsBridge as well.
bool TileBehavior_IsNarrowBridgeNS(u32 behavior)
{
    return IsIn(behavior, 0x76, 0x79);
}

bool TileBehavior_IsNarrowBridgeEW(u32 behavior)
{
    return IsIn(behavior, 0x7A, 0x7D);
}

// Spin values run right, left, up, down from 0x40, the same order as the short jumps from 0x38.
bool TileBehavior_IsSpinRight(u32 behavior)
{
    return Byte(behavior) == 0x40;
}

bool TileBehavior_IsSpinLeft(u32 behavior)
{
    return Byte(behavior) == 0x41;
}

bool TileBehavior_IsSpinUp(u32 behavior)
{
    return Byte(behavior) == 0x42;
}

bool TileBehavior_IsSpinDown(u32 behavior)
{
    return Byte(behavior) == 0x43;
}

bool TileBehavior_Is4B(u32 behavior)
{
    return Byte(behavior) == 0x4B;
}

bool TileBehavior_Is4C(u32 behavior)
{
    return Byte(behavior) == 0x4C;
}

// 0x59 and 0x5E sit on either side of the long jumps and pass none of those tests.
bool TileBehavior_Is59(u32 behavior)
{
    return Byte(behavior) == 0x59;
}

bool TileBehavior_Is5E(u32 behavior)
{
    return Byte(behavior) == 0x5E;
}

bool TileBehavior_Is5F(u32 behavior)
{
    return Byte(behavior) == 0x5F;
}

bool TileBehavior_Is6A(u32 behavior)
{
    return Byte(behavior) == 0x6A;
}

bool TileBehavior_Is6B(u32 behavior)
{
    return Byte(behavior) == 0x6B;
}

bool TileBehavior_Is67(u32 behavior)
{
    return Byte(behavior) == 0x67;
}

bool TileBehavior_Is83(u32 behavior)
{
    return Byte(behavior) == 0x83;
}

bool TileBehavior_Is85(u32 behavior)
{
    return Byte(behavior) == 0x85;
}

bool TileBehavior_Is86(u32 behavior)
{
    return Byte(behavior) == 0x86;
}

bool TileBehavior_IsDB(u32 behavior)
{
    return Byte(behavior) == 0xDB;
}

bool TileBehavior_IsE0(u32 behavior)
{
    return Byte(behavior) == 0xE0;
}

bool TileBehavior_IsEA(u32 behavior)
{
    return Byte(behavior) == 0xEA;
}

bool TileBehavior_IsE1(u32 behavior)
{
    return Byte(behavior) == 0xE1;
}

bool TileBehavior_IsE2(u32 behavior)
{
    return Byte(behavior) == 0xE2;
}

bool TileBehavior_IsE4(u32 behavior)
{
    return Byte(behavior) == 0xE4;
}

bool TileBehavior_IsE5(u32 behavior)
{
    return Byte(behavior) == 0xE5;
}

bool TileBehavior_IsEB(u32 behavior)
{
    return Byte(behavior) == 0xEB;
}

bool TileBehavior_IsEC(u32 behavior)
{
    return Byte(behavior) == 0xEC;
}

bool TileBehavior_Is56(u32 behavior)
{
    return Byte(behavior) == 0x56;
}

bool TileBehavior_Is57(u32 behavior)
{
    return Byte(behavior) == 0x57;
}

bool TileBehavior_Is58(u32 behavior)
{
    return Byte(behavior) == 0x58;
}

bool TileBehavior_Is2D(u32 behavior)
{
    return Byte(behavior) == 0x2D;
}

// The comparison follows the mask, so both TILE_BEHAVIOR_NONE and the result of TileBehavior_None
// pass.
bool TileBehavior_IsNone(u32 behavior)
{
    return Byte(behavior) == 0xFF;
}

// With all 32 bits set, comparing the unmasked value with 0xFF fails; TileBehavior_IsNone accepts
// it.
u32 TileBehavior_None()
{
    return 0xFFFFFFFF;
}
