// Creature, party and chance commands: seeded draws against a reference
// written from the rules (not from the code), the lottery match over the
// party and the boxes, the species form and gender questions, the clock,
// and party slots past the count answering 0 and changing nothing.
#include "game/data/creature/box_creature.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_map.h"
#include "game/field/records/size_record.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/day_care.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/index_data_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Creature_SetValue takes its value by address; this wrapper lets tests pass plain numbers.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// Tests fill this with designated initialisers, which must follow the order of declaration. Moving
// a member breaks those that name both it and a neighbour, and a new member needs a default so
// that short forms like { .species = 1 } keep their meaning.
struct Mon {
    u32 species;
    bool egg = false;
    // Kept at 32 bits although the lottery compares only the low 16, so that a test can put
    // something in the upper half.
    u32 ownerId = 0;
    u32 form = 0;
    u32 gender = CREATURE_GENDER_MALE;
    // Stored as CREATURE_VALUE_EVENT, the value CheckSpecies486Flag looks at.
    u32 event = 0;
};

CreatureRecord Make(const Mon &mon)
{
    // The builder takes species, gender and form; the remaining values are written into the
    // finished record.
    CreatureRecord creature = test::MakeCreature({ .species = mon.species, .gender = mon.gender, .form = mon.form });
    Set(&creature, CREATURE_VALUE_EGG_FLAG, mon.egg ? 1 : 0);
    Set(&creature, CREATURE_VALUE_OWNER_ID, mon.ownerId);
    Set(&creature, CREATURE_VALUE_EVENT, mon.event);
    Set(&creature, CREATURE_VALUE_LEVEL, 5);
    return creature;
}

// Starts each test with an empty party and empty boxes, so that slot numbers depend only on the
// test's own Add and Box calls. Scripts run in one of two ways: RunNow completes inside the call,
// while RunAsTask plays frames for commands that yield.
class ChanceCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // Identical records for species 0 to 494, which covers the highest species used here, 487.
        test::WriteGameArchive(2, std::vector<test::Bytes>(495, test::SpeciesRecord({})));
        // Form changes recompute the statistics, which reads the growth curves.
        test::WriteGameArchive(3, std::vector<test::Bytes>(8, test::GrowthCurve({})));
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        boxes_ = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
        BoxStorage_InitEmpty(boxes_);
    }

    // Creatures take slots in the order of the calls, the first one slot 0, and the tests count on
    // that. A refused creature is reported here, not later as a puzzling answer from a command.
    void Add(const Mon &mon)
    {
        CreatureRecord creature = Make(mon);
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    // Boxes store only the box form of a creature. Box and slot both count from 0.
    void Box(u32 box, u32 slot, const Mon &mon)
    {
        CreatureRecord creature = Make(mon);
        BoxStorage_SetCreature(boxes_, static_cast<s32>(box), slot, Creature_GetBoxForm(&creature));
    }

    // There is no field task in this run, so it suits only commands that finish without yielding.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // As a field task, for the commands that yield; the frames it took.
    int RunAsTask(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        // The limit of 200 frames stops a script that never ends; the returned count lets a test
        // check that commands yielded.
        return RunUntilDone(200);
    }

    // Both pointers lead into the save, which owns the party and the boxes.
    Party *party_ = nullptr;
    BoxStorage *boxes_ = nullptr;
};

