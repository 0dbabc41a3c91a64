#pragma once
// Home's tree with a link battle room: map kBattleRoomMap on matrix 3, one
// cell "battle" of land data 21 (a floor of other colours than home's),
// no events, home's place name (so that no banner shows on entry). The
// table's two seats are (4, 7) and (11, 7); walls stand at (3, 7) and
// (12, 7), just past them, so that a figure walking out to a seat stops
// there however long its key is held. The room's script file is the
// test's (member 2); its level scripts (member 3) run script 1 once the
// objects are ready, as the room's map entry does. Header-only.
#include "game/scripts/engine/level_scripts.h"
#include "support/land_data_builder.h"
#include "support/map_data_builder.h"
#include "support/script_builder.h"

#include <vector>

namespace test {

inline constexpr u32 kBattleRoomMap = 420;
inline constexpr u16 kBattleRoomSeatZ = 7;
inline constexpr u16 kBattleRoomLeftSeatX = 4;
inline constexpr u16 kBattleRoomRightSeatX = 11;
// The registered table's state while it waits for the partner at a seat.
inline constexpr s32 kTableWaitsForPartner = 3;

inline FieldDataTree BattleRoomFieldDataTree(const std::vector<u8> &roomScripts)
{
    constexpr u16 kRoomMatrix = 3;
    constexpr u16 kRoomLand = 21;
    constexpr u16 kRoomScripts = 2;
    constexpr u16 kRoomLevelScripts = 3;
    constexpr u16 kWall = 0x8000;
    FieldDataTree tree = HomeFieldDataTree();
    MapHeaderRow other;
    other.matrixId = 2;
    MapHeaderRow room = HomeHeaderRow();
    room.matrixId = kRoomMatrix;
    room.eventDataId = 0;
    room.scriptFileId = kRoomScripts;
    room.initScriptFileId = kRoomLevelScripts;
    tree.headerTable = BuildMapHeaderTable(other, { { 415, HomeHeaderRow() }, { kBattleRoomMap, room } });
    tree.matrices.resize(kRoomMatrix);
    tree.matrices.push_back(BuildMatrixMember({ 1, 1, "battle", {}, {}, { kRoomLand } }));
    LandDataParts floor = CheckeredFloor(0x3BEE, 0x1DE7);
    floor.attributes[kBattleRoomSeatZ * 32 + kBattleRoomLeftSeatX - 1] = kWall;
    floor.attributes[kBattleRoomSeatZ * 32 + kBattleRoomRightSeatX + 1] = kWall;
    tree.landData.resize(kRoomLand);
    tree.landData.push_back(BuildLandData(floor));
    PlaceMember(tree.scripts, kRoomScripts, roomScripts);
    PlaceMember(tree.scripts, kRoomLevelScripts, { LEVEL_SCRIPT_OBJECTS_READY, 1, 0, 0, 0, 0 });
    return tree;
}

} // namespace test
