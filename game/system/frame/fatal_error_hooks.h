#pragma once
// Two services that the heaps and the assertion routine need from the link
// layer and the error screens: whether a wireless link exists, and the fatal
// error screen, which ends in a reset. The link layer installs the link
// check; until it does, no link exists and the screen is never asked for.
// The screen defaults to ErrorScreen_Fatal.

struct FatalErrorHooks {
    bool (*linkExists)();
    void (*showFatalScreen)();
};

// Null restores the defaults.
void FatalError_SetHooks(const FatalErrorHooks *hooks);
bool FatalError_LinkExists();
void FatalError_ShowScreen();
