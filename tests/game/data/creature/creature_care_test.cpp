/*
 * Tests how creatures are made, changed and looked after: forms, friendship, items, wild held
 * items, met data, infection, level-ups and moves. SetUp writes small game archives before each
 * test, so the expected numbers follow from the records built there and not from real game data.
 * Most tests take a creature from Make, change fields with Put, call the function under test and
 * read the result with Get, often from a table of cases. Where chance plays a part, the random
 * seed is set first, and where the time matters, the host clock is set before Clock_Init.
 */
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_items.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"

#include "game/data/creature/nature.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kSpecies = 7;     // abilities 65 and 66, ratio 127
constexpr u32 kEvolved = 8;
constexpr u32 kGenderless = 9;  // abilities 70 and 0
constexpr u32 kFemaleOnly = 10;
constexpr u32 kLearner = 11;    // learns by level, machine 5 only
// Archives indexed by species get this many members, so that the highest species used here, 492,
// has a record.
constexpr u32 kRecords = 495;

// The ids index the item archive written in SetUp, where each effect comes from the params table.
// ITEM_NOTHING and the two ITEM_HELD ids have no row there and keep an empty record.
enum TestItem : u32 {
    ITEM_CURE_POISON = 1,
    ITEM_CURE_MOST = 2,
    ITEM_HEAL_20 = 3,
    ITEM_REVIVE_HALF = 4,
    ITEM_PP_ONE = 5,
    ITEM_PP_ALL = 6,
    ITEM_LEVEL = 7,
    ITEM_PP_UP = 8,
    ITEM_PP_MAX = 9,
    ITEM_ATTACK_UP = 10,
    ITEM_ATTACK_DOWN = 11,
    ITEM_EVOLVE = 12,
    ITEM_FRIEND_CHARM = 13, // hold effect 53
    ITEM_HEAL_QUARTER = 14,
    ITEM_HEAL_ALL = 15,
    ITEM_NOTHING = 16,
    ITEM_HELD_1 = 20,
    ITEM_HELD_2 = 21,
};

// For fields whose value fits the return value. Byte arrays such as the capsule need a buffer and
// go through Creature_GetValue directly.
u32 Get(const CreatureRecord &c, u32 field)
{
    return Creature_GetValue(&c, field, nullptr);
}

// The setter takes a pointer, so the value is passed by the address of this parameter. Fields
// larger than a u32 must not be set this way, as the setter would read past it.
void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

// GoogleTest makes a new fixture object for each test, so the archives and the clock setting are
// built again every time and a test can't rely on what another one left.
struct CreatureCareTest : testing::Test {
    test::TempDir dir;
    test::HostClock clock { "UTC0" };

    void SetUp() override
    {
        test::ResetGameHeaps();
        // The met data test expects this date as year 9, month 3, day 14. Clock_Init comes after
        // the host time is set, and the form change test repeats the two calls in that order for
        // each hour.
        clock.SetUtc(2009, 3, 14, 12, 0, 0);
        Clock_Init();
        test::SpeciesFields plain;
        plain.baseStats = { 80, 82, 83, 80, 100, 100 };
        // Picks member 1 of archive 3, the cube curve written below: level 50 needs 125,000
        // experience and level 100 needs 1,000,000.
        plain.growthRate = 1;
        plain.genderRatio = 127;
        plain.abilities = { 65, 66 };
        plain.heldItems = { ITEM_HELD_1, ITEM_HELD_2 };
        // All species begin as copies of the plain record; the special ones are then overwritten
        // by index. Species that are not overwritten, such as 479, 487 and 492, therefore have
        // abilities 65 and 66.
        std::vector<Bytes> species(kRecords, test::SpeciesRecord(plain));
        test::SpeciesFields genderless = plain;
        genderless.genderRatio = 255;
        genderless.abilities = { 70, 0 };
        // The same item in both places: the wild item test expects it even at draw 0, where a
        // plain species gets nothing.
        genderless.heldItems = { ITEM_HELD_1, ITEM_HELD_1 };
        species[kGenderless] = species[SPECIES_LETTERS] = test::SpeciesRecord(genderless);
        test::SpeciesFields female = plain;
        female.genderRatio = 254;
        species[kFemaleOnly] = test::SpeciesRecord(female);
        test::SpeciesFields learner = plain;
        learner.machines = { 5 };
        species[kLearner] = test::SpeciesRecord(learner);
        test::WriteGameArchive(2, species);

        std::array<u32, 101> cube {};
        // The array has 101 entries so that it can be indexed by level up to and including 100.
        // Entry 0 is 0.
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        std::vector<Bytes> learnsets(kRecords, test::LearnsetMember({}));
        // Move 12 stands twice at level 20 to show that the relearn list names it once. Five moves
        // at level 50 are more than the free slots can take, and the entry at 60 lies above the
        // levels the learning test uses.
        learnsets[kLearner] = test::LearnsetMember({ { 1, 11 }, { 20, 12 }, { 20, 13 }, { 20, 12 }, { 21, 14 },
            { 50, 15 }, { 50, 16 }, { 50, 17 }, { 50, 18 }, { 50, 19 }, { 60, 20 } });
        test::WriteGameArchive(33, learnsets);
        std::vector<Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        // Move 0 marks an empty slot, so unlike the others it has no PP.
        moves[0] = test::MoveRecord({});
        test::WriteGameArchive(9, moves);

        std::vector<Bytes> evolutions(kRecords, test::EvolutionMember({}));
        // This row is what makes ITEM_EVOLVE usable on kSpecies. The other species have no
        // evolution, so the same item is refused for them.
        evolutions[kSpecies] = test::EvolutionMember({ { 7, ITEM_EVOLVE, kEvolved } });
        test::WriteGameArchive(34, evolutions);

        std::vector<Bytes> items(468, test::ItemRecord({}));
        // Maps an item to its parameter numbers and values; parameters not named are left to
        // ItemRecord. Values are signed because ITEM_ATTACK_DOWN takes effort away with -10. In
        // parameter 54 the values 253, 254 and 255 are no amounts: the cases below expect a
        // quarter, a half and all of the maximum HP, while 20 restores 20.
        const std::map<u32, std::map<u32, s32>> params = {
            { ITEM_CURE_POISON, { { 16, 1 } } },
            { ITEM_CURE_MOST, { { 15, 1 }, { 17, 1 }, { 18, 1 }, { 19, 1 } } },
            { ITEM_HEAL_20, { { 38, 1 }, { 54, 20 }, { 45, 1 }, { 46, 1 }, { 47, 1 }, { 56, 5 }, { 57, 3 }, { 58, 2 } } },
            { ITEM_REVIVE_HALF, { { 23, 1 }, { 38, 1 }, { 54, 254 } } },
            { ITEM_PP_ONE, { { 36, 1 }, { 55, 10 } } },
            { ITEM_PP_ALL, { { 37, 1 }, { 55, 255 } } },
            { ITEM_LEVEL, { { 25, 1 } } },
            { ITEM_PP_UP, { { 34, 1 } } },
            { ITEM_PP_MAX, { { 35, 1 } } },
            { ITEM_ATTACK_UP, { { 40, 1 }, { 49, 100 } } },
            { ITEM_ATTACK_DOWN, { { 40, 1 }, { 49, -10 }, { 45, 1 }, { 56, 10 } } },
            { ITEM_EVOLVE, { { 26, 1 } } },
            { ITEM_FRIEND_CHARM, { { 1, 53 } } },
            { ITEM_HEAL_QUARTER, { { 38, 1 }, { 54, 253 } } },
            { ITEM_HEAL_ALL, { { 38, 1 }, { 54, 255 } } },
        };
        for (const auto &[item, values] : params) {
            items[item] = test::ItemRecord(values);
        }
        test::WriteGameArchive(15, items);

        std::vector<test::Codes> names(495, test::GameText("Name"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });
    }

