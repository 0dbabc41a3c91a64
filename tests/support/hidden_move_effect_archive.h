#pragma once
// Archive 141 as the hidden-move effects read it: the untextured
// three-material model at members 3, 8, 11 and 14, and material
// colour animations of the given lengths at the animation members (0-2,
// 4-7, 9, 10, 12, 13). A length of 0 leaves that member empty. Header-only.
#include "support/game_data_builder.h"
#include "support/model_file_fixture.h"

#include <map>
#include <vector>

namespace test {

inline std::vector<u8> HiddenMoveEffectModel()
{
    return BuildModelFile({ ThreeMaterialModel() }, nullptr).bytes;
}

inline std::vector<u8> HiddenMoveEffectAnim(u16 frames)
{
    return BuildMaterialColourAnimFile(frames, { { "mat16" } }).bytes;
}

// Frames by animation member; members not given run 10 frames.
inline void WriteHiddenMoveEffectArchive(const std::map<u32, u16> &frames = {})
{
    std::vector<std::vector<u8>> members(15);
    for (u32 member : { 3u, 8u, 11u, 14u }) {
        members[member] = HiddenMoveEffectModel();
    }
    for (u32 member : { 0u, 1u, 2u, 4u, 5u, 6u, 7u, 9u, 10u, 12u, 13u }) {
        auto it = frames.find(member);
        const u16 n = it != frames.end() ? it->second : 10;
        if (n != 0) {
            members[member] = HiddenMoveEffectAnim(n);
        }
    }
    WriteGameArchive(141, members);
}

} // namespace test
