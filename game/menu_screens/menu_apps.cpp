/*
 * Ends the mail screen's process on its first call, handing the caller a result and a mail that
 * were set beforehand and are kept in file-wide state.
 */
#include "game/menu_screens/menu_apps.h"

#include "game/data/items/mail.h"

namespace {

u8 sValue = 0;
bool sMailSet = false;
Mail sMail {};

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 MailMain(Process *process, u32 *)
{
    if (auto *args = static_cast<MailScreenArgs *>(Process_GetArgs(process))) {
        args->written = sValue;
        // A result of 0 leaves the caller's mail untouched, even if a mail was set.
        if (sValue != 0 && sMailSet && args->mail != nullptr) {
            *args->mail = sMail;
        }
    }
    return 1;
}

} // namespace

const ProcessTemplate MailScreen_ProcessTemplate { StepDone, MailMain, StepDone, -1 };

void MenuApps_SetStandInResult(u8 value)
{
    sValue = value;
}

void MenuApps_ClearStandInResult()
{
    sValue = 0;
    sMailSet = false;
}

void MenuApps_SetStandInMail(const Mail *mail)
{
    sMailSet = mail != nullptr;
    if (mail != nullptr) {
        sMail = *mail;
    }
}
