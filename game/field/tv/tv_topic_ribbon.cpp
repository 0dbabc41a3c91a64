/*
 * Passes each ribbon on to the TV's topic store, then tells an optional observer when the
 * creature's ribbon count is a milestone.
 */
#include "game/field/tv/tv_topic_ribbon.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_queries.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/party_screens/summary/ribbon_table.h"

namespace {

TvRibbonTopicObserver sObserver;

bool IsMilestone(u32 count)
{
    return count >= 15 && count <= 40 && count % 5 == 0;
}

} // namespace

void TvTopic_SetRibbonObserver(TvRibbonTopicObserver observer)
{
    sObserver = observer;
}

void TvTopic_RecordRibbon(SaveData *save, const CreatureRecord *creature, u32 ribbonField)
{
    if (creature == nullptr) {
        return;
    }
    // Called ahead of the tests below, which hold back only the observer.
    TvTopic_RecordRibbonMilestone(save, creature, ribbonField);
    const u32 count = Creature_CountRibbons(creature);
    const s32 ribbon = Ribbon_FromCreatureField(ribbonField);
    if (!IsMilestone(count) || ribbon < 0 || sObserver == nullptr) {
        return;
    }
    // The topic lives on the stack, so an observer must copy what it keeps.
    const TvRibbonTopic topic { static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)),
        static_cast<u8>(ribbon), static_cast<u8>(count) };
    sObserver(&topic);
}
