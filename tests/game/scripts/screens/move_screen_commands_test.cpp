// The move screens from scripts: the summary screen's move choice by keys
// (none gives 255), the relearner driven by keys giving up (255) or
// teaching (0), with the summary choosing the slot to forget, the
// relearnable-move check,
// and the records in field 19 freed by the result command or, without
// one, with the run. Starts that cannot happen neither wait nor allocate.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/party_screens/move_relearner/move_relearner.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/relearner_keys.h"
#include "support/summary_keys.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u32 kSpecies = 1;

void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

class MoveScreenCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        std::vector<test::Bytes> learnsets(495, test::LearnsetMember({}));
        learnsets[kSpecies] = test::LearnsetMember({ { 1, 33 }, { 1, 45 }, { 5, 22 }, { 5, 33 }, { 12, 73 } });
        test::WriteGameArchive(33, learnsets);
        test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        field_.processBlock = &block_;
        heap32Blocks_ = Heap_GetBlockCount(HEAP_ID_FIELD_TASKS);
    }

    void TearDown() override
    {
        EXPECT_EQ(block_.childProcess, nullptr);
        test::ScriptFixture::TearDown();
        field_.processBlock = nullptr;
    }

    void Add(u32 level, std::vector<u32> moves)
    {
        CreatureRecord creature = test::MakeCreature({ .species = kSpecies });
        Set(&creature, CREATURE_VALUE_LEVEL, level);
        for (u32 i = 0; i < moves.size(); ++i) {
            Set(&creature, CREATURE_VALUE_MOVE_1 + i, moves[i]);
        }
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    u32 Move(u32 slot, u32 index)
    {
        return Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_MOVE_1 + index, nullptr);
    }

    // The field's frame as far as these screens need it: the task chain,
    // then the child process.
    void FieldFrame()
    {
        Frame();
        FieldSystem_RunProcessSlot(&block_.childProcess);
    }

    // Runs map script 1 as a field task; inspect sees each frame's state.
    template <typename Inspect>
    int Run(const ScriptBuilder &b, Inspect inspect)
    {
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < 100) {
            summaryKeys_.Frame(block_.childProcess);
            relearnerKeys_.Frame(block_.childProcess);
            FieldFrame();
            inspect();
            ++frames;
        }
        return frames;
    }
    int Run(const ScriptBuilder &b)
    {
        return Run(b, [] {});
    }

    FieldProcessBlock block_ {};
    test::SummaryKeys summaryKeys_;
    test::RelearnerKeys relearnerKeys_;
    Party *party_ = nullptr;
    u32 heap32Blocks_ = 0;
};

TEST_F(MoveScreenCommandsTest, ChosenMoveIs255WhenNoneIsChosenAndTheSlotOtherwise)
{
    // The kind data the screen needs to show a creature.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    // Contest pages open, so that the screen keeps page 5 of the mask.
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save_), 2424);
    Add(10, { 33, 45 });
    Add(10, { 33 });
    ScriptBuilder b;
    b.Script().Op(ScriptOp::ChooseCreatureMove).Value(1).Op(ScriptOp::GetChosenMove).Var(0x4000);
    SummaryScreenArgs seen {};
    bool sawScreen = false;
    auto look = [&] {
        if (auto *args = static_cast<SummaryScreenArgs *>(ScriptAppArgs_Get(ScriptManager_GetCurrent(&field_), SCRIPT_APP_SUMMARY));
            args != nullptr && !sawScreen) {
            seen = *args;
            sawScreen = true;
        }
    };
    Var(0x4000) = 0xAAAA;
    Run(b, look);
    EXPECT_EQ(Var(0x4000), 255);
    ASSERT_TRUE(sawScreen);
    EXPECT_EQ(seen.creatures, party_);
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.mode, SUMMARY_MODE_LEARN_MOVE);
    EXPECT_EQ(seen.count, 2) << "the whole party, so that the index names an entry";
    EXPECT_EQ(seen.index, 1);
    EXPECT_EQ(seen.pageMask, (1 << 3) | (1 << 5));
    EXPECT_EQ(seen.playerId, TrainerInfo_GetId(SaveData_GetTrainerInfo(save_)));
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);

    // The screen run by keys: B gave none above; now the third move.
    Add(10, { 33, 45, 22 });
    summaryKeys_.SetKeys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
    ScriptBuilder third;
    third.Script().Op(ScriptOp::ChooseCreatureMove).Value(2).Op(ScriptOp::GetChosenMove).Var(0x4000);
    Run(third);
    EXPECT_EQ(Var(0x4000), 2);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
}

TEST_F(MoveScreenCommandsTest, RelearnerGivingUpWrites255AndTeachingWrites0)
{
    Add(10, { 33 });
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::RelearnerNop542)
        .Op(ScriptOp::OpenMoveRelearner).Value(0)
        .Op(ScriptOp::RelearnerNop546)
        .Op(ScriptOp::GetRelearnerResult).Var(0x4000);
    MoveRelearnerArgs seen {};
    std::vector<u16> list;
    auto look = [&] {
        if (auto *args = static_cast<MoveRelearnerArgs *>(
                ScriptAppArgs_Get(ScriptManager_GetCurrent(&field_), SCRIPT_APP_MOVE_RELEARNER));
            args != nullptr && list.empty()) {
            seen = *args;
            for (const u16 *m = seen.moves; *m != MOVE_RELEARNER_LIST_END; ++m) {
                list.push_back(*m);
            }
            list.push_back(MOVE_RELEARNER_LIST_END);
        }
    };
    // B, then yes to giving up.
    relearnerKeys_.SetKeys({ SIM_BUTTON_B, SIM_BUTTON_A });
    Run(b, look);
    EXPECT_EQ(Var(0x4000), 255);
    EXPECT_EQ(seen.mode, MOVE_RELEARNER_MODE_RELEARN);
    EXPECT_EQ(seen.creature, Party_GetCreature(party_, 0));
    EXPECT_EQ(seen.trainerInfo, SaveData_GetTrainerInfo(save_));
    // Level 10: the level 1 and 5 moves not known, once each, in list order.
    EXPECT_EQ(list, (std::vector<u16> { 45, 22, MOVE_RELEARNER_LIST_END }));
    EXPECT_EQ(Move(0, 1), 0u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);

    // The second entry taught into the first free slot.
    relearnerKeys_.SetKeys({ SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A });
    Run(b);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(Move(0, 1), 22u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
}

