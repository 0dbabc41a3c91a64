#pragma once
// Creature icons, members of the icon archive. Members 0-6 hold the icon
// palettes, cells and animations; species n's icon is member 7 + n, so
// member 7 (species 0) is the empty place. The members of eggs and forms
// and each species' palette are not known yet: an egg or a form shows its
// species' icon, every icon takes palette 0, and a species outside the data
// shows the empty place.
#include "zul/types.h"

inline constexpr u32 CREATURE_ICON_ARCHIVE = 19;
inline constexpr u32 CREATURE_ICON_NONE = 7;

u32 CreatureIcon_GetMemberIndex(u32 species, u32 isEgg, u32 form);
u32 CreatureIcon_GetPaletteIndex(u32 species, u32 form, u32 isEgg);
