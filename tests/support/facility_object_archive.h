#pragma once
// The complex's extra-object graphics, synthetic: archive 151 with the
// four kinds' members (characters, palette, cells and cell animations,
// all compressed; kinds 0 and 1 share theirs). Every kind draws a 16 x 16
// disc in its own colour on a dark ring; its 8 cells place the disc 3
// pixels further right each, and sequence s shows cell (f + s) mod 8 in
// its frame f (8 frames of 2 ticks, looping), so a sequence and frame
// read from where the disc stands.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kFacilityObjectMembers = 45;
inline constexpr u32 kFacilityObjectSequences = 3;
inline constexpr u32 kFacilityObjectFrames = 8;
// The x offset of the disc's left edge in cell n.
inline constexpr s32 FacilityObjectCellX(u32 cell)
{
    return -8 + 3 * static_cast<s32>(cell);
}
// Colour 1 of kind k's palette (the disc).
u16 FacilityObjectColour(u32 kind);

std::vector<std::vector<u8>> FacilityObjectMembers();
// Archive 151 of the given members (FacilityObjectMembers, perhaps damaged).
void WriteFacilityObjectArchive(const std::vector<std::vector<u8>> &members);
void WriteFacilityObjectArchive();

} // namespace test