    // Level 50, values 31, the given personality (odd: the second ability).
    static CreatureRecord Make(u32 species, u32 personality = 0x100)
    {
        // The default personality 0x100 is even, which gives the first ability, and 256 mod 25 is
        // nature 6, which leaves the stats unchanged. The fixed owner id differs from the player's
        // in the met data test, so these creatures start as another trainer's.
        CreatureRecord creature;
        Creature_Init(&creature, species, 50, 31, 1, personality, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        return creature;
    }
};

TEST_F(CreatureCareTest, FormsAndTheirAbilities)
{
    // Species 492: forms 0 and 1 by hand, nothing above; ability follows.
    CreatureRecord two = Make(SPECIES_TWO_FORMS, 0x101);
    // A wrong ability is put in first, so that reading 66 afterwards proves the ability was worked
    // out again. 66 is the second one because the personality 0x101 is odd.
    Put(two, CREATURE_VALUE_ABILITY, 200);
    Creature_SetFormAndRecalc(&two, 1);
    EXPECT_EQ(Get(two, CREATURE_VALUE_FORM), 1u);
    EXPECT_EQ(Get(two, CREATURE_VALUE_ABILITY), 66u);
    Creature_SetFormAndRecalc(&two, 2);
    EXPECT_EQ(Get(two, CREATURE_VALUE_FORM), 1u) << "a form above 1 changes nothing";
    BoxCreature_SetForm(&two.box, 0);
    EXPECT_EQ(Get(two, CREATURE_VALUE_FORM), 0u);
    BoxCreature_ResetFormForDayCare(&two.box, 1);
    EXPECT_EQ(Get(two, CREATURE_VALUE_FORM), 1u);
    CreatureRecord other = Make(kSpecies);
    Creature_SetFormAndRecalc(&other, 1);
    EXPECT_EQ(Get(other, CREATURE_VALUE_FORM), 0u) << "other species keep their form";

    // Species 487: form by the held item, or form 1 on demand.
    Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord holder = Make(SPECIES_ITEM_FORM);
    // Only the first of the three holds the item. The bare one shows the default form, and the one
    // of another species shows that the party refresh passes it by.
    Put(holder, CREATURE_VALUE_HELD_ITEM, ITEM_FORM_ITEM);
    CreatureRecord bare = Make(SPECIES_ITEM_FORM);
    Party_AddCreature(&party, &holder);
    Party_AddCreature(&party, &bare);
    Party_AddCreature(&party, &other);
    Party_RefreshSpecies487Forms(&party, 0);
    EXPECT_EQ(Creature_GetForm(Party_GetCreature(&party, 0)), 1u);
    EXPECT_EQ(Creature_GetForm(Party_GetCreature(&party, 1)), 0u);
    // With 1 as the last argument the creature without the item takes form 1 as well, while the
    // other species still keeps form 0.
    Party_RefreshSpecies487Forms(&party, 1);
    EXPECT_EQ(Creature_GetForm(Party_GetCreature(&party, 1)), 1u);
    EXPECT_EQ(Creature_GetForm(Party_GetCreature(&party, 2)), 0u);
    // Slot 1 was just forced to form 1 but holds no item, so the update takes it back to 0. The
    // return value is the form chosen, or -1 for a species this rule does not cover.
    EXPECT_EQ(Creature_UpdateItemForm(Party_GetCreature(&party, 1)), 0);
    EXPECT_EQ(Creature_UpdateItemForm(&other), -1);
    EXPECT_EQ(BoxCreature_UpdateItemForm(&holder.box), 1);
    for (u32 slot = 0; slot < 3; slot++) {
        EXPECT_EQ(Creature_CheckEntry(Party_GetCreature(&party, slot)), 1u) << slot;
    }

    // Species 201: the letter its personality gives, 0-27.
    struct Letter {
        u32 personality;
        u32 form;
    };
    // The two lowest bits of each byte are joined, the highest byte first, and the result is taken
    // mod 28. 0x0300 gives 3 << 2 = 12, 0x030000 gives 3 << 4 = 48 and so 20, and all bits set
    // give 255 and so 3. Each case but the last sets bits in one byte at most, so a wrong shift
    // shows up by itself.
    for (const Letter &l : { Letter { 0, 0 }, Letter { 0x03, 3 }, Letter { 0x0300, 12 }, Letter { 0x030000, 48 % 28 },
             Letter { 0x03000000, 192 % 28 }, Letter { 0xFFFFFFFF, 255 % 28 } }) {
        EXPECT_EQ(Personality_GetLetterForm(l.personality), l.form) << std::hex << l.personality;
        CreatureRecord letter = Make(SPECIES_LETTERS, l.personality);
        EXPECT_EQ(Get(letter, CREATURE_VALUE_FORM), l.form) << std::hex << l.personality;
    }
    EXPECT_EQ(Get(Make(kSpecies, 0xFFFFFFFF), CREATURE_VALUE_FORM), 0u) << "only species 201 has letters";
}

TEST_F(CreatureCareTest, FormMovesOfSpecies479)
{
    // The fallback is the slot to overwrite when the creature knows no form move and has no empty
    // slot. The result is 1 when the change was made and 0 when it was refused, and a refusal must
    // leave moves and form alone.
    struct Case {
        const char *name;
        std::array<u32, 4> before;
        u32 form;
        u32 fallback;
        u32 result;
        std::array<u32, 4> after;
        u32 formAfter;
    };
    // In the second case form 4 puts 403 in the place of 315, the other form moves 56 and 59 are
    // deleted, and move 3 slides up from slot 3 to slot 1. Form 0 has no move of its own: once the
    // form moves are gone nothing is left, so move 84 fills slot 0, as a creature must not end up
    // without a move.
    const Case cases[] = {
        { "the new form's move takes the old one's slot", { 1, 315, 2, 0 }, 2, 0, 1, { 1, 56, 2, 0 }, 2 },
        { "extra form moves go", { 315, 56, 59, 3 }, 4, 0, 1, { 403, 3, 0, 0 }, 4 },
        { "form 0 drops them all and slot 0 gets move 84", { 315, 56, 0, 0 }, 0, 0, 1, { 84, 0, 0, 0 }, 0 },
        { "into the first empty slot", { 1, 2, 0, 0 }, 5, 3, 1, { 1, 2, 437, 0 }, 5 },
        { "into the fallback slot when full", { 1, 2, 3, 4 }, 1, 2, 1, { 1, 2, 315, 4 }, 1 },
        { "a form above 5 changes nothing", { 1, 2, 3, 4 }, 6, 0, 0, { 1, 2, 3, 4 }, 0 },
        { "a slot above 3 changes nothing", { 1, 2, 3, 4 }, 1, 4, 0, { 1, 2, 3, 4 }, 0 },
    };
    for (const Case &c : cases) {
        CreatureRecord creature = Make(SPECIES_FORM_MOVES);
        for (u32 slot = 0; slot < 4; slot++) {
            // Zeros are written too, so the slots hold exactly the row's moves and nothing that
            // Make put there.
            Creature_SetMoveSlot(&creature, c.before[slot], slot);
        }
        EXPECT_EQ(Creature_ChangeForm479(&creature, c.form, c.fallback), c.result) << c.name;
        for (u32 slot = 0; slot < 4; slot++) {
            EXPECT_EQ(Get(creature, CREATURE_VALUE_MOVE_1 + slot), c.after[slot]) << c.name << " slot " << slot;
            // Empty slots are left out because move 0 has no PP. For the rest, 10 shows that a
            // move put in by the form change starts with full PP and that a move which slid up
            // kept its own.
            if (c.after[slot] != 0) {
                EXPECT_EQ(Get(creature, CREATURE_VALUE_PP_1 + slot), 10u) << c.name << " slot " << slot;
            }
        }
        EXPECT_EQ(Get(creature, CREATURE_VALUE_FORM), c.formAfter) << c.name;
        EXPECT_EQ(Creature_CheckEntry(&creature), 1u) << c.name;
    }
    CreatureRecord other = Make(kSpecies);
    // Had the species been accepted, a form move would now stand in slot 0; it is still empty.
    EXPECT_EQ(Creature_ChangeForm479(&other, 1, 0), 0u);
    EXPECT_EQ(Get(other, CREATURE_VALUE_MOVE_1), 0u);
}

TEST_F(CreatureCareTest, FriendshipChangesAndTheirBonuses)
{
    // The bonuses depend on three things: the held item, the ball, and whether the place passed in
    // equals the location stored in the creature.
    struct Case {
        const char *name;
        u32 start;
        s32 amount;
        u32 item;
        u32 ball;
        u32 place; // the creature's first met location field is 40
        u32 result;
    };
    // With the charm, 5 x 150 / 100 is cut to 7, so 70 becomes 77. In the case with all three, 2 x
    // 150 / 100 = 3 and the two ones make 5; adding both ones before the charm would give 6. A
    // loss is applied as it is, and the result is held within 0-255.
    const Case cases[] = {
        { "plain", 70, 5, 0, 4, 0, 75 },
        { "held charm x 150 / 100", 70, 5, ITEM_FRIEND_CHARM, 4, 0, 77 },
        { "ball 11 adds one", 70, 5, 0, 11, 0, 76 },
        { "the met place adds one", 70, 5, 0, 4, 40, 76 },
        { "all three", 70, 2, ITEM_FRIEND_CHARM, 11, 40, 75 },
        { "a loss gets no bonus", 70, -5, ITEM_FRIEND_CHARM, 11, 40, 65 },
        { "kept at 255", 250, 10, 0, 4, 0, 255 },
        { "kept at 0", 3, -10, 0, 4, 0, 0 },
    };
    for (const Case &c : cases) {
        CreatureRecord creature = Make(kSpecies);
        Put(creature, CREATURE_VALUE_FRIENDSHIP, c.start);
        Put(creature, CREATURE_VALUE_HELD_ITEM, c.item);
        Put(creature, CREATURE_VALUE_BALL, c.ball);
        // The same location in all cases, so the place argument alone decides on that bonus: 40
        // matches and 0 does not.
        Put(creature, CREATURE_VALUE_EGG_LOCATION, 40);
        Creature_AddFriendship(&creature, c.amount, c.place);
        EXPECT_EQ(Get(creature, CREATURE_VALUE_FRIENDSHIP), c.result) << c.name;
    }

    // The event amounts are not known: every event leaves friendship as it is.
    CreatureRecord creature = Make(kSpecies);
    // The loop runs up to the count itself, so an event number just past the last one must also
    // give no change.
    for (u32 event = 0; event <= FRIENDSHIP_EVENT_COUNT; event++) {
        // Both sides of the limits at 100 and 200, and both ends of the range.
        for (u32 friendship : { 0u, 99u, 100u, 199u, 200u, 255u }) {
            EXPECT_EQ(Friendship_GetEventChange(event, friendship), 0) << event;
            Put(creature, CREATURE_VALUE_FRIENDSHIP, friendship);
            Creature_UpdateFriendship(&creature, event, 0);
            EXPECT_EQ(Get(creature, CREATURE_VALUE_FRIENDSHIP), friendship) << event;
        }
    }
    // An egg's counter is not friendship.
    CreatureRecord egg = Make(kSpecies);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    Put(egg, CREATURE_VALUE_FRIENDSHIP, 20);
    Creature_AddFriendship(&egg, 10, 0);
    EXPECT_EQ(Get(egg, CREATURE_VALUE_FRIENDSHIP), 20u);

    // Flavours by nature: nature 1 raises Atk (spicy) and lowers Def (sour).
    CreatureRecord taste = Make(kSpecies, 1);
    EXPECT_EQ(Creature_GetFlavorPreference(&taste, FLAVOR_SPICY), 1);
    EXPECT_EQ(Creature_GetFlavorPreference(&taste, FLAVOR_SOUR), -1);
    EXPECT_EQ(Creature_GetFlavorPreference(&taste, FLAVOR_DRY), 0);
    EXPECT_EQ(Creature_LikesFlavour(&taste, FLAVOR_SPICY), 1u);
    EXPECT_EQ(Creature_LikesFlavour(&taste, FLAVOR_SOUR), 0u);
    EXPECT_EQ(Creature_LikesFlavour(&taste, 5), 0u);
}

TEST_F(CreatureCareTest, ItemsOnPartyCreatures)
{
    using Prepare = std::function<void(CreatureRecord &)>;
    using Check = std::function<void(const CreatureRecord &, const char *)>;
    // Each case runs in a fixed order: prepare changes the creature before it joins the party, the
    // item is then used, and check reads the party's record. In the status cases the poison cure
    // clears 0x08 and the bits of 0xF80 but keeps 0x10, and ITEM_CURE_MOST, which has no poison
    // parameter, leaves just 0x08.
    struct Case {
        const char *name;
        u32 item;
        u32 moveSlot;
        Prepare prepare;
        u32 result;
        Check check;
    };
    const auto hurt = [](u32 hp) { return [hp](CreatureRecord &c) { Put(c, CREATURE_VALUE_HP, hp); }; };
    // With a maximum of 155 a quarter is 38, so 1 HP becomes 39; a half is 77, which is what a
    // revived creature gets. Healing 20 from 150 stops at 155.
    const auto hpIs = [](u32 hp) {
        return [hp](const CreatureRecord &c, const char *name) { EXPECT_EQ(Get(c, CREATURE_VALUE_HP), hp) << name; };
    };
    const auto noop = [](CreatureRecord &) {};
    const auto none = [](const CreatureRecord &, const char *) {};
    // Level 50, base HP 80, value 31, no effort: 155 HP; each move 10 PP.
    const Case cases[] = {
        { "poison cured, other bits kept", ITEM_CURE_POISON, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_STATUS, 0xF88 | 0x10); }, 1,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_STATUS), 0x10u) << n; } },
        { "several cures at once", ITEM_CURE_MOST, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_STATUS, 0x07 | 0x10 | 0x40 | 0x08); }, 1,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_STATUS), 0x08u) << n; } },
        { "a cure with nothing to cure", ITEM_CURE_POISON, 0, noop, 0, none },
        { "HP restored", ITEM_HEAL_20, 0, hurt(100), 1, hpIs(120) },
        { "HP kept at the maximum", ITEM_HEAL_20, 0, hurt(150), 1, hpIs(155) },
        { "HP at full does nothing", ITEM_HEAL_20, 0, noop, 0, hpIs(155) },
        { "HP on a fainted creature does nothing", ITEM_HEAL_20, 0, hurt(0), 0, hpIs(0) },
        { "a quarter", ITEM_HEAL_QUARTER, 0, hurt(1), 1, hpIs(39) },
        { "all", ITEM_HEAL_ALL, 0, hurt(1), 1, hpIs(155) },
        { "revive on a fainted creature: half", ITEM_REVIVE_HALF, 0, hurt(0), 1, hpIs(77) },
        { "revive on a living creature does nothing", ITEM_REVIVE_HALF, 0, hurt(10), 0, hpIs(10) },
        { "PP of one move", ITEM_PP_ONE, 1, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_1 + 1, 3); }, 1,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1 + 1), 10u) << n; } },
        { "PP at its maximum does nothing", ITEM_PP_ONE, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_1 + 1, 3); }, 0,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1 + 1), 3u) << n; } },
        { "a move slot above 3 takes nothing", ITEM_PP_ONE, 4, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_1, 3); }, 0, none },
        { "PP of every move", ITEM_PP_ALL, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_1, 0); Put(c, CREATURE_VALUE_PP_1 + 3, 9); }, 1,
            [](const CreatureRecord &c, const char *n) {
                // The item acts on more than the slot passed in: slot 3 is filled up although the
                // slot argument is 0.
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1), 10u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1 + 3), 10u) << n;
            } },
        { "one level, keeping the damage", ITEM_LEVEL, 0, hurt(100), 1,
            [](const CreatureRecord &c, const char *n) {
                // The item sets the experience to the start of the next level, 51 x 51 x 51 =
                // 132,651 on the cube curve.
                EXPECT_EQ(Get(c, CREATURE_VALUE_LEVEL), 51u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_EXPERIENCE), 51u * 51 * 51) << n;
            } },
        { "no level past 100", ITEM_LEVEL, 0, [](CreatureRecord &c) {
              Put(c, CREATURE_VALUE_EXPERIENCE, 1'000'000);
              // Setting the experience alone is not enough here: the recalculation brings the
              // level up to 100 before the item is tried.
              Creature_CalcStats(&c);
          }, 0, [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_LEVEL), 100u) << n; } },
        { "one PP-up", ITEM_PP_UP, 2, noop, 1,
            [](const CreatureRecord &c, const char *n) {
                // One PP-up adds a fifth of the base 10 to the maximum, so 10 becomes 12. The
                // current PP rises by the same 2 and stays full.
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_UPS_1 + 2), 1u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_MAX_PP_1 + 2), 12u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1 + 2), 12u) << n;
            } },
        { "three PP-ups at most", ITEM_PP_MAX, 2, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_UPS_1 + 2, 2); Put(c, CREATURE_VALUE_PP_1 + 2, 5); }, 1,
            [](const CreatureRecord &c, const char *n) {
                // Only one step is left from 2 to 3. The maximum goes from 14 to 16, and the
                // current PP grows by that difference, from 5 to 7, without being filled up.
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_UPS_1 + 2), 3u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_PP_1 + 2), 7u) << n;
            } },
        { "no PP-up past three", ITEM_PP_UP, 2, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_PP_UPS_1 + 2, 3); }, 0, none },
        { "no PP-up on an empty slot", ITEM_PP_UP, 3, [](CreatureRecord &c) { Creature_DeleteMoveSlot(&c, 3); }, 0, none },
        { "effort up, kept at 255", ITEM_ATTACK_UP, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_EFFORT_HP + 1, 200); }, 1,
            [](const CreatureRecord &c, const char *n) {
                // 200 + 100 is cut to 255. The attack of 134 shows that the stats were worked out
                // again: (2 x 82 + 31 + 255 / 4) x 50 / 100 + 5, with 255 / 4 cut to 63.
                EXPECT_EQ(Get(c, CREATURE_VALUE_EFFORT_HP + 1), 255u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_ATTACK), 134u) << n;
            } },
        { "effort down to 0, then friendship", ITEM_ATTACK_DOWN, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_EFFORT_HP + 1, 4); }, 1,
            [](const CreatureRecord &c, const char *n) {
                // 4 - 10 stops at 0 and still counts as a use, so the friendship gain of 10
                // follows. The next case starts at 0 effort, where the item does nothing and gives
                // no friendship.
                EXPECT_EQ(Get(c, CREATURE_VALUE_EFFORT_HP + 1), 0u) << n;
                EXPECT_EQ(Get(c, CREATURE_VALUE_FRIENDSHIP), 10u) << n;
            } },
        { "no effort to lose: no friendship either", ITEM_ATTACK_DOWN, 0, noop, 0,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_FRIENDSHIP), 0u) << n; } },
        { "friendship by range (100-199 gives 3)", ITEM_HEAL_20, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_HP, 1); Put(c, CREATURE_VALUE_FRIENDSHIP, 150); }, 1,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_FRIENDSHIP), 153u) << n; } },
        { "friendship at 200 up gives 2, kept at 255", ITEM_HEAL_20, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_HP, 1); Put(c, CREATURE_VALUE_FRIENDSHIP, 254); }, 1,
            [](const CreatureRecord &c, const char *n) { EXPECT_EQ(Get(c, CREATURE_VALUE_FRIENDSHIP), 255u) << n; } },
        { "an item with no use", ITEM_NOTHING, 0, hurt(1), 0, hpIs(1) },
        { "an item past the table", 500, 0, hurt(1), 0, hpIs(1) },
        { "an egg takes nothing", ITEM_HEAL_20, 0, [](CreatureRecord &c) { Put(c, CREATURE_VALUE_HP, 1); Put(c, CREATURE_VALUE_EGG_FLAG, 1); }, 0, hpIs(1) },
    };
    for (const Case &c : cases) {
        Party party;
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        CreatureRecord creature = Make(kSpecies);
        // Four known moves with 10 PP each, so that the PP cases can name any slot. Prepare runs
        // after this and after the friendship is zeroed, so it can override both.
        for (u32 slot = 0; slot < 4; slot++) {
            Creature_SetMoveSlot(&creature, slot + 1, slot);
        }
        Put(creature, CREATURE_VALUE_FRIENDSHIP, 0);
        c.prepare(creature);
        Party_AddCreature(&party, &creature);
        // Asked before the item is applied, since applying changes the creature. The same expected
        // result serves both calls: an item that can be used must have an effect, and one that
        // can't must have none.
        EXPECT_EQ(Party_CanUseItem(&party, c.item, 0, c.moveSlot, 0), c.result) << c.name;
        // Place 999 is not the met place, so friendship gets no bonus.
        EXPECT_EQ(Party_ApplyItem(&party, c.item, 0, c.moveSlot, 999, 0), c.result) << c.name;
        const CreatureRecord &after = *Party_GetCreature(&party, 0);
        c.check(after, c.name);
        EXPECT_EQ(Creature_CheckEntry(Party_GetCreature(&party, 0)), 1u) << c.name;
        for (u32 slot = 0; slot < 4; slot++) {
            // Holds after every case, also the refused ones: an item must never leave more PP or
            // HP than the maximum.
            EXPECT_LE(Get(after, CREATURE_VALUE_PP_1 + slot), Get(after, CREATURE_VALUE_MAX_PP_1 + slot)) << c.name;
        }
        EXPECT_LE(Get(after, CREATURE_VALUE_HP), Get(after, CREATURE_VALUE_MAX_HP)) << c.name;
    }

    // An evolution item is usable exactly when the creature evolves with it.
    Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord evolves = Make(kSpecies);
    CreatureRecord stays = Make(kGenderless);
    Party_AddCreature(&party, &evolves);
    Party_AddCreature(&party, &stays);
    EXPECT_EQ(Party_CanUseItem(&party, ITEM_EVOLVE, 0, 0, 0), 1u);
    EXPECT_EQ(Party_CanUseItem(&party, ITEM_EVOLVE, 1, 0, 0), 0u);
    // The one place where the two calls differ: the item can be used, yet applying it returns 0
    // and the species stays, because the evolution itself is not done here.
    EXPECT_EQ(Party_ApplyItem(&party, ITEM_EVOLVE, 0, 0, 0, 0), 0u) << "the evolution is the caller's";
    EXPECT_EQ(Get(*Party_GetCreature(&party, 0), CREATURE_VALUE_SPECIES), kSpecies);
    // The party holds two creatures, so slot 2 is the first one past the end and must be refused
    // by both calls.
    EXPECT_EQ(Party_CanUseItem(&party, ITEM_HEAL_20, 2, 0, 0), 0u) << "a slot past the count";
    EXPECT_EQ(Party_ApplyItem(&party, ITEM_HEAL_20, 2, 0, 0, 0), 0u);
}

