/*
 * Creates, seals and checks a 64-byte record in raw memory the caller owns. Word and PutWord move
 * each field byte by byte, lowest first, so neither the buffer's alignment nor the host's byte
 * order matters. Creating and sealing both store the checksum as their last write, and
 * HLX_CheckProfile recomputes it. The profile readers do not test the checksum.
 */
#include "game/online/online_user_record.h"

#include "game/system/frame/timer.h"
#include "os/os_system.h"

#include <cstring>

namespace {

constexpr u32 kPseudoLoginIdAt = 4;
constexpr u32 kLoginIdAt = 16;
constexpr u32 kFlagsAt = 32;
constexpr u32 kProductCodeAt = 36;
constexpr u32 kProfileIdAt = 28;
constexpr u32 kChecksumAt = 60;
constexpr u32 kKindLoginId = 1;

u32 Word(const u8 *bytes, u32 at)
{
    return static_cast<u32>(bytes[at]) | static_cast<u32>(bytes[at + 1]) << 8 | static_cast<u32>(bytes[at + 2]) << 16
        | static_cast<u32>(bytes[at + 3]) << 24;
}

void PutWord(u8 *bytes, u32 at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        bytes[at + i] = static_cast<u8>(value >> (8 * i));
    }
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
    // A first word of 0x800 gives kind 1; 0x1800 gives 3 and is no login id.
    const u32 kind = (Word(bytes, kLoginIdAt) >> 11) & 3;
    // Read as signed, so a stored 0xFFFFFFFF is -1 and counts as no profile.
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

u32 HLX_CheckUserData(const void *record)
{
    return HLX_CheckProfile(record);
}

void HLX_CreateUserData(void *record, u32 productCode)
{
    if (record == nullptr) {
        return;
    }
    auto *bytes = static_cast<u8 *>(record);
    // Leaves the confirmed login id and profile id at zero, which HLX_CheckHasProfile reads as
    // none.
    std::memset(bytes, 0, HLX_USER_RECORD_SIZE);
    PutWord(bytes, 0, HLX_USER_RECORD_SIZE);
    // The machine's address stands for the console's 43-bit user id; the
    // player id only has to differ between records made on one machine.
    u8 mac[OS_MAC_ADDRESS_SIZE] {};
    OS_GetMacAddress(mac);
    // Six bytes make 48 bits; the mask keeps 43, so only the low three bits of mac[5] count.
    const u64 userId = (static_cast<u64>(mac[0]) | static_cast<u64>(mac[1]) << 8 | static_cast<u64>(mac[2]) << 16
                           | static_cast<u64>(mac[3]) << 24 | static_cast<u64>(mac[4]) << 32
                           | static_cast<u64>(mac[5]) << 40)
        & ((u64 { 1 } << 43) - 1);
    const u64 ticks = Timer_ReadTicks();
    const u32 playerId = static_cast<u32>(ticks) ^ static_cast<u32>(ticks >> 32) ^ 0x9E37'79B9u;
    // The user id's top eleven bits reach at most 0x7FF, so they stay below the kind at bit 11.
    PutWord(bytes, kPseudoLoginIdAt, 1u << 11 | static_cast<u32>(userId >> 32));
    PutWord(bytes, kPseudoLoginIdAt + 4, static_cast<u32>(userId));
    PutWord(bytes, kPseudoLoginIdAt + 8, playerId);
    PutWord(bytes, kProductCodeAt, productCode);
    PutWord(bytes, kFlagsAt, 1);
    PutWord(bytes, kChecksumAt, HLX_RecordChecksum(bytes, kChecksumAt));
}

void HLX_SealUserData(void *record)
{
    if (record == nullptr) {
        return;
    }
    auto *bytes = static_cast<u8 *>(record);
    // The flags lie inside the summed bytes, so the mark must change before the checksum is taken.
    PutWord(bytes, kFlagsAt, Word(bytes, kFlagsAt) & ~1u);
    PutWord(bytes, kChecksumAt, HLX_RecordChecksum(bytes, kChecksumAt));
}

u32 HLX_RecordChecksum(const u8 *bytes, u32 size)
{
    // Zero bytes give 0; the ASCII digits 123456789 give 0xCBF43926.
    u32 crc = 0xFFFF'FFFF;
    for (u32 i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (u32 bit = 0; bit < 8; bit++) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB8'8320u : 0);
        }
    }
    return ~crc;
}
