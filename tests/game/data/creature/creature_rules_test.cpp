/*
 * Checks the rules that fill a creature record: stats and level from experience, creation from a
 * species, move slots, shininess and nature. The fixture writes tiny archives whose numbers are
 * easy to work by hand, such as cubic experience and PP of move number plus 5, and the expected
 * values follow from them. Most tests clear a record, set fields by address and then call the
 * calculation, because the calculations read what is already stored. Random draws are made
 * repeatable by setting the seed first.
 */
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kSpecies = 7;      // base 80, 82, 83, 80, 100, 100; abilities 65 and 0
constexpr u32 kSpeciesHp1 = 8;   // base HP 1; abilities 11 and 12
// The archives hold indices 0 to 9, so 7 and 8 are the only ones with special data and the rest
// keep the default record.
constexpr u32 kSpeciesCount = 10;

// Experience of level n: n cubed.
u32 CubeExp(u32 level)
{
    return level * level * level;
}

struct CreatureRulesTest : testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        test::ResetGameHeaps();
        std::vector<Bytes> species(kSpeciesCount, test::SpeciesRecord({}));
        test::SpeciesFields fields;
        fields.baseStats = { 80, 82, 83, 80, 100, 100 };
        fields.baseFriendship = 70;
        fields.growthRate = 1;
        fields.abilities = { 65, 0 };
        species[kSpecies] = test::SpeciesRecord(fields);
        // The same fields object is reused, so friendship 70 and growth rate 1 carry over to this
        // species, and only stats and abilities differ.
        fields.baseStats = { 1, 90, 45, 40, 30, 30 };
        fields.abilities = { 11, 12 };
        species[kSpeciesHp1] = test::SpeciesRecord(fields);
        test::WriteGameArchive(2, species);

        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = CubeExp(n);
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });

        std::vector<Bytes> learnsets(kSpeciesCount, test::LearnsetMember({}));
        // Moves 11 to 17 in rising level order. At level 30 the first six qualify and 17 does not.
        learnsets[kSpecies] = test::LearnsetMember({ { 1, 11 }, { 5, 12 }, { 10, 13 }, { 15, 14 }, { 20, 15 }, { 30, 16 }, { 35, 17 } });
        test::WriteGameArchive(33, learnsets);

        std::vector<Bytes> moves;
        for (u32 m = 0; m < 20; m++) {
            // PP differs for every move, so a PP value in a slot also shows which move filled it.
            moves.push_back(test::MoveRecord({ .pp = static_cast<u8>(m + 5) }));
        }
        test::WriteGameArchive(9, moves);

        std::vector<test::Codes> names(495, test::GameText("Name"));
        names[kSpecies] = test::GameText("Seven");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });
    }
};

// A personality of the nature with shuffle 0.
u32 PersonalityOfNature(u32 nature)
{
    // Nature is the personality modulo 25, so for 0 to 24 the number itself serves.
    return nature;
}

