#pragma once
// Stands in for the move-animation subsystem's ball capsule (the seal
// effect played as a creature comes out of its ball) until that subsystem
// is built: a capsule keeps what it was made for, loads in the call that
// asks and plays 0 frames. Every make, start and free is logged for tests.
// The move-animation issue replaces it with the particle effect.
//
// Sources: ball_seal.cpp.
#include "zul/types.h"

struct CreatureRecord;

struct BallSealParams {
    u32 battlerType;
    const CreatureRecord *creature;
    u32 ballId;
};

struct BallSeal {
    BallSealParams params;
    u32 heapId;
    u8 loaded;
    u8 started;
};

// Null when the heap has no room.
BallSeal *BallSeal_Create(u32 heapId, const BallSealParams *params);
void BallSeal_Load(BallSeal *seal);
bool BallSeal_IsLoaded(const BallSeal *seal);
void BallSeal_Start(BallSeal *seal);
bool BallSeal_IsPlaying(const BallSeal *seal);
void BallSeal_Free(BallSeal *seal);

struct BallSealLog {
    u32 created;
    u32 started;
    u32 freed;
    u32 lastBall;
    u32 lastBattlerType;
};
const BallSealLog *BallSeal_GetLog();
void BallSeal_ResetLog();
