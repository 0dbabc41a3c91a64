#pragma once
// Stands in for the map objects' drawing pose; the overworld's map-object
// drawing (game/field) replaces it.
//
// The pose value a map object's drawing reads (the fishing rod's cast,
// bite and pull), until the objects' drawing reads one: the last value
// set is kept for up to eight objects and read back, 0 when none was set.
// And the request bit that puts the player back into a form.
//
// Sources: object_pose_stand_ins.cpp.
#include "zul/types.h"

struct MapObject;

void MapObject_SetPoseValue(MapObject *object, u32 pose);
u32 MapObject_GetPoseValue(const MapObject *object);
// Walking, cycling and surfing give their own bit; any other form walks.
u32 PlayerAvatar_FormToRequest(u32 form);
