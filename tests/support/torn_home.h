#pragma once
// Home (map 415) reopened as a one-layer alternate world: a floor plane just
// under the player, 9 x 21 tiles of attribute 1, which a test may edit
// before the layer file is written. Header-only.
#include "game/field_events/torn_world/torn_world.h"
#include "support/gimmick_field.h"
#include "support/torn_world_builder.h"

#include <functional>

namespace test {

inline constexpr u32 kTornHomeMap = 415;

// The running record, or null when the mode did not set up.
inline TornWorldSystem *ReopenHomeAsTornWorld(GimmickField &walk,
    const std::function<void(TornLayerRecord &layer, s16 floorY)> &edit = {})
{
    const s16 y = static_cast<s16>(walk.Player()->y / 2);
    TornLayerRecord layer;
    layer.planes = { { 0, 0, { 0, static_cast<s16>(y - 1), 0, 8, 1, 20 }, 9 } };
    if (edit) {
        edit(layer, y);
    }
    WriteTornWorldArchives({ TornDirectory({ { kTornHomeMap, 0, 0, 0, 0 } }), TornLayerFile(layer) },
        { TornGrid(9, 21, 0x0001) });
    walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
    return TornWorld_Get(walk.field);
}

} // namespace test
