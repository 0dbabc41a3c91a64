#pragma once
// The watch's graphics archive (12) for tests: plain coloured pictures in
// the members the watch reads, so that goldens show each part.
// - 0 the eight themes (main and second palette each: 1 ink, 4 face, 8
//   mid, 15 rim); 2-4 the digit sprites (16 x 16, sequence d shows d);
// - 10-12 the empty frame: a grey case with a dark face;
// - 13-15 the device's frame: palette rows 0 (red) and 1 (blue), a case
//   with the face open over columns 2-25, rows 2-21, the side buttons at
//   columns 28-31 (released light, pressed yellow, disabled grey), the
//   shutter tile 228 dark and the open tile 64 clear;
// - 23-26 the clocks: tiles (1 ink, 2 face), the digital face, the digit
//   sheet (digits 4 x 9 tiles of a 3 x 5 font), the analog face with
//   twelve marks; 27-29 the hands (64 x 64, minute sequences 0-59, hour
//   sequences 60-419, turned by their frame's rotation);
// - 43-47 and 48-52 the tally and step counters: face tiles and tilemap,
//   the round button's sprite (sequence 0 up, 1 pressed) and its images;
// - the time applets' faces and sprite sets (sequence s shows a ringed
//   square, filled mid for even s, face for odd): the stopwatch 18-22 (its
//   button's seven pictures in tiles 2-406), the colour picker 65-69 (eight
//   swatches), the alarm 75-79, the countdown 90-94, the calendar 110-114
//   (month labels, digit glyphs, tiles 130 clear, 131 unmarked, 143 marked).
// - the toys: the calculator 16-17 (keys with their symbols, the display's
//   glyph blocks, the pressed key tiles in the rim colour), the coin 53-57
//   (edge on, face 1 mid, face 0 rim with a dot), the matchup 60-64 (six
//   sprite sequences as above), the memo pad 30-34 and the roulette 85-89
//   (faces clear over the canvas; the roulette's sequence 0 a pointer up);
// - the units: the fixed pages' glyph sheet 8 (unpacked) and palette 9,
//   the button panel 58-59 (released mid, pressed rim), the backlight
//   switch 100-104;
// - the creature applets: icon cells 5-6 (one 32 x 32 sprite, eight
//   sequences), the friendship face 7 and 35-37, the compatibility check
//   70-74, the day-care view 80-84 (sequences 0-9 digits, 10-12 genders),
//   the party status 106-109, the chain counter 121-125;
// - the map applets: the item finder 38-42 (its four sprites play once, 8
//   frames), the marker map's face 115, the berry finder's 116, their tiles
//   117 and nineteen marks 118-120.
// Members listed in `without` are left empty (zero bytes).
//
// The creature icon archive (19): member 0 three palettes (bodies red,
// green, blue), each icon member m a ringed square with m's last two digits
// (frame 1 two pixels higher). Members in `without` are empty; shortBy cuts
// that many bytes off the end of every icon.
#include "zul/types.h"

#include <set>
#include <vector>

namespace test {

inline constexpr u32 kWatchArchive = 12;
inline constexpr u32 kWatchIconArchive = 19;
inline constexpr u32 kWatchIconMembers = 503;

std::vector<std::vector<u8>> WatchArchiveMembers(const std::set<u32> &without = {});
void WriteWatchArchive(const std::set<u32> &without = {});
void WriteWatchArchiveMembers(const std::vector<std::vector<u8>> &members);
std::vector<std::vector<u8>> WatchIconMembers(const std::set<u32> &without = {}, u32 shortBy = 0);
void WriteWatchIconArchive(const std::set<u32> &without = {}, u32 shortBy = 0);

} // namespace test
