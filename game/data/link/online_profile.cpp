/*
 * Fills a caller's buffer with the player's profile record, byte by byte so the layout does not
 * depend on the machine's byte order. The buffer is zeroed first, so each early return leaves a
 * complete record with the missing fields at zero.
 */
#include "game/data/link/online_profile.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/globe_place.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

constexpr u8 kGameVersion = 12;
constexpr u8 kLanguage = 2;
constexpr u32 kIdAt = 4;
constexpr u32 kNameAt = 8;
constexpr u32 kNameChars = 8;
constexpr u16 kTerminator = 0xFFFF;

void Put16(u8 *at, u16 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

} // namespace

void OnlineProfile_Build(SaveData *save, u8 (*out)[ONLINE_PROFILE_SIZE])
{
    u8 *record = *out;
    std::memset(record, 0, ONLINE_PROFILE_SIZE);
    record[0] = kGameVersion;
    record[1] = kLanguage;
    if (save == nullptr) {
        return;
    }
    // Missing globe data skips only these two bytes; the trainer fields are still written.
    if (const GlobeData *globe = SaveData_GetGlobeData(save); globe != nullptr) {
        record[2] = GlobeData_GetOwnCountry(globe);
        record[3] = GlobeData_GetOwnRegion(globe);
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    if (info == nullptr) {
        return;
    }
    const u32 id = TrainerInfo_GetId(info);
    for (u32 i = 0; i < 4; i++) {
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
        record[kIdAt + i] = static_cast<u8>(id >> (8 * i));
    }
    // The name ends at its terminator; a full one is ended in the last place.
    const u16 *name = TrainerInfo_GetNameChars(info);
    for (u32 i = 0; i < kNameChars; i++) {
        // At most seven characters are kept, as the eighth place always gets the terminator. A
        // null name is never read and gives a terminator at once.
        const u16 c = i + 1 == kNameChars || name == nullptr ? kTerminator : name[i];
        Put16(record + kNameAt + 2 * i, c);
        if (c == kTerminator) {
            break;
        }
    }
}
