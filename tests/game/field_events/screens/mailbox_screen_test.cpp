// The mailbox screen's entry ring and list position, then the screen in the
// real window: person 1's script runs command 435 over home's map with a
// mailbox from a block-15 fixture, driven by keys.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/field/map/building_animation.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/mailbox_screen.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "support/battle_screen_data.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/gimmick_builder.h"
#include "support/mail_graphics_data.h"
#include "support/mail_keys.h"
#include "support/phrase_word_data.h"
#include "support/mailbox_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The script writes 1 here after the screen command, so reading 1 proves that the screen closed
// and the script went on.
constexpr u16 kAfter = 0x4000;

TEST(MailboxEntries, PresentMailsFormARingInSlotOrder)
{
    Mailbox mailbox {};
    Mailbox_Init(&mailbox);
    // Designs 12-255 are no mail.
    const u8 designs[] = { 255, 3, 12, 0, 200, 11, 13 };
    for (u32 slot = 0; slot < sizeof designs; ++slot) {
        mailbox.mails[slot] = test::MailFrom("A", designs[slot], slot == 3 ? 1 : 0);
    }
    MailboxEntries entries;
    MailboxEntries_Read(&entries, &mailbox);
    ASSERT_EQ(entries.count, 3u);
    EXPECT_EQ(entries.first, 1u);
    EXPECT_EQ(entries.last, 5u);
    EXPECT_EQ(entries.entries[1].next, 3u);
    EXPECT_EQ(entries.entries[3].next, 5u);
    EXPECT_EQ(entries.entries[5].next, 1u) << "the ring closes";
    EXPECT_EQ(entries.entries[1].previous, 5u);
    // The item is 137 plus the design: design 3 gives 140, design 0 gives 137 and design 11 gives
    // 148.
    EXPECT_EQ(entries.entries[1].item, 140u);
    EXPECT_EQ(entries.entries[3].item, 137u);
    EXPECT_EQ(entries.entries[5].item, 148u);
    EXPECT_EQ(entries.entries[3].authorGender, 1u);
    for (u32 slot : { 0u, 2u, 4u, 6u }) {
        EXPECT_EQ(entries.entries[slot].inUse, 0u) << slot;
    }

    // Slot 1 is the head of the ring, so its removal must move first to slot 3 and also rejoin the
    // ends: 5 leads on to 3, and 3 leads back to 5.
    MailboxEntries_Remove(&entries, 1);
    EXPECT_EQ(entries.count, 2u);
    EXPECT_EQ(entries.first, 3u);
    EXPECT_EQ(entries.entries[5].next, 3u);
    EXPECT_EQ(entries.entries[3].previous, 5u);
    EXPECT_EQ(entries.entries[1].inUse, 0u);
    MailboxEntries_Remove(&entries, 1); // no longer used: nothing changes
    MailboxEntries_Remove(&entries, 20);
    EXPECT_EQ(entries.count, 2u);
    // Taking out the tail and then the last remaining mail empties the ring. 255 then marks that
    // there is no first slot, since 0 is a real one.
    MailboxEntries_Remove(&entries, 5);
    MailboxEntries_Remove(&entries, 3);
    EXPECT_EQ(entries.count, 0u);
    EXPECT_EQ(entries.first, 255u);

    // A null mailbox is accepted and gives an empty list.
    MailboxEntries_Read(&entries, nullptr);
    EXPECT_EQ(entries.count, 0u);
}

TEST(MailboxScreen, ListPositionAfterARemoval)
{
    struct Case {
        u16 scroll, row;
        u32 items; // after the removal, the close entry included
        u16 wantScroll, wantRow;
    };
    // With items 3 there are two mails and the close entry, so row 2 would now be the close entry
    // and the cursor goes up to the last mail. In a scrolled list the row stays and the scroll
    // drops: with nine items scroll 2 becomes 1, while scroll 1 is left alone. With one item there
    // is nowhere to go from row 0.
    const Case cases[] = {
        { 0, 2, 3, 0, 1 }, // under the last row: up one
        { 0, 1, 3, 0, 1 },
        { 0, 0, 1, 0, 0 },
        { 2, 3, 9, 1, 3 }, // scrolled to the end: the list comes back one
        { 1, 3, 9, 1, 3 },
        { 3, 6, 10, 2, 6 },
    };
    for (const Case &c : cases) {
        // The function changes the position in place through its pointers, so it works on copies
        // and the case keeps its inputs for the failure message.
        u16 scroll = c.scroll;
        u16 row = c.row;
        MailboxScreen_AdjustPosition(&scroll, &row, c.items);
        EXPECT_EQ(scroll, c.wantScroll) << c.scroll << " " << c.row << " " << c.items;
        EXPECT_EQ(row, c.wantRow) << c.scroll << " " << c.row << " " << c.items;
    }
}

