#pragma once
// The intro and result screens' records, shared by their step machines and
// the toolkit's command rows. Internal to the module.
//
// Sources: minigame_panels.cpp, minigame_intro.cpp, minigame_results.cpp,
// minigame_commands.cpp.
#include "game/plaza_games/minigame_tool.h"

// A player's band on the intro and result screens: it slides in after a
// delay and plays its sound on the first moving frame.
struct MinigamePanel {
    u8 built;
    u8 place;
    u8 row;
    u16 steps;
    u16 delay;
    u32 sound;
    MinigameMotion motion;
};
void MinigamePanel_Build(MinigamePanel *panel, u32 kind, u32 count, u32 index, u32 ownIndex);
void MinigamePanel_SlideIn(MinigamePanel *panel, s32 target, u32 delay);
void MinigamePanel_SlideOut(MinigamePanel *panel, u32 delay);
// 1 once the motion has ended.
u32 MinigamePanel_Step(MinigamePanel *panel);

struct MinigameIntro {
    u8 step;
    u8 timer;
    u16 heapId;
    u16 kind;
    u8 drawn;
    u8 drawReceived;
    u8 countriesDiffer;
    MinigamePlayerTable table;
    MinigamePanel panels[MINIGAME_PLAYERS];
    MinigameMotion banner;
    u16 bannerFrames;
    u16 bannerPhase;
    MinigamePendingSend send;
};

struct MinigameResults {
    u16 timer;
    u16 heapId;
    u8 step;
    u8 countriesDiffer;
    u8 done;
    u8 kind;
    u8 replayDecision;
    u8 upgraded;
    u8 voiceStep;
    u8 flashOn;
    u8 flashStep;
    u8 fanfare;
    MinigamePlayerTable table;
    MinigameScores scores;
    MinigamePanel panels[MINIGAME_PLAYERS];
    s32 itemAtStart;
    u16 revealRank;
    u16 revealTimer;
    s32 message[2];
    MinigameVote vote;
    u16 voteTimer;
    u8 counterStep;
    u8 counterTimer;
    u8 counterCount;
    u8 counterTarget;
    u8 counterAnimation;
    u16 counterMask;
    u8 localAnswer; // 0 none, 1 yes, 2 no
};

// One frame of the replay vote; 1 once it finished.
u32 MinigameResults_StepVote(MinigameResults *results);
