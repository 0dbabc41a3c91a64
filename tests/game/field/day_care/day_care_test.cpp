/*
 * Takes the day care through its whole course: deposit, step counting, egg roll, giving and
 * hatching the egg, and withdrawal. The fixture writes small game archives in which species differ
 * in a few fields, then starts a save whose day care block and party the tests reach through raw
 * pointers. Most tests load a byte image from the builder into the block, call the code and
 * compare values or the whole block with another image. Random results become exact by seeding the
 * two generators, Random and RandomMT, and replaying the same draws in the test. The egg move
 * table is global, so SetUp resets it.
 */
#include "game/field/day_care/day_care.h"
#include "game/field/day_care/day_care_egg_moves.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/box_creature_clear.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_map.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/day_care_builder.h"
#include "support/game_data_builder.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {

using test::Bytes;
using test::DayCareParent;
using test::DayCareSlotImage;

constexpr u32 kPlain = 7;       // egg groups 5 and 6, ratio 127, learns 33 at 1 and 34 at 10
constexpr u32 kOther = 8;       // egg groups 6 and 7
constexpr u32 kApart = 9;       // egg group 8 only
constexpr u32 kGenderless = 10; // egg group 5, no gender
constexpr u32 kNever = 11;      // egg group 15
constexpr u32 kHatchSpeeder = 12;
// Ids from 496 up have no species record. Tests use 60'000 and 65'535 to reach that case.
constexpr u32 kSpeciesCount = 496;
// A low byte below the ratio means female, so with ratio 127 the byte 0x00 gives a female and 0xFF
// a male.
constexpr u32 kFemaleLow = 0x00; // personality low bytes for ratio 127
constexpr u32 kMaleLow = 0xFF;

u32 Get(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

// The low byte sets the gender and the owner id decides whether two parents count as having the
// same trainer. Tests pass 0x2222 for one parent to make the trainers differ.
DayCareParent Parent(u32 species, u32 low, u32 ownerId = 0x1111)
{
    DayCareParent parent;
    parent.species = species;
    parent.personality = 0x5A5A0000 | low;
    parent.ownerId = ownerId;
    return parent;
}

CreatureRecord PartyCreature(const DayCareParent &parent)
{
    return test::EncodeCreature(test::PlainParent(parent));
}

struct DayCareTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    DayCare *dayCare = nullptr;
    Party *party = nullptr;

    void SetUp() override
    {
        test::SpeciesFields plain;
        plain.baseStats = { 50, 50, 50, 50, 50, 50 };
        plain.genderRatio = 127;
        plain.growthRate = 1;
        plain.eggCycles = 20;
        plain.eggGroups = { 5, 6 };
        plain.abilities = { 1, 2 };
        std::vector<Bytes> species(kSpeciesCount, test::SpeciesRecord(plain));
        // Starts from the plain species, applies the change and replaces the whole record, so a
        // species differs from kPlain in nothing but the fields its lambda sets.
        auto with = [&](u32 id, auto change) {
            test::SpeciesFields fields = plain;
            change(fields);
            species[id] = test::SpeciesRecord(fields);
        };
        with(kOther, [](test::SpeciesFields &f) { f.eggGroups = { 6, 7 }; });
        with(kApart, [](test::SpeciesFields &f) { f.eggGroups = { 8, 8 }; });
        with(kGenderless, [](test::SpeciesFields &f) {
            f.genderRatio = 255;
            f.eggGroups = { 5, 5 };
        });
        with(kNever, [](test::SpeciesFields &f) { f.eggGroups = { 15, 15 }; });
        with(kHatchSpeeder, [](test::SpeciesFields &f) { f.abilities = { 40, 40 }; });
        with(SPECIES_ANY_PARTNER, [](test::SpeciesFields &f) {
            f.eggGroups = { 13, 13 };
            f.genderRatio = 255;
        });
        test::WriteGameArchive(2, species);
        // Curve 1 asks for n cubed experience at level n, and the plain species selects it with
        // growthRate 1. Tests can therefore work out levels by hand: 125 is level 5 and 1000 is
        // level 10.
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        std::vector<Bytes> learnsets(kSpeciesCount, test::LearnsetMember({}));
        // The levels matter to two tests: withdrawal from level 9 to 12 passes both 10 and 12, and
        // an egg at level 1 starts with move 33 alone.
        learnsets[kPlain] = test::LearnsetMember({ { 1, 33 }, { 10, 34 }, { 12, 35 } });
        test::WriteGameArchive(33, learnsets);
        // Valid move ids end at 469, which puts the 500, 9999 and 65'535 used further down outside
        // the data.
        std::vector<Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        test::WriteGameArchive(9, moves);
        test::WriteGameArchive(15, std::vector<Bytes>(468, test::ItemRecord({})));
        std::vector<test::Codes> names(kSpeciesCount, test::GameText("Name"));
        names[SPECIES_EGG_NAME] = test::GameText("Egg");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });

        test::WriteDataFile("arm9.bin", test::BuildProgramImage(4'000, {}));
        test::WriteDataFile("arm9ovt.bin", {});

        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        dayCare = SaveData_GetDayCare(save);
        party = SaveData_GetParty(save);
        Party_InitWithCapacity(party, PARTY_CAPACITY);
        // Species 7's group of the known table: 243, 114, 54, ...
        EggMoves_SetTable(nullptr, 0);
    }

    void TearDown() override { Heap_Destroy(HEAP_ID_FIELD_MAP); }

    // Overwrites the live block inside the save, including the pending egg and the step counter,
    // so nothing from an earlier part of a test survives a Load.
    void Load(const test::DayCareImage &image) { std::memcpy(dayCare, image.data(), image.size()); }

    test::DayCareImage Block() const
    {
        test::DayCareImage image;
        std::memcpy(image.data(), dayCare, image.size());
        return image;
    }

    // A failed ASSERT here leaves just this helper and the calling test runs on, so tests that
    // depend on the party check its count themselves.
    void AddToParty(const DayCareParent &parent)
    {
        CreatureRecord creature = PartyCreature(parent);
        ASSERT_EQ(Party_AddCreature(party, &creature), 1u);
    }
};

