/*
 * Builds recognisable records and copies them to their place in the raw block bytes. The
 * RecordMixBlocks methods find the start of a kind through Part(), overwrite just their own record
 * and return the object, so calls can be chained. Ids, kinds and indexes are used as given: the
 * caller keeps them in range.
 */
#include "support/record_mix_builder.h"

#include "game/data/world/tv_data.h"

#include <algorithm>
#include <cstring>

namespace test {

TrainerGroup MakeTrainerGroup(u16 first, u32 id)
{
    TrainerGroup group {};
    // 0xFFFF ends a text, so filling the whole name first leaves a name of one character once slot
    // 0 is set.
    std::fill(std::begin(group.groupName), std::end(group.groupName), u16 { 0xFFFF });
    std::fill(std::begin(group.founderName), std::end(group.founderName), u16 { 0xFFFF });
    group.groupName[0] = first;
    group.founderName[0] = static_cast<u16>(first + 1);
    group.founderGender = 1;
    group.state = 2;
    group.id = id;
    group.dailyRandom = id * 7;
    return group;
}

TrainerGroup EmptyTrainerGroup()
{
    TrainerGroup group {};
    std::fill(std::begin(group.groupName), std::end(group.groupName), u16 { 0xFFFF });
    std::fill(std::begin(group.founderName), std::end(group.founderName), u16 { 0xFFFF });
    return group;
}

DressUpPhoto MakeTakenPhoto(u8 seed)
{
    DressUpPhoto photo {};
    photo.magic = DRESS_UP_PHOTO_TAKEN;
    for (u32 i = 0; i < sizeof photo.contents; ++i) {
        // The sum is cut to 8 bits: seed 250 gives 250 to 255, then goes on from 0.
        photo.contents[i] = static_cast<u8>(seed + i);
    }
    return photo;
}

RecordMixBlocks &RecordMixBlocks::Group(u32 id, const TrainerGroup &group)
{
    std::memcpy(Part(id, RECORD_MIX_GROUP), &group, sizeof group);
    return *this;
}

RecordMixBlocks &RecordMixBlocks::Photo(u32 id, const DressUpPhoto &photo)
{
    std::memcpy(Part(id, RECORD_MIX_PHOTO), &photo, sizeof photo);
    return *this;
}

RecordMixBlocks &RecordMixBlocks::Topic(u32 id, u32 kind, u32 index, u8 topicId, u32 tag, u8 aired)
{
    u8 *record = Part(id, kind) + index * TV_TOPIC_EXCHANGE_SIZE;
    std::memset(record, 0, TV_TOPIC_EXCHANGE_SIZE);
    // Lowest byte first: tag 0x0102 is stored as 02 01 00 00.
    for (u32 i = 0; i < 4; ++i) {
        record[i] = static_cast<u8>(tag >> (8 * i));
    }
    record[5] = TV_TOPIC_EXCHANGE_VERSION;
    record[6] = TV_TOPIC_EXCHANGE_LANGUAGE;
    record[8] = static_cast<u8>(0x40 + tag);
    record[24] = topicId;
    record[25] = aired;
    record[32] = static_cast<u8>(index);
    return *this;
}

RecordMixBlocks &RecordMixBlocks::Topics(u32 id, u32 category, u32 tag, const u8 (&topicIds)[4])
{
    struct Kinds {
        u32 unfiltered, filtered, list;
    };
    // A category other than 1 or 2 takes the third set.
    const Kinds kinds = category == 1 ? Kinds { RECORD_MIX_TOPICS_1, RECORD_MIX_TOPICS_1_FILTERED, 3 }
        : category == 2              ? Kinds { RECORD_MIX_TOPICS_2, RECORD_MIX_TOPICS_2_FILTERED, 4 }
                                     : Kinds { RECORD_MIX_TOPICS_3, RECORD_MIX_TOPICS_3_FILTERED, 5 };
    for (u32 i = 0; i < 4; ++i) {
        Topic(id, kinds.unfiltered, i, topicIds[i], tag);
        // A topic the list refuses still gets its record here, with the same tag and index but
        // topic id 0, so the four positions match the unfiltered kind.
        Topic(id, kinds.filtered, i, RecordMix_IsTopicAllowed(topicIds[i], kinds.list) ? topicIds[i] : 0, tag);
    }
    return *this;
}

RecordMixBlocks &RecordMixBlocks::Ranking(u32 id, u32 record, u32 groupId, u32 value, u16 nameFirst)
{
    RankingEntry entry {};
    entry.groupId = groupId;
    entry.value = value;
    std::fill(std::begin(entry.name), std::end(entry.name), u16 { 0xFFFF });
    entry.name[0] = nameFirst;
    // Entries lie back to back, so record 2 starts two entry sizes into the kind.
    std::memcpy(Part(id, RECORD_MIX_RANKINGS) + record * sizeof entry, &entry, sizeof entry);
    return *this;
}

RecordMixSenders PresentSenders(std::initializer_list<u32> ids, u8 version)
{
    RecordMixSenders senders {};
    // An id left out of the list keeps its value-initialised state.
    for (u32 id : ids) {
        senders.present[id] = true;
        senders.version[id] = version;
    }
    return senders;
}

} // namespace test
