#pragma once
// The plaza's desks (check attributes 36-38) and the procession's boarding
// cells (step attributes 33-35). Not built yet: a desk gives control back
// at once; a boarding cell turns the player back one cell down, off it.
//
// Main thread. Sources: plaza_desks.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaDesk_Greeter;
extern const PlazaEventRoutine PlazaDesk_Information;
extern const PlazaEventRoutine PlazaDesk_Advisor;
extern const PlazaEventRoutine PlazaRide_Board;
