#pragma once
// The party menu's data for its tests: archive 20 (the menu's graphics):
// the lower screen's ball buttons (members 3, 4) on a navy background (12,
// 13, 14), the main screen's background of framed tiles (15, 16, 17) and
// the panel maps (22) whose rim, body and bar frame take the colours of the
// panel's look (palette lines 3-10 of member 16); and message bank 453 with
// a short text for each entry the menu shows. A member count below 23
// leaves the later members out, for the tests of missing data.
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <vector>

namespace test {

inline constexpr u32 kPartyMenuGraphicsArchive = 20;
inline constexpr u32 kPartyMenuGraphicsMembers = 23;
inline constexpr u32 kPartyMenuMessageBank = 453;
// The buttons' ball: pixels within this radius of a block's centre are
// drawn, the corners are transparent.
inline constexpr u32 kPartyMenuButtonRadius = 18;

// 4-bit tiles: 5 blank ones, then the three 5 x 5 button states.
Bytes PartyMenuButtonTiles();
std::vector<Bytes> PartyMenuGraphicsMembers(u32 count = kPartyMenuGraphicsMembers);
void WritePartyMenuGraphics(u32 count = kPartyMenuGraphicsMembers);
std::vector<Codes> PartyMenuMessages();
Bytes PartyMenuMessageBank();
// Archive 20 and the message archive with bank 453 only.
void WritePartyMenuData();

} // namespace test
