#pragma once
// A ball animation: one ball sprite that flies, opens, bursts into
// particles, shakes and fades on its own, stepped by a task on the main
// list (priority 1000). The caller fills BallThrowParams, starts the ball,
// polls it (BallThrow_IsRunning, BallThrow_HasOpened and, for the capture
// motion, BallThrow_PollCapturePhase) and frees it.
//
// A mode (0-17) says where the ball starts, where it flies, how high and
// how long; a motion (0-5) what it does: 0 throw, 1 throw with quick open,
// 2 wobble, 3 capture (28 capture states driven by 8 phases), 4 follow (the
// caller moves it), 5 open with burst. A mode above 17 plays as mode 0 and
// a motion above 5 as motion 4, each noted in the fault log.
//
// Ball ids are item ids 1-16 and 272-275; every other id reads row 3 (the
// standard ball) of the 20-row ball tables. A ball whose sprite could not
// be made (no sprite system, archive 27 members missing) runs its motions
// all the same on the record's own position, rotation and animation frame,
// and leaves the palettes alone.
//
// Sources: ball_throw.cpp (start, task, motions, flash, tables),
// ball_throw_burst.cpp (the opening burst, its particles made and freed
// with the move animation's particle helpers),
// ball_capture.cpp (the capture states and phases).
#include "game/move_animation/effects/anim_movers.h"
#include "zul/types.h"

struct BattlerSpriteCopies;
struct PaletteData;
struct ParticleSystem;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

inline constexpr u32 BALL_THROW_MODES = 18;
inline constexpr u32 BALL_THROW_MOTION_THROW = 0;
inline constexpr u32 BALL_THROW_MOTION_QUICK_OPEN = 1;
inline constexpr u32 BALL_THROW_MOTION_WOBBLE = 2;
inline constexpr u32 BALL_THROW_MOTION_CAPTURE = 3;
inline constexpr u32 BALL_THROW_MOTION_FOLLOW = 4;
inline constexpr u32 BALL_THROW_MOTION_OPEN_BURST = 5;
inline constexpr u32 BALL_THROW_RESOURCE_ID_OFFSET = 6000;
inline constexpr u32 BALL_THROW_TASK_PRIORITY = 1000;
inline constexpr u32 BALL_ID_SEND_OUT_BURST = 275;
inline constexpr u32 BALL_BURST_ALL_EMITTERS = 255;
inline constexpr u32 BALL_PARTICLE_ARCHIVE = 99;
inline constexpr u32 BALL_SPRITE_ARCHIVE = 27;
inline constexpr u32 BALL_CAPTURE_PHASES = 8;
inline constexpr u32 BALL_CAPTURE_STATES = 28;

struct BallThrowParams {
    s32 mode;
    s32 heapId;
    s32 motion;
    s32 resourceIdBase;
    s32 ballId;
    s32 spriteTransfer;
    s32 keepSubSurface;
    SpriteSystem *spriteSystem;
    PaletteData *paletteData;
    // The battle's pictures the capture copies into sprites; only the
    // capture motion reads it, and it may be null.
    const struct BattlerSpriteSource *spriteSource;
};

struct BallBurstParams {
    s16 x;
    s16 y;
    s32 ballId;
    s32 heapId;
    s32 emitter;
    s32 sendOut;
};

struct BallBurst {
    BallBurstParams params;
    ParticleSystem *particles;
    s32 emitterCount;
    s32 member;
    s32 frames; // updates so far
};

// Particles that never die (endless emitters, or particle systems nobody
// steps) would hold the ball for ever: a burst and a seal effect end after
// this many frames, noted in the fault log.
inline constexpr s32 BALL_PARTICLES_FRAME_LIMIT = 600;

