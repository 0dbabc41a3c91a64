#pragma once
// Movement scripts: one object plays a list of movement actions, each
// repeated as its command says, one after the other. The script runs as a
// task on the main list just before the objects' own tasks, so each action
// starts at the earliest in the frame after the previous one finished.
// Usual use: MovementScript_Start, MovementScript_IsDone each frame until
// true, then MovementScript_End.
//
// Bounds: the list is copied at the start up to its end command (254) or
// the end the caller gives, whichever comes first; a list that runs out
// ends as if it had its end command. Commands are 4 bytes, little-endian.
//
// Sources: movement_script.cpp.
#include "zul/types.h"

struct MapObject;
struct SysTask;

// u16 action, u16 repeat count (0 plays the action once).
struct MovementScriptCommand {
    u16 action;
    u16 count;
};
static_assert(sizeof(MovementScriptCommand) == 4);

// The commands from `commands` up to `end` (bytes of 4-byte commands, e.g.
// an array and its end, or a script file's operand and the file's end).
// Null (reported) when the task or its block cannot be made.
SysTask *MovementScript_Start(MapObject *object, const void *commands, const void *end);
bool MovementScript_IsDone(SysTask *task);
// Ends the object's action (reported when it still runs: it keeps running)
// and removes the task.
void MovementScript_End(SysTask *task);
