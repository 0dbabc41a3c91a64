/*
 * Packs numbers, creature details and character codes into a topic's fixed payload and reads the
 * numbers back. The writers test the room first, directly or through Put16, while Get16 and Get32
 * test nothing, so their callers must keep offsets inside the buffer. WatchApplet and PhotoSpecies
 * supply values for topics and do not touch the payload.
 */
#include "game/field_effects/tv/tv_topic_data.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_queries.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace tv {

namespace {

// Room for size bytes at at, without the sum wrapping.
bool Fits(u32 at, u32 size)
{
    // In 40 bytes, two bytes fit at 38 but not at 39.
    return at <= TV_TOPIC_PAYLOAD_SIZE && TV_TOPIC_PAYLOAD_SIZE - at >= size;
}

} // namespace

void TopicData::Put16(u32 at, u32 value)
{
    if (Fits(at, 2)) {
        bytes[at] = static_cast<u8>(value);
        bytes[at + 1] = static_cast<u8>(value >> 8);
    }
}

void TopicData::Put32(u32 at, u32 value)
{
    // The halves are tested separately: at offset 38 of 40 the low half is stored and the high
    // half dropped.
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

void TopicData::PutSummary(u32 at, const CreatureRecord *creature)
{
    CreatureTvSummary summary {};
    Creature_GetTvSummary(creature, &summary);
    if (!Fits(at, 5)) {
        return;
    }
    Put16(at, summary.species);
    bytes[at + 2] = summary.gender;
    bytes[at + 3] = summary.language;
    bytes[at + 4] = summary.originGame;
}

void TopicData::PutNickname(u32 at, const CreatureRecord *creature)
{
    constexpr u32 kChars = 11;
    // The name goes in whole or not at all, so there has to be room for all 22 bytes.
    if (creature == nullptr || !Fits(at, 2 * kChars)
        || Creature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr) == 0) {
        return;
    }
    u16 name[kChars] {};
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, name);
    for (u32 i = 0; i < kChars; i++) {
        Put16(at + 2 * i, name[i]);
    }
}

void TopicData::PutCodes(u32 at, const u16 *codes, u32 have, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        // With have 3 and count 8, three codes are followed by five end codes; with have at or
        // above count no end code is added.
        Put16(at + 2 * i, codes != nullptr && i < have ? codes[i] : 0xFFFF);
    }
}

u16 Get16(const u8 *bytes, u32 at)
{
    return static_cast<u16>(bytes[at] | bytes[at + 1] << 8);
}

u32 Get32(const u8 *bytes, u32 at)
{
    return Get16(bytes, at) | static_cast<u32>(Get16(bytes, at + 2)) << 16;
}

u32 WatchApplet(SaveData *save)
{
    const s32 running = WatchDevice_GetRunningApplet(FieldSystem_GetWatchDevice(FieldSystem_GetCurrent()));
    if (running >= 0) {
        return static_cast<u32>(running);
    }
    const WatchSaveData *watch = save != nullptr ? SaveData_GetWatchSaveData(save) : nullptr;
    const u32 saved = watch != nullptr ? WatchSaveData_GetShownApplet(watch) : 0;
    // A saved id outside the registry becomes applet 0.
    return saved < WATCH_APPLET_COUNT ? saved : 0;
}

u32 PhotoSpecies(SaveData *)
{
    return 0;
}

} // namespace tv
