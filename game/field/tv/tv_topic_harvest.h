#pragma once
// The last harvest the TV was told of (its topic is stored by
// TvTopic_RecordHarvest of game/field_effects/tv/tv_topics.h), for the berry
// tests that harvest several times a day.
//
// Sources: tv_topic_harvest.cpp.
#include "zul/types.h"

struct TvHarvest {
    u32 item, potential, yield, count;
};

void TvTopic_NoteHarvest(u32 berryItem, u32 yieldPotential, u32 yield);
TvHarvest TvTopic_GetLastHarvest();
