#pragma once
// The plaza room, sub-application 0 of the lobby. Not built yet: the room
// ends in its first frame with exit code 0 (leave the plaza), so a visit
// goes from the entry screen straight to the exit screen.
//
// Main thread. Sources: plaza_room.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct LobbySystem;
struct SaveData;

// Where the player reappears on the next plaza run.
struct PlazaEntryRecord {
    u16 column;
    u16 row;
    u16 direction;
    u16 entryKind; // 0 first entry
    u16 attraction;
};

struct PlazaRoomArgs {
    SaveData *save;
    u32 layout; // 0-4
    u32 variant; // 0-4
    PlazaEntryRecord entry;
    u32 exitCode; // a LobbyPlazaExit, written when the room ends
    LobbySystem *lobby;
};

s32 PlazaRoom_Init(Process *process, u32 *subState);
s32 PlazaRoom_Main(Process *process, u32 *subState);
s32 PlazaRoom_Exit(Process *process, u32 *subState);
extern const ProcessTemplate PlazaRoom_ProcessTemplate;