TEST_F(DayCareTest, AFreshBlockIsTheBuildersEmptyImage)
{
    DayCare_Init(dayCare);
    // The expected bytes come from the builder and not from DayCare_Init, and the loop stops at
    // the first differing offset so the message names it.
    const test::DayCareImage expected = test::BuildDayCareBlock({}, {});
    const test::DayCareImage actual = Block();
    for (u32 i = 0; i < expected.size(); i++) {
        ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
    }
    EXPECT_EQ(DayCare_GetStatus(dayCare), static_cast<u32>(DAY_CARE_STATUS_EMPTY));
}

TEST_F(DayCareTest, CompatibilityOfPairsAndItsMessage)
{
    struct Case {
        const char *what;
        DayCareParent first;
        DayCareParent second;
        u32 compatibility;
        u32 message;
    };
    // The species match and the owners set the score: same species gives 70 or 50, a shared egg
    // group 50 or 20, with the lower number for the same trainer. Species 132 scores like a shared
    // group with partners outside group 15, even a genderless one. Messages 0 to 3 follow the
    // scores 70, 50, 20 and 0.
    const Case cases[] = {
        { "two of species 132", Parent(SPECIES_ANY_PARTNER, 1), Parent(SPECIES_ANY_PARTNER, 2), 0, 3 },
        { "male and genderless", Parent(kPlain, kMaleLow), Parent(kGenderless, 1, 0x2222), 0, 3 },
        { "same species, other trainer", Parent(kPlain, kMaleLow), Parent(kPlain, kFemaleLow, 0x2222), 70, 0 },
        { "same species, same trainer", Parent(kPlain, kMaleLow), Parent(kPlain, kFemaleLow), 50, 1 },
        { "shared group, other trainer", Parent(kPlain, kMaleLow), Parent(kOther, kFemaleLow, 0x2222), 50, 1 },
        { "shared group, same trainer", Parent(kPlain, kMaleLow), Parent(kOther, kFemaleLow), 20, 2 },
        { "no shared group", Parent(kPlain, kMaleLow), Parent(kApart, kFemaleLow, 0x2222), 0, 3 },
        { "same gender", Parent(kPlain, kFemaleLow), Parent(kPlain, kFemaleLow, 0x2222), 0, 3 },
        { "group 15", Parent(kNever, kMaleLow), Parent(kNever, kFemaleLow, 0x2222), 0, 3 },
        { "132, same trainer", Parent(SPECIES_ANY_PARTNER, 1), Parent(kApart, kMaleLow), 20, 2 },
        { "132, other trainer", Parent(kGenderless, 1), Parent(SPECIES_ANY_PARTNER, 1, 0x2222), 50, 1 },
        { "132 and group 15", Parent(SPECIES_ANY_PARTNER, 1), Parent(kNever, kMaleLow), 0, 3 },
        { "species beyond the data", Parent(60'000, 1), Parent(kPlain, kFemaleLow, 0x2222), 0, 3 },
    };
    for (const Case &c : cases) {
        Load(test::BuildDayCareBlock({ c.first }, { c.second }));
        EXPECT_EQ(DayCare_GetCompatibility(dayCare), c.compatibility) << c.what;
        EXPECT_EQ(Compatibility_MessageOfPair(dayCare), c.message) << c.what;
    }
    Load(test::BuildDayCareBlock({ Parent(kPlain, kMaleLow) }, {}));
    EXPECT_EQ(DayCare_GetCompatibility(dayCare), 0u) << "one creature";
}

TEST_F(DayCareTest, PriceAndLevelAfterSteps)
{
    DayCareParent parent = Parent(kPlain, kMaleLow);
    parent.experience = 125; // level 5 on the cube curve
    struct Case {
        u32 steps;
        u32 levelNow;
        u32 price;
    };
    // A step is worth one experience point and the price is 100 for each level gained plus 100.
    // 125 + 90 = 215 stays below 216, so level 5 and 100; step 91 reaches level 6 and 200. The
    // last case would wrap to 109, which is level 4, if the sum were not bounded; instead it must
    // give level 100 and 100 * (95 + 1) = 9'600.
    for (const Case &c : { Case { 0, 5, 100 }, Case { 90, 5, 100 }, Case { 91, 6, 200 }, Case { 875, 10, 600 },
             Case { 0xFFFFFFF0u, 100, 9'600 } }) {
        Load(test::BuildDayCareBlock({ parent, c.steps }, {}));
        EXPECT_EQ(DayCareSlot_GetLevelNow(&dayCare->slots[0]), c.levelNow) << c.steps;
        EXPECT_EQ(DayCareSlot_GetPrice(&dayCare->slots[0]), c.price) << c.steps;
    }
    EXPECT_EQ(DayCare_FormatLevelsGained(dayCare, 1, nullptr), 0u) << "an empty slot";
}

TEST_F(DayCareTest, AnEggIsRolledOnlyEvery256StepsAndTheBlockChangesByteForByte)
{
    const DayCareParent father = Parent(kPlain, kMaleLow);
    const DayCareParent mother = Parent(kPlain, kFemaleLow, 0x2222);
    // Steps 253: the next step makes 254, no roll.
    Load(test::BuildDayCareBlock({ father, 10 }, { mother, 253 }, 0, 7));
    // Both generators are seeded although no roll is due. The block comparison shows that the step
    // adds one to both slots and to the step counter and leaves the egg personality at 0.
    Random_SetSeed(1);
    RandomMT_Init(99);
    EXPECT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH), 0u);
    EXPECT_EQ(Block(), test::BuildDayCareBlock({ father, 11 }, { mother, 254 }, 0, 8));

    // A seed whose next 16-bit value gives r below 70.
    u32 seed = 0;
    // This pair scores 70, so the egg appears when the draw scaled to 0..100 is below 70. The
    // search advances a copy of the seed, leaving the global generator alone until the real run.
    for (;; seed++) {
        u32 state = seed;
        if ((Random_NextFromState(&state) * 100u) / 65535u < 70) {
            break;
        }
    }
    Random_SetSeed(seed);
    RandomMT_Init(99);
    // With no nature item held, the first RandomMT value becomes the egg's personality. Drawing it
    // here uses it up, so the generator is seeded again before the step that has to draw the same
    // value.
    const u32 first = RandomMT_Next();
    RandomMT_Init(99);
    EXPECT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH), 0u);
    EXPECT_EQ(Block(), test::BuildDayCareBlock({ father, 12 }, { mother, 255 }, first, 9));
    EXPECT_EQ(DayCare_GetStatus(dayCare), static_cast<u32>(DAY_CARE_STATUS_EGG));

    // A pair that cannot breed never rolls.
    Load(test::BuildDayCareBlock({ father, 0 }, { Parent(kApart, kFemaleLow), 254 }));
    // Reusing the seed that produced an egg above shows that compatibility 0, and not an unlucky
    // draw, keeps the personality at 0.
    Random_SetSeed(seed);
    DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH);
    EXPECT_EQ(DayCare_GetEggPersonality(dayCare), 0u);
}

