#pragma once
// Stands in for the mail screen the field opens (the journal is
// journal_screen.h); the menu applications (this module, game/menu_screens)
// replace it.
//
// Its argument record is final. The screen is not built yet: the
// application ends at once, writing into its record the result set with
// MenuApps_SetStandInResult (none set: mail not written). A mail set with
// MenuApps_SetStandInMail is what the
// mail screen writes into its record's mail when it reports a mail written.
//
// Sources: menu_apps.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Mail;
struct SaveData;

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

extern const ProcessTemplate MailScreen_ProcessTemplate;
// What the mail screen writes into its record's written.
void MenuApps_SetStandInResult(u8 value);
void MenuApps_ClearStandInResult();
// Null: the record's mail is left as it was.
void MenuApps_SetStandInMail(const Mail *mail);
