/*
 * Switches between weathers by sending load, start, stop and unload requests to the weather system
 * it owns, with the weather id as the slot number. Set does all of this in one call, while Change
 * creates a task that moves on by at most one state per run. The state field is both the lock
 * against a second change and the step of the running task, and its numbers mean different things
 * in the two tasks. Both tasks end in Finish, which frees the lock and then starts a change that
 * was asked for meanwhile.
 */
#include "game/field_effects/weather/weather_manager.h"

#include <cstring>

#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/display.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kHeap = 4;

// A refused request raises the assert but does not stop the sequence, so the task still walks on
// through its states.
void Require(u32 result)
{
    if (result == 0) {
        Debug_AssertFailed();
    }
}

u32 Op(WeatherManager *manager, u32 op, s32 id)
{
    return WeatherSystem_Request(manager->system, op, static_cast<u32>(id));
}

u32 SlotState(const WeatherManager *manager, s32 id)
{
    return WeatherSystem_GetSlotState(manager->system, static_cast<u32>(id));
}

// The order matters: Change would queue the id again if the state were not idle, and would assert
// if the old task were still set.
void Finish(SysTask *task, WeatherManager *manager)
{
    manager->state = WEATHER_CHANGE_IDLE;
    manager->task = nullptr;
    SysTask_Remove(task);
    if (manager->pending != WEATHER_NO_PENDING) {
        s32 pending = manager->pending;
        // Cleared before the call, so that this id is not started a second time when the new
        // change finishes.
        manager->pending = WEATHER_NO_PENDING;
        WeatherManager_Change(manager, static_cast<u32>(pending));
    }
}

// Unloads the old weather before the new one begins to load, so this path does not hold both at
// once.
void CrossfadeTask(SysTask *task, void *data)
{
    auto *manager = static_cast<WeatherManager *>(data);
    switch (manager->state) {
    case 0:
        Require(Op(manager, WEATHER_OP_STOP, manager->current));
        manager->state = 1;
        break;
    case 1:
        // The stop request starts the way out, and the slot counts as running until that is over.
        // Unloading sooner would cut it off.
        if (SlotState(manager, manager->current) != WEATHER_SLOT_RUNNING) {
            Require(Op(manager, WEATHER_OP_UNLOAD, manager->current));
            manager->state = 2;
        }
        break;
    case 2:
        Require(Op(manager, WEATHER_OP_LOAD_STEPS, manager->next));
        manager->state = 3;
        break;
    case 3:
        if (SlotState(manager, manager->next) != WEATHER_SLOT_LOADING) {
            manager->state = 4;
        }
        break;
    case 4:
        Require(Op(manager, WEATHER_OP_START_FADED, manager->next));
        // The new weather becomes current as soon as it starts, while the state stays busy for one
        // more run.
        manager->current = manager->next;
        manager->next = 0;
        manager->state = 5;
        break;
    default:
        Finish(task, manager);
        break;
    }
}

// Loads the new weather while the old one still runs, then stops one and starts the other in the
// same run. Both requests are the fog-keeping kind.
void OverlapTask(SysTask *task, void *data)
{
    auto *manager = static_cast<WeatherManager *>(data);
    switch (manager->state) {
    case 0:
        Require(Op(manager, WEATHER_OP_LOAD_STEPS, manager->next));
        manager->state = 1;
        break;
    case 1:
        if (SlotState(manager, manager->next) != WEATHER_SLOT_LOADING) {
            manager->state = 2;
        }
        break;
    case 2:
        Require(Op(manager, WEATHER_OP_STOP_KEEP_FOG, manager->current));
        Require(Op(manager, WEATHER_OP_START_KEEP_FOG, manager->next));
        manager->state = 3;
        break;
    case 3:
        if (SlotState(manager, manager->current) != WEATHER_SLOT_RUNNING) {
            Require(Op(manager, WEATHER_OP_UNLOAD, manager->current));
            manager->state = 4;
        }
        break;
    default:
        // Until here GetCurrent still reports the old weather. This must come before Finish,
        // because a pending change is compared with current.
        manager->current = manager->next;
        manager->next = 0;
        Finish(task, manager);
        break;
    }
}

} // namespace

