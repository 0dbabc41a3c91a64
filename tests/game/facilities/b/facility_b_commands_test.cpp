// Facility B's commands run from room scripts: operands out of range give
// 0 or nothing, 94 clears the facility state so later commands find no
// challenge, and sub-operation 31's scroll task goes with its room.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"

namespace {

using test::FacilityScriptBuilder;

// The tests read variables from 0x8000 with Local and those from 0x8008 with Shared. The six
// out-of-range cases fill 0x8000 to 0x8005, so they stay clear of the shared ones.
constexpr u16 kVar = 0x8000;

class FacilityBCommandsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        Random_SetSeed(9);
    }

    void TearDown() override
    {
        // The engine closes first so that no script is left to use the challenge. The pointer is
        // cleared before the base teardown, which would otherwise still see the freed block.
        CloseEngine();
        FacilityB_FreeChallenge(Challenge());
        args_.facilityState = nullptr;
        FacilityFixture::TearDown();
    }

    // Null until command 92 has run and again after 94, so tests check it before reading fields.
    FacilityBChallenge *Challenge() { return static_cast<FacilityBChallenge *>(args_.facilityState); }

    // Command 99 takes the sub-operation, two operand bytes and then the variable that receives
    // the answer.
    static FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u8 op, u8 a, u8 bb, u16 var)
    {
        return b.Number(99).U8(op).U8(a).U8(bb).Var(var);
    }
};

TEST(FacilityBCommandTable, CommandsNinetyTwoToOneOhSevenAreFacilityBs)
{
    for (u16 n = 92; n <= 107; ++n) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }

}

TEST_F(FacilityBCommandsTest, OperandsOutOfRangeGiveZero)
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(0).Value(0).Number(93).Value(0);
    const struct {
        u8 op, a, bb;
    } cases[] = { { 3, 6, 0 }, { 15, 4, 0 }, { 16, 0, 4 }, { 16, 4, 0 }, { 17, 4, 0 }, { 20, 2, 0 } };
    u16 var = kVar;
    for (const auto &c : cases) {
        // The 77 makes sure that the 0 expected later was written by the command and was not there
        // from the start.
        Preset(b, var, 77);
        Access(b, c.op, c.a, c.bb, var);
        ++var;
    }
    Access(b, 20, 0, 0, 0x8008);
    Access(b, 15, 0, 0, 0x8009);
    // The script pauses here instead of ending, so the test can read its variables and the
    // challenge after one frame.
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    ASSERT_NE(Challenge(), nullptr);
    for (u16 i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Local(kVar + i), 0) << "op " << int(cases[i].op);
    }
    FacilityTrainer trainer {};
    // The expected values are worked out apart from the script, from the first trainer id. The
    // block that Load returns is freed at once, as only the filled trainer struct is needed.
    Heap_Free(FacilityTrainer_Load(&trainer, Challenge()->trainerIds[0], FACILITY_HEAP, FACILITY_TRAINER_ARCHIVE));
    EXPECT_EQ(Shared(0x8008), FacilityTrainer_GetActorGraphics(static_cast<u8>(trainer.trainerClass)));
    EXPECT_EQ(Shared(0x8009), FacilityCreature_GetSpecies(&Challenge()->next.creatures[0]));
}

// 94 leaves no challenge behind: 107 prints nothing and goes on, and the
// other commands find none.
TEST_F(FacilityBCommandsTest, FreeingClearsTheFacilityState)
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(1).Value(0).Number(93).Value(0).Number(94).Number(107).U8(0);
    Preset(b, kVar, 55);
    b.Number(104).Var(kVar);
    Access(b, 4, 0, 0, kVar);
    b.Number(100).Number(101).Number(102).Number(103).Number(95).Number(98).Number(97).Number(96);
    // These run last, so the 1 shows that the script got through every command above. The copy
    // carries the local 55 into a shared variable, showing that neither 104 nor 99 wrote to it.
    Preset(b, 0x8008, 1).Op(test::FacilityOp::CopyVar).Var(0x8009).Var(kVar);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(10);
    EXPECT_EQ(Challenge(), nullptr);
    EXPECT_EQ(Shared(0x8008), 1) << "the script went on past 107";
    EXPECT_EQ(Shared(0x8009), 55);
    EXPECT_EQ(system_.child, nullptr);
}

// The task scrolls the room's layer 2; once the room is gone (a child
// started) it removes itself.
TEST_F(FacilityBCommandsTest, TheScrollTaskGoesWithItsRoom)
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(0).Value(0);
    Access(b, 31, 0, 0, kVar);
    b.Op(test::FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(5);
    ASSERT_NE(Challenge(), nullptr);
    ASSERT_NE(Challenge()->scrollTask, nullptr);
    FacilitySystem_DestroyScene(&system_);
    // The list is run by hand so the task gets one turn with its room gone. The challenge outlives
    // the room, so its scrollTask must be cleared; the second run below shows that the list still
    // works after the removal.
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(Challenge()->scrollTask, nullptr);
    SysTask_RunList(SysTask_GetMainList());
}

} // namespace
