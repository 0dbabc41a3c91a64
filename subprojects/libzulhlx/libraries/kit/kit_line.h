#pragma once
// A non-blocking line connection over the socket layer, for the kit's
// services: connect, queue lines out, take complete lines in. A line
// longer than its limit is an error, never cut into pieces.
//
// Sources: kit_line.cpp.
#include "zul/types.h"

#include <string>

struct KitLine {
    s32 socket = 0;
    bool connected = false;
    bool failed = false;
    std::string out;
    std::string in;
};

// Starts connecting to host:port; false when the host is unknown or no
// socket can be had.
bool KitLine_Open(KitLine *line, const char *host, u16 port);
void KitLine_Close(KitLine *line);
void KitLine_Send(KitLine *line, const std::string &text);
// Moves bytes both ways; false once the connection failed or closed.
bool KitLine_Pump(KitLine *line, u32 limit);
// The next complete line without its newline, or false (also for a line
// longer than limit, which fails the connection).
bool KitLine_Take(KitLine *line, std::string *text, u32 limit);
