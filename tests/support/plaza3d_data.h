#pragma once
// The plaza's 3D scene data: archive 175's members (flat-coloured kind
// models of two nodes each, a body and a bar across it; visibility
// animations over those nodes; a floor and a back wall as the two map
// models; two textured ride models with six texture files and a texture
// file whose texture has another name) and archive 174's resource lists
// (members 1-25, layout * 5 + variant + 1) beside the grid map (member 0).
//
// The touch kinds' spin (10 frames) hides the body from frame 2 to 7, so a
// spinning object shows its bar alone; the counter (kind 10) shows its bar
// from frame 4 on (a joined count above 0). Kind 5 and kind 17 have no
// animations.
#include "support/archive_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kPlazaSceneArchive = 175;
inline constexpr u32 kPlazaMapArchive = 174;
inline constexpr u32 kPlazaListWords = 104;

// Members of archive 175 in the default data.
inline constexpr u32 kPlazaSpinAnim = 18;        // 10 frames
inline constexpr u32 kPlazaLoopAnim = 19;        // 10 frames
inline constexpr u32 kPlazaCounterAnim = 20;     // 36 frames
inline constexpr u32 kPlazaGateOpenAnim = 21;    // 10 frames
inline constexpr u32 kPlazaGateLoopAnim = 22;    // 8 frames
inline constexpr u32 kPlazaReactionAnim = 23;    // 10 frames
inline constexpr u32 kPlazaFloorModel = 24;
inline constexpr u32 kPlazaWallModel = 25;
inline constexpr u32 kPlazaMapAnim = 26;         // 12 frames
inline constexpr u32 kPlazaRideModel0 = 27;
inline constexpr u32 kPlazaRideModel1 = 28;
inline constexpr u32 kPlazaRideTexture0 = 29;    // 29-34: model i, variant j at 29 + i * 3 + j
inline constexpr u32 kPlazaRideLoopAnim = 35;    // 20 frames
inline constexpr u32 kPlazaRideColourAnim = 36;  // 12 frames, both materials
inline constexpr u32 kPlazaWrongTexture = 37;
inline constexpr u32 kPlazaSceneMembers = 38;

std::map<u32, std::vector<u8>> PlazaSceneMembers();
void WritePlazaSceneArchive(const std::map<u32, std::vector<u8>> &members = PlazaSceneMembers());

// The 104 words naming the members above (ride animations 1 and 3 the
// colour animation, map animations 0, 3 and 4 the map animation).
std::vector<u32> PlazaResourceList();
std::vector<u8> PlazaResourceListBytes(const std::vector<u32> &words);

// A 35 x 42 grid of cell words, all free floor unless set.
struct PlazaGrid {
    std::vector<u32> cells = std::vector<u32>(35 * 42, 0);
    void Mark(u32 column, u32 row, u32 marker) { cells[row * 35 + column] = marker << 16; }
    std::vector<u8> Bytes() const;
};

// Archive 174: the grid, then the 25 lists (missing ones empty).
void WritePlazaMapArchive(const PlazaGrid &grid, const std::map<u32, std::vector<u32>> &lists);

} // namespace test
