// Clock hooks of modules not built yet: each only tells the observer.
#include "game/field_events/field_clock.h"

void UndergroundRecord_AdvanceDays(SaveData *, u32 days)
{
    // The save is left untouched; the day count goes to the observer as the hook's value.
    FieldClock_NoteHook("UndergroundRecord_AdvanceDays", days);
}

void SpecialEncounters_SetSeeds(SaveData *, u32 seed)
{
    FieldClock_NoteHook("SpecialEncounters_SetSeeds", seed);
}

void FacilityPlayer_SetDailyValue(SaveData *, u32 random)
{
    FieldClock_NoteHook("FacilityPlayer_SetDailyValue", random);
}

void GlobeData_AgeMarks(SaveData *)
{
    // This hook has no amount of its own, so the observer gets 0.
    FieldClock_NoteHook("GlobeData_AgeMarks", 0);
}

void TvData_AdvanceDay(SaveData *)
{
    FieldClock_NoteHook("TvData_AdvanceDay", 0);
}

void SpecialEncounters_AdvanceMinutes(SaveData *, s32 minutes)
{
    FieldClock_NoteHook("SpecialEncounters_AdvanceMinutes", minutes);
}

void UndergroundRecord_AdvanceMinutes(SaveData *, s32 minutes, bool penalty)
{
    // The hook carries one number, so the penalty flag goes into the name: 30 minutes with a
    // penalty is noted under the longer name with 30.
    FieldClock_NoteHook(penalty ? "UndergroundRecord_AdvanceMinutes (penalty)" : "UndergroundRecord_AdvanceMinutes", minutes);
}

void TvData_AdvanceMinutes(SaveData *, s32 minutes, s32)
{
    FieldClock_NoteHook("TvData_AdvanceMinutes", minutes);
}
