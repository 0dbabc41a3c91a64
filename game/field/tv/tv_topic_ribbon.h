#pragma once
// The ribbon milestone topic of the TV: a creature whose ribbon count
// reaches 15, 20, 25, 30, 35 or 40 with a ribbon the table knows makes a
// topic (kind 3, topic 5): stored by TvTopic_RecordRibbonMilestone and
// told to the observer.
//
// Sources: tv_topic_ribbon.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct SaveData;

inline constexpr u32 TV_TOPIC_KIND_RECORD = 3;
inline constexpr u32 TV_TOPIC_RIBBON_MILESTONE = 5;

struct TvRibbonTopic {
    u16 species;
    u8 ribbon; // row of the ribbon table
    u8 count;
};
using TvRibbonTopicObserver = void (*)(const TvRibbonTopic *topic);
// Null: no one is told.
void TvTopic_SetRibbonObserver(TvRibbonTopicObserver observer);

void TvTopic_RecordRibbon(SaveData *save, const CreatureRecord *creature, u32 ribbonField);
