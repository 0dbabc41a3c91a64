/*
 * Pauses and unpauses every active map object; both walks do nothing for a null manager.
 */
#include "game/field/player/input_stand_ins.h"

#include "game/field/objects/map_object.h"

// No attached effect is drawn yet, so there is none to end.
void MapObject_EndAttachedEffect(MapObject *)
{
}

void MapObjectManager_PauseAll(MapObjectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // The index keeps the walk's place between calls, so it starts at 0 and lives outside the
    // loop.
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        MapObject_PauseMovement(object);
    }
}

void MapObjectManager_UnpauseAll(MapObjectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        MapObject_UnpauseMovement(object);
    }
}