TEST_F(ChanceCommandsTest, PercentChanceOf255AlwaysWinsAndOf0OnlyOnADrawOf0)
{
    // Each draw answers into its own variable, 0x4000 to 0x40C7. Even draws use a chance of 255
    // and odd ones a chance of 0.
    constexpr u16 kDraws = 200;
    ScriptBuilder b;
    b.Script();
    for (u16 i = 0; i < kDraws; ++i) {
        b.Op(ScriptOp::CheckPercentChance).U8(i % 2 == 0 ? 255 : 0).Var(static_cast<u16>(0x4000 + i));
    }
    // The same seed is set twice, once for the expected list and once for the script. This works
    // only while each command takes exactly one number; an extra draw would shift every answer
    // after it.
    Random_SetSeed(0x1235);
    std::vector<u16> expected;
    u32 zeroWins = 0;
    for (u16 i = 0; i < kDraws; ++i) {
        // The draw runs from 0 to 100, that is 101 values, and wins when it is at most the chance.
        // So 255 wins on every draw, and a chance of 0 still wins on a 0.
        const u32 draw = Random_Next() % 101;
        expected.push_back(i % 2 == 0 ? 1 : draw == 0 ? 1 : 0);
        // Counts the odd draws that came out 0. The check at the end needs at least one, or the
        // rare win at chance 0 would not have been tried.
        zeroWins += i % 2 == 1 && draw == 0 ? 1 : 0;
    }
    Random_SetSeed(0x1235);
    RunNow(b);
    for (u16 i = 0; i < kDraws; ++i) {
        ASSERT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]) << "draw " << i;
    }
    // Percent 50 against the same draws: wins exactly when the draw is at most 50.
    ScriptBuilder half;
    half.Script().Op(ScriptOp::CheckPercentChance).U8(50).Var(0x4000);
    for (u32 seed : { 1u, 7u, 99u, 1000u }) {
        Random_SetSeed(seed);
        // 50 itself wins too, which makes 51 winning values out of 101.
        const u16 want = Random_Next() % 101 <= 50 ? 1 : 0;
        Random_SetSeed(seed);
        RunNow(half);
        EXPECT_EQ(Var(0x4000), want) << "seed " << seed;
    }
    EXPECT_GT(zeroWins, 0u) << "the seed's draws include a 0 against a chance of 0";
}

// The list draw as the rules give it, for the comparison.
std::array<u16, 4> ReferenceListDraw()
{
    constexpr u16 a[] = { 126, 127, 128, 129, 130, 131, 132, 133 };
    constexpr u16 bList[] = { 141, 142, 143, 144, 145 };
    // 4095 stands for no number drawn; a place keeps it unless its draw succeeds.
    std::array<u16, 4> out { 4095, 4095, 4095, 4095 };
    // The first draw has no empty outcome: its eight values all name an entry of the list.
    const u32 first = Random_Next() % 8;
    out[0] = a[first];
    // Picks an index from 0 to 7 other than x and y. A draw of 8 ends it with nothing, and a taken
    // index is drawn again, up to eight draws in all, before giving up with -1. With 3 and 5
    // taken, the draws 3, 5, 6 give 6. Each retry uses up a random number, so the number of tries
    // also decides what the later places draw.
    auto pick = [](s32 x, s32 y) -> s32 {
        for (int i = 0; i < 8; ++i) {
            const s32 d = Random_Next() % 9;
            if (d == 8) {
                return -1;
            }
            if (d != x && d != y) {
                return d;
            }
        }
        return -1;
    };
    // Only one index is taken so far, so it is passed for both.
    const s32 second = pick(static_cast<s32>(first), static_cast<s32>(first));
    if (second >= 0) {
        out[1] = a[second];
    }
    // If the second place stayed empty, second is -1, which no draw can equal, so only the first
    // index is ruled out.
    const s32 third = pick(static_cast<s32>(first), second);
    if (third >= 0) {
        out[2] = a[third];
    }
    // Six outcomes for five entries: a 5 leaves the last place empty.
    const u32 fourth = Random_Next() % 6;
    if (fourth < 5) {
        out[3] = bList[fourth];
    }
    return out;
}

