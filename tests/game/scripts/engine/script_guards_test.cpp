/*
 * Builds small scripts that are malformed, endless or short of memory, runs them through the
 * field's script manager, and checks that each stops or goes on as it should without stray
 * effects. A test assembles bytes with ScriptBuilder, writes them as the map's script file, then
 * either calls ScriptManager_Start and steps frames, or calls FieldSystem_RunScriptNow, which
 * finishes inside the call. Results are read from field variables, from the field's current task
 * and from a log shared by the whole process of a test. Log counts add up, so loops that expect an
 * exact count clear the log first.
 */
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "script_fixture.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Both ids have storage and outlive a run, unlike the specials from 0x8000 up, so a test can read
// here afterwards how far a script got.
constexpr u16 kVarA = 0x4000;
constexpr u16 kVarB = 0x4001;

class ScriptGuardsTest : public test::ScriptFixture {
protected:
    // Copies the stored bytes, so a later Block() can be compared with it. The size agrees with
    // the edge ids tested below: ids 0x4000 to 0x411F at two bytes make 576, flags 0 to 2911 at
    // one bit make 364, and 576 + 364 = 940.
    std::vector<u8> Block() const
    {
        const u8 *bytes = reinterpret_cast<const u8 *>(vars_);
        return std::vector<u8>(bytes, bytes + 940);
    }
    // Temporary flags are fetched through their own accessor and need a snapshot of their own.
    // Eight bytes hold 64 flags, which fits 0x4040 being the first id past 0x4000 that is tested
    // as having no storage.
    std::vector<u8> TempFlags() const
    {
        return std::vector<u8>(VarsFlags_GetTempFlagBytes(), VarsFlags_GetTempFlagBytes() + 8);
    }
};

// The one slot takes bytes 0 to 3, the opcode 4 and 5, the variable id 6 and 7. The 16-bit literal
// would start at 8, where a single byte is left, hence offset 0x8 in the log. The variable must
// stay 0: operands are read in full before anything is written.
TEST_F(ScriptGuardsTest, AnOperandPastTheEndEndsTheContextWithoutEffectAndIsLogged)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U8(5); // the literal lacks a byte
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 7 - 6, nullptr);
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kVarA), 0);
    ASSERT_EQ(test::ScriptLogLines().size(), 1u);
    EXPECT_EQ(test::ScriptLogLines()[0], "script 1: operand past the end of the file at offset 0x8");
}

TEST_F(ScriptGuardsTest, EveryTruncationOfACommandEndsTheContextCleanly)
{
    // Each core command with its operands, cut at every length short of whole.
    ScriptBuilder whole;
    // The offsets are 0, so a branch that is taken lands on the command right after it and the
    // code still runs straight on.
    whole.Op(ScriptOp::WaitFrames).U16(1).Var(0x8000).Op(ScriptOp::LoadRegisterWord).U8(0).U32(1);
    whole.Op(ScriptOp::CompareVars).Var(kVarA).Var(kVarB).Op(ScriptOp::JumpIf).U8(1).Offset(0);
    whole.Op(ScriptOp::CallIf).U8(1).Offset(0).Op(ScriptOp::CopyByte).U32(1).U32(2);
    const std::vector<u8> code = whole.Build();
    // Some cuts fall between commands, for instance after 6 bytes, when WaitFrames and its two
    // operands are whole. The script then runs off the end of the file with no End command, which
    // has to stop it as well.
    for (size_t cut = 1; cut < code.size(); ++cut) {
        ScriptBuilder b;
        b.Script().Bytes(std::vector<u8>(code.begin(), code.begin() + static_cast<long>(cut)));
        WriteMapScripts(b);
        // Both ways of running get the same bytes, since a run inside the call and a run driven by
        // frames end by different paths.
        FieldSystem_RunScriptNow(&field_, 1);
        ScriptManager_Start(&field_, 1, nullptr);
        // The result must stay below the limit passed in, so a script that hangs until the limit
        // fails here.
        EXPECT_LE(RunUntilDone(5), 4) << cut;
    }
}

