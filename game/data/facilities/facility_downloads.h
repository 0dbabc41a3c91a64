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
// The marks: bit (rank - 1) x 200 + (room - 1) of bytes 4-253 says the
// room was downloaded on the date at byte 0 (a new date clears them all);
// byte 255 marks the leader block present, bytes 256-257 hold its rank and
// room, bytes 259 and 258 the opponents' rank and room.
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
inline constexpr u32 FACILITY_DOWNLOADED_OPPONENTS_SIZE = 1'596;
inline constexpr u32 FACILITY_DOWNLOADED_LEADERS_SIZE = 1'020;

bool FacilityDownloads_HasData(const FacilityDownloads *downloads);
// False (out zeroed, logged) for n past 6 or no data.
bool FacilityDownloads_GetOpponent(const FacilityDownloads *downloads, FacilityOpponent *out, u8 n, u32 heapId);

// The stored block and its rank and room (1-10, 1-200; others store
// nothing).
void FacilityDownloads_StoreOpponents(FacilityDownloads *downloads, const u8 *data, u32 rank, u32 room);
void FacilityDownloads_StoreLeaders(FacilityDownloads *downloads, const u8 *data, u32 rank, u32 room);
// out[0] the rank, out[1] the room of the stored opponents (0 when none).
void FacilityDownloads_GetOpponentsRoom(const FacilityDownloads *downloads, u8 out[2]);
void FacilityDownloads_MarkRoom(FacilityDownloads *downloads, u32 rank, u32 room, u32 date);
// The mark when the stored date is this date; another date clears every
// mark and gives false.
bool FacilityDownloads_IsRoomMarked(FacilityDownloads *downloads, u32 rank, u32 room, u32 date);
