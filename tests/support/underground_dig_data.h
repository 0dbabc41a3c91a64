#pragma once
// The dig screen's art for its tests: archive 52 (0 the shared character
// sheet, 54 tiles wide: the ground, the two buttons' three looks and the
// gauge's crack; 1 the three background palettes, line 2 the rock shades;
// 2 the ground tilemap), archive 55 (9 the rock layer tiles, darker the
// more layers are left; every piece's tiles a filled block with a dark
// edge; item palettes of six lines, lighter at colours 32 and 64 for the
// found flash; 26 the rocks' grey), archive 64 (the sprites' members) and
// member 52 of archive 50 (the window palette).
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kDigArtArchive = 52;
inline constexpr u32 kDigPartsArchive = 55;
inline constexpr u32 kDigAnimArchive = 64;
inline constexpr u32 kDigTrapArchive = 50;

std::vector<std::vector<u8>> DigArtMembers();
std::vector<std::vector<u8>> DigPartsMembers();
void WriteUndergroundDigGraphics();

} // namespace test
