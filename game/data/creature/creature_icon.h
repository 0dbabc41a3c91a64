#pragma once
// Creature icons: the members of the icon archive (19) that hold a
// creature's 32 x 32 icon, the three icon palettes and the three cell and
// cell-animation layouts, and the palette each icon uses.
//
// Member numbering: 0 the palettes (3); 1 and 2 the animations and cells
// of the first layout, 3 and 4 of the second, 5 and 6 of the third; 7 + s
// the icon of species s 0-493 (7 for no creature); 501 the egg, 502
// species 490's egg; then from 503 the forms above 0 of 201 (1-27), 386
// (1-3), 413 (1-2), 412 (1-2), 422 (1), 423 (1), 487 (1), 492 (1) and 479
// (1-5), in that order. A species outside 0-493 shows icon 7, a form its
// species lacks the species' own icon.
//
// Sources: creature_icon.cpp.
#include "zul/types.h"

struct BoxCreatureRecord;
struct CreatureRecord;

inline constexpr u32 CREATURE_ICON_ARCHIVE = 19;
inline constexpr u32 CREATURE_ICON_PALETTE_COUNT = 3;
inline constexpr u32 CREATURE_ICON_NONE = 7;
inline constexpr u32 CREATURE_ICON_EGG = 501;
inline constexpr u32 CREATURE_ICON_EGG_490 = 502;
inline constexpr u32 CREATURE_ICON_FIRST_FORM = 503;

u32 CreatureIcon_GetMemberIndex(u32 species, u32 isEgg, u32 form);
// 0-2. Which palette each species' icon uses is not known to the program
// yet: every icon uses palette 0.
u32 CreatureIcon_GetPaletteIndex(u32 species, u32 form, u32 isEgg);
// The form the icon shows: its form when the species has icon forms and
// the form is one of them, else 0.
u32 CreatureIcon_GetForm(const BoxCreatureRecord *creature);

u32 BoxCreature_GetIconMember(const BoxCreatureRecord *creature);
u32 Creature_GetIconMember(const CreatureRecord *creature);
u32 BoxCreature_GetIconPalette(const BoxCreatureRecord *creature);
u32 CreatureIcon_GetCreaturePalette(const CreatureRecord *creature);

u32 CreatureIcon_GetPaletteMemberIndex();
u32 CreatureIcon_GetAnimMemberIndex();
u32 CreatureIcon_GetCellMemberIndex();
u32 CreatureIcon_GetAnimMemberIndex2();
u32 CreatureIcon_GetCellMemberIndex2();
u32 CreatureIcon_GetAnimMemberIndex3();
u32 CreatureIcon_GetCellMemberIndex3();
