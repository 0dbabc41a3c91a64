#pragma once
// Archive 147's one member for tests: an 89-byte picture animation record
// per kind (at 89 x kind), the front face's part (animation kind, start
// delay, ten motion steps, a spare byte), the back face's part, then the
// elevation, the shadow's x offset and its size. Kinds without a record
// read as zeros (no animation, a motion that ends at once); unused motion
// steps end the motion.
#include "support/game_data_builder.h"
#include "zul/types.h"

#include <map>
#include <vector>

namespace test {

// A motion step: a picture frame for a number of frames, moved by xOffset.
// Frame -1 ends the motion; -2 - n goes back to step n.
struct CreatureMotionStep {
    s8 frame = -1;
    u8 duration = 0;
    s8 xOffset = 0;
};

struct CreatureAnimFace {
    u8 kind = 0;
    u8 startDelay = 0;
    std::vector<CreatureMotionStep> motion {};
};

struct CreatureAnimRecordDesc {
    CreatureAnimFace front {};
    CreatureAnimFace back {};
    s8 elevation = 0;
    s8 shadowX = 0;
    u8 shadowSize = 0;
};

// Records for kinds 0 to kinds - 1.
Bytes CreatureAnimMember(const std::map<u32, CreatureAnimRecordDesc> &records, u32 kinds = 500);
void WriteCreatureAnimArchive(const std::map<u32, CreatureAnimRecordDesc> &records, u32 kinds = 500);

} // namespace test
