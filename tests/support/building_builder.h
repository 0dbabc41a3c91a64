#pragma once
// The overworld's area and building data: area records (archive 42),
// building lists (43), texture sets (44, 71), building models (40), their
// animation lists (111) and animation files (110), and the material-shape
// table, serialised field by field. Also three synthetic buildings: a
// house of a textured wall material (walls, then the front) and a plain
// roof, drawn pair by pair; a door building whose door node a visibility
// animation hides (opening) or shows (closing); and a small grey block for
// building 0. Positions: one unit of the models' vertices is one tile (16.0).
#include "zul/types.h"

#include <array>
#include <string>
#include <vector>

namespace test {

std::vector<u8> BuildAreaRecord(u16 buildingSetId, u16 mapTextureSetId, u16 lightKind);
// count < 0: the number of ids.
std::vector<u8> BuildBuildingList(const std::vector<u16> &ids, int count = -1);

struct MatShapeRange {
    u16 pairs;
    u16 first;
};
// Negative counts: the real ones.
std::vector<u8> BuildMatShapeTable(const std::vector<MatShapeRange> &ranges,
    const std::vector<std::array<u16, 2>> &pairs, int buildingCount = -1, int pairCount = -1);

// 20 bytes; members past four are dropped, missing ones are -1.
std::vector<u8> BuildBuildingAnimList(u8 automatic, u8 flags, u8 detach, const std::vector<s32> &members);

// A texture file of one 8 x 8 16-colour picture and its palette, both
// under this name: a checker of the two colours.
std::vector<u8> CheckerTextureFile(const std::string &name, u16 colourA, u16 colourB);

// Materials: 0 "wall" (texture "wall"), 1 "roof"; shapes: 0 sides and back,
// 1 roof, 2 front. Half size in tiles; the box stands on y = 0.
std::vector<u8> HouseModelFile(s32 halfWidthTiles = 1);
// The house's pairs: (0, 0), (0, 2), (1, 1).
inline const std::vector<std::array<u16, 2>> kHousePairs = { { 0, 0 }, { 0, 2 }, { 1, 1 } };
// Nodes 0 body and 1 door; the origin is the middle of the front's foot,
// the body reaches two tiles back (-z).
std::vector<u8> DoorBuildingModelFile();
// Frames: the door node shown while visible[f] (node 0 always).
std::vector<u8> DoorVisibilityAnimFile(const std::vector<bool> &doorVisible);
// Open: shown for the first half of n frames, then hidden; close: the reverse.
std::vector<u8> DoorOpenAnimFile(u32 frames = 8);
std::vector<u8> DoorCloseAnimFile(u32 frames = 8);
std::vector<u8> PlainBlockModelFile();

// A checkered floor over the whole block textured with the named texture
// (bound from the area's map textures), flat at height 0.
std::vector<u8> TexturedFloorModelFile(const std::string &texture);

} // namespace test
