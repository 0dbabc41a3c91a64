#pragma once
// The puzzle tasks and the alternate world's objects and effect that the
// scripts' map commands start, in their least honest form: each command
// stores what it must in the map gimmick state and pushes its puzzle task
// as a child of the running task, and that task ends in its first call.
// The alternate world has no object or effect tables yet, so adding,
// removing or starting one is reported and changes nothing.
// Main thread only.
//
// Sources: gimmick_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MessageLoader;
struct String;
struct StringTemplate;


// Always pushes a task: the kind-2 byte becomes 1 at height 0, else 0.
void FieldGimmick_ToggleKind2(FieldSystem *fieldSystem);

// How many puzzle tasks have been pushed (for checks).
u32 FieldGimmick_GetTaskCount();

void AltWorld_AddObject(FieldSystem *fieldSystem, u16 id);
void AltWorld_RemoveObject(FieldSystem *fieldSystem, u16 localId);
void AltWorld_StartEffect(FieldSystem *fieldSystem, u16 effect);
void AltWorld_StopEffect(FieldSystem *fieldSystem);
