#pragma once
// The plaza room, sub-application 0 of the lobby: its own two heaps (112
// and 113), the plaza map and its people, the fade in, the watch over the
// connection and the lobby's closing, the ways to its end (a lost
// connection's message and A, the closing message and 60 frames, or an end
// asked for by the room's events) and the fade out. The exit code goes back
// in the argument record; 8 when the lobby closed the plaza. An own slot
// outside 0-19 at init is a lost room at once: it ends through the lobby
// error without indexing any per-slot table.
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

inline constexpr u32 PLAZA_ROOM_HEAP = 112;
inline constexpr u32 PLAZA_ROOM_WORK_HEAP = 113;
inline constexpr u32 PLAZA_ROOM_HEAP_SIZE = 237'568;
inline constexpr u32 PLAZA_ROOM_WORK_HEAP_SIZE = 249'856;
inline constexpr u32 PLAZA_ROOM_CLOSING_FRAMES = 60;

enum PlazaRoomState : u32 {
    PLAZA_ROOM_FADE_IN = 0,
    PLAZA_ROOM_WAIT_FADE_IN = 1,
    PLAZA_ROOM_WATCH = 2,
    PLAZA_ROOM_SHOW_LOST = 3,
    PLAZA_ROOM_WAIT_LOST = 4,
    PLAZA_ROOM_SHOW_CLOSING = 5,
    PLAZA_ROOM_WAIT_CLOSING = 6,
    PLAZA_ROOM_FADE_OUT = 7,
    PLAZA_ROOM_WAIT_FADE_OUT = 8,
};

struct PlazaRoomWork;
struct PlazaPeople;
struct PlazaMap;
struct PlazaMap3D;
struct PlazaEventSlots;
struct PlazaCamera;
struct PlazaLowerScreen;
struct PlazaAmbience;

s32 PlazaRoom_Init(Process *process, u32 *subState);
s32 PlazaRoom_Main(Process *process, u32 *subState);
s32 PlazaRoom_Exit(Process *process, u32 *subState);
extern const ProcessTemplate PlazaRoom_ProcessTemplate;
// The own slot as the lobby's room lists it; null restores that.
void PlazaRoom_SetOwnSlotSourceForTests(s32 (*source)());

LobbySystem *PlazaRoom_GetLobby(PlazaRoomWork *room);
PlazaEntryRecord *PlazaRoom_GetEntryRecord(PlazaRoomWork *room);
PlazaPeople *PlazaRoom_GetPeople(PlazaRoomWork *room);
PlazaMap *PlazaRoom_GetMap(PlazaRoomWork *room);
PlazaMap3D *PlazaRoom_GetMap3D(PlazaRoomWork *room);
PlazaCamera *PlazaRoom_GetCamera(PlazaRoomWork *room);
PlazaEventSlots *PlazaRoom_GetEventSlots(PlazaRoomWork *room);
PlazaLowerScreen *PlazaRoom_GetLowerScreen(PlazaRoomWork *room);
s32 PlazaRoom_GetOwnSlot(const PlazaRoomWork *room);
u32 PlazaRoom_IsFading(const PlazaRoomWork *room);
u32 PlazaRoom_IsLost(const PlazaRoomWork *room);
void PlazaRoom_SetConnectionWatch(PlazaRoomWork *room, u32 on);
void PlazaRoom_RequestEnd(PlazaRoomWork *room);
void PlazaRoom_SetExitCode(PlazaRoomWork *room, u32 code);
void PlazaRoom_SetLastEventAttribute(PlazaRoomWork *room, u32 attribute);
u32 PlazaRoom_GetLastEventAttribute(const PlazaRoomWork *room);
void PlazaRoom_SuppressClosingCheck(PlazaRoomWork *room);
// Slots 0-19; a larger slot stores nothing (reported) and reads blocked.
void PlazaRoom_SetTalkBlocked(PlazaRoomWork *room, u32 slot, u32 mark);
u32 PlazaRoom_IsTalkBlocked(const PlazaRoomWork *room, u32 slot);
void PlazaRoom_SetProfileBlocked(PlazaRoomWork *room, u32 slot, u32 mark);
u32 PlazaRoom_IsProfileBlocked(const PlazaRoomWork *room, u32 slot);
// The lower screen's item button was touched; taken once.
void PlazaRoom_SetItemTouched(PlazaRoomWork *room);
u32 PlazaRoom_TakeItemTouched(PlazaRoomWork *room);
// Whether ride 0-8 swings (the procession's cue); 0 without an ambience.
u32 PlazaRoom_GetRideCue(const PlazaRoomWork *room, u32 ride);
// Null in a room without a lobby.
PlazaAmbience *PlazaRoom_GetAmbience(PlazaRoomWork *room);