TEST_F(ScriptGuardsTest, OpcodesOf840AndMoreOrNotBuiltEndTheContextLogged)
{
    // Past the table, and whichever slots are not built yet as groups arrive.
    std::vector<u16> opcodes = { u16(840), u16(0xFFFF) };
    for (u16 opcode = 0; opcode < SCRIPT_COMMAND_COUNT; ++opcode) {
        if (!ScriptCommands_IsBuilt(opcode)) {
            opcodes.push_back(opcode);
        }
    }
    // The opcode doubles as the value written, so a value left in kVarA by the previous round
    // cannot pass for this round's write.
    for (u16 opcode : opcodes) {
        test::ScriptLogLines().clear();
        ScriptBuilder b;
        // With the slot in bytes 0 to 3 and SetVar in 4 to 9, the opcode under test sits at 0xA,
        // the offset the log must name. The second SetVar would betray a run that skipped the bad
        // opcode and went on.
        b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(opcode).Opcode(opcode).Op(ScriptOp::SetVar).Var(kVarB).U16(opcode);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        EXPECT_FALSE(FieldSystem_HasTask(&field_)) << opcode;
        EXPECT_EQ(Var(kVarA), opcode);
        EXPECT_NE(Var(kVarB), opcode) << "nothing after the opcode ran";
        ASSERT_EQ(test::ScriptLogLines().size(), 1u) << opcode;
        EXPECT_NE(test::ScriptLogLines()[0].find("offset 0xA"), std::string::npos) << test::ScriptLogLines()[0];
    }
    EXPECT_FALSE(ScriptCommands_IsBuilt(840));
    EXPECT_TRUE(ScriptCommands_IsBuilt(505));
}

// Script ids count from 1, so id n reads the 4-byte slot n - 1. The one-slot file is 12 bytes
// long: id 5 would read its slot at 16, past the end, while id 2 reads bytes 4 to 7, which are
// code and give a huge offset.
TEST_F(ScriptGuardsTest, SlotsAndTargetsOutsideTheMemberEndTheContext)
{
    struct Case {
        const char *name;
        std::vector<u8> file;
        u16 scriptId;
        // A piece of the expected message, not the whole line.
        const char *log;
    };
    ScriptBuilder one;
    one.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::End);
    std::vector<u8> farSlot = one.Build();
    farSlot[0] = 0xF0; // slot 0 points past the member
    // Builds a script whose branch goes by the given offset, followed by a write to kVarA that
    // shows if execution fell through instead of ending.
    auto jumpBy = [](ScriptOp op, s32 offset) {
        ScriptBuilder b;
        b.Script();
        if (op == ScriptOp::JumpIf || op == ScriptOp::CallIf) {
            // Flag 0 has no storage and reads as clear, so the comparison result, and with it the
            // branch on condition 0, does not depend on stored data.
            b.Op(ScriptOp::CheckFlag).U16(0).Op(op).U8(0);
        } else {
            b.Op(op);
        }
        // Offsets count from the byte after the operand. For a plain jump that is 4 + 2 + 4 = 10,
        // and the file is 18 bytes long, so an offset of 8 lands exactly on the end: the first
        // target that must be refused. An offset of -100 lands at -90, before the file.
        b.Offset(offset).Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::End);
        return b.Build();
    };
    const Case cases[] = {
        { "slot 4 of a one-slot file", one.Build(), 5, "slot outside the file" },
        { "slot 1 reads code as its offset", one.Build(), 2, "script start outside the file" },
        { "slot 0 past the end", farSlot, 1, "script start outside the file" },
        { "empty member", {}, 1, "no script file" },
        { "jump far ahead", jumpBy(ScriptOp::Jump, 0x10000), 1, "jump outside the file" },
        { "jump before the file", jumpBy(ScriptOp::Jump, -100), 1, "jump outside the file" },
        { "jump to the end", jumpBy(ScriptOp::Jump, 8), 1, "jump outside the file" },
        { "call outside", jumpBy(ScriptOp::Call, 0x7FFFFFFF), 1, "call outside the file" },
        { "conditional jump outside", jumpBy(ScriptOp::JumpIf, -0x7FFFFFFF), 1, "jump outside the file" },
        { "conditional call outside", jumpBy(ScriptOp::CallIf, 1000), 1, "call outside the file" },
    };
    for (const Case &c : cases) {
        test::ScriptLogLines().clear();
        Var(kVarA) = 0;
        // Written straight to the archive because these are finished bytes, one set altered by
        // hand and one empty.
        test::WriteScriptArchive({ { test::kMapScriptFile, c.file } });
        ScriptManager_Start(&field_, c.scriptId, nullptr);
        EXPECT_LE(RunUntilDone(3), 2) << c.name;
        if (c.log[0] != '\0') {
            EXPECT_EQ(LogCount(c.log), 1u) << c.name;
            EXPECT_EQ(Var(kVarA), 0) << c.name;
        }
    }
}

