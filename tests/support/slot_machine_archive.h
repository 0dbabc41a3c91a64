#pragma once
// A synthetic slot machine archive (133, "data/slot.narc"): members 0-73,
// the ones the machine's screens read (backgrounds 0-9, sprites 10-73),
// each a short block of filler. The machine reads nothing but their sizes
// yet, so any contents do; tests that need a hostile archive drop or
// empty members of the list before writing it.
#include "zul/types.h"

#include <vector>

namespace test {

inline constexpr u32 kSlotMachineArchiveMembers = 74;

std::vector<std::vector<u8>> SlotMachineArchiveMembers();
void WriteSlotMachineArchive(const std::vector<std::vector<u8>> &members = SlotMachineArchiveMembers());

} // namespace test
