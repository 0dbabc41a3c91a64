/*
 * XORs entry records and text with keys derived from the entry's index, so applying the same call
 * twice restores the input.
 */
#include "game/system/text/message_scramble.h"

#include <cstring>

namespace {

constexpr u32 kEntryKeyFactor = 765;
constexpr u32 kCharKeyStart = 596947;
constexpr u32 kCharKeyStep = 18749;

} // namespace

void MessageLoader_DescrambleEntryInfo(MessageEntryInfo *info, u32 index, u16 bankKey)
{
    // Bank key 1 and index 0 give key 765, doubled into mask 0x02FD02FD.
    u32 key = (bankKey * kEntryKeyFactor * (index + 1)) & 0xFFFF;
    u32 mask = key | (key << 16);
    info->offset ^= mask;
    info->length ^= mask;
}

void MessageLoader_DescrambleChars(u16 *codes, u32 count, u32 index)
{
    // Entry 0 starts at 7123, then 25872.
    u32 key = ((index + 1) * kCharKeyStart) & 0xFFFF;
    for (u32 i = 0; i < count; i++) {
        codes[i] = static_cast<u16>(codes[i] ^ key);
        key = (key + kCharKeyStep) & 0xFFFF;
    }
}

void MessageLoader_CopyChars(const void *source, u16 *destination, u32 byteCount)
{
    std::memcpy(destination, source, byteCount);
}
