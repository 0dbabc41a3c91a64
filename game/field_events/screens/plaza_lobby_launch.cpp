#include "game/field_events/screens/plaza_lobby_launch.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/plaza_lobby/system/lobby_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

const ProcessTemplate *sTemplate = &LobbyApp_ProcessTemplate;

struct LobbyLaunch {
    u16 step;
    u16 value;
    LobbyAppArgs args;
    u8 closedMap;
};

enum LobbyLaunchStep : u16 {
    LAUNCH_CLOSE_MAP,
    LAUNCH_RUN,
    LAUNCH_REOPEN_MAP,
    LAUNCH_DONE,
};

s32 LobbyLaunchTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *work = static_cast<LobbyLaunch *>(FieldTask_GetEnv(task));
    switch (work->step) {
    case LAUNCH_CLOSE_MAP:
        // The lobby's screens cannot run over a running map; a map this
        // task closed is opened again after, so the player is back on the
        // field. A script that closed it itself opens it itself.
        work->closedMap = FieldSystem_IsMapProcessRunning(fieldSystem) ? 1 : 0;
        if (work->closedMap != 0) {
            FieldTask_CloseMap(task);
        }
        work->step = LAUNCH_RUN;
        return 0;
    case LAUNCH_RUN:
        // The entry screen notes when the player got in.
        work->args = { &fieldSystem->plazaLeftSeconds, fieldSystem->saveData, work->value };
        FieldTask_RunChildProcess(task, sTemplate, &work->args);
        work->step = LAUNCH_REOPEN_MAP;
        return 0;
    case LAUNCH_REOPEN_MAP:
        // The lobby's screens end dark: the field fades back in.
        if (work->closedMap != 0 && !FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            FieldTask_OpenMapAndFadeIn(task);
        }
        work->step = LAUNCH_DONE;
        return 0;
    default:
        Heap_Free(work);
        return 1;
    }
}

} // namespace

void FieldTask_RunPlazaLobby(FieldSystem *fieldSystem, u16 value)
{
    if (fieldSystem->task == nullptr) {
        Debug_AssertFailed();
        return;
    }
    auto *work = static_cast<LobbyLaunch *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(LobbyLaunch)));
    if (work == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(work, 0, sizeof(*work));
    work->value = value;
    if (FieldTask_Call(fieldSystem->task, LobbyLaunchTask, work) == nullptr) {
        Heap_Free(work);
    }
}

void FieldTask_SetPlazaLobbyTemplateForTests(const ProcessTemplate *processTemplate)
{
    sTemplate = processTemplate != nullptr ? processTemplate : &LobbyApp_ProcessTemplate;
}
