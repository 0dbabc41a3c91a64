#pragma once
// A synthetic slot machine archive (133, "data/slot.narc"), members 0-76
// in the machine's layout, and the default still animation the sprite
// list reads. Backgrounds: palette 3 (13 lines); the upper screen's frame
// on main BG1 (characters 0, map 1: a dark red frame around three clear
// reel windows at x 52-84, 112-144, 172-204, y 32-128, and a dark strip
// for the counters at y 172-188), an empty main BG2 (8, 9) and a green
// lower screen on sub BG3 (2, 4). Sprites: the reel symbols (palette 10,
// characters 11, cells 12, animations 13: 32 x 32 objects, symbol n a
// disc of colour n + 1 with n + 1 white dots in a row; the same again in
// 14-16 and 17-19 for the big win's dropping symbols), the digits
// (20-23: 16 x 16 objects, digit d drawn as a seven-segment figure in
// yellow), one small object each for the show's ids 6 and 7 (67-73) and
// the digits again for ids 8 and 9 (60-66), drawn in white; the lower
// screen's figures (24-59) are 32 x 32 pictures: each presenter a round
// head with pointed ears, the partners a small body with wings (kinds 0
// and 2) or round ears (kind 1), the burst eight rays, the curtain's
// panels stripes over a white fringe, each kind in colours of its own.
// Lights: five 16 x 16 lamps in the frame (dim in palette rows 2-4, 11
// and 12; lit yellow, orange and blue in members 74-76), stop panels
// (rows 5 grey, 6 amber), the lower backdrop in row 1 (bonus purple in
// member 5, flash targets white and gold in 6 and 7).
// Tests that need a hostile archive drop or empty members of the list.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kSlotMachineArchiveMembers = 77;

std::vector<std::vector<u8>> SlotMachineArchiveMembers();
// Writes the archive and the default animation file.
void WriteSlotMachineArchive(const std::vector<std::vector<u8>> &members = SlotMachineArchiveMembers());

} // namespace test
