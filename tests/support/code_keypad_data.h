#pragma once
// The code keypad's data for its tests: archive 159 (the keypad's
// graphics) and bank 212 (its prompts and the buttons' labels).
//
// Archive 159: the lower screen's keypad face (tiles 12, palette 13,
// tilemap 14: a light-blue ground, a navy band behind the digit row, ten
// white keys with their digits in dark blue, a grey-blue back and a green
// OK bar) and the upper screen's ground (15-17: pale stripes); the
// sprite sets {characters, palette, cells, animations}: 0-3 the digits (0-10
// large: an empty place's grey bar and digits 0-9 in white; 11-21 the
// same small; 22 the dash in orange), 4-7 the cursors (0 the digit
// cursor's yellow bar, 1 the key cursor's orange frame round a key, 2 its
// wide frame round back or OK, 3 the press pop: a white disc for 4 frames,
// played once) and 8-11 the buttons (0 at rest, 1 pressed 2 pixels down,
// 2 one pixel up; palette line 0 grey-blue for back, line 1 green for OK).
// Every picture's shape tells the sprites apart in a golden.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kCodeKeypadArchive = 159;
inline constexpr u32 kCodeKeypadBank = 212;

std::vector<std::vector<u8>> CodeKeypadGraphicsMembers();
void WriteCodeKeypadGraphics();
// Entries 0-6: 0 "Friend code?", 1 empty, 2 "Back", 3 "OK", 4 "Online
// code?", 5 "Number?", 6 "Four digits?".
std::map<u32, std::vector<u8>> CodeKeypadMessageBanks();

} // namespace test
