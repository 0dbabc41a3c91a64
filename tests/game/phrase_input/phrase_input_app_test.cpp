// The phrase input run as an application by keys: the three modes, the
// template cursor, the button bar, the dialogs and the result written into
// the argument record.
#include "game/phrase_input/phrase_input.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_word_table.h"
#include "support/phrase_input_keys.h"
#include "support/phrase_word_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the phrase input from two sides. The fixture tests run the whole application:
// PhraseInputArgs carries the starting words in, Keys feeds buttons when the screen waits for
// them, and the tests look into the live PhraseInputApp while it runs and into the arguments once
// it has ended. The tests after them call the list cursor, the panel cursor and the yes/no cursor
// directly, with tables of keys and expected results. The arguments have to outlive the runner
// that uses them.
constexpr u16 kNone = PHRASE_WORD_NONE;

struct PhraseInputAppTest : testing::Test {
    test::SilentSound sound;
    // Owned by the fixture and freed in TearDown. A test that makes several in a loop frees each
    // one itself and sets this back to null, or it would be freed twice.
    PhraseInputArgs *args = nullptr;

    void SetUp() override { test::WritePhraseBanks(); }
    void TearDown() override
    {
        if (args != nullptr) {
            PhraseInputArgs_Free(args);
        }
    }
    PhraseInputArgs *Make(u32 mode)
    {
        args = PhraseInputArgs_New(mode, 0, nullptr, HEAP_ID_APPLICATION);
        return args;
    }
    // Meant for use while the application runs, so the tests fetch it anew for each look and read
    // the final results from args.
    static const PhraseInputApp *App(const test::MenuAppRunner &run) { return run.Data<PhraseInputApp>(); }
    // Each key once the screen reads keys.
    static void Keys(test::MenuAppRunner &run, const std::vector<SimButton> &keys)
    {
        for (SimButton key : keys) {
            // A key is sent only once the screen takes input, so none is lost while it is busy.
            // The ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(run.RunUntil([&] { return PhraseInput_IsWaitingForKeys(App(run)) != 0; }, 120))
                << "the screen takes keys";
            run.Press(key);
        }
        // Lets the last key take effect before the test looks. The result is not checked, because
        // that key may have been the one that ends the application.
        run.RunUntil([&] { return PhraseInput_IsWaitingForKeys(App(run)) != 0; }, 120);
    }
    // Group 4 word n (always offered).
    u16 GroupWord(const test::MenuAppRunner &run, u32 group, u32 n)
    {
        return PhraseWordTable_GetGroupWord(App(run)->table, group, n);
    }
};

TEST_F(PhraseInputAppTest, TwoWordsFromAGroupAndALetterListAreConfirmed)
{
    Make(PHRASE_INPUT_TWO_WORDS);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, test::PhraseGroupWordKeys(4, 3));
    const u16 first = GroupWord(run, 4, 3);
    EXPECT_EQ(App(run)->words[0], first);
    EXPECT_EQ(App(run)->words[1], kNone);
    // Right to slot 1, Select to the letters, A on letter A, its word 1.
    Keys(run, { SIM_BUTTON_RIGHT, SIM_BUTTON_SELECT });
    EXPECT_EQ(App(run)->slot, 1);
    EXPECT_EQ(App(run)->listMode, 1);
    // The first A enters the panel, the second opens the list of letter A, Right moves to word 1
    // and the last A takes it.
    Keys(run, { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_A });
    const s32 second = PhraseWordTable_GetLetterWord(App(run)->table, 0, 1);
    ASSERT_GE(second, 0);
    EXPECT_EQ(App(run)->words[1], second);
    Keys(run, test::PhraseConfirmKeys());
    EXPECT_TRUE(run.RunToEnd(60));
    EXPECT_EQ(args->cancelled, 0);
    EXPECT_EQ(args->changed, 1);
    EXPECT_EQ(args->words[0], first);
    EXPECT_EQ(args->words[1], second);
}