TEST_F(DayCareTest, HatchCountersCountDownWithTheBonusAndTheDueEggIsReportedNextCycle)
{
    DayCareParent speeder = Parent(kHatchSpeeder, kMaleLow);
    CreatureRecord helper = PartyCreature(speeder);
    const u32 ability = 40;
    // Ability 40 in the party makes eggs count down by 2 per cycle instead of 1. It is written
    // into the record directly because the countdown reads the creature's own value.
    Creature_SetValue(&helper, CREATURE_VALUE_ABILITY, &ability);
    ASSERT_EQ(Party_AddCreature(party, &helper), 1u);
    DayCareParent egg = Parent(kPlain, kMaleLow);
    egg.egg = true;
    egg.hatchCounter = 1;
    AddToParty(egg);
    egg.hatchCounter = 5;
    AddToParty(egg);
    Load(test::BuildDayCareBlock({}, {}, 0, 254));

    // The counter starts at 254, so this step completes the cycle and sets it back to 0. An egg
    // keeps its hatch counter in the friendship value: 1 stops at 0 instead of wrapping, and 5
    // becomes 3.
    EXPECT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH), 0u);
    EXPECT_EQ(DayCare_GetStepCounter(dayCare), 0u);
    EXPECT_EQ(Get(Party_GetCreature(party, 1), CREATURE_VALUE_FRIENDSHIP), 0u) << "1 - 2 gives 0";
    EXPECT_EQ(Get(Party_GetCreature(party, 2), CREATURE_VALUE_FRIENDSHIP), 3u);
    EXPECT_EQ(Party_FindHatchableEgg(party), Party_GetCreature(party, 1));

    // The egg in party slot 1 already stands at 0, but it is looked at again only when a cycle
    // ends, so the steps in between must return 0.
    for (u32 step = 1; step < DAY_CARE_CYCLE_LENGTH; step++) {
        ASSERT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH), 0u) << step;
    }
    EXPECT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH), 1u) << "due on the next cycle";
    // The walk through the party stops at the due egg, so the egg behind it misses this cycle's
    // countdown and stays at 3.
    EXPECT_EQ(Get(Party_GetCreature(party, 2), CREATURE_VALUE_FRIENDSHIP), 3u) << "reported at once, before it";
}

