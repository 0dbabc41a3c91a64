/*
 * Gives fixed "no" answers or does nothing for a set of overworld features, so callers carry on as
 * if nothing was triggered. The last two functions do real work: they walk the manager's active
 * objects and pause or unpause each one.
 */
#include "game/field/input_stand_ins.h"

#include "game/field/map_object.h"

int PlayerAvatar_TryFieldAction(FieldSystem *, s32, u32)
{
    return 0;
}

int PlayerAvatar_TrySpinTile(FieldSystem *)
{
    return 0;
}

int FieldSystem_UseRegisteredItem(FieldSystem *)
{
    return 0;
}

bool SpecialTree_CheckTalk(FieldSystem *, u16 *)
{
    return false;
}

void GrassRadar_ChargeStep(FieldSystem *)
{
}

int DayCare_Step(FieldSystem *)
{
    return 0;
}

int FieldEncounter_CheckStep(FieldSystem *)
{
    return 0;
}

int Party_DoPoisonStep(FieldSystem *)
{
    return 0;
}

int FieldSystem_StepCounters(FieldSystem *)
{
    return 0;
}

void FieldSystem_HideAreaNamePopup(FieldSystem *)
{
}

void PlayerAvatar_UseWalkingGraphics(PlayerAvatar *)
{
}

void PlayerAvatar_UseRunningGraphics(PlayerAvatar *)
{
}

void PlayerAvatar_ApplyStateRequests(PlayerAvatar *)
{
}

bool PlayerAvatar_CanSurfOnto(FieldSystem *)
{
    return false;
}

bool TileBehavior_IsClimbWallFacing(u32, s32)
{
    return false;
}

void MapObjectManager_PauseAll(MapObjectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    u32 index = 0;
    // The walk keeps its place in index between calls, so it must start at 0, and a null result
    // ends it.
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        MapObject_PauseMovement(object);
    }
}

void MapObjectManager_UnpauseAll(MapObjectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    u32 index = 0;
    // Uses the same active filter as the pause, judged anew: an object that became active in
    // between is unpaused too.
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        MapObject_UnpauseMovement(object);
    }
}
