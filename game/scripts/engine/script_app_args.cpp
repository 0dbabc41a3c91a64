/*
 * Keeps one application's argument block on behalf of a script run and starts applications from
 * script commands. The block sits in a small tagged holder whose pointer lives in the run's
 * SCRIPT_FIELD_APP_ARGS field, and the tag decides who may read it and how it is freed. A command
 * starts an application with ScriptApp_StartHeld, the context waits until no process runs, and a
 * later command reads the block and releases it. A holder with a null block counts as nothing held
 * and may be filled or retagged.
 */
#include "game/scripts/engine/script_app_args.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/minigames/minigame_apps.h"
#include "game/online/online_apps.h"
#include "game/online/trade/trade_exchange_work.h"
#include "game/party_screens/move_relearner/move_relearner.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/engine/script_manager.h"
#include "game/storage/storage_box.h"
#include "game/system/memory/heap.h"

namespace {

// The holder and its block are separate allocations, so both have to be freed, the block first.
struct HeldArgs {
    ScriptAppKind kind;
    void *block;
};

// Gives the address of the field, not its value, so that callers can install or clear the holder;
// null when the manager yields no such field.
HeldArgs **Field(ScriptManager *manager)
{
    return static_cast<HeldArgs **>(ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_APP_ARGS));
}

HeldArgs *Held(ScriptManager *manager)
{
    HeldArgs **field = Field(manager);
    return field != nullptr ? *field : nullptr;
}

// Blocks that own more memory need a branch here: the relearner's move list goes before its
// arguments, since its pointer is read from them. Kinds without a branch get a plain Heap_Free.
void FreeBlock(const HeldArgs &held)
{
    if (held.block == nullptr) {
        return;
    }
    if (held.kind == SCRIPT_APP_GROUP_EXCHANGE) {
        GroupExchangeHost_Free(static_cast<GroupExchangeHost *>(held.block));
    } else if (held.kind == SCRIPT_APP_MOVE_RELEARNER) {
        auto *relearner = static_cast<MoveRelearnerArgs *>(held.block);
        if (relearner->moves != nullptr) {
            Heap_Free(relearner->moves);
        }
        Heap_Free(relearner);
    } else {
        Heap_Free(held.block);
    }
}

} // namespace

bool ScriptAppArgs_Hold(ScriptManager *manager, ScriptAppKind kind, void *block)
{
    HeldArgs **field = Field(manager);
    if (field == nullptr || kind == SCRIPT_APP_NONE || kind >= SCRIPT_APP_KIND_COUNT) {
        return false;
    }
    if (*field != nullptr) {
        // An empty holder is reused and takes the new kind; one with a block refuses, since
        // overwriting it would lose that block.
        if ((*field)->block != nullptr) {
            return false;
        }
        **field = HeldArgs { kind, block };
        return true;
    }
    auto *held = static_cast<HeldArgs *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(HeldArgs)));
    if (held == nullptr) {
        return false;
    }
    *held = HeldArgs { kind, block };
    *field = held;
    return true;
}

// Without a holder this does nothing, and the caller still owns the block. A block already held is
// replaced, not freed.
void ScriptAppArgs_SetBlock(ScriptManager *manager, void *block)
{
    if (HeldArgs *held = Held(manager); held != nullptr) {
        held->block = block;
    }
}

bool ScriptAppArgs_IsHeld(ScriptManager *manager)
{
    const HeldArgs *held = Held(manager);
    return held != nullptr && held->block != nullptr;
}

// An empty holder of the right kind gives null as well, so null does not prove that no holder
// exists.
void *ScriptAppArgs_Get(ScriptManager *manager, ScriptAppKind kind)
{
    HeldArgs *held = Held(manager);
    return held != nullptr && held->kind == kind ? held->block : nullptr;
}

ScriptAppKind ScriptAppArgs_GetKind(ScriptManager *manager)
{
    HeldArgs *held = Held(manager);
    return held != nullptr ? held->kind : SCRIPT_APP_NONE;
}

u32 ScriptAppArgs_GetResultWord(ScriptManager *manager)
{
    HeldArgs *held = Held(manager);
    if (held == nullptr || held->block == nullptr) {
        return 0;
    }
    switch (held->kind) {
    case SCRIPT_APP_STORAGE_BOX:
        return static_cast<const StorageBoxArgs *>(held->block)->result;
    case SCRIPT_APP_TRADE_EXCHANGE:
        return static_cast<const TradeExchangeArgs *>(held->block)->result;
    default:
        return 0;
    }
}

