/*
 * Passes the effect number on unchanged to the flyby's start; stopping it needs only the field
 * system.
 */
#include "game/field_events/torn_world/gimmick_stand_ins.h"

#include "game/field_events/torn_world/torn_world.h"

void AltWorld_StartEffect(FieldSystem *fieldSystem, u16 effect)
{
    TornWorld_ShowFlyby(fieldSystem, effect);
}

void AltWorld_StopEffect(FieldSystem *fieldSystem)
{
    TornWorld_EndFlyby(fieldSystem);
}
