/*
 * Gives typed access to the field's save block and to the saved map objects. Getters that return a
 * pointer lead straight into the record passed in, so a write through them changes it with no
 * setter call; weather, heal spot and camera id are returned as copies and change through their
 * setters. Nothing here checks for null or starts a save.
 */
#include "game/field/save/field_save_state.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/save/save_data.h"

FieldSaveState *SaveData_GetFieldSaveState(SaveData *save)
{
    // The cast is unchecked, so the block id and the record type have to stay matched.
    return static_cast<FieldSaveState *>(SaveData_GetBlock(save, SAVE_BLOCK_FIELD_SAVE_STATE));
}

SavedMapObjects *SaveData_GetSavedMapObjects(SaveData *save)
{
    return static_cast<SavedMapObjects *>(SaveData_GetBlock(save, SAVE_BLOCK_SAVED_MAP_OBJECTS));
}

Location *FieldSaveState_GetCurrentLocation(FieldSaveState *state)
{
    return &state->current;
}

Location *FieldSaveState_GetEntranceLocation(FieldSaveState *state)
{
    return &state->entrance;
}

Location *FieldSaveState_GetPreviousLocation(FieldSaveState *state)
{
    return &state->previous;
}

Location *FieldSaveState_GetSpecialLocation(FieldSaveState *state)
{
    return &state->special;
}

Location *FieldSaveState_GetEscapeLocation(FieldSaveState *state)
{
    return &state->escape;
}

// Copies the whole location, so the caller's record need not outlive the call.
void FieldSaveState_SetSpecialLocation(FieldSaveState *state, const Location *location)
{
    state->special = *location;
}

u16 *FieldSaveState_GetMusicOverride(FieldSaveState *state)
{
    return &state->musicOverride;
}

u16 FieldSaveState_GetWeather(const FieldSaveState *state)
{
    return state->weather;
}

void FieldSaveState_SetWeather(FieldSaveState *state, u16 weather)
{
    state->weather = weather;
}

u16 FieldSaveState_GetHealSpot(const FieldSaveState *state)
{
    return state->healSpot;
}

void FieldSaveState_SetHealSpot(FieldSaveState *state, u16 healSpot)
{
    state->healSpot = healSpot;
}

u16 FieldSaveState_GetCameraId(const FieldSaveState *state)
{
    return state->cameraId;
}

void FieldSaveState_SetCameraId(FieldSaveState *state, u16 cameraId)
{
    state->cameraId = cameraId;
}

TownMapTrail *FieldSaveState_GetTownMapTrail(FieldSaveState *state)
{
    return &state->trail;
}

PlayerSaveState *FieldSaveState_GetPlayerAvatarState(FieldSaveState *state)
{
    return &state->player;
}

u16 *FieldSaveState_GetStepCounter(FieldSaveState *state)
{
    return &state->stepCounter;
}

u16 *FieldSaveState_GetCatchingZoneSteps(FieldSaveState *state)
{
    return &state->catchingZoneSteps;
}

// Returns the address of catchingZoneBalls, not of the step count that the getter above gives.
u16 *FieldSaveState_GetCatchingZoneCounter(FieldSaveState *state)
{
    return &state->catchingZoneBalls;
}

// Replaces all five fields, so no part of the old location remains.
void Location_Set(Location *location, s32 mapId, s32 warpId, s32 x, s32 z, s32 direction)
{
    *location = { mapId, warpId, x, z, direction };
}

void Location_SetHome(Location *location)
{
    *location = LOCATION_HOME;
}

void Location_SetHomeEscape(Location *location)
{
    *location = LOCATION_HOME_ESCAPE;
}

// Sets only the current location; the entrance, previous, special and escape locations keep their
// values.
void FieldSaveState_SetNewGameLocation(FieldSaveState *state)
{
    Location_SetHome(FieldSaveState_GetCurrentLocation(state));
}
