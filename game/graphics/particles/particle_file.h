#pragma once
// The particle resource file: a 32-byte header (definition count at 8,
// texture count at 10), the emitter definitions (an 88-byte base block and
// the optional blocks its flags announce, in flag order), then the texture
// blocks. Little-endian, read in place; the records below pin the layouts.
// Behaviour blocks may be changed in place by the particle systems'
// accessors, so every emitter of a definition sees the change.
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 PARTICLE_FILE_HEADER_SIZE = 32;
inline constexpr u32 PARTICLE_TEXTURE_HEADER_SIZE = 32;

// Definition flags.
inline constexpr u32 PARTICLE_DEF_SHAPE_MASK = 0xF;
inline constexpr u32 PARTICLE_DEF_DRAW_SHIFT = 4;
inline constexpr u32 PARTICLE_DEF_AXIS_SHIFT = 6;
inline constexpr u32 PARTICLE_DEF_SCALE_ANIM = 1u << 8;
inline constexpr u32 PARTICLE_DEF_COLOR_ANIM = 1u << 9;
inline constexpr u32 PARTICLE_DEF_ALPHA_ANIM = 1u << 10;
inline constexpr u32 PARTICLE_DEF_TEXTURE_ANIM = 1u << 11;
inline constexpr u32 PARTICLE_DEF_RANDOM_SPIN = 1u << 12;
inline constexpr u32 PARTICLE_DEF_RANDOM_ANGLE = 1u << 13;
inline constexpr u32 PARTICLE_DEF_ONE_SHOT = 1u << 14;
inline constexpr u32 PARTICLE_DEF_FOLLOW = 1u << 15;
inline constexpr u32 PARTICLE_DEF_CHILDREN = 1u << 16;
inline constexpr u32 PARTICLE_DEF_ROTATION_SHIFT = 17;
inline constexpr u32 PARTICLE_DEF_PLANE_XZ = 1u << 19;
inline constexpr u32 PARTICLE_DEF_RANDOM_LOOP = 1u << 20;
inline constexpr u32 PARTICLE_DEF_CHILDREN_FIRST = 1u << 21;
inline constexpr u32 PARTICLE_DEF_NO_PARENTS = 1u << 22;
inline constexpr u32 PARTICLE_DEF_RELATIVE = 1u << 23;
inline constexpr u32 PARTICLE_DEF_GRAVITY = 1u << 24;
inline constexpr u32 PARTICLE_DEF_RANDOM_FORCE = 1u << 25;
inline constexpr u32 PARTICLE_DEF_MAGNET = 1u << 26;
inline constexpr u32 PARTICLE_DEF_SPIN = 1u << 27;
inline constexpr u32 PARTICLE_DEF_COLLISION = 1u << 28;
inline constexpr u32 PARTICLE_DEF_CONVERGE = 1u << 29;
inline constexpr u32 PARTICLE_DEF_FIXED_ID = 1u << 30;
inline constexpr u32 PARTICLE_DEF_CHILD_FIXED_ID = 1u << 31;
inline constexpr u32 PARTICLE_BEHAVIOR_KINDS = 6;

// Child block flags.
inline constexpr u16 PARTICLE_CHILD_BEHAVIORS = 1 << 0;
inline constexpr u16 PARTICLE_CHILD_SCALE = 1 << 1;
inline constexpr u16 PARTICLE_CHILD_FADE = 1 << 2;
inline constexpr u32 PARTICLE_CHILD_ROTATION_SHIFT = 3;
inline constexpr u16 PARTICLE_CHILD_FOLLOW = 1 << 5;
inline constexpr u16 PARTICLE_CHILD_OWN_COLOR = 1 << 6;
inline constexpr u32 PARTICLE_CHILD_DRAW_SHIFT = 7;
inline constexpr u32 PARTICLE_CHILD_POLYGON_SHIFT = 9;
inline constexpr u16 PARTICLE_CHILD_PLANE_XZ = 1 << 11;

#pragma pack(push, 1)

struct ParticleDefinition {
    u32 flags;
    s32 offset[3];
    s32 perEmission;
    s32 radius;
    s32 length;
    s16 axis[3];
    u16 color;
    s32 speedDirection;
    s32 speedAxis;
    s32 baseScale;
    s16 aspect;
    u16 startDelay;
    s16 rotationMin;
    s16 rotationMax;
    u16 initialRotation;
    u16 unused58;
    u16 duration;
    u16 lifetime;
    u8 scaleRandom;
    u8 lifetimeRandom;
    u8 speedRandom;
    u8 unused67;
    u8 interval;
    u8 baseAlpha;
    u8 airResistance;
    u8 textureIndex;
    u8 loopPeriod;
    s16 stretch;
    u8 textureBits;  // 0-1 s repeat shift, 2-3 t shift, 4-6 scale target, 7 face away
    u8 flipBits;
    u8 unused77[3];
    s16 centerX;
    s16 centerY;
    u8 unused84[4];
};

