#pragma once
// The per-person event routines of the plaza room: one slot per lobby
// player slot 0-19, each running a small state machine (a routine of one or
// two phase handlers) twice a frame. A routine is set (replacing the
// current one) or pushed over it (one saved level); a handler returning 1
// ends its routine and the slot pops back to the saved one, or empties.
// Three tables map map-cell attributes to routines (stepping on a cell,
// checking the cell ahead with A, holding Up against it).
//
// Misuse (a slot of 20 or more, a push or set over a saved level, a set
// while a work block is held, a second work block, an attribute in no
// table) is reported through Debug_AssertFailed and changes nothing: the
// player keeps control.
//
// Main thread. Sources: plaza_event_slots.cpp, plaza_player_control.cpp.
#include "zul/types.h"

struct PlazaEventSlot;
struct PlazaEventSlots;
struct PlazaPerson;
struct PlazaRoomWork;

// 1 ends the routine; anything else continues it.
using PlazaEventHandler = s32 (*)(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot);

struct PlazaEventRoutine {
    PlazaEventHandler phase0;
    PlazaEventHandler phase1;
};

inline constexpr u32 PLAZA_EVENT_SLOT_COUNT = 20;

enum PlazaEventTableMode : u32 {
    PLAZA_EVENT_SET = 0,
    PLAZA_EVENT_PUSH = 1,
    PLAZA_EVENT_TABLE_END = 3,
};

struct PlazaEventTableRow {
    u8 attributes[8]; // 0xFF ends the list early
    u32 mode;
    const PlazaEventRoutine *routine;
};

PlazaEventSlots *PlazaEventSlots_Create(PlazaRoomWork *room, u32 heapId);
void PlazaEventSlots_Delete(PlazaEventSlots *slots);
void PlazaEventSlots_RunBefore(PlazaEventSlots *slots);
void PlazaEventSlots_RunAfter(PlazaEventSlots *slots);
void PlazaEventSlots_RunPhase(PlazaEventSlots *slots, u32 phase);
void PlazaEventSlots_SetRoutine(PlazaEventSlots *slots, u32 personSlot, const PlazaEventRoutine *routine,
    void *argument);
void PlazaEventSlots_PushRoutine(PlazaEventSlots *slots, u32 personSlot, const PlazaEventRoutine *routine,
    void *argument);
void PlazaEventSlots_SetEnabled(PlazaEventSlots *slots, u32 personSlot, u32 on);
// The slot's current routine (null when none, or for a slot above 19).
const PlazaEventRoutine *PlazaEventSlots_GetRoutine(const PlazaEventSlots *slots, u32 personSlot);
u32 PlazaEventSlots_HasSaved(const PlazaEventSlots *slots, u32 personSlot);

// Inside a routine, on its own slot.
void *PlazaEventSlot_AllocWork(PlazaEventSlot *slot, u32 size);
void PlazaEventSlot_FreeWork(PlazaEventSlot *slot);
void *PlazaEventSlot_GetWork(PlazaEventSlot *slot);
void *PlazaEventSlot_GetArgument(PlazaEventSlot *slot);
s32 PlazaEventSlot_GetState(const PlazaEventSlot *slot);
void PlazaEventSlot_SetState(PlazaEventSlot *slot, s32 state);
void PlazaEventSlot_NextState(PlazaEventSlot *slot);

// Starts the table's routine for the attribute: 1 when a row held it.
u32 PlazaEventTable_Dispatch(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot,
    const PlazaEventTableRow *table, u32 attribute);

// Started by the room's init step.
void PlazaPlayer_StartArrival(PlazaRoomWork *room);
void PlazaVisitors_StartAll(PlazaRoomWork *room);

// The own player's routine whenever the player may act.
extern const PlazaEventRoutine PlazaPlayerControl;
extern const PlazaEventTableRow PlazaStepEventTable[];
extern const PlazaEventTableRow PlazaCheckEventTable[];
extern const PlazaEventTableRow PlazaUpCheckEventTable[];

PlazaPerson *PlazaPlayer_AddAtStart(PlazaRoomWork *room, u32 ownSlot);
PlazaPerson *PlazaPlayer_AddAtCell(PlazaRoomWork *room, u32 ownSlot, u16 column, u16 row, u32 direction);
// Direction 0 up, 1 down, 2 left, 3 right; 1 when its key is held.
u32 PlazaKeys_IsDirectionHeld(u32 direction);
// Gives control back: own person routine 1 and the player control set again.
void PlazaPlayer_ReturnControl(PlazaRoomWork *room, u32 ownSlot);
