/*
 * Keeps the roll angles of map objects and bare actors in a table held by the system. Once the
 * table exists, objects and actors claim free entries, a start call sets a target and a step, and
 * each update moves the angle and publishes it in output, which the getters read. An entry with
 * neither object nor actor is free, so clearing it to zero gives it back. Callers pass and receive
 * whole degrees, while current, step and output hold degrees times 4096.
 */
#include "game/field_events/torn_world.h"

#include "game/field/field_map.h"
#include "game/field/map_object.h"
#include "game/field/map_object_draw.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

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
    // Free entries and entries of bare actors hold a null object, so without the null test a
    // search for no object would match one of them.
    for (s32 i = 0; object != nullptr && i < system->rotationCount; ++i) {
        if (system->rotations[i].object == object) {
            return &system->rotations[i];
        }
    }
    return nullptr;
}

void Bind(TornWorldRotation *entry, s16 angle)
{
    entry->target = angle;
    entry->framesLeft = 0;
    entry->current = angle * 4096;
    entry->output = entry->current;
    entry->step = 0;
}

// An object entry goes stale when its object is no longer active or now carries another local id.
// Entries of bare actors never do, so they stay until TornWorld_RemoveRotationForActor is called.
bool IsStale(const TornWorldRotation &entry)
{
    if (entry.object == nullptr) {
        return false;
    }
    return !MapObject_HasStatus(entry.object, MAP_OBJECT_ACTIVE) || entry.object->localId != entry.localId;
}

} // namespace

// Replaces the table pointer without freeing the old table, so free that one first. The count is
// set only after a successful allocation: on failure it stays 0 and the loops over the table do
// nothing.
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
    if (system->rotations != nullptr) {
        std::memset(system->rotations, 0, size);
        system->rotationCount = count;
    }
}

void TornWorld_FreeRotationTable(TornWorldSystem *system)
{
    if (system->rotations != nullptr) {
        Heap_Free(system->rotations);
    }
    system->rotations = nullptr;
    system->rotationCount = 0;
}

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
    entry->actor = actor;
}

void TornWorld_RemoveRotationForActor(FieldSystem *fieldSystem, Actor3D *actor)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    for (s32 i = 0; system != nullptr && actor != nullptr && i < system->rotationCount; ++i) {
        // The update also stores an actor in object entries, and the null object test keeps those
        // from being cleared here.
        if (system->rotations[i].actor == actor && system->rotations[i].object == nullptr) {
            std::memset(&system->rotations[i], 0, sizeof(TornWorldRotation));
            return;
        }
    }
    Debug_AssertFailed();
}

// Gives 0 both for an unturned object and for one without an entry. The fraction is cut off:
// 368639 / 4096 reads as 89.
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
    // A start during a roll jumps to the end of the earlier one. This must come before target
    // takes the new angle.
    entry->current = entry->target * 4096;
    // The division drops a remainder: 90 degrees over 7 frames steps by 368640 / 7 = 52662, which
    // ends 6 units short. The update's last frame writes the exact target instead.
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
            std::memset(&entry, 0, sizeof(entry));
            continue;
        }
        if (entry.object != nullptr) {
            if (entry.graphicsId != entry.object->graphicsId) {
                entry.graphicsId = static_cast<u16>(entry.object->graphicsId);
            }
            if (Actor3D *actor = MapObject_GetDrawActor(entry.object)) {
                entry.actor = actor;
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