// Builds the script that the scene runs: the people are locked, the screen runs, and kAfter is set
// before they are released. Its order matters, because a screen that never gives control back
// leaves kAfter unset.
std::vector<u8> MailboxScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::RunCommActionScreen);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Holds the field scene and the helpers that fill the save, press keys and print state. The usual
// order is Open, then Fill and other changes to the save, then StartScreen, then keys, and
// PrintEnd last, as its flush pushes out the lines printed before it.
struct MailboxWindowScene : test::SceneWindow {
    // With the terminal: home's people on a map whose props include a
    // model-119 terminal with two animations.
    bool Open(bool terminal = false)
    {
        // The mail host's texts, words and paper, for the mails it shows.
        std::map<u32, std::vector<u8>> banks = test::MailboxBanks();
        // The phrase banks are merged into the mailbox banks before the write, since
        // WriteSceneData takes all the text banks in one map.
        test::AddPhraseBanks(banks);
        test::WriteSceneData(MailboxScene(), { "HELLO" }, {}, banks);
        test::WriteMailboxArrowArchive();
        test::WriteMailGraphics();
        // The party menu reads its creatures' kinds.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord({})));
        test::FieldDataTree tree = test::HomeFieldDataTree();
        if (terminal) {
            // The home tree is copied before it is replaced, so that zone 1's events can be put
            // back into the prop tree. Without them person 1, who starts the script, would not
            // come from home's events.
            const test::FieldDataTree home = tree;
            tree = test::PropEventsTree();
            tree.zoneEvents[1] = home.zoneEvents[1];
        }
        // The script is placed after the tree has been chosen, so it ends up in the tree that is
        // opened, with or without the terminal.
        test::PlaceMember(tree.scripts, 0, MailboxScene());
        return OpenWindowOn(tree);
    }

    // The party starts without this creature; tests that give or rewrite a mail for slot 0 must
    // call this before they open the party menu.
    void AddCreature()
    {
        const CreatureRecord creature = test::MakeCreature({ .species = 25 });
        Party_AddCreature(SaveData_GetParty(save), &creature);
    }

    // Returns 255 for a slot past the end of the party. A creature without mail reads as 0, the
    // same as a mail of design 0, so use it together with HeldItem: an empty hand shows as held 0
    // item 0.
    u32 HeldDesign(u32 slot)
    {
        Mail mail {};
        Party *party = SaveData_GetParty(save);
        if (slot >= Party_GetCount(party)) {
            return 255;
        }
        Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_MAIL, &mail);
        return mail.design;
    }

    u32 HeldItem(u32 slot)
    {
        Party *party = SaveData_GetParty(save);
        return slot < Party_GetCount(party) ? Creature_GetValue(Party_GetCreature(party, slot),
            CREATURE_VALUE_HELD_ITEM, nullptr) : 0;
    }

    Mailbox *TheMailbox() { return SaveData_GetMailbox(save); }
    u16 After() { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kAfter); }

    // Empties the mailbox, then puts mail n in slot n * 2 with design n % 12 and gender n % 2.
    // Fill(3) uses slots 0, 2 and 4 with designs 0, 1 and 2, whose items are 137, 138 and 139.
    void Fill(u32 count)
    {
        const char *names[] = { "ANNA", "BEN", "CORA", "DAN", "EVE", "FINN", "GUS", "HANNAHXYZ" };
        Mailbox_Init(TheMailbox());
        for (u32 n = 0; n < count; ++n) {
            const Mail mail = test::MailFrom(names[n % 8], static_cast<u8>(n % 12), n % 2);
            Mailbox_SetMail(TheMailbox(), 0, n * 2, &mail);
        }
        // Out of range designs between them stay out of the list.
        Mail bad = test::MailFrom("BAD", 12, 0);
        // Slots 1 and 3 are odd, so they never overwrite a mail from the loop. They are filled
        // even by Fill(0), which makes an empty list a test of the filter too.
        Mailbox_SetMail(TheMailbox(), 0, 1, &bad);
        bad.design = 200;
        Mailbox_SetMail(TheMailbox(), 0, 3, &bad);
    }

    // Walks the scene up to the open list: the field opens, person 1 is talked to and the script
    // gets 40 frames to show the screen. The tests set up mailbox, bag and party before this.
    void StartScreen()
    {
        RunUntilOpen(60);
        Wait(4);
        TalkToPersonOne();
        Wait(40);
    }

    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    // The wait lets the screen take in one key before the next is sent. Cursor moves use 4 frames,
    // menu choices the default 30, and steps through the party menu or the mail screen 90 or 120.
    void PressAndWait(SimButton button, int frames = 30)
    {
        Press(button);
        Wait(frames);
    }

    // Prints one line for the parent to match. Scroll and row start at 0, so they have a defined
    // value even when no list is open; the open flag tells that apart from a list at its top.
    // Arrow 0 is up and arrow 1 is down.
    void PrintPosition(const char *label)
    {
        u16 scroll = 0;
        u16 row = 0;
        const bool open = MailboxScreen_GetListPosition(&scroll, &row);
        std::printf("%s open %d scroll %u row %u up %d down %d\n", label, open ? 1 : 0, scroll, row,
            MailboxScreen_IsArrowShown(0) ? 1 : 0, MailboxScreen_IsArrowShown(1) ? 1 : 0);
    }

    // Shows that the script went on and that the screen's heap is gone. The flush is needed
    // because captured output may still sit in the child's buffer when the process ends.
    void PrintEnd()
    {
        Wait(10);
        std::printf("after %u heap %d\n", After(), Heap_Exists(MAILBOX_SCREEN_HEAP) ? 1 : 0);
        std::fflush(stdout);
    }
};

