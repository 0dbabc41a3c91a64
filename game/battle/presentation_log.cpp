/*
 * Keeps the first 64 call names in order and goes on counting beyond them, until a reset clears
 * names and count.
 */
#include "game/battle/presentation_log.h"

#include <cstring>

namespace {

BattlePresentationLog sLog;

} // namespace

void BattlePresentation_Log(const char *call)
{
    if (sLog.count < BATTLE_PRESENTATION_LOG_SIZE) {
        sLog.calls[sLog.count] = call;
    }
    sLog.count++;
}

const BattlePresentationLog *BattlePresentation_GetLog()
{
    return &sLog;
}

void BattlePresentation_ResetLog()
{
    std::memset(&sLog, 0, sizeof sLog);
}
