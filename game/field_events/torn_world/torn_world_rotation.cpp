/*
 * Keeps a table of roll angles for map objects and for bare 3D actors, and shows each roll by
 * choosing the frame of an animation attached to the actor. Callers add an entry and may start a
 * timed roll on a map object. The update pass then drops dead entries, follows an object to its
 * current draw actor and moves the angle on, and the actor's callback copies the result into the
 * animation frame. The table, the shared roll animation and its allocator live in the torn world
 * system, so the table must be created before entries are added.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/anim_file.h"

#include <cstring>

namespace {

// An entry is held by an object, by an actor, or by both; a zeroed one is free. An object's entry
// stays taken while it has no actor yet.
bool IsFree(const TornWorldRotation &entry)
{
    return entry.object == nullptr && entry.actor == nullptr;
}

TornWorldRotation *FreeEntry(TornWorldSystem *system)
{
    for (s32 i = 0; i < system->rotationCount; ++i) {
        if (IsFree(system->rotations[i])) {
            return &system->rotations[i];
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

TornWorldRotation *EntryOf(const TornWorldSystem *system, const MapObject *object)
{
    for (s32 i = 0; object != nullptr && i < system->rotationCount; ++i) {
        if (system->rotations[i].object == object) {
            return &system->rotations[i];
        }
    }
    return nullptr;
}

// The target is kept in whole degrees, while current, output and step are degrees times 4096: an
// angle of 90 gives a current of 368640. No roll is running while framesLeft is 0.
void Bind(TornWorldRotation *entry, s16 angle)
{
    entry->target = angle;
    entry->framesLeft = 0;
    entry->current = angle * 4096;
    entry->output = entry->current;
    entry->step = 0;
}

// Frame n of the roll animation is a roll of n degrees: the output angle
// (degrees in 20.12) is the frame as the animation object keeps it.
void WriteRollFrame(Actor3D *, void *user)
{
    auto *entry = static_cast<TornWorldRotation *>(user);
    if (entry->animObject != nullptr) {
        entry->animObject->frame = entry->output;
    }
}

// The callback is set even when no animation could be loaded or allocated, so the entry still
// tracks its angle and WriteRollFrame just finds nothing to write. An entry that still holds an
// animation object must go through Detach first, or that object would be lost.
void Attach(TornWorldSystem *system, TornWorldRotation *entry, Actor3D *actor)
{
    if (entry->animObject != nullptr) {
        Debug_AssertFailed();
        return;
    }
    entry->actor = actor;
    Model *model = Actor3D_GetModel(actor);
    if (system->roll.animation != nullptr && model != nullptr) {
        entry->animObject = AnimObject_Alloc(&system->rollAllocator, system->roll.animation, model);
    }
    if (entry->animObject != nullptr) {
        AnimObject_Init(entry->animObject, system->roll.animation, model, Actor3D_GetTextureBlock(actor));
        entry->animObject->frame = entry->output;
        RenderObject_AddAnimObject(Actor3D_GetRenderObj(actor), entry->animObject);
    }
    Actor3D_SetCallback(actor, WriteRollFrame, entry);
    if (entry->object != nullptr) {
        entry->graphicsId = static_cast<u16>(entry->object->graphicsId);
    }
}

// The actor may have gone with the object's old graphics (its pooled slot
// stays readable): only a callback that is still ours is taken back.
void Detach(TornWorldSystem *system, TornWorldRotation *entry)
{
    Actor3D *actor = entry->actor;
    if (actor != nullptr && actor->callback == WriteRollFrame && actor->user == entry) {
        if (entry->animObject != nullptr) {
            RenderObject_RemoveAnimObject(Actor3D_GetRenderObj(actor), entry->animObject);
        }
        Actor3D_SetCallback(actor, nullptr, nullptr);
    }
    if (entry->animObject != nullptr) {
        AnimObject_Free(&system->rollAllocator, entry->animObject);
        entry->animObject = nullptr;
    }
    // Only an object's entry forgets its actor here, ready for the next Attach. An entry for a
    // bare actor has nothing else to hold it: with the actor gone it would count as free.
    if (entry->object != nullptr) {
        entry->actor = nullptr;
    }
}

void Clear(TornWorldSystem *system, TornWorldRotation *entry)
{
    Detach(system, entry);
    std::memset(entry, 0, sizeof *entry);
}

// Expects an entry that is not free, since without an object it reads the actor straight away. The
// stored localId tells when the object's storage has passed to another object.
bool IsStale(const TornWorldRotation &entry)
{
    if (entry.object == nullptr) {
        return entry.actor->mode == ACTOR3D_MODE_FREE;
    }
    return !MapObject_HasStatus(entry.object, MAP_OBJECT_ACTIVE) || entry.object->localId != entry.localId;
}

} // namespace

void TornWorld_CreateRotationTable(TornWorldSystem *system, s32 count)
{
    count = count < 0 ? 0 : count;
    system->rotations = nullptr;
    system->rotationCount = 0;
    if (count == 0) {
        return;
    }
    const u32 size = sizeof(TornWorldRotation) * static_cast<u32>(count);
    system->rotations = static_cast<TornWorldRotation *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, size));
    // The count is raised only once the memory is there, so after a failed allocation the loops
    // over the table run zero times.
    if (system->rotations != nullptr) {
        std::memset(system->rotations, 0, size);
        system->rotationCount = count;
    }
    Heap_InitAllocator(&system->rollAllocator, HEAP_ID_FIELD_MAP, 4);
    std::memset(&system->roll, 0, sizeof system->roll);
    if (system->fieldSystem != nullptr) {
        if (FieldEffectManager *effects = FieldSystem_GetFieldEffects(system->fieldSystem)) {
            FieldEffectManager_LoadRenderAnim(effects, &system->roll, 0, TORN_WORLD_ROLL_MEMBER, 1);
        }
    }
}

void TornWorld_FreeRotationTable(TornWorldSystem *system)
{
    // Entries go first: Detach takes each animation object off its actor and hands it back to
    // rollAllocator, and those objects were made from the roll animation freed next.
    for (s32 i = 0; i < system->rotationCount; ++i) {
        Clear(system, &system->rotations[i]);
    }
    AnimResource_Free(&system->roll);
    if (system->rotations != nullptr) {
        Heap_Free(system->rotations);
    }
    system->rotations = nullptr;
    system->rotationCount = 0;
}

// Takes no actor yet; the next TornWorld_UpdateRotations attaches one if the object has a draw
// actor. The angle can be read from the entry at once.
void TornWorld_AddRotation(TornWorldSystem *system, MapObject *object, s16 angle)
{
    TornWorldRotation *entry = FreeEntry(system);
    if (entry == nullptr || object == nullptr) {
        return;
    }
    Bind(entry, angle);
    entry->object = object;
    entry->localId = static_cast<u16>(object->localId);
    entry->graphicsId = static_cast<u16>(object->graphicsId);
}

void TornWorld_AddRotationForActor(FieldSystem *fieldSystem, Actor3D *actor, s16 angle)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    TornWorldRotation *entry = system != nullptr ? FreeEntry(system) : nullptr;
    if (entry == nullptr || actor == nullptr) {
        return;
    }
    Bind(entry, angle);
    Attach(system, entry, actor);
}

void TornWorld_RemoveRotationForActor(FieldSystem *fieldSystem, Actor3D *actor)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    for (s32 i = 0; system != nullptr && actor != nullptr && i < system->rotationCount; ++i) {
        // An object's entry may point at the same actor, so the match also requires that no object
        // is set.
        if (system->rotations[i].actor == actor && system->rotations[i].object == nullptr) {
            Clear(system, &system->rotations[i]);
            return;
        }
    }
    Debug_AssertFailed();
}

u32 TornWorld_HasRotationForActor(FieldSystem *fieldSystem, const Actor3D *actor)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    for (s32 i = 0; system != nullptr && actor != nullptr && i < system->rotationCount; ++i) {
        if (system->rotations[i].actor == actor && system->rotations[i].object == nullptr) {
            return 1;
        }
    }
    return 0;
}

s32 TornWorld_GetRollAngle(const TornWorldSystem *system, const MapObject *object)
{
    const TornWorldRotation *entry = EntryOf(system, object);
    return entry != nullptr ? entry->output / 4096 : 0;
}

s32 TornWorld_GetObjectRollAngle(FieldSystem *fieldSystem, const MapObject *object)
{
    const TornWorldSystem *system = TornWorld_Get(fieldSystem);
    return system != nullptr ? TornWorld_GetRollAngle(system, object) : 0;
}

void TornWorld_StartRotation(TornWorldSystem *system, MapObject *object, s32 angle, s32 frames)
{
    TornWorldRotation *entry = EntryOf(system, object);
    if (entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // A roll of no frames would divide by zero: it takes one.
    frames = frames < 1 ? 1 : (frames > 0xFFFF ? 0xFFFF : frames);
    // A roll still under way is cut short by starting from its target, so successive rolls add up
    // without drift. The step is rounded toward zero: -32 degrees over 72 frames is -131072 / 72 =
    // -1820, which after 72 frames is 32 short in 20.12 units. The update therefore sets the exact
    // target on the last frame.
    entry->current = entry->target * 4096;
    entry->step = angle * 4096 / frames;
    entry->framesLeft = static_cast<u16>(frames);
    entry->target = TornWorld_AddAngle360(entry->target, angle);
}

void TornWorld_UpdateRotations(TornWorldSystem *system)
{
    for (s32 i = 0; i < system->rotationCount; ++i) {
        TornWorldRotation &entry = system->rotations[i];
        if (IsFree(entry)) {
            continue;
        }
        if (IsStale(entry)) {
            Clear(system, &entry);
            continue;
        }
        if (entry.object != nullptr) {
            // New graphics mean a new actor: the roll goes over to it.
            Actor3D *actor = MapObject_GetDrawActor(entry.object);
            // Detach leaves the actor null, so the test below attaches the new one in the same
            // pass. With no draw actor at the moment, the angle keeps moving and is shown once one
            // appears.
            if (entry.actor != nullptr && (entry.graphicsId != entry.object->graphicsId || actor != entry.actor)) {
                Detach(system, &entry);
            }
            if (entry.actor == nullptr && actor != nullptr) {
                Attach(system, &entry, actor);
            }
        }
        if (entry.framesLeft > 0) {
            entry.framesLeft -= 1;
            entry.current = TornWorld_AddAngleDegrees(entry.current, entry.step);
            if (entry.framesLeft == 0) {
                entry.current = entry.target * 4096;
            }
        }
        entry.output = entry.current;
    }
}

u32 AltWorld_GetObjectOrientation(FieldSystem *fieldSystem, MapObject *object)
{
    return static_cast<u32>(TornWorld_GetObjectRollAngle(fieldSystem, object));
}

// The object's own entry moves its roll to the new actor by itself; the
// copy gets an entry of its own for as long as it is shown.
void AltWorld_RegisterDrawing(FieldSystem *fieldSystem, Actor3D *copy, u32 orientation)
{
    if (copy != nullptr && copy->mode != ACTOR3D_MODE_FREE) {
        TornWorld_AddRotationForActor(fieldSystem, copy, static_cast<s16>(orientation));
    }
}

void AltWorld_ReleaseDrawing(void *user, Actor3D *copy)
{
    auto *fieldSystem = static_cast<FieldSystem *>(user);
    // The update pass may already have cleared the entry when the copy's actor was freed; asking
    // first keeps TornWorld_RemoveRotationForActor from asserting.
    if (TornWorld_HasRotationForActor(fieldSystem, copy)) {
        TornWorld_RemoveRotationForActor(fieldSystem, copy);
    }
}