TEST_F(PhraseInputAppTest, DoneWithNothingChangedAsksToQuitWithNoPreselected)
{
    Make(PHRASE_INPUT_ONE_WORD);
    PhraseInputArgs_SetWord(args, 970);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    // Start goes to the button bar and A presses its button. The word is still 970, so the screen
    // asks to quit instead of confirming.
    Keys(run, { SIM_BUTTON_START, SIM_BUTTON_A });
    EXPECT_EQ(App(run)->yesNo[0], 1) << "no preselected";
    Keys(run, { SIM_BUTTON_A });
    EXPECT_EQ(App(run)->dialog, nullptr) << "no: back to the bar";
    Keys(run, { SIM_BUTTON_A, SIM_BUTTON_UP, SIM_BUTTON_A });
    EXPECT_TRUE(run.RunToEnd(60)) << "yes ends";
    EXPECT_EQ(args->cancelled, 1);
    EXPECT_EQ(args->words[0], 970);
}

TEST_F(PhraseInputAppTest, AcceptUnchangedStoresTheStartingValueUnchanged)
{
    Make(PHRASE_INPUT_ONE_WORD);
    PhraseInputArgs_SetWord(args, 970);
    // Without this call, confirming an unchanged word leads to the quit question of the test
    // above. With it the screen ends with cancelled 0, while changed 0 still tells the caller that
    // nothing is new.
    PhraseInputArgs_SetAcceptUnchanged(args);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, test::PhraseConfirmKeys());
    EXPECT_TRUE(run.RunToEnd(60));
    EXPECT_EQ(args->cancelled, 0);
    EXPECT_EQ(args->changed, 0);
}

TEST_F(PhraseInputAppTest, AnEmptySlotShowsTheNoticeUntilADirectionOrAOrB)
{
    Make(PHRASE_INPUT_TWO_WORDS);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, test::PhraseGroupWordKeys(5, 0));
    Keys(run, { SIM_BUTTON_START, SIM_BUTTON_A });
    ASSERT_NE(App(run)->dialog, nullptr);
    EXPECT_EQ(App(run)->dialogState, 2) << "the incomplete notice";
    run.Press(SIM_BUTTON_SELECT);
    EXPECT_EQ(App(run)->dialogState, 2) << "Select does not dismiss it";
    Keys(run, { SIM_BUTTON_LEFT });
    EXPECT_EQ(App(run)->dialog, nullptr);
    EXPECT_FALSE(run.Ended());
}

TEST_F(PhraseInputAppTest, TheSlotStaysAtTheEndsOfTwoWords)
{
    Make(PHRASE_INPUT_TWO_WORDS);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, { SIM_BUTTON_LEFT });
    EXPECT_EQ(App(run)->slot, 0);
    EXPECT_EQ(App(run)->dialog, nullptr);
    Keys(run, { SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT });
    EXPECT_EQ(App(run)->slot, 1);
    Keys(run, { SIM_BUTTON_LEFT });
    EXPECT_EQ(App(run)->slot, 0);
}

TEST_F(PhraseInputAppTest, TheTemplateCursorWrapsOverKindsAndKeepsTheWords)
{
    struct Case {
        u16 kind, templateId;
        SimButton key;
        u16 expectedKind, expectedTemplate;
    };
    // The templates form one ring of five kinds with 20 templates each: past 4, 19 comes 0, 0, and
    // left of 3, 0 comes 2, 19.
    for (const Case &c : { Case { 4, 19, SIM_BUTTON_RIGHT, 0, 0 }, Case { 0, 0, SIM_BUTTON_LEFT, 4, 19 },
             Case { 2, 5, SIM_BUTTON_RIGHT, 2, 6 }, Case { 3, 0, SIM_BUTTON_LEFT, 2, 19 } }) {
        Make(PHRASE_INPUT_SENTENCE);
        const Sentence start { c.kind, c.templateId, { 970, 971 } };
        PhraseInputArgs_SetSentence(args, &start);
        {
            // The inner block destroys the runner before the arguments are freed, since the
            // application works on them by pointer.
            test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
            Keys(run, { c.key });
            run.Frame(); // the handler reads the new template's slots
            EXPECT_EQ(App(run)->sentence.kind, c.expectedKind);
            EXPECT_EQ(App(run)->sentence.templateId, c.expectedTemplate);
            EXPECT_EQ(App(run)->sentence.words[0], 970) << "words stay";
            EXPECT_EQ(App(run)->sentence.words[1], 971);
            EXPECT_EQ(App(run)->slot, 0);
            // The test data gives the templates reached here templateId % 3 slots: none for 0 and
            // 6, one for 19.
            EXPECT_EQ(App(run)->slotCount, c.expectedTemplate % 3) << "slots read again";
        }
        PhraseInputArgs_Free(args);
        args = nullptr;
    }
}

