#pragma once
// The debug panel's check of the online library's fronts, as the going-
// online screen will run them: connect (the access-point machine over the
// emulated radio, with its connection test of [Online] ConnTestUrl), read
// the joined access point and the link level, sign in at [Online] AuthUrl
// (the release server), ask the service locator, then clean the connection
// up. One line for the Online window; blocks the calling thread (about
// 30 s at most for each stage).
//
// Sources: port_connect_check.cpp.
#include <string>

std::string PortConnectCheck_Run();
