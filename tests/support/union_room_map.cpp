/*
 * Extends the walk tree with the union room: three map headers replace the table, and a new event
 * list holds the figures, which share one script and differ by local id and column.
 */
#include "support/union_room_map.h"

#include "game/field_events/tasks/field_flow.h"
#include "support/union_room_scripts.h"

namespace test {

namespace {

// Nothing is masked, so type must stay below 128 and background below 32; Bits(4, 1, 0) is 4 + 128
// = 0x84.
constexpr u16 Bits(u32 type, u32 background, u32 permissions) {
  return static_cast<u16>(type | background << 7 | permissions << 12);
}

} // namespace

FieldDataTree UnionRoomFieldDataTree(u32 figures) {
  FieldDataTree tree = WalkFieldDataTree();
  MapHeaderRow other;
  other.matrixId = 2;
  MapHeaderRow home = other;
  home.matrixId = 1;
  home.eventDataId = 1;
  home.initScriptFileId = 1;
  home.placeNameId = 9;
  home.bits = Bits(4, 1, 0);
  MapHeaderRow second = other;
  second.matrixId = 3;
  second.eventDataId = 2;
  second.placeNameId = 5;
  second.bits = Bits(4, 1, 0);
  MapHeaderRow room = second;
  room.eventDataId = 3;
  tree.headerTable =
      BuildMapHeaderTable(other, {{415, home},
                                  {kWalkSecondMap, second},
                                  {static_cast<u32>(LINK_ROOM_MAP), room}});
  ZoneEvents roomEvents;
  for (u32 n = 0; n < figures; ++n) {
    const s32 side = n % 2 == 1 ? -1 : 1;
    // For n = 0 to 4 this gives 8, 5, 11, 2 and 14; a sixth figure would fall at -1, outside the
    // map.
    const s32 x = kUnionFigureX + side * kUnionFigureSpacing * static_cast<s32>((n + 1) / 2);
    roomEvents.objects.push_back({static_cast<u16>(n + 1), kUnionFigureMapGraphics, 0, kUnionFigureScript, 1,
                                  static_cast<u16>(x), static_cast<u16>(kUnionFigureZ)});
  }
  tree.zoneEvents.push_back(BuildZoneEvents(roomEvents));
  return tree;
}

} // namespace test
