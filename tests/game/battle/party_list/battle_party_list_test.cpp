// The battle party list in a live battle of a real window: the engine's
// request 18 (a switch, the forced replacement of mode 1) and command 43
// (a move to forget) reach the player's tasks through the channel, the
// list opens on the lower screen and is worked by touch and keys; its
// answer lands in the player's reply area. The item use of mode 2 is
// opened on the live battle as the bag opens it. The list's rules on
// entry tables are checked on their own too.
#include "party_list_battle_fixture.h"
#include "game/battle/display/display_request_commands.h"

#include <string>
#include <vector>

namespace {

using test::kPlayer;
using test::kEther;
using test::kElixir;
using test::kPotion;
using test::kRevive;

// Drives the party list from both ends: most tests open it in a running battle and work it like a
// player, the last ones call its rule functions on small hand-built tables. A live test starts a
// battle in a forked child, sends a request or opens the list itself, waits until it is open, then
// taps or presses keys and checks the screen after each step. The battle system and the open
// screen are the state these steps share, so their order matters. The child prints what it saw,
// and the parent matches that text after checking the exit code.
class BattlePartyListTest : public test::PartyListBattleFixture {};

TEST_F(BattlePartyListTest, ASwitchByTouchRefusesAFaintedCreatureAndSendsTheChosenOneIn)
{
    // The lambda runs in a child process, so nothing it changes reaches the parent. Only its
    // return value, as the exit code, and its printed text come back, which is why the final
    // answers are printed here and matched after the fork.
    test::ChildResult child = test::ForkRun([&] {
        // Each member is given as kind, HP and egg flag, with the rest left at defaults. Slot 1 is
        // therefore the one healthy reserve, slot 2 has fainted and slot 3 is an egg that still
        // has 20 HP, so its refusal cannot come from missing HP.
        Process *process = Start({ { 7 }, { 8 }, { 9, 0 }, { 10, 20, true } });
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        CHECK(system_->bottomScreen == nullptr); // the command menu is lent out
        // Panels: in battle variant 0 (palette 3), reserve variant 1 (4),
        // fainted in palette 2, the egg without its HP frame, empty slots
        // disabled (state 3: tile 5).
        CHECK(ButtonTile(1, 1) >> 12 == 3);
        // A tile entry keeps its palette in the top four bits and its tile number in the low ten.
        // An entry of 0x3005 would be palette 3, tile 5, hence the shift by 12 here and the 0x3FF
        // mask below.
        CHECK(ButtonTile(17, 2) >> 12 == 4);
        CHECK(ButtonTile(1, 7) >> 12 == 2);
        // Both HP frame checks look at the same spot, 6 tiles right and 2 down inside a panel. The
        // egg's panel starts at tile (16, 7) and the fainted creature's at (0, 6), as the right
        // column sits one tile lower. The fainted creature keeps its frame even with 0 HP.
        CHECK((ButtonTile(16 + 6, 7 + 2) & 0x3FF) != test::PARTY_LIST_TEST_HP_FRAME_TILE);
        CHECK((ButtonTile(6, 6 + 2) & 0x3FF) == test::PARTY_LIST_TEST_HP_FRAME_TILE);
        CHECK((ButtonTile(1, 13) & 0x3FF) == 5);

        // Taps are in pixels and the tile checks in tiles of 8 pixels. (64, 120) is tile (8, 15),
        // inside the panel of slot 4 that starts at row 12, while (64, 70) is tile (8, 8), inside
        // slot 2.
        Tap(process, 64, 120); // an empty slot: nothing
        CHECK(Screen()->page == PARTY_LIST_PAGE_PARTY);
        Tap(process, 64, 70); // the fainted creature
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU);
        Tap(process, 128, 70); // send it in
        CHECK(WaitMessage(process));
        CHECK(Screen()->messageId == 77);
        Key(process, SIM_BUTTON_A);
        // A refusal leads back to the creature's menu and not to the party page, so choosing
        // another creature takes one more tap on back.
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU && Screen()->state == PARTY_LIST_MENU);
        Tap(process, 230, 170); // back
        CHECK(Screen()->page == PARTY_LIST_PAGE_PARTY);
        Tap(process, 200, 80); // the egg: its summary and moves do nothing
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU);
        Tap(process, 50, 170);
        Tap(process, 150, 170);
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU);
        // The egg is turned down only when it is sent in, with its own message 79 where the
        // fainted creature got 77. B dismisses this message just as A dismissed the other.
        Tap(process, 128, 70);
        CHECK(WaitMessage(process));
        CHECK(Screen()->messageId == 79);
        Key(process, SIM_BUTTON_B);
        Tap(process, 230, 170);
        Tap(process, 200, 30); // the reserve creature
        Tap(process, 128, 70);
        const int reply = WaitReply(process);
        // The command menu was gone while the list was open, so "menu 1" shows that it has been
        // brought back by the time the answer is read.
        std::printf("reply %d menu %d\n", reply, system_->bottomScreen != nullptr);
        CHECK(PartyList_GetOpenScreen() == nullptr);
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The answer is the party index plus one: the reserve creature at index 1 gives 2. Leaving
    // without a choice is answered with 255.
    EXPECT_NE(child.output.find("reply 2 menu 1"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, TheForcedReplacementCannotBeCancelledAndKeysWorkTheList)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7, 0 }, { 8 }, { 9 } });
        // The 1 after the player is the mode, a forced replacement. The switch in the test before
        // passes 0 in the same place.
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 1, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        // The button's tile is its first tile plus its state: 2 + 3 = 5, the same tile a disabled
        // party slot shows.
        CHECK((ButtonTile(28, 20) & 0x3FF) == 2 + 3); // the cancel button disabled
        Tap(process, 230, 170);
        CHECK(Screen() != nullptr && Screen()->page == PARTY_LIST_PAGE_PARTY);
        // Keys: the first press only shows the cursor; B then does nothing
        // in mode 1; Down goes to slot 2.
        Key(process, SIM_BUTTON_B);
        CHECK(Screen()->page == PARTY_LIST_PAGE_PARTY && ButtonCursor_IsActive(Screen()->cursor) == 1);
        Key(process, SIM_BUTTON_B);
        CHECK(Screen() != nullptr && Screen()->page == PARTY_LIST_PAGE_PARTY);
        // The fainted creature's place: the one sent out came to the front.
        CHECK(Screen()->args->order[0] == 1 && Screen()->args->order[1] == 0);
        // Slots are numbered across the two columns, so one step down adds 2. With the order now
        // 1, 0, 2, list slot 2 still stands for party index 2, which makes the expected answer 3.
        Key(process, SIM_BUTTON_DOWN); // 0, 2, 4 down the left column
        CHECK(Screen()->cursor->current == 2);
        Key(process, SIM_BUTTON_A);
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU);
        Key(process, SIM_BUTTON_A); // send in (position 0)
        // A choice that is accepted starts the closing at once, and the list may already be gone
        // after this key press. The comparison relies on the closing states coming after
        // PARTY_LIST_FADE_OUT in the enum.
        CHECK(Screen() == nullptr || Screen()->state >= PARTY_LIST_FADE_OUT);
        const int reply = WaitReply(process);
        // The command menu that comes back must report key mode 1 after a list that was worked by
        // keys.
        std::printf("reply %d keys %u\n", reply, BattleMenu_GetKeyMode(system_->bottomScreen));
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("reply 3 keys 1"), std::string::npos) << child.output;
}

