/*
 * Keeps the newest harvest in memory and numbers each, so equal harvests can be told apart.
 */
#include "game/field/tv/tv_topic_harvest.h"

namespace {

TvHarvest sLast;

} // namespace

void TvTopic_NoteHarvest(u32 berryItem, u32 yieldPotential, u32 yield)
{
    sLast = { berryItem, yieldPotential, yield, sLast.count + 1 };
}

TvHarvest TvTopic_GetLastHarvest()
{
    return sLast;
}
