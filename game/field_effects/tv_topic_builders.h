#pragma once
// The topic families of the TV programmes (types 1-5): each type's message
// bank and topic count, the check whether a topic can be shown now and the
// builder of its text. Until the topic texts arrive every topic of the
// type's range (1 to count - 1) passes its check and its builder fills
// nothing and answers entry 0; an id outside the range fails.
// Sources: tv_topic_builders.cpp.
#include "zul/types.h"

struct FieldSystem;
struct StringTemplate;
struct TvShowContext;

struct TvTopicBuilderRow {
    u32 type;
    u32 bank;
    u32 count; // topic ids are 1 to count - 1
};

// Null (a failed check) for a type outside 1-5.
const TvTopicBuilderRow *TvTopicBuilders_Get(u32 type);
bool TvTopicBuilders_IsTopic(u32 type, u32 topicId);
// 1 when the topic can be broadcast now.
u32 TvTopicBuilders_Check(FieldSystem *fieldSystem, u32 type, u32 topicId, const TvShowContext *context);
// Fills the template for the topic; the message entry of the type's bank.
u32 TvTopicBuilders_Build(FieldSystem *fieldSystem, StringTemplate *words, u32 type, u32 topicId,
    const TvShowContext *context);
