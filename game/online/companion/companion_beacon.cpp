/*
 * Builds the child's beacon info and gathers matching parents into a table. The built block is
 * also the reference that incoming beacons are compared with. Clear arms the table, Evaluate takes
 * each beacon, and Tick counts the frames down.
 */
#include "game/online/companion/companion_beacon.h"

#include "game/online/companion/companion_packet.h"

#include <cstring>

namespace {

constexpr u32 kMinGameInfo = 8;

// Copies 12 units, low byte first, without stopping at a terminator, so the text must have that
// many. A null text fills the field with 0xFFFF.
void PutText(u8 *field, const u16 *text)
{
    for (u32 i = 0; i < COMPANION_INFO_FIELD_CHARS; ++i) {
        const u16 c = text != nullptr ? text[i] : 0xFFFF;
        field[i * 2] = static_cast<u8>(c);
        field[i * 2 + 1] = static_cast<u8>(c >> 8);
    }
}

u32 ClampedInfoLength(const CompanionBeacon *beacon)
{
    return beacon->infoLength < COMPANION_GAME_INFO_ROOM ? beacon->infoLength : COMPANION_GAME_INFO_ROOM;
}

}

// Eight header bytes and two 24-byte texts make 56, with the name before the id. Bytes 2 and 3
// stay zero.
void CompanionLink_BuildBeaconInfo(const CompanionLinkConfig *config, u8 *beaconInfo)
{
    std::memset(beaconInfo, 0, COMPANION_BEACON_INFO_SIZE);
    beaconInfo[0] = COMPANION_TAG;
    beaconInfo[1] = COMPANION_VERSION_MODE;
    beaconInfo[4] = config->infoByteA;
    beaconInfo[5] = config->infoByteB;
    beaconInfo[6] = static_cast<u8>(config->infoWord);
    beaconInfo[7] = static_cast<u8>(config->infoWord >> 8);
    PutText(beaconInfo + 8, config->nameText);
    PutText(beaconInfo + 8 + COMPANION_INFO_FIELD_CHARS * 2, config->idText);
}

void CompanionParents_Clear(CompanionParentTable *table)
{
    std::memset(table, 0, sizeof *table);
    table->countdown = COMPANION_SCAN_FRAMES;
}

bool CompanionParents_Matches(const u8 *ownBeaconInfo, const CompanionBeacon *beacon)
{
    if (beacon->info == nullptr || beacon->mac == nullptr || ClampedInfoLength(beacon) < kMinGameInfo) {
        return false;
    }
    const u8 *info = beacon->info;
    // Only the low version nibble counts: with our 0x11, a parent may have 0 or 1 there.
    return beacon->groupId == COMPANION_GROUP_ID && info[0] == COMPANION_TAG &&
           (info[1] & 0x0F) <= (ownBeaconInfo[1] & 0x0F) && info[6] == ownBeaconInfo[6] &&
           info[7] == ownBeaconInfo[7];
}

bool CompanionParents_Evaluate(CompanionParentTable *table, const u8 *ownBeaconInfo, const CompanionBeacon *beacon)
{
    // Tested before matching, so once time is up even a foreign beacon ends the scan.
    if (CompanionParents_Count(table) > 0 && table->countdown == 0) {
        return true;
    }
    if (!CompanionParents_Matches(ownBeaconInfo, beacon)) {
        return false;
    }
    const u32 id = CompanionLink_MacToId(beacon->mac);
    const u16 macLow = CompanionLink_MacToShort(beacon->mac);
    bool listed = false;
    CompanionParentEntry *free = nullptr;
    for (CompanionParentEntry &entry : table->entries) {
        if (entry.id != 0 && entry.id == id && entry.macLow == macLow) {
            listed = true;
            break;
        }
        if (entry.id == 0 && free == nullptr) {
            free = &entry;
        }
    }
    if (!listed) {
        // A ninth parent ends the scan without being stored or counted.
        if (free == nullptr) {
            return true;
        }
        free->id = id;
        free->macLow = macLow;
        free->linkLevel = beacon->linkLevel;
        // Only what the beacon carried; a short one leaves zeros.
        std::memset(free->info, 0, sizeof free->info);
        const u32 length = ClampedInfoLength(beacon);
        if (length > 8) {
            const u32 take = length - 8 < COMPANION_PARENT_INFO_SIZE ? length - 8 : COMPANION_PARENT_INFO_SIZE;
            std::memcpy(free->info, beacon->info + 8, take);
        }
    }
    // Known parents count too: one parent heard 29 times ends the scan.
    ++table->hits;
    return table->hits >= COMPANION_SCAN_HITS;
}

void CompanionParents_Tick(CompanionParentTable *table)
{
    if (table->countdown > 0) {
        --table->countdown;
    }
}

u32 CompanionParents_Count(const CompanionParentTable *table)
{
    u32 count = 0;
    for (const CompanionParentEntry &entry : table->entries) {
        count += entry.id != 0;
    }
    return count;
}

u32 CompanionLink_MacToId(const u8 *mac)
{
    return static_cast<u32>(mac[2]) | static_cast<u32>(mac[3]) << 8 | static_cast<u32>(mac[4]) << 16 |
           static_cast<u32>(mac[5]) << 24;
}

u16 CompanionLink_MacToShort(const u8 *mac)
{
    return static_cast<u16>(mac[0] | mac[1] << 8);
}

// For 305419896, low is 9896 and high is 541; the leading 3 is lost.
void CompanionLink_SplitId(u32 value, u16 *low, u16 *high)
{
    *low = static_cast<u16>(value % 10000);
    *high = static_cast<u16>((value / 10000) % 10000);
}
