// The party menu's held items run as an application on a party, bag and
// mailbox of the test's making, driven by keys and touches: giving with the
// swap question, the mail cases, item 112 and kind 487's form on and off
// its maps, taking items and mail back, the stored mail of mode 14 and the
// ball capsules of modes 15, 18 and 19.
#include "tests/game/party_screens/party_menu/party_menu_app_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u16 kPlainKind = 10;
constexpr u16 kItemFormKind = 487;
constexpr u16 kBerry = 70;
constexpr u16 kCharm = 80;
constexpr u16 kFormItem = 112;
constexpr u16 kMail = 137;
// On this map item 112 is refused with message 204 and stays in the bag.
constexpr u32 kRefusingMap = 466;
// On this map taking item 112 away leaves kind 487 in form 1.
constexpr u32 kFixedFormMap = 575;

// The helpers drive the menu just up to the decision under test and leave the resulting message
// unread, so each test checks it with NextMessage. Party, bag and mailbox belong to the fixture
// and last from one run of the menu to the next, so a test with several cases has to reset what it
// changes.
class PartyMenuHeldTest : public test::PartyMenuAppTest {
protected:
    // Mode 9 on slot 0: the give target chosen with A.
    void GiveToFirst(u16 item)
    {
        // The item must be in the bag before this is called. Start gets no slot here, so the
        // cursor stands on slot 0 and a single A chooses it.
        Start(PARTY_MENU_MODE_GIVE_ITEM, item);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_GIVE_TARGET));
        Press(SIM_BUTTON_A);
    }

    // The item menu of slot 0 in mode 0 and its entry (0 give/read, 1 take).
    void ItemCommand(u32 entry)
    {
        Start(PARTY_MENU_MODE_FIELD);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        Press(SIM_BUTTON_A); // summary, switch, item menu, cancel
        // The two steps down rely on a creature that knows no field move, since such moves add
        // entries above switch. The assertion below catches a wrong landing before any entry is
        // chosen.
        Keys({ SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
        ASSERT_EQ(State(), PARTY_MENU_STATE_SUB_MENU);
        for (u32 i = 0; i < entry; ++i) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
    }
};

// Only the first case really moves an item. In the others the give is refused or, for a mail, left
// for the writing that follows, and then neither bag nor creature may differ in a single byte.
TEST_F(PartyMenuHeldTest, AGiveFollowsWhatTheCreatureHoldsAndTheItemsRules)
{
    struct Case {
        const char *name;
        u16 kind;
        u16 held;
        u16 item;
        u32 map;
        s16 message; // -1: the menu ends at once
        u8 result;
        u16 heldAfter;
    };
    const Case cases[] = {
        { "nothing held", kPlainKind, 0, kBerry, 1, 118, PARTY_MENU_RESULT_GIVEN, kBerry },
        { "a mail held", kPlainKind, kMail, kBerry, 1, 77, PARTY_MENU_RESULT_GIVEN, kMail },
        { "item 112 to another kind", kPlainKind, 0, kFormItem, 1, 203, PARTY_MENU_RESULT_GIVEN, 0 },
        { "item 112 on map 466", kItemFormKind, 0, kFormItem, kRefusingMap, 204, PARTY_MENU_RESULT_GIVEN, 0 },
        { "a mail to an empty hand", kPlainKind, 0, kMail, 1, -1, PARTY_MENU_RESULT_WRITE_MAIL, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Stock(c.item);
        Add(c.kind, c.held);
        // The map number outlives a case, so it is set each time; otherwise the refusing map would
        // carry over to the mail case.
        sMapId = c.map;
        // Both copies are taken after stocking and adding but before the menu starts, so they show
        // exactly what the give itself changed.
        const Bag bagBefore = bag_;
        const CreatureRecord before = At(0);
        GiveToFirst(c.item);
        // A mail for an empty hand brings no message: the menu ends with the result that asks for
        // the mail to be written, and the mail is still in the bag.
        if (c.message < 0) {
            EXPECT_TRUE(RunToEnd());
        } else {
            EXPECT_EQ(NextMessage(), c.message);
            Press(SIM_BUTTON_A);
            EXPECT_TRUE(RunToEnd());
        }
        EXPECT_EQ(args_->resultAction, c.result);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), c.heldAfter);
        if (c.heldAfter == c.held) {
            EXPECT_EQ(std::memcmp(&bag_, &bagBefore, sizeof(Bag)), 0) << "the bag is unchanged";
            EXPECT_EQ(std::memcmp(&At(0), &before, sizeof(CreatureRecord)), 0) << "the creature is unchanged";
        } else {
            // Stock puts three into the bag unless told otherwise, so one given leaves two.
            EXPECT_EQ(InBag(c.item), 2u);
        }
        Finish();
    }
}

