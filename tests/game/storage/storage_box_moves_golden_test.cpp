// The moves in the real window, from a person's storage PC script on the
// walking field (command 171, mode 2) over a save with a party of four and
// creatures in boxes 0 and 1: box 0 slot 0 picked up, R, the hand over box
// 1 slot 5 (golden, holding it), put down; the party button slides the
// tray in (golden: the panel on party slot 0 with its name, level, types
// and marks); a box creature withdrawn; party slot 3 stored through the
// strip (golden of the strip opened on box 0: boxes 15-17 and 0-3 with
// their counts) into box 3; the only creature knowing move 57 released and
// kept (messages 32 and 33); leaving writes the journal's entry.
#include "game/data/creature/creature.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/save/save_data.h"
#include "storage_box_fixture.h"
#include "storage_box_walk_fixture.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/storage_box_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Appends the person's script to the home scripts. The map closes before the box opens and is
// opened again after it; the lock taken first is released last. The byte after the box command is
// its operand, mode 2.
std::vector<u8> StoragePcScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(2).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// Reads the species from the save's block and not from the box's display, so it shows what was
// really written. An empty slot reads 0.
u32 Kind(BoxStorage *boxes, u32 box, u32 slot)
{
    return BoxStorage_GetSlotValue(boxes, static_cast<s32>(box), slot, CREATURE_VALUE_SPECIES, nullptr);
}

struct MovesScene : test::SceneWindow {
    // The data is written and prepare is set before OpenWindowOn, which comes last because it
    // starts the scene from them.
    bool Open()
    {
        test::WriteSceneData(StoragePcScript(), test::SceneTexts(), {}, test::StorageBoxBanks());
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxIcons();
        test::WriteStorageBoxKindData();
        // These are the kinds that prepare puts in the boxes and the party. A kind added there
        // needs its number here too.
        test::WriteStorageBoxInfoGraphics({ 1, 2, 6, 8, 15, 20, 25, 30, 40 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, StoragePcScript());
        prepare = [](SaveData *save) {
            auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
            BoxStorage_InitEmpty(boxes);
            test::NameStorageBox(boxes->names[0], "MEADOW");
            test::NameStorageBox(boxes->names[1], "RIVER");
            BoxStorage_SetWallpaper(boxes, 1, 3);
            boxes->creatures[0][0] = test::SketchedBoxCreature({ .kind = 6 });
            // The one sketch with move 57; the refused release at the end depends on no other
            // creature knowing it.
            boxes->creatures[0][1] = test::SketchedBoxCreature({ .kind = 8, .move = 57 });
            boxes->creatures[0][7] = test::SketchedBoxCreature({ .kind = 15 });
            boxes->creatures[1][2] = test::SketchedBoxCreature({ .kind = 30 });
            boxes->creatures[1][3] = test::SketchedBoxCreature({ .kind = 40 });
            Party *party = SaveData_GetParty(save);
            Party_InitWithCapacity(party, PARTY_CAPACITY);
            // The order matters: kind 25 ends up in party slot 3, the one stored later through the
            // strip.
            for (u16 kind : { 1, 2, 20, 25 }) {
                CreatureRecord member = test::SketchedCreature({ .kind = kind });
                // Bits 0, 2 and 5 are set, so the tray golden shows marks both on and off.
                const u32 marks = 0b100101;
                Creature_SetValue(&member, CREATURE_VALUE_MARKINGS, &marks);
                Party_AddCreature(party, &member);
            }
        };
        return OpenWindowOn(tree);
    }

    // Finds the app again on each call, as it exists only while the box runs. The child's main
    // function is compared before the cast, because another process could be the field's child;
    // otherwise the result is null.
    StorageBoxApp *Box() const
    {
        FieldProcessBlock *block = field->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    // Runs frames until no sub handler is active, the area step is 0 and the display's tasks are
    // done. The test comes before the frame, so a box already at rest costs none.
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

    // Unlike Settle, this allows an active sub handler, since a message waiting for an answer
    // keeps one. One more frame runs before it returns, ahead of the caller's next key.
    bool WaitMessage(u32 message, int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->messageId == message && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                Frame();
                return true;
            }
            Frame();
        }
        return false;
    }

