/*
 * Reports script starts to an optional hook, then hands the field task system a task whose
 * function returns 1 every time it runs. The three start functions share the hook and differ only
 * in the call that attaches the task: start, call from a running task, or change that task. The
 * queries further down return fixed values or work a trainer id out of a script id.
 */
#include "game/scripts/script_manager.h"

#include "game/field_events/field_task.h"

namespace {

// Null until a hook is set, and setting null turns the reports off, so every start function tests
// it first.
ScriptStartHook sStartHook;

s32 ScriptManager_RunTask(FieldTask *)
{
    return 1;
}

} // namespace

void ScriptManager_SetStartHook(ScriptStartHook hook)
{
    sStartHook = hook;
}

void ScriptManager_Start(FieldSystem *fieldSystem, u16 scriptId, MapObject *target)
{
    if (sStartHook != nullptr) {
        sStartHook(scriptId, target);
    }
    FieldTask_Start(fieldSystem, ScriptManager_RunTask, nullptr);
}

void ScriptManager_StartChild(FieldTask *task, u16 scriptId, MapObject *target, void *)
{
    if (sStartHook != nullptr) {
        sStartHook(scriptId, target);
    }
    FieldTask_Call(task, ScriptManager_RunTask, nullptr);
}

void ScriptManager_ReplaceTask(FieldTask *task, u16 scriptId, MapObject *target)
{
    if (sStartHook != nullptr) {
        sStartHook(scriptId, target);
    }
    FieldTask_Change(task, ScriptManager_RunTask, nullptr);
}

ScriptManager *ScriptManager_New()
{
    return nullptr;
}

void ScriptManager_Init(FieldSystem *, ScriptManager *, u16, MapObject *, void *)
{
}

void *ScriptManager_GetField(FieldSystem *, u32)
{
    return nullptr;
}

void *ScriptManager_GetFieldAddress(ScriptManager *, u32)
{
    return nullptr;
}

ScriptManager *ScriptContext_GetManager(ScriptContext *)
{
    return nullptr;
}

void ScriptManager_SetTrainer(FieldSystem *, MapObject *, s32, s32, u32, u32, u32, u32)
{
}

void FieldSystem_RunScriptNow(FieldSystem *, u16)
{
}

void FieldSystem_RunNewGameScript(FieldSystem *fieldSystem)
{
    FieldSystem_RunScriptNow(fieldSystem, 9600);
}

u32 FieldSystem_RunLevelScript(FieldSystem *, u8)
{
    return 0;
}

u16 Script_GetTrainerIdFromScript(u16 scriptId)
{
    // Both ranges count from 1: 3000 gives 1, 4999 gives 2000, and 5000 gives 1 again.
    return scriptId < 5000 ? static_cast<u16>(scriptId - 2999) : static_cast<u16>(scriptId - 4999);
}

bool Script_IsSecondTrainerScript(u16 scriptId)
{
    return scriptId >= 5000;
}

bool Script_IsDoubleBattleTrainer(u16)
{
    return false;
}
