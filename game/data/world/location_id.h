#pragma once
// Met-location ids fall in three ranges, each named by its own message
// bank: 0 for 0-1999, 1 for 2000-2999, 2 for 3000 and above. A range past
// 2 is a failed check and gives location 0.
#include "zul/types.h"

u32 LocationId_GetRange(u32 locationId);
u32 LocationId_GetIndexInRange(u32 locationId);
u32 LocationId_FromRange(u32 range, u32 index);
