#include "game/system/numbers/checksum.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "math/math_crc.h"

namespace {

constexpr u16 CRC16_POLYNOMIAL = 0x1021;

u16 *g_crc16Table;

// The same CRC without a table, for a table that could not be allocated.
u16 Crc16_ComputeBitwise(const u8 *data, u32 length)
{
    u16 crc = 0xFFFF;
    for (u32 i = 0; i < length; i++) {
        crc = static_cast<u16>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; bit++) {
            crc = static_cast<u16>((crc & 0x8000) ? (crc << 1) ^ CRC16_POLYNOMIAL : crc << 1);
        }
    }
    return crc;
}

}

s32 Math_ByteSum(const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u32 sum = 0;
    for (u32 i = 0; i < length; i++) {
        sum += bytes[i];
    }
    return static_cast<s32>(sum);
}

// A second call keeps the first table rather than leaking it.
void Crc16_InitTable(u32 heapId)
{
    if (g_crc16Table != nullptr) {
        Debug_AssertFailed();
        return;
    }
    u16 *table = static_cast<u16 *>(Heap_AllocFromHead(heapId, CRC_TABLE_SIZE * sizeof(u16)));
    if (table == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Crc16_BuildTable(table, CRC16_POLYNOMIAL);
    g_crc16Table = table;
}

u16 Crc16_Compute(const void *data, u32 length)
{
    if (g_crc16Table == nullptr) {
        Debug_AssertFailed();
        return Crc16_ComputeBitwise(static_cast<const u8 *>(data), length);
    }
    return Crc16_Calc(g_crc16Table, data, length);
}
