// Wild, tree, trainer and demonstration battles started by scripts, run as
// field tasks against the battle stand-in: the result word while the
// battle runs and after it, what each setup was built with, the records
// counted, and the commands that have no task to run a battle in.
#include "game/data/game_records.h"
#include "game/data/party.h"
#include "game/field/battle_setup.h"
#include "game/data/trainer_data.h"
#include "game/field_events/battle_flow_stand_ins.h"
#include "game/field_events/trainer_battle.h"
#include "game/party_screens/party_menu.h"
#include "game/scripts/script_app_args.h"
#include "script_fixture.h"
#include "support/creature_data_tree.h"
#include "support/trainer_builder.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Frames the script stays alive after its battle. The result word is reached through the running
// script's task, so without this wait it could be gone before a test reads it.
constexpr u16 kAfterFrames = 5;

class WildBattleCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // The wild creatures are made from their species records.
        test::WriteCreatureDataTree({ .growthRate = 1 });
        // The first value is the result code and the second the number of frames the battle lasts.
        // TearDown sets the same pair again, so an outcome chosen by one test does not carry over
        // to the next.
        BattleFlowStandIn_SetOutcome(1, 2);
        records_ = SaveData_GetGameRecords(save_);
    }

    void TearDown() override
    {
        BattleFlowStandIn_SetOutcome(1, 2);
        test::ScriptFixture::TearDown();
    }

    // Script 1: the battle command, then a wait that keeps the run alive.
    void WriteBattle(ScriptOp op, std::vector<u16> operands)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(op);
        // Operands follow the command as raw 16-bit words with no count, so the list must match
        // what the command reads; a missing one would make it take the wait command's bytes
        // instead.
        for (u16 operand : operands) {
            b.U16(operand);
        }
        b.Op(ScriptOp::WaitFrames).U16(kAfterFrames).Var(0x4000);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
    }

    // While a battle runs it is the top field task and the script's task is its parent, so the
    // walk goes up to the root, whose env is the script manager. Gives null when no task is left;
    // the tests use the pointer unchecked and so call this only while the script is alive.
    u32 *RunResult()
    {
        FieldTask *root = field_.task;
        while (root != nullptr && root->parent != nullptr) {
            root = root->parent;
        }
        if (root == nullptr) {
            return nullptr;
        }
        return static_cast<u32 *>(
            ScriptManager_GetFieldAddress(static_cast<ScriptManager *>(root->env), SCRIPT_FIELD_BATTLE_RESULT));
    }

    // Starts script 1 and expects it to finish within the limit of 40. A failed assertion here
    // leaves only this helper, and the calling test goes on.
    void RunToEnd()
    {
        ScriptManager_Start(&field_, 1, nullptr);
        RunUntilDone(40);
        ASSERT_FALSE(FieldSystem_HasTask(&field_));
    }

    const BattleFlowRecord &Record() { return *BattleFlowStandIn_GetRecord(); }

    // Points into the save owned by the base fixture; not freed here.
    GameRecords *records_ = nullptr;
};

TEST_F(WildBattleCommandsTest, ResultReadsZeroWhileTheBattleRunsAndItsCodeAfter)
{
    struct Case {
        u32 result;
        u32 frames;
    };
    // A battle of 0 frames skips the inner loop and hands back its code on the frame after the
    // start. With { 3, 3 } the word reads 0 on the starting frame and three more, then 3 on the
    // next.
    for (const Case c : { Case { 1, 0 }, Case { 2, 1 }, Case { 3, 3 }, Case { 4, 2 } }) {
        SCOPED_TRACE(c.result);
        BattleFlowStandIn_SetOutcome(c.result, c.frames);
        WriteBattle(ScriptOp::WildBattle, { 25, 7 });
        ScriptManager_Start(&field_, 1, nullptr);
        *RunResult() = 0x55;
        Frame(); // the command starts the battle and yields
        // The 0x55 stored before this frame makes the zero meaningful: the command itself must
        // have cleared the word.
        EXPECT_EQ(*RunResult(), 0u);
        for (u32 frame = 0; frame < c.frames; ++frame) {
            Frame();
            EXPECT_EQ(*RunResult(), 0u) << "battle frame " << frame;
            EXPECT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the battle is the running task";
        }
        Frame(); // the battle ends and the script goes on in the same frame
        // A current script again means the battle task is gone, and the script is now in its wait,
        // so the result word can still be read.
        ASSERT_NE(ScriptManager_GetCurrent(&field_), nullptr);
        EXPECT_EQ(*RunResult(), c.result);
        RunUntilDone(20);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Record().wildSpecies, 25u);
        EXPECT_EQ(Record().wildLevel, 7u);
    }
}

