#pragma once
// The three group minigames of the online club's rooms (ball toss, bounce,
// balloon pop), started as the field's child over an 88-byte argument
// record. Not built yet: each ends in its first frame and keeps what it was
// given for MinigameApps_GetLastRun.
//
// Sources: plaza_minigames.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 PLAZA_MINIGAME_ARGS_SIZE = 88;

// Ball toss and balloon pop: the room argument as a byte, then a zero byte.
// Bounce: a zero u32, then the room argument as a u32.
struct PlazaMinigameArgs {
    SaveData *save;
    u8 data[PLAZA_MINIGAME_ARGS_SIZE - sizeof(SaveData *)];
};
static_assert(sizeof(PlazaMinigameArgs) == PLAZA_MINIGAME_ARGS_SIZE);

extern const ProcessTemplate BallToss_ProcessTemplate;
extern const ProcessTemplate BounceGame_ProcessTemplate;
extern const ProcessTemplate BalloonPop_ProcessTemplate;

enum PlazaMinigame : u32 {
    PLAZA_MINIGAME_NONE = 0,
    PLAZA_MINIGAME_BALL_TOSS = 1,
    PLAZA_MINIGAME_BOUNCE = 2,
    PLAZA_MINIGAME_BALLOON_POP = 3,
};

struct PlazaMinigameRun {
    u32 game;
    u32 argument; // the room argument as the game read it
    SaveData *save;
    u32 runs;
};
PlazaMinigameRun MinigameApps_GetLastRun();
void MinigameApps_ResetRuns();