// All four cases ask question 78 first. Only a yes with room in the bag exchanges the items. A yes
// to a mail ends the menu with the charm still held, because the exchange waits until the mail is
// written.
TEST_F(PartyMenuHeldTest, TheSwapQuestionExchangesOrLeavesBothAsTheyWere)
{
    struct Case {
        const char *name;
        u16 item;
        bool yes;
        bool bagFull; // the held item's stack is at its limit
        s16 message;  // after the question; -1: the menu ends at once
        u8 result;
        u16 heldAfter;
    };
    const Case cases[] = {
        { "yes", kBerry, true, false, 84, PARTY_MENU_RESULT_GIVEN, kBerry },
        { "no", kBerry, false, false, -1, PARTY_MENU_RESULT_GIVEN, kCharm },
        { "yes with a full bag", kBerry, true, true, 83, PARTY_MENU_RESULT_GIVEN, kCharm },
        { "yes to a mail", kMail, true, false, -1, PARTY_MENU_RESULT_WRITE_MAIL, kCharm },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Stock(c.item);
        // At the stack limit the bag cannot take the charm back, so the swap has to fail with
        // message 83 even though the player said yes.
        Stock(kCharm, c.bagFull ? BAG_STACK_LIMIT : 1);
        Add(kPlainKind, kCharm);
        const Bag bagBefore = bag_;
        const CreatureRecord before = At(0);
        GiveToFirst(c.item);
        EXPECT_EQ(NextMessage(), 78);
        ASSERT_EQ(State(), PARTY_MENU_STATE_YES_NO);
        Press(c.yes ? SIM_BUTTON_A : SIM_BUTTON_B);
        if (c.message >= 0) {
            EXPECT_EQ(NextMessage(), c.message);
            Press(SIM_BUTTON_A);
        }
        EXPECT_TRUE(RunToEnd());
        EXPECT_EQ(args_->resultAction, c.result);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), c.heldAfter);
        if (c.heldAfter == kCharm) {
            // Comparing the whole bag also covers the item being given: with a full charm stack, a
            // berry taken out and not put back would show up here.
            EXPECT_EQ(std::memcmp(&bag_, &bagBefore, sizeof(Bag)), 0) << "the bag is as before the give";
            EXPECT_EQ(std::memcmp(&At(0), &before, sizeof(CreatureRecord)), 0) << "so is the creature";
        } else {
            // One charm was in the bag and one comes back, which makes two; of three berries one
            // is now held, which leaves two.
            EXPECT_EQ(InBag(kCharm), 2u);
            EXPECT_EQ(InBag(kBerry), 2u);
        }
        Finish();
    }
}

// The first part gives the item and sees form 1 with the effect. The second takes it away again on
// two maps, with the same creature still in the party.
TEST_F(PartyMenuHeldTest, Item112ChangesKind487sFormWithTheEffectExceptOnTheFixedMaps)
{
    Stock(kFormItem);
    Add(kItemFormKind);
    GiveToFirst(kFormItem);
    EXPECT_EQ(NextMessage(), 118);
    // The form has already changed when the message of the give appears; the effect that follows
    // only shows it.
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_FORM), 1u);
    Press(SIM_BUTTON_A);
    bool effect = false;
    // Runs on until message 202 is up and the effect has finished. The end flag is tested first,
    // so Menu() is not read once the application has ended.
    for (int i = 0; i < 400 && !ended_ && (Menu()->shownMessage != 202 || Menu()->formChange != nullptr); ++i) {
        effect = effect || Menu()->formChange != nullptr;
        Frame();
    }
    EXPECT_TRUE(effect) << "the form-change effect played";
    EXPECT_EQ(Menu()->shownMessage, 202);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_GIVEN);
    Finish();

    struct Case {
        u32 map;
        bool effect;
        u32 formAfter;
    };
    for (const Case &c : { Case { 1, true, 0 }, Case { kFixedFormMap, false, 1 } }) {
        SCOPED_TRACE(c.map);
        // The item and the form are set again for each case, because the previous run has taken
        // the item and may have reset the form.
        Put(At(0), CREATURE_VALUE_HELD_ITEM, kFormItem);
        Put(At(0), CREATURE_VALUE_FORM, 1);
        sMapId = c.map;
        ItemCommand(1);
        EXPECT_EQ(NextMessage(), 82);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), 0u);
        // As with the give, the form is final by the time the message shows: 0 on map 1 and still
        // 1 on map 575. The item is gone in both cases.
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_FORM), c.formAfter);
        Press(SIM_BUTTON_A);
        bool played = false;
        for (int i = 0; i < 400 && !ended_ && State() != PARTY_MENU_STATE_INPUT; ++i) {
            played = played || Menu()->formChange != nullptr;
            // Message 202 waits for a key of its own once the effect is over, and without this
            // press the menu would not get back to the panels. On map 575 no effect plays, and the
            // loop simply ends at the input state.
            if (Menu()->shownMessage == 202 && Menu()->formChange == nullptr) {
                Press(SIM_BUTTON_A);
            }
            Frame();
        }
        EXPECT_EQ(played, c.effect);
        EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT) << "back to the panels";
        Finish();
    }
}

