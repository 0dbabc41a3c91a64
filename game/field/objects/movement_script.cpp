/*
 * Plays a list of movement actions on one object through a small state machine inside a system
 * task. MovementScript_Start puts the machine and its own copy of the commands into one heap
 * block, which the task carries as its data. Each frame the task runs handlers for as long as they
 * answer 1; a 0 ends the frame. After the last command the machine sets its done flag and idles,
 * and the block and task live on until MovementScript_End releases them.
 */
#include "game/field/objects/movement_script.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/process/field_map.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kCommandSize = 4;

// The 32-byte block of the handheld's script task, followed here by the
// task's own copy of its commands (the last one always the end command).
struct MovementScript {
    u16 state;
    u8 done;
    u8 unused;
    // Finished plays of the current command; Begin resets it for each new one.
    u32 repeat;
    MapObject *object;
    const MovementScriptCommand *command;
    u32 commandCount;
    u32 reserved;
};

MovementScriptCommand *CommandsOf(MovementScript *script)
{
    // The commands start right behind the struct, so the block must be allocated with room for
    // them.
    return reinterpret_cast<MovementScriptCommand *>(script + 1);
}

MovementScript *ScriptOf(SysTask *task)
{
    return static_cast<MovementScript *>(SysTask_GetData(task));
}

using ScriptState = int (*)(MovementScript *script);

int Begin(MovementScript *script)
{
    script->repeat = 0;
    script->state = 1;
    return 1;
}

int WaitToStart(MovementScript *script)
{
    if (!MapObject_CanStartMovementAction(script->object)) {
        return 0;
    }
    script->state = 2;
    return 1;
}

int StartAction(MovementScript *script)
{
    MapObject_StartMovementAction(script->object, script->command->action);
    script->state = 3;
    // Ends the frame, so the action is first checked for completion on the next one.
    return 0;
}

int WaitForAction(MovementScript *script)
{
    if (!MapObject_IsMovementActionDone(script->object)) {
        return 0;
    }
    script->state = 4;
    return 1;
}

int NextCommand(MovementScript *script)
{
    script->repeat++;
    // The count is compared after a play: 0 and 1 both play once, while 3 repeats at 1 and 2 and
    // moves on at 3.
    if (script->repeat < script->command->count) {
        script->state = 1;
        return 1;
    }
    script->command++;
    if (script->command->action == MOVEMENT_ACTION_END) {
        script->done = 1;
        script->state = 5;
        return 0;
    }
    script->state = 0;
    return 1;
}

int Wait(MovementScript *)
{
    return 0;
}

const ScriptState kStates[] = { Begin, WaitToStart, StartAction, WaitForAction, NextCommand, Wait };

void ScriptTask(SysTask *task, void *)
{
    MovementScript *script = ScriptOf(task);
    // A state past the table runs nothing. The loop cannot spin, as every round of states passes
    // through StartAction, which answers 0.
    while (script->state < sizeof kStates / sizeof kStates[0] && kStates[script->state](script) != 0) {
    }
}

// Commands before the end command or the end of the bytes.
u32 CountCommands(const u8 *bytes, const u8 *end)
{
    u32 count = 0;
    // A tail shorter than one command is ignored: 10 bytes hold at most 2 commands.
    while (end - bytes >= static_cast<ptrdiff_t>(kCommandSize)) {
        const u16 action = static_cast<u16>(bytes[0] | bytes[1] << 8);
        if (action == MOVEMENT_ACTION_END) {
            break;
        }
        count++;
        bytes += kCommandSize;
    }
    return count;
}

} // namespace

SysTask *MovementScript_Start(MapObject *object, const void *commands, const void *end)
{
    const u8 *bytes = static_cast<const u8 *>(commands);
    const u8 *last = static_cast<const u8 *>(end);
    const u32 count = bytes != nullptr && last != nullptr && last > bytes ? CountCommands(bytes, last) : 0;
    // One extra command holds the end marker: two commands need 32 + 3 * 4 = 44 bytes.
    const u32 size = sizeof(MovementScript) + (count + 1) * sizeof(MovementScriptCommand);
    auto *script = static_cast<MovementScript *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, size));
    if (script == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(script, 0, size);
    MovementScriptCommand *copy = CommandsOf(script);
    for (u32 n = 0; n < count; n++) {
        const u8 *at = bytes + n * kCommandSize;
        copy[n].action = static_cast<u16>(at[0] | at[1] << 8);
        copy[n].count = static_cast<u16>(at[2] | at[3] << 8);
    }
    copy[count].action = MOVEMENT_ACTION_END;
    script->object = object;
    script->command = copy;
    script->commandCount = count;
    // An empty list starts out finished, so NextCommand never steps past the end marker.
    if (count == 0) {
        script->done = 1;
        script->state = 5;
    }
    SysTask *task = SysTask_Create(ScriptTask, script, object->manager->taskPriority - 1);
    if (task == nullptr) {
        Debug_AssertFailed();
        Heap_Free(script);
        return nullptr;
    }
    return task;
}

bool MovementScript_IsDone(SysTask *task)
{
    return task != nullptr && ScriptOf(task)->done != 0;
}

void MovementScript_End(SysTask *task)
{
    if (task == nullptr) {
        return;
    }
    MovementScript *script = ScriptOf(task);
    if (!MapObject_IsMovementActionDone(script->object)) {
        Debug_AssertFailed();
    }
    MapObject_EndMovementAction(script->object);
    // Freed only after the calls above, which still read the object from the block.
    Heap_Free(script);
    SysTask_Remove(task);
}