TEST_F(MoveScreenCommandsTest, TeacherOffersTheOneMove)
{
    Add(3, { 33, 45, 22, 73 });
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenMoveTeacher).Value(0).Value(99).Op(ScriptOp::GetRelearnerResult2).Var(0x4000);
    // Four known: A, yes to forgetting one, the summary's second slot, yes.
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    relearnerKeys_.SetKeys({ SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A }, { SIM_BUTTON_DOWN, SIM_BUTTON_A });
    Run(b);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(Move(0, 1), 99u);
    EXPECT_EQ(Move(0, 0), 33u);
    // The closing entry gives up.
    relearnerKeys_.SetKeys({ SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A });
    Run(b);
    EXPECT_EQ(Var(0x4000), 255);
    EXPECT_EQ(Move(0, 1), 99u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
}

TEST_F(MoveScreenCommandsTest, RelearnableMovesCheck)
{
    Add(1, { 33, 45 });  // level 1, both level-1 moves known
    Add(5, { 33, 45 });  // level 5: 22 to relearn
    Add(12, { 33, 45, 22, 73 });
    ScriptBuilder b;
    b.Script();
    for (u16 slot = 0; slot < 4; ++slot) {
        b.Op(ScriptOp::CheckRelearnableMoves).Var(static_cast<u16>(0x4000 + slot)).Value(slot);
    }
    b.Op(ScriptOp::RelearnerYield);
    Run(b);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(Var(0x4001), 1);
    EXPECT_EQ(Var(0x4002), 0);
    EXPECT_EQ(Var(0x4003), 0) << "a slot past the party";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
}

TEST_F(MoveScreenCommandsTest, ARunEndingWithoutTheResultFreesTheRecordAndList)
{
    Add(10, { 33 });
    const ScriptOp opens[] = { ScriptOp::ChooseCreatureMove, ScriptOp::OpenMoveRelearner, ScriptOp::OpenMoveTeacher };
    for (ScriptOp open : opens) {
        ScriptBuilder b;
        b.Script().Op(open).Value(0);
        if (open == ScriptOp::OpenMoveTeacher) {
            b.Value(99);
        }
        b.Op(ScriptOp::End);
        // The relearners give up: B, yes.
        relearnerKeys_.SetKeys({ SIM_BUTTON_B, SIM_BUTTON_A });
        const int frames = Run(b);
        EXPECT_LT(frames, 100);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_) << "opcode " << static_cast<u16>(open);
    }
}

TEST_F(MoveScreenCommandsTest, ResultWithoutItsScreenWritesNothing)
{
    Add(10, { 33 });
    ScriptBuilder b;
    // Nothing started; then the summary's record read as the relearner's.
    b.Script()
        .Op(ScriptOp::GetChosenMove).Var(0x4000)
        .Op(ScriptOp::GetRelearnerResult).Var(0x4001)
        .Op(ScriptOp::ChooseCreatureMove).Value(0)
        .Op(ScriptOp::GetRelearnerResult2).Var(0x4002)
        .Op(ScriptOp::GetChosenMove).Var(0x4003);
    Var(0x4000) = Var(0x4001) = Var(0x4002) = Var(0x4003) = 0xAAAA;
    Run(b);
    EXPECT_EQ(Var(0x4000), 0xAAAA);
    EXPECT_EQ(Var(0x4001), 0xAAAA);
    EXPECT_EQ(Var(0x4002), 0xAAAA);
    EXPECT_EQ(Var(0x4003), 255);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
}

TEST_F(MoveScreenCommandsTest, StartsThatCannotHappenNeitherWaitNorAllocate)
{
    Add(10, { 33 });
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::ChooseCreatureMove).Value(1)
        .Op(ScriptOp::OpenMoveRelearner).Value(6)
        .Op(ScriptOp::OpenMoveTeacher).Value(0xFFFF).Value(99)
        .Op(ScriptOp::GetChosenMove).Var(0x4000);
    Var(0x4000) = 0xAAAA;
    WriteMapScripts(b);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(0x4000), 0xAAAA);
    EXPECT_EQ(block_.childProcess, nullptr);
    // A field without a process block starts nothing either.
    field_.processBlock = nullptr;
    ScriptBuilder open;
    open.Script().Op(ScriptOp::ChooseCreatureMove).Value(0).Op(ScriptOp::OpenMoveRelearner).Value(0)
        .Op(ScriptOp::GetChosenMove).Var(0x4000);
    WriteMapScripts(open);
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(0x4000), 0xAAAA);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_TASKS), heap32Blocks_);
    field_.processBlock = &block_;
}

} // namespace
