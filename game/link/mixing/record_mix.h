#pragma once
// The record block a player sends to the others in the record mixing corner
// and the merge of the blocks received, kind by kind, into the saved game.
// The block (3,008 bytes, little-endian) holds ten kinds of records at fixed
// offsets, then zeros, an XOR checksum word at 3,000 and a random word at
// 3,004 that no receiver tests. Every received part is taken only through
// its kind's checks, so a block of any bytes changes nothing but the slots
// the rules give.
// Sources: record_mix.cpp, record_mix_merge.cpp.
#include "zul/types.h"

struct SaveData;
struct TrainerGroup;
struct TvReceivedRecord;
struct TvTopicRecord;

inline constexpr u32 RECORD_MIX_BLOCK_SIZE = 3'008;
inline constexpr u32 RECORD_MIX_USED_SIZE = 2'428;
inline constexpr u32 RECORD_MIX_CHECKSUM_OFFSET = 3'000;
inline constexpr u32 RECORD_MIX_RANDOM_OFFSET = 3'004;
inline constexpr u32 RECORD_MIX_SLOTS = 5;
inline constexpr u32 RECORD_MIX_KIND_COUNT = 10;
inline constexpr u32 RECORD_MIX_HEAP_ID = 51;
inline constexpr u32 TV_TOPIC_EXCHANGE_SIZE = 72;
inline constexpr u32 TV_TOPIC_EXCHANGE_COUNT = 4;
inline constexpr u8 TV_TOPIC_EXCHANGE_VERSION = 12;
inline constexpr u8 TV_TOPIC_EXCHANGE_LANGUAGE = 2;
inline constexpr u32 RECORD_MIX_TOPIC_LISTS = 6;

enum RecordMixKind : u32 {
    RECORD_MIX_GROUP = 0,
    RECORD_MIX_PHOTO = 1,
    RECORD_MIX_TOPICS_2_FILTERED = 2,
    RECORD_MIX_TOPICS_3_FILTERED = 3,
    RECORD_MIX_TOPICS_1_FILTERED = 4,
    RECORD_MIX_RANKINGS = 5,
    RECORD_MIX_FACILITY = 6,
    RECORD_MIX_TOPICS_2 = 7,
    RECORD_MIX_TOPICS_3 = 8,
    RECORD_MIX_TOPICS_1 = 9,
};

// 0 for a kind above 9.
u32 RecordMix_KindSize(u32 kind);
// The kind's offset in the block (the sum of the sizes before it).
u32 RecordMix_KindOffset(u32 kind);

// Lists 0-5; a list above 5 allows nothing, nor does topic id 0xFF.
bool RecordMix_IsTopicAllowed(u8 topicId, u32 list);

// Kind 6's 228-byte facility trainer record is built by the overworld,
// which registers its builder at start-up; without one the part stays zero.
using RecordMixFacilityBuilder = void (*)(SaveData *save, u8 *record);
void RecordMix_SetFacilityBuilder(RecordMixFacilityBuilder builder);

// Four 72-byte exchange records from the own topic array: the sender's id,
// gender, version 12, language 2 and name, the 48-byte topic with times
// aired 0; with the filter on a topic id outside the list becomes 0.
void RecordMix_ExportTvTopics(SaveData *save, u8 *out, const TvTopicRecord *own, u32 count, bool filter, u32 list);
// Zeroes the 3,008 bytes and fills the ten kinds (the first 2,428 bytes).
void RecordMix_ExportAll(SaveData *save, u8 *block);
// The checksum and random words, written just before the block is sent.
u32 RecordMix_Checksum(const u8 *block);
void RecordMix_SealBlock(u8 *block);

// Who sent: present[n] when link id n has a player profile, version[n] its
// game version byte (0 has the topics read from the filtered parts).
struct RecordMixSenders {
    bool present[RECORD_MIX_SLOTS];
    u8 version[RECORD_MIX_SLOTS];
};

// One kind's view of the received blocks.
struct RecordMixMergeContext {
    u32 heapId;
    SaveData *save;
    u32 slotCount;
    u32 ownId;
    const u8 *records[RECORD_MIX_SLOTS];
    const u8 *alternates[RECORD_MIX_SLOTS];
    u8 versions[RECORD_MIX_SLOTS];
};

// received: five blocks of 3,008 bytes indexed by link id. The senders come
// from the link's player profiles. Runs the merges, then clears the own
// TV topics. An own id above 4 merges nothing.
void RecordMix_MergeAll(SaveData *save, const u8 *received, u32 ownId);
void RecordMix_MergeBlocks(SaveData *save, const u8 *received, u32 ownId, const RecordMixSenders &senders);

// 1 stored, 0 empty topic or no free slot (none empty, none aired more than
// twice), -1 topic id not in the list.
s32 RecordMix_InsertTvTopic(TvReceivedRecord *array, u32 capacity, const u8 *record, u32 list);
// The distribution walk: every present sender's four records reach the
// merge once, in the order the walk gives; the own id's are skipped. The
// walk ends when no sender has takes left (also with a single sender).
void RecordMix_MergeTvTopics(TvReceivedRecord *array, u32 capacity, u32 slotCount, u32 ownId,
    const u8 *const *records, const u8 *const *alternates, const u8 *versions, u32 list);
// records[n]: link id n's 44-byte group (null when absent). A group that is
// empty or equal to slot 0 is ignored; otherwise an equal heard-of slot is
// removed and the group becomes slot 2, the others moving down.
void RecordMix_MergeGroups(u32 slotCount, u32 ownId, TrainerGroup *slots, const u8 *const *records);