// The engine's own flow: the lead faints to the foe's first hit, the
// turn's end asks for its replacement (request 18, mode 1) and the list
// answers by keys; the chosen creature comes out.
TEST_F(BattlePartyListTest, AFaintInAFoughtBattleAsksTheListForItsReplacementAndSendsTheChoiceIn)
{
    test::ChildResult child = test::ForkRun([&] {
        // The flag and the two queued answers have to be in place before Start, because the battle
        // runs on from there without further input until the list asks for a replacement. The lead
        // has 1 HP so that the first hit is enough.
        fought_ = true;
        // The command menu's answers: fight, the first move.
        BattleDisplay_QueueReply(1);
        BattleDisplay_QueueReply(1);
        Process *process = Start({ { 7, 1 }, { 8 }, { 9 } });
        // The wait is bounded, so a battle that never asks for a replacement fails the check below
        // and does not hang the child.
        int frames = 0;
        while (Screen() == nullptr && frames++ < 3000) {
            Idle(process);
        }
        CHECK(Screen() != nullptr);
        CHECK(system_->ctx->battlers[0].hp == 0);
        CHECK(Screen()->args->mode == BATTLE_PARTY_LIST_FORCED);
        CHECK(WaitOpen(process));
        Key(process, SIM_BUTTON_B); // shows the cursor
        Key(process, SIM_BUTTON_B); // no cancel in mode 1
        CHECK(Screen() != nullptr && Screen()->page == PARTY_LIST_PAGE_PARTY);
        Key(process, SIM_BUTTON_DOWN);
        CHECK(Screen()->cursor->current == 2);
        Key(process, SIM_BUTTON_A);
        CHECK(Screen()->page == PARTY_LIST_PAGE_MENU);
        Key(process, SIM_BUTTON_A);
        // The list's closing and the switch itself take many frames. The loop ends as soon as
        // battler 0 stands for party slot 2, or gives up after 1500 frames and lets the printed
        // line show the wrong slot.
        for (frames = 0; frames < 1500 && system_->ctx->partySlot[0] != 2; frames++) {
            Idle(process);
        }
        // Sent out: the display's send-out for the player after the list.
        bool sentOut = false;
        const test::DisplayCommandLog *log = test::DisplayLog();
        // Entries for other battlers or commands leave the flag as it is, so the player's last
        // send-out decides. One that names another slot sets it to false, and a later one naming
        // slot 2 in the low byte of the field sets it to true.
        for (u32 i = 0; i < log->count; i++) {
            sentOut = log->entries[i].battler == kPlayer && log->entries[i].command == 3
                ? (test::ReadField(log->entries[i], 12, 4) & 0xFF) == 2 : sentOut;
        }
        std::printf("slot %u kind %u hp %u sent %d open %d\n", system_->ctx->partySlot[0],
            system_->ctx->battlers[0].species, system_->ctx->battlers[0].hp, sentOut,
            PartyList_GetOpenScreen() != nullptr);
        End(process, system_->bottomScreen);
        return 0;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("slot 2 kind 9 hp 20 sent 1 open 0"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, TheForgetListRefusesAnUnforgettableMoveAndAnswersTheChosenSlot)
{
    test::ChildResult child = test::ForkRun([&] {
        // Only one creature is needed, since this request names party slot 0 itself. Its four
        // moves fill slots 0 to 3, and the move to be learned, number 1 in the request, takes slot
        // 4.
        Process *process = Start({ { 7, 20, false, { 15, 33, 45, 10 } } });
        std::string out;
        system_->contestPagesUnlocked = 0;
        BattleChannel_SendChooseMoveToForget(system_, kPlayer, 0, 1);
        CHECK(WaitOpen(process));
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET);
        // The creature's type beside its name (one type: one icon), the
        // moves' types and the new move's.
        CHECK(Screen()->typeIcons[0] != nullptr && Screen()->typeIcons[1] == nullptr);
        // Icons 0 and 1 belong to the creature's types, 2 to 5 to its four known moves and 6 to
        // the new move, so this checks the first and last known move and the new one.
        CHECK(Screen()->typeIcons[2] != nullptr && Screen()->typeIcons[5] != nullptr && Screen()->typeIcons[6] != nullptr);
        Tap(process, 220, 20); // the contest toggle is locked
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET && (Screen()->contest & 0xF) == 0);
        Tap(process, 64, 70); // move 0, an unforgettable one
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET_DETAIL);
        // Confirming an unforgettable move sends no answer: the page stays, message 60 appears and
        // the category icon is hidden with it. The player can still go back and choose again,
        // which the next taps do.
        Tap(process, 100, 170);
        CHECK(Screen() != nullptr && Screen()->page == PARTY_LIST_PAGE_FORGET_DETAIL);
        CHECK(Screen()->messageId == 60);
        CHECK(Screen()->typeIcons[PARTY_LIST_CATEGORY_ICON] != nullptr
            && SpriteHandle_GetDrawFlag(Screen()->typeIcons[PARTY_LIST_CATEGORY_ICON]) == 0); // hidden
        Tap(process, 230, 170); // back
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET);
        Tap(process, 128, 170); // the new move: kept out
        // Confirming slot 4 means giving up the new move. The answer is then 255, the same as for
        // a cancelled list, and not 5.
        CHECK(Screen()->args->moveSlot == 4);
        Tap(process, 100, 170);
        out += "first " + std::to_string(WaitReply(process));
        for (int i = 0; i < 30; i++) {
            Idle(process);
        }
        BattleChannel_SendChooseMoveToForget(system_, kPlayer, 0, 1);
        CHECK(WaitOpen(process));
        // A known move is answered by its slot plus one, so move 1 gives the "second 2" expected
        // below.
        Tap(process, 192, 70); // move 1
        Tap(process, 100, 170);
        out += " second " + std::to_string(WaitReply(process));
        for (int i = 0; i < 30; i++) {
            Idle(process);
        }
        BattleChannel_SendChooseMoveToForget(system_, kPlayer, 0, 1);
        CHECK(WaitOpen(process));
        Key(process, SIM_BUTTON_B); // the cursor hidden: B only shows it
        Key(process, SIM_BUTTON_B);
        out += " cancelled " + std::to_string(WaitReply(process));
        std::printf("%s\n", out.c_str());
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("first 255 second 2 cancelled 255"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, ItemUseRevivesOneHpAFrameAndAFullPpItemHasNoEffect)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7, 20, false, { 33, 45 }, 255 }, { 8, 0 } });
        // The list is opened directly here and no request lends it the lower screen. The test has
        // to suspend the command menu itself and resume it before End is handed
        // system_->bottomScreen.
        BattleSystem_SuspendBottomScreen(system_);
        BattlePartyListArgs args {};
        args.party = BattleSystem_GetParty(system_, kPlayer);
        args.system = system_;
        args.heapId = BATTLE_HEAP;
        // 7 lies outside the six slots. The list has to correct it while opening, as the check
        // right after BattlePartyList_Open looks at it before another frame has run.
        args.slot = 7; // opens on slot 0
        args.outSlotA = 0;
        args.outSlotB = BATTLE_PARTY_LIST_NONE;
        args.excludedSlot = BATTLE_PARTY_LIST_NONE;
        // The arguments start zeroed, so every place in the order names party index 0. Slot 0 is
        // right as it is, and slot 1 must be set to show the second creature.
        args.order[1] = 1;
        args.item = kRevive;
        args.pocket = 0;
        args.mode = BATTLE_PARTY_LIST_USE_ITEM;
        BattlePartyList_Open(&args);
        CHECK(args.slot == 0);
        CHECK(WaitOpen(process));
        CHECK(Screen()->cursor->current == 0);
        CHECK(StatusShown(1) == 1 && StatusShown(0) == 0); // the fainted icon; none for the healthy one
        // The touch is set and one frame run by hand, so that the HP can be followed frame by
        // frame from the moment the restoring starts.
        test::SetTouch(200, 30, 1);
        Frame(process);
        std::string counted;
        for (int i = 0; i < 16 && Screen()->state != PARTY_LIST_RESTORE; i++) {
            Idle(process);
        }
        for (int i = 0; i < 14; i++) {
            Idle(process);
            counted += std::to_string(Screen()->entries[1].hp) + " ";
        }
        // The message number is read before any key is pressed, because the presses below dismiss
        // the message and close the list, and Screen() cannot be relied on after that.
        const u32 message = Screen()->messageId;
        CHECK(StatusShown(1) == 0); // revived: the icon goes, the level shows
        // The list writes its result into args and sets done last of all for this test, so the
        // local must stay alive and untouched until then. The limit of 60 presses keeps a list
        // that never closes from hanging the child.
        for (int i = 0; i < 60 && args.done == 0; i++) {
            Key(process, SIM_BUTTON_A);
        }
        std::printf("counted %s message %u\n", counted.c_str(), message);
        std::printf("revive slot %u hp %u last %u\n", args.slot,
            Creature_GetValue(BattleSystem_GetPartyCreature(system_, kPlayer, 1), CREATURE_VALUE_HP, nullptr),
            BagCursor_GetLastUsedItem(system_->bagCursor));

        // The revive has just been recorded as the last used item. Clearing it makes the later
        // "last 0" prove that the refused item was not recorded as used.
        BagCursor_SetLastUsedItem(system_->bagCursor, 0, 0);
        // Only the first three members are given, in the order they are declared, and the others
        // become zero again. Nothing such as done or slot carries over from the first use.
        args = BattlePartyListArgs { args.party, system_, BATTLE_HEAP };
        args.order[1] = 1;
        args.item = kEther;
        args.mode = BATTLE_PARTY_LIST_USE_ITEM;
        args.outSlotA = 0;
        args.outSlotB = BATTLE_PARTY_LIST_NONE;
        BattlePartyList_Open(&args);
        CHECK(WaitOpen(process));
        // An item for a single move cannot act on the creature alone, so the tap leads to a page
        // where the move is chosen.
        Tap(process, 64, 20); // slot 0: the PP page
        CHECK(Screen()->page == PARTY_LIST_PAGE_PP);
        Tap(process, 64, 70); // move 0, its PP full
        CHECK(WaitMessage(process));
        CHECK(Screen()->messageId == 81);
        for (int i = 0; i < 60 && args.done == 0; i++) {
            Key(process, SIM_BUTTON_A);
        }
        std::printf("ether slot %u done %u last %u\n", args.slot, args.done,
            BagCursor_GetLastUsedItem(system_->bagCursor));
        BattleSystem_ResumeBottomScreen(system_);
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Fourteen values are printed and the last thirteen are matched: ten steps from 1 to 10, then
    // three frames in which the HP stays at 10. The two spaces before "message" are the one after
    // the last number and the one in the format.
    EXPECT_NE(child.output.find("1 2 3 4 5 6 7 8 9 10 10 10 10  message 88"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("revive slot 1 hp 10 last 28"), std::string::npos) << child.output;
    // Slot 6, one past the last party slot, is how the list reports that no creature was chosen.
    // It still sets done, so the caller has to look at the slot to tell a use from a refusal.
    EXPECT_NE(child.output.find("ether slot 6 done 1 last 0"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, AnAllMovesItemCountsEveryPpUpTogetherAndAPotionInBattleIsUsedAtOnce)
{
    test::ChildResult child = test::ForkRun([&] {
        // Both moves start with 0 PP, so they can be compared with each other on every frame. The
        // 5 HP leave room for the potion in the second half.
        Process *process = Start({ { 7, 5, false, { 33, 45 }, 0 }, { 8 } });
        BattleSystem_SuspendBottomScreen(system_);
        BattlePartyListArgs args;
        OpenForItem(&args, kElixir);
        CHECK(WaitOpen(process));
        // No move has to be chosen for this item: the same tap opens the PP page and starts the
        // restoring.
        Tap(process, 64, 20);
        CHECK(Screen()->page == PARTY_LIST_PAGE_PP && Screen()->state == PARTY_LIST_RESTORE_ALL_PP);
        // Every frame both moves' PP one more, until they reach their maximum.
        bool together = true;
        // The counting may already have begun during the tap, so the starting value is read and
        // not assumed to be 0. From 2, for example, the six frames must give 3 to 8, and both
        // moves need a maximum high enough for that.
        u32 last = Screen()->entries[0].moves[0].pp;
        for (int i = 0; i < 6; i++) {
            Idle(process);
            const u32 a = Screen()->entries[0].moves[0].pp;
            const u32 b = Screen()->entries[0].moves[1].pp;
            together = together && a == b && a == last + 1;
            last = a;
        }
        const std::string counted = together ? "yes" : "no";
        for (int i = 0; i < 60 && args.done == 0; i++) {
            Key(process, SIM_BUTTON_A);
        }
        std::printf("together %s slot %u last %u\n", counted.c_str(), args.slot,
            BagCursor_GetLastUsedItem(system_->bagCursor));

        OpenForItem(&args, kPotion);
        CHECK(WaitOpen(process));
        Tap(process, 64, 20); // the creature in battle: no animation, no message
        // No key is pressed in this loop, unlike the ones after a message. The list must finish by
        // itself, so a message waiting for a key would leave done at 0 in the printed line.
        for (int i = 0; i < 60 && args.done == 0; i++) {
            Idle(process);
        }
        std::printf("potion slot %u restored %u last %u done %u\n", args.slot, args.restoredHp,
            BagCursor_GetLastUsedItem(system_->bagCursor), args.done);
        BattleSystem_ResumeBottomScreen(system_);
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("together yes slot 0 last 40"), std::string::npos) << child.output;
    // restoredHp reports what was really gained: 15 takes the creature from 5 HP to 20.
    EXPECT_NE(child.output.find("potion slot 0 restored 15 last 17 done 1"), std::string::npos) << child.output;
}

// The summary's own item mark beside the held item's text, for the
// creature shown only and only while it holds one.
TEST_F(BattlePartyListTest, TheSummaryShowsItsItemMarkOnlyForACreatureHoldingAnItem)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7, 20, false, { 33, 45 }, 35, "", kPotion }, { 8 } });
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        // The handle is fetched once and used on every page after it. The list shows and hides
        // this one sprite, so the draw flag tells whether the mark is visible.
        SpriteHandle *mark = Screen()->summaryItemMark;
        CHECK(mark != nullptr && SpriteHandle_GetDrawFlag(mark) == 0); // not on the party page
        Tap(process, 64, 20);
        Tap(process, 50, 170);
        CHECK(Screen()->page == PARTY_LIST_PAGE_SUMMARY && Screen()->args->slot == 0);
        const FixedVec3 at = *Sprite_GetPosition(mark->sprite);
        // Positions are fixed point with 12 fraction bits, and the lower screen's sprites lie 272
        // pixels further down. A sprite at y 404 is thus printed as 132.
        std::printf("holding %d at %d,%d\n", SpriteHandle_GetDrawFlag(mark), at.x >> 12, (at.y >> 12) - 272);
        Tap(process, 60, 170); // next: holds nothing
        CHECK(Screen()->page == PARTY_LIST_PAGE_SUMMARY && Screen()->args->slot == 1);
        std::printf("empty-handed %d\n", SpriteHandle_GetDrawFlag(mark));
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("holding 1 at 20,132\nempty-handed 0\n"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, OnTheSummaryOneCreatureHasNoOtherAndAShortArchiveLeavesTheListWorking)
{
    test::ChildResult child = test::ForkRun([&] {
        // The second argument gives the battle a short archive. The list must stay usable through
        // all the steps below, and the log must still name archive 72, which the last expectation
        // checks.
        Process *process = Start({ { 7 }, { 8, 20, true } }, true);
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        Tap(process, 64, 20);
        Tap(process, 50, 170); // the summary
        CHECK(Screen()->page == PARTY_LIST_PAGE_SUMMARY);
        // With an egg as the only other member, neither direction has a creature to go to. The
        // page and the slot both stay as they are.
        Tap(process, 20, 170); // previous: the egg does not count
        Tap(process, 60, 170); // next
        CHECK(Screen()->page == PARTY_LIST_PAGE_SUMMARY && Screen()->args->slot == 0);
        // Three steps lead out: from the summary to the creature's menu, from there to the party
        // page, and from the party page to the cancelled answer 255.
        Tap(process, 230, 170);
        Tap(process, 230, 170);
        Tap(process, 230, 170);
        std::printf("reply %d\n", WaitReply(process));
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("reply 255"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("archive 72 member"), std::string::npos) << "logged: " << child.output;
}

TEST_F(BattlePartyListTest, RequestsEndedWhileTheListIsOpenCloseIt)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7 }, { 8 } });
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        // As the battle's teardown ends what is still running.
        DisplayRequest_EndAll(system_);
        // This is checked before another frame runs, so ending the requests must close the list at
        // once and not through its usual fade.
        std::printf("closed %d\n", PartyList_GetOpenScreen() == nullptr);
        Idle(process, 5);
        // The request that opened the list was ended early, so the test itself brings the command
        // menu back before End uses it.
        BattleSystem_ResumeBottomScreen(system_);
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("closed 1"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, TwoTrainersShowTheirFirstThreeInterleavedAndThePartnersAreRefused)
{
    test::ChildResult child = test::ForkRun([&] {
        constexpr u32 kWithPartner = 203;
        Process *process = Start({ { 7 }, { 8 }, { 9 }, { 10 } }, false, 3000, kWithPartner, { { 11 } });
        BattleChannel_SendChoosePartyMemberOf(system_, system_->ctx, kPlayer, 0, BATTLE_PARTY_LIST_NONE, 0);
        CHECK(WaitOpen(process));
        std::string kinds;
        // Even list slots hold the player's first three creatures and odd ones the partner's.
        // Kinds 7, 8 and 9 land in slots 0, 2 and 4, the partner's 11 in slot 1, and the player's
        // fourth creature, 10, is not listed.
        for (const BattlePartyListEntry &e : Screen()->entries) {
            kinds += std::to_string(e.kind) + " ";
        }
        std::printf("kinds %s\n", kinds.c_str());
        CHECK(Screen()->args->slot == 0);
        CHECK(ButtonTile(17, 2) >> 12 == 1); // the partner's panel in palette 1
        CHECK(ButtonTile(1, 1) >> 12 == 3);
        Tap(process, 200, 30); // the partner's creature
        Tap(process, 128, 70);
        CHECK(WaitMessage(process));
        CHECK(Screen()->messageId == 80);
        Key(process, SIM_BUTTON_A);
        Tap(process, 230, 170);
        // List slot 4 is the player's party index 4 / 2 = 2, and the answer is that index plus
        // one, so 3 and not 5.
        Tap(process, 64, 120); // own third creature, list slot 4
        Tap(process, 128, 70);
        std::printf("reply %d\n", WaitReply(process));
        Idle(process, 30);
        // Listed for the battler of type 4, slot 0 is the partner's: the
        // cursor starts on slot 1.
        BattleSystem_SuspendBottomScreen(system_);
        BattlePartyListArgs args {};
        args.party = BattleSystem_GetParty(system_, kPlayer);
        args.system = system_;
        args.heapId = BATTLE_HEAP;
        args.battler = BattleSystem_GetBattlerByKind(system_, BATTLER_KIND_PLAYER_2);
        args.outSlotA = args.outSlotB = args.excludedSlot = BATTLE_PARTY_LIST_NONE;
        BattlePartyList_Open(&args);
        CHECK(WaitOpen(process));
        // The slot is printed before the tap on cancel, because the same field holds the list's
        // answer once it has closed.
        std::printf("partner opens on %u\n", args.slot);
        Tap(process, 230, 170);
        for (int i = 0; i < 60 && args.done == 0; i++) {
            Idle(process);
        }
        BattleSystem_ResumeBottomScreen(system_);
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("kinds 7 11 8 0 9 0 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("reply 3"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("partner opens on 1"), std::string::npos) << child.output;
}

TEST_F(BattlePartyListTest, UnlockedContestPagesShowTheMovesAppealAsHearts)
{
    test::ChildResult child = test::ForkRun([&] {
        Process *process = Start({ { 7, 20, false, { 33, 45 } } });
        system_->contestPagesUnlocked = 1;
        // The moves' data is changed before the request is sent, so the list sees the new values
        // from its first page on. An appeal of 30 fills three of the six hearts; the 200 of the
        // new move has no entry and must fill none.
        system_->ctx->aiArea.moveTable[45].bytes[12] = 5; // appeal 30
        system_->ctx->aiArea.moveTable[1].bytes[12] = 200; // past the table
        BattleChannel_SendChooseMoveToForget(system_, kPlayer, 0, 1);
        CHECK(WaitOpen(process));
        // The chart's sprites exist from the plain page on and are only hidden there, so the draw
        // flag and not the pointer tells the pages apart.
        CHECK(Screen()->chartPoints[0] != nullptr && SpriteHandle_GetDrawFlag(Screen()->chartPoints[0]) == 0);
        Tap(process, 220, 20);
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET_CONTEST);
        CHECK(SpriteHandle_GetDrawFlag(Screen()->chartPoints[0]) == 1); // the chart shows
        // The moves' and the new move's contest category icons; no creature types.
        CHECK(Screen()->typeIcons[0] == nullptr && Screen()->typeIcons[2] != nullptr
            && Screen()->typeIcons[3] != nullptr && Screen()->typeIcons[6] != nullptr);
        Tap(process, 192, 70); // move 1
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL);
        // The chosen move's contest icon lower than the plain page's, and no
        // move category icon.
        CHECK(Screen()->typeIcons[7] != nullptr && Screen()->typeIcons[PARTY_LIST_CATEGORY_ICON] == nullptr);
        {
            const FixedVec3 at = *Sprite_GetPosition(Screen()->typeIcons[7]->sprite);
            std::printf("contest move icon at %d,%d\n", at.x >> 12, (at.y >> 12) - 272); // on the lower screen
        }
        std::string hearts;
        // The hearts are two tiles apart on row 14, at columns 2, 4 and so on to 12. Tile 320 is a
        // full heart and 293 an empty one.
        for (u32 i = 0; i < 6; i++) {
            hearts += BackgroundTile(2 + 2 * i, 14) == 320 ? "full " : BackgroundTile(2 + 2 * i, 14) == 293 ? "empty " : "? ";
        }
        Tap(process, 230, 170);
        Tap(process, 128, 170); // the new move
        // This pass only asks whether a heart is full, so "none" covers an empty heart as well as
        // a missing one.
        for (u32 i = 0; i < 6; i++) {
            hearts += BackgroundTile(2 + 2 * i, 14) == 320 ? "FULL " : "none ";
        }
        Tap(process, 220, 20); // back to the plain detail page
        CHECK(Screen()->page == PARTY_LIST_PAGE_FORGET_DETAIL);
        std::printf("hearts %s\n", hearts.c_str());
        End(process, system_->bottomScreen);
        return 0;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("contest move icon at 136,72\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("hearts full full full empty empty empty none none none none none none"),
        std::string::npos) << child.output;
}

// The rules on entry tables.
BattlePartyListEntry Entry(u16 kind, u16 hp = 20, bool egg = false)
{
    BattlePartyListEntry e {};
    e.kind = kind;
    e.hp = hp;
    e.maxHp = 20;
    // The top bit of this byte marks an egg; the lower bits stay 0. An entry whose kind is 0
    // counts as an empty slot, which the tables below use for their unfilled places.
    e.genderStatusEgg = static_cast<u8>(egg ? 0x80 : 0);
    return e;
}

TEST(BattlePartyListRulesTest, SlotStatusAndPartnerSlotsByBattleType)
{
    BattlePartyListEntry entries[6] = { Entry(1), Entry(2), Entry(3) };
    struct Case {
        u32 type;
        u8 status[4];
    };
    // Status 0 is an empty slot, 1 a creature in battle and 2 one in reserve. Where the player has
    // two creatures out, slots 0 and 1 are both 1; in the other types only slot 0 is.
    const Case cases[] = {
        { BATTLE_BIT_TRAINER, { 1, 2, 2, 0 } },
        { BATTLE_BIT_DOUBLE, { 1, 1, 2, 0 } },
        { BATTLE_BIT_TWO_OPPONENTS, { 1, 1, 2, 0 } },
        { 74, { 1, 2, 2, 0 } },
        { 75, { 1, 2, 2, 0 } },
    };
    for (const Case &c : cases) {
        for (u32 slot = 0; slot < 4; slot++) {
            EXPECT_EQ(BattlePartyList_GetSlotStatus(entries, c.type, slot), c.status[slot]) << c.type << " " << slot;
        }
    }
    EXPECT_FALSE(BattlePartyList_IsPartnerSlot(BATTLE_BIT_DOUBLE, 2, 1));
    // With four players the even slots belong to the battler of type 2 and the odd ones to type 4,
    // so the same slot can be one's own or the partner's. A plain double battle has no partner
    // slots.
    EXPECT_TRUE(BattlePartyList_IsPartnerSlot(BATTLE_BIT_FOUR_PLAYERS, 2, 1));
    EXPECT_FALSE(BattlePartyList_IsPartnerSlot(BATTLE_BIT_FOUR_PLAYERS, 2, 0));
    EXPECT_TRUE(BattlePartyList_IsPartnerSlot(BATTLE_BIT_FOUR_PLAYERS, 4, 0)) << "the partner's slot 0";
}

TEST(BattlePartyListRulesTest, TheNextCreatureSkipsEmptySlotsAndEggsAndWalksTheInterleavedOrder)
{
    BattlePartyListEntry one[6] = { Entry(1), Entry(2, 20, true) };
    // 0xFF is the answer when no other creature can be shown. The starting slot is not returned,
    // so a caller has to test for 0xFF before using the result as an index.
    EXPECT_EQ(BattlePartyList_FindNextCreature(one, 0, 0, 1), 0xFFu) << "one creature: nowhere to go";
    EXPECT_EQ(BattlePartyList_FindNextCreature(one, 0, 0, -1), 0xFFu);
    BattlePartyListEntry full[6] = { Entry(1), Entry(2), Entry(3), Entry(4), Entry(5, 20, true), Entry(6) };
    EXPECT_EQ(BattlePartyList_FindNextCreature(full, 0, 3, 1), 5u) << "the egg in 4 is skipped";
    EXPECT_EQ(BattlePartyList_FindNextCreature(full, 0, 0, -1), 5u) << "wraps";
    // 0, 2, 4, 1, 3, 5 with two trainers: after 2 comes 1 (4 is the egg).
    EXPECT_EQ(BattlePartyList_FindNextCreature(full, BATTLE_BIT_FOUR_PLAYERS, 2, 1), 1u);
    // Going back from slot 0 wraps to the end of the walking order, which is slot 5 in both
    // orders.
    EXPECT_EQ(BattlePartyList_FindNextCreature(full, BATTLE_BIT_FOUR_PLAYERS, 0, -1), 5u);
}

TEST(BattlePartyListRulesTest, SwitchChecksRefuseInTheirOrder)
{
    BattlePartyListArgs args {};
    args.excludedSlot = BATTLE_PARTY_LIST_NONE;
    args.outSlotA = 0;
    args.outSlotB = BATTLE_PARTY_LIST_NONE;
    // The order maps each list slot to itself, so the slot numbers in the cases can be read
    // straight off the entries below.
    for (u8 i = 0; i < 6; i++) {
        args.order[i] = i;
    }
    BattlePartyListEntry entries[6] = { Entry(1), Entry(2, 0), Entry(3, 20, true), Entry(4), Entry(5, 0, true) };
    struct Case {
        const char *name;
        u32 type;
        u32 slot;
        u8 excluded;
        u16 extra;
        u32 refusal;
    };
    // Several cases break two rules to show which one wins. Slot 1 has fainted, yet with four
    // players the answer is 80; slot 4 is an egg without HP and gives 77, not 79. An excluded slot
    // of 6 matches none of the six, and a result of 0 means the switch is allowed.
    const Case cases[] = {
        { "the partner's, before all else", BATTLE_BIT_FOUR_PLAYERS, 1, 6, 0, 80 },
        { "no HP", 0, 1, 6, 0, 77 },
        { "no HP before the egg", 0, 4, 6, 0, 77 },
        { "already out", 0, 0, 6, 0, 76 },
        { "an egg", 0, 2, 6, 0, 79 },
        { "the excluded slot", 0, 3, 3, 0, 93 },
        { "trapped", 0, 3, 6, 1, 78 },
        { "accepted", 0, 3, 6, 0, 0 },
    };
    for (const Case &c : cases) {
        args.excludedSlot = c.excluded;
        args.extra = c.extra;
        EXPECT_EQ(BattlePartyList_CheckSwitchRules(&args, entries, c.type, 2, c.slot), c.refusal) << c.name;
    }
}

TEST(BattlePartyListRulesTest, TheItemResultMessageFollowsTheHpAndTheCureFlags)
{
    // Without item data no flag is set: an unchanged HP is message 89.
    struct Case {
        u32 oldHp, newHp, message;
    };
    // The old HP separates the first two cases: a rise from 0 is a revival, message 88, and a rise
    // from anything else is message 82. A fainted creature that stays at 0 counts as unchanged.
    const Case cases[] = { { 0, 10, 88 }, { 5, 12, 82 }, { 7, 7, 89 }, { 0, 0, 89 } };
    for (const Case &c : cases) {
        EXPECT_EQ(BattlePartyList_GetItemResultMessage(nullptr, 17, c.oldHp, c.newHp), c.message) << c.oldHp;
    }
}

TEST(BattlePartyListRulesTest, ChartPointsGoFromTheirCentreTowardTheirEndByTheValue)
{
    struct Case {
        u32 k, value;
        s16 x, y;
    };
    // The length is the full distance times (value + 44) / 300, rounded down, so 0 still gives a
    // visible step and 255 stops just short of the end. For k 0 the centre is (144, 24): 22 x 299
    // / 300 = 21 gives y 3. Without the limit at 255, a value of 1000 would move the point 76
    // pixels up, off the screen.
    const Case cases[] = {
        { 0, 0, 144, 21 },   // 22 x 44 / 300 = 3 pixels up
        { 0, 255, 144, 3 },  // 22 x 299 / 300: one pixel short of the end
        { 0, 1000, 144, 3 }, // past 255 counts as 255
        { 1, 128, 155, 20 }, // 20 x 172 / 300 = 11 right, 8 x 172 / 300 = 4 up
        { 3, 255, 132, 40 }, // toward the lower left
        { 4, 0, 141, 23 },
    };
    for (const Case &c : cases) {
        s16 x = 0, y = 0;
        BattlePartyList_GetChartPoint(c.k, c.value, &x, &y);
        EXPECT_EQ(x, c.x) << c.k << " " << c.value;
        EXPECT_EQ(y, c.y) << c.k << " " << c.value;
    }
}

// Reading an entry needs only a creature record, so this test uses the plain battle fixture and
// opens no list.
class BattlePartyListEntryTest : public test::BattleFixture {};

TEST_F(BattlePartyListEntryTest, KindsAndMovesPastTheDataReadAsEmpty)
{
    struct Case {
        u32 kind;
        u32 move;
        u16 kind2;
        u16 move2;
    };
    // A kind past the data empties the whole entry, so the valid move 33 is lost with kind 494. A
    // move past the data clears only its own number and leaves the kind as it was.
    const Case cases[] = { { 7, 33, 7, 33 }, { 494, 33, 0, 0 }, { 7, 468, 7, 0 }, { 7, 60000, 7, 0 } };
    for (const Case &c : cases) {
        CreatureRecord creature = test::MakeBattler({ .species = 7 });
        Creature_SetValue(&creature, CREATURE_VALUE_SPECIES, &c.kind);
        Creature_SetValue(&creature, 54, &c.move);
        BattlePartyListEntry entry;
        // No move table is passed, so the move number must be kept while its maximum PP reads as
        // 0.
        BattlePartyList_ReadEntry(&entry, &creature, nullptr);
        EXPECT_EQ(entry.kind, c.kind2) << c.kind;
        EXPECT_EQ(entry.moves[0].move, c.move2) << c.move;
        EXPECT_EQ(entry.moves[0].maxPp, 0) << "no move table";
    }
}

} // namespace
