// The linked-contest record window in the real window: person 1's script
// runs 278 over the home field with counters from the save (one at 9,999,
// one damaged above it); the screen matches its golden; an A held from the
// talk does not close it, a new B does and the script ends. Text_AlignX by
// table.
#include "game/data/records/link_contest_records.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/contest_record_window.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs the record window from a person's script in a forked child, which prints what it sees and
// returns its golden result as the exit code. The parent then checks that code and looks for the
// expected lines in the output. Counters are put in the save before the field opens, and the
// script's bytes go both into the scene data and into the field tree's first script member. A last
// test calls the window's functions with null and needs no field.
std::vector<u8> RecordScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ShowContestRecords).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Joins the parts in order and adds nothing between or after them.
test::Codes Concat(std::initializer_list<test::Codes> parts)
{
    test::Codes codes;
    for (const test::Codes &part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    return codes;
}

// The order of the texts sets their message numbers: 0 is the title, 1 the LINK heading, 2 to 6
// the rows, 7 to 10 the columns, and from 11 on there is one number cell for each category and
// placing.
std::map<u32, std::vector<u8>> RecordBanks()
{
    std::vector<test::Codes> texts;
    texts.push_back(Concat({ test::GameChars("RECORD "), test::Placeholder(0), test::GameText("") }));
    texts.push_back(test::GameText("LINK"));
    for (const char *row : { "COOL", "BEAUTY", "CUTE", "SMART", "TOUGH" }) {
        texts.push_back(test::GameText(row));
    }
    for (const char *column : { "1ST", "2ND", "3RD", "4TH" }) {
        texts.push_back(test::GameText(column));
    }
    for (u32 i = 0; i < LINK_CONTEST_CATEGORIES * LINK_CONTEST_PLACINGS; ++i) {
        texts.push_back(Concat({ test::Placeholder(0), test::GameText("") }));
    }
    return { { CONTEST_RECORD_WINDOW_BANK, test::BuildMessageBank(texts, 0x3208) } };
}

// The window is known by its task function, so a script running without the window on top counts
// as not shown. The null test comes first because the field may have no task.
bool WindowShown(const FieldSystem *field)
{
    return field->task != nullptr && field->task->function == ContestRecordWindow_Task;
}

TEST(ContestRecordWindowScreenshot, ShowsTheCountersAndClosesOnANewPress)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        test::SceneWindow scene;
        test::WriteSceneData(RecordScene(), { "x" }, {}, RecordBanks());
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, RecordScene());
        if (!scene.OpenWindowOn(tree)) {
            // A code of its own, so a scene that did not open can be told from a golden mismatch,
            // which returns 1.
            return 90;
        }
        String *text = String_New(16, HEAP_ID_APPLICATION);
        const u16 letters[] = { 0x012B, 0x012C, 0x012D, 0x012E, 0x012F, 0xFFFF };
        String_CopyChars(text, letters);
        // Measured from the font, so the expected positions follow the glyphs and are not fixed
        // numbers.
        const u32 width = static_cast<u32>(Font_GetStringWidth(0, text, 0));
        {
            // Lives only in this block, so it counts the reports of the alignment calls alone.
            test::AssertCounter asserts;
            const u32 left = Text_AlignX(text, 0, TEXT_ALIGN_LEFT, 100);
            const u32 centre = Text_AlignX(text, 0, TEXT_ALIGN_CENTRE, 100);
            const u32 right = Text_AlignX(text, 0, TEXT_ALIGN_RIGHT, 100);
            // 7 is not one of the alignments: it is reported and the x passed in comes back
            // unchanged, as for left.
            const u32 other = Text_AlignX(text, 0, 7, 100);
            // Right alignment would give width - 1 - width, which is -1; the result must be held
            // at 0.
            const u32 clamped = Text_AlignX(text, 0, TEXT_ALIGN_RIGHT, width - 1);
            // Centre and right are printed as their distance from 100, which is half the width and
            // the full width.
            std::printf("align %u %u %u %u %u asserts %d\n", left, 100 - centre, 100 - right, other, clamped,
                asserts.count());
        }
        std::printf("width %u half %u\n", width, width / 2);
        String_Free(text);
        const test::Codes name = test::GameText("ABC");
        TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(scene.save), name.data());
        for (u32 i = 0; i < 9'999; ++i) {
            LinkContestRecords_Increment(scene.save, 0, 0);
        }
        // One more than 9,999: the count printed later must still be 9999.
        LinkContestRecords_Increment(scene.save, 0, 0);
        LinkContestRecords_Increment(scene.save, 2, 1);
        for (u32 i = 0; i < 42; ++i) {
            LinkContestRecords_Increment(scene.save, 4, 3);
        }
        // A damaged block: more than the counters ever reach.
        SaveData_GetLinkContestRecords(scene.save)->counts[1 * LINK_CONTEST_PLACINGS + 2] = 0xFFFF;
        scene.RunUntilOpen(60);
        MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            scene.Frame();
        }
        // A held from the talk on: the window opens under it and stays.
        for (int i = 0; i < 40; ++i) {
            scene.Frame({ SIM_BUTTON_A });
        }
        std::printf("shown under held A %d count %u\n", WindowShown(scene.field) ? 1 : 0,
            LinkContestRecords_Get(scene.save, 0, 0));
        // A frame with no button held lets go of A before the picture is compared.
        scene.Frame();
        // A mismatch is only noted, so the remaining steps still run and print.
        int failures = scene.Compare(__FILE__, "contest_record_window.png") != 0;
        // Up, Start and X must leave the window open, which shows that not just any key closes it.
        for (int i = 0; i < 5; ++i) {
            scene.Frame({ SIM_BUTTON_UP });
            scene.Frame({ SIM_BUTTON_START });
            scene.Frame({ SIM_BUTTON_X });
        }
        std::printf("shown after other keys %d\n", WindowShown(scene.field) ? 1 : 0);
        scene.Press(SIM_BUTTON_B);
        // The script still has commands to run after the window closes, so it gets up to 30 frames
        // to end.
        for (int i = 0; i < 30 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        // Two separate facts: the window's task is no longer the current one, and the field has no
        // task at all.
        std::printf("closed %d script over %d\n", WindowShown(scene.field) ? 0 : 1,
            FieldSystem_HasTask(scene.field) ? 0 : 1);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The width is known only to the child, so it is read back from the output before the expected
    // line can be built.
    const size_t at = child.output.find("width ");
    ASSERT_NE(at, std::string::npos) << child.output;
    unsigned width = 0, half = 0;
    ASSERT_EQ(std::sscanf(child.output.c_str() + at, "width %u half %u", &width, &half), 2);
    EXPECT_GT(width, 0u);
    // With a width of 30 this would be "align 100 15 30 100 0 asserts 1". The half is printed by
    // the child, so both sides round an odd width down in the same way.
    const std::string align = "align 100 " + std::to_string(half) + " " + std::to_string(width) + " 100 0 asserts 1\n";
    EXPECT_NE(child.output.find(align), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("shown under held A 1 count 9999\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("shown after other keys 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closed 1 script over 1\n"), std::string::npos) << child.output;
}

TEST(ContestRecordWindow, WithoutARunningTaskNothingStarts)
{
    EXPECT_FALSE(ContestRecordWindow_StartTask(nullptr));
    EXPECT_EQ(ContestRecordWindow_Open(nullptr), nullptr);
    // Passes by returning: closing a window that was never opened has to be harmless.
    ContestRecordWindow_Close(nullptr);
}

} // namespace
