/*
 * Finds the table entry for a TV topic's type and id, then asks its condition or runs its printer.
 * TvTopicBuilders_Check and TvTopicBuilders_Build first refuse an id outside the type's table or
 * different from the context's, then pass on to TvTopic_IsPresentable and TvTopic_Print. Printing
 * does not ask the condition, so a caller has to check a topic before building it.
 */
#include "game/field_effects/tv/tv_topic_builders.h"

#include "game/field_events/tv/tv_programmes.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

namespace {

// A type's row is at index type - 1. The count is the only bound on a topic id, so it must match
// the length of the entry array.
constexpr TvTopicBuilderRow kRows[5] = {
    { 1, 415, 20, kTvInterviewEntries },
    { 2, 416, 27, kTvEventEntries },
    { 3, 417, 12, kTvRecordEntries },
    { 4, 418, 18, kTvGeneratedEntries },
    { 5, 419, 9, kTvFillerEntries },
};

// Stored types print from their data: without it there is no topic.
const TvTopicEntry *EntryOf(u32 type, const TvShowContext *topic)
{
    if (topic == nullptr || (type <= TV_TOPIC_TYPE_LAST_STORED && topic->record == nullptr)) {
        return nullptr;
    }
    return TvTopic_GetEntry(TvTopic_GetTypeTable(type), topic->topicId);
}

} // namespace

const TvTopicBuilderRow *TvTopic_GetTypeTable(u32 type)
{
    if (type < 1 || type > 5 || kRows[type - 1].type != type) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &kRows[type - 1];
}

const TvTopicEntry *TvTopic_GetEntry(const TvTopicBuilderRow *row, u32 topicId)
{
    if (row == nullptr) {
        return nullptr; // the table lookup failed its check already
    }
    if (topicId == 0 || topicId >= row->count) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &row->entries[topicId];
}

u32 TvTopic_IsPresentable(u32 type, FieldSystem *fieldSystem, const TvShowContext *topic)
{
    const TvTopicEntry *entry = EntryOf(type, topic);
    if (entry == nullptr || entry->printer == nullptr) {
        return 0;
    }
    return entry->condition != nullptr ? entry->condition(fieldSystem, topic) : 1;
}

u32 TvTopic_Print(u32 type, FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *topic, u16 *bank)
{
    const TvTopicBuilderRow *row = TvTopic_GetTypeTable(type);
    // Written before the entry is looked up, so the caller has the bank even when the print fails.
    if (row != nullptr && bank != nullptr) {
        *bank = static_cast<u16>(row->bank);
    }
    const TvTopicEntry *entry = EntryOf(type, topic);
    if (entry == nullptr || entry->printer == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return entry->printer(fieldSystem, words, topic);
}

u32 TvTopic_RandomBelow(u32 n)
{
    if (n == 0) {
        Debug_AssertFailed();
        return 0;
    }
    // Answers without drawing, so the random sequence does not advance.
    if (n == 1) {
        return 0;
    }
    // Splits the 16-bit range into n steps. For n = 5 the step is 13107 + 1, so 13107 gives 0 and
    // 65535 gives 4; without the + 1, 65535 would give 5.
    const u32 value = Random_Next() / (0xFFFF / n + 1);
    if (value >= n) {
        Debug_AssertFailed();
        return n - 1;
    }
    return value;
}

const TvTopicBuilderRow *TvTopicBuilders_Get(u32 type)
{
    return TvTopic_GetTypeTable(type);
}

bool TvTopicBuilders_IsTopic(u32 type, u32 topicId)
{
    // A plain answer with no failed check, unlike TvTopic_GetTypeTable, so unknown types can be
    // probed.
    if (type < 1 || type > 5) {
        return false;
    }
    return topicId >= 1 && topicId < kRows[type - 1].count;
}

u32 TvTopicBuilders_Check(FieldSystem *fieldSystem, u32 type, u32 topicId, const TvShowContext *context)
{
    if (!TvTopicBuilders_IsTopic(type, topicId) || context == nullptr || context->topicId != topicId) {
        return 0;
    }
    return TvTopic_IsPresentable(type, fieldSystem, context);
}

u32 TvTopicBuilders_Build(FieldSystem *fieldSystem, StringTemplate *words, u32 type, u32 topicId,
    const TvShowContext *context)
{
    if (!TvTopicBuilders_IsTopic(type, topicId) || context == nullptr || context->topicId != topicId) {
        Debug_AssertFailed();
        return 0;
    }
    u16 bank = 0;
    return TvTopic_Print(type, fieldSystem, words, context, &bank);
}
