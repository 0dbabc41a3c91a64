#pragma once
// Particle systems: the game's handles on particle managers. Each owns its
// manager's work memory (a bump allocator over the caller's buffer), one
// resource file uploaded into VRAM, and optionally a camera of its own; all
// live in a process-wide table of 16 slots and are stepped and drawn
// together once per frame.
//
// A full table, a missing system record, or a work buffer too small for the
// manager gives null from ParticleSystem_New; work allocation never hands
// out a block that passes the buffer's end. A resource file that does not
// fit its heap block is refused (no emitter can be created from it).
// Failed checks go to Debug_AssertFailed and take the safe path. The work
// buffer stays the caller's. Main thread only.
#include "fx/fx_types.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/system/memory/heap.h"
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

inline constexpr u32 PARTICLE_SYSTEM_SLOTS = 16;
inline constexpr u32 PARTICLE_SYSTEM_KEYS = 16;
inline constexpr u16 PARTICLE_SYSTEM_EMITTERS = 20;
inline constexpr u16 PARTICLE_SYSTEM_PARTICLES = 200;

// The work-buffer sizes callers ask for are the handheld's; the host's
// records hold pointers and are larger, so they are scaled here as the heaps
// are (HEAP_HOST_SIZE_FACTOR).
constexpr u32 ParticleSystem_HostWorkSize(u32 handheldSize)
{
    return handheldSize * HEAP_HOST_SIZE_FACTOR;
}
inline constexpr u32 PARTICLE_WORK_SIZE_LARGE = ParticleSystem_HostWorkSize(36864);
inline constexpr u32 PARTICLE_WORK_SIZE_MEDIUM = ParticleSystem_HostWorkSize(18432);
inline constexpr u32 PARTICLE_WORK_SIZE_SMALL = ParticleSystem_HostWorkSize(16896);

inline constexpr u8 PARTICLE_VRAM_FRAME_TEXTURES = 1;
inline constexpr u8 PARTICLE_VRAM_RECORD_TEXTURES = 2;
inline constexpr u8 PARTICLE_VRAM_FRAME_PALETTES = 4;
inline constexpr u8 PARTICLE_VRAM_RECORD_PALETTES = 8;

struct Camera;

struct ParticleSystem {
    ParticleManager *manager;
    void *resource;
    ParticleEmitter *current;
    u8 *workStart;
    u8 *workNext;
    u8 *workEnd;
    ParticleVramAllocFunc textureAlloc;
    ParticleVramAllocFunc paletteAlloc;
    Camera *camera;
    FixedVec3 cameraTarget;
    u16 fovY;
    FixedVec3 cameraPosition;
    FixedVec3 cameraUp;
    union {
        TexVramKey textureKeys[PARTICLE_SYSTEM_KEYS];
        FrmTexVramState textureState;
    };
    union {
        PlttVramKey paletteKeys[PARTICLE_SYSTEM_KEYS];
        FrmPlttVramState paletteState;
    };
    u8 vramFlags;
    u8 slot;
    u8 projection;
};

using ParticleSystemCallback = void (*)(ParticleEmitter *emitter);

void ParticleSystem_ClearSlots();
ParticleSystem *ParticleSystem_New(ParticleVramAllocFunc textureAlloc, ParticleVramAllocFunc paletteAlloc, void *work,
    u32 workSize, u32 cameraFlag, u32 heapId);
