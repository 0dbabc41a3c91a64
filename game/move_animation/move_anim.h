#pragma once
// Stands in for the move-animation subsystem's animation system until that
// subsystem is built: the battle creates one at its start, updates its
// particles each drawn frame and deletes it at its end; the record only
// counts those updates. Particle lists keep the effects added to them
// (at most 16; one more is refused with null); an effect ends in the frame
// it starts, and the list logs the resources of the effects it made. The
// move-animation issue replaces it with the animation script machine and
// its particle systems.
//
// Sources: move_anim.cpp.
#include "zul/types.h"

struct MoveAnimSystem {
    u32 heapId;
    u32 particleFrames;
    u32 scriptRunning; // move_anim_effects.h
};

// Null when the heap has no room.
MoveAnimSystem *MoveAnim_Create(u32 heapId);
void MoveAnim_UpdateParticles(MoveAnimSystem *system);
void MoveAnim_Delete(MoveAnimSystem *system);

inline constexpr u32 MOVE_ANIM_PARTICLE_EFFECTS = 16;

struct MoveAnimParticleEffect {
    u32 resource;
    u32 count;
    u32 started;
};

struct MoveAnimParticleList {
    u32 heapId;
    u32 count;
    MoveAnimParticleEffect effects[MOVE_ANIM_PARTICLE_EFFECTS];
};

// Null when the heap has no room.
MoveAnimParticleList *MoveAnim_CreateParticleList(u32 heapId);
MoveAnimParticleEffect *MoveAnim_AddParticleEffect(MoveAnimParticleList *list, u32 resource, u32 count);
void MoveAnim_StartParticleEffect(MoveAnimParticleEffect *effect);
bool MoveAnim_IsParticleEffectRunning(const MoveAnimParticleEffect *effect);
void MoveAnim_FreeParticleList(MoveAnimParticleList *list);

// The resources of the effects added and the effects started since the
// last reset (the first 8 kept).
struct MoveAnimParticleLog {
    u32 added;
    u32 started;
    u32 resources[8];
};
const MoveAnimParticleLog *MoveAnim_GetParticleLog();
void MoveAnim_ResetParticleLog();
