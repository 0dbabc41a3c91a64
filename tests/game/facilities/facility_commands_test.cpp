// The core and service commands: variables, waits and their counts,
// messages, menus and the yes/no, the link wait alone, points, recordings,
// and the operands from the data that name no variable.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/window.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/numbers/random.h"
#include "game/system/frame/system.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_guard.h"
#include "game/system/text/phrase.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"
#include "support/phrase_word_data.h"

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// The playback test compares the seed in the played back set-up with this value, so it has to
// reach the slot and come back unchanged.
constexpr u32 kRecordedSeed = 0x2468'ACE1;
// Two creatures a side, indexed by side * 2 + k: side 0 gets 25 and 7, side 1 gets 133 and 4. The
// four differ, so a swapped side or a swapped order shows when the parties are read back.
constexpr u16 kRecordedSpecies[] = { 25, 7, 133, 4 };

// Adds what the recording tests need to the base fixture: a battle to store, a way to end the
// complex's child process, damage to a stored record and a bounded wait. The current recording is
// global state rather than a member, so a test that stops halfway leaves it behind; the teardown
// here removes it before the next test.
class FacilityCommandsTest : public test::FacilityFixture {
protected:
    // The child goes first, because its done callback may itself free the recording, and the base
    // comes last, because the steps before it still use system_.
    void TearDown() override
    {
        if (system_.child != nullptr) {
            EndChild();
        }
        // Asked after the child has ended: a finished playback has freed its recording by now,
        // while a test that made one without playing it still has it.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        FacilityFixture::TearDown();
    }

    // A link battle of two creatures a side into the current recording (made
    // by 108), with `inputs` inputs for the first battler.
    void RecordBattle(u32 inputs = 6)
    {
        // A failed ASSERT in a helper leaves the helper but not the test, which then runs on. The
        // script's NewBattleRecording therefore has to have run in a frame before this is called.
        ASSERT_TRUE(BattleRecording_Exists());
        BattleSetup *setup = BattleSetup_New(FACILITY_HEAP, BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        ASSERT_NE(setup, nullptr);
        for (u32 side = 0; side < 2; side++) {
            Party_Init(setup->parties[side]);
            for (u32 k = 0; k < 2; k++) {
                const CreatureRecord creature = test::MakeCreature({ .species = kRecordedSpecies[side * 2 + k] });
                Party_AddCreature(setup->parties[side], &creature);
            }
            // Side 0 gets class 3 and side 1 class 4.
            setup->trainers[side].data.trainerClass = static_cast<u8>(3 + side);
        }
        setup->background = 4;
        // Background 4, the seed and the parties are the values the playback test looks for later.
        // The local set-up is freed straight after, so nothing here may use it beyond this call.
        BattleRecording_StoreSetup(setup, kRecordedSeed, 0);
        BattleSetup_Free(setup);
        for (u32 i = 0; i < inputs; i++) {
            // The values run from 1 to 7 and start over: input 0 is 1, input 5 is 6, input 6 is 7
            // and input 7 is 1 again. The playback test reads input 5 back and expects the 6.
            BattleRecording_SetInput(0, i, static_cast<u8>(1 + i % 7));
        }
        // The second battler gets a single input, so the first battler's count decides the length
        // whenever `inputs` is above 1. The 9 lies outside the first battler's 1 to 7.
        BattleRecording_SetInput(1, 0, 9);
    }

    // What the application does when its child ends, without running it.
    void EndChild()
    {
        Process_Free(system_.child);
        if (system_.childDone != nullptr) {
            system_.childDone(system_.childArgs);
        }
        system_.child = nullptr;
        system_.childDone = nullptr;
        system_.childArgs = nullptr;
    }

    // Loads the record of slot 0, changes one byte of its body and stores it again. Nothing else
    // in the record is adjusted, so the body no longer agrees with the checks made over it. The
    // slot must hold a record already.
    void FlipStoredBodyByte()
    {
        s32 read = 0;
        auto *record = static_cast<u8 *>(SaveData_LoadBattleRecording(save_, FACILITY_HEAP, &read, 0));
        ASSERT_NE(record, nullptr);
        // An exclusive or with a value other than 0 changes the byte whatever it held; writing a
        // fixed value could happen to leave it as it was.
        record[BATTLE_RECORD_BODY + 40] ^= 0x20;
        EXPECT_EQ(SaveData_SaveBattleRecording(save_, record, 0), SAVE_RESULT_SUCCESS);
        // The loaded record is a heap block that belongs to the caller, so it is freed here once
        // it is stored again.
        Heap_Free(record);
    }

    // Looks at the variable before each frame, so a variable that already holds `value` runs no
    // frame at all; callers waiting for a value it might start with must set another first.
    // Running out of frames is not reported, so the caller has to check the result itself.
    void RunUntil(u16 var, u16 value, int frames = 600)
    {
        for (int i = 0; i < frames && Shared(var) != value; ++i) {
            Frame();
        }
    }
};

// JumpIf 0 is taken for below and JumpIf 1 for equal. The comparison must be unsigned: as a signed
// 16-bit number 0x8000 would be negative, and 5 would not be below it.
TEST_F(FacilityCommandsTest, CompareValueTakesItsSecondOperandAsANumber)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::SetVar).Var(0x8000).U16(0x8000).Op(FacilityOp::SetVar).Var(0x8001).U16(5);
    b.Op(FacilityOp::CompareValue).Value(0x8001).U16(0x8000).Op(FacilityOp::JumpIf).U8(0).To("below");
    // The End before each mark stops a thread whose jump was not taken, so the flag behind the
    // mark stays 0 and the expectation fails.
    b.Op(FacilityOp::End).Mark("below").Op(FacilityOp::SetVar).Var(0x8008).U16(1);
    // 0x8000 as the first operand is the variable, holding 0x8000.
    b.Op(FacilityOp::CompareValue).Value(0x8000).U16(0x8000).Op(FacilityOp::JumpIf).U8(1).To("equal");
    b.Op(FacilityOp::End).Mark("equal").Op(FacilityOp::SetVar).Var(0x8009).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 1) << "5 is below the number 0x8000";
    EXPECT_EQ(Shared(0x8009), 1);
}

