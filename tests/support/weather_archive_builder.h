#pragma once
// Archive 65 ("data/weather_sys.narc") as the weather system reads it: the
// BG2 overlay members of sets 0-10 (palette, tiles, tilemap), the four
// sprite resource tables at 61 (cell banks), 62 (cell-animation banks), 63
// (characters) and 64 (palettes) with one row per particle set 0-9, and
// the files those rows name from member 65 on.
//
// Every particle set shares one cell bank (cell 0 the particle, cell 1 its
// second look, both 16 x 16 around the sprite's position) and one
// animation bank (sequence 0: 20 frames, frames 3 and 4 showing cell 1);
// each has its own characters (1D mapping, tile 0 blank at its corner) and
// palette: rain streaks, snow flakes, sand grains, ash, sparkles, motes.
// Overlays are 32 x 32 maps of a few patterned tiles: drifting streaks
// (blizzard and sandstorm), a solid sheet (lightning, darkness, full),
// cloudy blobs (faint, fog), bands (wavy fog) and a vignette (pulse).
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kWeatherArchive = 65;
inline constexpr u32 kWeatherArchiveMembers = 87;
inline constexpr u32 kWeatherCellTable = 61;
inline constexpr u32 kWeatherAnimTable = 62;
inline constexpr u32 kWeatherCharTable = 63;
inline constexpr u32 kWeatherPaletteTable = 64;
inline constexpr u32 kWeatherCellBankMember = 65;
inline constexpr u32 kWeatherAnimBankMember = 66;
inline constexpr u32 kWeatherFirstCharMember = 67;
inline constexpr u32 kWeatherFirstPaletteMember = 77;
inline constexpr u32 kWeatherParticleSets = 10;

// One resource table row, as stored (24 bytes).
using WeatherTableRow = SpriteResourceTableRow;

// A resource list file of that type with the rows and a -2 row.
std::vector<u8> WeatherTableFile(u32 type, const std::vector<WeatherTableRow> &rows);
// The rows of table member 61-64 for particle sets 0-9.
std::vector<WeatherTableRow> WeatherTableRows(u32 tableMember);
std::vector<std::vector<u8>> WeatherArchiveMembers();
// Writes archive 65 and, unless one is there, the sprite lists' default
// animation file.
void WriteWeatherArchive(const std::vector<std::vector<u8>> &members = WeatherArchiveMembers());

} // namespace test
