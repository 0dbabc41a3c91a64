#pragma once
// Archive 172 as the map scenes read it: the untextured three-material
// model at the model members (6 for the flash scene; 8, 10 and 12 for the
// flights), material colour animations at 4, 5, 7, 9 and 11 (lengths
// given by member, 10 frames otherwise; 0 leaves the member empty), and
// the flash picture at 74-76 as graphics files: one tile of colour 1, a
// 32 x 32 screen of that tile on palette 6 (byte 192, where the scene loads
// the colours), and 16 colours of one blue. Header-only.
#include "g2d_resource/resource_file.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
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
    members[74] = CharacterFile(1, 1, std::vector<u8>(32, 0x11));
    ScreenDesc screen;
    screen.width = 256;
    screen.height = 256;
    screen.entries.assign(32 * 32, 0x6000); // tile 0 on palette 6, where member 75 goes
    members[76] = G2dFile(G2D_BLOCK_SCREEN, ScreenBlockData(screen));
    std::vector<u16> blue(16, Rgb15(0, 0, 31));
    blue[0] = 0;
    members[75] = PaletteFile(blue);
    WriteGameArchive(172, members);
}

} // namespace test
