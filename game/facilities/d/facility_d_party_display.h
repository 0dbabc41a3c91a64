#pragma once
// Facility D's party screen on the displays: the layers of archive 150
// (members 34-39, 137 and the lower screen's 125, 126 and 171), window
// set 0 with its texts (banks 199, 391, 392), the sprites of the shared
// sprite context (creature icons by HP colour, HP markers, held-item
// marks, cursors, list arrows, the item icon, the cost flash and the
// purchase effect). Each frame the display is brought in line with the
// screen's model; only windows whose contents changed are redrawn. A
// missing or short member leaves its part undrawn (logged) and the
// screen runs. Main thread only.
//
// Sources: facility_d_party_screen_draw.cpp.
struct FacilityDPartyScreen;
struct FacilityDPartyDisplay;

void FacilityDPartyDisplay_Load(FacilityDPartyScreen *screen);
void FacilityDPartyDisplay_Frame(FacilityDPartyScreen *screen);
void FacilityDPartyDisplay_Free(FacilityDPartyScreen *screen);
// Test views of the drawn state: the item list's scroll offset and
// whether each list arrow shows; -1 without a display.
int FacilityDPartyDisplay_GetListScroll(const FacilityDPartyScreen *screen);
bool FacilityDPartyDisplay_IsArrowShown(const FacilityDPartyScreen *screen, bool up);