TEST_F(CreatureRulesTest, StatsFromHandWorkedCases)
{
    struct Case {
        const char *name;
        u32 species;
        u32 level;
        u32 iv;
        u32 effort;
        u32 nature;
        std::array<u32, 6> stats; // max HP, Atk, Def, Spe, SpA, SpD
    };
    // First row, max HP: 2 * 80 + 31 + 255 / 4 is 254, times 100 / 100, plus 100 + 10, gives 364.
    // Attack is 2 * 82 + 94 + 5 = 263, and a raising nature makes it 263 * 110 / 100 = 289. A
    // lowered Defence goes from 265 to 238. Each division rounds down. Base HP 1 is a special
    // case: max HP is 1 at any level, where the formula would give 11 at level 1.
    const Case cases[] = {
        { "level 100, full values, neutral", kSpecies, 100, 31, 255, 0, { 364, 263, 265, 259, 299, 299 } },
        { "raises Atk, lowers Def", kSpecies, 100, 31, 255, 1, { 364, 289, 238, 259, 299, 299 } },
        { "level 50, no values, raises Atk, lowers SpA", kSpecies, 50, 0, 0, 3, { 140, 95, 88, 85, 94, 105 } },
        { "level 1, no values", kSpecies, 1, 0, 0, 12, { 12, 6, 6, 6, 7, 7 } },
        { "base HP 1", kSpeciesHp1, 1, 31, 255, 24, { 1, 7, 6, 6, 6, 6 } },
        { "base HP 1 at level 100", kSpeciesHp1, 100, 31, 255, 24, { 1, 279, 189, 179, 159, 159 } },
    };
    for (const Case &c : cases) {
        CreatureRecord creature;
        // Clearing leaves HP and max HP at 0, the state that the calculation takes as a new record
        // and fills to full.
        Creature_Clear(&creature);
        Creature_SetPersonality(&creature, PersonalityOfNature(c.nature));
        Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &c.species);
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &c.level);
        for (u32 i = 0; i < 6; i++) {
            // Relies on the six fields of each group being numbered in a row, in the order of the
            // stats array, with Speed before the special stats.
            Creature_SetValue(&creature, CREATURE_VALUE_IV_HP + i, &c.iv);
            Creature_SetValue(&creature, CREATURE_VALUE_EFFORT_HP + i, &c.effort);
        }
        Creature_CalcStatValues(&creature);
        for (u32 i = 0; i < 6; i++) {
            EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_MAX_HP + i, nullptr), c.stats[i]) << c.name << " stat " << i;
        }
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HP, nullptr), c.stats[0]) << c.name << ": a new record is at full HP";
        EXPECT_EQ(Creature_CheckEntry(&creature), 1u) << c.name;
    }
}

TEST_F(CreatureRulesTest, LevelsFromExperienceAndTheDamageTaken)
{
    struct Level {
        u32 experience;
        u32 level;
    };
    // Level 2 starts at 8, so 7 is still level 1, and one point short of 125000 is still 49. The
    // ends are held too: no experience gives level 1, and the largest value stops at 100.
    for (const Level &l : { Level { 0, 1 }, Level { 7, 1 }, Level { 8, 2 }, Level { CubeExp(50), 50 },
             Level { CubeExp(50) - 1, 49 }, Level { CubeExp(100), 100 }, Level { 0xFFFFFFFF, 100 } }) {
        CreatureRecord creature;
        Creature_Clear(&creature);
        Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &kSpecies);
        Creature_SetValue(&creature, CREATURE_VALUE_EXPERIENCE, &l.experience);
        EXPECT_EQ(Creature_CalcLevel(&creature), l.level) << l.experience;
        EXPECT_EQ(BoxCreature_CalcLevel(&creature.box), l.level) << l.experience;
        // The two calls above only return the level, whereas this one must also store it in the
        // record.
        Creature_CalcStats(&creature);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_LEVEL, nullptr), l.level) << l.experience;
    }

    struct Hp {
        const char *name;
        u32 hp;
        u32 oldMax;
        u32 level;
        u32 expected;
    };
    // Level 50, no values: max HP 140.
    const Hp cases[] = {
        { "new record", 0, 0, 50, 140 },
        { "hurt keeps its damage", 100, 120, 50, 120 },
        { "whole stays whole", 120, 120, 50, 140 },
        { "fainted stays fainted", 0, 120, 50, 0 },
        { "a larger damage than the new maximum leaves 1", 10, 300, 50, 1 },
    };
    // The damage taken is carried over, not the HP: 100 of 120 is 20 damage, so 140 - 20 = 120.
    // Damage of 290 would pass below zero and is held at 1, so growing never makes a creature
    // faint. HP 0 means fainted only if the old maximum was not 0; with both at 0 the record is
    // new.
    for (const Hp &c : cases) {
        CreatureRecord creature;
        Creature_Clear(&creature);
        Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &kSpecies);
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &c.level);
        Creature_SetValue(&creature, CREATURE_VALUE_HP, &c.hp);
        // The old maximum must be in place before the calculation, which compares it with HP and
        // then overwrites it.
        Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &c.oldMax);
        Creature_CalcStatValues(&creature);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HP, nullptr), c.expected) << c.name;
    }

    CreatureRecord creature;
    Creature_Clear(&creature);
    Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &kSpecies);
    // Level 10 spans 1000 to 1331, so 1165 gives 165 * 100 / 331 = 49, rounded down. Experience
    // already at the next level is held at 99, and level 100 has no next level and gives 0.
    for (auto [level, experience, percent] : { std::array<u32, 3> { 10, 1000, 0 }, { 10, 1165, 49 }, { 10, 1330, 99 },
             { 10, 1331, 99 }, { 100, 1000000, 0 } }) {
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
        Creature_SetValue(&creature, CREATURE_VALUE_EXPERIENCE, &experience);
        EXPECT_EQ(Creature_GetExpProgressPercent(&creature), percent) << experience;
    }
}

