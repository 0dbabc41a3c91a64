#pragma once
// The recorder's data for its tests: archive 162 (its graphics), banks 10
// and 20 of the message archive, and a saved video in a slot.
//
// Archive 162: the menu ground (tiles 67, tilemaps 69 and 70: a navy
// ground with pale diagonal stripes; the upper screen's tilemap 69 adds a
// band), the message panel (tiles 45, tilemap 2: a light bar over the
// bottom rows), the BG palette sets 112-116, 131, 136 (9 lines: line 1
// the ground, line 2 the stripes, in the theme's hue) with palette 14 in
// 102-106, 129, 134 (white letters, dark shadow); the ring (characters
// 95, cells 93, animations 94: a 8 x 8 diamond, animation 1 a larger
// one; palettes 96-101, 128, 133: one colour by theme); the kind-0
// buttons (63, 24, 25: a 160 x 32 bar from the sprite's x rightwards,
// one bar shared by eight animations, each with a coloured tab at its
// left by number: 0 red, 1 orange, 2
// yellow, 3 green, 4 grey for quit, 5 cyan for back, 6 blue, 7 violet);
// button sets A-C (49, 26, 27; 122, 123, 124; 30, 32, 31: the same
// bars); the decorations (65, 46, 47: a 32 x 32 ring); the theme sprite
// palettes 117-121, 132, 137 (3 lines: line 1 the bar, line 2 the path
// bar, both in the theme's light hue with the tab colours). Members
// absent from a short archive come out as one byte.
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

struct SaveData;

namespace test {

inline constexpr u32 kRecorderArchive = 162;
inline constexpr u32 kRecorderBank = 10;
inline constexpr u32 kRecorderBank2 = 20;

// The members; count cuts the archive short (hostile archives).
std::vector<std::vector<u8>> RecorderGraphicsMembers(u32 count = 138);
void WriteRecorderGraphics(u32 count = 138);
// Bank 10: entry n is "E<n>" except 0 "Videos", 1 "Points", 2 "Quit", 3
// "Back", 4 "My video", 5 "Saved", 6 "Erase", 7 "<slot 0>'s video",
// 8 "Saved video", 192 "RECORDER", 269 "No video there", 332 "Someone".
std::map<u32, std::vector<u8>> RecorderMessageBanks();
// Fonts, window frames, text-sprite cells, the message archive with the
// title's banks and the recorder's, and archive 162.
void WriteRecorderData();

// A two-side link battle of `each` creatures a side recorded as the
// current recording, its owner named `owner`, saved into the slot; true
// when the save reported done.
bool SaveRecorderVideo(SaveData *save, u32 slot, const std::string &owner, u32 each = 3);
// Sets the slot's watched flag and saves it; true when it was written.
bool MarkRecorderVideoWatched(SaveData *save, u32 slot);
// The recorder's shelf: slot 0 the player's own video (owner "Me", three
// a side), slots 1 and 2 videos of "Rival" (two a side), slot 2 watched;
// true when all were saved.
bool SaveRecorderShelf(SaveData *save);

// The panels' data. Archive 19: icon palettes (member 0: line 1 of each
// palette a different green), one 32 x 32 layout (cells 6, animations 5,
// animation 1 the icon) and a 32 x 32 square icon for species 1-12 (member
// 7 + species, colour 1 + species % 3); count cuts it short. Archive 146:
// cells 9 and animations 10 (a 32 x 48 figure), palettes 13, 15 and 17-47
// odd, characters 14, 16 and 18-48 even; count cuts it short.
void WriteRecorderIconArchive(u32 count = 520);
void WriteRecorderLookArchive(u32 count = 299);
// Archive 146 also holds facility characters 0, 1, 2 and 4 (palettes 125,
// 291, 297, 293, characters 126, 292, 298, 294: a 12 x 20 block in the
// facility's colour); archive 162 the facility screen's members.

// The facility standing: symbol i's saved variable (0x404F, 0x4050,
// 0x4053, 0x4052, 0x4051) = states[i] and the stored points as given
// (above 9,999 too, as a damaged save holds them); arrival flag 53 set
// when `arrived`.
void SetFacilityStanding(SaveData *save, const u16 states[5], u32 points, bool arrived = true);
// Bank 10 entries the panels print (13 "<0>", 15 "Born <0>", 21 "Nowhere",
// 22 "From <0>", 23 "In <0>", 9 "<0> times", 132 + m "Mode<m>") merged with
// month names (bank 414: "Jan" ...) and country names (bank 694: entry c
// "Land<c>") and the phrase banks (support/phrase_word_data.h), written
// with the rest of WriteRecorderData.
// The stored video and erase screens' entries are named too: 121 "Video",
// 122 "Profile", 130 "Yes", 131 "No", 282 "Erase the video of <0>", 283,
// 285, 296, 298, 299.
std::map<u32, std::vector<u8>> RecorderPanelBanks();
// Bank 10's entries as RecorderPanelBanks builds them, for data that adds
// its own.
std::vector<Codes> RecorderPanelEntries();
void WriteRecorderPanelData();

} // namespace test
