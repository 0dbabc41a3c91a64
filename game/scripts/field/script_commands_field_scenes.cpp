// The field under a script, for the scenes of a map: its building doors,
// its puzzle tasks, the shake and blink of a live object, the player's
// pose, the map-entry flag, the weather set late or restored, the
// alternate world's objects and effect, and the distant view. A command
// that would push a task or a flow without a running task to return to
// goes on at once; a local id no active object has does nothing; a stored
// weather above 30 is not set.
#include "game/field/map/building_animation.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_forms.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/weather/weather_manager.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/field_events/gimmicks/clock_room.h"
#include "game/field_events/gimmicks/level_switches.h"
#include "game/field_events/gimmicks/random_exit.h"
#include "game/field_events/gimmicks/turning_props.h"
#include "game/field_events/tasks/field_helpers.h"
#include "game/field_events/torn_world/gimmick_stand_ins.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/warps/door_sequence.h"
#include "game/field_events/warps/map_entry.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/field/distant_view.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr s32 kBlockTiles = 32;
constexpr u32 kLateWeather = 26;
constexpr u32 kLateWeatherPriority = 128;

// The caller must name the type the field really holds, since the cast is not checked.
template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

// To be tested before any use of context->fieldSystem. The commands read their operands first, so
// those are consumed even when the test fails.
bool Live(ScriptContext *context)
{
    return !ScriptContext_HasEnded(context) && context->fieldSystem != nullptr;
}

// The task a child may be pushed on: the run's own, when it is running.
bool CanPushTask(ScriptContext *context)
{
    return Live(context) && ScriptContext_GetFlowTask(context) != nullptr;
}

// The door commands need the map's building animations; without them they do nothing.
bool HasDoors(ScriptContext *context)
{
    return Live(context) && context->fieldSystem->buildingAnimationGroups != nullptr;
}

// Null when the run or its field is gone, when no object has the id, or when the object found is
// not active. Callers need only the one test.
MapObject *LiveObject(ScriptContext *context, u16 localId)
{
    if (!Live(context) || context->fieldSystem->mapObjectManager == nullptr) {
        return nullptr;
    }
    MapObject *object = MapObjectManager_FindByLocalId(
        static_cast<MapObjectManager *>(context->fieldSystem->mapObjectManager), localId);
    return object != nullptr && MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) ? object : nullptr;
}

// Null as soon as one link is missing: the field, its map context or the context's weather.
WeatherManager *WeatherOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->mapContext != nullptr
        ? static_cast<WeatherManager *>(fieldSystem->mapContext->weather)
        : nullptr;
}

// Sets weather 26 once, when the map has a weather manager, and ends.
void SetLateWeather(SysTask *task, void *data)
{
    auto *fieldSystem = static_cast<FieldSystem *>(data);
    // Removed before the checks, so the task runs only once whichever way the function ends.
    SysTask_Remove(task);
    // The field may have changed since the task was created. Only the pointer's value is compared
    // here, and it is not followed unless it is still the current field.
    if (FieldSystem_GetCurrent() != fieldSystem) {
        return;
    }
    if (WeatherManager *manager = WeatherOf(fieldSystem)) {
        WeatherManager_Set(manager, kLateWeather);
    }
}

} // namespace

s32 ScriptCmd_CreateDoorAnimation(ScriptContext *context)
{
    const u16 blockX = ScriptContext_ReadHalfWord(context);
    const u16 blockZ = ScriptContext_ReadHalfWord(context);
    const u16 x = ScriptContext_GetVar(context);
    const u16 z = ScriptContext_GetVar(context);
    const u8 tag = ScriptContext_ReadByte(context);
    if (HasDoors(context)) {
        // A block is 32 tiles on a side, so block 2 with tile 5 gives map tile 69. The tag is what
        // the other door commands use to name this animation.
        DoorAnimation_Create(context->fieldSystem, kBlockTiles * blockX + x, kBlockTiles * blockZ + z, tag);
    }
    return 0;
}

