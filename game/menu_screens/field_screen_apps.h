#pragma once
// The menu screens scripts open: the battle-facility records
// (facility_records.h; the town map is town_map.h, the signature pad
// signature_pad.h).
#include "game/menu_screens/facility_records/facility_records.h"
