// Map, location, weather and player commands without a map: the special
// location and its class, the maps and weather read back, the refusals of
// the flow commands where no flow can run, the cut-in's wait and its
// release with the run, and the starter choice's pair on a stand-in screen.
#include "game/data/storage/party.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs small built scripts on a fixture field and checks the variables, save state and log lines
// they leave behind. RunNow finishes a script inside the call, so a command in it cannot wait;
// RunAsTask and ScriptManager_Start make the run a field task that Frame steps on. Where a command
// is refused, a SetVar placed after it shows that the run went on. The starter choice is a small
// process handed to the script commands through a global setter, and it shares its species and its
// frame count with the tests through file-level variables.
constexpr u16 kStarterVar = 0x4030;

// ChoiceMain copies this into the process arguments. SetUp does not reset it, so a test that opens
// the choice sets it first.
u32 sChosenSpecies;
u32 sChoiceFrames;

s32 ChoiceStep(Process *, u32 *)
{
    return 1;
}

// Stands in for the choice: a frame, then the species written back.
s32 ChoiceMain(Process *process, u32 *)
{
    ++sChoiceFrames;
    // The species goes into the argument record, not into a script variable. StoreChosenStarter
    // reads it after the process is gone, so the record has to outlive the process.
    static_cast<ScriptStarterChoiceArgs *>(Process_GetArgs(process))->species = sChosenSpecies;
    return 1;
}

const ProcessTemplate kStandInChoice = { ChoiceStep, ChoiceMain, ChoiceStep, -1 };

class MapCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // Attached after the base set-up, so nothing the base writes to field_ can undo it.
        field_.processBlock = &block_;
        // The cut-in's counters are global. Tests compare the start count with exactly 1, so a
        // start left over from an earlier test would break them.
        FieldCutIn_ResetAll();
        ScriptCommands_SetStarterChoiceApp(nullptr);
        sChoiceFrames = 0;
    }
    void TearDown() override
    {
        ScriptCommands_SetStarterChoiceApp(nullptr);
        test::ScriptFixture::TearDown();
    }

    // The run is over when this returns, so results can be read on the next line. A command that
    // would wait ends the run there.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    // The run takes the field's task slot, and limit bounds the frames it gets. Callers that need
    // the run to have ended check FieldSystem_HasTask themselves.
    void RunAsTask(const ScriptBuilder &b, int limit = 10)
    {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        RunUntilDone(limit);
    }
    FieldSaveState *State() { return SaveData_GetFieldSaveState(save_); }

    // Zeroed for each test, so there is no map process and the map counts as closed. The choice
    // shows up in its childProcess.
    FieldProcessBlock block_ {};
};

TEST_F(MapCommandsTest, TheSpecialLocationIsStoredAndClassedByItsMap)
{
    struct Case {
        u16 map;
        u16 mapClass;
    };
    // Classes do not follow number ranges: 137, 138 and 139 give 4, 3 and 2, and 565 gives 1 while
    // 566 gives 5. Maps 0, 415 and 565 stand for those without a class of their own.
    const Case cases[] = { { 11, 3 }, { 138, 3 }, { 12, 2 }, { 139, 2 }, { 14, 0 }, { 104, 0 }, { 113, 0 },
        { 141, 0 }, { 164, 0 }, { 462, 0 }, { 137, 4 }, { 566, 5 }, { 415, 1 }, { 0, 1 }, { 565, 1 } };
    for (const Case &c : cases) {
        ScriptBuilder b;
        // The operands are map, warp, x, z and direction. The values 2, 30, 40 and 3 all differ,
        // so two swapped operands would fail the checks below.
        b.Script().Op(ScriptOp::SetSpecialLocation).Value(c.map).Value(2).Value(30).Value(40).Value(3);
        b.Op(ScriptOp::GetSpecialLocationClass).Var(0x4000).Op(ScriptOp::End);
        // No case expects 0xFFFF, so a command that wrote nothing cannot pass on the class left by
        // the case before.
        Var(0x4000) = 0xFFFF;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.mapClass) << "map " << c.map;
        const Location *special = FieldSaveState_GetSpecialLocation(State());
        EXPECT_EQ(special->mapId, c.map);
        EXPECT_EQ(special->warpId, 2);
        EXPECT_EQ(special->x, 30);
        EXPECT_EQ(special->z, 40);
        EXPECT_EQ(special->direction, 3);
    }
}

