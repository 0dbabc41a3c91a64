#pragma once
// The four font slots of the text printer. The glyph reader is not built
// yet: the slots stay empty and loading a font reads nothing.
#include "zul/types.h"

inline constexpr u32 FONT_SLOT_COUNT = 4;

void Font_InitManager();
void Font_Load(u32 font, u32 heapId);
// True once a font sits in the slot.
bool Font_IsLoaded(u32 font);
