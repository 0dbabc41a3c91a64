// The scene's particle systems: up to 8, each on its own work buffer and
// camera, loaded from archive 157.
#include "game/facilities/scene/facility_scene.h"

#include "fx/fx_types.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/particles/particle_file.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

// Owns the systems it points to. A null entry marks a free slot, and that is the test of use in
// Load, Used, Exist and AllDone.
struct FacilityParticles {
    ParticleSystem *systems[FACILITY_PARTICLE_SLOTS];
    u16 heapId;
};

namespace {

// The allocation and ParticleSystem_New are given this same size, so the system is never told of
// more room than the block holds.
constexpr u32 kWorkSize = ParticleSystem_HostWorkSize(0x9000);
constexpr u8 kVramFlags = PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES;
constexpr s32 kNear = FX_ONE;
constexpr s32 kFar = 900 * FX_ONE;

// The slot's system, or null after a failed check.
ParticleSystem *Used(FacilityParticles *particles, u32 slot, const char *what)
{
    // The order matters: the bound on slot is tested before slot indexes the array. A negative
    // number passed as slot becomes a huge u32 and fails here too.
    if (particles == nullptr || slot >= FACILITY_PARTICLE_SLOTS || particles->systems[slot] == nullptr) {
        Debug_AssertFailed();
        Facility_Log("particle slot %u is not in use: %s", slot, what);
        return nullptr;
    }
    return particles->systems[slot];
}

void FreeSystem(ParticleSystem *system)
{
    // The buffer was allocated by FacilityParticles_Load, so it is freed here, and its address has
    // to be read while the system still exists. The system goes first because it was built on that
    // memory.
    void *work = ParticleSystem_GetWorkBuffer(system);
    ParticleSystem_Free(system);
    if (work != nullptr) {
        Heap_Free(work);
    }
}

} // namespace

FacilityParticles *FacilityParticles_New(u32 heapId)
{
    auto *particles = static_cast<FacilityParticles *>(Heap_AllocFromHead(heapId, sizeof(FacilityParticles)));
    if (particles == nullptr) {
        return nullptr;
    }
    std::memset(particles, 0, sizeof *particles);
    particles->heapId = static_cast<u16>(heapId);
    ParticleSystem_ClearSlots();
    return particles;
}

void FacilityParticles_Free(FacilityParticles *particles)
{
    if (particles == nullptr) {
        return;
    }
    for (ParticleSystem *&system : particles->systems) {
        if (system != nullptr) {
            FreeSystem(system);
            system = nullptr;
        }
    }
    Heap_Free(particles);
}

// Fills a free slot and returns true, or returns false with the slot still null, so a failed load
// can be tried again. An occupied slot is refused, not replaced; it has to be unloaded first.
bool FacilityParticles_Load(FacilityParticles *particles, u32 slot, u32 member, u32 projection)
{
    if (particles == nullptr || slot >= FACILITY_PARTICLE_SLOTS || particles->systems[slot] != nullptr) {
        Debug_AssertFailed();
        Facility_Log("particle slot %u is not free: nothing loaded", slot);
        return false;
    }
    const u32 heapId = particles->heapId;
    const u32 size = Archive_GetMemberSizeById(FACILITY_PARTICLE_ARCHIVE, member);
    if (size == 0) {
        Facility_Log("particle member %u of archive 157 missing: nothing loaded", member);
        return false;
    }
    if (size < PARTICLE_FILE_HEADER_SIZE) {
        Facility_Log("particle member %u of archive 157 shorter than its header: nothing loaded", member);
        return false;
    }
    // A chain of three steps, each tried only if the one before gave a result: buffer, system,
    // file. A null file therefore stands for a failure at any of them.
    void *work = Heap_AllocFromHead(heapId, kWorkSize);
    ParticleSystem *system = work != nullptr
        ? ParticleSystem_New(
            ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPaletteLow, work, kWorkSize, 1, heapId)
        : nullptr;
    void *file = system != nullptr ? ParticleSystem_LoadResourceFile(FACILITY_PARTICLE_ARCHIVE, member, heapId)
                                   : nullptr;
    if (file == nullptr) {
        Facility_Log("particle member %u: no system or no file: nothing loaded", member);
        // Undone in reverse and only as far as the chain got: without a buffer there is no system
        // either.
        if (system != nullptr) {
            ParticleSystem_Free(system);
        }
        if (work != nullptr) {
            Heap_Free(work);
        }
        return false;
    }
    if (Camera *camera = ParticleSystem_GetCamera(system)) {
        Camera_SetClipPlanes(kNear, kFar, camera);
    }
    ParticleSystem_SetCameraProjection(system, projection != 0 ? 1 : 0);
    ParticleSystem_SetResource(system, file, kVramFlags, 1);
    // Stored last, so a slot never points to a half-built system.
    particles->systems[slot] = system;
    return true;
}

void FacilityParticles_Unload(FacilityParticles *particles, u32 slot)
{
    if (ParticleSystem *system = Used(particles, slot, "not unloaded")) {
        FreeSystem(system);
        particles->systems[slot] = nullptr;
    }
}

// False covers both an unused slot, which also asserts, and an emitter that could not be created.
bool FacilityParticles_Emit(FacilityParticles *particles, u32 slot, u32 emitter)
{
    ParticleSystem *system = Used(particles, slot, "no emitter");
    return system != nullptr && ParticleSystem_CreateEmitterWithCallback(system, emitter, nullptr, nullptr) != nullptr;
}

bool FacilityParticles_EmitWithCallback(
    FacilityParticles *particles, u32 slot, u32 emitter, void (*callback)(ParticleEmitter *emitter))
{
    ParticleSystem *system = Used(particles, slot, "no emitter");
    return system != nullptr && ParticleSystem_CreateEmitterWithCallback(system, emitter, callback, nullptr) != nullptr;
}

// True also for null or when no slot is loaded, so it does not tell whether something was ever
// emitted. One system with a live emitter is enough for false: counts of 0, 3 and 0 give false, 0
// and 0 give true.
bool FacilityParticles_AllDone(const FacilityParticles *particles)
{
    if (particles != nullptr) {
        for (const ParticleSystem *system : particles->systems) {
            if (system != nullptr && ParticleSystem_GetActiveEmitterCount(system) > 0) {
                return false;
            }
        }
    }
    return true;
}

// Asks for loaded systems, not running ones: after the last emitter ends this stays true until the
// slots are unloaded. DisplayFrame skips drawing and updating particles on false.
bool FacilityParticles_Exist(const FacilityParticles *particles)
{
    if (particles != nullptr) {
        for (const ParticleSystem *system : particles->systems) {
            if (system != nullptr) {
                return true;
            }
        }
    }
    return false;
}
