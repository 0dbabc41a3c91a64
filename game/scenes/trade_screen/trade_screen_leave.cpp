// Both quit: the players meet at sync point 19 and the screen leaves
// without a trade. Registering the partner as a friend comes first once
// the roster flow is in place.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "game/link/comm_timing.h"

u32 TradeScreen_RunLeave(TradeScreen *screen)
{
    switch (screen->dialogState) {
    case TRADE_DIALOG_LEAVE:
        CommTiming_StartSync(TRADE_SYNC_LEAVE);
        TradeScreen_ClearMessages(screen);
        TradeScreen_PrintMessage(screen, TRADE_WINDOW_MESSAGE, TRADE_MSG_QUITTING, 1, screen->slotWords);
        screen->dialogState = TRADE_DIALOG_FINAL_WAIT;
        return TRADE_BROWSE_STAY;
    case TRADE_DIALOG_FINAL_WAIT:
        return CommTiming_IsSyncReached(TRADE_SYNC_LEAVE) != 0 ? TRADE_BROWSE_LEAVE : TRADE_BROWSE_STAY;
    default:
        screen->dialogState = TRADE_DIALOG_LEAVE;
        return TRADE_BROWSE_STAY;
    }
}