TEST_F(CreatureCareTest, WildHeldItems)
{
    // Flags and ability are passed to the function as arguments. The draw is the random value mod
    // 100 that the case needs.
    struct Case {
        u32 species;
        u32 flags;
        u32 ability;
        u32 draw; // Random_Next mod 100 wanted
        u32 item;
    };
    // The cases stand on the edges of the ranges. Normally a draw of 44 gives nothing, 45 to 94
    // the first item and 95 the second. With ability 1 the chances are better: 19 gives nothing,
    // 20 the first item and 80 the second. Flag 0x01 or 0x80 means no item even at 99, a draw that
    // would otherwise give the second.
    const Case cases[] = {
        { kSpecies, 0, 0, 44, 0 }, { kSpecies, 0, 0, 45, ITEM_HELD_1 }, { kSpecies, 0, 0, 94, ITEM_HELD_1 },
        { kSpecies, 0, 0, 95, ITEM_HELD_2 }, { kSpecies, 0, 1, 19, 0 }, { kSpecies, 0, 1, 20, ITEM_HELD_1 },
        { kSpecies, 0, 1, 80, ITEM_HELD_2 }, { kGenderless, 0, 0, 0, ITEM_HELD_1 }, { kSpecies, 0x01, 0, 99, 0 },
        { kSpecies, 0x80, 0, 99, 0 },
    };
    for (const Case &c : cases) {
        // Find a seed whose first draw gives the wanted value.
        u32 seed = 0;
        // Has no upper bound: it relies on the generator giving each remainder used here for some
        // seed.
        for (;; seed++) {
            Random_SetSeed(seed);
            if (Random_Next() % 100 == c.draw) {
                break;
            }
        }
        Random_SetSeed(seed);
        CreatureRecord creature = Make(c.species);
        // Making the creature may use up random numbers. Seeding again right before the call makes
        // its first draw the one found above; without it the draw would depend on what Make does.
        Random_SetSeed(seed);
        Creature_SetWildHeldItem(&creature, c.flags, c.ability);
        EXPECT_EQ(Get(creature, CREATURE_VALUE_HELD_ITEM), c.item) << c.species << " draw " << c.draw;
    }
}

