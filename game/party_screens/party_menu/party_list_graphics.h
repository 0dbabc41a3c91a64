#pragma once
// The party list's mark sprites (the held-item, mail and capsule marks):
// the members of the party list's archive 20 that hold their characters,
// palette, cells and cell animations, for screens that show the same marks.
#include "zul/types.h"

inline constexpr u32 PARTY_LIST_GRAPHICS_ARCHIVE = 20;

inline u32 PartyListGraphics_GetMarkCharsMember()
{
    return 20;
}
inline u32 PartyListGraphics_GetMarkPaletteMember()
{
    return 21;
}
inline u32 PartyListGraphics_GetMarkCellMember()
{
    return 19;
}
inline u32 PartyListGraphics_GetMarkAnimMember()
{
    return 18;
}
