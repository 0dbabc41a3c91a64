/*
 * Fixed answers that ignore their arguments: the pick is -1, level and add are 0.
 */
#include "game/field_events/wild_roamers.h"

s32 WildEncounter_PickRoamer(SpecialEncounters *, u32)
{
    return -1;
}

u32 WildEncounter_GetRoamerLevel(SpecialEncounters *, u32)
{
    return 0;
}

u32 WildEncounter_AddRoamer(SpecialEncounters *, u32, const WildEncounterParams *, BattleSetup *)
{
    return 0;
}
