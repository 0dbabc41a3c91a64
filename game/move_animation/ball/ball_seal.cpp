/*
 * Plays the particle effect of a creature leaving its ball, either one particle system per capsule
 * seal or the ball's own single system. Callers go through BallSeal_Create and BallSeal_Load, wait
 * for BallSeal_IsLoaded, then call BallSeal_Start, wait until BallSeal_IsPlaying is false and end
 * with BallSeal_Free. Seals are loaded by one task, each is started by its own delayed task, and a
 * watch task frees the systems as they die. These tasks meet in the BallSeal record, where started
 * tells the watch task whether a quiet system is finished or has yet to begin.
 */
#include "game/move_animation/ball/ball_seal.h"

#include "fx/fx.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/seal_table.h"
#include "game/graphics/particles/particle_file.h"
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

// One seal waiting for its delay to run out. It points into the BallSeal, so it must not outlive
// it; BallSeal.starts holds it until FreeStart.
struct SealStart {
    s32 slot;
    s32 delay;
    s32 positionType;
    s32 *started;
    ParticleSystem *particles;
    const SealPlacement *placement;
    BallSealEmitterCallback callback;
    SysTask *task;
    BallSeal *seal;
};

namespace {

constexpr u32 kLoadSteps = 4;
constexpr s16 kCentreX = 190;
constexpr s16 kCentreY = 70;
// Indexed by the distance band that SealPlacement_GetStartDelay works out.
constexpr s32 kBandDelays[4] = { 0, 8, 14, 20 };
constexpr s32 kGroupDelay = 8;

u32 sLive;

// Loaded seals are packed: the slot comes from loadedCount, not from the placement's index. If
// placements 0 to 3 hold ids 0, 5, 81 and 7, slots 0 and 1 get placements 1 and 3.
void LoadPlacement(BallSeal *seal, u32 index)
{
    const SealPlacement *placement = &seal->capsule.placements[index];
    const u32 id = SealPlacement_GetSealId(placement);
    if (id == 0 || id > SEAL_KIND_COUNT) {
        return;
    }
    const u32 slot = static_cast<u32>(seal->loadedCount);
    if (slot >= BALL_SEAL_SLOTS || seal->particles[slot] != nullptr) {
        Debug_AssertFailed();
        return;
    }
    ParticleSystem *particles
        = MoveAnimParticle_NewFromOpenArchive(seal->archive, seal->heapId, SealTable_GetEffectMember(id), 0);
    if (particles == nullptr) {
        // The seal is left out; the others still play.
        Debug_AssertFailed();
        return;
    }
    seal->particles[slot] = particles;
    // Points into the capsule copy inside the same record, so it stays valid as long as the seal
    // does.
    seal->placements[slot] = placement;
    seal->loadedCount++;
}

// Loads two placements per call, so four calls cover placements 0 to 7. The archive stays open
// between the calls and is closed on the last one.
void RunLoadStep(BallSeal *seal)
{
    if (seal->loadStep == 0 && Archive_Exists(BALL_PARTICLE_ARCHIVE)) {
        seal->archive = Archive_Open(BALL_PARTICLE_ARCHIVE, seal->heapId);
    }
    const u32 first = static_cast<u32>(seal->loadStep) * 2;
    LoadPlacement(seal, first);
    LoadPlacement(seal, first + 1);
    seal->loadStep++;
    if (static_cast<u32>(seal->loadStep) < kLoadSteps) {
        return;
    }
    // BALL_SEAL_LOADED replaces the step count as the mark that BallSeal_IsLoaded looks for.
    seal->loadStep = static_cast<s32>(BALL_SEAL_LOADED);
    if (seal->archive != nullptr) {
        Archive_Close(seal->archive);
        seal->archive = nullptr;
    }
    SysTask_Remove(seal->loadTask);
    seal->loadTask = nullptr;
}

void LoadTask(SysTask *, void *data)
{
    RunLoadStep(static_cast<BallSeal *>(data));
}

void FreeStart(SealStart *start)
{
    // The slot is cleared so that neither WatchTask nor BallSeal_Free can free the same start
    // again.
    start->seal->starts[start->slot] = nullptr;
    SysTask_Remove(start->task);
    Heap_Free(start);
}

void SealStartTask(SysTask *, void *data)
{
    auto *start = static_cast<SealStart *>(data);
    // A delay of 8 lets eight calls pass and starts the emitter on the ninth; a delay of 0 starts
    // it on the first.
    if (start->delay > 0) {
        start->delay--;
        return;
    }
    *start->started = 1;
    // The start is the callback's data and is freed a few lines down, so the callback may use it
    // only during this call.
    ParticleSystem_CreateEmitterWithCallback(start->particles, 0, start->callback, start);
    ParticleSystem_SetCameraProjection(start->particles, 1);
    FreeStart(start);
}

void WatchTask(SysTask *, void *data)
{
    auto *seal = static_cast<BallSeal *>(data);
    bool playing = false;
    seal->watchFrames++;
    const bool overdue = seal->watchFrames > BALL_PARTICLES_FRAME_LIMIT;
    if (overdue) {
        BallThrow_LogFault(BALL_THROW_FAULT_ENDLESS_PARTICLES, seal->loadedCount);
        // Waiting starts go first: their tasks would otherwise create emitters in the particle
        // systems freed below.
        for (SealStart *start : seal->starts) {
            if (start != nullptr) {
                FreeStart(start);
            }
        }
    }
    const u32 count = static_cast<u32>(seal->loadedCount) < BALL_SEAL_SLOTS ? static_cast<u32>(seal->loadedCount)
                                                                            : BALL_SEAL_SLOTS;
    for (u32 i = 0; i < count; i++) {
        if (seal->particles[i] == nullptr) {
            continue;
        }
        // A system without emitters counts as finished only once its seal has started; otherwise a
        // seal still in its delay would be freed before it showed anything.
        if (!overdue && (ParticleSystem_GetActiveEmitterCount(seal->particles[i]) != 0 || seal->started[i] == 0)) {
            playing = true;
            continue;
        }
        MoveAnimParticle_Free(seal->particles[i]);
        seal->particles[i] = nullptr;
        seal->started[i] = 0;
    }
    if (!playing) {
        seal->playing = 0;
        SysTask_Remove(seal->watchTask);
        seal->watchTask = nullptr;
    }
}

// Shifts the type's particle position by a per-type pixel correction. Type 0 moves x by -(0 + 10)
// = -10 and y by -(-16 + 32) = -16 pixels; type 1 moves x by +5 and y by -7. Types outside 0 to 4
// use -16 and -29, giving +6 and -3.
void GetBasePosition(s32 type, FixedVec3 *out)
{
    s32 a = -16;
    s32 b = -29;
    switch (type) {
    case 0: a = 0; b = -16; break;
    case 1: a = -15; b = -25; break;
    case 2:
    case 4: a = -8; b = -12; break;
    case 3: a = -14; b = -25; break;
    default: break;
    }
    MoveAnim_GetTypeParticlePosSet0Alias(static_cast<u32>(type), out, 0, 1);
    out->x -= (a + 10) * PARTICLE_UNITS_PER_PIXEL;
    out->y -= (b + 32) * PARTICLE_UNITS_PER_PIXEL;
}

} // namespace

