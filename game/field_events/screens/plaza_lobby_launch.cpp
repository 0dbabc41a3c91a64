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
};

s32 LobbyLaunchTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *work = static_cast<LobbyLaunch *>(FieldTask_GetEnv(task));
    switch (work->step) {
    case 0:
        // The entry screen notes when the player got in.
        work->args = { &fieldSystem->plazaLeftSeconds, fieldSystem->saveData, work->value };
        FieldTask_RunChildProcess(task, sTemplate, &work->args);
        ++work->step;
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
