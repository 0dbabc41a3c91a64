#pragma once
// The cover of a trainer hidden in the ground (cover kinds 0-3). For now it
// is a FieldEffect record in a pool of its own that keeps its kind and
// object, so that the behaviours can be checked; nothing is drawn. Either
// remove call ends one (FieldEffect_Remove empties the record). (The soil
// of a berry patch and the puff of its growth are the real kinds 12 and
// 28: object_models.h, splash_effects.h.)
//
// Bounds: a full pool makes no effect (null, reported).
//
// Sources: object_cover_effects.cpp.
#include "game/field_effects/field_effects.h"
#include "zul/types.h"

struct MapObject;

inline constexpr u32 OBJECT_COVER_POOL_SIZE = 64;

// The cover kind is kept as the variant.
FieldEffect *FieldEffect_AddHiddenCover(MapObject *object, u32 coverKind);
// Live covers, for one object (or all with null).
u32 ObjectCover_CountLive(u32 kind, const MapObject *object);
// Made since the last reset, of the cover's kind.
u32 ObjectCover_CountMade(u32 kind);
void ObjectCover_ResetAll();