struct BallThrow {
    s32 capturePhase;
    s32 phaseStarted;
    s32 step;
    s32 counter;
    s32 swingToggle;
    s32 captureState;
    s32 shakeNumber;
    s32 running;
    u8 firstWeight;
    u8 secondWeight;
    s32 animating;
    s32 opened;
    SpriteManager *spriteManager;
    SpriteHandle *sprite;
    AnimValue wobble;
    AnimMover flightLine;
    AnimMover flightArc;
    BallThrowParams params;
    s16 flightStartX;
    s16 flightStartY;
    s16 flightEndX;
    s16 flightEndY;
    s32 flightFrames;
    s32 flightCounter;
    s32 arcHeight;
    SysTask *task;
    BallBurst *burst;
    struct PaletteBlendTask *flash;
    BattlerSpriteCopies *spriteCopies;
    s32 delay;
    // What the sprite shows, kept here so that a ball without a sprite
    // moves the same way.
    s16 x;
    s16 y;
    u16 rotation;
    u16 animFrame;
    u16 animation;
    u8 visible;
    s8 paletteIndex; // -1 without a loaded palette: no flash, no fades
    u16 priority;
    u8 bgPriority;
};

// Null when the heap or the task list has no room. The params' mode and motion are taken
// as valid from here on (see the header paragraph).
BallThrow *BallThrow_Start(const BallThrowParams *params);
bool BallThrow_IsRunning(const BallThrow *ball);
bool BallThrow_HasOpened(const BallThrow *ball);
// Also frees a burst, a flash and sprite copies the ball still holds.
void BallThrow_Free(BallThrow *ball);
void BallThrow_SetMotion(BallThrow *ball, u32 motion);
// 0 for no ball.
u32 BallThrow_GetMotion(const BallThrow *ball);
void BallThrow_SetCapturePhase(BallThrow *ball, u32 phase);
// True while the selected phase has not reached its finishing state; the
// first call after BallThrow_SetCapturePhase enters the phase's first
// state. Poll once a frame before the ball's task runs.
bool BallThrow_PollCapturePhase(BallThrow *ball);
void BallThrow_SetVisible(BallThrow *ball, u32 visible);
void BallThrow_SetPosition(BallThrow *ball, s16 x, s16 y);
void BallThrow_GetPosition(const BallThrow *ball, s16 *x, s16 *y);
void BallThrow_SetRotation(BallThrow *ball, u16 angle);
void BallThrow_SetPriority(BallThrow *ball, u32 priority);
void BallThrow_SetBgPriority(BallThrow *ball, u32 priority);
void BallThrow_SetAnimating(BallThrow *ball, u32 animating);
void BallThrow_SetDelay(BallThrow *ball, u32 frames);

// Null when the heap has no room; a missing archive 99 member gives a
// burst without particles, which ends at its first update.
BallBurst *BallBurst_Create(const BallBurstParams *params);
void BallBurst_Start(BallBurst *burst);
// True while any emitter lives (at most BALL_PARTICLES_FRAME_LIMIT
// updates); the first false frees the particles.
bool BallBurst_Update(BallBurst *burst);
void BallBurst_Free(BallBurst *burst);

u32 Ball_GetRow(s32 ballId);
u32 BallSprite_GetResourceMember(s32 ballId, u32 index);
u32 BallBurst_GetMember(s32 ballId);
u32 BallBurst_GetCaptureEmitter(s32 ballId);
u32 BallBurst_GetEmitterCount(s32 ballId);
// The ball's own particle effect, shown when a creature without a capsule
// comes out.
u32 BallParticle_GetMember(s32 ballId);
u32 BallParticle_GetEmitterCount(s32 ballId);


// Balls made since the program started and balls not yet freed: leak
// checks for the callers.
struct BallThrowUsage {
    u32 started;
    u32 live;
};
const BallThrowUsage *BallThrow_GetUsage();

enum BallThrowFault : u32 {
    BALL_THROW_FAULT_BAD_MODE,
    BALL_THROW_FAULT_BAD_MOTION,
    BALL_THROW_FAULT_BAD_PHASE,
    BALL_THROW_FAULT_EXTRA_SHAKE,
    BALL_THROW_FAULT_ENDLESS_PARTICLES,
    BALL_THROW_FAULT_KINDS,
};

struct BallThrowFaultLog {
    u32 counts[BALL_THROW_FAULT_KINDS];
    s32 lastValue;
};
const BallThrowFaultLog *BallThrow_GetFaultLog();
void BallThrow_ResetFaultLog();
void BallThrow_LogFault(BallThrowFault fault, s32 value);