// 1 - 3 is -2, kept as 0xFFFE, and 0xFFFF + 2 is 0x10001, kept as 1.
TEST_F(FacilityCommandsTest, AddAndSubtractWrapAtSixteenBits)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::SubVar).Var(0x8008).Value(3);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(0xFFFF).Op(FacilityOp::AddVar).Var(0x8009).Value(2);
    // The second operand of CopyVar names the source variable, so 0x800A must end up with the
    // wrapped 0xFFFE.
    b.Op(FacilityOp::CopyVar).Var(0x800A).Var(0x8008).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 0xFFFE);
    EXPECT_EQ(Shared(0x8009), 1);
    EXPECT_EQ(Shared(0x800A), 0xFFFE);
}

// Frame waits count on the poll: n polls, the next command a frame later;
// a count of 0 wraps and waits 65,536 polls.
TEST_F(FacilityCommandsTest, FrameWaitsCountOnThePollAndZeroWaitsAFullTurn)
{
    for (u16 count : { u16(1), u16(3), u16(0) }) {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::WaitFrames).U16(count).Var(0x8001).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        // The longest pass takes 65,538 frames, so the limit of 70,000 lets it finish and still
        // stops a wait that does not end.
        const int frames = RunUntilDone(70'000);
        const int polls = count == 0 ? 65'536 : count;
        // The two extra frames are the one that starts the wait and the one that runs End after
        // the last poll: a count of 1 takes 3 frames, 3 takes 5 and 0 takes 65,538.
        EXPECT_EQ(frames, polls + 2) << "count " << count;
        // Each pass opens an engine of its own, so the previous one has to be closed first.
        CloseEngine();
    }
}

// The first frame starts the wait and the second polls it without a button. B ends it in the third
// and the next command runs in the fourth. Four frames are far short of the count of 100, so the
// button must have ended the wait.
TEST_F(FacilityCommandsTest, AFramesOrButtonWaitEndsOnAButtonOrTheCount)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitFramesOrButton).Value(100).Op(FacilityOp::SetVar).Var(0x8008).U16(1);
    b.Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Shared(0x8008), 0);
    Frame({ SIM_BUTTON_B });
    Frame();
    EXPECT_EQ(Shared(0x8008), 1);
}

// Word variable ids naming no variable: the frame wait and the yes/no go
// on at once; a menu command makes no menu and its show does not wait.
TEST_F(FacilityCommandsTest, WaitAndMenuCommandsIntoNoVariableGoOnAtOnce)
{
    FacilityScriptBuilder b;
    // Neither 0x4000 nor 0x0001 names a variable here, so both commands are passed within the
    // first frame, although the wait asks for 50 frames.
    b.Label().Op(FacilityOp::WaitFrames).U16(50).Var(0x4000).Op(FacilityOp::YesNo).Var(0x0001).U8(0);
    b.Op(FacilityOp::NewListMenu).U8(1).U8(1).U8(0).U8(1).Var(0x9000);
    b.Op(FacilityOp::AddListItem).U16(1).U16(255).U16(0).Op(FacilityOp::ShowListMenu);
    b.Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame(); // the menu command yields
    EXPECT_EQ(system_.engine->menu, nullptr);
    Frame();
    // Set in the second frame, so ShowListMenu did not hold the thread without a menu.
    EXPECT_EQ(Shared(0x8008), 1);
    EXPECT_EQ(FacilityMenu_CountOpen(), 0u);
}

TEST_F(FacilityCommandsTest, RandomOfZeroStoresZeroAndOtherwiseStaysBelowN)
{
    FacilityScriptBuilder b;
    // The 77 is put in first so that a 0 afterwards must have been written by Random. An n of 0
    // needs a case of its own, since a remainder by 0 is undefined.
    b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(77).Op(FacilityOp::Random).Var(0x8008).Value(0);
    b.Op(FacilityOp::Random).Var(0x8009).Value(3).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(Shared(0x8008), 0);
    Frame();
    EXPECT_LT(Shared(0x8009), 3);
}

// The test writes a saved variable by script, reads it back by script and also looks it up in the
// save data directly, so a value kept somewhere else would not pass.
TEST_F(FacilityCommandsTest, SavedVariablesGoThroughTheOverworld)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::SetSavedVar).U16(0x4020).Value(61).Op(FacilityOp::GetSavedVar).U16(0x4020).Var(0x8008);
    // An id outside the saved range has no storage: nothing is written.
    b.Op(FacilityOp::SetSavedVar).U16(0x8008).Value(5).Op(FacilityOp::SetVar).Var(0x8009).U16(9);
    // Reading an id without storage gives 0. The 9 put into 0x8009 beforehand shows that the 0 was
    // written and not just left there.
    b.Op(FacilityOp::GetSavedVar).U16(0x0100).Var(0x8009).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(*VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), 0x4020), 61);
    // Still 61: SetSavedVar with the id 0x8008 did not fall through to the shared variable of that
    // number.
    EXPECT_EQ(Shared(0x8008), 61);
    EXPECT_EQ(Shared(0x8009), 0);
}

