#pragma once
// Record blocks as the mixing corner receives them: five 3,008-byte blocks
// indexed by link id, each filled kind by kind with recognisable records.
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/rankings.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/link/mixing/record_mix.h"
#include "zul/types.h"

#include <vector>

namespace test {

// A group in use: group name starting with first, founder name first + 1.
TrainerGroup MakeTrainerGroup(u16 first, u32 id);
TrainerGroup EmptyTrainerGroup();
// A taken photo whose contents are derived from seed.
DressUpPhoto MakeTakenPhoto(u8 seed);

class RecordMixBlocks {
public:
    RecordMixBlocks() : bytes_(RECORD_MIX_SLOTS * RECORD_MIX_BLOCK_SIZE, 0) {}

    u8 *Block(u32 id) { return bytes_.data() + id * RECORD_MIX_BLOCK_SIZE; }
    const u8 *Data() const { return bytes_.data(); }
    u8 *Part(u32 id, u32 kind) { return Block(id) + RecordMix_KindOffset(kind); }

    RecordMixBlocks &Group(u32 id, const TrainerGroup &group);
    RecordMixBlocks &Photo(u32 id, const DressUpPhoto &photo);
    // Topic record index (0-3) of a topic kind: the sender's trainer id is
    // tag, the payload's first byte index.
    RecordMixBlocks &Topic(u32 id, u32 kind, u32 index, u8 topicId, u32 tag, u8 aired = 0);
    // The same topic in a category's unfiltered kind and, filtered through
    // its list, in the filtered kind, as an export makes them.
    RecordMixBlocks &Topics(u32 id, u32 category, u32 tag, const u8 (&topicIds)[4]);
    RecordMixBlocks &Ranking(u32 id, u32 record, u32 groupId, u32 value, u16 nameFirst);

private:
    std::vector<u8> bytes_;
};

RecordMixSenders PresentSenders(std::initializer_list<u32> ids, u8 version = 12);

} // namespace test