// Spending the budget suspends the script but does not end it: the next frame resumes the loop
// where it stopped.
TEST_F(ScriptGuardsTest, AScriptThatNeverYieldsYieldsAtTheFrameBudgetLoggedOnce)
{
    ScriptBuilder b;
    b.Script().Label("loop").Op(ScriptOp::AddVar).Var(kVarA).Value(1).Op(ScriptOp::Jump).To("loop");
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    // Each turn of the loop costs two commands, AddVar and Jump, so the variable grows by half the
    // budget per frame. A budget of 100 would give 50 here and 150 after three frames. The
    // equality needs an even budget.
    EXPECT_EQ(Var(kVarA), SCRIPT_FRAME_COMMAND_BUDGET / 2);
    Frame();
    Frame();
    EXPECT_EQ(Var(kVarA), 3 * SCRIPT_FRAME_COMMAND_BUDGET / 2);
    EXPECT_TRUE(FieldSystem_HasTask(&field_));
    // The budget ran out in three frames, yet the run logs it once, so an endless script cannot
    // flood the log.
    EXPECT_EQ(LogCount("commands in one frame"), 1u);
    // The loop has no End, so the run has to be ended from outside; the task is gone after the
    // following frame.
    FieldSystem_EndScriptRun(&field_);
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

// A run at once has no later frame to resume in. A yield is therefore passed over, while a wait, a
// spent budget or a script started beside it has to be settled within the call.
TEST_F(ScriptGuardsTest, ARunAtOnceHasItsOwnSpecialVariablesAndEndsAtAWaitOrItsBudget)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(0x8005).U16(55).Op(ScriptOp::CopyVar).Var(kVarA).Var(0x8005);
    b.Op(ScriptOp::YieldFrame).Op(ScriptOp::AddVar).Var(kVarA).Value(1);
    b.Op(ScriptOp::WaitFrames).U16(3).Var(0x8000).Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::End);
    b.Script().Label("loop").Op(ScriptOp::Jump).To("loop");
    b.Script().Op(ScriptOp::StartSubScript).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    FieldSystem_RunScriptNow(&field_, 1);
    // The script copies 55 out of its special variable and adds 1 after the yield; 55 would mean
    // that the yield had stopped it.
    EXPECT_EQ(Var(kVarA), 56) << "specials of its own, and a yield goes on in the call";
    EXPECT_EQ(Var(kVarB), 0) << "the wait ended the run";
    EXPECT_EQ(LogCount("cannot wait for a later frame"), 1u);
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x8005), 0) << "no run lives after the call";
    FieldSystem_RunScriptNow(&field_, 2);
    EXPECT_EQ(LogCount("a run at once ends after"), 1u);
    FieldSystem_RunScriptNow(&field_, 3);
    EXPECT_EQ(LogCount("never runs"), 1u);
    EXPECT_EQ(Var(kVarA), 56);
}

