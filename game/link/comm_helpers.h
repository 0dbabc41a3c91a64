#pragma once
// Services linked features share: a save two linked players commit
// together, and the marks of the met players' places on the globe.
//
// Sources: comm_helpers.cpp.
#include "zul/types.h"

struct GlobeData;
struct SaveData;

inline constexpr u32 COMM_LINKED_SAVE_SYNC_START = 111;
inline constexpr u32 COMM_LINKED_SAVE_SYNC_FOOTER = 112;

enum CommLinkedSaveState : u32 {
    COMM_LINKED_SAVE_START = 0,
    COMM_LINKED_SAVE_WAIT_START = 1,
    COMM_LINKED_SAVE_WRITING = 2,
    COMM_LINKED_SAVE_WAIT_FOOTER = 3,
    COMM_LINKED_SAVE_FOOTER = 4,
    COMM_LINKED_SAVE_WRITTEN = 5,
    COMM_LINKED_SAVE_DONE = 6,
    // The save failed: link error kind 1 is raised and the step stays.
    COMM_LINKED_SAVE_FAILED = 7,
};

void CommLinkedSave_Init(u32 *state);
// One step of a two-player save: both write everything but the final
// footer, meet, then write it. 1 when done, else 0 (call again next frame).
// A failing write raises link error kind 1, so both see the error screen
// and the previous save stays valid.
u32 SaveData_LinkedSaveStep(SaveData *save, u32 saveMode, u32 *state);
// Marks the places of the other linked players as met once player 0's
// info has arrived.
void Comm_RecordMetPlayers(GlobeData *globe);
