#pragma once
// The watch applets that show the player's creatures as icons from the
// icon archive (19): the creature log (applet 9, the last twelve creatures
// obtained, a tap plays a cry), the chain counter (applet 19, the grass
// radar's chain and its three best on a podium) and the party status
// (applet 4, the party with health bars, item marks and a bounce on a tap)
// and the day-care view (applet 8, the day-care's two creatures with their
// levels and genders and a waiting egg, redrawn behind a mosaic on a tap)
// and the compatibility check (applet 22, two party creatures chosen by
// selectors, a short scene of two figures telling how well they get on).
// A species from the save outside the icon tables keeps its icon hidden
// and makes no cry; icons that would pass the sub OBJ memory load nothing.
//
// Sources: creature_log_applet.cpp, chain_counter_applet.cpp,
// party_status_applet.cpp, day_care_view_applet.cpp,
// compatibility_applet.cpp.
#include "zul/types.h"

struct WatchDevice;

void CreatureLogApplet_Entry(WatchDevice *device);
void ChainCounterApplet_Entry(WatchDevice *device);
void PartyStatusApplet_Entry(WatchDevice *device);
void DayCareViewApplet_Entry(WatchDevice *device);
void CompatibilityApplet_Entry(WatchDevice *device);

// The bar's width in pixels (0-64): none for 0 HP or a max HP of 0, full
// at or above max HP, else at least 2.
u32 PartyStatusApplet_GetBarWidth(u32 hp, u32 maxHp);
