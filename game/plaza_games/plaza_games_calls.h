#pragma once
// Services of other subsystems the minigames call that are not built yet:
// the lobby's news of the winners. Forwarding stand-ins until the plaza's
// news is built.
//
// Sources: plaza_games_calls.cpp.
#include "zul/types.h"

struct LobbySystem;

// The winners of a plaza minigame for the plaza's news: up to four lobby
// slots, count of them valid.
void LobbySystem_SendMinigameResultNews(LobbySystem *lobby, u32 kind, u8 slot0, u8 slot1, u8 slot2, u8 slot3,
    u32 count);

// For tests: the last report and how many were sent.
struct MinigameNewsReport {
    u32 sent;
    u32 kind;
    u8 slots[4];
    u32 count;
};
MinigameNewsReport MinigameNews_GetLastReport();
void MinigameNews_Reset();
