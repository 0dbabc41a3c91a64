/*
 * Checks the tile behaviour predicates against a table that lists, for each one, every byte it
 * must accept. The main test runs each predicate in the table over all 256 bytes, so a byte
 * accepted by mistake fails just as a missing one does. It repeats every byte with higher bits
 * set, because callers may pass a wider value of which only the low byte counts. Two short tests
 * then pin down a few bytes by hand and the value that stands for no tile data.
 */
#include "game/field/map/tile_behavior.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the table: a predicate and the complete list of what it accepts. The lists overlap,
// since a byte can answer to several predicates. 0x78, for example, is in the rows for water,
// bridge, bridge over water and narrow north-south bridge. A predicate without a row is not run by
// the main test, so a new one needs its row here.
struct Predicate {
    // Appears in the failure message, as a function pointer would not tell which predicate was
    // wrong.
    const char *name;
    // A plain function pointer, so a predicate must take one u32 and return bool to fit in the
    // table.
    bool (*matches)(u32 behavior);
    // Low bytes only, 0x00 to 0xFF. The loop asks for no larger number, so an entry above 0xFF
    // would never be looked up.
    std::set<u32> bytes;
};

// Every predicate with the bytes it matches; every other byte must not.
const Predicate kPredicates[] = {
    { "IsWater", TileBehavior_IsWater, { 0x10, 0x11, 0x12, 0x15, 0x22, 0x2A, 0x13, 0x14, 0x19, 0x50, 0x51, 0x52, 0x53, 0x73, 0x78, 0x7C } },
    { "HasEncounters", TileBehavior_HasEncounters, { 0x02, 0x03, 0x05, 0x06, 0x08, 0x0B, 0x10, 0x11, 0x12, 0x15, 0x22, 0x2A, 0x24, 0x25, 0x72, 0x77, 0x7B, 0xA6, 0xA7 } },
    { "IsJumpUp", TileBehavior_IsJumpUp, { 0x3A } },
    { "IsJumpDown", TileBehavior_IsJumpDown, { 0x3B } },
    { "IsJumpLeft", TileBehavior_IsJumpLeft, { 0x39 } },
    { "IsJumpRight", TileBehavior_IsJumpRight, { 0x38 } },
    { "IsLongJumpUp", TileBehavior_IsLongJumpUp, { 0x5A } },
    { "IsLongJumpDown", TileBehavior_IsLongJumpDown, { 0x5B } },
    { "IsLongJumpLeft", TileBehavior_IsLongJumpLeft, { 0x5C } },
    { "IsLongJumpRight", TileBehavior_IsLongJumpRight, { 0x5D } },
    { "BlocksNorth", TileBehavior_BlocksNorth, { 0x32, 0x34, 0x35, 0x49 } },
    { "BlocksSouth", TileBehavior_BlocksSouth, { 0x33, 0x36, 0x37, 0x49 } },
    { "BlocksWest", TileBehavior_BlocksWest, { 0x31, 0x35, 0x37, 0x4A } },
    { "BlocksEast", TileBehavior_BlocksEast, { 0x30, 0x34, 0x36, 0x4A } },
    { "IsSlidingGround", TileBehavior_IsSlidingGround, { 0x20 } },
    { "IsSteepSlope", TileBehavior_IsSteepSlope, { 0xD9, 0xDA } },
    { "IsD9", TileBehavior_IsD9, { 0xD9 } },
    { "IsDA", TileBehavior_IsDA, { 0xDA } },
    { "IsRampRight", TileBehavior_IsRampRight, { 0xD7 } },
    { "IsRampLeft", TileBehavior_IsRampLeft, { 0xD8 } },
    { "IsReflective", TileBehavior_IsReflective, { 0x10, 0x16, 0x1D, 0x2C } },
    { "Is16Or1D", TileBehavior_Is16Or1D, { 0x16, 0x1D } },
    { "Is2COr1D", TileBehavior_Is2COr1D, { 0x2C, 0x1D } },
    { "Is17", TileBehavior_Is17, { 0x17 } },
    { "Is21", TileBehavior_Is21, { 0x21 } },
    { "IsA1", TileBehavior_IsA1, { 0xA1 } },
    { "IsA2", TileBehavior_IsA2, { 0xA2 } },
    { "IsA3", TileBehavior_IsA3, { 0xA3 } },
    { "IsA8", TileBehavior_IsA8, { 0xA8 } },
    { "IsA1A2A3A8", TileBehavior_IsA1A2A3A8, { 0xA1, 0xA2, 0xA3, 0xA8 } },
    { "IsA4A5", TileBehavior_IsA4A5, { 0xA4, 0xA5 } },
    { "IsA5", TileBehavior_IsA5, { 0xA5 } },
    { "IsA6A7", TileBehavior_IsA6A7, { 0xA6, 0xA7 } },
    { "IsA7", TileBehavior_IsA7, { 0xA7 } },
    { "IsA9", TileBehavior_IsA9, { 0xA9 } },
    { "Is08", TileBehavior_Is08, { 0x08 } },
    { "Is13", TileBehavior_Is13, { 0x13 } },
    { "IsBridgeStart", TileBehavior_IsBridgeStart, { 0x70 } },
    { "IsBridge", TileBehavior_IsBridge, { 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D } },
    { "IsBridgeOverWater", TileBehavior_IsBridgeOverWater, { 0x73, 0x78, 0x7C } },
    { "IsBridgeOver21", TileBehavior_IsBridgeOver21, { 0x74, 0x79, 0x7D } },
    { "Is75", TileBehavior_Is75, { 0x75 } },
    { "IsNarrowBridgeNS", TileBehavior_IsNarrowBridgeNS, { 0x76, 0x77, 0x78, 0x79 } },
    { "IsNarrowBridgeEW", TileBehavior_IsNarrowBridgeEW, { 0x7A, 0x7B, 0x7C, 0x7D } },
    { "IsSpinRight", TileBehavior_IsSpinRight, { 0x40 } },
    { "IsSpinLeft", TileBehavior_IsSpinLeft, { 0x41 } },
    { "IsSpinUp", TileBehavior_IsSpinUp, { 0x42 } },
    { "IsSpinDown", TileBehavior_IsSpinDown, { 0x43 } },
    { "Is4B", TileBehavior_Is4B, { 0x4B } },
    { "Is4C", TileBehavior_Is4C, { 0x4C } },
    { "Is59", TileBehavior_Is59, { 0x59 } },
    { "Is5E", TileBehavior_Is5E, { 0x5E } },
    { "Is5F", TileBehavior_Is5F, { 0x5F } },
    { "Is6A", TileBehavior_Is6A, { 0x6A } },
    { "Is6B", TileBehavior_Is6B, { 0x6B } },
    { "Is67", TileBehavior_Is67, { 0x67 } },
    { "Is83", TileBehavior_Is83, { 0x83 } },
    { "Is85", TileBehavior_Is85, { 0x85 } },
    { "Is86", TileBehavior_Is86, { 0x86 } },
    { "IsDB", TileBehavior_IsDB, { 0xDB } },
    { "IsE0", TileBehavior_IsE0, { 0xE0 } },
    { "IsEA", TileBehavior_IsEA, { 0xEA } },
    { "IsE1", TileBehavior_IsE1, { 0xE1 } },
    { "IsE2", TileBehavior_IsE2, { 0xE2 } },
    { "IsE4", TileBehavior_IsE4, { 0xE4 } },
    { "IsE5", TileBehavior_IsE5, { 0xE5 } },
    { "IsEB", TileBehavior_IsEB, { 0xEB } },
    { "IsEC", TileBehavior_IsEC, { 0xEC } },
    { "Is56", TileBehavior_Is56, { 0x56 } },
    { "Is57", TileBehavior_Is57, { 0x57 } },
    { "Is58", TileBehavior_Is58, { 0x58 } },
    { "Is2D", TileBehavior_Is2D, { 0x2D } },
    { "IsNone", TileBehavior_IsNone, { 0xFF } },
    // The warp and ground tests.
    { "Is02", TileBehavior_Is02, { 0x02 } },
    { "Is03", TileBehavior_Is03, { 0x03 } },
    { "Is80", TileBehavior_Is80, { 0x80 } },
    { "Is69", TileBehavior_Is69, { 0x69 } },
    { "Is62", TileBehavior_Is62, { 0x62 } },
    { "Is63", TileBehavior_Is63, { 0x63 } },
    { "Is64", TileBehavior_Is64, { 0x64 } },
    { "Is65", TileBehavior_Is65, { 0x65 } },
    { "Is6C", TileBehavior_Is6C, { 0x6C } },
    { "Is6D", TileBehavior_Is6D, { 0x6D } },
    { "Is6E", TileBehavior_Is6E, { 0x6E } },
    { "Is6F", TileBehavior_Is6F, { 0x6F } },
};

