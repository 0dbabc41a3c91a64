/*
 * Steps a manager's emitters once per call, starting, running and recycling them.
 * ParticleManager_Update walks the emitter list and calls UpdateEmitter, which emits when due and
 * then runs UpdateParents and, if the resource has a child block, UpdateChildren. Both passes
 * animate a particle, let behaviours change it or add to a force, move it, then age it. Dead
 * particles and drained emitters go back to the manager's free lists, so the loops fetch the next
 * node before they work on the current one.
 */
#include "game/graphics/particles/particle_internal.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"

using namespace particle_detail;

namespace {

using AnimFunc = void (*)(const void *block, const ParticleDefinition *d, Particle *p, u32 progress);

struct ChosenAnim {
    AnimFunc function;
    const void *block;
    bool loop;
};

// Progress runs from 0 to 255 and wraps; lifeRate is in 1/256 steps per frame, so a rate of 512 at
// age 100 gives 200.
u32 LifeProgress(const Particle *p)
{
    return ((static_cast<u32>(p->age) * p->lifeRate) >> 8) & 0xFF;
}

u32 LoopProgress(const Particle *p)
{
    return (((static_cast<u32>(p->age) * p->loopRate) >> 8) + p->loopPhase) & 0xFF;
}

// Replaces bits 5 to 9 only; the low five bits and the polygon id from bit 10 up stay.
void SetAnimatedAlpha(Particle *p, u32 alpha)
{
    p->alphaWord = static_cast<u16>((p->alphaWord & ~(31u << 5)) | (alpha & 31) << 5);
}

// The three-phase curve of the scale and alpha animations: rise from start
// to middle, hold, fall to the end. A fall phase of no length gives the end.
s32 Phases(s32 start, s32 middle, s32 end, s32 p, s32 riseEnd, s32 fallStart, bool fallFromZero)
{
    // A riseEnd of 0 skips this branch and its division. From 0 to 31 with riseEnd 64, p = 32
    // gives 15.
    if (p < riseEnd) {
        return start + ((middle - start) * p) / riseEnd;
    }
    if (p < fallStart) {
        return middle;
    }
    // The first test also keeps the divisor below from being zero. Alpha passes fallFromZero as
    // false, so a fallStart of 0 means no fall.
    if (fallStart >= 255 || (fallStart == 0 && !fallFromZero)) {
        return end;
    }
    // Counts back from 255 so that the end value is met exactly there: 31 to 0 with fallStart 155
    // gives 15 at p = 205.
    return end + ((p - 255) * (end - middle)) / (255 - fallStart);
}

void AnimScale(const void *block, const ParticleDefinition *, Particle *p, u32 progress)
{
    const auto *a = static_cast<const ParticleScaleAnim *>(block);
    p->scaleFactor = static_cast<u16>(
        Phases(a->start, a->middle, a->end, static_cast<s32>(progress), a->riseEnd, a->fallStart, true));
}

// Mixes each 5-bit channel separately, so none carries into the next. den must not be zero, which
// AnimColor's range tests ensure.
u16 MixColor(u16 from, u16 to, s32 num, s32 den)
{
    u32 out = 0;
    for (u32 shift = 0; shift < 15; shift += 5) {
        s32 a = (from >> shift) & 31;
        s32 b = (to >> shift) & 31;
        out |= static_cast<u32>((a + ((b - a) * num) / den) & 31) << shift;
    }
    return static_cast<u16>(out);
}

void AnimColor(const void *block, const ParticleDefinition *d, Particle *p, u32 progress)
{
    const auto *a = static_cast<const ParticleColorAnim *>(block);
    s32 t = static_cast<s32>(progress);
    // Without this flag the colour jumps to the definition's colour at startEnd and to the end
    // colour at peak; endStart then has no effect.
    bool interpolate = (a->flags & 4) != 0;
    if (t < a->startEnd) {
        p->color = a->start;
    } else if (t < a->peak) {
        p->color = interpolate ? MixColor(a->start, d->color, t - a->startEnd, a->peak - a->startEnd) : d->color;
    } else if (t < a->endStart) {
        p->color = interpolate ? MixColor(d->color, a->end, t - a->peak, a->endStart - a->peak) : a->end;
    } else {
        p->color = a->end;
    }
}

void AnimAlpha(const void *block, const ParticleDefinition *, Particle *p, u32 progress)
{
    const auto *a = static_cast<const ParticleAlphaAnim *>(block);
    s32 start = a->alphas & 31;
    s32 middle = (a->alphas >> 5) & 31;
    s32 end = (a->alphas >> 10) & 31;
    s32 alpha = Phases(start, middle, end, static_cast<s32>(progress), a->riseEnd, a->fallStart, false);
    // A new dimming factor, at most 255, is drawn on every update. Because of the shift by 8,
    // alpha 31 without flicker comes out as 30.
    u32 flicker = 255 - ((ParticleRandom_Bits(8) * a->flicker) >> 8);
    SetAnimatedAlpha(p, static_cast<u32>(Mul32(static_cast<s32>(flicker), alpha) >> 8));
}

void AnimTexture(const void *block, const ParticleDefinition *, Particle *p, u32 progress)
{
    const auto *a = static_cast<const ParticleTextureAnim *>(block);
    u32 count = a->count > 8 ? 8 : a->count;
    for (u32 k = 0; k < count; ++k) {
        // With step 64 and count 4, progress 130 picks textures[2]. Past the last step the
        // particle keeps the texture it has.
        if (progress < a->step * (k + 1)) {
            p->texture = a->textures[k];
            return;
        }
    }
}

void AnimChildScale(const ParticleChildBlock *c, Particle *p, s32 progress)
{
    p->scaleFactor = static_cast<u16>(c->endScale + ((progress - 255) * (c->endScale - FX_ONE)) / 255);
}

void AnimChildFade(Particle *p, s32 progress)
{
    // Progress is 256 when a child's age equals its lifetime; the division truncates toward zero,
    // so alpha is still 0.
    SetAnimatedAlpha(p, static_cast<u32>(((255 - progress) * 31) / 255));
}

void Gravity(const void *block, Particle *, FixedVec3 *force, ParticleEmitter *)
{
    const auto *g = static_cast<const ParticleGravity *>(block);
    force->x += g->x;
    force->y += g->y;
    force->z += g->z;
}

void RandomForce(const void *block, Particle *p, FixedVec3 *force, ParticleEmitter *)
{
    const auto *r = static_cast<const ParticleRandomForce *>(block);
    if (p->age % AtLeastOne(r->interval) != 0) {
        return;
    }
    // Turns a 9-bit draw into a factor from -1 to just under 1: with m = 256, a draw of 0 gives
    // -256 and 511 gives 255.
    auto kick = [](s32 m) { return (Mul32(m, static_cast<s32>(ParticleRandom_Bits(9))) - Mul32(m, 256)) >> 8; };
    force->x += kick(r->x);
    force->y += kick(r->y);
    force->z += kick(r->z);
}

void Magnet(const void *block, Particle *p, FixedVec3 *force, ParticleEmitter *)
{
    const auto *m = static_cast<const ParticleMagnet *>(block);
    auto pull = [&](s32 target, s32 position, s32 velocity) {
        // Subtracting the velocity weakens the pull on a particle already heading for the target.
        // The sum is 64-bit so that it saturates instead of wrapping.
        s32 distance = Saturate(static_cast<s64>(target) - position - velocity);
        return Mul32(m->strength, distance) >> 12;
    };
    force->x = AddSat(force->x, pull(m->x, p->position.x, p->velocity.x));
    force->y = AddSat(force->y, pull(m->y, p->position.y, p->velocity.y));
    force->z = AddSat(force->z, pull(m->z, p->position.z, p->velocity.z));
}

// Turns the particle about its origin, since position is an offset from there; velocity keeps its
// direction. An unknown axis changes nothing.
void Spin(const void *block, Particle *p, FixedVec3 *, ParticleEmitter *)
{
    const auto *s = static_cast<const ParticleSpin *>(block);
    s32 sine = FX_SinAngle(s->angle);
    s32 cosine = FX_CosAngle(s->angle);
    FixedMtx33 m;
    switch (s->axis) {
    case 0: FX_Mtx33RotX(&m, sine, cosine); break;
    case 1: FX_Mtx33RotY(&m, sine, cosine); break;
    case 2: FX_Mtx33RotZ(&m, sine, cosine); break;
    default: return;
    }
    FX_Mtx33MulVec(&p->position, &m, &p->position);
}

void CollisionPlane(const void *block, Particle *p, FixedVec3 *, ParticleEmitter *e)
{
    const auto *c = static_cast<const ParticleCollisionPlane *>(block);
    s32 plane = e->planeOverride != PARTICLE_NO_PLANE ? e->planeOverride : c->y;
    s64 origin = p->origin.y;
    s64 world = origin + p->position.y;
    // Compares the sides on which the origin and the particle lie, not two successive positions. A
    // particle exactly on the plane has not crossed it.
    bool crossed = (origin < plane && plane < world) || (plane <= origin && world < plane);
    if (!crossed) {
        return;
    }
    p->position.y = Saturate(plane - origin);
    // Mode 0 ends the particle, as AgeOrFree then counts past its lifetime in the same update.
    // Mode 1 bounces it; modes 2 and 3 only hold it at the plane.
    if ((c->mode & 3) == 0) {
        p->age = p->lifetime;
    } else if ((c->mode & 3) == 1) {
        p->velocity.y = -Mul(c->coefficient, p->velocity.y);
    }
}

// Changes the position itself and adds no force, so each update closes a share of the remaining
// gap without building up speed.
void Converge(const void *block, Particle *p, FixedVec3 *, ParticleEmitter *)
{
    const auto *c = static_cast<const ParticleConverge *>(block);
    auto step = [&](s32 target, s32 position) {
        return AddSat(position, Mul(Saturate(static_cast<s64>(target) - position), c->ratio));
    };
    p->position = { step(c->x, p->position.x), step(c->y, p->position.y), step(c->z, p->position.z) };
}

// Indexed by behaviour kind, so the order must match the kind numbers listed in particle_system.h.
const ParticleBehaviorFunc kBehaviors[PARTICLE_BEHAVIOR_KINDS] = { Gravity, RandomForce, Magnet, Spin,
    CollisionPlane, Converge };

// Returns the stored id and saves its successor, going back to low after high: with low 1 and high
// 3, the ids run 1, 2, 3, 1.
u32 NextPolygonId(ParticleManager *manager)
{
    u32 word = manager->polygonIds;
    u32 low = (word >> PARTICLE_ID_LOW_SHIFT) & 63;
    u32 high = (word >> PARTICLE_ID_HIGH_SHIFT) & 63;
    u32 id = (word >> PARTICLE_ID_NEXT_SHIFT) & 63;
    u32 next = id + 1 > high ? low : id + 1;
    manager->polygonIds = (word & ~(63u << PARTICLE_ID_NEXT_SHIFT)) | next << PARTICLE_ID_NEXT_SHIFT;
    return id;
}

void SetPolygonId(ParticleManager *manager, Particle *p, bool fixed)
{
    u32 id = fixed ? (manager->polygonIds >> PARTICLE_ID_FIXED_SHIFT) & 63 : NextPolygonId(manager);
    p->alphaWord = static_cast<u16>((p->alphaWord & 0x3FF) | id << 10);
}

// Runs in resource order, so a later behaviour sees a position already changed by Spin,
// CollisionPlane or Converge.
void RunBehaviors(const ParticleResourceEntry *r, Particle *p, FixedVec3 *force, ParticleEmitter *e)
{
    for (u32 i = 0; i < r->behaviorCount; ++i) {
        r->behaviors[i].function(r->behaviors[i].block, p, force, e);
    }
}

// Steps 4-6 of every particle: rotation, air resistance and force, motion.
void Move(const ParticleDefinition *d, Particle *p, const FixedVec3 &force, const ParticleEmitter *e)
{
    p->angle = static_cast<u16>(p->angle + p->rotationSpeed);
    // An airResistance of 128 gives 512/512 and keeps the whole speed; 0 keeps three quarters. The
    // force is added after this damping.
    s32 keep = d->airResistance + 384;
    p->velocity.x = AddSat(Mul32(p->velocity.x, keep) >> 9, force.x);
    p->velocity.y = AddSat(Mul32(p->velocity.y, keep) >> 9, force.y);
    p->velocity.z = AddSat(Mul32(p->velocity.z, keep) >> 9, force.z);
    p->position.x = Saturate(static_cast<s64>(p->position.x) + e->velocity.x + p->velocity.x);
    p->position.y = Saturate(static_cast<s64>(p->position.y) + e->velocity.y + p->velocity.y);
    p->position.z = Saturate(static_cast<s64>(p->position.z) + e->velocity.z + p->velocity.z);
}

// Ages the particle; true when it died and went back to the pool.
bool AgeOrFree(ParticleManager *manager, ParticleList *list, Particle *p)
{
    ++p->age;
    // Age equal to the lifetime still counts as alive: with lifetime 3, the particle is freed when
    // age reaches 4.
    if (p->age <= p->lifetime) {
        return false;
    }
    // The same link serves both lists, so it must leave this one before it joins the other.
    ParticleList_Remove(list, &p->link);
    ParticleList_PushFront(&manager->freeParticles, &p->link);
    return true;
}

bool ChildrenDue(const ParticleChildBlock *c, const Particle *p)
{
    // start is a share of the lifetime in 1/256: 128 with lifetime 60 means age 30, and interval 5
    // then makes ages 30, 35 and 40 due.
    s32 start = static_cast<s32>((static_cast<s64>(Mul(c->start * FX_ONE, p->lifetime * FX_ONE))) >> 8);
    s32 e = FX_ONE * p->age - start;
    return e >= 0 && (e >> 12) % static_cast<s32>(AtLeastOne(c->interval)) == 0;
}

void UpdateParents(ParticleManager *manager, ParticleEmitter *e)
{
    const ParticleResourceEntry *r = e->resource;
    const ParticleDefinition *d = r->definition;
    // The choice depends on the resource alone, so it is made once for all particles, with at most
    // one entry per animation kind.
    ChosenAnim anims[4];
    u32 animCount = 0;
    if (r->scaleAnim != nullptr) {
        anims[animCount++] = { AnimScale, r->scaleAnim, (r->scaleAnim->flags & 1) != 0 };
    }
    if (r->colorAnim != nullptr && (r->colorAnim->flags & 1) == 0) {
        anims[animCount++] = { AnimColor, r->colorAnim, (r->colorAnim->flags & 2) != 0 };
    }
    if (r->alphaAnim != nullptr) {
        anims[animCount++] = { AnimAlpha, r->alphaAnim, (r->alphaAnim->flags & 1) != 0 };
    }
    if (r->textureAnim != nullptr && (r->textureAnim->flags & 1) == 0) {
        anims[animCount++] = { AnimTexture, r->textureAnim, (r->textureAnim->flags & 2) != 0 };
    }
    bool fixedId = (d->flags & PARTICLE_DEF_FIXED_ID) != 0;
    ParticleListNode *node = e->particles.head;
    while (node != nullptr) {
        ParticleListNode *next = node->next;
        Particle *p = FromLink(node);
        u32 life = LifeProgress(p);
        u32 loop = LoopProgress(p);
        for (u32 i = 0; i < animCount; ++i) {
            anims[i].function(anims[i].block, d, p, anims[i].loop ? loop : life);
        }
        FixedVec3 force { 0, 0, 0 };
        // Must come before the behaviours, because CollisionPlane reads the origin.
        if ((d->flags & PARTICLE_DEF_FOLLOW) != 0) {
            p->origin = e->position;
        }
        RunBehaviors(r, p, &force, e);
        Move(d, p, force, e);
        if (r->child != nullptr && ChildrenDue(r->child, p)) {
            EmitChildren(manager, e, p);
        }
        SetPolygonId(manager, p, fixedId);
        AgeOrFree(manager, &e->particles, p);
        node = next;
    }
}

// Needs a child block, which UpdateEmitter checks. Children take their air resistance from the
// same definition as the parents.
void UpdateChildren(ParticleManager *manager, ParticleEmitter *e)
{
    const ParticleResourceEntry *r = e->resource;
    const ParticleDefinition *d = r->definition;
    const ParticleChildBlock *c = r->child;
    bool fixedId = (d->flags & PARTICLE_DEF_CHILD_FIXED_ID) != 0;
    ParticleListNode *node = e->children.head;
    while (node != nullptr) {
        ParticleListNode *next = node->next;
        Particle *p = FromLink(node);
        s32 progress = (p->age * 256) / static_cast<s32>(AtLeastOne(p->lifetime));
        if ((c->flags & PARTICLE_CHILD_SCALE) != 0) {
            AnimChildScale(c, p, progress);
        }
        if ((c->flags & PARTICLE_CHILD_FADE) != 0) {
            AnimChildFade(p, progress);
        }
        FixedVec3 force { 0, 0, 0 };
        if ((c->flags & PARTICLE_CHILD_FOLLOW) != 0) {
            p->origin = e->position;
        }
        if ((c->flags & PARTICLE_CHILD_BEHAVIORS) != 0) {
            RunBehaviors(r, p, &force, e);
        }
        Move(d, p, force, e);
        SetPolygonId(manager, p, fixedId);
        AgeOrFree(manager, &e->children, p);
        node = next;
    }
}

// A duration of 0 sets no end. With duration 10 and interval 4, emission falls on ages 0, 4 and 8.
bool EmissionDue(const ParticleEmitter *e)
{
    const ParticleDefinition *d = e->resource->definition;
    u32 blocked = PARTICLE_EMITTER_TERMINATE | PARTICLE_EMITTER_EMISSION_STOPPED;
    return (d->duration == 0 || e->age < d->duration) && e->age % AtLeastOne(e->interval) == 0
        && (e->state & blocked) == 0 && (e->state & PARTICLE_EMITTER_STARTED) != 0;
}

// Without the one-shot flag and a duration, only termination ends an emitter. It is kept until
// both lists are empty, since its particles are updated through it.
bool Drained(const ParticleEmitter *e)
{
    const ParticleDefinition *d = e->resource->definition;
    bool over = (d->flags & PARTICLE_DEF_ONE_SHOT) != 0 && d->duration != 0
        && (e->state & PARTICLE_EMITTER_STARTED) != 0 && d->duration < e->age;
    bool ending = over || (e->state & PARTICLE_EMITTER_TERMINATE) != 0;
    return ending && e->particles.count == 0 && e->children.count == 0;
}

} // namespace

