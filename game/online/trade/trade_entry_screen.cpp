// Sub-screen 0 as it stands until the battle room and trade entry screens
// come: the first entry connects (unless connected), holds the link state
// for the web client, starts the trade client and opens the menu; entered
// again it ends the application. And the hand-off rows still to come.
#include "game/online/trade/trade_exchange_app.h"

#include "game/data/link/friend_roster.h"
#include "game/link/comm_state.h"
#include "game/system/input/input.h"

#include "auth/hlx_internet.h"

#include <cstring>

namespace {

constexpr u32 kConnected = 4;
constexpr u32 kFailed = 7;
constexpr u32 kFatal = 8;

enum EntryState : s32 {
    ENTRY_START = 0,
    ENTRY_CONNECTING = 1,
    ENTRY_CONNECTED = 2,
    ENTRY_CLEAN_UP = 3,
};

// Leaving for good: the connect machine is taken down a step a frame.
s32 EndApplication(TradeExchangeWork *work)
{
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_CONNECTION, 0);
    if (work->connectStarted != 0 && HLX_CleanupInternetConnectAsync() == 0) {
        work->state = ENTRY_CLEAN_UP;
        return 3;
    }
    work->connectStarted = 0;
    return 4;
}

void OpenMenu(TradeExchangeWork *work)
{
    TradeExchangeArgs *args = work->args;
    CommState_HoldForWeb(args->save);
    TradeExchangeClient_Init(args->profileId,
        FriendRoster_GetOwnKeyValue(static_cast<FriendRoster *>(args->friendRoster)));
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
}

} // namespace

s32 TradeEntryScreen_Init(TradeExchangeWork *work)
{
    work->state = ENTRY_START;
    return 2;
}

s32 TradeEntryScreen_Main(TradeExchangeWork *work)
{
    switch (work->state) {
    case ENTRY_START:
        if (work->prevScreen != TRADE_SCREEN_CONNECTION || work->started != 0) {
            return EndApplication(work); // entered again: the end
        }
        if (HLX_GetInternetConnectStatus() == kConnected) {
            work->state = ENTRY_CONNECTED;
            return 3;
        }
        HLX_InitInternetConnect(reinterpret_cast<HlxInternetConnect *>(work->connectContext),
            HLX_CONNECT_DEFAULT_MODE, 0, HLX_CONNECT_PRIORITY);
        HLX_ConnectInternetAsync();
        work->connectStarted = 1;
        work->state = ENTRY_CONNECTING;
        return 3;
    case ENTRY_CONNECTING: {
        const u32 status = HLX_GetInternetConnectStatus();
        if (status == kConnected) {
            work->state = ENTRY_CONNECTED;
        } else if (status == kFailed || status == kFatal || (Input_NewKeys() & INPUT_KEY_B) != 0) {
            return EndApplication(work); // failed, or given up by the player
        }
        return 3;
    }
    case ENTRY_CLEAN_UP:
        return EndApplication(work);
    default:
        OpenMenu(work);
        return 4;
    }
}

s32 TradeEntryScreen_Exit(TradeExchangeWork *work)
{
    if (work->nextScreen != TRADE_SCREEN_CONNECTION) {
        TradeExchange_AdvanceScreen(work);
        return 1;
    }
    CommState_ReleaseHold();
    TradeExchange_AdvanceScreen(work);
    return 5;
}

s32 TradeHandOff_Init(TradeExchangeWork *)
{
    return 2;
}

s32 TradeHandOff_Main(TradeExchangeWork *work)
{
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    return 4;
}

s32 TradeHandOff_Exit(TradeExchangeWork *work)
{
    TradeExchange_AdvanceScreen(work);
    return 1;
}
