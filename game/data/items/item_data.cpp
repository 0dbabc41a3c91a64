/*
 * Loads item records and icons from their archives and unpacks single parameters from the packed
 * records. ItemTable_GetValue maps an item to its archive member, ItemData_Read fetches the
 * record, and ItemData_GetParam cuts a field out of it by the places in kPlaces. A record that
 * cannot be read is all zeros, so its parameters read 0. ItemTable_Load reads all records once,
 * for callers that would otherwise go to the archive for each lookup.
 */
#include "game/data/items/item_data.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kArchiveItemData = 15;
constexpr u32 kFirstIconMember = 2;

// The icon's place in the icon archive's item order: the close icon after
// the last item, any other id past the items item 0's.
u32 IconIndex(u32 item)
{
    return item < ITEM_COUNT ? item : item == ITEM_CLOSE_ICON ? ITEM_COUNT : 0;
}

// Where a parameter sits: the low bit and width of a field in the byte (or,
// for a width of 2, the u16) at offset.
struct ParamPlace {
    u8 offset;
    u8 bytes;
    u8 shift;
    u8 bits;
    bool isSigned;
};

// Indexed by parameter number, so the order of the rows has to match the parameter values. Bytes 8
// and 9 are read as one u16 because parameter 5 takes bits 7-10, across the byte border. Signed
// fields have to be 8 bits wide, as ItemData_GetParam extends the sign from bit 7.
constexpr ParamPlace kPlaces[ITEM_PARAM_COUNT] = {
    { 0, 2, 0, 16, false }, { 2, 1, 0, 8, false }, { 3, 1, 0, 8, false },
    { 8, 2, 5, 1, false }, { 8, 2, 6, 1, false }, { 8, 2, 7, 4, false },
    { 10, 1, 0, 8, false }, { 11, 1, 0, 8, false },
    { 4, 1, 0, 8, false }, { 5, 1, 0, 8, false }, { 6, 1, 0, 8, false }, { 7, 1, 0, 8, false },
    { 8, 2, 0, 5, false }, { 8, 2, 11, 5, false }, { 12, 1, 0, 8, false },
    // 15-22: the flags of byte 14
    { 14, 1, 0, 1, false }, { 14, 1, 1, 1, false }, { 14, 1, 2, 1, false }, { 14, 1, 3, 1, false },
    { 14, 1, 4, 1, false }, { 14, 1, 5, 1, false }, { 14, 1, 6, 1, false }, { 14, 1, 7, 1, false },
    // 23-27: byte 15
    { 15, 1, 0, 1, false }, { 15, 1, 1, 1, false }, { 15, 1, 2, 1, false }, { 15, 1, 3, 1, false },
    { 15, 1, 4, 4, false },
    // 28-31: the nibbles of bytes 16 and 17, low first
    { 16, 1, 0, 4, false }, { 16, 1, 4, 4, false }, { 17, 1, 0, 4, false }, { 17, 1, 4, 4, false },
    // 32-35: byte 18
    { 18, 1, 0, 4, false }, { 18, 1, 4, 2, false }, { 18, 1, 6, 1, false }, { 18, 1, 7, 1, false },
    // 36-43: the flags of byte 19
    { 19, 1, 0, 1, false }, { 19, 1, 1, 1, false }, { 19, 1, 2, 1, false }, { 19, 1, 3, 1, false },
    { 19, 1, 4, 1, false }, { 19, 1, 5, 1, false }, { 19, 1, 6, 1, false }, { 19, 1, 7, 1, false },
    // 44-47: byte 20
    { 20, 1, 0, 1, false }, { 20, 1, 1, 1, false }, { 20, 1, 2, 1, false }, { 20, 1, 3, 1, false },
    // 48-53: signed amounts
    { 21, 1, 0, 8, true }, { 22, 1, 0, 8, true }, { 23, 1, 0, 8, true },
    { 24, 1, 0, 8, true }, { 25, 1, 0, 8, true }, { 26, 1, 0, 8, true },
    { 27, 1, 0, 8, false }, { 28, 1, 0, 8, false },
    { 29, 1, 0, 8, true }, { 30, 1, 0, 8, true }, { 31, 1, 0, 8, true },
};

} // namespace

