// The move tutors' commands that answer at once, against parties and bags
// in the save and compatibility tables handed in, and the table's search
// in the program files.
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/scripts/creatures/tutor_moves.h"
#include "game/scripts/engine/script_fixture.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

using CompatibilityTable = std::array<u8, TUTOR_COMPATIBILITY_SIZE>;

// Rows {index: tutor rows it may learn}.
CompatibilityTable MakeTable(const std::map<u32, std::vector<u32>> &rows)
{
    // Braces zero the table, so a row that is not listed allows nothing.
    CompatibilityTable table {};
    for (const auto &[index, learnable] : rows) {
        for (u32 row : learnable) {
            // Table indexes count from 1, so index 0 must not be passed: `index - 1` would wrap
            // around. Each index has five bytes, lowest bit first. For index 25 and row 13 the
            // byte is 24 * 5 + 13 / 8 = 121 and the bit 13 % 8 = 5, which sets 0x20.
            table[(index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE + row / 8] |= static_cast<u8>(1 << (row % 8));
        }
    }
    return table;
}

// Overwrites just the rows listed here and leaves the bytes between them as the caller filled
// them. `run` must have room for a whole table, as the last row written is 505.
void WriteKnownRows(u8 *run)
{
    // Keys are table indexes counted from 1, values the five bytes of that row in file order.
    // Index 479 and indexes 501 to 505 carry the same bytes.
    const std::map<u32, std::array<u8, 5>> known = {
        { 1, { 6, 32, 16, 8, 4 } }, { 25, { 50, 32, 33, 32, 20 } }, { 129, { 0, 0, 0, 128, 0 } },
        { 479, { 2, 104, 32, 0, 57 } }, { 501, { 2, 104, 32, 0, 57 } }, { 502, { 2, 104, 32, 0, 57 } },
        { 503, { 2, 104, 32, 0, 57 } }, { 504, { 2, 104, 32, 0, 57 } }, { 505, { 2, 104, 32, 0, 57 } },
    };
    for (const auto &[index, bytes] : known) {
        std::copy(bytes.begin(), bytes.end(), run + (index - 1) * TUTOR_COMPATIBILITY_ROW_SIZE);
    }
}

// Runs each command in a one-command script that ends within a single call, then reads the outcome
// from a script variable or the bag. Party and bag belong to the fixture's save, so tests change
// them directly between runs.
class TutorCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the party and bag pointers are taken out of `save_`.
        test::ScriptFixture::SetUp();
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        bag_ = SaveData_GetBag(save_);
    }
    void TearDown() override
    {
        // The table is set without any handle, so the setting is shared by all tests in the
        // process and must not outlast this one.
        TutorMoves_SetTable(nullptr);
        test::ScriptFixture::TearDown();
    }

    // Creatures take party slots in the order of the calls, the first one slot 0. Moves beyond the
    // fourth are ignored. A failed assertion leaves only this helper, and the test goes on.
    void Add(u32 species, u32 form, const std::vector<u32> &moves)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species, .form = form });
        for (u32 i = 0; i < 4; ++i) {
            u32 move = i < moves.size() ? moves[i] : 0;
            // Move slots are written one by one, with 0 for a missing move, so nothing
            // MakeCreature put there remains. This relies on the four move constants being
            // consecutive.
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + i, &move);
        }
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    // Returns what the command wrote for this party slot and tutor: 1 when a move can be offered,
    // 0 when none can.
    u16 Available(u16 slot, u16 tutor)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CheckTutorMovesAvailable).Value(slot).Value(tutor).Var(0x4000).Op(ScriptOp::End);
        // The marker is neither 0 nor 1, so a command that writes nothing cannot pass for an
        // answer.
        Var(0x4000) = 0x7777;
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
        return Var(0x4000);
    }

    // Returns 1 when the bag holds the whole cost of the move, otherwise 0. Like Available, it
    // starts from a marker that is no valid answer.
    u16 CostHeld(u16 move)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CheckTutorMoveCost).Value(move).Var(0x4001).Op(ScriptOp::End);
        Var(0x4001) = 0x7777;
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
        return Var(0x4001);
    }

    // The command has no result variable, so tests compare Held() before and after.
    void Pay(u16 move)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::PayTutorMoveCost).Value(move).Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // Makes the bag hold exactly these counts of items 72 to 75, whatever an earlier call or
    // payment left. Entry i stands for item 72 + i.
    void Hold(const std::array<u32, 4> &counts)
    {
        for (u32 i = 0; i < 4; ++i) {
            const u32 held = Bag_GetItemQuantity(bag_, 72 + i, 11);
            // The old stack is removed first, since adding alone would pile the new count on top
            // of it.
            if (held != 0) {
                Bag_TryRemoveItem(bag_, 72 + i, held, 11);
            }
            // A count of 0 is already met by the removal, so nothing is added.
            if (counts[i] != 0) {
                ASSERT_EQ(Bag_TryAddItem(bag_, 72 + i, counts[i], 11), 1u);
            }
        }
    }
    // Reads the counts back in the order Hold takes them, so the two can be compared directly.
    std::array<u32, 4> Held()
    {
        std::array<u32, 4> counts {};
        for (u32 i = 0; i < 4; ++i) {
            counts[i] = Bag_GetItemQuantity(bag_, 72 + i, 11);
        }
        return counts;
    }

    Party *party_ = nullptr;
    Bag *bag_ = nullptr;
};

