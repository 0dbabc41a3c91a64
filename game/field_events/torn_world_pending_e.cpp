// Stand-ins until the rest of the mode lands.
#include "game/field_events/torn_world_events.h"

#include "game/field/field_system.h"
#include "game/field/map_object.h"
#include "game/system/frame/debug_assert.h"

namespace {

// The extra objects the scenes of map 582 and the dives add.
struct PendingExtraObject {
    u16 mapId, localId, graphicsId;
    s16 x, y, z; // tiles
};

constexpr PendingExtraObject kPendingExtraObjects[] = {
    { 579, 131, 151, 86, 113, 58 },
    { 579, 132, 153, 96, 117, 67 },
    { 579, 133, 152, 77, 121, 68 },
    { 580, 131, 266, 68, 115, 64 },
    { 580, 132, 265, 82, 115, 60 },
    { 580, 133, 267, 96, 115, 71 },
    { 582, 128, 230, 15, 1, 13 },
};

} // namespace

void TornWorld_StartLayerTransition(TornWorldSystem *, TornWorldPlatform *, u32) { }

MapObject *TornWorld_AddExtraObject(TornWorldSystem *system, u32 mapId, u32 localId)
{
    auto *objects = static_cast<MapObjectManager *>(system->fieldSystem->mapObjectManager);
    for (const PendingExtraObject &def : kPendingExtraObjects) {
        if (def.mapId != mapId || def.localId != localId || objects == nullptr) {
            continue;
        }
        MapObject *object = MapObjectManager_AddObject(objects, def.x, def.z, 0, def.graphicsId, 0, mapId);
        if (object == nullptr) {
            return nullptr;
        }
        object->localId = localId;
        MapObject_SetStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT | MAP_OBJECT_KEEP_ON_MAP_CHANGE);
        MapObject_SetTilePositionAndDirection(object, def.x, 2 * def.y, def.z, 0);
        return object;
    }
    Debug_AssertFailed();
    return nullptr;
}

void TornWorld_RemoveExtraObject(TornWorldSystem *, MapObject *object)
{
    if (object != nullptr) {
        MapObject_Delete(object);
    }
}
