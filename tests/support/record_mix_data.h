#pragma once
// The record mixing corner's data for its tests: archive 86 (its
// graphics), archive 12's members 10-12 (the sub screen's ground) and bank
// 533 (its messages).
//
// Archive 86: 0 the main BG palette (line 0: dark blue ground, a lighter
// ring), 1 fifteen OBJ palettes (palette k: colour 1 a hue of its own,
// colour 2 white, colour 3 dark), 2 / 3 the main ground (a dark field with
// a lighter round plate on the right where the figures stand), 7 / 9 the
// sixteen figure palettes and characters (figure k: a 32 x 32 person in
// palette colour 1, a band of k + 1 pixels at its feet), 12-14 the sprites
// {characters, cells, animations}: 0 the centre disc, 37 the same as a
// star; 25 + 2n and 28 + 2n nothing, 27 + 2n the figure written at
// character 13 + 48n in palette n + 7; 38 / 40 the own figure (a ring);
// the rest nothing.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kRecordMixArchive = 86;
inline constexpr u32 kRecordMixSubArchive = 12;
inline constexpr u32 kRecordMixBank = 533;

void WriteRecordMixGraphics();
// The same with some archive 86 members replaced (an empty one written
// with no bytes), for screens that must survive missing or short files.
void WriteRecordMixGraphics(const std::map<u32, std::vector<u8>> &replaced);
// Entries 0-18: 1 the row "ID <number>", 2 "Mix records when all are
// here.", 3 "Mix now?", 4 "Leave?", 5 "Leaving.", 8 "Waiting for the
// leader.", 9 "Everyone left.", 12 "Mixing records...", 13 "Saved.", 14
// "End for all?", 15 "<name> left.", 16 "<name> ended it.", 17 "RECORD
// CORNER", 18 "MIXING RECORDS"; the rest empty.
std::map<u32, std::vector<u8>> RecordMixMessageBanks();

} // namespace test
