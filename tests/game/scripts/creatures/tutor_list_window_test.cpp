// The tutor and species-record list windows and the tutor's cost window
// on a running field: what each list holds, where its window lies, how
// keys move, choose and cancel frame by frame, and that a run ending with
// a window open takes it along.
#include "game/data/storage/party.h"
#include "game/field_events/screens/field_menu.h"
#include "game/field_events/screens/script_list_window.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/creatures/tutor_moves.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/scene_field.h"
#include "support/sound_layer.h"
#include "support/streak_records_builder.h"
#include "tutor_banks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// The list commands take these variable numbers as plain 16-bit operands, so the scripts write
// them with U16 and not with Var.
constexpr u16 kResult = 0x4000;
constexpr u16 kDone = 0x4001;
constexpr u16 kScroll = 0x4002;
constexpr u16 kCursor = 0x4003;
constexpr u16 kCost = 0x4004;

// Runs scripts on a field frame by frame, so a test can look at a window while its script waits. A
// test calls Open with its script, then prepares the party or records, then starts script 100.
class TutorListWindowTest : public test::SceneField {
protected:
    // The species lists are written as `speciesLists_` stands at that moment, so a test fills its
    // member before it calls Open.
    void WriteExtraData() override
    {
        test::WriteTutorBanks({});
        test::WriteGameArchive(75, speciesLists_);
        test::WriteDataFile("arm9ovt.bin", {});
    }
    void TearDown() override
    {
        TutorMoves_SetTable(nullptr);
        // A window still open goes with its run, before the heaps do.
        if (opened_) {
            FieldSystem_EndScriptRun(fieldSystem_);
        }
        // Checked once the run is over, so a window that outlives its script fails every test
        // here.
        EXPECT_EQ(ScriptListWindow_CountOpen(), 0u);
        test::SceneField::TearDown();
    }

    // Looks the list up by the running script that owns it, anew on each call, because the list is
    // gone once a choice is made.
    ScriptListWindow *List()
    {
        return ScriptListWindow_FindOwnedBy(ScriptManager_GetCurrent(fieldSystem_));
    }
    // The cost window hangs on a field of the running script, which holds a pointer to it. Null
    // means either no run or no open window, so a test that cares must keep the run alive.
    ScriptWindow *CostWindow()
    {
        if (ScriptManager_GetCurrent(fieldSystem_) == nullptr) {
            return nullptr;
        }
        return *static_cast<ScriptWindow **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_LIST_MENU));
    }
    // Lists the value each entry would write to the result variable, the closing entry's 0xFFFE
    // included.
    std::vector<u32> Values()
    {
        std::vector<u32> values;
        for (u32 i = 0; i < ScriptListWindow_GetCount(List()); ++i) {
            values.push_back(ScriptListWindow_GetValue(List(), i));
        }
        return values;
    }
    // Script 100 runs; the frame that shows the list is the first of its
    // three without input.
    void StartUntilShown()
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        // Stops on the frame that shows the window, so two frames of the delay are still to come.
        // After ten frames it gives up without failing, which is why tests check List() or its
        // contents afterwards.
        for (int i = 0; i < 10 && ScriptListWindow_GetWindow(List()) == nullptr; ++i) {
            Frame();
        }
    }
    // Three empty frames outlast the two left of the delay, so the next press counts.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }
    // Fills all four move slots, with 0 where no move is given. It is called before the script
    // starts, since the list is made from the party when the command runs.
    void AddCreature(u32 species, std::vector<u32> moves)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        for (u32 i = 0; i < 4; ++i) {
            u32 move = i < moves.size() ? moves[i] : 0;
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + i, &move);
        }
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &creature), 1u);
    }

    // Archive 75's members, all empty at first. The species command reads member 18 + list,
    // whichever mode is used.
    std::vector<test::Bytes> speciesLists_ = std::vector<test::Bytes>(27, test::Bytes {});
};

// `kDone` is set by the command after the list, so it stays 0 for as long as the script waits.
// Slot 255 asks for the tutor's rows without a creature.
std::vector<u8> TutorListScript(u16 slot, u16 tutor)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowTutorMoveList).Value(slot).Value(tutor).U16(kResult);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    return b.Build();
}

