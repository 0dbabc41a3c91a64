// Trainer battle commands against the script fixture's field (no map): the
// battle kind each start chooses, the outcome questions over every result
// code of the stand-in battle, the trainer records, the trainer scripts'
// message kinds and the target's defeated flag.
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/field_input.h"
#include "game/field_events/battles/trainer_battle.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/vars/field_vars.h"
#include "support/creature_builder.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// SetUp gives record 3 battleKind 1, and the message test reaches it as scripts 3002 and 5002.
constexpr u16 kDoubleTrainer = 3;
// The partner's trainer id is read from this variable while FLAG_PARTNER_FOLLOWS is set.
// StartPartnerTrainerBattle takes the id from its own operand instead.
constexpr u16 kPartnerVar = 0x403F;

// A copy of the setup, so that a test can compare it after the run is over. Tests that loop clear
// it before a run; zeros left afterwards mean no battle reported.
struct SeenBattle {
    u32 battleType = 0;
    u32 trainerIds[4] = {};
    u32 specialFlags = 0;
    u32 frames = 0;
};
SeenBattle sSeen;
// Read when the battle is written, so a test must set sResult and sFrames before
// WriteBattleScripts or Run. Setting them later leaves the battle as it was.
u32 sResult = 1;
u32 sFrames = 0;

// Sees the battle's setup at its end.
void RecordingBattle(const BattleSetup *setup)
{
    sSeen.battleType = setup->battleType;
    // Slot 1 holds the first opponent, slot 2 the partner and slot 3 the second opponent. Slot 0
    // stays 0 in these tests.
    for (u32 i = 0; i < 4; ++i) {
        sSeen.trainerIds[i] = setup->trainerIds[i];
    }
    sSeen.specialFlags = setup->specialFlags;
    sSeen.frames = test::BattleRunFrames();
}

// The next battle ends with sResult after sFrames frames (three at least).
void WriteBattleScripts()
{
    test::WriteScriptedBattle({ .outcome = sResult, .waits = test::WaitsForFrames(sFrames) });
}

// Sets up trainer archives small enough to reason about and a watcher on battles. Scripts are then
// run either as a field task, through Run, or at once, through FieldSystem_RunScriptNow.
class TrainerCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // Twelve records give ids 0 to 11, which covers the highest id used here, the partner 9.
        std::vector<test::Bytes> trainers(12, test::TrainerRecord({}));
        trainers[kDoubleTrainer] = test::TrainerRecord({ .battleKind = 1 });
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
        // Every trainer brings an empty party.
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(12, test::Bytes{}));
        sSeen = {};
        sResult = 1;
        // Below the minimum of three, so by default a battle is as short as it can be.
        sFrames = 1;
        test::WatchBattles(RecordingBattle);
    }
    void TearDown() override
    {
        // The watcher writes into this file's statics, so it is taken off before the fixture goes
        // down and cannot report battles of later tests.
        test::WatchBattles(nullptr);
        test::ScriptFixture::TearDown();
    }

    // Map script 1 as a field task, to its end.
    int Run(const ScriptBuilder &b, MapObject *target = nullptr)
    {
        // Both the map's scripts and the battle's have to be written before the start, because the
        // run reads them as it goes. Returns the number of frames taken; 200 means the run had not
        // ended by the limit.
        WriteMapScripts(b);
        WriteBattleScripts();
        ScriptManager_Start(&field_, 1, target);
        return RunUntilDone(200);
    }

    // The count lives in the save, so it adds up over the runs of one test.
    u32 Record8() { return GameRecords_Get(SaveData_GetGameRecords(save_), TRAINER_BATTLE_GAME_RECORD); }
};

