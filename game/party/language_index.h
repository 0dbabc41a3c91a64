#pragma once
// Language values in the order that numbers their bits in per-language
// records.
#include "zul/types.h"

inline constexpr u32 LANGUAGE_INDEX_NONE = 6;

// The position of the language value in 1, 2, 3, 5, 4, 7, or 6 when absent.
u32 Language_ToIndex(u32 language);