TEST(TileBehavior, EveryByteAgainstEveryPredicate)
{
    // The checks do not stop at a mismatch, so one run shows all wrong bytes of all predicates in
    // the table.
    for (const Predicate &predicate : kPredicates) {
        for (u32 b = 0; b < 256; b++) {
            // The expectation is worked out once from the plain byte and then used for all three
            // forms of it.
            const bool expected = predicate.bytes.count(b) != 0;
            // For byte 0x10 the three calls pass 0x10, 0x110 and 0xFFFFFF10, and all must give the
            // same answer. A predicate that compared the whole value would pass the first and fail
            // the other two.
            EXPECT_EQ(predicate.matches(b), expected) << predicate.name << " 0x" << std::hex << b;
            // Only the low byte counts.
            EXPECT_EQ(predicate.matches(b | 0x100), expected) << predicate.name << " 0x1" << std::hex << b;
            // With b = 0xFF this is 0xFFFFFFFF, the very value TileBehavior_None returns.
            EXPECT_EQ(predicate.matches(b | 0xFFFFFF00), expected) << predicate.name << " high 0x" << std::hex << b;
        }
    }
}

TEST(TileBehavior, WaterAndEncountersAreIndependentBits)
{
    // 0x15 is water with encounters and 0x13 is water without. Neither answer can be derived from
    // the other, so code that wants water with encounters has to ask both.
    EXPECT_TRUE(TileBehavior_IsWater(0x15));
    EXPECT_TRUE(TileBehavior_HasEncounters(0x15));
    EXPECT_TRUE(TileBehavior_IsWater(0x13));
    EXPECT_FALSE(TileBehavior_HasEncounters(0x13));
    // 0x1A1 has the low byte 0xA1 and matches although bit 8 is set.
    EXPECT_TRUE(TileBehavior_IsA1(0x1A1));
}

TEST(TileBehavior, NoTileDataIsTheNoneBehaviour)
{
    // All 32 bits are set, so a caller comparing the whole value with TILE_BEHAVIOR_NONE would not
    // see a match. The last check masks to the low byte first, and TileBehavior_IsNone also goes
    // by that byte.
    EXPECT_EQ(TileBehavior_None(), 0xFFFFFFFFu);
    // IsNone therefore cannot tell missing tile data from a tile whose own byte is 0xFF.
    EXPECT_TRUE(TileBehavior_IsNone(TileBehavior_None()));
    EXPECT_EQ(TileBehavior_None() & 0xFF, TILE_BEHAVIOR_NONE);
}

} // namespace
