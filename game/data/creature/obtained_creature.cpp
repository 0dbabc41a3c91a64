/*
 * Applies the save's bookkeeping for a newly obtained creature to the index, the score records and
 * the watch history, after turning away eggs and species outside the index.
 */
#include "game/data/creature/obtained_creature.h"

#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/world/watch_save_data.h"
#include "game/system/records/index_progress.h"

void SaveData_RecordObtainedCreature(SaveData *save, const CreatureRecord *creature)
{
    if (Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0) {
        return;
    }
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    if (species == 0 || species > INDEX_SPECIES_COUNT) {
        return;
    }
    IndexProgress *progress = SaveData_GetIndexProgress(save);
    // This has to be asked before the species is marked caught below, or the first catch would
    // never score.
    if (IndexProgress_IsCaught(progress, species) == 0) {
        GameRecords_AddScore(SaveData_GetGameRecords(save), GAME_SCORE_FIRST_CAUGHT);
    }
    IndexProgress_MarkSeen(progress, creature);
    IndexProgress_MarkCaught(progress, creature);
    WatchSaveData_LogCreature(SaveData_GetWatchSaveData(save), Creature_GetBoxForm(creature));
}
