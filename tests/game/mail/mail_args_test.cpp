// The mail records, and taking mail into a full mailbox.
#include "game/mail/mail_args.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/mailbox_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

struct MailArgsTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    void SetUp() override { save = test::StartSaveContainer(); }
    Mailbox *Box() { return SaveData_GetMailbox(save); }
};

TEST_F(MailArgsTest, StoringAWrittenMailNeedsAMailboxSlotThatExists)
{
    struct Case {
        u32 written, kind, slot, result;
        bool stored;
    };
    // Slot 19 is accepted and slot 20 refused, so 19 is the last one. Kinds 1 and 2 are refused
    // even for a written mail, and an unwritten mail is refused in a slot that would otherwise do.
    for (const Case &c : { Case { 0, 0, 3, 0, false }, Case { 1, 0, 3, 1, true }, Case { 1, 0, 19, 1, true },
             Case { 1, 1, 3, 0, false }, Case { 1, 0, 20, 0, false }, Case { 1, 2, 0, 0, false } }) {
        // The mailbox is emptied for each case, so the count below is 0 or 1 for this case alone.
        // Without it the mail put in slot 3 by the second case would still count in the third.
        Mailbox_Init(Box());
        MailArgs *args = MailArgs_NewCompose(save, 0, 0, 4, kHeap);
        ASSERT_NE(args, nullptr);
        Mail_SetDesign(args->mail, 4);
        // Set by hand, in place of a run of the mail host that finishes the mail.
        args->written = c.written;
        EXPECT_EQ(MailArgs_StoreInMailbox(args, c.kind, c.slot), c.result) << c.kind << " " << c.slot;
        EXPECT_EQ(Mailbox_CountUsed(Box(), 0), c.stored ? 1u : 0u);
        MailArgs_Free(args);
    }
}

TEST_F(MailArgsTest, OnlyAWrittenMailGoesToACreature)
{
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    MailArgs *args = MailArgs_NewCompose(save, 2, 0, 3, kHeap);
    Mail_SetDesign(args->mail, 3);
    Mail held {};
    Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &held);
    // The design is read from the creature rather than assumed, so the check holds whatever a
    // creature without mail reports.
    const u8 designBefore = held.design;
    EXPECT_EQ(MailArgs_GiveToCreature(args, &creature), 0u);
    Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &held);
    EXPECT_EQ(held.design, designBefore) << "not written: the creature's mail stays";
    args->written = 1;
    EXPECT_EQ(MailArgs_GiveToCreature(args, &creature), 1u);
    Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &held);
    EXPECT_EQ(held.design, 3);
    // The written flag is still 1 here, so the 0 comes from the missing creature.
    EXPECT_EQ(MailArgs_GiveToCreature(args, nullptr), 0u);
    MailArgs_Free(args);
}

TEST_F(MailArgsTest, ReadRecordsCopyTheirMail)
{
    Mail stored = test::MailFrom("ANN", 5, 1);
    Mailbox_SetMail(Box(), 0, 2, &stored);
    MailArgs *fromBox = MailArgs_NewFromMailbox(save, 0, 2, kHeap);
    EXPECT_EQ(fromBox->mode, MAIL_MODE_READ);
    EXPECT_EQ(std::memcmp(fromBox->mail, &stored, sizeof stored), 0);
    // Slot 25 still gives a record with a mail in it, which is why the design can be read without
    // a null check.
    MailArgs *missing = MailArgs_NewFromMailbox(save, 0, 25, kHeap);
    EXPECT_EQ(missing->mail->design, MAIL_DESIGN_NONE) << "a slot that does not exist reads empty";
    MailArgs *blank = MailArgs_NewBlank(save, 11, kHeap);
    EXPECT_EQ(blank->mail->design, 11);
    MailArgs *hostile = MailArgs_NewBlank(save, 200, kHeap);
    EXPECT_EQ(hostile->mail->design, MAIL_DESIGN_NONE) << "designs above 11 are ignored";
    // All four records come from the read constructors. Slot 0 exists, so the refusal to store
    // comes from the flag that was never set.
    for (MailArgs *args : { fromBox, missing, blank, hostile }) {
        EXPECT_EQ(MailArgs_WasWritten(args), 0u);
        EXPECT_EQ(MailArgs_StoreInMailbox(args, 0, 0), 0u) << "a read is never written";
        MailArgs_Free(args);
    }
}

TEST_F(MailArgsTest, TheEditRecordTakesTheMailAndAnAuthorNameWithoutItsEnd)
{
    Mail mail = test::MailFrom("BOB", 7, 0);
    // Every place of the name is filled, so the edit record has to cut it: seven letters stay and
    // the end code takes the eighth place.
    for (u16 &c : mail.authorName) {
        c = 300; // eight letters and no end code
    }
    // The low 12 bits hold the icon number and the bits above them the palette.
    mail.icons[0] = 0x3000 | 600;
    MailEditArgs *edit = MailEditArgs_NewFromMail(&mail, kHeap);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(String_GetLength(edit->authorName), 7u);
    EXPECT_EQ(edit->design, 7);
    edit->sentences[1] = { 1, 2, { 40, 0xFFFF } };
    edit->design = 2;
    // The target starts as a copy of the mail, so anything the store leaves alone still equals the
    // source, the eight unended letters included.
    Mail out = mail;
    MailEditArgs_StoreIntoMail(&out, edit);
    EXPECT_EQ(out.design, 2);
    EXPECT_EQ(out.sentences[1].words[0], 40);
    EXPECT_EQ(std::memcmp(out.authorName, mail.authorName, sizeof mail.authorName), 0) << "the author stays";
    MailEditArgs_Free(edit);
}

TEST_F(MailArgsTest, TakingMailIntoAFullMailboxChangesNothing)
{
    // Every slot is used, so the take finds no free place for the creature's mail.
    for (u32 slot = 0; slot < MAILBOX_SLOTS; ++slot) {
        Mail stored = test::MailFrom("ANN", 1, 0);
        Mailbox_SetMail(Box(), 0, slot, &stored);
    }
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    const u32 item = 140;
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
    Mail held = test::MailFrom("BOB", 3, 0);
    Creature_SetValue(&creature, CREATURE_VALUE_MAIL, &held);
    // The result is -1 and nothing moves: the creature keeps both the item and the mail.
    EXPECT_EQ(Mailbox_TakeMailFromCreature(Box(), &creature, kHeap), -1);
    EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HELD_ITEM, nullptr), 140u);
    Mail after {};
    Creature_GetValue(&creature, CREATURE_VALUE_MAIL, &after);
    EXPECT_EQ(std::memcmp(&after, &held, sizeof held), 0);
}

} // namespace
