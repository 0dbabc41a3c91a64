#pragma once
// The friend roster's data, synthetic: archive 89 (palettes, the menu,
// list, detail and own-code backgrounds, the strip of pieces the screens
// copy from, the layer tiles, and the arrows and erase effect as sprites
// in the 128 KiB mapping), message bank 675 with readable texts that name
// their placeholders, and bank 651's three minigame names. The grid
// world's characters and a trainer picture come from their own builders.
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u32 kFriendRosterArchive = 89;

std::vector<std::vector<u8>> FriendRosterArchiveMembers();
void WriteFriendRosterGraphics();
std::map<u32, std::vector<u8>> FriendRosterMessageBanks();

} // namespace test
