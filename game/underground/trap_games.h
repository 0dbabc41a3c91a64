#pragma once
// The small games that hold a caught player until he wins them, on his own
// machine: a cover rubbed off with the stylus (kinds 18, 19), a falling
// object broken with taps (20, 21), bubbles popped by touch (22, 23),
// pieces blown off the screen (28, 29) and a swollen object blown down
// (30, 31). One game runs at a time, from command 37's start entry to its
// finish (command 42, an abort or a rescue); after the win it reports
// command 41, or first steps the player off a trap without a record.
//
// Touch points are the frame's touch state in pixels of the lower screen.
// The breath games take one 8-bit sample a frame from the microphone's
// reply; while no sample has arrived for 30 frames, holding A or touching
// the lower screen counts as a sample of 127, so a host without a
// microphone can still win them. The pictures come from archive 50; a
// missing or short member leaves that picture out, never the game.
//
// Sources: trap_games.cpp.
#include "zul/types.h"

inline constexpr u32 TRAP_GAME_ARCHIVE = 50;
inline constexpr u32 TRAP_RUB_CELLS = 1024;
inline constexpr u32 TRAP_RUB_WIN_BELOW = 13;
inline constexpr u32 TRAP_BREAK_CHIPS = 15;
inline constexpr u32 TRAP_BUBBLES = 20;
inline constexpr u32 TRAP_SCATTER_PIECES = 32;
inline constexpr u32 TRAP_SCATTER_HISTORY = 40;
inline constexpr u32 TRAP_INFLATE_HISTORY = 10;
inline constexpr u32 TRAP_MIC_SILENT_FRAMES = 30;
inline constexpr s8 TRAP_MIC_FALLBACK_SAMPLE = 127;
inline constexpr u16 TRAP_RUB_NO_POINT = 0xFFFF;

struct TrapRubGame {
    u16 lastX;
    u16 lastY;
    // Layer 2's 32 x 32 cells; the low byte is the cover's wear (0 clear).
    u16 cover[TRAP_RUB_CELLS];
};

struct TrapBreakGame {
    s32 chipX[TRAP_BREAK_CHIPS];
    s32 chipY[TRAP_BREAK_CHIPS];
    s32 chipSpeedX[TRAP_BREAK_CHIPS];
    s32 chipSpeedY[TRAP_BREAK_CHIPS];
    void *marker;
    s32 hits;
    s32 fallSpeed;
    s32 objectY;
    s32 shake;
    s32 objectX;
    u8 c;
    u8 subState;
    // The stage picture (0 the game's own, 1-6 the stages) and the one
    // the sprites show.
    u8 picture;
    u8 shownPicture;
};

struct TrapBubbleGame {
    u8 sizeClass[TRAP_BUBBLES];
    u16 heading[TRAP_BUBBLES];
    s32 x[TRAP_BUBBLES];
    s32 y[TRAP_BUBBLES];
    u32 popped[TRAP_BUBBLES];
    u16 phase[TRAP_BUBBLES];
    u8 count;
};

struct TrapScatterGame {
    u16 wobble[TRAP_SCATTER_PIECES];
    u16 x[TRAP_SCATTER_PIECES];
    u16 y[TRAP_SCATTER_PIECES];
    u8 history[TRAP_SCATTER_HISTORY];
    u8 delay[TRAP_SCATTER_PIECES];
    u8 present[TRAP_SCATTER_PIECES];
    u8 index;
    u8 pieces;
};

struct TrapInflateGame {
    u8 history[TRAP_INFLATE_HISTORY];
    s32 sampleCounter;
    s32 stagesLeft;
    s32 blowFrames;
    // 20.12, and the object's animation (1 while blown).
    s32 scale;
    u8 animation;
    u8 subState;
};

struct TrapSprites;

struct TrapGame {
    // Null without the game's pictures.
    TrapSprites *sprites;
    u8 state;
    u8 kind;
    u8 direction;
    u8 noRecord;
    u32 counter;
    u32 messageCounter;
    u32 runFrames;
    union {
        TrapRubGame rub;
        TrapBreakGame smash;
        TrapBubbleGame bubbles;
        TrapScatterGame scatter;
        TrapInflateGame inflate;
    };
};

// 1 for the kinds that are games.
u32 TrapGame_IsGameKind(u32 kind);
// Command 37's start entry: the game's work record and task.
void TrapGame_Start(u32 kind, u32 noRecord, u32 direction);
// The end and abort entry; nothing without a game.
void TrapGame_Finish(u32 stepOff);
// Null when no game runs.
TrapGame *TrapGame_Get();

// The microphone's reply: with result 0 the sampled byte is the sample.
void TrapManager_SampleMicrophone(u32 result, void *argument);
// The sample a breath game reads this frame (the fallback included).
s8 TrapGame_GetBreath();

// The bubbles' set-up from a seed (the start seeds it from the clock).
void TrapBubble_Setup(TrapBubbleGame *game, u32 kind, u64 seed);
// The cover's stroke from the last point to (x, y): 1 when won.
u32 TrapRub_Stroke(TrapRubGame *game, u16 x, u16 y);