// From 5 to 6 gives true. From 5 to 5 gives false, and so does 5 to 2.
bool Weather_CanOverlap(u32 a, u32 b)
{
    auto snowy = [](u32 id) { return id == 5 || id == 6 || id == 7 || id == 21; };
    return a != b && snowy(a) && snowy(b);
}

WeatherManager *WeatherManager_New(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<WeatherManager *>(Heap_AllocFromHead(kHeap, sizeof(WeatherManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    std::memset(manager, 0, sizeof(*manager));
    manager->system = WeatherSystem_New(fieldSystem);
    if (manager->system == nullptr) {
        Heap_Free(manager);
        return nullptr;
    }
    manager->current = 0;
    manager->next = 0;
    // The zeroed block is not enough here: state 0 would look like a change under way, and pending
    // 0 like a request for weather 0.
    manager->state = WEATHER_CHANGE_IDLE;
    manager->task = nullptr;
    manager->pending = WEATHER_NO_PENDING;
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    return manager;
}

void WeatherManager_Free(WeatherManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // The task holds a pointer to the manager, so it must go before the manager does. A pending
    // change is dropped with it.
    if (manager->task != nullptr) {
        SysTask_Remove(manager->task);
    }
    WeatherSystem_Free(manager->system);
    std::memset(manager, 0, sizeof(*manager));
    Heap_Free(manager);
}

void WeatherManager_Set(WeatherManager *manager, u32 id)
{
    if (manager == nullptr || id > WEATHER_ID_LAST || manager->state != WEATHER_CHANGE_IDLE) {
        // Refused: a Set during a change would unload a slot the task drives.
        Debug_AssertFailed();
        return;
    }
    if (static_cast<s32>(id) == manager->current) {
        return;
    }
    Require(Op(manager, WEATHER_OP_UNLOAD, manager->current));
    Require(Op(manager, WEATHER_OP_LOAD, static_cast<s32>(id)));
    Require(Op(manager, WEATHER_OP_START_FULL, static_cast<s32>(id)));
    // Set even when a request above was refused, because Require only asserts.
    manager->current = static_cast<s32>(id);
}

// A result of 1 means that the id was accepted, not that the new weather is already running.
u32 WeatherManager_Change(WeatherManager *manager, u32 id)
{
    if (manager == nullptr || id > WEATHER_ID_LAST) {
        Debug_AssertFailed();
        return 0;
    }
    // This comes before the comparison with current, so even the current id is queued. If 3 and
    // then 9 are asked for during a change, 3 is overwritten and 9 runs next.
    if (manager->state != WEATHER_CHANGE_IDLE) {
        manager->pending = static_cast<s32>(id);
        return 1;
    }
    if (static_cast<s32>(id) == manager->current) {
        return 1;
    }
    if (manager->task != nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    manager->next = static_cast<s32>(id);
    // Both tasks begin at case 0, so the state is set before the task is created.
    manager->state = 0;
    SysTaskFunc task = Weather_CanOverlap(static_cast<u32>(manager->current), id) ? OverlapTask : CrossfadeTask;
    manager->task = SysTask_Create(task, manager, WEATHER_CHANGE_TASK_PRIORITY);
    if (manager->task == nullptr) {
        Debug_AssertFailed();
        // Back to idle with current unchanged, so that later calls are not locked out by a task
        // that does not exist.
        manager->state = WEATHER_CHANGE_IDLE;
        manager->next = 0;
    }
    return 1;
}

u32 WeatherManager_GetCurrent(const WeatherManager *manager)
{
    return manager != nullptr ? static_cast<u32>(manager->current) : 0;
}
