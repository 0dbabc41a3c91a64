#pragma once
// The TV topics' presentation: per topic type 1-5 its message bank and a
// table of ids 1 .. count - 1, each with a printer (none: no such topic)
// and an optional condition. Stored topics (types 1-3) print from their 40
// data bytes; generated (4) and filler (5) topics are made from the save
// and random numbers. A received topic whose species, ribbon, nature,
// choice or bank entry lies outside its table cannot be presented.
// Sources: tv_topic_builders.cpp, tv_topic_printers.cpp,
// tv_topic_generated.cpp (the topics made up at broadcast time and the fillers).
#include "zul/types.h"

struct FieldSystem;
struct StringTemplate;
struct TvShowContext;

using TvTopicPrinter = u32 (*)(FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *topic);
using TvTopicCondition = u32 (*)(FieldSystem *fieldSystem, const TvShowContext *topic);

struct TvTopicEntry {
    TvTopicPrinter printer;
    TvTopicCondition condition;
};

struct TvTopicBuilderRow {
    u32 type;
    u32 bank;
    u32 count; // topic ids are 1 to count - 1
    const TvTopicEntry *entries;
};

// Null (a failed check) for a type outside 1-5.
const TvTopicBuilderRow *TvTopic_GetTypeTable(u32 type);
// Null (a failed check) for id 0 or an id past the row.
const TvTopicEntry *TvTopic_GetEntry(const TvTopicBuilderRow *row, u32 topicId);
// 0 without a printer, 1 without a condition, else the condition's answer.
u32 TvTopic_IsPresentable(u32 type, FieldSystem *fieldSystem, const TvShowContext *topic);
// Writes the type's bank and fills the template; the message id (0 when
// the topic has no printer, a failed check).
u32 TvTopic_Print(u32 type, FieldSystem *fieldSystem, StringTemplate *words, const TvShowContext *topic, u16 *bank);
// A random number below n; 0 for n of 0 or 1 (0 is a failed check).
u32 TvTopic_RandomBelow(u32 n);

// Slot helpers of the printers: the topic owner's name; an 8-code name
// with its gender and language; a species name (bank 412).
void TvTopic_SetOwnerSlot(StringTemplate *words, u32 slot, const TvShowContext *topic);
void TvTopic_SetNameSlot(StringTemplate *words, u32 slot, const u16 *name, u32 gender, u32 language);
void TvTopic_SetSpeciesSlot(StringTemplate *words, u32 slot, u32 species, u32 gender, u32 language, u32 origin);
void TvTopic_SetSpeciesSlotPlain(StringTemplate *words, u32 slot, u32 species);

// Earlier names, used by the programmes.
const TvTopicBuilderRow *TvTopicBuilders_Get(u32 type);
bool TvTopicBuilders_IsTopic(u32 type, u32 topicId);
u32 TvTopicBuilders_Check(FieldSystem *fieldSystem, u32 type, u32 topicId, const TvShowContext *context);
u32 TvTopicBuilders_Build(FieldSystem *fieldSystem, StringTemplate *words, u32 type, u32 topicId,
    const TvShowContext *context);

// The printer tables of each type (tv_topic_printers.cpp).
extern const TvTopicEntry kTvInterviewEntries[20];
extern const TvTopicEntry kTvEventEntries[27];
extern const TvTopicEntry kTvRecordEntries[12];
extern const TvTopicEntry kTvGeneratedEntries[18];
extern const TvTopicEntry kTvFillerEntries[9];
