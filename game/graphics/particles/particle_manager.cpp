/*
 * Hands out emitters and particles from two fixed pools, moving nodes between intrusive lists
 * instead of allocating. ParticleManager_Create cuts both pools from the caller's allocator and
 * puts their nodes on the free lists. Creating an emitter takes a free node, fills it from its
 * definition, lets an optional callback adjust it and then links it into the live list; deleting
 * runs the other way and returns the emitter's particles first. A node sits on one list at a time,
 * and the list counts and tails hold only while each removal names the list the node is really on.
 */
#include "game/graphics/particles/particle_internal.h"

#include "fx/fx_vec.h"

#include <cstring>

using namespace particle_detail;

// The old head gains a back link, or the node becomes the tail too when the list was empty. The
// node's previous links are overwritten, so it must already be off any other list.
void ParticleList_PushFront(ParticleList *list, ParticleListNode *node)
{
    node->prev = nullptr;
    node->next = list->head;
    if (list->head != nullptr) {
        list->head->prev = node;
    } else {
        list->tail = node;
    }
    list->head = node;
    ++list->count;
}

// Null from an empty list, which is how callers learn that a pool has run out.
ParticleListNode *ParticleList_PopFront(ParticleList *list)
{
    ParticleListNode *node = list->head;
    if (node != nullptr) {
        ParticleList_Remove(list, node);
    }
    return node;
}

// The node must be on this very list: a node at either end rewrites the head or tail of the list
// passed in, and the count drops without a check.
void ParticleList_Remove(ParticleList *list, ParticleListNode *node)
{
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        list->head = node->next;
    }
    if (node->next != nullptr) {
        node->next->prev = node->prev;
    } else {
        list->tail = node->prev;
    }
    // Cleared links keep a removed node from pointing into the list it left.
    node->next = nullptr;
    node->prev = nullptr;
    --list->count;
}

