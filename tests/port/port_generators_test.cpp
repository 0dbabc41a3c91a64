/*
 * Runs the debug panel's creature and item generators on a fresh save and reads the party and bag
 * back to see what was kept. The fixture first writes small game archives, then starts the save
 * container, and each test fetches the party or bag from that one save. The first two tests have
 * no field and check limits and refusals. The last sets up a field with a task and a hand-made
 * battle process, then changes their state step by step, because where a generated item goes
 * depends on what is running.
 */
#include "port/port_debug.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "port/port_field.h"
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
#include <memory>
#include <vector>

namespace {

constexpr u32 kSpecies = 7;
constexpr u32 kPotion = 17;

struct PortGenerators : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;

    void SetUp() override
    {
        // Growth rate 1 picks the second curve written to archive 3 below, where level n needs n *
        // n * n experience: 74088 for level 42, 1000000 for level 100.
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        // One record more than SPECIES_COUNT, so that SPECIES_COUNT itself is a valid index; a
        // case below generates it.
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) } });
        // Items name their data member through a table, so the archive must reach the highest
        // member named, plus one, for each item to have a record.
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({}));
        // Only the potion's record gets a pocket; the test later looks for the potion in the
        // medicine pocket's first slot.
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
    // Levels are brought into 1 to 100 (150 becomes 100, -3 becomes 1), but a species outside 1 to
    // SPECIES_COUNT is refused and adds nothing.
    for (const Case &c : { Case { kSpecies, 150, 1, 100 }, Case { kSpecies, -3, 1, 1 }, Case { kSpecies, 42, 1, 42 },
             Case { 0, 5, 0, 0 }, Case { SPECIES_COUNT + 1, 5, 0, 0 }, Case { SPECIES_COUNT, 5, 1, 5 } }) {
        // The count before the call is also the index of the slot a new creature takes.
        u32 before = Party_GetCount(party);
        EXPECT_EQ(PortDebug_GenerateCreature(c.species, c.level), c.added) << c.species;
        ASSERT_EQ(Party_GetCount(party), before + c.added);
        if (c.added != 0) {
            const CreatureRecord *made = Party_GetCreature(party, before);
            EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_SPECIES, nullptr), c.species);
            EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_LEVEL, nullptr), c.keptLevel);
        }
    }
    // The cases above added four creatures, so these two fill the party to six.
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 1u);
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 1u);
    EXPECT_EQ(Party_GetCount(party), 6u);
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 0u) << "a full party takes nothing";
}

TEST_F(PortGenerators, TheItemGeneratorAddsToTheSavedBag)
{
    Bag *bag = SaveData_GetBag(save);
    // The result says whether the items were added, not how many: five potions still give 1.
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 5), 1u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 0), 0u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, -4), 0u);
    // With the 5 already held this would make 1000. It is refused whole, not cut to what fits, so
    // the quantity below stays 5.
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 995), 0u) << "past a stack";
    EXPECT_EQ(PortDebug_GenerateItems(0, 1), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(bag, kPotion, 0), 5u);
    EXPECT_EQ(Bag_GetPocket(bag, BAG_POCKET_MEDICINE)[0].item, kPotion);
}

// While the field runs a task (a battle from its start to its results) the
// saved party and bag are copied: a generated creature waits for the field,
// and items go into a running battle's own bag, which its end writes back.
TEST_F(PortGenerators, DuringABattleItemsGoIntoItsBagAndCreaturesWaitForTheField)
{
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
    FieldSystem field {};
    FieldProcessBlock block {};
    field.processBlock = &block;
    Port_SetFieldSystem(&field);
    ASSERT_EQ(PortDebug_JumpToMap(&field, 5, 0, 0), 1u) << "a flight stands for the field's task";
    Party *party = SaveData_GetParty(save);
    Bag *saved = SaveData_GetBag(save);
    // The argument picks the generator asked about, true being the items. Both wait while the
    // field has a task but no battle; in the battle below only the answer for true changes.
    EXPECT_TRUE(PortDebug_GeneratorsWait(false));
    EXPECT_TRUE(PortDebug_GeneratorsWait(true));
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 0u);
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 3), 0u);
    EXPECT_EQ(Party_GetCount(party), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(saved, kPotion, 0), 0u);

    auto system = std::make_unique<BattleSystem>();
    system->bag = Bag_New(HEAP_ID_FIELD);
    // No step of this process runs. The test sets its state and subState by hand to stand at
    // chosen points of a battle.
    Process battle {};
    battle.steps = BattleApp_ProcessTemplate;
    battle.state = PROCESS_STATE_MAIN;
    battle.data = system.get();
    block.childProcess = &battle;
    for (const u32 state : { BATTLE_APP_VERSUS, BATTLE_APP_RUN }) {
        battle.subState = state;
        EXPECT_FALSE(PortDebug_GeneratorsWait(true)) << state;
        EXPECT_EQ(PortDebug_GenerateItems(kPotion, 3), 1u) << state;
        EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 0u) << state;
    }
    // Three potions in each of the two states above.
    EXPECT_EQ(Bag_GetItemQuantity(system->bag, kPotion, 0), 6u) << "the battle's copy";
    EXPECT_EQ(Bag_GetItemQuantity(saved, kPotion, 0), 0u) << "the copy the battle's end overwrites";
    EXPECT_EQ(Party_GetCount(party), 0u);
    // Past its teardown the battle has written its bag back: the items wait.
    battle.subState = BATTLE_APP_RESULT_SCREEN;
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 3), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(system->bag, kPotion, 0), 6u);

    // The field open again: both go into the save.
    block.childProcess = nullptr;
    // No frame runs here to finish the jump's task, so it is cleared by hand, as the battle was.
    field.task = nullptr;
    EXPECT_EQ(PortDebug_GenerateItems(kPotion, 3), 1u);
    EXPECT_EQ(PortDebug_GenerateCreature(kSpecies, 5), 1u);
    EXPECT_EQ(Bag_GetItemQuantity(saved, kPotion, 0), 3u);
    EXPECT_EQ(Party_GetCount(party), 1u);
    // The field is a local of this test, so the port must let go of it before it goes out of
    // scope. The battle's bag lies in the field heap and is freed before that heap is destroyed.
    Port_SetFieldSystem(nullptr);
    Heap_Free(system->bag);
    Heap_Destroy(HEAP_ID_FIELD_TASKS);
    Heap_Destroy(HEAP_ID_FIELD);
}

} // namespace