// A message at the saved speed waits for its printer; at once it does not.
TEST_F(FacilityCommandsTest, APrintedMessageWaitsForItsPrinter)
{
    Options_SetTextSpeed(SaveData_GetOptions(save_), 0); // 8 frames a letter
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::PrintMessage).U16(0).Op(FacilityOp::SetVar).Var(0x8008).U16(1);
    b.Op(FacilityOp::PrintAtOnce).U16(13).Op(FacilityOp::SetVar).Var(0x8009).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    EXPECT_EQ(system_.engine->windowOpen, 1);
    // The count starts at 1 for the frame already run. The loop runs the print list before each
    // frame so that the printer moves on, and the limit of 400 stops it if the text does not end.
    int frames = 1;
    while (Shared(0x8008) == 0 && frames < 400) {
        SysTask_RunList(SysTask_GetPrintList());
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 8) << "the text took its time";
    // No frame is run between the two checks, so PrintAtOnce and the command after it ran in the
    // same frame that ended the first message's wait.
    EXPECT_EQ(Shared(0x8009), 1) << "the message at once did not wait";
}

// Two threads printing in one frame: the second message replaces the
// first, whose printer goes, so that none is left reading a freed text.
TEST_F(FacilityCommandsTest, ASecondMessageReplacesOneStillPrinting)
{
    // The slow speed keeps the first message printing when the second one arrives in the same
    // frame.
    Options_SetTextSpeed(SaveData_GetOptions(save_), 0);
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::PrintMessage).U16(0).Op(FacilityOp::End);
    b.Label().Op(FacilityOp::PrintMessage).U16(13).Op(FacilityOp::End);
    FacilityScriptEngine *engine = Open(b);
    ASSERT_NE(engine, nullptr);
    // Open has started a thread at the first label; this one starts at the second, so both print
    // in the next frame.
    ASSERT_NE(FacilityScriptEngine_StartThread(engine, FACILITY_SCRIPT_ANY, 1), nullptr);
    Frame();
    u32 active = 0;
    for (u8 id = 0; id < TEXT_PRINTER_SLOT_COUNT; ++id) {
        active += TextPrinter_IsSlotActive(id) ? 1 : 0;
    }
    // Two would mean that the first message's printer was kept beside the second's, and none that
    // the second message has no printer.
    EXPECT_EQ(active, 1u);
    // Taken down by hand instead of by CloseEngine, so that the print list can be run once more
    // after the texts are freed. The threads end first, then the scene and the engine go, and the
    // cleared pointer keeps the teardown from freeing the engine again.
    FacilityScriptEngine_EndThreads(engine);
    FacilitySystem_DestroyScene(&system_);
    FacilityScriptEngine_Free(engine);
    system_.engine = nullptr;
    SysTask_RunList(SysTask_GetPrintList()); // no printer reads the freed texts
}

// Yes is 0; no and B are 1.
TEST_F(FacilityCommandsTest, TheYesNoStoresZeroForYesAndOneForNoOrB)
{
    // `first` moves the cursor, and may be empty; `decide` is the button that answers.
    struct Case {
        const char *name;
        std::vector<SimButton> first;
        SimButton decide;
        u16 expected;
    };
    const Case cases[] = {
        { "A on yes", {}, SIM_BUTTON_A, 0 },
        { "A on no", { SIM_BUTTON_DOWN }, SIM_BUTTON_A, 1 },
        { "B", {}, SIM_BUTTON_B, 1 },
    };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        // The 7 tells an answer of 0 from a variable that was not written.
        b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(7).Op(FacilityOp::YesNo).Var(0x8008).U8(0);
        // WaitButton holds the thread after the answer, so the engine can still be looked at when
        // the yes/no is gone.
        b.Op(FacilityOp::SetVar).Var(0x8009).U16(1).Op(FacilityOp::WaitButton).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr) << c.name;
        Frame();
        ASSERT_NE(system_.engine->yesNo, nullptr) << c.name;
        Frame(c.first);
        // A frame without buttons lies between the two presses, so the deciding press arrives as a
        // new one.
        Frame();
        Frame({ c.decide });
        Frame();
        EXPECT_EQ(Shared(0x8009), 1) << c.name;
        EXPECT_EQ(Shared(0x8008), c.expected) << c.name;
        EXPECT_EQ(system_.engine->yesNo, nullptr) << c.name;
        CloseEngine();
    }
}

// Item i shows text 1 + i and answers 10 + i, so three items answer 10, 11 and 12. There is no
// upper limit here, as one test adds more items than a menu holds. The builder is returned so that
// a call can be chained.
FacilityScriptBuilder &AddChoices(FacilityScriptBuilder &b, int n)
{
    for (int i = 0; i < n; ++i) {
        b.Op(FacilityOp::AddChoice).U16(static_cast<u16>(1 + i)).U16(static_cast<u16>(10 + i));
    }
    return b;
}

// Up from the first item: a menu of 3 stays, one of 4 wraps to the last.
TEST_F(FacilityCommandsTest, AChoiceMenuWrapsOnlyWithMoreThanThreeItems)
{
    for (int n : { 3, 4 }) {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(0x8008);
        AddChoices(b, n).Op(FacilityOp::ShowChoiceMenu).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        // While the menu is open its result variable holds this marker; the chosen value replaces
        // it on closing.
        EXPECT_EQ(Shared(0x8008), FACILITY_MENU_OPEN);
        Frame({ SIM_BUTTON_UP });
        Frame();
        Frame({ SIM_BUTTON_A });
        Frame();
        // With three items Up leaves the cursor on the first, which answers 10. With four it goes
        // to the last, which answers 13.
        EXPECT_EQ(Shared(0x8008), n == 3 ? 10 : 10 + n - 1) << n << " items";
        EXPECT_EQ(FacilityMenu_CountOpen(), 0u);
        CloseEngine();
    }
}

