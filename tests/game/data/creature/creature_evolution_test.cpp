/*
 * Checks which species a creature evolves into by asking Creature_GetEvolution about creatures
 * made to order. SetUp first writes species records with one shared gender ratio, and evolution
 * entries in which each method has a species of its own. A test describes a creature as a Shape;
 * Evolve turns that into a clock setting, a party and a record, and returns the target species,
 * with 0 for no evolution. The last checks call the function directly for an egg and for null
 * arguments.
 */
#include "game/data/creature/creature_evolution.h"
#include "game/data/kinds/evolution_data.h"

#include "game/system/frame/clock.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Bytes;

// Both archives get members 0 to 494, so member 494 exists in them and is still refused as a
// target in the hostile entries.
constexpr u32 kSpeciesRecords = 495;
constexpr u32 kFirstOfMethod = 100; // species 100 + m evolves by method m alone
constexpr u32 kTargetOfMethod = 300; // into species 300 + m
// This species lists bad entries ahead of one good entry, while kAllHostile has no usable entry at
// all; together they tell skipping an entry from giving up on the list.
constexpr u32 kHostile = 50;
constexpr u32 kAllHostile = 51;
constexpr u32 kPartner = 7;

// A creature as evolution reads it. Personality low byte 255 is male and
// 0 female at the species' ratio 127.
struct Shape {
    // With these defaults no method in the fixture is satisfied, so a case names only the fields
    // that matter to it. Attack and defense start equal, which suits method 9 once the level is
    // reached.
    u32 level = 1;
    u32 friendship = 0;
    u32 heldItem = 0;
    u32 personality = 0xFF;
    u32 beauty = 0;
    u32 attack = 10;
    u32 defense = 10;
    u32 move = 0;
    bool night = false;
    bool partner = false;
    u32 methodClass = EVOLUTION_CLASS_LEVEL_UP;
    u32 parameter = 0;
};

constexpr u32 kFemale = 0x00;

CreatureRecord Make(u32 species, const Shape &s)
{
    CreatureRecord creature;
    Creature_Clear(&creature);
    Creature_SetPersonality(&creature, s.personality);
    // The move goes two fields past CREATURE_VALUE_MOVE_1, so method 20 passes only if the search
    // looks beyond the first move.
    const u32 values[][2] = {
        { CREATURE_VALUE_SPECIES, species }, { CREATURE_VALUE_LEVEL, s.level },
        { CREATURE_VALUE_FRIENDSHIP, s.friendship }, { CREATURE_VALUE_HELD_ITEM, s.heldItem },
        { CREATURE_VALUE_CONTEST_FIRST + 1, s.beauty }, { CREATURE_VALUE_ATTACK, s.attack },
        { CREATURE_VALUE_ATTACK + 1, s.defense }, { CREATURE_VALUE_MOVE_1 + 2, s.move },
    };
    for (const auto &[field, value] : values) {
        Creature_SetValue(&creature, field, &value);
    }
    return creature;
}

struct CreatureEvolutionTest : testing::Test {
    test::TempDir dir;
    test::HostClock clock { "UTC0" };

    void SetUp() override
    {
        test::ResetGameHeaps();
        test::SpeciesFields fields;
        fields.genderRatio = 127;
        test::WriteGameArchive(2, std::vector<Bytes>(kSpeciesRecords, test::SpeciesRecord(fields)));
        std::vector<Bytes> evolutions(kSpeciesRecords, test::EvolutionMember({}));
        // Method 0 is left out because it is the answer for no evolution. Method 4, for example,
        // gives species 104 one entry with parameter 30 and target 304.
        for (u32 m = 1; m <= EVOLUTION_METHOD_MAX; m++) {
            evolutions[kFirstOfMethod + m] = test::EvolutionMember({ { static_cast<u16>(m), Parameter(m),
                static_cast<u16>(kTargetOfMethod + m) } });
        }
        // Unknown methods and targets past the table are never used; a good
        // entry after them still is.
        evolutions[kHostile] = test::EvolutionMember({ { 27, 1, 301 }, { 4, 1, 494 }, { 4, 1, 0xFFFF },
            { 0xFFFF, 1, 302 }, { 4, 1, 303 } });
        // 27 and 200 fail on the method. The middle entry fails on its target alone, since level
        // 100 meets method 4 with parameter 1.
        evolutions[kAllHostile] = test::EvolutionMember({ { 27, 1, 301 }, { 4, 1, 494 }, { 200, 0, 0 } });
        test::WriteGameArchive(34, evolutions);
    }

