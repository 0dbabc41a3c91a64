#pragma once
// The summary screen's data for its tests and benchmarks: archive 39 (the
// screen's graphics: main tiles with the experience and HP bar cells, a
// page background per page, the palettes, the tab pictures of every page in
// its three looks and the lower screen's background), message banks 455
// (the page texts, with placeholders where numbers and names go), 647
// (move names), 610 and 612 (ability names and texts), 412 (kind names),
// and the kind,
// growth and move archives (2, 3, 9) the screen reads. Kind 7 has two
// equal types; every other kind types 0 and 12. Experience of level n is
// 10 n^2.
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <vector>

namespace test {

inline constexpr u32 kSummaryGraphicsArchive = 39;
inline constexpr u32 kSummaryGraphicsMembers = 17;

std::vector<Bytes> SummaryGraphicsMembers();
void WriteSummaryGraphics();
// Bank 455's entries.
std::vector<Codes> SummaryMessages();
// Archives 2, 3 and 9.
void WriteSummaryKindData();
// All of it, with the message archive holding banks 455, 647, 610, 612
// and 412.
void WriteSummaryScreenData();

} // namespace test
