/*
 * Looks up the table row of a topic type and checks topic ids against that row's count.
 */
#include "game/field_effects/tv_topic_builders.h"

#include "game/system/frame/debug_assert.h"

namespace {

// A row is found by its position, type - 1, so rows must stay in type order. The count is
// exclusive: type 1 accepts ids 1 to 19.
constexpr TvTopicBuilderRow kRows[5] = {
    { 1, 415, 20 },
    { 2, 416, 27 },
    { 3, 417, 12 },
    { 4, 418, 18 },
    { 5, 419, 9 },
};

} // namespace

const TvTopicBuilderRow *TvTopicBuilders_Get(u32 type)
{
    if (type < 1 || type > 5) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &kRows[type - 1];
}

bool TvTopicBuilders_IsTopic(u32 type, u32 topicId)
{
    // Answers false without an assert, unlike TvTopicBuilders_Get.
    if (type < 1 || type > 5) {
        return false;
    }
    return topicId >= 1 && topicId < kRows[type - 1].count;
}

u32 TvTopicBuilders_Check(FieldSystem *, u32 type, u32 topicId, const TvShowContext *)
{
    return TvTopicBuilders_IsTopic(type, topicId) ? 1 : 0;
}

u32 TvTopicBuilders_Build(FieldSystem *, StringTemplate *, u32 type, u32 topicId, const TvShowContext *)
{
    if (!TvTopicBuilders_IsTopic(type, topicId)) {
        Debug_AssertFailed();
    }
    return 0;
}