TEST_F(DayCareTest, AShorterCycleAfterADateChangeStillCountsDown)
{
    DayCareParent egg = Parent(kPlain, kMaleLow);
    egg.egg = true;
    egg.hatchCounter = 4;
    AddToParty(egg);
    Load(test::BuildDayCareBlock({}, {}, 0, 240));
    // The counter is already past the shorter length. A comparison for equality would miss the end
    // of the cycle, so reaching or passing the length has to close it. Without a helper the egg
    // drops by 1, from 4 to 3.
    EXPECT_EQ(DayCare_StepWithCycle(dayCare, party, DAY_CARE_SHORT_CYCLE_LENGTH), 0u);
    EXPECT_EQ(DayCare_GetStepCounter(dayCare), 0u);
    EXPECT_EQ(Get(Party_GetCreature(party, 0), CREATURE_VALUE_FRIENDSHIP), 3u);

    struct Date {
        u32 month;
        u32 day;
        bool penalty;
        u32 length;
    };
    // The three listed dates shorten the cycle to 230, but not when the penalty flag is set. An
    // ordinary day and the impossible date 0/0 both give 255.
    for (const Date &d : { Date { 1, 12, false, 230 }, Date { 12, 14, false, 230 }, Date { 9, 28, false, 230 },
             Date { 1, 12, true, 255 }, Date { 1, 13, false, 255 }, Date { 0, 0, false, 255 } }) {
        EXPECT_EQ(DayCare_GetCycleLengthForDate(d.month, d.day, d.penalty), d.length) << d.month << "/" << d.day;
    }
}

TEST_F(DayCareTest, TheNatureParentBoundsTheDrawsAt2401)
{
    DayCareParent mother = Parent(kPlain, kFemaleLow);
    mother.personality = 0x00000F00 | kFemaleLow; // nature 0x0F00 % 25
    mother.heldItem = 229;
    Load(test::BuildDayCareBlock({ Parent(kPlain, kMaleLow, 0x2222) }, { mother }));
    // 0x0F00 is 3840, and 3840 % 25 = 15, so the egg must end up with a personality whose
    // remainder is 15.
    const u32 nature = mother.personality % 25;
    // A seed whose first 16-bit value is below 0x7FFF (the item passes the nature).
    u32 seed = 0;
    for (;; seed++) {
        u32 state = seed;
        if (Random_NextFromState(&state) < 0x7FFF) {
            break;
        }
    }
    for (u32 mtSeed : { 1u, 2u, 3u }) {
        Random_SetSeed(seed);
        RandomMT_Init(mtSeed);
        u32 expected = 0;
        u32 draws = 0;
        // Repeats the rule for the draws: go on until the remainder matches and the value is not
        // 0, or the limit is reached. Zero has to be refused because a personality of 0 in the
        // block means that no egg is waiting.
        do {
            expected = RandomMT_Next();
            draws++;
        } while ((expected % 25 != nature || expected == 0) && draws < DAY_CARE_MAX_NATURE_DRAWS);
        // Random decides whether the item works and RandomMT supplies the personalities. Both go
        // back to the start so the code sees the values the loop above has just used.
        Random_SetSeed(seed);
        RandomMT_Init(mtSeed);
        DayCare_RollEggPersonality(dayCare);
        EXPECT_EQ(DayCare_GetEggPersonality(dayCare), expected) << mtSeed;
        EXPECT_EQ(DayCare_GetEggPersonality(dayCare) % 25, nature);
        EXPECT_LE(draws, DAY_CARE_MAX_NATURE_DRAWS);
    }
    // Without the item the personality is the next value.
    mother.heldItem = 0;
    Load(test::BuildDayCareBlock({ Parent(kPlain, kMaleLow, 0x2222) }, { mother }));
    RandomMT_Init(5);
    const u32 next = RandomMT_Next();
    RandomMT_Init(5);
    DayCare_RollEggPersonality(dayCare);
    EXPECT_EQ(DayCare_GetEggPersonality(dayCare), next);
}