// Covers the three outcomes of take: message 82 moves the item, 81 finds nothing to take, and 83
// leaves it with the creature because the stack is full.
TEST_F(PartyMenuHeldTest, TakingAnItemPutsItInTheBagOrSaysWhyNot)
{
    struct Case {
        const char *name;
        u16 held;
        u32 inBag;
        s16 message;
        u16 heldAfter;
        u32 inBagAfter;
    };
    const Case cases[] = {
        { "an item", kCharm, 1, 82, 0, 2 },
        { "nothing held", 0, 1, 81, 0, 1 },
        { "a full stack", kCharm, BAG_STACK_LIMIT, 83, kCharm, BAG_STACK_LIMIT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Stock(kCharm, c.inBag);
        Add(kPlainKind, c.held);
        ItemCommand(1);
        EXPECT_EQ(NextMessage(), c.message);
        // Reads the panel's own copy of the held item, from which the mark is drawn; the
        // creature's value is checked separately below. The two could drift apart if the panel
        // were not refreshed after a take.
        EXPECT_EQ(Menu()->panels[0].heldItem, c.heldAfter) << "the mark follows";
        Press(SIM_BUTTON_A);
        EXPECT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        EXPECT_EQ(Menu()->prompt, 29);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), c.heldAfter);
        EXPECT_EQ(InBag(kCharm), c.inBagAfter);
        Finish();
    }
}

// A yes to question 43 sends the mail to the mailbox. A no leads to question 47, where yes puts it
// into the bag as an item and no leaves it with the creature.
TEST_F(PartyMenuHeldTest, TakingAMailSendsItToTheMailboxOrTheBag)
{
    struct Case {
        const char *name;
        std::vector<SimButton> answers; // to 43, then to 47
        bool mailboxFull;
        s16 message; // -1: back to the panels without one
        u16 heldAfter;
        u32 inBag;
        u32 stored;
    };
    const Case cases[] = {
        { "to the mailbox", { SIM_BUTTON_A }, false, 46, 0, 0, 1 },
        { "a full mailbox", { SIM_BUTTON_A }, true, 50, kMail, 0, 20 },
        { "to the bag", { SIM_BUTTON_B, SIM_BUTTON_A }, false, 51, 0, 1, 0 },
        { "kept", { SIM_BUTTON_B, SIM_BUTTON_B }, false, -1, kMail, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Mailbox_Init(&mailbox_);
        if (c.mailboxFull) {
            // An entry with its design set counts as used, so marking all of them fills the
            // mailbox to the twenty that the second case expects.
            for (Mail &mail : mailbox_.mails) {
                mail.design = 1;
            }
        }
        CreatureRecord &holder = Add(kPlainKind, kMail);
        Mail mail;
        Mail_Init(&mail);
        mail.design = 0;
        // A recognisable author lets the test see that the written mail itself was moved, not just
        // an item number.
        mail.authorId = 4321;
        Creature_SetValue(&holder, CREATURE_VALUE_MAIL, &mail);
        // The mail menu: read, take, cancel.
        ItemCommand(1);
        EXPECT_EQ(NextMessage(), 43);
        Press(c.answers[0]);
        // The number of answers decides whether question 47 is expected: a yes to 43 ends the
        // asking, so those cases list one button.
        if (c.answers.size() > 1) {
            EXPECT_EQ(NextMessage(), 47);
            Press(c.answers[1]);
        }
        if (c.message >= 0) {
            EXPECT_EQ(NextMessage(), c.message);
            Press(SIM_BUTTON_A);
        }
        EXPECT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), c.heldAfter);
        EXPECT_EQ(InBag(kMail), c.inBag);
        EXPECT_EQ(Mailbox_CountUsed(&mailbox_, 0), c.stored);
        if (c.stored == 1) {
            // The mailbox was empty, so the mail must be in the first entry, with its author kept.
            EXPECT_EQ(mailbox_.mails[0].authorId, 4321u);
        }
        Finish();
    }
}

