#pragma once
// Writes particle resource files: the 32-byte header, emitter definitions
// (the 88-byte base block with the optional animation, child and behaviour
// blocks present, their flag bits set to match) and texture blocks with
// texels and an optional palette. The image records where each definition
// and texture block landed, so tests can break a field on purpose.
#include "game/graphics/particles/particle_file.h"
#include "zul/types.h"

#include <optional>
#include <vector>

namespace test {

struct ParticleDefinitionSpec {
    ParticleDefinition base {};
    std::optional<ParticleScaleAnim> scale;
    std::optional<ParticleColorAnim> color;
    std::optional<ParticleAlphaAnim> alpha;
    std::optional<ParticleTextureAnim> texture;
    std::optional<ParticleChildBlock> child;
    std::optional<ParticleGravity> gravity;
    std::optional<ParticleRandomForce> randomForce;
    std::optional<ParticleMagnet> magnet;
    std::optional<ParticleSpin> spin;
    std::optional<ParticleCollisionPlane> collision;
    std::optional<ParticleConverge> converge;
};

struct ParticleTextureSpec {
    u32 params = 0;
    std::vector<u8> texels;
    std::vector<u8> palette;
};

struct ParticleFileImage {
    std::vector<u8> bytes;
    std::vector<u32> definitionOffsets;
    std::vector<u32> textureOffsets;
};

// A point emitter of one particle a frame: lifetime 30, base alpha 31,
// scale 1.0, square quads, no air resistance, white, texture 0.
ParticleDefinitionSpec BasicParticleDefinition();
// shape 0-9, draw type 0-3 (the flags' low byte).
ParticleDefinitionSpec ParticleDefinitionOf(u32 shape, u32 drawType);

u32 ParticleTextureParams(u32 format, u32 widthCode, u32 heightCode, u32 repeat = 0, u32 flip = 0,
    u32 colour0 = 0, bool shared = false, u32 sharedIndex = 0);
// A 4-colour (format 2) texture of that size: a disc of entry 1 on entry 0
// with a 4-entry palette of the given colour.
ParticleTextureSpec DiscTexture(u32 widthCode, u32 heightCode, u16 colour);

ParticleFileImage BuildParticleFile(const std::vector<ParticleDefinitionSpec> &definitions,
    const std::vector<ParticleTextureSpec> &textures);

} // namespace test
