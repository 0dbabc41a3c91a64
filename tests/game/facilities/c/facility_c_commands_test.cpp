// Facility C's commands run from room scripts: the command table holds
// them all, ranks stop at 10, 141 clears the facility state so later
// commands find no challenge, 149 goes on without one, 199 records only
// in mode 0, and a partner creature must pass its checksum.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/c/facility_c.h"
#include "game/field/records/facility_record_ids.h"
#include "game/field/records/facility_records.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/facility_c_data.h"

#include <cstring>

namespace {

using test::FacilityScriptBuilder;

// Builds short scripts of numbered commands, runs them on a script engine and checks what they
// leave in the variables, the challenge and the log. Command 139 puts the challenge in
// args_.facilityState, the later commands in a script find it there, and 141 takes it away, so the
// place of 139 and 141 in a script decides what the rest can do. Variables 0x8000 to 0x8007 are
// read with Local and those from 0x8008 with Shared. The partner creature test makes and frees its
// own challenge and runs no script.
constexpr u16 kVar = 0x8000;

// A function static, because CountTv gets no argument through which a test could hand it a
// counter. It outlives a single test, so SetUp puts it back to 0.
u32 &TvCount()
{
    static u32 count;
    return count;
}

void CountTv(SaveData *, const CreatureRecord *)
{
    TvCount()++;
}

// The record ids and slots come from the field's own functions, and the TV call is swapped for the
// counter. Static storage keeps the registered address valid for the whole run.
const FacilityCRecordCalls kCounted = { FacilityRecordId_StreakRecordC, FacilityRecordId_CurrentStreakC,
    FacilityRecordId_LastSpeciesC, FacilityRecords_GetFriendSlot, FacilityRecords_ModeSlotC, CountTv };

class FacilityCCommandsTest : public test::FacilityFixture {
protected:
    // Slot 0 holds species 25 at level 50 and slot 1 species 26 at level 30; the scripts name
    // these slots by number. The fixed seed makes random draws repeat.
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityCData();
        test::UsePlainMapHeaders();
        test::FillSaveParty(save_, { { 25, 50 }, { 26, 30 } });
        FacilityC_RegisterRecordCalls(&kCounted);
        TvCount() = 0;
        Random_SetSeed(9);
    }

    // The engine closes before the challenge is freed, so no script is left holding it. The
    // pointer is then cleared so that the base fixture does not meet a freed block. Where 141 has
    // already run, the free is given null.
    void TearDown() override
    {
        CloseEngine();
        FacilityCChallenge_Free(Challenge());
        args_.facilityState = nullptr;
        Port_OpenDoors();
        FacilityFixture::TearDown();
    }

    // The cast checks nothing: the result is fit for use after a 139 that took effect. While
    // another facility's challenge is held it may be compared with null but not read.
    FacilityCChallenge *Challenge() { return static_cast<FacilityCChallenge *>(args_.facilityState); }

    // 145 is one command with many sub-operations: the operation byte, its argument, a second byte
    // left at 0 here, then the variable for operations that give a result.
    static FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u8 a, u16 var)
    {
        return b.Number(145).U8(op).U8(a).U8(0).Var(var);
    }
};

TEST(FacilityCCommandTable, FacilityCsCommandsAreBuilt)
{
    for (u16 n : { 118, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 199 }) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
}

