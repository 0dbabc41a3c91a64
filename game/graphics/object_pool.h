#pragma once
// A fixed-capacity pool of small self-running objects. Each object comes
// from a static template (work size and four callbacks), owns one task on
// the main task list that runs its update once a frame, and is drawn by the
// owner's draw pass in slot order. Objects are handled by pointer; a pointer
// stays valid until the object is removed, after which the slot may be
// taken by the next add (test it with ObjectPool_IsObjectActive).
//
// Bounds: capacity slots, fixed at creation. A full pool gives null and
// changes nothing. A work size above POOL_OBJECT_WORK_SIZE fails to compile
// through ObjectPool_MakeTemplate; a hand-written template that is too large
// is refused at add (null, reported) rather than overrunning the slot.
//
// Sources: object_pool.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct ObjectPool;
struct PoolObject;
struct SysTask;

inline constexpr u32 POOL_OBJECT_WORK_SIZE = 320;

enum PoolObjectFlag : u32 {
    POOL_OBJECT_ACTIVE = 1u << 0,
    POOL_OBJECT_READY = 1u << 1,
};

// Init returns nonzero on success.
using PoolObjectInitFunc = int (*)(PoolObject *object, void *work);
using PoolObjectFunc = void (*)(PoolObject *object, void *work);

struct ObjectPoolTemplate {
    s32 workSize;
    PoolObjectInitFunc init;
    PoolObjectFunc destroy;
    PoolObjectFunc update;
    PoolObjectFunc draw;
};

struct PoolObject {
    u32 flags;
    s32 parameter;
    u32 userWord;
    void *context;
    SysTask *task;
    ObjectPool *pool;
    FixedVec3 position;
    alignas(8) u8 work[POOL_OBJECT_WORK_SIZE];
    PoolObjectInitFunc init;
    PoolObjectFunc update;
    PoolObjectFunc draw;
    PoolObjectFunc destroy;
};

struct ObjectPool {
    s32 capacity;
    s32 activeCount;
    u32 heapId;
    PoolObject *slots;
};

// The template of a kind whose work area is a Work record; a Work larger
// than the slot's work area does not compile.
template <typename Work>
    requires(sizeof(Work) <= POOL_OBJECT_WORK_SIZE)
constexpr ObjectPoolTemplate ObjectPool_MakeTemplate(PoolObjectInitFunc init, PoolObjectFunc destroy,
    PoolObjectFunc update, PoolObjectFunc draw)
{
    return ObjectPoolTemplate { static_cast<s32>(sizeof(Work)), init, destroy, update, draw };
}

// Null (reported) for a capacity below 1 or when the heap has no room.
ObjectPool *ObjectPool_New(u32 heapId, s32 capacity);
// Removes every object through its delete, then frees the slots and record.
void ObjectPool_Free(ObjectPool *pool);

// The new object, or null: a full pool (silently), a task list with no room
// or an oversized template (reported), or an init that returned 0. A null
// position is (0, 0, 0).
PoolObject *ObjectPool_AddObject(ObjectPool *pool, const ObjectPoolTemplate *tmpl, const FixedVec3 *position,
    s32 parameter, void *context, u32 priority);
// Runs delete and frees the slot; an inactive object is left alone, so
// removing twice is harmless. An object may remove itself from its update or
// draw.
void ObjectPool_RemoveObject(PoolObject *object);
void ObjectPool_RemoveAll(ObjectPool *pool);
void ObjectPool_DrawAll(ObjectPool *pool);
s32 ObjectPool_GetActiveCount(const ObjectPool *pool);

int ObjectPool_IsObjectActive(const PoolObject *object);
void *ObjectPool_GetObjectWork(PoolObject *object);
s32 ObjectPool_GetObjectParameter(const PoolObject *object);
void *ObjectPool_GetObjectContext(const PoolObject *object);
void ObjectPool_SetObjectUserWord(PoolObject *object, u32 value);
u32 ObjectPool_GetObjectUserWord(const PoolObject *object);
void ObjectPool_SetObjectPosition(PoolObject *object, const FixedVec3 *position);
void ObjectPool_GetObjectPosition(const PoolObject *object, FixedVec3 *position);
// One extra update now, outside the task run.
void ObjectPool_RunObjectUpdate(PoolObject *object);
