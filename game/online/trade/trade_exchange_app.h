#pragma once
// The trade exchange application: the field's child, started with a
// TradeExchangeArgs block. Its frame runs one of ten sub-screens from a
// table of {init, main, exit}, switches between them (a sub-screen sets the
// next one and its argument, its exit advances), and each frame checks the
// connection, polls the trade client, counts the cooldown down and counts
// the occupied box slots one box a frame.
//
// Sub-screen rows: init returns 2; main 3 to stay, 4 to leave; exit 1 for
// the next sub-screen, 5 (only sub-screen 0, leaving for 0) to end.
//
// Main thread. Sources: trade_exchange_app.cpp (the frame),
// trade_entry_screen.h (sub-screens 0 and 9),
// trade_menu_screen.cpp (sub-screen 1), trade_transfer_screen.cpp (7);
// the deposit's screens 2, 5, 6 and 8: trade_deposit_screens.h.
#include "game/online/trade/trade_exchange_work.h"
#include "game/system/memory/process.h"

inline constexpr u32 TRADE_EXCHANGE_HEAP = 62;
inline constexpr u16 TRADE_MENU_COOLDOWN = 1'800;

extern const ProcessTemplate TradeExchange_ProcessTemplate;

s32 TradeExchangeApp_Init(Process *process, u32 *step);
s32 TradeExchangeApp_Main(Process *process, u32 *step);
s32 TradeExchangeApp_Exit(Process *process, u32 *step);

void TradeExchange_StartBoxCount(TradeExchangeWork *work);
// Around a child application (a sub-screen's init sets rebuildDisplay):
// the shared display let go after that init, and made again, with the
// trainer and the shown partners, before the sub-screen's exit.
void TradeExchange_ReleaseDisplay(TradeExchangeWork *work);
void TradeExchange_RebuildDisplay(TradeExchangeWork *work);
// One step of the box count and the cooldown: the frame's end of a frame.
void TradeExchange_EndFrame(TradeExchangeWork *work);

s32 TradeEntryScreen_Init(TradeExchangeWork *work);
s32 TradeEntryScreen_Main(TradeExchangeWork *work);
s32 TradeEntryScreen_Exit(TradeExchangeWork *work);
s32 TradeMenuScreen_Init(TradeExchangeWork *work);
s32 TradeMenuScreen_Main(TradeExchangeWork *work);
s32 TradeMenuScreen_Exit(TradeExchangeWork *work);
s32 TradeHandoffScreen_Init(TradeExchangeWork *work);
s32 TradeHandoffScreen_Main(TradeExchangeWork *work);
s32 TradeHandoffScreen_Exit(TradeExchangeWork *work);