TEST_F(FacilityCCommandsTest, SubOperationsReadAndStepTheChallenge)
{
    FacilityScriptBuilder b;
    // The values are resume, mode and two party slots: a fresh start in mode 1 with slots 0 and 1.
    // Op 17 reads that 1 back, and op 15 gives species 25 from slot 0.
    b.Label().Number(139).Value(0).Value(1).Value(0).Value(1);
    const struct {
        u8 op, a;
    } reads[] = { { 17, 0 }, { 30, 0 }, { 15, 0 }, { 19, 0 }, { 23, 0 }, { 33, 0 }, { 37, 0 }, { 9, 0 } };
    u16 var = kVar;
    for (const auto &r : reads) {
        // Most expected answers are 0, so each variable starts at 77; an operation that wrote
        // nothing would then show as 77 and not pass for a 0.
        Preset(b, var, 77);
        Op(b, r.op, r.a, var);
        ++var;
    }
    // Eleven raises leave the chosen cell at 10.
    for (int i = 0; i < 11; ++i) {
        // The check for 1 in kVar further down also shows that these raises do not put the rank
        // into the variable they are given.
        Op(b, 28, 0, kVar);
    }
    Op(b, 33, 0, 0x8008);
    Preset(b, 0x8009, 77);
    Op(b, 40, 0, 0x8009);
    b.Number(147).Value(5).Value(0).Var(0x800A);
    // The yield holds the script with its engine still open, so the local variables and the
    // challenge can be read from outside.
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    Frame();
    ASSERT_NE(Challenge(), nullptr);
    const u16 expected[] = { 1, 0, 25, 0, 0, 0, 0, 0 };
    for (u16 i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Local(kVar + i), expected[i]) << "op " << int(reads[i].op);
    }
    EXPECT_EQ(Shared(0x8008), 10u) << "a rank stops at 10";
    EXPECT_EQ(Shared(0x8009), 77u) << "an op outside the table writes nothing";
    EXPECT_EQ(Shared(0x800A), 0u) << "kind 5 sends nothing";
    EXPECT_EQ(Challenge()->heldItems[1], 7u);
}

TEST_F(FacilityCCommandsTest, TheBossCueAndMode)
{
    FacilityData_SetRecord(SaveData_GetFacilityData(save_), FacilityRecordId_CurrentStreakC(0), FACILITY_OWN_SLOT, 49);
    // A fresh start keeps the stored streak when the mode's continue flag, here bit 0 for mode 0,
    // is set. Without it the streak would start at 0 and the 49 would be lost.
    FacilityFlags2_SetValue(SaveData_GetFacilityFlags2(save_), FACILITY_FLAGS2_VALUE_BIT, 0, 1);
    FacilityScriptBuilder b;
    b.Label().Number(139).Value(0).Value(0).Value(0).Value(0);
    // The cue is read while the streak is 49. Op 5 then counts a win and op 4 reads 50, at which
    // the cue would be 0 again, so the order matters.
    Op(b, 37, 0, 0x8008);
    Op(b, 5, 0, kVar);
    Op(b, 4, 0, 0x8009);
    Op(b, 2, 7, kVar);
    Op(b, 17, 0, 0x800A);
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 1u) << "streak 49 comes before the first boss";
    EXPECT_EQ(Shared(0x8009), 50u);
    EXPECT_EQ(Shared(0x800A), 3u) << "a mode past 3 is kept at 3";
}

// 141 leaves no challenge behind: 149 prints nothing and goes on, and the
// other commands find none.
TEST_F(FacilityCCommandsTest, FreeingClearsTheFacilityState)
{
    FacilityScriptBuilder b;
    // 141 follows 139 at once, so the rest of the script runs with a null facility state.
    b.Label().Number(139).Value(0).Value(0).Value(0).Value(0).Number(141).Number(149).U8(0);
    // The commands below that give a result all aim at this variable. The 55 survives if none of
    // them writes without a challenge.
    Preset(b, kVar, 55);
    b.Number(146).Var(kVar);
    Op(b, 4, 0, kVar);
    b.Number(118).Var(kVar).Number(140).Value(0).Number(143).Number(144).Number(142).Number(199);
    // The 1 shows that the script got this far. The 55 is copied to a shared variable so that it
    // can be checked after the script has ended.
    Preset(b, 0x8008, 1).Op(test::FacilityOp::CopyVar).Var(0x8009).Var(kVar);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(10);
    EXPECT_EQ(Challenge(), nullptr);
    EXPECT_EQ(Shared(0x8008), 1) << "the script went on past 149";
    EXPECT_EQ(Shared(0x8009), 55);
    EXPECT_EQ(system_.child, nullptr);
    EXPECT_EQ(TvCount(), 0u);
    EXPECT_EQ(LogCount("not built yet"), 0u);
}

// Another facility's challenge in the state is neither taken nor freed.
TEST_F(FacilityCCommandsTest, AnotherFacilitysChallengeIsNoChallengeOfThese)
{
    FacilityScriptBuilder b;
    // 92 puts facility B's challenge in the state first. 139 must then make none, the first 141
    // must leave B's in place, and 94 frees it, so the second 141 meets an empty state.
    b.Label().Number(92).Value(0).Value(0).Value(0).Number(139).Value(0).Value(0).Value(0).Value(0).Number(141);
    Preset(b, 0x8008, 55);
    Op(b, 4, 0, 0x8008);
    b.Number(149).U8(0).Number(94).Number(141);
    ASSERT_NE(Open(b), nullptr);
    RunUntilDone(10);
    EXPECT_EQ(Shared(0x8008), 55u);
    // A count of 1 means that the later commands pass over the foreign challenge without logging
    // it again.
    EXPECT_EQ(LogCount("another facility's challenge"), 1u);
    EXPECT_EQ(Challenge(), nullptr) << "94 freed facility B's own";
}

