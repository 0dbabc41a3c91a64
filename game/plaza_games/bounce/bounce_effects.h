#pragma once
// The bounce game's effects as state: the own fall and recovery of the
// figure, the other players' icon drops and level badges, touch sparks,
// the run meter (glow, two curtain pairs, decorations, particle bursts)
// and the group meter's darkening and scroll. The scene draws what these
// records hold; they never change the rules. Every effect stops at once
// when BounceEffects_Step is told the play is over (a wipe or a link
// break).
//
// Bounds: 8 spark slots (a ninth spark is not shown), 4 badge slots by
// link id, 4 curtains; glowDim 0-4 and groupDim 0-6.
//
// Sources: bounce_effects.cpp.
#include "game/plaza_games/bounce/bounce_arc.h"

struct BounceTween {
    s32 value;
    s32 start;
    s32 delta;
    s32 elapsed;
    s32 duration;
};
void BounceTween_Init(BounceTween *tween, s32 start, s32 end, s32 duration);
// 1 once the end was reached (on the step after the duration).
s32 BounceTween_Step(BounceTween *tween);

inline constexpr u32 BOUNCE_SPARK_SLOTS = 8;
inline constexpr u32 BOUNCE_CURTAINS = 4;
inline constexpr u32 BOUNCE_RUN_STAGES = 5;

struct BounceFall {
    u8 active;
    u8 rising;
    u8 step;
    u8 nearSide;
    s32 counter;
    BounceTween y;
    BounceTween z;
};

struct BounceSpark {
    u8 active;
    u8 step;
    s32 x[3];
    s32 y[3];
    BounceArc arcs[6]; // x then y per sprite
};

struct BounceIconDrop {
    u8 active;
    u8 pass;
    u8 step;
    s32 counter;
    s32 baseY;
    s32 y;
    BounceTween tween;
};

struct BounceRunStage {
    u8 active;
    u8 step;
    u8 ending;
    s32 counter;
};

inline constexpr u32 BOUNCE_PARTICLES = 36;

struct BounceParticle {
    s32 x; // screen pixels
    s32 y;
    s32 centreX;
    s32 centreY;
    s32 wobbleX;
    s32 fallY; // accumulated offset
    s32 polarX;
    s32 polarY;
    u8 kind; // 0-2
    u8 visible;
    u8 parity;
    u8 wobblePhase;
    u8 animation; // 0 once the particle fades
    s32 angle; // degrees
    s32 fallSpeed;
    s32 radiusX;
    s32 radiusY;
    s32 age;
};

// The badge on another player's icon: pops to 2.0, shrinks to 0.4 and
// pulses between 0.4 and 0.8 while the level holds (vertical scale, 20.12).
struct BounceBadge {
    u8 active;
    u8 step;
    u8 toggle;
    s32 levelSeen;
    s32 scale;
    s32 palette;
    BounceTween tween;
};

// One of the banner's four parts (front 0, front 1, back 0, back 1):
// positions in 20.12 screen pixels.
struct BounceBannerPart {
    u8 shown;
    u8 step; // 0: the next motion starts fresh
    u8 done;
    s32 turns;
    s32 angle; // degrees
    s32 centreX;
    s32 centreY;
    s32 radiusX;
    s32 radiusY;
    s32 x;
    s32 y;
    s32 palette;
    BounceTween tweenX;
    BounceTween tweenY;
};

// The choreography of one group level: a script of steps over the parts.
struct BounceBanner {
    u8 active;
    u8 script; // 0 single, 1 pair, 2 pair with reverse turns
    u8 step;
    s32 pass;
    s32 passes;
    s32 turns;
    s32 speedA;
    s32 speedB;
    BounceBannerPart parts[4];
};
// Frames of a banner motion for a speed type.
s32 BounceBanner_Frames(s32 type);

struct BounceEffectsState {
    BounceFall fall;
    BounceSpark sparks[BOUNCE_SPARK_SLOTS];
    BounceIconDrop drops[4];
    BounceBadge badges[4];
    BounceRunStage stages[BOUNCE_RUN_STAGES];
    s32 stageSeen;
    s32 glowDim;
    s32 groupDim;
    s32 curtainY[BOUNCE_CURTAINS];
    u8 glowShown;
    u8 decorationsShown;
    u8 particlesRunning;
    u8 particlesStop;
    s32 particleFrames;
    s32 particleCentre;
    u8 particleStep;
    BounceParticle particles[BOUNCE_PARTICLES];
    s32 bannerFrames;
    s32 bannersStarted;
    BounceBanner banner;
    u8 backgroundOut;
    u8 backgroundStep;
    BounceTween scroll[3];
    u8 metersOn;
    // A level reached: the scene's level-up models take it up next frame.
    u8 levelUpDue;
};

struct BounceGame;
void BounceEffects_StartFall(BounceGame *game);
void BounceEffects_StartIconDrop(BounceGame *game, u32 linkId);
void BounceEffects_StartBadge(BounceGame *game, u32 linkId);
// The own level-up models (bounce_level_up.h steps them).
void BounceEffects_StartLevelUp(BounceGame *game);
// 0 when all eight slots are in use.
s32 BounceEffects_StartSpark(BounceGame *game, s32 x, s32 y);
void BounceEffects_StartMeters(BounceGame *game);
// One frame of every running effect; stop ends them all.
void BounceEffects_Step(BounceGame *game, bool stop);
