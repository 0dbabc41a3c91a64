// Filling the battle setup from the script fixture's field and save: the
// link variants, the background and terrain, the results copied back and
// the demonstration record; then the transition rows, the party helpers'
// poison step and the trainer appearances.
#include "game/field_events/battles/battle_setup_fill.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/battle_transition.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/party_helpers.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/files/archive.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// A setup is released by its own free function, not by delete. unique_ptr skips the call when it
// holds null.
struct SetupDeleter {
    void operator()(BattleSetup *setup) const { BattleSetup_Free(setup); }
};
using SetupPtr = std::unique_ptr<BattleSetup, SetupDeleter>;

// The null third argument is for values that come back as the return value and need no buffer.
u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

class BattleSetupFillTest : public test::ScriptFixture {
protected:
    // The base fixture comes first because it supplies the save and the field. The archives must
    // be written before the party is built, since creating a creature draws its statistics and
    // experience from them.
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        // Every species shares one record with all base statistics at 50, so species makes no
        // difference to the statistics and level differences stand out.
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        std::array<u32, 101> experience {};
        for (u32 level = 0; level <= 100; level++) {
            // The curve is level times 100, with levels 0 and 1 both at 0. Level 50 therefore
            // needs 5000 experience, the number the link level test expects.
            experience[level] = level <= 1 ? 0 : level * 100;
        }
        test::WriteGameArchive(3, { test::GrowthCurve(experience) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES,
                  test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
                { 553, test::BuildMessageBank({ test::GameText("Lu"), test::GameText("Al") }, 0x0553) } });
        // Two creatures are at level 7 and the last at 62, so setting a link level of 50 has to
        // raise some and lower another.
        for (u32 species : { 10u, 20u, 30u }) {
            CreatureRecord creature;
            Creature_Init(&creature, species, species == 30 ? 62 : 7, 0, 0, 0, CREATURE_OWNER_ID_NONE, 0);
            Party_AddCreature(SaveData_GetParty(save_), &creature);
        }
        setup_.reset(BattleSetup_New(HEAP_ID_FIELD, 0));
        ASSERT_NE(setup_, nullptr);
    }
    // The setup is freed while the base fixture's heaps still exist.
    void TearDown() override
    {
        setup_.reset();
        test::ScriptFixture::TearDown();
    }
    // The player's side is party 0. The pointer belongs to the current setup and is stale once
    // setup_ is reset, so it is fetched anew at each use.
    Party *Own() { return setup_->parties[0]; }
    SetupPtr setup_;
};

TEST_F(BattleSetupFillTest, ALinkSelectionPicksItsCreaturesInOrderAndSkipsBytesPastTheParty)
{
    struct Case {
        std::array<u8, 6> selection;
        std::vector<u32> species;
    };
    // Selection bytes are party positions counted from 1, and 0 is an empty place. { 3, 1 } picks
    // species 30 and then 10. In the third case 9, 255 and 4 lie past the party of three, which
    // leaves position 2. When no byte is usable, as in the second and fourth cases, the whole
    // party is taken.
    const Case cases[] = {
        { { 3, 1, 0, 0, 0, 0 }, { 30, 10 } },
        { { 0, 0, 0, 0, 0, 0 }, { 10, 20, 30 } },
        { { 9, 2, 0, 255, 4, 0 }, { 20 } },
        { { 9, 7, 0, 0, 0, 0 }, { 10, 20, 30 } },
    };
    for (const Case &c : cases) {
        // A new setup for each case keeps the previous selection out of the party being compared.
        setup_.reset(BattleSetup_New(HEAP_ID_FIELD, 5));
        BattleSetup_InitForLinkWithOwnParty(setup_.get(), &field_, c.selection.data());
        std::vector<u32> species;
        for (u32 slot = 0; slot < Party_GetCount(Own()); slot++) {
            species.push_back(Value(Party_GetCreature(Own(), slot), CREATURE_VALUE_SPECIES));
        }
        EXPECT_EQ(species, c.species) << int(c.selection[0]) << "," << int(c.selection[1]);
        EXPECT_EQ(setup_->background, 6u);
        EXPECT_EQ(setup_->terrain, 9u);
    }
    // This reuses the setup of the last case, which already holds three creatures. A count of
    // three shows that filling replaces the party instead of adding to it.
    BattleSetup_InitForLinkWithOwnParty(setup_.get(), &field_, nullptr);
    EXPECT_EQ(Party_GetCount(Own()), 3u) << "no selection: the whole party";
}

