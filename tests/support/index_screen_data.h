#pragma once
// The creature index's data for a test: the graphics archive (69) with
// plain pictures a look at the screen tells apart, the footprint archive
// (70), the sound archive with a cry for every species (index_cry_data.h),
// both variants of the index data archive (75 and 194: heights,
// weights, size tables, the national list 1-493, the regional list in the
// order of the regional numbers, sorts, name groups, types and shapes),
// the index's texts (bank 697) and species names (bank 412), and the text
// sprites' cells. The look:
// - main screen: a navy background with a lighter picture panel at the
//   left, the frame's top bar and its count panel red (regional) or green
//   (national), white counts;
// - plates 128 x 16: yellow for the current row, grey nearer, dark grey at
//   the ends, dark letters; a red dot for caught, a yellow thumb at the
//   right edge; a grey box with a white rim where a row has no picture;
// - touch screen: a slate column of three buttons (orange search, teal
//   numbering, violet entry), two small blue jump buttons, a pink bar at the
//   top, and a green wheel with dark spokes around (248, 104).
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kIndexSpeciesNameBank = 412;
inline constexpr u32 kIndexTextBank = 697;

struct IndexDataOptions {
    // Members of archive 69 written empty (damaged data).
    std::vector<u32> emptyGraphics;
    // Members of archive 70 written empty.
    std::vector<u32> emptyFootprints;
    // Replacement species lists by member of the index data archives.
    std::map<u32, std::vector<u16>> lists;
    // Weights by species (the rest weigh 100), and the size comparison's
    // tables (members 2-10) by member and species; the rest read 256 for
    // a scale and 0 for an offset.
    std::map<u32, u32> weights;
    std::map<u32, std::map<u32, u16>> sizeTables;
};

// The members of the index data archive: tables, then the lists.
std::vector<std::vector<u8>> IndexDataMembers(const IndexDataOptions &options = {});
// The species with regional number n, 1-210: 387 on, wrapping past 493
// (0 for other numbers).
u16 IndexRegionalSpecies(u32 n);
// Archives 69, 70, 75, 194, 35, the icons (19, every species a disc) and
// the regional numbering (145) into the working directory. The size tab:
// a sky over a teal ground (height) or a grey floor (weight), an orange
// trainer figure 32 x 64 (pink for a female one), grey pans and stand,
// orange or pink trainer icons, a white beam texture; the switch's beds in
// palettes 4 and 5 under two large buttons. The forms tab: grey stands, a
// red arrow at the right, a wide bed in palette 4 under its button.
void WriteIndexArchives(const IndexDataOptions &options = {});
// Only the graphics (69) and footprints (70), for a tree with its own data.
void WriteIndexGraphicsArchives(const IndexDataOptions &options = {});
// Banks 697 and 412, for a tree's message archive.
std::map<u32, std::vector<u8>> IndexTextBanks();

} // namespace test