TEST_F(CreatureRulesTest, NewCreatures)
{
    struct Case {
        const char *name;
        u32 ivs;
        u32 hasPersonality;
        u32 personality;
        u32 idMode;
        u32 id;
    };
    const Case cases[] = {
        { "values 0, given personality and id", 0, 1, 0x00002001, CREATURE_OWNER_ID_GIVEN, 0xABCD1234 },
        { "values 31, no id", 31, 1, 0x00000002, CREATURE_OWNER_ID_NONE, 0xABCD1234 },
        { "random values and personality, random id", 32, 0, 0, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0 },
        { "values above 32 are random too", 200, 0, 0, CREATURE_OWNER_ID_NONE, 0 },
    };
    for (const Case &c : cases) {
        // The same seed is set again further down, to replay the draw made inside Creature_Init.
        Random_SetSeed(1234);
        CreatureRecord creature;
        Creature_Init(&creature, kSpecies, 30, c.ivs, c.hasPersonality, c.personality, c.idMode, c.id);
        EXPECT_EQ(Creature_CheckEntry(&creature), 1u) << c.name;
        u32 personality = Creature_GetValue(&creature, CREATURE_VALUE_PERSONALITY, nullptr);
        if (c.hasPersonality) {
            EXPECT_EQ(personality, c.personality) << c.name;
        } else {
            Random_SetSeed(1234);
            // This holds only while the personality is the first thing drawn. A draw placed ahead
            // of it, for the individual values say, would shift the sequence and fail here.
            EXPECT_EQ(personality, Personality_Draw()) << c.name << ": drawn first";
        }
        u32 id = Creature_GetValue(&creature, CREATURE_VALUE_OWNER_ID, nullptr);
        // For a random id the last branch compares the id with itself, so this line asks nothing
        // of it; the next check covers that mode.
        EXPECT_EQ(id, c.idMode == CREATURE_OWNER_ID_GIVEN ? c.id : c.idMode == CREATURE_OWNER_ID_NONE ? 0 : id) << c.name;
        EXPECT_FALSE(c.idMode == CREATURE_OWNER_ID_RANDOM_NOT_SHINY && Creature_IsShiny(&creature)) << c.name;
        if (c.ivs <= 31) {
            for (u32 i = 0; i < 6; i++) {
                EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_IV_HP + i, nullptr), c.ivs) << c.name;
            }
        }
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr), kSpecies) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_EXPERIENCE, nullptr), CubeExp(30)) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_LEVEL, nullptr), 30u) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_FRIENDSHIP, nullptr), 70u) << c.name;
        // The first case has personality bit 0 set and would take the second ability, but that is
        // 0 here, so the first one stands.
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ABILITY, nullptr), 65u) << c.name << ": no second ability";
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_LANGUAGE, nullptr), 2u) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ORIGIN_GAME, nullptr), 12u) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_NICKNAMED, nullptr), 0u) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_GENDER, nullptr), Creature_GetGender(&creature)) << c.name;
        u16 nickname[11];
        Creature_GetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
        // Only the first six codes are compared, so what follows the name in the buffer does not
        // matter.
        EXPECT_EQ(test::Codes(nickname, nickname + 6), test::GameText("Seven")) << c.name;
        // Six moves at or below level 30: the first two were dropped.
        for (u32 slot = 0; slot < 4; slot++) {
            EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_MOVE_1 + slot, nullptr), 13 + slot) << c.name;
            // PP is the move number plus 5, so moves 13 to 16 carry 18 to 21.
            EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_PP_1 + slot, nullptr), 18 + slot) << c.name;
        }
        u32 maxHp = Creature_GetValue(&creature, CREATURE_VALUE_MAX_HP, nullptr);
        // Without this, the comparison below would also pass with both values at 0.
        EXPECT_GT(maxHp, 0u) << c.name;
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HP, nullptr), maxHp) << c.name;
    }

    // The random id never makes a shiny, whatever the personality.
    for (u32 seed = 0; seed < 64; seed++) {
        Random_SetSeed(seed);
        CreatureRecord creature;
        // The multiplication repeats the seed in all four bytes of the personality, so both 16-bit
        // halves vary.
        Creature_Init(&creature, kSpecies, 5, 32, 1, seed * 0x01010101u, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
        EXPECT_FALSE(Creature_IsShiny(&creature)) << seed;
    }

    // The second ability by personality bit 0.
    CreatureRecord creature;
    // Personality 1 has bit 0 set and picks ability 12, while 2 has it clear and picks 11.
    Creature_Init(&creature, kSpeciesHp1, 5, 0, 1, 1, CREATURE_OWNER_ID_NONE, 0);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ABILITY, nullptr), 12u);
    Creature_Init(&creature, kSpeciesHp1, 5, 0, 1, 2, CREATURE_OWNER_ID_NONE, 0);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ABILITY, nullptr), 11u);

    // A species outside the data gives the empty record.
    CreatureRecord empty;
    Creature_Clear(&empty);
    for (u32 species : { 0u, 600u, 0xFFFFu }) {
        // The record still holds an earlier creature, so a match with the cleared one shows that
        // it is wiped, not just left alone. Nothing of the personality passed in may remain
        // either.
        Creature_Init(&creature, species, 5, 0, 1, 0x12345678, CREATURE_OWNER_ID_NONE, 0);
        EXPECT_EQ(std::memcmp(&creature, &empty, sizeof creature), 0) << species;
    }

    Random_SetSeed(99);
    Creature_InitWithNature(&creature, kSpecies, 5, 32, 17);
    EXPECT_EQ(Creature_GetNature(&creature), 17u);
    // 42 modulo 25 is 17.
    Creature_InitWithNature(&creature, kSpecies, 5, 32, 17 + 25);
    EXPECT_EQ(Creature_GetNature(&creature), 17u) << "a nature past 24 never loops for ever";
    // The word packs six values of five bits, so 30 set bits make each of them 31. Attack is then
    // (2 * 82 + 31) * 50 / 100 + 5 = 97 + 5 = 102, with personality 0 giving a neutral nature.
    Creature_InitWithPersonalityAndIvs(&creature, kSpecies, 50, 0x3FFFFFFF, 0);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_IV_WORD, nullptr), 0x3FFFFFFFu);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ATTACK, nullptr), 87u + 15u);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HP, nullptr), Creature_GetValue(&creature, CREATURE_VALUE_MAX_HP, nullptr));
}

