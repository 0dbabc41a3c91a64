/*
 * Builds, reads and moves mail records, both single ones and those in the save's mailbox. A record
 * counts as a mail only while its design is below 12, so Mail_Init is both the constructor and the
 * way to empty a slot. Mailbox functions reach slots through Mailbox_GetMail or scan them with
 * Mail_IsPresent. Whole records are copied by value, so a mail read from or written to a slot
 * shares nothing with it afterwards.
 */
#include "game/data/items/mail.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

void Mail_Init(Mail *mail)
{
    if (mail == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Zeroing comes first; the fields whose empty value is not 0 are set after it.
    std::memset(mail, 0, sizeof *mail);
    mail->language = 2;
    mail->version = 12;
    // The zero left by the memset would be a valid design and make the empty record count as a
    // mail.
    mail->design = MAIL_DESIGN_NONE;
    for (u16 &code : mail->authorName) {
        code = 0xFFFF;
    }
    for (u16 &icon : mail->icons) {
        icon = 0xFFFF;
    }
    for (Sentence &sentence : mail->sentences) {
        Sentence_Clear(&sentence);
    }
}

Mail *Mail_New(u32 heapId)
{
    auto *mail = static_cast<Mail *>(Heap_AllocFromHead(heapId, sizeof(Mail)));
    // A failed allocation is returned as null without reaching Mail_Init, which asserts on null.
    if (mail != nullptr) {
        Mail_Init(mail);
    }
    return mail;
}

namespace {

constexpr u32 kFormBitsPerIcon = 5;
constexpr u32 kFormMask = 0x1F;

// Packs the icon word: member 10 with palette 2 becomes 0x200A. The masks keep either part from
// spilling into the other.
u16 IconValue(u32 species, u32 form, u32 isEgg)
{
    // The two icon calls take form and egg flag in opposite order; swapping them would compile
    // without complaint.
    u32 member = CreatureIcon_GetMemberIndex(species, isEgg, form) & 0xFFF;
    u32 palette = CreatureIcon_GetPaletteIndex(species, form, isEgg) & 0xF;
    return static_cast<u16>(member | palette << 12);
}

} // namespace

void Mail_InitForParty(Mail *mail, u32 design, u32 firstSlot, SaveData *save)
{
    if (mail == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Mail_Init(mail);
    // Stored without the range check of Mail_SetDesign, so a design of 12 or more gives a record
    // that does not count as a mail.
    mail->design = static_cast<u8>(design);
    if (save == nullptr) {
        return;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    if (info != nullptr) {
        // Copies all 8 units whatever the name's length, so the source must hold at least that
        // many.
        std::memcpy(mail->authorName, TrainerInfo_GetNameChars(info), sizeof mail->authorName);
        mail->authorGender = static_cast<u8>(TrainerInfo_GetGender(info));
        mail->authorId = TrainerInfo_GetId(info);
    }
    const Party *party = SaveData_GetParty(save);
    u32 count = party != nullptr ? Party_GetCount(party) : 0;
    // firstSlot is compared with count first so that the unsigned subtraction cannot wrap. With 5
    // creatures and firstSlot 3, n runs over 0 and 1, and the third icon keeps its 0xFFFF.
    for (u32 n = 0; n < MAIL_ICON_COUNT && firstSlot < count && n < count - firstSlot; n++) {
        const CreatureRecord *creature = Party_GetCreature(party, firstSlot + n);
        u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        u32 isEgg = Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0 ? 1 : 0;
        u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr) & kFormMask;
        // The icon is the species' own; a form with an icon of its own
        // travels in the form bits, for readers that can show it.
        mail->icons[n] = IconValue(species, 0, isEgg);
        // Form bits are set only when the form's icon member differs from the base one. Form 3 at
        // icon 1 adds 3 << 5 = 96; three icons use 15 of the 16 bits.
        if (isEgg == 0 && form != 0 && CreatureIcon_GetMemberIndex(species, 0, form) != CreatureIcon_GetMemberIndex(species, 0, 0)) {
            mail->formBits = static_cast<u16>(mail->formBits | form << (kFormBitsPerIcon * n));
        }
    }
}

namespace {

constexpr u32 kSaveBlockMailbox = 15;

} // namespace

u32 Mail_GetSize()
{
    return sizeof(Mail);
}

// Returns exactly 1 or 0, which Mailbox_CountUsed relies on when it adds the results up.
u32 Mail_IsPresent(const Mail *mail)
{
    return mail != nullptr && mail->design < MAIL_DESIGN_COUNT ? 1 : 0;
}

u32 Mail_GetDesign(const Mail *mail)
{
    return mail != nullptr ? mail->design : MAIL_DESIGN_NONE;
}

u32 Mail_GetAuthorGender(const Mail *mail)
{
    return mail != nullptr ? mail->authorGender : 0;
}

u32 Mail_GetAuthorId(const Mail *mail)
{
    return mail != nullptr ? mail->authorId : 0;
}

const u16 *Mail_GetAuthorName(const Mail *mail)
{
    return mail != nullptr ? mail->authorName : nullptr;
}

// This cannot turn a mail into an empty one, as 255 is refused too; Mail_Init does that.
void Mail_SetDesign(Mail *mail, u32 design)
{
    if (mail != nullptr && design < MAIL_DESIGN_COUNT) {
        mail->design = static_cast<u8>(design);
    }
}

// The pointer leads into the mail itself, so writes through it change the record.
Sentence *Mail_GetSentence(Mail *mail, u32 n)
{
    return mail != nullptr && n < MAIL_SENTENCE_COUNT ? &mail->sentences[n] : nullptr;
}

void Mail_SetSentence(Mail *mail, u32 n, const Sentence *sentence)
{
    if (mail != nullptr && sentence != nullptr && n < MAIL_SENTENCE_COUNT) {
        mail->sentences[n] = *sentence;
    }
}

u32 Mail_GetIcon(const Mail *mail, u32 n, u32 selector)
{
    if (mail == nullptr || n >= MAIL_ICON_COUNT) {
        return 0;
    }
    u32 icon = mail->icons[n];
    switch (selector) {
    case 0: {
        u32 number = icon & 0xFFF;
        // An unset icon (0xFFFF) has number 4095, which is above 546, and so reads as 7; its
        // palette still reads as 15.
        return number > MAIL_ICON_NUMBER_MAX ? MAIL_ICON_FALLBACK : number;
    }
    case 1:
        return icon >> 12;
    default:
        return icon;
    }
}

// The form bits come from the caller; the mail's own formBits field is not consulted.
u32 Mail_GetIcon(const Mail *mail, u32 n, u32 selector, u32 formBits)
{
    if (mail == nullptr || n >= MAIL_ICON_COUNT) {
        return 0;
    }
    // Works on a copy, so the stored icon stays the species' own.
    Mail shown = *mail;
    u32 number = shown.icons[n] & 0xFFF;
    u32 form = (formBits >> (kFormBitsPerIcon * n)) & kFormMask;
    // A species' own icon number is CREATURE_ICON_NONE plus the species, so subtracting gives the
    // species back. Numbers outside that range keep their icon even with form bits set.
    if (form != 0 && number > CREATURE_ICON_NONE && number <= CREATURE_ICON_NONE + SPECIES_COUNT) {
        shown.icons[n] = IconValue(number - CREATURE_ICON_NONE, form, 0);
    }
    return Mail_GetIcon(&shown, n, selector);
}

void Mail_Copy(const Mail *source, Mail *destination)
{
    if (source != nullptr && destination != nullptr) {
        *destination = *source;
    }
}

Mailbox *SaveData_GetMailbox(SaveData *save)
{
    return save != nullptr ? static_cast<Mailbox *>(SaveData_GetBlock(save, kSaveBlockMailbox)) : nullptr;
}

void Mailbox_Init(Mailbox *mailbox)
{
    if (mailbox == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (Mail &mail : mailbox->mails) {
        Mail_Init(&mail);
    }
}

// The one place that checks kind and slot for the functions taking both. The pointer leads into
// the mailbox, so writes through it change the stored mail.
Mail *Mailbox_GetMail(Mailbox *mailbox, u32 kind, u32 slot)
{
    return mailbox != nullptr && kind == 0 && slot < MAILBOX_SLOTS ? &mailbox->mails[slot] : nullptr;
}

void Mailbox_ClearMail(Mailbox *mailbox, u32 kind, u32 slot)
{
    if (Mail *mail = Mailbox_GetMail(mailbox, kind, slot)) {
        Mail_Init(mail);
    }
}

Mail *Mailbox_CopyMail(Mailbox *mailbox, u32 kind, u32 slot, u32 heapId)
{
    auto *copy = static_cast<Mail *>(Heap_AllocFromTail(heapId, sizeof(Mail)));
    if (copy == nullptr) {
        return nullptr;
    }
    // The read fills the whole block in either case, so the fresh memory needs no Mail_Init first.
    // The caller owns the copy.
    Mailbox_ReadMail(mailbox, kind, slot, copy);
    return copy;
}

void Mailbox_ReadMail(Mailbox *mailbox, u32 kind, u32 slot, Mail *mail)
{
    if (mail == nullptr) {
        return;
    }
    if (const Mail *stored = Mailbox_GetMail(mailbox, kind, slot)) {
        *mail = *stored;
    } else {
        Mail_Init(mail);
    }
}

// Returns the lowest slot without a mail, or -1 when there is none; gaps left by removed mails are
// therefore filled first.
s32 Mailbox_FindFreeSlot(const Mailbox *mailbox, u32 kind)
{
    if (mailbox == nullptr || kind != 0) {
        return -1;
    }
    for (u32 slot = 0; slot < MAILBOX_SLOTS; slot++) {
        if (!Mail_IsPresent(&mailbox->mails[slot])) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

void Mailbox_SetMail(Mailbox *mailbox, u32 kind, u32 slot, const Mail *mail)
{
    Mail *stored = Mailbox_GetMail(mailbox, kind, slot);
    if (stored != nullptr && mail != nullptr) {
        *stored = *mail;
    }
}

u32 Mailbox_CountUsed(const Mailbox *mailbox, u32 kind)
{
    if (mailbox == nullptr || kind != 0) {
        return 0;
    }
    u32 used = 0;
    for (const Mail &mail : mailbox->mails) {
        used += Mail_IsPresent(&mail);
    }
    return used;
}

s32 Mailbox_TakeMailFromCreature(Mailbox *mailbox, CreatureRecord *creature, u32)
{
    if (creature == nullptr) {
        return -1;
    }
    // The slot is found before anything is written, so a failure leaves both sides as they were. A
    // null mailbox also ends here, since the search gives -1 for it.
    const s32 slot = Mailbox_FindFreeSlot(mailbox, 0);
    if (slot < 0) {
        return -1;
    }
    // The move needs no heap: one mail record fits on the stack.
    Mail mail {};
    Creature_GetValue(creature, CREATURE_VALUE_MAIL, &mail);
    Mailbox_SetMail(mailbox, 0, static_cast<u32>(slot), &mail);
    // The buffer is reused: once its contents are in the mailbox, it is emptied and written back
    // over the creature's mail.
    Mail_Init(&mail);
    Creature_SetValue(creature, CREATURE_VALUE_MAIL, &mail);
    const u32 none = 0;
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &none);
    return slot;
}

s32 Mailbox_GiveMailToCreature(Mailbox *mailbox, u32 slot, CreatureRecord *creature, u32)
{
    const Mail *stored = Mailbox_GetMail(mailbox, 0, slot);
    if (stored == nullptr || creature == nullptr) {
        return -1;
    }
    const Mail mail = *stored;
    // The item is not stored in the mailbox; it is worked out again from the design.
    const u32 item = Item_FromMailDesign(mail.design);
    // A creature given the mail's own item for it may take it; any other
    // held item would be lost.
    const u32 held = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    // Passes for empty hands (0) or the very item this mail belongs to.
    if (held != 0 && held != item) {
        return -1;
    }
    Creature_SetValue(creature, CREATURE_VALUE_MAIL, &mail);
    Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
    // Cleared only after the creature has the mail and item, so the refusals above leave the slot
    // intact.
    Mailbox_ClearMail(mailbox, 0, slot);
    return static_cast<s32>(slot);
}
