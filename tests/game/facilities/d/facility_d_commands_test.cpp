// Facility D's commands run from room scripts: a challenge made and read,
// operands out of range giving 0 or nothing, points earned and spent by
// script, 153 clearing the facility state, the next opponents, the screen
// without steps and the decision wait, and another facility's challenge
// left alone.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/d/facility_d.h"
#include "game/field/records/facility_record_ids.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"

#include <cstring>

namespace {

using test::FacilityScriptBuilder;

// The challenge lives behind args_.facilityState, not in the engine, so a test can close one
// script and go on with the same challenge in the next. SetUp gives the save a party of three,
// species 10, 20 and 30.
class FacilityDCommandsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        // The seed is set before a script can draw opponents, so a test meets the same ones on
        // each run.
        Random_SetSeed(4);
        for (u32 species : { 10u, 20u, 30u }) {
            const CreatureRecord c = test::MakeCreature({ .species = species });
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
    }

    void TearDown() override
    {
        // The engine goes first, so no script is left to work on the challenge when it is freed.
        CloseEngine();
        // The pointer is untyped and a test may leave either facility's challenge behind it, so
        // the kind has to be asked before the cast picks the matching free function.
        if (FacilityD_IsLive(args_.facilityState)) {
            FacilityDChallenge_Free(static_cast<FacilityDChallenge *>(args_.facilityState));
        } else {
            FacilityB_FreeChallenge(static_cast<FacilityBChallenge *>(args_.facilityState));
        }
        // Cleared so that the base class does not meet a pointer to freed memory.
        args_.facilityState = nullptr;
        FacilityFixture::TearDown();
    }

    // Appends command 160 with its sub-operation, two byte operands and a result variable. Tests
    // pass variable 0 where they read no result back. The builder is returned so that further
    // commands can be chained.
    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u8 a, u8 bb, u16 var)
    {
        return b.Number(160).U8(op).U8(a).U8(bb).Var(var);
    }

    // Appends 151 with 0, 1 and 2 as the values after the mode, so all three creatures of SetUp
    // end up in the challenge's party.
    static FacilityScriptBuilder &Create(FacilityScriptBuilder &b, u16 resume, u16 mode)
    {
        return b.Number(151).Value(resume).Value(mode).Value(0).Value(1).Value(2).Var(0x8008);
    }

    FacilityDChallenge *Challenge() { return static_cast<FacilityDChallenge *>(args_.facilityState); }
};

TEST(FacilityDCommandTable, TheFacilitysCommandsAreBuilt)
{
    // The table's entries are compared with the placeholder handler; no command is run, so neither
    // a fixture nor a save is needed.
    for (u16 n : { 80, 81, 82 }) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
    for (u16 n = 151; n <= 169; ++n) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
}

TEST_F(FacilityDCommandsTest, AChallengeIsMadeReadAndFreedByScript)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b, 0, 1).Number(152).Value(0);
    b.Number(166).Value(1).Var(0x8009);
    Op(b, 17, 0, 0, 0x800A);
    Op(b, 35, 0, 0, 0x800B);
    Op(b, 5, 0, 0, 0);
    // Sub-operation 4 reads the streak that 5 has just counted; placed before 5 it would give 0
    // instead of 1.
    Op(b, 4, 0, 0, 0x800C);
    Op(b, 14, 0, 0, 0x800D);
    // 168 adds and 167 takes away: the start bonus 10 + 25 - 5 gives the 30 that 166 reads into
    // 0x800E.
    b.Number(168).Value(1).Value(25).Number(167).Value(1).Value(5);
    b.Number(166).Value(1).Var(0x800E);
    b.Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(20);
    ASSERT_TRUE(FacilityD_IsLive(args_.facilityState));
    EXPECT_EQ(Shared(0x8009), 10) << "the start bonus";
    EXPECT_EQ(Shared(0x800A), 1);
    EXPECT_EQ(Shared(0x800B), 0);
    EXPECT_EQ(Shared(0x800C), 1) << "the streak counted";
    EXPECT_EQ(Shared(0x800D), 1) << "the next battle";
    EXPECT_EQ(Shared(0x800E), 30);
    EXPECT_EQ(Party_GetCount(Challenge()->party), 3u);
    EXPECT_EQ(Party_GetCount(Challenge()->opponents), 3u) << "152 drew the first opponents";
    CloseEngine();
    // A second script frees the challenge, because the first had to leave it live for the checks
    // above.
    FacilityScriptBuilder f;
    f.Label().Number(153);
    Op(f, 4, 0, 0, 0x8008);
    // The 7 is stored after 169, so it shows up only if 169 did not hold the script.
    f.Number(169).U8(0).Op(test::FacilityOp::SetVar).Var(0x8009).U16(7).Op(test::FacilityOp::End);
    ASSERT_NE(Open(f), nullptr);
    RunUntilDone(20);
    EXPECT_EQ(args_.facilityState, nullptr);
    EXPECT_EQ(Shared(0x8008), 0) << "no challenge: nothing read";
    EXPECT_EQ(Shared(0x8009), 7) << "169 without a challenge lets the script go on";
}

