#pragma once
// Tile behaviours: the low byte of a tile's attribute says what the tile
// does to whoever stands on it or walks into it (grass, water, ledges,
// one-sided walls, deep ground, bridges, spin tiles, faced-tile scripts).
// Every predicate is a pure function of the byte: only the low 8 bits of
// its argument count, and the answer is true or false. 0xFF is a tile
// whose data is not loaded.
//
// Sources: tile_behavior.cpp, tile_behavior_warps.cpp.
#include "zul/types.h"

inline constexpr u32 TILE_BEHAVIOR_NONE = 0xFF;

bool TileBehavior_IsWater(u32 behavior);
bool TileBehavior_HasEncounters(u32 behavior);

bool TileBehavior_IsJumpUp(u32 behavior);
bool TileBehavior_IsJumpDown(u32 behavior);
bool TileBehavior_IsJumpLeft(u32 behavior);
bool TileBehavior_IsJumpRight(u32 behavior);
bool TileBehavior_IsLongJumpUp(u32 behavior);
bool TileBehavior_IsLongJumpDown(u32 behavior);
bool TileBehavior_IsLongJumpLeft(u32 behavior);
bool TileBehavior_IsLongJumpRight(u32 behavior);

// A wall on that side of the tile (up is north, left is west).
bool TileBehavior_BlocksNorth(u32 behavior);
bool TileBehavior_BlocksSouth(u32 behavior);
bool TileBehavior_BlocksWest(u32 behavior);
bool TileBehavior_BlocksEast(u32 behavior);

bool TileBehavior_IsSlidingGround(u32 behavior);
bool TileBehavior_IsSteepSlope(u32 behavior);
bool TileBehavior_IsD9(u32 behavior);
bool TileBehavior_IsDA(u32 behavior);
bool TileBehavior_IsRampRight(u32 behavior);
bool TileBehavior_IsRampLeft(u32 behavior);
bool TileBehavior_IsReflective(u32 behavior);
bool TileBehavior_Is16Or1D(u32 behavior);
bool TileBehavior_Is2COr1D(u32 behavior);
bool TileBehavior_Is17(u32 behavior);
bool TileBehavior_Is21(u32 behavior);
bool TileBehavior_IsA1(u32 behavior);
bool TileBehavior_IsA2(u32 behavior);
bool TileBehavior_IsA3(u32 behavior);
bool TileBehavior_IsA8(u32 behavior);
bool TileBehavior_IsA1A2A3A8(u32 behavior);
bool TileBehavior_IsA4A5(u32 behavior);
bool TileBehavior_IsA5(u32 behavior);
bool TileBehavior_IsA6A7(u32 behavior);
bool TileBehavior_IsA7(u32 behavior);
bool TileBehavior_IsA9(u32 behavior);
bool TileBehavior_Is08(u32 behavior);
bool TileBehavior_Is13(u32 behavior);
bool TileBehavior_IsBridgeStart(u32 behavior);
bool TileBehavior_IsBridge(u32 behavior);
bool TileBehavior_IsBridgeOverWater(u32 behavior);
bool TileBehavior_IsBridgeOver21(u32 behavior);
bool TileBehavior_Is75(u32 behavior);
bool TileBehavior_IsNarrowBridgeNS(u32 behavior);
bool TileBehavior_IsNarrowBridgeEW(u32 behavior);
bool TileBehavior_IsSpinRight(u32 behavior);
bool TileBehavior_IsSpinLeft(u32 behavior);
bool TileBehavior_IsSpinUp(u32 behavior);
bool TileBehavior_IsSpinDown(u32 behavior);
bool TileBehavior_Is4B(u32 behavior);
bool TileBehavior_Is4C(u32 behavior);
bool TileBehavior_Is59(u32 behavior);
bool TileBehavior_Is5E(u32 behavior);
bool TileBehavior_Is5F(u32 behavior);
bool TileBehavior_Is6A(u32 behavior);
bool TileBehavior_Is6B(u32 behavior);
bool TileBehavior_Is67(u32 behavior);
bool TileBehavior_Is83(u32 behavior);
bool TileBehavior_Is85(u32 behavior);
bool TileBehavior_Is86(u32 behavior);
bool TileBehavior_IsDB(u32 behavior);
bool TileBehavior_IsE0(u32 behavior);
bool TileBehavior_IsEA(u32 behavior);
bool TileBehavior_IsE1(u32 behavior);
bool TileBehavior_IsE2(u32 behavior);
bool TileBehavior_IsE4(u32 behavior);
bool TileBehavior_IsE5(u32 behavior);
bool TileBehavior_IsEB(u32 behavior);
bool TileBehavior_IsEC(u32 behavior);
bool TileBehavior_Is56(u32 behavior);
bool TileBehavior_Is57(u32 behavior);
bool TileBehavior_Is58(u32 behavior);
bool TileBehavior_Is2D(u32 behavior);
bool TileBehavior_IsNone(u32 behavior);

// The warp and ground tests of the overworld's events (tile_behavior_warps.cpp).
bool TileBehavior_Is02(u32 behavior); // tall grass
bool TileBehavior_Is03(u32 behavior); // very tall grass
bool TileBehavior_Is80(u32 behavior); // faced-tile check
bool TileBehavior_Is69(u32 behavior); // door
bool TileBehavior_Is62(u32 behavior); // side warp, facing right
bool TileBehavior_Is63(u32 behavior); // side warp, facing left
bool TileBehavior_Is64(u32 behavior); // warp on the tile stepped on
bool TileBehavior_Is65(u32 behavior); // warp, facing down
bool TileBehavior_Is6C(u32 behavior);
bool TileBehavior_Is6D(u32 behavior);
bool TileBehavior_Is6E(u32 behavior);
bool TileBehavior_Is6F(u32 behavior);
// The behaviour of no tile: its low byte is 0xFF.
u32 TileBehavior_None();