BallSeal *BallSeal_Create(u32 heapId, const BallSealParams *params)
{
    if (params == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *seal = static_cast<BallSeal *>(Heap_AllocFromHead(heapId, sizeof(BallSeal)));
    if (seal == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(seal, 0, sizeof *seal);
    seal->heapId = heapId;
    seal->params = *params;
    const CreatureRecord *creature = params->creature;
    // A missing creature counts as having no capsule, so the ball id in the params decides the
    // effect.
    seal->capsuleId = creature != nullptr ? static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID,
                                                nullptr))
                                          : 0;
    if (seal->capsuleId > static_cast<s32>(BALL_SEAL_CAPSULE_IDS)) {
        // No stored capsule has that id: the ball's own effect plays.
        Debug_AssertFailed();
        seal->capsuleId = 0;
    }
    if (seal->capsuleId != 0) {
        seal->hasCapsule = 1;
        Creature_GetValue(creature, CREATURE_VALUE_CAPSULE, &seal->capsule);
    } else {
        seal->ballId = params->ballId;
        // An id given in the params wins; the creature's own ball is asked for only when that id
        // is 0.
        if (seal->ballId == 0 && creature != nullptr) {
            seal->ballId = static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr));
        }
    }
    sLive++;
    return seal;
}

// The capsule path returns with loading still under way, while a ball's own effect is complete on
// return. A second call during loading is ignored.
void BallSeal_Load(BallSeal *seal)
{
    if (seal == nullptr || seal->loadTask != nullptr) {
        return;
    }
    if (seal->hasCapsule != 0) {
        seal->loadedCount = 0;
        seal->loadStep = 0;
        seal->loadTask = SysTask_Create(LoadTask, seal, BALL_SEAL_TASK_PRIORITY);
        if (seal->loadTask == nullptr) {
            // No task to go on with: load the rest now.
            while (seal->loadStep != static_cast<s32>(BALL_SEAL_LOADED)) {
                RunLoadStep(seal);
            }
            return;
        }
        RunLoadStep(seal);
        return;
    }
    // If this fails, loadedCount stays 0 and the effect still counts as loaded; the watch task
    // then ends it on its first run.
    seal->particles[0]
        = MoveAnimParticle_NewFromArchive(seal->heapId, BALL_PARTICLE_ARCHIVE, BallParticle_GetMember(seal->ballId), 0);
    seal->loadedCount = seal->particles[0] != nullptr ? 1 : 0;
    seal->loadStep = static_cast<s32>(BALL_SEAL_LOADED);
}

