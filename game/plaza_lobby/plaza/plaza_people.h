#pragma once
// The plaza's people: every person (the player, the lobby's other players
// by slot 0-19, the fixed persons of markers 64, 65, 66 and 97) is a grid
// object of the plaza map paired with a figure. Each person runs one of ten
// routines per frame (none, player keys, wander, leave upward, arrive from
// above, the four spin-slides, hop); moves go through a request queue of 32
// that the engine accepts or refuses in order at the next update. The
// shadow alpha fades between four levels over 60 frames.
//
// Violated preconditions (no free slot, a look outside the figure table, a
// move for a person not standing, a map without the player's start marker,
// a routine above 9, a person without an object) are reported through
// Debug_AssertFailed and change nothing: adds give null, reads give 0.
// Main thread. Sources: plaza_people.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct GridObject;
struct PlazaFigure;
struct PlazaMap;
struct PlazaPeople;
struct PlazaPerson;

inline constexpr u32 PLAZA_PEOPLE_ROOM_COUNT = 24;
inline constexpr u32 PLAZA_PLAYER_SLOT_COUNT = 20;
inline constexpr u16 PLAZA_PERSON_ID_GUIDE = 254;
inline constexpr u16 PLAZA_PERSON_ID_FIXED = 255;
inline constexpr u32 PLAZA_SOUND_FALL = 1615;

enum PlazaRoutine : u8 {
    PLAZA_ROUTINE_NONE = 0,
    PLAZA_ROUTINE_PLAYER_KEYS = 1,
    PLAZA_ROUTINE_WANDER = 2,
    PLAZA_ROUTINE_LEAVE_UP = 3,
    PLAZA_ROUTINE_ARRIVE = 4,
    PLAZA_ROUTINE_SLIDE_UP = 5,
    PLAZA_ROUTINE_SLIDE_DOWN = 6,
    PLAZA_ROUTINE_SLIDE_LEFT = 7,
    PLAZA_ROUTINE_SLIDE_RIGHT = 8,
    PLAZA_ROUTINE_HOP = 9,
    PLAZA_ROUTINE_COUNT = 10,
};

// The held keys routine 1 reads (the frame's input by default).
using PlazaKeySource = u32 (*)();

PlazaPeople *PlazaPeople_Create(u32 count, u32 playerGender, PlazaMap *map, u32 heapId, u32 workHeapId);
void PlazaPeople_Delete(PlazaPeople *people);
void PlazaPeople_SetKeySource(PlazaPeople *people, PlazaKeySource source);

PlazaPerson *PlazaPeople_AddPlayer(PlazaPeople *people, u32 id);
PlazaPerson *PlazaPeople_AddPlayerAt(PlazaPeople *people, u32 id, u16 column, u16 row);
// Null when every entry cell of the slot's marker holds the player, when no
// slot is free, or when the look is not one of the figure table's.
PlazaPerson *PlazaPeople_AddVisitor(PlazaPeople *people, u32 id, u32 look);
void PlazaPerson_Remove(PlazaPeople *people, PlazaPerson *person);

PlazaPerson *PlazaPeople_FindById(PlazaPeople *people, u32 id);
PlazaPerson *PlazaPeople_GetPlayer(PlazaPeople *people);
PlazaPerson *PlazaPeople_GetGuide(PlazaPeople *people);
PlazaPerson *PlazaPeople_GetPersonAhead(PlazaPeople *people, PlazaPerson *person);
PlazaPerson *PlazaPeople_FindAtCell(PlazaPeople *people, u16 column, u16 row);
u32 PlazaPerson_IsOnCell(const PlazaPerson *person, u16 column, u16 row);
// Tries right, left, down, up: a cell not blocked, of free floor, where no
// object stands or comes from.
u32 PlazaPeople_FindFreeNeighbour(PlazaPeople *people, PlazaPerson *person, u32 *direction, u32 *position);
u32 PlazaPeople_GetCount(const PlazaPeople *people);
PlazaPerson *PlazaPeople_GetPerson(PlazaPeople *people, u32 slot);
PlazaMap *PlazaPeople_GetMap(PlazaPeople *people);

GridObject *PlazaPerson_GetObject(PlazaPerson *person);
PlazaFigure *PlazaPerson_GetFigure(PlazaPerson *person);
u32 PlazaPerson_GetParam(const PlazaPerson *person, u32 index);
u32 PlazaPerson_GetDrawPosition(const PlazaPerson *person);
void PlazaPerson_Warp(PlazaPerson *person, u32 position);
void PlazaPerson_WarpAndFace(PlazaPerson *person, u32 position, u32 direction);

// The person's figure (see plaza_people_figures.h); nothing without one.
void PlazaPerson_SetAnimMode(PlazaPerson *person, u32 mode);
void PlazaPerson_SetModelPosFromGrid(PlazaPerson *person, u32 position);
void PlazaPerson_SetModelPos(PlazaPerson *person, const FixedVec3 *position);
void PlazaPerson_GetModelPos(PlazaPerson *person, FixedVec3 *position);
void PlazaPerson_ShowDirectionPose(PlazaPerson *person, u32 direction);
void PlazaPerson_SetSpin(PlazaPerson *person, u32 on);
void PlazaPerson_SetStridePose(PlazaPerson *person, u32 on);
void PlazaPerson_SetWalkInPlace(PlazaPerson *person, u32 on);
void PlazaPerson_SetLightMask(PlazaPerson *person, u32 mask);
void PlazaPerson_SetVisibility(PlazaPerson *person, u32 mode);
u32 PlazaPerson_GetVisibility(PlazaPerson *person);
u32 PlazaPerson_GetCullState(PlazaPerson *person);

void PlazaPeople_RequestMove(PlazaPeople *people, PlazaPerson *person, u32 command, u32 direction);
void PlazaPeople_ApplyCommand(PlazaPeople *people, PlazaPerson *person, u32 command, u32 direction);
void PlazaPeople_SetRoutine(PlazaPeople *people, PlazaPerson *person, u32 routine);
// The done flag of routines 3-8.
u32 PlazaPerson_GetRoutineState(const PlazaPerson *person);
u32 PlazaPerson_GetRoutine(const PlazaPerson *person);

// Levels 0-3: alpha 16, 12, 8, 6.
void PlazaPeople_InitShadowAlpha(PlazaPeople *people, u32 level);
void PlazaPeople_FadeShadowAlpha(PlazaPeople *people, u32 level);
u32 PlazaPeople_GetShadowAlpha(const PlazaPeople *people);

void PlazaPeople_UpdateObjects(PlazaPeople *people);
void PlazaPeople_Update(PlazaPeople *people);
void PlazaPeople_Draw(PlazaPeople *people);
void PlazaPeople_VBlank(PlazaPeople *people);
