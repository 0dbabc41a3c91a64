#pragma once
// What the particle library's sources share: its fixed-point helpers, the
// random vectors, emission, the behaviour table and the emitter step.
#include "game/graphics/particles/particle_manager.h"

#include <cstdint>

namespace particle_detail {

// The rounded 20.12 product on 64 bits.
inline s32 Mul(s32 a, s32 b)
{
    return static_cast<s32>((static_cast<s64>(a) * b + 2048) >> 12);
}

// A plain product kept to 32 bits as the handheld's multiply keeps it.
inline s32 Mul32(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<s64>(a) * b);
}

// Positions, offsets and forces from a file may lie anywhere in 32 bits;
// sums of them stop at the ends of the range rather than overflow (a point
// that far out is off every screen either way).
inline s32 Saturate(s64 value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<s32>(value);
}

inline s32 AddSat(s32 a, s32 b)
{
    return Saturate(static_cast<s64>(a) + b);
}

inline FixedVec3 AddSat(const FixedVec3 &a, const FixedVec3 &b)
{
    return { AddSat(a.x, b.x), AddSat(a.y, b.y), AddSat(a.z, b.z) };
}

// Divisors read from a file count as at least 1.
inline u32 AtLeastOne(u32 value)
{
    return value == 0 ? 1 : value;
}

inline u32 DefinitionBits(const ParticleDefinition *d, u32 shift, u32 mask)
{
    return (d->flags >> shift) & mask;
}

inline FixedVec3 Widen(const FixedVec3Short &v)
{
    return { v.x, v.y, v.z };
}

inline bool IsZero(const FixedVec3 &v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Runtime particle node from its list link (the link comes first).
inline Particle *FromLink(ParticleListNode *node)
{
    return reinterpret_cast<Particle *>(node);
}

inline ParticleEmitter *EmitterFromLink(ParticleListNode *node)
{
    return reinterpret_cast<ParticleEmitter *>(node);
}

FixedVec3 RandomUnitVector();
FixedVec3 RandomUnitVector2D();
s32 RandomFactor();
s32 Randomize(s32 value, u32 randomness);

ParticleBehaviorFunc BehaviorForKind(u32 kind);

void EmitParticles(ParticleManager *manager, ParticleEmitter *emitter);
void EmitChildren(ParticleManager *manager, ParticleEmitter *emitter, const Particle *parent);
void UpdateEmitter(ParticleManager *manager, ParticleEmitter *emitter);

} // namespace particle_detail
