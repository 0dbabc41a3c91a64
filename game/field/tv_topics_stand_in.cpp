/*
 * Tells an optional observer about TV topics and reads and writes the TV block directly. Reads and
 * writes share one rule: a null block or an offset past its end reads as 0 and is not written. The
 * three writers fill the record at 2902 byte by byte and then renew the block's CRC once.
 */
#include "game/field/tv_topics_stand_in.h"

#include "game/data/creature.h"
#include "game/data/box_creature.h"
#include "game/data/save_blocks.h"
#include "game/system/save/save_data.h"

namespace {

TvTopicObserver sObserver = nullptr;

u32 TvSize()
{
    return TvData_GetSize();
}

void PutByte(void *tvData, u32 offset, u32 value)
{
    if (tvData != nullptr && offset < TvSize()) {
        static_cast<u8 *>(tvData)[offset] = static_cast<u8>(value);
    }
}

// Low byte first, matching TvData_GetU16: 0x1234 is stored as 0x34, then 0x12. Bits above the low
// 16 are dropped.
void PutU16(void *tvData, u32 offset, u32 value)
{
    PutByte(tvData, offset, value & 0xFF);
    PutByte(tvData, offset + 1, value >> 8);
}

// The save keeps the block's CRC after it; a changed record renews it.
void RenewCrc(void *tvData)
{
    if (tvData != nullptr) {
        SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
    }
}

} // namespace

void TvTopic_SetObserver(TvTopicObserver observer)
{
    sObserver = observer;
}

void TvTopic_Record(u32 topic, u32 a, u32 b, u32 c)
{
    if (sObserver != nullptr) {
        // The note is valid only during the call; an observer that needs it later must copy it.
        const TvTopicNote note { topic, { a, b, c } };
        sObserver(&note);
    }
}

void TvTopic_RecordFishing(FieldSystem *, u32 caught, u16 rodItem, const CreatureRecord *creature)
{
    const u32 species = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) : 0;
    TvTopic_Record(TV_TOPIC_FISHING, caught, rodItem, species);
}

void TvTopic_RecordContest(SaveData *, const CreatureRecord *creature, u32 category, u32 rank, u32 place)
{
    const u32 species = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) : 0;
    // Category goes above the low 8 bits and rank into them, so category 1 with rank 2 is told as
    // 0x102.
    TvTopic_Record(TV_TOPIC_CONTEST, species, category << 8 | rank, place);
}

u32 Tv_CheckTopic(void *tvData, u32, u32 topic)
{
    return tvData != nullptr && topic >= TV_INTERVIEW_TOPIC_FIRST && topic <= TV_INTERVIEW_TOPIC_LAST ? 1 : 0;
}

u8 TvData_GetByte(const void *tvData, u32 offset)
{
    return tvData != nullptr && offset < TvSize() ? static_cast<const u8 *>(tvData)[offset] : 0;
}

u16 TvData_GetU16(const void *tvData, u32 offset)
{
    return static_cast<u16>(TvData_GetByte(tvData, offset) | TvData_GetByte(tvData, offset + 1) << 8);
}

// Sets the present mark and the species but leaves the kind and its value alone. Without a
// creature the record stays as it was.
void TvRecord2902_FillFromCreature(void *tvData, const CreatureRecord *creature, u32)
{
    if (creature == nullptr) {
        return;
    }
    PutByte(tvData, TV_RECORD_2902, 1);
    PutU16(tvData, TV_RECORD_2902 + 2, Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    RenewCrc(tvData);
}

// The word goes into the same two bytes that TvRecord2902_SetKind2 uses, and the kind byte tells
// which meaning holds, so the later of the two calls wins.
void TvRecord2902_SetKind1(void *tvData, u32 word)
{
    PutByte(tvData, TV_RECORD_2902 + 1, 1);
    PutU16(tvData, TV_RECORD_2902 + 4, word);
    RenewCrc(tvData);
}

void TvRecord2902_SetKind2(void *tvData, u32 value)
{
    PutByte(tvData, TV_RECORD_2902 + 1, 2);
    PutU16(tvData, TV_RECORD_2902 + 4, value);
    // The CRC comes last so that it covers all the bytes just written.
    RenewCrc(tvData);
}
