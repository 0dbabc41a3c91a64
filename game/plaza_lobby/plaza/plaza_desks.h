#pragma once
// The plaza's three desks, pushed by the A button on check attributes 36
// (the greeter: one message), 37 (the information desk: a menu of eight
// topics and two sub-menus) and 38 (the advisor: the next thing to try, by
// the lobby's guide topics). Each answers by the lobby's state first: a
// closing lobby or the finale gets its own message and nothing more. A
// desk ends once its last message is done, giving the player its keys
// back; a room without a lobby answers as in the plain plaza.
//
// Main thread. Sources: plaza_desks.cpp.
struct PlazaEventRoutine;

extern const PlazaEventRoutine PlazaDesk_Greeter;
extern const PlazaEventRoutine PlazaDesk_Information;
extern const PlazaEventRoutine PlazaDesk_Advisor;
