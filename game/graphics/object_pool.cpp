/*
 * Runs objects out of one preallocated slot array, where the ACTIVE flag alone marks a slot as
 * taken. An add claims a free slot, fills in the callbacks, creates the object's task and then
 * runs init; READY and the active count follow only when init succeeds. From then on the task
 * calls update, while drawing waits for the owner's pass. Removal runs destroy, drops the task and
 * wipes the slot for the next add.
 */
#include "game/graphics/object_pool.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

int DefaultInit(PoolObject *, void *)
{
    return 1;
}

void DefaultCallback(PoolObject *, void *)
{
}

// Zeroed flags are what free the slot. The do-nothing callbacks mean that a call through a removed
// object's pointer still lands on a function.
void ResetSlot(PoolObject *object)
{
    std::memset(object, 0, sizeof(*object));
    object->init = DefaultInit;
    object->update = DefaultCallback;
    object->draw = DefaultCallback;
    object->destroy = DefaultCallback;
}

void RunObjectTask(SysTask *, void *data)
{
    auto *object = static_cast<PoolObject *>(data);
    object->update(object, object->work);
}

// Lowest index first, so a freed early slot is refilled before later ones and is drawn ahead of
// them.
PoolObject *FindFreeSlot(ObjectPool *pool)
{
    for (s32 n = 0; n < pool->capacity; n++) {
        if (!(pool->slots[n].flags & POOL_OBJECT_ACTIVE)) {
            return &pool->slots[n];
        }
    }
    return nullptr;
}

} // namespace