// Runs the body in a forked child and hands its failure count back as the exit code; 90 means that
// the scene did not open. A gtest check that fails in the child would not be recorded in the
// parent, so bodies print lines and count failures, and the parent does the checking.
template <typename Body>
test::ChildResult RunScene(Body body, bool terminal = false)
{
    return test::ForkRun([body, terminal] {
        // Declared before the scene so that it is destroyed after it, which keeps the overlays in
        // place for the scene's whole life.
        test::FieldOverlayScope overlays;
        MailboxWindowScene scene;
        if (!scene.Open(terminal)) {
            return 90;
        }
        const int failures = body(scene);
        scene.CloseWindowScene();
        return failures;
    }, 240);
}

// The newline pins the end of the line, so "bag 1" does not match "bag 10". The start is not
// pinned. On failure the child's whole output is shown.
void ExpectLine(const test::ChildResult &child, const std::string &line)
{
    EXPECT_NE(child.output.find(line + "\n"), std::string::npos) << line << "\n" << child.output;
}

TEST(MailboxScreenWindow, AnEmptyMailboxShowsOnlyTheCloseEntry)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(0);
        scene.StartScreen();
        std::printf("heap made %d\n", Heap_Exists(MAILBOX_SCREEN_HEAP) ? 1 : 0);
        scene.PrintPosition("empty");
        // The close entry is both the first and the last row, so down has nowhere to go and the
        // position must stay at 0 and 0.
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PrintPosition("down");
        scene.PressAndWait(SIM_BUTTON_A); // the close entry
        scene.PrintEnd();
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "heap made 1");
    ExpectLine(child, "empty open 1 scroll 0 row 0 up 0 down 0");
    ExpectLine(child, "down open 1 scroll 0 row 0 up 0 down 0");
    ExpectLine(child, "after 1 heap 0");
}

TEST(MailboxScreenWindow, EightMailsScrollWithBothArrows)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(8);
        scene.StartScreen();
        scene.PrintPosition("start");
        // Eight mails and the close entry make nine entries. Five steps reach entry 5, shown as
        // scroll 1 plus row 4: from row 4 on, the list scrolls under a cursor that stays still.
        for (int n = 0; n < 5; ++n) {
            scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        }
        scene.PrintPosition("one");
        scene.Wait(10);
        // Compare gives 0 for a match, so a different picture becomes 1 and reaches the parent as
        // the exit code.
        const int failures = scene.Compare(__FILE__, "mailbox_eight_mails.png") != 0;
        // The sixth step gives scroll 2 and row 4. The down arrow goes out although the cursor is
        // on entry 6 of 0 to 8, because the remaining entries are already in view.
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PrintPosition("two");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return failures;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "start open 1 scroll 0 row 0 up 0 down 1");
    ExpectLine(child, "one open 1 scroll 1 row 4 up 1 down 1");
    ExpectLine(child, "two open 1 scroll 2 row 4 up 1 down 0");
    ExpectLine(child, "after 1 heap 0");
}

