#pragma once
// What the entrance's files share: a routine's frame as the event slot
// hands it over (state, work block, argument), so the state machines can
// run on a slot or on a test's own frame; and the recruit window.
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"

struct LobbySystem;
struct PlazaMinigameCalls;

struct PlazaRoutineRun {
    s32 state;
    void *work;
    void *argument;
    PlazaRoomWork *room;
    LobbySystem *lobby;
    // The attribute the player control stored when it started the routine.
    u32 attribute;
    void *(*allocWork)(PlazaRoutineRun *run, u32 size);
    void (*freeWork)(PlazaRoutineRun *run);
    // Pushes the entry routine over the running one with this argument.
    void (*pushEntry)(PlazaRoutineRun *run, PlazaMinigameEntryArgs *args);
    // Replaces the routine with the player control (the own person walks
    // again); the slot's state then belongs to the new routine.
    void (*backToControl)(PlazaRoutineRun *run);
    void *slot;
};

s32 PlazaMinigameEntry_Run(PlazaRoutineRun *run);
s32 PlazaExit_MinigameRun(PlazaRoutineRun *run);
s32 PlazaLinkRelease_Run(PlazaRoutineRun *run);
s32 PlazaMinigameSign_Run(PlazaRoutineRun *run);

// The recruit window's record (8 bytes).
struct PlazaRecruitWindow {
    u8 exists;
    u8 freePlaces;
    u8 open;
    u8 minigame;
    u16 seconds;
    u8 timeRow;
    u8 redraw;
};
static_assert(sizeof(PlazaRecruitWindow) == 8);

enum : u8 {
    PLAZA_RECRUIT_REDRAW_TITLE = 1,
    PLAZA_RECRUIT_REDRAW_PLACES = 2,
    PLAZA_RECRUIT_REDRAW_STATE = 4,
    PLAZA_RECRUIT_REDRAW_TIME = 8,
    PLAZA_RECRUIT_REDRAW_ALL = 15,
};

void PlazaRecruitWindow_Open(PlazaRecruitWindow *window, PlazaRoomWork *room, u32 minigame, u32 timeRow,
    u32 framesLeft);
void PlazaRecruitWindow_SetTime(PlazaRecruitWindow *window, u32 framesLeft);
// Update draws the entry's window; Redraw the sign's (it also marks a
// closed recruit).
void PlazaRecruitWindow_Update(PlazaRecruitWindow *window, PlazaRoomWork *room, u32 full);
void PlazaRecruitWindow_Redraw(PlazaRecruitWindow *window, PlazaRoomWork *room, u32 full);
void PlazaRecruitWindow_Close(PlazaRecruitWindow *window, PlazaRoomWork *room);
