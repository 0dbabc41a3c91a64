// The plate exchange's rules by themselves: angle wrapping, who receives
// which creature, the turn off the own creature, the alignment, the bonus
// zones and items, and the parties that cancel the exchange.
#include "game/minigames/plate_exchange/plate_rules.h"

#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

constexpr u32 kDeg = PLATE_DEGREE;

TEST(PlateRules, AnglesWrapIntoOneTurnBothWays)
{
    struct Case {
        u32 angle;
        s32 delta;
        u32 expected;
    };
    const Case cases[] = {
        { 350 * kDeg, 20 * kDeg, 10 * kDeg },
        { 10 * kDeg, -20 * static_cast<s32>(kDeg), 350 * kDeg },
        { 0, -1, PLATE_FULL_TURN - 1 },
        { PLATE_FULL_TURN, 0, 0 },              // 360 itself is 0
        { 5 * PLATE_FULL_TURN + kDeg, 0, kDeg }, // a stored angle past a turn
        { 0xFFFFFFFFu, 1, (0xFFFFFFFFu % PLATE_FULL_TURN) + 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlateExchange_AddAngle(c.angle, c.delta), c.expected) << c.angle << " " << c.delta;
    }
}

// Each player receives the creature the plate would carry to the own
// target next; with creatures resting on the targets, two players swap.
TEST(PlateRules, TwoPlayersOnTheirTargetsSwap)
{
    EXPECT_EQ(PlateExchange_GetTargetAngle(2, 0), 90u);
    EXPECT_EQ(PlateExchange_GetTargetAngle(2, 1), 270u);
    // Turned a little onwards: seat 0's creature has passed its target.
    const u32 angles[2] = { 95 * kDeg, 275 * kDeg };
    EXPECT_EQ(PlateExchange_FindNearest(angles, 2, 0), 1u);
    EXPECT_EQ(PlateExchange_FindNearest(angles, 2, 1), 0u);
}

TEST(PlateRules, NearestIsTheSmallestWrappedDistanceWithTheLowerSeatOnATie)
{
    struct Case {
        u32 count;
        u32 ownSeat;
        u32 angles[5];
        u32 expected;
    };
    const Case cases[] = {
        { 3, 0, { 100, 80, 200 }, 1 },      // 80 is 10 behind 90
        { 3, 0, { 90, 80, 200 }, 0 },       // on the target: distance 0
        { 3, 2, { 329, 0, 331 }, 0 },       // 330 target; 331 is 359 away
        { 5, 4, { 10, 10, 200, 300, 100 }, 0 }, // tie at 8 from 18: seat order
        { 4, 3, { 1, 359, 180, 90 }, 1 },   // target 0: 359 is 1 behind
    };
    for (const Case &c : cases) {
        u32 angles[5];
        for (u32 i = 0; i < 5; i++) {
            angles[i] = c.angles[i] * kDeg;
        }
        EXPECT_EQ(PlateExchange_FindNearest(angles, c.count, c.ownSeat), c.expected) << c.count << "/" << c.ownSeat;
    }
    const u32 angles[5] = {};
    EXPECT_EQ(PlateExchange_FindNearest(angles, 1, 0), 0u) << "a count below 2 reads nothing";
    EXPECT_EQ(PlateExchange_FindNearest(angles, 6, 0), 0u);
    EXPECT_EQ(PlateExchange_FindNearest(nullptr, 2, 0), 0u);
}

// With the own creature nearest, the plate turns 4 degrees a frame; the
// frames it takes until another creature is nearest follow from where
// the two stand.
TEST(PlateRules, TurningOffTheOwnCreatureTakesFourDegreesAFrameUntilAnotherIsNearest)
{
    u32 angles[2] = { 89 * kDeg, 180 * kDeg };
    ASSERT_EQ(PlateExchange_FindNearest(angles, 2, 0), 0u);
    u32 frames = 0;
    while (PlateExchange_FindNearest(angles, 2, 0) == 0 && frames < 200) {
        for (u32 &a : angles) {
            a = PlateExchange_AddAngle(a, static_cast<s32>(PLATE_OWN_NEAREST_STEP));
        }
        frames++;
    }
    // Seat 0 passes 90 after 1 frame (93): then its distance is 357 and
    // seat 1's (184) is 266.
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(angles[1], 184 * kDeg);
}

