#pragma once
// Stands in for the alternate world's flyby effect; the overworld's
// alternate world (game/field_events/torn_world*) replaces it.
//
// The alternate world's effect that the scripts' map commands start: the
// flyby (TornWorld_ShowFlyby and TornWorld_EndFlyby). Its objects are
// torn_world_events.h's. Main thread only.
//
// Sources: gimmick_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void AltWorld_StartEffect(FieldSystem *fieldSystem, u16 effect);
void AltWorld_StopEffect(FieldSystem *fieldSystem);
