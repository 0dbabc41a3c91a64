#pragma once
// Converts a name stored in the older game generation's 8-bit encoding into
// the game's 16-bit characters. 0xFF ends the text; codes 0xF7-0xFE have no
// character, and a text holding one is replaced whole by a run of
// placeholders (result 0). The output always ends in 0xFFFF within
// `capacity` characters; a capacity of 0 writes nothing and fails.
// Sources: legacy_text.cpp.
#include "zul/types.h"

inline constexpr u16 LEGACY_TEXT_END = 0xFFFF;
inline constexpr u16 LEGACY_TEXT_PLACEHOLDER = 428;

// 1 converted, 0 a code without a character (or no room at all).
s32 LegacyText_ToGameChars(const u8 *text, u16 *output, u32 capacity, u32 language);
