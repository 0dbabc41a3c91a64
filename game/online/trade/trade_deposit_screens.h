#pragma once
// The trade exchange's deposit screens: the box screen (sub-screen 5: a
// creature from the party or one of the 18 boxes, to deposit with argument
// 5 or to offer for a search result with 6), the summary hand-off (8), the
// wanted-creature screen (6) and the own-deposit screen (2, the creature on
// the service with its wish and the take-back). Beside them the rules the
// search screens share: what may be traded, the match against a wish, the
// records sent, the selection lists and the panels.
//
// Bounds: a slot or box outside the grid and the party gives no creature;
// an order list shorter than its groups ends them at its length and skips
// numbers above 493; a record's display fields outside their tables show
// nothing (species), no sign (gender), gender 0 (trainer), and names stop
// at 8 characters.
//
// Main thread. Sources: trade_box_screen.cpp, trade_summary_screen.cpp,
// trade_wanted_screen.cpp, trade_own_deposit_screen.cpp,
// trade_creature_rules.cpp, trade_selection_lists.cpp.
#include "game/online/trade/trade_exchange_work.h"

struct CreatureRecord;

inline constexpr u16 TRADE_BOX_BACK = 30;
inline constexpr u16 TRADE_BOX_TITLE = 31;
inline constexpr s32 TRADE_LIST_ROWS = 6;
// What a list gives while it runs: a value, or one of these.
inline constexpr s32 TRADE_LIST_NONE = -1;
inline constexpr s32 TRADE_LIST_CANCEL = -3;
inline constexpr s32 TRADE_LIST_BACK = -2;
inline constexpr u32 TRADE_SOUND_SELECT = 1500;
inline constexpr u32 TRADE_SPECIES_ORDER_ARCHIVE = 75;
inline constexpr u32 TRADE_SPECIES_ORDER_MEMBER = 13;

enum TradeLevelKind : u32 {
    TRADE_LEVELS_DEPOSIT = 0,
    TRADE_LEVELS_SEARCH = 1,
};

s32 TradeBoxScreen_Init(TradeExchangeWork *work);
s32 TradeBoxScreen_Main(TradeExchangeWork *work);
s32 TradeBoxScreen_Exit(TradeExchangeWork *work);
s32 TradeSummaryScreen_Init(TradeExchangeWork *work);
s32 TradeSummaryScreen_Main(TradeExchangeWork *work);
s32 TradeSummaryScreen_Exit(TradeExchangeWork *work);
s32 TradeWantedScreen_Init(TradeExchangeWork *work);
s32 TradeWantedScreen_Main(TradeExchangeWork *work);
s32 TradeWantedScreen_Exit(TradeExchangeWork *work);
s32 TradeDepositScreen_Init(TradeExchangeWork *work);
s32 TradeDepositScreen_Main(TradeExchangeWork *work);
s32 TradeDepositScreen_Exit(TradeExchangeWork *work);

// The box screen's cursor: the position a key leads to from a position
// (0-31), and the box after a step of -1 or +1 over boxes 0-17 and the
// party.
enum TradeCursorKey : u32 {
    TRADE_KEY_UP = 0,
    TRADE_KEY_DOWN = 1,
    TRADE_KEY_LEFT = 2,
    TRADE_KEY_RIGHT = 3,
};
u16 TradeBoxScreen_Move(u16 position, u32 key);
u16 TradeBoxScreen_StepBox(u16 box, s32 step);
void TradeBoxScreen_ShowBox(TradeExchangeWork *work, u16 box);

// The creature at selectedBox/selectedSlot in its boxed form; null past
// the party or the grid.
BoxCreatureRecord *TradeExchange_GetChosenCreature(TradeExchangeWork *work);
bool TradeExchange_CanGiveAway(const TradeExchangeWork *work);
// 0 empty, 1 a creature, 2 an egg.
u32 TradeExchange_SlotContent(const BoxCreatureRecord *creature);
// The refusal message of the trade restrictions, or 0 when it may go.
s32 TradeExchange_Restriction(const BoxCreatureRecord *creature);
TradeIconInfo TradeExchange_IconInfoOf(const BoxCreatureRecord *creature);
bool TradeExchange_MatchesWanted(const TradeIconInfo *info, const TradeWanted *wanted);
bool TradeExchange_CreatureMatchesWanted(const BoxCreatureRecord *creature, const TradeWanted *wanted);
bool TradeExchange_HoldsMail(const BoxCreatureRecord *creature);
TradeWanted TradeExchange_WantedOf(const TradeExchangeRecord *record);
void TradeExchange_FillRecord(TradeExchangeRecord *record, TradeExchangeWork *work);
void TradeExchange_BuildExchangeRecord(TradeExchangeRecord *record, TradeExchangeWork *work);
void TradeExchange_BuildDepositRecord(TradeExchangeRecord *record, TradeExchangeWork *work);

// The lists. A list's input gives the chosen value, TRADE_LIST_CANCEL on B
// or TRADE_LIST_NONE; Up and Down move, Left and Right turn a page.
s32 TradeExchange_ListInput(TradeList *list);
void TradeExchange_CloseList(TradeList *list);
// A fresh yes (1) / no (0) list, open.
void TradeExchange_OpenYesNo(TradeList *list);
void TradeExchange_OpenLetterList(TradeExchangeWork *work);
// The seen species of the group in the order list's order, then back.
void TradeExchange_OpenSpeciesList(TradeExchangeWork *work, s32 group);
void TradeExchange_OpenGenderList(TradeExchangeWork *work);
void TradeExchange_OpenLevelList(TradeExchangeWork *work, u32 kind);
void TradeExchange_OpenCountryList(TradeExchangeWork *work);
// 1 when the row was valid (0-11 of kind 0, 0-10 of kind 1).
u32 TradeExchange_SetLevelRow(TradeWanted *wanted, s32 row, u32 kind);
s32 TradeExchange_FindLevelRow(u32 minLevel, u32 maxLevel, u32 kind);
// The row's message; 0 past the table.
s32 TradeExchange_LevelRowMessage(s32 row, u32 kind);
void TradeExchange_SetCountryFromList(TradeExchangeWork *work, s32 entry);
// Loads the species order into work (heap 62); 0 when it is missing.
u32 TradeExchange_LoadSpeciesOrder(TradeExchangeWork *work);
void TradeExchange_FreeSpeciesOrder(TradeExchangeWork *work);
// The gender code a species' gender ratio fixes, 0 when it admits two.
u32 TradeExchange_FixedGender(u32 species);

// The panels.
void TradeExchange_PrintWantedPanel(TradeExchangeWork *work, u32 species, u32 gender, s32 levelRow);
void TradeExchange_PrintOfferedPanel(TradeExchangeWork *work, const BoxCreatureRecord *creature);
void TradeExchange_PrintCreaturePanel(TradeExchangeWork *work, const TradeExchangeRecord *record);
void TradeExchange_PrintTrainerPanel(TradeExchangeWork *work, const TradeExchangeRecord *record);
void TradeExchange_DrawCreaturePicture(TradeExchangeWork *work, const TradeExchangeRecord *record);
