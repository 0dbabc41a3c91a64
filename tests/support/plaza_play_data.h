#pragma once
// The play tree's plaza room: the 35 x 42 floor of archive 174 (free floor, the
// player's start marker, the door, the news board's entrance, the
// questionnaire counter and one touch object beside the walk)
// with its 25 resource lists, the news board's art (archive 169), the 3D
// scene (archive 175), the questionnaire boards' art among the window
// palette, figure, shadow and the touch screen's art (archive 186), the
// list arrows (archive 62), a place table of one time zone (archive 102)
// and the room's message
// banks 672, 673 and 662 (695 is the lobby screens'), every entry
// "<bank>.<entry>" with a word slot, with the questionnaire's banks
// 654-661 (lobby_board_data.h). Only the list of the play schedule's
// layout and variant names the map models, so a drawn floor shows that
// list was read. Header-only.
#include "game/party/country_table.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_place.h"
#include "game/system/files/archive.h"
#include "support/accessory_exchange_data.h"
#include "support/archive_builder.h"
#include "support/lobby_board_data.h"
#include "support/lobby_screen_data.h"
#include "support/news_board_data.h"
#include "support/plaza3d_data.h"
#include "support/plaza_room_data.h"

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

// The schedule the play's lobby hands out: layout 1, variant 2 (list 8).
inline constexpr u8 kPlayPlazaLayout = 1;
inline constexpr u8 kPlayPlazaVariant = 2;
// The news board's entrance (attribute 26), right of where the walk stops.
inline constexpr u16 kPlayPlazaNewsBoardColumn = kPlayPlazaDoorColumn + 1;
inline constexpr u16 kPlayPlazaNewsBoardRow = kPlayPlazaDoorRow - 1;
// The questionnaire counter (attribute 44), above where the walk stops.
inline constexpr u16 kPlayPlazaQuestionnaireColumn = kPlayPlazaDoorColumn;
inline constexpr u16 kPlayPlazaQuestionnaireRow = kPlayPlazaDoorRow - 2;
// Footprint board A's entrance (attribute 6), two left of where the walk
// stops (the first entry's walk passes the cell between).
inline constexpr u16 kPlayPlazaBoardAColumn = kPlayPlazaDoorColumn - 2;
inline constexpr u16 kPlayPlazaBoardARow = kPlayPlazaDoorRow - 1;
// A touch object (marker 25) left of the walk, on a blocked cell.
inline constexpr u16 kPlayPlazaObjectColumn = kPlayPlazaStartColumn - 3;
inline constexpr u16 kPlayPlazaObjectRow = kPlayPlazaStartRow - 2;

inline void WritePlayPlazaFloor()
{
    const std::map<std::pair<u16, u16>, u32> cells = {
        { { kPlayPlazaStartColumn, kPlayPlazaStartRow }, PlayPlazaCell(PLAZA_MARKER_PLAYER_START, 0, 0) },
        { { kPlayPlazaDoorColumn, kPlayPlazaDoorRow }, PlayPlazaCell(0, 1, 0) },
        { { kPlayPlazaObjectColumn, kPlayPlazaObjectRow }, PlayPlazaCell(25, 0, 1) },
        { { kPlayPlazaNewsBoardColumn, kPlayPlazaNewsBoardRow }, PlayPlazaCell(0, 26, 0) },
        { { kPlayPlazaQuestionnaireColumn, kPlayPlazaQuestionnaireRow }, PlayPlazaCell(0, 44, 0) },
        { { kPlayPlazaBoardAColumn, kPlayPlazaBoardARow }, PlayPlazaCell(0, 6, 0) },
    };
    std::vector<std::vector<u8>> members { PlayPlazaFloorMember(cells) };
    std::vector<u32> bare = PlazaResourceList();
    bare[96] = 0xFFFF;
    bare[97] = 0xFFFF;
    for (u32 member = 1; member <= 25; ++member) {
        members.push_back(PlazaResourceListBytes(
            member == kPlayPlazaLayout * 5u + kPlayPlazaVariant + 1 ? PlazaResourceList() : bare));
    }
    WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), BuildArchive(members));
    WriteNewsBoardArchive();
    WritePlazaSceneArchive();
    std::vector<std::vector<u8>> other = PlazaOtherArchiveMembers(true);
    AddLobbyBoardMembers(other);
    WriteDataFile(Archive_GetPath(186), BuildArchive(other));
    WriteExchangeArrowArchive();
    // Every place in the reference's time zone.
    std::vector<std::vector<u8>> places(19, std::vector<u8>(4, 0));
    places[18] = std::vector<u8>(230 * 3 * 2, 0);
    places[CountryTable_GetPlaceMember(CountryTable_FindCountry(PLAZA_PLACE_REFERENCE_COUNTRY))]
        = std::vector<u8>(8 * 2 * 2, 0);
    WriteDataFile(Archive_GetPath(COUNTRY_TABLE_PLACE_ARCHIVE), BuildArchive(places));
}

inline std::map<u32, std::vector<u8>> PlayPlazaRoomBanks()
{
    std::map<u32, std::vector<u8>> banks = LobbyBoardBanks();
    banks[672] = BuildMessageBank(LobbyBankEntries(672, 40, {}, true), 0x672);
    banks[673] = BuildMessageBank(LobbyBankEntries(673, 130, {}, true), 0x673);
    banks[662] = BuildMessageBank(LobbyBankEntries(662, 40, {}, true), 0x662);
    return banks;
}

} // namespace test