TEST_F(BattleSetupFillTest, ALinkLevelResetsEachCopyAndZeroKeepsThem)
{
    // Maximum HP at level 62, read from the save before anything is copied, serves as the
    // reference for both halves of the test.
    const u32 before = Value(Party_GetCreature(SaveData_GetParty(save_), 2), CREATURE_VALUE_MAX_HP);
    BattleSetup_InitForLinkWithLevel(setup_.get(), &field_, 50);
    ASSERT_EQ(Party_GetCount(Own()), 3u);
    const CreatureRecord *copy = Party_GetCreature(Own(), 2);
    EXPECT_EQ(Value(copy, CREATURE_VALUE_LEVEL), 50u);
    EXPECT_EQ(Value(copy, CREATURE_VALUE_EXPERIENCE), 5000u);
    EXPECT_LT(Value(copy, CREATURE_VALUE_MAX_HP), before) << "statistics recomputed";
    EXPECT_EQ(Value(Party_GetCreature(SaveData_GetParty(save_), 2), CREATURE_VALUE_LEVEL), 62u) << "the save keeps its own";
    // The first creature goes the other way, from level 7 up to 50, so the level is set outright
    // and is not just a cap.
    EXPECT_EQ(Value(Party_GetCreature(Own(), 0), CREATURE_VALUE_LEVEL), 50u);

    setup_.reset(BattleSetup_New(HEAP_ID_FIELD, 5));
    BattleSetup_InitForLinkWithLevel(setup_.get(), &field_, 0);
    EXPECT_EQ(Value(Party_GetCreature(Own(), 2), CREATURE_VALUE_LEVEL), 62u);
    EXPECT_EQ(Value(Party_GetCreature(Own(), 2), CREATURE_VALUE_MAX_HP), before);
}

TEST_F(BattleSetupFillTest, TheTerrainTableAndBackgroundsAboveTwentyTwo)
{
    struct Case {
        u32 behavior, background, terrain;
    };
    // Background 0 lets the tile behaviour decide the terrain: 0x21 gives 1 and 0xA4 gives 10.
    // With behaviour 0x00 the other backgrounds give their own terrain, such as 1 to 7 and 12 to
    // 12. 22 is the last one accepted; 23 and 0xFFFF both fall back to 24.
    const Case cases[] = {
        { 0x20, 3, 8 }, { 0x02, 0, 2 }, { 0x103, 0, 2 }, { 0x21, 0, 1 }, { 0xA1, 0, 6 }, { 0xA8, 0, 6 },
        { 0xA4, 0, 10 }, { 0xA7, 0, 10 }, { 0x08, 0, 5 }, { 0x00, 0, 0 }, { 0x00, 1, 7 }, { 0x00, 2, 9 },
        { 0x00, 4, 4 }, { 0x00, 9, 5 }, { 0x00, 12, 12 }, { 0x00, 22, 22 }, { 0x00, 23, 24 }, { 0x00, 0xFFFF, 24 },
    };
    // The counter has to exist before the lookups so that it sees their reports.
    test::AssertCounter asserts;
    for (const Case &c : cases) {
        EXPECT_EQ(BattleTerrain_FromBehavior(c.behavior, c.background), c.terrain) << c.behavior << "/" << c.background;
    }
    EXPECT_EQ(asserts.count(), 2) << "each background above 22 is reported";
}