TEST(PlateRules, AlignmentStepsFourThenTwoAndNeverPastTheTarget)
{
    struct Case {
        u32 angle;
        u32 target;
        u32 expected;
    };
    const Case cases[] = {
        { 60 * kDeg, 90 * kDeg, 4 * kDeg },
        { 74 * kDeg, 90 * kDeg, 2 * kDeg },       // exactly 16 to go: 2
        { 73 * kDeg, 90 * kDeg, 4 * kDeg },       // 17 to go
        { 89 * kDeg, 90 * kDeg, kDeg },           // at most what is left
        { 90 * kDeg + 5, 90 * kDeg, 0 },          // whole degrees equal: done
        { 91 * kDeg, 90 * kDeg, 4 * kDeg },       // just past: all the way round
        { 350 * kDeg, 18 * kDeg, 4 * kDeg },      // across 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlateExchange_AlignStep(c.angle, c.target), c.expected) << (c.angle >> 12) << " to " << (c.target >> 12);
    }
    // A whole alignment ends on the target's whole degree.
    u32 angle = 20 * kDeg + 7;
    u32 frames = 0;
    while (u32 step = PlateExchange_AlignStep(angle, 90 * kDeg)) {
        angle = PlateExchange_AddAngle(angle, static_cast<s32>(step));
        ASSERT_LT(++frames, 100u);
    }
    EXPECT_EQ(angle >> 12, 90u);
}

TEST(PlateRules, SpinSpeedRisesToFourteenThenFallsToFour)
{
    u32 speed = 0;
    for (u32 timer = 1; timer <= 299; timer++) {
        speed = PlateExchange_NextSpeed(speed, timer);
    }
    EXPECT_EQ(speed, 299 * PLATE_SPEED_STEP) << "just short of 14 degrees after 299 frames";
    EXPECT_EQ(PlateExchange_NextSpeed(PLATE_SPEED_MAX - 10, 100), PLATE_SPEED_MAX) << "never above 14";
    for (u32 timer = 300; timer <= 600; timer++) {
        speed = PlateExchange_NextSpeed(speed, timer);
    }
    EXPECT_EQ(speed, PLATE_SPEED_MIN);
    EXPECT_EQ(PlateExchange_NextSpeed(0, 1), PLATE_SPEED_STEP);
    EXPECT_EQ(PlateExchange_NextSpeed(PLATE_SPEED_MIN + 1, 400), PLATE_SPEED_MIN) << "not below 4";
}

// The zone test looks 4 degrees below and 5 above the creature's angle on
// the plate (its angle less the plate's).
TEST(PlateRules, AZoneEdgeCountsFourBelowAndFiveAbove)
{
    struct Case {
        u32 count;
        u32 creature; // whole degrees
        u32 plate;
        bool inZone;
    };
    const Case cases[] = {
        { 4, 32, 0, true },    // 32 + 5 = 37, the zone's first degree
        { 4, 31, 0, false },   // 27 and 36
        { 4, 146, 0, true },   // 146 - 4 = 142, the last
        { 4, 147, 0, false },  // 143 and 152
        { 4, 200, 163, true }, // 37 on the plate
        { 4, 180, 0, false },  // 176 and 185: between the zones
        { 2, 184, 0, true },   // 180
        { 2, 185, 0, false },  // 181 and 190
        { 2, 355, 0, true },   // 355 + 5 wraps to 0
        { 2, 354, 0, false },  // 350 and 359
        { 3, 202, 0, true },   // 198
        { 3, 203, 0, false },
        { 3, 337, 0, true },   // 342
        { 3, 336, 0, false },
        { 5, 219, 0, true },   // 215
        { 5, 220, 0, false },
        { 5, 318, 0, true },   // 323
        { 5, 317, 0, false },
        { 5, 10, 20, true },   // 350 on the plate: 354
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlateExchange_IsInBonusZone(c.creature * kDeg, c.plate * kDeg, c.count), c.inZone)
            << c.count << ": " << c.creature << " on plate " << c.plate;
    }
    EXPECT_FALSE(PlateExchange_IsInBonusZone(0, 0, 1));
    EXPECT_FALSE(PlateExchange_IsInBonusZone(0, 0, 6));
}