void **ScriptAppArgs_GetCell(ScriptManager *manager, ScriptAppKind kind)
{
    HeldArgs *held = Held(manager);
    if (held == nullptr || held->block == nullptr) {
        // Holding a null block makes the holder, or retags an empty one, so the kind test below
        // passes for the new kind.
        if (!ScriptAppArgs_Hold(manager, kind, nullptr)) {
            return nullptr;
        }
        held = Held(manager);
    }
    // The address points into the holder, so it is dead once ScriptAppArgs_Free or
    // ScriptAppArgs_Forget has run.
    return held->kind == kind ? &held->block : nullptr;
}

void ScriptAppArgs_Free(ScriptManager *manager)
{
    HeldArgs **field = Field(manager);
    if (field == nullptr || *field == nullptr) {
        return;
    }
    FreeBlock(**field);
    Heap_Free(*field);
    *field = nullptr;
}

void ScriptAppArgs_Forget(ScriptManager *manager)
{
    HeldArgs **field = Field(manager);
    if (field == nullptr || *field == nullptr) {
        return;
    }
    Heap_Free(*field);
    *field = nullptr;
}

bool ScriptApp_CanStart(ScriptContext *context)
{
    if (ScriptContext_HasEnded(context)) {
        return false;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    const char *why = nullptr;
    if (ScriptContext_GetRunTask(context) == nullptr) {
        why = "a run at once cannot wait for an application";
    } else if (fieldSystem->processBlock == nullptr || fieldSystem->saveData == nullptr) {
        why = "the field has no process slots";
    } else if (FieldSystem_IsChildProcessRunning(fieldSystem)) {
        why = "an application runs already";
    } else if (ScriptAppArgs_IsHeld(ScriptContext_GetManager(context))) {
        why = "the run holds an application's block already";
    }
    if (why != nullptr) {
        Script_Log("script %u: %s; offset 0x%X starts nothing", context->scriptId, why, context->pc);
        return false;
    }
    return true;
}

// Takes over the block whatever happens. On success the holder owns it; on a refusal it is freed
// here by its kind, so the caller must not touch it after a false.
bool ScriptApp_StartHeld(ScriptContext *context, ScriptAppKind kind, const ProcessTemplate *app, void *block,
    ScriptWaitCallback wait)
{
    // The block is held before the application starts, so a failed hold cannot leave a running
    // application whose block nobody owns.
    if (block == nullptr || !ScriptApp_CanStart(context)
        || !ScriptAppArgs_Hold(ScriptContext_GetManager(context), kind, block)) {
        if (block != nullptr) {
            FreeBlock(HeldArgs { kind, block });
        }
        return false;
    }
    FieldSystem_StartChildProcess(context->fieldSystem, app, block);
    ScriptContext_WaitFor(context, wait);
    return true;
}

bool ScriptApp_Start(ScriptContext *context, const ProcessTemplate *app, void *args, ScriptWaitCallback wait)
{
    if (!ScriptApp_CanStart(context)) {
        return false;
    }
    FieldSystem_StartChildProcess(context->fieldSystem, app, args);
    ScriptContext_WaitFor(context, wait);
    return true;
}

// Returns 1 when the wait is over and 0 to go on waiting. A field that has lost its process slots
// counts as finished, as nothing could end the wait there.
s32 ScriptApp_WaitNoProcess(ScriptContext *context)
{
    const FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->processBlock == nullptr) {
        return 1;
    }
    return FieldSystem_IsAnyProcessRunning(fieldSystem) ? 0 : 1;
}

s32 ScriptApp_WaitAndFree(ScriptContext *context)
{
    if (ScriptApp_WaitNoProcess(context) == 0) {
        return 0;
    }
    // Freed only once no process runs, because the application uses the block until then.
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 1;
}

// An ended context gives null without a log line; missing process slots or save data are logged
// with the script's position.
FieldTask *ScriptApp_GetFlowTask(ScriptContext *context)
{
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task != nullptr && (context->fieldSystem->processBlock == nullptr || context->fieldSystem->saveData == nullptr)) {
        Script_Log("script %u: the field has no process slots; offset 0x%X starts nothing", context->scriptId,
            context->pc);
        return nullptr;
    }
    return task;
}