TEST_F(PhraseInputAppTest, ATemplateWithoutSlotsGoesToTheBarOnAAndDown)
{
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_START }) {
        Make(PHRASE_INPUT_SENTENCE);
        // Template 3 of this kind has no slot, so A has no word to choose and leads to the bar
        // like Down and Start.
        const Sentence start { 1, 3, { kNone, kNone } };
        PhraseInputArgs_SetSentence(args, &start);
        {
            test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
            Keys(run, { SIM_BUTTON_UP });
            EXPECT_EQ(App(run)->handler, PhraseInput_HandleMode) << "Up moves nothing";
            Keys(run, { key });
            EXPECT_NE(App(run)->handler, PhraseInput_HandleMode) << "at the bar";
            EXPECT_EQ(App(run)->slot, 0);
        }
        PhraseInputArgs_Free(args);
        args = nullptr;
    }
}

TEST_F(PhraseInputAppTest, ConfirmingASentenceClearsTheWordsItsTemplateDoesNotUse)
{
    Make(PHRASE_INPUT_SENTENCE);
    // Slot 0 starts empty and gets a word below; 971 sits in the second word, for which this
    // one-slot template has no place.
    const Sentence start { 1, 1, { kNone, 971 } };
    PhraseInputArgs_SetSentence(args, &start);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, test::PhraseGroupWordKeys(4, 0));
    Keys(run, test::PhraseConfirmKeys());
    EXPECT_TRUE(run.RunToEnd(60));
    EXPECT_EQ(args->cancelled, 0);
    EXPECT_NE(args->sentence.words[0], kNone);
    EXPECT_EQ(args->sentence.words[1], kNone) << "one slot: the second word is cleared";
}

TEST_F(PhraseInputAppTest, ATemplateOfThreePlaceholdersLaysOutTwoSlots)
{
    Make(PHRASE_INPUT_SENTENCE);
    const Sentence start { 0, 19, { kNone, kNone } };
    PhraseInputArgs_SetSentence(args, &start);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    // The template has three placeholders but a sentence holds two words, so only two slots count.
    // The first Down goes to slot 1, the second to the bar.
    Keys(run, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN });
    EXPECT_EQ(App(run)->slotCount, 2);
    EXPECT_NE(App(run)->handler, PhraseInput_HandleMode) << "Down past slot 1 goes to the bar";
}

TEST_F(PhraseInputAppTest, HostileStartingValuesEnterEmpty)
{
    struct Case {
        u8 mode;
        Sentence sentence;
        u16 words[2];
    };
    // One bad part is enough to drop the whole sentence: in the third case kind 1 and template 2
    // are in range, yet word 3000 makes the screen start with kind 3, template 0 and both words
    // empty.
    for (const Case &c : { Case { 2, { 9, 0, { 1, 2 } }, {} }, Case { 2, { 1, 25, { 1, 2 } }, {} },
             Case { 2, { 1, 2, { 3000, 2 } }, {} }, Case { 1, {}, { 1495, 0x8000 } } }) {
        Make(c.mode);
        PhraseInputArgs_SetSentence(args, &c.sentence);
        PhraseInputArgs_SetWords(args, c.words[0], c.words[1]);
        {
            test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
            ASSERT_TRUE(run.RunUntil([&] { return PhraseInput_IsWaitingForKeys(App(run)) != 0; }));
            if (c.mode == 2) {
                EXPECT_EQ(App(run)->sentence.kind, 3);
                EXPECT_EQ(App(run)->sentence.templateId, 0);
                EXPECT_EQ(App(run)->sentence.words[0], kNone);
                EXPECT_EQ(App(run)->sentence.words[1], kNone);
            } else {
                EXPECT_EQ(App(run)->words[0], kNone);
                EXPECT_EQ(App(run)->words[1], kNone);
            }
            Keys(run, { SIM_BUTTON_B, SIM_BUTTON_UP, SIM_BUTTON_A });
            EXPECT_TRUE(run.RunToEnd(60));
        }
        EXPECT_EQ(args->cancelled, 1);
        PhraseInputArgs_Free(args);
        args = nullptr;
    }
}

