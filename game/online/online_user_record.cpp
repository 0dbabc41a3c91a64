#include "game/online/online_user_record.h"

#include <cstring>

namespace {

constexpr u32 kLoginIdAt = 16;
constexpr u32 kProfileIdAt = 28;
constexpr u32 kChecksumAt = 60;
constexpr u32 kKindLoginId = 1;

u32 Word(const u8 *bytes, u32 at)
{
    return static_cast<u32>(bytes[at]) | static_cast<u32>(bytes[at + 1]) << 8 | static_cast<u32>(bytes[at + 2]) << 16
        | static_cast<u32>(bytes[at + 3]) << 24;
}

} // namespace

s32 HLX_Init(void *)
{
    return 0;
}

u32 HLX_CheckHasProfile(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(record);
    const u32 kind = (Word(bytes, kLoginIdAt) >> 11) & 3;
    const s32 profile = static_cast<s32>(Word(bytes, kProfileIdAt));
    return kind == kKindLoginId && profile > 0 ? 1 : 0;
}

u32 HLX_GetProfileId(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const s32 profile = static_cast<s32>(Word(static_cast<const u8 *>(record), kProfileIdAt));
    return profile > 0 ? static_cast<u32>(profile) : 0;
}

u32 HLX_CheckProfile(const void *record)
{
    if (record == nullptr) {
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(record);
    return Word(bytes, kChecksumAt) == HLX_RecordChecksum(bytes, kChecksumAt) ? 1 : 0;
}

u32 HLX_RecordChecksum(const u8 *bytes, u32 size)
{
    u32 crc = 0xFFFF'FFFF;
    for (u32 i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (u32 bit = 0; bit < 8; bit++) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB8'8320u : 0);
        }
    }
    return ~crc;
}
