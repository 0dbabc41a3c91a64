#pragma once
// The berry patch: a map object of movement type 47 drawn with graphics id
// 100, whose picture is the plant of its berry plot's growth stage (the
// plot's index is data word 0). Its movement work area keeps the stage and
// the removed-on-purpose flag (set by the harvest); its draw callbacks
// change the actor when the stage changes.
//
// Bounds: berry kinds outside 1-64 and stages above 5 give no graphics.
//
// Sources: berry_patch_object.cpp.
#include "zul/types.h"

struct Actor3D;
struct MapObject;
struct ObjectDrawCallbacks;

// 0xFFFF for stages 0 and 1; 4096 the sprout; then three per berry kind.
u32 BerryPatch_GetGraphicsId(u32 berryKind, u32 growthStage);
// The kept graphics id while drawn with a stage, else 0xFFFF.
u32 MapObject_GetBerryPatchGraphicsId(const MapObject *object);
// The actor while DrawReady; other graphics ids are reported and give null.
Actor3D *MapObject_GetBerryPatchActor(MapObject *object);
// The harvest's mark: the emptied plot shows no growth puff.
void MapObject_SetBerryPatchRemoved(MapObject *object);
const ObjectDrawCallbacks *BerryPatch_GetDrawCallbacks();
