/*
 * Reads and edits a base record in place: goods, boulders, counters and the door. One slot number
 * covers three kinds of storage, and the accessors choose by range: slot 0 is computed, 1-15 index
 * the goods array from slot - 1 and 16-31 the boulders from slot - 16. Counters are read and
 * written byte by byte, with their upper 12 bits carried along unchanged.
 */
#include "game/data/underground/base_layout.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_goods_table.h"

#include <cstring>

u32 BaseGoods_GetOffsetX(u32 goods)
{
    // Half of a width of w tiles is w half tiles, so the width is returned undivided: 3 tiles wide
    // gives 3 half tiles, or 1.5 tiles. The range check keeps foreign ids out of the table lookup.
    return goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetWidth(goods) : 0;
}

u32 BaseGoods_GetOffsetZ(u32 goods)
{
    return goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetDepth(goods) : 0;
}

u32 BaseGoods_GetModelId(u32 goods)
{
    return goods;
}

namespace {

constexpr u32 kCounterMask = 0xFFFFF;
constexpr u32 kCounterMax = 999'999;
constexpr u32 kPlacedSlots = 16;

// Assembles the word from single bytes, so neither alignment nor the machine's byte order matters:
// bytes 01 02 00 00 give 0x0201, or 513. The top byte is cast first because shifting it as a
// signed int could reach the sign bit. Callers check the word index.
u32 ReadWord(const UndergroundBaseRecord *record, u32 word)
{
    const u8 *at = record->words + 4 * word;
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<u32>(at[3]) << 24;
}

void WriteWord(UndergroundBaseRecord *record, u32 word, u32 value)
{
    u8 *at = record->words + 4 * word;
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

} // namespace

void UndergroundBaseRecord_Clear(UndergroundBaseRecord *record)
{
    if (record != nullptr) {
        std::memset(record, 0, sizeof *record);
    }
}

// Clears field by field because the counter words lie between the boulders and the door.
void UndergroundBaseRecord_ResetLayout(UndergroundBaseRecord *record)
{
    if (record == nullptr) {
        return;
    }
    std::memset(record->goods, 0, sizeof record->goods);
    std::memset(record->boulders, 0, sizeof record->boulders);
    record->doorX = 0;
    record->doorZ = 0;
    record->doorFacing = 0;
    record->exists = 0;
}

void UndergroundBaseRecord_ClearExists(UndergroundBaseRecord *record)
{
    if (record != nullptr) {
        record->exists = 0;
    }
}

// Moves what stands in the slot and leaves a goods id as it was. For a boulder the position is all
// there is, so setting either coordinate to 0 removes it. Slot 0 is refused, as the PC's tile is a
// constant.
void UndergroundBaseRecord_SetSlotPosition(UndergroundBaseRecord *record, u32 slot, u32 x, u32 z)
{
    if (record == nullptr || slot == 0 || slot >= BASE_LAYOUT_SLOTS) {
        return;
    }
    u8 *at = slot < kPlacedSlots ? record->goods[slot - 1] : record->boulders[slot - kPlacedSlots];
    at[0] = static_cast<u8>(x);
    at[1] = static_cast<u8>(z);
}

// Boulder slots are refused because they have no byte for a goods id.
void UndergroundBaseRecord_SetGoods(UndergroundBaseRecord *record, u32 slot, u32 goods, u32 x, u32 z)
{
    if (record == nullptr || slot == 0 || slot >= kPlacedSlots) {
        return;
    }
    record->goods[slot - 1][0] = static_cast<u8>(x);
    record->goods[slot - 1][1] = static_cast<u8>(z);
    record->goods[slot - 1][2] = static_cast<u8>(goods);
}

u32 UndergroundBaseRecord_GetGoodsId(const UndergroundBaseRecord *record, u32 slot)
{
    if (record == nullptr || slot >= BASE_LAYOUT_SLOTS) {
        return 0;
    }
    if (slot == 0) {
        const u32 flags = ReadWord(record, BASE_RECORD_WORD_FLAGS_DELIVERED) & kCounterMask;
        // 0 flags give level 1, 1-2 level 2, 3-9 level 3, 10-49 level 4 and 50 or more level 5.
        return flags >= 50 ? 5 : flags >= 10 ? 4 : flags >= 3 ? 3 : flags >= 1 ? 2 : 1;
    }
    if (slot < kPlacedSlots) {
        return record->goods[slot - 1][2];
    }
    const u8 *at = record->boulders[slot - kPlacedSlots];
    return at[0] != 0 && at[1] != 0 ? BASE_GOODS_BOULDER : 0;
}

u32 UndergroundBaseRecord_GetGoodsX(const UndergroundBaseRecord *record, u32 slot)
{
    if (record == nullptr || slot >= BASE_LAYOUT_SLOTS) {
        return 0;
    }
    if (slot == 0) {
        return BASE_RECORD_PC_X;
    }
    return slot < kPlacedSlots ? record->goods[slot - 1][0] : record->boulders[slot - kPlacedSlots][0];
}

u32 UndergroundBaseRecord_GetGoodsZ(const UndergroundBaseRecord *record, u32 slot)
{
    if (record == nullptr || slot >= BASE_LAYOUT_SLOTS) {
        return 0;
    }
    if (slot == 0) {
        return BASE_RECORD_PC_Z;
    }
    return slot < kPlacedSlots ? record->goods[slot - 1][1] : record->boulders[slot - kPlacedSlots][1];
}

void UndergroundBaseRecord_SetScore(UndergroundBaseRecord *record, u32 score)
{
    if (record != nullptr) {
        const u32 word = ReadWord(record, BASE_RECORD_WORD_SCORE);
        // Masking the score keeps an oversized value from spilling into the word's upper 12 bits.
        WriteWord(record, BASE_RECORD_WORD_SCORE, (word & ~kCounterMask) | (score & kCounterMask));
    }
}

u32 UndergroundBaseRecord_GetWord(const UndergroundBaseRecord *record, u32 word)
{
    return record != nullptr && word < BASE_RECORD_WORDS ? ReadWord(record, word) & kCounterMask : 0;
}

void UndergroundBaseRecord_AddToWord(UndergroundBaseRecord *record, u32 word)
{
    if (record == nullptr || word >= BASE_RECORD_WORDS) {
        return;
    }
    const u32 w = ReadWord(record, word);
    const u32 count = w & kCounterMask;
    // Stopping at 999,999 also keeps the sum within 20 bits, so nothing carries into the upper
    // part: 0x00300005 becomes 0x00300006.
    if (count < kCounterMax) {
        WriteWord(record, word, (w & ~kCounterMask) | (count + 1));
    }
}

// Placing the door is what makes the base exist; a layout reset or the exists clear undoes that.
void UndergroundBaseRecord_SetDoor(UndergroundBaseRecord *record, u32 x, u32 z, u32 facing)
{
    if (record == nullptr) {
        return;
    }
    record->doorX = static_cast<u16>(x);
    record->doorZ = static_cast<u16>(z);
    record->doorFacing = static_cast<u8>(facing);
    record->exists = 1;
}

u32 UndergroundBaseRecord_GetDoorX(const UndergroundBaseRecord *record)
{
    return record != nullptr ? record->doorX : 0;
}

u32 UndergroundBaseRecord_GetDoorZ(const UndergroundBaseRecord *record)
{
    return record != nullptr ? record->doorZ : 0;
}

u32 UndergroundBaseRecord_GetDoorFacing(const UndergroundBaseRecord *record)
{
    return record != nullptr ? record->doorFacing : 0;
}

u32 UndergroundBaseRecord_Exists(const UndergroundBaseRecord *record)
{
    return record != nullptr && record->exists != 0 ? 1 : 0;
}

UndergroundBaseRecord *UndergroundBaseRecord_Get(SaveData *save)
{
    // The cast gives a view and not a copy, so the setters write straight into the memory the
    // block accessor returned.
    return save != nullptr ? reinterpret_cast<UndergroundBaseRecord *>(SaveData_GetUndergroundBase(save)) : nullptr;
}
