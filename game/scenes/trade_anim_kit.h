#pragma once
// The trade film's shared effects: the cable lights (white pulses running
// along palette entries 0-15 of BG extended palette slot 3 on both
// screens, a new one every 30 frames) and the accelerating zoom of BG2 on
// both screens. Both live on heap 57 and end themselves; the zoom runs in
// the V-blank and leaves its record to the driver's deferred frees.
//
// Sources: trade_anim_lights.cpp, trade_anim_zoom.cpp.
#include "zul/types.h"

struct BgConfig;
struct SysTask;

inline constexpr u32 TRADE_LIGHT_COLOURS = 96;
inline constexpr u32 TRADE_LIGHT_SLOTS = 8;
inline constexpr u32 TRADE_LIGHT_SPAWN_FRAMES = 30;
inline constexpr u32 TRADE_LIGHT_SOUND = 1710;
inline constexpr u32 TRADE_LIGHT_PALETTE_OFFSET = 0x6000;
inline constexpr s32 TRADE_LIGHT_UP = 1;
inline constexpr s32 TRADE_LIGHT_DOWN = 0;

struct TradeLightPulse;

struct TradeCableLights {
    u16 colours[TRADE_LIGHT_COLOURS];
    SysTask *task;
    TradeLightPulse *pulses[TRADE_LIGHT_SLOTS];
    s32 *running;
    s32 stopRequested;
    s32 dirty;
    s32 spawnTimer;
    u32 liveCount;
    u32 nextSlot;
    s32 direction;
};

// Null (and the flag untouched) when the record or its task cannot be made.
TradeCableLights *TradeCableLights_Start(s32 *running, s32 direction);
// Both act only while the owner's running flag is 1: once the effect has
// ended itself (the flag 0) its record is gone and the owner drops it.
void TradeCableLights_RequestStop(TradeCableLights *lights);
void TradeCableLights_Destroy(TradeCableLights *lights);

struct TradeBgZoom {
    BgConfig *bgConfig;
    s32 *done;
    s32 current;
    s32 end;
    s32 speed;
    s32 acceleration;
    s32 growing;
    u32 centre;
};

// The done flag is 1 at once when the record or its task cannot be made.
void TradeBgZoom_Start(BgConfig *bgConfig, s32 start, s32 end, s32 speed, s32 acceleration, u32 centre, s32 *done);