TEST(MailboxScreenWindow, ErasingUnderTheLastRowMovesTheCursorUp)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        // The third mail is in slot 4 with design 2, so erasing it should put item 139 into the
        // bag.
        scene.Fill(3);
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A);     // the third mail
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A);     // erase
        scene.PressAndWait(SIM_BUTTON_A);     // yes
        scene.PressAndWait(SIM_BUTTON_B);     // no new mail: into the bag
        std::printf("prompt %d mails %u bag %u\n", MailboxScreen_GetLastPrompt(),
            Mailbox_CountUsed(scene.TheMailbox(), 0),
            Bag_GetItemQuantity(SaveData_GetBag(scene.save), 139, HEAP_ID_APPLICATION));
        scene.PressAndWait(SIM_BUTTON_A);
        // Two mails and the close entry remain. The cursor was on row 2, which is now the close
        // entry, so it must come back on row 1, as in the first case of ListPositionAfterARemoval.
        scene.PrintPosition("back");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "prompt 3 mails 2 bag 1");
    ExpectLine(child, "back open 1 scroll 0 row 1 up 0 down 0");
    ExpectLine(child, "after 1 heap 0");
}

TEST(MailboxScreenWindow, AFullBagStillErasesAndShowsPromptFour)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(2);
        Bag *bag = SaveData_GetBag(scene.save);
        // 999 of item 137 leave no room for one more, and 137 is the item of the first mail,
        // design 0. The printed room 0 confirms this before the screen starts.
        Bag_TryAddItem(bag, 137, 999, HEAP_ID_APPLICATION);
        std::printf("room %u\n", Bag_CanAddItem(bag, 137, 1, HEAP_ID_APPLICATION));
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_A);     // the first mail, design 0
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A);     // erase
        scene.PressAndWait(SIM_BUTTON_A);     // yes
        scene.PressAndWait(SIM_BUTTON_B);
        // The mail leaves the mailbox although its item finds no place: the count drops from 2 to
        // 1 while the bag stays at 999.
        std::printf("prompt %d mails %u bag %u\n", MailboxScreen_GetLastPrompt(),
            Mailbox_CountUsed(scene.TheMailbox(), 0), Bag_GetItemQuantity(bag, 137, HEAP_ID_APPLICATION));
        scene.PressAndWait(SIM_BUTTON_A);
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "room 0");
    ExpectLine(child, "prompt 4 mails 1 bag 999");
    ExpectLine(child, "after 1 heap 0");
}

TEST(MailboxScreenWindow, GivingToSlotSevenDeclines)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(2);
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_A);
        // The mail's menu lists read, erase and give, so two steps down reach give. The party is
        // empty here, and the menu still opens and can be cancelled.
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A, 90); // give: the party menu of mode 14
        scene.PressAndWait(SIM_BUTTON_B, 120); // its cancel button (slot 7)
        // Cancelling must not take the mail out of the mailbox: both mails are still there, and
        // the cursor returns to the row it left.
        std::printf("prompt %d mails %u\n", MailboxScreen_GetLastPrompt(), Mailbox_CountUsed(scene.TheMailbox(), 0));
        scene.PressAndWait(SIM_BUTTON_A);
        scene.PrintPosition("back");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "prompt 5 mails 2");
    ExpectLine(child, "back open 1 scroll 0 row 0 up 0 down 0");
    ExpectLine(child, "after 1 heap 0");
}

TEST(MailboxScreenWindow, ReadingLeavesTheMapAndComesBackToTheList)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(2);
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A);
        // Counted with the mail's menu open, as a limit for later. Back on the list fewer blocks
        // may be in use, so the check is "not more than": a higher count would mean that the trip
        // to the mail screen left something allocated.
        const u32 blocks = Heap_GetBlockCount(MAILBOX_SCREEN_HEAP);
        scene.Press(SIM_BUTTON_A); // read, then B closes the mail
        test::MailKeys keys;
        // Every frame takes its key from the key source, and the fixed 300 frames cover the mail
        // opening, closing and the return to the list.
        for (int frame = 0; frame < 300; ++frame) {
            scene.Frame(keys.Next());
        }
        std::printf("blocks back %d mails %u\n", Heap_GetBlockCount(MAILBOX_SCREEN_HEAP) <= blocks ? 1 : 0,
            Mailbox_CountUsed(scene.TheMailbox(), 0));
        // Row 1 shows that the list position outlives leaving the map; a list built afresh would
        // start on row 0.
        scene.PrintPosition("back");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return 0;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "blocks back 1 mails 2");
    ExpectLine(child, "back open 1 scroll 0 row 1 up 0 down 0");
    ExpectLine(child, "after 1 heap 0");
}

