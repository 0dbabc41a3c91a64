#pragma once
// The records through which callers read and write mail: MailArgs starts
// MailHostApp (mail_host.h) in read or write mode and carries the mail back;
// MailEditArgs is what the mail screen works on, built from the mail by the
// host. A write is kept only when the player finished the mail (written 1);
// the caller stores it in the mailbox or gives it to a creature, then frees
// the record.
#include "game/data/items/mail.h"
#include "zul/types.h"

struct CreatureRecord;
struct Options;
struct SaveData;
struct String;

enum MailMode : s16 {
    MAIL_MODE_READ = 0,
    MAIL_MODE_WRITE = 1,
};

// The mail screen's answer in modeResult.
inline constexpr s16 MAIL_RESULT_LEFT = -1;
inline constexpr s16 MAIL_RESULT_FINISHED = 3;
inline constexpr u8 MAIL_BUTTON_ROW = 3;

struct MailArgs {
    s16 mode;
    u32 written;
    u32 sourceKind;
    u16 sourceSlot;
    u8 partySlot;
    u8 design;
    SaveData *saveData;
    Mail *mail;
    Mailbox *mailbox;
};

struct MailEditArgs {
    s16 modeResult; // in: the mode; out: -1 left, 0-2 the line to edit, 3 finished
    u8 cursorRow; // 0-2 a line, 3 the buttons
    u8 cursorColumn;
    Options *options;
    u32 authorId;
    u8 language;
    u8 version;
    u8 design;
    String *authorName;
    u16 icons[MAIL_ICON_COUNT];
    Sentence sentences[MAIL_SENTENCE_COUNT];
};

// Each from the tail of the heap, zero-filled; null when it has no room.
MailArgs *MailArgs_NewCompose(SaveData *save, u32 sourceKind, u32 partySlot, u32 design, u32 heapId);
MailArgs *MailArgs_NewFromMailbox(SaveData *save, u32 kind, u32 slot, u32 heapId);
MailArgs *MailArgs_NewFromCreature(SaveData *save, const CreatureRecord *creature, u32 heapId);
MailArgs *MailArgs_NewBlank(SaveData *save, u32 design, u32 heapId);
u32 MailArgs_WasWritten(const MailArgs *args);
// 1 when a written mail was stored; 0 when nothing was written or the
// mailbox has no such kind and slot.
u32 MailArgs_StoreInMailbox(MailArgs *args, u32 kind, u32 slot);
u32 MailArgs_GiveToCreature(MailArgs *args, CreatureRecord *creature);
void MailArgs_Free(MailArgs *args);

MailEditArgs *MailEditArgs_NewFromMail(const Mail *mail, u32 heapId);
void MailEditArgs_Free(MailEditArgs *args);
// The three lines and the design; author and icons stay.
void MailEditArgs_StoreIntoMail(Mail *mail, const MailEditArgs *args);
