// The starter choice from the new game's map: 180 opens the choice as the
// field's child and waits until no process runs, 181 keeps the species it
// returned. The choice is the title's screen, handed over by the program.
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"

namespace {

constexpr u16 kStarterSpeciesVar = 0x4030;

struct StarterChoiceRecord {
    ScriptStarterChoiceArgs args; // first: the screen is handed the record
    FieldSystem *fieldSystem;
};

const ProcessTemplate *sStarterChoiceApp;

void FreeRecord(void *effect)
{
    auto *record = static_cast<StarterChoiceRecord *>(effect);
    // A run ended while the screen still runs leaves the record to it; the
    // field's heap goes with the field.
    if (FieldSystem_IsChildProcessRunning(record->fieldSystem)) {
        Script_Log("the starter choice still runs; its record stays with it");
        return;
    }
    Heap_Free(record);
}

s32 WhileAnyProcessRuns(ScriptContext *context)
{
    return FieldSystem_IsAnyProcessRunning(context->fieldSystem) ? 0 : 1;
}

} // namespace

void ScriptCommands_SetStarterChoiceApp(const ProcessTemplate *app)
{
    sStarterChoiceApp = app;
}

s32 ScriptCmd_OpenStarterChoice(ScriptContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    ScriptManager *manager = ScriptContext_GetManager(context);
    void **handle = static_cast<void **>(ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_EFFECT_HANDLE));
    if (fieldSystem == nullptr || fieldSystem->processBlock == nullptr || fieldSystem->saveData == nullptr
        || handle == nullptr || sStarterChoiceApp == nullptr) {
        Script_Log("script %u: no starter choice to open", context->scriptId);
        return 0;
    }
    // A run at once could not wait for the screen.
    if (ScriptContext_GetFlowTask(context) == nullptr) {
        return 0;
    }
    if (*handle != nullptr || FieldSystem_IsChildProcessRunning(fieldSystem)) {
        Script_Log("script %u: the starter choice cannot open while another screen or effect is held",
            context->scriptId);
        return 0;
    }
    auto *record = static_cast<StarterChoiceRecord *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(StarterChoiceRecord)));
    if (record == nullptr) {
        Script_Log("script %u: no room for the starter choice", context->scriptId);
        return 0;
    }
    *record = { { SaveData_GetOptions(fieldSystem->saveData), 0 }, fieldSystem };
    ScriptEffect_Hold(manager, record, SCRIPT_EFFECT_STARTER_CHOICE, FreeRecord);
    FieldSystem_StartChildProcess(fieldSystem, sStarterChoiceApp, &record->args);
    ScriptContext_WaitFor(context, WhileAnyProcessRuns);
    return 1;
}

s32 ScriptCmd_StoreChosenStarter(ScriptContext *context)
{
    ScriptManager *manager = ScriptContext_GetManager(context);
    auto *record = static_cast<StarterChoiceRecord *>(ScriptEffect_Get(manager, SCRIPT_EFFECT_STARTER_CHOICE));
    if (record == nullptr) {
        Script_Log("script %u: no starter choice to read", context->scriptId);
        return 0;
    }
    // Nothing chosen keeps the species stored before.
    u16 *starter = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(record->fieldSystem->saveData), kStarterSpeciesVar);
    if (record->args.species != 0 && starter != nullptr) {
        *starter = static_cast<u16>(record->args.species);
    }
    ScriptEffect_Release(manager);
    return 0;
}