// Lists aligned at their bottom edge: 9 items open 16 high and move up
// 16; 5 items move up 10. A right edge at 30 moves left by the width.
TEST_F(FacilityCommandsTest, ListMenusPlacedByTheirBottomAndRightEdges)
{
    struct Case {
        int items;
        u8 expectedTop;
        u8 expectedHeight;
    };
    // Each item is 2 tiles high and at most 8 show: 9 and 12 items both give 16, and 5 give 10.
    // The bottom edge is at 20, so the tops are 20 - 16 = 4 and 20 - 10 = 10.
    const Case cases[] = { { 9, 4, 16 }, { 12, 4, 16 }, { 5, 10, 10 } };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::NewListMenuScriptBank).U8(30).U8(20).U8(0).U8(1).Var(0x8008);
        // Both settings come after the menu is made and before it is shown, when its size is
        // worked out from the items.
        b.Op(FacilityOp::SetMenuAlignBottom).U8(1).Op(FacilityOp::SetMenuAlignRight).U8(1);
        for (int i = 0; i < c.items; ++i) {
            // The text numbers run from 1 to 9 and start over, so a list of 12 shows texts 1 to 3
            // twice. With at least 5 items in each case, texts 1 to 5 are in all of them.
            b.Op(FacilityOp::AddListItem).U16(static_cast<u16>(1 + i % 9)).U16(255).U16(static_cast<u16>(i));
        }
        b.Op(FacilityOp::ShowListMenu).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        for (int i = 0; i < 4; ++i) { // the three commands that yield, then the items
            Frame();
        }
        FacilityMenu *menu = system_.engine->menu;
        u8 x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(FacilityMenu_GetWindowRect(menu, &x, &y, &w, &h)) << c.items << " "
            << (test::FacilityLogLines().empty() ? "" : test::FacilityLogLines().back());
        EXPECT_EQ(y, c.expectedTop) << c.items;
        EXPECT_EQ(h, c.expectedHeight) << c.items;
        // With a width of 11 tiles the left edge is at 30 - 11 = 19.
        EXPECT_EQ(x + w, 30) << c.items;
        // "ITEM THREE": 10 letters of 7 pixels + 12 = 82 pixels, 11 tiles.
        EXPECT_EQ(w, 11) << c.items;
        // The thread is still waiting on the open menu. Ending it has to close the menu too, or
        // its window would outlive the thread that owns it.
        FacilityScriptEngine_EndThreads(system_.engine);
        EXPECT_EQ(FacilityMenu_CountOpen(), 0u) << "the thread's end closed its menu";
        EXPECT_EQ(Shared(0x8008), FACILITY_MENU_OPEN) << "closed unwritten";
        CloseEngine();
    }
}

// 0xEEDD written into an open menu's result closes it in its next frame
// and stays; a header row (value 250) is skipped by the cursor.
TEST_F(FacilityCommandsTest, ACloseWordEndsTheMenuAndHeadersAreSkipped)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewListMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(0x8008);
    // The operands are the text, the description (255 for none) and the value: two items that
    // answer 5 and 6, with a header between them.
    b.Op(FacilityOp::AddListItem).U16(1).U16(255).U16(5);
    b.Op(FacilityOp::AddListItem).U16(10).U16(255).U16(250);
    b.Op(FacilityOp::AddListItem).U16(2).U16(255).U16(6).Op(FacilityOp::ShowListMenu);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(1).Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    Frame({ SIM_BUTTON_DOWN });
    Frame();
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(Shared(0x8008), 6) << "one step down skipped the header";
    // Once more, closed by the word.
    FacilityScriptEngine_EndThreads(system_.engine);
    ASSERT_NE(FacilityScriptEngine_StartThread(system_.engine, FACILITY_SCRIPT_ANY, 0), nullptr);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    ASSERT_EQ(FacilityMenu_CountOpen(), 1u);
    // Element 0 of sharedVars is the variable 0x8008, the menu's result. Writing it directly
    // stands for another thread closing the menu.
    system_.engine->sharedVars[0] = FACILITY_MENU_CLOSE;
    Frame();
    Frame();
    EXPECT_EQ(FacilityMenu_CountOpen(), 0u);
    EXPECT_EQ(Shared(0x8008), FACILITY_MENU_CLOSE);
    EXPECT_EQ(Shared(0x8009), 1);
}

// The close word shuts a choice menu with the menu's sound and a list
// without it; A or B on either closes it with the sound, once.
TEST_F(FacilityCommandsTest, TheCloseWordSoundsOnlyForAChoiceMenu)
{
    // The three commands make, fill and show either kind of menu, and `sounds` is how often the
    // menu's sound must be heard on closing.
    struct Case {
        const char *what;
        FacilityOp make, add, show;
        std::vector<SimButton> press; // none: the word closes it
        u32 sounds;
    };
    const Case cases[] = {
        { "choice, word", FacilityOp::NewChoiceMenuScriptBank, FacilityOp::AddChoiceWithHelp,
            FacilityOp::ShowChoiceMenu, {}, 1 },
        { "list, word", FacilityOp::NewListMenuScriptBank, FacilityOp::AddListItem, FacilityOp::ShowListMenu, {},
            0 },
        { "list, A", FacilityOp::NewListMenuScriptBank, FacilityOp::AddListItem, FacilityOp::ShowListMenu,
            { SIM_BUTTON_A }, 1 },
        { "list, B", FacilityOp::NewListMenuScriptBank, FacilityOp::AddListItem, FacilityOp::ShowListMenu,
            { SIM_BUTTON_B }, 1 },
        { "choice, A", FacilityOp::NewChoiceMenuScriptBank, FacilityOp::AddChoiceWithHelp,
            FacilityOp::ShowChoiceMenu, { SIM_BUTTON_A }, 1 },
        { "choice, B", FacilityOp::NewChoiceMenuScriptBank, FacilityOp::AddChoiceWithHelp,
            FacilityOp::ShowChoiceMenu, { SIM_BUTTON_B }, 1 },
    };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        // One script serves both kinds, because their commands take the same operands: four bytes
        // and a variable to make the menu, three words for an item.
        b.Label().Op(c.make).U8(1).U8(1).U8(0).U8(1).Var(0x8008);
        b.Op(c.add).U16(1).U16(255).U16(5).Op(c.add).U16(2).U16(255).U16(6).Op(c.show).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr) << c.what;
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        ASSERT_EQ(FacilityMenu_CountOpen(), 1u) << c.what;
        // Emptied once the menu is open, so that only sounds from the closing are counted.
        Sound_ResetEffectLog();
        if (c.press.empty()) {
            system_.engine->sharedVars[0] = FACILITY_MENU_CLOSE;
        }
        // For the cases closed by the word `press` is empty, and this frame runs without a button.
        Frame(c.press);
        Frame();
        EXPECT_EQ(FacilityMenu_CountOpen(), 0u) << c.what;
        EXPECT_EQ(Sound_CountLoggedEffect(CHOICE_MENU_SOUND_EFFECT), c.sounds) << c.what;
        CloseEngine();
    }
}