TEST_F(ScriptGuardsTest, VariableAndFlagIdsWithoutStorageReadZeroAndWriteNothing)
{
    // Edge ids around the ranges: 0x3FFF lies just below the stored variables, 0x4120 just past
    // them, and 0x800E just past the specials, whose last id is 0x800D.
    const u16 vars[] = { 0x0000, 0x0005, 0x3FFF, 0x4120, 0x7FFF, 0x800E, 0xFFFF };
    const u16 flags[] = { 0, 2912, 0x3FFF, 0x4040, 0x7FFF, 0xFFFF };
    const std::vector<u8> before = Block();
    const std::vector<u8> tempBefore = TempFlags();
    // Stays in scope for both loops and the trainer script, so one check at the end covers them
    // together.
    test::AssertCounter asserts;
    for (u16 var : vars) {
        ScriptBuilder b;
        b.Script().Op(ScriptOp::SetVar).Var(var).U16(0x1234).Op(ScriptOp::AddVar).Var(var).Value(1);
        b.Op(ScriptOp::SubVar).Var(var).Value(1).Op(ScriptOp::CopyVar).Var(var).Var(0x4000);
        b.Op(ScriptOp::SetVarFromValue).Var(var).Value(9).Op(ScriptOp::CheckFlagFromVar).Var(0x4000).Var(var);
        // SetFlagFromVar gets flag id 0 from the variable, and flag 0 has no storage either.
        // WaitFrames is given a counter that cannot hold its count, and the wait must still finish
        // within the limit below.
        b.Op(ScriptOp::SetFlagFromVar).Var(var).Op(ScriptOp::WaitFrames).U16(2).Var(var);
        // What a var operand without storage reads: 0.
        b.Op(ScriptOp::CompareVarToValue).Var(var).U16(0).Op(ScriptOp::JumpIf).U8(5).To("bad");
        // A nonzero read jumps to the bad label, which writes to 0x4010. That id has storage, so
        // the wrong read shows up as a changed byte in the comparison below.
        b.Op(ScriptOp::End).Label("bad").Op(ScriptOp::SetVar).Var(0x4010).U16(1).Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        EXPECT_LE(RunUntilDone(5), 4) << var;
        const std::vector<u8> after = Block();
        // Compared byte by byte so that a failure names the id and the place that was written.
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], before[i]) << var << " byte " << i;
        }
    }
    for (u16 flag : flags) {
        ScriptBuilder b;
        // Ends on a set, because a last clear could wipe the trace of a write that did land.
        b.Script().Op(ScriptOp::SetFlag).U16(flag).Op(ScriptOp::ClearFlag).U16(flag).Op(ScriptOp::SetFlag).U16(flag);
        // Takes the id through a special variable as well, so the path that reads a flag id from a
        // variable is held to the same rule.
        b.Op(ScriptOp::SetVar).Var(0x8001).U16(flag).Op(ScriptOp::SetFlagFromVar).Var(0x8001);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
        const std::vector<u8> after = Block();
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], before[i]) << flag << " byte " << i;
        }
        EXPECT_EQ(TempFlags(), tempBefore) << flag;
        EXPECT_FALSE(FieldSystem_CheckFlag(&field_, flag));
    }
    // Trainer ids whose flag 1360 + id has no storage.
    ScriptBuilder trainers;
    trainers.Script();
    // 1552 is the first id out of range, as 1360 + 1552 = 2912. 0xFAAF is the last whose sum still
    // fits 16 bits: 64175 + 1360 = 65535. Ids from 0x4000 up to the end of the variable range are
    // left out because a value operand would read them as variables.
    for (u16 id : { u16(1552), u16(2000), u16(0x3FFF), u16(0x8010), u16(0xFAAF) }) {
        trainers.Op(ScriptOp::SetTrainerFlag).Value(id).Op(ScriptOp::ClearTrainerFlag).Value(id);
        trainers.Op(ScriptOp::SetTrainerFlag).Value(id);
    }
    trainers.Op(ScriptOp::End);
    WriteMapScripts(trainers);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Block(), before);
    // Unchanged bytes alone would not show this: a bad id has to be turned away before the storage
    // code, which would assert on it.
    EXPECT_EQ(asserts.count(), 0) << "nothing reached the store";
    // Value operands keep their immediates; specials need a live run.
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x3FFF), 0x3FFF);
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x800E), 0x800E);
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0xFFFF), 0xFFFF);
    // Inside the variable range but without storage, so it reads 0 instead of standing for itself
    // as 0x3FFF and 0xFFFF do.
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x4120), 0);
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x8000), 0);
    EXPECT_EQ(FieldSystem_GetVarPointer(&field_, 0x8000), nullptr);
    EXPECT_EQ(FieldSystem_GetTempVarValue(&field_, 16), 0);
    // Temporary index i maps to id 0x4020 + i, so index 15 is 0x402F. Index 16 is the first one
    // refused and reads 0.
    Var(0x402F) = 44;
    EXPECT_EQ(FieldSystem_GetTempVarValue(&field_, 15), 44);
}

