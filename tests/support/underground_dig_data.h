#pragma once
// The dig screen's art for its tests: archive 52 (0 the shared character
// sheet, 54 tiles wide: the ground, the two buttons' three looks and the
// gauge's crack; 1 the three background palettes, line 2 the rock shades;
// 2 the ground tilemap), archive 55 (9 the rock layer tiles, darker the
// more layers are left; every piece's tiles a filled block with a dark
// edge; item palettes of six lines, lighter at colours 32 and 64 for the
// found flash; 26 the rocks' grey), archive 64 (the sprites' members) and
// member 52 of archive 50 (the window palette). The dig's words and the
// items' names for the underground's banks, and a scripted digger's aim.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <vector>

struct DigWall;

namespace test {

inline constexpr u32 kDigArtArchive = 52;
inline constexpr u32 kDigPartsArchive = 55;
inline constexpr u32 kDigAnimArchive = 64;
inline constexpr u32 kDigTrapArchive = 50;
inline constexpr u32 kDigItemNamesBank = 629;

std::vector<std::vector<u8>> DigArtMembers();
std::vector<std::vector<u8>> DigPartsMembers();
void WriteUndergroundDigGraphics();
// Archive 50 alone for the field's windows: member 52 the window palette,
// lines of clear, white and a dark grey, but for its second line (palette
// 11, the yes/no frame's) the standard frame's colours.
void WriteUndergroundWindowPalette();

// The dig's entries of the underground's bank (634): 19 the offer, 62 the
// count, 85 the first dig's hint, 64 all found, 17 and 69 a treasure and a
// sphere found, 63 the collapse, 65 a full list. The bank grows to hold
// them.
void AddDigWords(std::vector<Codes> &bank);
// Bank 629: the items' names, "ITEM N".
std::vector<u8> DigItemNamesBank();

// The strike a careful digger makes next: the wall cell and tool that take
// the most layers off the items still covered for each point of the gauge.
// A screen point on the wall; tool 0 heavy, 1 light.
struct DigAim {
    u16 x;
    u16 y;
    u8 tool;
};
DigAim AimNextStrike(const DigWall &wall, u32 itemCount);

} // namespace test
