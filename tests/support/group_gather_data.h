#pragma once
// The gathering screen's data for its tests: archive 86 and archive 12's
// members 10-12 are the record screens' graphics (record_mix_data.h: a
// figure per trainer picture, the member sprites 27 + 2n showing the
// picture written into slot n's area), bank 377 its texts.
#include "support/record_mix_data.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kGroupGatherBank = 377;

// Entries 0-17: 1 the row "ID <number>", 2 "Trade when all are here.", 3
// "Start the trade?", 4 "Leave?", 5 "Leaving.", 8 "Waiting for the
// leader.", 9 "Everyone left.", 14 "End for all?", 15 "<name> left.", 16
// "<name> ended it.", 17 "GROUP TRADE"; the rest empty.
std::map<u32, std::vector<u8>> GroupGatherMessageBanks();

// Archive 86 (with members replaced, an empty one of no bytes) and archive
// 12, as WriteRecordMixGraphics writes them.
void WriteGroupGatherGraphics(const std::map<u32, std::vector<u8>> &replaced = {});

} // namespace test
