#pragma once
// What the trade exchange changes in the saved game: the offered creature
// taken out of the party or a box (a copy kept in the trade block), a
// received creature stored in the party or the first free box slot, the
// room check, the date stamps, the partner's place and the bookkeeping of
// a trade. A received record is checked once, here, before any change.
//
// Main thread. Sources: trade_exchange_storage.cpp.
#include "game/online/trade/trade_exchange_work.h"

struct RtcDate;

// The bookkeeping that lives with the overworld and the records: set once
// at start-up (null members do nothing).
struct TradeExchangeFieldCalls {
    u32 (*getSpecialTradeMark)(SaveData *save);
    void (*setSpecialTradeMark)(SaveData *save, u32 mark);
    void (*countExchangeTrade)(SaveData *save);
    // The row (0-15) of a trainer appearance of the gender.
    u32 (*findAppearanceIndex)(u32 gender, u32 appearance);
};
const TradeExchangeFieldCalls *TradeExchange_GetFieldCalls();
void TradeExchange_RegisterFieldCalls(const TradeExchangeFieldCalls *calls);

// year << 24 | month << 16 | day << 8 | weekday.
u32 TradeExchange_PackDate(const RtcDate *date);
// The service's date, or the device's while the service gave none.
void TradeExchange_StampDate(TradeExchangeWork *work, u32 exchange);
// [0, n); 0 for n below 2.
u32 TradeExchange_RandomBelow(u32 n);

// 1 when the record's creature is one the data model takes: stored form,
// good checksum, species 1-493.
u32 TradeExchange_CheckReceived(const TradeExchangeRecord *record);
void TradeExchange_TakeOutOffered(TradeExchangeWork *work, u32 markDeposited);
void TradeExchange_StoreReceived(TradeExchangeWork *work, const TradeExchangeRecord *record, u32 exchanged);
void TradeExchange_StoreExchanged(TradeExchangeWork *work, const TradeExchangeRecord *record);
// 0 room; 1 party and every box slot full; 2 party full and the creature
// holds mail.
u32 TradeExchange_CheckRoom(TradeExchangeWork *work, const TradeExchangeRecord *record);
// 1 when the party has a free place or a box slot is empty (counted now).
u32 TradeExchange_HasRoom(TradeExchangeWork *work);
void TradeExchange_MarkPartnerPlace(TradeExchangeWork *work, const TradeExchangeRecord *record);
// Score event 25, the journal's online-trade entry (when a page is open),
// record 24 and the TV's count.
void TradeExchange_CountTrade(TradeExchangeWork *work, const TradeExchangeRecord *record);
