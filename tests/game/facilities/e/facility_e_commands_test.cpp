// Facility E's commands from room scripts: all of 184-198 are built, 186
// clears the facility state, another facility's commands leave E's
// challenge alone (and E's leave theirs), and operands past a side or a
// table give 0 or nothing.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/e/facility_e.h"
#include "game/graphics/display.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_touch.h"

namespace {

using test::FacilityScriptBuilder;

// Create and the calls whose answer no test checks write their result here; checked results go to
// other variables, except where a test presets this one itself.
constexpr u16 kVar = 0x8000;

class FacilityECommandsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        Random_SetSeed(9);
        // 195's board runs between the engine's frames; a touch stops it.
        runChildren_ = true;
        test::FacilityEBoardPenReady();
        // The touch stays installed for the whole test, so a board opened by 195 does not have to
        // run out its 900 running frames, which would exceed the 600-frame limits used below.
        childInput_ = [](Process *p) { test::FacilityEBoardTouch(p); };
        for (u32 i = 0; i < 3; ++i) {
            // The save's party is filled before a script is opened, because 184 runs as soon as
            // the script does and the challenge is made on this save.
            CreatureRecord c;
            Creature_Init(&c, 10 + i, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
    }

    void TearDown() override
    {
        // The engine goes first: its script must not be left running over a challenge that has
        // been freed.
        CloseEngine();
        // facilityState is untyped and a test may end with either facility's challenge in it, so
        // the live checks pick the matching free function.
        if (FacilityE_IsLive(args_.facilityState)) {
            FacilityEChallenge_Free(Challenge());
        } else if (FacilityB_IsLive(args_.facilityState)) {
            FacilityB_FreeChallenge(static_cast<FacilityBChallenge *>(args_.facilityState));
        }
        // Cleared before the base class tears down, so that no pointer to a freed challenge is
        // left in the arguments.
        args_.facilityState = nullptr;
        FacilityFixture::TearDown();
    }

    // The cast checks nothing. It is meaningful only while the state is E's or null, so a caller
    // that may meet B's challenge asks FacilityE_IsLive first.
    FacilityEChallenge *Challenge() { return static_cast<FacilityEChallenge *>(args_.facilityState); }

    // Appends 184 with five values and a result variable, then 185 with its one value, and returns
    // the builder so that further commands can be chained to it.
    static FacilityScriptBuilder &Create(FacilityScriptBuilder &b)
    {
        return b.Number(184).Value(0).Value(0).Value(0).Value(1).Value(2).Var(kVar).Number(185).Value(0);
    }

    // 191 takes a byte for the operation, two values and a variable. All four are written for each
    // operation, so zeros and kVar fill the places a test has no use for.
    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 a, u16 bb, u16 var)
    {
        return b.Number(191).U8(op).Value(a).Value(bb).Var(var);
    }
};

// A plain TEST: only the command table is looked up, so neither a save nor an engine is needed.
TEST(FacilityECommandTable, CommandsOneEightyFourToOneNinetyEightAreFacilityEs)
{
    for (u16 n = 184; n <= 198; ++n) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
}

TEST_F(FacilityECommandsTest, FreeingClearsTheFacilityState)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b).Number(186);
    // The marker is set after Create, which hands kVar to 184 as well. If 192 wrote a result with
    // no challenge present, 55 would be lost.
    Preset(b, kVar, 55);
    // These all run with the state already cleared, 186 a second time included; each must return
    // and let the script go on.
    b.Number(192).Var(kVar).Number(197).Number(195).Number(196).U8(0).Number(186);
    // 0x8008 becomes 1 only if the script got past the commands above, and the copy puts the
    // marker in a variable the test reads with Shared.
    Preset(b, 0x8008, 1).Op(test::FacilityOp::CopyVar).Var(0x8009).Var(kVar);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(10);
    EXPECT_EQ(Challenge(), nullptr);
    EXPECT_EQ(Shared(0x8008), 1) << "the script went on";
    EXPECT_EQ(Shared(0x8009), 55) << "192 found no challenge";
}

// B's 92 and 94 neither free nor forget E's challenge; E's 184 and 186 do
// the same for B's.
TEST_F(FacilityECommandsTest, AnotherFacilitysCommandsLeaveTheChallengeAlone)
{
    FacilityScriptBuilder b;
    b.Label();
    // E's challenge is live when B's three commands run; exactly one of them is expected to log
    // the conflict.
    Create(b).Number(94).Number(92).Value(0).Value(0).Value(0).Number(107).U8(0);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(10);
    ASSERT_TRUE(FacilityE_IsLive(args_.facilityState));
    EXPECT_EQ(LogCount("another facility's challenge holds the state"), 1u);
    CloseEngine();
    FacilityEChallenge_Free(Challenge());
    // The state must be empty before the second script, or its 92 would meet a leftover pointer
    // instead of making B's challenge.
    args_.facilityState = nullptr;

    FacilityScriptBuilder c;
    c.Label().Number(92).Value(0).Value(0).Value(0);
    Create(c).Number(186);
    // Operation 5 is tried too, since 191 must also cope with a state that holds B's challenge.
    Op(c, 5, 0, 0, kVar);
    ASSERT_NE(Open(c), nullptr);
    RunUntilDone(10);
    EXPECT_TRUE(FacilityB_IsLive(args_.facilityState));
}