// The slot comes with the arguments, so there is no target to choose: the item is given before any
// key is pressed. Afterwards the same process continues in mode 0, and leaving it reports no
// result, not a completed give.
TEST_F(PartyMenuHeldTest, Mode10GivesAtOnceAndGoesOnAsTheOverworldMenu)
{
    Stock(kBerry);
    Add(kPlainKind);
    // The second creature makes slot 1 a valid target and lets the cursor check tell the passed
    // slot from the default 0.
    Add(kPlainKind);
    Start(PARTY_MENU_MODE_GIVE_TO_SLOT, kBerry, 1);
    EXPECT_EQ(NextMessage(), 118);
    EXPECT_EQ(Get(At(1), CREATURE_VALUE_HELD_ITEM), kBerry);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
    EXPECT_EQ(Menu()->mode, PARTY_MENU_MODE_FIELD);
    EXPECT_EQ(Menu()->cursor, 1);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
}

// All three cases attach the mail and take one from the bag. They differ in what follows the
// message: the mode for a mail from the bag ends with the given result, while the other goes back
// to the panels in mode 0.
TEST_F(PartyMenuHeldTest, AWrittenMailIsAttachedAndTheOldItemGoesToTheBag)
{
    struct Case {
        u8 mode;
        u16 held;
        s16 message;
        bool goesOn;
    };
    for (const Case &c : { Case { PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG, 0, 118, false },
             Case { PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG, kCharm, 84, false },
             Case { PARTY_MENU_MODE_MAIL_GIVEN, kCharm, 84, true } }) {
        SCOPED_TRACE(int(c.mode));
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Stock(kMail, 2);
        Add(kPlainKind, c.held);
        Start(c.mode, kMail, 0);
        EXPECT_EQ(NextMessage(), c.message);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_HELD_ITEM), kMail);
        EXPECT_EQ(InBag(kMail), 1u);
        // The charm is never stocked here, so one in the bag can only be the one the creature held
        // before.
        EXPECT_EQ(InBag(kCharm), c.held != 0 ? 1u : 0u);
        Press(SIM_BUTTON_A);
        if (c.goesOn) {
            EXPECT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
            EXPECT_EQ(Menu()->mode, PARTY_MENU_MODE_FIELD);
        } else {
            EXPECT_TRUE(RunToEnd());
            EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_GIVEN);
        }
        Finish();
    }
}

// The menu only picks the target and reports it in the slot argument: the chosen slot if the hand
// is empty, the cancel value if it is not. The creature's data stays untouched in both cases.
TEST_F(PartyMenuHeldTest, AStoredMailGoesOnlyToAnEmptyHand)
{
    Add(kPlainKind, kCharm);
    Add(kPlainKind);
    Add(kPlainKind, 0, true);
    struct Case {
        u8 slot;
        s16 message;
        u8 slotAfter;
    };
    for (const Case &c : { Case { 0, 128, PARTY_MENU_SLOT_CANCEL }, Case { 1, 127, 1 } }) {
        Start(PARTY_MENU_MODE_GIVE_STORED_MAIL, 0, c.slot);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        Press(SIM_BUTTON_A);
        EXPECT_EQ(NextMessage(), c.message);
        if (c.message == 127) {
            // The panel already shows the mail although the creature does not hold it yet, so here
            // the panel and the creature differ on purpose.
            EXPECT_EQ(Menu()->panels[1].heldItem, kMail) << "the mark shows a mail";
        }
        Press(SIM_BUTTON_A);
        EXPECT_TRUE(RunToEnd());
        EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
        EXPECT_EQ(args_->slot, c.slotAfter);
        EXPECT_EQ(Get(At(1), CREATURE_VALUE_HELD_ITEM), 0u) << "the launcher attaches it";
        Finish();
    }
    Start(PARTY_MENU_MODE_GIVE_STORED_MAIL, 0, 2);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
    Press(SIM_BUTTON_A);
    // The sounds are recorded in order, so the last entry is the reply to the press of A. The menu
    // stays at its panels and another slot can still be chosen.
    EXPECT_EQ(Menu()->sounds[Menu()->soundCount - 1], PARTY_MENU_SOUND_REFUSED) << "eggs are refused";
    EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
}

