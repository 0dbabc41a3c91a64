#pragma once
// The countries whose regions have names, each with the message bank of
// those names.
#include "zul/types.h"

// 0 for a country without regions of its own.
u32 Country_GetRegionBank(u32 country);