TEST_F(ChanceCommandsTest, ListDrawNeverRepeatsANumberAndFollowsTheRules)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::DrawRandomListNumbers).Var(0x4000).Var(0x4001).Var(0x4002).Var(0x4003);
    WriteMapScripts(b);
    // Counts how often each of the four places came out empty over all seeds.
    u32 none[4] {};
    for (u32 seed = 0; seed < 2000; ++seed) {
        Random_SetSeed(seed * 7919u + 3);
        const std::array<u16, 4> want = ReferenceListDraw();
        // The reference has used up numbers, so the seed is set again to give the script the same
        // sequence.
        Random_SetSeed(seed * 7919u + 3);
        FieldSystem_RunScriptNow(&field_, 1);
        std::set<u16> seen;
        // Only the first three places share a list and must differ. The fourth comes from the
        // other list and is just compared with the reference.
        for (u16 i = 0; i < 3; ++i) {
            const u16 got = Var(static_cast<u16>(0x4000 + i));
            ASSERT_EQ(got, want[i]) << "seed " << seed << " var " << i;
            if (got == 4095) {
                ++none[i];
                continue;
            }
            ASSERT_GE(got, 126);
            ASSERT_LE(got, 133);
            ASSERT_TRUE(seen.insert(got).second) << "seed " << seed << " repeats " << got;
        }
        ASSERT_EQ(Var(0x4003), want[3]) << "seed " << seed;
        none[3] += Var(0x4003) == 4095 ? 1 : 0;
    }
    // The first place is never empty. The other three must have been empty at least once in 2000
    // seeds, which shows that the empty outcome was really tried.
    EXPECT_EQ(none[0], 0u);
    EXPECT_GT(none[1], 0u);
    EXPECT_GT(none[2], 0u);
    EXPECT_GT(none[3], 0u);
}

TEST_F(ChanceCommandsTest, LotteryMatchCountsTrailingDigitsAndThePartyWinsTies)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::FindLotteryMatch).Var(0x4000).Var(0x4001).Var(0x4002).Value(12345);
    WriteMapScripts(b);
    auto run = [&] {
        // Filled with a value the command never answers here, so an expected 0 has to be written
        // by the command. The three answers are the place, the number of matching digits, and 0
        // for the party or 1 for the boxes.
        Var(0x4000) = Var(0x4001) = Var(0x4002) = 0xAAAA;
        FieldSystem_RunScriptNow(&field_, 1);
        return std::array<u16, 3> { Var(0x4000), Var(0x4001), Var(0x4002) };
    };
    // Nothing owned: all three 0.
    EXPECT_EQ(run(), (std::array<u16, 3> { 0, 0, 0 }));
    Add({ .species = 1, .ownerId = 12344 }); // units differ: 0 digits
    EXPECT_EQ(run(), (std::array<u16, 3> { 0, 0, 0 }));
    Add({ .species = 1, .egg = true, .ownerId = 12345 }); // eggs never match
    Add({ .species = 1, .ownerId = 0x10000 | 2345 });     // only the low 16 bits: 2345, 4 digits
    // Slot 2 is the third creature added. Its low half, 2345, agrees with 12345 in 5, 4, 3 and 2,
    // then has 0 against 1. The whole number would be 67881, which ends in 1 and would match
    // nothing.
    EXPECT_EQ(run(), (std::array<u16, 3> { 2, 4, 0 }));
    // A box creature with 4 digits too: the party keeps it.
    Box(3, 7, { .species = 1, .ownerId = 22345 });
    // 22345 also agrees in four digits, and an equal count from a box does not displace the
    // party's match.
    EXPECT_EQ(run(), (std::array<u16, 3> { 2, 4, 0 }));
    // A box creature with all five: its place, in the box. The first of two equal ones.
    Box(5, 2, { .species = 1, .ownerId = 12345 });
    Box(9, 0, { .species = 1, .ownerId = 12345 });
    Box(1, 0, { .species = 1, .egg = true, .ownerId = 12345 });
    // The place counts through all boxes at 30 slots each: box 5, slot 2 is 152. Box 9 matches
    // five digits too but comes later, and the creature in box 1 comes earlier but is an egg.
    EXPECT_EQ(run(), (std::array<u16, 3> { 5 * 30 + 2, 5, 1 }));
}