// Answering yes twice writes a new mail on the erased one for a creature:
// the party menu must choose (kind 6) a creature and the mail screen must
// write, else the mail's item goes to the bag as after a no.
TEST(MailboxScreenWindow, TheRewriteAnswerWritesANewMailForTheChosenCreature)
{
    // The party menu of mode 9: A gives the mail to the empty hand of slot
    // 0 (result 6, the editor); B cancels (slot 7).
    struct Case {
        // The key pressed in the party menu: A takes the creature in slot 0, B cancels.
        SimButton choice;
        // 1 prepares keys that edit and finish the mail, 0 keys that leave it. In the case with B
        // it is 1 and still no mail is written, so the cancelled menu alone decides.
        u8 written;
        const char *want;
    };
    // The bag starts with one item 138 and the erased design 1 mail adds another, making two. A
    // finished mail takes one, leaving bag 1 and item 138 in the creature's hand. A mail left
    // unfinished or a cancelled menu leaves both in the bag and the hand empty. Slot 2 reads 255
    // in all three, as its mail is gone either way.
    const Case cases[] = {
        // The new mail uses one of the two mail items the bag then holds.
        { SIM_BUTTON_A, 1, "prompt 2 mails 1 held 1 item 138 bag 1 slot2 255" },
        { SIM_BUTTON_A, 0, "prompt 3 mails 1 held 0 item 0 bag 2 slot2 255" },
        { SIM_BUTTON_B, 1, "prompt 3 mails 1 held 0 item 0 bag 2 slot2 255" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = RunScene([c](MailboxWindowScene &scene) {
            scene.Fill(2); // slot 0 design 0, slot 2 design 1
            scene.AddCreature();
            Bag *bag = SaveData_GetBag(scene.save);
            Bag_TryAddItem(bag, 138, 1, HEAP_ID_APPLICATION);
            scene.StartScreen();
            scene.PressAndWait(SIM_BUTTON_DOWN, 4);
            scene.PressAndWait(SIM_BUTTON_A);     // the second mail (slot 2)
            scene.PressAndWait(SIM_BUTTON_DOWN, 4);
            scene.PressAndWait(SIM_BUTTON_A);     // erase
            scene.PressAndWait(SIM_BUTTON_A);     // yes
            scene.PressAndWait(SIM_BUTTON_A, 90); // yes: write a new one
            scene.PressAndWait(c.choice, 120);
            // Line 0 edited (the next template with a word, confirmed) and
            // the mail finished, or the mail left with B and yes.
            test::MailKeys keys(c.written != 0 ? test::Concat({ test::MailEditLineKeys(0), test::MailFinishKeys() })
                                               : std::vector<SimButton> {},
                test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() }));
            // Ends after 60 frames in a row without a running mail screen. A short gap, as when
            // the phrase input takes over, sets no end, because idle goes back to 0 once the
            // screen runs again. The limit of 1500 stops a screen that never closes.
            for (int frame = 0, idle = 0; frame < 1500 && idle < 60; ++frame) {
                scene.Frame(keys.Next());
                idle = test::MailKeys::IsRunning() ? 0 : idle + 1;
            }
            scene.Wait(60);
            // A written mail is attached in mode 11: its message, then A.
            if (c.written != 0 && c.choice == SIM_BUTTON_A) {
                scene.PressAndWait(SIM_BUTTON_A, 120);
            }
            std::printf("prompt %d mails %u held %u item %u bag %u slot2 %u\n", MailboxScreen_GetLastPrompt(),
                Mailbox_CountUsed(scene.TheMailbox(), 0), scene.HeldDesign(0), scene.HeldItem(0),
                Bag_GetItemQuantity(bag, 138, HEAP_ID_APPLICATION), Mailbox_GetMail(scene.TheMailbox(), 0, 2)->design);
            // Prompt 3 still waits for a key here. The written case has had its A above, and
            // another one would act on the list instead.
            if (MailboxScreen_GetLastPrompt() == 3) {
                scene.PressAndWait(SIM_BUTTON_A);
            }
            // The cursor was on row 1, and one mail and the close entry remain. Row 1 is now the
            // close entry, so the cursor moves up to row 0.
            scene.PrintPosition("back");
            scene.PressAndWait(SIM_BUTTON_B);
            scene.PrintEnd();
            return 0;
        });
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        ExpectLine(child, c.want);
        ExpectLine(child, "back open 1 scroll 0 row 0 up 0 down 0");
        ExpectLine(child, "after 1 heap 0");
    }
}

