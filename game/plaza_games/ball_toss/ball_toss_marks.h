#pragma once
// Ball toss's 2D effects as state: the score markers with their landing
// rise, the tap markers' wobble, the combo display's slide and hop on
// motion curves, and the touch screen's background cross-fade, with the
// placement tables of markers and name plates. The sprites and layers that
// show them read this state; every index is checked against its table.
// Main thread only.
//
// Sources: ball_toss_marks.cpp.
#include "zul/types.h"

struct BallTossGame;

inline constexpr u32 BALL_TOSS_MARKER_SPRITES = 3;
inline constexpr u32 BALL_TOSS_TAPS = 8;

struct BallTossPoint {
    s32 x;
    s32 y;
};

// Score marker of player index for the own index and count; (0, 0) outside
// the table.
BallTossPoint BallToss_MarkerPos(u32 own, u32 count, u32 index);
// Name plate tile of player index; (0, 0) for the own player and pairs not
// in the table.
BallTossPoint BallToss_PlateTiles(u32 own, u32 count, u32 index);

struct BallTossMarkerSet {
    u8 shown[BALL_TOSS_MARKER_SPRITES];
    u8 priority[BALL_TOSS_MARKER_SPRITES];
    u8 animation[BALL_TOSS_MARKER_SPRITES];
    u8 palette[BALL_TOSS_MARKER_SPRITES];
    s32 rise[BALL_TOSS_MARKER_SPRITES];
    BallTossPoint base;
    s32 isOwn;
};
void BallToss_InitMarkers(BallTossMarkerSet *set, BallTossPoint base, bool own);
// The sprite chosen for the landing (0-2).
u32 BallToss_ShowLanding(BallTossMarkerSet *set, u32 playerIndex, s32 combo, s32 phase);
void BallToss_StepMarkers(BallTossMarkerSet *set);
// The sprite's y this frame (base y less its rise).
s32 BallToss_MarkerY(const BallTossMarkerSet *set, u32 sprite);

struct BallTossTap {
    s32 active;
    BallTossPoint at;
    s32 frames;
    s32 movesLeft;
    s32 scale;  // 20.12
};
// The first inactive marker starts at (x, y + 512); none free: -1.
s32 BallToss_StartTap(BallTossTap *taps, s32 x, s32 y);
void BallToss_StepTaps(BallTossTap *taps);

struct BallTossCurve {
    s32 value;
    s32 start;
    s32 speed;
    s32 acceleration;
    u16 time;
    s32 length;
};
void BallToss_InitCurve(BallTossCurve *curve, s32 start, s32 end, s32 speed, s32 length);
// The value at time t; 1 once t reached the length.
u32 BallToss_StepCurve(BallTossCurve *curve, s32 t);

enum BallTossComboState : s16 {
    BALL_TOSS_COMBO_CLOSED = 0,
    BALL_TOSS_COMBO_SLIDING_IN = 1,
    BALL_TOSS_COMBO_SHOWN = 2,
    BALL_TOSS_COMBO_SLIDING_OUT = 3,
};

struct BallTossComboDisplay {
    BallTossCurve x;
    BallTossCurve y;
    s16 slide;
    s16 hop;
    s16 state;
    s16 hold;
    s32 number;  // two digits shown
    u8 shown;
};
void BallToss_InitCombo(BallTossComboDisplay *combo);
void BallToss_OpenCombo(BallTossComboDisplay *combo, s32 number);
void BallToss_UpdateCombo(BallTossComboDisplay *combo, s32 number);
void BallToss_CloseCombo(BallTossComboDisplay *combo);
void BallToss_StepCombo(BallTossComboDisplay *combo);

struct BallTossFlash {
    u16 state;
    u16 count;
    u16 current;
    u8 own;
    u8 strokes;
    u8 priority[3];  // of sub layers 0-2
    u8 blendFirst;
    u8 blendWeights[2];
    u8 orderChanged;  // the layers' order is to be applied
};
void BallToss_InitFlash(BallTossFlash *flash, u32 own);
void BallToss_CountStroke(BallTossFlash *flash);
void BallToss_StepFlash(BallTossFlash *flash);

// The start demonstration: a hand flicks two balls from the touch screen's
// middle while the aim marker follows it.
struct BallTossDemo {
    u8 active;
    u8 loops;
    u8 state;
    u8 thrown;
    s32 wait;
    s32 handFrame;  // 20.12, the hand's animation frame
    u8 handShown;
    u8 aimShown;
    BallTossPoint aim;
};
void BallToss_StartDemo(BallTossDemo *demo);
// One frame, balls included; 1 once it is over (that frame steps no balls).
u32 BallToss_StepDemo(BallTossDemo *demo, BallTossGame *game);
