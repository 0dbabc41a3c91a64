#pragma once
// The union room's visitors display reaches the room's map objects
// through these operations (registered at start-up): find by local id (0
// the player's own figure), movement actions, visibility, graphics with
// the appearance checked against the appearance table, the objects'
// start tiles and the player's tile, the balloon (effect 22) and the
// acquaintance mark (shadow model 1 or 2) of a figure, and the acquaintance
// of a trainer id in the save's met-players list. An effect outlives
// neither its map's effect pool nor its slot: removing one that its pool or
// slot no longer holds does nothing.
//
// Sources: union_room_figures.cpp.
#include "game/link/union/union_room_visitors.h"

struct PoolObject;

const UnionVisitorMapOps *UnionRoomFigures_GetMapOps();
// The pool object of an effect the operations made, or null once its pool
// or slot no longer holds it.
PoolObject *UnionRoomFigures_GetEffectObject(void *effect);
