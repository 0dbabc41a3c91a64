#pragma once
// Linked terrain layers for the second land-data loader's tests: several
// matrices whose cells share one land-data archive. Each cell's block is
// tagged by the attribute of its tile (0, 0) and stands at its own height,
// so that tests can tell which layer's member a block was read from.
#include "game/field/map/map_matrix.h"
#include "support/land_data_builder.h"

#include <vector>

namespace test {

struct LandLayers {
    std::vector<std::vector<u8>> members; // land-data archive, member n is id n

    // A width x height layer whose cell n gets the next member, tagged
    // tagBase + n and standing at height (tagBase + n) x 1.0.
    MapMatrix AddLayer(u8 width, u8 height, u16 tagBase, u16 matrixId = 0)
    {
        MapMatrix matrix {};
        matrix.width = width;
        matrix.height = height;
        matrix.matrixId = matrixId;
        for (u32 n = 0; n < u32 { width } * height; ++n) {
            const u16 tag = static_cast<u16>(tagBase + n);
            LandDataParts parts;
            parts.attributes[0] = tag;
            parts.heights = FlatHeightSection(static_cast<s32>(tag) * 4096);
            matrix.landDataIds[n] = static_cast<u16>(members.size());
            members.push_back(BuildLandData(parts));
        }
        return matrix;
    }
};

} // namespace test
