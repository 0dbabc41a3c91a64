#pragma once
// The trade exchange's transfer screen (sub-screen 7): runs the requests of
// one sequence through the web client, moves creatures between the party,
// the boxes and the trade block, and saves in two phases around the
// confirming request, then hands over to the next sub-screen. Sequences by
// screenArg: 7 deposit, 8 take back, 9 exchange, 11 check, 12 plain save.
//
// A failed confirmation raises link error 4 or 3 (CommState_SetAuxFlag):
// the main loop's link check cancels the unfinished save and resets, so the
// saved game keeps its state from before. A received record is checked
// before any local change; one the data model would not take ends as -13.
//
// Main thread, one handler a frame. Sources: trade_transfer_screen.cpp.
#include "game/online/trade/trade_exchange_work.h"

inline constexpr s32 TRADE_TRANSFER_STATES = 40;
inline constexpr s32 TRADE_POLL_LIMIT = 3'600;

enum TradeTransferSequence : s32 {
    TRADE_SEQUENCE_DEPOSIT = 7,
    TRADE_SEQUENCE_TAKE_BACK = 8,
    TRADE_SEQUENCE_EXCHANGE = 9,
    TRADE_SEQUENCE_CHECK = 11,
    TRADE_SEQUENCE_SAVE = 12,
};

s32 TradeTransferScreen_Init(TradeExchangeWork *work);
// 3 to be called again, 4 when done.
s32 TradeTransferScreen_Main(TradeExchangeWork *work);
s32 TradeTransferScreen_Exit(TradeExchangeWork *work);

// Where the screen stops the game: a fatal error, a failed save, the link
// error screen of the result request's -13. Tests replace them.
struct TradeTransferStops {
    void (*halt)();
    void (*saveError)();
    void (*linkError)();
};
void TradeTransferScreen_SetStopsForTests(const TradeTransferStops *stops);
