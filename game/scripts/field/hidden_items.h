#pragma once
// Items hidden on the ground: bg events of kind 2 whose scripts are
// 8000 + the hidden-item index, found once flag 730 + index is set. The
// table of 257 rows gives each index its item, quantity and item-finder
// range; some found flags clear again in the daily update. Main thread
// only.
//
// Sources: hidden_items.cpp.
#include "zul/types.h"

struct FieldSystem;
struct ScriptManager;

inline constexpr u16 HIDDEN_ITEM_SCRIPT_FIRST = 8000;
inline constexpr u16 HIDDEN_ITEM_SCRIPT_LAST = 8799;
inline constexpr u16 HIDDEN_ITEM_FLAG_FIRST = 730;

struct HiddenItemNearby {
    s16 column; // 0-14, -1 ends the list
    s16 row;    // 0-13
    u8 range;   // 255 ends the list
};

bool Script_IsHiddenItemScript(u16 scriptId);
u16 Script_GetHiddenItemIndex(u16 scriptId);
u16 Script_GetHiddenItemFlag(u16 scriptId);
// 0x8000 item, 0x8001 quantity, 0x8002 found flag; 1. Without a row: 0,
// reported, nothing set.
u32 ScriptManager_SetHiddenItemSpecials(ScriptManager *manager, u16 scriptId);
// 0 for a script without a row (reported).
u8 HiddenItem_GetRange(u16 scriptId);
// The unfound hidden items within 7 tiles left and right, 7 up and 6 down
// of the player, ended by {-1, -1, 255}; the caller frees it. Null when
// the heap lacks room.
HiddenItemNearby *FieldSystem_GetNearbyHiddenItems(FieldSystem *fieldSystem, u32 heapId);
// The daily respawn: two of the four map rows (unless the player is on
// the row's map), then FieldSystem_ClearRandomDailyFlags.
void FieldSystem_RespawnHiddenItems(FieldSystem *fieldSystem);
// Off map 256, the found flags of two of six other items drawn at random.
void FieldSystem_ClearRandomDailyFlags(FieldSystem *fieldSystem);