// first + Random_Next mod the range, drawn from the global generator.
TEST(PlateRules, BonusItemsComeFromTheCountsRangeByTheGlobalGenerator)
{
    struct Case {
        u32 count;
        u32 first;
        u32 last;
    };
    const Case cases[] = { { 2, 159, 163 }, { 3, 159, 163 }, { 4, 164, 168 }, { 5, 175, 183 } };
    const u32 seed = Random_GetSeed();
    for (const Case &c : cases) {
        for (u32 s = 0; s < 40; s++) {
            Random_SetSeed(s * 7919u);
            const u32 expected = c.first + Random_Next() % (c.last - c.first + 1);
            Random_SetSeed(s * 7919u);
            EXPECT_EQ(PlateExchange_DrawBonusItem(c.count), expected) << c.count << " seed " << s;
        }
    }
    EXPECT_EQ(PlateExchange_DrawBonusItem(6), 0u);
    Random_SetSeed(seed);
}

CreatureRecord Creature(u32 species, bool egg = false, bool bad = false)
{
    CreatureRecord record = test::MakeCreature({ species });
    if (egg) {
        const u32 one = 1;
        Creature_SetValue(&record, CREATURE_VALUE_EGG_FLAG, &one);
    }
    if (bad) {
        record = test::EncodeCreature(test::DecodeCreature(record), true);
    }
    return record;
}

Party MakeParty(std::initializer_list<CreatureRecord> creatures)
{
    Party party;
    Party_Init(&party);
    for (const CreatureRecord &c : creatures) {
        Party_AddCreature(&party, &c);
    }
    return party;
}

// Any failed checksum refuses the party, egg or not; so do a count or a
// capacity no party has and an offered slot without a creature.
TEST(PlateRules, DamagedPartiesAreRefusedWhateverSlotIsOffered)
{
    const Party good = MakeParty({ Creature(25), Creature(1), Creature(4, true) });
    EXPECT_FALSE(PlateExchange_IsPartyDamaged(&good, 0));
    EXPECT_FALSE(PlateExchange_IsPartyDamaged(&good, 2)) << "a sound egg may be offered";

    struct Case {
        const char *what;
        Party party;
        u32 offered;
    };
    Party tooMany = good;
    tooMany.count = 7;
    Party oddCapacity = good;
    oddCapacity.capacity = 5;
    Party hugeCount = good;
    hugeCount.count = 0xFFFFFFFFu;
    const Case cases[] = {
        { "damaged egg in a slot not offered", MakeParty({ Creature(25), Creature(4, true, true) }), 0 },
        { "damaged non-egg in a slot not offered", MakeParty({ Creature(25), Creature(7, false, true) }), 0 },
        { "damaged offered creature", MakeParty({ Creature(25, false, true), Creature(7) }), 0 },
        { "count above 6", tooMany, 0 },
        { "count far above 6", hugeCount, 0 },
        { "capacity other than 6", oddCapacity, 0 },
        { "offered slot at the count", good, 3 },
        { "offered slot past any party", good, 200 },
        { "empty party", MakeParty({}), 0 },
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(PlateExchange_IsPartyDamaged(&c.party, c.offered)) << c.what;
    }
    EXPECT_TRUE(PlateExchange_IsPartyDamaged(nullptr, 0));
}

} // namespace
