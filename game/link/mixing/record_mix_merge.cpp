/*
 * Folds the records received from linked players into the own save: trainer groups, photos,
 * rankings and three lists of TV topics. RecordMix_MergeAll works out which slots have a sender,
 * and RecordMix_MergeBlocks then runs the merges one after another over one shared context. Point
 * aims that context at a single kind of record inside the received blocks, so it has to run before
 * the merge that reads that kind. An absent sender appears as a null pointer, which the loops here
 * step over.
 */
#include "game/link/mixing/record_mix.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/rankings.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/tv_data.h"
#include "game/link/comm_info.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockTv = 27;
constexpr u16 kEmptyName = 0xFFFF;
constexpr u32 kTopicTakes = TV_TOPIC_EXCHANGE_COUNT;
constexpr u8 kAiredReplaceable = 2;

// A group lacking either name counts as empty. The first character decides, which is why
// ClearGroupSlot can empty a slot by writing just two values.
bool IsEmptyGroup(const TrainerGroup &group)
{
    return group.groupName[0] == kEmptyName || group.founderName[0] == kEmptyName;
}

// Both names, the two bytes after them and the group id; the state byte
// and the daily random do not count.
bool SameGroup(const TrainerGroup &a, const TrainerGroup &b)
{
    return std::memcmp(a.groupName, b.groupName, sizeof a.groupName) == 0
        && std::memcmp(a.founderName, b.founderName, sizeof a.founderName) == 0
        && a.founderGender == b.founderGender && a.state == b.state && a.id == b.id;
}

void ClearGroupSlot(TrainerGroup &group)
{
    group.groupName[0] = kEmptyName;
    group.founderName[0] = kEmptyName;
}

u32 Slots(u32 slotCount)
{
    return slotCount < RECORD_MIX_SLOTS ? slotCount : RECORD_MIX_SLOTS;
}

// One pass of the TV merge: the kind read from senders with a nonzero version, the filtered kind
// read for version 0, the save's category to fill and the list its topics are checked against.
struct TopicMerge {
    u32 kind;
    u32 alternateKind;
    u32 category;
    u32 list;
};
constexpr TopicMerge kTopicMerges[] = {
    { RECORD_MIX_TOPICS_2, RECORD_MIX_TOPICS_2_FILTERED, 2, 1 },
    { RECORD_MIX_TOPICS_3, RECORD_MIX_TOPICS_3_FILTERED, 3, 2 },
    { RECORD_MIX_TOPICS_1, RECORD_MIX_TOPICS_1_FILTERED, 1, 0 },
};

// Replaces the pointers of the previous kind in all slots. A kind without a filtered variant is
// passed twice.
void Point(RecordMixMergeContext &context, const u8 *received, const RecordMixSenders &senders, u32 kind,
    u32 alternateKind)
{
    for (u32 n = 0; n < RECORD_MIX_SLOTS; ++n) {
        const u8 *block = received + n * RECORD_MIX_BLOCK_SIZE;
        context.records[n] = senders.present[n] ? block + RecordMix_KindOffset(kind) : nullptr;
        context.alternates[n] = senders.present[n] ? block + RecordMix_KindOffset(alternateKind) : nullptr;
        context.versions[n] = senders.version[n];
    }
}

void MergeGroups(const RecordMixMergeContext &context)
{
    if (TrainerGroups *groups = SaveData_GetTrainerGroups(context.save)) {
        RecordMix_MergeGroups(context.slotCount, context.ownId, groups->groups, context.records);
    }
}