TEST_F(BattleSetupFillTest, ASurfingPlayerFightsOnBackgroundOne)
{
    // The form is changed in the save state alone, so background 1 shows that the fill consults
    // the save.
    FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(save_))->form = PLAYER_FORM_SURFING;
    BattleSetup_InitFromFieldSystem(setup_.get(), &field_);
    EXPECT_EQ(setup_->background, 1u);
    EXPECT_EQ(setup_->terrain, 7u) << "background 1's own terrain";
    EXPECT_EQ(setup_->mapId, static_cast<u32>(test::kScriptTestMap));
    EXPECT_EQ(Party_GetCount(Own()), 3u);
    EXPECT_EQ(setup_->saveData, save_);
    EXPECT_EQ(setup_->contestPagesUnlocked, 0u) << "flag 2424 is clear";
}

TEST_F(BattleSetupFillTest, ResultsGoBackToTheSaveWithTheBallCount)
{
    BattleSetup_InitFromFieldSystem(setup_.get(), &field_);
    // This is a reference into the save, so the value written by BattleSetup_ApplyResults is
    // visible through it without another lookup. Starting at 7 makes the written 0
    // distinguishable.
    u16 &balls = *FieldSaveState_GetCatchingZoneCounter(SaveData_GetFieldSaveState(save_));
    balls = 7;
    // These changes touch only the setup's copies. The save still has three creatures until the
    // results are applied, and then the party is copied as a whole, so a creature missing from the
    // setup disappears from the save too.
    Party_RemoveCreature(Own(), 0);
    TrainerInfo_SetMoney(setup_->trainerInfos[0], 1234);
    setup_->ballCount = 0;
    BattleSetup_ApplyResults(setup_.get(), &field_);
    EXPECT_EQ(balls, 0u);
    EXPECT_EQ(Party_GetCount(SaveData_GetParty(save_)), 2u);
    EXPECT_EQ(TrainerInfo_GetMoney(SaveData_GetTrainerInfo(save_)), 1234u);
}

TEST_F(BattleSetupFillTest, TheDemonstrationIsFoughtByTheOtherGenderWithTheStartersCounterpart)
{
    *VarsFlags_GetVarAddress(vars_, 0x4030) = 387;
    // Gender 0 in the save has to produce gender 1 in the demonstration, and with it name entry 1
    // and trainer class 1.
    TrainerInfo_SetGender(SaveData_GetTrainerInfo(save_), 0);
    SetupPtr demo(BattleSetup_NewCatchDemo(HEAP_ID_FIELD, &field_));
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->battleType, BATTLE_TYPE_CATCH_DEMO);
    EXPECT_EQ(TrainerInfo_GetGender(demo->trainerInfos[0]), 1u);
    const test::Codes al = test::GameText("Al");
    // The encoded text includes its end code, so the comparison also shows that the name stops
    // after its second letter.
    EXPECT_EQ(test::Codes(demo->trainers[0].name, demo->trainers[0].name + al.size()), al) << "entry 1 of bank 553";
    EXPECT_EQ(demo->trainers[0].data.trainerClass, 1u);
    ASSERT_EQ(Party_GetCount(demo->parties[0]), 1u);
    // Party 0 is the demonstrator's and party 1 the opponent's. The stored species 387 leads to
    // 393 here, while the opponent is 399.
    EXPECT_EQ(Value(Party_GetCreature(demo->parties[0], 0), CREATURE_VALUE_SPECIES), 393u);
    EXPECT_EQ(Value(Party_GetCreature(demo->parties[0], 0), CREATURE_VALUE_LEVEL), 5u);
    ASSERT_EQ(Party_GetCount(demo->parties[1]), 1u);
    EXPECT_EQ(Value(Party_GetCreature(demo->parties[1], 0), CREATURE_VALUE_SPECIES), 399u);
    EXPECT_EQ(Value(Party_GetCreature(demo->parties[1], 0), CREATURE_VALUE_LEVEL), 2u);
    EXPECT_EQ(demo->linkRecord, nullptr);
}

// Transition rows: a trainer's class or the wild lead's species, with the
// overrides for double, link and facility battles.
struct TransitionCase {
    const char *name;
    u32 type;
    u32 trainerClass;
    u32 species; // 0: an opposing party with no creature able to battle
    u32 mapId;
    u32 terrain;
    u32 row, effect, music;
};

