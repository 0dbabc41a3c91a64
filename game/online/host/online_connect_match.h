#pragma once
// The friends-match control's shutdown for the connection screen, apart
// from it: the control's headers and the HTTP front's cannot meet in one
// source. Inside the host module only.
//
// Sources: online_connect_match.cpp.

void OnlineConnect_ShutdownFriendsMatch();
