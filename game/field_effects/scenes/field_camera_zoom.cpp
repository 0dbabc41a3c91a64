/*
 * Moves the field camera's distance from its present value to a target in equal steps, one per run
 * of a task. Starting allocates a tween record and hands it to the task as its data; setting only
 * stores the request, and the task's next run works out step and target and takes the first step.
 * Finishing raises a flag that callers poll, and the record lives until it is freed together with
 * its task. The tween works from its own copy of the distance, so a new move begins where the last
 * one stopped.
 */
#include "game/field_effects/scenes/field_camera_zoom.h"

#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 0xFFFF; // after every other task of the frame

enum Phase : u32 { PHASE_PREPARE, PHASE_RUNNING, PHASE_FINISHED };

struct CameraDistanceTween {
    u32 heapId;
    u32 phase;
    u32 done;
    u32 mode;
    s32 initial;
    s32 delta;
    s32 target;
    u32 frames;
    s32 current;
    u32 count;
    s32 step;
    FieldSystem *fieldSystem;
    Camera *camera;
};

void Advance(CameraDistanceTween *tween)
{
    tween->current += tween->step;
    tween->count++;
    // The last count takes the target itself instead of the sum: a delta of -100 over 8 frames
    // steps by -12, stands at -84 after 7 frames, then lands on -100.
    if (tween->count >= tween->frames) {
        tween->count = tween->frames;
        tween->current = tween->target;
        tween->phase = PHASE_FINISHED;
        tween->done = 1;
    }
    Camera_SetDistance(tween->current, tween->camera);
}

void RunMove(CameraDistanceTween *tween)
{
    if (tween->phase == PHASE_FINISHED) {
        return;
    }
    if (tween->phase == PHASE_PREPARE) {
        // Signed, because dividing by the u32 would turn a negative delta into a huge positive
        // one.
        s32 frames = static_cast<s32>(tween->frames);
        if (tween->mode == CAMERA_DISTANCE_TWEEN_BY_DELTA) {
            tween->step = tween->delta / frames;
            tween->target = tween->current + tween->delta;
        } else {
            tween->step = (tween->initial - tween->current) / frames;
            tween->target = tween->initial;
        }
        tween->phase = PHASE_RUNNING;
    }
    Advance(tween);
}

void TweenTask(SysTask *, void *data)
{
    auto *tween = static_cast<CameraDistanceTween *>(data);
    if (tween->camera == nullptr || tween->mode == CAMERA_DISTANCE_TWEEN_IDLE || tween->mode > 2) {
        tween->done = 1;
        return;
    }
    RunMove(tween);
}

CameraDistanceTween *Tween(SysTask *task)
{
    return task != nullptr ? static_cast<CameraDistanceTween *>(SysTask_GetData(task)) : nullptr;
}

} // namespace

SysTask *CameraDistanceTween_Start(FieldSystem *fieldSystem, u32 heapId)
{
    auto *tween = static_cast<CameraDistanceTween *>(Heap_AllocFromTail(heapId, sizeof(CameraDistanceTween)));
    if (tween == nullptr) {
        return nullptr;
    }
    std::memset(tween, 0, sizeof(*tween));
    tween->heapId = heapId;
    tween->mode = CAMERA_DISTANCE_TWEEN_IDLE;
    tween->fieldSystem = fieldSystem;
    tween->camera = fieldSystem != nullptr ? fieldSystem->camera : nullptr;
    if (tween->camera != nullptr) {
        tween->initial = Camera_GetDistance(tween->camera);
        tween->current = tween->initial;
    }
    SysTask *task = SysTask_Create(TweenTask, tween, kTaskPriority);
    if (task == nullptr) {
        // With no task to hold it, the record would have no owner.
        Heap_Free(tween);
    }
    return task;
}

void CameraDistanceTween_Set(SysTask *task, u32 mode, s32 delta, u32 frames)
{
    CameraDistanceTween *tween = Tween(task);
    if (tween == nullptr) {
        return;
    }
    // Back to prepare, so a move set while another runs drops the old step and target.
    tween->phase = PHASE_PREPARE;
    tween->done = 0;
    tween->mode = mode;
    tween->delta = delta;
    tween->frames = frames != 0 ? frames : 1;
    tween->count = 0;
}

bool CameraDistanceTween_IsDone(SysTask *task)
{
    CameraDistanceTween *tween = Tween(task);
    return tween == nullptr || tween->done != 0;
}

void CameraDistanceTween_Free(SysTask *task)
{
    CameraDistanceTween *tween = Tween(task);
    if (tween == nullptr) {
        return;
    }
    Heap_Free(tween);
    SysTask_Remove(task);
}