TEST_F(CreatureRulesTest, MoveSlots)
{
    CreatureRecord creature;
    Creature_Clear(&creature);
    // Points into the same record, so moves added through it are seen by the reads on the
    // creature.
    BoxCreatureRecord *boxed = Creature_GetBoxForm(&creature);
    auto moves = [&creature]() {
        std::array<u32, 12> slots {};
        for (u32 i = 0; i < 12; i++) {
            // The sum comes to plain i: moves, PP and PP-ups must be three groups of four fields
            // numbered one after another.
            slots[i] = Creature_GetValue(&creature, CREATURE_VALUE_MOVE_1 + (i % 4) + 4 * (i / 4), nullptr);
        }
        return slots; // moves, PP, PP-ups
    };
    EXPECT_EQ(BoxCreature_AddMove(boxed, 1), 1u);
    EXPECT_EQ(BoxCreature_AddMove(boxed, 1), CREATURE_MOVE_KNOWN);
    EXPECT_EQ(BoxCreature_AddMove(boxed, 2), 2u);
    EXPECT_EQ(BoxCreature_AddMove(boxed, 3), 3u);
    EXPECT_EQ(BoxCreature_AddMove(boxed, 4), 4u);
    // A fifth move is refused and the four known ones stay as they were, which the next line
    // confirms.
    EXPECT_EQ(BoxCreature_AddMove(boxed, 5), CREATURE_MOVE_SLOTS_FULL);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 1, 2, 3, 4, 6, 7, 8, 9, 0, 0, 0, 0 }));

    u32 ppUps = 3;
    // Marks slot 1, so the steps below show whether PP-ups travel with their move.
    Creature_SetValue(&creature, CREATURE_VALUE_PP_UPS_1 + 1, &ppUps);
    // Unlike adding, pushing drops the move in slot 0 and shifts the others down, PP and PP-ups
    // included. The new move enters slot 3 with full PP and no PP-ups.
    BoxCreature_PushMove(boxed, 5);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 2, 3, 4, 5, 7, 8, 9, 10, 3, 0, 0, 0 }));
    Creature_SwapMoves(&creature, 0, 3);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 5, 3, 4, 2, 10, 8, 9, 7, 0, 0, 0, 3 }));
    // The slot keeps its three PP-ups, each worth a fifth of the base: 15 + 3 * 3 = 24.
    Creature_SetMoveInSlot(&creature, 10, 3);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 5, 3, 4, 10, 10, 8, 9, 24, 0, 0, 0, 3 })) << "15 PP with three PP-ups";
    Creature_ReplaceMoveInSlot(&creature, 0, 2);
    // In contrast to Creature_SetMoveInSlot, this clears the PP-ups of the slot, so move 11 gets
    // its plain 16 PP.
    Creature_SetMoveSlot(&creature, 11, 3);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 5, 3, 0, 11, 10, 8, 5, 16, 0, 0, 0, 0 }));
    // Later slots move down to close the gap and the last becomes empty. Move 0 in slot 2 is
    // shifted like any other, with its PP of 5.
    Creature_DeleteMoveSlot(&creature, 1);
    EXPECT_EQ(moves(), (std::array<u32, 12> { 5, 0, 11, 0, 10, 5, 16, 0, 0, 0, 0, 0 }));

    // Slots above 3 change nothing.
    const CreatureRecord before = creature;
    Creature_SwapMoves(&creature, 0, 4);
    Creature_SetMoveSlot(&creature, 7, 4);
    Creature_SetMoveInSlot(&creature, 7, 9);
    // The largest slot number would wrap to 0 if 1 were added before the range check.
    Creature_DeleteMoveSlot(&creature, 0xFFFFFFFF);
    EXPECT_EQ(std::memcmp(&creature, &before, sizeof creature), 0);
}

