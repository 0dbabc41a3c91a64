#pragma once
// The table's work, shared by its sources (battle_table.h).
#include "game/graphics/bg/window.h"
#include "game/link_rooms/battle_table.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/data/creature/creature.h"

struct MenuCursor;
struct MessageLoader;
struct PartyMenuArgs;
struct String;
struct StringTemplate;
struct SummaryScreenArgs;

// Three creature records, then the offered word (1 offered, 0 not).
struct BattleRoomTeam {
    CreatureRecord creatures[BATTLE_ROOM_TABLE_TEAM_COUNT];
    u32 offered;
};
static_assert(sizeof(CreatureRecord) == CREATURE_RECORD_SIZE);
static_assert(sizeof(BattleRoomTeam) == 3 * CREATURE_RECORD_SIZE + 4);

enum BattleRoomMenuResult : s32 {
    BATTLE_ROOM_MENU_NONE = -1,
    BATTLE_ROOM_MENU_BACK = -2,
};

struct BattleRoomTable {
    SummaryScreenArgs *summaryArgs;
    PartyMenuArgs *partyArgs;
    BattleRoomTableDone done;
    String *text;
    String *formatted;
    Window messageWindow;
    FieldSystem *fieldSystem;
    StringTemplate *words;
    MessageLoader *messages;
    u8 printer;
    bool printing;
    u32 state;
    u32 menuOutcome;
    u8 slot;
    u8 selection[PARTY_MENU_SELECTION_LENGTH];
    u8 countdown;
    u8 secondCountdown;
    BattleRoomTeam *receivedTeam;
    BattleRoomTeam *sentTeam;
    Party *swapParty;
    Window listWindow;
    Window choiceWindow;
    MenuCursor *cursor;
    Window *menuWindow;
    u8 itemCount;
    u8 cursorPosition;
    u8 offered;
    u8 partnerOffered;
    u8 ownPick;
    u8 partnerPick;
    u16 ownNetId;
    u8 serviceType;
    u8 exchangeFlags;
    bool doneCalled;
    bool teamTaken; // one team per table: a second 106 is dropped
};

inline constexpr u8 BATTLE_ROOM_EXCHANGE_SENT = 1;
inline constexpr u8 BATTLE_ROOM_EXCHANGE_RECEIVED = 2;
inline constexpr u8 BATTLE_ROOM_EXCHANGE_BOTH = 3;

// The running table (one at a time), for the command handlers.
BattleRoomTable *BattleRoomTable_GetRunning();

// battle_table_menus.cpp
void BattleRoomTable_ShowList(BattleRoomTable *table);
void BattleRoomTable_ShowChoice(BattleRoomTable *table);
// The chosen row, BATTLE_ROOM_MENU_BACK, or BATTLE_ROOM_MENU_NONE.
s32 BattleRoomTable_MenuInput(BattleRoomTable *table);
void BattleRoomTable_CloseMenu(BattleRoomTable *table);

// battle_table_team.cpp
// The creatures of selection slots 1-3 (copied only when offered) and the
// offered word.
void BattleRoomTable_FillSentTeam(BattleRoomTable *table, const Party *party);
// 1 when queued.
u32 BattleRoomTable_SendTeam(BattleRoomTable *table);
u32 BattleRoomTable_SendPick(BattleRoomTable *table);
// The swap party := the three received creatures.
void BattleRoomTable_ShowReceived(BattleRoomTable *table);
// The received creature at own pick over the sent one at partner pick,
// then the swap party := the sent team.
void BattleRoomTable_Swap(BattleRoomTable *table);
