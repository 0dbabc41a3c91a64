#pragma once
// The animation's particle systems: up to 16 slots, each one particle
// resource (archive 29, or the debug archive 100) with a work buffer of its
// own and its own camera, and 20 emitter slots the emitter opcodes fill.
// Emitters are made with an init callback of the emitter callback table,
// which places them on the battlers and aims them; callbacks read their
// parameter lists from the script. Particle opcodes 46-53, 62 and 63 live
// here; the end of a script frees every slot.
//
// Input is checked where the script hands it over: a slot above 15, an
// emitter number the resource does not have, a callback above 22 or a pair
// of battler types the choice tables leave open makes no emitter, logs the
// fault and lets the script go on. A resource that is missing, empty or
// truncated gives a system with nothing to emit. Main thread only.
//
// Sources: move_anim_particles.cpp (creation, opcodes, helpers),
// emitter_callbacks.cpp (the callback table), emitter_setup.cpp (callback
// 17's set-up interpreter), emitter_paths.cpp (effects 65, 66, 72, 73).
#include "fx/fx_types.h"
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

struct ArchiveHandle;

inline constexpr u32 MOVE_ANIM_PARTICLE_ARCHIVE = 29;
inline constexpr u32 MOVE_ANIM_DEBUG_PARTICLE_ARCHIVE = 100;
inline constexpr u32 MOVE_EMITTER_CALLBACKS = 23;
// The handheld's buffer and the part of it declared to the particle
// system, scaled for the host's larger records.
inline constexpr u32 MOVE_ANIM_PARTICLE_BUFFER = ParticleSystem_HostWorkSize(0x9000);
inline constexpr u32 MOVE_ANIM_PARTICLE_WORK = ParticleSystem_HostWorkSize(0x4800);
inline constexpr u32 MOVE_ANIM_PARTICLE_BUFFER_SMALL = ParticleSystem_HostWorkSize(0x8400);
inline constexpr u32 MOVE_ANIM_PARTICLE_WORK_SMALL = ParticleSystem_HostWorkSize(0x4200);
inline constexpr u32 MOVE_ANIM_LOAD_AT_ONCE = 1;

// Null when the particle table or the heap is full.
ParticleSystem *MoveAnimParticle_CreateSystem(u32 heapId);
ParticleSystem *MoveAnimParticle_CreateSystemSmall(u32 heapId);
void MoveAnimParticle_DestroySystem(ParticleSystem *particles);
// Once a frame from the battle's (or contest's) drawn frame.
void MoveAnimParticle_DrawAndUpdateAll();

// A system with the member bound; the member missing or empty leaves it
// without emitters. Null as for creation.
ParticleSystem *MoveAnimParticle_New(u32 heapId, u32 member, u32 loadFlag);
ParticleSystem *MoveAnimParticle_NewFromArchive(u32 heapId, u32 archiveId, u32 member, u32 loadFlag);
ParticleSystem *MoveAnimParticle_NewFromOpenArchive(ArchiveHandle *archive, u32 heapId, u32 member, u32 loadFlag);
void *MoveAnimParticle_LoadMember(ArchiveHandle *archive, u32 member, u32 heapId);
// Null (logged) for a callback above 22 or an emitter number the resource
// lacks.
ParticleEmitter *MoveAnimParticle_CreateEmitter(ParticleSystem *particles, u32 emitterNumber, u32 callback,
    MoveAnimSystem *system);
void MoveAnimParticle_Free(ParticleSystem *particles);
u32 MoveAnimParticle_GetEmitterDefinitionCount(const ParticleSystem *particles);

// Null for an empty or out-of-range slot.
ParticleSystem *MoveAnim_GetCurrentParticleSystem(const MoveAnimSystem *system);
ParticleSystem *MoveAnim_GetParticleSystem(const MoveAnimSystem *system, u32 slot);
ParticleEmitter *MoveAnim_GetEmitter(const MoveAnimSystem *system, u32 slot);
// Whether any system of the 16 slots still has a live emitter.
bool MoveAnim_HasLiveEmitters(const MoveAnimSystem *system);
// Frees every particle system of the slots and empties the emitter slots.
void MoveAnim_FreeParticleSystems(MoveAnimSystem *system);
bool MoveAnim_IsLastParticleAlive(const ParticleEmitter *emitter);

// Positions written to an emitter are the value plus its resource's base.
void ParticleEmitter_SetOffsetPosition(ParticleEmitter *emitter, const FixedVec3 *offset);
void MoveAnim_SetEmitterX(ParticleEmitter *emitter, s32 x);
void MoveAnim_SetEmitterY(ParticleEmitter *emitter, s32 y);
void MoveAnim_SetEmitterZ(ParticleEmitter *emitter, s32 z);

// The candidate (1-6 for table A, 0-3 for table B) for the attacker and
// defender types; -1 for a pair the table leaves open.
s32 MoveAnim_ChooseEmitterAcross(u32 attackerType, u32 defenderType);
s32 MoveAnim_ChooseEmitterAlongside(u32 attackerType, u32 defenderType);

// The emitter callback table (emitter_callbacks.cpp); null above 22.
ParticleSystemCallback MoveEmitter_GetCallback(u32 number);
// Callback 17's set-up run (emitter_setup.cpp).
void MoveEmitter_RunSetup(ParticleEmitter *emitter);
