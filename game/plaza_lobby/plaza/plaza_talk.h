#pragma once
// Talks between players in the plaza. Not built yet: both sides give
// control back at once.
//
// Main thread. Sources: plaza_talk.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaTalk_Requester;
extern const PlazaEventRoutine PlazaTalk_Responder;
