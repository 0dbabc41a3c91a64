#pragma once
// The watch applets that look around the player: the item finder (applet
// 6, a tap searches the unfound hidden items in the 15 x 14 tiles around
// the player and pings or marks them), the marker map (applet 12, the
// region with the player's block, the unlocked special places, the roaming
// creatures and six markers dragged by the stylus and kept in the watch
// save block, written when the applet ends and before every save) and the berry finder (applet 7, the region map marking the
// blocks whose planted plots are ripe, revealed behind a mosaic on a tap).
// The group finder (applet 13) scans the local wireless link on a tap and
// counts the nearby players of four kinds of activity from the beacons it
// finds, until a step, a field task or a tap ends the scan; a tap while
// any link is up is refused, and the applet ends only once its scan is
// down. What they need of the overworld (hidden items, the player's
// block, the unlocks, the map's type, the link's scanner) comes through
// the device's field services; plots and roamers are read from the save.
//
// Sources: item_finder_applet.cpp, marker_map_applet.cpp,
// berry_finder_applet.cpp, group_finder_applet.cpp.
#include "zul/types.h"

struct BerryPlot;
struct WatchDevice;
struct WatchHiddenItem;

void ItemFinderApplet_Entry(WatchDevice *device);
void MarkerMapApplet_Entry(WatchDevice *device);
void BerryFinderApplet_Entry(WatchDevice *device);
void GroupFinderApplet_Entry(WatchDevice *device);

// An item finder search at a touch point (face pixels).
inline constexpr u32 ITEM_FINDER_MARKS = 8;
struct ItemFinderMark {
    s16 x;
    s16 y;
    u16 range;
};
struct ItemFinderResult {
    u32 result; // 0 nothing, 1 near, 2 found
    u32 count;  // 0-8
    ItemFinderMark marks[ITEM_FINDER_MARKS];
};
// The items' screen points are (11 column + 35, 11 row + 24); a class
// above 2 reaches as far as class 2.
ItemFinderResult ItemFinder_Search(const WatchHiddenItem *items, u32 count, u32 touchX, u32 touchY);

// The blocks {x, z} of the ripe planted plots 0-117, one entry per run of
// plots in one block; at most capacity. The count.
inline constexpr u32 BERRY_FINDER_MARKS = 64;
u32 BerryFinder_Scan(const BerryPlot *plots, u8 (*blocks)[2], u32 capacity);

// The group finder's category (0-3) count: the members of the found
// beacons of its activity codes; 0 for any other category.
inline constexpr u32 GROUP_FINDER_CATEGORIES = 4;
u32 GroupFinder_CountCategory(u32 category);
