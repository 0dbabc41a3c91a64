#pragma once
// The per-person event routines of the plaza room. Not built yet: the
// player's arrival puts the own person on its start cell, and the first
// frame after the arrival leaves by the door (exit code 0), so a plaza
// visit walks in and out again.
//
// Main thread. Sources: plaza_event_slots.cpp.
#include "zul/types.h"

struct PlazaEventSlots;
struct PlazaRoomWork;

PlazaEventSlots *PlazaEventSlots_Create(PlazaRoomWork *room, u32 heapId);
void PlazaEventSlots_Delete(PlazaEventSlots *slots);
void PlazaEventSlots_RunBefore(PlazaEventSlots *slots);
void PlazaEventSlots_RunAfter(PlazaEventSlots *slots);
void PlazaPlayer_StartArrival(PlazaRoomWork *room);
void PlazaVisitors_StartAll(PlazaRoomWork *room);