TEST_F(ChanceCommandsTest, LotteryTieOfThreeDigitsGoesToTheParty)
{
    Add({ .species = 1, .ownerId = 1 });
    // 9345 against 12345 agrees in 5, 4 and 3 and stops at 9 against 2. The box's 8345 stops at
    // the same digit, so the two tie.
    Add({ .species = 1, .ownerId = 9345 }); // 3 digits
    Box(0, 0, { .species = 1, .ownerId = 8345 });
    ScriptBuilder b;
    b.Script().Op(ScriptOp::FindLotteryMatch).Var(0x4000).Var(0x4001).Var(0x4002).Value(12345);
    RunNow(b);
    // Slot 1, not 0: owner 1 matches no digit, so the first creature is passed over.
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_EQ(Var(0x4001), 3);
    EXPECT_EQ(Var(0x4002), 0);
}

TEST_F(ChanceCommandsTest, Species415Genders)
{
    // The answer counts different genders among creatures of species 415 that are not eggs, not
    // the creatures themselves: two females give 1, a male and a female give 2.
    struct Case {
        std::vector<Mon> party;
        u16 want;
    };
    const Case cases[] = {
        { {}, 0 },
        { { { .species = 415, .gender = CREATURE_GENDER_FEMALE }, { .species = 415, .gender = CREATURE_GENDER_FEMALE } }, 1 },
        { { { .species = 415, .gender = CREATURE_GENDER_MALE } }, 1 },
        { { { .species = 415, .gender = CREATURE_GENDER_MALE }, { .species = 1, .gender = CREATURE_GENDER_FEMALE } }, 1 },
        { { { .species = 415, .gender = CREATURE_GENDER_MALE }, { .species = 415, .gender = CREATURE_GENDER_FEMALE } }, 2 },
        { { { .species = 415, .gender = CREATURE_GENDER_MALE },
              { .species = 415, .egg = true, .gender = CREATURE_GENDER_FEMALE } }, 1 },
    };
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CheckSpecies415Genders).Var(0x4000);
    for (const Case &c : cases) {
        // Empties the party left by the previous case, so that the creatures of one row are not
        // counted in the next.
        Party_Init(party_);
        for (const Mon &mon : c.party) {
            Add(mon);
        }
        Var(0x4000) = 0xAAAA;
        RunAsTask(b);
        EXPECT_EQ(Var(0x4000), c.want) << "party of " << c.party.size();
    }
}

TEST_F(ChanceCommandsTest, ItemRangeConstantGenderAndSecondSlot)
{
    TrainerInfo_SetGender(SaveData_GetTrainerInfo(save_), 1);
    // This setting is global and not part of the save, so the test puts it back to 0 at its end;
    // otherwise later tests would see 3.
    System_SetSecondSlotGameKind(3);
    ScriptBuilder b;
    b.Script();
    // Values on both sides of each limit: 299 and 313 are inside, 298 and 314 are outside.
    const u16 items[] = { 0, 298, 299, 306, 313, 314, 0xFFFF };
    for (u16 i = 0; i < std::size(items); ++i) {
        b.Op(ScriptOp::CheckItemIn299To313).Value(items[i]).Var(static_cast<u16>(0x4000 + i));
    }
    // These answers start at 0x4010, clear of the seven item answers in 0x4000 to 0x4006.
    b.Op(ScriptOp::GetConstant12).Var(0x4010);
    b.Op(ScriptOp::GetPlayerGender).Var(0x4011);
    b.Op(ScriptOp::GetSecondSlotGameKind).Var(0x4012);
    b.Op(ScriptOp::Nop335).Op(ScriptOp::Nop462);
    RunAsTask(b);
    const u16 want[] = { 0, 0, 1, 1, 1, 0, 0 };
    for (u16 i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), want[i]) << "item " << items[i];
    }
    EXPECT_EQ(Var(0x4010), 12);
    EXPECT_EQ(Var(0x4011), 1);
    EXPECT_EQ(Var(0x4012), 3);
    System_SetSecondSlotGameKind(0);
}