bool ItemData_Read(u32 item, ItemData *record)
{
    std::memset(record, 0, sizeof *record);
    // The range test has to come first: ItemTable_GetValue maps an unknown item to member 0, which
    // would load the record of item 0.
    if (item >= ITEM_COUNT
        || Archive_ReadMemberUpToById(record->bytes, kArchiveItemData, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER), sizeof record->bytes)
            != sizeof record->bytes) {
        std::memset(record, 0, sizeof *record);
        return false;
    }
    return true;
}

// Icons and palettes come straight from the icon archive, where an unknown item gets those of item
// 0. Parameters of an unknown item, a failed read and any other kind give null. The result is a
// new block from heapId.
void *ItemData_Load(u32 item, u32 kind, u32 heapId)
{
    if (kind == ITEM_DATA_KIND_ICON || kind == ITEM_DATA_KIND_ICON_PALETTE) {
        const u32 member = ItemTable_GetValue(item, kind == ITEM_DATA_KIND_ICON ? ITEM_TABLE_ICON_MEMBER
                                                                                : ITEM_TABLE_ICON_PALETTE_MEMBER);
        // The archive has to exist before its members are counted, and the member is checked
        // before it is loaded.
        return Archive_Exists(ITEM_ICON_ARCHIVE) && member < Archive_GetMemberCountById(ITEM_ICON_ARCHIVE)
            ? Archive_LoadMemberById(ITEM_ICON_ARCHIVE, member, heapId)
            : nullptr;
    }
    ItemData read;
    if (kind != ITEM_DATA_KIND_PARAMS || !ItemData_Read(item, &read)) {
        return nullptr;
    }
    auto *record = static_cast<ItemData *>(Heap_AllocFromHead(heapId, sizeof(ItemData)));
    if (record != nullptr) {
        *record = read;
    }
    return record;
}

s32 ItemData_GetParam(const ItemData *record, u32 param)
{
    if (record == nullptr || param >= ITEM_PARAM_COUNT) {
        return 0;
    }
    const ParamPlace &place = kPlaces[param];
    const u8 *b = record->bytes + place.offset;
    u32 word = place.bytes == 2 ? b[0] | (b[1] << 8) : b[0];
    // For parameter 5, bytes 0x80 and 0x03 form 0x0380; shifted by 7 and masked to 4 bits that is
    // 7.
    u32 value = (word >> place.shift) & ((1u << place.bits) - 1);
    // The cast to s8 turns a signed byte such as 0xFB into -5.
    return place.isSigned ? static_cast<s8>(value) : static_cast<s32>(value);
}

// Reads the archive on each call. The record is a local, so nothing is taken from the heap, and a
// failed read gives 0.
s32 Item_GetParam(u32 item, u32 param, u32 heapId)
{
    (void)heapId;
    ItemData record;
    ItemData_Read(item, &record);
    return ItemData_GetParam(&record, param);
}

ItemTable *ItemTable_Load(u32 heapId)
{
    auto *table = static_cast<ItemTable *>(Heap_AllocFromHead(heapId, sizeof(ItemTable)));
    if (table == nullptr) {
        return nullptr;
    }
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        // Unreadable items keep their place as zeroed records, so the index stays equal to the
        // item id.
        ItemData_Read(item, &table->records[item]);
    }
    return table;
}

const ItemData *ItemTable_GetRecord(const ItemTable *table, u32 index)
{
    return table != nullptr && index < ITEM_COUNT ? &table->records[index] : nullptr;
}

u32 ItemTable_GetValue(u32 item, u32 column)
{
    switch (column) {
    case ITEM_TABLE_DATA_MEMBER:
        return item < ITEM_COUNT ? item : 0;
    case ITEM_TABLE_ICON_MEMBER:
        // Icon and palette alternate after the first two members: item 3 has its icon in member 8
        // and its palette in member 9.
        return kFirstIconMember + 2 * IconIndex(item);
    case ITEM_TABLE_ICON_PALETTE_MEMBER:
        return kFirstIconMember + 2 * IconIndex(item) + 1;
    default:
        return 0;
    }
}

u32 ItemIcon_GetCellMemberIndex()
{
    return 1;
}

u32 ItemIcon_GetAnimMemberIndex()
{
    return 0;
}
