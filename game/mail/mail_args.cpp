/*
 * Builds, reads out and frees the two records used around a mail. MailArgs is the caller's side:
 * one of four constructors fills it, the host application marks it written, and the caller then
 * stores its mail and frees it. MailEditArgs is a working copy for the mail screen, taken from a
 * Mail and copied back only on request. A MailArgs owns its Mail, while the save and the mailbox
 * are only pointed to.
 */
#include "game/mail/mail_args.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kNameCapacity = 8;
constexpr u32 kFullIcon = 2;

// The fields a constructor does not set stay zero, so written starts as 0 and nothing can be
// stored until the host sets it.
MailArgs *NewArgs(SaveData *save, s16 mode, u32 heapId)
{
    auto *args = static_cast<MailArgs *>(Heap_AllocFromTail(heapId, sizeof(MailArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof(*args));
    args->mode = mode;
    args->saveData = save;
    return args;
}

// On failure this also frees args, so the constructors just return null and must not free or use
// the record again.
Mail *NewMail(MailArgs *args, u32 heapId)
{
    args->mail = static_cast<Mail *>(Heap_AllocFromTail(heapId, sizeof(Mail)));
    if (args->mail == nullptr) {
        Heap_Free(args);
        return nullptr;
    }
    Mail_Init(args->mail);
    return args->mail;
}

} // namespace

// The chosen design goes into the record, while the mail itself is prepared with MAIL_DESIGN_NONE.
// The host applies the design to its working copy, and it reaches the mail only when a finished
// mail is stored.
MailArgs *MailArgs_NewCompose(SaveData *save, u32 sourceKind, u32 partySlot, u32 design, u32 heapId)
{
    MailArgs *args = NewArgs(save, MAIL_MODE_WRITE, heapId);
    if (args == nullptr) {
        return nullptr;
    }
    args->sourceKind = sourceKind;
    args->partySlot = static_cast<u8>(partySlot);
    args->design = static_cast<u8>(design);
    args->mailbox = save != nullptr ? SaveData_GetMailbox(save) : nullptr;
    if (NewMail(args, heapId) == nullptr) {
        return nullptr;
    }
    if (save != nullptr) {
        Mail_InitForParty(args->mail, MAIL_DESIGN_NONE, partySlot, save);
    }
    return args;
}

// The mail is read into the record's own Mail, so the mailbox entry is not what the screen works
// on.
MailArgs *MailArgs_NewFromMailbox(SaveData *save, u32 kind, u32 slot, u32 heapId)
{
    MailArgs *args = NewArgs(save, MAIL_MODE_READ, heapId);
    if (args == nullptr) {
        return nullptr;
    }
    args->sourceKind = kind;
    args->sourceSlot = static_cast<u16>(slot);
    args->mailbox = save != nullptr ? SaveData_GetMailbox(save) : nullptr;
    if (NewMail(args, heapId) == nullptr) {
        return nullptr;
    }
    Mailbox_ReadMail(args->mailbox, kind, slot, args->mail);
    return args;
}

MailArgs *MailArgs_NewFromCreature(SaveData *save, const CreatureRecord *creature, u32 heapId)
{
    MailArgs *args = NewArgs(save, MAIL_MODE_READ, heapId);
    // The order of the two tests matters, as NewMail writes through args. If NewMail fails, args
    // has already been freed.
    if (args == nullptr || NewMail(args, heapId) == nullptr) {
        return nullptr;
    }
    // Without a creature the record is still returned, with the mail as Mail_Init left it.
    if (creature != nullptr) {
        Creature_GetValue(creature, CREATURE_VALUE_MAIL, args->mail);
    }
    return args;
}

// For showing a design by itself: past Mail_Init the mail receives nothing but the design.
MailArgs *MailArgs_NewBlank(SaveData *save, u32 design, u32 heapId)
{
    MailArgs *args = NewArgs(save, MAIL_MODE_READ, heapId);
    if (args == nullptr || NewMail(args, heapId) == nullptr) {
        return nullptr;
    }
    Mail_SetDesign(args->mail, design);
    return args;
}

u32 MailArgs_WasWritten(const MailArgs *args)
{
    return args->written;
}

// Stores only what the host marked as written, then tests the slot before writing, so that a
// result of 1 means the slot exists. The record keeps its mail and must still be freed.
u32 MailArgs_StoreInMailbox(MailArgs *args, u32 kind, u32 slot)
{
    if (args->written == 0) {
        return 0;
    }
    // The mailbox found at construction is preferred; otherwise it is looked up through the save.
    Mailbox *mailbox = args->mailbox != nullptr ? args->mailbox
        : args->saveData != nullptr                ? SaveData_GetMailbox(args->saveData)
                                                   : nullptr;
    // A kind or slot the mailbox does not have stores nothing: say so.
    if (Mailbox_GetMail(mailbox, kind, slot) == nullptr) {
        return 0;
    }
    Mailbox_SetMail(mailbox, kind, slot, args->mail);
    return 1;
}

// A result of 0 leaves the creature unchanged. As with the mailbox, the caller still has to free
// the record.
u32 MailArgs_GiveToCreature(MailArgs *args, CreatureRecord *creature)
{
    if (args->written == 0 || creature == nullptr) {
        return 0;
    }
    Creature_SetValue(creature, CREATURE_VALUE_MAIL, args->mail);
    return 1;
}

void MailArgs_Free(MailArgs *args)
{
    if (args == nullptr) {
        return;
    }
    if (args->mail != nullptr) {
        Heap_Free(args->mail);
    }
    Heap_Free(args);
}

// Copies the mail into a record taken from the head of the heap, unlike MailArgs, which comes from
// the tail. The mail must not be null. If only the name string cannot be made, the record is still
// returned with a null authorName, so readers have to test it.
MailEditArgs *MailEditArgs_NewFromMail(const Mail *mail, u32 heapId)
{
    auto *edit = static_cast<MailEditArgs *>(Heap_AllocFromHead(heapId, sizeof(MailEditArgs)));
    if (edit == nullptr) {
        return nullptr;
    }
    std::memset(edit, 0, sizeof(*edit));
    edit->authorId = Mail_GetAuthorId(mail);
    edit->authorName = String_New(kNameCapacity, heapId);
    if (edit->authorName != nullptr) {
        // The name comes from a save or a peer: at most seven codes and an end.
        u16 name[kNameCapacity];
        // Works on a local copy, because the end mark is forced into the last place and the source
        // mail is const.
        std::memcpy(name, mail->authorName, sizeof(name));
        name[kNameCapacity - 1] = CHAR_END;
        String_CopyChars(edit->authorName, name);
    }
    edit->design = mail->design;
    edit->language = mail->language;
    edit->version = mail->version;
    for (u32 n = 0; n < MAIL_ICON_COUNT; ++n) {
        edit->icons[n] = static_cast<u16>(Mail_GetIcon(mail, n, kFullIcon, mail->formBits));
        edit->sentences[n] = mail->sentences[n];
    }
    return edit;
}

// The options pointer is borrowed from the save and is not freed here.
void MailEditArgs_Free(MailEditArgs *args)
{
    if (args == nullptr) {
        return;
    }
    if (args->authorName != nullptr) {
        String_Free(args->authorName);
    }
    Heap_Free(args);
}

void MailEditArgs_StoreIntoMail(Mail *mail, const MailEditArgs *args)
{
    for (u32 n = 0; n < MAIL_SENTENCE_COUNT; ++n) {
        Mail_SetSentence(mail, n, &args->sentences[n]);
    }
    Mail_SetDesign(mail, args->design);
}