// Pushes a child task that waits for the tagged animation and returns 1 to pause the script.
// Without doors or a running task it returns 0 and the script goes on.
s32 ScriptCmd_WaitDoorAnimation(ScriptContext *context)
{
    const u8 tag = ScriptContext_ReadByte(context);
    if (!HasDoors(context) || !CanPushTask(context)) {
        return 0;
    }
    FieldTask_CallWaitDoorAnimation(ScriptContext_GetRunTask(context), tag);
    return 1;
}

// Takes the tag that was given to ScriptCmd_CreateDoorAnimation.
s32 ScriptCmd_DeleteDoorAnimation(ScriptContext *context)
{
    const u8 tag = ScriptContext_ReadByte(context);
    if (HasDoors(context)) {
        DoorAnimation_Delete(context->fieldSystem, tag);
    }
    return 0;
}

// Only starts the door's movement and goes on; a script that must see it finish follows with
// ScriptCmd_WaitDoorAnimation.
s32 ScriptCmd_OpenDoor(ScriptContext *context)
{
    const u8 tag = ScriptContext_ReadByte(context);
    if (HasDoors(context)) {
        DoorAnimation_Open(context->fieldSystem, tag);
    }
    return 0;
}

s32 ScriptCmd_CloseDoor(ScriptContext *context)
{
    const u8 tag = ScriptContext_ReadByte(context);
    if (HasDoors(context)) {
        DoorAnimation_Close(context->fieldSystem, tag);
    }
    return 0;
}

// The task is checked first, so the switch is not pressed when there is nothing to return to.
// Returns 1 only if LevelSwitches_Press reports that it acted.
s32 ScriptCmd_PressGimmickSwitch(ScriptContext *context)
{
    return CanPushTask(context) && LevelSwitches_Press(context->fieldSystem) ? 1 : 0;
}

s32 ScriptCmd_ToggleGimmickKind2(ScriptContext *context)
{
    if (!CanPushTask(context)) {
        return 0;
    }
    return RandomExit_ToggleLift(context->fieldSystem) ? 1 : 0;
}

// The turn is read outside the condition so that it is consumed even when no task can be pushed.
s32 ScriptCmd_TurnGimmickRoom(ScriptContext *context)
{
    const u8 turn = ScriptContext_ReadByte(context);
    return CanPushTask(context) && TurningProps_Turn(context->fieldSystem, turn) ? 1 : 0;
}

// Lends the clock room the script's own message window, loader and text, and passes its return
// value straight on.
s32 ScriptCmd_AdvanceGimmickKind8(ScriptContext *context)
{
    if (!CanPushTask(context)) {
        return 0;
    }
    // The field holds a pointer to the string, hence the double pointer; without the field the
    // text is passed as null.
    String **text = Field<String *>(context, SCRIPT_FIELD_MESSAGE_TEXT);
    return ClockRoom_Advance(context->fieldSystem, Field<Window>(context, SCRIPT_FIELD_MESSAGE_WINDOW),
        ScriptContext_GetMessageLoader(context), text != nullptr ? *text : nullptr);
}

// All five operands are read before the object is looked up, so a missing object cannot leave the
// script in the middle of this command.
s32 ScriptCmd_ShakeObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_GetVar(context);
    const u16 cycles = ScriptContext_GetVar(context);
    const u16 step = ScriptContext_GetVar(context);
    const u16 amplitudeX = ScriptContext_GetVar(context);
    const u16 amplitudeZ = ScriptContext_GetVar(context);
    MapObject *object = LiveObject(context, localId);
    if (object == nullptr || !CanPushTask(context)) {
        return 0;
    }
    FieldTask_CallShakeObject(context->fieldSystem, object, cycles, step, amplitudeX, amplitudeZ);
    return 1;
}

// Follows the same order as ScriptCmd_ShakeObject: operands, then the object, then the running
// task. It returns 1 only when the blink was called.
s32 ScriptCmd_BlinkObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_GetVar(context);
    const u16 times = ScriptContext_GetVar(context);
    const u16 frames = ScriptContext_GetVar(context);
    MapObject *object = LiveObject(context, localId);
    if (object == nullptr || !CanPushTask(context)) {
        return 0;
    }
    FieldTask_CallBlinkObject(context->fieldSystem, object, times, frames);
    return 1;
}

