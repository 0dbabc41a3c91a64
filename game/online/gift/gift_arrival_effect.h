#pragma once
// The arrival effect of a qualifying distributed gift, played while the
// gift is saved: sparks gather in the middle of the upper screen, a glow
// grows, the screen flashes white, the glow drops to the lower screen and
// bursts there into circles of sparks, and the screens fade back. One task
// (priority 5) with its own work record from the given heap; it talks to
// the reception only through the arrival flag: started with the flag at
// 1, it waits in state 3 until the flag is 2 (the save finished) and sets
// it to 0 as it ends, freeing its record. Its sparks and glows are sprites
// of archive 116 (members 36-39); without them the effect runs unseen
// with the same timing. Main thread only; one effect at a time.
// Sources: gift_arrival_effect.cpp.
#include "zul/types.h"

inline constexpr u32 GIFT_EFFECT_PARTICLES = 80;
inline constexpr u32 GIFT_EFFECT_END = 255;

enum GiftEffectFlag : u8 {
    GIFT_EFFECT_IDLE = 0,
    GIFT_EFFECT_RUNNING = 1,
    GIFT_EFFECT_SAVED = 2,
};

// A particle's motion in 20.12 pixels (positions on the sub screen are
// 192 and more).
struct GiftEffectParticle {
    s32 x, y;
    s32 targetX, targetY;
    s32 speed;
    s32 stop;
    s32 radius, growth, xRadius, yRadius;
    s32 delay;
    u32 steps;
    u16 heading;
    u16 wave;
    u8 mode;
    u8 phase;
    bool done;
    bool shown;
};

// 0 when the heap has no room for the record (the flag goes to 0 at once).
u32 GiftEffect_Start(u8 *arrivalFlag, u32 heapId);
u32 GiftEffect_IsRunning();
// The running effect's state (0-9, 255 ending; 255 without one), level
// and particles (80 of each screen; null without an effect).
u32 GiftEffect_GetState();
s32 GiftEffect_GetLevel(u32 screen);
const GiftEffectParticle *GiftEffect_GetParticles(u32 screen);
// Set A's start delay of particle i with the random draw r (0-4 used).
s32 GiftEffect_SetADelay(u32 i, u32 r);
// One particle's frame (exposed for its tests).
void GiftEffect_StepParticle(GiftEffectParticle *p);
// Moves level toward the bound (-16, 16) or 0 by step; true once there.
bool GiftEffect_Fade(s32 *level, s32 step, s32 toward);