// Attaching only marks the panel and returns the slot, whereas removing changes the creature
// itself after question 195. Slot 0 starts without a capsule and slot 1 with capsule 3, so each
// mode meets both situations or the one it needs.
TEST_F(PartyMenuHeldTest, CapsulesAreMarkedForAttachingOrRemoved)
{
    Add(kPlainKind);
    Put(Add(kPlainKind), CREATURE_VALUE_CAPSULE_ID, 3);
    struct Case {
        const char *name;
        u8 mode;
        u8 slot;
        std::vector<SimButton> keys;
        s16 message;
        u8 slotAfter;
        u32 capsuleAfter; // of slot 1
        bool ends;
    };
    const Case cases[] = {
        { "attach to an empty one", PARTY_MENU_MODE_ATTACH_CAPSULE, 0, { SIM_BUTTON_A, SIM_BUTTON_A }, 129, 0, 3,
            true },
        { "attach to one with a capsule", PARTY_MENU_MODE_ATTACH_CAPSULE, 1, { SIM_BUTTON_A, SIM_BUTTON_A }, 130,
            PARTY_MENU_SLOT_CANCEL, 3, true },
        { "remove, no", PARTY_MENU_MODE_REMOVE_CAPSULE, 1, { SIM_BUTTON_A }, 195, 1, 3, false },
        { "remove without a capsule", PARTY_MENU_MODE_REMOVE_CAPSULE, 0, { SIM_BUTTON_A }, -1, 0, 3, true },
        { "remove from the capsule menu, yes", PARTY_MENU_MODE_CAPSULE_MENU, 1, { SIM_BUTTON_A, SIM_BUTTON_A }, 195,
            1, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.mode, 0, c.slot);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        Keys(c.keys);
        if (c.message >= 0) {
            EXPECT_EQ(NextMessage(), c.message);
            if (c.message == 129) {
                EXPECT_NE(Menu()->panels[0].capsule, 0) << "the capsule mark shows";
            }
            // B is pressed only for question 195 in the case where capsule 3 is to stay, which is
            // the no. Everywhere else A is right: it answers yes to the removal when 0 is
            // expected, and closes messages 129 and 130.
            Press(c.message == 195 && c.capsuleAfter != 0 ? SIM_BUTTON_B : SIM_BUTTON_A);
        }
        if (c.ends) {
            EXPECT_TRUE(RunToEnd());
            EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
            EXPECT_EQ(args_->slot, c.slotAfter);
        } else {
            // Saying no does not end the menu; it returns to the panels, and Finish closes it from
            // there.
            EXPECT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        }
        EXPECT_EQ(Get(At(1), CREATURE_VALUE_CAPSULE_ID), c.capsuleAfter);
        Finish();
        // Puts the capsule back after a removal, so that the cases do not depend on their order.
        Put(At(1), CREATURE_VALUE_CAPSULE_ID, 3);
    }
}

TEST_F(PartyMenuHeldTest, Mode9RefusesEggsAndBCancels)
{
    Stock(kBerry);
    Add(kPlainKind, 0, true);
    Add(kPlainKind);
    // The helper's A lands on the egg in slot 0. It is refused and the state does not change, so
    // the B below still acts on the target choice.
    GiveToFirst(kBerry);
    EXPECT_EQ(Menu()->sounds[Menu()->soundCount - 1], PARTY_MENU_SOUND_REFUSED);
    EXPECT_EQ(State(), PARTY_MENU_STATE_GIVE_TARGET);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
    // All three berries are still there: neither the refused press nor the cancel may take one out
    // of the bag.
    EXPECT_EQ(InBag(kBerry), 3u);
}

} // namespace