TEST_F(PhraseInputAppTest, BInTheListReturnsToTheSameGroupAndAnEmptyGroupKeepsThePanel)
{
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    // Group 0 (creatures): none seen, so empty.
    Keys(run, { SIM_BUTTON_A, SIM_BUTTON_A });
    EXPECT_EQ(App(run)->handler, PhraseInput_HandlePanel) << "the empty group keeps the panel";
    // The groups lie in rows of three: Down goes from 0 to 3 and Right to 4, the value checked
    // after B.
    Keys(run, { SIM_BUTTON_DOWN, SIM_BUTTON_RIGHT, SIM_BUTTON_A });
    EXPECT_EQ(App(run)->handler, PhraseInput_HandleWordList);
    Keys(run, { SIM_BUTTON_B });
    EXPECT_EQ(App(run)->handler, PhraseInput_HandlePanel);
    EXPECT_EQ(App(run)->panelCursor, 4);
    // Select inside the panel: the letters, cursor on A.
    Keys(run, { SIM_BUTTON_SELECT });
    EXPECT_EQ(App(run)->listMode, 1);
    EXPECT_EQ(App(run)->panelCursor, 0);
    Keys(run, { SIM_BUTTON_B });
    EXPECT_EQ(App(run)->handler, PhraseInput_HandleMode);
}

TEST_F(PhraseInputAppTest, HoldingTheGroupsButtonSwitchesOnce)
{
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, { SIM_BUTTON_SELECT });
    ASSERT_EQ(App(run)->listMode, 1);
    const test::Stylus groups { 60, 50 };
    // Forty is even, so a button that toggled the list on each held frame would be back at 1 at
    // the end.
    for (int i = 0; i < 40; ++i) {
        run.Frame({}, &groups);
    }
    EXPECT_EQ(App(run)->listMode, 0) << "switched to groups and stayed";
    run.Frame();
}

