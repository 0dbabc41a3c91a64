/*
 * Asks the presence server whether a game's service is available: one call opens a connection and
 * sends the question, and repeated polling returns GSI_WAITING until an answer is known.
 */
#include "gp.h"

#include "kit_line.h"

#include <string>




namespace {

KitLine sLine;
GpAvailable sResult = GSI_UNAVAILABLE;
bool sRunning = false;

} // namespace

void GSIStartAvailableCheck(const char *gameName)
{
    sRunning = KitLine_Open(&sLine, gpGetServerHost(), gpGetServerPort());
    // A service that cannot even be reached is out for the moment, not gone.
    sResult = GSI_TEMPORARILY_UNAVAILABLE;
    if (sRunning) {
        KitLine_Send(&sLine, std::string("available\t") + (gameName == nullptr ? "" : gameName));
    }
}

GpAvailable GSIAvailableCheckThink()
{
    if (!sRunning) {
        return sResult;
    }
    bool open = KitLine_Pump(&sLine, GP_LINE_LIMIT);
    std::string line;
    // A complete reply counts even if the server has already closed. Without one, a closed line
    // leaves the temporary outage set at the start as the answer.
    if (KitLine_Take(&sLine, &line, GP_LINE_LIMIT)) {
        sResult = line == "available\t0" ? GSI_AVAILABLE
            : line == "available\t1"     ? GSI_UNAVAILABLE
                                         : GSI_TEMPORARILY_UNAVAILABLE;
    } else if (open) {
        return GSI_WAITING;
    }
    KitLine_Close(&sLine);
    sRunning = false;
    return sResult;
}