TEST_F(WildBattleCommandsTest, EachWildBattleCommandBuildsItsSetupAndCountsRecordSeven)
{
    struct Case {
        ScriptOp op;
        u16 species;
        u32 specialFlags;
        u32 terrain;
        u32 form;
        u32 event;
    };
    // The special command appears twice because its form depends on the species: 487 is built with
    // form 1, 25 with form 0. Event is 1 for the fateful command alone.
    const Case cases[] = {
        { ScriptOp::WildBattle, 25, 0, 24, 0, 0 },
        { ScriptOp::WildBattleFlagged, 25, 0x08, 24, 0, 0 },
        { ScriptOp::WildBattleFatefulFlagged, 25, 0x08, 24, 0, 1 },
        { ScriptOp::WildBattleSpecial, 487, 0xC8, 23, 1, 0 },
        { ScriptOp::WildBattleSpecial, 25, 0xC8, 23, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<u16>(c.op));
        BattleFlowStandIn_SetOutcome(1, 1);
        // All cases share one save and its counters keep growing, so each case compares with the
        // values read just before its battle.
        const u32 wild = GameRecords_Get(records_, GAME_RECORD_WILD_BATTLES);
        const u32 trainer = GameRecords_Get(records_, TRAINER_BATTLE_GAME_RECORD);
        WriteBattle(c.op, { c.species, 30 });
        RunToEnd();
        EXPECT_EQ(Record().started, 1u);
        EXPECT_EQ(Record().battleType, BATTLE_TYPE_WILD);
        EXPECT_EQ(Record().specialFlags, c.specialFlags);
        EXPECT_EQ(Record().terrain, c.terrain);
        EXPECT_EQ(Record().wildSpecies, c.species);
        EXPECT_EQ(Record().wildLevel, 30u);
        EXPECT_EQ(Record().wildForm, c.form);
        EXPECT_EQ(Record().wildEvent, c.event);
        EXPECT_EQ(GameRecords_Get(records_, GAME_RECORD_WILD_BATTLES), wild + 1);
        EXPECT_EQ(GameRecords_Get(records_, TRAINER_BATTLE_GAME_RECORD), trainer);
    }
}

// LoseAtOnce is a plain function with no context argument, so it leaves what it saw here for the
// test to read.
BattleSetup sTrainerSetup;

// Ends the battle with code 3, which the script must then find in its result word. Only the battle
// type and the trainer ids are copied; the other fields of sTrainerSetup keep their zeros.
u32 LoseAtOnce(const BattleSetup *setup, u32)
{
    sTrainerSetup.battleType = setup->battleType;
    std::copy(std::begin(setup->trainerIds), std::end(setup->trainerIds), sTrainerSetup.trainerIds);
    return 3;
}

TEST_F(WildBattleCommandsTest, TrainerBattleCountsRecordEightAndPutsTheTrainerInSlotOne)
{
    // Eight default records cover ids 0 to 7, so trainer 5 used below has one.
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(8, test::TrainerRecord({})));
    TrainerBattle_SetStandIn(LoseAtOnce);
    sTrainerSetup = {};
    WriteBattle(ScriptOp::SingleTrainerBattle, { 5 });
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ASSERT_EQ(ScriptManager_GetCurrent(&field_), nullptr) << "the battle runs";
    EXPECT_EQ(*RunResult(), 0u);
    // The run's wait keeps it alive after the battle has handed back.
    for (int frame = 0; frame < 10 && ScriptManager_GetCurrent(&field_) == nullptr; ++frame) {
        Frame();
    }
    ASSERT_NE(ScriptManager_GetCurrent(&field_), nullptr);
    EXPECT_EQ(*RunResult(), 3u);
    RunUntilDone(20);
    TrainerBattle_SetStandIn(nullptr);
    EXPECT_EQ(sTrainerSetup.battleType, BATTLE_TYPE_TRAINER);
    EXPECT_EQ(sTrainerSetup.trainerIds[1], 5u);
    // A single battle fills index 1 only; index 3 must stay 0.
    EXPECT_EQ(sTrainerSetup.trainerIds[3], 0u);
    EXPECT_EQ(GameRecords_Get(records_, TRAINER_BATTLE_GAME_RECORD), 1u);
    EXPECT_EQ(GameRecords_Get(records_, GAME_RECORD_WILD_BATTLES), 0u);
    EXPECT_EQ(Record().started, 0u) << "not one of the wild flows";
}

