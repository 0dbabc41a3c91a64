#pragma once
// The main menu, after the save-problem notice: Continue when a saved game
// exists, the gift entry when a saved game exists, its system data enables
// it and a gift application is registered, New Game always, then the
// companion entry when a saved game exists and a companion application is
// registered, then the mail settings entry likewise, in a framed list on
// the upper screen. A starts the entry's application, B goes back to the
// title screen.
#include "game/system/memory/process.h"
#include "zul/types.h"

enum MainMenuEntry : u32 {
    MAIN_MENU_CONTINUE = 0,
    MAIN_MENU_NEW_GAME = 1,
    MAIN_MENU_GIFT = 2,
    MAIN_MENU_COMPANION = 4,
    MAIN_MENU_MAIL = 8,
};

// The gift reception lives above the title; the port registers it at
// start-up. Null hides the entry.
void MainMenu_SetGiftApp(const ProcessTemplate *app);
// The companion link's gift application, likewise.
void MainMenu_SetCompanionApp(const ProcessTemplate *app);
// The mail settings application, likewise.
void MainMenu_SetMailApp(const ProcessTemplate *app);

// {init, main, exit}, queued with overlay 0; the argument block is the
// game's MainArgs.
extern const ProcessTemplate MainMenuApp;