TEST_F(DayCareTest, EggSpeciesAndParentOrder)
{
    struct Case {
        const char *what;
        DayCareParent first;
        DayCareParent second;
        u32 personality;
        u32 species;
        u8 mother;
    };
    // Species 360 normally gives an egg of 202 and gives 360 when a parent holds item 255. Here
    // the father holds it, which shows that the item need not be with the mother.
    DayCareParent babyHolder = Parent(360, kMaleLow);
    babyHolder.heldItem = 255;
    // The species comes from the mother, or from the partner of a 132; a 132 paired with a male
    // takes the mother's place in the parent order. For 29 and 314, bit 15 of the personality
    // picks the other species: 0x8000 turns 29 into 32, while 0x7FFF keeps 29.
    const Case cases[] = {
        { "female first", Parent(kPlain, kFemaleLow), Parent(kOther, kMaleLow), 1, kPlain, 0 },
        { "female second", Parent(kOther, kMaleLow), Parent(kPlain, kFemaleLow), 1, kPlain, 1 },
        { "132 and a male", Parent(SPECIES_ANY_PARTNER, 1), Parent(kOther, kMaleLow), 1, kOther, 0 },
        { "132 and a female", Parent(kPlain, kFemaleLow), Parent(SPECIES_ANY_PARTNER, 1), 1, kPlain, 0 },
        { "29 with bit 15", Parent(29, kFemaleLow), Parent(kPlain, kMaleLow), 0x8000, 32, 0 },
        { "29 without", Parent(29, kFemaleLow), Parent(kPlain, kMaleLow), 0x7FFF, 29, 0 },
        { "314 with bit 15", Parent(314, kFemaleLow), Parent(kPlain, kMaleLow), 0x8001, 313, 0 },
        { "490", Parent(490, kFemaleLow), Parent(kPlain, kMaleLow), 1, 489, 0 },
        { "baby without item", Parent(360, kFemaleLow), Parent(kPlain, kMaleLow), 1, 202, 0 },
        { "baby with item", Parent(360, kFemaleLow), babyHolder, 1, 360, 0 },
        { "species beyond the data", Parent(60'000, kFemaleLow), Parent(kPlain, kMaleLow), 1, 0, 0 },
    };
    for (const Case &c : cases) {
        Load(test::BuildDayCareBlock({ c.first }, { c.second }, c.personality));
        // 9 is no slot index, so an entry the function leaves unwritten shows up as a failure.
        u8 parents[2] = { 9, 9 };
        EXPECT_EQ(DayCare_GetEggSpeciesAndParents(dayCare, parents), c.species) << c.what;
        EXPECT_EQ(parents[0], c.mother) << c.what;
        EXPECT_EQ(parents[1], c.mother ^ 1) << c.what;
    }
}

TEST_F(DayCareTest, TheGivenEggInheritsValuesAndMoves)
{
    DayCareParent father = Parent(kOther, kMaleLow, 0x2222);
    father.ivs = { 31, 31, 31, 31, 31, 31 };
    // Move 243 is in species 7's egg group, so the father alone can pass it on. 34 is known to
    // both parents and in the species' learnset, so it passes too. 50 and the mother's 35 fail, as
    // one parent alone knows them.
    father.moves = { 243, 34, 50, 0 };
    DayCareParent mother = Parent(kPlain, kFemaleLow);
    mother.moves = { 34, 35, 0, 0 };
    mother.form = 0;
    const u32 personality = 0x0BADF00D;
    // The step counter starts at 33 so that its reset to 0 after the egg is given can be seen.
    Load(test::BuildDayCareBlock({ father }, { mother }, personality, 33));
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);

    // The stats and slots the egg draws after the two draws of its own values.
    const u32 seed = 0x1234;
    u32 state = seed;
    Random_NextFromState(&state);
    Random_NextFromState(&state);
    // Picks come from a shrinking list, modulo 6, then 5, then 4, so no stat is chosen twice. The
    // three stat draws come before the three parent draws, and the replay must keep that order to
    // stay in step.
    std::vector<u32> stats = { 0, 1, 2, 3, 4, 5 };
    u32 chosen[3];
    for (u32 &stat : chosen) {
        const u32 pick = Random_NextFromState(&state) % stats.size();
        stat = stats[pick];
        stats.erase(stats.begin() + pick);
    }
    u32 from[3];
    for (u32 &slot : from) {
        slot = Random_NextFromState(&state) & 1;
    }
    Random_SetSeed(seed);
    DayCare_GiveEgg(dayCare, party, trainer);

    ASSERT_EQ(Party_GetCount(party), 1u);
    const CreatureRecord *egg = Party_GetCreature(party, 0);
    EXPECT_EQ(Get(egg, CREATURE_VALUE_SPECIES), kPlain);
    EXPECT_EQ(Get(egg, CREATURE_VALUE_IS_EGG), 1u);
    EXPECT_EQ(Get(egg, CREATURE_VALUE_PERSONALITY), personality) << "same languages keep it";
    EXPECT_EQ(Get(egg, CREATURE_VALUE_FRIENDSHIP), 20u) << "the species' egg cycles";
    EXPECT_EQ(Get(egg, CREATURE_VALUE_BALL), static_cast<u32>(EGG_BALL));
    // Just the three inherited stats are compared with a parent. The others come from the egg's
    // own draws, and the father's 31 against the mother's 0 tells which slot a value came from.
    for (u32 i = 0; i < 3; i++) {
        const u32 parentValue = from[i] == 0 ? 31u : 0u; // slot 0 holds the father
        EXPECT_EQ(Get(egg, CREATURE_VALUE_IV_HP + chosen[i]), parentValue) << "stat " << chosen[i];
    }
    // Level-1 move 33, then the father's egg move 243, then 34 that both know and the species learns.
    const u32 expected[4] = { 33, 243, 34, 0 };
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(Get(egg, CREATURE_VALUE_MOVE_1 + slot), expected[slot]) << slot;
    }
    EXPECT_EQ(DayCare_GetEggPersonality(dayCare), 0u);
    EXPECT_EQ(DayCare_GetStepCounter(dayCare), 0u);

    // Hatching keeps its personality, moves and values and makes it a creature.
    CreatureRecord hatched = *egg;
    // A copy is hatched, so the egg in the party stays as it was for the comparison of the six
    // values below.
    Egg_Hatch(&hatched, HEAP_ID_FIELD_MAP);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_IS_EGG), 0u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_EGG_FLAG), 0u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_PERSONALITY), personality);
    // The remaining egg cycles give way to a real friendship value, 120, once the creature is out
    // of the egg.
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_FRIENDSHIP), 120u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_LEVEL), 1u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_NICKNAMED), 0u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_MET_LEVEL), 0u);
    EXPECT_EQ(Get(&hatched, CREATURE_VALUE_BALL), static_cast<u32>(EGG_BALL));
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(Get(&hatched, CREATURE_VALUE_MOVE_1 + slot), expected[slot]) << slot;
    }
    for (u32 stat = 0; stat < 6; stat++) {
        EXPECT_EQ(Get(&hatched, CREATURE_VALUE_IV_HP + stat), Get(egg, CREATURE_VALUE_IV_HP + stat)) << stat;
    }
    EXPECT_EQ(Creature_CheckEntry(&hatched), 1u);
}

