#pragma once
// The union room's visitors display reaches the room's map objects
// through these operations (registered at start-up): find by local id (0
// the player's own figure), movement actions, visibility, graphics with
// the appearance checked against the appearance table, the objects'
// start tiles and the player's tile.
//
// Sources: union_room_figures.cpp.
#include "game/link/union/union_room_visitors.h"

const UnionVisitorMapOps *UnionRoomFigures_GetMapOps();
