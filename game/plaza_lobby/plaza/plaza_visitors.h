#pragma once
// The other players in the plaza and the own item's use. Not built yet:
// a visitor's slot watches and does nothing; the item gives control back
// at once.
//
// Main thread. Sources: plaza_visitors.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaVisitor_Watch;
extern const PlazaEventRoutine PlazaItemUse;
