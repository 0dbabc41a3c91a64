#pragma once
// The battle party list's screen record and the calls its sources share
// (battle_party_list.h names them). Everything here is the list's own.
#include "game/battle/menu/button_cursor.h"
#include "game/battle/party_list/battle_party_list.h"
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct NumberFont;
struct PaletteData;
struct String;
struct StringTemplate;
struct SpriteHandle;
struct SysTask;

inline constexpr u32 PARTY_LIST_PAGES = 10;
// The type icons of a page and, last, the move category icon.
inline constexpr u32 PARTY_LIST_TYPE_ICONS = 9;
inline constexpr u32 PARTY_LIST_CATEGORY_ICON = 8;
inline constexpr u32 PARTY_LIST_BUTTONS = 34;
inline constexpr u32 PARTY_LIST_MAX_WINDOWS = 35;
inline constexpr u32 PARTY_LIST_MESSAGE_BANK = 3;
inline constexpr u32 PARTY_LIST_ARCHIVE = 72;
inline constexpr u32 PARTY_LIST_MESSAGE_CHARS = 512;
inline constexpr u32 PARTY_LIST_CONFIRM_SOUND = 1501;
inline constexpr u32 PARTY_LIST_RESTORE_SOUND = 1516;

enum PartyListPage : u8 {
    PARTY_LIST_PAGE_PARTY = 0,
    PARTY_LIST_PAGE_MENU = 1,
    PARTY_LIST_PAGE_SUMMARY = 2,
    PARTY_LIST_PAGE_MOVES = 3,
    PARTY_LIST_PAGE_MOVE_DETAIL = 4,
    PARTY_LIST_PAGE_PP = 5,
    PARTY_LIST_PAGE_FORGET = 6,
    PARTY_LIST_PAGE_FORGET_DETAIL = 7,
    PARTY_LIST_PAGE_FORGET_CONTEST = 8,
    PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL = 9,
};

enum PartyListState : u8 {
    PARTY_LIST_INIT = 0,
    PARTY_LIST_PARTY = 1,
    PARTY_LIST_MENU = 2,
    PARTY_LIST_SUMMARY = 3,
    PARTY_LIST_MOVES = 4,
    PARTY_LIST_MOVE_DETAIL = 5,
    PARTY_LIST_SET_PAGE_0 = 6, // 6-10: pages 0-4
    PARTY_LIST_SET_FORGET = 11,
    PARTY_LIST_SET_FORGET_DETAIL = 12,
    PARTY_LIST_SET_PP = 13,
    PARTY_LIST_REDRAW = 14,
    PARTY_LIST_REFUSAL = 15,
    PARTY_LIST_CLEAR_MESSAGE = 16,
    PARTY_LIST_WAIT_PRINTER = 17,
    PARTY_LIST_WAIT_INPUT = 18,
    PARTY_LIST_FORGET = 19,
    PARTY_LIST_FORGET_DETAIL = 20,
    PARTY_LIST_PP = 21,
    PARTY_LIST_WAIT_PRESS = 22,
    PARTY_LIST_RESTORE = 23,
    PARTY_LIST_RESTORE_ALL_PP = 24,
    PARTY_LIST_FADE_OUT = 25,
    PARTY_LIST_EXIT = 26,
};

// One button picture: up to four states of w x h tiles.
struct PartyListPicture {
    u16 *tiles[4];
    u8 width;
    u8 height;
};

struct BattlePartyListScreen {
    BattlePartyListArgs *args;
    BattlePartyListEntry entries[BATTLE_PARTY_LIST_SLOTS];
    BgConfig *bgConfig;
    PaletteData *paletteData;
    // Buttons 0-5 have two variants; the others use variant 0.
    PartyListPicture pictures[PARTY_LIST_BUTTONS][2];
    u8 pressStep;
    u8 pressFrame;
    u8 pressButton;
    u8 pressFlags; // bit 7 running, bits 4-6 variant
    NumberFont *numberFont;
    MessageLoader *messages;
    StringTemplate *strTemplate;
    String *messageBuffer;
    Window messageWindows[2];
    Window pageWindows[PARTY_LIST_MAX_WINDOWS];
    u8 pageWindowCount;
    u8 windowSet; // which of a page's two window sets is on screen
    u8 openingSlot;
    u8 contest; // upper nibble unlocked, lower nibble contest pages shown
    u8 state;
    u8 nextState;
    u8 page;
    u8 printer;
    u8 subState;
    u16 targetHp;
    u8 targetPp[4];
    ButtonCursor *cursor;
    u8 menuMemory;
    u8 forgetMemory;
    u8 forgetDetailMemory;
    u8 battlerType;
    u16 savedPalettes[2][16];
    bool graphics; // the lower screen's layers were set up
    bool loggedMissing;
    u16 messageId; // the bank 3 message last put in the buffer
    SysTask *task;
    SpriteHandle *icons[BATTLE_PARTY_LIST_SLOTS];
    SpriteHandle *statusIcons[BATTLE_PARTY_LIST_SLOTS];
    SpriteHandle *itemMarks[BATTLE_PARTY_LIST_SLOTS];
    SpriteHandle *chartPoints[5];
    SpriteHandle *capsuleMarks[BATTLE_PARTY_LIST_SLOTS];
    SpriteHandle *summaryItemMark; // beside the held item's text on the summary
    SpriteHandle *typeIcons[PARTY_LIST_TYPE_ICONS];
    bool typesLoaded;
    u8 iconAnimations[BATTLE_PARTY_LIST_SLOTS];
    CursorFrame *frame;
    bool spritesLoaded;
};

