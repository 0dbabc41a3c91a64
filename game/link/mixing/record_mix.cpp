/*
 * Gathers one player's shareable records into a fixed block for record mixing. RecordMix_ExportAll
 * clears the block and lays the kinds end to end, with ExportKind filling each from the save; a
 * source that is absent leaves its part zero. RecordMix_SealBlock then adds the checksum and a
 * random word, and has to come last because exporting wipes the whole block. The facility part
 * comes from a builder registered beforehand, the one piece of state kept here.
 */
#include "game/link/mixing/record_mix.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/rankings.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/tv_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kTopicsSize = TV_TOPIC_EXCHANGE_SIZE * TV_TOPIC_EXCHANGE_COUNT;
constexpr u32 kFacilitySize = 228;

// Indexed by kind, so the order must follow the RECORD_MIX constants that ExportKind switches on.
// A changed size moves every later kind in the block.
constexpr u32 kKindSizes[RECORD_MIX_KIND_COUNT] = {
    sizeof(TrainerGroup),
    sizeof(DressUpPhoto),
    kTopicsSize,
    kTopicsSize,
    kTopicsSize,
    RANKING_EXPORT_SIZE,
    kFacilitySize,
    kTopicsSize,
    kTopicsSize,
    kTopicsSize,
};

// Topic category and allowed list of kinds 2-4 and 7-9.
struct TopicKind {
    u32 category;
    u32 list;
    bool filter;
};

// Ends each list below; a list without it would be read past its end.
constexpr u8 kEnd = 0xFF;
constexpr u8 kList0[] = { 2, 4, 6, 7, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, kEnd };
constexpr u8 kList1[] = { 1, 2, 3, 4, 6, 7, 8, 10, 13, 15, 16, 18, 19, 20, 21, 22, 23, 25, 26, kEnd };
constexpr u8 kList2[] = { 1, 3, 4, 5, 8, 9, 10, 11, kEnd };
constexpr u8 kList3[] = { 2, 4, 6, 7, 9, 10, 11, 13, kEnd };
constexpr u8 kList4[] = { 1, 2, 3, 4, 6, 10, 13, 15, 17, 18, 19, 20, 21, 22, 23, kEnd };
constexpr u8 kList5[] = { 1, 3, 4, 6, 8, 9, kEnd };
constexpr const u8 *kLists[RECORD_MIX_TOPIC_LISTS] = { kList0, kList1, kList2, kList3, kList4, kList5 };

RecordMixFacilityBuilder sFacilityBuilder = nullptr;

