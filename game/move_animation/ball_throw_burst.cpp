/*
 * Builds particle systems on heap work buffers and plays ball bursts with them. A burst is created
 * from its params, started once to make its emitters, then updated each frame until it returns
 * false, at which point its particles are already released. Emitters find their place through a
 * callback that reads the burst passed along with them. A burst without particles is valid: it
 * starts nothing and ends on its first update.
 */
#include "game/move_animation/ball_throw.h"

#include "game/graphics/particles/particle_file.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

namespace {

constexpr u32 kWorkSize = ParticleSystem_HostWorkSize(0x4800);
constexpr u32 kSmallWorkSize = ParticleSystem_HostWorkSize(0x4200);
constexpr u8 kRecordedKeys = PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES;
constexpr s32 kUnitsPerPixel = 172;

u32 AllocTexture(u32 size, u32 is4x4)
{
    // The key is recorded with the particle system before being turned into the address the system
    // asked for; kRecordedKeys names the same two kinds of key when a resource is set.
    const TexVramKey key = Gfd_AllocTexVram(size, is4x4, 0);
    ParticleSystem_RecordTextureKey(key);
    return TexVramKey_GetAddress(key);
}

u32 AllocPalette(u32 size, u32 is4Color)
{
    const PlttVramKey key = Gfd_AllocPlttVram(size, is4Color, 0);
    ParticleSystem_RecordPaletteKey(key);
    return PlttVramKey_GetAddress(key);
}

ParticleSystem *NewSystem(u32 heapId, u32 workSize)
{
    void *work = Heap_AllocFromHead(heapId, workSize);
    if (work == nullptr) {
        return nullptr;
    }
    ParticleSystem *particles = ParticleSystem_New(AllocTexture, AllocPalette, work, workSize, 1, heapId);
    if (particles == nullptr) {
        // No system took over the work buffer, so it is released here.
        Heap_Free(work);
        return nullptr;
    }
    if (Camera *camera = ParticleSystem_GetCamera(particles)) {
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    return particles;
}

// Turns the burst's pixel position into particle units, added to the definition's own offset.
// Pixel (129, 100) adds nothing; (139, 90) adds 10 * 172 = 1720 to both x and y, as y is flipped.
void PlaceEmitter(ParticleEmitter *emitter)
{
    const auto *burst = static_cast<const BallBurst *>(ParticleSystem_GetCallbackData());
    if (burst == nullptr) {
        return;
    }
    const ParticleDefinition *definition = emitter->resource->definition;
    emitter->position.x = definition->offset[0] + (burst->params.x - 129) * kUnitsPerPixel;
    emitter->position.y = definition->offset[1] + (100 - burst->params.y) * kUnitsPerPixel;
    emitter->position.z = definition->offset[2];
}

} // namespace

ParticleSystem *BallParticles_New(u32 heapId, u32 archiveId, u32 member)
{
    if (!Archive_Exists(archiveId)) {
        return nullptr;
    }
    ParticleSystem *particles = NewSystem(heapId, kWorkSize);
    if (particles == nullptr) {
        return nullptr;
    }
    // A missing member leaves a system with nothing to emit: it ends at once.
    if (void *file = ParticleSystem_LoadResourceFile(archiveId, member, heapId)) {
        ParticleSystem_SetResource(particles, file, kRecordedKeys, 0);
    }
    return particles;
}

ParticleSystem *BallParticles_NewFromOpenArchive(ArchiveHandle *archive, u32 heapId, u32 member)
{
    ParticleSystem *particles = NewSystem(heapId, kSmallWorkSize);
    if (particles == nullptr) {
        return nullptr;
    }
    // A null archive or a failed load still returns a system, only without a resource.
    if (void *file = archive != nullptr ? Archive_LoadMember(archive, member, heapId) : nullptr) {
        ParticleSystem_SetResource(particles, file, kRecordedKeys, 0);
    }
    return particles;
}

void BallParticles_Free(ParticleSystem *particles)
{
    if (particles == nullptr) {
        return;
    }
    // The buffer pointer has to be fetched while the system still exists, and the buffer is freed
    // last because the system works in it.
    void *work = ParticleSystem_GetWorkBuffer(particles);
    ParticleSystem_Free(particles);
    Heap_Free(work);
}

BallBurst *BallBurst_Create(const BallBurstParams *params)
{
    auto *burst = static_cast<BallBurst *>(Heap_AllocFromHead(static_cast<u32>(params->heapId), sizeof(BallBurst)));
    if (burst == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(burst, 0, sizeof *burst);
    burst->params = *params;
    // A send-out uses its own table row whatever the ball is; otherwise the ball id picks the
    // member and emitter count.
    const s32 row = params->sendOut != 0 ? static_cast<s32>(BALL_ID_SEND_OUT_BURST) : params->ballId;
    burst->member = static_cast<s32>(BallBurst_GetMember(row));
    burst->emitterCount = static_cast<s32>(BallBurst_GetEmitterCount(row));
    // This may be null, for instance when the archive doesn't exist; the burst is returned all the
    // same.
    burst->particles = BallParticles_New(static_cast<u32>(params->heapId), BALL_PARTICLE_ARCHIVE,
        static_cast<u32>(burst->member));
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
        // With 5 emitters and capture emitter 2, emitters 0, 1, 3 and 4 start. For a send-out, -1
        // matches no index and all 5 start.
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

// Call it after BallBurst_Start: a system with no active emitter counts as finished and is
// released here.
bool BallBurst_Update(BallBurst *burst)
{
    if (burst == nullptr || burst->particles == nullptr) {
        return false;
    }
    burst->frames++;
    if (ParticleSystem_GetActiveEmitterCount(burst->particles) != 0) {
        // Past the frame limit, emitters that are still active are logged as a fault and the
        // system is released anyway, so a caller can't wait forever.
        if (burst->frames <= BALL_PARTICLES_FRAME_LIMIT) {
            return true;
        }
        BallThrow_LogFault(BALL_THROW_FAULT_ENDLESS_PARTICLES, burst->member);
    }
    BallParticles_Free(burst->particles);
    // Null makes later updates return false at the first check instead of freeing twice.
    burst->particles = nullptr;
    return false;
}

void BallBurst_Free(BallBurst *burst)
{
    if (burst != nullptr) {
        // Only the record goes here; BallBurst_Update releases the particles when the burst ends.
        Heap_Free(burst);
    }
}
