#pragma once
// The field camera: made from a preset around the player's position, which
// it follows (optionally its height a few frames late).
//
// Sources: field_camera.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;

// A preset above 16 is reported and preset 0 is used.
void FieldCamera_Init(const FixedVec3 *target, FieldSystem *fieldSystem, u32 presetId, u32 lag);
void FieldCamera_Free(FieldSystem *fieldSystem);