TEST_F(DayCareTest, DifferentLanguagesTryFourAlternatesForAShinyEgg)
{
    DayCareParent father = Parent(kOther, kMaleLow, 0x2222);
    father.language = 5;
    const DayCareParent mother = Parent(kPlain, kFemaleLow);
    const u32 personality = 0x0BADF00D;
    Load(test::BuildDayCareBlock({ father }, { mother }, personality));
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    // Shininess is judged with the id of the player who receives the egg, not with the owner id of
    // either parent.
    const u32 id = TrainerInfo_GetId(trainer);
    u32 expected = personality;
    // A personality that is already shiny is kept. Otherwise up to four alternates are derived,
    // each from the one before; the first shiny one wins, and after four misses the fourth stays
    // in place of the original.
    if (!Personality_IsShiny(id, expected)) {
        for (u32 n = 0; n < 4; n++) {
            expected = Random_NextAltSeed(expected);
            if (Personality_IsShiny(id, expected)) {
                break;
            }
        }
    }
    DayCare_GiveEgg(dayCare, party, trainer);
    ASSERT_EQ(Party_GetCount(party), 1u);
    EXPECT_EQ(Get(Party_GetCreature(party, 0), CREATURE_VALUE_PERSONALITY), expected);
}

TEST_F(DayCareTest, DepositCopiesTheCreatureByteForByteAndAFullDayCareRefuses)
{
    const DayCareParent first = Parent(kPlain, kMaleLow);
    DayCareParent second = Parent(441, kFemaleLow);
    second.experience = 1000;
    DayCareParent third = Parent(441, kMaleLow);
    AddToParty(first);
    AddToParty(second);
    AddToParty(third);
    VoiceRecording *cry = SaveData_GetVoiceRecording(save);
    cry->recorded = 1;
    GameRecords *records = SaveData_GetGameRecords(save);
    const u32 before = GameRecords_Get(records, GAME_RECORD_DEPOSITS);

    // Party index 1 goes in first and so takes slot 0; the later deposit takes slot 1. That is why
    // the expected image below lists second before first.
    ASSERT_EQ(DayCare_Deposit(save, 1), 1u);
    EXPECT_EQ(cry->recorded, 1u) << "another 441 is left";
    ASSERT_EQ(DayCare_Deposit(save, 0), 1u);
    EXPECT_EQ(Block(), test::BuildDayCareBlock({ second }, { first }));
    EXPECT_EQ(Party_GetCount(party), 1u);
    EXPECT_EQ(GameRecords_Get(records, GAME_RECORD_DEPOSITS), before + 2);

    // A refused deposit has to change nothing: the party, the block, the recorded cry and the
    // deposit count are each compared again.
    ASSERT_EQ(DayCare_Deposit(save, 0), 0u) << "both slots are full";
    EXPECT_EQ(Party_GetCount(party), 1u) << "the creature stays in the party";
    EXPECT_EQ(Block(), test::BuildDayCareBlock({ second }, { first }));
    EXPECT_EQ(cry->recorded, 1u);
    EXPECT_EQ(GameRecords_Get(records, GAME_RECORD_DEPOSITS), before + 2);

    // Frees slot 1 and puts the species 7 creature at the end of the party, so the remaining 441
    // is still at index 0. The 441 in the day care does not count as left in the party, so
    // depositing this one clears the cry.
    DayCare_Withdraw(save, 1, nullptr);
    ASSERT_EQ(DayCare_Deposit(save, 0), 1u) << "the last 441 leaves";
    EXPECT_EQ(cry->recorded, 0u) << "the recorded cry is cleared";
}

