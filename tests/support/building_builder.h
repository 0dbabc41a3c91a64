#pragma once
// The overworld's area and building data: area records (archive 42),
// building lists (43), texture sets (44, 71), building models (40), their
// animation lists (111) and animation files (110), and the material-shape
// table, serialised field by field. Also three synthetic buildings: a
// house of a textured wall material (walls, then the front) and a plain
// roof, drawn pair by pair; a door building whose door node a visibility
// animation hides (opening) or shows (closing); and a small grey block for
// building 0. Positions: one unit of the models' vertices is one tile (16.0).
#include "support/map_data_builder.h"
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
// The same box with nothing to draw.
std::vector<u8> UndrawnBlockModelFile();

// A checkered floor over the whole block textured with the named texture
// (bound from the area's map textures), flat at height 0.
std::vector<u8> TexturedFloorModelFile(const std::string &texture);

// Home (map 415) with buildings and without its people: area 0 uses
// building set 1 (the house 1, the door buildings 66 (two animations,
// kind 0) and 70 (four, kind 1), the detach-style building 5, the step-tile
// building 303 and the side door 130), its map textures cover the floor of
// land data 10, whose props are the house at tile (7, 3), door 66 at (4, 5),
// door 70 at (1, 5), building 303 at (8, 7), building 5 at (12, 4) and the
// side door 130 at (11, 10); tiles (8, 6) and (8, 7) have behaviour 0xDA,
// (10, 6) 0xD9, and the door's tile (4, 5) is a blocked door (0x69) with a
// warp to map 411. The player stands at (4, 6) facing up. Only the house is
// drawn pair by pair.
inline constexpr u32 kHomeHouse = 1;
inline constexpr u32 kHomeDetachBuilding = 5;
inline constexpr u32 kHomeDoor = 66;
inline constexpr u32 kHomeFourDoor = 70;
inline constexpr u32 kHomeStepBuilding = 303;
// Animation members (slots are found by member, so no two buildings share
// one): 0 open, 1 close (8 frames) of door 66, also animations 0 and 1 of
// door 70; 2 the house's 4-frame loop; 3 open and 4 close (6 frames) of
// door 70 coming out, 3 also the side door's; 5 and 6 of building 303; 7
// of building 5.
FieldDataTree HomeWithBuildingsTree();
// The walk tree (WalkFieldDataTree) with the same buildings; the door's
// warp leads to the walk's second map.
FieldDataTree WalkWithBuildingsTree();
void AddHomeBuildings(FieldDataTree &tree);
// A prop's 20.12 position at the middle of a home tile, relative to land
// block 0's centre (y 8.0, home's ground).
std::array<s32, 3> HomeTilePosition(s32 tileX, s32 tileZ);

} // namespace test