// A new mail composed at the mailbox for the party's creature: the compose
// screen as it opens (golden), line 0 edited through the phrase input with
// a word of group 4, the screen again on line 0 with that line (golden),
// then finished, stored in its slot and moved onto the creature.
TEST(MailboxScreenWindow, AMailComposedAtTheMailboxShowsItsLines)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(2); // slot 0 design 0, slot 2 design 1
        scene.AddCreature();
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A); // the second mail (slot 2)
        scene.PressAndWait(SIM_BUTTON_DOWN, 4);
        scene.PressAndWait(SIM_BUTTON_A); // erase
        scene.PressAndWait(SIM_BUTTON_A); // yes
        scene.PressAndWait(SIM_BUTTON_A, 90); // yes: write a new one
        scene.PressAndWait(SIM_BUTTON_A, 120); // the party menu: slot 0
        test::MailKeys keys(test::Concat({ test::MailEditLineKeys(0), test::MailFinishKeys() }),
            test::Concat({ { SIM_BUTTON_RIGHT }, test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() }));
        int failures = 0;
        int opened = 0;
        const MailScreen *last = nullptr;
        bool waitedHere = false;
        for (int frame = 0, idle = 0; frame < 2000 && idle < 60; ++frame) {
            const MailScreen *screen = MailScreen_GetRunning();
            if (screen != nullptr && screen != last) {
                ++opened;
                waitedHere = false;
            }
            // Updated even when no screen runs. The null between two runs makes a reopened screen
            // count as new, even if it is allocated at the same address as the one before.
            last = screen;
            // Takes one picture per opening, once the screen is ready for keys. Wait runs frames
            // without input, so the screen stays as it is until the comparison is done.
            if (screen != nullptr && !waitedHere && MailScreen_IsWaitingForKeys(screen) != 0) {
                waitedHere = true;
                scene.Wait(30); // the blink back near its start
                // The first opening shows the empty compose screen; the second follows the phrase
                // input and must show the edited line.
                failures += scene.Compare(__FILE__, opened == 1 ? "mail_compose.png" : "mail_compose_line0.png") != 0;
            }
            scene.Frame(keys.Next());
            idle = test::MailKeys::IsRunning() ? 0 : idle + 1;
        }
        scene.Wait(60);
        scene.PressAndWait(SIM_BUTTON_A, 120); // the attach message
        // Stored in slot 2, then moved onto the creature with its item.
        Mail held {};
        Creature_GetValue(Party_GetCreature(SaveData_GetParty(scene.save), 0), CREATURE_VALUE_MAIL, &held);
        std::printf("opened %d held %u line0 %u/%u word %d slot2 %u\n", opened, scene.HeldDesign(0),
            held.sentences[0].kind, held.sentences[0].templateId, held.sentences[0].words[0] != 0xFFFF ? 1 : 0,
            Mailbox_GetMail(scene.TheMailbox(), 0, 2)->design);
        scene.PrintPosition("back");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return failures;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "opened 2 held 1 line0 3/1 word 1 slot2 255");
    ExpectLine(child, "after 1 heap 0");
}

