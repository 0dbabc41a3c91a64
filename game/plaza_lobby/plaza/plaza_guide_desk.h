#pragma once
// The guide's counter (check attribute 43): the guide turns to the player
// and says one line by the lobby's schedule (closing, the lights settled,
// the questionnaire answered this visit, or an offer with a yes/no), then
// turns back to face down and the player gets its keys back. A map without
// a guide only speaks.
//
// Main thread. Sources: plaza_guide_desk.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaEvent_CounterDesk;
