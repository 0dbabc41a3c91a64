/*
 * Puts facility C's set archive beside facility B's species and trainers, and fills a save's party
 * from a list of species and levels.
 */
#include "support/facility_c_data.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "support/facility_b_data.h"
#include "support/tower_archive_builder.h"

namespace test {

void WriteFacilityCData()
{
    WriteFacilityBData();
    std::vector<TowerSetFields> sets(kFacilityCSets);
    for (u32 i = 0; i < kFacilityCSets; ++i) {
        sets[i].species = static_cast<u16>(1 + i % 480);
        sets[i].item = static_cast<u16>(1 + i % 90);
        // Natures cycle through 0-24, so set 25 is back at 0.
        sets[i].nature = static_cast<u8>(i % 25);
        sets[i].moves = { static_cast<u16>(i % 50 + 1), 0, 0, 0 };
    }
    WriteFacilitySetArchive(180, sets);
}

void FillSaveParty(SaveData *save, const std::vector<std::pair<u16, u8>> &speciesLevels)
{
    Party *party = SaveData_GetParty(save);
    // Starts the party afresh, so creatures from an earlier fill do not stay ahead of the new
    // ones.
    Party_Init(party);
    for (const auto &[species, level] : speciesLevels) {
        CreatureRecord c;
        Creature_Init(&c, species, level, 31, 1, 0x1234u + species, 0, 0);
        const u32 item = 7;
        Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
        Party_AddCreature(party, &c);
    }
}

} // namespace test
