// The phrase input in the real window, asked for two words by a person's
// script on home's map: the slots and bar as it opens (golden), A to the
// group panel (golden), group 4's word list (golden), a word placed, Right
// to the second slot, Select to the letters, the letter panel (golden),
// letter A's first word, and confirmed; the script's variables then hold
// both words.
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_word_table.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/text/phrase.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/phrase_graphics_data.h"
#include "support/phrase_input_keys.h"
#include "support/phrase_word_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The first three variables are handed to the phrase command and kAfter is written by the script's
// next command, so kAfter reading 1 shows that the script has resumed and the other three can be
// read.
constexpr u16 kResult = 0x4000;
constexpr u16 kWord1 = 0x4001;
constexpr u16 kWord2 = 0x4002;
constexpr u16 kAfter = 0x4003;

std::vector<u8> TwoWordsScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::ChoosePhraseWords).Value(0).Var(kResult).Var(kWord1).Var(kWord2);
    // This write comes after the command that opens the screen. The test waits on it, so moving it
    // earlier would end that wait before the words are stored.
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Readable labels for the screen's texts.
void AddScreenTexts(std::map<u32, std::vector<u8>> &banks)
{
    std::vector<test::Codes> groups;
    const char *names[] = { "CREATURES", "CREATURES", "WORDS", "WORDS", "PEOPLE", "STATUS", "LIFE", "GREET",
        "FEELING", "TIME", "EXTRA", "OTHER", "-----", "BACK" };
    // An array position becomes the entry number in the bank, so the order matters: PEOPLE stands
    // at position 4 and labels group 4, the one the test opens.
    for (const char *name : names) {
        groups.push_back(test::GameText(name));
    }
    banks[436] = test::BuildMessageBank(groups, 436);
    std::vector<test::Codes> messages;
    const char *texts[] = { "PICK TWO WORDS", "PICK ONE WORD", "PICK A PHRASE", "PROMPT 3", "PROMPT 4", "PROMPT 5",
        "IS THIS OK", "PICK EVERY WORD", "STOP HERE", "YES", "NO", "GROUPS", "LETTERS" };
    for (const char *text : texts) {
        messages.push_back(test::GameText(text));
    }
    banks[437] = test::BuildMessageBank(messages, 437);
    banks[438] = test::BuildMessageBank({ test::GameText("DONE"), test::GameText("QUIT") }, 438);
}

struct PhraseWindowScene : test::SceneWindow {
    bool Open()
    {
        // Both Add functions fill this one map before WriteSceneData receives it, so the screen's
        // labels and the words themselves come from the same set of banks.
        std::map<u32, std::vector<u8>> banks;
        AddScreenTexts(banks);
        test::AddPhraseBanks(banks);
        test::WriteSceneData(TwoWordsScene(), { "HELLO" }, {}, banks);
        test::WritePhraseGraphics();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, TwoWordsScene());
        return OpenWindowOn(tree);
    }

    // Looks the address up in the save on each call, so a loop on Var sees a script's write as
    // soon as it happens.
    u16 Var(u16 var) { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), var); }

    // Frames until the screen reads keys (at most n).
    bool UntilKeys(int n = 200)
    {
        // The check comes before the frame, so a screen that is already waiting costs no frame. A
        // null app counts as not ready, which lets the test call this before the screen has
        // opened.
        for (int i = 0; i < n; ++i) {
            const PhraseInputApp *app = PhraseInput_GetRunning();
            if (app != nullptr && PhraseInput_IsWaitingForKeys(app) != 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    bool Keys(const std::vector<SimButton> &keys)
    {
        // Waits before each key, so no press falls into an animation or a page change. If a wait
        // runs out, the remaining keys are dropped.
        for (SimButton key : keys) {
            if (!UntilKeys()) {
                return false;
            }
            Press(key);
        }
        // The closing wait lets the last key take effect before a caller compares the picture or
        // reads the app's fields.
        return UntilKeys();
    }
};

TEST(PhraseInputWindow, AScriptAsksForTwoWordsChosenFromAGroupAndALetterList)
{
    test::TempDir dir;
    // The parent judges the child by its exit code and its printed lines: 90 and 91 mean the scene
    // or the screen never came up, while 0 to 4 is the number of goldens that differ.
    const test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        PhraseWindowScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        scene.TalkToPersonOne();
        int failures = 0;
        if (!scene.UntilKeys(300)) {
            return 91;
        }
        failures += scene.Compare(__FILE__, "phrase_two_words.png") != 0;
        scene.Keys({ SIM_BUTTON_A });
        failures += scene.Compare(__FILE__, "phrase_group_panel.png") != 0;
        // From the first group, Right and Down have to land on group 4, because the expected word
        // below is taken from that group.
        scene.Keys({ SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_A });
        failures += scene.Compare(__FILE__, "phrase_word_list.png") != 0;
        const PhraseInputApp *app = PhraseInput_GetRunning();
        // Both expected words are copied out while the screen runs, since its table is not to be
        // read after the confirmation. Entry 2 is the target of a single Down, so one step down in
        // this list has to move two entries.
        const u16 first = PhraseWordTable_GetGroupWord(app->table, 4, 2);
        // Signed because an empty list gives -1. The result line also demands second >= 0, so a
        // missing word can't count as a match.
        const s32 second = PhraseWordTable_GetLetterWord(app->table, 0, 0);
        scene.Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_A });
        std::printf("placed %d\n", app->words[0] == first ? 1 : 0);
        scene.Keys({ SIM_BUTTON_RIGHT, SIM_BUTTON_SELECT, SIM_BUTTON_A });
        std::printf("slot %u letters %u\n", app->slot, app->listMode);
        failures += scene.Compare(__FILE__, "phrase_letter_panel.png") != 0;
        scene.Keys({ SIM_BUTTON_A, SIM_BUTTON_A });
        // Once confirmed, the screen goes away and the closing wait in Keys may run out, so a
        // false return means nothing here. The loop on kAfter is what waits for the script.
        scene.Keys(test::PhraseConfirmKeys());
        for (int i = 0; i < 200 && scene.Var(kAfter) != 1; ++i) {
            scene.Frame();
        }
        // The last two numbers have to be 0: both of the screen's heaps must be gone by the time
        // the script goes on.
        std::printf("result %u words %d %d after %u heaps %d %d\n", scene.Var(kResult),
            scene.Var(kWord1) == first ? 1 : 0, second >= 0 && scene.Var(kWord2) == second ? 1 : 0, scene.Var(kAfter),
            Heap_Exists(PHRASE_INPUT_HEAP) ? 1 : 0, Heap_Exists(PHRASE_INPUT_DISPLAY_HEAP) ? 1 : 0);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The newline is part of the search, so "slot 1 letters 1" is not satisfied by a line ending
    // in "letters 12".
    for (const char *line : { "placed 1", "slot 1 letters 1", "result 1 words 1 1 after 1 heaps 0 0" }) {
        EXPECT_NE(child.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