TEST_F(WildBattleCommandsTest, CatchingDemoFightsWithTheStarterBeforeTheChosenOne)
{
    struct Case {
        u16 starter;
        u32 demo;
    };
    // The choice is read from variable 0x4030, not from an operand. 387 leads to 393, 390 to 387
    // and 393 to 390; a value that is none of these, such as 0, also gives 390.
    for (const Case c : { Case { 387, 393 }, Case { 390, 387 }, Case { 393, 390 }, Case { 0, 390 } }) {
        SCOPED_TRACE(c.starter);
        Var(0x4030) = c.starter;
        WriteBattle(ScriptOp::CatchingDemoBattle, {});
        RunToEnd();
        EXPECT_EQ(Record().battleType, BATTLE_TYPE_CATCH_DEMO);
        EXPECT_EQ(Record().playerCount, 1u);
        EXPECT_EQ(Record().playerSpecies, c.demo);
        EXPECT_EQ(Record().wildSpecies, 399u);
        EXPECT_EQ(Record().wildLevel, 2u);
    }
}

TEST_F(WildBattleCommandsTest, TreeBattleOnAMapWithoutATreeStillRunsAndCountsRecordSeven)
{
    WriteBattle(ScriptOp::SpecialTreeBattle, {});
    RunToEnd();
    EXPECT_EQ(Record().started, 1u);
    EXPECT_EQ(Record().specialFlags, 0x02u);
    EXPECT_EQ(Record().terrain, 0u);
    // Species 0 shows that no creature was picked, yet the battle is started and counted like any
    // other.
    EXPECT_EQ(Record().wildSpecies, 0u);
    EXPECT_EQ(GameRecords_Get(records_, GAME_RECORD_WILD_BATTLES), 1u);
}

TEST_F(WildBattleCommandsTest, ChosenSlotsBattleUsesThoseCreaturesAndFreesTheMenuBlock)
{
    Party *party = SaveData_GetParty(save_);
    Party_Init(party);
    // Slots 1, 2 and 3 hold species 1, 4 and 7, so the species that leads the battle tells which
    // slot was taken first.
    for (u32 species : { 1u, 4u, 7u }) {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        Party_AddCreature(party, &creature);
    }
    struct Case {
        std::array<u8, 3> chosen;
        u32 count;
        u32 first;
    };
    // Slots count from 1; one past the party is left out; none at all
    // keeps the whole party.
    const Case cases[] = { { { 3, 1, 0 }, 2, 7 }, { { 2, 0, 0 }, 1, 4 }, { { 9, 2, 0 }, 1, 4 }, { { 0, 0, 0 }, 3, 1 } };
    // The order of choice is kept: { 3, 1, 0 } gives two creatures led by species 7 from slot 3.
    // In { 9, 2, 0 } the 9 is dropped and slot 2 leads with species 4.
    for (const Case &c : cases) {
        WriteBattle(ScriptOp::BattleWithChosenSlots, {});
        // Counted after the script is written and before it starts, so an equal count at the end
        // means the run released its own blocks and the menu block too.
        const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
        ScriptManager_Start(&field_, 1, nullptr);
        PartyMenuArgs *args = PartyMenuArgs_New(HEAP_ID_FIELD, save_, &field_, 0, 0);
        ASSERT_NE(args, nullptr);
        std::copy(c.chosen.begin(), c.chosen.end(), args->selection);
        // The block is attached to the current script, so this must come after the start and
        // before the first frame, when the command looks for it. From here on the run frees it,
        // not the test.
        ASSERT_TRUE(ScriptAppArgs_Hold(ScriptManager_GetCurrent(&field_), SCRIPT_APP_PARTY_MENU, args));
        RunUntilDone(40);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks);
        EXPECT_EQ(Record().battleType, 5u);
        EXPECT_EQ(Record().playerCount, c.count);
        EXPECT_EQ(Record().playerSpecies, c.first);
    }
}

TEST_F(WildBattleCommandsTest, WithoutATaskOrAMenuBlockNoBattleStarts)
{
    WriteBattle(ScriptOp::WildBattle, { 25, 7 });
    // Runs the script at once instead of as a field task, so the battle command has no task to put
    // its battle on and must skip it.
    FieldSystem_RunScriptNow(&field_, 1);
    WriteBattle(ScriptOp::BattleWithChosenSlots, {});
    // This run does have a task, but no menu block was attached to it, so the command logs that
    // and starts nothing. The counts below cover both runs.
    RunToEnd();
    EXPECT_EQ(Record().started, 0u);
    EXPECT_EQ(GameRecords_Get(records_, GAME_RECORD_WILD_BATTLES), 0u);
    EXPECT_EQ(LogCount("no party menu block"), 1u);
}

} // namespace
