#pragma once
// A script's start of the online plaza lobby: a child of the field
// system's current task runs the lobby as the field's child application
// and ends when it has ended. A map open at the start is closed for the
// lobby and opened again after it, fading in (the player is back on the
// field); a script that closed the map itself opens it itself. The lobby's
// entry screen writes the clock's seconds of the entry into the field
// system's plazaLeftSeconds.
//
// Sources: plaza_lobby_launch.cpp.
#include "zul/types.h"

struct FieldSystem;
struct ProcessTemplate;

// Nothing without a running field task.
void FieldTask_RunPlazaLobby(FieldSystem *fieldSystem, u16 value);
// The lobby application the launch runs (LobbyAppArgs); null restores it.
void FieldTask_SetPlazaLobbyTemplateForTests(const ProcessTemplate *processTemplate);