TEST_F(TrainerCommandsTest, EachStartChoosesTheBattleKindFromTheTrainersAndThePartner)
{
    // One start command with its operands. partnerOperand is written into the script just for
    // StartPartnerTrainerBattle, a and b are the two opponents, and ids is the expected content of
    // the four slots.
    struct Case {
        ScriptOp op;
        u16 partnerOperand, a, b;
        bool partnerFollows;
        u32 type;
        u32 ids[4];
    };
    // A lone opponent gives 0x01, the same id twice 0x03 and two different ids 0x13. A partner
    // turns two different opponents into 0x4B, but leaves 5,0 at 0x01 and 5,5 at 0x03 even though
    // its id is in slot 2. StartBattleWithTrainer1 leaves slot 2 empty although the flag is set.
    // The operand 7 wins over the 9 in the variable.
    const Case cases[] = {
        { ScriptOp::StartTrainerBattle, 0, 5, 0, false, 0x01, { 0, 5, 0, 0 } },
        { ScriptOp::StartTrainerBattle, 0, 5, 5, false, 0x03, { 0, 5, 0, 5 } },
        { ScriptOp::StartTrainerBattle, 0, 5, 6, false, 0x13, { 0, 5, 0, 6 } },
        { ScriptOp::StartTrainerBattle, 0, 5, 6, true, 0x4B, { 0, 5, 9, 6 } },
        { ScriptOp::StartTrainerBattle, 0, 5, 0, true, 0x01, { 0, 5, 9, 0 } },
        { ScriptOp::StartBattleWithTrainer1, 0, 0, 0, true, 0x01, { 0, 1, 0, 0 } },
        { ScriptOp::StartPartnerTrainerBattle, 7, 5, 6, false, 0x4B, { 0, 5, 7, 6 } },
        { ScriptOp::StartPartnerTrainerBattle, 7, 5, 5, false, 0x03, { 0, 5, 7, 5 } },
    };
    u32 battles = 0;
    for (const Case &c : cases) {
        // Variables and flags outlast a run, so each row sets both partner inputs afresh, clearing
        // the flag as well as setting it.
        Var(kPartnerVar) = 9;
        if (c.partnerFollows) {
            VarsFlags_SetFlag(vars_, FLAG_PARTNER_FOLLOWS);
        } else {
            VarsFlags_ClearFlag(vars_, FLAG_PARTNER_FOLLOWS);
        }
        ScriptBuilder b;
        b.Script().Op(c.op);
        // The operands are read in order: the partner comes first, then the two opponents.
        // StartBattleWithTrainer1 takes none, and a value written after it would be read as the
        // next command.
        if (c.op == ScriptOp::StartPartnerTrainerBattle) {
            b.Value(c.partnerOperand);
        }
        if (c.op != ScriptOp::StartBattleWithTrainer1) {
            b.Value(c.a).Value(c.b);
        }
        b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
        // Cleared for each row, or the 1 left by the row before would hide a script that never
        // resumed.
        Var(0x4000) = 0;
        sSeen = {};
        Run(b);
        EXPECT_EQ(sSeen.battleType, c.type) << static_cast<int>(c.op) << " " << c.a << "," << c.b;
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(sSeen.trainerIds[i], c.ids[i]) << "slot " << i << " of " << c.a << "," << c.b;
        }
        EXPECT_EQ(Var(0x4000), 1) << "the script resumes after the battle";
        EXPECT_EQ(Record8(), ++battles) << "every battle counts in record 8";
    }
    EXPECT_EQ(sSeen.specialFlags, 0u) << "map 415 is no facility map";
}

TEST_F(TrainerCommandsTest, TheOutcomeQuestionsAnswerEveryResultCode)
{
    // The result is 32 bits wide, while a script variable holds 16, so 0x10005 comes back as code
    // 5. For that result both the won and the not-won question answer 1: they are separate
    // questions, not each other's opposite. Result 4 counts as won and is the one row where
    // not-caught is 0.
    struct Case {
        u32 result;
        u16 won, notWon, notCaught, code;
    };
    const Case cases[] = {
        { 1, 1, 0, 1, 1 }, { 2, 0, 1, 1, 2 }, { 3, 0, 1, 1, 3 }, { 4, 1, 0, 0, 4 }, { 0x10005, 1, 1, 1, 5 },
    };
    for (const Case &c : cases) {
        // Run writes the battle from these two, so they are set before it.
        sResult = c.result;
        sFrames = 3;
        ScriptBuilder b;
        b.Script().Op(ScriptOp::StartTrainerBattle).Value(2).Value(0);
        b.Op(ScriptOp::CheckBattleWon).Var(0x4000);
        b.Op(ScriptOp::CheckBattleNotWon).Var(0x4001);
        b.Op(ScriptOp::CheckBattleNotCaught).Var(0x4002);
        b.Op(ScriptOp::GetBattleResult).Var(0x4003);
        b.Op(ScriptOp::End);
        const int frames = Run(b);
        EXPECT_EQ(sSeen.frames, 3u);
        EXPECT_EQ(Var(0x4000), c.won) << c.result;
        EXPECT_EQ(Var(0x4001), c.notWon) << c.result;
        EXPECT_EQ(Var(0x4002), c.notCaught) << c.result;
        // At least three frames of battle and four of questions, so seven or more.
        EXPECT_EQ(Var(0x4003), c.code) << c.result;
        // Each of the four questions takes a frame of its own.
        EXPECT_GE(frames, 3 + 4);
    }
}

TEST_F(TrainerCommandsTest, ABattleThatDoesNotEndKeepsTheScriptWaiting)
{
    // Longer than the 50 frames of the first wait, yet well within the 150 of both waits together.
    sFrames = 80;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartTrainerBattle).Value(2).Value(0);
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    WriteBattleScripts();
    ScriptManager_Start(&field_, 1, nullptr);
    // A count equal to the limit means the task is still there; the script must not have reached
    // its SetVar by then.
    EXPECT_EQ(RunUntilDone(50), 50);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the battle is the running task";
    RunUntilDone(100);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(0x4000), 1);
}