// The order matters: presets are dropped without a run, and they must come after
// ScriptManager_Start but before the first frame, since the script reads 0x8003 there.
TEST_F(ScriptGuardsTest, SpecialVariablesLiveWithTheRunAndFieldCodeCanPresetThem)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CopyVar).Var(kVarA).Var(0x8003).Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::CopyVar).Var(kVarB).Var(0x800D).Op(ScriptOp::End);
    WriteMapScripts(b);
    FieldSystem_SetSpecialVars(&field_, 1, 2, 3, 4); // no run: nothing
    ScriptManager_Start(&field_, 1, nullptr);
    FieldSystem_SetSpecialVars(&field_, 1, 2, 3, 4);
    EXPECT_EQ(FieldSystem_GetVarValue(&field_, 0x8000), 1);
    Frame();
    // The four presets fill 0x8000 to 0x8003 in order, so 0x8003 holds the last argument, 4.
    EXPECT_EQ(Var(kVarA), 4);
    *FieldSystem_GetVarPointer(&field_, 0x800D) = 99;
    // The script sits at its yield while field code writes 99 to 0x800D, so this frame copies the
    // new value. The storage belongs to the run, and no pointer to it should be kept once the run
    // has ended.
    Frame();
    EXPECT_EQ(Var(kVarB), 99);
    EXPECT_EQ(FieldSystem_GetVarPointer(&field_, 0x8000), nullptr);
}

// Returns 0, meaning not finished, so the task would stay current until it is changed.
s32 PlainTask(FieldTask *)
{
    return 0;
}

TEST_F(ScriptGuardsTest, GetFieldNeedsALiveRunAsTheCurrentTaskAndAnIdUpTo54)
{
    test::AssertCounter asserts;
    EXPECT_EQ(ScriptManager_GetField(&field_, 7), nullptr) << "no task";
    // A task whose environment is not a run, and smaller than one.
    u32 small = SCRIPT_MANAGER_MAGIC;
    // The environment is a lone u32 that carries the run's magic number. The magic must therefore
    // not be enough to take a task for a run, and nothing past these four bytes may be read as
    // manager fields.
    FieldTask_Start(&field_, PlainTask, &small);
    EXPECT_EQ(ScriptManager_GetField(&field_, 7), nullptr);
    EXPECT_EQ(ScriptManager_GetCurrent(&field_), nullptr);
    // Swaps in a function that returns 1, which ends the task in the next frame and leaves the
    // field free for a real run.
    FieldTask_Change(field_.task, [](FieldTask *) -> s32 { return 1; }, nullptr);
    Frame();
    ScriptBuilder b;
    b.Script().Op(ScriptOp::YieldFrame).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    EXPECT_NE(ScriptManager_GetField(&field_, 0), nullptr);
    EXPECT_NE(ScriptManager_GetField(&field_, 54), nullptr);
    EXPECT_EQ(ScriptManager_GetField(&field_, 55), nullptr);
    // The largest u32 would turn into -1 in a signed comparison and slip under an upper bound.
    EXPECT_EQ(ScriptManager_GetField(&field_, 0xFFFFFFFF), nullptr);
    // A lookup yields the address of the field, not its value, so the caller has to cast it to the
    // field's own type.
    EXPECT_EQ(*static_cast<u16 *>(ScriptManager_GetField(&field_, SCRIPT_FIELD_SCRIPT_ID)), 1);
    EXPECT_EQ(ScriptManager_GetFieldAddress(nullptr, 3), nullptr);
    asserts.reset();
    RunUntilDone(4);
}

