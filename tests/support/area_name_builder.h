#pragma once
// The place-name banner's data: the frame archive (two members a style: an
// 85-tile frame of 17 x 5 tiles and its 16-colour palette) and the
// place-name bank. WriteAreaNameData writes both, the bank into a fresh
// message archive only when none exists yet, so that a map entry in any
// field test finds its files.
#include "support/map_data_builder.h"
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

inline constexpr const char *kAreaFramePath = "arc/area_win_gra.narc";
inline constexpr const char *kMessageArchivePath = "msgdata/vd_msg.narc";
inline constexpr u32 kPlaceNameBank = 433;

// A framed 136 x 40 banner: a border of colour 1, the inside colour 0.
std::vector<u8> AreaFrameCharacterFile(u32 tiles = 85);
std::vector<u8> AreaFramePaletteFile();
// styles x {frame, palette}.
std::vector<std::vector<u8>> AreaFrameMembers(u32 styles = 4);
// Place-name ids 0-9 named; id 0 empty.
std::vector<std::string> PlaceNames();
std::vector<u8> PlaceNameBank(const std::vector<std::string> &names = PlaceNames());
void WriteAreaNameData();

// Maps of the outdoor walk tree that the table search does not rely on.
inline constexpr u16 kAreaNameNoStyleMap = 300;
inline constexpr u16 kAreaNameBuildingMap = 301;
// The walk tree with the second map outdoors (type 0, popup style as
// given, place name 5); home stays a building. Map 300 is outdoors without
// a popup style, map 301 a building of type 5.
FieldDataTree OutdoorWalkFieldDataTree(u8 secondStyle = 1);

} // namespace test