TEST_F(DayCareTest, WithdrawRaisesTheLevelAndMovesTheSecondSlotUp)
{
    DayCareParent kept = Parent(kPlain, kMaleLow);
    kept.experience = 729; // level 9
    kept.moves = { 1, 2, 3, 4 };
    const DayCareParent other = Parent(kOther, kFemaleLow);
    // 999 steps on top of 729 give 1728, the cube of 12, so the creature returns at exactly level
    // 12.
    Load(test::BuildDayCareBlock({ kept, 1000 - 729 + 728 }, { other, 5 }));
    AddToParty(Parent(kOther, kMaleLow));

    EXPECT_EQ(DayCare_Withdraw(save, 0, nullptr), kPlain);
    ASSERT_EQ(Party_GetCount(party), 2u);
    const CreatureRecord *back = Party_GetCreature(party, 1);
    EXPECT_EQ(Get(back, CREATURE_VALUE_LEVEL), 12u);
    EXPECT_EQ(Get(back, CREATURE_VALUE_EXPERIENCE), 1728u);
    // Levels 10 and 12 pushed 34 and 35 in, each dropping the first move.
    const u32 moves[4] = { 3, 4, 34, 35 };
    // Level 10 turns 1, 2, 3, 4 into 2, 3, 4, 34, and level 12 turns that into 3, 4, 34, 35.
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(Get(back, CREATURE_VALUE_MOVE_1 + slot), moves[slot]) << slot;
    }
    DayCareSlotImage moved { other, 5 };
    // A slot vacated by a withdrawal has its own extra bytes, so it is described in full here
    // instead of with the plain empty slot used elsewhere.
    DayCareSlotImage emptied { std::nullopt, 0, DayCareSlotImage::EmptyDayCareExtra() };
    EXPECT_EQ(Block(), test::BuildDayCareBlock(moved, emptied));
    EXPECT_EQ(DayCare_Withdraw(save, 1, nullptr), 0u) << "an empty slot";

    // A full party takes nothing back.
    for (u32 n = 0; n < 4; n++) {
        AddToParty(Parent(kOther, kMaleLow));
    }
    // Four more creatures join the two and fill the party. The withdrawal must fail before it
    // touches the slot, or the creature would be lost.
    EXPECT_EQ(DayCare_Withdraw(save, 0, nullptr), 0u);
    EXPECT_EQ(Block(), test::BuildDayCareBlock(moved, emptied));
}

