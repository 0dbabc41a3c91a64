#pragma once
// The trainers of the trade exchange's touch screen: the player's trainer
// in the middle, up to seven partner trainers (the depositors of the search
// results) at fixed places around it. Here: which partner a touch picks,
// and where a partner's picture and palette go. The sprites themselves and
// the drop-in and fly-off are not drawn yet.
//
// Main thread. Sources: trade_trainer_sprites.cpp.
#include "game/online/trade/trade_exchange_client.h"

inline constexpr s32 TRADE_PARTNER_SLOTS = 7;
inline constexpr u32 TRADE_TRAINER_PICTURE_SIZE = 1'536;
inline constexpr u32 TRADE_PARTNER_PICTURE_COPY = 512;
inline constexpr u32 TRADE_TRAINER_PALETTE_SIZE = 32;

// Where one partner's trainer is drawn from and to.
struct TradePartnerPicture {
    u32 appearanceIndex; // 0-15
    u32 pictureSource;   // byte offset in the trainer pictures
    u32 characterOffset; // in the sub screen's sprite character memory
    u32 paletteSource;   // byte offset in the trainer palettes
    u32 palette;         // sub screen sprite palette
    s16 x;
    s16 y;
};

// The slot (0-6) of the partner whose place a touch began on this frame,
// or -1: none, or a slot not below count.
s32 TradeExchange_TouchedPartner(s32 count);
// The same for a point.
s32 TradeExchange_PartnerAt(s32 count, u32 x, u32 y);
// Slot 0-6 and the depositor's record; slots past 6 read as 6.
TradePartnerPicture TradeExchange_PartnerPicture(s32 slot, const TradeExchangeRecord *record);
