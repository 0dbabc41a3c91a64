// The entry-rules dialogue of script command 569 on the home field, driven
// by keys: the list's items, the results in the variable, the chosen rules
// left in the field system, a failed check starting over on the same rule
// set, the details reopening the action menu. The details of built-in rule
// set 1 against their golden in the real window. The unit conversions by
// table.
#include "game/data/kinds/entry_rules_check.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/entry_rules_dialog.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/trainer_info.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/index_data_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The variable the scene's script hands to command 569. The tests start it at 0xFFFF, so a run
// that has stored no result yet can be told from a finished one.
constexpr u16 kResultVar = 0x4060;

// The person's script, with the command between LockAll and ReleaseAll. The fixture and the
// screenshot test both play these same bytes.
std::vector<u8> RulesScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::RunFieldScreen569).Var(kResultVar);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

test::Codes Concat(std::initializer_list<test::Codes> parts)
{
    test::Codes codes;
    for (const test::Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    return codes;
}

// Joins the leading text, each slot's placeholder followed by a space, and the closing text.
// WithSlots("UP TO", { 0, 1 }, "") gives UP TO, slot 0, a space, slot 1, a space: no space stands
// between the leading text and the first slot.
test::Codes WithSlots(const std::string &before, std::initializer_list<u16> slots, const std::string &after)
{
    test::Codes codes = test::GameChars(before);
    for (u16 slot : slots) {
        const test::Codes placeholder = test::Placeholder(slot);
        codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        const test::Codes space = test::GameChars(" ");
        codes.insert(codes.end(), space.begin(), space.end());
    }
    return Concat({ codes, test::GameText(after) });
}

std::map<u32, std::vector<u8>> RulesBanks()
{
    // Entry 123 is the highest one set below, so the bank needs 124 entries. Those not set keep
    // the filler "x", so they are present with a text of their own.
    std::vector<test::Codes> dialog(124, test::GameText("x"));
    dialog[ENTRY_RULES_DIALOG_PROMPT] = test::GameText("PICK");
    dialog[ENTRY_RULES_DIALOG_TOO_FEW] = WithSlots("", { 0, 1 }, "FEW");
    dialog[ENTRY_RULES_DIALOG_LEVEL_SUM] = WithSlots("", { 0, 1 }, "SUM");
    dialog[113] = WithSlots("", { 0 }, "");
    dialog[114] = test::GameText("BACK");
    dialog[115] = test::GameText("CHECK");
    dialog[116] = test::GameText("RULES");
    dialog[123] = test::GameText("INFO");
    // Sized the same way: entry 96 is the last one set, so 97 entries.
    std::vector<test::Codes> rules(97, test::GameText("x"));
    const char *names[] = { "ONE", "TWO", "THREE", "FOUR", "FIVE" };
    for (u32 i = 0; i < 5; ++i) {
        rules[ENTRY_RULES_FIRST_NAME_ENTRY + i] = test::GameText(names[i]);
    }
    const char *labels[] = { "TEAM", "LEVEL", "SUM", "HEIGHT", "WEIGHT", "A", "B", "C", "D" };
    for (u32 i = 0; i < 9; ++i) {
        // Nine labels fill entries 75 to 83 and end just before the value formats that start at
        // 84. A tenth label would be overwritten by the line for entry 84.
        rules[75 + i] = test::GameText(labels[i]);
    }
    rules[84] = WithSlots("", { 0 }, "IN");
    rules[85] = WithSlots("LV", { 0 }, "");
    rules[86] = WithSlots("", { 0 }, "");
    rules[87] = WithSlots("UP TO", { 0, 1 }, "");
    rules[88] = WithSlots("FROM", { 0, 1 }, "");
    rules[89] = WithSlots("UP TO", { 0 }, "LB");
    rules[90] = WithSlots("FROM", { 0 }, "LB");
    rules[91] = test::GameText("YES");
    rules[92] = test::GameText("NO");
    rules[93] = test::GameText("ON");
    rules[94] = test::GameText("OFF");
    rules[95] = WithSlots("RULES", { 0 }, "");
    rules[96] = test::GameText("NONE");
    return { { ENTRY_RULES_DIALOG_BANK, test::BuildMessageBank(dialog, 0x0221) },
        { ENTRY_RULES_MESSAGE_BANK, test::BuildMessageBank(rules, 0x0353) } };
}

class EntryRulesDialogTest : public test::SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return RulesBanks(); }
    // Every species 1 m tall and 10 kg heavy: within each built-in limit.
    void WriteExtraData() override { test::WriteIndexData(); }

    // count creatures of the level; four of level 5 fit every built-in set.
    void SetParty(u32 count, u32 level)
    {
        // The party is set up afresh on each call, so a test can swap it in the middle of a
        // dialogue instead of adding to the one SetUp made.
        Party *party = SaveData_GetParty(save_);
        Party_InitWithCapacity(party, PARTY_CAPACITY);
        for (u32 i = 0; i < count; ++i) {
            // Each creature gets its own species: a count of 4 gives species 25 to 28.
            CreatureRecord creature = test::MakeCreature({ .species = 25 + i });
            Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
            Party_AddCreature(party, &creature);
        }
    }

    // The field has to be open before the party and the player are touched, since both are reached
    // through it. The three frames at the end run the field with the player in the new place
    // before a test presses A.
    void SetUp() override
    {
        Open(RulesScene(), { "x" });
        SetParty(4, 5);
        MapObject *player = Player();
        // The player's own y is passed back in, so the height stays as it was.
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }

    // The dialogue counts as running while its function is that of the field's current task. The
    // null test comes first because the field has no task once the script is over.
    bool DialogRuns() const
    {
        return fieldSystem_->task != nullptr && fieldSystem_->task->function == EntryRulesDialog_Task;
    }
    void Wait(int frames = 40)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
    // Talks to the person and waits for the list.
    void Begin()
    {
        *VarsFlags_GetVarAddress(vars_, kResultVar) = 0xFFFF;
        Press(SIM_BUTTON_A);
        Wait();
    }
    // Each press is followed by 8 frames without keys. They make a repeated button count as a new
    // press and give the menu time to react before the next key.
    void Keys(std::initializer_list<SimButton> keys)
    {
        for (SimButton key : keys) {
            Press(key);
            Wait(8);
        }
    }
    // The run's end, with the result.
    u16 Finish()
    {
        RunUntilFree(120);
        // An EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value. A dialogue still waiting for a key after the 120 frames fails here.
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
        return Var(kResultVar);
    }
};

