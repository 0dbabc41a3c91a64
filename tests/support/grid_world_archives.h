#pragma once
// The grid world's character archives, synthetic: archive 146 with the
// shadow, the five shared bank pairs and, for each code asked for, its
// palette (one line, a colour of its own) and a sheet of 5,120 or 6,144
// bytes; archive 153 with the room palette (8 lines), sixteen sheets and
// their bank pairs. Every sheet holds 16 x 16 people: 13 sequences (0-3
// standing, 4 all directions, 5-8 walking, 9-12 running) of two frames of
// 4 frames each, a body, a head and a dot on the side faced, the dot one
// pixel further out in the second frame. Sheets and banks use the 64 KiB
// one-dimensional mapping. Members not asked for are empty.
// The sprite system's default animation file is written with archive 146.
#include "zul/types.h"

#include <vector>

namespace test {

struct GridCharacterSpec {
    u32 code;
    u32 sheetSize = 5120; // 6144: a large sheet; anything else is written as is
};

// The body colour of the character of a slot (also its palette's colour 1).
u16 GridCharacterColour(u32 slot);
std::vector<u8> GridSheetFile(u32 sheetSize);
std::vector<u8> GridCellBankFile();
std::vector<u8> GridAnimBankFile();
std::vector<std::vector<u8>> GridCharacterArchiveMembers(const std::vector<GridCharacterSpec> &characters);
void WriteGridCharacterArchive(const std::vector<GridCharacterSpec> &characters);
void WriteGridRoomArchive();

} // namespace test
