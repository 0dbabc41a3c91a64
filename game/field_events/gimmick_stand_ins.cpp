/*
 * Passes the effect calls straight on to the flyby and answers both object calls with a failed
 * debug assert, leaving the field system untouched.
 */
#include "game/field_events/gimmick_stand_ins.h"

#include "game/field_events/torn_world.h"
#include "game/system/frame/debug_assert.h"

void AltWorld_AddObject(FieldSystem *, u16)
{
    Debug_AssertFailed();
}

void AltWorld_RemoveObject(FieldSystem *, u16)
{
    Debug_AssertFailed();
}

void AltWorld_StartEffect(FieldSystem *fieldSystem, u16 effect)
{
    TornWorld_ShowFlyby(fieldSystem, effect);
}

void AltWorld_StopEffect(FieldSystem *fieldSystem)
{
    TornWorld_EndFlyby(fieldSystem);
}
