#pragma once
// The TV block (save block 27) as the programmes read it: the slot's
// countdown, the four candidates shown in the current quarter hour and the
// slot-done flag at the head; four own topic records per topic type 1-3;
// the topic records received from other players (8 of type 1, 16 of type
// 2, 8 of type 3). Every reader takes a candidate or index that names no
// record as none (null or 0). The caller renews the block's CRC.
// Sources: tv_data.cpp.
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 TV_DATA_SIZE = 3'016;
inline constexpr u32 TV_SHOWN_SLOTS = 4;
inline constexpr u32 TV_OWN_RECORDS = 4;
inline constexpr u32 TV_TOPIC_PAYLOAD_SIZE = 40;
inline constexpr u32 TV_NAME_LENGTH = 8;
inline constexpr u8 TV_RECEIVED_BIT = 0x80;
inline constexpr u8 TV_BROADCAST_COUNT_MAX = 3;
inline constexpr u32 TV_TOPIC_TYPE_FIRST_STORED = 1;
inline constexpr u32 TV_TOPIC_TYPE_LAST_STORED = 3;

inline constexpr u32 TV_DATA_SLOT_MINUTES = 0; // s32
inline constexpr u32 TV_DATA_SHOWN = 4;        // 4 bytes
inline constexpr u32 TV_DATA_SLOT_DONE = 8;    // byte

struct TvTopicRecord {
    u8 topicId; // 0: empty
    u8 broadcastCount;
    u8 reserved[2];
    u8 dateStamp[4];
    u8 payload[TV_TOPIC_PAYLOAD_SIZE];
};
static_assert(sizeof(TvTopicRecord) == 48);

// The record mixing exchange record is stored as it arrives.
struct TvReceivedRecord {
    u8 trainerId[4];
    u8 gender;
    u8 version;
    u8 language;
    u8 reserved;
    u8 name[TV_NAME_LENGTH * 2]; // 8 characters, little-endian, not always terminated
    TvTopicRecord record;
};
static_assert(sizeof(TvReceivedRecord) == 72);
static_assert(offsetof(TvReceivedRecord, name) == 8);
static_assert(offsetof(TvReceivedRecord, record) == 24);

// Offsets of the record arrays of topic types 1-3 (0 for other types).
u32 TvData_OwnOffset(u32 type);
u32 TvData_ReceivedOffset(u32 type);
u32 TvData_ReceivedCount(u32 type);

inline constexpr s32 TV_SLOT_MINUTES = 15;

// Counts the slot's minutes down by the minutes elapsed; when the quarter
// hour is over the shown list and the slot-done flag are cleared and the
// count starts again from the minutes left of the current quarter hour.
void TvData_CountDownSlot(void *tvData, s32 minutes, s32 currentMinute);
u8 TvData_GetSlotDoneFlag(const void *tvData);
void TvData_SetSlotDoneFlag(void *tvData, u8 done);
// False (a failed check, nothing stored) when all four are used.
bool TvData_AddShownTopic(void *tvData, u8 candidate);
bool TvData_IsTopicShown(const void *tvData, u8 candidate);
u32 TvData_CountShownTopics(const void *tvData);
// The candidates of the type's records whose topic id matches and whose
// broadcast count is nonzero (broadcast 1) or zero (broadcast 0): own
// records as 1-4, received ones as index + 1 with bit 7 set. At most
// capacity are written; their number.
u32 TvData_ListMatchingTopics(const void *tvData, u32 type, u8 topicId, u32 own, u32 broadcast, u8 *out,
    u32 capacity);
// Null for a type outside 1-3, a candidate of the other kind or out of
// range, or an empty record.
TvTopicRecord *TvData_GetOwnRecord(void *tvData, u32 type, u8 candidate);
TvReceivedRecord *TvData_GetReceivedRecord(void *tvData, u32 type, u8 candidate);

// The sender's name cut to 8 characters and terminated (9 codes written).
void TvReceivedRecord_GetName(const TvReceivedRecord *record, u16 *name);
u8 TvReceivedRecord_GetLanguage(const TvReceivedRecord *record);
u8 TvReceivedRecord_GetVersion(const TvReceivedRecord *record);
TvTopicRecord *TvReceivedRecord_GetTopicRecord(TvReceivedRecord *record);
// Increments the count while it is 2 or less.
void TvTopicRecord_BumpBroadcastCount(TvTopicRecord *record);

// Stores a topic of type 1-3 in the type's own records: a record of the
// same id shown fewer than 3 times keeps it out; else that record, the
// first empty one or the first shown more than twice is written (id, shown
// 0, day stamp, 40 bytes). 1 when stored; 0 when dropped or for another
// type (a failed check).
u32 TvData_AddTopic(void *tvData, u32 type, u8 topicId, const u8 *data, u32 dayStamp);

// After record mixing: the three own topic arrays, the slot's countdown and
// the slot-done byte are cleared and the block's CRC stored again.
void TvData_ClearOwnTopics(void *tvData);

// The nine watch records after the received topics; byte 0 of each is its
// active flag.
enum TvWatchRecord : u32 {
    TV_WATCH_CONTEST = 0,
    TV_WATCH_TRAINING = 1,
    TV_WATCH_MINIGAME = 2,
    TV_WATCH_FACILITY_STREAK = 3,
    TV_WATCH_CATCHING_ZONE = 4,
    TV_WATCH_FACILITY_CREATURE = 5,
    TV_WATCH_LINK_PARTNER = 6,
    TV_WATCH_FACILITY_POINTS = 7,
    TV_WATCH_ONLINE_TRADES = 8,
    TV_WATCH_RECORDS = 9,
};
inline constexpr u32 TV_WATCH_FIRST_OFFSET = 2'892;
// Null for a record outside 0-8.
u8 *TvData_GetWatchRecord(void *tvData, u32 record);
u32 TvData_GetWatchRecordSize(u32 record);
u32 TvData_GetWatchRecordOffset(u32 record);
// The treat-made topic (the minigame watch record): its flag 1 and the
// treat's kind, the block's CRC renewed.
void TvData_RecordTreatMade(void *tvData, u32 kind);