// The received parts are copied out so no record is read through a
// pointer of another alignment.
void MergePhotos(const RecordMixMergeContext &context)
{
    DressUpData *dressUp = SaveData_GetDressUpData(context.save);
    if (dressUp == nullptr) {
        return;
    }
    // The copies last only until this function returns. For an absent sender photos[n] stays
    // uninitialised and the null pointer marks it.
    DressUpPhoto photos[RECORD_MIX_SLOTS];
    const DressUpPhoto *pointers[RECORD_MIX_SLOTS] = {};
    for (u32 n = 0; n < RECORD_MIX_SLOTS; ++n) {
        if (context.records[n] != nullptr) {
            std::memcpy(&photos[n], context.records[n], sizeof photos[n]);
            pointers[n] = &photos[n];
        }
    }
    DressUpData_MergePhotos(context.slotCount, context.ownId, dressUp, pointers);
}

void MergeRankings(const RecordMixMergeContext &context)
{
    RankingEntry entries[RECORD_MIX_SLOTS][RANKING_LISTS];
    const RankingEntry *pointers[RECORD_MIX_SLOTS] = {};
    for (u32 n = 0; n < RECORD_MIX_SLOTS; ++n) {
        if (context.records[n] != nullptr) {
            std::memcpy(entries[n], context.records[n], RANKING_EXPORT_SIZE);
            pointers[n] = entries[n];
        }
    }
    Rankings_Merge(context.save, context.ownId, context.slotCount, pointers, context.heapId);
}

} // namespace

// Returns 1 when the record was stored, -1 when its topic is not allowed in this list, and 0 when
// it is empty or no slot can take it.
s32 RecordMix_InsertTvTopic(TvReceivedRecord *array, u32 capacity, const u8 *record, u32 list)
{
    if (array == nullptr || record == nullptr) {
        return 0;
    }
    const u8 topicId = record[offsetof(TvReceivedRecord, record)];
    if (topicId == 0) {
        return 0;
    }
    if (!RecordMix_IsTopicAllowed(topicId, list)) {
        return -1;
    }
    TvReceivedRecord *slot = nullptr;
    for (u32 i = 0; i < capacity && slot == nullptr; ++i) {
        slot = array[i].record.topicId == 0 ? &array[i] : nullptr;
    }
    // A free slot is preferred. Failing that, the first topic broadcast at least three times is
    // overwritten; a count of 2 still protects it.
    for (u32 i = 0; i < capacity && slot == nullptr; ++i) {
        slot = array[i].record.broadcastCount > kAiredReplaceable ? &array[i] : nullptr;
    }
    if (slot == nullptr) {
        return 0;
    }
    std::memcpy(slot, record, sizeof *slot);
    return 1;
}

// Deals the senders' topics out in turn: each present slot i draws kTopicTakes of them from a
// sender other than itself, and c remembers where the walk stands. With senders 0 and 1 and own id
// 0, slot 0 draws from sender 1 and those topics are inserted; slot 1 then draws from sender 0,
// which is the own block, so nothing is stored.
void RecordMix_MergeTvTopics(TvReceivedRecord *array, u32 capacity, u32 slotCount, u32 ownId,
    const u8 *const *records, const u8 *const *alternates, const u8 *versions, u32 list)
{
    if (records == nullptr) {
        return;
    }
    const u32 slots = Slots(slotCount);
    u8 takes[16] = {};
    u32 c = 0;
    for (u32 i = 0; i < slots; ++i) {
        if (records[i] == nullptr) {
            continue;
        }
        for (u32 k = 0; k < kTopicTakes; ++k) {
            // At most one round over the senders: with no sender left the
            // walk is over.
            u32 steps = 0;
            while (steps <= slots && (records[c] == nullptr || c == i || takes[c] == kTopicTakes)) {
                c = (c + 1) % slots;
                ++steps;
            }
            if (steps > slots) {
                return;
            }
            // Counted before the own block is skipped, since its topics use up their turns like
            // the others.
            ++takes[c];
            if (c == ownId) {
                continue;
            }
            const bool unfiltered = versions == nullptr || versions[c] != 0;
            const u8 *source = unfiltered ? records[c] : (alternates != nullptr ? alternates[c] : nullptr);
            if (source != nullptr) {
                RecordMix_InsertTvTopic(array, capacity, source + k * TV_TOPIC_EXCHANGE_SIZE, list);
            }
        }
    }
}