TEST_F(TrainerCommandsTest, ARunEndedWhileItsBattleGoesOnEndsWhenTheBattleHandsBack)
{
    sFrames = 6;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartTrainerBattle).Value(2).Value(0);
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    WriteBattleScripts();
    ScriptManager_Start(&field_, 1, nullptr);
    // Two frames take the script to its battle command and hand the field over to the battle task.
    Frame();
    Frame();
    ASSERT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the battle runs";
    // The battle lies on top of the script's run and is not cut short. The end of the run shows
    // once the battle hands back, before SetVar is executed.
    FieldSystem_EndScriptRun(&field_);
    // The battle application's own set-up and teardown take frames too.
    EXPECT_LT(RunUntilDone(40), 40);
    EXPECT_EQ(sSeen.frames, 6u) << "the battle itself ran to its end";
    EXPECT_EQ(Var(0x4000), 0) << "the ended run went no further";
}

TEST_F(TrainerCommandsTest, OnTheFacilityMapsTheBattleCarriesTheirFlag)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartTrainerBattle).Value(2).Value(0).Op(ScriptOp::End);
    test::WriteScriptArchive({ { 0, b.Build() } }); // script 9100
    // 573 and 583 are the two ends of the facility range, 572 and 584 the maps just outside it.
    // The script stays the same, so the map id alone decides the flag.
    for (s32 map : { 572, 573, 583, 584 }) {
        location_.mapId = map;
        sSeen = {};
        ScriptManager_Start(&field_, 9100, nullptr);
        RunUntilDone(20);
        EXPECT_EQ(sSeen.specialFlags, map >= 573 && map <= 583 ? BATTLE_SPECIAL_FLAG_FACILITY_MAP : 0u) << map;
    }
}

TEST_F(TrainerCommandsTest, ARunAtOnceStartsNoBattleAndNoDefeatFlow)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StartTrainerBattle).Value(2).Value(0);
    b.Op(ScriptOp::StartDefeatFlow);
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    // This runs the script inside the call, without a field task. The battle and the defeat flow
    // each need one to hand over to, so each logs a line, and the script carries on to SetVar.
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(sSeen.frames, 0u);
    EXPECT_EQ(Record8(), 0u);
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_EQ(LogCount("no field task to hand a flow to"), 2u);
}

TEST_F(TrainerCommandsTest, TheTrainerRecordsAnswerKindIdsAndAnApproachNeverStarted)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GetTrainerEncounterKind).Var(0x4000);
    b.Op(ScriptOp::GetSightTrainerId).Value(0).Var(0x4001);
    // The operand picks a trainer record and is not an index: 0 reads record 0, 7 reads record 1.
    b.Op(ScriptOp::GetSightTrainerId).Value(7).Var(0x4002);
    b.Op(ScriptOp::CheckTrainerApproachDone).Value(1).Var(0x4003);
    b.Op(ScriptOp::StartTrainerApproach).Value(0); // no object in the record: nothing starts
    b.Op(ScriptOp::CheckTrainerApproachDone).Value(0).Var(0x4004);
    b.Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    // The trainer records belong to the running script, so they are set after the start. The
    // script's commands run first in RunUntilDone, by which time both records are filled.
    ScriptManager_SetTrainer(&field_, nullptr, 2, 1, 3004, 5, TRAINER_ENCOUNTER_TWO_TRAINERS, 0);
    ScriptManager_SetTrainer(&field_, nullptr, 3, 2, 3006, 7, TRAINER_ENCOUNTER_TWO_TRAINERS, 1);
    RunUntilDone(20);
    EXPECT_EQ(Var(0x4000), TRAINER_ENCOUNTER_TWO_TRAINERS);
    EXPECT_EQ(Var(0x4001), 5);
    EXPECT_EQ(Var(0x4002), 7) << "record value 7 reads record 1";
    EXPECT_EQ(Var(0x4003), 1) << "no task: done at once";
    EXPECT_EQ(Var(0x4004), 1);
}

