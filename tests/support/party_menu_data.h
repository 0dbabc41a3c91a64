#pragma once
// The party menu's data for its tests: archive 20 (the menu's graphics):
// the lower screen's ball buttons (members 3, 4) on a navy background (12,
// 13, 14), the main screen's background of framed tiles (15, 16, 17) and
// the panel maps (22) whose rim, body and bar frame take the colours of the
// panel's look (palette lines 3-10 of member 16); and message bank 453 with
// a short text for each entry the menu shows ("M" and its number; the
// gender marks 27 and 28 are "M" and "F"). A member count below 23
// leaves the later members out, for the tests of missing data. The
// sprites: archive 20's characters (20), palettes (21), cells (19) and
// animations (18, 23-28), the five list files naming them, and the icon
// archive 19 (its animations 1, cells 2, and from member 7 one round
// creature per kind in a colour of its own; eggs from 501).
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"

#include <vector>

namespace test {

inline constexpr u32 kPartyMenuGraphicsArchive = 20;
inline constexpr u32 kPartyMenuGraphicsMembers = 29;
inline constexpr u32 kPartyMenuIconArchive = 19;
inline constexpr u32 kPartyMenuIconMembers = 503;
// Icon sequences 1-4: frames of these lengths.
inline constexpr u16 kPartyMenuIconFrameLengths[4] = { 4, 8, 12, 16 };
// First tiles of the sprite characters.
inline constexpr u16 kPartyMenuCursorTile = 0;
inline constexpr u16 kPartyMenuSwitchCursorTile = 4;
inline constexpr u16 kPartyMenuBallTile = 8;
inline constexpr u16 kPartyMenuButtonTile = 16;
inline constexpr u16 kPartyMenuStatusTile = 32;
inline constexpr u16 kPartyMenuMarkTile = 44;
inline constexpr u16 kPartyMenuPressTile = 47;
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
Bytes PartyMenuIconCells();
Bytes PartyMenuIconAnims();
Bytes PartyMenuIconFile(u32 kind, bool egg);
// Archive 19 of count members (fewer leave icons out).
void WritePartyMenuIcons(u32 count = kPartyMenuIconMembers);
// The five list files; the one at index dropped (0-4) is left out.
void WritePartyMenuSpriteLists(u32 dropped = 5);
void WritePartyMenuSprites();
// Archive 20, the sprites and the message archive with bank 453 only.
void WritePartyMenuData();

} // namespace test
