#pragma once
// The three plaza minigames' applications (ball toss, bounce, balloon pop),
// started with a MinigameArgs record (minigame_tool.h) by the plaza's
// sub-application manager or as the field's child by the online club's
// match task. Each runs the toolkit's cycle: intro, play, results, and
// after a club game the vote on playing again; a broken link ends it
// through the toolkit's shutdown. Each game is an application of its own
// (ball_toss/ball_toss_app.h, bounce/bounce_app.h, balloon_pop/balloon_pop.h).
// The plaza's news of
// the winners goes through the sender the port registers
// (plaza_games_calls.h).
//
// Sources: plaza_games.cpp, bounce/bounce_app.cpp.
#include "game/plaza_games/minigame_tool.h"
#include "game/system/memory/process.h"

extern const ProcessTemplate BallToss_ProcessTemplate;
extern const ProcessTemplate BounceGame_ProcessTemplate;
extern const ProcessTemplate BalloonPop_ProcessTemplate;

// The plaza manager's launch steps for sub-applications 6-8: a zeroed
// record on the heap with the plaza tail (voice chat off), the save and
// four profiles to fill; freed with its profiles. Null when out of memory.
MinigameArgs *PlazaGames_NewPlazaArgs(u32 kind, SaveData *save, u32 heapId);
void PlazaGames_FreePlazaArgs(MinigameArgs *args);
// The application of a kind (0-2); null for any other.
const ProcessTemplate *PlazaGames_GetTemplate(u32 kind);

enum : u32 {
    HEAP_ID_BALL_TOSS = 99,
    HEAP_ID_BOUNCE = 106,
    HEAP_ID_BALLOON_POP = 110,
};

// What the last game was started with (kind, its flags as read, the save)
// and how many started: the launchers' tests read it.
struct PlazaGameLaunch {
    u32 kind;
    u32 fromPlaza;
    u32 voiceChat;
    SaveData *save;
    u32 launches;
};
// Each game's init notes its launch here.
void PlazaGames_NoteLaunch(u32 kind, const MinigameArgs *args);
PlazaGameLaunch PlazaGames_GetLastLaunch();
void PlazaGames_ResetLaunches();
