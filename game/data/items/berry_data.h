#pragma once
// Berry data: archive 68 holds one record per berry, member = item - 149
// (berry index 0-63), of which the first 12 bytes are read: value 0 the u16
// at 0 (size), 1 byte 2 (firmness), 2-10 bytes 3-11 (2-4 the growth hours
// per stage, drying rate and yield factor, 5-9 the five flavours, 10 the
// smoothness). Names and descriptions are message banks 424 and 423, entry
// = berry index. An item that is no berry, a missing or short member gives
// null, value 0 or an empty text.
#include "zul/types.h"

struct String;

inline constexpr u32 BERRY_COUNT = 64;
inline constexpr u32 BERRY_DATA_SIZE = 12;
inline constexpr u32 BERRY_GROWTH_ENTRY_SIZE = 3;
inline constexpr u32 BERRY_GROWTH_TABLE_SIZE = BERRY_COUNT * BERRY_GROWTH_ENTRY_SIZE;

enum BerryValue : u32 {
    BERRY_VALUE_SIZE = 0,
    BERRY_VALUE_FIRMNESS = 1,
    BERRY_VALUE_GROWTH_HOURS = 2,
    BERRY_VALUE_DRYING_RATE = 3,
    BERRY_VALUE_YIELD = 4,
    BERRY_VALUE_FLAVOR_FIRST = 5, // 5-9, in the order of the Flavor values
    BERRY_VALUE_SMOOTHNESS = 10,
};

struct BerryData {
    u8 bytes[BERRY_DATA_SIZE];
};

// The berry item's record in a new block (freed with Heap_Free).
BerryData *BerryData_Load(u32 item, u32 heapId);
u32 BerryData_GetValue(const BerryData *data, u32 value);
// 192 bytes: values 2-4 of berries 1-64 (indexes 0-63), absent ones 0.
u8 *BerryData_LoadTable(u32 heapId);

// 149 + index for a berry index 0-63, else -1.
s32 Berry_GetItemId(u32 berryIndex);
// New strings from heapId; an index past 63 gives an empty one.
String *Berry_GetName(u32 berryIndex, u32 heapId);
String *Berry_NewNameString(u32 berryIndex, u32 heapId);
String *Berry_GetDescription(u32 berryIndex, u32 heapId);
