#pragma once
// The trade exchange block (save block 26, 248 bytes): the last creature
// sent to the online trade exchange, whether it is still deposited there,
// and the dates of the last reception and the last exchange. All zero in a
// new game.
// Sources: trade_exchange_save.cpp.
#include "game/data/creature/creature.h"

#include <cstddef>

struct SaveData;

struct TradeExchangeSaveBlock {
    CreatureRecord creature;
    u16 deposited;
    u16 reserved;
    u32 receptionDate;
    u32 exchangeDate;
};
static_assert(sizeof(TradeExchangeSaveBlock) == 248);
static_assert(offsetof(TradeExchangeSaveBlock, deposited) == 236);
static_assert(offsetof(TradeExchangeSaveBlock, receptionDate) == 240);
static_assert(offsetof(TradeExchangeSaveBlock, exchangeDate) == 244);

u32 TradeExchangeSave_GetSize();
void TradeExchangeSave_Init(void *block);
TradeExchangeSaveBlock *SaveData_GetTradeExchangeData(SaveData *save);
u32 TradeExchangeSave_IsDeposited(const TradeExchangeSaveBlock *block);
void TradeExchangeSave_SetDeposited(TradeExchangeSaveBlock *block, u32 deposited);
void TradeExchangeSave_GetCreature(const TradeExchangeSaveBlock *block, CreatureRecord *out);
void TradeExchangeSave_PutCreature(TradeExchangeSaveBlock *block, const CreatureRecord *creature);
void TradeExchangeSave_SetReceptionDate(TradeExchangeSaveBlock *block, u32 date);
void TradeExchangeSave_SetExchangeDate(TradeExchangeSaveBlock *block, u32 date);
void TradeSave_GetDepositedCreature(const TradeExchangeSaveBlock *block, CreatureRecord *out);
