// Moving a creature's mail into the mailbox: the first free slot, the
// creature left without mail or item, a full mailbox changing nothing, and
// a mailbox block with hostile designs.
#include "game/data/items/mail.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr u32 kMailItem = 137;

// The held item is 137 whatever the design, so the two need not match; the tests look only at
// whether the item is gone afterwards.
CreatureRecord MailHolder(u8 design, u32 author)
{
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    Mail mail;
    Mail_Init(&mail);
    mail.design = design;
    mail.authorId = author;
    Creature_SetValue(&creature, CREATURE_VALUE_MAIL, &mail);
    const u32 item = kMailItem;
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
    return creature;
}

Mail MailOf(const CreatureRecord &creature)
{
    Mail mail {};
    Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &mail);
    return mail;
}

TEST(MailboxTake, TheMailGoesToTheFirstFreeSlotAndTheCreatureKeepsNothing)
{
    Mailbox mailbox;
    Mailbox_Init(&mailbox);
    // A design below 12 is enough to make slot 0 used, so the first free slot is 1.
    mailbox.mails[0].design = 3;
    CreatureRecord creature = MailHolder(5, 0x1234);
    EXPECT_EQ(Mailbox_TakeMailFromCreature(&mailbox, &creature, 0), 1);
    EXPECT_EQ(mailbox.mails[1].design, 5);
    EXPECT_EQ(mailbox.mails[1].authorId, 0x1234u);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HELD_ITEM, nullptr), 0u);
    const Mail left = MailOf(creature);
    EXPECT_EQ(left.design, MAIL_DESIGN_NONE);
    EXPECT_EQ(Mailbox_CountUsed(&mailbox, 0), 2u);
}

TEST(MailboxTake, AFullMailboxChangesNothing)
{
    Mailbox mailbox;
    Mailbox_Init(&mailbox);
    // Design 0 is a real design and not an empty slot, so this fills the mailbox.
    for (Mail &mail : mailbox.mails) {
        mail.design = 0;
    }
    // Both sides are copied before the call, so the byte comparison also catches a half-done move,
    // such as a cleared item with the mail still in place.
    const Mailbox before = mailbox;
    CreatureRecord creature = MailHolder(7, 99);
    const CreatureRecord held = creature;
    EXPECT_EQ(Mailbox_TakeMailFromCreature(&mailbox, &creature, 0), -1);
    EXPECT_EQ(std::memcmp(&mailbox, &before, sizeof(mailbox)), 0);
    EXPECT_EQ(std::memcmp(&creature, &held, sizeof(creature)), 0);
}

// Designs of 12 and more are free slots, whatever else the slot holds;
// no slot past the twenty is ever written.
TEST(MailboxTake, HostileDesignsCountAsFreeSlotsAndNothingPassesTheEnd)
{
    // The guard bytes follow the mailbox directly, so a write to a twenty-first slot would change
    // them.
    struct Guarded {
        Mailbox mailbox;
        u8 after[16];
    } guarded;
    std::memset(guarded.after, 0xA5, sizeof(guarded.after));
    for (u32 i = 0; i < MAILBOX_SLOTS; ++i) {
        std::memset(&guarded.mailbox.mails[i], 0xEE, sizeof(Mail));
        // The remainder keeps the designs within 0 to 11, so all twenty slots are used; slot 17
        // gets 5 until the next line frees it.
        guarded.mailbox.mails[i].design = static_cast<u8>(i % 12);
    }
    guarded.mailbox.mails[17].design = 12;
    CreatureRecord creature = MailHolder(2, 1);
    EXPECT_EQ(Mailbox_TakeMailFromCreature(&guarded.mailbox, &creature, 0), 17);
    EXPECT_EQ(guarded.mailbox.mails[17].design, 2);
    CreatureRecord second = MailHolder(4, 2);
    // Slot 17 was the only free one and is now taken, so the search runs through the whole mailbox
    // and must stop at its end.
    EXPECT_EQ(Mailbox_TakeMailFromCreature(&guarded.mailbox, &second, 0), -1);
    for (u8 byte : guarded.after) {
        EXPECT_EQ(byte, 0xA5);
    }
    EXPECT_EQ(Mailbox_TakeMailFromCreature(nullptr, &second, 0), -1);
    EXPECT_EQ(Mailbox_TakeMailFromCreature(&guarded.mailbox, nullptr, 0), -1);
}

} // namespace