namespace {

void *AllocCleared(ParticleAllocFunc alloc, u32 size)
{
    void *block = alloc(size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return block;
}

// Popping before pushing matters, since the push overwrites the links that lead to the rest of the
// list.
void FreeAll(ParticleManager *manager, ParticleList *list)
{
    while (ParticleListNode *node = ParticleList_PopFront(list)) {
        ParticleList_PushFront(&manager->freeParticles, node);
    }
}

// One doubled shift times, negated to mirror the texture. A shift of 2 gives 4.0, which is 16384
// in 20.12, or -16384 with the flip bit set.
s16 Extent(u32 shift, u32 flip)
{
    s32 extent = FX_ONE << shift;
    return static_cast<s16>(flip != 0 ? -extent : extent);
}

// Copies the definition's values into the emitter, so that a callback or a later caller can change
// one emitter without touching the others made from the same definition. The clear also wipes the
// link and both particle lists, so the emitter must be off the free list and hold no particles by
// now.
void InitEmitter(ParticleEmitter *e, ParticleResourceEntry *resource, const FixedVec3 *position)
{
    const ParticleDefinition *d = resource->definition;
    std::memset(e, 0, sizeof *e);
    e->resource = resource;
    e->position = AddSat(*position, { d->offset[0], d->offset[1], d->offset[2] });
    e->axis = { d->axis[0], d->axis[1], d->axis[2] };
    e->initialRotation = d->initialRotation;
    e->perEmission = d->perEmission;
    e->radius = d->radius;
    e->length = d->length;
    e->speedDirection = d->speedDirection;
    e->speedAxis = d->speedAxis;
    e->baseScale = d->baseScale;
    e->lifetime = d->lifetime;
    e->interval = d->interval;
    e->baseAlpha = d->baseAlpha;
    e->color = 0x7FFF;
    // The marker is INT32_MIN, so the zero left by the clear would count as a plane.
    e->planeOverride = PARTICLE_NO_PLANE;
    e->extentS = Extent(d->textureBits & 3, d->flipBits & 1);
    e->extentT = Extent((d->textureBits >> 2) & 3, d->flipBits & 2);
    // The child extents stay 0 when the definition has no child block. The child block keeps its
    // flip bits in the same byte as the shifts, at 0x10 and 0x20.
    if (resource->child != nullptr) {
        u8 bits = resource->child->textureBits;
        e->childExtentS = Extent(bits & 3, bits & 0x10);
        e->childExtentT = Extent((bits >> 2) & 3, bits & 0x20);
    }
}

// The free emitter, initialised but not yet live; null when the pool is
// empty or the definition does not exist.
ParticleEmitter *TakeEmitter(ParticleManager *manager, u32 index, const FixedVec3 *position)
{
    // Checked before the pop, so that an unknown index does not take an emitter out of the pool.
    if (manager == nullptr || index >= manager->definitionCount) {
        return nullptr;
    }
    ParticleListNode *node = ParticleList_PopFront(&manager->freeEmitters);
    if (node == nullptr) {
        return nullptr;
    }
    ParticleEmitter *emitter = EmitterFromLink(node);
    InitEmitter(emitter, &manager->resources[index], position);
    return emitter;
}

// The emitter is live either way. For a one-shot definition the caller gets null and so has no
// pointer to keep; from the result alone it cannot be told from a full pool.
ParticleEmitter *GoLive(ParticleManager *manager, ParticleEmitter *emitter)
{
    ParticleList_PushFront(&manager->emitters, &emitter->link);
    return (emitter->resource->definition->flags & PARTICLE_DEF_ONE_SHOT) != 0 ? nullptr : emitter;
}

} // namespace

// A null result can come after some blocks were taken. They stay with the caller's allocator, as
// the manager is given no function to free with. The allocator may be called from here at once, so
// whatever it depends on must be set up before the call.
ParticleManager *ParticleManager_Create(ParticleAllocFunc alloc, u16 emitterCount, u16 particleCount, u32 fixedId,
    u32 lowestId, u32 highestId)
{
    auto *manager = static_cast<ParticleManager *>(AllocCleared(alloc, sizeof(ParticleManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    manager->alloc = alloc;
    manager->emitterPoolSize = emitterCount;
    manager->particlePoolSize = particleCount;
    // Four 6-bit ids in one word, with the next id starting at the lowest. Fixed 5, lowest 6 and
    // highest 63 give 6 | 63 << 6 | 6 << 12 | 5 << 18, which is 0x146FC6.
    manager->polygonIds = (lowestId & 63) << PARTICLE_ID_LOW_SHIFT | (highestId & 63) << PARTICLE_ID_HIGH_SHIFT
        | (lowestId & 63) << PARTICLE_ID_NEXT_SHIFT | (fixedId & 63) << PARTICLE_ID_FIXED_SHIFT;
    auto *emitters = static_cast<ParticleEmitter *>(AllocCleared(alloc, sizeof(ParticleEmitter) * emitterCount));
    // Null counts as a failure only for a pool that was asked to hold something; an allocator may
    // answer a size of 0 with null.
    if (emitters == nullptr && emitterCount != 0) {
        return nullptr;
    }
    // Each push goes to the front, so the last array element is the first one handed out.
    for (u32 i = 0; i < emitterCount; ++i) {
        ParticleList_PushFront(&manager->freeEmitters, &emitters[i].link);
    }
    auto *particles = static_cast<Particle *>(AllocCleared(alloc, sizeof(Particle) * particleCount));
    if (particles == nullptr && particleCount != 0) {
        return nullptr;
    }
    for (u32 i = 0; i < particleCount; ++i) {
        ParticleList_PushFront(&manager->freeParticles, &particles[i].link);
    }
    return manager;
}

ParticleEmitter *ParticleManager_CreateEmitter(ParticleManager *manager, u32 index, const FixedVec3 *position)
{
    ParticleEmitter *emitter = TakeEmitter(manager, index, position);
    return emitter == nullptr ? nullptr : GoLive(manager, emitter);
}

// The emitter starts at the definition's offset from the origin, and the callback may move it. The
// callback runs before the emitter joins the live list, so it must not delete it; for a one-shot
// definition it is the caller's one chance to set the emitter up.
ParticleEmitter *ParticleManager_CreateEmitterWithCallback(ParticleManager *manager, u32 index,
    ParticleEmitterInitFunc callback)
{
    const FixedVec3 origin { 0, 0, 0 };
    ParticleEmitter *emitter = TakeEmitter(manager, index, &origin);
    if (emitter == nullptr) {
        return nullptr;
    }
    if (callback != nullptr) {
        callback(emitter);
    }
    return GoLive(manager, emitter);
}

// As with the plain callback, the emitter is not on the live list while the callback runs; here it
// already has its position, and the user pointer is passed straight through.
ParticleEmitter *ParticleManager_CreateEmitterAt(ParticleManager *manager, u32 index, const FixedVec3 *position,
    void *user, ParticleEmitterInitAtFunc callback)
{
    ParticleEmitter *emitter = TakeEmitter(manager, index, position);
    if (emitter == nullptr) {
        return nullptr;
    }
    if (callback != nullptr) {
        callback(emitter, user);
    }
    return GoLive(manager, emitter);
}

// The emitter must be live. Its particles and children go back to the pool first, because the next
// InitEmitter on this node clears both lists and the particles would be lost to the pool.
void ParticleManager_DeleteEmitter(ParticleManager *manager, ParticleEmitter *emitter)
{
    FreeAll(manager, &emitter->particles);
    FreeAll(manager, &emitter->children);
    ParticleList_Remove(&manager->emitters, &emitter->link);
    ParticleList_PushFront(&manager->freeEmitters, &emitter->link);
}

void ParticleManager_DeleteAllEmitters(ParticleManager *manager)
{
    // The head is read afresh each turn, as the deletion has just unlinked the old one.
    while (manager->emitters.head != nullptr) {
        ParticleManager_DeleteEmitter(manager, EmitterFromLink(manager->emitters.head));
    }
}

void ParticleManager_Emit(ParticleManager *manager, ParticleEmitter *emitter)
{
    EmitParticles(manager, emitter);
}

// The new position stays with the emitter after this emission. The definition's offset is added,
// as at creation.
void ParticleManager_EmitAt(ParticleManager *manager, ParticleEmitter *emitter, const FixedVec3 *position)
{
    const s32 *offset = emitter->resource->definition->offset;
    emitter->position = { position->x + offset[0], position->y + offset[1], position->z + offset[2] };
    EmitParticles(manager, emitter);
}

// Places the emitter midway between the points with half their distance as its length, so the two
// points are its ends. For x of 0 and 4.0 the position and the length are both 2.0 (8192) and the
// axis is one unit along x. Shapes other than 6 and 7 are left unchanged, and the definition's
// offset is not added here.
void ParticleEmitter_SetFromTwoPoints(ParticleEmitter *emitter, const FixedVec3 *a, const FixedVec3 *b)
{
    u32 shape = emitter->resource->definition->flags & PARTICLE_DEF_SHAPE_MASK;
    if (shape != 6 && shape != 7) {
        return;
    }
    FixedVec3 delta;
    FX_VecSub(b, a, &delta);
    emitter->position = { (a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2 };
    emitter->length = FX_VecMag(&delta) / 2;
    FixedVec3 axis;
    FX_VecNormalize(&delta, &axis);
    // A unit vector's components lie within 4096 either way, so they fit 16 bits.
    emitter->axis = { static_cast<s16>(axis.x), static_cast<s16>(axis.y), static_cast<s16>(axis.z) };
}
