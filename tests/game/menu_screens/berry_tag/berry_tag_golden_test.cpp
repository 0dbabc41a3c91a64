// The berry tag viewer opened from the walking field as the bag's check tag
// opens it (FieldApp_StartBerryTags over the closed map): berry 2 with two
// berries held. Four frames after the opening fade (golden: the tag, the
// picture, the texts and the flavour chart), Down pages to berry 5 and
// moves the berry pocket's cursor; B closes and the map comes back. Both
// compositors against the golden.
#include "game/data/items/bag.h"
#include "game/field/menu/field_apps.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "support/berry_tag_data.h"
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

// Both numbers serve as offsets from BERRY_TAG_FIRST_ITEM and as keys into the names, descriptions
// and records. They are not neighbours, so Down from 2 has to skip the unheld 3 and 4 to reach 5.
constexpr u32 kFirst = 2;
constexpr u32 kSecond = 5;

// Shared by ViewTag, which is started with a null argument, and the loop in RunDemonstration that
// waits for ended. args is set from the viewer's start until ViewTag hands it back at its end.
struct TagTask {
    BerryTagArgs *args = nullptr;
    bool ended = false;
};
TagTask sTask;

// Closes the map, runs the viewer as the bag's check tag does, writes the
// list place back and opens the map again.
s32 ViewTag(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    FieldSystem *field = FieldTask_GetFieldSystem(task);
    // Each of the first three states does its work once and moves on through the increment at the
    // bottom; the early return in state 2 is what holds the task there while the viewer runs.
    switch (*state) {
    case 0:
        FieldTask_FadeOutAndCloseMap(task);
        break;
    case 1:
        sTask.args = FieldApp_StartBerryTags(field, static_cast<u16>(BERRY_TAG_FIRST_ITEM + kFirst));
        break;
    case 2:
        if (FieldSystem_IsChildProcessRunning(field)) {
            return 0;
        }
        FieldApp_EndBerryTags(field, sTask.args);
        sTask.args = nullptr;
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        sTask.ended = true;
        return 1;
    }
    (*state)++;
    return 0;
}

struct TagScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks;
        banks[test::kBerryTagTextBank] = test::BerryTagTextBank();
        banks[test::kBerryNameBank] = test::BerryTextBank({ { kFirst, "PECHA" }, { kSecond, "PERSIM" } }, 0x424);
        banks[test::kBerryDescriptionBank]
            = test::BerryTextBank({ { kFirst, "A SOFT SWEET BERRY" }, { kSecond, "A HARD SOUR ONE" } }, 0x423);
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteBerryTagArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // After the field's tree, which brings a berry archive of its own.
        test::WriteBerryRecords({ { kFirst, { 40, 1, { 10, 0, 40, 20, 255 } } },
            { kSecond, { 300, 4, { 200, 30, 0, 60, 10 } } } });
        return true;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    const BerryTagView *View() const
    {
        // The main step is compared with the viewer's template first, because the child may be
        // absent or another application, whose data must not be read as a BerryTagView.
        Process *child = field->processBlock->childProcess;
        return child != nullptr && child->steps.main == BerryTag_ProcessTemplate.main ? BerryTag_GetView(child)
                                                                                      : nullptr;
    }

    bool WaitInput()
    {
        // The bound ends the wait when the viewer does not get to state 1, so the caller prints a
        // 0 and fails on the text instead of hanging.
        for (int i = 0; i < 200; ++i) {
            Frame();
            const BerryTagView *view = View();
            if (view != nullptr && view->state == 1 && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }
};

// The return value becomes the child's exit code: 90 when the scene does not open, otherwise the
// count of failed golden comparisons. The paging and closing results go out as printed lines,
// which the test searches for.
int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    TagScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    Bag *bag = SaveData_GetBag(scene.save);
    Bag_TryAddItem(bag, BERRY_TAG_FIRST_ITEM + kFirst, 2, 11);
    Bag_TryAddItem(bag, BERRY_TAG_FIRST_ITEM + kSecond, 1, 11);
    sTask = TagTask {};
    FieldTask_Start(scene.field, ViewTag, nullptr);
    int failures = 0;
    const bool opened = scene.WaitInput();
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    const BerryTagView *view = scene.View();
    std::printf("up %d\n", view != nullptr ? view->current[0].y : 0);
    std::printf("opened %d chart counter %u\n", opened ? 1 : 0, view != nullptr ? view->chartCounter : 99);
    failures += scene.Compare("berry_tag_chart.png") != 0;
    scene.Press(SIM_BUTTON_DOWN);
    const bool paged = scene.WaitInput();
    const BerryTagArgs *args = static_cast<const BerryTagArgs *>(scene.field->processBlock->childProcess->args);
    std::printf("paged %d current %u row %u\n", paged ? 1 : 0, args->current, args->cursorRow);
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 200 && !sTask.ended; ++i) {
        scene.Frame();
    }
    scene.RunUntilOpen(100);
    // Starting at 9 makes an output that was not written visible in the printed line, where 1 and
    // 0 are expected.
    u8 row = 9;
    u8 scroll = 9;
    BagCursor_GetPocketPosition(scene.field->bagCursor, BAG_POCKET_BERRIES, &row, &scroll);
    std::printf("map %d row %u scroll %u\n", sTask.ended && FieldSystem_IsMapActive(scene.field) ? 1 : 0, row,
        scroll);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(BerryTagGolden, TheTagAndChartShowFourFramesInDownPagesAndBReturnsToTheMap)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "up 1887\n", "opened 1 chart counter 4\n", "paged 1 current 5 row 1\n", "map 1 row 1 scroll 0\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
