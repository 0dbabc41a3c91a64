/*
 * Wraps one library call so the room never includes its header.
 */
#include "game/online/facility_room/battle_room_match.h"

#include "match/hlx_friends_match.h"

void BattleRoom_ShutdownFriendsMatch()
{
    HLX_ShutdownFriendsMatch();
}