TEST_F(MapCommandsTest, MapsAndWeatherReadBackAndClearingTheWeatherChangesTheMapsToo)
{
    FieldSaveState_GetPreviousLocation(State())->mapId = 411;
    FieldSaveState_SetWeather(State(), 7);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetPreviousMap).Var(0x4000).Op(ScriptOp::GetCurrentMap).Var(0x4001);
    // The weather is read on both sides of the clear in one script: 0x4002 takes the 7 stored
    // above and 0x4003 takes the 0 that follows.
    b.Op(ScriptOp::GetWeather).Var(0x4002).Op(ScriptOp::ClearWeather).Op(ScriptOp::GetWeather).Var(0x4003);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 411);
    EXPECT_EQ(Var(0x4001), test::kScriptTestMap);
    EXPECT_EQ(Var(0x4002), 7);
    EXPECT_EQ(Var(0x4003), 0);

    // The first script left the weather at 0, so it needs a new value before the second clear can
    // show an effect.
    FieldSaveState_SetWeather(State(), 9);
    ScriptBuilder b196;
    b196.Script().Op(ScriptOp::ClearWeather196).Op(ScriptOp::End);
    RunNow(b196);
    EXPECT_EQ(FieldSaveState_GetWeather(State()), 0) << "no weather manager here: only the save changes";
}

TEST_F(MapCommandsTest, AWarpAsANewTaskFromARunThatIsAFieldTaskIsRefusedAndTheRunGoesOn)
{
    test::AssertCounter asserts;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::WarpAsNewTask).U16(415).Value(3).Value(4);
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
    // Run as a task on purpose: the script itself then holds the slot that the new warp task would
    // need.
    RunAsTask(b);
    EXPECT_FALSE(FieldSystem_HasTask(&field_)) << "no warp took the slot";
    EXPECT_EQ(Var(0x4000), 1) << "the run went on";
    EXPECT_EQ(LogCount("while a field task runs is refused"), 1u);
    EXPECT_EQ(asserts.count(), 0) << "the chain was never dropped";
}

TEST_F(MapCommandsTest, FlowCommandsWithoutAFlowToRunGoOnAtOnce)
{
    // A run at once has no task of its own; the map is closed (no map
    // process) so 504 has nothing to do; the warps go to no map.
    struct Case {
        const char *name;
        std::function<void(ScriptBuilder &)> command;
        // The text expected exactly once in the log, or null where no line is looked for.
        const char *log;
    };
    const Case cases[] = {
        { "161 at once", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenMap); }, "no field task to hand a flow to" },
        { "504 closed", [](ScriptBuilder &b) { b.Op(ScriptOp::CloseMap); }, nullptr },
        { "190 bad map", [](ScriptBuilder &b) { b.Op(ScriptOp::Warp).Value(593).U16(0).Value(1).Value(1).Value(0); },
            "no warp to map 593" },
        { "190 bad facing",
            [](ScriptBuilder &b) { b.Op(ScriptOp::Warp).Value(415).U16(0).Value(1).Value(1).Value(4); },
            "no warp to map 415 facing 4" },
        { "515 at once",
            [](ScriptBuilder &b) { b.Op(ScriptOp::EnterLinkRoom).U16(415).U16(0).Value(1).Value(1).U16(0); },
            "no field task to hand a flow to" },
        { "198 no player", [](ScriptBuilder &b) { b.Op(ScriptOp::SpinPose); }, "no player for a field action" },
        { "192 no player", [](ScriptBuilder &b) { b.Op(ScriptOp::StartSurf).Value(0); }, "no player" },
    };
    for (const Case &c : cases) {
        // Lines pile up from case to case. Cases 161 and 515 expect the same text once each, so
        // without this the later one would count 2.
        test::ScriptLogLines().clear();
        ScriptBuilder b;
        b.Script();
        c.command(b);
        b.Op(ScriptOp::SetVar).Var(0x4000).U16(1).Op(ScriptOp::End);
        // Cleared for each case, so the 1 from the case before cannot stand in for this run going
        // on.
        Var(0x4000) = 0;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), 1) << c.name;
        if (c.log != nullptr) {
            EXPECT_EQ(LogCount(c.log), 1u) << c.name;
        }
        EXPECT_EQ(LogCount("cannot wait"), 0u) << c.name << ": the command did not wait";
    }
}

