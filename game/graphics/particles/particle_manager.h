#pragma once
// The particle library: a resource file of emitter definitions and
// textures, a manager with fixed pools of emitters and particles, and the
// per-frame step and draw. The library allocates nothing by itself: every
// block comes from the allocation function given at creation, and no
// allocation happens after loading. Particles are stepped in 20.12 fixed
// point with the library's own random numbers (one state for the program)
// and drawn as textured quads through single geometry commands.
//
// Files are read in place and must be 4-byte aligned and outlive the
// manager; a file whose counts or blocks do not fit its length is refused
// whole. A full pool ends an emission early; a full emitter pool, an
// unknown definition or a one-shot definition makes creation return null.
// Main thread only.
//
// Sources: particle_resource.cpp (loading and uploads), particle_manager.cpp
// (pools, emitters), particle_emit.cpp (random numbers, emission),
// particle_update.cpp (frame step, animations, behaviours), particle_draw.cpp.
#include "fx/fx_types.h"
#include "game/graphics/particles/particle_file.h"
#include "zul/types.h"

#include <cstdint>

struct ParticleManager;
struct ParticleEmitter;
struct Particle;

using ParticleAllocFunc = void *(*)(u32 size);
// (size, is 4x4 or is 4-colour) -> VRAM byte address, or
// PARTICLE_VRAM_ALLOC_FAILED: the texture then draws untextured.
using ParticleVramAllocFunc = u32 (*)(u32 size, u32 flag);
inline constexpr u32 PARTICLE_VRAM_ALLOC_FAILED = 0xFFFFFFFF;
using ParticleEmitterCallback = void (*)(ParticleEmitter *emitter, u32 phase);
using ParticleEmitterInitFunc = void (*)(ParticleEmitter *emitter);
using ParticleEmitterInitAtFunc = void (*)(ParticleEmitter *emitter, void *user);
using ParticleBehaviorFunc = void (*)(const void *block, Particle *particle, FixedVec3 *force,
    ParticleEmitter *emitter);

struct ParticleListNode {
    ParticleListNode *next;
    ParticleListNode *prev;
};

struct ParticleList {
    ParticleListNode *head;
    s32 count;
    ParticleListNode *tail;
};

struct ParticleBehavior {
    ParticleBehaviorFunc function;
    void *block;
};

struct ParticleResourceEntry {
    ParticleDefinition *definition;
    ParticleScaleAnim *scaleAnim;
    ParticleColorAnim *colorAnim;
    ParticleAlphaAnim *alphaAnim;
    ParticleTextureAnim *textureAnim;
    ParticleChildBlock *child;
    ParticleBehavior *behaviors;
    u32 behaviorCount;
};

struct ParticleTextureEntry {
    const u8 *block;
    u32 textureAddress;
    u32 paletteAddress;
    u32 params;
    u16 width;
    u16 height;
    // 0: drawn untextured (no VRAM of its own or of a valid earlier texture).
    u8 hasVram;
};

inline constexpr u32 PARTICLE_ID_LOW_SHIFT = 0;
inline constexpr u32 PARTICLE_ID_HIGH_SHIFT = 6;
inline constexpr u32 PARTICLE_ID_NEXT_SHIFT = 12;
inline constexpr u32 PARTICLE_ID_FIXED_SHIFT = 18;
inline constexpr u32 PARTICLE_ID_OLDEST_FIRST = 1u << 24;

struct ParticleManager {
    ParticleAllocFunc alloc;
    ParticleList emitters;
    ParticleList freeEmitters;
    ParticleList freeParticles;
    ParticleResourceEntry *resources;
    ParticleTextureEntry *textures;
    u16 definitionCount;
    u16 textureCount;
    u16 emitterPoolSize;
    u16 particlePoolSize;
    u32 polygonIds;
    u32 extraPolygonAttr;
    ParticleEmitter *drawing;
    FixedMtx43 camera;
    u16 frameParity;
};

inline constexpr u32 PARTICLE_EMITTER_TERMINATE = 1 << 0;
inline constexpr u32 PARTICLE_EMITTER_EMISSION_STOPPED = 1 << 1;
inline constexpr u32 PARTICLE_EMITTER_UPDATE_STOPPED = 1 << 2;
inline constexpr u32 PARTICLE_EMITTER_HIDDEN = 1 << 3;
inline constexpr u32 PARTICLE_EMITTER_STARTED = 1 << 4;

inline constexpr s32 PARTICLE_NO_PLANE = INT32_MIN;