TEST_F(ChanceCommandsTest, TimeOfDayAndHourFollowTheSaveClock)
{
    struct Case {
        s32 hour;
        u16 period;
    };
    // Each period is tried at its first and last hour. The hours after 20 and those before 4 are
    // separate periods, 3 and 4, so the change comes at midnight.
    const Case cases[] = { { 0, 4 }, { 3, 4 }, { 4, 0 }, { 9, 0 }, { 10, 1 }, { 16, 1 }, { 17, 2 }, { 19, 2 },
        { 20, 3 }, { 23, 3 } };
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetTimeOfDay).Var(0x4000).Op(ScriptOp::GetClockHour).Var(0x4001);
    WriteMapScripts(b);
    for (const Case &c : cases) {
        // Only the hour changes between runs of one script, so the command has to read the clock
        // anew each time.
        SaveData_GetSaveClock(save_)->time.hour = c.hour;
        FieldSystem_RunScriptNow(&field_, 1);
        EXPECT_EQ(Var(0x4000), c.period) << "hour " << c.hour;
        EXPECT_EQ(Var(0x4001), c.hour);
    }
}

TEST_F(ChanceCommandsTest, RandomBelowAMaximumYieldsAndAMaximumOf0Writes0)
{
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::GetRandom).Var(0x4000).Value(7)
        .Op(ScriptOp::GetRandom440).Var(0x4001).Value(1000)
        .Op(ScriptOp::GetRandom).Var(0x4002).Value(0)
        .Op(ScriptOp::GetRandom440).Var(0x4003).Value(0);
    Random_SetSeed(42);
    // Expected values in script order: one number for each command, reduced by its maximum. The
    // two commands with a maximum of 0 come last, so whether they use up a number cannot disturb
    // these two.
    const u16 first = Random_Next() % 7;
    const u16 second = Random_Next() % 1000;
    Random_SetSeed(42);
    // Set beforehand so that the 0 for an empty range is seen to be written, not left over.
    Var(0x4002) = Var(0x4003) = 0xAAAA;
    const int frames = RunAsTask(b);
    EXPECT_EQ(Var(0x4000), first);
    EXPECT_EQ(Var(0x4001), second);
    EXPECT_EQ(Var(0x4002), 0);
    EXPECT_EQ(Var(0x4003), 0);
    // Four draw commands, each giving up a frame, need at least four frames; this is also why the
    // test cannot use RunNow.
    EXPECT_GE(frames, 4) << "each draw yields a frame";
}

TEST_F(ChanceCommandsTest, SlotsPastThePartyAnswer0AndChangeNothing)
{
    // With one creature, slot 0 is the only valid one. Slot 1 is the nearest bad slot, and 0xFFFF
    // lies far outside.
    Add({ .species = 1 });
    CreatureRecord *creature = Party_GetCreature(party_, 0);
    // The six effort values have consecutive ids from CREATURE_VALUE_EFFORT_HP on. They get 10 to
    // 15, all different, so leaving one out or counting one twice changes the sum of 75.
    for (u32 i = 0; i < 6; ++i) {
        Set(creature, CREATURE_VALUE_EFFORT_HP + i, 10 + i);
    }
    // A recognisable record, so that a SetSizeRecord on the empty slot 3 would show if it wrote
    // anything.
    Var(VAR_SIZE_RECORD) = 0x1234;
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::SumStrengthValues).Var(0x4000).Value(0)
        .Op(ScriptOp::SumStrengthValues).Var(0x4001).Value(1)
        .Op(ScriptOp::SumStrengthValues).Var(0x4002).Value(0xFFFF)
        .Op(ScriptOp::GetSpeciesTableValues).Var(0x4003).Var(0x4004).Value(0)
        .Op(ScriptOp::GetSpeciesTableValues).Var(0x4005).Var(0x4006).Value(4)
        .Op(ScriptOp::CompareSizeRecord).Value(3).Var(0x4007)
        .Op(ScriptOp::SetSizeRecord).Value(3)
        .Op(ScriptOp::SetWordsCreatureSize).Value(0).Value(1).Value(3);
    // Variable 0x4000 is left out because it expects a sum; the others expect a 0 or a 1 that must
    // come from the commands.
    for (u16 v = 0x4001; v <= 0x4007; ++v) {
        Var(v) = 0xAAAA;
    }
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 10 + 11 + 12 + 13 + 14 + 15);
    EXPECT_EQ(Var(0x4001), 0);
    EXPECT_EQ(Var(0x4002), 0);
    // Species 1: flag 1, class 1.
    EXPECT_EQ(Var(0x4003), 1);
    EXPECT_EQ(Var(0x4004), 1);
    EXPECT_EQ(Var(0x4005), 0);
    EXPECT_EQ(Var(0x4006), 0);
    EXPECT_EQ(Var(0x4007), 0);
    EXPECT_EQ(Var(VAR_SIZE_RECORD), 0x1234);
}

