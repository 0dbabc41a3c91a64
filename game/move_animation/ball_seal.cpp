/*
 * Keeps a capsule as one heap record and counts creates, starts and frees in the shared sLog.
 * Nothing here advances over time, so a caller polling BallSeal_IsPlaying goes on at once.
 */
#include "game/move_animation/ball_seal.h"

#include "game/system/memory/heap.h"

namespace {

BallSealLog sLog;

} // namespace

BallSeal *BallSeal_Create(u32 heapId, const BallSealParams *params)
{
    auto *seal = static_cast<BallSeal *>(Heap_AllocFromHead(heapId, sizeof(BallSeal)));
    if (seal == nullptr) {
        return nullptr;
    }
    // Null params leave zeros, so the log then shows ball 0 and battler type 0.
    seal->params = params != nullptr ? *params : BallSealParams {};
    seal->heapId = heapId;
    seal->loaded = 0;
    seal->started = 0;
    sLog.created++;
    sLog.lastBall = seal->params.ballId;
    sLog.lastBattlerType = seal->params.battlerType;
    return seal;
}

void BallSeal_Load(BallSeal *seal)
{
    if (seal != nullptr) {
        seal->loaded = 1;
    }
}

bool BallSeal_IsLoaded(const BallSeal *seal)
{
    // Null counts as loaded, so a wait for loading also ends after a failed create.
    return seal == nullptr || seal->loaded != 0;
}

void BallSeal_Start(BallSeal *seal)
{
    if (seal != nullptr) {
        seal->started = 1;
        sLog.started++;
    }
}

bool BallSeal_IsPlaying(const BallSeal *)
{
    return false;
}

void BallSeal_Free(BallSeal *seal)
{
    if (seal != nullptr) {
        sLog.freed++;
        Heap_Free(seal);
    }
}

const BallSealLog *BallSeal_GetLog()
{
    return &sLog;
}

void BallSeal_ResetLog()
{
    sLog = {};
}
