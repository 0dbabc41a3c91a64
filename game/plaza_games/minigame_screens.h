#pragma once
// The intro and result screens' records, shared by their step machines and
// the toolkit's command rows. Internal to the module.
//
// Sources: minigame_panels.cpp, minigame_intro.cpp, minigame_results.cpp,
// minigame_commands.cpp, minigame_screens_draw.cpp.
#include "game/plaza_games/minigame_tool.h"

// The intro's count in the progress record (minigame_results.cpp).
void MinigameTool_NoteIntro();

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

// The screens' pictures (minigame_screens_draw.cpp). Every call takes a
// null record (archive 171 missing, or no memory) and then draws nothing.
struct MinigameDraw;
struct MinigameGfx;
struct MinigamePanelText {
    const TrainerInfo *profile;
    bool vip;
    u32 countriesDiffer;
    u32 country;
    u32 region;
};
MinigameDraw *MinigameDraw_New(u32 kind, bool results, bool vip, u32 heapId);
void MinigameDraw_Free(MinigameDraw *draw);
// Per frame: sprite animations and the backgrounds' drift.
void MinigameDraw_Frame(MinigameDraw *draw);
MinigameGfx *MinigameDraw_GetGfx(MinigameDraw *draw);
void MinigameDraw_Print(MinigameDraw *draw, u32 window, u32 message);
void MinigameDraw_Clear(MinigameDraw *draw, u32 window);
u32 MinigameDraw_IsPrinted(const MinigameDraw *draw, u32 window);
void MinigameDraw_BannerStart(MinigameDraw *draw, s32 offset);
void MinigameDraw_BannerMove(MinigameDraw *draw, s32 offset, bool scheduled);
void MinigameDraw_BannerEnd(MinigameDraw *draw);
void MinigameDraw_BuildPanel(MinigameDraw *draw, u32 index, const MinigamePanel *panel, u32 count,
    const MinigamePanelText &text);
void MinigameDraw_PanelScore(MinigameDraw *draw, u32 index, u32 score, u32 rightEdge, u32 digits);
// rank < 0: no rank mark.
void MinigameDraw_ShowPanel(MinigameDraw *draw, u32 index, bool seat, s32 rank);
// The panel's sprites follow its offset; its band of lines takes it.
void MinigameDraw_PlacePanel(MinigameDraw *draw, u32 index, const MinigamePanel *panel);
void MinigameDraw_RemovePanel(MinigameDraw *draw, u32 index);
void MinigameDraw_StartOffsets(MinigameDraw *draw);
void MinigameDraw_StopOffsets(MinigameDraw *draw);
// The H-blank work for one line (the callback reads the line counter).
void MinigameDraw_ApplyOffsetLine(MinigameDraw *draw, u32 line);
// The per-line table the H-blank reads this frame; null when stopped.
const s16 *MinigameDraw_GetShownOffsets(MinigameDraw *draw);
void MinigameDraw_Flash(MinigameDraw *draw, u32 step, const u8 *ranks, u32 count);
void MinigameDraw_CounterStart(MinigameDraw *draw);
void MinigameDraw_CounterShow(MinigameDraw *draw, u32 index);
void MinigameDraw_CounterNextRow(MinigameDraw *draw, u32 animation);
void MinigameDraw_VoteShow(MinigameDraw *draw);
// The touch window's result: 1 yes, 2 no, else 0.
u32 MinigameDraw_VoteProcess(MinigameDraw *draw);
u32 MinigameDraw_IsVoteShown(const MinigameDraw *draw);
// The screens' wipes of the main screen (6 steps of a frame); done at once
// without pictures.
void MinigameDraw_Wipe(MinigameDraw *draw, u32 mainType, u32 subType, u16 colour);
u32 MinigameDraw_IsWipeDone(MinigameDraw *draw);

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
    MinigameDraw *draw;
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
    MinigameDraw *draw;
};

// One frame of the replay vote; 1 once it finished.
u32 MinigameResults_StepVote(MinigameResults *results);
