#pragma once
// A base as the field and the visits read it: 32 slots of goods with a
// tile each. Slot 0 is the PC, fixed at tile (15, 12); slots 1-15 hold
// goods; slots 16-31 hold boulders, goods 6 wherever both coordinates are
// non-zero. A slot above 31 reads 0.
//
// Sources: base_layout.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 BASE_LAYOUT_SLOTS = 32;
inline constexpr u32 BASE_LAYOUT_FIRST_BOULDER = 16;
inline constexpr u32 BASE_GOODS_BOULDER = 6;

// The goods' offsets in half tiles from its tile: half its footprint, so
// that the model stands at the footprint's centre (0 for ids outside the
// goods table).
u32 BaseGoods_GetOffsetX(u32 goods);
u32 BaseGoods_GetOffsetZ(u32 goods);
// The building model of the goods in the area's model list; the goods id
// itself until the goods' model table arrives.
u32 BaseGoods_GetModelId(u32 goods);

// A base as save block 12 keeps it (its first 148 bytes), and as the
// players exchange it: goods slots 1-15 as {x, z, goods} at 0, boulders
// 16-31 as {x, z} at 45, the 15 counter words at 80 (word 0 the score,
// low 20 bits each), the door {x, z: u16, facing} at 140 and the exists
// byte at 145. Every accessor takes any bytes: a slot above 31 reads 0.
inline constexpr u32 BASE_RECORD_SIZE = 148;
inline constexpr u32 BASE_RECORD_WORDS = 15;
inline constexpr u32 BASE_RECORD_WORD_SCORE = 0;
inline constexpr u32 BASE_RECORD_WORD_FLAGS_DELIVERED = 14;
inline constexpr u32 BASE_RECORD_WORD_BASE_MOVED = 11;
inline constexpr u32 BASE_RECORD_PC_X = 15;
inline constexpr u32 BASE_RECORD_PC_Z = 12;

struct UndergroundBaseRecord {
    u8 goods[15][3];
    u8 boulders[16][2];
    u8 spare[3];
    u8 words[BASE_RECORD_WORDS * 4]; // little-endian: the record travels unaligned
    u16 doorX;
    u16 doorZ;
    u8 doorFacing;
    u8 exists;
    u8 tail[2];
};
static_assert(sizeof(UndergroundBaseRecord) == BASE_RECORD_SIZE);

void UndergroundBaseRecord_Clear(UndergroundBaseRecord *record);
// Goods, boulders, door and exists cleared; the counters stay.
void UndergroundBaseRecord_ResetLayout(UndergroundBaseRecord *record);
void UndergroundBaseRecord_ClearExists(UndergroundBaseRecord *record);
void UndergroundBaseRecord_SetSlotPosition(UndergroundBaseRecord *record, u32 slot, u32 x, u32 z);
void UndergroundBaseRecord_SetGoods(UndergroundBaseRecord *record, u32 slot, u32 goods, u32 x, u32 z);
// Slot 0 the PC's level 1-5 from the delivered flags; 1-15 the goods id;
// 16-31 6 when both coordinates are set.
u32 UndergroundBaseRecord_GetGoodsId(const UndergroundBaseRecord *record, u32 slot);
u32 UndergroundBaseRecord_GetGoodsX(const UndergroundBaseRecord *record, u32 slot);
u32 UndergroundBaseRecord_GetGoodsZ(const UndergroundBaseRecord *record, u32 slot);
void UndergroundBaseRecord_SetScore(UndergroundBaseRecord *record, u32 score);
u32 UndergroundBaseRecord_GetWord(const UndergroundBaseRecord *record, u32 word);
void UndergroundBaseRecord_AddToWord(UndergroundBaseRecord *record, u32 word);
void UndergroundBaseRecord_SetDoor(UndergroundBaseRecord *record, u32 x, u32 z, u32 facing);
u32 UndergroundBaseRecord_GetDoorX(const UndergroundBaseRecord *record);
u32 UndergroundBaseRecord_GetDoorZ(const UndergroundBaseRecord *record);
u32 UndergroundBaseRecord_GetDoorFacing(const UndergroundBaseRecord *record);
u32 UndergroundBaseRecord_Exists(const UndergroundBaseRecord *record);
// The own base in a save's block 12; null for a null save.
UndergroundBaseRecord *UndergroundBaseRecord_Get(SaveData *save);
