#pragma once
// The 228-byte record the link record corner and the online battle room
// send about the player: a party copy of the facility player, the name,
// place, id, four stored sentences, gender and appearance. Little-endian,
// zero-filled before it is built.
//
// Sources: facility_profile.cpp.
#include "game/data/facilities/facility_player.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 FACILITY_PROFILE_SIZE = 228;
inline constexpr u8 FACILITY_PROFILE_VERSION = 12;
inline constexpr u8 FACILITY_PROFILE_KIND = 2;
inline constexpr u32 FACILITY_PROFILE_SHARED_FLAG = 7;

struct [[gnu::packed]] FacilityProfileRecord {
    u8 party[FACILITY_PARTY_COPY_SIZE];
    u16 name[8];
    u8 version;
    u8 kind;
    u8 country;
    u8 region;
    u32 trainerId;
    u8 lastSentence[8];
    u8 gender; // bit 1
    u8 appearance;
    u8 sentences[3][8];
    u16 extra;
};
static_assert(sizeof(FacilityProfileRecord) == FACILITY_PROFILE_SIZE);
static_assert(offsetof(FacilityProfileRecord, name) == 168);
static_assert(offsetof(FacilityProfileRecord, trainerId) == 188);
static_assert(offsetof(FacilityProfileRecord, gender) == 200);
static_assert(offsetof(FacilityProfileRecord, sentences) == 202);
static_assert(offsetof(FacilityProfileRecord, extra) == 226);

// Selector 1 (any nonzero) takes the first party copy and the facility
// player's value word; selector 0 the second copy and flag 7, and leaves
// the party zero, returning 0, while flag 7 is clear. Nonzero otherwise.
u32 FacilityProfile_Build(SaveData *save, u32 selector, FacilityProfileRecord *record);