// Eight moves and the closing entry make nine entries, where the height stops at 16 tiles. Two
// presses down from 173 pass 180 and reach 270, the value A then writes.
TEST_F(TutorListWindowTest, WithoutACreatureTheListHoldsEveryRowOfTheTutor)
{
    Open(TutorListScript(255, 2), {});
    StartUntilShown();
    ASSERT_NE(List(), nullptr);
    // Rows 13, 14, 16, 20, 29, 30, 36, 37, then the closing entry.
    EXPECT_EQ(Values(), (std::vector<u32> { 173, 180, 270, 235, 393, 387, 129, 253, 0xFFFE }));
    const Window *window = ScriptListWindow_GetWindow(List());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->layer, 3);
    EXPECT_EQ(window->left, 20);
    EXPECT_EQ(window->top, 1);
    EXPECT_EQ(window->width, 11);
    EXPECT_EQ(window->height, 16) << "9 entries or more";
    EXPECT_EQ(window->palette, 13);
    EXPECT_EQ(window->baseTile, 1);
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_PENDING);

    // The showing frame and the next two take no keys.
    Frame({ SIM_BUTTON_A });
    // An empty frame uses up the delay and releases A, so later presses count as new.
    Frame({});
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_PENDING);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_PENDING);
    EXPECT_EQ(Var(kDone), 0) << "the script waits";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 270);
    EXPECT_EQ(List(), nullptr);
    // The choice closes the list at once, but the script runs its next command only in a later
    // frame.
    Frame();
    EXPECT_EQ(Var(kDone), 1);
    EXPECT_EQ(ScriptListWindow_CountOpen(), 0u);
}

// Empty frames between the presses make each B a new press, so the one in the third frame is
// ignored because of the delay and not because the key was still held.
TEST_F(TutorListWindowTest, KeysInTheFirstThreeFramesAreIgnored)
{
    Open(TutorListScript(255, 0), {});
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame({ SIM_BUTTON_B }); // the list is shown in this frame
    ASSERT_NE(ScriptListWindow_GetWindow(List()), nullptr);
    Frame({});
    Frame({ SIM_BUTTON_B });
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_PENDING);
    Frame({});
    Frame({ SIM_BUTTON_B });
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_CANCELLED) << "B on the fourth frame with a new press";
}

TEST_F(TutorListWindowTest, MovesAndTheChoicePlayEffect1500FrameByFrame)
{
    Open(TutorListScript(255, 2), {});
    // The archive must reach up to the effect's own number, and only that entry gets a sequence to
    // play.
    test::SoundArchiveDesc archive = test::SparseSoundArchive(SCRIPT_LIST_SOUND_EFFECT + 1);
    archive.sequences[SCRIPT_LIST_SOUND_EFFECT] = test::TimedSequence(2, 3);
    test::SoundLayer sound(archive);
    StartUntilShown();
    // Takes the sound layer past the showing frame, so the first call of `played` reports only its
    // own frame.
    sound.Frame();
    // Runs the field's frame before the sound's, then returns the effects prepared in that sound
    // frame. The order matters: a sound requested by a key is seen in the same step.
    auto played = [&](std::vector<SimButton> keys) {
        Frame(keys);
        return sound.Prepared(sound.Frame());
    };
    const std::vector<u32> none;
    const std::vector<u32> effect { SCRIPT_LIST_SOUND_EFFECT };
    EXPECT_EQ(played({ SIM_BUTTON_DOWN }), none) << "second frame of the delay";
    EXPECT_EQ(played({}), none) << "third frame of the delay";
    EXPECT_EQ(played({ SIM_BUTTON_DOWN }), effect) << "the cursor moved";
    EXPECT_EQ(played({}), none);
    EXPECT_EQ(played({ SIM_BUTTON_UP }), effect);
    EXPECT_EQ(played({}), none);
    EXPECT_EQ(played({ SIM_BUTTON_UP }), none) << "already at the top: nothing moved";
    EXPECT_EQ(played({}), none);
    EXPECT_EQ(Var(kResult), SCRIPT_LIST_RESULT_PENDING);
    EXPECT_EQ(played({ SIM_BUTTON_A }), effect) << "the window closes";
    // One step down and one up lead back to the first entry, and the ignored second up did not
    // wrap around to the closing entry.
    EXPECT_EQ(Var(kResult), 173);
}