// The manager's auxiliary handle keeps the pose's task between this command and
// ScriptCmd_EndPlayerPose. In a live run it returns 1 whether or not a pose was started.
s32 ScriptCmd_StartPlayerPose(ScriptContext *context)
{
    if (!Live(context)) {
        return 0;
    }
    void **handle = Field<void *>(context, SCRIPT_FIELD_AUX_HANDLE);
    if (handle == nullptr || *handle != nullptr) {
        // One pose at a time: a second start would lose the first's task.
        return 1;
    }
    *handle = PlayerAvatar_StartPose(context->fieldSystem, PLAYER_REQUEST_POSE);
    return 1;
}

// Clearing the handle is what lets a later ScriptCmd_StartPlayerPose begin a new pose; while it is
// not null, that command starts nothing.
s32 ScriptCmd_EndPlayerPose(ScriptContext *context)
{
    if (!Live(context)) {
        return 0;
    }
    void **handle = Field<void *>(context, SCRIPT_FIELD_AUX_HANDLE);
    if (handle != nullptr) {
        PlayerAvatar_EndPose(static_cast<SysTask *>(*handle));
        *handle = nullptr;
    }
    return 1;
}

// Writes the same scene flag that the distant view sets to 1 at its start and to 0 at its end, so
// a 1 set here does not outlast a viewing trip.
s32 ScriptCmd_SetSkipMapEntryRecords(ScriptContext *context)
{
    const u8 flag = ScriptContext_ReadByte(context);
    if (Live(context)) {
        FieldSystem_SetSceneFlag(context->fieldSystem, flag);
    }
    return 0;
}

s32 ScriptCmd_SetWeather26Soon(ScriptContext *context)
{
    // Only for the running field: its system tasks are the ones stepped.
    if (Live(context) && FieldSystem_GetCurrent() == context->fieldSystem) {
        // The weather is not set in this call but when the task runs. The task gets the field and
        // not the context, so it does not depend on the script run still existing.
        SysTask_Create(SetLateWeather, context->fieldSystem, kLateWeatherPriority);
    }
    return 1;
}

// Returns 1 on every path, whether or not a weather was set.
s32 ScriptCmd_RestoreSavedWeather(ScriptContext *context)
{
    if (!Live(context) || context->fieldSystem->saveData == nullptr) {
        return 1;
    }
    const u16 weather = FieldSaveState_GetWeather(SaveData_GetFieldSaveState(context->fieldSystem->saveData));
    // A value past the last weather is logged and dropped, which leaves the current weather in
    // place.
    if (weather > WEATHER_ID_LAST) {
        Script_Log("script %u: saved weather %u is past the weathers", context->scriptId, weather);
        return 1;
    }
    if (WeatherManager *manager = WeatherOf(context->fieldSystem)) {
        WeatherManager_Set(manager, weather);
    }
    return 1;
}

// The id is read before the live test, and the change is made within this call with no task to
// wait for.
s32 ScriptCmd_AltWorldAddObject(ScriptContext *context)
{
    const u16 id = ScriptContext_GetVar(context);
    if (Live(context)) {
        TornWorld_AddExtraObjectById(context->fieldSystem, id);
    }
    return 0;
}

s32 ScriptCmd_AltWorldRemoveObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_GetVar(context);
    if (Live(context)) {
        TornWorld_RemoveExtraObjectById(context->fieldSystem, localId);
    }
    return 0;
}

s32 ScriptCmd_AltWorldStartEffect(ScriptContext *context)
{
    const u16 effect = ScriptContext_GetVar(context);
    if (Live(context)) {
        AltWorld_StartEffect(context->fieldSystem, effect);
    }
    return 0;
}

// Has no operands, so nothing needs reading before the test.
s32 ScriptCmd_AltWorldStopEffect(ScriptContext *context)
{
    if (Live(context)) {
        AltWorld_StopEffect(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RunViewingTrip(ScriptContext *context)
{
    // The view closes and opens the map: it needs the field's processes.
    if (!CanPushTask(context) || context->fieldSystem->processBlock == nullptr) {
        return 0;
    }
    // The script pauses only if the view's task was really started. If the environment or the task
    // cannot be had, it returns 0 and the script goes on without the trip.
    return DistantView_Start(ScriptContext_GetRunTask(context)) ? 1 : 0;
}