TEST_F(CreatureCareTest, MetAndCatchData)
{
    TrainerInfo player {};
    TrainerInfo_Init(&player);
    // Two character codes and the 0xFFFF that ends a game string.
    const u16 name[] = { 0x121, 0x122, 0xFFFF };
    std::memcpy(player.name, name, sizeof name);
    player.id = 0xCAFE0001;
    player.gender = 1;

    CreatureRecord caught = Make(kSpecies);
    // Old egg data, low HP and a status are put in first, so that the zeros and the full HP
    // expected below must come from the catch itself.
    Put(caught, CREATURE_VALUE_EGG_LOCATION, 9);
    Put(caught, CREATURE_VALUE_EGG_YEAR, 5);
    Put(caught, CREATURE_VALUE_HP, 1);
    Put(caught, CREATURE_VALUE_STATUS, 0x10);
    Creature_SetCaughtData(&caught, &player, CATCH_BALL_HEALS, 77, 3, 0);
    // The three fields from CREATURE_VALUE_MET_YEAR on are year, month and day. The year is
    // counted from 2000, so the fixture's 14 March 2009 reads 9, 3, 14.
    const std::pair<u32, u32> expected[] = {
        { CREATURE_VALUE_MET_LOCATION, 77 }, { CREATURE_VALUE_MET_YEAR, 9 }, { CREATURE_VALUE_MET_YEAR + 1, 3 },
        { CREATURE_VALUE_MET_YEAR + 2, 14 }, { CREATURE_VALUE_EGG_LOCATION, 0 }, { CREATURE_VALUE_EGG_YEAR, 0 },
        { CREATURE_VALUE_MET_LEVEL, 50 }, { CREATURE_VALUE_OWNER_ID, 0xCAFE0001 }, { CREATURE_VALUE_OWNER_GENDER, 1 },
        { CREATURE_VALUE_BALL, 14 }, { CREATURE_VALUE_ENCOUNTER, 3 }, { CREATURE_VALUE_ORIGIN_GAME, 12 },
        { CREATURE_VALUE_HP, 155 }, { CREATURE_VALUE_STATUS, 0 },
    };
    for (const auto &[field, value] : expected) {
        EXPECT_EQ(Get(caught, field), value) << "field " << field;
    }
    EXPECT_TRUE(Creature_IsOwnedBy(&caught, &player));

    CreatureRecord plain = Make(kSpecies);
    Put(plain, CREATURE_VALUE_HP, 1);
    Creature_SetCaughtData(&plain, &player, 4, 77, 3, 0);
    EXPECT_EQ(Get(plain, CREATURE_VALUE_HP), 1u) << "only ball 14 heals";

    // Mode 5 touches eggs only; mode 4 sets the event flag; a mode above 6
    // nothing.
    CreatureRecord egg = Make(kSpecies);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    Creature_SetMetData(&egg, &player, 5, 0, 0);
    EXPECT_EQ(Get(egg, CREATURE_VALUE_MET_LOCATION), MET_LOCATION_EGG_TRADE);
    CreatureRecord grown = Make(kSpecies);
    Creature_SetMetData(&grown, &player, 5, 0, 0);
    EXPECT_EQ(Get(grown, CREATURE_VALUE_MET_LOCATION), 0u);
    // The two modes that must change nothing are tried first, while the location is still 0. Mode
    // 4 then writes 33, after which a wrong write by the others would be harder to see.
    Creature_SetMetData(&grown, &player, 7, 33, 0);
    EXPECT_EQ(Get(grown, CREATURE_VALUE_MET_LOCATION), 0u);
    Creature_SetMetData(&grown, &player, 4, 33, 0);
    EXPECT_EQ(Get(grown, CREATURE_VALUE_EVENT), 1u);
    EXPECT_EQ(Get(grown, CREATURE_VALUE_MET_LOCATION), 33u);

    // Hatching another trainer's egg keeps where it was laid.
    CreatureRecord hatch = Make(kSpecies);
    Creature_SetMetData(&hatch, nullptr, 0, 55, 0);
    // The clock would give 9, so finding 8 in the egg year after hatching shows that the old met
    // date was moved there and not stamped anew.
    Put(hatch, CREATURE_VALUE_MET_YEAR, 8);
    // The creature still has the owner id from Make, so this counts as another trainer's egg. The
    // place 2500 reads back as MET_LOCATION_FAR, and the player becomes the owner.
    Creature_SetMetData(&hatch, &player, MET_MODE_HATCH, 2500, 0);
    EXPECT_EQ(Get(hatch, CREATURE_VALUE_EGG_LOCATION), 55u);
    EXPECT_EQ(Get(hatch, CREATURE_VALUE_EGG_YEAR), 8u);
    EXPECT_EQ(Get(hatch, CREATURE_VALUE_MET_LOCATION), MET_LOCATION_FAR);
    EXPECT_TRUE(Creature_IsOwnedBy(&hatch, &player));
    // The player's own egg: the egg data stay.
    Creature_SetMetData(&hatch, &player, MET_MODE_HATCH, 60, 0);
    EXPECT_EQ(Get(hatch, CREATURE_VALUE_EGG_LOCATION), 55u);
    EXPECT_EQ(Get(hatch, CREATURE_VALUE_MET_LOCATION), 60u);
    EXPECT_EQ(Creature_CheckEntry(&hatch), 1u);
}