// B writes 0xFFFE even though the cursor has moved onto another entry.
TEST_F(TutorListWindowTest, BWritesFFFEAndEndsTheWait)
{
    Open(TutorListScript(255, 1), {});
    StartUntilShown();
    Settle();
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Var(kResult), 0xFFFE);
    Frame();
    EXPECT_EQ(Var(kDone), 1);
}

// Slot 0 knows 387, which removes row 30, and row 2 belongs to another tutor. Rows 13 and 37
// remain, so 173 comes before 253. With the closing entry that is three entries, 3 * 2 = 6 tiles
// high. The second creature would be offered nothing, so a wrong slot would show.
TEST_F(TutorListWindowTest, ACreatureIsOfferedItsUnknownLearnableMovesInBitOrder)
{
    // Species 25: rows 37 (253), 13 (173) and 30 (387) of tutor 2, row 2 of tutor 0.
    std::vector<u8> table(TUTOR_COMPATIBILITY_SIZE, 0);
    for (u32 row : { 2u, 13u, 30u, 37u }) {
        // Index 25 starts at byte 24 * 5 = 120. Row 37 lands in byte 124, bit 5.
        table[24 * 5 + row / 8] |= static_cast<u8>(1 << (row % 8));
    }
    TutorMoves_SetTable(table.data());
    Open(TutorListScript(0, 2), {});
    AddCreature(25, { 387, 33 });
    AddCreature(25, { 387, 173, 253 });
    StartUntilShown();
    EXPECT_EQ(Values(), (std::vector<u32> { 173, 253, 0xFFFE }));
    EXPECT_EQ(ScriptListWindow_GetWindow(List())->height, 6) << "2 tiles an entry below 9";
}

// The list still opens with no move to offer, and A on the closing entry gives the same 0xFFFE as
// B.
TEST_F(TutorListWindowTest, ACreatureKnowingEveryLearnableMoveIsOfferedOnlyTheClosingEntry)
{
    std::vector<u8> table(TUTOR_COMPATIBILITY_SIZE, 0);
    for (u32 row : { 2u, 13u, 30u, 37u }) {
        table[24 * 5 + row / 8] |= static_cast<u8>(1 << (row % 8));
    }
    TutorMoves_SetTable(table.data());
    Open(TutorListScript(0, 2), {});
    AddCreature(25, { 387, 173, 253 });
    StartUntilShown();
    EXPECT_EQ(Values(), (std::vector<u32> { 0xFFFE })) << "every learnable move known: the closing entry only";
    Settle();
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 0xFFFE);
}

TEST_F(TutorListWindowTest, ARunEndingWithTheListOpenTakesItAlong)
{
    Open(TutorListScript(255, 2), {});
    // Counted after Open and before the script starts, so the field's own blocks are included and
    // only the list's can make a difference.
    const u32 heap4 = Heap_GetBlockCount(4);
    const u32 heap32 = Heap_GetBlockCount(32);
    StartUntilShown();
    ASSERT_NE(List(), nullptr);
    FieldSystem_EndScriptRun(fieldSystem_);
    EXPECT_EQ(ScriptListWindow_CountOpen(), 0u);
    Frame();
    // A key after the run has ended must find no list left to answer it.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Heap_GetBlockCount(4), heap4);
    EXPECT_EQ(Heap_GetBlockCount(32), heap32);
}

// Besides the result, the command takes the variables that hold the scroll and cursor position,
// which the list reads when it opens and updates as it moves.
std::vector<u8> SpeciesListScript(u16 mode, u16 list)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowRecordedSpeciesList).Value(mode).Value(list).U16(kResult).U16(kScroll).U16(kCursor);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    return b.Build();
}

// Writes each species as two bytes, low byte first, with no count or end mark. Species 494 is
// 0x01EE and becomes EE 01.
test::Bytes SpeciesList(const std::vector<u16> &species)
{
    test::Bytes bytes;
    for (u16 s : species) {
        bytes.push_back(static_cast<u8>(s));
        bytes.push_back(static_cast<u8>(s >> 8));
    }
    return bytes;
}

