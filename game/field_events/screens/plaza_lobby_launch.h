#pragma once
// A script's start of the online plaza lobby: a child of the field
// system's current task runs the lobby as the field's child application
// and ends when it has ended, noting the clock's seconds in the field
// system.
//
// Sources: plaza_lobby_launch.cpp.
#include "zul/types.h"

struct FieldSystem;

// Nothing without a running field task.
void FieldTask_RunPlazaLobby(FieldSystem *fieldSystem, u16 value);
