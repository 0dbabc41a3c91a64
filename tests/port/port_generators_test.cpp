#include "port/port_debug.h"

#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr u32 kSpecies = 7;
constexpr u32 kPotion = 17;

struct PortGenerators : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;

    void SetUp() override
    {
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) } });
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({}));
        records[ItemTable_GetValue(kPotion, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_MEDICINE } });
        test::WriteGameArchive(15, records);
        save = test::StartSaveContainer();
    }
};

TEST_F(PortGenerators, TheCreatureGeneratorAddsToTheSavedPartyUntilItIsFull)
{
    Party *party = SaveData_GetParty(save);
    struct Case {
        u32 species;
        s32 level;
        u32 added;
        u32 keptLevel;
    };
    for (const Case &c : { Case { kSpecies, 150, 1, 100 }, Case { kSpecies, -3, 1, 1 }, Case { kSpecies, 42, 1, 42 },
             Case { 0, 5, 0, 0 }, Case { SPECIES_COUNT + 1, 5, 0, 0 }, Case { SPECIES_COUNT, 5, 1, 5 } }) {
        u32 before = Party_GetCount(party);
        EXPECT_EQ(PortDebug_GenerateCreature(c.species, c.level), c.added) << c.species;
        ASSERT_EQ(Party_GetCount(party), before + c.added);
        if (c.added != 0) {
            const CreatureRecord *made = Party_GetCreature(party, before);
            EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_SPECIES, nullptr), c.species);
            EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_LEVEL, nullptr), c.keptLevel);
        }
    }
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 1u);
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 1u);
    EXPECT_EQ(Party_GetCount(party), 6u);
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 0u) << "a full party takes nothing";
}

TEST_F(PortGenerators, TheItemGeneratorAddsToTheSavedBag)
{
    Bag *bag = SaveData_GetBag(save);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 5), 1u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 0), 0u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, -4), 0u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 995), 0u) << "past a stack";
    EXPECT_EQ(PortDebug_GenerateItems(0, 1), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(bag, kPotion, 0), 5u);
    EXPECT_EQ(Bag_GetPocket(bag, BAG_POCKET_MEDICINE)[0].item, kPotion);
}

} // namespace
