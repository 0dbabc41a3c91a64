#pragma once
// The guide's counter (check attribute 43). Not built yet: it gives
// control back at once.
//
// Main thread. Sources: plaza_guide_desk.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaEvent_CounterDesk;
