/*
 * Draws new entries for the day's pair of special species and looks up the current ones. The save
 * block holds list indexes, so both functions load the species list afresh and translate through
 * it. A draw changes the block only when it succeeds.
 */
#include "game/field_events/encounters/daily_pair.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/field_events/encounters/encounter_tables.h"
#include "game/system/numbers/random.h"

namespace {

void LoadList(u32 *list)
{
    EncounterList_Load(ENCOUNTER_LIST_DAILY, list, DAILY_SPECIES_COUNT);
}

} // namespace

u32 DailySpecies_DrawNext(SaveData *save)
{
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    u32 list[DAILY_SPECIES_COUNT] {};
    LoadList(list);
    const u32 first = DailySpecies_At(list, SpecialEncounters_GetDailySpeciesIndex(block, 0));
    const u32 second = DailySpecies_At(list, SpecialEncounters_GetDailySpeciesIndex(block, 1));
    for (u32 draw = 0; draw < DAILY_SPECIES_MAX_DRAWS; draw++) {
        const u32 index = Random_Below(DAILY_SPECIES_COUNT);
        // An empty entry (a short member reads 0 past its end) is no species.
        if (list[index] != 0 && list[index] != first && list[index] != second) {
            SpecialEncounters_PushDailySpeciesIndex(block, index);
            return 1;
        }
    }
    return 0;
}

u32 DailySpecies_GetCurrent(SaveData *save, u32 which)
{
    u32 list[DAILY_SPECIES_COUNT] {};
    LoadList(list);
    return DailySpecies_At(list, SpecialEncounters_GetDailySpeciesIndex(SaveData_GetSpecialEncounters(save), which));
}