// The message window shows the description of the item under the cursor;
// an item whose description is 255 leaves it as it was.
TEST_F(FacilityCommandsTest, ADescriptionOf255LeavesTheMessageWindowAsItWas)
{
    FacilityScriptBuilder b;
    // Opens the message window with a text in it before the menu, so there is something for the
    // descriptions to replace.
    b.Label().Op(FacilityOp::PrintAtOnce).U16(0);
    b.Op(FacilityOp::NewListMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(0x8008);
    // Item 1 has description 11, item 2 has none and item 3 has 13, so the cursor passes a
    // description, none, and another one.
    b.Op(FacilityOp::AddListItem).U16(1).U16(11).U16(1).Op(FacilityOp::AddListItem).U16(2).U16(255).U16(2);
    b.Op(FacilityOp::AddListItem).U16(3).U16(13).U16(3).Op(FacilityOp::ShowListMenu).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    const Window *window = system_.engine->window;
    ASSERT_NE(window, nullptr);
    // The window is measured in tiles of 8 by 8 pixels; at 4 bits a pixel a tile takes 32 bytes.
    const size_t bytes = static_cast<size_t>(window->width) * window->height * 32;
    // Returns a copy, since the window's pixels are drawn over in place and a kept pointer would
    // show the new text on both sides of the comparison.
    auto pixels = [&] {
        const u8 *p = static_cast<const u8 *>(window->pixels);
        return std::vector<u8>(p, p + bytes);
    };
    const std::vector<u8> first = pixels();
    Frame({ SIM_BUTTON_DOWN });
    Frame();
    EXPECT_EQ(pixels(), first) << "item 2 has no description";
    Frame({ SIM_BUTTON_DOWN });
    Frame();
    EXPECT_NE(pixels(), first) << "item 3's description replaced item 1's";
}

TEST_F(FacilityCommandsTest, ATwentyNinthMenuItemIsDropped)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(0x8008);
    // The menu is not shown: the limit applies when an item is added. The 29th is left out with
    // one log line, and the first 28 stay.
    AddChoices(b, 29).Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    Frame();
    EXPECT_EQ(FacilityMenu_GetItemCount(system_.engine->menu), FACILITY_MENU_ITEMS);
    EXPECT_EQ(LogCount("dropped"), 1u);
}

// A command whose operands the script cuts short ends the thread and
// changes nothing: not the variable it names, a record, nor the sound.
TEST_F(FacilityCommandsTest, ACommandCutShortInItsOperandsChangesNothing)
{
    struct Case {
        const char *what;
        FacilityOp op;
        std::vector<u8> operands; // the script ends after these bytes
    };
    // Operand words are stored low byte first: 0x08, 0x80 is the variable 0x8008, and the 0x09
    // after it is the first half of a value. Each list stops inside an operand or just before one.
    const Case cases[] = {
        { "set, value cut", FacilityOp::SetVar, { 0x08, 0x80, 0x09 } },
        { "add to a record, value missing", FacilityOp::AddGameRecord, { 68, 0 } },
        { "add points, half a value", FacilityOp::AddFacilityPoints, { 5 } },
        { "sound, half an id", FacilityOp::PlaySoundEffect, { 0xDC } },
        { "number into a slot, value missing", FacilityOp::BufferNumber, { 0 } },
    };
    for (const Case &c : cases) {
        FacilityScriptBuilder b;
        // Nothing follows the operand bytes, not even an End, so reading the missing byte runs
        // past the end of the script.
        b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(7).Op(c.op).Bytes(c.operands);
        ASSERT_NE(Open(b), nullptr) << c.what;
        test::FacilityLogLines().clear();
        Sound_ResetEffectLog();
        Frame();
        EXPECT_EQ(Shared(0x8008), 7) << c.what;
        // Points added also count in record 68, so this one check covers both the record command
        // and the points command.
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 68), 0u) << c.what;
        EXPECT_EQ(Sound_GetEffectLog()->count, 0u) << c.what;
        EXPECT_EQ(LogCount("read past the end"), 1u) << c.what;
        // Run returns 1 when it has no thread left, which shows that the cut command ended its
        // thread.
        EXPECT_EQ(FacilityScriptEngine_Run(system_.engine), 1) << c.what << ": no thread left";
        CloseEngine();
    }
}

// Without a link the sync wait ends at its first poll.
TEST_F(FacilityCommandsTest, ALinkSyncAloneEndsAtTheFirstPoll)
{
    // The first frame starts the sync, the second polls it and ends it, and the third runs the
    // next command.
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LinkSync).Value(5).Op(FacilityOp::SetVar).Var(0x8008).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Shared(0x8008), 0);
    Frame();
    EXPECT_EQ(Shared(0x8008), 1);
}

