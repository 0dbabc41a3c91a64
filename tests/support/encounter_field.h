#pragma once
// The ground field (field_ground.h) made ready for wild encounters: the
// tile table also answers the terrain attributes the encounter checks
// read, the map events hold an encounter record, the species data give
// species 25 the electric type, 81 the steel type and 100 no gender, the
// trainer archives hold one empty partner, and the party has one lead made
// by the game's own creature code. The field has no process block, so a
// started battle runs inside its task; RunBattle runs it and the battle
// application's hook keeps what parties 1 and 3 held. Header-only.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field_events/encounters/wild_encounter.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/system/records/trainer_info.h"
#include "port/port_game.h"
#include "support/creature_data_tree.h"
#include "support/encounter_builder.h"
#include "support/field_ground.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"

#include <cstring>
#include <vector>

namespace test {

inline constexpr u32 kElectricSpecies = 25;
inline constexpr u32 kSteelSpecies = 81;
inline constexpr u32 kGenderlessSpecies = 100;
inline constexpr u32 kLeadSpecies = 7;

// What a battle's opposing parties held when it started.
struct WildCreatureSeen {
    u32 species;
    u32 level;
    u32 gender;
    u32 form;
    u32 personality;
    u32 ownerId;
};
struct WildBattleSeen {
    u32 battleType = 0;
    u32 partnerTrainer = 0;
    std::vector<WildCreatureSeen> party1;
    std::vector<WildCreatureSeen> party3;
};

inline WildCreatureSeen SeeCreature(const CreatureRecord *creature)
{
    return { Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr), Creature_GetGender(creature),
        Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_OWNER_ID, nullptr) };
}

inline std::vector<WildCreatureSeen> SeeParty(const Party *party)
{
    std::vector<WildCreatureSeen> seen;
    for (u32 i = 0; party != nullptr && i < Party_GetCount(party); i++) {
        seen.push_back(SeeCreature(Party_GetCreature(party, i)));
    }
    return seen;
}

inline WildBattleSeen SeeSetup(const BattleSetup *setup)
{
    WildBattleSeen seen;
    seen.battleType = setup->battleType;
    seen.partnerTrainer = setup->trainerIds[2];
    seen.party1 = SeeParty(setup->parties[1]);
    seen.party3 = SeeParty(setup->parties[3]);
    return seen;
}

class EncounterField : public FieldGround {
protected:
    static constexpr s32 kX = 10;
    static constexpr s32 kZ = 10;
    static constexpr u32 kGrass = 2;
    static constexpr u32 kWater = 0x10;
    static constexpr u32 kTrainerId = 0x12345678;

    void SetUp() override
    {
        FieldGround::SetUp();
        WriteSpecies();
        WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<Bytes>(4, TrainerRecord({})));
        WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<Bytes>(4, Bytes {}));
        behaviors_[{ kX, kZ }] = kGrass;
        Place(kX, kZ, 1);
        field_.terrainAttributeOps = &kOps;
        // The battle application runs inside the battle's task.
        field_.processBlock = nullptr;
        TrainerInfo_SetId(SaveData_GetTrainerInfo(save_), kTrainerId);
        AddLead(kLeadSpecies, 20, 0);
        WildEncounter_SetDisableSwitch(nullptr);
        Port_OpenDoors();
        test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
        test::WatchBattles(SeeBattle);
        sSeen.clear();
    }

    void TearDown() override
    {
        test::WatchBattles(nullptr);
        WildEncounter_SetDisableSwitch(nullptr);
        GrassRadar_SetGround(nullptr);
        if (field_.grassRadar != nullptr) {
            GrassRadar_Free(static_cast<GrassRadar *>(field_.grassRadar));
            field_.grassRadar = nullptr;
        }
        FieldGround::TearDown();
    }

    static void WriteSpecies()
    {
        SpeciesFields plain;
        plain.baseStats = { 50, 50, 50, 50, 50, 50 };
        plain.growthRate = 1; // the cube curve: levels read back as set
        std::vector<Bytes> records(kCreatureDataSpecies, SpeciesRecord(plain));
        SpeciesFields electric = plain;
        electric.types = { 13, 13 };
        records[kElectricSpecies] = SpeciesRecord(electric);
        SpeciesFields steel = plain;
        steel.types = { 8, 0 };
        records[kSteelSpecies] = SpeciesRecord(steel);
        SpeciesFields genderless = plain;
        genderless.genderRatio = 255;
        records[kGenderlessSpecies] = SpeciesRecord(genderless);
        WriteCreatureDataTree(plain);
        WriteGameArchive(2, records);
    }

    // A creature of the game's own making into the player's party.
    CreatureRecord *AddLead(u32 species, u32 level, u32 ability, u32 personality = 0x00C0FFEE, u32 hp = 0xFFFF)
    {
        CreatureRecord creature;
        Creature_Init(&creature, species, level, 31, 1, personality, CREATURE_OWNER_ID_GIVEN, kTrainerId);
        Creature_SetValue(&creature, CREATURE_VALUE_ABILITY, &ability);
        if (hp != 0xFFFF) {
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
        }
        Party *party = SaveData_GetParty(save_);
        Party_AddCreature(party, &creature);
        return Party_GetCreature(party, Party_GetCount(party) - 1);
    }

    CreatureRecord *Lead() { return Party_GetCreature(SaveData_GetParty(save_), 0); }
    void SetLeadAbility(u32 ability) { Creature_SetValue(Lead(), CREATURE_VALUE_ABILITY, &ability); }

    void SetTable(const EncounterTableParts &parts)
    {
        const std::vector<u8> bytes = BuildEncounterTable(parts);
        std::memcpy(field_.mapEvents->encounterData, bytes.data(), bytes.size());
    }

    // Twelve land slots of species 1-12 at levels 11-22 (the day and night
    // pairs the same as slots 2 and 3), five water slots of 40-44.
    static EncounterTableParts Distinct(u32 landRate)
    {
        EncounterTableParts parts;
        parts.landRate = landRate;
        for (u32 i = 0; i < 12; i++) {
            parts.landSpecies[i] = 1 + i;
            parts.landLevel[i] = 11 + i;
        }
        parts.day[0] = parts.night[0] = 3;
        parts.day[1] = parts.night[1] = 4;
        parts.waterRate = landRate;
        for (u32 i = 0; i < 5; i++) {
            parts.water[i] = { static_cast<u8>(30 + i), static_cast<u8>(30 + i), 40 + i };
        }
        return parts;
    }

    // Runs the started battle; false when none was started.
    bool RunBattle()
    {
        if (!FieldSystem_HasTask(&field_)) {
            return false;
        }
        for (int i = 0; i < 400 && FieldSystem_HasTask(&field_); i++) {
            FieldSystem_RunTasks(&field_);
        }
        return !FieldSystem_HasTask(&field_) && !sSeen.empty();
    }

    static void SeeBattle(const BattleSetup *setup)
    {
        sSeen.push_back(SeeSetup(setup));
    }

    static int TableAttribute(FieldSystem *, s32 x, s32 z, u16 *attribute)
    {
        if (x < 0 || z < 0 || x >= 64 || z >= 64) {
            *attribute = 0xFFFF;
            return 0;
        }
        *attribute = static_cast<u16>(Behavior(nullptr, x, z));
        return 1;
    }

    static s32 FlatHeight(FieldSystem *, s32, s32, s32, u8 *kind)
    {
        *kind = 1;
        return 0;
    }

    static inline const TerrainOps kOps { TableAttribute, FlatHeight };
    static inline std::vector<WildBattleSeen> sSeen;
};

} // namespace test
