// The dial in the real window, opened through command 171's box on the
// walking home field: the marking wheel after a filter button was tapped
// (goldens with both compositors), and the box wheel after a drag, shown
// again once the jump 21 frames after lifting has paged the box.
#include "game/data/storage/box_storage.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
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

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The same frame of map close, box and map open as a storage PC, here in the move mode so that the
// dials can be used. Both the scene data and member 0 of the field tree get this script.
std::vector<u8> StoragePcScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(STORAGE_MODE_MOVE);
    b.Op(test::ScriptOp::OpenMap).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

struct DialScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(StoragePcScript(), test::SceneTexts(), {}, test::StorageBoxBanks());
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteStorageBoxKindData();
        test::WriteStorageBoxInfoGraphics({ 5, 6, 7 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StoragePcScript());
        // Boxes are named on both sides of box 0, because the wheel wraps: 17, 16 and 15 come
        // before it and 1, 2 and 3 after it.
        prepare = [](SaveData *save) {
            auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
            BoxStorage_InitEmpty(boxes);
            const char *names[] = { "FIRST", "SECOND", "THIRD", "FOURTH" };
            for (u32 box = 0; box < 4; box++) {
                test::NameStorageBox(boxes->names[box], names[box]);
            }
            test::NameStorageBox(boxes->names[17], "LAST");
            test::NameStorageBox(boxes->names[16], "BEFORE");
            test::NameStorageBox(boxes->names[15], "EARLIER");
            // Slots 0, 3, 6 and 9 go to box 17 and the other eight of the first twelve to box 1,
            // so both neighbours of box 0 hold creatures.
            for (u32 slot = 0; slot < 12; slot++) {
                boxes->creatures[slot % 3 == 0 ? 17 : 1][slot] = test::SketchedBoxCreature({ .kind = 5 });
            }
            boxes->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6 });
        };
        return OpenWindowOn(tree);
    }

    // Null until the field's child is the storage box, and null again after it ends; the
    // comparison of the main step guards the cast.
    StorageBoxApp *Box() const
    {
        FieldProcessBlock *block = field->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    // One busy frame starts the count of three over, which bridges a single idle frame between two
    // display tasks. False means the limit ran out first.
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

    // One frame down and one frame up. What the tap starts may still be running on return, so
    // callers follow it with Quiet.
    void Tap(u16 x, u16 y)
    {
        Touch(x, y, true);
        Touch(0, 0, false);
    }

    // Moves the pen along a circle of radius 72 around (cx, cy), angles in degrees
    // counterclockwise from the right; the sine is subtracted because y grows downwards. Drag(0,
    // 192, 40, 28) begins at (55, 146) and ends at (64, 158) after seven touches. The arc must
    // stay at coordinates of 0 or more, since they are cast to u16. The pen is still down on
    // return, so the caller has to lift it.
    void Drag(s32 cx, s32 cy, double from, double to)
    {
        const double step = to > from ? 2.0 : -2.0;
        for (double a = from;; a += step) {
            // The last point is placed at the end angle itself, so a span that is not a multiple
            // of 2 degrees does not overshoot.
            const bool last = (step > 0 && a >= to) || (step < 0 && a <= to);
            const double r = (last ? to : a) * 3.14159265358979 / 180.0;
            Touch(static_cast<u16>(std::lround(cx + 72.0 * std::cos(r))),
                static_cast<u16>(std::lround(cy - 72.0 * std::sin(r))), true);
            if (last) {
                break;
            }
        }
        // These frames leave the touch registers alone: the pen rests on the last point and the
        // wheel has time to stop moving before a picture is taken.
        for (int i = 0; i < 60; i++) {
            Frame();
        }
    }

    // Prints two lines under the picture's name, first the scroll offsets of layers 5 and 6, then
    // the dial's state next to the position the display has drawn. The expected lines match them
    // separately.
    int Golden(const char *name)
    {
        const StorageBoxApp *box = Box();
        std::printf("%s: body %d face %d\n", name, Bg_GetXOffset(box->display->bgConfig, 5),
            Bg_GetXOffset(box->display->bgConfig, 6));
        std::printf("%s: dial %u position %u rotation %u filter %u shown %u wheel %d\n", name,
            StorageBox_GetDialKind(box), StorageBox_GetDialPosition(box), StorageBox_GetMarkingDialRotation(box),
            StorageBox_GetMarkingFilter(box), StorageBox_GetShownBox(box), box->display->dial.position);
        return Compare(__FILE__, name) != 0 ? 1 : 0;
    }
};

TEST(StorageBoxDialGoldenTest, TheMarkingWheelAndTheBoxWheelTurnOnTheTouchScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::StartPxiChannelInChild();
        DialScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.Quiet()) {
            std::printf("the box never settled\n");
            return 91;
        }
        scene.Tap(250, 184);
        scene.Quiet();
        // Twelve degrees counterclockwise around the lower right corner leave the marking wheel at
        // rotation 1, which decides which filter button the next tap meets.
        scene.Drag(255, 192, 100, 112);
        scene.Touch(0, 0, false);
        scene.Quiet();
        // The button at (216, 84) is position 3 + 1 under rotation 1.
        scene.Tap(216, 84);
        scene.Quiet();
        int failures = scene.Golden("storage_dial_marking_wheel.png");
        // The left corner button brings the box wheel in place of the marking wheel; rotation 1
        // and filter 8 are kept.
        scene.Tap(10, 184);
        scene.Quiet();
        failures += scene.Golden("storage_dial_box_wheel.png");
        scene.Drag(0, 192, 40, 28);
        // Taken before the pen is lifted: the dial is already at position 1 while box 0 is still
        // the one shown.
        failures += scene.Golden("storage_dial_box_wheel_turned.png");
        scene.Touch(0, 0, false);
        // The jump is counted from the lift, so these frames must pass before Quiet. Quiet alone
        // could return after three idle frames, before the paging has begun.
        for (int i = 0; i < 21; i++) {
            scene.Frame();
        }
        scene.Quiet();
        // Both numbers must be 1: the jump changes the box on screen and the current box in the
        // save.
        std::printf("after the jump: shown %u current %u\n", StorageBox_GetShownBox(scene.Box()),
            BoxStorage_GetCurrentBox(static_cast<BoxStorage *>(SaveData_GetBoxStorage(scene.save))));
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Looked up one by one anywhere in the output, so their order here does not matter. Filter 8
    // is the single bit 1 << 3, set by the tapped button.
    const char *expected[] = {
        "storage_dial_marking_wheel.png: body 88 face 128",
        "storage_dial_box_wheel.png: body -96 face -128",
        "storage_dial_marking_wheel.png: dial 2 position 1 rotation 1 filter 8 shown 0 wheel 1",
        "storage_dial_box_wheel.png: dial 1 position 0 rotation 1 filter 8 shown 0 wheel 0",
        "storage_dial_box_wheel_turned.png: dial 1 position 1 rotation 1 filter 8 shown 0 wheel 9",
        "after the jump: shown 1 current 1",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
