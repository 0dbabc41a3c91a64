/*
 * Looks up the sizes kept for a request code, scrambles a frame in place, and moves integers to
 * and from little-endian bytes one byte at a time, so the byte pointers need no alignment.
 */
#include "lib/gds/gds_frame.h"

#include "base/hlx_service_settings.h"

namespace {

// Capacities fit the largest reply the data station reads for each code:
// twenty boxes for 21001, both parts for 22001, thirty entries for 23001
// and the whole record for 23002.
const GdsCodeSizes kCodeSizes[] = {
    { 0, 1344, 1024, 1032 },
    { 20000, 544, 224, 16 },
    { 20001, 332, 12, 2372 },
    { 21000, 868, 548, 16 },
    { 21001, 332, 12, 11400 },
    { 22000, 320, 0, 12 },
    { 22001, 356, 36, 1616 },
    { 23000, 7820, 7500, 16 },
    { 23001, 348, 28, 7456 },
    { 23002, 332, 12, 7528 },
    { 23003, 328, 8, 8 },
};

} // namespace

// Returns a pointer into the constant table, or null for a code without a row.
const GdsCodeSizes *GDS_FindCodeSizes(s32 code)
{
    for (const GdsCodeSizes &sizes : kCodeSizes) {
        if (sizes.code == code) {
            return &sizes;
        }
    }
    return nullptr;
}

u32 GDS_LargestCapacity()
{
    u32 largest = 0;
    for (const GdsCodeSizes &sizes : kCodeSizes) {
        // The row with code 0 is passed over, so its capacity cannot set the maximum.
        if (sizes.code != 0 && sizes.capacity > largest) {
            largest = sizes.capacity;
        }
    }
    return largest;
}

void GDS_Scramble(u8 *frame, u32 total)
{
    // With five bytes or fewer nothing follows the seed byte, and below four the subtraction would
    // wrap.
    if (total <= 5) {
        return;
    }
    u8 *range = frame + 4;
    const u32 n = total - 4;
    // The first byte after the four-byte head seeds the key position and is itself left unchanged,
    // so a second call with the same total undoes the first. With total 10 and seed 3, n is 6 and
    // the first key index is 6 + 1 + 3 = 10, modulo the table size.
    const u32 first = range[0];
    for (u32 i = 1; i < n; i++) {
        range[i] ^= GDS_KeyTable[(n + i + first) % GDS_KEY_TABLE_SIZE];
    }
}

u32 GDS_ReadU32(const u8 *at)
{
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16
        | static_cast<u32>(at[3]) << 24;
}

void GDS_WriteU32(u8 *at, u32 value)
{
    // Low byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

void GDS_WriteU16(u8 *at, u16 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

void GDS_WriteU64(u8 *at, u64 value)
{
    for (int i = 0; i < 8; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}
