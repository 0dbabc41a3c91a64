#pragma once
// The other players in the plaza and the item's use. Every lobby slot but
// the own one runs the visitor routines: wait for the player to join, add
// its person (dropping in from above, or straight at its attraction's spot
// when it is inside one already), let it wander, move it to its attraction's
// spot or beside the own player for a talk, show its item's effect, and
// take it away upward when it leaves. What a visitor does is read only
// from the lobby record: its entered, left and changed bits, its profile,
// its ride seat and its item-use message.
//
// While a visitor's person is busy both of its room block flags are set
// (no talk, no profile); while its item effect plays only the talk block.
// A room without a lobby has no visitors: the watch waits.
//
// Main thread. Sources: plaza_visitors.cpp.
#include "zul/types.h"

struct LobbySystem;
struct PlazaEventRoutine;
struct PlazaMap;
struct PlazaPeople;
struct PlazaPerson;
struct PlazaRoomWork;

// Where a visitor was moved from, and why.
struct PlazaVisitorPlacement {
    u8 column;
    u8 row;
    u8 status;
    u8 forTalk;
    u8 entered; // already inside the attraction when its person was made
    u8 pad[3];
};

extern const PlazaEventRoutine PlazaVisitor_Watch;
extern const PlazaEventRoutine PlazaVisitor_Present;
extern const PlazaEventRoutine PlazaVisitor_Leave;
extern const PlazaEventRoutine PlazaVisitor_AtAttraction;
extern const PlazaEventRoutine PlazaItemUse;

// 1 when the person was moved to its status's spot (statuses 2-8) or
// beside the own player for a talk it asked for (9); the record then holds
// the cell it came from.
u32 PlazaVisitor_PlaceAtAttraction(PlazaVisitorPlacement *record, LobbySystem *lobby, PlazaRoomWork *room,
    PlazaPerson *person, u32 status, u32 entered);
// 1 with the pixel position of the first listed marker whose first cell
// exists and holds nobody.
u32 PlazaMap_FindFreeMarkerCell(const PlazaMap *map, PlazaPeople *people, const u8 *markers, u32 count,
    u32 *position);
