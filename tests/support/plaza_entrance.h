#pragma once
// The plaza's road into a minigame for the plaza players' bodies
// (support/plaza_players.h, online through the link's lobby): the lobby
// application's sub-application manager runs the plaza room with the
// player arriving at (12, 7) facing up and the entrance of one minigame a
// step up at (12, 6); the player walks up onto it, the join menu opens and A
// answers it (the first to come opens the recruit, later ones join it).
// The caller runs the manager in the player's onFrame (Update below) and
// waits for what follows: the match, the room's exit code, the game and
// the way back.
//
// One manager per process (the plaza players are one process each).
#include "zul/types.h"

struct LobbyAttractionTemplates;
struct LobbySubAppManager;
struct PlazaPerson;
struct PlazaRoomArgs;
struct PlazaRoomWork;

namespace test {

struct PlazaPlayer;

inline constexpr u16 PLAZA_ENTRANCE_COLUMN = 12;
// Where the player stands before and after: one step below the entrance.
inline constexpr u16 PLAZA_ENTRANCE_ROW = 7;

// The plaza's map with the step attribute of minigame 0-2 (30-32) on the
// entrance cell, and the passphrase archive the room reads.
void PlazaEntrance_WriteMap(u32 minigame);

// Once the link's lobby is ready: the map written, the manager made with
// games registered and the plaza started. Null when it could not start.
PlazaRoomArgs *PlazaEntrance_Open(PlazaPlayer &p, u32 minigame, const LobbyAttractionTemplates *games);
// The manager's step; true once the lobby application must end.
bool PlazaEntrance_Update();
void PlazaEntrance_Close(PlazaPlayer &p);

LobbySubAppManager *PlazaEntrance_Manager();
// The plaza room while the manager runs it, else null.
PlazaRoomWork *PlazaEntrance_Room();
PlazaPerson *PlazaEntrance_Own();
// The own row, 999 while no room runs.
u32 PlazaEntrance_Row();
// The own person is back in the player's control (no routine of the
// entrance or the arrival holds it).
bool PlazaEntrance_HasControl();

// Up onto the entrance and A at its menu; true once the entry asked the
// link for the recruit (opened or joined).
bool PlazaEntrance_Join(PlazaPlayer &p, int limitMs = 20000);

} // namespace test
