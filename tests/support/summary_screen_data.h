#pragma once
// The summary screen's data for its tests and benchmarks: archive 39 (the
// screen's graphics: main tiles with the experience and HP bar cells, a
// page background per page, the palettes, the tab pictures of every page in
// its three looks and the lower screen's background), message banks 455
// (the page texts, with placeholders where numbers and names go), 647
// (move names), 610 and 612 (ability names and texts), 412 (kind names),
// 646 (move texts), 210 (contest texts), 535 (ribbon names and texts), and
// the kind, growth and move archives (2, 3, 9) the screen reads (moves 33
// and 45 with power, accuracy and contest effects of their own). Kind 7 has two
// equal types; every other kind types 0 and 12. Experience of level n is
// 10 n^2.
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace test {

inline constexpr u32 kSummaryGraphicsArchive = 39;
inline constexpr u32 kSummaryGraphicsMembers = 17;
// The sprites' members of archive 39: ball pictures 20-36 and their
// palettes 37-40, ribbon pictures 41-135 and their palette lines 136, the
// sheet of the screen's own sprites (characters, palette, cells, the
// icons' cells, then 16 animation banks) from 137.
inline constexpr u32 kSummaryBallPictures = 20;
inline constexpr u32 kSummaryBallPalettes = 37;
inline constexpr u32 kSummaryRibbonPictures = 41;
inline constexpr u32 kSummaryRibbonPalette = 136;
inline constexpr u32 kSummarySheet = 137;
inline constexpr u32 kSummarySpriteMembers = kSummarySheet + 20 - kSummaryGraphicsMembers;

std::vector<Bytes> SummaryGraphicsMembers();
void WriteSummaryGraphics();
// The five sprite list files naming archive 39's sprite members, the type
// icons of archive 27 and the creature icons of archive 19 (whose member 0
// holds five palette lines). Without iconArchives both archives are left
// as a caller's tree has them: the lists leave the type icons out and the
// icons take the ribbons' palette lines.
void WriteSummarySprites(bool iconArchives = true);
// The creature pictures of these kinds and the shadow strip.
void WriteSummaryPictures(std::initializer_list<u32> kinds);
// Bank 455's entries.
std::vector<Codes> SummaryMessages();
// Archives 2, 3 and 9.
void WriteSummaryKindData();
// Banks 455, 647, 610, 612, 412, 646, 210 and 535, for a message archive
// of a caller's.
std::map<u32, Bytes> SummaryBanks();
// All of it, with the message archive holding the banks above.
void WriteSummaryScreenData();

} // namespace test
