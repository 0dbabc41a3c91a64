#pragma once
// The 40-byte buffer the TV writers fill, little-endian, with the creature
// parts most topics open with. Writes past the buffer are dropped.
// Sources: tv_topic_data.cpp.
#include "game/data/world/tv_data.h"
#include "zul/types.h"

struct CreatureRecord;
struct SaveData;

namespace tv {

struct TopicData {
    u8 bytes[TV_TOPIC_PAYLOAD_SIZE] {};

    void Put16(u32 at, u32 value);
    void Put32(u32 at, u32 value);
    // Species (2 bytes), gender, language, origin game: 5 bytes.
    void PutSummary(u32 at, const CreatureRecord *creature);
    // 11 codes when the creature is nicknamed; 22 zero bytes otherwise.
    void PutNickname(u32 at, const CreatureRecord *creature);
    // count codes: the first `have` of codes (none when null), then end codes.
    void PutCodes(u32 at, const u16 *codes, u32 have, u32 count);
};

u16 Get16(const u8 *bytes, u32 at);
u32 Get32(const u8 *bytes, u32 at);

// The watch's running applet; without a device the saved one (0 without
// a watch block or for an id beyond the registry).
u32 WatchApplet(SaveData *save);
// The creature species of the first dress-up photo; 0 while the photo's
// creature part is not laid out.
u32 PhotoSpecies(SaveData *save);

} // namespace tv