// The type is a set of bits: 0x01 trainer, 0x02 double, 0x04 link and 0x80 facility. Neighbouring
// rows change one input to show which one decides: a double battle moves class 79 from row 7 to
// 32, while class 73 keeps row 24. Species 145 loses its own row on map 251. Rows 33 and 34 take
// their effect from the terrain, so a trainer gets 6 on terrain 9 and 6 + 2 = 8 on terrain 7.
const TransitionCase kTransitionCases[] = {
    { "Class79Single", 0x01, 79, 0, 0, 9, 7, 19, 1117 },
    { "Class79Double", 0x03, 79, 0, 0, 9, 32, 30, 1117 },
    { "Class73DoubleKeeps", 0x03, 73, 0, 0, 9, 24, 27, 1123 },
    { "LinkSingle", 0x05, 5, 0, 0, 9, 28, 29, 1119 },
    { "OtherClassByTerrain", 0x01, 5, 0, 0, 9, 33, 6, 1119 },
    { "OtherClassOnWater", 0x01, 5, 0, 0, 7, 33, 8, 1119 },
    { "Facility97", 0x81, 97, 0, 0, 9, 31, 29, 1202 },
    { "FacilityOther", 0x81, 62, 0, 0, 9, 27, 29, 1119 },
    { "FacilityOtherDouble", 0x83, 62, 0, 0, 9, 29, 30, 1119 },
    { "WildDouble100", 0x02, 0, 100, 0, 9, 30, 30, 1116 },
    { "WildSingle100", 0x00, 0, 100, 0, 5, 34, 4, 1116 },
    { "Species145", 0x00, 0, 145, 0, 9, 21, 0, 1126 },
    { "Species145OnMap251", 0x00, 0, 145, 251, 9, 34, 0, 1116 },
    { "Species493", 0x00, 0, 493, 0, 9, 18, 26, 1125 },
    { "NoneAbleToBattle", 0x00, 0, 0, 0, 9, 34, 0, 1116 },
};

class BattleTransitionTest : public testing::TestWithParam<TransitionCase> {};

TEST_P(BattleTransitionTest, TheRowGivesTheEffectAndMusic)
{
    const TransitionCase &c = GetParam();
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    test::AssertCounter asserts;
    SetupPtr setup(BattleSetup_New(0, c.type));
    setup->trainers[1].data.trainerClass = static_cast<u8>(c.trainerClass);
    setup->mapId = c.mapId;
    setup->terrain = c.terrain;
    // For species 0 the opposing party still receives a creature, of species 1, but with 0 HP. The
    // case is a party with nobody fit to battle, not an empty party.
    CreatureRecord lead = test::MakeCreature({ .species = c.species != 0 ? c.species : 1 });
    u32 hp = c.species != 0 ? 10 : 0;
    Creature_SetValue(&lead, CREATURE_VALUE_HP, &hp);
    BattleSetup_AddCreatureToParty(setup.get(), &lead, 1);
    // Effect and music are asked for separately, so each must arrive at the same row from the
    // unchanged setup.
    EXPECT_EQ(BattleSetup_GetTransitionIndex(setup.get()), c.row);
    EXPECT_EQ(BattleSetup_GetTransitionEffect(setup.get()), c.effect);
    EXPECT_EQ(BattleSetup_GetBattleMusic(setup.get()), c.music);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BattleTransitionTest, testing::ValuesIn(kTransitionCases),
    [](const testing::TestParamInfo<TransitionCase> &info) { return std::string(info.param.name); });

