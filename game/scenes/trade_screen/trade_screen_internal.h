#pragma once
// The trade screen's parts shared between its sources (trade_screen.h).
#include "game/scenes/trade_screen/trade_screen.h"

inline constexpr u32 TRADE_SOUND_MOVE = 1500;

// Windows by number.
enum TradeWindow : u32 {
    TRADE_WINDOW_OWN_NAME = 0,
    TRADE_WINDOW_PARTNER_NAME = 1,
    TRADE_WINDOW_QUIT = 6,
    TRADE_WINDOW_FIRST_SLOT = 7,
    TRADE_WINDOW_OWN_OFFER = 19,
    TRADE_WINDOW_PARTNER_OFFER = 20,
    TRADE_WINDOW_PROMPT = 21,
    TRADE_WINDOW_QUESTION = 22,
    TRADE_WINDOW_MESSAGE = 23,
    TRADE_WINDOW_OWN_MENU = 24,
    TRADE_WINDOW_PARTNER_MENU = 25,
    TRADE_WINDOW_FIRST_PANEL = 26,
};

// Bank 354's entries.
enum TradeMessage : u32 {
    TRADE_MSG_PROMPT = 15,
    TRADE_MSG_MENU_QUESTION = 16,
    TRADE_MSG_SUMMARY = 17,
    TRADE_MSG_OFFER = 18,
    TRADE_MSG_CANCEL = 19,
    TRADE_MSG_WAITING = 20,
    TRADE_MSG_TRADE_QUESTION = 21,
    TRADE_MSG_REFUSED = 24,
    TRADE_MSG_QUIT_QUESTION = 25,
    TRADE_MSG_QUITTING = 28,
    TRADE_MSG_QUIT_REFUSED = 29,
    TRADE_MSG_LAST_CREATURE = 34,
    TRADE_MSG_CAPSULE = 36,
    TRADE_MSG_OWN_BAD_EGG = 37,
    TRADE_MSG_PARTNER_BAD_EGG = 38,
    TRADE_MSG_LEVEL = 41,
    TRADE_MSG_ITEM = 42,
    TRADE_MSG_QUIT_LABEL = 50,
};

// trade_screen_link.cpp
void TradeScreen_RegisterCommands(TradeScreen *screen);
// The table stays until another feature installs its own, with no screen
// behind it: late commands are dropped.
void TradeScreen_UnhookCommands(TradeScreen *screen);
// One frame of the set-up: still waiting, done (browse), or cancelled by B
// while no partner is linked or none has reached the first sync point
// (leave, no trade).
enum TradeSetupResult : u32 {
    TRADE_SETUP_RESULT_WAIT = 0,
    TRADE_SETUP_RESULT_DONE = 1,
    TRADE_SETUP_RESULT_CANCELLED = 2,
};
u32 TradeScreen_RunSetup(TradeScreen *screen);
void TradeScreen_SendIfChanged(TradeScreen *screen, u32 command, u32 value);
u32 TradeScreen_OwnId();
u32 TradeScreen_PartnerId();
// 1 when the creature would index a table out of range.
bool TradeScreen_IsCreatureBad(const CreatureRecord *creature);
// The partner cursor for a received own-side cursor, or -1 to ignore it.
s32 TradeScreen_MirrorCursor(u32 value);
// Merges one contact record into the 16-entry list (newest first).
void TradeScreen_MergeContact(u8 *contacts, const TradeContact *contact);

// trade_screen_display.cpp
void TradeScreen_SetUpDisplay(TradeScreen *screen);
void TradeScreen_TearDownDisplay(TradeScreen *screen);
void TradeScreen_PrintNames(TradeScreen *screen);
void TradeScreen_PrintSlotNames(TradeScreen *screen);
void TradeScreen_FillSlots(TradeScreen *screen);
void TradeScreen_LoadIcons(TradeScreen *screen);
void TradeScreen_FreeIcons(TradeScreen *screen);
void TradeScreen_UpdatePanels(TradeScreen *screen);
void TradeScreen_ShowInfoPanel(TradeScreen *screen, u32 side, u32 index);
void TradeScreen_ClearInfoPanel(TradeScreen *screen, u32 side);
void TradeScreen_PlaceCursors(TradeScreen *screen);
void TradeScreen_ShowCursors(TradeScreen *screen, bool shown);
void TradeScreen_PulseCursorColour(TradeScreen *screen);
void TradeScreen_ClearMessages(TradeScreen *screen);
void TradeScreen_PrintMessage(TradeScreen *screen, u32 window, u32 entry, u32 font, StringTemplate *words);
void TradeScreen_ShowWaitIcon(TradeScreen *screen);
void TradeScreen_EraseWaitIcon(TradeScreen *screen);
void TradeScreen_VBlank(void *data);
void TradeScreen_UpdateSprites(TradeScreen *screen);
void TradeScreen_StartExchange(TradeScreen *screen);
// Frame n (1-21) of the exchange's icon paths.
void TradeScreen_StepExchange(TradeScreen *screen, u32 frame);
void TradeScreen_RestoreAfterRefusal(TradeScreen *screen);
void TradeScreen_PlayPictureVoice(TradeScreen *screen);
Party *TradeScreen_PartyOf(TradeScreen *screen, u32 slot);

// trade_screen_browse.cpp
u32 TradeScreen_RunBrowse(TradeScreen *screen);
u32 TradeScreen_NextSlot(const TradeScreen *screen, u32 slot, u32 direction);
// -1 while undecided, 0 yes, -2 no or B.
s32 TradeScreen_RunYesNo(TradeScreen *screen);
void TradeScreen_ShowPrompt(TradeScreen *screen);
void TradeScreen_CheckPictureTouch(TradeScreen *screen);
