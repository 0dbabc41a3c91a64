#pragma once
// The files the gathering room's display reads, synthetic: the fonts, the
// club's banks and archive 92 (tests/support/club_room_data.h) and the grid
// world's characters of codes 0 (boy) and 97 (girl).
// Written from a file of their own: the club room's screen headers and the
// gathering room's share names.
#include "zul/types.h"

namespace test {

// The looks of guests 1 and 2.
inline constexpr u32 kGatherGuestLooks[2] = { 97, 0 };

void WriteGatherRoomData();

} // namespace test
