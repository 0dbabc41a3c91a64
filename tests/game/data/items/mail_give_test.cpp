// Moving mailbox mail onto a creature: the mail's item as the held item,
// the slot emptied, and a creature holding another item refused.
#include "game/data/items/mail.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

namespace {

TEST(MailboxGive, TheMailAndItsItemGoToTheCreatureUnlessItHoldsAnotherItem)
{
    struct Case {
        u8 design;
        u32 heldBefore;
        u32 slot;
        s32 result;
        u32 heldAfter;
    };
    // The mail's item is 137 + design, so design 11 gives 148. Holding 140 is accepted for design
    // 3 because that is the mail's own item, while 25 is refused. Slot 20 is past the last slot.
    // Success returns the slot and a refusal -1.
    for (const Case &c : { Case { 11, 0, 4, 4, 148 }, Case { 0, 0, 4, 4, 137 }, Case { 3, 140, 4, 4, 140 },
             Case { 3, 25, 4, -1, 25 }, Case { 3, 0, 20, -1, 0 } }) {
        Mailbox mailbox;
        Mailbox_Init(&mailbox);
        Mail stored;
        Mail_Init(&stored);
        stored.design = c.design;
        // Marks this mail, so the last check can tell it from what the creature had before.
        stored.authorId = 77;
        Mailbox_SetMail(&mailbox, 0, 4, &stored);
        CreatureRecord creature = test::MakeCreature({ .species = 25 });
        Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &c.heldBefore);
        EXPECT_EQ(Mailbox_GiveMailToCreature(&mailbox, c.slot, &creature, 0), c.result);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HELD_ITEM, nullptr), c.heldAfter);
        EXPECT_EQ(Mailbox_CountUsed(&mailbox, 0), c.result >= 0 ? 0u : 1u) << "nothing moved on a refusal";
        // Zeroed first, so the author differs from 77 unless the call fills it in.
        Mail held {};
        Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &held);
        EXPECT_EQ(held.authorId == 77, c.result >= 0);
    }
}

} // namespace
