#pragma once
// How the own player comes into the plaza: on the first run of a visit the
// figure drops in from above on the start marker, walks in, is greeted and
// names up to two favourite creature types from the type menu; coming back
// from an attraction, a minigame or the questionnaire counter it appears on
// the cell kept in the entry record and takes one step away from the
// entrance. Each ends by giving control to the player.
//
// Main thread. Sources: plaza_arrival.cpp.
#include "zul/types.h"

struct ListMenuTemplate;
struct PlazaEventRoutine;
struct PlazaRoomWork;

inline constexpr u32 PLAZA_TYPE_MENU_ITEMS = 18;
inline constexpr u32 PLAZA_TYPE_MENU_ROWS = 7;
inline constexpr u32 PLAZA_FIRST_ENTRY_WORK_SIZE = 72;

extern const PlazaEventRoutine PlazaArrival_FirstEntry;
extern const PlazaEventRoutine PlazaArrival_FromAttraction;
extern const PlazaEventRoutine PlazaArrival_FromMinigame;
extern const PlazaEventRoutine PlazaArrival_FromQuestionnaire;

// The 18 items (types 1-17, then "none" with value 0) on the room's heap;
// the template's list is freed with StringList_Free. 1 when made.
u32 PlazaArrival_InitTypeMenu(PlazaRoomWork *room, ListMenuTemplate *menuTemplate);
