#pragma once
// Particle resources of move animations (archive 29 and the debug archive
// 100): emitter definitions told apart by their base position, a burst of
// discs that ends by itself, and script word lists as the emitter
// callbacks read them. Header-only.
#include "fx/fx_types.h"
#include "game/graphics/particles/particle_file.h"
#include "game/system/files/archive.h"
#include "support/creature_picture_builder.h"
#include "support/particle_file_builder.h"

#include <map>
#include <vector>

namespace test {

// Definition i has its base at (100 * (i + 1), 10 * (i + 1), 1); `behaviours`
// are PARTICLE_DEF_* bits of gravity, magnet, spin and convergence, each
// with its block zeroed. A nonzero duration stops the emission after that
// many frames and gives the particles as many frames of life; a one-shot
// emitter then ends by itself.
inline std::vector<u8> MarkedParticleResource(u32 definitions, u32 behaviours = 0, bool oneShot = false,
    u16 duration = 0)
{
    std::vector<ParticleDefinitionSpec> specs;
    for (u32 i = 0; i < definitions; i++) {
        ParticleDefinitionSpec spec = BasicParticleDefinition();
        spec.base.offset[0] = static_cast<s32>(100 * (i + 1));
        spec.base.offset[1] = static_cast<s32>(10 * (i + 1));
        spec.base.offset[2] = 1;
        if (oneShot) {
            spec.base.flags |= PARTICLE_DEF_ONE_SHOT;
        }
        if (duration != 0) {
            spec.base.duration = duration;
            spec.base.lifetime = duration;
        }
        if ((behaviours & PARTICLE_DEF_GRAVITY) != 0) {
            spec.gravity = ParticleGravity {};
        }
        if ((behaviours & PARTICLE_DEF_MAGNET) != 0) {
            spec.magnet = ParticleMagnet {};
        }
        if ((behaviours & PARTICLE_DEF_SPIN) != 0) {
            spec.spin = ParticleSpin {};
        }
        if ((behaviours & PARTICLE_DEF_CONVERGE) != 0) {
            spec.converge = ParticleConverge {};
        }
        specs.push_back(spec);
    }
    return BuildParticleFile(specs, {}).bytes;
}

// A burst of discs in a sphere: `count` a frame for `frames` frames, each
// living `life` frames, then the emitter ends on its own.
inline std::vector<u8> BurstParticleResource(u16 frames = 12, u16 life = 24, s32 count = 3 * FX_ONE)
{
    ParticleDefinitionSpec spec = ParticleDefinitionOf(2, 0);
    ParticleDefinition &d = spec.base;
    d.flags |= PARTICLE_DEF_ONE_SHOT;
    d.perEmission = count;
    d.radius = FX_ONE / 2;
    d.speedDirection = FX_ONE / 24;
    d.baseScale = FX_ONE / 3;
    d.duration = frames;
    d.lifetime = life;
    d.color = 0x03FF;
    d.airResistance = 124;
    ParticleTextureSpec disc = DiscTexture(1, 1, 0x7FFF);
    return BuildParticleFile({ spec }, { disc }).bytes;
}

// As the burst above, with `definitions` of them (definition i white and
// slightly larger than i - 1), all ending on their own.
inline std::vector<u8> BurstsParticleResource(u32 definitions, u16 frames = 12, u16 life = 24)
{
    std::vector<ParticleDefinitionSpec> bursts;
    for (u32 i = 0; i < definitions; i++) {
        ParticleDefinitionSpec burst = ParticleDefinitionOf(2, 0);
        ParticleDefinition &d = burst.base;
        d.flags |= PARTICLE_DEF_ONE_SHOT;
        d.perEmission = 2 * FX_ONE;
        d.radius = FX_ONE / 2;
        d.speedDirection = FX_ONE / 24;
        d.baseScale = FX_ONE / 3 + static_cast<s32>(i) * FX_ONE / 12;
        d.duration = frames;
        d.lifetime = life;
        d.color = 0x7FFF;
        d.airResistance = 124;
        bursts.push_back(burst);
    }
    return BuildParticleFile(bursts, { DiscTexture(1, 1, 0x7FFF) }).bytes;
}

inline void WriteParticleArchive(u32 archive, const std::map<u32, std::vector<u8>> &members)
{
    WriteArchiveMembers(Archive_GetPath(archive), members);
}

// A word list as the emitter callbacks read it: a word passed over, the
// count, the values.
inline std::vector<u32> EmitterList(std::initializer_list<s32> values, s32 count = -1)
{
    std::vector<u32> words { 0, static_cast<u32>(count < 0 ? static_cast<s32>(values.size()) : count) };
    for (s32 v : values) {
        words.push_back(static_cast<u32>(v));
    }
    return words;
}

} // namespace test
