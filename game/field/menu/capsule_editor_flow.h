#pragma once
// The capsule editor's field flow, started by a script: the map closes, the
// editor runs; when the player chose to attach the capsule under the
// cursor, the party menu (mode 15) chooses the creature, which then holds
// the capsule's number and a copy of its seals (a TV topic is recorded),
// and the editor opens again on the same capsule; leaving the editor opens
// the map. A capsule attached to one creature is taken from any other
// party creature that named it.
//
// Sources: capsule_editor_flow.cpp.
#include "zul/types.h"

struct FieldTask;
struct SaveData;

// A child of the running task; false, starting nothing, without a task or
// save, or when the heap has no room.
bool FieldSystem_StartCapsuleEditor(FieldTask *task, SaveData *save);