    // The second frame has no key down, so two taps in a row are two presses and not one long
    // hold.
    void Tap(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    void Step(SimButton button)
    {
        Tap(button);
        Settle();
    }

    // Opens the creature menu with A, looks the command up in the live menu and presses Down once
    // per item before it: the third item has index 2 and takes two. It returns right after the
    // confirming A, so the caller must wait with Settle or WaitMessage.
    bool Choose(u32 command)
    {
        Tap(SIM_BUTTON_A);
        for (int i = 0; i < 10 && (Box()->subHandler != StorageBox_SubCreatureMenu || Box()->subStep != 2); i++) {
            Frame();
        }
        const BoxMenu &menu = Box()->menu;
        u32 index = 0;
        while (index < menu.count && menu.items[index] != command) {
            index++;
        }
        if (index == menu.count) {
            std::printf("no command %u\n", command);
            return false;
        }
        for (u32 i = 0; i < index; i++) {
            Tap(SIM_BUTTON_DOWN);
        }
        Tap(SIM_BUTTON_A);
        return true;
    }

    // Prints the box's state beside the picture check, so a wrong position can be told from a
    // wrong drawing. Returns 1 for a mismatch, which the caller adds to its failures.
    int Golden(const char *name)
    {
        const StorageBoxApp *box = Box();
        std::printf("%s: box %d area %d slot %d party %d hand %d\n", name, static_cast<int>(StorageBox_GetShownBox(box)),
            static_cast<int>(StorageBox_GetCursorArea(box)), static_cast<int>(StorageBox_GetCursorSlot(box)),
            static_cast<int>(StorageBox_GetPartySlot(box)), static_cast<int>(StorageBox_GetHandState(box)));
        return Compare(__FILE__, name) != 0 ? 1 : 0;
    }
};

// The scene runs in a forked child that reports through its exit code and its output. Code 90
// means the window did not open, 91 that the box never took keys; otherwise it is the number of
// goldens that differed.
TEST(StorageBoxMovesGoldenTest, TheDemonstrationMovesWithdrawsStoresAndKeepsTheLastKnowerOfMove57)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        MovesScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(scene.save), 1);
        // The field is given the page that is read at the end, so the entry written on leaving can
        // be compared with the value kept here.
        scene.field->journalPage = page;
        const u32 before = page->actions[0];
        scene.TalkToPersonOne();
        if (!scene.Settle(300)) {
            std::printf("the box never took keys\n");
            return 91;
        }
        auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(scene.save));
        Party *party = SaveData_GetParty(scene.save);
        int failures = 0;
        scene.Choose(BOX_CMD_MOVE);
        scene.Settle();
        // R shows box 1 with the creature still in the hand; five Rights then go from slot 0 to
        // slot 5.
        scene.Step(SIM_BUTTON_R);
        for (int i = 0; i < 5; i++) {
            scene.Step(SIM_BUTTON_RIGHT);
        }
        failures += scene.Golden("storage_moves_holding_box1_slot5.png");
        scene.Choose(BOX_CMD_PLACE);
        scene.Settle();
        std::printf("placed box1 slot5 kind %u box0 slot0 kind %u\n", Kind(boxes, 1, 5), Kind(boxes, 0, 0));

        // Left goes to slot 4, then the Downs go 10, 16, 22, 28 and off the grid to the party
        // button. The expected line therefore has area 1 while the slot still reads 28.
        scene.Step(SIM_BUTTON_LEFT);
        for (int i = 0; i < 5; i++) {
            scene.Step(SIM_BUTTON_DOWN);
        }
        scene.Step(SIM_BUTTON_A);
        // The ticker's types line: 81 frames on the item, 4 of scroll.
        for (int i = 0; i < 90; i++) {
            scene.Frame();
        }
        std::printf("ticker line %u type icon %d\n", scene.Box()->display->info.tickerLine,
            BoxSprites_GetTypeIcon(scene.Box()->display, 0) != nullptr ? 1 : 0);
        failures += scene.Golden("storage_moves_party_tray.png");
        scene.Step(SIM_BUTTON_B);

        // Box 1 slot 3 (kind 40) into the party.
        for (int i = 0; i < 3; i++) {
            // Closing the tray left the cursor on slot 0, not on 28, so three Rights reach slot 3.
            scene.Step(SIM_BUTTON_RIGHT);
        }
        scene.Choose(BOX_CMD_WITHDRAW);
        scene.Settle();
        std::printf("withdrawn party %u last kind %u\n", Party_GetCount(party),
            Creature_GetValue(Party_GetCreature(party, Party_GetCount(party) - 1), CREATURE_VALUE_SPECIES, nullptr));

        // Party slot 3 into box 3 through the strip.
        for (int i = 0; i < 5; i++) {
            scene.Step(SIM_BUTTON_DOWN);
        }
        scene.Step(SIM_BUTTON_A);
        // The tray has two places to a row: Down goes from 0 to 2 and Right to 3.
        scene.Step(SIM_BUTTON_DOWN);
        scene.Step(SIM_BUTTON_RIGHT);
        // Read before the store, because the party closes its gap: 1, 2, 20, 25, 40 becomes 1, 2,
        // 20, 40, and slot 3 would then read 40.
        const u32 stored = Creature_GetValue(Party_GetCreature(party, 3), CREATURE_VALUE_SPECIES, nullptr);
        scene.Choose(BOX_CMD_STORE);
        // Settle would not do here, as the strip is still waiting for a box to be chosen.
        scene.WaitMessage(STORAGE_MSG_WHICH_BOX);
        failures += scene.Golden("storage_moves_box_list.png");
        for (int i = 0; i < 3; i++) {
            scene.Tap(SIM_BUTTON_RIGHT);
            scene.Frame();
        }
        scene.Tap(SIM_BUTTON_A);
        scene.Settle();
        std::printf("stored kind %u into box 3: %u party %u\n", stored, Kind(boxes, 3, 0), Party_GetCount(party));
        scene.Step(SIM_BUTTON_B);

        // Box 0 slot 1 knows move 57 alone: it stays.
        scene.Step(SIM_BUTTON_L);
        scene.Step(SIM_BUTTON_RIGHT);
        scene.Choose(BOX_CMD_RELEASE);
        scene.WaitMessage(STORAGE_MSG_RELEASE_QUESTION);
        // The question starts on No, so Up is needed to reach Yes; the refusal comes only after
        // the release is confirmed.
        scene.Tap(SIM_BUTTON_UP);
        scene.Tap(SIM_BUTTON_A);
        const bool first = scene.WaitMessage(STORAGE_MSG_RELEASE_REFUSED);
        scene.Tap(SIM_BUTTON_A);
        const bool second = scene.WaitMessage(STORAGE_MSG_RELEASE_REFUSED_2);
        scene.Tap(SIM_BUTTON_A);
        scene.Settle();
        std::printf("release refused %d %d kept kind %u\n", first ? 1 : 0, second ? 1 : 0, Kind(boxes, 0, 1));

        scene.Tap(SIM_BUTTON_B);
        scene.WaitMessage(STORAGE_MSG_CONTINUE);
        // Down picks No to continuing, which leaves the box.
        scene.Tap(SIM_BUTTON_DOWN);
        scene.Tap(SIM_BUTTON_A);
        int frames = 0;
        // Waits for both, because the box's process can be gone before the map is active again.
        while ((scene.Box() != nullptr || !FieldSystem_IsMapActive(scene.field)) && frames < 400) {
            scene.Frame();
            frames++;
        }
        std::printf("map back %d journal %d type %u\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
            page->actions[0] != before ? 1 : 0, page->actions[0] & 0x3F);
        std::printf("failures %d\n", failures);
        // Flushed before the scene closes, so the lines are not lost in the buffer if closing it
        // fails.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Each line is searched for anywhere in the output, so their order is not checked. The box
    // list's line stops after the area, leaving the slot, party and hand values open.
    const char *expected[] = {
        "storage_moves_holding_box1_slot5.png: box 1 area 0 slot 5 party 0 hand 2",
        "placed box1 slot5 kind 6 box0 slot0 kind 0",
        "storage_moves_party_tray.png: box 1 area 1 slot 28 party 0 hand 1",
        "ticker line 1 type icon 1",
        "withdrawn party 5 last kind 40",
        "storage_moves_box_list.png: box 1 area 1",
        "stored kind 25 into box 3: 25 party 4",
        "release refused 1 1 kept kind 8",
        "map back 1 journal 1 type 3",
    };
    for (const char *line : expected) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << "\n" << child.output;
    }
}

} // namespace
