// Apart from the entry screen: the friends-match header and the web
// transfer header each define their own request record.
#include "game/online/trade/trade_entry_screen.h"

#include "match/hlx_friends_match.h"

void TradeEntry_ShutdownFriendsMatch()
{
    HLX_ShutdownFriendsMatch();
}