void RecordMix_MergeGroups(u32 slotCount, u32 ownId, TrainerGroup *slots, const u8 *const *records)
{
    if (slots == nullptr || records == nullptr) {
        return;
    }
    for (u32 n = 0; n < Slots(slotCount); ++n) {
        if (n == ownId || records[n] == nullptr) {
            continue;
        }
        // Copied out because the received bytes need not be aligned for the struct.
        TrainerGroup group;
        std::memcpy(&group, records[n], sizeof group);
        if (IsEmptyGroup(group) || SameGroup(group, slots[TRAINER_GROUP_OWN])) {
            continue;
        }
        // A group already known is taken out first, so receiving it again moves it to the front:
        // A, B, C with B received becomes B, A, C. The index stays put after a removal because the
        // next entry has moved into it. The cleared last slot cannot match a non-empty group, so
        // the loop ends.
        for (u32 s = 2; s < TRAINER_GROUP_COUNT;) {
            if (!SameGroup(slots[s], group)) {
                ++s;
                continue;
            }
            for (u32 t = s; t + 1 < TRAINER_GROUP_COUNT; ++t) {
                slots[t] = slots[t + 1];
            }
            ClearGroupSlot(slots[TRAINER_GROUP_COUNT - 1]);
        }
        // Slots 0 and 1 are left alone. The newest group goes into slot 2 and the last one drops
        // out if the list is full, so the highest sender's group ends up in front.
        for (u32 s = TRAINER_GROUP_COUNT - 1; s > 2; --s) {
            slots[s] = slots[s - 1];
        }
        slots[2] = group;
    }
}

void RecordMix_MergeBlocks(SaveData *save, const u8 *received, u32 ownId, const RecordMixSenders &senders)
{
    if (save == nullptr || received == nullptr || ownId >= RECORD_MIX_SLOTS) {
        return;
    }
    RecordMixMergeContext context {};
    context.heapId = RECORD_MIX_HEAP_ID;
    context.save = save;
    context.slotCount = RECORD_MIX_SLOTS;
    context.ownId = ownId;

    Point(context, received, senders, RECORD_MIX_GROUP, RECORD_MIX_GROUP);
    MergeGroups(context);
    Point(context, received, senders, RECORD_MIX_PHOTO, RECORD_MIX_PHOTO);
    MergePhotos(context);
    Point(context, received, senders, RECORD_MIX_RANKINGS, RECORD_MIX_RANKINGS);
    MergeRankings(context);

    // Without TV data the groups, photos and rankings merged above still stand.
    auto *tv = static_cast<u8 *>(SaveData_GetTvData(save));
    if (tv == nullptr) {
        return;
    }
    for (const TopicMerge &merge : kTopicMerges) {
        Point(context, received, senders, merge.kind, merge.alternateKind);
        auto *array = reinterpret_cast<TvReceivedRecord *>(tv + TvData_ReceivedOffset(merge.category));
        RecordMix_MergeTvTopics(array, TvData_ReceivedCount(merge.category), context.slotCount, ownId,
            context.records, context.alternates, context.versions, merge.list);
        SaveData_UpdateBlockCrc(kSaveBlockTv);
    }
    TvData_ClearOwnTopics(tv);
}

void RecordMix_MergeAll(SaveData *save, const u8 *received, u32 ownId)
{
    // A slot counts as a sender when a profile is known for it. The version picks between full and
    // filtered topics later on.
    RecordMixSenders senders {};
    for (u32 n = 0; n < RECORD_MIX_SLOTS; ++n) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(n);
        senders.present[n] = profile != nullptr;
        senders.version[n] = profile != nullptr ? profile->gameVersion : 0;
    }
    RecordMix_MergeBlocks(save, received, ownId, senders);
}