TEST_F(CreatureCareTest, Infection)
{
    Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    // The low four bits count the days left and the high four stay behind after the cure. 0x23 has
    // three days to go and 0x20 is cured.
    const u32 values[] = { 0x00, 0x23, 0x20, 0x02, 0x00 };
    for (u32 value : values) {
        CreatureRecord creature = Make(kSpecies);
        Put(creature, CREATURE_VALUE_INFECTION, value);
        Party_AddCreature(&party, &creature);
    }
    struct Health {
        bool infected;
        bool cured;
    };
    // Infected means that days are left, cured means that none are but the high bits are set. 0x00
    // is neither, and 0x02 is infected even with no high bits.
    const Health health[] = { { false, false }, { true, false }, { false, true }, { true, false }, { false, false } };
    for (u32 slot = 0; slot < 5; slot++) {
        EXPECT_EQ(Creature_IsInfected(&Party_GetCreature(&party, slot)->box), health[slot].infected) << slot;
        EXPECT_EQ(Creature_IsCured(&Party_GetCreature(&party, slot)->box), health[slot].cured) << slot;
    }
    // Bit n of both mask and result stands for slot n. A cured creature counts as well, since the
    // test is for any non-zero value, so slots 1 to 3 give 0b01110. The second mask lets through
    // slot 2 alone.
    EXPECT_EQ(Party_TestValue154(&party, 0x3F), 0b01110u);
    EXPECT_EQ(Party_TestValue154(&party, 0x04), 0b00100u);

    // Two days take 0x23 to 0x21. 0x02 runs out and would become 0x00, the value of a creature
    // that never had it, so it is stored as 0x10.
    Party_AdvanceVirusDays(&party, 2);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 1), CREATURE_VALUE_INFECTION), 0x21u);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 2), CREATURE_VALUE_INFECTION), 0x20u);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 3), CREATURE_VALUE_INFECTION), 0x10u) << "cured, and reads so";
    // Far more days than are left: the count must stop at 0 and not borrow from the high bits, so
    // 0x21 ends as 0x20.
    Party_AdvanceVirusDays(&party, 200);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 1), CREATURE_VALUE_INFECTION), 0x20u);
    EXPECT_TRUE(Creature_IsCured(&Party_GetCreature(&party, 1)->box));

    // Spreading: only to neighbours that never had it, whatever the draws.
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    // Slot 1 is the only infected one. Slot 0 beside it can catch it, slot 2 is cured and can't,
    // and slot 3 is cut off because its only neighbour is slot 2.
    for (u32 value : { 0x00u, 0x31u, 0x10u, 0x00u }) {
        CreatureRecord creature = Make(kSpecies);
        Put(creature, CREATURE_VALUE_INFECTION, value);
        Party_AddCreature(&party, &creature);
    }
    // The seeds are fixed, so the run gives the same result every time. Repeating it also tests
    // that the cured and the distant creature stay as they are over many spreads.
    for (u32 seed = 0; seed < 40; seed++) {
        Random_SetSeed(seed);
        Party_SpreadValue154(&party);
    }
    EXPECT_EQ(Get(*Party_GetCreature(&party, 0), CREATURE_VALUE_INFECTION), 0x31u) << "one in three, over 40 tries";
    EXPECT_EQ(Get(*Party_GetCreature(&party, 2), CREATURE_VALUE_INFECTION), 0x10u);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 3), CREATURE_VALUE_INFECTION), 0x00u);

    // A new infection: never onto an egg, never a second one.
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord egg = Make(kSpecies);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    CreatureRecord healthy = Make(kSpecies);
    Party_AddCreature(&party, &egg);
    Party_AddCreature(&party, &healthy);
    u32 seed = 0;
    // A first draw below 3 is what starts a new infection, so a seed that gives one is searched
    // for. The seed is set again before the call because the search has used up that draw.
    for (;; seed++) {
        Random_SetSeed(seed);
        if (Random_Next() < 3) {
            break;
        }
    }
    Random_SetSeed(seed);
    Party_TrySetValue154(&party);
    u32 value = Get(*Party_GetCreature(&party, 1), CREATURE_VALUE_INFECTION);
    EXPECT_NE(value & 0xF0, 0u);
    // The days follow from the high bits: with 5 there, 5 & 3 is 1, plus 1 makes 2 days, so the
    // value would be 0x52.
    EXPECT_EQ(value & 0x0F, ((value >> 4) & 3) + 1);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 0), CREATURE_VALUE_INFECTION), 0u);
    // The same seed would start an infection again, so only the 0x20 already there can hold it
    // back.
    Random_SetSeed(seed);
    Put(*Party_GetCreature(&party, 1), CREATURE_VALUE_INFECTION, 0x20);
    Party_TrySetValue154(&party);
    EXPECT_EQ(Get(*Party_GetCreature(&party, 1), CREATURE_VALUE_INFECTION), 0x20u);
}

