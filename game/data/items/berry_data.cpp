/*
 * Reads berry records from their archive and turns berry indexes into item ids, names and
 * descriptions. ReadBerry does the archive access for both the single record and the growth table,
 * and leaves a zeroed record on failure. BerryData_GetValue then picks single values out of the
 * raw bytes.
 */
#include "game/data/items/berry_data.h"

#include "game/data/items/item.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"

#include <cstring>

namespace {

constexpr u32 kArchiveBerries = 68;
constexpr u32 kBankBerryNames = 424;
constexpr u32 kBankBerryDescriptions = 423;
constexpr u32 kEmptyStringCapacity = 4;

bool ReadBerry(u32 berryIndex, BerryData *data)
{
    std::memset(data, 0, sizeof *data);
    if (berryIndex >= BERRY_COUNT || Archive_ReadMemberUpToById(data->bytes, kArchiveBerries, berryIndex, sizeof data->bytes) != sizeof data->bytes) {
        // A short read may have filled part of the record, so it is cleared again.
        std::memset(data, 0, sizeof *data);
        return false;
    }
    return true;
}

String *NewEntry(u32 bank, u32 berryIndex, u32 heapId)
{
    if (berryIndex >= BERRY_COUNT) {
        return String_New(kEmptyStringCapacity, heapId);
    }
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, berryIndex, heapId);
}

} // namespace

BerryData *BerryData_Load(u32 item, u32 heapId)
{
    BerryData read;
    // Item_IsBerry comes first so that the subtraction cannot wrap. Reading into a local record
    // means nothing is allocated for a failed read.
    if (!Item_IsBerry(item) || !ReadBerry(item - ITEM_BERRY_FIRST, &read)) {
        return nullptr;
    }
    auto *data = static_cast<BerryData *>(Heap_AllocFromHead(heapId, sizeof(BerryData)));
    if (data != nullptr) {
        *data = read;
    }
    return data;
}

u32 BerryData_GetValue(const BerryData *data, u32 value)
{
    if (data == nullptr || value > BERRY_VALUE_SMOOTHNESS) {
        return 0;
    }
    if (value == BERRY_VALUE_SIZE) {
        // Low byte first: bytes 0x2C, 0x01 give 300. The size takes two bytes, so each later value
        // sits one byte past its number.
        return data->bytes[0] | (data->bytes[1] << 8);
    }
    return data->bytes[value + 1];
}

u8 *BerryData_LoadTable(u32 heapId)
{
    auto *table = static_cast<u8 *>(Heap_AllocFromHead(heapId, BERRY_GROWTH_TABLE_SIZE));
    if (table == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < BERRY_COUNT; i++) {
        BerryData data;
        // The result can be ignored, since a failed read leaves zeros and the berry's three
        // entries become 0.
        ReadBerry(i, &data);
        for (u32 v = 0; v < BERRY_GROWTH_ENTRY_SIZE; v++) {
            // Drying rate (value 3) of berry index 5 goes to table[3 * 5 + 1], byte 16.
            table[BERRY_GROWTH_ENTRY_SIZE * i + v] = static_cast<u8>(BerryData_GetValue(&data, BERRY_VALUE_GROWTH_HOURS + v));
        }
    }
    return table;
}

s32 Berry_GetItemId(u32 berryIndex)
{
    return berryIndex < BERRY_COUNT ? static_cast<s32>(ITEM_BERRY_FIRST + berryIndex) : -1;
}

String *Berry_GetName(u32 berryIndex, u32 heapId)
{
    return NewEntry(kBankBerryNames, berryIndex, heapId);
}

String *Berry_NewNameString(u32 berryIndex, u32 heapId)
{
    return Berry_GetName(berryIndex, heapId);
}

String *Berry_GetDescription(u32 berryIndex, u32 heapId)
{
    return NewEntry(kBankBerryDescriptions, berryIndex, heapId);
}
