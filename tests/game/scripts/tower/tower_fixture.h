/*
 * Sets up the save, party and archives a tower test starts from, and frees the towers afterwards.
 * SetParty fills the save's party and Choose copies its first slots into a tower, so SetParty has
 * to run first. New keeps one tower at a time in tower_, while a tower made by a script hangs on
 * field_; TearDown deals with both. The record helpers reach the save through save_, the same one
 * the tower is built on, so a test sees what the tower code wrote.
 */
#pragma once
// The tower's tests: the script fixture's save and heaps, a party built
// from (species, item, egg) rows, the species data and the two message
// banks the tower reads (trainer names, species names), and the default
// tower archives.
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/field_events/facilities/tower_services.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/tower/battle_tower.h"
#include "support/creature_builder.h"
#include "support/numbered.h"
#include "support/tower_archive_builder.h"

#include <cstring>

namespace test {

// The defaults keep rows short: { 1, 1 } is species 1 holding item 1, no egg, at level 50.
struct TowerMon {
    u32 species;
    u32 item = 0;
    bool egg = false;
    u32 level = 50;
};

class TowerFixture : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        WriteFacilityNamesAndSpecies();
        WriteDefaultTowerArchives();
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        // These counts live outside the fixture, so those of an earlier test in the same process
        // would otherwise carry over.
        TvTopic_ResetStandInCounts();
    }

    void TearDown() override
    {
        // A script may have put its own tower on the field. It is freed here only when it is not
        // tower_, which is freed below and must not be freed twice.
        if (field_.facilityCommandData != nullptr && field_.facilityCommandData != tower_) {
            BattleTower_Free(static_cast<BattleTower *>(field_.facilityCommandData));
        }
        // Cleared before the base teardown, which would otherwise find a pointer to a freed tower.
        field_.facilityCommandData = nullptr;
        BattleTower_Free(tower_);
        tower_ = nullptr;
        ScriptFixture::TearDown();
    }

    void SetParty(const std::vector<TowerMon> &mons)
    {
        // Starting from an empty party makes a second call replace the first one's creatures
        // instead of adding to them.
        Party_Init(party_);
        for (const TowerMon &mon : mons) {
            CreatureRecord creature = MakeCreature({ .species = mon.species });
            // Creature_SetValue takes a pointer to the value, so the one-byte bool is widened to a
            // u32 like the other values passed here.
            const u32 egg = mon.egg ? 1 : 0;
            Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &mon.item);
            Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &egg);
            Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &mon.level);
            Party_AddCreature(party_, &creature);
        }
    }

    FacilityData *Records() { return SaveData_GetFacilityData(save_); }
    FacilityPlayer *Player() { return SaveData_GetFacilityPlayer(save_); }
    TowerChallengeSave *Challenge() { return SaveData_GetTowerChallengeSave(save_); }
    u32 Record(u32 id, u32 slot = FACILITY_OWN_SLOT) { return FacilityData_GetRecord(Records(), id, slot); }

    // Frees the tower of the previous call, so pointers from an earlier New must not be used after
    // this.
    BattleTower *New(u32 resume, u32 mode)
    {
        BattleTower_Free(tower_);
        tower_ = BattleTower_New(save_, resume, mode);
        return tower_;
    }

    // Chooses party slots 0.. for the record, as a finished party choice.
    void Choose(BattleTower *tower, u32 count)
    {
        // The caller keeps count within the party that SetParty built.
        for (u32 i = 0; i < count; ++i) {
            tower->slots[i] = static_cast<u8>(i);
            const CreatureRecord *creature = Party_GetCreature(party_, i);
            tower->species[i] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
            tower->items[i] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
        }
    }

    // Returns a copy, so bytes taken before a step can be compared with those after it.
    std::vector<u8> BlockBytes()
    {
        const auto *bytes = reinterpret_cast<const u8 *>(Records());
        return { bytes, bytes + sizeof(FacilityData) };
    }

    Party *party_ = nullptr;
    BattleTower *tower_ = nullptr;
};

} // namespace test
