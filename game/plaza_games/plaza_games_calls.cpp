#include "game/plaza_games/plaza_games_calls.h"

namespace {

MinigameNewsReport sLast;

} // namespace

void LobbySystem_SendMinigameResultNews(LobbySystem *, u32 kind, u8 slot0, u8 slot1, u8 slot2, u8 slot3, u32 count)
{
    sLast.sent++;
    sLast.kind = kind;
    sLast.slots[0] = slot0;
    sLast.slots[1] = slot1;
    sLast.slots[2] = slot2;
    sLast.slots[3] = slot3;
    sLast.count = count;
}

MinigameNewsReport MinigameNews_GetLastReport()
{
    return sLast;
}

void MinigameNews_Reset()
{
    sLast = {};
}
