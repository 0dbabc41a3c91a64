#pragma once
// Stands in for the small menu screens the field opens (the trainer card,
// the options and the mail screen; the journal is journal_screen.h); the menu applications
// (this module, game/menu_screens) replace them.
//
// Their argument records are final. The card screen shows the flat card
// record it is given and reads nothing from the save; its badge words may
// come back polished. The screens are not built yet: each application ends
// at once, writing into its record the result set with
// MenuApps_SetStandInResult (none set: nothing changed, mail not written).
// A mail set with MenuApps_SetStandInMail is what the
// mail screen writes into its record's mail when it reports a mail written.
//
// Sources: menu_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Mail;
struct Options;
struct SaveData;
struct TrainerInfo;
struct TrainerCardRecord;

struct TrainerCardArgs {
    TrainerInfo *trainerInfo;
    u8 ownCard;
    u8 changed; // the card's signature or badges were touched
    TrainerCardRecord *record; // what the card shows: the own card built from the save, or a partner's
};

struct OptionsScreenArgs {
    Options *options;
    u8 changed;
};

enum MailScreenKind : u8 {
    MAIL_SCREEN_WRITE = 0,
    MAIL_SCREEN_READ_CREATURE = 1,
    MAIL_SCREEN_READ_BAG = 2,
};

struct MailScreenArgs {
    SaveData *save;
    u16 item;
    u8 kind;
    u8 slot;
    u8 design;
    u8 written;
    Mail *mail; // the mail shown or composed, the caller's; may be null
};

extern const ProcessTemplate TrainerCard_ProcessTemplate;
extern const ProcessTemplate OptionsScreen_ProcessTemplate;
extern const ProcessTemplate MailScreen_ProcessTemplate;
// The value each of the three writes: changed for the card and the
// options, written for the mail screen.
void MenuApps_SetStandInResult(u8 value);
void MenuApps_ClearStandInResult();
// Null: the record's mail is left as it was.
void MenuApps_SetStandInMail(const Mail *mail);
