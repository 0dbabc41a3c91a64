#pragma once
// The alternate world's trigger tiles and the command lists they start, and
// the argument records of the runner's simple commands. Tables only: the
// runner is torn_world_events.h.
#include "game/field_events/torn_world/torn_world.h"
#include "zul/types.h"

// x and z are tiles, y is the height in whole tiles. A null list ends a
// map's triggers.
struct TornWorldEventTrigger {
    s16 x, y, z;
    TornWorldCondition condition;
    const TornWorldEventCommand *list;
};

// MoveAction: local id 255 is the player.
struct TornWorldMoveActionArgs {
    s32 localId;
    s32 action;
};

// AddExtraObject.
struct TornWorldExtraObjectArgs {
    u16 mapId;
    u16 localId;
};

// RemoveExtraObject (a local id), RunScript (a script id of the current
// map's file), SetStoryVar (the value), SetTornWorldEventFlag and
// Set/ClearProgressFlag (n).
struct TornWorldEventValueArgs {
    s32 value;
};

// The map's triggers in the order they are tried, or null for a map
// without any.
const TornWorldEventTrigger *TornWorld_GetEventTriggers(u32 mapId);