TEST_F(EntryRulesDialogTest, TheListGivesItsResultsAndLeavesTheChosenRules)
{
    struct Case {
        const char *name;
        std::vector<SimButton> keys;
        u16 result;
        int rules; // -1: none chosen
    };
    // Item 0 is the first item, items 1 to 5 are rule sets 0 to 4 and item 6 cancels, so rule set
    // n takes n + 1 downs. The first A then opens the action menu, and the second picks its top
    // action, the check.
    const std::vector<Case> cases = {
        { "first item", { SIM_BUTTON_A }, ENTRY_RULES_DIALOG_FIRST_ITEM, -1 },
        { "B on the list", { SIM_BUTTON_B }, ENTRY_RULES_DIALOG_CANCELLED, -1 },
        // Five rule sets: seven items, the sixth row down is the last.
        { "last of 7 items", { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN,
                                SIM_BUTTON_DOWN, SIM_BUTTON_A },
            ENTRY_RULES_DIALOG_CANCELLED, -1 },
        { "rule set 0 fits", { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }, ENTRY_RULES_DIALOG_FITS, 0 },
        { "rule set 4 fits", { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN,
                                SIM_BUTTON_A, SIM_BUTTON_A },
            ENTRY_RULES_DIALOG_FITS, 4 },
        { "back from the actions, then B", { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_B, SIM_BUTTON_B },
            ENTRY_RULES_DIALOG_CANCELLED, -1 },
    };
    // All cases run on the same open field, so each dialogue must end and leave the player free to
    // talk again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that is not null, so the clearing at the start shows even in a case where no
        // earlier one has left rules behind.
        fieldSystem_->entryRules = reinterpret_cast<void *>(1);
        Begin();
        ASSERT_TRUE(DialogRuns());
        EXPECT_EQ(fieldSystem_->entryRules, nullptr) << "cleared when the dialogue starts";
        for (SimButton key : c.keys) {
            Keys({ key });
        }
        EXPECT_EQ(Finish(), c.result);
        // Addresses are compared, not contents: the field must point at the very record that the
        // lookup returns for this index.
        const void *expected = c.rules < 0 ? nullptr : EntryRules_GetByIndex(save_, static_cast<u32>(c.rules));
        EXPECT_EQ(fieldSystem_->entryRules, expected);
    }
}

TEST_F(EntryRulesDialogTest, SavedRulesAddAnEighthItem)
{
    EntryRules custom {};
    std::memcpy(&custom, EntryRules_GetByIndex(save_, 2), sizeof custom);
    // The copy differs from rule set 2 in its top level alone, and 77 leaves the party of level 5
    // well inside it.
    custom.maxLevel = 77;
    SaveData_SetCustomEntryRules(save_, &custom);
    ASSERT_NE(SaveData_GetCustomEntryRules(save_, 0), nullptr);
    Begin();
    // Six downs reach item 6, which cancelled while there were five rule sets. It is now the saved
    // set, index 5 after the built-in 0 to 4, and cancelling moves down to item 7.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN,
        SIM_BUTTON_A, SIM_BUTTON_A });
    EXPECT_EQ(Finish(), ENTRY_RULES_DIALOG_FITS);
    EXPECT_EQ(fieldSystem_->entryRules, EntryRules_GetByIndex(save_, 5));
    Begin();
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN,
        SIM_BUTTON_DOWN, SIM_BUTTON_A });
    EXPECT_EQ(Finish(), ENTRY_RULES_DIALOG_CANCELLED) << "the eighth item is the last";
}

