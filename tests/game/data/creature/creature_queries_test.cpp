/*
 * Checks the read-only questions asked of a creature record, and the form change that follows a
 * held item, against small archives written for each test. The fixture builds species, growth,
 * learnset, move, item and name data first, because creating a creature reads from them. Each test
 * then makes a fresh creature, overwrites the fields that matter and compares the answer. Null
 * records are passed as well, and must give zero or leave things as they were.
 */
#include "game/data/creature/creature_queries.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

using test::Bytes;

// Species records and learnsets are both written with this count, so any species index below 495
// has one of each.
constexpr u32 kRecords = 495;
// Stands for any species other than SPECIES_PLATE_FORMS.
constexpr u32 kPlain = 25;

enum TestItem : u32 {
    ITEM_PLATE_WATER = 300,  // hold effect 127: type 11
    ITEM_PLATE_LAST = 301,   // hold effect 141: type 8
    ITEM_OTHER = 302,        // hold effect 53: no type
};

u32 Get(const CreatureRecord &c, u32 field)
{
    return Creature_GetValue(&c, field, nullptr);
}

// Takes the value itself, so tests can pass literals, while Creature_SetValue wants an address to
// read from.
void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

struct CreatureQueriesTest : testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        test::ResetGameHeaps();
        test::SpeciesFields fields;
        // All species share this record, so expected stats do not depend on which species a case
        // uses.
        fields.baseStats = { 120, 120, 120, 120, 120, 120 };
        fields.growthRate = 1;
        fields.genderRatio = 255;
        fields.abilities = { 121, 0 };
        test::WriteGameArchive(2, std::vector<Bytes>(kRecords, test::SpeciesRecord(fields)));
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        // The growth rate of 1 set above selects the second curve, where level n needs n cubed
        // experience.
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteGameArchive(33, std::vector<Bytes>(kRecords, test::LearnsetMember({})));
        test::WriteGameArchive(9, std::vector<Bytes>(20, test::MoveRecord({ .pp = 10 })));
        // Only indices up to 467 exist, which is what puts item 9000 past the table.
        std::vector<Bytes> items(468, test::ItemRecord({}));
        items[ITEM_PLATE_WATER] = test::ItemRecord({ { 1, 127 } });
        items[ITEM_PLATE_LAST] = test::ItemRecord({ { 1, 141 } });
        items[ITEM_OTHER] = test::ItemRecord({ { 1, 53 } });
        test::WriteGameArchive(15, items);
        std::vector<test::Codes> names(495, test::GameText("Name"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });
    }

    // The personality and owner id are fixed, so creatures made with the same species and level do
    // not vary between runs. All six individual values are 31, which the max HP sum further down
    // relies on.
    static CreatureRecord Make(u32 species, u32 level = 50)
    {
        CreatureRecord creature;
        Creature_Init(&creature, species, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        return creature;
    }
};

TEST_F(CreatureQueriesTest, PlateFormsFollowTheHeldItem)
{
    struct Case {
        const char *name;
        u32 species;
        u32 ability;
        u32 item;
        u32 form;
    };
    const Case cases[] = {
        { "a plate gives its type", SPECIES_PLATE_FORMS, ABILITY_PLATE_FORMS, ITEM_PLATE_WATER, 11 },
        { "the last plate", SPECIES_PLATE_FORMS, ABILITY_PLATE_FORMS, ITEM_PLATE_LAST, 8 },
        { "another item gives form 0", SPECIES_PLATE_FORMS, ABILITY_PLATE_FORMS, ITEM_OTHER, 0 },
        { "no item gives form 0", SPECIES_PLATE_FORMS, ABILITY_PLATE_FORMS, 0, 0 },
        { "an item past the table gives form 0", SPECIES_PLATE_FORMS, ABILITY_PLATE_FORMS, 9000, 0 },
        { "another ability keeps the form", SPECIES_PLATE_FORMS, 12, ITEM_PLATE_WATER, 5 },
        { "another species keeps the form", kPlain, ABILITY_PLATE_FORMS, ITEM_PLATE_WATER, 5 },
    };
    // Each case runs twice, on the box part alone and on a whole party record, since the two
    // functions must agree on the form.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreatureRecord boxed = Make(c.species);
        Put(boxed, CREATURE_VALUE_ABILITY, c.ability);
        // Form 5 is not the answer of any plate or of a missing one (11, 8 or 0), so a kept form
        // can be told from a rewritten one.
        Put(boxed, CREATURE_VALUE_FORM, 5);
        Put(boxed, CREATURE_VALUE_HELD_ITEM, c.item);
        BoxCreature_UpdatePlateForm(&boxed.box);
        EXPECT_EQ(Get(boxed, CREATURE_VALUE_FORM), c.form);
        EXPECT_EQ(BoxCreature_CheckEntry(&boxed.box), 1u);

        CreatureRecord party = Make(c.species);
        Put(party, CREATURE_VALUE_ABILITY, c.ability);
        Put(party, CREATURE_VALUE_FORM, 5);
        Put(party, CREATURE_VALUE_HELD_ITEM, c.item);
        // A wrong max HP is planted so that only a recalculation can bring back the true one.
        Put(party, CREATURE_VALUE_MAX_HP, 1);
        Creature_UpdateHeldItemForm(&party);
        EXPECT_EQ(Get(party, CREATURE_VALUE_FORM), c.form);
        if (c.species == SPECIES_PLATE_FORMS) {
            // (240 + 31) * 50 / 100 is 135 after rounding down, and 50 + 10 more gives 195. The
            // case with another ability is included: its form stays 5, yet its stats are still
            // worked out again.
            EXPECT_EQ(Get(party, CREATURE_VALUE_MAX_HP), (2u * 120 + 31) * 50 / 100 + 50 + 10) << "stats again";
        }
    }
    BoxCreature_UpdatePlateForm(nullptr);
    Creature_UpdateHeldItemForm(nullptr);
    EXPECT_EQ(Item_GetPlateForm(ITEM_PLATE_WATER), 11u);
    EXPECT_EQ(Item_GetPlateForm(0), 0u);
    // Covers each value a byte can hold, so no hold effect can yield a type too large to store as
    // a form.
    for (u32 effect = 0; effect < 256; effect++) {
        EXPECT_LE(Item_GetTypeForHoldEffect(effect), BoxCreature_GetValueMax(CREATURE_VALUE_FORM)) << "fits the form field";
    }
}

