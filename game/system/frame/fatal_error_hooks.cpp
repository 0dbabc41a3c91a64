/*
 * Holds one pair of function pointers that starts on the defaults and is never left with a null
 * member, so the two calling functions go through it without a check.
 */
#include "game/system/frame/fatal_error_hooks.h"

#include "game/system/frame/error_screen.h"

namespace {

bool NoLink()
{
    return false;
}

void FatalScreen()
{
    ErrorScreen_Fatal();
}

FatalErrorHooks sHooks = { NoLink, FatalScreen };

} // namespace

void FatalError_SetHooks(const FatalErrorHooks *hooks)
{
    // Each member falls back by itself, so a record that sets only one hook keeps the default for
    // the other.
    sHooks.linkExists = hooks != nullptr && hooks->linkExists != nullptr ? hooks->linkExists : NoLink;
    sHooks.showFatalScreen = hooks != nullptr && hooks->showFatalScreen != nullptr ? hooks->showFatalScreen : FatalScreen;
}

bool FatalError_LinkExists()
{
    return sHooks.linkExists();
}

void FatalError_ShowScreen()
{
    sHooks.showFatalScreen();
}