// The answer depends on three things together: the row is set for the species, it belongs to the
// tutor asked for, and the creature does not know its move. With two creatures added, slots 2 and
// 255 both lie past the party's end.
TEST_F(TutorCommandsTest, AvailableWhenALearnableMoveOfTheTutorIsNotKnown)
{
    // Species 25 may learn tutor 2's rows 13 (173) and 16 (270), tutor 0's row 5 (9).
    const CompatibilityTable table = MakeTable({ { 25, { 5, 13, 16 } } });
    TutorMoves_SetTable(table.data());
    Add(25, 0, { 173, 270, 33 }); // knows both of tutor 2's
    Add(25, 0, { 173, 33 });      // still lacks 270
    EXPECT_EQ(Available(0, 2), 0);
    EXPECT_EQ(Available(1, 2), 1);
    EXPECT_EQ(Available(0, 0), 1) << "tutor 0's move 9 is not known";
    EXPECT_EQ(Available(0, 1), 0) << "no row of tutor 1 is set";
    EXPECT_EQ(Available(2, 2), 0) << "a slot past the count has no creature";
    EXPECT_EQ(Available(255, 2), 0);
}

// Each creature knows a move chosen so that reading the wrong row would flip the answer. Slot 3 is
// species 386 in form 1 and knows 205: its own row 386 offers only 205 and would give 0, while row
// 494 offers 189 and gives 1.
TEST_F(TutorCommandsTest, FormsUseTheirOwnRowsAndOthersLearnNothing)
{
    // Row 479 allows row 1 (189, tutor 1), row 503 row 4 (205, tutor 1).
    const CompatibilityTable table = MakeTable({ { 479, { 1 } }, { 503, { 4 } }, { 386, { 4 } }, { 494, { 1 } } });
    TutorMoves_SetTable(table.data());
    Add(479, 3, { 189 }); // form 3: row 503, where 205 is offered
    Add(479, 3, { 205 });
    Add(479, 6, { 205 }); // a form without a row of its own: row 479
    Add(386, 1, { 205 }); // row 494 offers 189
    Add(494, 0, {});      // no species 494: nothing, not form row 494
    Add(0, 0, {});
    EXPECT_EQ(Available(0, 1), 1);
    EXPECT_EQ(Available(1, 1), 0) << "row 479's 189 is not offered in form 3";
    EXPECT_EQ(Available(2, 1), 1);
    EXPECT_EQ(Available(3, 1), 1);
    EXPECT_EQ(Available(4, 1), 0);
    EXPECT_EQ(Available(5, 1), 0);

    struct Index {
        u32 species;
        u32 form;
        u32 index;
    };
    // Form rows follow the species rows: species 479 in form 5 gives 501 + 5 - 1 = 505. A form
    // without a row falls back to the species' own index, as 386 in form 4 does. Index 0 means no
    // row at all.
    const Index indexes[] = {
        { 386, 1, 494 }, { 386, 3, 496 }, { 386, 4, 386 }, { 413, 2, 498 }, { 487, 1, 499 }, { 492, 1, 500 },
        { 479, 1, 501 }, { 479, 5, 505 }, { 479, 0, 479 }, { 1, 0, 1 }, { 493, 0, 493 }, { 0, 0, 0 }, { 494, 0, 0 },
        { 65535, 1, 0 },
    };
    for (const Index &c : indexes) {
        EXPECT_EQ(TutorMoves_GetCompatibilityIndex(c.species, c.form), c.index) << c.species << " form " << c.form;
    }
    // Index 0 has no row, 506 is one past the last form index 505, and 38 is one past the highest
    // tutor row, 37.
    EXPECT_FALSE(TutorMoves_CanLearn(0, 1));
    EXPECT_FALSE(TutorMoves_CanLearn(506, 1));
    EXPECT_FALSE(TutorMoves_CanLearn(479, 38));
}