TEST_F(CreatureCareTest, NewCreaturesOfAGenderAndNature)
{
    // Letter 0 asks for no particular letter; any other number n asks for form n - 1, so 28 gives
    // the last form, 27. The wanted gender is kept apart from the one asked for because the
    // species can overrule it.
    struct Case {
        u32 species;
        u32 gender;
        u32 nature;
        u32 letter;
        u32 wantGender;
    };
    const Case cases[] = {
        { kSpecies, CREATURE_GENDER_MALE, 3, 0, CREATURE_GENDER_MALE },
        { kSpecies, CREATURE_GENDER_FEMALE, 24, 0, CREATURE_GENDER_FEMALE },
        { kSpecies, CREATURE_GENDER_FEMALE, 27, 0, CREATURE_GENDER_FEMALE }, // nature taken mod 25
        { kFemaleOnly, CREATURE_GENDER_MALE, 5, 0, CREATURE_GENDER_FEMALE }, // a gender it cannot have
        { kGenderless, CREATURE_GENDER_FEMALE, 7, 0, CREATURE_GENDER_NONE },
        { SPECIES_LETTERS, CREATURE_GENDER_NONE, 10, 5, CREATURE_GENDER_NONE },
        { SPECIES_LETTERS, CREATURE_GENDER_NONE, 0, 28, CREATURE_GENDER_NONE },
    };
    // Seeded once for the whole table, so each case depends on the draws of those before it.
    // Adding or moving a case changes the personalities that later ones get, but the expected
    // results must hold for any of them.
    Random_SetSeed(99);
    for (const Case &c : cases) {
        CreatureRecord creature;
        Creature_InitWithGenderAndNature(&creature, c.species, 20, 32, c.gender, c.nature, c.letter);
        EXPECT_EQ(Get(creature, CREATURE_VALUE_SPECIES), c.species);
        // The nature is compared mod 25, so asking for 27 must give 2.
        EXPECT_EQ(Creature_GetNature(&creature), c.nature % 25) << c.species;
        EXPECT_EQ(Creature_GetGender(&creature), c.wantGender) << c.species;
        if (c.letter != 0) {
            EXPECT_EQ(Get(creature, CREATURE_VALUE_FORM), c.letter - 1);
        }
        EXPECT_EQ(Get(creature, CREATURE_VALUE_LEVEL), 20u);
        // The second function gets the same gender and nature and must meet them as the first one
        // does, also where the species overrules the gender.
        CreatureRecord alias;
        Creature_InitWithGender(&alias, c.species, 20, 31, c.gender, c.nature, 0);
        EXPECT_EQ(Creature_GetGender(&alias), c.wantGender) << c.species;
        EXPECT_EQ(Creature_GetNature(&alias), c.nature % 25);
    }
}