TEST_F(MapCommandsTest, TheCutInPlaysForAPartySlotAndIsEndedInTheFrameItIsDone)
{
    Party *party = SaveData_GetParty(save_);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    ASSERT_TRUE(Party_AddCreature(party, &creature));
    ScriptBuilder b;
    b.Script().Op(ScriptOp::PlayFieldCutIn).Value(1); // past the party: none
    b.Op(ScriptOp::SetVar).Var(0x4000).U16(1);
    b.Op(ScriptOp::PlayFieldCutIn).Value(0).Op(ScriptOp::SetVar).Var(0x4001).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    // One frame carries the run past slot 1, which is empty with a party of one, sets 0x4000, then
    // starts the cut-in for slot 0 and waits.
    Frame();
    EXPECT_EQ(Var(0x4000), 1);
    EXPECT_EQ(Var(0x4001), 0) << "the run waits for the cut-in";
    // A count of 1 after two commands shows that the empty slot started nothing.
    EXPECT_EQ(FieldCutIn_GetStartCount(), 1u);
    EXPECT_EQ(FieldCutIn_CountLive(), 1u);
    // The cut-in plays on the system lists beside the field.
    int frames = 0;
    // The limit of 400 turns a cut-in that does not finish into a failed check below instead of an
    // endless loop. The run is checked right after Frame, before the lists move the cut-in on.
    for (; frames < 400 && FieldCutIn_CountLive() != 0; frames++) {
        Frame();
        EXPECT_EQ(Var(0x4001), 0) << "still waiting at frame " << frames;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
    EXPECT_GT(frames, 50) << "the cut-in takes its frames";
    Frame();
    EXPECT_EQ(FieldCutIn_CountLive(), 0u) << "ended in the frame it reports done";
    EXPECT_EQ(Var(0x4001), 1) << "the wait's frame is over; the run goes on";
}

TEST_F(MapCommandsTest, ARunThatEndsWhileTheCutInIsHeldEndsItToo)
{
    Party *party = SaveData_GetParty(save_);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    ASSERT_TRUE(Party_AddCreature(party, &creature));
    ScriptBuilder b;
    b.Script().Op(ScriptOp::PlayFieldCutIn).Value(0).Op(ScriptOp::End);
    RunNow(b); // a run at once cannot wait: it ends at the wait
    // Both counts are needed: a live count of 0 alone would also hold if no cut-in had started.
    EXPECT_EQ(FieldCutIn_GetStartCount(), 1u);
    EXPECT_EQ(FieldCutIn_CountLive(), 0u);
}

TEST_F(MapCommandsTest, TheStarterChoiceOpensAsTheChildAndItsSpeciesIsStored)
{
    ScriptCommands_SetStarterChoiceApp(&kStandInChoice);
    sChosenSpecies = 390;
    Var(kStarterVar) = 0;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenStarterChoice).Op(ScriptOp::StoreChosenStarter).Op(ScriptOp::End);
    WriteMapScripts(b);
    // Taken after the scripts are written and before the run starts, so what the run allocates and
    // keeps shows as a difference at the end.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ASSERT_NE(block_.childProcess, nullptr) << "the choice opened";
    Frame();
    EXPECT_TRUE(FieldSystem_HasTask(&field_)) << "the run waits while the choice runs";
    // The test steps the child itself. The slot turns null once the process has ended, and only
    // then can the waiting run go on.
    for (int i = 0; i < 5 && block_.childProcess != nullptr; ++i) {
        FieldSystem_RunProcessSlot(&block_.childProcess);
    }
    ASSERT_EQ(block_.childProcess, nullptr);
    EXPECT_EQ(sChoiceFrames, 1u);
    RunUntilDone(3);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kStarterVar), 390);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks) << "the record went with 181";
}

TEST_F(MapCommandsTest, WithoutAChoiceScreenOrARecordThePairWritesNothing)
{
    // A value other than 0 makes an unwanted write visible, even a write of zero.
    Var(kStarterVar) = 393;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenStarterChoice).Op(ScriptOp::StoreChosenStarter).Op(ScriptOp::End);
    RunAsTask(b);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(block_.childProcess, nullptr);
    EXPECT_EQ(Var(kStarterVar), 393);
    EXPECT_EQ(LogCount("no starter choice to open"), 1u);
    EXPECT_EQ(LogCount("no starter choice to read"), 1u);

    // A held effect of another kind is not a choice's record.
    ScriptCommands_SetStarterChoiceApp(&kStandInChoice);
    test::ScriptLogLines().clear();
    Party *party = SaveData_GetParty(save_);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    ASSERT_TRUE(Party_AddCreature(party, &creature));
    ScriptBuilder held;
    held.Script().Op(ScriptOp::PlayFieldCutIn).Value(0).Op(ScriptOp::End);
    WriteMapScripts(held);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ScriptManager *run = ScriptManager_GetCurrent(&field_);
    ASSERT_NE(run, nullptr);
    // Held effects are looked up by kind. The run does hold one here, the cut-in, yet asking for a
    // choice gives null, so a cut-in's data is not read as a choice's record.
    EXPECT_EQ(ScriptEffect_Get(run, SCRIPT_EFFECT_STARTER_CHOICE), nullptr);
    EXPECT_NE(ScriptEffect_Get(run, SCRIPT_EFFECT_CUT_IN), nullptr);
    RunUntilDone(3);
}

} // namespace