TEST_F(TrainerCommandsTest, TrainerScriptsKnowTheirTrainerAndTheirMessageKinds)
{
    // The trainer comes from the script id: 3002 - 2999 = 3, and 5002 - 4999 = 3 as well. The
    // range matters to a double trainer, whose kinds are 3, 5, 6 from the first range and 7, 9, 10
    // from the second. A single trainer answers the same in both.
    struct Case {
        u16 scriptId;
        u16 trainerId, isDouble;
        u16 kinds[3], altKinds[3];
    };
    const Case cases[] = {
        { 3001, 2, 0, { 0, 2, 0 }, { 17, 0, 0 } },
        { 5001, 2, 0, { 0, 2, 0 }, { 17, 0, 0 } },
        { 3002, kDoubleTrainer, 1, { 3, 5, 6 }, { 18, 0, 6 } },
        { 5002, kDoubleTrainer, 1, { 7, 9, 10 }, { 19, 0, 10 } },
    };
    ScriptBuilder trainerScripts;
    // The first script is number 3000, so three are needed to reach 3002 at index 2. They share
    // one body because the answers depend on the script id that was started.
    for (int i = 0; i < 3; ++i) {
        trainerScripts.Script();
        trainerScripts.Op(ScriptOp::GetScriptTrainerId).Var(0x4000);
        trainerScripts.Op(ScriptOp::CheckDoubleBattleTrainer).Var(0x4001);
        trainerScripts.Op(ScriptOp::GetTrainerMessageKinds).Var(0x4002).Var(0x4003).Var(0x4004);
        trainerScripts.Op(ScriptOp::GetTrainerAltMessageKinds).Var(0x4005).Var(0x4006).Var(0x4007);
        trainerScripts.Op(ScriptOp::End);
    }
    test::WriteScriptArchive({ { 1114, trainerScripts.Build() } });
    for (const Case &c : cases) {
        ScriptManager_Start(&field_, c.scriptId, nullptr);
        RunUntilDone(20);
        EXPECT_EQ(Var(0x4000), c.trainerId) << c.scriptId;
        EXPECT_EQ(Var(0x4001), c.isDouble) << c.scriptId;
        // The two commands fill neighbouring variables, 0x4002 to 0x4004 and 0x4005 to 0x4007, so
        // i picks the matching pair.
        for (u16 i = 0; i < 3; ++i) {
            EXPECT_EQ(Var(static_cast<u16>(0x4002 + i)), c.kinds[i]) << c.scriptId << " kind " << i;
            EXPECT_EQ(Var(static_cast<u16>(0x4005 + i)), c.altKinds[i]) << c.scriptId << " alt kind " << i;
        }
    }
}

TEST_F(TrainerCommandsTest, TheTargetsLocalIdNotItsTrainerIdPicksTheDefeatedFlag)
{
    MapObject target {};
    // No script or trainer id is given, so the flag that gets set, TRAINER_FLAG_FIRST + 9, can
    // come from the local id alone.
    target.localId = 9;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::JumpIfTargetTrainerFlagSet).To("beaten");
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1);
    b.Op(ScriptOp::SetTargetTrainerFlag);
    b.Op(ScriptOp::End);
    b.Label("beaten").Op(ScriptOp::SetVar).Var(0x4000).U16(2).Op(ScriptOp::End);
    Run(b, &target);
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_TRUE(Flag(TRAINER_FLAG_FIRST + 9));
    // The same script again: the flag set by the first run is still there, so this run goes to the
    // label and writes 2.
    Run(b, &target);
    EXPECT_EQ(Var(0x4000), 2) << "the flag now set, the jump is taken";
    Var(0x4000) = 0;
    Run(b, nullptr);
    EXPECT_EQ(Var(0x4000), 1) << "without a target there is no flag to test or set";
}

TEST_F(TrainerCommandsTest, APartyCanFightADoubleBattleWithTwoHealthyCreaturesThatAreNoEggs)
{
    struct Mon {
        u32 hp;
        bool egg;
    };
    const std::vector<std::vector<Mon>> parties = {
        {}, { { 10, false } }, { { 10, false }, { 0, false } }, { { 10, false }, { 10, true } },
        { { 0, false }, { 10, false }, { 3, false } },
    };
    // Only the last party passes: it has two healthy creatures, and the one with 0 HP in front
    // neither counts nor gets in the way. In the fourth party the egg has HP but does not count,
    // which leaves one.
    const u16 expected[] = { 0, 0, 0, 0, 1 };
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CheckPartyCanDoubleBattle).Var(0x4000).Op(ScriptOp::End);
    WriteMapScripts(b);
    for (size_t i = 0; i < parties.size(); ++i) {
        Party *party = SaveData_GetParty(save_);
        // The save's party is used for every case, so it is emptied first; otherwise the creatures
        // would pile up.
        Party_Init(party);
        for (const Mon &mon : parties[i]) {
            CreatureRecord creature = test::MakeCreature({ .species = 1 });
            u32 value = mon.hp;
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &value);
            value = mon.egg ? 1 : 0;
            Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &value);
            ASSERT_EQ(Party_AddCreature(party, &creature), 1u);
        }
        // 7 is neither answer, so a command that writes nothing fails the check.
        Var(0x4000) = 7;
        FieldSystem_RunScriptNow(&field_, 1);
        EXPECT_EQ(Var(0x4000), expected[i]) << "party " << i;
    }
}

} // namespace
