/*
 * Accepts a save's online profile when its system data exists and holds a nonzero first profile
 * id.
 */
#include "game/online/online_apps.h"

#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"

bool OnlineProfile_IsValid(SaveData *save)
{
    const SystemData *system = save != nullptr ? SaveData_GetSystemData(save) : nullptr;
    return system != nullptr && SystemData_GetFirstProfileId(system) != 0;
}
