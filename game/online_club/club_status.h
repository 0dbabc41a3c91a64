#pragma once
// The club status record every participant of the online club publishes
// (36 bytes, little-endian, read and written byte by byte), the table of
// 33 records the link layer keeps (record 0 the player's, record i + 1
// roster friend i's), the status codes 0-29 with their counterparts and
// sets, and the effective status used for every comparison. A friend's
// record arrives from the network as any 36 bytes: its status byte is read
// here only, and a code above 29 reads as 29 (unavailable).
//
// Sources: club_status.cpp.
#include "game/online_club/club_icons.h"
#include "game/online_club/club_panels.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 CLUB_STATUS_FRIENDS = 32;
inline constexpr u32 CLUB_STATUS_TABLE_RECORDS = CLUB_STATUS_FRIENDS + 1;
static_assert(CLUB_STATUS_TABLE_RECORDS == CLUB_STATUS_RECORDS);
inline constexpr u32 CLUB_STATUS_TABLE_SIZE = CLUB_STATUS_TABLE_RECORDS * CLUB_STATUS_RECORD_SIZE;
static_assert(CLUB_STATUS_TABLE_SIZE == 1'188);

// Byte offsets of the record.
enum ClubStatusField : u32 {
    CLUB_STATUS_AT_SPECIES = 0,   // 6 x u16
    CLUB_STATUS_AT_HELD = 12,     // 6 x u16
    CLUB_STATUS_AT_VERSION = 24,
    CLUB_STATUS_AT_LANGUAGE = 25,
    CLUB_STATUS_AT_NATIONAL = 26,
    CLUB_STATUS_AT_CODE = 27,
    CLUB_STATUS_AT_ZERO = 28,
    CLUB_STATUS_AT_APPEARANCE = 29,
    CLUB_STATUS_AT_GENDER = 30,
    CLUB_STATUS_AT_COUNTRY = 31,
    CLUB_STATUS_AT_REGION = 32,
    CLUB_STATUS_AT_VOICE_ACTIVE = 33,
    CLUB_STATUS_AT_VOICE_WANTED = 34,
    CLUB_STATUS_AT_PAD = 35,
};
static_assert(CLUB_STATUS_AT_CODE == CLUB_STATUS_CODE_AT && CLUB_STATUS_AT_VOICE_ACTIVE == CLUB_STATUS_VOICE_AT);

struct ClubStatusRecord {
    u8 bytes[CLUB_STATUS_RECORD_SIZE];
};
static_assert(sizeof(ClubStatusRecord) == CLUB_STATUS_RECORD_SIZE);

// Status codes (byte 27).
inline constexpr u32 CLUB_STATUS_NONE = 0;
inline constexpr u32 CLUB_STATUS_CALLING = 1;
inline constexpr u32 CLUB_STATUS_JOIN_TRADE = 8;
inline constexpr u32 CLUB_STATUS_RECRUIT_TRADE = 15;
inline constexpr u32 CLUB_STATUS_IDLE = 16;
inline constexpr u32 CLUB_STATUS_JOIN_MIXING = 18;
inline constexpr u32 CLUB_STATUS_RECRUIT_MIXING = 19;
inline constexpr u32 CLUB_STATUS_JOIN_FACILITY = 20;
inline constexpr u32 CLUB_STATUS_RECRUIT_FACILITY = 21;
inline constexpr u32 CLUB_STATUS_JOIN_MINIGAME_0 = 22;
inline constexpr u32 CLUB_STATUS_RECRUIT_MINIGAME_2 = 27;
inline constexpr u32 CLUB_STATUS_IN_PLAZA = 28;
inline constexpr u32 CLUB_STATUS_CODES = 30;

// Record n of a table (0-32), null past it or without a table.
ClubStatusRecord *ClubStatusTable_GetRecord(void *table, u32 n);

u16 ClubStatus_ReadU16(const ClubStatusRecord *record, u32 at);
void ClubStatus_WriteU16(ClubStatusRecord *record, u32 at, u16 value);
// Byte 27, with a code above 29 read as 29.
u32 ClubStatus_GetRawCode(const ClubStatusRecord *record);

bool ClubStatus_IsRecruiting(u32 code);
bool ClubStatus_IsJoining(u32 code);
bool ClubStatus_IsGroupActivity(u32 code);
bool ClubStatus_NeedsTwoCreatures(u32 code);
// 29 for a code above 29.
u32 ClubStatus_GetCounterpart(u32 code);
// A group activity's result (11, 13, 14, 15); 8 (leave) for any other code.
u32 ClubStatus_ToResult(u32 code);

// What the player can take part in, as the effective status reads it.
struct ClubStatusView {
    bool facilityOpen; // arrival flag 53
    bool treatCase;    // item 449 in the bag
};
ClubStatusView ClubStatus_ViewOf(SaveData *save, u32 heapId);
// The raw code, except that the facility (20, 21) reads as 29 while it is
// not open and berry mixing (18, 19) as 29 without the treat case.
u32 ClubStatus_GetEffective(const ClubStatusRecord *record, const ClubStatusView &view);
