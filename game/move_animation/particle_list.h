#pragma once
// Stands in for the move-animation subsystem's particle list (the battle's
// particle effects outside a script) until the particle issue builds it:
// a list keeps the effects added to it (at most 16; one more is refused
// with null); an effect ends in the frame it starts, and the list logs the
// resources of the effects it made.
#include "zul/types.h"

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
