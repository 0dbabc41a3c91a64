#pragma once
// The online connection screen, the club's matching application that the
// online club host runs with its work as the argument. Not built yet: it
// ends in its first frame without connecting, so the host's club result
// stays 0 and the visit ends.
//
// Sources: online_connection.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate OnlineClub_ProcessTemplate;
