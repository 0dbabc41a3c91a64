#pragma once
// Archive 98 as the ring scenes read it: the untextured three-material
// model at members 0 (the scene model) and 6 (the ring), and material
// colour animations at 1-3 (10 frames each); a picture test may give other
// models for 0 and 6. Header-only.
#include "support/hidden_move_effect_archive.h"

#include <vector>

namespace test {

inline void WriteSceneRingsArchive(
    const std::vector<u8> &sceneModel = HiddenMoveEffectModel(), const std::vector<u8> &ring = HiddenMoveEffectModel())
{
    std::vector<std::vector<u8>> members(7);
    members[0] = sceneModel;
    members[6] = ring;
    for (u32 member : { 1u, 2u, 3u }) {
        members[member] = HiddenMoveEffectAnim(10);
    }
    WriteGameArchive(98, members);
}

} // namespace test
