// The treat rules on creatures of chosen natures: the liked and disliked
// flavours' gains with their truncation, the tops of 255, friendship, and
// the nature's reaction.
#include "game/data/goods/treat_rules.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/treat_case.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Nature 1 likes flavour 0 and dislikes flavour 4; nature 0 likes none.
constexpr u32 kLikesSpicy = 1;
constexpr u32 kNeutral = 0;

// The nature is the personality modulo 25, so the added 25 * 40 leaves it unchanged: nature 1
// gives personality 1001, and 1001 % 25 is 1. This works for natures below 25; the reaction test
// passes its out-of-range nature straight to the rule instead.
CreatureRecord WithNature(u32 nature)
{
    return test::MakeCreature({ .species = 25, .personality = 25 * 40 + nature });
}

Treat MakeTreat(std::array<u8, 5> flavours, u8 quality)
{
    Treat treat {};
    treat.kind = 3;
    for (u32 i = 0; i < 5; ++i) {
        treat.flavours[i] = flavours[i];
    }
    treat.quality = quality;
    return treat;
}

u32 Get(const CreatureRecord &creature, u32 field)
{
    return Creature_GetValue(&creature, field, nullptr);
}

void Put(CreatureRecord &creature, u32 field, u32 value)
{
    // The setter reads through a pointer, and the by-value parameter supplies an address that
    // lasts for the call.
    Creature_SetValue(&creature, field, &value);
}

TEST(TreatRulesTest, TheLikedAndDislikedFlavoursGainByATenth)
{
    struct Case {
        const char *name;
        u32 nature;
        std::array<u8, 5> flavours;
        u8 quality;
        // Five flavour gains in flavour order, then the sheen, which comes from the quality.
        std::array<u32, 6> gains;
    };
    // Scaling drops the fraction: liked 9 is 9.9 and gives 9, disliked 9 is 8.1 and gives 8,
    // disliked 1 is 0.9 and gives 0.
    const Case cases[] = {
        { "liked 9 gives 9", kLikesSpicy, { 9, 0, 0, 0, 0 }, 0, { 9, 0, 0, 0, 0, 0 } },
        { "liked 10 gives 11", kLikesSpicy, { 10, 0, 0, 0, 0 }, 0, { 11, 0, 0, 0, 0, 0 } },
        { "disliked 10 gives 9", kLikesSpicy, { 0, 0, 0, 0, 10 }, 0, { 0, 0, 0, 0, 9, 0 } },
        { "disliked 9 gives 8", kLikesSpicy, { 0, 0, 0, 0, 9 }, 0, { 0, 0, 0, 0, 8, 0 } },
        { "disliked 1 gives 0", kLikesSpicy, { 0, 0, 0, 0, 1 }, 0, { 0, 0, 0, 0, 0, 0 } },
        { "the others and the sheen as they are", kLikesSpicy, { 0, 7, 8, 9, 0 }, 13, { 0, 7, 8, 9, 0, 13 } },
        { "a neutral nature takes every gain unchanged", kNeutral, { 10, 10, 10, 10, 10 }, 10,
            { 10, 10, 10, 10, 10, 10 } },
    };
    for (const Case &c : cases) {
        CreatureRecord creature = WithNature(c.nature);
        const Treat treat = MakeTreat(c.flavours, c.quality);
        Treat_ApplyToCreature(&treat, &creature);
        for (u32 n = 0; n < 6; ++n) {
            // The conditions start at 0 on the built creature, so after one treat the stored value
            // is the gain itself.
            EXPECT_EQ(Get(creature, CREATURE_VALUE_CONTEST_FIRST + n), c.gains[n]) << c.name << " " << n;
        }
    }
}

TEST(TreatRulesTest, ConditionsAndFriendshipStopAt255)
{
    CreatureRecord creature = WithNature(kLikesSpicy);
    for (u32 n = 0; n < 6; ++n) {
        // With 250 held, the liked 255 scales to 280 and the disliked one to 229. Both the scaled
        // gain and the sum must be held in more than a byte, or they would wrap before the stop at
        // 255.
        Put(creature, CREATURE_VALUE_CONTEST_FIRST + n, 250);
    }
    Put(creature, CREATURE_VALUE_FRIENDSHIP, 254);
    // Treat bytes of any value: 255 everywhere, the liked one past 255 too.
    const Treat treat = MakeTreat({ 255, 255, 255, 255, 255 }, 255);
    Treat_ApplyToCreature(&treat, &creature);
    for (u32 n = 0; n < 6; ++n) {
        EXPECT_EQ(Get(creature, CREATURE_VALUE_CONTEST_FIRST + n), 255u) << n;
    }
    EXPECT_EQ(Get(creature, CREATURE_VALUE_FRIENDSHIP), 255u);
    Treat_ApplyToCreature(&treat, &creature);
    EXPECT_EQ(Get(creature, CREATURE_VALUE_FRIENDSHIP), 255u) << "255 stays";
    // A null treat or a null creature has to be accepted; these two calls pass if they return.
    Treat_ApplyToCreature(nullptr, &creature);
    Treat_ApplyToCreature(&treat, nullptr);
}

TEST(TreatRulesTest, TheReactionComparesTheLikedAndDislikedStrengths)
{
    struct Case {
        u32 nature;
        std::array<u8, 5> flavours;
        u32 reaction;
    };
    // For nature 1 the reaction weighs flavour 0 against flavour 4. The 30s in between do not
    // count, so 7 against 7 is neither, and a nature outside the table, 99, likes nothing.
    const Case cases[] = {
        { kLikesSpicy, { 10, 0, 0, 0, 5 }, TREAT_REACTION_LIKED },
        { kLikesSpicy, { 5, 0, 0, 0, 10 }, TREAT_REACTION_DISLIKED },
        { kLikesSpicy, { 7, 30, 30, 30, 7 }, TREAT_REACTION_NEITHER },
        { kNeutral, { 50, 0, 0, 0, 0 }, TREAT_REACTION_NEITHER },
        { 99, { 50, 0, 0, 0, 0 }, TREAT_REACTION_NEITHER },
    };
    for (const Case &c : cases) {
        const Treat treat = MakeTreat(c.flavours, 0);
        EXPECT_EQ(Treat_GetNatureReaction(&treat, c.nature), c.reaction) << c.nature;
    }
}

} // namespace