// 159 draws the next battle's opponents and builds their party; 164 runs
// its screen without steps, whose finish still hands its result word to
// the six screen results; 165 waits until a decision is made, then takes
// it and ends the pairing.
TEST_F(FacilityDCommandsTest, TheNextOpponentsTheStepLessScreenAndTheDecisionWaitRunByScript)
{
    FacilityScriptBuilder first;
    first.Label();
    Create(first, 0, 0).Number(152).Value(0).Op(test::FacilityOp::End);
    ASSERT_NE(Open(first), nullptr);
    RunUntilDone(20);
    CloseEngine();
    // Still valid after CloseEngine, since the challenge belongs to args_ and not to the engine.
    FacilityDChallenge *d = Challenge();
    ASSERT_NE(d, nullptr);
    // What 152 drew for battle 0 is gone: 159 must draw battle 1's.
    std::memset(d->creatures, 0, sizeof d->creatures);
    Party_Init(d->opponents);
    // Two marks: 77 has to be replaced by the screen's result word 0, while the 1 in the arrays
    // has to survive the round trip through the screen.
    d->screenResults[5] = 77;
    d->arrays[1][2] = 1;
    runChildren_ = true;
    FacilityScriptBuilder b;
    b.Label();
    // 14 moves on to battle 1 before 159 draws, so the opponents drawn are those of the next
    // battle.
    Op(b, 14, 0, 0, 0x8009).Number(159).Number(164);
    Op(b, 3, 5, 0, 0x800A).Number(165).U16(0x800B).Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    // A fixed number of frames, because the script cannot finish while 165 waits.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    ASSERT_NE(system_.engine->threads[0], nullptr) << "165 waits while no decision is made";
    EXPECT_EQ(system_.child, nullptr) << "the screen without steps ended";
    EXPECT_EQ(Shared(0x8009), 1);
    EXPECT_EQ(Party_GetCount(d->opponents), 3u) << "159 built the party of the drawn opponents";
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(d->opponents, 0), CREATURE_VALUE_SPECIES, nullptr),
        d->creatures[0].speciesForm & 0x7FFu);
    EXPECT_NE(d->creatures[0].speciesForm, 0) << "drawn anew";
    EXPECT_EQ(Shared(0x800A), 0) << "the screen's result word in every screen result";
    EXPECT_EQ(d->arrays[1][2], 1) << "the arrays came back as they went";
    // With two messages counted and a decision present 165 lets go: it stores 9 and sets the count
    // back to 0.
    d->receiveCount = 2;
    d->decision = 9;
    RunUntilDone(5);
    EXPECT_EQ(Shared(0x800B), 9);
    EXPECT_EQ(d->receiveCount, 0);
}

TEST_F(FacilityDCommandsTest, OperandsOutOfRangeGiveZeroOrNothing)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b, 0, 9).Number(152).Value(0);
    // The first five are known sub-operations with an operand past its range, such as 3 with index
    // 6 where the last screen result is 5. The last two, 45 and 255, are no sub-operations at all.
    const struct {
        u8 op;
        u8 a;
        u8 bb;
    } reads[] = { { 15, 4, 0 }, { 16, 0, 4 }, { 16, 9, 9 }, { 3, 6, 0 }, { 20, 2, 0 }, { 45, 0, 0 }, { 255, 1, 1 } };
    u16 var = 0x8009;
    for (const auto &r : reads) {
        // Filling the variable with 0x5555 first tells a stored 0 from nothing stored. The seven
        // reads use 0x8009 to 0x800F in order.
        b.Op(test::FacilityOp::SetVar).Var(var).U16(0x5555);
        Op(b, r.op, r.a, r.bb, var);
        ++var;
    }
    Op(b, 2, 7, 0, 0);
    b.Number(168).Value(9).Value(50).Number(167).Value(200).Value(5).Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(20);
    ASSERT_NE(Challenge(), nullptr);
    EXPECT_EQ(Challenge()->mode, 3) << "a mode past 3 is taken as 3, and 2 refuses 7";
    EXPECT_EQ(Shared(0x8009), 0);
    EXPECT_EQ(Shared(0x800A), 0);
    EXPECT_EQ(Shared(0x800B), 0);
    EXPECT_EQ(Shared(0x800C), 0);
    EXPECT_EQ(Shared(0x800D), 0);
    EXPECT_EQ(Shared(0x800E), 0x5555) << "unlisted sub-operations store nothing";
    EXPECT_EQ(Shared(0x800F), 0x5555);
    // Neither the 50 points for mode 9 nor the charge for mode 200 may end up in record 0.
    EXPECT_EQ(FacilityData_GetRecord(SaveData_GetFacilityData(save_), 0, FACILITY_OWN_SLOT), 0u);
}

TEST_F(FacilityDCommandsTest, AnotherFacilitysChallengeIsLeftAlone)
{
    FacilityBChallenge *other = FacilityB_CreateChallenge(save_, 0, 0, 0);
    ASSERT_NE(other, nullptr);
    // Put in place before the script opens, so 151 finds the state already taken by a challenge of
    // the other kind.
    args_.facilityState = other;
    FacilityScriptBuilder b;
    b.Label();
    Create(b, 0, 0);
    Op(b, 5, 0, 0, 0).Number(153).Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(20);
    EXPECT_EQ(args_.facilityState, other) << "the other challenge stays";
    EXPECT_EQ(other->streak, 0);
    // Three commands meet the foreign challenge, yet exactly one log line is expected.
    EXPECT_EQ(LogCount("another facility"), 1u);
}

} // namespace
