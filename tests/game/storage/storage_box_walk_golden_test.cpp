// The box as the player meets it, in the real window: on the walking home
// field the player talks to person 1, whose script closes the map and runs
// command 171 in the move mode over a save with creatures in boxes 0, 1
// and 17. Goldens with both compositors: box 0 with the hand on slot 0,
// the scroll to box 17 at its 15th frame and after it, the hand on the
// header and on the close button, and B's message 12 with its yes/no menu;
// No wipes the box out and the map comes back with the script ended.
#include "game/data/storage/box_storage.h"
#include "game/field/process/field_system.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/save/save_data.h"
#include "storage_box_fixture.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/storage_box_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The script sets this variable to 1 after OpenMap, so a 1 at the end shows that it ran on past
// the box and the reopened map.
constexpr u16 kAfterBox = 0x4002;

std::vector<u8> StoragePcScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    // The byte 2 is the operand of OpenStorageBox and picks the move mode. The box runs between
    // closing and reopening the map, so these three commands keep this order.
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(2).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SetVar).Var(kAfterBox).U16(1);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// Open has to succeed first, and Box gives null until the person's script has started the box
// process. The walk is then driven with Tap and Frame, waits in Settle and is recorded by Golden.
struct BoxScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(StoragePcScript(), test::SceneTexts(), {}, test::StorageBoxBanks());
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteStorageBoxKindData();
        // These are the numbers the creatures below are built with: 1, 2, 6, 8, 15 and 30 in box 0
        // (1 + slot), 40 in box 1, and 100, 102, 109 and 122 in box 17 (100 + slot). The list and
        // the slots belong together.
        test::WriteStorageBoxInfoGraphics({ 1, 2, 6, 8, 15, 30, 40, 100, 102, 109, 122 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StoragePcScript());
        // Set before OpenWindowOn is called. BoxStorage_InitEmpty starts the boxes from empty, so
        // it goes ahead of the wallpaper, the names and the creatures.
        prepare = [](SaveData *save) {
            auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
            BoxStorage_InitEmpty(boxes);
            BoxStorage_SetWallpaper(boxes, 17, 5);
            test::NameStorageBox(boxes->names[0], "MEADOW");
            test::NameStorageBox(boxes->names[17], "LAST BOX");
            for (u32 slot : { 0u, 1u, 5u, 7u, 14u, 29u }) {
                boxes->creatures[0][slot] = test::BoxedCreature(static_cast<u16>(1 + slot));
            }
            boxes->creatures[1][3] = test::BoxedCreature(40);
            for (u32 slot : { 0u, 2u, 9u, 22u }) {
                boxes->creatures[17][slot] = test::BoxedCreature(static_cast<u16>(100 + slot));
            }
        };
        return OpenWindowOn(tree);
    }

    // The field's child process may be another program, whose data is no StorageBoxApp; comparing
    // the main step with the box's template comes before the cast for that reason. Null also means
    // that no child runs.
    StorageBoxApp *Box() const
    {
        FieldProcessBlock *block = field->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    // The state is tested before a frame is run, so a box already at rest costs no frame. False
    // comes back after limit frames without rest.
    bool Settle(int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->subHandler == nullptr && box->areaStep == 0
                && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // The second frame has the button up, so that two taps of one button are two presses and not
    // one long hold.
    void Tap(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    // The printed line carries the box's state to the parent process, which searches the output
    // for it; without a box the fields are -1. The result is 1 for a picture that differs, so the
    // caller can add the results up.
    int Golden(const char *name)
    {
        const StorageBoxApp *box = Box();
        std::printf("%s: box %d area %d slot %d message %d offset %d\n", name,
            box != nullptr ? static_cast<int>(StorageBox_GetShownBox(box)) : -1,
            box != nullptr ? static_cast<int>(StorageBox_GetCursorArea(box)) : -1,
            box != nullptr ? static_cast<int>(StorageBox_GetCursorSlot(box)) : -1,
            box != nullptr ? static_cast<int>(StorageBox_GetMessageId(box)) : -1,
            box != nullptr ? box->display->tray.xOffset : -1);
        return Compare(__FILE__, name) != 0 ? 1 : 0;
    }
};

TEST(StorageBoxWalkGoldenTest, APersonsScriptOpensTheBoxAndNoBringsTheMapBack)
{
    test::TempDir dir;
    // The exit code is 90 when the scene did not open, 91 when the box never took keys, and
    // otherwise the number of pictures that differ.
    test::ChildResult child = test::ForkRun([] {
        BoxScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.Settle(300)) {
            std::printf("the box never took keys\n");
            return 91;
        }
        int failures = scene.Golden("storage_walk_box0.png");
        scene.Frame({ SIM_BUTTON_L });
        // A fixed count and not Settle, which would wait until the scroll is over. Box 17 is
        // already the shown box at this point.
        for (int i = 0; i < 15; ++i) {
            scene.Frame();
        }
        failures += scene.Golden("storage_walk_scroll_frame15.png");
        scene.Settle();
        failures += scene.Golden("storage_walk_box17.png");
        scene.Tap(SIM_BUTTON_UP);
        scene.Settle();
        failures += scene.Golden("storage_walk_hand_header.png");
        scene.Tap(SIM_BUTTON_UP);
        scene.Settle();
        scene.Tap(SIM_BUTTON_RIGHT);
        scene.Settle();
        failures += scene.Golden("storage_walk_hand_close.png");
        scene.Tap(SIM_BUTTON_B);
        // The question runs as a sub-state, and Settle wants none, so it can use up its limit
        // here. Its result is not looked at; the golden's line checks for message 12.
        scene.Settle();
        failures += scene.Golden("storage_walk_continue_question.png");
        scene.Tap(SIM_BUTTON_DOWN);
        scene.Settle();
        scene.Tap(SIM_BUTTON_A);
        int frames = 0;
        // Both conditions are needed, since the box may be gone before the map is active. The 400
        // frames bound the wait, and the line printed below then tells what was missing.
        while ((scene.Box() != nullptr || !FieldSystem_IsMapActive(scene.field)) && frames < 400) {
            scene.Frame();
            frames++;
        }
        scene.RunUntilOpen(200);
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        // The walk began on box 0 and left on box 17, so 17 here shows that the box last shown
        // became the save's current box.
        std::printf("map back %d box gone %d after %u current box %u\n",
            FieldSystem_IsMapActive(scene.field) ? 1 : 0, scene.Box() == nullptr ? 1 : 0,
            static_cast<u32>(*VarsFlags_GetVarAddress(vars, kAfterBox)),
            BoxStorage_GetCurrentBox(static_cast<BoxStorage *>(SaveData_GetBoxStorage(scene.save))));
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Each entry is searched for as a substring, so a line may stop at the last field that
    // matters: the one for frame 15 leaves out the offset.
    const char *expected[] = {
        "storage_walk_box0.png: box 0 area 0 slot 0",
        "storage_walk_scroll_frame15.png: box 17",
        "storage_walk_box17.png: box 17 area 0 slot 0 message 0 offset 328",
        "storage_walk_hand_header.png: box 17 area 2",
        "storage_walk_hand_close.png: box 17 area 4",
        "storage_walk_continue_question.png: box 17 area 4 slot 0 message 12",
        "map back 1 box gone 1 after 1 current box 17",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
