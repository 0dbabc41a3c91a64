#pragma once
// The trade screen's texts and data for its tests: bank 354 (entries 1-12
// print template slots 0-11, the slot names; the others a short word that
// starts with the entry's number, "M15 " for entry 15, and the
// questions name slot 0 and 1 where the screen fills them), and the data
// the screen and its summary visit read (the summary screen's archives and
// banks, the creature icons).
#include "support/message_bank_builder.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kTradeScreenBank = 354;

std::vector<Codes> TradeScreenMessages();
// Bank 354 and the summary screen's banks, for a fixture's message archive.
std::map<u32, std::vector<u8>> TradeScreenBanks();
// The summary screen's graphics, sprites, kinds and the pictures of kinds
// 1, 4, 25 and 133.
void WriteTradeScreenData();

} // namespace test