TEST_F(FacilityECommandsTest, OperandsPastASideOrATableGiveZeroOrNothing)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b).Number(190);
    Op(b, 29, 0, 0, kVar);
    Op(b, 31, 0, 0, kVar);
    // Slot 3 is the first one past a mode 0 side, which has three creatures. The calls from here
    // to 198 have no result to compare; the icon checks at the end show that the real slots were
    // left as they were.
    Op(b, 41, 0, 3, kVar);
    Op(b, 42, 0, 200, kVar);
    Op(b, 43, 200, 1, kVar);
    Op(b, 43, 8, 0, kVar);
    b.Number(198).Value(0).Value(9).Value(1);
    // Each checked call gets its own variable: the three cases use 0x8001 to 0x8003 and 193 uses
    // 0x8004, which is why the loop below reads kVar + 1 to kVar + 4.
    u16 var = kVar + 1;
    const struct {
        u8 op;
        u16 a;
    } cases[] = { { 3, 6 }, { 3, 255 }, { 20, 2 } };
    for (const auto &c : cases) {
        // 77 tells a 0 that was written from a variable that was never touched.
        Preset(b, var, 77);
        Op(b, c.op, c.a, 0, var);
        ++var;
    }
    Preset(b, var, 77);
    b.Number(193).Value(6).Value(0).Var(var);
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    Frame();
    ASSERT_NE(Challenge(), nullptr);
    for (u16 i = 1; i <= 4; ++i) {
        EXPECT_EQ(Local(kVar + i), 0) << i;
    }
    EXPECT_TRUE(Challenge()->icons[0][0].shown);
    EXPECT_FALSE(Challenge()->icons[0][3].exists);
}

// 195's board, stopped by a touch, sets the event and the six results;
// 197 applies it; 12 answers for event 28.
TEST_F(FacilityECommandsTest, TheBoardAndTheEventReachTheScript)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b).Number(190).Number(195).Number(197);
    Op(b, 16, 0, 0, 0x8008);
    Op(b, 12, 0, 0, 0x8009);
    // Index 5 is the last of the six results. The finished board stores the same stop position in
    // all of them, so comparing with entry 0 below is enough.
    Op(b, 3, 5, 0, 0x800A);
    Op(b, 51, 0, 0, 0x800B);
    Op(b, 51, 0, 0, 0x800C);
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    // A result below the limit shows that the script finished; one still waiting for its board
    // would use up all 600 frames.
    EXPECT_LT(RunUntilDone(600), 600);
    ASSERT_NE(Challenge(), nullptr);
    EXPECT_LT(Shared(0x8008), FACILITY_E_EVENTS);
    EXPECT_EQ(Shared(0x8008), Challenge()->event);
    // The test does not fix which event is drawn, so the expected answer follows the event: 1 for
    // 28 and 3 for the others.
    EXPECT_EQ(Shared(0x8009), Challenge()->event == 28 ? 1 : 3);
    EXPECT_EQ(Shared(0x800A), Challenge()->boardResults[0]);
    EXPECT_EQ(Shared(0x800B), 0);
    EXPECT_EQ(Shared(0x800C), 1) << "51 reads the flag, then sets it";
}

// A room without particle systems plays nothing for 39, logged; the
// mirror flag is still taken.
TEST_F(FacilityECommandsTest, AnEffectWithoutParticleSystemsIsLogged)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b);
    Op(b, 39, 4, 1, kVar);
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(5);
    ASSERT_NE(Challenge(), nullptr);
    EXPECT_EQ(Challenge()->mirror, 1);
    EXPECT_EQ(LogCount("no particle system"), 1u);
}

// 11 shows the board's event on BG2; an id past the table hides it,
// logged, and so does 46.
TEST_F(FacilityECommandsTest, TheEventsBackdropIsShownOnlyForAnEvent)
{
    FacilityScriptBuilder b;
    b.Label();
    Create(b).Number(195);
    Op(b, 11, 0, 0, kVar);
    b.Op(test::FacilityOp::End);
    // The labels make three scripts: 0 runs on opening, 1 repeats operation 11 and 2 runs 46. The
    // test starts the last two by index.
    b.Label();
    Op(b, 11, 0, 0, kVar);
    b.Op(test::FacilityOp::End);
    b.Label();
    Op(b, 46, 0, 0, kVar);
    b.Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(600);
    ASSERT_NE(Challenge(), nullptr);
    ASSERT_LT(Challenge()->event, FACILITY_E_EVENTS);
    EXPECT_NE(Display_GetMainLayers() & 4u, 0u) << "BG2 shown";
    FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 2);
    RunUntilDone(5);
    EXPECT_EQ(Display_GetMainLayers() & 4u, 0u) << "46 hid BG2";
    // BG2 is shown again first; otherwise the check for event 40 would pass merely because 46 had
    // already hidden the layer.
    FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 1);
    RunUntilDone(5);
    EXPECT_NE(Display_GetMainLayers() & 4u, 0u);
    // Written straight into the challenge, because the board only yields ids below
    // FACILITY_E_EVENTS.
    Challenge()->event = 40;
    FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 1);
    RunUntilDone(5);
    EXPECT_EQ(Display_GetMainLayers() & 4u, 0u) << "event 40 is no event";
    EXPECT_EQ(LogCount("is no event"), 1u);
}

} // namespace