bool BallSeal_IsLoaded(const BallSeal *seal)
{
    // Null counts as loaded so that a caller waiting here goes on. A seal that was never passed to
    // BallSeal_Load stays unloaded.
    return seal == nullptr || seal->loadStep == static_cast<s32>(BALL_SEAL_LOADED);
}

// Needs loading to be finished. A seal loaded after this call gets no SealStart, and WatchTask
// would wait for it until the frame limit.
void BallSeal_Start(BallSeal *seal, BallSealEmitterCallback callback)
{
    if (seal == nullptr || seal->watchTask != nullptr) {
        return;
    }
    seal->playing = 1;
    MoveAnim_ResetBlend();
    if (seal->hasCapsule != 0) {
        for (s32 i = 0; i < seal->loadedCount; i++) {
            if (seal->particles[i] == nullptr || seal->placements[i] == nullptr) {
                Debug_AssertFailed();
                continue;
            }
            auto *start = static_cast<SealStart *>(Heap_AllocFromHead(seal->heapId, sizeof(SealStart)));
            if (start == nullptr) {
                Debug_AssertFailed();
                // Counted as started so that the watch task can end the effect.
                seal->started[i] = 1;
                continue;
            }
            *start = { i, SealPlacement_GetStartDelay(seal->placements[i]), seal->params.positionType,
                &seal->started[i], seal->particles[i], seal->placements[i], BallSeal_PlaceSealEmitter, nullptr, seal };
            seal->started[i] = 0;
            start->task = SysTask_Create(SealStartTask, start, BALL_SEAL_START_PRIORITY);
            if (start->task == nullptr) {
                Heap_Free(start);
                seal->started[i] = 1;
                continue;
            }
            // Recorded only once its task exists, so each entry in starts has a task for FreeStart
            // to remove.
            seal->starts[i] = start;
        }
    } else if (seal->particles[0] != nullptr) {
        const u32 count = BallParticle_GetEmitterCount(seal->ballId);
        for (u32 i = 0; i < count; i++) {
            ParticleSystem_CreateEmitterWithCallback(seal->particles[0], i, callback, seal);
        }
        // The ball's emitters have no delay, so the slot counts as started at once.
        seal->started[0] = 1;
        ParticleSystem_SetCameraProjection(seal->particles[0], 1);
    }
    seal->watchTask = SysTask_Create(WatchTask, seal, BALL_SEAL_TASK_PRIORITY);
    if (seal->watchTask == nullptr) {
        // With no watch task nothing would ever clear playing, and callers would wait forever. The
        // particle systems then stay until BallSeal_Free.
        seal->playing = 0;
    }
}

