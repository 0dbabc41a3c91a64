/*
 * Carries the online trade options into the exchange client and the request keys, and hands the
 * exchange a table of functions that reach the save data. The keys are read, changed where an
 * option is not empty, and written back as a whole set.
 */
#include "port/port_trade_exchange.h"

#include "game/online/trade/trade_exchange_client.h"
#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/web_request.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "sim/sim_options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The options took only numbers that fit 32 bits.
void TakeNumber(const char *text, u32 *value)
{
    // An empty text leaves the value alone. Base 0 lets the prefix choose: "0x10" is 16, "10" is
    // ten and "010" is 8.
    if (text[0] != '\0') {
        *value = static_cast<u32>(std::strtoul(text, nullptr, 0));
    }
}

u32 GetSpecialTradeMark(SaveData *save)
{
    return SystemVars_GetSpecialTradeMark(SaveData_GetVarsFlags(save));
}

void SetSpecialTradeMark(SaveData *save, u32 mark)
{
    SystemVars_SetSpecialTradeMark(SaveData_GetVarsFlags(save), mark);
}

// The television's online-trades watch record: its flag and count.
void CountExchangeTrade(SaveData *save)
{
    TvWatch_AddOnlineTrade(SaveData_GetTvData(save));
}

// The table is registered by address, so it has static lifetime. Its entries are positional and
// must follow the struct's field order.
const TradeExchangeFieldCalls kFieldCalls { GetSpecialTradeMark, SetSpecialTradeMark, CountExchangeTrade,
    TrainerAppearance_FindIndex };

} // namespace

void PortTradeExchange_Configure(const SimOptions *options)
{
    TradeExchangeClient_SetBaseUrl(options->onlineTradeUrl);
    WebRequestKeys keys {};
    WebRequest_GetKeys(&keys);
    if (options->onlineTradeSalt[0] != '\0') {
        // Clearing first removes the tail of a longer earlier salt. Copying at most one byte less
        // than the array keeps a final zero, so a longer option is cut.
        std::memset(keys.salt, 0, sizeof keys.salt);
        std::memcpy(keys.salt, options->onlineTradeSalt,
            std::min(std::strlen(options->onlineTradeSalt), sizeof keys.salt - 1));
    }
    TakeNumber(options->onlineTradeMultiplier, &keys.multiplier);
    TakeNumber(options->onlineTradeAddend, &keys.addend);
    TakeNumber(options->onlineTradeMask, &keys.checkMask);
    WebRequest_SetKeys(&keys);
    PortTradeExchange_RegisterFieldCalls();
}

void PortTradeExchange_RegisterFieldCalls()
{
    TradeExchange_RegisterFieldCalls(&kFieldCalls);
}
