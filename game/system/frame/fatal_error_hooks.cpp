#include "game/system/frame/fatal_error_hooks.h"

namespace {

bool NoLink()
{
    return false;
}

void NoScreen()
{
}

FatalErrorHooks sHooks = { NoLink, NoScreen };

} // namespace

void FatalError_SetHooks(const FatalErrorHooks *hooks)
{
    sHooks.linkExists = hooks != nullptr && hooks->linkExists != nullptr ? hooks->linkExists : NoLink;
    sHooks.showFatalScreen = hooks != nullptr && hooks->showFatalScreen != nullptr ? hooks->showFatalScreen : NoScreen;
}

bool FatalError_LinkExists()
{
    return sHooks.linkExists();
}

void FatalError_ShowScreen()
{
    sHooks.showFatalScreen();
}