    // Methods 8, 9 and 10 share level 20, so only attack against defense can tell them apart;
    // pairs such as 16 and 17 share a value for the same reason.
    static u16 Parameter(u32 method)
    {
        switch (method) {
        case 4: return 30;
        case 6: return 50;
        case 7: return 60;
        case 8: case 9: case 10: return 20;
        case 11: case 12: return 7;
        case 13: case 14: return 10;
        case 15: return 170;
        case 16: case 17: return 70;
        case 18: case 19: return 80;
        case 20: return 99;
        case 21: return kPartner;
        case 22: case 23: return 15;
        default: return 0;
        }
    }

    u32 Evolve(u32 species, const Shape &s, u32 *method)
    {
        // The host time is set before Clock_Init, so the game clock starts from it; 22:00 counts
        // as night and 12:00 as day.
        clock.SetUtc(2008, 9, 28, s.night ? 22 : 12, 0, 0);
        Clock_Init();
        Party party;
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        // The creature under test never joins the party, so only the partner can satisfy method
        // 21.
        if (s.partner) {
            CreatureRecord partner = Make(kPartner, {});
            Party_AddCreature(&party, &partner);
        }
        CreatureRecord creature = Make(species, s);
        return Creature_GetEvolution(&party, &creature, s.methodClass, s.parameter, method);
    }
};

TEST_F(CreatureEvolutionTest, EachMethodPassesAndFails)
{
    constexpr u32 kTrade = EVOLUTION_CLASS_TRADE;
    constexpr u32 kItem = EVOLUTION_CLASS_ITEM;
    struct Case {
        u32 method;
        Shape pass;
        Shape fail;
    };
    // A failing shape often stops just short of one condition, such as friendship 219 against 220,
    // or has level 100 to show that level cannot stand in for what the method needs.
    const Case cases[] = {
        { 1, { .friendship = 220 }, { .friendship = 219 } },
        { 2, { .friendship = 255 }, { .friendship = 255, .night = true } },
        { 3, { .friendship = 220, .night = true }, { .friendship = 220 } },
        { 4, { .level = 30 }, { .level = 29 } },
        { 5, { .methodClass = kTrade }, { .level = 100 } },
        { 6, { .methodClass = kTrade, .parameter = 50 }, { .methodClass = kTrade, .parameter = 51 } },
        { 7, { .methodClass = kItem, .parameter = 60 }, { .methodClass = kItem, .parameter = 61 } },
        { 8, { .level = 20, .attack = 11 }, { .level = 20 } },
        { 9, { .level = 20 }, { .level = 20, .attack = 11 } },
        { 10, { .level = 20, .attack = 9 }, { .level = 19, .attack = 9 } },
        // The low half decides: 4 mod 10 is below 5, the high half's 5 is not.
        { 11, { .level = 7, .personality = 0xFFFF0004 }, { .level = 7, .personality = 0x00000005 } },
        { 12, { .level = 7, .personality = 0x00000005 }, { .level = 7, .personality = 0xFFFF0004 } },
        { 13, { .level = 10 }, { .level = 9 } },
        { 14, { .level = 11 }, { .level = 9 } },
        { 15, { .beauty = 170 }, { .level = 100, .beauty = 169 } },
        { 16, { .methodClass = kItem, .parameter = 70 }, { .personality = kFemale, .methodClass = kItem, .parameter = 70 } },
        { 17, { .personality = kFemale, .methodClass = kItem, .parameter = 70 }, { .methodClass = kItem, .parameter = 70 } },
        { 18, { .heldItem = 80 }, { .heldItem = 80, .night = true } },
        { 19, { .heldItem = 80, .night = true }, { .heldItem = 81, .night = true } },
        { 20, { .move = 99 }, { .level = 100, .move = 98 } },
        { 21, { .partner = true }, { .level = 100 } },
        { 22, { .level = 15 }, { .level = 15, .personality = kFemale } },
        { 23, { .level = 15, .personality = kFemale }, { .level = 15 } },
        { 24, { .parameter = 24 }, { .parameter = 25 } },
        { 25, { .parameter = 25 }, { .level = 100, .parameter = 0 } },
        { 26, { .parameter = 26 }, { .parameter = 24 } },
    };
    for (const Case &c : cases) {
        u32 species = kFirstOfMethod + c.method;
        // No case uses 99 as a method, so a call that left the pointer unwritten would show. After
        // the failing call the value must be 0, although the passing call had just stored the
        // method number.
        u32 method = 99;
        EXPECT_EQ(Evolve(species, c.pass, &method), kTargetOfMethod + c.method) << "method " << c.method;
        EXPECT_EQ(method, c.method) << "method " << c.method;
        EXPECT_EQ(Evolve(species, c.fail, &method), 0u) << "method " << c.method << " must fail";
        EXPECT_EQ(method, 0u) << "method " << c.method;
    }
}

