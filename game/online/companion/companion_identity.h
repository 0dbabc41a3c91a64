#pragma once
// The player's identity as the companion game reads it: the name in the
// companion game's character set (8 characters, then 4 filler 0xFFFF) and
// the public trainer id as five ASCII digits. A game character the
// companion set lacks becomes 63 ('?'); the terminator becomes 0.
// Sources: companion_identity.cpp.
#include "zul/types.h"

inline constexpr u32 COMPANION_TEXT_CHARS = 12;
inline constexpr u32 COMPANION_NAME_CHARS = 8;
inline constexpr u16 COMPANION_CHAR_MISSING = 63;

u16 CompanionText_FromGameChar(u16 character);
// `name` holds the player's 8 name characters (7 letters and the end).
void CompanionText_BuildIdentity(const u16 *name, u32 publicId, u16 *nameText, u16 *idText);
