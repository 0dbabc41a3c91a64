// The underground's commands on the save's block 12: goods, traps and
// spheres into empty and full stock, the commands of the block that only
// read their operands, the list that opens none and the one held open, the
// message window's words, the records' counter and the item flag.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/scripts/engine/script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs small scripts of underground commands and checks their effect on the raw bytes of the save
// block as well as the answers they write to script variables. The block pointer aliases the live
// save, so a test sets up stock by writing bytes and sees a command's writes without reloading.
// Most tests go through Run, which demands that the script passes its commands within one frame;
// the message and list tests start their scripts themselves and allow several frames.
constexpr u16 kResult = 0x4000;
constexpr u16 kAfter = 0x4001;

class UndergroundCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since save_ is used on the next line.
        ScriptFixture::SetUp();
        block_ = reinterpret_cast<u8 *>(SaveData_GetUnderground(save_));
        // A zero byte is an empty slot, so each test starts with no stock. The same 2,484 bytes
        // are what the later before-and-after snapshots compare.
        std::memset(block_, 0, 2'484);
    }

    // The commands, then kAfter marked; every one goes on in the frame.
    void Run(const std::function<void(ScriptBuilder &)> &commands)
    {
        ScriptBuilder b;
        b.Script();
        commands(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Cleared on every call because a test may call Run many times, and a 0x77 left by the
        // previous script would hide one that stalled.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        EXPECT_EQ(Var(kAfter), 0x77) << "goes on in the same frame";
        // Lets the script finish, so that the next call can start a new one on the same field.
        RunUntilDone(4);
    }

    u16 Give(ScriptOp op, u16 first, u16 second)
    {
        // 0xBEEF is neither 0 nor 1, so a command that never writes its result cannot pass for one
        // that answered.
        Var(kResult) = 0xBEEF;
        Run([&](ScriptBuilder &b) { b.Op(op).Value(first).Value(second).Var(kResult); });
        return Var(kResult);
    }

    u8 *block_ = nullptr;
};

TEST_F(UndergroundCommandsTest, GoodsFillTheFirstEmptySlotAndAFullStockTakesNothing)
{
    EXPECT_EQ(Give(ScriptOp::CheckUndergroundGoodsRoom, 0, 0), 1);
    // With slot 0 taken by 9, the gift of 17 has to land in slot 1. Slot 2 staying 0 shows that
    // the 99 was not stored behind it.
    block_[UNDERGROUND_GOODS_OFFSET] = 9;
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundGoods, 17, 99), 1);
    EXPECT_EQ(block_[UNDERGROUND_GOODS_OFFSET + 1], 17);
    EXPECT_EQ(block_[UNDERGROUND_GOODS_OFFSET + 2], 0) << "the second value is ignored";

    // Fills every goods slot, then opens a single hole at 150, so the search has to pass 150 used
    // slots before it finds room.
    std::memset(block_ + UNDERGROUND_GOODS_OFFSET, 3, UNDERGROUND_GOODS_SLOTS);
    block_[UNDERGROUND_GOODS_OFFSET + 150] = 0;
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundGoods, 21, 0), 1);
    EXPECT_EQ(block_[UNDERGROUND_GOODS_OFFSET + 150], 21) << "a hole in the middle is the first empty slot";

    // The gift of 21 has just closed the last hole, so this snapshot is of a full stock.
    std::vector<u8> before(block_, block_ + 2'484);
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundGoods, 22, 0), 0);
    EXPECT_EQ(Give(ScriptOp::CheckUndergroundGoodsRoom, 0, 0), 0);
    EXPECT_EQ(std::vector<u8>(block_, block_ + 2'484), before) << "full: nothing changes";
    EXPECT_EQ(block_[UNDERGROUND_TRAPS_OFFSET], 0) << "the traps after the goods are untouched";
}

TEST_F(UndergroundCommandsTest, TrapsAndSpheresGoBehindTheLastUsedSlotUntilFourtyAreUsed)
{
    // A sphere is kept in two parallel arrays under one index: kind 7 and size 150 at index 0,
    // then kind 2 and size 5 at index 1.
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundSphere, 7, 150), 1);
    EXPECT_EQ(block_[UNDERGROUND_SPHERE_KINDS_OFFSET], 7);
    EXPECT_EQ(block_[UNDERGROUND_SPHERE_SIZES_OFFSET], 150) << "stored without the digging limits";
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundSphere, 2, 5), 1);
    EXPECT_EQ(block_[UNDERGROUND_SPHERE_KINDS_OFFSET + 1], 2);
    EXPECT_EQ(block_[UNDERGROUND_SPHERE_SIZES_OFFSET + 1], 5);

    EXPECT_EQ(Give(ScriptOp::GiveUndergroundTrap, 4, 0), 1);
    EXPECT_EQ(block_[UNDERGROUND_TRAPS_OFFSET], 4);

    std::memset(block_ + UNDERGROUND_TRAPS_OFFSET, 1, UNDERGROUND_BAG_SLOTS);
    // Only the kinds are filled; sizes from index 2 on are still 0. The refusal below therefore
    // shows that room is judged by the kinds, not by the sizes.
    std::memset(block_ + UNDERGROUND_SPHERE_KINDS_OFFSET, 1, UNDERGROUND_BAG_SLOTS);
    std::vector<u8> before(block_, block_ + 2'484);
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundTrap, 4, 0), 0);
    EXPECT_EQ(Give(ScriptOp::GiveUndergroundSphere, 7, 150), 0);
    EXPECT_EQ(std::vector<u8>(block_, block_ + 2'484), before);
}

TEST_F(UndergroundCommandsTest, TheOtherCommandsOfTheBlockReadTheirOperandsOnly)
{
    std::vector<u8> before(block_, block_ + 2'484);
    for (u16 opcode : { 132, 134, 136, 137, 138, 139, 140, 141, 142, 144, 145, 146 }) {
        SCOPED_TRACE(opcode);
        Var(kResult) = 0xBEEF;
        Run([&](ScriptBuilder &b) {
            b.Opcode(opcode).Value(5).Value(6).Var(kResult);
            // The mark sits directly behind the operands. If a command read too few or too many
            // bytes, this SetVar would be decoded from the wrong place. Each pass stores its own
            // opcode, so a value from the pass before cannot satisfy the check.
            b.Op(ScriptOp::SetVar).Var(0x4002).U16(opcode);
        });
        EXPECT_EQ(Var(kResult), 0xBEEF) << "the result is left as it was";
        EXPECT_EQ(Var(0x4002), opcode) << "the next command starts after the three operands";
    }
    EXPECT_EQ(std::vector<u8>(block_, block_ + 2'484), before);
}

TEST_F(UndergroundCommandsTest, WithoutAVisitTheMessageAndItsNamesGoOnAtOnce)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::SetUndergroundWordGoods).U8(1).Value(12);
    b.Op(ScriptOp::SetUndergroundWordTraps).U8(2).Value(3);
    b.Op(ScriptOp::SetUndergroundWordTraps).U8(8).Value(3);
    b.Op(ScriptOp::PrintUndergroundMessage).Value(44);
    b.Op(ScriptOp::CloseUndergroundMessage);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    RunUntilDone(4);
    EXPECT_EQ(Var(kAfter), 0x77) << "no box, no printer to wait for";
}

// Lives outside the test because the release callback captures nothing and so cannot reach a local
// counter. The test resets it before use.
int sReleased;

// The query is the run's held effect, in place of what was held before
// (given back); its first poll answers 0xFFFF, so the script never waits
// for ever on it.
TEST_F(UndergroundCommandsTest, TheQueryIsHeldAsTheRunsEffectAndAnswersAtItsFirstPoll)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::OpenUndergroundList).Value(2).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kResult) = 0;
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    ScriptManager *manager = ScriptManager_GetCurrent(&field_);
    ASSERT_NE(manager, nullptr);
    int earlier = 0;
    sReleased = 0;
    // Held before the first Frame, so that the list command finds another effect in place when it
    // runs. The payload is a local that the callback ignores; it only needs to outlive the run.
    ScriptEffect_Hold(manager, &earlier, SCRIPT_EFFECT_CUT_IN, [](void *) { ++sReleased; });
    // Stops as soon as the mark appears, or after four frames, so a query that never answered
    // would fail the checks below instead of hanging the test.
    for (int i = 0; i < 4 && Var(kAfter) == 0; ++i) {
        Frame();
    }
    EXPECT_EQ(sReleased, 1) << "what was held before is given back";
    EXPECT_EQ(Var(kResult), 0xFFFF);
    EXPECT_EQ(ScriptEffect_Get(manager, SCRIPT_EFFECT_UNDERGROUND_LIST), nullptr) << "the query is let go";
    EXPECT_EQ(ScriptEffect_Get(manager, SCRIPT_EFFECT_CUT_IN), nullptr);
    EXPECT_EQ(Var(kAfter), 0x77);
    // The checks on the manager come before this call, because afterwards the field has no task
    // left. The second look at the counter shows that ending the run does not release the earlier
    // effect again.
    RunUntilDone(4);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(sReleased, 1);
}

