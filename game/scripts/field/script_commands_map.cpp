// Where the player is and what the field shows: closing and reopening the
// map, screen wipes, warps, the link room both ways, the special location
// and the saved weather. The flows run as children of the run's own task.
#include "game/field/map/map_header.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/return_map_kind.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"

namespace {

constexpr u32 kWipeHeap = 4;
// Passed where a warp id is expected, so that the x and z beside it give the arrival tile.
constexpr s32 kNoWarp = -1;
constexpr s32 kFacingDown = 1;
constexpr s32 kDirectionCount = 4;
constexpr u16 kNoWeather = 0;

// The map and child slots exist only on a field process's system.
bool HasProcessBlock(ScriptContext *context)
{
    if (context->fieldSystem == nullptr || context->fieldSystem->processBlock == nullptr) {
        Script_Log("script %u: no field process for command at offset 0x%X", context->scriptId, context->pc);
        return false;
    }
    return true;
}

// Both values are unsigned, so a negative one cast by the caller fails as well: -1 becomes
// 4,294,967,295, far above either limit. Directions 0 to 3 pass.
bool IsWarpTarget(ScriptContext *context, u32 mapId, u32 direction)
{
    if (mapId >= MAP_HEADER_COUNT || direction >= static_cast<u32>(kDirectionCount)) {
        Script_Log("script %u: no warp to map %u facing %u", context->scriptId, mapId, direction);
        return false;
    }
    return true;
}

// Despite the name, this gives 1 once the wipe is done and 0 while it is still running.
s32 WhileWipeRuns(ScriptContext *)
{
    return ScreenWipe_IsDone() ? 1 : 0;
}

// Shared by the ordinary warp and the link room entry. A refused target, a lack of process block
// or a lack of flow task returns 0 with no warp started; after a start, 1 yields the run so the
// child can work before the next command.
s32 WarpAsChild(ScriptContext *context, u32 mapId, u16 x, u16 z, u32 direction, bool linkRoom)
{
    // The target is tested first, so a bad map or direction is logged whether or not a field
    // process exists.
    if (!IsWarpTarget(context, mapId, direction) || !HasProcessBlock(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    const s32 map = static_cast<s32>(mapId);
    const s32 facing = static_cast<s32>(direction);
    if (linkRoom) {
        FieldTask_WarpToSpecialRoom(task, map, kNoWarp, x, z, facing);
    } else {
        FieldTask_WarpWithoutFade(task, map, kNoWarp, x, z, facing);
    }
    return 1;
}

} // namespace

s32 ScriptCmd_OpenMap(ScriptContext *context)
{
    if (!HasProcessBlock(context)) {
        return 0;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    // Open already: nothing to wait for, and no second map process.
    if (FieldSystem_IsMapProcessRunning(fieldSystem)) {
        return 0;
    }
    // A child process and the map are not run together: the request is logged and dropped, and the
    // script continues.
    if (FieldSystem_IsChildProcessRunning(fieldSystem)) {
        Script_Log("script %u: the map cannot open over a running application", context->scriptId);
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    // The opening runs as a child of the flow task, and the 1 below yields the run to it. The
    // tests above must come first, as nothing here takes the request back.
    FieldTask_OpenMap(task);
    return 1;
}

s32 ScriptCmd_CloseMap(ScriptContext *context)
{
    // HasProcessBlock has to be on the left, because the right side dereferences fieldSystem. A
    // map that is already closed is no error: the script goes on without waiting.
    if (!HasProcessBlock(context) || !FieldSystem_IsMapProcessRunning(context->fieldSystem)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_CloseMap(task);
    return 1;
}

// Starts the wipe and returns 0, so the script keeps running while the screen changes. A script
// that needs the finished picture has to follow with ScriptCmd_WaitScreenWipe.
s32 ScriptCmd_StartScreenWipe(ScriptContext *context)
{
    const u16 divisions = ScriptContext_ReadU16(context);
    const u16 framesPerDivision = ScriptContext_ReadU16(context);
    const u16 type = ScriptContext_ReadU16(context);
    const u16 colour = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The operands arrive as divisions, frames, type, colour but are passed on in another order.
    // The single type fills both type parameters.
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, colour, divisions, framesPerDivision, kWipeHeap);
    ScreenWipe_DisableWindows(SCREEN_WIPE_MAIN);
    ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);
    return 0;
}

s32 ScriptCmd_WaitScreenWipe(ScriptContext *context)
{
    // Registers the poll and then yields; the 1 returned here is what stops the run from reading
    // its next command at once.
    ScriptContext_WaitFor(context, WhileWipeRuns);
    return 1;
}

s32 ScriptCmd_Warp(ScriptContext *context)
{
    const u16 mapId = ScriptContext_ReadValue(context);
    // This operand is read and dropped. Without the read, x would take its value and the later
    // operands would all shift by one.
    ScriptContext_ReadU16(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    return WarpAsChild(context, mapId, x, z, direction, false);
}

// Unlike ScriptCmd_Warp this takes no direction: the player arrives facing down. The warp is
// started on the field system itself, not as a child of the run's flow task.
s32 ScriptCmd_WarpAsNewTask(ScriptContext *context)
{
    const u16 mapId = ScriptContext_ReadU16(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    // The direction passed is the constant 1, so just the map number can fail the target test.
    // HasProcessBlock comes last but before FieldSystem_HasTask, which needs the field system.
    if (ScriptContext_HasEnded(context) || !IsWarpTarget(context, mapId, kFacingDown) || !HasProcessBlock(context)) {
        return 0;
    }
    // A top task would take the slot from the running chain, which would
    // then never resume; only a run with no task around it may start one.
    if (FieldSystem_HasTask(context->fieldSystem)) {
        Script_Log("script %u: a warp as a new task while a field task runs is refused", context->scriptId);
        return 0;
    }
    FieldSystem_StartWarpTask(context->fieldSystem, mapId, kNoWarp, x, z, kFacingDown);
    return 1;
}

s32 ScriptCmd_EnterLinkRoom(ScriptContext *context)
{
    const u16 mapId = ScriptContext_ReadU16(context);
    // Dropped as in ScriptCmd_Warp, to keep the operands behind it aligned. Map and direction here
    // use ReadU16 where that command uses ReadValue, so the two formats are not interchangeable.
    ScriptContext_ReadU16(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    return WarpAsChild(context, mapId, x, z, direction, true);
}

// Takes no operands: the destination is the special location in the save, which
// ScriptCmd_SetSpecialLocation can write.
s32 ScriptCmd_ReturnFromLinkRoom(ScriptContext *context)
{
    if (ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState) == nullptr || !HasProcessBlock(context)) {
        return 0;
    }
    const Location *special
        = FieldSaveState_GetSpecialLocation(ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState));
    // The task started below is given no location, so the stored one is checked here. The casts
    // make a negative map or direction fail the range test.
    if (!IsWarpTarget(context, static_cast<u32>(special->mapId), static_cast<u32>(special->direction))) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    FieldTask_WarpToSpecialLocation(task);
    return 1;
}

// Stores the five values without a range check; ScriptCmd_ReturnFromLinkRoom tests map and
// direction when the location is used. If the run has ended or there is no save state, the old
// location stays.
s32 ScriptCmd_SetSpecialLocation(ScriptContext *context)
{
    const u16 mapId = ScriptContext_ReadValue(context);
    const u16 warpId = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    const u16 direction = ScriptContext_ReadValue(context);
    FieldSaveState *state = ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState);
    if (!ScriptContext_HasEnded(context) && state != nullptr) {
        Location location;
        Location_Set(&location, mapId, warpId, x, z, direction);
        FieldSaveState_SetSpecialLocation(state, &location);
    }
    return 0;
}

s32 ScriptCmd_GetSpecialLocationClass(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldSaveState *state = ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState);
    // Without a variable or a save state nothing is written, so the script's variable keeps its
    // earlier value instead of getting an error code.
    if (result != nullptr && state != nullptr) {
        *result = FieldSystem_GetReturnMapKind(FieldSaveState_GetSpecialLocation(state)->mapId);
    }
    return 0;
}

s32 ScriptCmd_GetPreviousMap(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldSaveState *state = ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState);
    // The cast keeps the low 16 bits, so a map id of -1 would reach the script as 65,535.
    if (result != nullptr && state != nullptr) {
        *result = static_cast<u16>(FieldSaveState_GetPreviousLocation(state)->mapId);
    }
    return 0;
}

// Reads the field system's own location, so unlike ScriptCmd_GetPreviousMap it needs no save
// state.
s32 ScriptCmd_GetCurrentMap(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (result != nullptr && context->fieldSystem != nullptr && context->fieldSystem->location != nullptr) {
        *result = static_cast<u16>(context->fieldSystem->location->mapId);
    }
    return 0;
}

// Reports the weather in the save state and does not ask the live weather manager.
s32 ScriptCmd_GetWeather(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldSaveState *state = ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState);
    if (result != nullptr && state != nullptr) {
        *result = FieldSaveState_GetWeather(state);
    }
    return 0;
}

// Weather is held in two places, the save state and the manager of the open map, and both are set
// so that they agree.
s32 ScriptCmd_ClearWeather(ScriptContext *context)
{
    FieldSaveState *state = ScriptContext_GetSaveBlock(context, SaveData_GetFieldSaveState);
    if (state == nullptr) {
        return 0;
    }
    FieldSaveState_SetWeather(state, kNoWeather);
    FieldSystem *fieldSystem = context->fieldSystem;
    // Without a map context or weather manager there is nothing on screen to change, and the saved
    // value alone is cleared.
    if (fieldSystem->mapContext != nullptr && fieldSystem->mapContext->weather != nullptr) {
        WeatherManager_Change(static_cast<WeatherManager *>(fieldSystem->mapContext->weather), kNoWeather);
    }
    return 0;
}