TEST(BattleTransition, TheTerrainEffectAddsOneWhenTheOpposingLeadIsHigher)
{
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    SetupPtr setup(BattleSetup_New(0, 0x01));
    CreatureRecord own = test::MakeCreature({ .species = 1 });
    CreatureRecord foe = test::MakeCreature({ .species = 1 });
    u32 hp = 10, low = 5, high = 9;
    for (CreatureRecord *c : { &own, &foe }) {
        Creature_SetValue(c, CREATURE_VALUE_HP, &hp);
    }
    // Level 5 against level 9 makes the opposing lead the higher one, which adds the final 1 to
    // both sums below.
    Creature_SetValue(&own, CREATURE_VALUE_LEVEL, &low);
    Creature_SetValue(&foe, CREATURE_VALUE_LEVEL, &high);
    BattleSetup_AddCreatureToParty(setup.get(), &own, 0);
    BattleSetup_AddCreatureToParty(setup.get(), &foe, 1);
    setup->terrain = 5;
    EXPECT_EQ(BattleSetup_GetTerrainTransition(setup.get()), 6u + 4u + 1u);
    // Changing the same setup shows that the choice is worked out on each call: trainer on terrain
    // 5 gives 11, then wild on terrain 7 gives 3.
    setup->battleType = 0;
    setup->terrain = 7;
    EXPECT_EQ(BattleSetup_GetTerrainTransition(setup.get()), 0u + 2u + 1u);
}

// Equal leads give the even index, an opposing lead one level higher the
// odd; only terrains 5 and 7 move the pair; trainers add 6.
TEST(BattleTransition, StandardChoiceOverLevelsTerrainsAndBattleKinds)
{
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    for (u32 type : { 0x00u, 0x01u }) {
        // Level 5 equals the player's lead and 6 is one above it, the exact boundary: equal does
        // not count as higher.
        for (u32 foeLevel : { 5u, 6u }) {
            SetupPtr setup(BattleSetup_New(0, type));
            CreatureRecord own = test::MakeCreature({ .species = 1 });
            CreatureRecord foe = test::MakeCreature({ .species = 1 });
            u32 hp = 10, level = 5;
            Creature_SetValue(&own, CREATURE_VALUE_HP, &hp);
            Creature_SetValue(&foe, CREATURE_VALUE_HP, &hp);
            Creature_SetValue(&own, CREATURE_VALUE_LEVEL, &level);
            Creature_SetValue(&foe, CREATURE_VALUE_LEVEL, &foeLevel);
            BattleSetup_AddCreatureToParty(setup.get(), &own, 0);
            BattleSetup_AddCreatureToParty(setup.get(), &foe, 1);
            // The range runs past 24, the largest terrain in the terrain table test, so values
            // without an offset of their own are covered too.
            for (u32 terrain = 0; terrain <= 30; terrain++) {
                setup->terrain = terrain;
                const u32 offset = terrain == 5 ? 4 : terrain == 7 ? 2 : 0;
                // A trainer on terrain 5 with a level 6 foe gives 6 + 4 + 1 = 11; a wild battle on
                // terrain 7 with equal leads gives 0 + 2 + 0 = 2.
                const u32 expected = (type == 0x01 ? 6 : 0) + offset + (foeLevel > level ? 1 : 0);
                EXPECT_EQ(BattleSetup_GetStandardEncounterEffect(setup.get()), expected)
                    << "type " << type << " terrain " << terrain << " foe " << foeLevel;
            }
        }
    }
}

TEST(PartyHelpers, PoisonStepsBringToOneAndStopThere)
{
    struct Case {
        u32 hp, status;
        u32 result, hpAfter;
    };
    // The result is 0 when nothing happens, 1 when HP is lost and more than 1 remains, and 2 when
    // the creature stands at 1 HP after the step. So 2 HP falls to 1 and gives 2, 5 HP falls to 4
    // and gives 1, and 1 HP stays there and still gives 2. Both 0x08 and 0x80 count as poison. A
    // creature at 0 HP is passed over despite its status.
    const Case cases[] = {
        { 2, 0x08, 2, 1 }, { 1, 0x08, 2, 1 }, { 1, 0x80, 2, 1 }, { 5, 0x80, 1, 4 }, { 5, 0x00, 0, 5 }, { 0, 0x08, 0, 0 },
    };
    for (const Case &c : cases) {
        Party party;
        Party_Init(&party);
        CreatureRecord creature = test::MakeCreature({ .species = 1 });
        // HP and status are set before the creature is added because the party keeps a copy; later
        // changes to this local record would not reach it.
        Creature_SetValue(&creature, CREATURE_VALUE_HP, &c.hp);
        Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &c.status);
        Party_AddCreature(&party, &creature);
        EXPECT_EQ(Party_ApplyPoisonStep(&party, 0), c.result) << c.hp << "/" << c.status;
        EXPECT_EQ(Value(Party_GetCreature(&party, 0), CREATURE_VALUE_HP), c.hpAfter) << c.hp << "/" << c.status;
    }
    // A null party gives the same 0 as a step on which nobody was hurt.
    EXPECT_EQ(Party_ApplyPoisonStep(nullptr, 0), 0u);
}

