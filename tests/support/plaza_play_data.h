#pragma once
// The play tree's plaza room: the 35 x 42 floor of archive 174 (free floor, the
// player's start marker and the door) and the room's message banks 672,
// 673 and 662 (695 is the lobby screens'), every entry "<bank>.<entry>"
// with a word slot. Header-only.
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/lobby_screen_data.h"

#include <map>
#include <vector>

namespace test {

// The first entry drops the player onto the start cell and walks it up
// two and right one; the door is the cell below where it stops.
inline constexpr u16 kPlayPlazaStartColumn = 17;
inline constexpr u16 kPlayPlazaStartRow = 30;
inline constexpr u16 kPlayPlazaDoorColumn = kPlayPlazaStartColumn + 1;
inline constexpr u16 kPlayPlazaDoorRow = kPlayPlazaStartRow - 1;

inline u32 PlayPlazaCell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

inline std::vector<u8> PlayPlazaFloorMember(const std::map<std::pair<u16, u16>, u32> &cells)
{
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    for (const auto &[at, value] : cells) {
        PutU32(bytes, (static_cast<size_t>(at.second) * PLAZA_MAP_WIDTH + at.first) * 4, value);
    }
    return bytes;
}

inline void WritePlayPlazaFloor()
{
    const std::map<std::pair<u16, u16>, u32> cells = {
        { { kPlayPlazaStartColumn, kPlayPlazaStartRow }, PlayPlazaCell(PLAZA_MARKER_PLAYER_START, 0, 0) },
        { { kPlayPlazaDoorColumn, kPlayPlazaDoorRow }, PlayPlazaCell(0, 1, 0) },
    };
    WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), BuildArchive({ PlayPlazaFloorMember(cells) }));
}

inline std::map<u32, std::vector<u8>> PlayPlazaRoomBanks()
{
    return { { 672, BuildMessageBank(LobbyBankEntries(672, 40, {}, true), 0x672) },
        { 673, BuildMessageBank(LobbyBankEntries(673, 130, {}, true), 0x673) },
        { 662, BuildMessageBank(LobbyBankEntries(662, 40, {}, true), 0x662) } };
}

} // namespace test
