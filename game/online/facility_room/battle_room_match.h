#pragma once
// The friends-match shutdown for the battle room, apart from it: the match
// control's headers and the HTTP front's cannot meet in one source. Inside
// the room only.
//
// Sources: battle_room_match.cpp.

void BattleRoom_ShutdownFriendsMatch();
