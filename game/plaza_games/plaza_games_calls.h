#pragma once
// Services of other subsystems the minigames call from below them: the
// lobby's news of the winners. The plaza lobby sits above the games, so
// its sender is registered at start-up; until then a report goes nowhere.
//
// Sources: plaza_games_calls.cpp.
#include "zul/types.h"

struct LobbySystem;

// The winners of a plaza minigame for the plaza's news: up to four lobby
// slots, count of them valid.
using MinigameResultNewsFn = void (*)(LobbySystem *lobby, u32 kind, u32 count, u8 slot0, u8 slot1, u8 slot2,
    u8 slot3);
void PlazaGames_RegisterResultNews(MinigameResultNewsFn send);
void PlazaGames_SendResultNews(LobbySystem *lobby, u32 kind, const u8 *slots, u32 count);
// The sender registered (start-up's check).
MinigameResultNewsFn PlazaGames_GetResultNewsSender();

// For tests: the last report and how many were sent (kept whether or not
// a sender is registered).
struct MinigameNewsReport {
    u32 sent;
    u32 kind;
    u8 slots[4];
    u32 count;
};
MinigameNewsReport MinigameNews_GetLastReport();
void MinigameNews_Reset();
