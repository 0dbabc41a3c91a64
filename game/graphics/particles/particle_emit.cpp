/*
 * Creates particles and their children from one shared pool and supplies the random numbers they
 * are built from. EmitParticles turns a fractional rate into a whole number of births, computes
 * the emitter's basis if the shape needs it, then moves nodes from the free list to the emitter
 * and fills them in. EmitChildren does the same from a living parent, whose motion, size and look
 * it partly inherits. Every random choice advances a single global state, so the order of the
 * draws is part of the result: adding, dropping or swapping one changes all that follow from a
 * given state.
 */
#include "game/graphics/particles/particle_internal.h"

#include "fx/fx_trig.h"
#include "fx/fx_vec.h"

using namespace particle_detail;

namespace {

u32 gRandomState = 0;

// A linear congruential generator that relies on unsigned wrap at 32 bits. From state 0 the first
// result is the increment itself.
u32 NextState()
{
    gRandomState = gRandomState * 0x5EEDF715u + 0x1B0CB173u;
    return gRandomState;
}

struct Basis {
    FixedVec3 b1;
    FixedVec3 b2;
    FixedVec3 normal;
};

// Each product term rounded on its own, as the basis is built.
FixedVec3 CrossRounded(const FixedVec3 &a, const FixedVec3 &b)
{
    return { Mul(a.y, b.z) - Mul(a.z, b.y), Mul(a.z, b.x) - Mul(a.x, b.z), Mul(a.x, b.y) - Mul(a.y, b.x) };
}

FixedVec3 Normalized(const FixedVec3 &v)
{
    FixedVec3 out;
    FX_VecNormalize(&v, &out);
    return out;
}

// Builds two unit vectors across the emission axis and a normal along it. Modes 0, 1 and 2 choose
// z, y and x, and 3 the emitter's own axis. For mode 0, b1 is -x, b2 is -y and the normal is +z.
Basis ComputeBasis(const ParticleEmitter *emitter)
{
    static const FixedVec3 kAxes[3] = { { 0, 0, FX_ONE }, { 0, FX_ONE, 0 }, { FX_ONE, 0, 0 } };
    u32 mode = DefinitionBits(emitter->resource->definition, PARTICLE_DEF_AXIS_SHIFT, 3);
    FixedVec3 a = mode < 3 ? kAxes[mode] : Normalized(Widen(emitter->axis));
    FixedVec3 up { 0, FX_ONE, 0 };
    s32 dot = FX_VecDot(&up, &a);
    // An axis parallel to up would make the cross product zero, so x replaces it.
    if (dot == FX_ONE || dot == -FX_ONE) {
        up = { FX_ONE, 0, 0 };
    }
    Basis basis;
    basis.b1 = CrossRounded(a, up);
    // Taken from b1 before that is normalised; swapping these steps would change the rounding.
    basis.b2 = CrossRounded(a, basis.b1);
    basis.b1 = Normalized(basis.b1);
    basis.b2 = Normalized(basis.b2);
    FixedVec3 normal;
    FX_VecCross(&basis.b1, &basis.b2, &normal);
    basis.normal = Normalized(normal);
    return basis;
}

FixedVec3 ToBasis(const Basis &basis, s32 x, s32 y, s32 z)
{
    return { Mul(basis.b1.x, x) + Mul(basis.b2.x, y) + Mul(basis.normal.x, z),
        Mul(basis.b1.y, x) + Mul(basis.b2.y, y) + Mul(basis.normal.y, z),
        Mul(basis.b1.z, x) + Mul(basis.b2.z, y) + Mul(basis.normal.z, z) };
}

FixedVec3 Scaled(const FixedVec3 &v, s32 factor)
{
    return { Mul(v.x, factor), Mul(v.y, factor), Mul(v.z, factor) };
}

// Spreads heights evenly around the centre, so the length is half the full height: for 4096 the
// results run from -4096 to 4080.
s32 CylinderHeight(s32 length)
{
    s64 height = static_cast<s64>(Mul32(length, static_cast<s32>(ParticleRandom_Bits(9)))) - Mul32(length, 256);
    return Saturate(height >> 8);
}

// Returns a position relative to the emitter. Shapes 6 and 7 also hand back through u the flat
// unit vector they used; for the others it stays as the caller set it.
FixedVec3 EmissionPosition(u32 shape, const ParticleEmitter *e, const Basis &basis, u32 k, u32 n, FixedVec3 *u)
{
    s32 r = e->radius;
    switch (shape) {
    case 1:
        return Scaled(RandomUnitVector(), r);
    case 2: {
        FixedVec3 v = RandomUnitVector2D();
        return ToBasis(basis, Mul(v.x, r), Mul(v.y, r), 0);
    }
    case 3: {
        // Spaces the births evenly round a full turn of 65536: with n = 4 the angles are 0, 16384,
        // 32768 and 49152. n cannot be 0 here, as the caller loops while k is below it.
        u16 angle = static_cast<u16>((k * 65536u) / n);
        return ToBasis(basis, Mul(FX_SinAngle(angle), r), Mul(FX_CosAngle(angle), r), 0);
    }
    case 4: {
        FixedVec3 v = Scaled(RandomUnitVector(), r);
        // Each axis gets its own factor, in separate statements that fix the order of the draws.
        v.x = Mul(v.x, RandomFactor());
        v.y = Mul(v.y, RandomFactor());
        v.z = Mul(v.z, RandomFactor());
        return v;
    }
    case 5: {
        FixedVec3 v = RandomUnitVector2D();
        s32 x = Mul(Mul(v.x, r), RandomFactor());
        s32 y = Mul(Mul(v.y, r), RandomFactor());
        return ToBasis(basis, x, y, 0);
    }
    case 6:
    case 7: {
        *u = RandomUnitVector2D();
        s32 x = Mul(u->x, r);
        s32 y = Mul(u->y, r);
        if (shape == 7) {
            x = Mul(x, RandomFactor());
            y = Mul(y, RandomFactor());
        }
        return ToBasis(basis, x, y, CylinderHeight(e->length));
    }
    case 8:
    case 9: {
        FixedVec3 v = RandomUnitVector();
        s32 dot = FX_VecDot(&v, &basis.normal);
        // Flips vectors that point below the plane, leaving the half of the sphere on the normal's
        // side.
        bool negate = shape == 8 ? dot <= 0 : dot < 0;
        if (negate) {
            v = { -v.x, -v.y, -v.z };
        }
        v = Scaled(v, r);
        if (shape == 9) {
            // Runs from 0 to 4088 and is not negative, unlike RandomFactor, which would throw
            // points back across the plane.
            v = Scaled(v, (((static_cast<s32>(ParticleRandom_Bits(9)) - 256) * FX_ONE) >> 9) + 2048);
        }
        return v;
    }
    default:
        return { 0, 0, 0 };
    }
}

u16 BirthColor(const ParticleResourceEntry *resource)
{
    const ParticleColorAnim *anim = resource->colorAnim;
    if (anim != nullptr && (anim->flags & 1) != 0) {
        const u16 colors[3] = { anim->start, resource->definition->color, anim->end };
        return colors[ParticleRandom_Bits(12) % 3];
    }
    return resource->definition->color;
}

u8 BirthTexture(const ParticleResourceEntry *resource)
{
    const ParticleTextureAnim *anim = resource->textureAnim;
    if (anim == nullptr) {
        return resource->definition->textureIndex;
    }
    if ((anim->flags & 1) != 0) {
        // Clamped to 1-8: zero would divide by zero, and more would read past the eight entries.
        u32 count = anim->count == 0 ? 1 : (anim->count > 8 ? 8 : anim->count);
        return anim->textures[ParticleRandom_Bits(12) % count];
    }
    return anim->textures[0];
}

void SetUpParticle(Particle *p, const ParticleEmitter *e, const Basis &basis, u32 k, u32 n)
{
    const ParticleResourceEntry *resource = e->resource;
    const ParticleDefinition *d = resource->definition;
    u32 shape = d->flags & PARTICLE_DEF_SHAPE_MASK;
    FixedVec3 u { 0, 0, 0 };
    p->position = EmissionPosition(shape, e, basis, k, n, &u);

    s32 s1 = Randomize(e->speedDirection, d->speedRandom);
    s32 s2 = Randomize(e->speedAxis, d->speedRandom);
    FixedVec3 direction;
    // Shape 6 moves outward from the cylinder's axis; using the position would tilt the direction
    // by the particle's height.
    if (shape == 6) {
        direction = Normalized({ Mul(basis.b1.x, u.x) + Mul(basis.b2.x, u.y), Mul(basis.b1.y, u.x) + Mul(basis.b2.y, u.y),
            Mul(basis.b1.z, u.x) + Mul(basis.b2.z, u.y) });
    } else if (IsZero(p->position)) {
        // A particle born at the very centre has no outward direction, so it gets a random one.
        direction = RandomUnitVector();
    } else {
        direction = Normalized(p->position);
    }
    p->velocity = { Mul(s1, direction.x) + Mul(s2, e->axis.x) + e->initialVelocity.x,
        Mul(s1, direction.y) + Mul(s2, e->axis.y) + e->initialVelocity.y,
        Mul(s1, direction.z) + Mul(s2, e->axis.z) + e->initialVelocity.z };
    p->origin = e->position;
    p->baseScale = Randomize(e->baseScale, d->scaleRandom);
    p->scaleFactor = FX_ONE;
    p->color = BirthColor(resource);
    // The multiplier starts at 31, so the drawn alpha is the base alpha; the polygon id bits above
    // it are 0.
    p->alphaWord = static_cast<u16>((e->baseAlpha & 31) | 31 << 5);
    p->angle = (d->flags & PARTICLE_DEF_RANDOM_ANGLE) != 0 ? static_cast<u16>(ParticleRandom_Bits(32))
                                                            : e->initialRotation;
    p->rotationSpeed = 0;
    if ((d->flags & PARTICLE_DEF_RANDOM_SPIN) != 0) {
        s32 bits = static_cast<s32>(ParticleRandom_Bits(12));
        // Interpolates from the minimum towards the maximum: 100 and 300 with bits 2048 give 200.
        p->rotationSpeed = static_cast<s16>((d->rotationMin * FX_ONE + (d->rotationMax - d->rotationMin) * bits) >> 12);
    }
    u32 shrink = (ParticleRandom_Bits(8) * d->lifetimeRandom) >> 8;
    // Randomness can only shorten the life, and the added 1 keeps it from reaching zero. A
    // lifetime of 60 without randomness gives 59 + 1 = 60.
    p->lifetime = static_cast<u16>((((255 - shrink) * e->lifetime) >> 8) + 1);
    p->age = 0;
    p->texture = BirthTexture(resource);
    p->loopRate = static_cast<u16>(65535 / AtLeastOne(d->loopPeriod));
    // The share of a 16-bit range covered per step of age: a lifetime of 60 gives 1092, and 60
    // steps make 65520, which still fits in 16 bits.
    p->lifeRate = static_cast<u16>(65535 / AtLeastOne(p->lifetime));
    p->loopPhase = (d->flags & PARTICLE_DEF_RANDOM_LOOP) != 0 ? static_cast<u8>(ParticleRandom_Bits(8)) : 0;
}

} // namespace

