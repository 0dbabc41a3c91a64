/*
 * Answers variable and flag queries with fixed values: no variable has an address, an id is its
 * own value, and flags read as false. The setting and clearing functions do nothing, so a flag
 * just set still reads as false.
 */
#include "game/scripts/field_vars.h"

u16 *FieldSystem_GetVarPointer(FieldSystem *, u16)
{
    return nullptr;
}

u16 FieldSystem_GetVarValue(FieldSystem *, u16 varId)
{
    return varId;
}

u16 FieldSystem_GetTempVarValue(FieldSystem *, u32)
{
    return 0;
}

bool FieldSystem_CheckFlag(FieldSystem *, u16)
{
    return false;
}

void FieldSystem_SetFlag(FieldSystem *, u16) {}
void FieldSystem_ClearFlag(FieldSystem *, u16) {}
bool FieldSystem_CheckTrainerFlag(FieldSystem *, u16)
{
    return false;
}
void FieldSystem_SetTrainerFlag(FieldSystem *, u16) {}
void FieldSystem_ClearTrainerFlag(FieldSystem *, u16) {}
void FieldSystem_ClearMapLocalVarsFlags(FieldSystem *) {}
void FieldSystem_ClearDailyFlags(FieldSystem *) {}
void FieldSystem_SetSpecialVars(FieldSystem *, u16, u16, u16, u16) {}