TEST_F(CreatureEvolutionTest, HostileDataEggsAndOtherClassesGiveNothing)
{
    u32 method = 99;
    EXPECT_EQ(Evolve(kAllHostile, { .level = 100 }, &method), 0u);
    EXPECT_EQ(method, 0u);
    EXPECT_EQ(Evolve(kHostile, { .level = 100 }, &method), 303u) << "the usable entry after the bad ones";
    EXPECT_EQ(method, 4u);
    EXPECT_EQ(Evolve(0, { .level = 100, .friendship = 255 }, &method), 0u) << "no species";
    EXPECT_EQ(Evolve(kFirstOfMethod + 4, { .level = 100, .methodClass = 2 }, &method), 0u) << "class 2";
    EXPECT_EQ(Evolve(kFirstOfMethod + 7, { .methodClass = 3, .parameter = 0 }, &method), 0u) << "no item";

    // Level 100 is well past the 30 that species 104 needs, so only the egg flag set below holds
    // the evolution back.
    CreatureRecord egg = Make(kFirstOfMethod + 4, { .level = 100 });
    const u32 one = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
    EXPECT_EQ(Creature_GetEvolution(nullptr, &egg, EVOLUTION_CLASS_LEVEL_UP, 0, &method), 0u) << "an egg";
    EXPECT_EQ(Creature_GetEvolution(nullptr, nullptr, EVOLUTION_CLASS_LEVEL_UP, 0, &method), 0u);

    // No party: the party method never matches, the others still do.
    CreatureRecord alone = Make(kFirstOfMethod + 21, { .level = 100 });
    // The method pointer is null here too: a caller who wants just the species may leave it out.
    EXPECT_EQ(Creature_GetEvolution(nullptr, &alone, EVOLUTION_CLASS_LEVEL_UP, 0, nullptr), 0u);
    CreatureRecord leveled = Make(kFirstOfMethod + 4, { .level = 30 });
    EXPECT_EQ(Creature_GetEvolution(nullptr, &leveled, EVOLUTION_CLASS_LEVEL_UP, 0, nullptr), kTargetOfMethod + 4);
    EXPECT_EQ(Creature_CheckEntry(&leveled), 1u) << "the record stays closed and sound";
}

} // namespace