// Entries keep the order of the list file and are not sorted: 9, 494, 3, 12. The cursor variable
// opens the list on row 2, species 3, so one press down reaches 12.
TEST_F(TutorListWindowTest, TheSpeciesListShowsTheRecordedSpeciesOfTheList)
{
    speciesLists_[18 + 2] = SpeciesList({ 9, 494, 495, 4000, 3, 7, 12 });
    Open(SpeciesListScript(1, 2), {});
    // Mode 1 reads table 1; 7 is recorded only in table 0.
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32 table, u32 species) -> u16 {
        return table == 1 && (species == 3 || species == 9 || species == 494 || species == 12) ? 5
            : table == 0 && species == 7 ? 5 : 0;
    }));
    *VarsFlags_GetVarAddress(vars_, kScroll) = 0;
    *VarsFlags_GetVarAddress(vars_, kCursor) = 2;
    StartUntilShown();
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Values(), (std::vector<u32> { 9, 494, 3, 12, 0xFFFE })) << "species 495 and past are skipped";
    Settle();
    Press(SIM_BUTTON_DOWN);
    // The sum is the chosen row, however the window splits it between scroll and cursor.
    EXPECT_EQ(Var(kScroll) + Var(kCursor), 3) << "the list opened on row 2 and moved one down";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 12);
}

// All 200 species are recorded, so only the limit cuts the list. Species start at 1, so the last
// one kept, at position 118, is 119, and the closing entry follows as the 120th.
TEST_F(TutorListWindowTest, TheSpeciesListKeeps119SpeciesAndTheClosingEntry)
{
    std::vector<u16> many;
    for (u16 s = 1; s <= 200; ++s) {
        many.push_back(s);
    }
    speciesLists_[18] = SpeciesList(many);
    Open(SpeciesListScript(0, 0), {});
    ASSERT_TRUE(test::WriteSpeciesRecords(save_, [](u32 table, u32) -> u16 { return table == 0 ? 1 : 0; }));
    StartUntilShown();
    const std::vector<u32> values = Values();
    ASSERT_EQ(values.size(), 120u);
    EXPECT_EQ(values[118], 119u);
    EXPECT_EQ(values[119], 0xFFFEu);
}

// The file names three species, but no records are written, so none of them may appear.
TEST_F(TutorListWindowTest, WithNothingRecordedOnlyTheClosingEntryIsShown)
{
    speciesLists_[18] = SpeciesList({ 1, 2, 3 });
    Open(SpeciesListScript(0, 0), {});
    StartUntilShown(); // the extra areas were never initialised
    EXPECT_EQ(Values(), (std::vector<u32> { 0xFFFE }));
    Settle();
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Var(kResult), 0xFFFE);
}

// The first wait keeps the window open for checking. The second keeps the script running after the
// window has closed, so that a null from CostWindow() means the field was cleared and not that the
// run had ended.
std::vector<u8> CostScript(u16 move)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowTutorCostWindow).U8(1).U8(2).Value(move).Var(kCost);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::CloseTutorCostWindow);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    return b.Build();
}

TEST_F(TutorListWindowTest, TheCostWindowLivesInFieldZeroUntilClosed)
{
    Open(CostScript(387), {});
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame();
    ASSERT_NE(CostWindow(), nullptr);
    const Window *window = FieldMenu_GetWindow(CostWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->left, 1);
    EXPECT_EQ(window->top, 2);
    EXPECT_EQ(window->width, 10);
    EXPECT_EQ(window->height, 16);
    EXPECT_EQ(window->palette, 13);
    EXPECT_EQ(window->baseTile, 61);
    EXPECT_EQ(Var(kCost), 0xEEEE);
    // A ends the first wait. The script then closes the window, sets `kDone` and stops at the
    // second wait.
    Press(SIM_BUTTON_A);
    Frame();
    EXPECT_EQ(Var(kDone), 1);
    EXPECT_EQ(CostWindow(), nullptr);
}

// The script stops at its first button wait with the window still open, so its closing command
// never runs. Ending the run has to free the window, which the block count taken before the start
// confirms.
TEST_F(TutorListWindowTest, ARunEndingWithTheCostWindowOpenGivesItBack)
{
    Open(CostScript(33), {}); // no tutor teaches 33: row 0's costs are shown
    test::AssertCounter asserts; // the save container installs its port first
    const u32 heap4 = Heap_GetBlockCount(4);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame();
    ASSERT_NE(FieldMenu_GetWindow(CostWindow()), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    FieldSystem_EndScriptRun(fieldSystem_);
    Frame();
    EXPECT_EQ(Heap_GetBlockCount(4), heap4);
}

} // namespace
