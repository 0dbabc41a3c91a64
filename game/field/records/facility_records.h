#pragma once
// Where facility C keeps a mode's per-species records: table 0, 1 or 2
// for modes 0, 1 and 2. The linked mode 3 has none of its own: a failed
// check that reads table 2. Any other mode reads table 0.
//
// Sources: facility_records.cpp.
#include "zul/types.h"

u32 FacilityRecords_ModeSlotC(u32 mode);