TEST_F(EntryRulesDialogTest, AFailedCheckStartsOverOnTheSameRuleSet)
{
    // Rule set 1: three of level 30 at most, a level total of 80.
    struct Failure {
        u32 count;
        u32 level;
    };
    // Two creatures are one short of three. Three of level 30 each keep to the level limit, but
    // their total of 90 is over 80.
    for (const Failure failure : { Failure { 2, 5 }, Failure { 3, 30 } }) {
        SCOPED_TRACE(failure.count);
        SetParty(failure.count, failure.level);
        Begin();
        Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A });
        Wait();
        ASSERT_TRUE(DialogRuns()) << "the failure's message waits";
        // A failed check stores no result, so the script's variable still holds the starting
        // value.
        EXPECT_EQ(Var(kResultVar), 0xFFFF);
        // The party is exchanged while the message waits, so the second check meets a team that
        // fits.
        SetParty(4, 5);
        // A new press: message 106 again, then the list with its cursor on
        // the rule set checked, whose check now passes.
        Keys({ SIM_BUTTON_A });
        Wait();
        // No downs are sent: the first A takes the row under the cursor and the second runs the
        // check. Had the cursor gone back to the top, the first A would have ended the dialogue
        // with the first item's result.
        Keys({ SIM_BUTTON_A, SIM_BUTTON_A });
        EXPECT_EQ(Finish(), ENTRY_RULES_DIALOG_FITS);
        EXPECT_EQ(fieldSystem_->entryRules, EntryRules_GetByIndex(save_, 1));
    }
}

TEST_F(EntryRulesDialogTest, TheDetailsReopenTheActionMenuForTheSameRuleSet)
{
    Begin();
    // Rule set 2, the second action: the details, with A still held.
    Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN });
    for (int i = 0; i < 20; ++i) {
        // The hold begins with the press that opens the details and lasts 20 frames, so it is
        // still down once they are open.
        Frame({ SIM_BUTTON_A });
    }
    Wait();
    ASSERT_TRUE(DialogRuns());
    // Neither the held A nor other keys close them; a new B does.
    for (int i = 0; i < 20; ++i) {
        Frame({ SIM_BUTTON_X });
    }
    Keys({ SIM_BUTTON_B });
    Wait();
    // The action menu is open again with its cursor where it was: up once
    // to the check.
    Keys({ SIM_BUTTON_UP, SIM_BUTTON_A });
    EXPECT_EQ(Finish(), ENTRY_RULES_DIALOG_FITS);
    EXPECT_EQ(fieldSystem_->entryRules, EntryRules_GetByIndex(save_, 2));
}

TEST(EntryRulesConversions, HeightsAndWeightsRoundHalfAwayFromZero)
{
    struct Case {
        // One number serves both conversions, as tenths of a metre and as kilograms: 20 is 2 m or
        // 78.74 inches, giving 79, and 20 kg or 44.09 pounds, giving 44. Negative limits mirror
        // the positive ones, and 127 and -128 are the ends of a signed byte.
        s32 limit;
        s32 inches;
        s32 pounds;
    };
    const Case cases[] = {
        { 0, 0, 0 },
        { 1, 4, 2 },
        { -1, -4, -2 },
        { 20, 79, 44 },
        { -20, -79, -44 },
        { -99, -390, -218 },
        { 127, 500, 280 },
        { -128, -504, -282 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(EntryRules_ToInches(c.limit), c.inches);
        EXPECT_EQ(EntryRules_ToPounds(c.limit), c.pounds);
    }
}

TEST(EntryRulesDialogScreenshot, TheDetailsOfABuiltInRuleSet)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        // Declared before the scene and so destroyed after it.
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(RulesScene(), { "x" }, {}, RulesBanks());
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, RulesScene());
        if (!scene.OpenWindowOn(tree)) {
            // A code of its own, apart from the 0 or 1 that the comparison leads to.
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        auto wait = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                scene.Frame();
            }
        };
        wait(60);
        // Rule set 1 (two rows down), the second action.
        for (SimButton key : { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }) {
            scene.Press(key);
            wait(8);
        }
        // Extra frames for the details to be drawn in full before the picture is taken.
        wait(30);
        const bool shown = scene.field->task != nullptr && scene.field->task->function == EntryRulesDialog_Task;
        std::printf("details shown %d\n", shown ? 1 : 0);
        // A mismatch is kept as 1 and does not stop the run, so the closing steps are still played
        // and reported.
        int failures = scene.Compare(__FILE__, "entry_rules_details.png") != 0;
        // A closes the details, the first B leaves the action menu and the second B cancels the
        // list, which lets the script end.
        scene.Press(SIM_BUTTON_A);
        wait(60);
        scene.Press(SIM_BUTTON_B);
        wait(10);
        scene.Press(SIM_BUTTON_B);
        for (int i = 0; i < 120 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        std::printf("over %d\n", FieldSystem_HasTask(scene.field) ? 0 : 1);
        std::printf("failures %d\n", failures);
        // Output to a pipe or file is buffered, so it is flushed before the child ends for the
        // parent to find these lines.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    // Checked first, since an exit code means something only for a child that ended by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("details shown 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("over 1\n"), std::string::npos) << child.output;
}

} // namespace