// Costs are four counts for items 72 to 75. Paying for 291 takes 2, 4, 2 and 0 from 5, 4, 2 and 1,
// which leaves 3, 0, 0 and 1.
TEST_F(TutorCommandsTest, CostsAreCheckedAndPaidItemByItem)
{
    // Counts from here on, so the taught moves must raise no assert and the untaught move 33 must
    // account for both.
    test::AssertCounter asserts;
    Hold({ 0, 0, 0, 8 });
    EXPECT_EQ(CostHeld(387), 1) << "387 needs 8 of item 75 and nothing else";
    Hold({ 0, 0, 0, 7 });
    EXPECT_EQ(CostHeld(387), 0);
    Hold({ 2, 4, 1, 0 });
    EXPECT_EQ(CostHeld(291), 0) << "291 needs 2, 4, 2, 0";
    Hold({ 5, 4, 2, 1 });
    EXPECT_EQ(CostHeld(291), 1);
    EXPECT_EQ(asserts.count(), 0);
    Pay(291);
    EXPECT_EQ(Held(), (std::array<u32, 4> { 3, 0, 0, 1 }));

    EXPECT_EQ(CostHeld(33), 0) << "a move no tutor teaches";
    Pay(33);
    EXPECT_EQ(Held(), (std::array<u32, 4> { 3, 0, 0, 1 }));
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(TutorCommandsTest, ListsThatCannotBeShownEndTheWaitAsBWould)
{
    // No layers on this field: neither window can be drawn.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 4, 0x20000), 0);
    // Block counts are taken after the heap is created and before the script starts, so anything a
    // failed window keeps shows up at the end.
    const u32 heap4 = Heap_GetBlockCount(4);
    const u32 heap32 = Heap_GetBlockCount(32);
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::ShowTutorMoveList).Value(255).Value(2).U16(0x4000);
    b.Op(ScriptOp::ShowRecordedSpeciesList).Value(0).Value(0).U16(0x4001).U16(0x4002).U16(0x4003);
    b.Op(ScriptOp::SetVar).Var(0x4004).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    // Archive 75 holds the species lists. It gets 27 empty members, so the second command finds
    // its file.
    test::WriteGameArchive(75, std::vector<test::Bytes>(27, test::Bytes {}));
    // These commands wait over frames, so the script is started and run frame by frame, five
    // frames at most.
    ScriptManager_Start(&field_, 1, nullptr);
    RunUntilDone(5);
    EXPECT_EQ(Var(0x4000), 0xFFFE);
    EXPECT_EQ(Var(0x4001), 0xFFFE);
    // The script got past both waits, although no key was ever pressed.
    EXPECT_EQ(Var(0x4004), 1);
    EXPECT_EQ(ScriptListWindow_CountOpen(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(4), heap4);
    EXPECT_EQ(Heap_GetBlockCount(32), heap32);
}

// The search returns the offset of the first match and counts all matches, so a caller can tell
// one table from several.
TEST(TutorTableSearch, TheTableIsFoundOnceByItsKnownRows)
{
    // The table starts at offset 7, with 294 filler bytes after it. The filler shows that bytes
    // outside the known rows do not matter.
    std::vector<u8> program(TUTOR_COMPATIBILITY_SIZE + 301, 0x11);
    WriteKnownRows(program.data() + 7);
    program[7 + 5] = 0x5A; // row 2, which the search does not know
    u32 matches = 0;
    EXPECT_EQ(TutorMoves_FindTable(program.data(), static_cast<u32>(program.size()), &matches), 7);
    EXPECT_EQ(matches, 1u);

    std::vector<u8> twice(2 * TUTOR_COMPATIBILITY_SIZE, 0);
    WriteKnownRows(twice.data());
    WriteKnownRows(twice.data() + TUTOR_COMPATIBILITY_SIZE);
    EXPECT_EQ(TutorMoves_FindTable(twice.data(), static_cast<u32>(twice.size()), &matches), 0);
    EXPECT_EQ(matches, 2u);

    std::vector<u8> changed = program;
    // Index 503 starts at 502 * 5 = 2510 within the table, and its last byte changes from 57 to
    // 58. One differing byte in a known row is enough to reject the match.
    changed[7 + 502 * 5 + 4] = 58; // row 503 differs
    EXPECT_EQ(TutorMoves_FindTable(changed.data(), static_cast<u32>(changed.size()), &matches), -1);
    EXPECT_EQ(matches, 0u);
    // The length ends one byte before the table does, so a start at 7 no longer fits and must not
    // be tried.
    EXPECT_EQ(TutorMoves_FindTable(program.data(), TUTOR_COMPATIBILITY_SIZE - 1 + 7, &matches), -1);
    EXPECT_EQ(TutorMoves_FindTable(nullptr, 0, &matches), -1);

    // At the very end of the file, and as the whole file.
    EXPECT_EQ(TutorMoves_FindTable(program.data(), TUTOR_COMPATIBILITY_SIZE + 7, &matches), 7);
    EXPECT_EQ(matches, 1u);
    EXPECT_EQ(TutorMoves_FindTable(program.data() + 7, TUTOR_COMPATIBILITY_SIZE, &matches), 0);
    EXPECT_EQ(matches, 1u);
}

// Without the fixture this test has to provide its own data directory and reset the table itself
// at the end.
TEST(TutorTableSearch, LocatingReadsTheProgramFileOrFallsBackToTheKnownRows)
{
    test::TempDir dir;
    std::vector<u8> program(TUTOR_COMPATIBILITY_SIZE + 40, 0);
    WriteKnownRows(program.data() + 33);
    // Index 5 starts 4 * 5 = 20 bytes into the table, and bit 7 of its first byte is row 7. Index
    // 5 is not among the known rows, so this bit can only come from the file.
    program[33 + 4 * 5] = 0x80; // row 5 allows row 7
    test::WriteDataFile("arm9.bin", program);
    test::WriteDataFile("arm9ovt.bin", {});
    TutorMoves_LocateTable();
    EXPECT_EQ(TutorMoves_GetSource(), TUTOR_TABLE_SOURCE_PROGRAM);
    EXPECT_TRUE(TutorMoves_CanLearn(5, 7));

    // 64 bytes are too few for a table, so the second search must fail.
    test::WriteDataFile("arm9.bin", std::vector<u8>(64, 0));
    // Capturing has to start before the call that prints, and reading the text ends it.
    testing::internal::CaptureStdout();
    TutorMoves_LocateTable();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TutorMoves_GetSource(), TUTOR_TABLE_SOURCE_KNOWN_ROWS);
    EXPECT_EQ(printed, "The tutor compatibility table was not found in the program files; only its known rows are "
                       "used.\n");
    // The bit read from the first file is gone, so falling back replaces the earlier table instead
    // of adding to it.
    EXPECT_FALSE(TutorMoves_CanLearn(5, 7));
    // The known rows: 1 allows rows 1, 2, 13, 20, 27, 34; 129 only row 31.
    for (u32 row : { 1u, 2u, 13u, 20u, 27u, 34u }) {
        EXPECT_TRUE(TutorMoves_CanLearn(1, row)) << row;
    }
    EXPECT_FALSE(TutorMoves_CanLearn(1, 3));
    EXPECT_TRUE(TutorMoves_CanLearn(129, 31));
    EXPECT_FALSE(TutorMoves_CanLearn(129, 30));
    TutorMoves_SetTable(nullptr);
}

} // namespace
