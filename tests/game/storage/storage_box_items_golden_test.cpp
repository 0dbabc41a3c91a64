// The item mode in the real window: a person's script runs command 171 in
// mode 3 over a save whose box 0 holds creatures with and without items.
// Goldens with both compositors: the item standing on the creature under
// the hand, the hand holding it after a take, and the item bar with the
// description of an item given from the bag (which ran inside the box and
// gave the item up); the positions of the icons are printed.
#include "game/data/items/bag.h"
#include "game/data/storage/box_storage.h"
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "storage_box_walk_fixture.h"
#include "support/bag_archive.h"
#include "support/bag_keys.h"
#include "support/battle_bag_data.h"
#include "support/fork_run.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The expected lines at the end of the test spell these numbers out ("creature 50", "item 20"), so
// a change here needs one there.
constexpr u16 kHerb = 50;
constexpr u16 kOrb = 17;
constexpr u16 kBerry = 20;

// Person one's script. Both the scene data and member 0 of the field tree's scripts are built from
// it in Open.
std::vector<u8> StoragePcScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(STORAGE_MODE_ITEMS);
    b.Op(test::ScriptOp::OpenMap).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// Open must succeed and the script must have started the box before Command or Golden is called:
// both use Box() without a null check, while Settle and Quiet wait through a null one.
struct ItemScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StorageBoxBanks();
        // A bag bank with the same number as a box bank replaces it whole; the two are not merged
        // text by text.
        for (auto &[bank, data] : test::BagTextBanks({ { 0, "NONE" }, { kHerb, "HERB" }, { kOrb, "ORB" },
                 { kBerry, "BERRY" } })) {
            banks[bank] = data;
        }
        test::WriteSceneData(StoragePcScript(), test::SceneTexts(), {}, banks);
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteStorageBoxKindData();
        test::WriteStorageBoxInfoGraphics({ 5, 6, 7, 8 });
        test::WriteBagArchive();
        test::WriteItemIconArchive({ { 0, { test::Rgb15(20, 20, 20), test::Rgb15(8, 8, 8) } },
            { 1, { test::Rgb15(20, 20, 20), test::Rgb15(8, 8, 8) } },
            { kHerb, { test::Rgb15(4, 28, 6), test::Rgb15(0, 10, 2) } },
            { kOrb, { test::Rgb15(31, 4, 24), test::Rgb15(12, 0, 8) } },
            { kBerry, { test::Rgb15(31, 24, 0), test::Rgb15(12, 8, 0) } } });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StoragePcScript());
        // Set before the window opens. Slots 0 and 2 hold items and 1 and 3 hold none, so one row
        // serves both taking and giving; three berries let the count show one leaving the bag.
        prepare = [](SaveData *save) {
            auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
            BoxStorage_InitEmpty(boxes);
            test::NameStorageBox(boxes->names[0], "ITEMS");
            boxes->creatures[0][0] = test::SketchedBoxCreature({ .kind = 5, .item = kHerb });
            boxes->creatures[0][1] = test::SketchedBoxCreature({ .kind = 6 });
            boxes->creatures[0][2] = test::SketchedBoxCreature({ .kind = 7, .item = kOrb });
            boxes->creatures[0][3] = test::SketchedBoxCreature({ .kind = 8 });
            Bag_TryAddItem(SaveData_GetBag(save), kBerry, 3, HEAP_ID_APPLICATION);
        };
        return OpenWindowOn(tree);
    }

    // Null until the field's child process is the box. The bag runs as a child of the box, not of
    // the field, so this still finds the box while the bag is open.
    StorageBoxApp *Box() const
    {
        FieldProcessBlock *block = field->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    bool Settle(int limit = 300)
    {
        // The state is tested before a frame is run, so a box that is already idle costs no
        // frames. The display can be null while a child screen runs, hence its check before the
        // task query.
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->subHandler == nullptr && box->areaStep == 0 && box->display != nullptr
                && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Frames until no display task runs (a sub-state may wait for keys).
    bool Quiet(int limit = 300)
    {
        // Three quiet frames in a row are needed, and a busy one starts the count again: quiet,
        // quiet, busy goes 1, 2, 0. A gap of a frame or two between tasks does not end the wait.
        int quiet = 0;
        for (int i = 0; i < limit && quiet < 3; i++) {
            Frame();
            StorageBoxApp *box = Box();
            quiet = box != nullptr && box->display != nullptr && BoxDisplay_AreAllTasksDone(box->display) != 0
                ? quiet + 1
                : 0;
        }
        return quiet >= 3;
    }

    // The second frame lets the button go, so two taps of the same button count as two presses.
    void Tap(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    // The item menu's command, from its first entry.
    void Command(u32 command)
    {
        // Quiet rather than Settle follows, because an open menu can keep its sub-handler set
        // while it waits for a key.
        Tap(SIM_BUTTON_A);
        Quiet();
        const BoxMenu &menu = Box()->menu;
        // One DOWN for each entry before the command: at index 2 it takes two. The cursor must
        // start on entry 0 and the command must be in the menu, since A is pressed wherever the
        // search ends.
        for (u32 i = 0; i < menu.count && menu.items[i] != command; i++) {
            Tap(SIM_BUTTON_DOWN);
        }
        Tap(SIM_BUTTON_A);
    }

    // Prints the state before comparing, so the output explains a mismatch. Returns 0 or 1, which
    // lets the caller add the results up.
    int Golden(const char *name)
    {
        const StorageBoxApp *box = Box();
        u32 states[3] = {};
        for (u32 i = 0; i < 3; i++) {
            BoxItemIcons_GetSprite(box->display, i, &states[i]);
        }
        std::printf("%s: slot %u hand %u creature %u icons %u %u %u\n", name, StorageBox_GetCursorSlot(box),
            StorageBox_GetHeldItem(box), StorageBox_GetSelectedItem(box), states[0], states[1], states[2]);
        u32 state = 0;
        if (const Sprite *held = BoxItemIcons_GetSprite(box->display, 0, &state); held != nullptr) {
            // Positions have 12 fraction bits: 0x64000 >> 12 is pixel 100.
            std::printf("icon 0 at %d,%d drawn %u oam %u\n", Sprite_GetPosition(held)->x >> 12,
                Sprite_GetPosition(held)->y >> 12, Sprite_GetDrawFlag(held), Sprite_GetOamPriority(held));
        }
        return Compare(__FILE__, name) != 0 ? 1 : 0;
    }
};

TEST(StorageBoxItemsGoldenTest, TheItemModeTakesGivesAndDescribesItems)
{
    test::TempDir dir;
    // The scene runs in a forked child, so results reach the parent through the exit code and the
    // printed lines. Codes 90 and 91 mark a failed start and cannot be mistaken for the failure
    // count, which is 3 at most.
    test::ChildResult child = test::ForkRun([] {
        ItemScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.Settle()) {
            std::printf("the box never took keys\n");
            return 91;
        }
        int failures = scene.Golden("storage_items_on_creature.png");
        // The herb leaves slot 0 for the hand: the printed hand goes from 0 to 50.
        scene.Command(BOX_CMD_TAKE_ITEM);
        scene.Settle();
        // Over the empty slot 4 the item hangs below the hand.
        for (int i = 0; i < 4; i++) {
            scene.Tap(SIM_BUTTON_RIGHT);
            scene.Settle();
        }
        failures += scene.Golden("storage_items_hand_holds.png");
        // Into the creature without an item, then the bag for the next one.
        for (int i = 0; i < 3; i++) {
            // From slot 4 back to slot 1, whose creature has no item.
            scene.Tap(SIM_BUTTON_LEFT);
            scene.Settle();
        }
        scene.Command(BOX_CMD_GIVE_ITEM);
        scene.Settle();
        scene.Tap(SIM_BUTTON_RIGHT);
        scene.Settle();
        scene.Tap(SIM_BUTTON_RIGHT);
        scene.Settle();
        // The same command as on slot 1, but the hand gave its herb away there, so this time the
        // item comes from the bag.
        scene.Command(BOX_CMD_GIVE_ITEM);
        test::BagKeys keys;
        keys.item = kBerry;
        bool bagRan = false;
        // All three conditions are needed: the child is also null before the bag starts, and the
        // berry is chosen while the bag is still running. The display comes back last.
        for (int i = 0; i < 900 && !(keys.chosen && scene.Box()->child == nullptr && scene.Box()->display != nullptr);
             i++) {
            const Process *running = scene.Box()->child;
            // Latched, because the child pointer is null again when the loop ends.
            bagRan = bagRan || (running != nullptr && running->steps.main == BagScreen_ProcessTemplate.main);
            scene.Frame(keys.Next());
        }
        // Message 16 stays up until the A below, so this waits for the drawing and not for an idle
        // box.
        scene.Quiet();
        std::printf("bag ran %d message %u berries left %u slot 3 item %u\n", bagRan ? 1 : 0,
            StorageBox_GetMessageId(scene.Box()), Bag_GetItemQuantity(SaveData_GetBag(scene.save), kBerry, 3),
            BoxStorage_GetSlotValue(static_cast<BoxStorage *>(SaveData_GetBoxStorage(scene.save)), 0, 3,
                CREATURE_VALUE_HELD_ITEM, nullptr));
        scene.Tap(SIM_BUTTON_A);
        scene.Settle();
        scene.Command(BOX_CMD_ITEM_INFO);
        scene.Quiet();
        failures += scene.Golden("storage_items_description.png");
        scene.Tap(SIM_BUTTON_B);
        scene.Settle();
        std::printf("failures %d\n", failures);
        // Pushes the buffered lines out to the parent before the scene is torn down.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    // The exit code means something just when the child ended by itself, so this is checked first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const char *expected[] = {
        "storage_items_on_creature.png: slot 0 hand 0 creature 50 icons 1 0 0",
        "storage_items_hand_holds.png: slot 4 hand 50 creature 0 icons 3 0 0",
        "bag ran 1 message 16 berries left 2 slot 3 item 20",
        "storage_items_description.png: slot 3 hand 0 creature 20",
    };
    // Each line is looked for as a substring, so the icon positions and other extra output do not
    // matter, nor does the order.
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
