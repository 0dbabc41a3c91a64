/*
 * Computes CRCs one byte at a time from tables the caller owns. For each width and bit order a
 * builder fills the table, an init seeds the context, updates fold bytes into it and a finish
 * reads the result; the Calc functions run the last three on a local context. Nothing is shared
 * between calls, and a finish leaves the context as it was, so updates may continue after it.
 */
#include "math/math_crc.h"

namespace {

// Entry i is the CRC of the single byte i: eight shift steps.
template <typename T>
void BuildMsbFirst(T *table, T polynomial)
{
    // Places the byte at the top of T: a shift of 0 for u8, 8 for u16 and 24 for u32.
    constexpr int topShift = sizeof(T) * 8 - 8;
    constexpr T topBit = static_cast<T>(T{1} << (sizeof(T) * 8 - 1));
    for (u32 i = 0; i < CRC_TABLE_SIZE; i++) {
        T r = static_cast<T>(i << topShift);
        for (int bit = 0; bit < 8; bit++) {
            // The polynomial is applied when a 1 leaves the top. u8 and u16 are promoted to int
            // here, so the cast is what drops that bit. With 0x1021, entry 1 shifts up to 0x8000
            // in seven steps and the eighth makes it 0x1021.
            r = static_cast<T>((r & topBit) ? (r << 1) ^ polynomial : r << 1);
        }
        table[i] = r;
    }
}

// Mirror of BuildMsbFirst: bits leave at the low end, so the polynomial must be passed
// bit-reversed, 0xA001 for 0x8005. Entry 1 is then 0xC0C1.
template <typename T>
void BuildLsbFirst(T *table, T polynomial)
{
    for (u32 i = 0; i < CRC_TABLE_SIZE; i++) {
        T r = static_cast<T>(i);
        for (int bit = 0; bit < 8; bit++) {
            r = static_cast<T>((r & 1) ? (r >> 1) ^ polynomial : r >> 1);
        }
        table[i] = r;
    }
}

}

void Crc8_BuildTable(u8 *table, u8 polynomial)
{
    BuildMsbFirst<u8>(table, polynomial);
}

void Crc8_BuildTableReflected(u8 *table, u8 polynomial)
{
    BuildLsbFirst<u8>(table, polynomial);
}

void Crc16_BuildTable(u16 *table, u16 polynomial)
{
    BuildMsbFirst<u16>(table, polynomial);
}

void Crc16_BuildTableReflected(u16 *table, u16 polynomial)
{
    BuildLsbFirst<u16>(table, polynomial);
}

void Crc32_BuildTable(u32 *table, u32 polynomial)
{
    BuildMsbFirst<u32>(table, polynomial);
}

void Crc32_BuildTableReflected(u32 *table, u32 polynomial)
{
    BuildLsbFirst<u32>(table, polynomial);
}

// A lookup replaces the whole 8-bit value, leaving no remainder to shift in, so this one loop
// serves tables of either bit order.
void Crc8i_Update(const u8 *table, u8 *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u8 v = *context;
    for (u32 i = 0; i < length; i++) {
        v = table[v ^ bytes[i]];
    }
    *context = v;
}

void Crc8_Init(u8 *context)
{
    *context = 0;
}

// Same work as Crc8i_Update, with the context first and the table last.
void Crc8_Update(u8 *context, const void *data, u32 length, const u8 *table)
{
    Crc8i_Update(table, context, data, length);
}

u8 Crc8_Finish(const u8 *context)
{
    return *context;
}

u8 Crc8_Calc(const u8 *table, const void *data, u32 length)
{
    u8 context;
    Crc8_Init(&context);
    Crc8_Update(&context, data, length, table);
    return Crc8_Finish(&context);
}