TEST_F(ScriptGuardsTest, NoRunStartsWithoutRoomForItsManagerOrItsContext)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    // Counted after the script file is written and before the heap is filled, so the last check
    // sees just what the runs themselves leave behind.
    const u32 startBlocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    // Heap 11 full: no manager.
    std::vector<void *> filler;
    // Small blocks use the heap up almost fully and let the room be given back in fine steps
    // later.
    while (void *block = Heap_AllocFromHead(HEAP_ID_FIELD, 64)) {
        filler.push_back(block);
    }
    ScriptManager_Start(&field_, 1, nullptr);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(kVarA), 0);
    // Room for the manager only: the run ends in its first frame unrun.
    while (!FieldSystem_HasTask(&field_) && !filler.empty()) {
        Heap_Free(filler.back());
        filler.pop_back();
        ScriptManager_Start(&field_, 1, nullptr);
    }
    ASSERT_TRUE(FieldSystem_HasTask(&field_));
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Var(kVarA), 0);
    // A lower bound, because the number of refused starts depends on how many blocks had to be
    // freed.
    EXPECT_GE(LogCount("no room"), 2u);
    for (void *block : filler) {
        Heap_Free(block);
    }
    // Neither the refused starts nor the run that ended without a context may leave a block
    // allocated.
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), startBlocks);
}

// A flow is a child of the run's task, so only a run whose task is the
// field's running one may start it: from the second context, in the step
// the first has called a flow, each flow command starts nothing and the
// script goes on, as it does from a run at once.
TEST_F(ScriptGuardsTest, FlowCommandsStartNothingFromATaskAlreadyWaitingOnAChild)
{
    struct Case {
        const char *name;
        // A callable rather than fixed bytes, because the same command is added to two scripts:
        // one run by frames and one run at once.
        std::function<void(ScriptBuilder &)> command;
    };
    const Case cases[] = {
        { "305 watch", [](ScriptBuilder &b) { b.Op(ScriptOp::ReceiveWatch); } },
        { "615 slot machine", [](ScriptBuilder &b) { b.Op(ScriptOp::PlaySlotMachine).Value(0); } },
        { "522 rematch device", [](ScriptBuilder &b) { b.Op(ScriptOp::UseRematchDevice).Var(kVarA); } },
        { "229 trainer battle", [](ScriptBuilder &b) { b.Op(ScriptOp::StartTrainerBattle).Value(2).Value(0); } },
        { "235 defeat flow", [](ScriptBuilder &b) { b.Op(ScriptOp::StartDefeatFlow); } },
        { "328 shop", [](ScriptBuilder &b) { b.Op(ScriptOp::OpenItemShop).Value(0); } },
        { "388 watering", [](ScriptBuilder &b) { b.Op(ScriptOp::WaterBerryPatches).U16(0); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBuilder b;
        // Starting script 2 yields, and so does script 2 once; in the next
        // frame script 1 calls the watch flow and script 2 runs after it.
        b.Script().Op(ScriptOp::StartSubScript).U16(2).Op(ScriptOp::ReceiveWatch).Op(ScriptOp::End);
        // Delays this script by one frame, so its command comes after script 1 has already put the
        // watch flow on top of the run's task.
        b.Script().Op(ScriptOp::YieldFrame);
        c.command(b);
        b.Op(ScriptOp::SetVar).Var(kVarB).U16(1).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kVarB) = 0;
        test::ScriptLogLines().clear();
        ScriptManager_Start(&field_, 1, nullptr);
        FieldTask *run = field_.task;
        Frame();
        // No flow may have started yet; the run itself must still be the current task, or the
        // order that the next frame relies on is lost.
        ASSERT_EQ(field_.task, run);
        Frame();
        ASSERT_TRUE(FieldSystem_HasTask(&field_));
        // A second flow would have become the current task, with the watch flow rather than the
        // run as its parent.
        EXPECT_EQ(field_.task->parent, run) << "the watch flow alone waits on the run";
        EXPECT_EQ(Var(kVarB), 1) << "the refused command goes on";
        EXPECT_EQ(LogCount("no field task to hand a flow to"), 1u);
        EXPECT_LT(RunUntilDone(40), 40);

        ScriptBuilder now;
        now.Script();
        c.command(now);
        // Writes 2 where the first part wrote 1, so the earlier result cannot satisfy the check.
        now.Op(ScriptOp::SetVar).Var(kVarB).U16(2).Op(ScriptOp::End);
        WriteMapScripts(now);
        FieldSystem_RunScriptNow(&field_, 1);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kVarB), 2);
        // The log is not cleared between the two parts, so this counts one refusal from each.
        EXPECT_EQ(LogCount("no field task to hand a flow to"), 2u);
    }
}

} // namespace