// Spending more than there is leaves 0 and still counts the whole n.
TEST_F(FacilityCommandsTest, FacilityPointsAreCappedAndNotOverspent)
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::AddFacilityPoints).Value(9'990).Op(FacilityOp::AddFacilityPoints).Value(20);
    b.Op(FacilityOp::GetFacilityPoints).Var(0x8008).Op(FacilityOp::SpendFacilityPoints).Value(10'500);
    b.Op(FacilityOp::GetFacilityPoints).Var(0x8009).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    // 9,990 + 20 would be 10,010, so the sum is capped.
    EXPECT_EQ(Shared(0x8008), 9'999);
    EXPECT_EQ(Shared(0x8009), 0);
    GameRecords *records = SaveData_GetGameRecords(save_);
    // The two records count what was asked for and not what took effect: 10,010 earned although
    // the points stop at 9,999, and 10,500 spent although only 9,999 were there.
    EXPECT_EQ(GameRecords_Get(records, 68), 10'010u);
    EXPECT_EQ(GameRecords_Get(records, 69), 10'500u);
}

// The stored number is capped at 9,999; the variable gets 1 for stored, 0
// for failed (no recording made).
TEST_F(FacilityCommandsTest, SavingARecordingCapsItsNumberAndReportsTheOutcome)
{
    for (bool made : { true, false }) {
        SCOPED_TRACE(made);
        if (made) {
            ASSERT_NE(BattleRecording_CreateEmpty(FACILITY_HEAP), nullptr);
        }
        FacilityScriptBuilder b;
        // The 7 stands for no answer yet, as both outcomes, 0 and 1, differ from it. The loop
        // below waits for it to change.
        b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(7);
        b.Op(FacilityOp::SaveBattleRecording).U16(2).Value(1).Value(12'000).Var(0x8008).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        Frame();
        EXPECT_EQ(system_.engine->recording.number, 9'999u);
        // Kind 2 with mode 1 gives 19, as in the table of FacilityRecordingKind. Number and kind
        // are set in the first frame, even in the pass without a recording.
        EXPECT_EQ(system_.engine->recording.kind, 19u);
        for (int i = 0; i < 600 && Shared(0x8008) == 7; ++i) {
            Frame();
        }
        EXPECT_EQ(Shared(0x8008), made ? 1 : 0);
        CloseEngine();
        // Called in both passes, so it has to accept that no recording was made.
        BattleRecording_Free();
    }
}

// Without a valid stored recording 110 starts nothing; 112 reports it. A
// stored one whose body was changed fails its checks the same way.
TEST_F(FacilityCommandsTest, NoRecordingIsPlayedWithoutAValidStoredOne)
{
    for (bool stored : { false, true }) {
        SCOPED_TRACE(stored);
        // Empties the slots, so the first pass has nothing stored and the second starts from a
        // clean slot.
        SaveData_InitExtraAreas(save_);
        if (stored) {
            ASSERT_NE(BattleRecording_CreateEmpty(FACILITY_HEAP), nullptr);
            RecordBattle();
            // `step` and `sub` hold how far the save has come from one call to the next, so they
            // start at 0 and live outside the loop.
            u16 step = 0;
            u16 sub = 0;
            u32 result = 0;
            // A result below the done value means the save is still going. The loop also stops on
            // a higher one, so the ASSERT after it tells success from failure.
            for (int i = 0; i < 200 && result < BATTLE_RECORDING_SAVE_DONE; i++) {
                result = BattleRecording_SaveStep(save_, 15, 1, 0, &step, &sub);
            }
            ASSERT_EQ(result, static_cast<u32>(BATTLE_RECORDING_SAVE_DONE));
            // The current recording goes, so the stored one is all that is left to play, and the
            // check that none exists at the end means something.
            BattleRecording_Free();
            FlipStoredBodyByte();
        }
        test::FacilityLogLines().clear();
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::SetVar).Var(0x8008).U16(7).Op(FacilityOp::CheckStoredRecording).Var(0x8008);
        b.Op(FacilityOp::PlayBattleRecording).Op(FacilityOp::SetVar).Var(0x8009).U16(1).Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        Frame();
        Frame();
        // The check command replaced the 7 by 0, and in the same pass the thread went past
        // PlayBattleRecording without waiting for a child.
        EXPECT_EQ(Shared(0x8008), 0);
        EXPECT_EQ(Shared(0x8009), 1);
        EXPECT_EQ(system_.child, nullptr);
        EXPECT_FALSE(BattleRecording_Exists());
        EXPECT_EQ(LogCount("no stored recording"), 1u);
        CloseEngine();
    }
}

// 108 makes the recording the battle writes into, 113 checks its length,
// 109 keeps it in slot 0, 112 finds it valid and 110 starts the battle as
// the complex's child from a set-up filled from the slot and marked played
// back; the set-up and the recording go when the battle ends.
TEST_F(FacilityCommandsTest, ARecordingIsKeptCheckedAndPlayedFromSlotZero)
{
    SaveData_InitExtraAreas(save_);
    FacilityScriptBuilder b;
    // The yield leaves a gap between making the recording and using it, in which the test can
    // write the battle into it from outside the script.
    b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::YieldFrame).U16(0);
    b.Op(FacilityOp::CheckRecordingLength).Var(0x800B);
    b.Op(FacilityOp::SaveBattleRecording).U16(2).Value(1).Value(12).Var(0x8008);
    b.Op(FacilityOp::CheckStoredRecording).Var(0x8009).Op(FacilityOp::PlayBattleRecording);
    b.Op(FacilityOp::SetVar).Var(0x800A).U16(1).Op(FacilityOp::End);
    ASSERT_NE(Open(b), nullptr);
    Frame();
    // Has to lie between these frames: the first made the recording, and the next goes on to
    // measure and save it.
    RecordBattle();
    for (int i = 0; i < 600 && system_.child == nullptr; ++i) {
        Frame();
    }
    EXPECT_EQ(Shared(0x800B), 1);
    EXPECT_EQ(Shared(0x8008), 1);
    EXPECT_EQ(Shared(0x8009), 1);
    ASSERT_NE(system_.child, nullptr);
    EXPECT_EQ(Shared(0x800A), 0) << "the thread waits for the battle";

    // The complex passes the set-up to the child as its arguments. It goes when the child ends, so
    // it may not be read after EndChild.
    const auto *setup = static_cast<const BattleSetup *>(system_.childArgs);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->battleType, static_cast<u32>(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK));
    EXPECT_EQ(setup->randomSeed, kRecordedSeed);
    EXPECT_EQ(setup->background, 4u);
    EXPECT_NE(setup->specialFlags & BATTLE_SETUP_PLAYED_BACK, 0u);
    EXPECT_NE(setup->bagCursor, nullptr);
    EXPECT_EQ(setup->gameRecords, SaveData_GetGameRecords(save_));
    for (u32 side = 0; side < 2; side++) {
        ASSERT_EQ(Party_GetCount(setup->parties[side]), 2u);
        for (u32 k = 0; k < 2; k++) {
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup->parties[side], k), CREATURE_VALUE_SPECIES, nullptr),
                static_cast<u32>(kRecordedSpecies[side * 2 + k]));
        }
    }
    const u8 *header = BattleRecording_GetHeader();
    ASSERT_NE(header, nullptr);
    // Fields 2 and 3 of the header are the number given to the save command, 12, and the
    // recording's kind, 19 for kind 2 with mode 1.
    EXPECT_EQ(BattleVideoHeader_GetField(header, 2, 0), 12u);
    EXPECT_EQ(BattleVideoHeader_GetField(header, 3, 0), 19u);
    EXPECT_EQ(BattleRecording_GetInput(0, 5), 6);

    EndChild();
    // The child's done callback freed the recording, and the next frame lets the waiting thread go
    // on.
    EXPECT_FALSE(BattleRecording_Exists());
    Frame();
    EXPECT_EQ(Shared(0x800A), 1);
}

