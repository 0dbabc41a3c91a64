/*
 * Plays the particle burst of an opening ball from one heap record. Creating it picks the archive
 * member and loads the particles, starting it makes the emitters, and the caller then updates it
 * once a frame until it returns false. A null particle pointer means nothing is left to play, both
 * after a failed load and after the end.
 */
#include "game/move_animation/ball/ball_throw.h"

#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

void PlaceEmitter(ParticleEmitter *emitter)
{
    const auto *burst = static_cast<const BallBurst *>(ParticleSystem_GetCallbackData());
    if (burst == nullptr) {
        return;
    }
    // Pixel (129, 100) is the zero offset and y is flipped: (139, 90) gives +10 pixels on both
    // axes.
    const FixedVec3 offset { (burst->params.x - 129) * PARTICLE_UNITS_PER_PIXEL,
        (100 - burst->params.y) * PARTICLE_UNITS_PER_PIXEL, 0 };
    ParticleEmitter_SetOffsetPosition(emitter, &offset);
}

} // namespace

BallBurst *BallBurst_Create(const BallBurstParams *params)
{
    auto *burst = static_cast<BallBurst *>(Heap_AllocFromHead(static_cast<u32>(params->heapId), sizeof(BallBurst)));
    if (burst == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(burst, 0, sizeof *burst);
    burst->params = *params;
    // Member and emitter count must come from the same id, or the loop in BallBurst_Start would
    // run past the member's emitters.
    const s32 row = params->sendOut != 0 ? static_cast<s32>(BALL_ID_SEND_OUT_BURST) : params->ballId;
    burst->member = static_cast<s32>(BallBurst_GetMember(row));
    burst->emitterCount = static_cast<s32>(BallBurst_GetEmitterCount(row));
    burst->particles = MoveAnimParticle_NewFromArchive(static_cast<u32>(params->heapId), BALL_PARTICLE_ARCHIVE,
        static_cast<u32>(burst->member), 0);
    return burst;
}

void BallBurst_Start(BallBurst *burst)
{
    if (burst == nullptr || burst->particles == nullptr) {
        return;
    }
    if (burst->params.emitter == static_cast<s32>(BALL_BURST_ALL_EMITTERS)) {
        // Opening at the target leaves out the emitter the caught effect plays alone.
        const s32 skipped = burst->params.sendOut != 0
            ? -1
            : static_cast<s32>(BallBurst_GetCaptureEmitter(burst->params.ballId));
        for (s32 i = 0; i < burst->emitterCount; i++) {
            if (i != skipped) {
                ParticleSystem_CreateEmitterWithCallback(burst->particles, static_cast<u32>(i), PlaceEmitter, burst);
            }
        }
    } else if (burst->params.emitter >= 0 && burst->params.emitter < burst->emitterCount) {
        ParticleSystem_CreateEmitterWithCallback(burst->particles, static_cast<u32>(burst->params.emitter),
            PlaceEmitter, burst);
    }
    ParticleSystem_SetCameraProjection(burst->particles, 1);
}

bool BallBurst_Update(BallBurst *burst)
{
    if (burst == nullptr || burst->particles == nullptr) {
        return false;
    }
    burst->frames++;
    if (ParticleSystem_GetActiveEmitterCount(burst->particles) != 0) {
        // Update 600 still returns true; update 601 logs the fault and ends the burst.
        if (burst->frames <= BALL_PARTICLES_FRAME_LIMIT) {
            return true;
        }
        BallThrow_LogFault(BALL_THROW_FAULT_ENDLESS_PARTICLES, burst->member);
    }
    MoveAnimParticle_Free(burst->particles);
    // Clearing the pointer keeps later updates from freeing the particles twice.
    burst->particles = nullptr;
    return false;
}

void BallBurst_Free(BallBurst *burst)
{
    if (burst != nullptr) {
        // Releases only the record; the particles go in BallBurst_Update.
        Heap_Free(burst);
    }
}