TEST_F(ChanceCommandsTest, TheSizeRecordPersonMeasuresByTheCurrentVariantsHeights)
{
    // Size values 32,860 and 32,710 differ by less than a tenth at height 10
    // and by more at height 100.
    test::WriteIndexData({ { 487, 10 } }, {}, 10, 100, 194);
    test::WriteIndexData({ { 487, 100 } }, {}, 10, 100, 75);
    // The walking field's map heap, which the measuring reads the tables on.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x8000), 0);
    test::PlainCreature plain;
    // The size value sits in the low half of the personality with its bytes swapped: 32,860 is
    // 0x805C and goes in as 0x5C80, which makes 0xABCD5C80.
    plain.personality = 0xABCD0000u | ((32'860u >> 8) | (32'860u & 0xFF) << 8);
    plain.Put(test::PLAIN_A, 0, 2, 487);
    CreatureRecord creature = test::EncodeCreature(plain);
    ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CompareSizeRecord).Value(0).Var(0x4000);
    struct Case {
        u32 variant;
        u16 result;
    };
    // Creature and record stay the same in both rounds; only the variant, and with it the height
    // read for species 487, changes the answer.
    for (const Case &c : { Case { 0, SIZE_EQUAL }, Case { 1, SIZE_LARGER } }) {
        IndexData_SetVariant(c.variant);
        // Set again for each round, so that both compare with the same record.
        Var(VAR_SIZE_RECORD) = 32'710;
        Var(0x4000) = 0xAAAA;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.result) << c.variant;
    }
    // The variant is global, so it goes back to 0 for later tests.
    IndexData_SetVariant(0);
    ScriptBuilder set;
    set.Script().Op(ScriptOp::SetSizeRecord).Value(0);
    RunNow(set);
    // The creature's exact size value is stored, even though the comparison at this variant called
    // it equal to 32,710.
    EXPECT_EQ(Var(VAR_SIZE_RECORD), 32'860);
    // This test created the map heap itself, so it also has to remove it.
    Heap_Destroy(HEAP_ID_FIELD_MAP);
}

TEST_F(ChanceCommandsTest, Species479FormsFromPartyDayCareAndBoxes)
{
    // Form n answers in variable 0x4000 + n - 1. Each of the five creatures has a form of its own,
    // so each variable tells whether that one place was searched, and the two eggs, forms 2 and 4,
    // must leave a 0.
    Add({ .species = 479, .form = 1 });
    Add({ .species = 479, .egg = true, .form = 2 });
    Box(17, 29, { .species = 479, .form = 3 });
    Box(4, 4, { .species = 479, .egg = true, .form = 4 });
    CreatureRecord cared = Make({ .species = 479, .form = 5 });
    // The second day care slot is used while the first stays empty, so a search that stopped at
    // the first slot would miss form 5.
    DayCare *dayCare = SaveData_GetDayCare(save_);
    *DayCareSlot_GetCreature(DayCare_GetSlot(dayCare, 1)) = *Creature_GetBoxForm(&cared);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetSpecies479Forms).Var(0x4000).Var(0x4001).Var(0x4002).Var(0x4003).Var(0x4004);
    RunAsTask(b);
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_EQ(Var(0x4001), 0) << "an egg's form is not counted";
    EXPECT_EQ(Var(0x4002), 1);
    EXPECT_EQ(Var(0x4003), 0);
    EXPECT_EQ(Var(0x4004), 1);
}