// A thread ended while its save runs (the complex closing, a labelled
// restart) first finishes the save: the guard and the soft-reset mask are
// let go and the slot or the game is kept.
TEST_F(FacilityCommandsTest, AThreadEndedWhileSavingFinishesTheSave)
{
    for (bool recording : { true, false }) {
        SCOPED_TRACE(recording);
        SaveData_InitExtraAreas(save_);
        FacilityScriptBuilder b;
        // The two passes cover the two saves a thread can wait on, the recording's and the whole
        // game's.
        if (recording) {
            b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::YieldFrame).U16(0);
            b.Op(FacilityOp::SaveBattleRecording).U16(1).Value(0).Value(5).Var(0x8008);
        } else {
            b.Label().Op(FacilityOp::SaveGameStepwise).Var(0x8008);
        }
        b.Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        Frame();
        if (recording) {
            RecordBattle();
        }
        // Stops at the first frame in which the guard is held, which is in the middle of the save.
        // Running further could let the save finish by itself, and ending the thread would then
        // prove nothing.
        for (int i = 0; i < 20 && !SaveGuard_IsActive(); ++i) {
            Frame();
        }
        ASSERT_TRUE(SaveGuard_IsActive()) << "the save is under way";
        FacilityScriptEngine_EndThreads(system_.engine);
        EXPECT_FALSE(SaveGuard_IsActive());
        // A bit left in the mask would keep the soft reset blocked after the thread that set it is
        // gone.
        EXPECT_EQ(System_GetSoftResetInhibitMask(), 0);
        if (recording) {
            u32 valid = 0;
            BattleRecording_CheckStoredSlot(save_, FACILITY_HEAP, &valid, 0);
            EXPECT_EQ(valid, 1u);
            // The script does not free its recording, so the test does before the next pass makes
            // another.
            BattleRecording_Free();
        }
        CloseEngine();
    }
}

// 113 answers 1 up to 320 inputs a battler and 0 from 321; such a recording
// is refused by 109 (0) and leaves slot 0 empty.
TEST_F(FacilityCommandsTest, OnlyRecordingsOfAtMost320InputsAreKept)
{
    struct Case {
        u32 inputs;
        u16 fits;
    };
    // The refused one first: slot 0 is still empty then.
    for (const Case c : { Case { 321, 0 }, Case { 320, 1 } }) {
        SCOPED_TRACE(c.inputs);
        SaveData_InitExtraAreas(save_);
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::NewBattleRecording).Op(FacilityOp::YieldFrame).U16(0);
        // The 7 in 0x8008 shows that a refusal writes its 0.
        b.Op(FacilityOp::CheckRecordingLength).Var(0x800B).Op(FacilityOp::SetVar).Var(0x8008).U16(7);
        b.Op(FacilityOp::SaveBattleRecording).U16(1).Value(0).Value(3).Var(0x8008);
        b.Op(FacilityOp::CheckStoredRecording).Var(0x8009).Op(FacilityOp::FreeBattleRecording);
        b.Op(FacilityOp::End);
        ASSERT_NE(Open(b), nullptr);
        Frame();
        RecordBattle(c.inputs);
        // Shared variables start at 0, and the refused case waits for 0x8009 to become 0. Without
        // this 7 RunUntil would return before running a frame.
        system_.engine->sharedVars[0x8009 - FACILITY_VAR_SHARED] = 7;
        RunUntil(0x8009, c.fits);
        EXPECT_EQ(Shared(0x800B), c.fits);
        EXPECT_EQ(Shared(0x8008), c.fits);
        EXPECT_EQ(Shared(0x8009), c.fits);
        EXPECT_FALSE(BattleRecording_Exists());
        CloseEngine();
    }
}