TEST(PhraseListCursorTest, MovesScrollsAndPagesByTheRules)
{
    // The state expected after the step, on a cursor carried over from the step before. The window
    // shows five rows of two words. Result 1 is a move inside the window, 2 a scroll, 3 a scroll
    // that also changes the column and 4 no move; after a 4, scroll keeps its last value.
    struct Step {
        u32 keys; // 0: page up, 1: page down, else repeat keys
        u32 result;
        u16 topRow;
        u8 row, column;
        s32 scroll;
    };
    struct Case {
        const char *name;
        u32 count;
        std::vector<Step> steps;
    };
    constexpr u32 D = INPUT_KEY_DOWN, U = INPUT_KEY_UP, R = INPUT_KEY_RIGHT;
    // Eleven words make six rows: Down from the right word of row 4 scrolls to top row 1, where
    // the last row holds only word (1 + 4) * 2 = 10, so the column falls back to 0. With 23 words,
    // twelve rows, the top row stops at 7 and a page down from 5 moves only 2.
    const Case cases[] = {
        { "ten never scroll", 10, { { D, 1, 0, 1, 0, 0 }, { D, 1, 0, 2, 0, 0 }, { D, 1, 0, 3, 0, 0 }, { D, 1, 0, 4, 0, 0 },
            { D, 4, 0, 4, 0, 0 }, { INPUT_KEY_R, 4, 0, 4, 0, 0 } } },
        { "eleven: down from the last right word", 11, { { D, 1, 0, 1, 0, 0 }, { D, 1, 0, 2, 0, 0 }, { D, 1, 0, 3, 0, 0 },
            { D, 1, 0, 4, 0, 0 }, { R, 1, 0, 4, 1, 0 }, { D, 3, 1, 4, 0, 1 }, { R, 4, 1, 4, 0, 1 }, { D, 4, 1, 4, 0, 1 },
            { U, 1, 1, 3, 0, 1 } } },
        { "nine: down onto the empty right half", 9, { { R, 1, 0, 0, 1, 0 }, { D, 1, 0, 1, 1, 0 }, { D, 1, 0, 2, 1, 0 },
            { D, 1, 0, 3, 1, 0 }, { D, 1, 0, 4, 0, 0 } } },
        { "forty pages", 40, { { 1, 2, 5, 0, 0, 5 }, { 1, 2, 10, 0, 0, 5 }, { 1, 2, 15, 0, 0, 5 }, { 1, 4, 15, 0, 0, 5 },
            { 0, 2, 10, 0, 0, -5 }, { U, 2, 9, 0, 0, -1 } } },
        { "page near the ends", 23, { { 1, 2, 5, 0, 0, 5 }, { 1, 2, 7, 0, 0, 2 }, { 1, 4, 7, 0, 0, 2 },
            { 0, 2, 2, 0, 0, -5 }, { 0, 2, 0, 0, 0, -2 }, { 0, 4, 0, 0, 0, -2 } } },
        { "up at the top", 30, { { U, 4, 0, 0, 0, 0 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PhraseListCursor cursor;
        PhraseListCursor_Init(&cursor, c.count);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            const u32 result = s.keys == 0   ? PhraseListCursor_PageUp(&cursor)
                : s.keys == 1                ? PhraseListCursor_PageDown(&cursor)
                                             : PhraseListCursor_Move(&cursor, s.keys);
            EXPECT_EQ(result, s.result) << "step " << i;
            EXPECT_EQ(cursor.topRow, s.topRow) << "step " << i;
            EXPECT_EQ(cursor.screenRow, s.row) << "step " << i;
            EXPECT_EQ(cursor.column, s.column) << "step " << i;
            EXPECT_EQ(cursor.scroll, s.scroll) << "step " << i;
            EXPECT_LT(PhraseListCursor_GetWordIndex(&cursor), c.count) << "step " << i;
        }
    }
}

TEST(PhraseInputPanelTest, TheBackButtonLeadsBackIntoTheColumnItWasLeftFrom)
{
    struct Case {
        u8 listMode;
        u16 from;
        u32 keyToBack;
        u32 keyBack;
        u16 expected;
    };
    constexpr u32 D = INPUT_KEY_DOWN, U = INPUT_KEY_UP;
    // Letters lie in rows of ten, with 26 in the third row under 9 and nothing there in columns 6
    // to 8. So Up from 6 reaches the back button, and Up again enters the same column at its
    // lowest entry, 16. Groups lie in rows of three: Up twice from 1 gives 10.
    const Case cases[] = {
        { 1, 6, U, U, 16 }, { 1, 7, U, U, 17 }, { 1, 8, U, U, 18 }, // G, H, I up to Q, R, S
        { 1, 16, D, D, 6 }, { 1, 26, D, U, 26 }, { 1, 9, U, U, 26 }, { 1, 23, D, D, 3 },
        { 0, 1, U, U, 10 }, { 0, 11, D, D, 2 }, { 0, 9, D, U, 9 },
    };
    for (const Case &c : cases) {
        // A zeroed record is enough here, with just the list mode, the cursor and the repeat keys
        // set. The same record serves both moves, because the column that was left has to be
        // remembered between them.
        PhraseInputApp app {};
        app.listMode = c.listMode;
        app.panelCursor = c.from;
        app.repeatKeys = static_cast<u16>(c.keyToBack);
        ASSERT_EQ(PhraseInput_MovePanelCursor(&app), 1u);
        ASSERT_EQ(app.panelCursor, PHRASE_PANEL_BACK) << "from " << c.from;
        app.repeatKeys = static_cast<u16>(c.keyBack);
        EXPECT_EQ(PhraseInput_MovePanelCursor(&app), 1u);
        EXPECT_EQ(app.panelCursor, c.expected) << "from " << c.from;
        app.panelCursor = PHRASE_PANEL_BACK;
        app.repeatKeys = INPUT_KEY_LEFT | INPUT_KEY_RIGHT;
        EXPECT_EQ(PhraseInput_MovePanelCursor(&app), 0u) << "left and right do nothing on the back button";
    }
}

TEST(PhraseInputYesNoTest, KeysGiveTheirResults)
{
    // Position 0 is yes and 1 is no. A result of -3 means the cursor moved and -4 that it was
    // already at that end; B gives -2, X gives -1, and A on position 1 gives 1.
    struct Case {
        u8 position;
        u32 keys;
        s32 result;
        u8 after;
    };
    for (const Case &c : { Case { 0, INPUT_KEY_UP, -4, 0 }, Case { 1, INPUT_KEY_UP, -3, 0 }, Case { 1, INPUT_KEY_DOWN, -4, 1 },
             Case { 0, INPUT_KEY_DOWN, -3, 1 }, Case { 1, INPUT_KEY_A, 1, 1 }, Case { 0, INPUT_KEY_B, -2, 0 },
             Case { 0, INPUT_KEY_X, -1, 0 } }) {
        u8 cursor[2] = { c.position, 1 };
        EXPECT_EQ(YesNoCursor_HandleKeys(cursor, c.keys), c.result);
        EXPECT_EQ(cursor[0], c.after);
    }
}

} // namespace
