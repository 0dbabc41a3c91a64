#pragma once
// The alternate world's objects and effect that the scripts' map commands
// start. The objects in their least honest form: the alternate world has no
// extra-object tables yet, so adding or removing one is reported and
// changes nothing. The effect is the flyby (TornWorld_ShowFlyby and
// TornWorld_EndFlyby). Main thread only.
//
// Sources: gimmick_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void AltWorld_AddObject(FieldSystem *fieldSystem, u16 id);
void AltWorld_RemoveObject(FieldSystem *fieldSystem, u16 localId);
void AltWorld_StartEffect(FieldSystem *fieldSystem, u16 effect);
void AltWorld_StopEffect(FieldSystem *fieldSystem);
