#pragma once
// The seals of a ball capsule bursting out as particles around a creature
// that comes out of its ball; a creature without a capsule shows its
// ball's own particle effect instead. One particle system per seal (at
// most 8, loaded over 4 frames, the first inside BallSeal_Load); each
// seal's emitter starts after a delay that grows with its distance from
// the capsule's centre (190, 70), and the effect reports when every
// particle has died.
//
// Hostile data stays inside the tables: a capsule id above 12 counts as
// no capsule, seal ids above 80 are skipped like empty placements, a
// particle system that cannot be made leaves its seal out, and a missing
// archive 99 member gives a seal without particles that ends at once, and
// particles still alive BALL_PARTICLES_FRAME_LIMIT frames after the start
// are ended then (logged).
// BallSeal_Free also stops the effect's tasks and particles when it is
// freed early. Main thread only; the tasks run on the main list.
//
// Sources: ball_seal.cpp.
#include "game/data/goods/ball_capsules.h"
#include "zul/types.h"

struct ArchiveHandle;
struct CreatureRecord;
struct ParticleEmitter;
struct ParticleSystem;
struct SysTask;

inline constexpr u32 BALL_SEAL_SLOTS = 9;
inline constexpr u32 BALL_SEAL_LOADED = 255;
inline constexpr u32 BALL_SEAL_CAPSULE_IDS = 12;
inline constexpr u32 BALL_SEAL_TASK_PRIORITY = 1000;
inline constexpr u32 BALL_SEAL_START_PRIORITY = 1001;

struct BallSealParams {
    s32 positionType;
    s32 ballId; // 0: the creature's own ball
    const CreatureRecord *creature;
};

struct SealStart;

struct BallSeal {
    u32 heapId;
    BallSealParams params;
    s32 loadedCount;
    ParticleSystem *particles[BALL_SEAL_SLOTS];
    const SealPlacement *placements[BALL_SEAL_SLOTS];
    s32 started[BALL_SEAL_SLOTS];
    SealStart *starts[BALL_SEAL_SLOTS];
    SysTask *watchTask;
    SysTask *loadTask;
    s32 playing;
    s32 watchFrames;
    ArchiveHandle *archive;
    s32 loadStep;
    s32 hasCapsule;
    s32 ballId;
    s32 capsuleId;
    BallCapsule capsule;
};

using BallSealEmitterCallback = void (*)(ParticleEmitter *emitter);

// Null when the heap has no room or the params are missing.
BallSeal *BallSeal_Create(u32 heapId, const BallSealParams *params);
void BallSeal_Load(BallSeal *seal);
bool BallSeal_IsLoaded(const BallSeal *seal);
// The callback places the ball effect's emitters; seals always use
// BallSeal_PlaceSealEmitter.
void BallSeal_Start(BallSeal *seal, BallSealEmitterCallback callback);
void BallSeal_StartDefault(BallSeal *seal);
bool BallSeal_IsPlaying(const BallSeal *seal);
void BallSeal_Free(BallSeal *seal);

// Effects made and not yet freed: a leak check for the callers.
u32 BallSeal_GetLiveCount();

// Whole pixels between two points.
s32 BallSeal_Distance(s16 x0, s16 y0, s16 x1, s16 y1);
// Frames before a seal's emitter starts: 8 for the group-flag seals,
// else 0, 8, 14 or 20 by distance from (190, 70).
s32 SealPlacement_GetStartDelay(const SealPlacement *placement);
void BallSeal_PlaceBallEmitter(ParticleEmitter *emitter);
void BallSeal_PlaceSealEmitter(ParticleEmitter *emitter);
