#pragma once
// The effects of objects that lie in or grow from the ground: the cover of
// a trainer hidden in the ground (cover kinds 0-3), the soil under a berry
// patch and the puff when its plant grows or goes. For now each is a
// FieldEffect record in a pool of its own that keeps its kind and object,
// so that the behaviours can be checked; nothing is drawn. Either remove
// call ends one (FieldEffect_Remove empties the record).
//
// Bounds: a full pool makes no effect (null, reported).
//
// Sources: object_cover_effects.cpp.
#include "game/field_effects/field_effects.h"
#include "zul/types.h"

struct MapObject;

// Beside the numbered effects, whose kinds they do not share.
inline constexpr u32 FIELD_EFFECT_BERRY_SOIL = 0x100;
inline constexpr u32 FIELD_EFFECT_BERRY_GROWTH = 0x101;
inline constexpr u32 OBJECT_COVER_POOL_SIZE = 64;

// The cover kind is kept as the variant.
FieldEffect *FieldEffect_AddHiddenCover(MapObject *object, u32 coverKind);
FieldEffect *FieldEffect_AddBerrySoil(MapObject *object);
FieldEffect *FieldEffect_AddBerryGrowth(MapObject *object);
// Live effects of the kinds above, for one object (or all with null).
u32 ObjectCover_CountLive(u32 kind, const MapObject *object);
// Made since the last reset, of a kind above.
u32 ObjectCover_CountMade(u32 kind);
void ObjectCover_ResetAll();