TEST_F(CreatureQueriesTest, CapsuleAndRibbonCount)
{
    CreatureRecord creature = Make(kPlain);
    EXPECT_EQ(Creature_GetCapsule(&creature), 0u);
    Put(creature, CREATURE_VALUE_CAPSULE_ID, 9);
    EXPECT_EQ(Creature_GetCapsule(&creature), 9u);
    EXPECT_EQ(Creature_GetCapsule(nullptr), 0u);

    EXPECT_EQ(Creature_CountRibbons(&creature), 0u);
    // The first and last field of each run, and field 53, which is none.
    for (u32 field : { 25u, 52u, 53u, 78u, 109u, 123u, 142u }) {
        Put(creature, field, 1);
    }
    EXPECT_EQ(Creature_CountRibbons(&creature), 6u);
    // Picks out the one-bit fields by their maximum of 1 and leaves aside the three flags that are
    // not ribbons.
    for (u32 field = 0; field < 180; field++) {
        if (BoxCreature_GetValueMax(field) == 1 && field != CREATURE_VALUE_EGG_FLAG
            && field != CREATURE_VALUE_NICKNAMED && field != CREATURE_VALUE_EVENT) {
            Put(creature, field, 1);
        }
    }
    EXPECT_EQ(Creature_CountRibbons(&creature), 80u) << "every ribbon, and 40 is reachable";
    EXPECT_EQ(Creature_CountRibbons(nullptr), 0u);
    EXPECT_EQ(Creature_CheckEntry(&creature), 1u);
}

TEST_F(CreatureQueriesTest, TvSummaryReadsSpeciesGenderLanguageAndOrigin)
{
    CreatureRecord creature = Make(kPlain);
    Put(creature, CREATURE_VALUE_LANGUAGE, 5);
    Put(creature, CREATURE_VALUE_ORIGIN_GAME, 10);
    // Every member starts at a value the creature does not have, so one left unwritten shows up
    // below.
    CreatureTvSummary summary { 0xFFFF, 0xFF, 0xFF, 0xFF };
    Creature_GetTvSummary(&creature, &summary);
    EXPECT_EQ(summary.species, kPlain);
    EXPECT_EQ(summary.gender, CREATURE_GENDER_NONE);
    EXPECT_EQ(summary.language, 5);
    EXPECT_EQ(summary.originGame, 10);
    // With either pointer null the call must return without touching the summary.
    Creature_GetTvSummary(nullptr, &summary);
    Creature_GetTvSummary(&creature, nullptr);
    EXPECT_EQ(summary.species, kPlain);
}

TEST_F(CreatureQueriesTest, MemoKindsFromTheCreaturesHistory)
{
    struct Case {
        const char *name;
        u32 egg, fateful, eggLocation, metLocation;
        u32 own, other;
    };
    // An egg location of 0 means the creature did not hatch. Met location 55 outranks the fateful
    // flag: with or without it the kind is 15. Location 2002 gives 3 or 4 for a plain hatching,
    // but 13 or 14 when fateful.
    const Case cases[] = {
        { "egg", 1, 0, 0, 0, 16, 17 },
        { "fateful egg", 1, 1, 0, 0, 18, 19 },
        { "fateful egg from far away", 1, 1, 3001, 0, 20, 19 },
        { "hatched fateful from a trade", 0, 1, 2002, 7, 13, 14 },
        { "hatched fateful from far away", 0, 1, 3001, 7, 11, 12 },
        { "hatched fateful", 0, 1, 12, 7, 9, 10 },
        { "hatched at a special place", 0, 0, 2010, 7, 5, 6 },
        { "hatched at 2011", 0, 0, 2011, 7, 5, 6 },
        { "hatched", 0, 0, 2002, 7, 3, 4 },
        { "met at 55", 0, 0, 0, 55, 15, 15 },
        { "met at 55 fateful", 0, 1, 0, 55, 15, 15 },
        { "fateful", 0, 1, 0, 7, 7, 8 },
        { "met at 2001", 0, 0, 0, 2001, 2, 2 },
        { "met", 0, 0, 0, 7, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreatureRecord creature = Make(kPlain);
        Put(creature, CREATURE_VALUE_EGG_FLAG, c.egg);
        Put(creature, CREATURE_VALUE_EVENT, c.fateful);
        Put(creature, CREATURE_VALUE_EGG_LOCATION, c.eggLocation);
        Put(creature, CREATURE_VALUE_MET_LOCATION, c.metLocation);
        // The second argument says whether the viewer is the owner: 1 asks for the own kind, 0 for
        // the other.
        EXPECT_EQ(Creature_GetMemoKind(&creature, 1), c.own);
        EXPECT_EQ(Creature_GetMemoKind(&creature, 0), c.other);
    }
    EXPECT_EQ(Creature_GetMemoKind(nullptr, 1), 0u);
}

} // namespace
