#pragma once
// The opponents of the save's downloaded facility data (2,876 bytes: a
// date, 256 bytes of marks and flags, seven 228-byte opponent records from
// byte 260, the leader block), read field by meaning:
//
// - byte 254 non-zero: the opponents are present (the flag the tower's
//   room count reads);
// - an opponent record has the facility profile layout: three 56-byte
//   creatures (bytes 0-167), the name (8 characters, 168), the trainer id
//   (188), the gender (bit 1 of byte 200), the appearance (201, taken as
//   the trainer class) and three 8-byte sentences (202: intro, win, lose).
//
// The bytes come from a server: a name of no character takes bank 22's
// default name by gender, a creature whose species is outside the data is
// cleared (logged), and the fourth creature slot stays empty.
//
// Sources: facility_downloads.cpp.
#include "game/data/facilities/facility_opponent_records.h"
#include "zul/types.h"

struct FacilityDownloads;

inline constexpr u32 FACILITY_DOWNLOADED_OPPONENTS = 7;
inline constexpr u32 FACILITY_DOWNLOADED_CREATURES = 3;

bool FacilityDownloads_HasData(const FacilityDownloads *downloads);
// False (out zeroed, logged) for n past 6 or no data.
bool FacilityDownloads_GetOpponent(const FacilityDownloads *downloads, FacilityOpponent *out, u8 n, u32 heapId);