struct ParticleEmitter {
    ParticleListNode link;
    ParticleList particles;
    ParticleList children;
    ParticleResourceEntry *resource;
    u32 state;
    FixedVec3 position;
    FixedVec3 velocity;
    FixedVec3 initialVelocity;
    u16 age;
    u16 emissionFraction;
    FixedVec3Short axis;
    u16 initialRotation;
    s32 perEmission;
    s32 radius;
    s32 length;
    s32 speedDirection;
    s32 speedAxis;
    s32 baseScale;
    u16 lifetime;
    u16 color;
    s32 planeOverride;
    s16 extentS;
    s16 extentT;
    s16 childExtentS;
    s16 childExtentT;
    u8 interval;
    u8 baseAlpha;
    u16 updateCycle;  // bits 0-2: 0 every frame, 1 parity 0, 2 parity 1
    FixedVec3Short basis1;
    FixedVec3Short basis2;
    ParticleEmitterCallback callback;
    void *user;
    u32 userWord;
};

struct Particle {
    ParticleListNode link;
    FixedVec3 position;
    FixedVec3 velocity;
    u16 angle;
    s16 rotationSpeed;
    u16 lifetime;
    u16 age;
    u16 loopRate;
    u16 lifeRate;
    u8 texture;
    u8 loopPhase;
    u16 alphaWord;  // bits 0-4 base alpha, 5-9 animated alpha, 10-15 polygon id
    s32 baseScale;
    u16 scaleFactor;
    u16 color;
    FixedVec3 origin;
};

// Null when the allocation function fails.
ParticleManager *ParticleManager_Create(ParticleAllocFunc alloc, u16 emitterCount, u16 particleCount, u32 fixedId,
    u32 lowestId, u32 highestId);
// 1, or 0 with no definitions or textures when the file does not fit its
// size or the tables cannot be allocated.
int ParticleManager_LoadResource(ParticleManager *manager, void *file, u32 size);
void ParticleManager_LoadTextures(ParticleManager *manager, ParticleVramAllocFunc alloc);
void ParticleManager_LoadPalettes(ParticleManager *manager, ParticleVramAllocFunc alloc);
void ParticleManager_LoadTexturesDefault(ParticleManager *manager);
void ParticleManager_LoadPalettesDefault(ParticleManager *manager);

ParticleEmitter *ParticleManager_CreateEmitter(ParticleManager *manager, u32 index, const FixedVec3 *position);
ParticleEmitter *ParticleManager_CreateEmitterWithCallback(ParticleManager *manager, u32 index,
    ParticleEmitterInitFunc callback);
ParticleEmitter *ParticleManager_CreateEmitterAt(ParticleManager *manager, u32 index, const FixedVec3 *position,
    void *user, ParticleEmitterInitAtFunc callback);
void ParticleManager_DeleteEmitter(ParticleManager *manager, ParticleEmitter *emitter);
void ParticleManager_DeleteAllEmitters(ParticleManager *manager);
void ParticleManager_Emit(ParticleManager *manager, ParticleEmitter *emitter);
void ParticleManager_EmitAt(ParticleManager *manager, ParticleEmitter *emitter, const FixedVec3 *position);
void ParticleEmitter_SetFromTwoPoints(ParticleEmitter *emitter, const FixedVec3 *a, const FixedVec3 *b);

void ParticleManager_Update(ParticleManager *manager);
void ParticleManager_Draw(ParticleManager *manager, const FixedMtx43 *camera);

void ParticleTexture_Bind(const ParticleTextureEntry *entry);
// True when the particle is invisible (alpha 0); then nothing is posted.
bool ParticleDraw_SetPolygonAttr(const Particle *particle, const ParticleManager *manager);
void ParticleDraw_QuadXY(s32 s, s32 t, s32 centerX, s32 centerY);
void ParticleDraw_QuadXZ(s32 s, s32 t, s32 centerX, s32 centerY);
void ParticleDraw_RotationY(s32 sine, s32 cosine, FixedMtx43 *out);
void ParticleDraw_RotationDiagonal(s32 sine, s32 cosine, FixedMtx43 *out);

// The state is 0 when the program starts.
u32 ParticleRandom_GetState();
void ParticleRandom_SetState(u32 state);
u32 ParticleRandom_Bits(u32 n);
s32 ParticleRandom_SignedBits(u32 n);

void ParticleList_PushFront(ParticleList *list, ParticleListNode *node);
ParticleListNode *ParticleList_PopFront(ParticleList *list);
void ParticleList_Remove(ParticleList *list, ParticleListNode *node);