void Crc16i_Update(const u16 *table, u16 *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u16 v = *context;
    for (u32 i = 0; i < length; i++) {
        // v is 16 bits wide, so v >> 8 fits a byte and the index stays within 256 entries: v
        // 0xFFFF with byte 0x31 reads entry 0xCE. The cast discards the byte shifted out.
        v = static_cast<u16>((v << 8) ^ table[(v >> 8) ^ bytes[i]]);
    }
    *context = v;
}

void Crc16_Init(u16 *context)
{
    *context = 0xFFFF;
}

void Crc16_Update(u16 *context, const void *data, u32 length, const u16 *table)
{
    Crc16i_Update(table, context, data, length);
}

u16 Crc16_Finish(const u16 *context)
{
    return *context;
}

u16 Crc16_Calc(const u16 *table, const void *data, u32 length)
{
    u16 context;
    Crc16_Init(&context);
    Crc16_Update(&context, data, length, table);
    return Crc16_Finish(&context);
}

void Crc16i_UpdateReflected(const u16 *table, u16 *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u16 v = *context;
    for (u32 i = 0; i < length; i++) {
        // Here the low byte is consumed, and the mask is needed because v still carries its high
        // byte in the index.
        v = static_cast<u16>((v >> 8) ^ table[(v ^ bytes[i]) & 0xFF]);
    }
    *context = v;
}

// From 0, zero bytes keep the value at 0 because entry 0 is 0, so leading zero bytes do not change
// the result.
void Crc16_InitReflected(u16 *context)
{
    *context = 0;
}

void Crc16_UpdateReflected(u16 *context, const void *data, u32 length, const u16 *table)
{
    Crc16i_UpdateReflected(table, context, data, length);
}

u16 Crc16_FinishReflected(const u16 *context)
{
    return *context;
}

u16 Crc16_CalcReflected(const u16 *table, const void *data, u32 length)
{
    u16 context;
    Crc16_InitReflected(&context);
    Crc16_UpdateReflected(&context, data, length, table);
    return Crc16_FinishReflected(&context);
}

void Crc32i_Update(const u32 *table, u32 *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u32 v = *context;
    for (u32 i = 0; i < length; i++) {
        v = (v >> 8) ^ table[(v ^ bytes[i]) & 0xFF];
    }
    *context = v;
}

void Crc32_Init(u32 *context)
{
    *context = 0xFFFFFFFF;
}

void Crc32_Update(u32 *context, const void *data, u32 length, const u32 *table)
{
    Crc32i_Update(table, context, data, length);
}

// Empty input gives 0, the inverse of the 0xFFFFFFFF seed.
u32 Crc32_Finish(const u32 *context)
{
    return ~*context;
}

u32 Crc32_Calc(const u32 *table, const void *data, u32 length)
{
    u32 context;
    Crc32_Init(&context);
    Crc32_Update(&context, data, length, table);
    return Crc32_Finish(&context);
}

void Crc32i_UpdateMsbFirst(const u32 *table, u32 *context, const void *data, u32 length)
{
    const u8 *bytes = static_cast<const u8 *>(data);
    u32 v = *context;
    for (u32 i = 0; i < length; i++) {
        // The unsigned shift by 24 leaves just the top byte, so no mask is needed.
        v = (v << 8) ^ table[(v >> 24) ^ bytes[i]];
    }
    *context = v;
}

void Crc32_InitMsbFirst(u32 *context)
{
    *context = 0;
}

void Crc32_UpdateMsbFirst(u32 *context, const void *data, u32 length, const u32 *table)
{
    Crc32i_UpdateMsbFirst(table, context, data, length);
}

// With a seed of 0, empty input gives 0xFFFFFFFF, unlike Crc32_Finish.
u32 Crc32_FinishMsbFirst(const u32 *context)
{
    return ~*context;
}

u32 Crc32_CalcMsbFirst(const u32 *table, const void *data, u32 length)
{
    u32 context;
    Crc32_InitMsbFirst(&context);
    Crc32_UpdateMsbFirst(&context, data, length, table);
    return Crc32_FinishMsbFirst(&context);
}