ObjectPool *ObjectPool_New(u32 heapId, s32 capacity)
{
    // The product is taken in 64 bits so that it cannot wrap, and the 0x7FFFFFFF limit lets it be
    // narrowed to u32 unchanged. A negative capacity counts as 0 bytes here and is refused by the
    // next test.
    u64 slotBytes = static_cast<u64>(capacity > 0 ? capacity : 0) * sizeof(PoolObject);
    if (capacity < 1 || slotBytes > 0x7FFFFFFF) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *pool = static_cast<ObjectPool *>(Heap_AllocFromHead(heapId, sizeof(ObjectPool)));
    if (pool == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *slots = static_cast<PoolObject *>(Heap_AllocFromHead(heapId, static_cast<u32>(slotBytes)));
    if (slots == nullptr) {
        Debug_AssertFailed();
        Heap_FreeToHeap(heapId, pool);
        return nullptr;
    }
    std::memset(slots, 0, static_cast<size_t>(slotBytes));
    pool->capacity = capacity;
    pool->activeCount = 0;
    pool->heapId = heapId;
    pool->slots = slots;
    return pool;
}

void ObjectPool_Free(ObjectPool *pool)
{
    if (pool == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Objects go first because destroy and the tasks use the slots; the record goes last because
    // it holds the slot pointer and heap id.
    ObjectPool_RemoveAll(pool);
    Heap_FreeToHeap(pool->heapId, pool->slots);
    Heap_FreeToHeap(pool->heapId, pool);
}

PoolObject *ObjectPool_AddObject(ObjectPool *pool, const ObjectPoolTemplate *tmpl, const FixedVec3 *position,
    s32 parameter, void *context, u32 priority)
{
    // A work size of 320 is accepted, 321 and -1 are refused.
    if (pool == nullptr || tmpl == nullptr || tmpl->workSize < 0
        || static_cast<u32>(tmpl->workSize) > POOL_OBJECT_WORK_SIZE) {
        Debug_AssertFailed();
        return nullptr;
    }
    PoolObject *object = FindFreeSlot(pool);
    if (object == nullptr) {
        return nullptr;
    }
    // Set before init runs, so an object that init adds to the same pool gets a different slot.
    object->flags = POOL_OBJECT_ACTIVE;
    object->parameter = parameter;
    object->userWord = 0;
    object->context = context;
    object->pool = pool;
    object->position = position != nullptr ? *position : FixedVec3 { 0, 0, 0 };
    std::memset(object->work, 0, static_cast<size_t>(tmpl->workSize));
    object->init = tmpl->init != nullptr ? tmpl->init : DefaultInit;
    object->destroy = tmpl->destroy != nullptr ? tmpl->destroy : DefaultCallback;
    object->update = tmpl->update != nullptr ? tmpl->update : DefaultCallback;
    object->draw = tmpl->draw != nullptr ? tmpl->draw : DefaultCallback;

    SysTask *task = SysTask_Create(RunObjectTask, object, priority);
    if (task == nullptr) {
        Debug_AssertFailed();
        ResetSlot(object);
        return nullptr;
    }
    object->task = task;
    // An init that returns 0 gets no destroy call, so it has to release what it took itself. The
    // active count has not been raised yet and needs no correction.
    if (object->init(object, object->work) == 0) {
        SysTask_Remove(task);
        ResetSlot(object);
        return nullptr;
    }
    object->flags |= POOL_OBJECT_READY;
    pool->activeCount++;
    return object;
}

void ObjectPool_RemoveObject(PoolObject *object)
{
    if (object == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (!(object->flags & POOL_OBJECT_ACTIVE)) {
        return;
    }
    // A delete that removes its own object must not run again.
    PoolObjectFunc destroy = object->destroy;
    object->destroy = DefaultCallback;
    destroy(object, object->work);
    // When destroy removes its own object, the inner call has already lowered the count, dropped
    // the task and wiped the slot; returning here keeps that from happening twice.
    if (!(object->flags & POOL_OBJECT_ACTIVE)) {
        return;
    }
    if (object->pool != nullptr) {
        object->pool->activeCount--;
    }
    if (object->task != nullptr) {
        SysTask_Remove(object->task);
    }
    ResetSlot(object);
}

void ObjectPool_RemoveAll(ObjectPool *pool)
{
    if (pool == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (s32 n = 0; n < pool->capacity; n++) {
        ObjectPool_RemoveObject(&pool->slots[n]);
    }
}

void ObjectPool_DrawAll(ObjectPool *pool)
{
    if (pool == nullptr) {
        Debug_AssertFailed();
        return;
    }
    constexpr u32 ready = POOL_OBJECT_ACTIVE | POOL_OBJECT_READY;
    // Flags are read as each slot is reached: an object removed by an earlier draw is skipped, and
    // one added to a later slot is drawn in this same pass.
    for (s32 n = 0; n < pool->capacity; n++) {
        PoolObject *object = &pool->slots[n];
        if ((object->flags & ready) == ready) {
            object->draw(object, object->work);
        }
    }
}

s32 ObjectPool_GetActiveCount(const ObjectPool *pool)
{
    return pool != nullptr ? pool->activeCount : 0;
}

// Judges the slot, not its occupant: once the slot is reused, an old pointer reads as active
// again.
int ObjectPool_IsObjectActive(const PoolObject *object)
{
    return object != nullptr && (object->flags & POOL_OBJECT_ACTIVE) ? 1 : 0;
}

void *ObjectPool_GetObjectWork(PoolObject *object)
{
    return object != nullptr ? object->work : nullptr;
}

s32 ObjectPool_GetObjectParameter(const PoolObject *object)
{
    return object != nullptr ? object->parameter : 0;
}

void *ObjectPool_GetObjectContext(const PoolObject *object)
{
    return object != nullptr ? object->context : nullptr;
}

void ObjectPool_SetObjectUserWord(PoolObject *object, u32 value)
{
    if (object != nullptr) {
        object->userWord = value;
    }
}

// A null object also gives 0, so a stored 0 cannot be told from it.
u32 ObjectPool_GetObjectUserWord(const PoolObject *object)
{
    return object != nullptr ? object->userWord : 0;
}

void ObjectPool_SetObjectPosition(PoolObject *object, const FixedVec3 *position)
{
    if (object != nullptr && position != nullptr) {
        object->position = *position;
    }
}

void ObjectPool_GetObjectPosition(const PoolObject *object, FixedVec3 *position)
{
    if (object != nullptr && position != nullptr) {
        *position = object->position;
    }
}

void ObjectPool_RunObjectUpdate(PoolObject *object)
{
    if (object != nullptr) {
        object->update(object, object->work);
    }
}
