#pragma once
// Facility C's species records in the save: the extra areas initialised
// and area 1 written with three tables of 495 entries from a function of
// (table, species).
#include "zul/types.h"

#include <functional>

struct SaveData;

namespace test {

using SpeciesRecordValue = std::function<u16(u32 table, u32 species)>;

// False when the area could not be read or written.
bool WriteSpeciesRecords(SaveData *save, const SpeciesRecordValue &value);

} // namespace test
