#include "game/system/numbers/checksum.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "math/math_crc.h"

#include <array>

namespace {

constexpr u16 CRC16_POLYNOMIAL = 0x1021;

u16 *g_crc16Table;

u16 Crc16_ComputeBitwiseFrom(u16 crc, u8 byte)
{
    crc = static_cast<u16>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; bit++) {
        crc = static_cast<u16>((crc & 0x8000) ? (crc << 1) ^ CRC16_POLYNOMIAL : crc << 1);
    }
    return crc;
}

// The same CRC eight bytes at a time, from tables of host memory built
// once: the guarded blocks are checked on many reads.
using SlicedTables = std::array<std::array<u16, 256>, 8>;

const SlicedTables &Sliced()
{
    static const SlicedTables tables = [] {
        SlicedTables t {};
        for (u32 v = 0; v < 256; v++) {
            t[0][v] = Crc16_ComputeBitwiseFrom(0, static_cast<u8>(v));
        }
        for (u32 k = 1; k < 8; k++) {
            for (u32 v = 0; v < 256; v++) {
                t[k][v] = static_cast<u16>((t[k - 1][v] << 8) ^ t[0][t[k - 1][v] >> 8]);
            }
        }
        return t;
    }();
    return tables;
}

u16 Crc16_ComputeSliced(const u8 *p, u32 length)
{
    const SlicedTables &t = Sliced();
    u16 crc = 0xFFFF;
    for (; length >= 8; length -= 8, p += 8) {
        crc = static_cast<u16>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]]
            ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; length > 0; length--, p++) {
        crc = static_cast<u16>((crc << 8) ^ t[0][(crc >> 8) ^ *p]);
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
    // The sliced tables give the same CRC with or without the game's table.
    if (g_crc16Table == nullptr) {
        Debug_AssertFailed();
    }
    return Crc16_ComputeSliced(static_cast<const u8 *>(data), length);
}
