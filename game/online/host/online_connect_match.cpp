/*
 * Passes the shutdown on to the friends-match library, whose header stays confined here.
 */
#include "game/online/host/online_connect_match.h"

#include "match/hlx_friends_match.h"

void OnlineConnect_ShutdownFriendsMatch()
{
    HLX_ShutdownFriendsMatch();
}
