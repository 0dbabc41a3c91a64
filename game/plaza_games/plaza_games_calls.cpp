/*
 * Keeps the registered news sender and a copy of the last report, which is stored before the
 * sender is tried.
 */
#include "game/plaza_games/plaza_games_calls.h"

namespace {

MinigameNewsReport sLast;
MinigameResultNewsFn sSend;

} // namespace

void PlazaGames_RegisterResultNews(MinigameResultNewsFn send)
{
    sSend = send;
}

MinigameResultNewsFn PlazaGames_GetResultNewsSender()
{
    return sSend;
}

void PlazaGames_SendResultNews(LobbySystem *lobby, u32 kind, const u8 *slots, u32 count)
{
    sLast.sent++;
    sLast.kind = kind;
    // All four entries are read whatever count says, so slots must point to four bytes even for
    // one winner.
    for (u32 i = 0; i < 4; i++) {
        sLast.slots[i] = slots[i];
    }
    sLast.count = count;
    if (sSend != nullptr && lobby != nullptr) {
        sSend(lobby, kind, count, slots[0], slots[1], slots[2], slots[3]);
    }
}

MinigameNewsReport MinigameNews_GetLastReport()
{
    return sLast;
}

void MinigameNews_Reset()
{
    sLast = {};
}