// A stored mail read: its paper, its line, its author's name and its
// creature icons (golden).
TEST(MailboxScreenWindow, AReadMailShowsItsLineAndAuthor)
{
    test::TempDir dir;
    const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
        scene.Fill(2);
        // The pointer leads to the stored mail, so the changes below go straight into the mailbox.
        // They are made before StartScreen, so the screen meets the finished mail.
        Mail *mail = Mailbox_GetMail(scene.TheMailbox(), 0, 0);
        mail->sentences[0] = { 3, 1, { static_cast<u16>(PhraseWord_FromBankEntry(442, 5)), 0xFFFF } };
        // Kind 25's icon, the no-creature member (an empty place), kind 25.
        test::WriteCreatureIconArchive(25);
        // An icon value is the kind plus 7: 25 + 7 gives 32, and 7 itself is the empty place.
        mail->icons[0] = 32;
        mail->icons[1] = 7;
        mail->icons[2] = 32;
        scene.StartScreen();
        scene.PressAndWait(SIM_BUTTON_A);
        scene.Press(SIM_BUTTON_A); // read
        test::MailKeys keys;
        int failures = 0;
        bool compared = false;
        for (int frame = 0; frame < 400; ++frame) {
            const MailScreen *screen = MailScreen_GetRunning();
            // The picture is taken before this frame's key is sent, since the B that closes the
            // mail comes from the same key source. The flag keeps it to one comparison.
            if (!compared && screen != nullptr && MailScreen_IsWaitingForKeys(screen) != 0) {
                compared = true;
                failures += scene.Compare(__FILE__, "mail_read.png") != 0;
            }
            scene.Frame(keys.Next());
        }
        // If the mail never opened, nothing would be compared and failures would stay 0. This line
        // makes that case fail.
        std::printf("compared %d\n", compared ? 1 : 0);
        scene.PrintPosition("back");
        scene.PressAndWait(SIM_BUTTON_B);
        scene.PrintEnd();
        return failures;
    });
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectLine(child, "compared 1");
    ExpectLine(child, "after 1 heap 0");
}

// Reading wipes both screens out and in, leaves the mail as it was, and on
// the way back plays the terminal's animation from its start before the
// list returns.
TEST(MailboxScreenWindow, AReadMailStaysAsItWasAndTheTerminalAnimates)
{
    {
        test::TempDir dir;
        const test::ChildResult child = RunScene([](MailboxWindowScene &scene) {
            scene.Fill(2);
            scene.StartScreen();
            scene.PressAndWait(SIM_BUTTON_A);
            // A copy, not a pointer, because the stored mail is compared with it after reading.
            const Mail before = *Mailbox_GetMail(scene.TheMailbox(), 0, 0);
            scene.Press(SIM_BUTTON_A); // read
            // Read mode: B closes the mail.
            test::MailKeys keys;
            int wipes = 0;
            bool wiping = false;
            bool animated = false;
            auto *groups = static_cast<BuildingAnimationGroups *>(scene.field->buildingAnimationGroups);
            for (int frame = 0; frame < 300; ++frame) {
                scene.Frame(keys.Next());
                // Counts the starts of wipes and not their frames: a frame adds 1 if a wipe is
                // running and none was running the frame before. Running, running, done, running
                // gives 2. The test must come before wiping is updated.
                wipes += !wiping && !ScreenWipe_IsDone() ? 1 : 0;
                wiping = !ScreenWipe_IsDone();
                // Fetched again each frame, because reading leaves the map and the field may then
                // have no groups or other ones; a pointer kept from before could be stale. The
                // null check has to come first in the condition below.
                groups = static_cast<BuildingAnimationGroups *>(scene.field->buildingAnimationGroups);
                if (groups != nullptr && BuildingAnimationGroup_GetCurrent(groups, 90) != nullptr
                    && !BuildingAnimationGroup_IsDone(groups, 90)) {
                    // Stays set once group 90 has been seen with a current animation that is not
                    // done, as the animation is over by the time the result is printed.
                    animated = true;
                }
            }
            scene.Wait(40);
            groups = static_cast<BuildingAnimationGroups *>(scene.field->buildingAnimationGroups);
            const Mail *stored = Mailbox_GetMail(scene.TheMailbox(), 0, 0);
            // Model 0 would mean that the map came back without animation groups. Edited compares
            // the whole mail byte by byte, so a change to any field made while reading shows up as
            // 1.
            std::printf("wipes %d animated %d model %u edited %d\n", wipes,
                animated ? 1 : 0,
                groups != nullptr ? BuildingAnimationGroup_GetBuildingId(groups, 90) : 0,
                std::memcmp(stored, &before, sizeof before) == 0 ? 0 : 1);
            scene.PrintPosition("back");
            scene.PressAndWait(SIM_BUTTON_B);
            scene.PrintEnd();
            return 0;
        }, true);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << child.output;
        ExpectLine(child, "wipes 2 animated 1 model 119 edited 0");
        ExpectLine(child, "back open 1 scroll 0 row 0 up 0 down 0");
        ExpectLine(child, "after 1 heap 0");
    }
}

} // namespace