// A trainer's text of kind -1 is an entry of bank 614 (or the caller's);
// kinds 0-4 are sentences from their template and two words. Either way
// the thread waits for the printer.
TEST_F(FacilityCommandsTest, TrainerTextsPrintABankEntryOrASentence)
{
    // The archive is written before Open, with the room's texts in bank 204 next to the phrase
    // banks. Banks 614 and 206 have different second entries, so printing from the wrong bank
    // shows in the comparison.
    std::map<u32, std::vector<u8>> banks;
    test::AddPhraseBanks(banks);
    std::vector<test::Codes> room;
    for (const std::string &text : test::RoomTexts()) {
        room.push_back(test::GameText(text));
    }
    banks[204] = test::BuildMessageBank(room, 0x2040);
    banks[614] = test::BuildMessageBank({ test::GameText("FIRST"), test::GameText("I WIN") }, 0x6140);
    banks[206] = test::BuildMessageBank({ test::GameText("ELSEWHERE"), test::GameText("OTHER") }, 0x2060);
    test::WriteMessageArchive(Archive_GetPath(26), banks);
    FacilityScriptBuilder b;
    // WaitButton keeps the thread in being, as the print functions are called on it directly and
    // not through the script.
    b.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::End);
    FacilityScriptEngine *engine = Open(b);
    ASSERT_NE(engine, nullptr);
    FacilityScriptThread *thread = engine->threads[0];
    String *expected = String_New(1024, FACILITY_HEAP);
    // `bank` 0 marks the sentences, which take their text from a template and need no bank.
    struct Case {
        FacilityTrainerText record;
        u32 bank;
        const char *text; // null: the sentence's
    };
    const Case cases[] = {
        { { -1, 1, { 0, 0 } }, FACILITY_TRAINER_BANK, "I WIN" },
        { { -1, 1, { 0, 0 } }, 206, "OTHER" },
        { { 0, 1, { 3, 5 } }, 0, nullptr },
        { { 2, 0, { 7, 0 } }, 0, nullptr },
        { { 4, 2, { 1, 2 } }, 0, nullptr },
    };
    for (const Case &c : cases) {
        if (c.text != nullptr) {
            const test::Codes codes = test::GameText(c.text);
            String_Clear(expected);
            for (u16 code : codes) {
                // The 0xFFFF in the code list is left out, so that `expected` holds just the
                // letters.
                if (code != 0xFFFF) {
                    String_AppendChar(expected, code);
                }
            }
        } else {
            // Builds the expected text from the same kind, template and words as the record, so
            // the test does not depend on the wording of the phrase banks.
            Sentence sentence {};
            Sentence_Clear(&sentence);
            Sentence_SetKindAndTemplate(&sentence, c.record.kind, c.record.entry);
            Sentence_SetWord(&sentence, 0, c.record.words[0]);
            Sentence_SetWord(&sentence, 1, c.record.words[1]);
            String *text = Sentence_NewString(&sentence, FACILITY_HEAP);
            ASSERT_NE(text, nullptr);
            // Two empty strings would compare equal below, so the sentence must have some text for
            // the comparison to count.
            EXPECT_GT(text->length, 0u) << "kind " << c.record.kind;
            String_Copy(expected, text);
            // The string made from the sentence belongs to the caller; its text has been copied,
            // so it can go.
            String_Free(text);
        }
        // The previous case left the thread waiting. Setting it to running again makes the check
        // below test this call.
        thread->state = FACILITY_THREAD_RUNNING;
        const s32 r = c.bank == FACILITY_TRAINER_BANK || c.bank == 0
            ? FacilityMessage_PrintTrainerText(thread, &c.record)
            : FacilityMessage_PrintTrainerTextFromBank(thread, &c.record, c.bank);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(thread->state, FACILITY_THREAD_WAITING);
        EXPECT_EQ(String_Compare(engine->message, expected), 0) << "kind " << c.record.kind << " bank " << c.bank;
    }
    String_Free(expected);
    // No frame is run after the print calls, so the wait set by the last one is taken off by hand
    // before the teardown.
    thread->wait = nullptr;
}

// Kinds 1 to 6 each have three numbers of their own, with modes 2 and 3 sharing one. Modes 4 to 6
// give 15 except for kind 1, where mode 6 gives 17. A kind outside 1 to 6 gives 15 in every mode.
TEST(FacilityRecordingKind, EveryKindAndMode)
{
    struct Case {
        u32 kind;
        u32 modes[7]; // 0-6
    };
    const Case cases[] = {
        { 1, { 15, 16, 17, 17, 15, 15, 17 } },
        { 2, { 18, 19, 20, 20, 15, 15, 15 } },
        { 3, { 21, 22, 23, 23, 15, 15, 15 } },
        { 4, { 27, 28, 29, 29, 15, 15, 15 } },
        { 5, { 24, 25, 26, 26, 15, 15, 15 } },
        { 6, { 30, 31, 32, 32, 15, 15, 15 } },
        { 0, { 15, 15, 15, 15, 15, 15, 15 } },
        { 7, { 15, 15, 15, 15, 15, 15, 15 } },
    };
    for (const Case &c : cases) {
        for (u32 mode = 0; mode < 7; ++mode) {
            EXPECT_EQ(FacilityScript_GetRecordingKind(c.kind, mode), c.modes[mode]) << c.kind << " mode " << mode;
        }
    }
    // One past the last mode in the table falls back to 15 even for a kind that has numbers of its
    // own.
    EXPECT_EQ(FacilityScript_GetRecordingKind(1, 7), 15u);
}

// 0 counts as one digit. The count goes up to 8, for 99,999,999; a longer number such as
// 100,000,000 gives 1 and not 9, so callers must not take the result as the length of such a
// number.
TEST(FacilityScriptDigits, CountsOneToEightDigits)
{
    const std::pair<u32, u32> cases[] = { { 0, 1 }, { 9, 1 }, { 10, 2 }, { 9'999, 4 }, { 99'999'999, 8 },
        { 100'000'000, 1 }, { 0xFFFF'FFFF, 1 } };
    for (const auto &[number, digits] : cases) {
        EXPECT_EQ(FacilityScript_CountDigits(number), digits) << number;
    }
}

} // namespace
