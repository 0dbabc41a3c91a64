/*
 * Lays sparse picture animation descriptions out as a dense byte table, with a fixed-size record
 * for each kind below the given count. PutFace fills the front and back parts of a record, and the
 * finished table becomes the only member of the archive written.
 */
#include "support/creature_anim_builder.h"

#include "game/data/creature/creature_anim.h"
#include "support/game_data_builder.h"

namespace test {

namespace {

void PutFace(Bytes &record, u32 at, const CreatureAnimFace &face)
{
    record[at] = face.kind;
    record[at + 1] = face.startDelay;
    // The full set of steps is written whatever the list's length: missing ones take the default
    // step, whose frame -1 ends the motion, and steps beyond the limit are dropped.
    for (u32 i = 0; i < CREATURE_ANIM_MOTION_SIZE / 4; ++i) {
        const CreatureMotionStep step = i < face.motion.size() ? face.motion[i] : CreatureMotionStep {};
        record[at + 2 + 4 * i] = static_cast<u8>(step.frame);
        record[at + 3 + 4 * i] = step.duration;
        record[at + 4 + 4 * i] = static_cast<u8>(step.xOffset);
        record[at + 5 + 4 * i] = 0;
    }
}

} // namespace

Bytes CreatureAnimMember(const std::map<u32, CreatureAnimRecordDesc> &records, u32 kinds)
{
    Bytes member(static_cast<size_t>(kinds) * CREATURE_ANIM_RECORD_SIZE, 0);
    for (const auto &[kind, desc] : records) {
        // A kind past the end is left out, since its copy below would land outside the member.
        if (kind >= kinds) {
            continue;
        }
        Bytes record(CREATURE_ANIM_RECORD_SIZE, 0);
        PutFace(record, 0, desc.front);
        PutFace(record, CREATURE_ANIM_FACE_PART_SIZE, desc.back);
        record[86] = static_cast<u8>(desc.elevation);
        record[87] = static_cast<u8>(desc.shadowX);
        record[88] = desc.shadowSize;
        std::copy(record.begin(), record.end(), member.begin() + static_cast<size_t>(kind) * CREATURE_ANIM_RECORD_SIZE);
    }
    return member;
}

void WriteCreatureAnimArchive(const std::map<u32, CreatureAnimRecordDesc> &records, u32 kinds)
{
    WriteGameArchive(CREATURE_ANIM_ARCHIVE, { CreatureAnimMember(records, kinds) });
}

} // namespace test