TEST_F(ChanceCommandsTest, Species386FormsAndTheCaughtMark)
{
    Add({ .species = 386 });
    Add({ .species = 1 });
    Add({ .species = 386, .egg = true });
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetSpecies386Form).Value(2);
    RunAsTask(b);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_FORM, nullptr), 2u);
    // The species 1 creature in between keeps its form: the command changes only species 386.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 1), CREATURE_VALUE_FORM, nullptr), 0u);
    // Changing the form also enters the species as caught, although nothing in this test caught
    // one.
    EXPECT_NE(IndexProgress_IsCaught(progress, 386), 0u);
    // A form the species does not have changes nothing.
    ScriptBuilder bad;
    bad.Script().Op(ScriptOp::SetSpecies386Form).Value(9);
    RunAsTask(bad);
    // Still the 2 from the first script, so a form of 9 is neither stored nor turned into 0.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_FORM, nullptr), 2u);
}

TEST_F(ChanceCommandsTest, Species486FlagTrioAndPartySpecies)
{
    // The egg has the flag and the other creature does not, so a check that ignored eggs or the
    // flag would wrongly answer 1.
    Add({ .species = 486, .egg = true, .event = 1 });
    Add({ .species = 486, .event = 0 });
    Add({ .species = 377 });
    Add({ .species = 378 });
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::CheckSpecies486Flag).Var(0x4000)
        .Op(ScriptOp::CheckPartyHasSpeciesTrio).Var(0x4001)
        .Op(ScriptOp::CheckPartyHasSpecies610).Value(378).Var(0x4002)
        .Op(ScriptOp::CheckPartyHasSpecies610).Value(379).Var(0x4003);
    RunAsTask(b);
    EXPECT_EQ(Var(0x4000), 0) << "the egg's flag does not count";
    // Two of the three species are not enough; 379 is still missing.
    EXPECT_EQ(Var(0x4001), 0);
    EXPECT_EQ(Var(0x4002), 1);
    EXPECT_EQ(Var(0x4003), 0);
    Add({ .species = 379 });
    // Slot 1 is the creature that is not an egg. With its flag set, the same script now answers 1.
    Set(Party_GetCreature(party_, 1), CREATURE_VALUE_EVENT, 1);
    RunAsTask(b);
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_EQ(Var(0x4001), 1);
    EXPECT_EQ(Var(0x4003), 1);
}

TEST_F(ChanceCommandsTest, HealPartyAndSpecies487Forms)
{
    Add({ .species = 487 });
    Add({ .species = 487 });
    Add({ .species = 487, .egg = true });
    CreatureRecord *first = Party_GetCreature(party_, 0);
    // The current value starts well below the maximum and the status is not 0, so the healing has
    // something to change in both.
    Set(first, CREATURE_VALUE_MAX_HP, 40);
    Set(first, CREATURE_VALUE_HP, 3);
    Set(first, CREATURE_VALUE_STATUS, 8);
    // The held item that gives species 487 its form 1; slot 0 holds nothing and serves as the
    // comparison.
    Set(Party_GetCreature(party_, 1), CREATURE_VALUE_HELD_ITEM, 112);
    ScriptBuilder heal;
    heal.Script().Op(ScriptOp::HealParty);
    RunNow(heal);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_HP, nullptr), 40u);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_STATUS, nullptr), 0u);
    ScriptBuilder byItem;
    byItem.Script().Op(ScriptOp::RefreshSpecies487Forms).Value(0);
    RunNow(byItem);
    // Reads the party afresh on each call, so it can be used before and after the second command.
    auto form = [this](u32 slot) { return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_FORM, nullptr); };
    // Mode 0: the held item decides.
    EXPECT_EQ(form(0), 0u);
    EXPECT_EQ(form(1), 1u);
    // Like the form command for species 386, this one enters the species as caught.
    EXPECT_NE(IndexProgress_IsCaught(SaveData_GetIndexProgress(save_), 487), 0u);
    ScriptBuilder all;
    all.Script().Op(ScriptOp::RefreshSpecies487Forms).Value(1);
    RunNow(all);
    // Mode 1 gives form 1 without looking at the item: slot 0 changes although it holds nothing.
    EXPECT_EQ(form(0), 1u);
    EXPECT_EQ(form(1), 1u);
}

} // namespace