void ParticleSystem_Free(ParticleSystem *system);
void ParticleSystem_FreeAll();
void *ParticleSystem_LoadResourceFile(u32 archiveId, u32 member, u32 heapId);
// file is a game heap block, freed with the system.
void ParticleSystem_SetResource(ParticleSystem *system, void *file, u8 vramFlags, u32 immediate);
// For the caller's VRAM functions during loading: keeps the key to free it
// with the system and gives its address.
u32 ParticleSystem_RecordTextureKey(TexVramKey key);
u32 ParticleSystem_RecordPaletteKey(PlttVramKey key);
// The VRAM functions most owners hand to ParticleSystem_New: take the space
// and record its key, or PARTICLE_VRAM_ALLOC_FAILED when VRAM is full.
// Palettes come from the high end of palette VRAM, or the low end.
u32 ParticleSystem_AllocRecordedTexture(u32 size, u32 is4x4);
u32 ParticleSystem_AllocRecordedPalette(u32 size, u32 is4Colour);
u32 ParticleSystem_AllocRecordedPaletteLow(u32 size, u32 is4Colour);
void *ParticleSystem_AllocFromWork(ParticleSystem *system, u32 size);
ParticleAllocFunc ParticleSystem_AllocForSlot(u32 slot);

u32 ParticleSystem_UpdateAll();
u32 ParticleSystem_DrawAll();
void ParticleSystem_Update(ParticleSystem *system);
void ParticleSystem_Draw(ParticleSystem *system);
u32 ParticleSystem_CountActive();

ParticleEmitter *ParticleSystem_CreateEmitterAt(ParticleSystem *system, u32 index, const FixedVec3 *position);
ParticleEmitter *ParticleSystem_CreateEmitterWithCallback(ParticleSystem *system, u32 index,
    ParticleSystemCallback callback, void *data);
void *ParticleSystem_GetCallbackData();
void ParticleSystem_DeleteEmitter(ParticleSystem *system, ParticleEmitter *emitter);
void ParticleSystem_DeleteAllEmitters(ParticleSystem *system);
s32 ParticleSystem_GetActiveEmitterCount(const ParticleSystem *system);
void *ParticleSystem_GetWorkBuffer(const ParticleSystem *system);

Camera *ParticleSystem_GetCamera(const ParticleSystem *system);
void ParticleSystem_SetCameraProjection(ParticleSystem *system, u8 kind);
u8 ParticleSystem_GetCameraProjection(const ParticleSystem *system);
void ParticleSystem_SetCameraUp(ParticleSystem *system, const FixedVec3 *up);
void ParticleSystem_GetCameraUp(const ParticleSystem *system, FixedVec3 *up);
void ParticleSystem_InitUpVector(FixedVec3 *up);

void ParticleSystem_GetEmitterAxis(const ParticleEmitter *emitter, FixedVec3Short *axis);
void ParticleSystem_SetDefinitionEmissionCount(ParticleEmitter *emitter, s32 perEmission);
// kind 0 gravity, 1 random force, 2 magnet, 3 spin, 4 collision plane, 5 convergence.
void *ParticleSystem_FindEmitterBehavior(const ParticleEmitter *emitter, u32 kind);
void ParticleSystem_SetEmitterForce(ParticleEmitter *emitter, const FixedVec3Short *force);
void ParticleSystem_SetEmitterAttractPoint(ParticleEmitter *emitter, const FixedVec3 *point);
void ParticleSystem_GetEmitterAttractPoint(const ParticleEmitter *emitter, FixedVec3 *point);
void ParticleSystem_SetEmitterAttractStrength(ParticleEmitter *emitter, s16 strength);
s16 ParticleSystem_GetEmitterAttractStrength(const ParticleEmitter *emitter);
void ParticleSystem_SetEmitterSpinAngle(ParticleEmitter *emitter, u16 angle);
u16 ParticleSystem_GetEmitterSpinAngle(const ParticleEmitter *emitter);
void ParticleSystem_SetEmitterSpinAxis(ParticleEmitter *emitter, u16 axis);
u16 ParticleSystem_GetEmitterSpinAxis(const ParticleEmitter *emitter);
void ParticleSystem_SetEmitterConvergePoint(ParticleEmitter *emitter, const FixedVec3 *point);
void ParticleSystem_GetEmitterConvergePoint(const ParticleEmitter *emitter, FixedVec3 *point);
void ParticleSystem_SetEmitterConvergeRatio(ParticleEmitter *emitter, s16 ratio);
s16 ParticleSystem_GetEmitterConvergeRatio(const ParticleEmitter *emitter);