TEST_F(UndergroundCommandsTest, RecordCounterAndItemFlag)
{
    // The flag count (word 14), never the words beside it.
    UndergroundRecords *records = SaveData_GetUndergroundRecords(save_);
    for (u32 i = 0; i < UNDERGROUND_RECORD_WORDS; i++) {
        // Gives each word its own value, so that reading a neighbour shows up: word 13, for
        // example, holds 0x11 * 14 = 0xEE.
        records->words[i] = 0x11 * (i + 1);
    }
    // The low 20 bits are 0x12345, and a 16-bit variable keeps 0x2345 of them. The upper 0xABC
    // must not leak into the result.
    records->words[UNDERGROUND_RECORD_FLAGS_CAPTURED] = 0xABC12345;
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::GetUndergroundRecord).Var(kResult); });
    EXPECT_EQ(Var(kResult), 0x2345) << "low 16 bits of the flag count's 20-bit counter";
    records->words[UNDERGROUND_RECORD_FLAGS_CAPTURED] = 3;
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::GetUndergroundRecord).Var(kResult); });
    EXPECT_EQ(Var(kResult), 3);

    // 134 and 137 lie on either side of the two items that set the flag, 135 and 136. The byte is
    // cleared on each pass, so a 1 can only come from the item just marked.
    for (const auto &[item, flag] : { std::pair<u16, u32> { 137, 0 }, { 134, 0 }, { 135, 1 } }) {
        block_[UNDERGROUND_ITEM_FLAG_OFFSET] = 0;
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::MarkUndergroundItemTaken).Value(item); });
        EXPECT_EQ(Underground_GetItemFlag(SaveData_GetUnderground(save_)), flag) << item;
    }
    block_[UNDERGROUND_ITEM_FLAG_OFFSET] = 0;
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::MarkUndergroundItemTaken).Value(136); });
    // Reads the raw byte instead of going through the getter, which ties the flag to its offset in
    // the block.
    EXPECT_EQ(block_[UNDERGROUND_ITEM_FLAG_OFFSET], 1);
}

} // namespace
