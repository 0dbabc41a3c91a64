#pragma once
// Map data for the gimmick maps, on top of the walk tree with buildings
// (WalkWithBuildingsTree): home's floor becomes flat at height 0 and
// carries the gimmick's props and tile behaviours.
#include "support/building_builder.h"
#include "zul/types.h"

#include <vector>

namespace test {

// Kind 1: switches 239, 240, 241 at home tiles (12, 12), (14, 12) and
// (16, 12), each a door building whose door a visibility animation hides
// over 8 frames (members 8, 9, 10, automatic so that the props carry
// them); the platform 242 a house two tiles wide. Tiles (10, 14), (11, 14)
// and (12, 14) have behaviours 0x56, 0x57 and 0x58; (13, 14) has 0x59.
inline constexpr s32 kSwitchTileX[3] = { 12, 14, 16 };
inline constexpr s32 kSwitchTileZ = 12;
inline constexpr s32 kLevelTileX = 10; // 0x56, then 0x57, 0x58, 0x59 to its right
inline constexpr s32 kLevelTileZ = 14;
FieldDataTree LevelSwitchesTree();
// The walk tree with buildings and these models as plain blocks in home's
// building set.
FieldDataTree PlainBuildingsTree(const std::vector<u16> &models);
// Kind 2: home's events hold warps to map 411 on the door tiles of both
// rooms, (x, 2) for x = 4, 8, 9, 12, 14, 19 and 24, and on the exit (7, 12).
inline constexpr s32 kRoomExitX = 7;
inline constexpr s32 kRoomExitZ = 12;
FieldDataTree RandomExitTree();
// The prop events: anchors 123 at home tile (6, 8) and 507 at (20, 8), the
// second prop 124 at (9, 8), the door 498 at (12, 8), the lift prop 119 at
// (15, 8) and prop 496 at (18, 8); the piece model 517. Animations (members
// 11-18, 8 frames each): one for 517 and 124, two for 498, 119 and 496
// (496's loaded with the area).
inline constexpr s32 kAnchorTileX = 6;
inline constexpr s32 kPropRowZ = 8;
FieldDataTree PropEventsTree();
// Kind 5: the turning props' models 458-464.
FieldDataTree TurningPropsTree();

} // namespace test
