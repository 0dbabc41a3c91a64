#pragma once
// Save block 8 images (480 bytes) laid out from the block's definition:
// two slots of 236 bytes (the boxed creature's 136 stored bytes, a 96-byte
// extra record, the u32 step count), the u32 waiting-egg personality and
// the u8 egg-cycle counter. Creatures go through the test encoder, so the
// game's day-care code is checked against bytes it did not write.
#include "support/creature_builder.h"
#include "zul/types.h"

#include <array>
#include <optional>

namespace test {

inline constexpr u32 DAY_CARE_BLOCK_SIZE = 480;
using DayCareImage = std::array<u8, DAY_CARE_BLOCK_SIZE>;

struct DayCareParent {
    u32 species = 0;
    u32 personality = 0;
    u32 ownerId = 0;
    u32 heldItem = 0;
    u32 experience = 0;
    std::array<u8, 6> ivs {}; // HP, Atk, Def, Spe, SpA, SpD
    std::array<u16, 4> moves {};
    u32 language = 2;
    u32 form = 0;
    u32 hatchCounter = 0; // the friendship byte
    bool egg = false;
};

// The parent's content in blocks A-D.
PlainCreature PlainParent(const DayCareParent &parent);

struct DayCareSlotImage {
    std::optional<DayCareParent> creature;
    u32 steps = 0;
    std::array<u8, 96> extra {}; // a fresh block's

    // An extra record after a slot is emptied: its two names empty.
    static std::array<u8, 96> EmptyDayCareExtra();
};

DayCareImage BuildDayCareBlock(const DayCareSlotImage &first, const DayCareSlotImage &second, u32 eggPersonality = 0,
    u8 stepCounter = 0);

} // namespace test
