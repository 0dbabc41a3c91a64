#pragma once
// A mail: the 56-byte record a creature holds with a mail item and the
// mailbox keeps, stored as is; design 12 or more is no mail. The mailbox
// (save block 15) holds 20 of them; its only kind is 0, and another kind or
// a slot past 19 reaches nothing.
#include "game/system/text/phrase.h"
#include "zul/types.h"

inline constexpr u32 MAIL_SENTENCE_COUNT = 3;
inline constexpr u32 MAIL_ICON_COUNT = 3;
inline constexpr u8 MAIL_DESIGN_NONE = 255;

struct Mail {
    u32 authorId;
    u8 authorGender;
    u8 language;
    u8 version;
    u8 design; // 0-11; 12 or more is no mail
    u16 authorName[8];
    u16 icons[MAIL_ICON_COUNT];
    u16 formBits; // 5 bits per icon
    Sentence sentences[MAIL_SENTENCE_COUNT];
};
static_assert(sizeof(Mail) == 56);

// Author 0, language 2, version 12, no design, no name, icons or text.
void Mail_Init(Mail *mail);
// An empty mail from the heap's head; null when the heap has no room.
Mail *Mail_New(u32 heapId);

struct SaveData;

// An empty mail with the design as given (255 stays no mail), the player
// as author, and the icons of the party creatures from the first slot on,
// three at most and none past the party's end: the species' icon member in
// bits 0-11 and its palette in bits 12-15; a form that has an icon of its
// own goes into the mail's 5 form bits of that icon.
void Mail_InitForParty(Mail *mail, u32 design, u32 firstSlot, SaveData *save);

inline constexpr u32 MAIL_DESIGN_COUNT = 12;
inline constexpr u32 MAILBOX_SLOTS = 20;
inline constexpr u32 MAIL_ICON_NUMBER_MAX = 546;
inline constexpr u32 MAIL_ICON_FALLBACK = 7;

struct Mailbox {
    Mail mails[MAILBOX_SLOTS];
};
static_assert(sizeof(Mailbox) == 1'120);

u32 Mail_GetSize();
u32 Mail_IsPresent(const Mail *mail);
u32 Mail_GetDesign(const Mail *mail);
u32 Mail_GetAuthorGender(const Mail *mail);
u32 Mail_GetAuthorId(const Mail *mail);
const u16 *Mail_GetAuthorName(const Mail *mail);
// A design above 11 is ignored.
void Mail_SetDesign(Mail *mail, u32 design);
// n above 2: null, or ignored.
Sentence *Mail_GetSentence(Mail *mail, u32 n);
void Mail_SetSentence(Mail *mail, u32 n, const Sentence *sentence);
// Icon n: selector 0 the number (low 12 bits; above 546 reads as 7), 1 the
// palette (top 4 bits), 2 the whole word; 0 for n above 2.
u32 Mail_GetIcon(const Mail *mail, u32 n, u32 selector);
// The same with the form bits: a species' icon whose form bits are set
// reads as that form's icon and palette.
u32 Mail_GetIcon(const Mail *mail, u32 n, u32 selector, u32 formBits);
void Mail_Copy(const Mail *source, Mail *destination);

Mailbox *SaveData_GetMailbox(SaveData *save);
void Mailbox_Init(Mailbox *mailbox);
Mail *Mailbox_GetMail(Mailbox *mailbox, u32 kind, u32 slot);
void Mailbox_ClearMail(Mailbox *mailbox, u32 kind, u32 slot);
// A new mail from the heap's tail with the slot's copy, empty when the slot
// does not exist; null when the heap has no room.
Mail *Mailbox_CopyMail(Mailbox *mailbox, u32 kind, u32 slot, u32 heapId);
void Mailbox_ReadMail(Mailbox *mailbox, u32 kind, u32 slot, Mail *mail);
s32 Mailbox_FindFreeSlot(const Mailbox *mailbox, u32 kind);
void Mailbox_SetMail(Mailbox *mailbox, u32 kind, u32 slot, const Mail *mail);
u32 Mailbox_CountUsed(const Mailbox *mailbox, u32 kind);
// Moves the creature's mail into the first free slot and leaves the
// creature with an empty mail and no held item: the slot, or -1 when the
// mailbox is full (nothing changes).
struct CreatureRecord;
s32 Mailbox_TakeMailFromCreature(Mailbox *mailbox, CreatureRecord *creature, u32 heapId);
// Moves mailbox slot n (kind 0) onto the creature with its mail item as the
// held item and empties the slot: n. -1, nothing moved, for a slot past 19
// or a creature that holds an item other than that mail item.
s32 Mailbox_GiveMailToCreature(Mailbox *mailbox, u32 slot, CreatureRecord *creature, u32 heapId);
