// The scene's shake and its window effect, one task each.
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_scene_internal.h"

#include "game/facilities/engine/facility_script.h"
#include "game/graphics/display.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

constexpr u32 kShakePriority = 70000;
constexpr u32 kWindowPriority = 300;
constexpr u32 kMapPlanes = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
constexpr u32 kAllPlanes = kMapPlanes | DISPLAY_LAYER_OBJ;
constexpr u32 kWindow0 = 1;

// Zeroing the record also clears the task pointer, which is what FacilityScene_IsShaking reads,
// and returns the offset to 0, 0.
void EndShake(FacilityShake *shake)
{
    if (shake->task != nullptr) {
        SysTask_Remove(shake->task);
    }
    std::memset(shake, 0, sizeof *shake);
}

void EndWindowEffect(FacilityWindowEffect *window)
{
    if (window->task != nullptr) {
        SysTask_Remove(window->task);
    }
    std::memset(window, 0, sizeof *window);
}

void ShakeTask(SysTask *, void *data)
{
    auto *shake = static_cast<FacilityShake *>(data);
    // An offset is held for period + 1 runs. With period 2 and one flip, the third run negates x
    // and y and the sixth ends the shake.
    if (++shake->counter <= shake->period) {
        return;
    }
    shake->counter = 0;
    // The last offset gets its full holding time too, since this is tested after the counter has
    // run out.
    if (shake->flipsLeft == 0) {
        EndShake(shake);
        return;
    }
    shake->flipsLeft--;
    shake->x = static_cast<s16>(-shake->x);
    shake->y = static_cast<s16>(-shake->y);
}

void WindowEffectTask(SysTask *, void *data)
{
    auto *window = static_cast<FacilityWindowEffect *>(data);
    // A delay of 2 spends two runs here and acts on the third; zero or less acts on the first.
    if (window->delay > 0) {
        window->delay--;
        return;
    }
    if (window->mode == 1) {
        // Inside the rectangle the object plane is left out, so sprites are hidden there and shown
        // outside it. The window stays on after the task has ended, until mode is something other
        // than 1 in a later effect.
        GX_SetWindow0InsidePlanes(kMapPlanes, 1);
        GX_SetWindowOutsidePlanes(kAllPlanes, 1);
        GX_SetWindow0Rect(window->left, window->top, window->right, window->bottom);
        GX_SetVisibleWindows(kWindow0);
    } else {
        GX_SetVisibleWindows(0);
    }
    EndWindowEffect(window);
}

} // namespace

void FacilityScene_StartShake(FacilityScene *scene, s16 x, s16 y, u8 period, u8 flips)
{
    if (scene == nullptr) {
        Facility_Log("a shake without a scene");
        return;
    }
    if (scene->shake.task != nullptr) {
        Debug_AssertFailed();
        Facility_Log("a shake started while one runs replaces it");
    }
    // Has to come before the new values are stored, because it removes the old task and zeroes the
    // whole record.
    EndShake(&scene->shake);
    scene->shake.x = x;
    scene->shake.y = y;
    scene->shake.period = period;
    scene->shake.flipsLeft = flips;
    // The task keeps a pointer into the scene, so FacilityScene_EndScreenEffects must run before
    // the scene is freed.
    scene->shake.task = SysTask_Create(ShakeTask, &scene->shake, kShakePriority);
    if (scene->shake.task == nullptr) {
        Facility_Log("no task for the shake");
        EndShake(&scene->shake);
    }
}

bool FacilityScene_IsShaking(const FacilityScene *scene)
{
    return scene != nullptr && scene->shake.task != nullptr;
}

void FacilityScene_StartWindowEffect(FacilityScene *scene, u8 left, u8 top, u8 right, u8 bottom, s16 delay, u8 mode)
{
    if (scene == nullptr) {
        Facility_Log("a window effect without a scene");
        return;
    }
    if (scene->window.task != nullptr) {
        Debug_AssertFailed();
        Facility_Log("a window effect started while one runs replaces it");
    }
    // Removes the old task while its pointer is still known; the assignment below overwrites it
    // with null.
    EndWindowEffect(&scene->window);
    scene->window = { nullptr, left, top, right, bottom, delay, mode };
    scene->window.task = SysTask_Create(WindowEffectTask, &scene->window, kWindowPriority);
    if (scene->window.task == nullptr) {
        Facility_Log("no task for the window effect");
        EndWindowEffect(&scene->window);
    }
}

bool FacilityScene_IsWindowEffectRunning(const FacilityScene *scene)
{
    return scene != nullptr && scene->window.task != nullptr;
}

// Needs a scene that is not null. It drops a pending window change but leaves the window registers
// as they were last set.
void FacilityScene_EndScreenEffects(FacilityScene *scene)
{
    EndShake(&scene->shake);
    EndWindowEffect(&scene->window);
}
