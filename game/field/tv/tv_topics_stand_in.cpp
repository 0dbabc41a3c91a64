/*
 * Sends topic notes to an optional observer and gives bounded reads of the TV block. The writers
 * at the end pass creature, item, value and catch on to the TvWatch functions, which do the
 * storing. The observer is the only state held here.
 */
#include "game/field/tv/tv_topics_stand_in.h"

#include "game/battle/battle_services_stand_ins.h"
#include "game/data/blocks/save_blocks.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/system/save/save_data.h"

namespace {

TvTopicObserver sObserver = nullptr;

u32 TvSize()
{
    return TvData_GetSize();
}

} // namespace

void TvTopic_SetObserver(TvTopicObserver observer)
{
    sObserver = observer;
}

void TvTopic_Record(u32 topic, u32 a, u32 b, u32 c)
{
    if (sObserver != nullptr) {
        // The note lives on the stack, so an observer must copy what it wants to keep.
        const TvTopicNote note { topic, { a, b, c } };
        sObserver(&note);
    }
}

void TvTopic_RecordContest(SaveData *save, const CreatureRecord *creature, u32 category, u32 rank, u32 place)
{
    const u32 species = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) : 0;
    // Category and rank share one value: category 2 with rank 3 becomes 0x203. The observer is
    // told even when there is no save to write to.
    TvTopic_Record(TV_TOPIC_CONTEST, species, category << 8 | rank, place);
    if (save != nullptr) {
        TvWatch_SetContestResult(SaveData_GetTvData(save), creature, category, rank, place);
    }
}

u32 Tv_CheckTopic(void *tvData, u32, u32 topic)
{
    return tvData != nullptr && topic >= TV_INTERVIEW_TOPIC_FIRST && topic <= TV_INTERVIEW_TOPIC_LAST ? 1 : 0;
}

u8 TvData_GetByte(const void *tvData, u32 offset)
{
    return tvData != nullptr && offset < TvSize() ? static_cast<const u8 *>(tvData)[offset] : 0;
}

// Low byte first. Each byte is bounds-checked by itself, so a read at the block's last byte
// returns that byte with a zero high half.
u16 TvData_GetU16(const void *tvData, u32 offset)
{
    return static_cast<u16>(TvData_GetByte(tvData, offset) | TvData_GetByte(tvData, offset + 1) << 8);
}

void TvRecord2902_FillFromCreature(void *tvData, const CreatureRecord *creature, u32)
{
    TvWatch_SetCreature(tvData, creature);
}

void TvRecord2902_SetKind1(void *tvData, u32 word)
{
    TvWatch_SetItem(tvData, word);
}

void TvRecord2902_SetKind2(void *tvData, u32 value)
{
    TvWatch_SetValue(tvData, value);
}

void TvData_RecordCatch(SaveData *save, const BattleSetup *setup)
{
    // Counted before the checks, so a call without a save or an opposing party still shows in the
    // tally.
    BattleServices_GetCalls()->tvCatches++;
    if (save != nullptr && setup != nullptr && setup->parties[1] != nullptr) {
        TvWatch_AddCatchingZoneCatch(SaveData_GetTvData(save), Party_GetCreature(setup->parties[1], 0));
    }
}
