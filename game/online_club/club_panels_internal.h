#pragma once
// Shared by the panels and the profile pages (club_panels.cpp,
// club_profile.cpp); not for other modules.
#include "game/online_club/club_panels.h"

// Letter and shadow colours of a roster gender (0: 5, 6; else 3, 4).
u32 ClubPanels_GenderColours(u32 gender);
// A saved 8-character name into a template slot.
void ClubPanels_SetNameSlot(ClubPanels *panels, u32 slot, const u16 *chars);
// Bank 674 entry through the panels' template into out.
void ClubPanels_Format(ClubPanels *panels, u32 entry, String *out);