struct ParticleScaleAnim {
    s16 start;
    s16 middle;
    s16 end;
    u8 riseEnd;
    u8 fallStart;
    u8 flags;  // bit 0 loop progress
    u8 unused[3];
};

struct ParticleColorAnim {
    u16 start;
    u16 end;
    u8 startEnd;
    u8 peak;
    u8 endStart;
    u8 unused7;
    u16 flags;  // bit 0 random pick, 1 loop progress, 2 interpolate
    u16 unused10;
};

struct ParticleAlphaAnim {
    u16 alphas;  // start 0-4, middle 5-9, end 10-14
    u8 flicker;
    u8 flags;  // bit 0 loop progress
    u8 riseEnd;
    u8 fallStart;
    u16 unused6;
};

struct ParticleTextureAnim {
    u8 textures[8];
    u8 count;
    u8 step;
    u8 flags;  // bit 0 random pick, 1 loop progress
    u8 unused11;
};

struct ParticleChildBlock {
    u16 flags;
    s16 randomSpeed;
    s16 endScale;
    u16 lifetime;
    u8 velocityInherit;
    u8 scaleRatio;
    u16 color;
    u8 perEmission;
    u8 start;
    u8 interval;
    u8 textureIndex;
    u8 textureBits;  // 0-1 s shift, 2-3 t shift, 4 flip s, 5 flip t, 6 face away
    u8 unused17[3];
};

struct ParticleGravity {
    s16 x, y, z;
    u16 unused;
};

struct ParticleRandomForce {
    s16 x, y, z;
    u16 interval;
};

struct ParticleMagnet {
    s32 x, y, z;
    s16 strength;
    u16 unused;
};

struct ParticleSpin {
    u16 angle;
    u16 axis;
};

struct ParticleCollisionPlane {
    s32 y;
    s16 coefficient;
    u8 mode;
    u8 unused;
};

struct ParticleConverge {
    s32 x, y, z;
    s16 ratio;
    u16 unused;
};

#pragma pack(pop)

static_assert(sizeof(ParticleDefinition) == 88 && offsetof(ParticleDefinition, perEmission) == 16
    && offsetof(ParticleDefinition, axis) == 28 && offsetof(ParticleDefinition, aspect) == 48
    && offsetof(ParticleDefinition, duration) == 60 && offsetof(ParticleDefinition, interval) == 68
    && offsetof(ParticleDefinition, stretch) == 73 && offsetof(ParticleDefinition, centerX) == 80);
static_assert(sizeof(ParticleScaleAnim) == 12 && sizeof(ParticleColorAnim) == 12 && sizeof(ParticleAlphaAnim) == 8
    && sizeof(ParticleTextureAnim) == 12 && sizeof(ParticleChildBlock) == 20);
static_assert(offsetof(ParticleChildBlock, perEmission) == 12 && offsetof(ParticleChildBlock, textureBits) == 16);
static_assert(sizeof(ParticleGravity) == 8 && sizeof(ParticleRandomForce) == 8 && sizeof(ParticleMagnet) == 16
    && sizeof(ParticleSpin) == 4 && sizeof(ParticleCollisionPlane) == 8 && sizeof(ParticleConverge) == 16);

// The size of the optional block of each flag bit 8-11, 16 and 24-29 in
// file order; 0 for the bits that announce none.
constexpr u32 ParticleFile_BlockSize(u32 bit)
{
    switch (bit) {
    case 8: return sizeof(ParticleScaleAnim);
    case 9: return sizeof(ParticleColorAnim);
    case 10: return sizeof(ParticleAlphaAnim);
    case 11: return sizeof(ParticleTextureAnim);
    case 16: return sizeof(ParticleChildBlock);
    case 24: return sizeof(ParticleGravity);
    case 25: return sizeof(ParticleRandomForce);
    case 26: return sizeof(ParticleMagnet);
    case 27: return sizeof(ParticleSpin);
    case 28: return sizeof(ParticleCollisionPlane);
    case 29: return sizeof(ParticleConverge);
    default: return 0;
    }
}

// Texture parameter word.
inline constexpr u32 PARTICLE_TEX_SHARED = 1u << 17;
inline constexpr u32 ParticleTex_Format(u32 params) { return params & 0xF; }
inline constexpr u32 ParticleTex_WidthCode(u32 params) { return (params >> 4) & 0xF; }
inline constexpr u32 ParticleTex_HeightCode(u32 params) { return (params >> 8) & 0xF; }
inline constexpr u32 ParticleTex_Repeat(u32 params) { return (params >> 12) & 3; }
inline constexpr u32 ParticleTex_Flip(u32 params) { return (params >> 14) & 3; }
inline constexpr u32 ParticleTex_Colour0(u32 params) { return (params >> 16) & 1; }
inline constexpr u32 ParticleTex_SharedIndex(u32 params) { return (params >> 18) & 0xFF; }
