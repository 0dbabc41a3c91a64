#pragma once
// The trade exchange's configuration at start-up: its service's base URL
// and the signed requests' shared values from [Online] (TradeUrl,
// TradeSalt, TradeMultiplier, TradeAddend, TradeMask); empty keys keep the
// built-in values. The values are never printed. Also the exchange's calls
// into the overworld (the special trade mark, the trainer appearances).
//
// Sources: port_trade_exchange.cpp.
struct SimOptions;

void PortTradeExchange_Configure(const SimOptions *options);
// The overworld calls alone (Configure makes them too).
void PortTradeExchange_RegisterFieldCalls();
