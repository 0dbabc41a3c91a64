#pragma once
// The debug panel's web request check: one GET through the online
// library's HTTP wrapper (HLX_GetHttp) to a path of the web service
// (tools/online-service started with "--http PORT"). Starts the socket
// library and a memory hook when nothing has, steps the request on the
// calling thread until it ends (about 15 s at most) and ends what it
// started.
//
// Sources: port_http_check.cpp.
#include <string>

// One line for the Online window, "HTTP: ..." with the outcome; an https
// URL adds the handshake's suite and the certificate check's flags (the
// anchors of [Online] Anchors).
std::string PortHttpCheck_Run(const std::string &url);