void PutU32(u8 *out, u32 value)
{
    // Written byte by byte, so the block is little-endian on every machine: 0x12345678 becomes 78
    // 56 34 12.
    for (u32 i = 0; i < 4; ++i) {
        out[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 GetU32(const u8 *in)
{
    return static_cast<u32>(in[0]) | static_cast<u32>(in[1]) << 8 | static_cast<u32>(in[2]) << 16
        | static_cast<u32>(in[3]) << 24;
}

void ExportTopics(SaveData *save, u8 *out, const TopicKind &kind)
{
    void *tv = SaveData_GetTvData(save);
    if (tv == nullptr) {
        return;
    }
    const auto *own = reinterpret_cast<const TvTopicRecord *>(
        static_cast<const u8 *>(tv) + TvData_OwnOffset(kind.category));
    RecordMix_ExportTvTopics(save, out, own, TV_TOPIC_EXCHANGE_COUNT, kind.filter, kind.list);
}

void ExportKind(SaveData *save, u32 kind, u8 *out)
{
    switch (kind) {
    case RECORD_MIX_GROUP:
        if (TrainerGroups *groups = SaveData_GetTrainerGroups(save)) {
            std::memcpy(out, &groups->groups[TRAINER_GROUP_JOINED], sizeof(TrainerGroup));
        }
        return;
    case RECORD_MIX_PHOTO:
        if (DressUpData *dressUp = SaveData_GetDressUpData(save)) {
            std::memcpy(out, &dressUp->photos[0], sizeof(DressUpPhoto));
        }
        return;
    case RECORD_MIX_TOPICS_2_FILTERED:
        // Categories 1, 2 and 3 use lists 3, 4 and 5. The unfiltered kinds name a list too, but it
        // is not consulted.
        return ExportTopics(save, out, { 2, 4, true });
    case RECORD_MIX_TOPICS_3_FILTERED:
        return ExportTopics(save, out, { 3, 5, true });
    case RECORD_MIX_TOPICS_1_FILTERED:
        return ExportTopics(save, out, { 1, 3, true });
    case RECORD_MIX_RANKINGS:
        if (RankingEntry *entries = Rankings_Export(save, RECORD_MIX_HEAP_ID)) {
            std::memcpy(out, entries, RANKING_EXPORT_SIZE);
            // The ranking export is a heap copy that this code must free once its bytes are in the
            // block.
            Heap_Free(entries);
        }
        return;
    case RECORD_MIX_FACILITY:
        if (sFacilityBuilder != nullptr) {
            // The builder gets a bare pointer with room for 228 bytes and must not write beyond
            // them.
            sFacilityBuilder(save, out);
        }
        return;
    case RECORD_MIX_TOPICS_2:
        return ExportTopics(save, out, { 2, 4, false });
    case RECORD_MIX_TOPICS_3:
        return ExportTopics(save, out, { 3, 5, false });
    case RECORD_MIX_TOPICS_1:
        return ExportTopics(save, out, { 1, 3, false });
    default:
        return;
    }
}

} // namespace

u32 RecordMix_KindSize(u32 kind)
{
    return kind < RECORD_MIX_KIND_COUNT ? kKindSizes[kind] : 0;
}

u32 RecordMix_KindOffset(u32 kind)
{
    u32 offset = 0;
    // Adds up the sizes before the kind, matching the running offset in RecordMix_ExportAll. Kind
    // 2 starts after the group and the photo; a kind past the end gives the total size.
    for (u32 k = 0; k < kind && k < RECORD_MIX_KIND_COUNT; ++k) {
        offset += kKindSizes[k];
    }
    return offset;
}

bool RecordMix_IsTopicAllowed(u8 topicId, u32 list)
{
    if (list >= RECORD_MIX_TOPIC_LISTS || topicId == kEnd) {
        return false;
    }
    for (const u8 *id = kLists[list]; *id != kEnd; ++id) {
        if (*id == topicId) {
            return true;
        }
    }
    return false;
}

void RecordMix_SetFacilityBuilder(RecordMixFacilityBuilder builder)
{
    sFacilityBuilder = builder;
}

// Each record holds the trainer id in bytes 0-3, gender in 4, version in 5, language in 6, the
// name from 8 and the topic from 24. Without a save the trainer fields stay zero; without own
// topics the topic bytes do.
void RecordMix_ExportTvTopics(SaveData *save, u8 *out, const TvTopicRecord *own, u32 count, bool filter, u32 list)
{
    if (out == nullptr) {
        return;
    }
    const TrainerInfo *info = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    for (u32 i = 0; i < count && i < TV_TOPIC_EXCHANGE_COUNT; ++i) {
        u8 *record = out + i * TV_TOPIC_EXCHANGE_SIZE;
        std::memset(record, 0, TV_TOPIC_EXCHANGE_SIZE);
        if (info != nullptr) {
            PutU32(record, TrainerInfo_GetId(info));
            record[4] = static_cast<u8>(TrainerInfo_GetGender(info));
            const u16 *name = TrainerInfo_GetNameChars(info);
            for (u32 c = 0; c < TV_NAME_LENGTH; ++c) {
                record[8 + 2 * c] = static_cast<u8>(name[c]);
                record[9 + 2 * c] = static_cast<u8>(name[c] >> 8);
            }
        }
        record[5] = TV_TOPIC_EXCHANGE_VERSION;
        record[6] = TV_TOPIC_EXCHANGE_LANGUAGE;
        if (own != nullptr) {
            std::memcpy(record + 24, &own[i], sizeof(TvTopicRecord));
        }
        // Has to follow the copy above, which fills this byte from the topic record.
        record[25] = 0;
        // A refused topic loses only its id; the rest of its data stays in the record. No list
        // contains 0, so an empty topic stays 0.
        if (filter && !RecordMix_IsTopicAllowed(record[24], list)) {
            record[24] = 0;
        }
    }
}

void RecordMix_ExportAll(SaveData *save, u8 *block)
{
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, RECORD_MIX_BLOCK_SIZE);
    if (save == nullptr) {
        return;
    }
    u32 offset = 0;
    for (u32 kind = 0; kind < RECORD_MIX_KIND_COUNT; ++kind) {
        const u32 size = kKindSizes[kind];
        // The comparison also refuses an exact fit: with 100 bytes left, 99 pass and 100 fail. The
        // offset therefore stays below the checksum's, and the subtraction cannot wrap. On failure
        // the kinds already written remain and the rest stay zero.
        if (size >= RECORD_MIX_CHECKSUM_OFFSET - offset) {
            Debug_AssertFailed();
            return;
        }
        ExportKind(save, kind, block + offset);
        offset += size;
    }
}

u32 RecordMix_Checksum(const u8 *block)
{
    u32 sum = 0;
    // Covers only the bytes before the checksum field, so storing the sum does not alter it. Words
    // are read whole, which needs that length to be a multiple of 4.
    for (u32 i = 0; i < RECORD_MIX_CHECKSUM_OFFSET; i += 4) {
        sum ^= GetU32(block + i);
    }
    return sum;
}

void RecordMix_SealBlock(u8 *block)
{
    if (block == nullptr) {
        return;
    }
    // Any change to the data after this leaves the stored sum out of date, so the block must be
    // sealed again.
    PutU32(block + RECORD_MIX_CHECKSUM_OFFSET, RecordMix_Checksum(block));
    PutU32(block + RECORD_MIX_RANDOM_OFFSET, Random_Next());
}