TEST_F(FacilityCCommandsTest, TheTvTopicIsRecordedInModeZeroOnly)
{
    // Mode 0 comes last because the count is not reset between passes: it stays 0 through modes 1,
    // 2 and 3 and reaches 1 at the end.
    for (const u16 mode : { 1, 2, 3, 0 }) {
        CloseEngine();
        FacilityScriptBuilder b;
        b.Label().Number(139).Value(0).Value(mode).Value(0).Value(1).Number(199).Number(141);
        ASSERT_NE(Open(b), nullptr);
        RunUntilDone(10);
        EXPECT_EQ(TvCount(), mode == 0 ? 1u : 0u) << mode;
    }
}

TEST_F(FacilityCCommandsTest, TheLinkPairWaitEndsOnTheSecondMessage)
{
    FacilityScriptBuilder b;
    // Mode 2 is a linked one, and 148 holds the script until the partner's messages are in. The
    // preset after it tells whether the wait has ended.
    b.Label().Number(139).Value(0).Value(2).Value(0).Value(0).Number(148).U16(0);
    Preset(b, 0x8008, 1);
    b.Op(test::FacilityOp::YieldFrame).U16(0);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    ASSERT_NE(Challenge(), nullptr);
    // The count is set by hand in place of real messages. One leaves the script waiting; two let
    // it go on, and the wait puts the count back to 0 for the next pair.
    Challenge()->receiveCount = 1;
    Frame();
    EXPECT_EQ(Shared(0x8008), 0u) << "one message is not a pair";
    Challenge()->receiveCount = 2;
    Frame();
    Frame();
    EXPECT_EQ(Shared(0x8008), 1u);
    EXPECT_EQ(Challenge()->receiveCount, 0u);
}

TEST_F(FacilityCCommandsTest, APartnerCreatureMustPassItsChecksumAndHoldASpecies)
{
    // This challenge is not in args_.facilityState, so TearDown does not free it and the test
    // must.
    FacilityCChallenge *c = FacilityCChallenge_New(save_, 0, 2, 0, 0);
    ASSERT_NE(c, nullptr);
    CreatureRecord good;
    Creature_Init(&good, 40, 44, 31, 1, 0x5555, 0, 0);
    // The link sends a block of fixed size; the creature's record lies at its start and the rest
    // stays zero.
    u8 bytes[FACILITY_C_LINK_BLOCK] {};
    std::memcpy(bytes, &good, sizeof good);
    EXPECT_TRUE(FacilityC_TakePartnerCreature(c, bytes, sizeof bytes));
    EXPECT_EQ(Creature_GetValue(c->partnerCreature, CREATURE_VALUE_SPECIES, nullptr), 40u);

    u8 bad[FACILITY_C_LINK_BLOCK];
    std::memcpy(bad, bytes, sizeof bad);
    bad[40] ^= 0x5A; // inside the scrambled blocks: the sum no longer holds
    CreatureRecord empty;
    Creature_Clear(&empty);
    // One case each for a broken checksum, a cleared record without a species, a block too short
    // for the record, and no data at all.
    const struct {
        const void *data;
        u32 size;
    } refused[] = { { bad, sizeof bad }, { &empty, sizeof empty }, { bytes, 100 }, { nullptr, 512 } };
    for (const auto &r : refused) {
        EXPECT_FALSE(FacilityC_TakePartnerCreature(c, r.data, r.size)) << r.size;
        // A refusal must also drop the creature taken before. The good one is copied back after
        // each case so that the next refusal has something to drop.
        EXPECT_NE(Creature_GetValue(c->partnerCreature, CREATURE_VALUE_SPECIES, nullptr), 40u);
        std::memcpy(c->partnerCreature, &good, sizeof good);
    }
    FacilityCChallenge_Free(c);
}

} // namespace