TEST(PartyHelpers, NoCreatureAbleToBattleGivesNone)
{
    test::AssertCounter asserts;
    Party party;
    Party_Init(&party);
    // No HP is set on this creature, so the party has a member but nobody able to battle.
    CreatureRecord fainted = test::MakeCreature({ .species = 1 });
    Party_AddCreature(&party, &fainted);
    EXPECT_EQ(Party_CountAbleToBattle(&party), 0u);
    EXPECT_FALSE(Party_HasTwoAbleToBattle(&party));
    EXPECT_EQ(Party_GetFirstAbleToBattle(&party), nullptr);
    // The three queries above raise one report between them, so asking for a count or for a pair
    // does not each add its own.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Party_FindMoveUser(&party, 33), PARTY_NO_MOVE_USER);
}

TEST(TrainerAppearances, LookupsOutsideTheTablesGiveRowZero)
{
    // Row 0 is both a real row and the answer to a failed lookup, so callers cannot tell the two
    // apart by the index.
    EXPECT_EQ(TrainerAppearance_FindIndex(1, 3), 0u) << "a male appearance looked up as female";
    EXPECT_EQ(TrainerAppearance_Get(1, 3, TRAINER_APPEARANCE_BATTLE_CLASS), 60u);
    EXPECT_EQ(TrainerAppearance_Get(1, 3, TRAINER_APPEARANCE_NAME_CLASS), 60u);
    // The genders share one table: male appearance 70 is found at row 7 and female appearance 6 at
    // row 8.
    EXPECT_EQ(TrainerAppearance_FindIndex(1, 6), 8u);
    EXPECT_EQ(TrainerAppearance_FindIndex(2, 6), 0u) << "gender above 1";
    EXPECT_EQ(TrainerAppearance_FindIndex(0, 70), 7u);
    const u32 choices[8][4] = {
        { 3, 5, 11, 31 }, { 5, 62, 70, 3 }, { 11, 31, 50, 51 }, { 31, 3, 51, 62 },
        { 50, 5, 11, 70 }, { 51, 11, 70, 3 }, { 62, 31, 50, 5 }, { 70, 50, 51, 62 },
    };
    for (u32 id = 0; id < 8; id++) {
        for (u32 choice = 0; choice < 4; choice++) {
            EXPECT_EQ(TrainerAppearance_GetChoice(id, 0, choice), choices[id][choice]) << id << "/" << choice;
            // 0x12340 is a multiple of 8, so adding it leaves the low three bits alone, and those
            // bits pick the row of choices.
            EXPECT_EQ(TrainerAppearance_GetChoice(id + 0x12340, 0, choice), choices[id][choice]) << "high bits";
        }
    }
    // Both genders use the same positions. For id 1 and choice 1 the male answer is 62, at
    // position 6 when counting 3, 5, 11, 31, 50, 51, 62 from 0, and the female appearance at that
    // position is 42.
    EXPECT_EQ(TrainerAppearance_GetChoice(1, 1, 1), 42u) << "female position 6";
    // Out-of-range choices and genders both fall back to appearance 3, whatever the id would have
    // picked: choice 0 for id 1 is normally 5.
    EXPECT_EQ(TrainerAppearance_GetChoice(1, 0, 4), 3u) << "choice above 3";
    EXPECT_EQ(TrainerAppearance_GetChoice(1, 2, 0), 3u) << "gender above 1";
}

} // namespace