void BallSeal_StartDefault(BallSeal *seal)
{
    BallSeal_Start(seal, BallSeal_PlaceBallEmitter);
}

bool BallSeal_IsPlaying(const BallSeal *seal)
{
    return seal != nullptr && seal->playing != 0;
}

void BallSeal_Free(BallSeal *seal)
{
    if (seal == nullptr) {
        return;
    }
    // Freed early, nothing may run on after the record.
    for (SealStart *start : seal->starts) {
        if (start != nullptr) {
            FreeStart(start);
        }
    }
    if (seal->loadTask != nullptr) {
        SysTask_Remove(seal->loadTask);
    }
    if (seal->archive != nullptr) {
        Archive_Close(seal->archive);
    }
    if (seal->watchTask != nullptr) {
        SysTask_Remove(seal->watchTask);
    }
    for (ParticleSystem *particles : seal->particles) {
        // Empty slots are passed as well, so MoveAnimParticle_Free has to accept null.
        MoveAnimParticle_Free(particles);
    }
    Heap_Free(seal);
    sLive--;
}

u32 BallSeal_GetLiveCount()
{
    return sLive;
}

s32 BallSeal_Distance(s16 x0, s16 y0, s16 x1, s16 y1)
{
    const s32 dx = static_cast<s16>(x0 - x1);
    const s32 dy = static_cast<s16>(y1 - y0);
    const s32 squared = dx * dx + dy * dy;
    // The square is shifted to 12 fraction bits for FX_Sqrt and the root shifted back, which drops
    // the fraction. The shift fits 32 bits for distances up to 724 pixels.
    return FX_Sqrt(squared << 12) >> 12;
}

s32 SealPlacement_GetStartDelay(const SealPlacement *placement)
{
    const u32 id = SealPlacement_GetSealId(placement);
    if (SealTable_GetEffectFlag(id) != 0) {
        return kGroupDelay;
    }
    const s32 d = BallSeal_Distance(static_cast<s16>(SealPlacement_GetX(placement)),
        static_cast<s16>(SealPlacement_GetY(placement)), kCentreX, kCentreY);
    // Distances 0 to 18 give band 0, 19 to 38 band 1, 39 to 55 band 2 and anything above band 3.
    // At 39, (39 + 1) / 20 = 2, a delay of 14 frames.
    s32 band = d > 55 ? 3 : (d + 1) / 20;
    band = band > 3 ? 3 : band;
    return kBandDelays[band];
}

void BallSeal_PlaceBallEmitter(ParticleEmitter *emitter)
{
    // The callback data here is the BallSeal, whereas BallSeal_PlaceSealEmitter gets a SealStart.
    // The two callbacks cannot be swapped.
    const auto *seal = static_cast<const BallSeal *>(ParticleSystem_GetCallbackData());
    if (seal == nullptr) {
        return;
    }
    FixedVec3 offset {};
    GetBasePosition(seal->params.positionType, &offset);
    ParticleEmitter_SetOffsetPosition(emitter, &offset);
}

void BallSeal_PlaceSealEmitter(ParticleEmitter *emitter)
{
    const auto *start = static_cast<const SealStart *>(ParticleSystem_GetCallbackData());
    if (start == nullptr) {
        return;
    }
    FixedVec3 offset {};
    GetBasePosition(start->positionType, &offset);
    // The capsule point (190, 100) maps to the base position, and y changes sign. A seal at (200,
    // 70) lands 10 pixels along x and +30 along y from it.
    offset.x += (static_cast<s32>(SealPlacement_GetX(start->placement)) - 190) * PARTICLE_UNITS_PER_PIXEL;
    offset.y += (100 - static_cast<s32>(SealPlacement_GetY(start->placement))) * PARTICLE_UNITS_PER_PIXEL;
    ParticleEmitter_SetOffsetPosition(emitter, &offset);
}
