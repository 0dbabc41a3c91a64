#pragma once
// Facility D's opponent screen on the displays: the layers of archive 150
// (members 40-44, 138 and the lower screen's 125, 126 and 171), window set
// 1 with bank 201's texts, and the sprites of the shared sprite context
// (hidden markers, creature icons and their bases, bought markers,
// cursors, the flash and the level effect). Each frame the display is
// brought in line with the screen's model; only what changed is redrawn.
// A missing or short member leaves its part undrawn (logged) and the
// screen runs. Main thread only.
//
// Sources: facility_d_opponent_screen_draw.cpp.
struct FacilityDOpponentScreen;
struct FacilityDOpponentDisplay;

void FacilityDOpponentDisplay_Load(FacilityDOpponentScreen *screen);
void FacilityDOpponentDisplay_Frame(FacilityDOpponentScreen *screen);
void FacilityDOpponentDisplay_Free(FacilityDOpponentScreen *screen);
