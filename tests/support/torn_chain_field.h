#pragma once
// A walk field whose map is set up again on a map of the alternate world's
// chain (573-583), as after a battle, on synthetic linked layers: every map
// of the chain lies on a 3 x 3 matrix (matrix 2) whose cell n is land data
// 22 + n, tagged 0x100 + n in its tile (0, 0) and standing at height n.
// Each map's layer file may carry objects. Header-only.
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "support/gimmick_field.h"
#include "support/land_data_builder.h"
#include "support/map_data_builder.h"
#include "support/torn_world_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u16 kTornChainTagBase = 0x100;
inline constexpr u32 kTornChainFirstLand = 22;

inline FieldDataTree TornChainFieldDataTree()
{
    FieldDataTree tree = WalkFieldDataTree();
    std::vector<u16> cells;
    for (u16 n = 0; n < 9; ++n) {
        LandDataParts parts;
        parts.attributes[0] = static_cast<u16>(kTornChainTagBase + n);
        parts.heights = FlatHeightSection(static_cast<s32>(n) * 4096);
        cells.push_back(static_cast<u16>(tree.landData.size()));
        tree.landData.push_back(BuildLandData(parts));
    }
    tree.matrices[2] = BuildMatrixMember({ 3, 3, "other", {}, {}, cells });
    return tree;
}

struct TornChainLayer {
    u32 mapId;
    u32 initialFlags = 0; // the object list starts with its inverse
    u32 objectCount = 0;  // kind 0 pieces with hide bits 0..n-1
};

// The directory lists the maps in order; member n + 1 is map n's file.
// A map in `missingFiles` keeps its entry but points past the archive.
inline void WriteTornChainArchives(const std::vector<TornChainLayer> &layers, const std::vector<u32> &missingFiles = {})
{
    std::vector<TornDirectoryRecord> entries;
    std::vector<std::vector<u8>> members(1);
    for (const TornChainLayer &layer : layers) {
        bool missing = false;
        for (u32 id : missingFiles) {
            missing = missing || id == layer.mapId;
        }
        const u16 member = missing ? 200 : static_cast<u16>(members.size() - 1);
        entries.push_back({ layer.mapId, member, 0, 0, 0 });
        if (missing) {
            continue;
        }
        TornLayerRecord record;
        record.planes = { { 0, 0, { 0, 0, 0, 40, 4, 40 }, 41 } };
        if (layer.objectCount != 0) {
            std::vector<TornObjectRecord> objects;
            for (u16 n = 0; n < layer.objectCount; ++n) {
                objects.push_back({ n, 0, static_cast<u16>(2 + n), 0, 2 });
            }
            record.objects = TornObjectSection(layer.initialFlags, objects, {});
        }
        members.push_back(TornLayerFile(record));
    }
    members[0] = TornDirectory(entries);
    WriteTornWorldArchives(members, { TornGrid(41, 41, 0x0001) });
}

struct TornChainField : GimmickField {
    bool StartChain() { return Start(TornChainFieldDataTree()); }

    // The map process rebuilt on the map with a fresh saved state.
    TornWorldSystem *OpenOn(u32 mapId)
    {
        CloseMap();
        field->location->mapId = static_cast<s32>(mapId);
        ReopenWith(TORN_WORLD_GIMMICK_KIND);
        return TornWorld_Get(field);
    }

    // Frames until the transition ends (at most limit); the frames run.
    int RunTransition(const TornWorldSystem *system, int limit = 30)
    {
        int frames = 0;
        while (TornWorld_IsLayerTransitionRunning(system) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

} // namespace test
