#pragma once
// Movement behaviours: what a map object does on its own, frame by frame,
// when no outside movement action drives it. The movement type (0-67)
// chooses one of 68 behaviours (init, tick, delete, restore); a behaviour
// only picks movement actions and runs them, testing its steps with the
// collision test. On top of it the trainer walk hook of the object's
// trainer type (4-6) can hold a walking object after some steps and make it
// look around. Looking toward a running player is shared here as well.
//
// State lives in the object's movement work area (the hook's in the
// sub-movement work area); both are saved into block 11 byte for byte, so
// their layouts are part of the saved game. Values read back from them are
// bounded where they index a table: a state outside its machine restarts
// it, a route leg stays within 0-3, a direction-set id the table lacks
// moves nothing. Trainer types above 11 have no walk hook.
//
// Sources: movement_behaviour.cpp, movement_behaviour_follow.cpp.
#include "zul/types.h"

struct MapObject;

using MovementBehaviourCallback = void (*)(MapObject *object);

struct MovementBehaviour {
    MovementBehaviourCallback init;
    MovementBehaviourCallback tick;
    MovementBehaviourCallback remove;
    MovementBehaviourCallback restore;
};

inline constexpr s32 DIRECTION_SET_END = -1;
inline constexpr u32 DIRECTION_SET_COUNT = 39;
inline constexpr u32 DIRECTION_SET_ALL_AROUND = 38;

// The behaviour of a movement type; null (reported) above 67.
const MovementBehaviour *MovementBehaviour_Get(u32 movementType);
// The type's init, then the init of the trainer type's walk hook.
void MapObject_InitBehaviour(MapObject *object);
// After a restore from block 11: the type's repair of its work area.
void MapObject_RestoreBehaviour(MapObject *object);

// -1 unless a watching trainer (types 1, 2) of a watching movement type
// sees the player running within its square of data word 0 at its height.
s32 MapObject_GetDirectionToPlayer(const MapObject *object);
// The same restricted to a direction set; -1 for a one-entry set.
s32 MapObject_GetLookDirectionToPlayer(const MapObject *object, u32 setId, s32 terminator);
// Trainer types 7 and 8 turn a quarter on every step they walk.
bool MapObject_IsSpinWalker(const MapObject *object);

// The entries of a direction set (ids 0-13 and 38 end with -1; 14-37 are
// four-leg routes); null (reported) for an id the table lacks.
const s32 *DirectionSet_Get(u32 id);
// An entry of a choice list at Random_Next() mod its length.
s32 DirectionSet_PickRandom(u32 id);
s32 Random_PickFromList(const s32 *list, s32 terminator);
u32 List_CountUntil(const s32 *list, s32 terminator);
// 16, 32, 48 or 64 frames.
s32 MovementBehaviour_RandomWait();

// Hidden-in-the-ground types (51-54): the reveal pops the object out for
// good; other types answer false and ignore the calls.
bool MapObject_IsRevealed(const MapObject *object);
void MapObject_MarkRevealed(MapObject *object);
void MapObject_RemoveHiddenCover(MapObject *object);
// A saved record's work area without the host references that types 50-54
// keep in bytes 8-15.
void MovementBehaviour_ClearSavedReferences(u32 movementType, u8 *movementWork);