TEST_F(CreatureCareTest, LevelsGainedAndMovesLearned)
{
    struct Level {
        u32 level;
        u32 experience;
        u32 result;
        u32 levelAfter;
        u32 experienceAfter;
    };
    // Level 21 begins at 9,261 experience: that amount gives the level and 9,260 does not.
    // Experience past the last level is cut to 1,000,000, and this also happens at level 100,
    // where the result is 0 because no level was gained.
    for (const Level &l : { Level { 20, 21 * 21 * 21, 1, 21, 21 * 21 * 21 }, Level { 20, 21 * 21 * 21 - 1, 0, 20, 21 * 21 * 21 - 1 },
             Level { 99, 2'000'000, 1, 100, 1'000'000 }, Level { 100, 0xFFFFFFFF, 0, 100, 1'000'000 } }) {
        CreatureRecord creature;
        // Cleared and filled by hand, because the level and the experience must disagree for a
        // level-up to be due.
        Creature_Clear(&creature);
        Put(creature, CREATURE_VALUE_SPECIES, kLearner);
        Put(creature, CREATURE_VALUE_LEVEL, l.level);
        Put(creature, CREATURE_VALUE_EXPERIENCE, l.experience);
        EXPECT_EQ(Creature_TryLevelUp(&creature), l.result) << l.level;
        EXPECT_EQ(Get(creature, CREATURE_VALUE_LEVEL), l.levelAfter) << l.level;
        EXPECT_EQ(Get(creature, CREATURE_VALUE_EXPERIENCE), l.experienceAfter) << l.level;
    }

    CreatureRecord creature;
    Creature_Clear(&creature);
    Put(creature, CREATURE_VALUE_SPECIES, kLearner);
    Put(creature, CREATURE_VALUE_LEVEL, 50);
    // Two slots are taken, by 11 and by 15, which is also the first move due at level 50. That
    // leaves room for exactly two of the others.
    Creature_SetMoveSlot(&creature, 11, 0);
    Creature_SetMoveSlot(&creature, 15, 1);
    struct Learn {
        u32 result;
        u16 move;
    };
    // Carries the place in the learnset from one call to the next and must start at 0. Each call
    // looks at one move for the current level, so the caller repeats it until the result is 0.
    u32 position = 0;
    // In learnset order: 15 is known already, 16 and 17 take the two free slots, 18 and 19 find no
    // room, and then nothing is left for level 50. The second 0 shows that calling again after the
    // end stays at the end.
    for (const Learn &l : { Learn { CREATURE_MOVE_KNOWN, 15 }, Learn { 16, 16 }, Learn { 17, 17 },
             Learn { CREATURE_MOVE_SLOTS_FULL, 18 }, Learn { CREATURE_MOVE_SLOTS_FULL, 19 }, Learn { 0, 19 }, Learn { 0, 19 } }) {
        u16 move = 0;
        if (l.result == 0) {
            // A result of 0 must leave the move untouched. 19 is put in beforehand, so a write of
            // any other value would be noticed.
            move = 19;
        }
        EXPECT_EQ(Creature_TryLearnLevelMove(&creature, &position, &move), l.result) << l.move;
        EXPECT_EQ(move, l.move);
    }
    EXPECT_TRUE(BoxCreature_KnowsMove(&creature.box, 17));
    EXPECT_FALSE(BoxCreature_KnowsMove(&creature.box, 18));
    EXPECT_FALSE(BoxCreature_KnowsMove(&creature.box, 0)) << "an empty slot is no move";

    // The moves to learn again: at or below the level, not known, once each.
    Put(creature, CREATURE_VALUE_LEVEL, 21);
    // Up to level 21 the learnset gives 11, 12, 13, 12 and 14. 11 is known and the second 12 is a
    // repeat, which leaves three moves and the end mark. The list comes from the given heap and
    // the caller must free it.
    u16 *list = Creature_GetRelearnableMoves(&creature, HEAP_ID_APPLICATION);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<u16>(list, list + 4), std::vector<u16>({ 12, 13, 14, MOVE_LIST_END }));
    Heap_Free(list);

    EXPECT_TRUE(Creature_CanLearnMachineMove(&creature, 5));
    EXPECT_FALSE(Creature_CanLearnMachineMove(&creature, 6));
    // A number past the last machine must give false and not read outside the record.
    EXPECT_FALSE(Creature_CanLearnMachineMove(&creature, 100));
}