u32 ParticleRandom_GetState()
{
    return gRandomState;
}

void ParticleRandom_SetState(u32 state)
{
    gRandomState = state;
}

// Takes the top bits, since the low bits of such a generator repeat with short periods. n must be
// at least 1, because a shift by 32 is undefined.
u32 ParticleRandom_Bits(u32 n)
{
    u32 state = NextState();
    return n >= 32 ? state : state >> (32 - n);
}

s32 ParticleRandom_SignedBits(u32 n)
{
    s32 state = static_cast<s32>(NextState());
    return n >= 32 ? state : state >> (32 - n);
}

namespace particle_detail {

FixedVec3 RandomUnitVector()
{
    FixedVec3 v;
    v.x = ParticleRandom_SignedBits(24);
    v.y = ParticleRandom_SignedBits(24);
    v.z = ParticleRandom_SignedBits(24);
    return Normalized(v);
}

FixedVec3 RandomUnitVector2D()
{
    FixedVec3 v;
    v.x = ParticleRandom_SignedBits(24);
    v.y = ParticleRandom_SignedBits(24);
    v.z = 0;
    return Normalized(v);
}

// Ranges from -4096 to 4080, so a scaled coordinate may also change sign.
s32 RandomFactor()
{
    return ((static_cast<s32>(ParticleRandom_Bits(9)) - 256) * FX_ONE) >> 8;
}

// The factor is in 256ths. Randomness 0 gives 255, turning 4096 into 4080; randomness 255 gives 2
// to 510, from almost nothing to almost double.
s32 Randomize(s32 value, u32 randomness)
{
    s32 factor = static_cast<s32>(randomness + 255 - ((ParticleRandom_Bits(8) * randomness) >> 7));
    return Mul32(factor, value) >> 8;
}

void EmitParticles(ParticleManager *manager, ParticleEmitter *emitter)
{
    // The fraction left over is carried to the next call: at 6144, or 1.5 per emission, the first
    // call from zero makes 1 and the next 2.
    u32 acc = emitter->emissionFraction + static_cast<u32>(emitter->perEmission);
    u32 n = acc >> 12;
    emitter->emissionFraction = static_cast<u16>(acc & 4095);
    u32 shape = emitter->resource->definition->flags & PARTICLE_DEF_SHAPE_MASK;
    Basis basis {};
    if (shape == 2 || shape == 3 || (shape >= 5 && shape <= 9)) {
        basis = ComputeBasis(emitter);
        // Unit components stay within about 4096 either way, so they fit in 16 bits.
        emitter->basis1 = { static_cast<s16>(basis.b1.x), static_cast<s16>(basis.b1.y), static_cast<s16>(basis.b1.z) };
        emitter->basis2 = { static_cast<s16>(basis.b2.x), static_cast<s16>(basis.b2.y), static_cast<s16>(basis.b2.z) };
    }
    for (u32 k = 0; k < n; ++k) {
        ParticleListNode *node = ParticleList_PopFront(&manager->freeParticles);
        // An empty pool ends the emission early. The fraction is already updated, so the missing
        // births are not made up later.
        if (node == nullptr) {
            return;
        }
        ParticleList_PushFront(&emitter->particles, node);
        SetUpParticle(FromLink(node), emitter, basis, k, n);
    }
}

// The emitter's resource must have a child block, as it is read without a check.
void EmitChildren(ParticleManager *manager, ParticleEmitter *emitter, const Particle *parent)
{
    const ParticleChildBlock *c = emitter->resource->child;
    // Brings the 8-bit ratio to fixed point: 128 becomes 2048, half of the parent's velocity.
    s32 k = c->velocityInherit * 16;
    s32 speed = c->randomSpeed;
    u32 rotation = (c->flags >> PARTICLE_CHILD_ROTATION_SHIFT) & 3;
    for (u32 i = 0; i < c->perEmission; ++i) {
        ParticleListNode *node = ParticleList_PopFront(&manager->freeParticles);
        if (node == nullptr) {
            return;
        }
        ParticleList_PushFront(&emitter->children, node);
        Particle *p = FromLink(node);
        p->position = parent->position;
        p->origin = parent->origin;
        s32 *out[3] = { &p->velocity.x, &p->velocity.y, &p->velocity.z };
        const s32 in[3] = { parent->velocity.x, parent->velocity.y, parent->velocity.z };
        for (u32 axis = 0; axis < 3; ++axis) {
            s32 jitter = (Mul32(speed, static_cast<s32>(ParticleRandom_Bits(9))) - Mul32(speed, 256)) >> 8;
            *out[axis] = Mul(k, in[axis]) + jitter;
        }
        s32 parentScale = Mul32(parent->scaleFactor, parent->baseScale) >> 12;
        // The ratio counts in 64ths, less one: 63 keeps the parent's current size and 31 halves
        // it.
        p->baseScale = Mul32(c->scaleRatio + 1, parentScale) >> 6;
        p->scaleFactor = FX_ONE;
        p->color = (c->flags & PARTICLE_CHILD_OWN_COLOR) != 0 ? c->color : parent->color;
        u32 parentAlpha = ((parent->alphaWord & 31) * (((parent->alphaWord >> 5) & 31) + 1)) >> 5;
        // The parent's alpha at this moment becomes the child's base, and the multiplier starts
        // afresh at full.
        p->alphaWord = static_cast<u16>(parentAlpha | 31 << 5);
        p->angle = rotation == 1 || rotation == 2 ? parent->angle : 0;
        p->rotationSpeed = rotation == 2 ? parent->rotationSpeed : 0;
        // Raised to at least 1 because the life rate below divides by it.
        p->lifetime = static_cast<u16>(AtLeastOne(c->lifetime));
        p->age = 0;
        p->texture = c->textureIndex;
        p->loopPhase = 0;
        p->loopRate = 0;
        p->lifeRate = static_cast<u16>(65535 / p->lifetime);
    }
}

} // namespace particle_detail
