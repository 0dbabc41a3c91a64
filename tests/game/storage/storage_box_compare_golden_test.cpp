// The compare mode in the real window through command 171 on the walking
// home field: one creature locked into side 0, the cursor on another, and
// the lower screen's page 1 with both sides' condition markers (golden
// with both compositors), then page 2 with the moves.
#include "game/data/storage/box_storage.h"
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/save/save_data.h"
#include "storage_box_walk_fixture.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The map is closed before the box opens and opened again after it, inside LockAll and ReleaseAll.
// The byte after OpenStorageBox is the mode the box runs in. Open uses the script twice, for the
// scene data and as member 0 of the field tree's scripts.
std::vector<u8> StoragePcScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(STORAGE_MODE_COMPARE);
    b.Op(test::ScriptOp::OpenMap).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

struct CompareScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(StoragePcScript(), test::SceneTexts(), {}, test::StorageBoxBanks());
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteStorageBoxKindData();
        test::WriteStorageBoxInfoGraphics({ 5, 6, 7 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StoragePcScript());
        // Set before OpenWindowOn. The two creatures differ in kind and first move, so a swapped
        // side shows up in the printed kinds as well as in the pictures.
        prepare = [](SaveData *save) {
            auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
            BoxStorage_InitEmpty(boxes);
            boxes->creatures[0][0] = test::SketchedBoxCreature({ .kind = 5, .move = 33 });
            boxes->creatures[0][1] = test::SketchedBoxCreature({ .kind = 6, .move = 45 });
            const u32 first[5] = { 200, 40, 120, 0, 255 };
            const u32 second[5] = { 60, 220, 30, 180, 90 };
            // Each pass writes one condition to both creatures: k = 3 gives slot 0 a 0 and slot 1
            // a 180. The first creature's 0 and 255 put markers near both ends of their lines.
            for (u32 k = 0; k < 5; k++) {
                BoxStorage_SetCreatureValue(boxes, 0, 0, CREATURE_VALUE_CONTEST_FIRST + k, &first[k]);
                BoxStorage_SetCreatureValue(boxes, 0, 1, CREATURE_VALUE_CONTEST_FIRST + k, &second[k]);
            }
        };
        return OpenWindowOn(tree);
    }

    // The child's data is cast only after its main step matches the storage box's, since the field
    // may be running another child or none. Ask again after each frame rather than keeping the
    // pointer, as the child can end.
    StorageBoxApp *Box() const
    {
        FieldProcessBlock *block = field->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    // Waits for three idle frames in a row: idle, idle, busy, idle, idle, idle returns true after
    // the sixth. A missing box also resets the count. Only display tasks are looked at, so an open
    // menu waiting for a key counts as quiet.
    bool Quiet(int limit = 400)
    {
        int quiet = 0;
        for (int i = 0; i < limit && quiet < 3; i++) {
            Frame();
            StorageBoxApp *box = Box();
            quiet = box != nullptr && BoxDisplay_AreAllTasksDone(box->display) != 0 ? quiet + 1 : 0;
        }
        return quiet >= 3;
    }

    void Touch(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        Frame();
    }

    void Tap(u16 x, u16 y)
    {
        Touch(x, y, true);
        Touch(0, 0, false);
    }

    // The empty frame releases the button, so pressing the same one again is a new press. A
    // timeout in Quiet is not reported here.
    void Key(SimButton button)
    {
        Frame({ button });
        Frame();
        Quiet();
    }

    // The state is printed before the picture is compared, so the parent process can check it in
    // the output even when the picture differs. The 0 or 1 returned is added into the exit code.
    int Golden(const char *name)
    {
        const StorageBoxApp *box = Box();
        std::printf("%s: page %u live %u filled %u %u kinds %u %u\n", name, StorageBox_GetComparePage(box),
            StorageBox_GetCompareSlot(box), StorageBox_IsCompareEntryFilled(box, 0),
            StorageBox_IsCompareEntryFilled(box, 1), StorageBox_GetCompareEntry(box, 0)->kind,
            StorageBox_GetCompareEntry(box, 1)->kind);
        return Compare(__FILE__, name) != 0 ? 1 : 0;
    }
};

TEST(StorageBoxCompareGoldenTest, PageOneShowsBothSidesConditions)
{
    test::TempDir dir;
    // The exit code tells the outcomes apart: 90 when the window did not open, 91 when the box
    // never settled, otherwise the number of pictures that differ, 0 to 2.
    test::ChildResult child = test::ForkRun([] {
        test::StartPxiChannelInChild();
        CompareScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.Quiet()) {
            std::printf("the box never settled\n");
            return 91;
        }
        // The cursor starts on the header, so Down puts it on slot 0 and its creature of kind 5
        // into side 0.
        scene.Key(SIM_BUTTON_DOWN);
        // A: the creature menu's first command locks slot 0.
        scene.Key(SIM_BUTTON_A);
        scene.Key(SIM_BUTTON_A);
        // Side 1 is live after the lock and follows the cursor to slot 1, which gives the expected
        // kinds 5 and 6.
        scene.Key(SIM_BUTTON_RIGHT);
        scene.Tap(128, 178);
        scene.Quiet();
        int failures = scene.Golden("storage_compare_conditions.png");
        scene.Tap(128, 178);
        scene.Quiet();
        failures += scene.Golden("storage_compare_moves.png");
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "storage_compare_conditions.png: page 1 live 1 filled 1 1 kinds 5 6",
        "storage_compare_moves.png: page 2 live 1 filled 1 1 kinds 5 6",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
