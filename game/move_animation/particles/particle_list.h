#pragma once
// A list of up to 16 particle systems whose emitters all start together,
// for the battle's effects outside a script (the opening flash): each entry
// loads one member of archive 29 at once, starts every emitter the member
// has, and a task of its own frees the system once its last emitter has
// ended. A full list gives null; freeing the list first stops what still
// runs, so no task outlives its entry.
//
// Sources: particle_list.cpp.
#include "zul/types.h"

struct ParticleSystem;
struct SysTask;

inline constexpr u32 PARTICLE_LIST_ENTRIES = 16;
inline constexpr u32 PARTICLE_LIST_TASK_PRIORITY = 1000;

struct ParticleListSpec {
    u32 member;
    u32 projection;
};

struct ParticleListEntry {
    u32 slot;
    u32 heapId;
    u32 member;
    u32 projection;
    ParticleSystem *particles;
    SysTask *task;
    u32 emitterCount;
    u32 active;
};

struct ParticleEffectList {
    u32 heapId;
    u32 callerValue;
    ParticleListEntry *entries[PARTICLE_LIST_ENTRIES];
};

// Null when the heap has no room.
ParticleEffectList *ParticleList_New(u32 heapId, const u32 *callerValue);
// Null for a full list (or no room).
ParticleListEntry *ParticleList_Add(ParticleEffectList *list, const ParticleListSpec *spec);
void ParticleListEntry_Start(ParticleListEntry *entry);
u32 ParticleListEntry_IsActive(const ParticleListEntry *entry);
void ParticleList_StopAll(ParticleEffectList *list);
void ParticleList_Free(ParticleEffectList *list);
// 0 for a member outside 5-26.
u32 ParticleList_GetEmitterCount(u32 member);
