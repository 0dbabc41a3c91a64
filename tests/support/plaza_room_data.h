#pragma once
// The plaza room's data tree for a test: fonts, window frames and sign
// boards, archive 62's two scroll arrows, message banks 672, 673 (the
// yes/no items 67 "Yes" and 66 "No", the closing message 70), 695 (the
// end messages 14 and 32 and the link errors, each ending in slot 0),
// 662 and the word banks (624 type names "Type n", 651 ...), archive 81's
// figure textures and animation tables (support/map_object_archive.h),
// archive 186 (the window palette 90, the figure model 127 and the flat
// shadow 128) and an open 35 x 42 map (archive 174) whose given cells
// carry the given values. Unnamed entries read "<bank>.<entry>".
#include "support/message_bank_builder.h"
#include "zul/types.h"

#include <map>
#include <string>
#include <vector>

namespace test {

struct PlazaRoomDataOptions {
    std::map<u32, std::map<u32, std::string>> named; // bank -> entry -> text
    std::map<u32, std::map<u32, Codes>> raw; // bank -> entry -> ended codes
    std::map<u32, u32> cells; // row * 35 + column -> cell value
    bool figures = true;
    bool lowerScreen = false; // the touch screen's and the item effects' art (support/plaza_lower_screen_data.h)
    std::map<u32, std::vector<u8>> banks; // more whole banks (id -> bank file) beside the room's
};

void WritePlazaRoomData(const PlazaRoomDataOptions &options = {});
// Archive 186 alone: the window palette, the figure model and the shadow.
void WritePlazaOtherArchive(bool lowerScreen = false);
// Its members, for an archive that holds more beside them.
std::vector<std::vector<u8>> PlazaOtherArchiveMembers(bool lowerScreen = false);
// The shadow: a dark 16.0 x 8.0 quad lying on the floor.
std::vector<u8> PlazaShadowModelFile();

} // namespace test
