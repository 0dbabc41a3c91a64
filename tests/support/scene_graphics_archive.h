#pragma once
// Archive 172 as the map scenes read it: the untextured three-material
// model at the model members (6 for the flash scene; 8, 10 and 12 for the
// flights), material colour animations at 4, 5, 7, 9 and 11 (lengths
// given by member, 10 frames otherwise; 0 leaves the member empty), and
// the flash picture at 74-76: one tile of colour 1, a tilemap of that tile
// on palette 0, and 16 colours of one blue. Header-only.
#include "support/hidden_move_effect_archive.h"

#include <map>
#include <vector>

namespace test {

inline void WriteSceneGraphicsArchive(const std::map<u32, u16> &frames = {})
{
    std::vector<std::vector<u8>> members(77);
    for (u32 member : { 6u, 8u, 10u, 12u }) {
        members[member] = HiddenMoveEffectModel();
    }
    for (u32 member : { 4u, 5u, 7u, 9u, 11u }) {
        auto it = frames.find(member);
        const u16 n = it != frames.end() ? it->second : 10;
        if (n != 0) {
            members[member] = HiddenMoveEffectAnim(n);
        }
    }
    members[74] = std::vector<u8>(32, 0x11);
    members[76] = std::vector<u8>(32 * 32 * 2, 0);
    std::vector<u8> palette(32);
    for (u32 i = 2; i < 32; i += 2) {
        palette[i] = 0x00;
        palette[i + 1] = 0x7C;
    }
    members[75] = palette;
    WriteGameArchive(172, members);
}

} // namespace test
