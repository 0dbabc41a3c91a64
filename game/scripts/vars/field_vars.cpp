/*
 * Turns the ids used by scripts into storage or values, and guards the store in vars_flags.cpp
 * against ids it does not hold. Variable reads go through ScriptManager_GetVarPointer, which picks
 * between the script run's special variables and the save; the FieldSystem versions supply the
 * current run. Flag calls first find the store and check the id, so a missing save or an unknown
 * flag reads clear and is not written. Trainer flags are ordinary flags at a fixed offset.
 */
#include "game/scripts/vars/field_vars.h"

#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u16 kLastImmediate = 0x3FFF;
// One less than VARS_FLAGS_FLAG_COUNT; the two must change together.
constexpr u16 kLastStoredFlag = 2911;
constexpr u32 kTempVarCount = 16;

VarsFlags *VarsFlagsOf(const FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    return SaveData_GetVarsFlags(fieldSystem->saveData);
}

// Filtering here keeps bad ids from VarsFlags_GetFlagByte, which would report them as failed
// assertions. Flag 0 is refused too.
bool FlagHasStorage(u16 flagId)
{
    return (flagId >= 1 && flagId <= kLastStoredFlag)
        || (flagId >= VARS_FLAGS_FIRST_TEMP_FLAG && flagId <= VARS_FLAGS_LAST_TEMP_FLAG);
}

} // namespace

u16 *ScriptManager_GetVarPointer(FieldSystem *fieldSystem, ScriptManager *manager, u16 varId)
{
    // Special variables belong to the run, not the save, so they are found even without save data.
    // Id 0x8003 is field SCRIPT_FIELD_SPECIAL_VARS + 3.
    if (varId >= SCRIPT_SPECIAL_VAR_FIRST && varId <= SCRIPT_SPECIAL_VAR_LAST) {
        return static_cast<u16 *>(
            ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_SPECIAL_VARS + (varId - SCRIPT_SPECIAL_VAR_FIRST)));
    }
    // Null tells the caller there is no storage; VarsFlags_GetVarAddress would report the id and
    // hand out its shared scratch cell.
    if (varId < VARS_FLAGS_FIRST_VAR || varId > VARS_FLAGS_LAST_VAR) {
        return nullptr;
    }
    VarsFlags *varsFlags = VarsFlagsOf(fieldSystem);
    return varsFlags != nullptr ? VarsFlags_GetVarAddress(varsFlags, varId) : nullptr;
}

u16 ScriptManager_GetVarValue(FieldSystem *fieldSystem, ScriptManager *manager, u16 varId)
{
    // Ids outside 0x4000-0x800D are plain numbers and come back unchanged: 5 gives 5, 0x800E gives
    // 0x800E. An id inside that span without storage, such as 0x5000, reads 0 below.
    if (varId <= kLastImmediate || varId > SCRIPT_SPECIAL_VAR_LAST) {
        return varId;
    }
    const u16 *var = ScriptManager_GetVarPointer(fieldSystem, manager, varId);
    return var != nullptr ? *var : 0;
}

u16 *FieldSystem_GetVarPointer(FieldSystem *fieldSystem, u16 varId)
{
    return ScriptManager_GetVarPointer(fieldSystem, ScriptManager_GetCurrent(fieldSystem), varId);
}

u16 FieldSystem_GetVarValue(FieldSystem *fieldSystem, u16 varId)
{
    return ScriptManager_GetVarValue(fieldSystem, ScriptManager_GetCurrent(fieldSystem), varId);
}

u16 FieldSystem_GetTempVarValue(FieldSystem *fieldSystem, u32 n)
{
    if (n >= kTempVarCount) {
        Debug_AssertFailed();
        return 0;
    }
    return FieldSystem_GetVarValue(fieldSystem, static_cast<u16>(SCRIPT_TEMP_VAR_FIRST + n));
}

bool FieldSystem_CheckFlag(FieldSystem *fieldSystem, u16 flagId)
{
    VarsFlags *varsFlags = VarsFlagsOf(fieldSystem);
    return varsFlags != nullptr && FlagHasStorage(flagId) && VarsFlags_CheckFlag(varsFlags, flagId);
}

void FieldSystem_SetFlag(FieldSystem *fieldSystem, u16 flagId)
{
    VarsFlags *varsFlags = VarsFlagsOf(fieldSystem);
    if (varsFlags != nullptr && FlagHasStorage(flagId)) {
        VarsFlags_SetFlag(varsFlags, flagId);
    }
}

void FieldSystem_ClearFlag(FieldSystem *fieldSystem, u16 flagId)
{
    VarsFlags *varsFlags = VarsFlagsOf(fieldSystem);
    if (varsFlags != nullptr && FlagHasStorage(flagId)) {
        VarsFlags_ClearFlag(varsFlags, flagId);
    }
}

bool FieldSystem_CheckTrainerFlag(FieldSystem *fieldSystem, u16 trainerId)
{
    // Trainer 5 uses flag 1365. Ids up to 1359 stay below flag 2720, where the daily flags begin.
    return FieldSystem_CheckFlag(fieldSystem, static_cast<u16>(TRAINER_FLAG_FIRST + trainerId));
}

void FieldSystem_SetTrainerFlag(FieldSystem *fieldSystem, u16 trainerId)
{
    FieldSystem_SetFlag(fieldSystem, static_cast<u16>(TRAINER_FLAG_FIRST + trainerId));
}

void FieldSystem_ClearTrainerFlag(FieldSystem *fieldSystem, u16 trainerId)
{
    FieldSystem_ClearFlag(fieldSystem, static_cast<u16>(TRAINER_FLAG_FIRST + trainerId));
}

void FieldSystem_ClearMapLocalVarsFlags(FieldSystem *fieldSystem)
{
    if (VarsFlags *varsFlags = VarsFlagsOf(fieldSystem)) {
        VarsFlags_ClearMapLocal(varsFlags);
    }
}

void FieldSystem_ClearDailyFlags(FieldSystem *fieldSystem)
{
    if (VarsFlags *varsFlags = VarsFlagsOf(fieldSystem)) {
        VarsFlags_ClearDailyFlags(varsFlags);
    }
}

void FieldSystem_SetSpecialVars(FieldSystem *fieldSystem, u16 a, u16 b, u16 c, u16 d)
{
    // The run is looked up once, so all four values go to the same one.
    ScriptManager *manager = ScriptManager_GetCurrent(fieldSystem);
    const u16 values[] = { a, b, c, d };
    for (u32 i = 0; i < 4; ++i) {
        // Without storage the value is dropped.
        if (u16 *var = ScriptManager_GetVarPointer(fieldSystem, manager, static_cast<u16>(SCRIPT_SPECIAL_VAR_FIRST + i))) {
            *var = values[i];
        }
    }
}
