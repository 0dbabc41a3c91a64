#pragma once
// The harvest topic of the TV: kept as the last harvest seen until the TV's
// topics record it in the save.
//
// Sources: tv_topic_harvest.cpp.
#include "zul/types.h"

struct FieldSystem;

struct TvHarvest {
    u32 item, potential, yield, count;
};

void TvTopic_RecordHarvest(FieldSystem *fieldSystem, u32 berryItem, u32 yieldPotential, u32 yield);
TvHarvest TvTopic_GetLastHarvest();
