/*
 * Manages the save block that keeps one creature record beside a deposit flag and two dates. The
 * block starts zeroed, and callers get a pointer into the save and edit it in place. The creature,
 * the flag and the dates are set separately, so storing a creature does not mark it as deposited.
 */
#include "game/data/link/trade_exchange_save.h"

#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockTradeExchange = 26;

} // namespace

u32 TradeExchangeSave_GetSize()
{
    return sizeof(TradeExchangeSaveBlock);
}

void TradeExchangeSave_Init(void *block)
{
    std::memset(block, 0, sizeof(TradeExchangeSaveBlock));
}

TradeExchangeSaveBlock *SaveData_GetTradeExchangeData(SaveData *save)
{
    return static_cast<TradeExchangeSaveBlock *>(SaveData_GetBlock(save, kSaveBlockTradeExchange));
}

u32 TradeExchangeSave_IsDeposited(const TradeExchangeSaveBlock *block)
{
    return block->deposited;
}

// Keeps the low 16 bits: 1 is stored as 1, but 0x10000 would be stored as 0.
void TradeExchangeSave_SetDeposited(TradeExchangeSaveBlock *block, u32 deposited)
{
    block->deposited = static_cast<u16>(deposited);
}

// Byte copies: a foreign save's record goes out exactly as stored.
void TradeExchangeSave_GetCreature(const TradeExchangeSaveBlock *block, CreatureRecord *out)
{
    std::memcpy(out, &block->creature, sizeof *out);
}

void TradeExchangeSave_PutCreature(TradeExchangeSaveBlock *block, const CreatureRecord *creature)
{
    std::memcpy(&block->creature, creature, sizeof block->creature);
}

void TradeExchangeSave_SetReceptionDate(TradeExchangeSaveBlock *block, u32 date)
{
    block->receptionDate = date;
}

void TradeExchangeSave_SetExchangeDate(TradeExchangeSaveBlock *block, u32 date)
{
    block->exchangeDate = date;
}

// Copies the record whatever the deposited flag says.
void TradeSave_GetDepositedCreature(const TradeExchangeSaveBlock *block, CreatureRecord *out)
{
    TradeExchangeSave_GetCreature(block, out);
}
