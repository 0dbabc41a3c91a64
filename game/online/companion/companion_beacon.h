#pragma once
// The companion protocol's beacons: the 56-byte info the child builds from
// its configuration (the source of every packet header and of its own
// payload), and the table of up to 8 parents found by the open scan. A
// parent enters the table only when its beacon names the protocol's group,
// tag 15, a version not above ours and our info word, with at least 8
// bytes of game info; the scan ends when the table is full, after 29
// matching beacons, or at the first beacon after 280 frames of scanning
// once a parent is known. Beacon info is read only up to the length
// reported, clamped to the description's room.
// Sources: companion_beacon.cpp.
#include "zul/types.h"

inline constexpr u32 COMPANION_GROUP_ID = 0x400131;
inline constexpr u8 COMPANION_TAG = 15;
inline constexpr u8 COMPANION_VERSION_MODE = 0x11;
inline constexpr u32 COMPANION_INFO_FIELD_CHARS = 12;
inline constexpr u32 COMPANION_PARENT_INFO_SIZE = 48;
inline constexpr u32 COMPANION_PARENT_COUNT = 8;
inline constexpr u16 COMPANION_SCAN_FRAMES = 280;
inline constexpr u8 COMPANION_SCAN_HITS = 29;
// The most user game info a network description holds.
inline constexpr u32 COMPANION_GAME_INFO_ROOM = 112;

struct CompanionLinkConfig {
    u8 infoByteA;
    u8 infoByteB;
    u16 infoWord;
    const u16 *idText;   // 12 characters are read
    const u16 *nameText; // 12 characters are read
};

struct CompanionParentEntry {
    u32 id; // MAC bytes 2-5; 0 marks a free entry
    u8 info[COMPANION_PARENT_INFO_SIZE];
    u16 macLow;
    u8 linkLevel;
};

struct CompanionParentTable {
    CompanionParentEntry entries[COMPANION_PARENT_COUNT];
    u16 countdown;
    u8 hits;
    u8 selection; // high nibble the scan phase, low nibble the chosen entry
};

// One beacon as the scan reported it.
struct CompanionBeacon {
    const u8 *mac;  // 6 bytes
    u32 groupId;
    const u8 *info; // the parent's user game info
    u32 infoLength;
    u8 linkLevel;
};

void CompanionLink_BuildBeaconInfo(const CompanionLinkConfig *config, u8 *beaconInfo);

void CompanionParents_Clear(CompanionParentTable *table);
// Whether a beacon is one of our protocol's parents.
bool CompanionParents_Matches(const u8 *ownBeaconInfo, const CompanionBeacon *beacon);
// Takes one beacon of the open scan; true when the scan is to end.
bool CompanionParents_Evaluate(CompanionParentTable *table, const u8 *ownBeaconInfo, const CompanionBeacon *beacon);
// Once per frame while scanning.
void CompanionParents_Tick(CompanionParentTable *table);
u32 CompanionParents_Count(const CompanionParentTable *table);

u32 CompanionLink_MacToId(const u8 *mac);
u16 CompanionLink_MacToShort(const u8 *mac);
// low = value mod 10,000; high = (value / 10,000) mod 10,000.
void CompanionLink_SplitId(u32 value, u16 *low, u16 *high);