TEST_F(CreatureCareTest, SmallTestsOnACreature)
{
    CreatureRecord creature = Make(kSpecies);
    EXPECT_TRUE(Creature_IsAbleToBattle(&creature));
    Put(creature, CREATURE_VALUE_HP, 0);
    EXPECT_FALSE(Creature_IsAbleToBattle(&creature));
    CreatureRecord egg = Make(kSpecies);
    Put(egg, CREATURE_VALUE_EGG_FLAG, 1);
    // The egg has full HP, so the egg flag alone keeps it out of battle.
    EXPECT_FALSE(Creature_IsAbleToBattle(&egg));

    // Poison wears off at exactly 1 HP, for either kind of poison (0x08 or 0x80). At 2 HP, at 0 HP
    // or with another status nothing changes and the result is 0.
    struct Poison {
        u32 status;
        u32 hp;
        u32 result;
        u32 statusAfter;
    };
    for (const Poison &p : { Poison { 0x08, 1, 1, 0 }, Poison { 0x80, 1, 1, 0 }, Poison { 0x08, 2, 0, 0x08 },
             Poison { 0x10, 1, 0, 0x10 }, Poison { 0x88, 0, 0, 0x88 } }) {
        CreatureRecord poisoned = Make(kSpecies);
        Put(poisoned, CREATURE_VALUE_STATUS, p.status);
        Put(poisoned, CREATURE_VALUE_HP, p.hp);
        EXPECT_EQ(Creature_SurvivePoison(&poisoned), p.result) << p.status << " at " << p.hp;
        EXPECT_EQ(Get(poisoned, CREATURE_VALUE_STATUS), p.statusAfter);
    }

    const std::array<u8, CREATURE_CAPSULE_SIZE> capsule { 1, 2, 3, 4, 5 };
    Put(creature, CREATURE_VALUE_CAPSULE_ID, 7);
    Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE, capsule.data());
    // Must reset both parts, the id and the data; each was given a non-zero value above.
    Creature_ClearBallCapsule(&creature);
    std::array<u8, CREATURE_CAPSULE_SIZE> read {};
    Creature_GetValue(&creature, CREATURE_VALUE_CAPSULE, read.data());
    EXPECT_EQ(Get(creature, CREATURE_VALUE_CAPSULE_ID), 0u);
    EXPECT_EQ(read, (std::array<u8, CREATURE_CAPSULE_SIZE> {}));

    for (u32 seed = 0; seed < 50; seed++) {
        Random_SetSeed(seed);
        // The product wraps around in 32 bits, which spreads the ids over the whole range. Seed 0
        // gives id 0.
        u32 id = seed * 0x9E3779B9u;
        EXPECT_TRUE(Personality_IsShiny(id, Personality_MakeShinyForTrainer(id))) << seed;
    }

    // The first row meets all conditions, and each refused row breaks just one of them, so a
    // failure points to the condition at fault.
    struct Change {
        const char *name;
        u32 form;
        u32 hp;
        u32 event;
        u32 status;
        int hour;
        bool result;
    };
    // The hours 4 and 19 still count, 3 and 20 do not. Frozen (0x20) blocks the change, while
    // another status such as burned (0x10) does not.
    const Change changes[] = {
        { "all met", 0, 10, 1, 0, 4, true }, { "until 19", 0, 10, 1, 0, 19, true }, { "not at 20", 0, 10, 1, 0, 20, false },
        { "not at 3", 0, 10, 1, 0, 3, false }, { "form 1", 1, 10, 1, 0, 12, false }, { "fainted", 0, 0, 1, 0, 12, false },
        { "no event flag", 0, 10, 0, 0, 12, false }, { "frozen", 0, 10, 1, 0x20, 12, false },
        { "burned is fine", 0, 10, 1, 0x10, 12, true },
    };
    for (const Change &c : changes) {
        clock.SetUtc(2009, 3, 14, c.hour, 0, 0);
        // The clock must be started again after the host time changes, as in SetUp, so that the
        // condition is tested at this row's hour.
        Clock_Init();
        CreatureRecord two = Make(SPECIES_TWO_FORMS);
        Creature_SetFormAndRecalc(&two, c.form);
        Put(two, CREATURE_VALUE_HP, c.hp);
        Put(two, CREATURE_VALUE_EVENT, c.event);
        Put(two, CREATURE_VALUE_STATUS, c.status);
        EXPECT_EQ(Creature_MeetsFormChangeCondition(&two), c.result) << c.name;
    }
    EXPECT_FALSE(Creature_MeetsFormChangeCondition(&creature)) << "another species";
}

} // namespace
