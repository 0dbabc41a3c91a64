// Both agreed. Until the exchange is written into the parties this step
// exchanges nothing: both players see the refusal and browse again.
#include "game/scenes/trade_screen/trade_screen_internal.h"

u32 TradeScreen_RunCommit(TradeScreen *screen)
{
    screen->traded = 0;
    screen->refusalEntry = TRADE_MSG_REFUSED;
    screen->dialogState = TRADE_DIALOG_REFUSAL_MESSAGE;
    return TRADE_BROWSE_STAY;
}
