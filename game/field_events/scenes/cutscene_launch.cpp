/*
 * Plays the story cutscene from a field task: the screen fades out, the cutscene app runs as a
 * child process, and then the map process is started again. The starter allocates a launch record
 * and the app's arguments, and the task owns both until its last state frees them. Each state
 * waits for the one before it to finish, so the map is not restarted while the app still runs.
 */
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/scenes/egg_hatch_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <initializer_list>

bool FieldSystem_StartStoryCutscene(FieldTask *task, SaveData *save)
{
    if (task == nullptr || save == nullptr || task->fieldSystem == nullptr
        || task->fieldSystem->processBlock == nullptr) {
        return false;
    }
    auto *launch = static_cast<CutsceneLaunchTask *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(CutsceneLaunchTask)));
    auto *args = static_cast<StoryCutsceneArgs *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(StoryCutsceneArgs)));
    // Both allocations are tried before the check, so one may have succeeded alone; the loop frees
    // whichever exists.
    if (launch == nullptr || args == nullptr) {
        for (void *block : { static_cast<void *>(launch), static_cast<void *>(args) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        return false;
    }
    // Zeroing the record also sets its state to 0, where the task begins with the fade.
    std::memset(launch, 0, sizeof *launch);
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    args->gender = TrainerInfo_GetGender(info);
    args->options = SaveData_GetOptions(save);
    args->trainerInfo = info;
    launch->args = args;
    FieldTask_Call(task, CutsceneLaunchTask_Run, launch);
    return true;
}

s32 CutsceneLaunchTask_Run(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *launch = static_cast<CutsceneLaunchTask *>(FieldTask_GetEnv(task));
    switch (launch->state) {
    case 0:
        FieldMap_StartFade(0);
        launch->state = 1;
        // The wipe is polled in the same call that starts the fade.
        [[fallthrough]];
    case 1:
        if (ScreenWipe_IsDone()) {
            FieldSystem_StartChildProcess(fieldSystem, &StoryCutsceneApp, launch->args);
            launch->state = 2;
        }
        break;
    case 2:
        // The app works with the arguments until its process ends, so they are kept past this
        // point and freed only in the last state.
        if (!FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            FieldSystem_StartMapProcess(fieldSystem);
            launch->state = 3;
        }
        break;
    case 3:
        if (FieldSystem_IsMapActive(fieldSystem)) {
            launch->state = 4;
        }
        break;
    case 4:
        // Spends one more run after the map is active before the cleanup run returns 1.
        launch->state = 5;
        break;
    default:
        Heap_Free(launch->args);
        Heap_Free(launch);
        return 1;
    }
    return 0;
}