namespace particle_detail {

ParticleBehaviorFunc BehaviorForKind(u32 kind)
{
    return kind < PARTICLE_BEHAVIOR_KINDS ? kBehaviors[kind] : nullptr;
}

// The callback runs twice, with 0 before emission and 1 after ageing. Age rises after the emission
// test, so a newly started emitter is tested at age 0.
void UpdateEmitter(ParticleManager *manager, ParticleEmitter *e)
{
    if (e->callback != nullptr) {
        e->callback(e, 0);
    }
    if (EmissionDue(e)) {
        EmitParticles(manager, e);
    }
    UpdateParents(manager, e);
    if (e->resource->child != nullptr) {
        UpdateChildren(manager, e);
    }
    ++e->age;
    if (e->callback != nullptr) {
        e->callback(e, 1);
    }
}

} // namespace particle_detail

void ParticleManager_Update(ParticleManager *manager)
{
    ParticleListNode *node = manager->emitters.head;
    while (node != nullptr) {
        ParticleListNode *next = node->next;
        ParticleEmitter *e = EmitterFromLink(node);
        // Age counts the delay until the start; the reset makes duration and interval count from
        // there.
        if ((e->state & PARTICLE_EMITTER_STARTED) == 0 && e->resource->definition->startDelay <= e->age) {
            e->state |= PARTICLE_EMITTER_STARTED;
            e->age = 0;
        }
        // Cycle 0 updates on every call, 1 while frameParity is 0 and 2 while it is 1; higher
        // values never update.
        u32 cycle = e->updateCycle & 7;
        if ((e->state & PARTICLE_EMITTER_UPDATE_STOPPED) == 0 && (cycle == 0 || cycle == manager->frameParity + 1u)) {
            UpdateEmitter(manager, e);
        }
        // Checked even when the update was skipped, so a stopped emitter that is ending and empty
        // is still recycled.
        if (Drained(e)) {
            ParticleList_Remove(&manager->emitters, &e->link);
            ParticleList_PushFront(&manager->freeEmitters, &e->link);
        }
        node = next;
    }
    manager->frameParity = static_cast<u16>(manager->frameParity + 1 > 1 ? 0 : manager->frameParity + 1);
}