TEST_F(CreatureRulesTest, ShinyAndNature)
{
    struct Case {
        u32 id;
        u32 personality;
        bool shiny;
    };
    // The four 16-bit halves of id and personality are combined by exclusive or, and a result
    // below 8 is shiny. For 0x12345678 and 0x5678123C the equal halves cancel and 0x1234 ^ 0x123C
    // leaves 8, just too much.
    for (const Case &c : { Case { 0, 0, true }, Case { 0, 7, true }, Case { 0, 8, false }, Case { 0x12345678, 0x12345678, true },
             Case { 0x12345678, 0x56781234, true }, Case { 0x12345678, 0x5678123C, false }, Case { 0xFFFF0000, 0x00000007, false }, Case { 0xFFFFFFFF, 0x00000007, true } }) {
        EXPECT_EQ(Personality_IsShiny(c.id, c.personality), c.shiny) << c.id << " " << c.personality;
        CreatureRecord creature;
        Creature_Clear(&creature);
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &c.id);
        Creature_SetPersonality(&creature, c.personality);
        EXPECT_EQ(Creature_IsShiny(&creature), c.shiny);
        EXPECT_EQ(Creature_GetNature(&creature), c.personality % 25);
    }
    // Gender 0 adds the smallest multiple of 25 above the ratio: 127 / 25 is 5, so 125 + 25.
    // Adding a multiple of 25 leaves the nature unchanged.
    EXPECT_EQ(Creature_MakeGenderedPersonality(kSpecies, 0, 1000), 1000u + 125u + 25u) << "ratio 127";
    // Gender 1 needs no offset, so the number comes back as given.
    EXPECT_EQ(Creature_MakeGenderedPersonality(kSpecies, 1, 1000), 1000u);
}

} // namespace