// The list's screen while one is open (the latest), else null.
BattlePartyListScreen *PartyList_GetOpenScreen();

// Rules (party_list_rules.cpp).
void PartyList_ReadEntries(BattlePartyListScreen *screen);
u32 PartyList_SlotStatus(const BattlePartyListScreen *screen, u32 slot);
bool PartyList_IsPartnerSlot(const BattlePartyListScreen *screen, u32 slot);
bool PartyList_IsEgg(const BattlePartyListScreen *screen, u32 slot);
u32 PartyList_StatusIcon(const BattlePartyListScreen *screen, u32 slot);
// The refusal message put in the buffer, or 0 when the switch may go.
u32 PartyList_CheckSwitch(BattlePartyListScreen *screen);
// Step 3 of the item use: the next state, or the message state.
u32 PartyList_UseItemOnSelected(BattlePartyListScreen *screen);
void PartyList_BuildItemResultMessage(BattlePartyListScreen *screen);
// Formats message id of bank 3 into the buffer with the nickname of the
// slot's creature in template slot 0 (no creature: slot left empty).
void PartyList_FormatMessage(BattlePartyListScreen *screen, u32 id, u32 slot);
s32 PartyList_ItemParam(const BattlePartyListScreen *screen, u32 param);

// Pages (party_list_pages.cpp).
void PartyList_InitGraphics(BattlePartyListScreen *screen);
void PartyList_FreeGraphics(BattlePartyListScreen *screen);
void PartyList_SetPage(BattlePartyListScreen *screen, u32 page);
void PartyList_DrawPanelHp(BattlePartyListScreen *screen, u32 slot);
void PartyList_DrawPp(BattlePartyListScreen *screen, u32 moveSlot);
void PartyList_RedrawStatus(BattlePartyListScreen *screen, u32 slot);
void PartyList_RedrawCreature(BattlePartyListScreen *screen);
void PartyList_PrintMessage(BattlePartyListScreen *screen);
void PartyList_ClearMessage(BattlePartyListScreen *screen);
// Message 60 over the forget detail page's description.
void PartyList_ShowUnforgettable(BattlePartyListScreen *screen);

// Sprites (party_list_sprites.cpp): the battle's own sprite system
// updates them.
void PartyList_CreateSprites(BattlePartyListScreen *screen);
void PartyList_FreeSprites(BattlePartyListScreen *screen);
void PartyList_PlaceSprites(BattlePartyListScreen *screen);
void PartyList_AnimateIcons(BattlePartyListScreen *screen);
void PartyList_MoveButtonSprites(BattlePartyListScreen *screen, u32 button, s32 dy);
void PartyList_HideCategoryIcon(BattlePartyListScreen *screen);

// Buttons (party_list_buttons.cpp).
void PartyList_LoadPictures(BattlePartyListScreen *screen);
void PartyList_FreePictures(BattlePartyListScreen *screen);
void PartyList_DrawButtons(BattlePartyListScreen *screen);
void PartyList_DrawButton(BattlePartyListScreen *screen, u32 button, u32 state, u32 variant);
void PartyList_SetCursorLayout(BattlePartyListScreen *screen);
// The page's button touched this frame, or -1.
s32 PartyList_TouchedButton(const BattlePartyListScreen *screen);
// Touch first, then the cursor: a button, -2 for B, or -1.
s32 PartyList_PollButton(BattlePartyListScreen *screen);
void PartyList_StartPress(BattlePartyListScreen *screen, u32 button);
void PartyList_UpdatePress(BattlePartyListScreen *screen);
bool PartyList_IsPressRunning(const BattlePartyListScreen *screen);
