#pragma once
// The plaza's ways out: the door (leave the lobby, exit code 0, after a
// yes/no), the attractions entered through a sub-channel of the lobby
// service (footprint boards A and B, the world clock, the news board: exit
// codes 6, 7, 1, 2) and the questionnaire counter (9, or 10 once the
// results are out). Before leaving, the entry record keeps the cell and the
// step away from the entrance for the next plaza run. A refused entrance
// (a full or refusing sub-channel, a closing lobby, the service's notice)
// turns the player back with a message and gives control back.
//
// Attributes outside the attraction table read as the footprint board A's
// row (reported).
//
// Main thread. Sources: plaza_exit.cpp.
#include "zul/types.h"

struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaExit_Door;
extern const PlazaEventRoutine PlazaExit_Attraction;
extern const PlazaEventRoutine PlazaExit_Questionnaire;

u32 PlazaAttraction_SubRoomOf(u32 attribute);
u32 PlazaAttraction_ExitCodeOf(u32 attribute);
u32 PlazaAttraction_StatusOf(u32 attribute);
