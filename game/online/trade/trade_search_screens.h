#pragma once
// The trade exchange's search screens: the search (sub-screen 4: wanted
// species, gender, level range and country, sent to the service; the
// partners found stand as trainers on the touch screen) and one result
// (sub-screen 3: the partner's creature, trainer and home place or wish;
// A offers a creature from the box screen, argument 6).
//
// The search asks for 3 records, 2 more when the last exchange and 2 more
// when the last reception lie 0-2 days before the service's date (the
// device's while the service gave none); the same criteria are not sent
// twice in a row until a failed search allows them again. A record's place
// is named only when its country is in the country list and its region in
// that country's; the panels check the rest of a record's fields.
//
// Main thread. Sources: trade_search_screen.cpp, trade_search_result_screen.cpp,
// trade_search_windows.cpp.
#include "game/graphics/bg/window.h"
#include "game/online/trade/trade_exchange_work.h"

struct RtcDate;

s32 TradeSearchScreen_Init(TradeExchangeWork *work);
s32 TradeSearchScreen_Main(TradeExchangeWork *work);
s32 TradeSearchScreen_Exit(TradeExchangeWork *work);
s32 TradeResultScreen_Init(TradeExchangeWork *work);
s32 TradeResultScreen_Main(TradeExchangeWork *work);
s32 TradeResultScreen_Exit(TradeExchangeWork *work);

// The records asked for with these two stored dates (the trade block's
// packed form) on the day given.
s32 TradeExchange_SearchCount(u32 exchangeDate, u32 receptionDate, const RtcDate *today);

// The place names a record shows: slot 8's country entry and slot 9's
// region entry, 0 for none or one outside the lists.
u32 TradeExchange_PlaceCountry(const TradeExchangeRecord *record);
u32 TradeExchange_PlaceRegion(const TradeExchangeRecord *record);

// The screens' drawing (nothing without a display): the layers with
// archive 104's picture, the text frames, the lower frame and up to
// TRADE_SEARCH_WINDOWS text windows, each printed with its entry of the
// trade bank (0 none) through the template.
inline constexpr u32 TRADE_SEARCH_WINDOWS = 12;
struct TradeSearchPicture {
    u32 palette;
    u32 tiles;
    u32 tilemap;
};
struct TradeTextWindow {
    WindowTemplate place;
    u32 entry;
    u32 alignment; // 0 left, 1 centred
};
void TradeSearch_Draw(TradeExchangeWork *work, const TradeSearchPicture &picture, const TradeTextWindow *windows,
    u32 count);
// An entry into a window at (x, y); clear fills the window first.
void TradeSearch_Print(TradeExchangeWork *work, u32 window, u32 entry, u32 alignment, u32 x, u32 y, bool clear);
void TradeSearch_Undraw(TradeExchangeWork *work);

// Where the search goes and where it stops the game; tests replace them
// (null restores the web client and the fatal error screen).
struct TradeSearchClient {
    void (*search)(const u8 *key, s32 count, TradeExchangeRecord *out);
    void (*searchRecord)(const TradeExchangeSearchRequest *request, TradeExchangeRecord *out);
    s32 (*isIdle)();
    s32 (*getResult)();
    void (*halt)();
};
void TradeSearchScreen_SetClientForTests(const TradeSearchClient *client);
