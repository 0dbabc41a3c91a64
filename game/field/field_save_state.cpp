/*
 * Finds the current location inside the save data and resets it to home. The accessors return
 * pointers into the block, so the reset changes the save data itself.
 */
#include "game/field/field_save_state.h"

#include "game/system/save/save_data.h"

FieldSaveState *SaveData_GetFieldSaveState(SaveData *save)
{
    return static_cast<FieldSaveState *>(SaveData_GetBlock(save, SAVE_BLOCK_FIELD_SAVE_STATE));
}

Location *FieldSaveState_GetCurrentLocation(FieldSaveState *state)
{
    return reinterpret_cast<Location *>(state);
}

void Location_SetHome(Location *location)
{
    *location = LOCATION_HOME;
}

void FieldSaveState_SetNewGameLocation(FieldSaveState *state)
{
    Location_SetHome(FieldSaveState_GetCurrentLocation(state));
}
