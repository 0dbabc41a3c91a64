#pragma once
// Applet 14, the coin toss: a touch on the coin at the bottom centre
// tosses it (the face drawn at random as it leaves); it rises, falls back
// under gravity, bounces with a sound until a bounce is too weak, and rests
// on its face. The last face goes to the scratch buffer under the applet
// id when the applet ends, so a close and reopen keeps it; without a
// record the coin shows face 1.
//
// Sources: coin_toss_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

void CoinTossApplet_Entry(WatchDevice *device);

// The toss in 20.12 fixed point.
inline constexpr s32 COIN_REST_Y = 144 * 4096;
inline constexpr s32 COIN_TOSS_VELOCITY = -43008;
inline constexpr s32 COIN_GRAVITY = 2816;
inline constexpr s32 COIN_LAST_BOUNCE = -8192;

struct CoinToss {
    s32 y;
    s32 velocity;
};

enum CoinStep : u32 {
    COIN_MOVED = 0,
    COIN_BOUNCED = 1,
    COIN_LANDED = 2,
};

// One frame of a toss.
CoinStep CoinToss_Step(CoinToss *toss);
// 1 when (x, y) lies on the coin.
u32 CoinToss_IsOnCoin(u32 x, u32 y);
