// Clock hooks of modules not built yet: each tells the observer; the TV's
// also counts its quarter hour down and runs the topics' daily update.
// Stand in for the underground record (game/underground), the special
// encounters (the overworld), the facility player (game/facilities), the
// globe (game/online) and the TV (the overworld); they wait here together.
#include "game/field_events/clock/field_clock.h"

#include "game/data/world/tv_data.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/system/save/save_data.h"

void UndergroundRecord_AdvanceDays(SaveData *, u32 days)
{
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
    FieldClock_NoteHook("GlobeData_AgeMarks", 0);
}

void TvData_AdvanceDay(SaveData *save)
{
    FieldClock_NoteHook("TvData_AdvanceDay", 0);
    TvTopic_DailyUpdate(save);
}

void SpecialEncounters_AdvanceMinutes(SaveData *, s32 minutes)
{
    FieldClock_NoteHook("SpecialEncounters_AdvanceMinutes", minutes);
}

void UndergroundRecord_AdvanceMinutes(SaveData *, s32 minutes, bool penalty)
{
    FieldClock_NoteHook(penalty ? "UndergroundRecord_AdvanceMinutes (penalty)" : "UndergroundRecord_AdvanceMinutes", minutes);
}

void TvData_AdvanceMinutes(SaveData *save, s32 minutes, s32 currentMinute)
{
    FieldClock_NoteHook("TvData_AdvanceMinutes", minutes);
    if (save != nullptr) {
        TvData_CountDownSlot(SaveData_GetTvData(save), minutes, currentMinute);
        SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
    }
}
