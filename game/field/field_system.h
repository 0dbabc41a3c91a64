#pragma once
// The field process: the top-level application of the overworld, whose data
// block is the field system. So far it only enters the saved (or new game's) location and
// shows a black screen; no map, objects or tasks run, and it never asks to
// end. Its exit queues the application registered as the title screen.
//
// Sources: field_system.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct Location;
struct SaveData;

inline constexpr u32 HEAP_ID_FIELD = 11;
inline constexpr u32 FIELD_HEAP_SIZE = 0x38000;

struct FieldSystem {
    SaveData *saveData;
    Location *location; // inside the field save state
    u32 endRequested;   // nothing sets it yet
};

// {FieldProcess_InitContinue, FieldProcess_Main, FieldProcess_Exit}, no overlay.
extern const ProcessTemplate FieldProcess_ContinueTemplate;
// {FieldProcess_InitNewGame, FieldProcess_Main, FieldProcess_Exit}, no
// overlay: the new-game flow's script and entry task come with the field's
// tasks; for now it enters the location the new game's set-up wrote.
extern const ProcessTemplate FieldProcess_NewGameTemplate;

// The field sits beside the title screen, so the program hands it the
// title's template (null: the exit queues nothing).
void FieldProcess_SetTitleTemplate(const ProcessTemplate *title);

// The field system of the running field process, or null.
FieldSystem *FieldSystem_GetCurrent();
SaveData *FieldSystem_GetSaveData(const FieldSystem *fieldSystem);
bool FieldSystem_RunFrame(FieldSystem *fieldSystem);