TEST_F(DayCareTest, HostileSlotsGiveDefinedAnswers)
{
    DayCareParent wild = Parent(65'535, kFemaleLow);
    wild.moves = { 9999, 65'535, 500, 1 };
    wild.experience = 0xFFFFFFFF;
    DayCareParent father = Parent(kPlain, kMaleLow);
    father.moves = { 9999, 65'535, 0, 0 };
    // Both step counts are at the largest 32-bit value, so adding experience or one more step
    // would overflow without a bound.
    Load(test::BuildDayCareBlock({ wild, 0xFFFFFFFF }, { father, 0xFFFFFFFF }, 0x1234, 250));
    EXPECT_EQ(DayCare_GetCompatibility(dayCare), 0u);
    EXPECT_LE(DayCareSlot_GetLevelNow(&dayCare->slots[0]), 100u);
    EXPECT_LE(DayCareSlot_GetPrice(&dayCare->slots[1]), 25'600u);
    DayCare_GiveEgg(dayCare, party, SaveData_GetTrainerInfo(save));
    EXPECT_EQ(Party_GetCount(party), 0u) << "no egg of a species beyond the data";
    // 300 steps cover a full 256-step roll interval as well as the end of a cycle. Nothing is
    // compared; the loop has to get through the out-of-range data.
    for (u32 step = 0; step < 300; step++) {
        DayCare_StepWithCycle(dayCare, party, DAY_CARE_CYCLE_LENGTH);
    }
    // A father with out-of-range moves gives an egg without them.
    Load(test::BuildDayCareBlock({ father }, { Parent(kPlain, kFemaleLow, 0x2222) }, 0x1234));
    DayCare_GiveEgg(dayCare, party, SaveData_GetTrainerInfo(save));
    ASSERT_EQ(Party_GetCount(party), 1u);
    // Slot 0 takes the level-1 move 33, so a wrongly inherited 9999 or 65'535 would land first in
    // this slot.
    EXPECT_EQ(Get(Party_GetCreature(party, 0), CREATURE_VALUE_MOVE_1 + 1), 0u);
}

TEST_F(DayCareTest, EggMoveGroupsAndTheirSearch)
{
    u16 moves[EGG_MOVE_GROUP_LIMIT];
    ASSERT_EQ(EggMoves_Get(1, moves), 12u);
    EXPECT_EQ(moves[0], 113u);
    EXPECT_EQ(moves[11], 437u);
    EXPECT_EQ(EggMoves_Get(7, moves), 12u);
    EXPECT_EQ(moves[11], 453u);
    // A species without a group returns a count of 0, so callers have to go by the count and not
    // by what is in the buffer.
    EXPECT_EQ(EggMoves_Get(2, moves), 0u) << "no group";

    // A run with the known groups is found once at an even offset.
    std::vector<u8> bytes(EGG_MOVE_TABLE_SIZE * 2 + 64, 0);
    // A value of 20000 plus a species id opens that species' group, and the moves follow until the
    // next such value. 20001, 20004 and 20007 therefore open groups of 12 moves for species 1, 4
    // and 7.
    const u16 head[] = { 20001, 113, 130, 219, 204, 80, 345, 320, 174, 275, 267, 133, 437, 20004, 187, 246, 157, 44,
        200, 251, 14, 349, 242, 407, 232, 394, 20007, 243, 114, 54, 193, 175, 287, 300, 281, 330, 252, 392, 453 };
    // Values are stored low byte first from offset 10, the offset the search has to return. The 64
    // spare bytes leave room for a whole table behind it.
    for (u32 i = 0; i < std::size(head); i++) {
        bytes[10 + 2 * i] = static_cast<u8>(head[i]);
        bytes[11 + 2 * i] = static_cast<u8>(head[i] >> 8);
    }
    u32 matches = 0;
    EXPECT_EQ(EggMoves_FindTable(bytes.data(), static_cast<u32>(bytes.size()), &matches), 10);
    EXPECT_EQ(matches, 1u);
    // The 39 known values end at byte 88 and fit in 100 bytes, yet the search refuses because the
    // full table would not. The match count is set back to 0 as well.
    EXPECT_EQ(EggMoves_FindTable(bytes.data(), 100, &matches), -1) << "too short for the table";
    EXPECT_EQ(matches, 0u);

    // An injected table with a group of 16 and a 17th value cut.
    std::vector<u16> table = { 20003 };
    // 17 moves are one more than the reader returns: it gives 16 and stops at value 16. The 20005
    // added afterwards marks where the group ends.
    for (u16 m = 1; m <= 17; m++) {
        table.push_back(m);
    }
    table.push_back(20005);
    EggMoves_SetTable(table.data(), static_cast<u32>(table.size()));
    EXPECT_EQ(EggMoves_Get(3, moves), 16u);
    EXPECT_EQ(moves[15], 16u);
    EggMoves_SetTable(nullptr, 0);

    // The whole table from the program files, with a group past the known ones.
    std::vector<u8> program(EGG_MOVE_TABLE_SIZE * 2, 0);
    std::vector<u16> values(std::begin(head), std::end(head));
    values.insert(values.end(), { 20008, 60, 61, 20009 });
    // Fills the rest of the table with an opening value for species 9, so the group of species 8
    // ends after its two moves, 60 and 61.
    values.resize(EGG_MOVE_TABLE_SIZE, 20009);
    for (u32 i = 0; i < values.size(); i++) {
        program[2 * i] = static_cast<u8>(values[i]);
        program[2 * i + 1] = static_cast<u8>(values[i] >> 8);
    }
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(8'000, { { 1'000, program } }));
    // The table is looked up again only on this call, so it has to follow each change of the
    // program file. Species 8 is not among the known groups, so finding its two moves proves that
    // the table came from the file.
    EggMoves_LocateTable();
    EXPECT_EQ(EggMoves_GetSource(), EGG_MOVE_SOURCE_PROGRAM);
    ASSERT_EQ(EggMoves_Get(8, moves), 2u);
    EXPECT_EQ(moves[1], 61u);
    test::WriteDataFile("arm9.bin", test::BuildProgramImage(8'000, {}));
    EggMoves_LocateTable();
    // With no table in the program file the known groups take over: species 8 loses its moves,
    // while species 4 still has its 12.
    EXPECT_EQ(EggMoves_GetSource(), EGG_MOVE_SOURCE_KNOWN_GROUPS);
    EXPECT_EQ(EggMoves_Get(8, moves), 0u);
    EXPECT_EQ(EggMoves_Get(4, moves), 12u);
}

} // namespace
